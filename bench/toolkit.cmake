# Localisation: a string loaded cold and cached beside a QHash lookup, a 60-control dialog localised from
# a 1 MB language file beside setting its texts directly.
if(TARGET vantor_toolkit)
  vantor_bench(bench_localization SOURCES ${CMAKE_CURRENT_LIST_DIR}/localization_bench.cpp LINK vantor_toolkit)
endif()
# Colours: GetAppColor over a mix of the scheme's (folder, colour) pairs beside a QHash of the same pairs.
if(TARGET vantor_toolkit AND TARGET vantor_sandbox)
  vantor_bench(bench_colors SOURCES ${CMAKE_CURRENT_LIST_DIR}/colors_bench.cpp LINK vantor_toolkit vantor_sandbox)
  target_compile_definitions(bench_colors PRIVATE VANTOR_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/testdata")
endif()
