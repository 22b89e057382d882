#pragma once
// The issuer-information page of an instrument (command 588 of the trades and instruments lists): the
// address configured as [SCREENINFO] URL of the messaging library's VAZUZO.ini (in the current
// directory), with the percent-encoded instrument name appended, opened by the desktop's URL handler.
// Only http and https addresses are opened; anything else opens nothing and tells the user so. No shell
// runs the address.
#include "platform/ui/WinDefs.h"

#include <QString>
#include <QUrl>

class Menu;

// The command; it has no symbol of its own, since 588 names a string of the export already.
inline constexpr UINT ID_ISSUERINFO = 588;

// The configured address (at most 255 characters), or the built-in one when the file has none.
QString IssuerInformationBase();
// The address for the instrument: the configured one with the name appended after its path ("/"
// when it has none), on the configured host. Invalid when the configured address is not an http or
// https address, or when the result would reach another host.
QUrl IssuerInformationUrl(const QString& instrument);
// Opens the page; false (after a box when the address was refused) when nothing was opened.
bool OpenIssuerInformation(const QString& instrument);

// The items the instruments and trades lists add around "Print" (57607) of their context menu: "Export"
// (5476) and a separator before it; a separator and command 588 ("Issuer Information <instrument>...")
// after it. Nothing when the menu has no "Print".
void AddIssuerInfoMenuItems(Menu& menu, const QString& instrument);
// The same around "Print" with another command after it.
void AddExportAndCommandAroundPrint(Menu& menu, UINT command, const QString& text);
