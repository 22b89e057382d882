# The message codec: ParseMsgRecord over every message layout, with bodies from outside.
if(TARGET vantor_link)
  vantor_fuzz(msgrecord SOURCE ${CMAKE_CURRENT_LIST_DIR}/msgrecord_fuzz.cpp LINK vantor_link)
endif()
# The messaging library's configuration file and its parse of bodies by layout.
if(TARGET vantor_comm)
  vantor_fuzz(larnix_config SOURCE ${CMAKE_CURRENT_LIST_DIR}/larnix_config_fuzz.cpp LINK vantor_comm)
endif()
# The network transport's wire: frames, presence announcements, subject tokens and addresses.
if(TARGET vantor_comm)
  vantor_fuzz(nats_wire SOURCE ${CMAKE_CURRENT_LIST_DIR}/nats_wire_fuzz.cpp LINK vantor_comm)
endif()
