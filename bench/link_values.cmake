# Value types of the exchange link: packed decimal arithmetic and text beside GCC's std::decimal,
# formatted printing beside snprintf.
if(TARGET vantor_link)
  vantor_bench(bench_bcd SOURCES ${CMAKE_CURRENT_LIST_DIR}/bcd_bench.cpp LINK vantor_link)
  vantor_bench(bench_format SOURCES ${CMAKE_CURRENT_LIST_DIR}/format_bench.cpp LINK vantor_link)
endif()
