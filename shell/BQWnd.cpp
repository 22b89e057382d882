/*
 * Stands in for a trades window while keeping its two time settings alive in the profile. The
 * values live in globals, which ReadSettings fills and SaveSettings writes back. The constructor
 * doesn't read them: the owner calls ReadSettings, as CPane3 does in its constructor.
 */
#include "shell/BQWnd.h"

#include "shell/PaneLayout.h"

#include "toolkit/ProfileWriter.h"

#include "tables/ConfirmedTrades.h"

#include "platform/os/Profile.h"

namespace {

const QString kSection = QStringLiteral("CBQWnd");
const QString kColorTime = QStringLiteral("ColorTime");
const QString kRemoveTime = QStringLiteral("RemoveTime");

StandInSpec BQSpec()
{
    StandInSpec spec;
    spec.className = u"CBQWnd";
    spec.subsystem = 7;
    spec.minSize = HeaderMinSize(2);  // "Act", "Instr"
    return spec;
}

// The current value doubles as the default, so a missing profile or key changes nothing.
int ReadTime(const QString& key, int current)
{
    const QString profile = GetProfileWriter().Path();
    if (profile.isEmpty())
        return current;
    return GetPrivateProfileInt(kSection.toStdString(), key.toStdString(), current, profile.toStdString());
}

}  // namespace

CBQWnd::CBQWnd() : CStandInWnd(BQSpec()) {}

CBQWnd::~CBQWnd()
{
    // Writes whatever the globals hold by now, even if ReadSettings was never called.
    SaveSettings();
}

void CBQWnd::ReadSettings()
{
    g_nConfirmedColorTime = ReadTime(kColorTime, g_nConfirmedColorTime.load());
    g_nConfirmedRemoveTime = ReadTime(kRemoveTime, g_nConfirmedRemoveTime.load());
}

void CBQWnd::SaveSettings()
{
    GetProfileWriter().WriteProfileInt(kSection, kColorTime, g_nConfirmedColorTime.load());
    GetProfileWriter().WriteProfileInt(kSection, kRemoveTime, g_nConfirmedRemoveTime.load());
}
