# What the toolkit reads from outside: the language file (Resource.ini) applied to strings, dialogs and
# menus, the escaped bytes of serialised objects in the settings, and the values of USER.ini it parses.
if(TARGET vantor_toolkit)
  vantor_fuzz(language_file SOURCE ${CMAKE_CURRENT_LIST_DIR}/language_file_fuzz.cpp LINK vantor_toolkit)
  vantor_fuzz(byte_escaping SOURCE ${CMAKE_CURRENT_LIST_DIR}/byte_escaping_fuzz.cpp LINK vantor_toolkit)
  vantor_fuzz(column_layout SOURCE ${CMAKE_CURRENT_LIST_DIR}/column_layout_fuzz.cpp LINK vantor_toolkit)
  vantor_fuzz(user_settings SOURCE ${CMAKE_CURRENT_LIST_DIR}/user_settings_fuzz.cpp LINK vantor_toolkit)
endif()
