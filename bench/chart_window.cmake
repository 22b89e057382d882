# The chart window of a quote window: a tick chart fed 10,000 trades a second from another thread beside
# a stock line series appended and redrawn per trade; a full time-chart redraw with volume and the four
# indicators beside the chart control's bare drawing of the same points.
if(TARGET vantor_quotes AND TARGET vantor_uichart)
  find_package(Qt6 REQUIRED COMPONENTS Charts)
  vantor_bench(bench_chart_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/chart_window_bench.cpp
    LINK vantor_quotes vantor_news vantor_uichart Qt6::Charts)
endif()
