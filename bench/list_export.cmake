# List export: the CSV export of 100,000 rows x 20 columns through its table object, beside the same text
# written by QTextStream in UTF-16; its time and its peak of memory against the file's size.
if(TARGET vantor_toolkit)
  vantor_bench(bench_list_export SOURCES ${CMAKE_CURRENT_LIST_DIR}/list_export_bench.cpp LINK vantor_toolkit)
endif()
