# Transaction replies and market-making statistics from the exchange; the XML text forms of records
# whatever their bytes hold.
if(TARGET vantor_link)
  vantor_fuzz(txn SOURCE ${CMAKE_CURRENT_LIST_DIR}/txn_fuzz.cpp LINK vantor_link)
endif()
