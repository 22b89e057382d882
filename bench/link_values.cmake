# Value types of the exchange link: packed decimal arithmetic and text beside GCC's std::decimal,
# formatted printing beside snprintf.
if(TARGET vantor_link)
  # Its anchor, std::decimal, is g++'s alone (clang has no decimal floating point).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    vantor_bench(bench_bcd SOURCES ${CMAKE_CURRENT_LIST_DIR}/bcd_bench.cpp LINK vantor_link)
  endif()
  vantor_bench(bench_format SOURCES ${CMAKE_CURRENT_LIST_DIR}/format_bench.cpp LINK vantor_link)
endif()
