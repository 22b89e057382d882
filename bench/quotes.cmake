# Quote tables: an order-book side of 10,000 quotes on one instrument taking 100,000 updates with one
# listener, and the cost of one cell of the quote texts and of the limit mark.
if(TARGET vantor_tables)
  vantor_bench(bench_quotes SOURCES ${CMAKE_CURRENT_LIST_DIR}/quotes_bench.cpp LINK vantor_tables)
endif()
