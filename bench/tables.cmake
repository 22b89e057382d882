# Table objects: the rows of the by-value and the pooled table beside an order-statistic tree with a
# hash of ids and a std::map by id, at 10,000 to 1,000,000 rows, every operation a table does.
if(TARGET vantor_tables)
  vantor_bench(bench_tables SOURCES ${CMAKE_CURRENT_LIST_DIR}/tables_bench.cpp LINK vantor_tables)
endif()
