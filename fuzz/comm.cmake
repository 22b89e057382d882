# The message codec: ParseMsgRecord over every message layout, with bodies from outside.
if(TARGET vantor_link)
  vantor_fuzz(msgrecord SOURCE ${CMAKE_CURRENT_LIST_DIR}/msgrecord_fuzz.cpp LINK vantor_link)
endif()
