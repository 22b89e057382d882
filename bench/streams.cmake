# Table streams: rows from the sandbox exchange into a stream client that decodes every column.
if(TARGET vantor_sandbox)
  vantor_bench(bench_stream SOURCES ${CMAKE_CURRENT_LIST_DIR}/stream_bench.cpp LINK vantor_sandbox vantor_link)
  target_compile_definitions(bench_stream PRIVATE VANTOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
