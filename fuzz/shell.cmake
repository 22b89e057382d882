# What the shell reads from outside: the tab records dropped on the Tabs order dialog.
if(TARGET vantor_shell)
  vantor_fuzz(tab_order SOURCE ${CMAKE_CURRENT_LIST_DIR}/tab_order_fuzz.cpp LINK vantor_shell)
endif()
