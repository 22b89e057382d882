/*
 * Edits the Firm Minder's number of tabs and its colouring time, read in the constructor and
 * written by OnApply if something was changed.
 */
#include "shell/options/OQPropPage.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/resources/OptionsSymbols.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/DesktopServices.h"

#include <algorithm>

COQPropPage::COQPropPage() : COptionsPage(IDD_OPTIONS_OQ)
{
    // A stored count out of range is pulled into it, so 0 shows as 1 and 250 as 100. A typed one
    // is refused in OnApply instead.
    m_nNumTabs = std::clamp(ReadOptionInt("OwnQuotes", "NumTabs", 3), 1, 100);
    m_nColorTime = ReadOptionInt("OwnQuotes", "ColorTime", 300);
    WatchEdits({IDC_NUMTABS, IDC_COLORTIME});
}

void COQPropPage::DoDataExchange(DataExchange* dx)
{
    COptionsPage::DoDataExchange(dx);
    DDX_Text(dx, IDC_NUMTABS, m_nNumTabs);  // its range is checked on apply, with the error beep
    DDX_Text(dx, IDC_COLORTIME, m_nColorTime);
    DDV_MinMaxInt(dx, m_nColorTime, 0, 9999999);
}

BOOL COQPropPage::OnApply()
{
    if (!m_bModified)
        return TRUE;
    // Refused before either value is written, so the page stays modified and the profile as it
    // was.
    if (m_nNumTabs <= 0 || m_nNumTabs > 100) {
        MessageBeep(MB_ICONERROR);
        return FALSE;
    }
    CProfileWriter& writer = GetProfileWriter();
    writer.WriteProfileInt(QStringLiteral("OwnQuotes"), QStringLiteral("NumTabs"), m_nNumTabs);
    writer.WriteProfileInt(QStringLiteral("OwnQuotes"), QStringLiteral("ColorTime"), m_nColorTime);
    NotifySettingsChanged(5304);
    ClearModified();
    return TRUE;
}
