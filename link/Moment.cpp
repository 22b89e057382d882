/*
 * Calendar arithmetic on a moment, a date and time down to hundredths of a second held in small
 * integer fields. Adding and subtracting turn the date into a day count since 1970 and back, while
 * the time fields are carried or scaled one unit at a time. An all-zero moment stands for "none":
 * it passes validation, is not moved by additions and sorts before other moments. Parsing ends in
 * the same validation, whereas arithmetic accepts any 16-bit year and saturates at its ends.
 */
#include "link/Moment.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <limits>

namespace {

constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Floor division and remainder: the remainder is always in 0..divisor-1.
struct FloorDiv {
  std::int64_t quotient;
  std::int64_t remainder;
};
// C++ division truncates toward zero, so a negative remainder is moved up by one divisor: -1 by 12
// gives quotient -1, remainder 11. The divisor must be positive.
FloorDiv DivideFloor(std::int64_t value, std::int64_t divisor) {
  std::int64_t q = value / divisor;
  std::int64_t r = value % divisor;
  if (r < 0) {
    r += divisor;
    --q;
  }
  return {q, r};
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12, any day count within it).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Years are counted from March, which puts the leap day at the end; January and February belong
  // to the year before.
  y -= m <= 2;
  const std::int64_t era = DivideFloor(y, 400).quotient;
  const std::int64_t yoe = y - era * 400;
  // Days before the month, with March as 0: April is 1 and gives (153 + 2) / 5 = 31.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 years, and 719468 the days from 1 March of year 0 to 1
  // January 1970, which therefore comes out as 0.
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil; the two must keep the same March-based year and the same offset.
void CivilFromDays(std::int64_t z, std::int64_t& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = DivideFloor(z, 146097).quotient;
  const std::int64_t doe = z - era * 146097;
  // Takes out the leap days so that dividing by 365 gives the year. On the last day of an era,
  // 146096 - 100 + 4 - 1 = 145999, which gives year 399 and not 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

// Fields in range whatever the year: what the calendar arithmetic needs to stay well defined.
bool HasSoundFields(const Moment& m) {
  // Does not limit the year, unlike ValidateMoment. A null moment fails here because its month is
  // 0.
  return m.month >= 1 && m.month <= 12 && m.day >= 1 && m.day <= MomentMonthLength(m.year, m.month) &&
         m.hour < 24 && m.minute < 60 && m.second < 60 && m.hundredths < 100;
}

std::int32_t SaturateToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// Stores a day count back as a date; a year beyond what 16 bits hold saturates at the nearest end.
void StoreDate(Moment& moment, std::int64_t days) {
  std::int64_t y = 0;
  int m = 0;
  int d = 0;
  CivilFromDays(days, y, m, d);
  // Saturating replaces the time of day as well; otherwise only the date fields change.
  if (y < 0) {
    moment = Moment{0, 1, 1, 0, 0, 0, 0};
    return;
  }
  if (y > 0xFFFF) {
    moment = Moment{0xFFFF, 12, 31, 23, 59, 59, 99};
    return;
  }
  moment.year = static_cast<std::uint16_t>(y);
  moment.month = static_cast<std::uint8_t>(m);
  moment.day = static_cast<std::uint8_t>(d);
}

std::uint32_t RotateLeft3(std::uint32_t h) { return (h << 3) | (h >> 29); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

// Reads one unsigned decimal number (at least one digit) no larger than limit.
bool ReadNumber(const char*& p, unsigned limit, unsigned& value) {
  // Blanks are skipped on both sides, so a caller can test for the end of the text right after a
  // number. On failure the value is untouched, but the pointer may have moved.
  p = SkipBlanks(p);
  if (*p < '0' || *p > '9') return false;
  unsigned v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + static_cast<unsigned>(*p - '0');
    // Checking after each digit keeps the value small enough that the next multiplication cannot
    // overflow with the limits used here.
    if (v > limit) return false;
    ++p;
  }
  value = v;
  p = SkipBlanks(p);
  return true;
}

bool ReadSeparator(const char*& p, char separator) {
  p = SkipBlanks(p);
  if (*p != separator) return false;
  ++p;
  return true;
}

}  // namespace

void ClearMoment(Moment& moment) { std::memset(&moment, 0, sizeof moment); }

bool IsMomentNull(const Moment& moment) {
  std::uint64_t bits = 0;
  // Compares all fields at once as one 64-bit word, so a moment must fill exactly 8 bytes without
  // padding.
  std::memcpy(&bits, &moment, sizeof bits);
  return bits == 0;
}

bool IsLeapYear(std::int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int MomentMonthLength(std::int32_t year, int month) {
  // A length of 0 makes every day fail the range checks that use it.
  if (month < 1 || month > 12) return 0;
  if (month == 2 && IsLeapYear(year)) return 29;
  return kMonthLength[month - 1];
}

ResultCode ValidateMoment(const Moment& moment) {
  if (IsMomentNull(moment)) return kResultOk;
  if (moment.hundredths >= 100 || moment.second >= 60 || moment.minute >= 60 || moment.hour >= 24)
    return kResultInvalidValue;
  if (moment.year < 1900 || moment.year > 2999) return kResultInvalidValue;
  if (moment.month < 1 || moment.month > 12) return kResultInvalidValue;
  if (moment.day < 1 || moment.day > MomentMonthLength(moment.year, moment.month)) return kResultInvalidValue;
  return kResultOk;
}

void SetMinMoment(Moment& moment) { moment = Moment{1900, 1, 1, 0, 0, 0, 0}; }

void SetMaxMoment(Moment& moment) { moment = Moment{2999, 12, 31, 23, 59, 59, 99}; }

std::int32_t CompareMoments(const Moment& a, const Moment& b) { return CompareMomentsToUnit(a, b, kMomentHundredths); }

// Only the sign and zero carry meaning; the size is the gap in the first differing field. Units
// outside seconds to days compare everything.
std::int32_t CompareMomentsToUnit(const Moment& a, const Moment& b, int unit) {
  // Number of byte fields after the year that take part: month, day, hour, minute, second, hundredths.
  int fields = 6;
  if (unit >= kMomentSeconds && unit <= kMomentDays) fields = 6 - unit;
  if (a.year != b.year) return static_cast<std::int32_t>(a.year) - static_cast<std::int32_t>(b.year);
  // Walks the byte fields through one pointer, so they must stay adjacent and in this order, from
  // month to hundredths.
  const std::uint8_t* pa = &a.month;
  const std::uint8_t* pb = &b.month;
  for (int i = 0; i < fields; ++i) {
    if (pa[i] != pb[i]) return static_cast<std::int32_t>(pa[i]) - static_cast<std::int32_t>(pb[i]);
  }
  return 0;
}

void AddToMoment(Moment& moment, int unit, std::int32_t count) {
  if (count == 0 || unit < kMomentHundredths || unit > kMomentMonths) return;
  // Null or broken moments are left alone: there is no calendar position to move from.
  if (IsMomentNull(moment) || !HasSoundFields(moment)) return;

  if (unit == kMomentMonths) {
    // Months count from 0 here, so January minus one month is -1, which splits into the year
    // before and December.
    const FloorDiv ym = DivideFloor(static_cast<std::int64_t>(moment.month) - 1 + count, 12);
    const std::int64_t year = moment.year + ym.quotient;
    if (year < 0 || year > 0xFFFF) {
      // Hands over a date just outside the range so that StoreDate does the saturating.
      StoreDate(moment, year < 0 ? DaysFromCivil(-1, 1, 1) : DaysFromCivil(0x10000, 1, 1));
      return;
    }
    moment.year = static_cast<std::uint16_t>(year);
    moment.month = static_cast<std::uint8_t>(ym.remainder + 1);
    const int length = MomentMonthLength(moment.year, moment.month);
    // 31 January plus one month becomes 28 or 29 February, so subtracting the month again does not
    // restore the day.
    if (moment.day > length) moment.day = static_cast<std::uint8_t>(length);
    return;
  }

  struct Step {
    std::uint8_t Moment::*field;
    int base;
  };
  // Indexed by unit, so the table order must match the unit constants.
  static constexpr Step kSteps[4] = {{&Moment::hundredths, 100}, {&Moment::second, 60}, {&Moment::minute, 60},
                                     {&Moment::hour, 24}};
  std::int64_t carry = count;
  for (int u = unit; u < kMomentDays && carry != 0; ++u) {
    const Step& step = kSteps[u];
    // One second taken from 00:00:00 leaves second 59 and carry -1, then 59 minutes and 23 hours,
    // and the last -1 moves the date back a day.
    const FloorDiv split = DivideFloor(moment.*step.field + carry, step.base);
    moment.*step.field = static_cast<std::uint8_t>(split.remainder);
    carry = split.quotient;
  }
  if (carry == 0) return;
  StoreDate(moment, DaysFromCivil(moment.year, moment.month, moment.day) + carry);
}

std::int32_t CompareMomentWithOffset(const Moment& a, const Moment& b, int unit, std::int32_t count) {
  const bool aNull = IsMomentNull(a);
  const bool bNull = IsMomentNull(b);
  // Settled before the shift, since adding to a null moment does nothing; two nulls are equal
  // whatever the count.
  if (aNull || bNull) return aNull == bNull ? 0 : (aNull ? -1 : 1);
  Moment shifted = b;
  AddToMoment(shifted, unit, count);
  return CompareMomentsToUnit(a, shifted, unit);
}

// Fields finer than the unit are ignored, not rounded: from 23:59 to 00:01 the next day is 1 day,
// 1 hour or 2 minutes. Null or broken moments give 0.
std::int32_t GetMomentDifference(const Moment& a, const Moment& b, int unit) {
  if (unit < kMomentHundredths || unit > kMomentDays) return 0;
  if (!HasSoundFields(a) || !HasSoundFields(b)) return 0;
  std::int64_t value = DaysFromCivil(a.year, a.month, a.day) - DaysFromCivil(b.year, b.month, b.day);
  if (unit <= kMomentHours) value = value * 24 + a.hour - b.hour;
  if (unit <= kMomentMinutes) value = value * 60 + a.minute - b.minute;
  if (unit <= kMomentSeconds) value = value * 60 + a.second - b.second;
  if (unit <= kMomentHundredths) value = value * 100 + a.hundredths - b.hundredths;
  // Spans beyond 32 bits saturate rather than wrap, so the sign stays right.
  return SaturateToInt32(value);
}

int GetWeekDay(const Moment& moment) {
  // A known Sunday, so Sunday is 0 and Saturday 6; the floor remainder keeps earlier dates in that
  // range.
  static constexpr Moment kSunday{1998, 2, 22, 0, 0, 0, 0};
  const std::int32_t days = GetMomentDifference(moment, kSunday, kMomentDays);
  return static_cast<int>(DivideFloor(days, 7).remainder);
}

void HashMoment(std::uint32_t& hash, const Moment& moment) {
  std::uint32_t h = hash;
  h = RotateLeft3(h) ^ moment.year;
  h = RotateLeft3(h) ^ moment.month;
  h = RotateLeft3(h) ^ moment.day;
  h = RotateLeft3(h) ^ moment.hour;
  h = RotateLeft3(h) ^ moment.minute;
  h = RotateLeft3(h) ^ moment.second;
  h = RotateLeft3(h) ^ moment.hundredths;
  hash = h;
}

// Reads "year/month/day", optionally followed by "hour:minute", then ":second", then
// ".hundredths". A failure may leave the fields read so far in the moment.
ResultCode MomentFromText(Moment& moment, const char* text) {
  ClearMoment(moment);
  if (text == nullptr) return kResultInvalidValue;
  const char* p = text;
  unsigned v = 0;
  if (!ReadNumber(p, 0xFFFF, v) || v < 1000) return kResultInvalidValue;
  moment.year = static_cast<std::uint16_t>(v);
  // The limit 0xFF only makes the value fit its byte; a month of 13 is refused by the validation
  // at the end.
  if (!ReadSeparator(p, '/') || !ReadNumber(p, 0xFF, v)) return kResultInvalidValue;
  moment.month = static_cast<std::uint8_t>(v);
  if (!ReadSeparator(p, '/') || !ReadNumber(p, 0xFF, v)) return kResultInvalidValue;
  moment.day = static_cast<std::uint8_t>(v);
  if (*p != '\0') {
    if (!ReadNumber(p, 0xFF, v)) return kResultInvalidValue;
    moment.hour = static_cast<std::uint8_t>(v);
    if (!ReadSeparator(p, ':') || !ReadNumber(p, 0xFF, v)) return kResultInvalidValue;
    moment.minute = static_cast<std::uint8_t>(v);
    if (*p != '\0') {
      if (!ReadSeparator(p, ':') || !ReadNumber(p, 0xFF, v)) return kResultInvalidValue;
      moment.second = static_cast<std::uint8_t>(v);
      if (*p != '\0') {
        if (!ReadSeparator(p, '.') || !ReadNumber(p, 0xFF, v)) return kResultInvalidValue;
        moment.hundredths = static_cast<std::uint8_t>(v);
        if (*p != '\0') return kResultInvalidValue;
      }
    }
  }
  return ValidateMoment(moment);
}

void SetMomentFromClock(Moment& moment, const std::tm& local, int milliseconds) {
  moment.year = static_cast<std::uint16_t>(std::clamp(local.tm_year + 1900, 0, 0xFFFF));
  moment.month = static_cast<std::uint8_t>(local.tm_mon + 1);
  moment.day = static_cast<std::uint8_t>(local.tm_mday);
  moment.hour = static_cast<std::uint8_t>(local.tm_hour);
  moment.minute = static_cast<std::uint8_t>(local.tm_min);
  // A leap second arrives as 60, which no moment may hold, so it becomes the last hundredth of the
  // minute.
  if (local.tm_sec >= 60) {
    moment.second = 59;
    moment.hundredths = 99;
    return;
  }
  moment.second = static_cast<std::uint8_t>(local.tm_sec);
  moment.hundredths = static_cast<std::uint8_t>(std::clamp(milliseconds, 0, 999) / 10);
}

void GetCurrentMoment(Moment& moment) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  SetMomentFromClock(moment, local, static_cast<int>(now.tv_nsec / 1000000));
}
