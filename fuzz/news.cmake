# What the news window reads from the data server: the keywords and body of a news, marked and shown;
# the same bytes as a commanders' notice to the hot line (over the sandbox, for the news scheme).
if(TARGET vantor_news AND TARGET vantor_sandbox)
  vantor_fuzz(news SOURCE ${CMAKE_CURRENT_LIST_DIR}/news_fuzz.cpp LINK vantor_news vantor_sandbox)
  if(TARGET fuzz_news)
    target_compile_definitions(fuzz_news PRIVATE VANTOR_FUZZ_DATASET="${PROJECT_SOURCE_DIR}/testdata/sandbox")
  endif()
endif()
# The chat controller over messages from the chat server and the user's steps.
if(TARGET vantor_news)
  vantor_fuzz(chat SOURCE ${CMAKE_CURRENT_LIST_DIR}/chat_fuzz.cpp LINK vantor_news)
endif()
