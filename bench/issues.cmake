# Instruments: the value texts a list repaint asks for, and refiltering a 10,000-instrument table
# into its list's child.
if(TARGET vantor_tables)
  vantor_bench(bench_issues SOURCES ${CMAKE_CURRENT_LIST_DIR}/issues_bench.cpp LINK vantor_tables)
endif()
