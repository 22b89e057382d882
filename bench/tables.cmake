# Table objects: inserts, updates and lookups on a by-value table of a million quote rows with one
# listener, beside the same rows in a std::map by key.
if(TARGET vantor_tables)
  vantor_bench(bench_tables SOURCES ${CMAKE_CURRENT_LIST_DIR}/tables_bench.cpp LINK vantor_tables)
endif()
