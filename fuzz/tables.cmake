# The record container's block loader over blocks from the clipboard and drops.
if(TARGET vantor_tables)
  vantor_fuzz(datadriver SOURCE ${CMAKE_CURRENT_LIST_DIR}/datadriver_fuzz.cpp LINK vantor_tables)
endif()
