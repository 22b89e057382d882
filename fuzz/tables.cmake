# The record container's block loader over blocks from the clipboard and drops; the names of a
# record block read before it is loaded (the paste and drop checks); currency rate texts (the
# exchange's listed rates and the user-defined currency's rate); the column type texts the alert
# records take their decimal formats from, and rows read by them; filter, workstation, event and
# input-history texts from the user's settings.
if(TARGET vantor_tables)
  foreach(name datadriver transfer_names rate_texts alert_texts settings_texts)
    vantor_fuzz(${name} SOURCE ${CMAKE_CURRENT_LIST_DIR}/${name}_fuzz.cpp LINK vantor_tables)
  endforeach()
endif()
