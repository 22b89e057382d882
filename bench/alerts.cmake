# The alert rules and groups of USER.ini: 1,000 rules and a group of 10,000 members loaded and saved,
# and their archive form beside QDataStream writing and reading the same strings.
if(TARGET vantor_alerts)
  vantor_bench(bench_alert_settings SOURCES ${CMAKE_CURRENT_LIST_DIR}/alert_settings_bench.cpp LINK vantor_alerts)
endif()
