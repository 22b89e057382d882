/*
 * Builds the web address of an instrument's information page from a configurable base, opens it on
 * the desktop, and adds the matching menu items. An unusable base or result becomes an empty QUrl,
 * which OpenIssuerInformation reports with a message box instead of opening anything.
 */
#include "toolkit/dialogs/IssuerInformation.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/resources/FilterSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/os/Profile.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"

#include <QDir>

namespace {

constexpr const char* kDefaultIssuerUrl = "https://issuers.vantor.example/info?issue=";
constexpr int kUrlBuffer = 256;
constexpr UINT kIssuerInfoName = 586;

bool IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace

QString IssuerInformationBase()
{
    // The path is made absolute because GetPrivateProfileString looks for a bare file name in the
    // Windows directory.
    const std::string ini = QDir::current().absoluteFilePath(QStringLiteral("VAZUZO.ini")).toStdString();
    char value[kUrlBuffer] = {};
    // The default applies when the key is absent; a value longer than 255 bytes is cut to fit the
    // buffer.
    GetPrivateProfileStringA("SCREENINFO", "URL", kDefaultIssuerUrl, value, sizeof value, ini.c_str());
    return QString::fromUtf8(value);
}

QUrl IssuerInformationUrl(const QString& instrument)
{
    QUrl base(IssuerInformationBase().trimmed(), QUrl::StrictMode);
    if (!IsWebAddress(base))
        return {};
    // The name goes after the path, never into the host: a base without a path gets "/".
    if (base.path().isEmpty())
        base.setPath(QStringLiteral("/"));
    // Encoding keeps the name one piece of data: A&B/C becomes A%26B%2FC, so it adds no parameter
    // or path segment.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(instrument));
    QUrl url(base.toString(QUrl::FullyEncoded) + encoded, QUrl::StrictMode);
    // Appending text may change how the whole address parses, so the result must still name the
    // base's scheme, host, port and user info.
    const bool sameSite = url.scheme() == base.scheme() && url.host() == base.host() && url.port() == base.port() &&
                          url.userInfo() == base.userInfo();
    return IsWebAddress(url) && sameSite ? url : QUrl();
}

bool OpenIssuerInformation(const QString& instrument)
{
    const QUrl url = IssuerInformationUrl(instrument);
    if (!url.isValid()) {
        LocalizedMessageBox(IDS_ISSUERINFO_BADURL, MB_OK | MB_ICONWARNING);
        return false;
    }
    return OpenWithDesktop(url.toString(QUrl::FullyEncoded));
}

void AddIssuerInfoMenuItems(Menu& menu, const QString& instrument)
{
    AddExportAndCommandAroundPrint(menu, ID_ISSUERINFO,
                                   MakeLocalizedString(kIssuerInfoName) + QLatin1Char(' ') + instrument +
                                       QStringLiteral("..."));
}

void AddExportAndCommandAroundPrint(Menu& menu, UINT command, const QString& text)
{
    int print = -1;
    for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos)
        if (menu.GetMenuItemID(pos) == ID_FILE_PRINT)
            print = pos;
    if (print < 0)
        return;
    // With Print at position 3, the separator goes to 4 and the command to 5. These come first
    // because the inserts before Print shift it, which would make the saved position stale. The
    // final order is export, separator, Print, separator, command.
    menu.InsertMenu(static_cast<UINT>(print + 1), MF_BYPOSITION | MF_SEPARATOR);
    menu.InsertMenu(static_cast<UINT>(print + 2), MF_BYPOSITION | MF_STRING, command, text);
    menu.InsertMenu(ID_FILE_PRINT, MF_BYCOMMAND | MF_STRING, ID_GRIDEXPORT, MakeLocalizedString(ID_GRIDEXPORT));
    menu.InsertMenu(ID_FILE_PRINT, MF_BYCOMMAND | MF_SEPARATOR);
}
