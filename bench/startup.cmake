# Start-up: the workstation from its application object to the main window with live Instruments rows,
# on the default data set, beside a stock Qt window filled with the same rows.
if(TARGET vantor_app AND TARGET vantor_shell)
  vantor_bench(bench_startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp LINK vantor_app vantor_shell Qt6::Widgets)
endif()
