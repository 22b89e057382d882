# The limits file the Firms page imports, which the firm may keep and edit outside the workstation: any bytes
# through the import's reader and line parser.
if(TARGET vantor_assets)
  vantor_fuzz(limits_file SOURCE ${CMAKE_CURRENT_LIST_DIR}/limits_file_fuzz.cpp LINK vantor_assets)
endif()
