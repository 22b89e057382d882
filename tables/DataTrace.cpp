/*
 * Formats a trace line into a stack buffer, cutting off longer text, and hands it to the debugger.
 */
#include "tables/DataTrace.h"

#include "platform/os/SystemServices.h"

#include <cstdarg>
#include <cstdio>

void DataTrace(const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    OutputDebugStringA(text);
}
