# Transactions: composing every body, the XML text form and the signed envelope of an order.
if(TARGET vantor_link)
  vantor_bench(bench_txn SOURCES ${CMAKE_CURRENT_LIST_DIR}/txn_bench.cpp LINK vantor_link)
endif()
