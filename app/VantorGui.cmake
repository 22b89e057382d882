# The workstation program and what it runs on: the embedded sandbox exchange.
add_library(vantor_app STATIC ${CMAKE_CURRENT_SOURCE_DIR}/EmbeddedExchange.cpp)
vantor_target_defaults(vantor_app)
target_link_libraries(vantor_app PUBLIC vantor_sandbox Qt6::Core)
target_compile_definitions(vantor_app PRIVATE VANTOR_DEFAULT_DATA_SET="${PROJECT_SOURCE_DIR}/testdata/sandbox")

add_executable(VantorGui ${CMAKE_CURRENT_SOURCE_DIR}/vantor_gui_main.cpp)
vantor_target_defaults(VantorGui)
target_link_libraries(VantorGui PRIVATE vantor_app vantor_shell Qt6::Widgets)
# Function names in crash reports.
set_target_properties(VantorGui PROPERTIES ENABLE_EXPORTS ON)
# Its help, beside it.
if(TARGET vantor_help)
  add_dependencies(VantorGui vantor_help)
endif()

file(GLOB app_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
if(app_test_sources)
  find_package(ZLIB REQUIRED)
  vantor_test(app_tests SOURCES ${app_test_sources}
    LINK vantor_app vantor_shell vantor_sandbox Qt6::Test ZLIB::ZLIB QT TIMEOUT 600)
  if(TARGET app_tests)
    # A workstation as a process of its own, driven by the process tests that run several against
    # one exchange on the network.
    add_executable(vantor_workstation_child ${CMAKE_CURRENT_SOURCE_DIR}/tests/child/workstation_child.cpp)
    vantor_target_defaults(vantor_workstation_child)
    target_link_libraries(vantor_workstation_child PRIVATE vantor_app vantor_shell Qt6::Widgets GTest::gtest)
    add_dependencies(app_tests VantorGui Launcher VantorExchange vantor_workstation_child)
    target_compile_definitions(app_tests PRIVATE VANTOR_GUI_PROGRAM="$<TARGET_FILE:VantorGui>"
      LAUNCHER_PROGRAM="$<TARGET_FILE:Launcher>"
      EXCHANGE_PROGRAM="$<TARGET_FILE:VantorExchange>"
      WORKSTATION_CHILD_PROGRAM="$<TARGET_FILE:vantor_workstation_child>"
      PREPARE_RUN_DIR_SCRIPT="${PROJECT_SOURCE_DIR}/scripts/prepare-run-dir.sh"
      EXCHANGE_SCRIPT="${PROJECT_SOURCE_DIR}/scripts/exchange.sh")
  endif()
endif()
