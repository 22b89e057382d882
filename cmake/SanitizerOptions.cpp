// The sanitizers' options of the test programs, however they are started (ctest, a person, a debugger):
// leaks are not reported (Qt and fontconfig keep allocations for the life of the process), an error ends the
// program at once, and undefined behaviour prints its stack.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0:abort_on_error=1";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}
