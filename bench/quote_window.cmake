# The order book window: 10,000 quotes a side, shown offscreen, under 10,000 row events a second from
# another thread (events sustained, lock share, UI stalls, repaint time, change to paint), beside the
# same feed into the two sides without a window; the same for an aggregated-orders pane over a ladder
# 10,000 levels deep, in aggregate and quote mode.
if(TARGET vantor_quotes)
  vantor_bench(bench_quote_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/quote_window_bench.cpp LINK vantor_quotes)
endif()
