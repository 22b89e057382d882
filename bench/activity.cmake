# The sandbox's market activity: events a second it sustains with one synchronized client table per
# stream it changes, beside decoding and sorting the market's Quote rows alone (the replication floor).
if(TARGET vantor_sandbox AND TARGET vantor_tables)
  vantor_bench(bench_activity SOURCES ${CMAKE_CURRENT_LIST_DIR}/activity_bench.cpp LINK vantor_tables vantor_sandbox)
  target_compile_definitions(bench_activity PRIVATE VANTOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
