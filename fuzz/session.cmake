# The session's one callback over messages from outside.
if(TARGET vantor_link)
  vantor_fuzz(link_session SOURCE ${CMAKE_CURRENT_LIST_DIR}/session_fuzz.cpp LINK vantor_link)
endif()
