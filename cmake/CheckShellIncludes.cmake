# Only the shell and the programs that drive the whole workstation (app/, with its acceptance suite, fuzz/, bench/) include shell/
# headers: the subsystems and the layers below reach the shell through toolkit/ShellServices.h. Checked
# when the build is configured (vantor_check_layering) and by a test over the tree; as a script:
#   cmake -DVANTOR_CHECK_ROOT=<source tree> -P cmake/CheckShellIncludes.cmake
# It fails naming every file that includes a shell/ header where it may not.
function(vantor_check_shell_includes root)
  file(GLOB top RELATIVE ${root} ${root}/*)
  set(bad "")
  foreach(dir IN LISTS top)
    if(NOT IS_DIRECTORY ${root}/${dir} OR dir MATCHES "^(shell|app|fuzz|bench|testdata|docs|build.*|\\..*)$")
      continue()
    endif()
    file(GLOB_RECURSE files RELATIVE ${root} ${root}/${dir}/*.h ${root}/${dir}/*.cpp)
    foreach(f IN LISTS files)
      file(STRINGS ${root}/${f} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]shell/")
      if(hits)
        list(APPEND bad ${f})
      endif()
    endforeach()
  endforeach()
  if(bad)
    list(JOIN bad "\n  " names)
    message(FATAL_ERROR "only shell/, app/, fuzz/ and bench/ include shell/ headers; these do too:\n  ${names}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED VANTOR_CHECK_ROOT)
  vantor_check_shell_includes(${VANTOR_CHECK_ROOT})
endif()
