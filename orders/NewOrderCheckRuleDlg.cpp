/*
 * Lets the user name a new rule by picking either a listing or an instrument group, with m_nChoice
 * deciding which combo counts. The listing table is opened in the constructor and feeds its combo,
 * while the group combo is filled from g_IssueGroup and refilled after the group manager has run.
 * On OK the name is taken from the active combo, and the shared group currency test then decides
 * whether the dialog may close.
 */
#include "orders/NewOrderCheckRuleDlg.h"

#include "orders/resources/OrderCheckSymbols.h"

#include "toolkit/ShellServices.h"
#include "toolkit/dialogs/DialogTextExchange.h"
#include "toolkit/localisation/Localization.h"

#include "platform/ui/ControlStyles.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ItemGroup.h"

namespace {

constexpr UINT kStrNewRuleGroupTitle = 222;
constexpr int kNewRuleGroupColumn = 10;
constexpr int kNewRuleDescriptionColumn = 1;

}  // namespace

CNewOrderCheckRuleDlg::CNewOrderCheckRuleDlg(Window* parent, StreamRegistry* registry)
    : CBaseRuleDlg(IDD_NEWORDERCHECKRULE, parent),
      m_pListings(registry ? std::make_unique<WholeTable<CListingDataObject>>(*registry)
                           : std::make_unique<WholeTable<CListingDataObject>>()),
      m_listCombo(m_pListings.get(), 0, 0)
{
    m_pListings->Open(1);
    MapControl(BN_CLICKED, IDC_OC_LIST_RADIO, [this] { OnListChosen(); });
    MapControl(BN_CLICKED, IDC_OC_GROUP_RADIO, [this] { OnGroupChosen(); });
    MapCommand(IDC_OC_BROWSEGROUPS, [this] { OnBrowseGroups(); });
}

CNewOrderCheckRuleDlg::~CNewOrderCheckRuleDlg()
{
    // The combo stops listening before its table goes.
    m_listCombo.SetDataObject(nullptr);
}

BOOL CNewOrderCheckRuleDlg::OnInitDialog()
{
    m_groupCombo.SubclassDlgItem(IDC_OC_GROUP_COMBO, this);
    m_listCombo.SubclassDlgItem(IDC_OC_LIST_COMBO, this);
    // A rule names a listing: no 'any' entry.
    m_listCombo.SetAnyItem(false);
    CBaseRuleDlg::OnInitDialog();
    FillComboStrings(m_groupCombo, g_IssueGroup);
    m_listCombo.Refill();
    ShowChoice();
    return TRUE;
}

void CNewOrderCheckRuleDlg::ShowChoice()
{
    // Radio buttons and combos all follow m_nChoice, so just the chosen side's combo is enabled;
    // the click handlers change the number and call this.
    CheckDlgButton(IDC_OC_LIST_RADIO, m_nChoice == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_OC_GROUP_RADIO, m_nChoice == 1 ? BST_CHECKED : BST_UNCHECKED);
    m_listCombo.EnableWindow(m_nChoice == 0);
    m_groupCombo.EnableWindow(m_nChoice == 1);
}

void CNewOrderCheckRuleDlg::OnListChosen()
{
    m_nChoice = 0;
    ShowChoice();
}

void CNewOrderCheckRuleDlg::OnGroupChosen()
{
    m_nChoice = 1;
    ShowChoice();
}

void CNewOrderCheckRuleDlg::OnBrowseGroups()
{
    GroupManagerRequest request;
    request.parent = this;
    request.table = g_pIssuesWideDataObject;
    request.groupColumn = kNewRuleGroupColumn;
    request.descriptionColumn = kNewRuleDescriptionColumn;
    request.groups = &g_IssueGroup;
    request.label = MakeLocalizedString(kStrNewRuleGroupTitle);
    if (!GetShellServices().RunGroupManager(request))
        return;
    // Refilling replaces the items, so the chosen name is saved first and looked up again
    // afterwards. If that group is no longer listed, the search gives -1 and the combo ends
    // without a selection.
    const QString kept = m_groupCombo.GetWindowText();
    FillComboStrings(m_groupCombo, g_IssueGroup);
    m_groupCombo.SetCurSel(m_groupCombo.FindStringExact(-1, kept));
}

void CNewOrderCheckRuleDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The name must be in place before CheckGroupCurrency, which judges the limits by the group it
    // names. Text in the disabled combo is ignored, and outer spaces are trimmed because rules are
    // matched to listings and groups by name.
    m_strName = (m_nChoice == 0 ? m_listCombo.GetWindowText() : m_groupCombo.GetWindowText()).trimmed();
    if (!CheckGroupCurrency())
        return;
    CBaseRuleDlg::OnOK();
}
