# What the administrator commands read from the exchange's core: the pages of its command word list.
if(TARGET vantor_shell)
  vantor_fuzz(core_help_pages SOURCE ${CMAKE_CURRENT_LIST_DIR}/core_help_pages_fuzz.cpp LINK vantor_shell)
endif()
