# Order entry: the order check that runs on the user-interface thread before every order is sent, beside
# reading its rules file alone.
if(TARGET vantor_orders)
  vantor_bench(bench_orders SOURCES ${CMAKE_CURRENT_LIST_DIR}/orders_bench.cpp LINK vantor_orders)
endif()
