/*
 * Converts between moment texts and a date picker's value, with a Moment as the halfway form in
 * both directions. Fractions of a second are dropped, and a null moment stands for a picker
 * without a date.
 */
#include "toolkit/controls/DatePickerText.h"

#include "link/Moment.h"
#include "link/MomentText.h"
#include "platform/ui/DateTimeCtrl.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

bool SetDatePickerText(const QString& text, DateTimeCtrl& picker)
{
    Moment moment{};
    if (!text.isEmpty())
        ParseMoment(text, moment);
    // Tested before the date is built, since a null moment means clearing the picker and is not a
    // date to check.
    if (IsMomentNull(moment))
        return picker.SetTime(nullptr) != FALSE;
    const QDate date(moment.year, moment.month, moment.day);
    const QTime time(moment.hour, moment.minute, moment.second);
    if (!date.isValid() || !time.isValid())  // a QDateTime would take an invalid time as midnight
        return false;
    return picker.SetTime(QDateTime(date, time)) != FALSE;
}

QString GetDatePickerMoment(const DateTimeCtrl& picker)
{
    QDateTime value;
    if (picker.GetTime(value) != GDT_VALID || !value.isValid())
        return {};
    const QDate date = value.date();
    const QTime time = value.time();
    Moment moment{};
    moment.year = static_cast<std::uint16_t>(date.year());
    moment.month = static_cast<std::uint8_t>(date.month());
    moment.day = static_cast<std::uint8_t>(date.day());
    moment.hour = static_cast<std::uint8_t>(time.hour());
    moment.minute = static_cast<std::uint8_t>(time.minute());
    moment.second = static_cast<std::uint8_t>(time.second());
    if (IsMomentNull(moment))
        return {};
    // The shortest form that loses nothing: 14:30:00 gets hours and minutes, 00:00:05 keeps its
    // seconds although hour and minute are 0, and 00:00:00 leaves just the date.
    if (moment.second != 0)
        return FormatMomentDateTime(moment);
    if (moment.hour != 0 || moment.minute != 0)
        return FormatMomentDateTimeShort(moment);
    return FormatMomentDate(moment);
}
