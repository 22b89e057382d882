#include "platform/ui/DesktopServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>

#include <vector>

namespace {

std::vector<DesktopHook>& Hooks()
{
    static std::vector<DesktopHook> hooks;
    return hooks;
}

}  // namespace

QUrl DesktopUrlOf(const QString& link)
{
    const QString text = link.trimmed();
    if (text.isEmpty())
        return {};
    const QUrl url(text, QUrl::StrictMode);
    // "C:\..." parses with the scheme "c": one letter is a drive, not a scheme.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
}

bool OpenWithDesktop(const QString& link)
{
    const QUrl url = DesktopUrlOf(link);
    if (!url.isValid())
        return false;
    if (!Hooks().empty() && Hooks().back().open)
        return Hooks().back().open(url);
    // A file that is not there is not opened (the desktop's handler may say nothing about it).
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        return false;
    return QDesktopServices::openUrl(url);
}

void MessageBeep(UINT type)
{
    if (!Hooks().empty() && Hooks().back().beep) {
        Hooks().back().beep(type);
        return;
    }
    QApplication::beep();
}

ScopedDesktopHook::ScopedDesktopHook(DesktopHook hook)
{
    Hooks().push_back(std::move(hook));
}

ScopedDesktopHook::~ScopedDesktopHook()
{
    Hooks().pop_back();
}
