# The sandbox's order matching: orders a second entered into a book of realistic depth, beside a plain
# price-time book (a map of price levels with queues) fed the same orders.
if(TARGET vantor_sandbox)
  vantor_bench(bench_matching SOURCES ${CMAKE_CURRENT_LIST_DIR}/matching_bench.cpp LINK vantor_sandbox)
  target_compile_definitions(bench_matching PRIVATE VANTOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
