// The leak checker's suppressions for the fuzz targets that set up the window platform: the libraries
// under Qt keep allocations for the process that they no longer point to (see lsan.supp). libFuzzer
// checks for leaks after any input that allocated more than it freed, so without these such a target
// stops at its first input with a finding that is not ours. Options given in LSAN_OPTIONS still apply.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_options()
{
    return "suppressions=" VANTOR_FUZZ_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
