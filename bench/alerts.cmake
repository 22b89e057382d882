# The alert rules and groups of USER.ini: 1,000 rules and a group of 10,000 members loaded and saved,
# and their archive form beside QDataStream writing and reading the same strings.
if(TARGET vantor_alerts)
  vantor_bench(bench_alert_settings SOURCES ${CMAKE_CURRENT_LIST_DIR}/alert_settings_bench.cpp LINK vantor_alerts)
endif()

# What the alert rules add to instrument rows, news items and quote changes under the registry's lock,
# beside the same rows applied with no rule; and a burst of quote changes through the real stream while
# the user-interface thread shows the alerts.
if(TARGET vantor_alerts AND TARGET vantor_sandbox)
  add_executable(bench_alert_engine ${CMAKE_CURRENT_LIST_DIR}/alert_engine_bench.cpp)
  vantor_target_defaults(bench_alert_engine)
  target_link_libraries(bench_alert_engine PRIVATE vantor_alerts vantor_sandbox benchmark::benchmark Threads::Threads)
  target_compile_definitions(bench_alert_engine PRIVATE VANTOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()

# Painting the alert box after a burst of 1,000 firings, beside QPainter drawing the same boxes.
if(TARGET vantor_alerts)
  add_executable(bench_alert_box ${CMAKE_CURRENT_LIST_DIR}/alert_box_bench.cpp)
  vantor_target_defaults(bench_alert_box)
  target_link_libraries(bench_alert_box PRIVATE vantor_alerts vantor_trades benchmark::benchmark Threads::Threads)
endif()

# Writing the alert log of 100,000 alerts at exit, beside one buffered write of the same bytes.
if(TARGET vantor_alerts)
  add_executable(bench_alert_log_file ${CMAKE_CURRENT_LIST_DIR}/alert_log_file_bench.cpp)
  vantor_target_defaults(bench_alert_log_file)
  target_link_libraries(bench_alert_log_file PRIVATE vantor_alerts vantor_trades benchmark::benchmark Threads::Threads)
endif()
