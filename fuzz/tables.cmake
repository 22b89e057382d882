# The record container's block loader over blocks from the clipboard and drops.
if(TARGET vantor_tables)
  vantor_fuzz(datadriver SOURCE ${CMAKE_CURRENT_LIST_DIR}/datadriver_fuzz.cpp LINK vantor_tables)
endif()
# The names of a record block read before it is loaded (the paste and drop checks).
if(TARGET vantor_tables)
  vantor_fuzz(transfer_names SOURCE ${CMAKE_CURRENT_LIST_DIR}/transfer_names_fuzz.cpp LINK vantor_tables)
endif()
# Currency rate texts: the exchange's listed rates and the user-defined currency's rate.
if(TARGET vantor_tables)
  vantor_fuzz(rate_texts SOURCE ${CMAKE_CURRENT_LIST_DIR}/rate_texts_fuzz.cpp LINK vantor_tables)
endif()
# The column type texts the alert records take their decimal formats from, and rows read by them.
if(TARGET vantor_tables)
  vantor_fuzz(alert_texts SOURCE ${CMAKE_CURRENT_LIST_DIR}/alert_texts_fuzz.cpp LINK vantor_tables)
endif()
# Filter, workstation, event and input-history texts from the user's settings.
if(TARGET vantor_tables)
  vantor_fuzz(settings_texts SOURCE ${CMAKE_CURRENT_LIST_DIR}/settings_texts_fuzz.cpp LINK vantor_tables)
endif()
# clang calls the atomic library for std::atomic<Hwnd> in the tables' services (libstdc++'s generic
# atomic of an 8-byte struct); g++ inlines it.
if(VANTOR_FUZZ)
  foreach(name transfer_names rate_texts alert_texts settings_texts)
    if(TARGET fuzz_${name})
      target_link_libraries(fuzz_${name} PRIVATE atomic)
    endif()
  endforeach()
endif()
