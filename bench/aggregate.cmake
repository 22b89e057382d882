# The aggregated ladder: row events on ladders 1,000 and 10,000 deep through the pane's table object
# (order, best prices and depth bands kept), beside the same events through the order-book sides.
if(TARGET vantor_quotes)
  vantor_bench(bench_aggregate SOURCES ${CMAKE_CURRENT_LIST_DIR}/aggregate_bench.cpp LINK vantor_quotes)
endif()
