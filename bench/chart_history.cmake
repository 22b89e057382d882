# Chart history: decoding a full reply of 65,535 rows with every value, beside copying its bytes.
if(TARGET vantor_news)
  vantor_bench(bench_chart_history SOURCES ${CMAKE_CURRENT_LIST_DIR}/chart_history_bench.cpp LINK vantor_news)
endif()
