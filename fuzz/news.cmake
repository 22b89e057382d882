# What the news window reads from the data server: the keywords and body of a news, marked and shown.
if(TARGET vantor_news)
  vantor_fuzz(news SOURCE ${CMAKE_CURRENT_LIST_DIR}/news_fuzz.cpp LINK vantor_news)
endif()
