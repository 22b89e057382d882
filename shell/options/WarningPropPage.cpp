/*
 * Reads two warning switches from separate profile sections at construction, exchanges them with
 * two check boxes and writes both back on apply. OnApply does not look at the modified mark, and
 * it ends in the base class's OnApply, whose result it returns.
 */
#include "shell/options/WarningPropPage.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/resources/OptionsSymbols.h"

#include "platform/ui/DataExchange.h"

CWarningPropPage::CWarningPropPage() : COptionsPage(IDD_OPTIONS_WARNING)
{
    // The last argument matches the member's initial value in the header: the clearing warning
    // starts on and the pop-up warning off.
    m_bShowWarning = ReadOptionInt("ClearingWarning", "ShowWarning", 1);
    m_bShowPopUpWarning = ReadOptionInt("DialogWarning", "ShowPopUpWarning", 0);
    WatchButtons({IDC_SHOWCLEARINGWARN, IDC_SHOWPOPUPWARN});
}

void CWarningPropPage::DoDataExchange(DataExchange* dx)
{
    COptionsPage::DoDataExchange(dx);
    DDX_Check(dx, IDC_SHOWCLEARINGWARN, m_bShowWarning);
    DDX_Check(dx, IDC_SHOWPOPUPWARN, m_bShowPopUpWarning);
}

BOOL CWarningPropPage::OnApply()
{
    CProfileWriter& writer = GetProfileWriter();
    writer.WriteProfileInt(QStringLiteral("ClearingWarning"), QStringLiteral("ShowWarning"), m_bShowWarning);
    writer.WriteProfileInt(QStringLiteral("DialogWarning"), QStringLiteral("ShowPopUpWarning"), m_bShowPopUpWarning);
    ClearModified();
    return COptionsPage::OnApply();
}
