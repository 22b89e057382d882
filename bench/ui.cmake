# The window layer: posting from threads to a window, and synchronous sends.
if(NOT VANTOR_LOGIC_ONLY)
  vantor_bench(bench_ui_post SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_post_bench.cpp LINK vantor_ui)
endif()
