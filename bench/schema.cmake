# Record routines of the schema catalogue: parse, compose and delta of a Quote and an Issue.
if(TARGET vantor_schema)
  vantor_bench(bench_schema SOURCES ${CMAKE_CURRENT_LIST_DIR}/schema_bench.cpp LINK vantor_schema)
endif()
