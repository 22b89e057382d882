#pragma once
// The user-defined currency: a code the exchange does not list, with the user's own rate against a
// reference currency. The held values stand in for the user settings ("UserDefCurr") until the
// application's settings take them over.
#include <QString>

// The code, empty when it is exactly "PCT", "USD", "RUR" or "EUR" (those are never user-defined).
QString GetUserCurrencyCode();
// The rate as text: how many units of the user's currency one unit of the reference buys.
QString GetUserCurrencyRate();
// The reference currency; "USD" until set.
QString GetUserCurrencyBase();
void SetUserCurrency(const QString& code, const QString& rate, const QString& base);
