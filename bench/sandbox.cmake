# The sandbox exchange seen from a client session: rows per second of a stream's initial load
# (100,000 Quote rows) and the rate of live changes replicated to an open stream.
if(TARGET vantor_sandbox)
  vantor_bench(bench_sandbox SOURCES ${CMAKE_CURRENT_LIST_DIR}/sandbox_bench.cpp LINK vantor_sandbox)
endif()
