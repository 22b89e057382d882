# Read by CTest before it runs anything (a test include file): registers one test per Google Test
# suite of a program, run as `program --gtest_filter=Suite.*`. A sanitized program spends about half
# a second starting, so a test per process cost more than the tests themselves; a suite shares its
# start-up, and a crash still names the suite it happened in.
#
# Set by the program's own include file: VANTOR_SUITE_PROGRAM, VANTOR_SUITE_LIST (the registrations,
# rewritten when the program is newer), VANTOR_SUITE_DIR (working folder), VANTOR_SUITE_TIMEOUT,
# VANTOR_SUITE_THREADED (a pattern over "Suite." naming the suites labelled threaded, empty for none)
# and VANTOR_SUITE_ENVIRONMENT (the tests' environment, a list).

if(NOT EXISTS "${VANTOR_SUITE_PROGRAM}")
  # Not built: a test that fails and says so, rather than a suite that silently vanished.
  get_filename_component(_vantor_program_name "${VANTOR_SUITE_PROGRAM}" NAME)
  add_test("${_vantor_program_name}_NOT_BUILT" "${VANTOR_SUITE_PROGRAM}")
  return()
endif()

if(NOT EXISTS "${VANTOR_SUITE_LIST}" OR "${VANTOR_SUITE_PROGRAM}" IS_NEWER_THAN "${VANTOR_SUITE_LIST}")
  execute_process(COMMAND "${VANTOR_SUITE_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${VANTOR_SUITE_DIR}"
    OUTPUT_VARIABLE _vantor_listing ERROR_VARIABLE _vantor_listing_errors
    RESULT_VARIABLE _vantor_listing_result TIMEOUT 120)
  if(NOT _vantor_listing_result EQUAL 0)
    message(FATAL_ERROR "${VANTOR_SUITE_PROGRAM} --gtest_list_tests failed (${_vantor_listing_result}):\n"
      "${_vantor_listing}${_vantor_listing_errors}")
  endif()
  # Named "program:Suite": two programs may hold suites of one name.
  get_filename_component(_vantor_program_name "${VANTOR_SUITE_PROGRAM}" NAME)
  set(_vantor_registrations "")
  string(REPLACE "\n" ";" _vantor_lines "${_vantor_listing}")
  foreach(_vantor_line IN LISTS _vantor_lines)
    # A suite's line starts in the first column ("Suite." or "Prefix/Suite/0.  # TypeParam = ...");
    # its tests' lines are indented.
    if(NOT _vantor_line MATCHES "^([^ #]+)\\.")
      continue()
    endif()
    set(_vantor_suite "${CMAKE_MATCH_1}")
    set(_vantor_test "${_vantor_program_name}:${_vantor_suite}")
    if(_vantor_suite MATCHES "^DISABLED_")
      continue()
    endif()
    string(APPEND _vantor_registrations
      "add_test([==[${_vantor_test}]==] [==[${VANTOR_SUITE_PROGRAM}]==] [==[--gtest_filter=${_vantor_suite}.*]==])\n"
      "set_tests_properties([==[${_vantor_test}]==] PROPERTIES WORKING_DIRECTORY [==[${VANTOR_SUITE_DIR}]==]"
      " TIMEOUT ${VANTOR_SUITE_TIMEOUT} ENVIRONMENT [==[${VANTOR_SUITE_ENVIRONMENT}]==])\n")
    if(NOT VANTOR_SUITE_THREADED STREQUAL "" AND "${_vantor_suite}." MATCHES "${VANTOR_SUITE_THREADED}")
      string(APPEND _vantor_registrations
        "set_tests_properties([==[${_vantor_test}]==] PROPERTIES LABELS threaded)\n")
    endif()
  endforeach()
  file(WRITE "${VANTOR_SUITE_LIST}" "${_vantor_registrations}")
endif()
include("${VANTOR_SUITE_LIST}")
