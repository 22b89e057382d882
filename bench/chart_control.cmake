# The chart control: candles over a volume histogram redrawn through the stand-in, beside the same
# data drawn by Qt Charts with one series per bar.
if(TARGET vantor_uichart)
  # The anchor draws with Qt Charts itself.
  find_package(Qt6 REQUIRED COMPONENTS Charts)
  vantor_bench(bench_chart_control SOURCES ${CMAKE_CURRENT_LIST_DIR}/chart_control_bench.cpp LINK vantor_uichart Qt6::Charts)
endif()
