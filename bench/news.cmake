# News: the text view marking 20 instruments in a 4,095-character body beside a QTextDocument::find loop.
if(TARGET vantor_news)
  vantor_bench(bench_news SOURCES ${CMAKE_CURRENT_LIST_DIR}/news_bench.cpp LINK vantor_news)
endif()
