# The launcher's update-archive reader.
if(TARGET vantor_launcher)
  vantor_fuzz(archive SOURCE ${PROJECT_SOURCE_DIR}/fuzz/archive_fuzz.cpp LINK vantor_launcher)
endif()
