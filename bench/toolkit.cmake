# Localisation: a string loaded cold and cached beside a QHash lookup, a 60-control dialog localised from
# a 1 MB language file beside setting its texts directly.
if(TARGET vantor_toolkit)
  vantor_bench(bench_localization SOURCES ${CMAKE_CURRENT_LIST_DIR}/localization_bench.cpp LINK vantor_toolkit)
endif()
