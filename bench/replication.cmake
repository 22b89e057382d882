# Initial replication: 100,000 Quote rows from the sandbox exchange to a synchronized by-value table,
# beside decoding and sorting the same row messages alone.
if(TARGET vantor_sandbox AND TARGET vantor_tables)
  vantor_bench(bench_replication SOURCES ${CMAKE_CURRENT_LIST_DIR}/replication_bench.cpp
    LINK vantor_tables vantor_sandbox)
  target_compile_definitions(bench_replication PRIVATE VANTOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
