#include "toolkit/ProgramVersion.h"

#ifndef VANTOR_VERSION_TEXT
#error "VANTOR_VERSION_TEXT must give the four version numbers"
#endif

// Kept in the program even when nothing reads it: the version lookup finds it in the file.
extern "C" {
__attribute__((used)) const char kVantorProgramVersionMarker[] = "VantorFileVersion=" VANTOR_VERSION_TEXT;
}

extern "C" const char* VantorProgramVersionMarker()
{
    return kVantorProgramVersionMarker;
}
