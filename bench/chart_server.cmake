# The sandbox's chart server: a month of hourly bars with every indicator, from the market data set's
# history and day, beside reading the same trades.
if(TARGET vantor_sandbox)
  vantor_bench(bench_chart_server SOURCES ${CMAKE_CURRENT_LIST_DIR}/chart_server_bench.cpp LINK vantor_sandbox)
  target_compile_definitions(bench_chart_server PRIVATE VANTOR_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/testdata")
endif()
