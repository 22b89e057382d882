# Helpers that every folder uses to declare its library, its tests, benchmarks and fuzz targets.

set(VANTOR_WARNINGS -Wall -Wextra -Winvalid-pch)
# The window classes overload Create as their class library does (a control's own Create beside the
# window's); clang calls that hiding, g++ -Wall does not.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  list(APPEND VANTOR_WARNINGS -Wno-overloaded-virtual)
  # clang calls the atomic library for std::atomic of the window handle (libstdc++'s generic atomic of
  # an 8-byte struct, in the table services and the window layer) where g++ inlines it.
  link_libraries(atomic)
endif()
if(VANTOR_WERROR)
  list(APPEND VANTOR_WARNINGS -Werror)
endif()

set(VANTOR_SANITIZER_FLAGS "")
if(VANTOR_SANITIZE)
  set(VANTOR_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  # Without the fake stacks that catch a use of a returned frame: clang makes them on every call of a
  # function with an addressable local, and the suites spent about a fifth of their processor time there.
  # g++ does not make them unless asked; every other check of the address sanitizer stays.
  include(CheckCXXCompilerFlag)
  set(CMAKE_REQUIRED_FLAGS -fsanitize=address)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=address)
  check_cxx_compiler_flag(-fsanitize-address-use-after-return=never VANTOR_HAS_ASAN_UAR_FLAG)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(VANTOR_HAS_ASAN_UAR_FLAG)
    list(APPEND VANTOR_SANITIZER_FLAGS -fsanitize-address-use-after-return=never)
  endif()
elseif(VANTOR_TSAN)
  set(VANTOR_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()
if(VANTOR_FUZZ)
  list(APPEND VANTOR_SANITIZER_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
endif()
if(VANTOR_SANITIZER_FLAGS)
  add_compile_options(${VANTOR_SANITIZER_FLAGS})
  add_link_options(${VANTOR_SANITIZER_FLAGS})
endif()
if(VANTOR_HARDENED)
  add_compile_definitions(_GLIBCXX_ASSERTIONS QT_FORCE_ASSERTS)
endif()
add_compile_definitions(QT_NO_KEYWORDS)

# Build speed. Each library and test program is compiled in batches of its files (a unity build), and
# every batch starts from a precompiled set of the headers that nearly every file of this project reads
# (the standard library, Qt, Google Test): under the sanitizers, parsing those and instantiating the
# same templates in every file was most of the build. Files keep their helpers in anonymous namespaces
# with names that do not collide within a folder; a file that cannot share a batch sets
# SKIP_UNITY_BUILD_INCLUSION.
option(VANTOR_UNITY "Compile libraries and test programs in batches of files" ON)
set(VANTOR_UNITY_BATCH 16 CACHE STRING "Files per batch of a unity build")
option(VANTOR_PCH "Precompile the common headers of every library and test program" ON)
# A batch hides a file's missing include when an earlier file of the batch has it, and a build
# without batches (the fuzz targets') then fails on that file. The libraries named here compile each
# file on its own, so that such a file fails at once; the toolkit, which nearly every page and fuzz
# target links, is the one whose cost the test run can carry (./test.sh's ThreadSanitizer build
# clears the list: the sanitizer test build is the check).
set(VANTOR_COMPILE_ALONE vantor_toolkit CACHE STRING "Libraries compiled file by file, outside batches")

# The precompiled sets, by what a target may use (see vantor_check_layering): the standard library for
# all, QtCore above platform/os and platform/comm, the widgets for the window layers, Google Test for tests.
set(VANTOR_PCH_STD <algorithm> <atomic> <chrono> <cstdint> <cstring> <functional> <map> <memory> <mutex>
  <optional> <set> <string> <string_view> <unordered_map> <utility> <vector>)
set(VANTOR_PCH_QTCORE <QtCore/QByteArray> <QtCore/QHash> <QtCore/QList> <QtCore/QObject> <QtCore/QString>
  <QtCore/QStringList> <QtCore/QVariant>)
set(VANTOR_PCH_WIDGETS <QtGui/QColor> <QtGui/QFont> <QtGui/QPainter> <QtWidgets/QWidget>
  <QtWidgets/QApplication> <QtWidgets/QDialog> <QtWidgets/QComboBox> <QtWidgets/QLineEdit>)
set(VANTOR_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# g++ takes every file of a batch for a header and warns when a test fixture of a file's anonymous
# namespace is a base of a class outside it; within one program that is what the file meant. The
# holders of the precompiled headers take the same options as the targets that reuse them.
function(_vantor_unity_warnings target)
  if(VANTOR_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# The set of precompiled headers (std, qtcore or widgets) that a target may read, by what it links.
function(_vantor_header_set target out)
  get_target_property(links ${target} LINK_LIBRARIES)
  set(closure "")
  foreach(l IN LISTS links)
    _vantor_link_closure(${l} more)
    list(APPEND closure ${more})
  endforeach()
  set(set std)
  if("Qt6::Widgets" IN_LIST closure)
    set(set widgets)
  elseif("Qt6::Core" IN_LIST closure)
    set(set qtcore)
  endif()
  set(${out} ${set} PARENT_SCOPE)
endfunction()

# Turns on the unity build and the precompiled headers of one target. KIND is lib or test; the
# headers follow what the target links, so that a folder without Qt never sees a Qt header.
function(_vantor_build_speed target kind)
  if(VANTOR_UNITY AND NOT target IN_LIST VANTOR_COMPILE_ALONE)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VANTOR_UNITY_BATCH})
  endif()
  _vantor_unity_warnings(${target})
  _vantor_header_set(${target} set)
  _vantor_unoptimised(${target} ${kind} ${set})
  if(NOT VANTOR_PCH)
    return()
  endif()
  _vantor_pch_holder(${kind} ${set} holder)
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

# With VANTOR_OPTIMISE_LOGIC_ONLY, a test program or a library of the window layers (one that links the
# widgets) is compiled without optimisation (-O0 after the build type's flags); the logic libraries keep
# the build type's. ./test.sh's ThreadSanitizer build asks for it: its threaded suites spend their time in
# the logic libraries (the streams, the bus, the tables), while optimising the toolkit, the subsystems
# and the test programs they link was much of that build's compile time. A holder of precompiled headers
# follows the targets that reuse it.
#
# With VANTOR_UNOPTIMISED_TESTS, only the test programs (and the fuzz replays and benchmarks, which share
# their precompiled headers) are: every library keeps the build type's flags. ./test.sh's release build
# asks for it, so that the suites run against the program's code as ./run.sh builds it, while the tests'
# own code, about half of that build, compiles in half the time.
option(VANTOR_OPTIMISE_LOGIC_ONLY "Compile test programs and window-layer libraries with -O0" OFF)
option(VANTOR_UNOPTIMISED_TESTS "Compile test programs, fuzz replays and benchmarks with -O0" OFF)
function(_vantor_unoptimised target kind set)
  if((VANTOR_OPTIMISE_LOGIC_ONLY OR VANTOR_UNOPTIMISED_TESTS) AND kind STREQUAL "test")
    target_compile_options(${target} PRIVATE -O0)
  elseif(VANTOR_OPTIMISE_LOGIC_ONLY AND set STREQUAL "widgets")
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# One precompiled header per kind of target and set of headers, made once by a small target of its own
# and reused by every library or test program of that kind: made per target, the headers cost more to
# precompile than the batches saved. The holder is built with the flags of the targets that reuse it
# (the same libraries give the same definitions and position-independence); a header that no longer
# matches is a warning, an error under -Werror (-Winvalid-pch), never a silent slow build.
function(_vantor_pch_holder kind set out)
  set(holder vantor_pch_${kind}_${set})
  set(${out} ${holder} PARENT_SCOPE)
  if(TARGET ${holder})
    return()
  endif()
  set(headers ${VANTOR_PCH_STD})
  set(libs Threads::Threads)
  if(set STREQUAL "qtcore")
    list(APPEND headers ${VANTOR_PCH_QTCORE})
    list(APPEND libs Qt6::Core)
  elseif(set STREQUAL "widgets")
    list(APPEND headers ${VANTOR_PCH_QTCORE} ${VANTOR_PCH_WIDGETS})
    list(APPEND libs Qt6::Widgets)
  endif()
  set(source ${PROJECT_BINARY_DIR}/pch/${holder}.cpp)
  if(kind STREQUAL "test")
    list(APPEND headers ${VANTOR_PCH_TEST})
    list(APPEND libs GTest::gtest GTest::gmock GTest::gtest_main)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Holds the precompiled headers of test programs.\n")
    add_executable(${holder} EXCLUDE_FROM_ALL ${source})
    _vantor_fixed_address(${holder})
  else()
    file(CONFIGURE OUTPUT ${source} CONTENT "// Holds the precompiled headers of libraries.\n")
    add_library(${holder} STATIC EXCLUDE_FROM_ALL ${source})
  endif()
  target_compile_options(${holder} PRIVATE ${VANTOR_WARNINGS})
  _vantor_unity_warnings(${holder})
  _vantor_unoptimised(${holder} ${kind} ${set})
  target_link_libraries(${holder} PRIVATE ${libs})
  target_precompile_headers(${holder} PRIVATE ${headers})
endfunction()

# The test programs whose tests run threads: the messaging library, the link, the sandbox, the
# tables, the window layer, the toolkit and the alerts (of the last three only the tests below post,
# read from other threads or evaluate rules on the stream threads).
# They carry the label "threaded"; the target threaded_tests builds them. The ThreadSanitizer build
# of ./test.sh builds and runs these alone, and a race reported in them fails the run.
# A program named without suites runs whole; of the others only the suites named (VANTOR_THREADED_<PROGRAM>,
# Google Test suite names) run, and the ThreadSanitizer build compiles only the test files that hold them.
set(VANTOR_THREADED_SUITES comm_tests link_tests link_session_tests link_stream_tests link_signing_tests
  sandbox_tests tables_tests ui_tests toolkit_tests alerts_tests)
set(VANTOR_THREADED_UI_TESTS Post WinApp SysColors)
set(VANTOR_THREADED_TOOLKIT_TESTS RecordsAndRates)
set(VANTOR_THREADED_ALERTS_TESTS AlertsDataEnvTest AlertEngineLive)
# The assets' pair and asset lists placed by the stream's thread while the header re-sorts them.
list(APPEND VANTOR_THREADED_SUITES assets_tests)
set(VANTOR_THREADED_ASSETS_TESTS SettlPairSandboxTest AssetStatStreamTest)
add_custom_target(threaded_tests)
set(VANTOR_TSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/tsan.supp)

# Applies the project's warnings to one of our own targets.
function(vantor_target_defaults target)
  target_compile_options(${target} PRIVATE ${VANTOR_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# The sources of a folder and of its sub-folders by concern (one library per top folder, so that the
# unity batches stay large), and the test sources beside them (tests/ and <sub-folder>/tests/).
# Files under resources/ and help/ are left to the folder's own rules.
function(vantor_folder_sources out)
  file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp)
  list(FILTER found EXCLUDE REGEX "/(tests|resources|help)/[^/]*\\.cpp$")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(vantor_folder_tests out)
  file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/tests/*.cpp)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# vantor_library(NAME SOURCES a.cpp ... LINK dep ... [QT] [LAYER nogui|noqt|any])
# One static library per folder. QT turns on automoc for folders with Q_OBJECT classes.
# LAYER overrides the folder's rule of what the library may link (see vantor_check_layering).
function(vantor_library name)
  cmake_parse_arguments(ARG "QT" "LAYER" "SOURCES;LINK" ${ARGN})
  if(NOT ARG_SOURCES)
    # A folder whose code has not arrived yet: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LINK} Threads::Threads)
    _vantor_register_library(${name} "${ARG_LAYER}")
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  vantor_target_defaults(${name})
  target_link_libraries(${name} PUBLIC ${ARG_LINK} Threads::Threads)
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  _vantor_build_speed(${name} lib)
  _vantor_register_library(${name} "${ARG_LAYER}")
endfunction()

# Records a library, its folder and its layer rule for vantor_check_layering.
function(_vantor_register_library name layer)
  set_property(GLOBAL APPEND PROPERTY VANTOR_LIBRARIES ${name})
  set_property(TARGET ${name} PROPERTY VANTOR_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(TARGET ${name} PROPERTY VANTOR_LAYER "${layer}")
endfunction()

# vantor_subsystem(NAME [LINK dep ...]): one of the workstation's subsystems (quotes, orders, trades, assets,
# alerts, news, ipo). Its library vantor_NAME holds the folder, its sub-folders and its resources/ (whose
# registration function the shell calls at start-up); it stands on the toolkit and never on the shell,
# which it reaches through toolkit/ShellServices.h. Its tests (NAME_tests) install the fake shell of
# vantor_shell_fake. A folder whose code has not arrived yet is a library without sources.
function(vantor_subsystem name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  vantor_folder_sources(sources)
  file(GLOB resource_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/resources/*.cpp)
  vantor_library(vantor_${name} SOURCES ${sources} ${resource_sources}
    LINK vantor_toolkit ${ARG_LINK} Qt6::Widgets QT)
  vantor_folder_tests(test_sources)
  if(test_sources)
    find_package(ZLIB REQUIRED)
    vantor_program_resources(${name} resources ${ARG_LINK})
    # The toolkit's test main: one QApplication, offscreen; and the whole program's resource tables, which
    # the shell enters at start-up (a subsystem's windows also show texts of the tables they share).
    vantor_test(${name}_tests SOURCES ${test_sources} ${PROJECT_SOURCE_DIR}/toolkit/tests/TestMain.cpp
      ${PROJECT_SOURCE_DIR}/toolkit/tests/ProgramResources.cpp
      LINK vantor_${name} ${resources} vantor_shell_fake vantor_sandbox Qt6::Test ZLIB::ZLIB QT)
  endif()
endfunction()

# What a test program links for the whole program's resource tables (toolkit/tests/ProgramResources.cpp
# enters those of the subsystems below). Normally their libraries; the ThreadSanitizer build, whose threaded
# suites open no other subsystem's windows, compiles a subsystem's resource tables alone (a library of its
# resources/ folder) rather than its library, unless the program is that subsystem's own or links its
# library anyway (its tables would then be there twice). The arguments after `out` are the libraries the
# program links.
set(VANTOR_RESOURCE_SUBSYSTEMS quotes orders trades news ipo)
function(vantor_program_resources name out)
  set(libs "")
  foreach(sub IN LISTS VANTOR_RESOURCE_SUBSYSTEMS)
    if(NOT VANTOR_TSAN OR name STREQUAL sub OR vantor_${sub} IN_LIST ARGN)
      list(APPEND libs vantor_${sub})
      continue()
    endif()
    if(NOT TARGET vantor_${sub}_resources)
      file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${sub}/resources/*.cpp)
      add_library(vantor_${sub}_resources STATIC EXCLUDE_FROM_ALL ${found})
      vantor_target_defaults(vantor_${sub}_resources)
      target_link_libraries(vantor_${sub}_resources PUBLIC vantor_toolkit)
      _vantor_build_speed(vantor_${sub}_resources lib)
    endif()
    list(APPEND libs vantor_${sub}_resources)
  endforeach()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# The suites of a threaded program that run under ThreadSanitizer; empty when the whole program does.
function(_vantor_threaded_suite_names name out)
  string(TOUPPER "${name}" upper)
  string(REGEX REPLACE "_TESTS$" "" upper "${upper}")
  set(${out} "${VANTOR_THREADED_${upper}_TESTS}" PARENT_SCOPE)
endfunction()

# The ThreadSanitizer build runs only the threaded suites, so it compiles only what they need: of a
# program whose suites are named, the test files (*_test.cpp) that define a test of one of those suites,
# and every other source (mains, support). A test file's edit configures that build again, so that a
# suite moved into another file is never silently left out.
function(_vantor_threaded_sources name sources out)
  set(kept "")
  _vantor_threaded_suite_names(${name} suites)
  if(NOT VANTOR_TSAN OR NOT name IN_LIST VANTOR_THREADED_SUITES OR NOT suites)
    set(${out} "${sources}" PARENT_SCOPE)
    return()
  endif()
  list(JOIN suites "|" alternatives)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "_test\\.cpp$")
      list(APPEND kept ${source})
      continue()
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(STRINGS ${source} defines REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\((${alternatives}),")
    if(defines)
      list(APPEND kept ${source})
    endif()
  endforeach()
  set(${out} "${kept}" PARENT_SCOPE)
endfunction()

# Registers the program's tests with CTest, one test per Google Test suite (cmake/SuiteDiscovery.cmake,
# read when CTest starts: the suites are listed from the built program). The threaded programs' suites
# (of the window layer and the toolkit only those that run threads) carry the label "threaded"; under
# ThreadSanitizer they get its options.
#
# Clang 16's runtimes look for a symbolizer of their own version, which Debian ships apart: the
# tests are pointed at the one installed, so that a failure's stack names its lines.
find_program(VANTOR_LLVM_SYMBOLIZER NAMES llvm-symbolizer llvm-symbolizer-16 llvm-symbolizer-14)
set(VANTOR_SYMBOLIZER_ENV "")
if(VANTOR_LLVM_SYMBOLIZER)
  set(VANTOR_SYMBOLIZER_ENV ";ASAN_SYMBOLIZER_PATH=${VANTOR_LLVM_SYMBOLIZER};UBSAN_SYMBOLIZER_PATH=${VANTOR_LLVM_SYMBOLIZER}")
endif()
function(_vantor_register_suites name timeout)
  set(threaded "")
  if(name IN_LIST VANTOR_THREADED_SUITES)
    set(threaded ".")
    _vantor_threaded_suite_names(${name} suites)
    if(suites)
      list(JOIN suites "|" alternatives)
      set(threaded "^(${alternatives})\\.")
    endif()
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen${VANTOR_SYMBOLIZER_ENV}")
  if(VANTOR_TSAN)
    string(APPEND environment ";TSAN_OPTIONS=second_deadlock_stack=1:suppressions=${VANTOR_TSAN_SUPPRESSIONS}")
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  string(CONCAT content
    "set(VANTOR_SUITE_PROGRAM [==[$<TARGET_FILE:${name}>]==])\n"
    "set(VANTOR_SUITE_LIST [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_list.cmake]==])\n"
    "set(VANTOR_SUITE_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
    "set(VANTOR_SUITE_TIMEOUT ${timeout})\n"
    "set(VANTOR_SUITE_THREADED [==[${threaded}]==])\n"
    "set(VANTOR_SUITE_ENVIRONMENT [==[${environment}]==])\n"
    "include([==[${PROJECT_SOURCE_DIR}/cmake/SuiteDiscovery.cmake]==])\n")
  file(GENERATE OUTPUT ${include_file} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# Every suite runs in a process of its own, and a sanitized program at a position-independent address
# spent most of its start-up relocating the sanitizers' metadata (some four million pointers a
# program). Test programs are therefore linked at a fixed address; the code stays position-independent
# (-fPIC, as Qt asks), so nothing else changes. ThreadSanitizer needs position-independent programs.
function(_vantor_fixed_address target)
  if(VANTOR_SANITIZE AND NOT VANTOR_TSAN AND NOT VANTOR_FUZZ)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()

# vantor_test(NAME SOURCES t1.cpp ... LINK dep ... [QT] [TIMEOUT s])
# One GoogleTest executable per folder, each suite registered with CTest, run headless; TIMEOUT is
# what one test may take.
function(vantor_test name)
  if(NOT VANTOR_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "QT" "TIMEOUT" "SOURCES;LINK" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  _vantor_threaded_sources(${name} "${ARG_SOURCES}" ARG_SOURCES)
  add_executable(${name} ${ARG_SOURCES})
  vantor_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  _vantor_build_speed(${name} test)
  _vantor_fixed_address(${name})
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  target_compile_definitions(${name} PRIVATE
    VANTOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VANTOR_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/testdata"
    VANTOR_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # The sanitizers' options are compiled in: an environment list does not survive gtest_discover_tests
  # (only its first entry reaches the tests).
  if(VANTOR_SANITIZE)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/SanitizerOptions.cpp)
  endif()
  # A suite runs in one process: its time limit covers several tests.
  math(EXPR suite_timeout "${ARG_TIMEOUT} * 3")
  _vantor_register_suites(${name} ${suite_timeout})
  if(name IN_LIST VANTOR_THREADED_SUITES)
    add_dependencies(threaded_tests ${name})
  endif()
endfunction()

# vantor_bench(NAME SOURCES b.cpp ... LINK dep ...): a Google Benchmark program.
function(vantor_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  vantor_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  # Beside the tests (./test.sh builds them to prove they compile) a benchmark reuses the test programs'
  # precompiled headers, already made: the same kind of target, the same flags.
  if(VANTOR_TESTS AND VANTOR_PCH)
    _vantor_build_speed(${name} test)
  endif()
endfunction()

# vantor_fuzz(NAME SOURCE f.cpp LINK dep ...): a fuzz target over outside input.
# Under clang with VANTOR_FUZZ it is a libFuzzer program; otherwise a replay test that runs the
# target over every file of fuzz/corpus/NAME, so the corpus is checked on every test run.
function(vantor_fuzz name)
  cmake_parse_arguments(ARG "" "SOURCE" "LINK" ${ARGN})
  set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  if(VANTOR_FUZZ)
    add_executable(fuzz_${name} ${ARG_SOURCE})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  elseif(VANTOR_TESTS)
    # The replay runner reads nothing of the target: compiled once for all of them.
    if(NOT TARGET vantor_fuzz_replay)
      add_library(vantor_fuzz_replay OBJECT ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
      target_compile_options(vantor_fuzz_replay PRIVATE ${VANTOR_WARNINGS})
    endif()
    add_executable(fuzz_${name} ${ARG_SOURCE} $<TARGET_OBJECTS:vantor_fuzz_replay>)
    _vantor_fixed_address(fuzz_${name})
    add_test(NAME fuzz_${name}_replay COMMAND fuzz_${name} ${corpus})
    set_tests_properties(fuzz_${name}_replay PROPERTIES TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0${VANTOR_SYMBOLIZER_ENV}")
  else()
    return()
  endif()
  vantor_target_defaults(fuzz_${name})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LINK} Threads::Threads)
  # A replay program reuses the test programs' precompiled headers, as a benchmark does; the libFuzzer
  # build keeps each target on its own includes.
  if(NOT VANTOR_FUZZ AND VANTOR_PCH)
    _vantor_header_set(fuzz_${name} set)
    _vantor_pch_holder(test ${set} holder)
    target_precompile_headers(fuzz_${name} REUSE_FROM ${holder})
    _vantor_unoptimised(fuzz_${name} test ${set})
    # The holder was made with Google Test's definitions; g++ will not use a header made with other
    # definitions and parses every header again (a warning, not an error, in an optimised build).
    target_compile_options(fuzz_${name} PRIVATE $<TARGET_PROPERTY:GTest::gtest,INTERFACE_COMPILE_OPTIONS>)
  endif()
endfunction()

# Logic folders must not reach Qt Gui or Widgets, directly or through what they link.
function(_vantor_link_closure target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(TARGET ${t})
      get_target_property(aliased ${t} ALIASED_TARGET)
      if(aliased)
        list(APPEND todo ${aliased})
      endif()
      get_target_property(deps ${t} INTERFACE_LINK_LIBRARIES)
      if(deps)
        foreach(d IN LISTS deps)
          string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" d "${d}")
          if(NOT d MATCHES "^\\$<")
            list(APPEND todo ${d})
          endif()
        endforeach()
      endif()
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The layer of a folder (relative to the source root) in the order the libraries stand on each other; -1
# for a folder outside the order (the launcher, the programs).
function(_vantor_folder_rank rel out)
  set(rank -1)
  if(rel MATCHES "^platform(/|$)")
    set(rank 0)
  elseif(rel MATCHES "^(link|schema)(/|$)")
    set(rank 1)
  elseif(rel MATCHES "^(tables|sandbox)(/|$)")
    set(rank 2)
  elseif(rel MATCHES "^toolkit(/|$)")
    set(rank 3)
  elseif(rel MATCHES "^(quotes|orders|trades|assets|alerts|news|ipo)(/|$)")
    set(rank 4)
  elseif(rel MATCHES "^shell(/|$)")
    set(rank 5)
  endif()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

# Every library links only what its layer may: logic folders no Qt Gui or Widgets (platform/os and
# platform/comm no Qt at all), and no library a library of a layer above its own (tables/ no toolkit/,
# toolkit/ none of the subsystems, nothing below the shell the shell). The subsystems may link each other.
function(vantor_check_layering)
  get_property(libs GLOBAL PROPERTY VANTOR_LIBRARIES)
  foreach(lib IN LISTS libs)
    get_target_property(folder ${lib} VANTOR_FOLDER)
    get_target_property(layer ${lib} VANTOR_LAYER)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${folder})
    _vantor_link_closure(${lib} closure)
    _vantor_folder_rank("${rel}" rank)
    if(rank GREATER_EQUAL 0)
      foreach(dep IN LISTS closure)
        if(NOT TARGET ${dep} OR dep STREQUAL lib)
          continue()
        endif()
        get_target_property(dep_folder ${dep} VANTOR_FOLDER)
        if(NOT dep_folder)
          continue()
        endif()
        file(RELATIVE_PATH dep_rel ${PROJECT_SOURCE_DIR} ${dep_folder})
        _vantor_folder_rank("${dep_rel}" dep_rank)
        if(dep_rank GREATER rank)
          message(FATAL_ERROR "${lib} (${rel}) links ${dep} (${dep_rel}), a layer above its own")
        endif()
      endforeach()
    endif()
    if(NOT layer)
      if(rel MATCHES "^platform/(os|comm)")
        set(layer noqt)
      elseif(rel MATCHES "^(link|tables|schema|sandbox)")
        set(layer nogui)
      else()
        set(layer any)
      endif()
    endif()
    set(forbidden "")
    if(layer STREQUAL "noqt")
      set(forbidden "Qt6::Core|Qt6::Gui|Qt6::Widgets")
    elseif(layer STREQUAL "nogui")
      set(forbidden "Qt6::Gui|Qt6::Widgets")
    endif()
    if(NOT forbidden)
      continue()
    endif()
    foreach(dep IN LISTS closure)
      if(dep MATCHES "^(${forbidden})$")
        message(FATAL_ERROR "${lib} (${rel}) links ${dep}; that layer must not use it")
      endif()
    endforeach()
  endforeach()
  include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckShellIncludes.cmake)
  vantor_check_shell_includes(${PROJECT_SOURCE_DIR})
endfunction()
