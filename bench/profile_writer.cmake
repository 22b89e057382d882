# The profile writer: a shutdown's 500 settings writes into a 200 KB settings file, beside the same keys
# written into it at once; the exit save of 739 keys beside one write of the bytes it leaves.
if(TARGET vantor_toolkit)
  vantor_bench(bench_profile_writer SOURCES ${CMAKE_CURRENT_LIST_DIR}/profile_writer_bench.cpp LINK vantor_toolkit)
endif()
