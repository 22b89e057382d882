# The row cursor of the table-stream client over row messages and column plans from outside.
if(TARGET vantor_link)
  vantor_fuzz(rowcursor SOURCE ${CMAKE_CURRENT_LIST_DIR}/rowcursor_fuzz.cpp LINK vantor_link)
endif()
# The data server's answers: its scheme (and the scheme wrapper's lookups), open replies, and
# messages copied into message records.
if(TARGET vantor_link)
  vantor_fuzz(ds_replies SOURCE ${CMAKE_CURRENT_LIST_DIR}/ds_replies_fuzz.cpp LINK vantor_link)
endif()
