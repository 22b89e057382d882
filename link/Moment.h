#pragma once

#include "link/ResultCodes.h"

#include <cstdint>
#include <ctime>

// The system's one date-time value: calendar date and wall-clock time as the sender wrote it, to the
// hundredth of a second, no time zone. 8 packed bytes, carried on the wire as they are (year
// little-endian). All eight bytes zero is the null moment (no time).
#pragma pack(push, 1)
struct Moment {
  std::uint16_t year;        // 1900..2999 when valid
  std::uint8_t month;        // 1..12
  std::uint8_t day;          // 1..length of the month
  std::uint8_t hour;         // 0..23
  std::uint8_t minute;       // 0..59
  std::uint8_t second;       // 0..59
  std::uint8_t hundredths;   // 0..99
};
#pragma pack(pop)
static_assert(sizeof(Moment) == 8, "Moment is 8 packed bytes");

// Names a field of a moment for adding, differences and comparisons.
enum MomentUnit : int {
  kMomentHundredths = 0,
  kMomentSeconds = 1,
  kMomentMinutes = 2,
  kMomentHours = 3,
  kMomentDays = 4,
  kMomentMonths = 5,
};

void ClearMoment(Moment& moment);
bool IsMomentNull(const Moment& moment);
// 0 for the null moment or a valid one, else kResultInvalidValue.
ResultCode ValidateMoment(const Moment& moment);
bool IsLeapYear(std::int32_t year);
// Days in the month (1..12) of the year; 0 for a month out of range.
int MomentMonthLength(std::int32_t year, int month);
void SetMinMoment(Moment& moment);
void SetMaxMoment(Moment& moment);

// a - b of the first differing field (year first); only the sign is meaningful.
std::int32_t CompareMoments(const Moment& a, const Moment& b);
// As CompareMoments, but ignores fields finer than unit 1..4; any other unit compares all fields.
std::int32_t CompareMomentsToUnit(const Moment& a, const Moment& b, int unit);
// Adds count units (0..5) in place with carries and borrows; the year is not range-checked.
// Expects a valid non-null moment.
void AddToMoment(Moment& moment, int unit, std::int32_t count);
// Compares a with (b + count units) down to unit; a null side sorts first.
std::int32_t CompareMomentWithOffset(const Moment& a, const Moment& b, int unit, std::int32_t count);
// Whole units (0..4) from b to a, finer fields dropped; positive when a is later. Other units give 0.
std::int32_t GetMomentDifference(const Moment& a, const Moment& b, int unit);
// 0 Sunday .. 6 Saturday.
int GetWeekDay(const Moment& moment);
// Mixes the seven fields into hash with a rotate-left-3-and-xor step each.
void HashMoment(std::uint32_t& hash, const Moment& moment);
// Parses "yyyy/m/d[ h:m[:s[.hh]]]" with blanks allowed around every part.
ResultCode MomentFromText(Moment& moment, const char* text);
// The local wall clock now.
void GetCurrentMoment(Moment& moment);
// A local clock reading as a moment: hundredths from the milliseconds, a leap second as 59.99.
void SetMomentFromClock(Moment& moment, const std::tm& local, int milliseconds);
