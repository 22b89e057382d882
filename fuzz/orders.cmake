# What order entry takes from outside: the yield service's answer, the quote flag of a quote reply, the
# trader's order-check rules file and records of any program pasted or dropped on the order pages (the News
# page's readers take the same).
if(TARGET vantor_orders)
  vantor_fuzz(yield_reply SOURCE ${CMAKE_CURRENT_LIST_DIR}/yield_reply_fuzz.cpp LINK vantor_orders)
  vantor_fuzz(order_check SOURCE ${CMAKE_CURRENT_LIST_DIR}/order_check_fuzz.cpp LINK vantor_orders)
  vantor_fuzz(quote_reply_flag SOURCE ${CMAKE_CURRENT_LIST_DIR}/quote_reply_flag_fuzz.cpp LINK vantor_orders)
endif()
if(TARGET vantor_orders AND TARGET vantor_news)
  vantor_fuzz(prefill SOURCE ${CMAKE_CURRENT_LIST_DIR}/prefill_fuzz.cpp LINK vantor_orders vantor_news vantor_trades vantor_quotes
    vantor_assets vantor_ipo)
endif()
