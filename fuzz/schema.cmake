# Record parsers of the schema catalogue: full records, deltas and data-set text of every table.
if(TARGET vantor_schema)
  vantor_fuzz(schema SOURCE ${CMAKE_CURRENT_LIST_DIR}/schema_fuzz.cpp LINK vantor_schema)
endif()
