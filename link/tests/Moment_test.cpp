/*
 * Checks the calendar arithmetic on an eight-byte date and time value: its layout, validity,
 * comparison, addition, difference, hash and parsing. Most tests are tables of moments built by
 * one helper and compared as text, so a failure shows the whole date. Two ideas recur: the
 * all-zero moment is a valid null that sorts before real dates, and valid dates run from 1900 to
 * 2999. Results that do not fit are held at a limit and do not wrap.
 */
#include "link/Moment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Builds a moment without validating it, cutting each argument to its field's width, so that the
// tests can also make impossible dates.
Moment MomentOf(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int hs = 0) {
  return Moment{static_cast<std::uint16_t>(y), static_cast<std::uint8_t>(mo), static_cast<std::uint8_t>(d),
                static_cast<std::uint8_t>(h),  static_cast<std::uint8_t>(mi), static_cast<std::uint8_t>(s),
                static_cast<std::uint8_t>(hs)};
}

// Prints all the fields, including those out of range, for comparisons and failure messages.
std::string ShowMoment(const Moment& m) {
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%02u", m.year, m.month, m.day, m.hour, m.minute,
                m.second, m.hundredths);
  return text;
}

TEST(Moment, IsEightPackedBytesWithTheYearLittleEndianFirst) {
  const Moment m = MomentOf(2024, 3, 5, 7, 8, 9, 10);
  unsigned char bytes[8];
  std::memcpy(bytes, &m, 8);
  // 2024 is 0x07E8, so the low byte E8 comes first; the other fields take one byte each.
  const unsigned char expected[8] = {0xE8, 0x07, 3, 5, 7, 8, 9, 10};
  EXPECT_EQ(0, std::memcmp(bytes, expected, 8));
}

TEST(Moment, NullIsAllBytesZeroAndValid) {
  Moment m = MomentOf(2024, 1, 1);
  ClearMoment(m);
  EXPECT_TRUE(IsMomentNull(m));
  EXPECT_EQ(kResultOk, ValidateMoment(m));
  // One nonzero field is enough to stop a moment being null, and it is then judged as a date,
  // where year 0 is invalid.
  const Moment onlyHundredths = MomentOf(0, 0, 0, 0, 0, 0, 1);
  EXPECT_FALSE(IsMomentNull(onlyHundredths));
  EXPECT_EQ(kResultInvalidValue, ValidateMoment(onlyHundredths));
}

TEST(Moment, ValidatesCalendarAndClockLimits) {
  struct Case {
    Moment m;
    bool valid;
  };
  // Each limit is tested from outside, and the last valid moment from inside. 1900 and 2100 have
  // no 29 February, as they divide by 100 but not by 400; 2000 has one.
  const Case cases[] = {
      {MomentOf(2000, 2, 29), true},   {MomentOf(1900, 2, 29), false},  {MomentOf(2100, 2, 29), false},
      {MomentOf(2024, 2, 29), true},   {MomentOf(2023, 2, 29), false},  {MomentOf(1899, 12, 31), false},
      {MomentOf(3000, 1, 1), false},   {MomentOf(2999, 12, 31, 23, 59, 59, 99), true},
      {MomentOf(1900, 1, 1), true},    {MomentOf(2024, 4, 31), false},  {MomentOf(2024, 13, 1), false},
      {MomentOf(2024, 0, 1), false},   {MomentOf(2024, 1, 0), false},   {MomentOf(2024, 1, 1, 24), false},
      {MomentOf(2024, 1, 1, 0, 60), false}, {MomentOf(2024, 1, 1, 0, 0, 60), false}, {MomentOf(2024, 1, 1, 0, 0, 0, 100), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.valid ? kResultOk : kResultInvalidValue, ValidateMoment(c.m)) << ShowMoment(c.m);
}

TEST(Moment, LeapYearsAreGregorian) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2100));
  EXPECT_FALSE(IsLeapYear(2023));
}

TEST(Moment, MinAndMaxAreTheCalendarLimits) {
  Moment m{};
  SetMinMoment(m);
  EXPECT_EQ(ShowMoment(MomentOf(1900, 1, 1)), ShowMoment(m));
  SetMaxMoment(m);
  EXPECT_EQ(ShowMoment(MomentOf(2999, 12, 31, 23, 59, 59, 99)), ShowMoment(m));
}

TEST(Moment, ComparesFieldByFieldFromTheYear) {
  EXPECT_EQ(0, CompareMoments(MomentOf(2024, 5, 1, 8), MomentOf(2024, 5, 1, 8)));
  EXPECT_GT(CompareMoments(MomentOf(2024, 5, 1), MomentOf(2023, 12, 31)), 0);
  EXPECT_LT(CompareMoments(MomentOf(2024, 5, 1, 0, 0, 0, 1), MomentOf(2024, 5, 1, 0, 0, 0, 2)), 0);
  // The null moment needs no special case here: its year 0 is below each valid year.
  EXPECT_GT(CompareMoments(MomentOf(2024, 5, 1), Moment{}), 0);
}

TEST(Moment, ComparesDownToAUnit) {
  const Moment a = MomentOf(2024, 5, 1, 8, 0);
  const Moment b = MomentOf(2024, 5, 1, 17, 30);
  // Both fall on 1 May, so they are equal to the day although the hours differ.
  EXPECT_EQ(0, CompareMomentsToUnit(a, b, kMomentDays));
  EXPECT_LT(CompareMomentsToUnit(a, b, kMomentHours), 0);
  EXPECT_EQ(0, CompareMomentsToUnit(MomentOf(2024, 5, 1, 8, 5, 1), MomentOf(2024, 5, 1, 8, 5, 59), kMomentMinutes));
  EXPECT_EQ(0, CompareMomentsToUnit(MomentOf(2024, 5, 1, 8, 5, 1, 3), MomentOf(2024, 5, 1, 8, 5, 1, 90), kMomentSeconds));
  // Any other unit compares every field.
  EXPECT_LT(CompareMomentsToUnit(MomentOf(2024, 5, 1, 8, 5, 1, 3), MomentOf(2024, 5, 1, 8, 5, 1, 90), kMomentMonths), 0);
  // 17 is not one of the units, and the comparison still goes down to the hundredths: 3 is less
  // than 90.
  EXPECT_LT(CompareMomentsToUnit(MomentOf(2024, 5, 1, 8, 5, 1, 3), MomentOf(2024, 5, 1, 8, 5, 1, 90), 17), 0);
}

TEST(Moment, AddsWithCarriesAndBorrowsAcrossMonthsAndYears) {
  struct Case {
    Moment start;
    int unit;
    int count;
    Moment expected;
  };
  // Adding months keeps the day or cuts it to the month's length, so 31 January plus one month is
  // 29 February 2024 but 28 February 2023. From 28 February 2024, 366 days are needed to reach the
  // same date in 2025, because 29 February lies between. The last case steps into year 3000, which
  // the validity check rejects: the addition does not enforce that limit.
  const Case cases[] = {
      {MomentOf(2024, 1, 1), kMomentHundredths, -1, MomentOf(2023, 12, 31, 23, 59, 59, 99)},
      {MomentOf(2024, 1, 1, 0, 0, 59, 50), kMomentHundredths, 100, MomentOf(2024, 1, 1, 0, 1, 0, 50)},
      {MomentOf(2023, 12, 31, 18), kMomentHours, 36, MomentOf(2024, 1, 2, 6)},
      {MomentOf(2024, 3, 1), kMomentDays, -1, MomentOf(2024, 2, 29)},
      {MomentOf(2023, 3, 1), kMomentDays, -1, MomentOf(2023, 2, 28)},
      {MomentOf(2024, 1, 31), kMomentMonths, 1, MomentOf(2024, 2, 29)},
      {MomentOf(2023, 1, 31), kMomentMonths, 1, MomentOf(2023, 2, 28)},
      {MomentOf(2024, 1, 15), kMomentMonths, -1, MomentOf(2023, 12, 15)},
      {MomentOf(2024, 1, 15), kMomentMonths, -12, MomentOf(2023, 1, 15)},
      {MomentOf(2024, 1, 15), kMomentMonths, 12, MomentOf(2025, 1, 15)},
      {MomentOf(2024, 12, 15), kMomentMonths, 1, MomentOf(2025, 1, 15)},
      {MomentOf(2024, 2, 28), kMomentDays, 366, MomentOf(2025, 2, 28)},
      {MomentOf(2000, 2, 28), kMomentDays, 1, MomentOf(2000, 2, 29)},
      {MomentOf(1900, 2, 28), kMomentDays, 1, MomentOf(1900, 3, 1)},
      {MomentOf(2024, 5, 5, 10), kMomentSeconds, -36001, MomentOf(2024, 5, 4, 23, 59, 59)},
      {MomentOf(2024, 5, 5, 10, 30), kMomentMinutes, 60 * 24 * 365, MomentOf(2025, 5, 5, 10, 30)},
      {MomentOf(2999, 12, 31, 23, 59, 59, 99), kMomentHundredths, 1, MomentOf(3000, 1, 1)},
  };
  for (const Case& c : cases) {
    // The addition changes its argument in place, so it works on a copy and the start stays
    // available for the message.
    Moment m = c.start;
    AddToMoment(m, c.unit, c.count);
    EXPECT_EQ(ShowMoment(c.expected), ShowMoment(m)) << ShowMoment(c.start) << " + " << c.count << " unit " << c.unit;
  }
}

TEST(Moment, AddingZeroOrToANullMomentChangesNothing) {
  // Runs over the unit codes 0 to 5; a null moment stays null whatever is added, so an unset date
  // cannot turn into a real one.
  for (int unit = 0; unit <= 5; ++unit) {
    Moment m = MomentOf(2024, 2, 29, 1, 2, 3, 4);
    AddToMoment(m, unit, 0);
    EXPECT_EQ(ShowMoment(MomentOf(2024, 2, 29, 1, 2, 3, 4)), ShowMoment(m));
    Moment null{};
    AddToMoment(null, unit, 5);
    EXPECT_TRUE(IsMomentNull(null));
  }
}

TEST(Moment, AddingBeyondSixteenBitYearsSaturatesInsteadOfWrapping) {
  Moment m = MomentOf(2024, 1, 1);
  // Two billion days are more than five million years, far beyond a 16-bit year, so the year stops
  // at 0xFFFF.
  AddToMoment(m, kMomentDays, 2000000000);
  EXPECT_EQ(0xFFFF, m.year);
  m = MomentOf(2024, 1, 1);
  // Going back past year 0 stops at 0.
  AddToMoment(m, kMomentMonths, -2000000000);
  EXPECT_EQ(0, m.year);
}

TEST(Moment, DifferenceDropsFinerFields) {
  const Moment a = MomentOf(2024, 1, 10, 1, 0);
  const Moment b = MomentOf(2023, 12, 15, 23, 0);
  // The clock times are dropped before subtracting: 16 days to the end of December and 10 in
  // January make 26, although less than 26 full days have passed.
  EXPECT_EQ(26, GetMomentDifference(a, b, kMomentDays));
  // In hours, 26 days are 624, plus 1 and minus 23, which gives 602.
  EXPECT_EQ(26 * 24 + 1 - 23, GetMomentDifference(a, b, kMomentHours));
  EXPECT_EQ(-26, GetMomentDifference(b, a, kMomentDays));
  // Two minutes apart but on different dates, so the difference in days is 1.
  EXPECT_EQ(1, GetMomentDifference(MomentOf(2024, 1, 2, 0, 1), MomentOf(2024, 1, 1, 23, 59), kMomentDays));
  EXPECT_EQ(2, GetMomentDifference(MomentOf(2024, 1, 2, 0, 1), MomentOf(2024, 1, 1, 23, 59), kMomentMinutes));
  EXPECT_EQ(366, GetMomentDifference(MomentOf(2025, 1, 1), MomentOf(2024, 1, 1), kMomentDays));
  // The span from March 2023 to March 2024 contains 29 February 2024, hence 366; the year before
  // it has no leap day and gives 365.
  EXPECT_EQ(366, GetMomentDifference(MomentOf(2024, 3, 1), MomentOf(2023, 3, 1), kMomentDays));
  EXPECT_EQ(365, GetMomentDifference(MomentOf(2023, 3, 1), MomentOf(2022, 3, 1), kMomentDays));
  EXPECT_EQ(365, GetMomentDifference(MomentOf(2024, 2, 28), MomentOf(2023, 2, 28), kMomentDays));
  // 100 years of 365 days plus 24 leap days, since 1900 itself is not a leap year.
  EXPECT_EQ(36524, GetMomentDifference(MomentOf(2000, 1, 1), MomentOf(1900, 1, 1), kMomentDays));
  EXPECT_EQ(150, GetMomentDifference(MomentOf(2024, 1, 1, 0, 0, 1, 50), MomentOf(2024, 1, 1), kMomentHundredths));
  // No difference is computed in months; the result is 0 even for dates in different months.
  EXPECT_EQ(0, GetMomentDifference(a, b, kMomentMonths));
}

TEST(Moment, DifferenceTooLargeForThirtyTwoBitsSaturates) {
  // 1099 years are over three trillion hundredths of a second, so the result is held at the 32-bit
  // limit of the matching sign.
  EXPECT_EQ(INT32_MAX, GetMomentDifference(MomentOf(2999, 1, 1), MomentOf(1900, 1, 1), kMomentHundredths));
  EXPECT_EQ(INT32_MIN, GetMomentDifference(MomentOf(1900, 1, 1), MomentOf(2999, 1, 1), kMomentHundredths));
}

TEST(Moment, WeekDayCountsFromSunday) {
  // 0 is Sunday and 6 is Saturday, so these two neighbouring dates check the wrap of the week.
  EXPECT_EQ(0, GetWeekDay(MomentOf(1998, 2, 22)));
  EXPECT_EQ(6, GetWeekDay(MomentOf(1998, 2, 21)));
  EXPECT_EQ(6, GetWeekDay(MomentOf(2000, 1, 1)));
  EXPECT_EQ(1, GetWeekDay(MomentOf(2024, 1, 1)));
  EXPECT_EQ(1, GetWeekDay(MomentOf(1900, 1, 1)));
}

TEST(Moment, ComparesWithAnOffsetAndSortsNullFirst) {
  const Moment stamp = MomentOf(2024, 5, 1, 10, 0, 0);
  // The first moment is compared with the stamp plus the offset: 10:00:00 and 300 seconds make
  // 10:05:00, and one second to either side decides the sign.
  EXPECT_GT(CompareMomentWithOffset(MomentOf(2024, 5, 1, 10, 5, 1), stamp, kMomentSeconds, 300), 0);
  EXPECT_EQ(0, CompareMomentWithOffset(MomentOf(2024, 5, 1, 10, 5, 0), stamp, kMomentSeconds, 300));
  EXPECT_LT(CompareMomentWithOffset(MomentOf(2024, 5, 1, 10, 4, 59), stamp, kMomentSeconds, 300), 0);
  // With a null on either side the offset plays no part: null comes first, even against a stamp
  // moved far back, and two nulls are equal.
  EXPECT_EQ(-1, CompareMomentWithOffset(Moment{}, stamp, kMomentSeconds, -100000));
  EXPECT_EQ(1, CompareMomentWithOffset(stamp, Moment{}, kMomentSeconds, 5));
  EXPECT_EQ(0, CompareMomentWithOffset(Moment{}, Moment{}, kMomentDays, 3));
}

TEST(Moment, HashRotatesAndMixesEachField) {
  std::uint32_t h = 0x12345678;
  const Moment m = MomentOf(2024, 3, 5, 7, 8, 9, 10);
  std::uint32_t expected = h;
  // For each field from the year down, the hash is rotated left by 3 bits and then combined with
  // the field by exclusive or. The order matters, so moments with swapped fields normally hash
  // differently.
  for (std::uint32_t field : {2024u, 3u, 5u, 7u, 8u, 9u, 10u}) expected = ((expected << 3) | (expected >> 29)) ^ field;
  HashMoment(h, m);
  EXPECT_EQ(expected, h);
}

TEST(Moment, ParsesTheSlashedForm) {
  struct Case {
    const char* text;
    Moment expected;
  };
  // Blanks and tabs may surround the numbers and separators, and leading zeros are accepted even
  // in a five-digit year. The number after the point is a count of hundredths, not a decimal
  // fraction, so .5 is 5 hundredths.
  const Case cases[] = {
      {"2024/3/5", MomentOf(2024, 3, 5)},
      {" 2024 / 3 / 5 ", MomentOf(2024, 3, 5)},
      {"\t2024/03/05\t10 : 30 : 15 . 5 ", MomentOf(2024, 3, 5, 10, 30, 15, 5)},
      {"2024/03/05 10:30:15.5", MomentOf(2024, 3, 5, 10, 30, 15, 5)},
      {"2024/03/05 10:30", MomentOf(2024, 3, 5, 10, 30)},
      {"2024/03/05\t10:30", MomentOf(2024, 3, 5, 10, 30)},
      {"2024/03/05 10:30:15", MomentOf(2024, 3, 5, 10, 30, 15)},
      {"2000/02/29", MomentOf(2000, 2, 29)},
      {"02999/12/31 23:59:59.99", MomentOf(2999, 12, 31, 23, 59, 59, 99)},
  };
  for (const Case& c : cases) {
    Moment m{};
    EXPECT_EQ(kResultOk, MomentFromText(m, c.text)) << c.text;
    EXPECT_EQ(ShowMoment(c.expected), ShowMoment(m)) << c.text;
  }
}

TEST(Moment, RejectsTextThatIsNotAValidMoment) {
  // Besides wrong shapes, the list has numbers too large for their fields, such as month 256,
  // whose low eight bits would be 0. An hour needs its minutes, a separator needs a number after
  // it, and a blank must stand between the day and the hour.
  const char* bad[] = {"2024-03-05",     "999/01/01",  "2024/03/05 10", "2024/03/05 10:30:15.50x",
                       "2024/02/30",     "",           "2024",          "2024/3",
                       "2024/3/5 10:",   "2024/3/5 10:30:", "2024/3/5 10:30:15.", "-2024/3/5",
                       "70000/1/1",      "2024/256/1", "2024/3/5 10:30 x", "2024/3/5 24:00",
                       "2024/3/5 10:30:15.100", "1899/12/31",
                       "2024/03/0510:30"};
  for (const char* text : bad) {
    Moment m{};
    EXPECT_EQ(kResultInvalidValue, MomentFromText(m, text)) << text;
  }
  // Starts from a real date to show that a missing text also clears the moment, so the old value
  // is not left behind.
  Moment m = MomentOf(2024, 1, 1);
  EXPECT_EQ(kResultInvalidValue, MomentFromText(m, nullptr));
  EXPECT_TRUE(IsMomentNull(m));
}

TEST(Moment, ClockReadingOfALeapSecondBecomesTheLastHundredth) {
  std::tm t{};
  t.tm_year = 124;
  t.tm_mon = 11;
  t.tm_mday = 31;
  t.tm_hour = 23;
  t.tm_min = 59;
  // The C library's time structure allows 60 for a leap second, but a moment's seconds end at 59.
  t.tm_sec = 60;
  Moment m{};
  // The 500 milliseconds are not used here: the reading becomes 59.99, the latest time of that
  // day.
  SetMomentFromClock(m, t, 500);
  EXPECT_EQ(ShowMoment(MomentOf(2024, 12, 31, 23, 59, 59, 99)), ShowMoment(m));
  t.tm_sec = 7;
  // Milliseconds are cut to hundredths and not rounded, so 129 gives 12.
  SetMomentFromClock(m, t, 129);
  EXPECT_EQ(ShowMoment(MomentOf(2024, 12, 31, 23, 59, 7, 12)), ShowMoment(m));
}

TEST(Moment, CurrentMomentIsValid) {
  Moment m{};
  // The clock's value changes from run to run, so the test checks that it is a valid date and not
  // null.
  GetCurrentMoment(m);
  EXPECT_EQ(kResultOk, ValidateMoment(m));
  EXPECT_FALSE(IsMomentNull(m));
}

}  // namespace
