# The message codec beside a hand-written encoder, and round trips through the inproc bus.
if(TARGET vantor_link)
  vantor_bench(bench_codec SOURCES ${PROJECT_SOURCE_DIR}/bench/codec_bench.cpp LINK vantor_link)
endif()
vantor_bench(bench_bus SOURCES ${PROJECT_SOURCE_DIR}/bench/bus_bench.cpp LINK vantor_comm)
