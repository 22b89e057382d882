# The messaging library between two processes over a loopback NATS server, beside the raw C client
# in the same run, and 100,000 Quote rows from VantorExchange into a synchronized table. Its own
# main: it starts the server, the other process and the exchange, and prints the ratios.
if(TARGET vantor_tables AND TARGET VantorExchange)
  add_executable(bench_nats ${CMAKE_CURRENT_LIST_DIR}/nats_bench.cpp)
  vantor_target_defaults(bench_nats)
  target_link_libraries(bench_nats PRIVATE vantor_tables vantor_sandbox benchmark::benchmark Threads::Threads)
  target_compile_definitions(bench_nats PRIVATE VANTOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             EXCHANGE_PROGRAM="$<TARGET_FILE:VantorExchange>")
  add_dependencies(bench_nats VantorExchange)
endif()
