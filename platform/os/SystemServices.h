#pragma once
// Clock, sleep, environment and debugger output.
#include <cstdint>
#include <optional>
#include <string>

// Milliseconds since an arbitrary start, from the monotonic clock; wraps after 49.7 days as on Windows.
uint32_t GetTickCount();
uint64_t GetTickCount64();

// The local wall-clock time, broken down.
struct SYSTEMTIME {
    uint16_t wYear;
    uint16_t wMonth;      // 1..12
    uint16_t wDayOfWeek;  // 0 Sunday .. 6 Saturday
    uint16_t wDay;        // 1..31
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;     // 0..60 (a leap second shows as 60)
    uint16_t wMilliseconds;
};
void GetLocalTime(SYSTEMTIME* time);

// Sleep(0) yields the processor.
void Sleep(uint32_t milliseconds);

// Environment of the process. These serialise among themselves; code that calls getenv/setenv
// directly from other threads at the same time is not protected.
std::optional<std::string> GetEnvironmentVariable(const std::string& name);
// A null value removes the variable. False for an empty name or one holding '='.
bool SetEnvironmentVariable(const std::string& name, const char* value);

// Debugger output: written to stderr, one line as given, only when asked for, by the environment
// variable VANTOR_DEBUG_OUTPUT (set and not "0") at the first call, or by SetDebugOutputEnabled.
void OutputDebugStringA(const char* text);
void OutputDebugStringW(const char16_t* text);
inline void OutputDebugString(const char* text) { OutputDebugStringA(text); }
inline void OutputDebugString(const char16_t* text) { OutputDebugStringW(text); }
void SetDebugOutputEnabled(bool enabled);
bool IsDebugOutputEnabled();
