# The row cursor of the table-stream client over row messages and column plans from outside.
if(TARGET vantor_link)
  vantor_fuzz(rowcursor SOURCE ${CMAKE_CURRENT_LIST_DIR}/rowcursor_fuzz.cpp LINK vantor_link)
endif()
