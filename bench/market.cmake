# Market lists: one refresh of every row (the instrument looked up, both quote lists summed) followed by
# a sort by Last in one currency, for 200 and 1,000 rows, beside a sort of the same rows by name.
if(TARGET vantor_tables)
  vantor_bench(bench_market SOURCES ${CMAKE_CURRENT_LIST_DIR}/market_bench.cpp LINK vantor_tables)
endif()
