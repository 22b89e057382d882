# Text parsers of the exchange link's value types: moments (wire and day-first texts) and packed
# decimals.
if(TARGET vantor_link)
  vantor_fuzz(moment SOURCE ${CMAKE_CURRENT_LIST_DIR}/moment_fuzz.cpp LINK vantor_link)
  vantor_fuzz(moment_text SOURCE ${CMAKE_CURRENT_LIST_DIR}/moment_text_fuzz.cpp LINK vantor_link)
  vantor_fuzz(bcd SOURCE ${CMAKE_CURRENT_LIST_DIR}/bcd_fuzz.cpp LINK vantor_link)
endif()
