/*
 * Shows the instruments met by the market-making page as a check list, where a tick means visible.
 * The constructor copies the instrument names, OnInitDialog derives the ticks from the hidden
 * names, and OnApply turns the ticks back into hidden names, saves them and tells the open window.
 */
#include "shell/options/MarketMakingPage.h"

#include "toolkit/MMHiddenIssues.h"
#include "toolkit/colours/DialogFont.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/resources/OptionsSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/ControlStyles.h"

CMarketMakingPage::CMarketMakingPage() : PropertyPage(IDD_OPTIONS_MARKETMAKING), m_issues(g_MMStatIssues)
{
    MapControl(BN_CLICKED, IDC_CHECKALL, [this] { SetAll(1); });
    MapControl(BN_CLICKED, IDC_UNCHECKALL, [this] { SetAll(0); });
    MapControl(BN_CLICKED, IDC_INVERT, [this] { SetAll(-1); });
    MapControl(CLBN_CHKCHANGE, IDC_MMISSUES, [this] { SetModified(TRUE); });
}

BOOL CMarketMakingPage::OnInitDialog()
{
    PropertyPage::OnInitDialog();
    LocalizePropertyPage(IDD_OPTIONS_MARKETMAKING, this);
    ApplyAppDialogFont(*this);
    m_list.SubclassDlgItem(IDC_MMISSUES, this);
    for (const QString& issue : m_issues) {
        const int index = m_list.AddString(issue);
        // Without a list of hidden names every instrument starts ticked.
        m_list.SetCheck(index, g_pHiddenIssues && g_pHiddenIssues->Contains(issue) ? 0 : 1);
    }
    return TRUE;
}

void CMarketMakingPage::SetAll(int mode)
{
    // Any negative mode inverts each mark; otherwise the mode itself is the new mark.
    for (int i = 0; i < m_list.GetCount(); ++i)
        m_list.SetCheck(i, mode < 0 ? !m_list.GetCheck(i) : mode);
    SetModified(TRUE);
}

BOOL CMarketMakingPage::OnApply()
{
    // Written only when the trader changed a mark here, and then only the marks of the instruments this
    // page lists: a hidden name it does not list (not met in this run) stays hidden.
    if (!IsModified())
        return PropertyPage::OnApply();
    // Loaded before merging, as the names kept below come from this list.
    if (!g_pHiddenIssues)
        LoadHiddenIssues();
    // With A and X hidden and the page listing A and B, ticking A and unticking B gives X, B: X is
    // kept because the page cannot show it.
    QStringList hidden;
    for (const QString& name : g_pHiddenIssues->Names())
        if (!m_issues.contains(name))
            hidden << name;
    for (int i = 0; i < m_list.GetCount(); ++i)
        if (!m_list.GetCheck(i))
            hidden << m_list.GetText(i);
    g_pHiddenIssues->SetNames(hidden);
    GetProfileWriter().WriteProfileString(QStringLiteral("MarketMakingFilter"), QStringLiteral("HiddenIssues"),
                                          g_pHiddenIssues->ToText());
    const Hwnd window = g_pHiddenIssues->Window();
    // The window is told after the new names are in place, and only if it still exists.
    if (IsWindow(window))
        ::SendMessage(window, WM_COMMAND, 2002, 0);
    SetModified(FALSE);
    return PropertyPage::OnApply();
}
