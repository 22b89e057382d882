# What order entry takes from outside: the yield service's answer and the trader's order-check rules file.
if(TARGET vantor_orders)
  vantor_fuzz(yield_reply SOURCE ${CMAKE_CURRENT_LIST_DIR}/yield_reply_fuzz.cpp LINK vantor_orders)
  vantor_fuzz(order_check SOURCE ${CMAKE_CURRENT_LIST_DIR}/order_check_fuzz.cpp LINK vantor_orders)
endif()
