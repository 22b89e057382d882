# The limits file's import: reading and checking 10,000 lines over 500 firms, beside reading the same file into
# lines with QTextStream in the same run (aim: under 100 ms, so the check after the question never keeps the
# trader waiting).
if(TARGET vantor_assets)
  vantor_bench(bench_limits_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/limits_file_bench.cpp LINK vantor_assets)
endif()
