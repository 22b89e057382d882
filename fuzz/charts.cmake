# Chart history replies from the chart server, and the axis number formats of the language file.
if(TARGET vantor_news AND TARGET vantor_uichart)
  vantor_fuzz(charthistory SOURCE ${CMAKE_CURRENT_LIST_DIR}/charthistory_fuzz.cpp LINK vantor_news vantor_uichart)
endif()
