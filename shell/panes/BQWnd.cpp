#include "shell/panes/BQWnd.h"

#include "shell/panes/PageFactory.h"
#include "shell/panes/PaneLayout.h"

#include "toolkit/ProfileWriter.h"

#include "tables/ConfirmedTrades.h"


namespace {

constexpr const char* kSection = "CBQWnd";
constexpr const char* kColorTime = "ColorTime";
constexpr const char* kRemoveTime = "RemoveTime";

StandInPage BQStandIn()
{
    StandInPage standIn;
    standIn.minSize = HeaderMinSize(2);  // "Act", "Instr"
    return standIn;
}

}  // namespace

CBQWnd::CBQWnd() : CStandInWnd(BQStandIn()) {}

CBQWnd::~CBQWnd()
{
    SaveSettings();
}

void CBQWnd::ReadSettings()
{
    g_nConfirmedColorTime = ReadUserProfileInt(kSection, kColorTime, g_nConfirmedColorTime.load());
    g_nConfirmedRemoveTime = ReadUserProfileInt(kSection, kRemoveTime, g_nConfirmedRemoveTime.load());
}

void CBQWnd::SaveSettings()
{
    const QString section = QString::fromLatin1(kSection);
    GetProfileWriter().WriteProfileInt(section, QString::fromLatin1(kColorTime), g_nConfirmedColorTime.load());
    GetProfileWriter().WriteProfileInt(section, QString::fromLatin1(kRemoveTime), g_nConfirmedRemoveTime.load());
}
