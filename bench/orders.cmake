# Order entry: the order check that runs on the user-interface thread before every order is sent, beside
# reading its rules file alone; and Send As New from the press to the blocking send, beside the check alone.
if(TARGET vantor_orders)
  vantor_bench(bench_orders SOURCES ${CMAKE_CURRENT_LIST_DIR}/orders_bench.cpp LINK vantor_orders)
endif()
