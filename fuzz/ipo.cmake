# What the market-making page takes from the exchange: statistics records of any shape.
if(TARGET vantor_ipo AND TARGET vantor_sandbox)
  vantor_fuzz(mmstat SOURCE ${CMAKE_CURRENT_LIST_DIR}/mmstat_fuzz.cpp LINK vantor_ipo vantor_sandbox)
endif()
