/*
 * Edits what a news item must match: an instrument choice, a firm choice, a word list and a set of
 * tapes. The two choices and the action go to the rule through data exchange, while words and
 * tapes are written to the rule's copy as soon as their buttons are used. Initialise fills the
 * choices once the base class has set up the dialog.
 */
#include "alerts/AlertPageNews.h"

#include "alerts/AlertManager.h"
#include "alerts/GroupDialogs.h"
#include "alerts/resources/AlertManagerSymbols.h"

#include "toolkit/localisation/Localization.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"

CAlertPageNews::CAlertPageNews(CAlertRecord* rule, CAlertManager* manager)
    : CAlertConditionPage(IDD_ALERT_PAGE_NEWS, rule, manager),
      m_issue(AlertIssueSelection(*this, rule, manager, kAlertIssueChoice)),
      m_firm(AlertFirmSelection(*this, rule, manager))
{
    // A choice with no name is shown as none (kind 2), whatever kind it held; this has to be
    // settled before Initialise reads the kind.
    if (rule->m_Issue.name.isEmpty())
        rule->m_Issue.kind = 2;
    if (rule->m_Firm.name.isEmpty())
        rule->m_Firm.kind = 2;
    MapChoice(m_issue, IDC_AP_ISSUE, IDC_AP_ISSUE_GROUP, IDC_AP_ISSUE_GROUPS);
    MapChoice(m_firm, IDC_AP_FIRM, IDC_AP_FIRM_GROUP, IDC_AP_FIRM_GROUPS);
    MapCommand(IDC_AP_WORD_ADD, [this] { OnAddWord(); });
    MapCommand(IDC_AP_WORD_REMOVE, [this] { OnRemoveWords(); });
    MapCommand(IDC_AP_TAPES_EDIT, [this] { OnTapes(); });
}

BOOL CAlertPageNews::OnInitDialog()
{
    PropertyPage::OnInitDialog();
    LocalizePropertyPage(IDD_ALERT_PAGE_NEWS, this);
    m_issue.Initialise();
    m_firm.Initialise();
    m_words.SubclassDlgItem(IDC_AP_WORDS, this);
    for (const QString& word : m_pRule->m_Words)
        m_words.AddString(word);
    ShowTapes();
    return TRUE;
}

void CAlertPageNews::DoDataExchange(DataExchange* dx)
{
    PropertyPage::DoDataExchange(dx);
    m_issue.Exchange(dx);
    m_firm.Exchange(dx);
    ExchangeAlertActions(dx, *m_pRule, false);
}

void CAlertPageNews::OnAddWord()
{
    const QString word = GetDlgItemText(IDC_AP_WORD);
    if (word.isEmpty())
        return;
    m_pRule->m_Words.push_back(word);
    m_words.AddString(word);
    SetDlgItemText(IDC_AP_WORD, QString());
}

void CAlertPageNews::OnRemoveWords()
{
    // The index stays put after a deletion because the next row moves into it. With rows 1 and 2
    // of four selected, both are deleted at i = 1 and the loop ends at 2. The same index is erased
    // from m_Words, so list and vector must keep the same order.
    for (int i = 0; i < m_words.GetCount();) {
        if (m_words.GetSel(i) <= 0) {
            ++i;
            continue;
        }
        m_words.DeleteString(i);
        if (static_cast<std::size_t>(i) < m_pRule->m_Words.size())
            m_pRule->m_Words.erase(m_pRule->m_Words.begin() + i);
    }
}

void CAlertPageNews::OnTapes()
{
    if (!m_pManager)
        return;
    // The name is cleared even if the editor is cancelled; members and kind change only on OK.
    CItemGroup& tapes = m_pRule->m_NewsTapes;
    tapes.name.clear();
    // The Edit Group dialog alone, offered the manager's tapes through a Group Manager that never opens.
    CAlertSelectGroup sources(this, &m_pManager->TapeSources(), {}, QString(), -1);
    CAlertGroups editor(&sources, tapes, -1);
    if (editor.DoModal() != IDOK)
        return;
    tapes.members = editor.Group().members;
    tapes.kind = 1;
    ShowTapes();
}

void CAlertPageNews::ShowTapes()
{
    SetDlgItemText(IDC_AP_TAPES, JoinAlertMembers(m_pRule->m_NewsTapes.members));
}
