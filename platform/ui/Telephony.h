#pragma once
// The telephony service's stand-in: a request to place a call goes to the desktop's handler of tel:
// links (DesktopServices), never to a shell or a command line. UI thread.
#include <QString>

// "tel:" and the number's dialable characters (digits, '+', '*', '#'; '#' percent-encoded); empty when
// none remain.
QString TelUrlOfNumber(const QString& number);
// Asks the desktop to place a call to the number: true when its handler took the link; nothing is opened
// for a number without dialable characters.
bool RequestMakeCall(const QString& number);
