# The launcher's update-archive reader.
if(TARGET vantor_launcher)
  vantor_fuzz(archive SOURCE ${PROJECT_SOURCE_DIR}/fuzz/archive_fuzz.cpp LINK vantor_launcher)
endif()
# The launcher's other outside input: the signature check, the INI and registry scripts of
# archives, entry names turned into paths, %name% expansion, "/PID:" and KVZPARENTHANDLE, the start
# section's settings, the version command, and the publisher tool's options.
if(TARGET vantor_launcher)
  foreach(name launcher_signature launcher_scripts launcher_paths launcher_expand launcher_parent launcher_run
               launcher_version qzpack_options)
    vantor_fuzz(${name} SOURCE ${CMAKE_CURRENT_LIST_DIR}/${name}_fuzz.cpp LINK vantor_launcher)
  endforeach()
endif()
