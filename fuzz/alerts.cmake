# The alert rules and groups of USER.ini, which the user may edit: any [Alerts] values through the
# unescaping, the archive reader and the rule and group loaders.
if(TARGET vantor_alerts)
  vantor_fuzz(alert_settings SOURCE ${CMAKE_CURRENT_LIST_DIR}/alert_settings_fuzz.cpp LINK vantor_alerts)
endif()

# The data server's rows and scheme through the alert records into the rule walks.
if(TARGET vantor_alerts)
  vantor_fuzz(alert_items SOURCE ${CMAKE_CURRENT_LIST_DIR}/alert_items_fuzz.cpp LINK vantor_alerts)
endif()
