# Fuzz targets of the operating-system layer.
vantor_fuzz(ini SOURCE ${PROJECT_SOURCE_DIR}/fuzz/ini_fuzz.cpp LINK vantor_os)
# Command lines from settings files, split as the C run-time of Windows splits them.
vantor_fuzz(cmdline SOURCE ${CMAKE_CURRENT_LIST_DIR}/cmdline_fuzz.cpp LINK vantor_os)
# Descriptor numbers of inherited events, from the environment.
vantor_fuzz(env_handles SOURCE ${CMAKE_CURRENT_LIST_DIR}/env_handles_fuzz.cpp LINK vantor_os)
# Messages on the local sockets of the splash window and the workstation's main window.
vantor_fuzz(local_socket SOURCE ${CMAKE_CURRENT_LIST_DIR}/local_socket_fuzz.cpp LINK vantor_os)
