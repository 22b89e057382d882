/*
 * Converts between moments and day-first text. The fixed forms all go through two snprintf helpers
 * that differ in whether they start at the day or at the hour, while the pattern forms go through
 * strftime on a local calendar time. In the other direction ParseMoment alternates between reading
 * a number and searching for the separator expected after it, and stores the fields once both
 * slashes have been found. The functions share no state, so calls may come in any order.
 */
#include "link/MomentText.h"

#include <QByteArray>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// The formats consume a leading run of the same seven arguments: day, month, year, hour, minute,
// second, hundredths. printf ignores arguments beyond the last conversion, so a three-number
// format prints just the date. A new format must keep this order and use unsigned conversions.
QString Print(const char* format, const Moment& m, unsigned year)
{
    char text[64];
    const int n = std::snprintf(text, sizeof text, format, unsigned{m.day}, unsigned{m.month}, year, unsigned{m.hour},
                                unsigned{m.minute}, unsigned{m.second}, unsigned{m.hundredths});
    return QString::fromLatin1(text, n > 0 ? n : 0);
}

QString PrintShortYear(const char* format, const Moment& m) { return Print(format, m, unsigned{m.year} % 100u); }

QString PrintTime(const char* format, const Moment& m)
{
    char text[32];
    const int n = std::snprintf(text, sizeof text, format, unsigned{m.hour}, unsigned{m.minute}, unsigned{m.second});
    return QString::fromLatin1(text, n > 0 ? n : 0);
}

// strftime of the local time into at most capacity - 1 characters; empty when it does not fit.
QString FormatLocalTime(const QString& pattern, std::time_t time, std::size_t capacity)
{
    const QByteArray format = pattern.toLocal8Bit();
    std::tm local{};
    if (format.isEmpty() || !localtime_r(&time, &local))
        return {};
    char text[256];
    // The capacity counts the terminating zero, so 128 admits 127 characters. strftime returns 0
    // when the text does not fit, and that 0 becomes the empty result below.
    const std::size_t n = std::strftime(text, std::min(capacity, sizeof text), format.constData(), &local);
    return QString::fromLocal8Bit(text, static_cast<qsizetype>(n));
}

// The C library's decimal reading (blanks, a sign, digits; none read as 0), clamped as strtol
// clamps; text is left just after the digits, or where it was when there are none.
long ReadTextNumber(const char*& text)
{
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return 0;
    unsigned long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        if (value <= static_cast<unsigned long long>(LONG_MAX))
            value = value * 10 + static_cast<unsigned>(*p - '0');
    }
    text = p;
    if (negative)
        return value > static_cast<unsigned long long>(LONG_MAX) ? LONG_MIN : -static_cast<long>(value);
    return value > static_cast<unsigned long long>(LONG_MAX) ? LONG_MAX : static_cast<long>(value);
}

// Widens the two-digit years the short forms print. The century is not in the text, so only
// 1971..2070 survive a round trip: 1965 is printed as 65 and read back as 2065.
long FullYear(long year)
{
    if (year >= 0 && year <= 70)
        return year + 2000;
    if (year >= 71 && year <= 99)
        return year + 1900;
    return year;
}

}  // namespace

QString FormatMomentDate(const Moment& moment) { return PrintShortYear("%02u/%02u/%02u", moment); }

QString FormatMomentTime(const Moment& moment) { return PrintTime("%02u:%02u", moment); }

QString FormatMomentTimeSec(const Moment& moment) { return PrintTime("%02u:%02u:%02u", moment); }

QString FormatMomentDateTimeShort(const Moment& moment)
{
    return PrintShortYear("%02u/%02u/%02u %02u:%02u", moment);
}

QString FormatMomentDateTime(const Moment& moment)
{
    return PrintShortYear("%02u/%02u/%02u %02u:%02u:%02u", moment);
}

QString FormatMomentDateTimeCs(const Moment& moment)
{
    return PrintShortYear("%02u/%02u/%02u %02u:%02u:%02u:%02u", moment);
}

QString FormatMomentDateTimeLong(const Moment& moment)
{
    return Print("%02u/%02u/%04u %02u:%02u:%02u", moment, moment.year);
}

QString FormatMomentCustom(const Moment& moment, const QString& pattern)
{
    if (moment.year < 1900 || moment.month < 1 || moment.month > 12 || moment.day < 1 || moment.day > 31 ||
        moment.hour > 23 || moment.minute > 59 || moment.second > 59)
        return {};
    std::tm local{};
    // tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
    local.tm_year = moment.year - 1900;
    local.tm_mon = moment.month - 1;
    local.tm_mday = moment.day;
    local.tm_hour = moment.hour;
    local.tm_min = moment.minute;
    local.tm_sec = moment.second;
    local.tm_isdst = -1;
    local.tm_wday = -1;  // left as it is when mktime fails (-1 is also a valid time)
    const std::time_t time = std::mktime(&local);
    // One second before 1970-01-01 00:00:00 UTC also converts to -1, so the weekday, which mktime
    // fills in on success, tells that time from a failure.
    if (time == static_cast<std::time_t>(-1) && local.tm_wday == -1)
        return {};
    return FormatLocalTime(pattern, time, 128);
}

QString FormatDateTimeText(const QString& format, std::time_t time) { return FormatLocalTime(format, time, 129); }

void ParseMoment(const QString& text, Moment& moment)
{
    // Set before any reading, so the early return below leaves this default and the hundredths
    // stay 0.
    moment = Moment{1900, 1, 1, 0, 0, 0, 0};
    const QByteArray bytes = text.toLatin1();
    const char* p = bytes.constData();
    // What follows the day, the month, the year, the hour and the minute.
    static constexpr char kSeparators[] = {'/', '/', ' ', ':', ':'};
    long numbers[6] = {};
    int separators = 0;
    // "5/3/24 9:07" gives 5, 3, 24, 9, 7 and four separators; no colon follows the 7, so the loop
    // ends and the seconds keep their 0.
    for (int n = 0; n < 6; ++n) {
        numbers[n] = ReadTextNumber(p);
        // The seconds have no separator after them; going on would index past the five entries of
        // kSeparators.
        if (n == 5)
            break;
        // The search runs forward from the end of the digits, so other characters before the
        // separator are skipped.
        const char* next = std::strchr(p, kSeparators[n]);
        if (!next)
            break;
        ++separators;
        p = next + 1;
    }
    if (separators < 2)
        return;
    moment.day = static_cast<std::uint8_t>(numbers[0]);
    moment.month = static_cast<std::uint8_t>(numbers[1]);
    moment.year = static_cast<std::uint16_t>(FullYear(numbers[2]));
    moment.hour = static_cast<std::uint8_t>(numbers[3]);
    moment.minute = static_cast<std::uint8_t>(numbers[4]);
    moment.second = static_cast<std::uint8_t>(numbers[5]);
}
