#pragma once
// The texts a trader reads a moment in, everywhere in the program: day first, slashes and colons,
// two digits a number, never the user's locale. ParseMoment reads every date form back.
//
// The forms do not check the moment: the null moment prints as "00/00/00" and the like; callers
// that show nothing for no date test first.
#include "link/Moment.h"

#include <QString>

#include <ctime>

// "dd/mm/yy"
QString FormatMomentDate(const Moment& moment);
// "hh:mm"
QString FormatMomentTime(const Moment& moment);
// "hh:mm:ss"
QString FormatMomentTimeSec(const Moment& moment);
// "dd/mm/yy hh:mm"
QString FormatMomentDateTimeShort(const Moment& moment);
// "dd/mm/yy hh:mm:ss"
QString FormatMomentDateTime(const Moment& moment);
// "dd/mm/yy hh:mm:ss:cc" (hundredths after a fourth colon)
QString FormatMomentDateTimeCs(const Moment& moment);
// "dd/mm/yyyy hh:mm:ss"
QString FormatMomentDateTimeLong(const Moment& moment);

// The moment to the second, taken as local time (daylight saving as the system decides), through
// strftime with the pattern ("%d %b %Y"). Empty when the moment is not a valid one from 1900 on,
// the system cannot convert it, or the text would exceed 127 characters.
QString FormatMomentCustom(const Moment& moment, const QString& pattern);
// The local time of the clock value through strftime; empty beyond 128 characters.
QString FormatDateTimeText(const QString& format, std::time_t time);

// Reads "d/m/y[ h[:m[:s]]]" as the C library reads numbers (blanks before a number skipped, no
// digits read as 0). A two-digit year 0..70 is 2000..2070, 71..99 is 1971..1999, 100 and above
// as written. Without both '/' the moment is 1900-01-01 00:00:00.00. Fields are stored without a
// range check (ValidateMoment is the caller's); hundredths are never read.
void ParseMoment(const QString& text, Moment& moment);
