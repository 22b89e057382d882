/*
 * Converts moments to and from a double of days plus day fraction. Both directions go through a
 * count of whole days and a count of hundredths within the day, using the same pair of calendar
 * routines and the same epoch constant, so they must change together. The null moment becomes 0.0,
 * and 0.0 becomes the null moment again.
 */
#include "link/OleDate.h"

#include <cmath>
#include <cstdint>

namespace {

// Days from 1 March of year 0 (proleptic Gregorian), and back (H. Hinnant's civil-date algorithms).
std::int64_t OleDaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Subtracting 719468 makes 1970-01-01 day 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void OleCivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The three corrections take out leap days, so the last day of a leap year does not spill into
    // the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

// Comes to -25569, as 1970-01-01 is OLE day 25569.
const std::int64_t kOleEpochDays = OleDaysFromCivil(1899, 12, 30);
constexpr std::int64_t kOleHundredthsPerDay = 24LL * 60 * 60 * 100;

} // namespace

double MomentToOleDate(const Moment& moment)
{
    if (IsMomentNull(moment))
        return 0.0;
    const std::int64_t days = OleDaysFromCivil(moment.year, moment.month, moment.day) - kOleEpochDays;
    const std::int64_t hundredths =
        ((moment.hour * 60LL + moment.minute) * 60 + moment.second) * 100 + moment.hundredths;
    // 1900-01-01 12:00 is day 2 plus 4320000 / 8640000, so 2.5.
    return static_cast<double>(days) + static_cast<double>(hundredths) / kOleHundredthsPerDay;
}

Moment OleDateToMoment(double date)
{
    Moment moment{};
    // Years 1900..2999 lie well inside these bounds; anything beyond is no moment.
    if (!std::isfinite(date) || date < 0.0 || date > 400000.0)
        return moment;
    // Rounded once, before splitting, so a time just short of midnight carries into the next day
    // and no field can reach 60 seconds.
    const std::int64_t total = std::llround(date * kOleHundredthsPerDay);
    const std::int64_t days = total / kOleHundredthsPerDay;
    std::int64_t rest = total % kOleHundredthsPerDay;
    std::int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    OleCivilFromDays(days + kOleEpochDays, year, month, day);
    // Days 0 and 1 fall in 1899, which is how 0.0 ends as the null moment.
    if (year < 1900 || year > 2999)
        return moment;
    moment.year = static_cast<std::uint16_t>(year);
    moment.month = static_cast<std::uint8_t>(month);
    moment.day = static_cast<std::uint8_t>(day);
    moment.hundredths = static_cast<std::uint8_t>(rest % 100);
    rest /= 100;
    moment.second = static_cast<std::uint8_t>(rest % 60);
    rest /= 60;
    moment.minute = static_cast<std::uint8_t>(rest % 60);
    moment.hour = static_cast<std::uint8_t>(rest / 60);
    return moment;
}
