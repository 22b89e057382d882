#pragma once
// A table object's trace line to the debugger output only: printf into at most 511 characters.
void DataTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
