# List grid: a full repaint of a 100,000 x 20 list beside a stock QTableView of the same texts and size, and
# the list under 10,000 row changes a second from another thread (repaints, stalls, change to pixels, lock).
if(TARGET vantor_toolkit)
  vantor_bench(bench_list_grid SOURCES ${CMAKE_CURRENT_LIST_DIR}/list_grid_bench.cpp LINK vantor_toolkit)
endif()
