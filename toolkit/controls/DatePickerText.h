#pragma once
// Moves a moment text into and out of a date picker. The picker's value is its date and time to the
// second; the texts are the moment forms that ParseMoment reads.
#include <QString>

class DateTimeCtrl;

// An empty text clears the picker ("none"; a picker without DTS_SHOWNONE refuses it). Any other text
// is read by ParseMoment, so a text it cannot read sets 1 January 1900. False, and the picker as it
// was, when the picker refuses the value (no "none" state, or a date or time that does not exist).
bool SetDatePickerText(const QString& text, DateTimeCtrl& picker);
// Empty when the picker shows no date; else "dd/mm/yy" at midnight, "dd/mm/yy hh:mm" when the
// seconds are 0, "dd/mm/yy hh:mm:ss" otherwise.
QString GetDatePickerMoment(const DateTimeCtrl& picker);
