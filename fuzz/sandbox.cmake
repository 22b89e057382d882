# What the sandbox exchange takes from outside: every request and transaction body its addresses
# receive, and the text of a data set file.
if(TARGET vantor_sandbox)
  vantor_fuzz(sandbox SOURCE ${CMAKE_CURRENT_LIST_DIR}/sandbox_fuzz.cpp LINK vantor_sandbox)
  if(TARGET fuzz_sandbox)
    target_compile_definitions(fuzz_sandbox PRIVATE VANTOR_FUZZ_DATASET="${PROJECT_SOURCE_DIR}/testdata/sandbox")
  endif()
endif()
# The transaction servers' signed envelope and its XML text forms, repo orders and withdrawals;
# the data-set files of every table shape.
if(TARGET vantor_sandbox)
  vantor_fuzz(sandbox_envelope SOURCE ${CMAKE_CURRENT_LIST_DIR}/sandbox_envelope_fuzz.cpp LINK vantor_sandbox)
  vantor_fuzz(sandbox_shapes SOURCE ${CMAKE_CURRENT_LIST_DIR}/sandbox_shapes_fuzz.cpp LINK vantor_sandbox)
  if(TARGET fuzz_sandbox_envelope)
    target_compile_definitions(fuzz_sandbox_envelope PRIVATE VANTOR_FUZZ_DATASET="${PROJECT_SOURCE_DIR}/testdata/sandbox")
  endif()
endif()
