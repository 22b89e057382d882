# What the toolkit reads from outside: the language file (Resource.ini) applied to strings, dialogs and
# menus, the escaped bytes of serialised objects in the settings, the values of USER.ini it parses, and the
# clipboard text by which outside test tools make a list select a row.
if(TARGET vantor_toolkit)
  vantor_fuzz(language_file SOURCE ${CMAKE_CURRENT_LIST_DIR}/language_file_fuzz.cpp LINK vantor_toolkit)
  vantor_fuzz(byte_escaping SOURCE ${CMAKE_CURRENT_LIST_DIR}/byte_escaping_fuzz.cpp LINK vantor_toolkit)
  vantor_fuzz(column_layout SOURCE ${CMAKE_CURRENT_LIST_DIR}/column_layout_fuzz.cpp LINK vantor_toolkit)
  vantor_fuzz(list_key_text SOURCE ${CMAKE_CURRENT_LIST_DIR}/list_key_text_fuzz.cpp LINK vantor_toolkit)
endif()
# The values of USER.ini: the toolkit's readers and the shell's (status line, hidden instruments, favourites) and the
# tables' section maps.
if(TARGET vantor_shell)
  vantor_fuzz(user_settings SOURCE ${CMAKE_CURRENT_LIST_DIR}/user_settings_fuzz.cpp LINK vantor_shell)
endif()
# The decimal edits' converter and typing.
if(TARGET vantor_toolkit)
  vantor_fuzz(decimal_edit SOURCE ${CMAKE_CURRENT_LIST_DIR}/decimal_edit_fuzz.cpp LINK vantor_toolkit)
endif()
# The one judgement of every transaction reply: any body, any code page of its texts.
if(TARGET vantor_toolkit)
  vantor_fuzz(transaction_reply SOURCE ${CMAKE_CURRENT_LIST_DIR}/transaction_reply_fuzz.cpp LINK vantor_toolkit)
endif()
