/*
 * Edits two global times directly: each exchange loads them into locals, and a saving exchange
 * stores them back. The new values therefore take effect before OnApply, which has nothing left to
 * write.
 */
#include "shell/options/TAPropPage.h"

#include "tables/ConfirmedTrades.h"
#include "toolkit/resources/OptionsSymbols.h"

#include "platform/ui/DataExchange.h"

CTAPropPage::CTAPropPage() : COptionsPage(IDD_OPTIONS_TA) { WatchEdits({IDC_COLORTIME, IDC_NUMTABS}); }

void CTAPropPage::DoDataExchange(DataExchange* dx)
{
    COptionsPage::DoDataExchange(dx);
    int colorTime = g_nConfirmedColorTime.load();
    int removeTime = g_nConfirmedRemoveTime.load();
    DDX_Text(dx, IDC_COLORTIME, colorTime);
    DDV_MinMaxInt(dx, colorTime, 0, 9999999);
    DDX_Text(dx, IDC_NUMTABS, removeTime);
    DDV_MinMaxInt(dx, removeTime, 0, 9999999);
    // When the controls are only being filled, the globals must not be written.
    if (!dx->m_bSaveAndValidate)
        return;
    g_nConfirmedColorTime = colorTime;
    g_nConfirmedRemoveTime = removeTime;
}

BOOL CTAPropPage::OnApply()
{
    ClearModified();
    return TRUE;
}
