/*
 * Checks the conversion of moments to day-first display text and back, and formatting by a
 * strftime-style pattern. Tables pair each fixed form with its expected text, and a sweep over a
 * hundred years feeds the printed forms back to the parser. Parsed results are compared through a
 * separate year-first text, so an error in the forms under test cannot hide an error in the
 * parser. The pattern tests compare with the C library's local time.
 */
#include "link/MomentText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Arguments are cut to the width of their fields without a check, which lets the tests build
// moments that no calendar has.
Moment M(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int hs = 0)
{
    return Moment{static_cast<std::uint16_t>(y), static_cast<std::uint8_t>(mo), static_cast<std::uint8_t>(d),
                  static_cast<std::uint8_t>(h),  static_cast<std::uint8_t>(mi), static_cast<std::uint8_t>(s),
                  static_cast<std::uint8_t>(hs)};
}

// Shows all seven fields, so a failed comparison names the field that differs.
std::string Show(const Moment& m)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%02u", m.year, m.month, m.day, m.hour, m.minute,
                  m.second, m.hundredths);
    return text;
}

using Form = QString (*)(const Moment&);

// One display form with its expected text for the sample moment and for the null moment.
struct FormCase {
    const char* name;
    Form form;
    const char* text;      // 5 March 2024 09:07:02.35
    const char* nullText;  // the null moment
};

const FormCase kForms[] = {
    {"Date", FormatMomentDate, "05/03/24", "00/00/00"},
    {"Time", FormatMomentTime, "09:07", "00:00"},
    {"TimeSec", FormatMomentTimeSec, "09:07:02", "00:00:00"},
    {"DateTimeShort", FormatMomentDateTimeShort, "05/03/24 09:07", "00/00/00 00:00"},
    {"DateTime", FormatMomentDateTime, "05/03/24 09:07:02", "00/00/00 00:00:00"},
    {"DateTimeCs", FormatMomentDateTimeCs, "05/03/24 09:07:02:35", "00/00/00 00:00:00:00"},
    {"DateTimeLong", FormatMomentDateTimeLong, "05/03/2024 09:07:02", "00/00/0000 00:00:00"},
};

TEST(MomentText, EveryFormPrintsTheMomentAndTheNullMomentAsZeros)
{
    const Moment m = M(2024, 3, 5, 9, 7, 2, 35);
    const Moment none{};
    for (const FormCase& c : kForms) {
        EXPECT_EQ(c.form(m).toStdString(), c.text) << c.name;
        EXPECT_EQ(c.form(none).toStdString(), c.nullText) << c.name;
    }
}

TEST(MomentText, FormsWriteEveryNumberWithAtLeastTwoDigits)
{
    // The short forms keep the last two digits of the year, so 2105 prints as 05 there and in full
    // in the long form.
    const Moment m = M(2105, 12, 31, 23, 59, 59, 99);
    EXPECT_EQ(FormatMomentDateTimeCs(m), QStringLiteral("31/12/05 23:59:59:99"));
    EXPECT_EQ(FormatMomentDateTimeLong(m), QStringLiteral("31/12/2105 23:59:59"));
    // Unchecked fields print as they are.
    EXPECT_EQ(FormatMomentDate(M(999, 200, 255)), QStringLiteral("255/200/99"));
}

TEST(MomentText, ParsesDayMonthYearWithOptionalTimeParts)
{
    struct Case {
        const char* text;
        const char* moment;
    };
    // Years 0 to 70 are read as 2000 to 2070 and 71 to 99 as 1971 to 1999; from 100 on the number
    // is the year itself, as 05/03/100 shows.
    const Case cases[] = {
        {"05/03/24", "2024-03-05 00:00:00.00"},
        {"05/03/2024", "2024-03-05 00:00:00.00"},
        {"05/03/70", "2070-03-05 00:00:00.00"},
        {"05/03/71", "1971-03-05 00:00:00.00"},
        {"05/03/1995", "1995-03-05 00:00:00.00"},
        {"05/03/99", "1999-03-05 00:00:00.00"},
        {"05/03/00", "2000-03-05 00:00:00.00"},
        {"05/03/100", "0100-03-05 00:00:00.00"},
        {"05/03/24 09:07", "2024-03-05 09:07:00.00"},
        {"05/03/24 09:07:02", "2024-03-05 09:07:02.00"},
        {"05/03/24 09", "2024-03-05 09:00:00.00"},
        {"05/03/2024 09:07:02", "2024-03-05 09:07:02.00"},
        {"05/03/24 09:07:02:35", "2024-03-05 09:07:02.00"},  // hundredths are never read
        {"5/3/24 9:7:2", "2024-03-05 09:07:02.00"},
        {" 5/ 3/ 24  9: 7: 2", "2024-03-05 09:07:02.00"},    // blanks before a number are skipped
        {"05/03/", "2000-03-05 00:00:00.00"},                // no year reads as 0
        {"//", "2000-00-00 00:00:00.00"},
        {"31/02/24", "2024-02-31 00:00:00.00"},              // no range check
        {"05/03/24x09:07", "2024-03-05 00:00:00.00"},        // no blank after the year: no time
        {"05.03.24/x/24", "2024-00-05 00:00:00.00"},         // a separator anywhere further counts
        // Failures keep 1 January 1900.
        {"05/03", "1900-01-01 00:00:00.00"},
        {"05/03 09:07:02", "1900-01-01 00:00:00.00"},
        {"2024-03-05", "1900-01-01 00:00:00.00"},
        {"", "1900-01-01 00:00:00.00"},
        {"nothing", "1900-01-01 00:00:00.00"},
    };
    for (const Case& c : cases) {
        // Starts from a moment with no field at zero, so a field that the parser leaves untouched
        // shows up in the comparison.
        Moment m = M(2001, 2, 3, 4, 5, 6, 7);
        ParseMoment(QString::fromLatin1(c.text), m);
        EXPECT_EQ(Show(m), c.moment) << '"' << c.text << '"';
    }
}

TEST(MomentText, ParseStoresNumbersInTheirFieldsWidthWithoutARangeCheck)
{
    Moment m{};
    // Day 300 keeps its low eight bits, 44, and month -1 becomes 255. The year overflows and its
    // result is not checked; the aim is that the time after it is still read.
    ParseMoment(QStringLiteral("300/-1/99999999999999999999 25:61:70"), m);
    EXPECT_EQ(unsigned{m.day}, 300u % 256u);
    EXPECT_EQ(unsigned{m.month}, 255u);
    EXPECT_EQ(m.hour, 25);
    EXPECT_EQ(m.minute, 61);
    EXPECT_EQ(m.second, 70);
    EXPECT_EQ(m.hundredths, 0);
}

TEST(MomentText, EveryDateFormReadsBackToTheSameMomentForYears1971To2070)
{
    struct DateForm {
        const char* name;
        Form form;
        bool minutes;
        bool seconds;
    };
    // The flags tell which time parts each form prints, and so which of them can come back from
    // the text.
    const DateForm forms[] = {
        {"Date", FormatMomentDate, false, false},
        {"DateTimeShort", FormatMomentDateTimeShort, true, false},
        {"DateTime", FormatMomentDateTime, true, true},
        {"DateTimeCs", FormatMomentDateTimeCs, true, true},
        {"DateTimeLong", FormatMomentDateTimeLong, true, true},
    };
    // These are the hundred years that a two-digit year can stand for; outside them the short
    // forms would read back in another century.
    for (int year = 1971; year <= 2070; ++year) {
        const int month = 1 + year % 12;
        // Spreads the fields over their ranges while staying valid: the day is the month's length
        // less 0 to 6. For 2024 this gives 29 September 08:44:08.24.
        const Moment m = M(year, month, MomentMonthLength(year, month) - year % 7, year % 24, year % 60,
                           (year * 7) % 60, year % 100);
        for (const DateForm& f : forms) {
            Moment expected = m;
            // The parser does not read hundredths, not even from the form that prints them.
            expected.hundredths = 0;
            if (!f.seconds)
                expected.second = 0;
            // A form without minutes has no hour either, so both read back as zero.
            if (!f.minutes)
                expected.hour = expected.minute = 0;
            Moment back{};
            ParseMoment(f.form(m), back);
            EXPECT_EQ(Show(back), Show(expected)) << f.name << " " << f.form(m).toStdString();
        }
    }
}

TEST(MomentText, CustomFormatTakesTheMomentAsLocalTimeToTheSecond)
{
    const Moment m = M(2024, 3, 5, 9, 7, 2, 35);
    EXPECT_EQ(FormatMomentCustom(m, QStringLiteral("%d %b %Y")), QStringLiteral("05 Mar 2024"));
    EXPECT_EQ(FormatMomentCustom(m, QStringLiteral("%d %b %H:%M:%S")), QStringLiteral("05 Mar 09:07:02"));
    EXPECT_EQ(FormatMomentCustom(M(1900, 1, 1), QStringLiteral("%Y-%m-%d")), QStringLiteral("1900-01-01"));

    // The same clock value as the run-time library's local time gives.
    std::tm local{};
    // The C library counts years from 1900 and months from 0, so 124 and 2 are March 2024.
    local.tm_year = 124;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 9;
    local.tm_min = 7;
    local.tm_sec = 2;
    // A negative value lets mktime work out whether daylight saving time applies on that date.
    local.tm_isdst = -1;
    const std::time_t time = std::mktime(&local);
    EXPECT_EQ(FormatDateTimeText(QStringLiteral("%d/%m/%Y %H:%M:%S"), time), QStringLiteral("05/03/2024 09:07:02"));
    // The pattern %s prints the seconds since the epoch, so equal numbers show that the moment was
    // taken as local time.
    EXPECT_EQ(FormatMomentCustom(m, QStringLiteral("%s")), QString::number(time));
}

TEST(MomentText, CustomFormatIsEmptyForAMomentItCannotConvertOrATextTooLong)
{
    // Each entry breaks one limit, just outside its range, except the first, which is the null
    // moment.
    const Moment invalid[] = {
        Moment{}, M(1899, 12, 31), M(2024, 0, 5), M(2024, 13, 5), M(2024, 3, 0),
        M(2024, 3, 32), M(2024, 3, 5, 24), M(2024, 3, 5, 9, 60), M(2024, 3, 5, 9, 7, 60),
    };
    for (const Moment& m : invalid)
        EXPECT_EQ(FormatMomentCustom(m, QStringLiteral("%d %b %Y")), QString()) << Show(m);

    const Moment m = M(2024, 3, 5);
    // 127 characters is the longest result for a moment; one more gives an empty string, not a
    // shortened one.
    EXPECT_EQ(FormatMomentCustom(m, QString(127, u'x')).size(), 127);
    EXPECT_EQ(FormatMomentCustom(m, QString(128, u'x')), QString());
    EXPECT_EQ(FormatMomentCustom(m, QString()), QString());
    // Called directly, the function for clock values allows one character more: 128 fit and 129 do
    // not.
    EXPECT_EQ(FormatDateTimeText(QString(128, u'x'), 0).size(), 128);
    EXPECT_EQ(FormatDateTimeText(QString(129, u'x'), 0), QString());
}

}  // namespace
