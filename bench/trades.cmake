# Trade tables: sorting the Trades list by trade moment and by price in US dollars, whose
# comparisons look the instrument up in the instruments table.
if(TARGET vantor_tables)
  vantor_bench(bench_trades SOURCES ${CMAKE_CURRENT_LIST_DIR}/trades_bench.cpp LINK vantor_tables)
endif()
