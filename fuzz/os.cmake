# Fuzz targets of the operating-system layer.
vantor_fuzz(ini SOURCE ${PROJECT_SOURCE_DIR}/fuzz/ini_fuzz.cpp LINK vantor_os)
