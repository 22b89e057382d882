# The drawing layer: a list row painted cell by cell into a one-row bitmap and copied out.
if(NOT VANTOR_LOGIC_ONLY)
  vantor_bench(bench_gdi SOURCES ${CMAKE_CURRENT_LIST_DIR}/gdi_bench.cpp LINK vantor_ui)
endif()
