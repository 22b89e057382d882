#pragma once
// The user-defined currency: a code the exchange does not list, with the user's own rate against one of
// the exchange's currencies (1 XYZ = 0.25 EUR), the moment the rate was entered and whether to remind the
// user when it grows old. The one store of it: read from the user's settings ([UserDefCurr]) on first
// use and kept for the run; the user-currency dialog changes the kept values and the settings together,
// through the program's one profile writer (TableServices::WriteProfileString). A change made to the
// file by another program is not seen until the next run. Any thread.
#include "link/Moment.h"

#include <QLocale>
#include <QString>

inline constexpr const char* kUserCurrencySection = "UserDefCurr";

// Every kept value.
struct UserCurrency {
    QString code;                         // as typed, at most 3 characters; blanks around it are kept
    QString rate;                         // decimal text: units of curr one unit of code is worth
    QString curr = QStringLiteral("USD");  // the exchange currency the rate refers to
    Moment date{};                        // when the rate was entered; null when unknown
    bool dateValid = false;
    bool remind = false;                  // remind when the rate is older than today
};

// "PCT", "USD", "RUR" and "EUR", blanks around them ignored: never a user-defined currency.
bool IsReservedCurrencyCode(const QString& code);

// The code without the blanks around it; empty for a reserved code. Menus, rate lookups and colours
// all use this form.
QString GetUserCurrencyCode();
// The rate text as kept.
QString GetUserCurrencyRate();
// The reference currency; "USD" when the settings name none.
QString GetUserCurrencyCurr();
// True with the moment the rate was entered; false (date null) when there is no valid one.
bool GetUserCurrencyDate(Moment& date);
bool GetUserCurrencyRemind();
// All kept values in one read, the code as typed.
UserCurrency GetUserCurrency();

// Changes the kept values for the run without writing them.
void SetUserCurrency(const UserCurrency& values);
// The same for code, rate and reference currency only (the date and the remind flag stay).
void SetUserCurrency(const QString& code, const QString& rate, const QString& curr);
// Keeps the values and writes "Code", "Rate", "Curr", "fRemind" and "Date" to [UserDefCurr]. The kept
// values change even when a write fails; false then.
bool SaveUserCurrency(const UserCurrency& values);
// Keeps and writes the remind flag alone.
bool SaveUserCurrencyRemind(bool remind);
// Forgets the kept values: the next use reads the settings again, as a new run does.
void ForgetUserCurrency();

// "Date" as written: ISO 8601 ("2025-03-31T17:45:12.340"), which reads back to the same moment.
QString FormatUserCurrencyDate(const Moment& date);
// "Date" as read: ISO 8601, else the locale's date-time forms (what the old workstation wrote: its short
// date, with or without the time, two- or four-digit years; a two-digit year up to 70 is 20yy). False,
// with the date null, for an empty or unreadable text or a moment outside 1900..2999.
bool ParseUserCurrencyDate(const QString& text, const QLocale& locale, Moment& date);

// The reminder rule: a code is set, reminding is on, and the rate's date is unknown or its calendar day
// lies before today's (the exchange clock's date). Whether a reminder is on screen already is the
// caller's to know.
bool IsUserCurrencyReminderDue(const Moment& today);
