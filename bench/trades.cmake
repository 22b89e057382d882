# Trade tables: re-sorting the Trades list by trade moment and by price in US dollars, whose
# conversions look up the instrument and the rate of the price currency.
if(TARGET vantor_tables)
  vantor_bench(bench_trades SOURCES ${CMAKE_CURRENT_LIST_DIR}/trades_bench.cpp LINK vantor_tables)
endif()
