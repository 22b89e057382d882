/*
 * Reduces a number to its dialable characters, in order, and passes the link on: "+1 (23) #4"
 * becomes "tel:+123%234", while "call me" gives an empty string, which RequestMakeCall reports as
 * a failure.
 */
#include "platform/ui/Telephony.h"

#include "platform/ui/DesktopServices.h"

QString TelUrlOfNumber(const QString& number)
{
    QString dialable;
    for (const QChar c : number) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('*'))
            dialable += c;
        else if (c == QLatin1Char('#'))
            dialable += QStringLiteral("%23");  // else the rest would read as the link's fragment
    }
    return dialable.isEmpty() ? QString() : QStringLiteral("tel:") + dialable;
}

bool RequestMakeCall(const QString& number)
{
    const QString url = TelUrlOfNumber(number);
    return !url.isEmpty() && OpenWithDesktop(url);
}
