/*
 * Runs the dialog in which alert rules are edited on a private copy, then merges that copy back
 * into the running engine. The constructor takes one snapshot of the engine's rules. Choosing a
 * kind refills the list with the rules of that kind, and each row carries its rule's index into
 * m_rules, so any change to that vector's shape must be followed by a refill. m_origins runs
 * parallel to m_rules and must grow and shrink with it. ApplyTo uses it to tell what the trader
 * changed from what the engine changed meanwhile.
 */
#include "alerts/AlertManager.h"

#include "alerts/AlertPageSound.h"
#include "alerts/AlertPageFirmActivity.h"
#include "alerts/AlertPageGainLoss.h"
#include "alerts/AlertPageMMRule.h"
#include "alerts/AlertPageNews.h"
#include "alerts/AlertPagePriceChange.h"
#include "alerts/AlertPageTargetPrice.h"
#include "alerts/AlertsList.h"
#include "alerts/resources/AlertManagerSymbols.h"

#include "toolkit/colours/DialogFont.h"
#include "toolkit/localisation/Localization.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "tables/AlertDataObject.h"

#include <algorithm>
#include <memory>

namespace {

constexpr UINT kAllSourceText = 190;  // "All"
constexpr int kRuleColumnWidth = 1000;
// Handed to the three table waits in BuildSources one after another, so their delays add up while
// the dialog opens.
constexpr std::uint32_t kTableWaitMs = 3000;

// The stored part of two rules is the same: the trader left the rule as the engine had it.
bool SameRule(const CAlertRecord& a, const CAlertRecord& b)
{
    // m_bEnabled takes part by value, so a box unticked and ticked again still counts as a rule
    // left alone.
    return a.m_nType == b.m_nType && a.m_bEnabled == b.m_bEnabled && a.m_Issue == b.m_Issue && a.m_Firm == b.m_Firm &&
           a.m_NewsTapes == b.m_NewsTapes && a.m_nPriceTypes == b.m_nPriceTypes && a.m_nActivity == b.m_nActivity &&
           a.m_strSound == b.m_strSound && a.m_strNote == b.m_strNote && a.m_nAction == b.m_nAction &&
           a.m_nAction2 == b.m_nAction2 && a.m_Rise == b.m_Rise && a.m_Drop == b.m_Drop && a.m_Words == b.m_Words;
}

// Finds the group by exact name or appends an empty one. The reference points into the vector, so
// it holds only until the next group is added; BuildSources uses it at once, within one statement.
GroupSource& SourceNamed(std::vector<GroupSource>& sources, const QString& name)
{
    for (GroupSource& source : sources)
        if (source.name == name)
            return source;
    return sources.emplace_back(name);
}

// Gives null for a kind without a condition page, and EditAlert then shows the sheet with the
// Sound page alone. The page works on the rule through the pointer, so the rule must outlive it.
std::unique_ptr<PropertyPage> ConditionPage(int kind, CAlertRecord* rule, CAlertManager* manager)
{
    switch (kind) {
    case kAlertPriceChange:
        return std::make_unique<CAlertPagePriceChange>(rule, manager);
    case kAlertTargetPrice:
        return std::make_unique<CAlertPageTargetPrice>(rule, manager);
    case kAlertNews:
        return std::make_unique<CAlertPageNews>(rule, manager);
    case kAlertMarketMakerRule:
        return std::make_unique<CAlertPageMMRule>(rule, manager);
    case kAlertPriceGainLoss:
        return std::make_unique<CAlertPageGainLoss>(rule, manager);
    case kAlertFirmActivity:
        return std::make_unique<CAlertPageFirmActivity>(rule, manager);
    default:
        return nullptr;
    }
}

}  // namespace

// ---- the rule's sheet

CAlertPropertySheet::CAlertPropertySheet(const QString& caption, Window* parent) : PropertySheet(caption, parent)
{
    // Set here because the flags must be in place before the sheet is created.
    m_dwFlags |= PSH_NOAPPLYNOW;
}

BOOL CAlertPropertySheet::OnInitDialog()
{
    const BOOL result = PropertySheet::OnInitDialog();
    ApplyAppDialogFont(*this);
    LocalizePropertySheet(this, 0);
    return result;
}

// ---- the manager

CAlertManager::CAlertManager(CAlertsListImpl* engine, Window* parent)
    : CLocalizedDialog(IDD_ALERT_MANAGER, parent), m_pEngine(engine)
{
    RegisterAlertManagerResources();
    {
        // The gate is held just for the copy. The second copy below is made from m_rules, not from
        // the engine, so both describe the same moment even if a rule fires in between.
        CAlertsDataLock rules(engine->Rules());
        m_rules = engine->Rules().records;
    }
    m_originals = m_rules;
    m_origins.resize(m_rules.size());
    // At the start working rule i comes from engine rule i. After removals the two drift apart:
    // with the first of three rules gone, m_origins holds 1 and 2 at places 0 and 1.
    for (std::size_t i = 0; i < m_rules.size(); ++i)
        m_origins[i].source = static_cast<int>(i);
    m_nOrder = engine->GetBoxOrder();
    MapControl(LBN_SELCHANGE, IDC_ALERT_KINDS, [this] { OnKindChanged(); });
    MapNotify(LVN_ITEMCHANGED, IDC_ALERT_RULES, [this](NMHDR* header, LRESULT*) { OnRuleChanged(header); });
    MapCommand(IDC_ALERT_NEW, [this] { OnNew(); });
    MapCommand(IDC_ALERT_MODIFY, [this] { OnModify(); });
    MapCommand(IDC_ALERT_COPY, [this] { OnCopy(); });
    MapCommand(IDC_ALERT_REMOVE, [this] { OnRemove(); });
}

BOOL CAlertManager::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_ALERT_MANAGER, this);
    UpdateData(FALSE);
    // The column and the checkbox style must be there before OnKindChanged inserts rows and sets
    // their ticks.
    m_list.SubclassDlgItem(IDC_ALERT_RULES, this);
    m_list.InsertColumn(0, MakeLocalizedString(kAlertsColumnText), LVCFMT_LEFT, kRuleColumnWidth);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_CHECKBOXES);
    m_kinds.SubclassDlgItem(IDC_ALERT_KINDS, this);
    for (const auto& kind : m_pEngine->GetKinds())
        m_kinds.AddString(kind.first);
    m_kinds.SetCurSel(0);
    // Called directly for the first fill. m_nKind is still 0, so the kind counts as changed and
    // the first row gets selected.
    OnKindChanged();
    BuildSources();
    ApplyAppDialogFont(*this);
    return TRUE;
}

// Clears each list before filling it, so it can be run again without doubling the candidates.
// Issues are grouped by their lstg value, while firms and tapes each go into a single group.
void CAlertManager::BuildSources()
{
    // Each table is waited for before its lock is taken (Rows() copies under it), never under it.
    CAlertIssueDataObject& issues = m_pEngine->Issues();
    issues.WaitSynchronized(kTableWaitMs);
    m_issueSources.clear();
    for (const CAlertIssueItem& row : issues.Rows()) {
        // For issues only '*' drops a row; any other flag value keeps it.
        if (row.deleted == '*')
            continue;
        SourceNamed(m_issueSources, row.lstg).items.emplace_back(row.name, row.full_name);
    }
    // Sorted once all rows are in. Whole groups move, and the items inside each keep the table's
    // order.
    std::sort(m_issueSources.begin(), m_issueSources.end(), [](const GroupSource& a, const GroupSource& b) {
        return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    });

    const QString all = MakeLocalizedString(kAllSourceText);
    CAlertDataObject<CAlertFirmItem>& firms = m_pEngine->Firms();
    firms.WaitSynchronized(kTableWaitMs);
    m_firmSources.assign(1, GroupSource(all));
    for (const CAlertFirmItem& row : firms.Rows())
        if (row.deleted == ' ')
            m_firmSources.front().items.emplace_back(row.name, row.full_name);

    m_tapeSources.assign(1, GroupSource(all));
    // The edition is offered as the first tape, ahead of the rows from the agency table.
    m_tapeSources.front().items.emplace_back(m_pEngine->GetEdition(), QString());
    CCurrencyBaseDataObject<CAlertAgencyItem>& tapes = m_pEngine->NewsTapes();
    tapes.WaitSynchronized(kTableWaitMs);
    for (const CAlertAgencyItem& row : tapes.Rows())
        m_tapeSources.front().items.emplace_back(row.item_name, QString());
}

void CAlertManager::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    // The exchange works on a local value so that a result of -1, no radio chosen, never reaches
    // m_nOrder.
    int order = m_nOrder;
    DDX_Radio(dx, IDC_ALERT_ORDER_RIGHT_TO_LEFT, order);
    // An order the radios do not show (from an edited settings file) stays as it was.
    if (dx->m_bSaveAndValidate && order >= 0)
        m_nOrder = order;
}

void CAlertManager::OnOK()
{
    CLocalizedDialog::OnOK();
}

int CAlertManager::SelectedItem() const
{
    return m_list.GetNextItem(-1, LVNI_SELECTED);
}

// Turns the selected row into an index into m_rules, which is what the editing methods need; row
// numbers count just the rules of the shown kind. The range check also yields -1 for a row whose
// stored index no longer fits.
int CAlertManager::SelectedRule() const
{
    const int item = SelectedItem();
    if (item < 0)
        return -1;
    const std::uintptr_t index = m_list.GetItemData(item);
    return index < m_rules.size() ? static_cast<int>(index) : -1;
}

// A position outside the list is ignored and leaves the selection as it is, so callers may pass -1
// or the 0 of an empty list.
void CAlertManager::SelectItem(int item)
{
    if (item < 0 || item >= m_list.GetItemCount())
        return;
    // One selected row: the list selects one at a time.
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
    m_list.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(item);
}

// Refills the list from m_rules and is also the common refresh after an edit, a copy or a removal.
// The selected row is kept when the kind stays the same and goes back to the first when it
// changes.
void CAlertManager::OnKindChanged()
{
    // Read before DeleteAllItems, which takes the selection with it.
    int position = SelectedItem();
    const int chosen = m_kinds.GetCurSel();
    const auto& kinds = m_pEngine->GetKinds();
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= kinds.size()) {
        m_strDescription.clear();
        // Kind 0 stands for no choice; OnNew does nothing while it is set.
        m_nKind = 0;
        position = 0;
    } else {
        m_strDescription = kinds[static_cast<std::size_t>(chosen)].second;
        // Kinds count from 1 and list positions from 0, so the third entry is kind 3.
        if (chosen + 1 != m_nKind) {
            m_nKind = chosen + 1;
            position = 0;
        }
    }
    // Inserting a row raises change notices before its index and tick are set. Without the guard
    // OnRuleChanged would read an unticked box and could disable a rule.
    m_bFilled = false;
    m_list.SetRedraw(FALSE);
    m_list.DeleteAllItems();
    for (std::size_t i = 0; i < m_rules.size(); ++i) {
        const CAlertRecord& rule = m_rules[i];
        if (rule.m_nType != m_nKind)
            continue;
        const int item = m_list.InsertItem(m_list.GetItemCount(), rule.Describe());
        // The index into m_rules, not the row: if rules 1 and 4 are of this kind, rows 0 and 1
        // carry 1 and 4.
        m_list.SetItemData(item, i);
        m_list.SetCheck(item, rule.m_bEnabled != 0);
    }
    SelectItem(position);
    m_bFilled = true;
    m_list.SetRedraw(TRUE);
    SetDlgItemText(IDC_ALERT_DESCRIPTION, m_strDescription);
}

// Selection and focus changes arrive here as well as ticks. The tick is simply read again each
// time, so a notice about something else writes back the value already held.
void CAlertManager::OnRuleChanged(NMHDR* header)
{
    if (!m_bFilled || !header)
        return;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    if (!(change->uChanged & LVIF_STATE) || change->iItem < 0 || change->iItem >= m_list.GetItemCount())
        return;
    const std::uintptr_t index = m_list.GetItemData(change->iItem);
    if (index >= m_rules.size())
        return;
    m_rules[index].m_bEnabled = m_list.GetCheck(change->iItem) ? 1 : 0;
}

// The list holds just the chosen kind, so its row count is the number of such rules. True means
// the trader has been told and the caller must stop.
bool CAlertManager::RefuseSecondRule()
{
    if (m_nKind != kAlertMarketMakerRule || m_list.GetItemCount() == 0)
        return false;
    LocalizedMessageBox(kOneAlertOfKindText, MB_OK);
    return true;
}

// The rule joins m_rules before its sheet opens, since EditAlert works by index. When the sheet is
// cancelled the rule is taken out again.
void CAlertManager::OnNew()
{
    if (m_nKind == 0 || RefuseSecondRule())
        return;
    CAlertRecord rule;
    rule.m_nType = m_nKind;
    rule.m_bEnabled = 1;
    m_rules.push_back(rule);
    m_origins.emplace_back();
    OnKindChanged();
    // Rows follow the order of m_rules, so the rule just appended is the last row.
    SelectItem(m_list.GetItemCount() - 1);
    const int index = static_cast<int>(m_rules.size()) - 1;
    if (EditAlert(index))
        OnKindChanged();
    else
        RemoveRule(index);
}

void CAlertManager::OnModify()
{
    const int index = SelectedRule();
    if (index >= 0 && EditAlert(index))
        OnKindChanged();
}

void CAlertManager::OnCopy()
{
    const int index = SelectedRule();
    if (index < 0 || RefuseSecondRule())
        return;
    const CAlertRecord copy = m_rules[static_cast<std::size_t>(index)];
    m_rules.push_back(copy);
    // A copy counts as new (source -1), so ApplyTo never carries over a disarming of the rule it
    // was copied from.
    m_origins.emplace_back();
    OnKindChanged();
}

void CAlertManager::OnRemove()
{
    const int index = SelectedRule();
    if (index >= 0)
        RemoveRule(index);
}

void CAlertManager::RemoveRule(int index)
{
    // The row must be found before the erase, because later indexes move down by one and the rows'
    // stored ones are stale until the refill.
    int position = -1;
    for (int item = 0; item < m_list.GetItemCount(); ++item)
        if (m_list.GetItemData(item) == static_cast<std::uintptr_t>(index))
            position = item;
    m_rules.erase(m_rules.begin() + index);
    m_origins.erase(m_origins.begin() + index);
    OnKindChanged();
    const int count = m_list.GetItemCount();
    if (count == 0 || position < 0)
        return;
    // The row that moved up into the gap is selected, or the new last one: removing row 2 of three
    // leaves two rows, and min(2, 1) selects row 1.
    SelectItem(std::min(position, count - 1));
}

// The pages write into a local copy, and only OK stores it in m_rules, so cancelling needs no
// undo. The copy is declared before the pages and the sheet and therefore outlives them.
bool CAlertManager::EditAlert(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_rules.size())
        return false;
    CAlertRecord copy = m_rules[static_cast<std::size_t>(index)];
    if (copy.m_nType == 0)
        return false;
    // The kind chosen in the list at this moment names the sheet and its page.
    const int kind = m_nKind != 0 ? m_nKind : copy.m_nType;
    const auto& kinds = m_pEngine->GetKinds();
    const QString name = kind >= 1 && static_cast<std::size_t>(kind) <= kinds.size()
                             ? kinds[static_cast<std::size_t>(kind) - 1].first
                             : QString();
    std::unique_ptr<PropertyPage> conditions = ConditionPage(kind, &copy, this);
    CAlertPageSound sound(&copy, &m_pEngine->GetSoundNames());
    CAlertPropertySheet sheet(name + QLatin1Char(' ') + MakeLocalizedString(kAlertSheetTitleText), this);
    if (conditions)
        sheet.AddPage(conditions.get());
    sheet.AddPage(&sound);
    if (sheet.DoModal() != IDOK)
        return false;
    m_rules[static_cast<std::size_t>(index)] = copy;
    if (!copy.m_strSound.isEmpty())
        m_pEngine->AddSoundName(copy.m_strSound);
    return true;
}

// Merges into a copy of the working rules, leaving the manager itself unchanged, and replaces the
// engine's list in one step under the gate.
void CAlertManager::ApplyTo(CAlertsListImpl& engine) const
{
    std::vector<CAlertRecord> rules = m_rules;
    {
        CAlertsDataLock gate(engine.Rules());
        std::vector<CAlertRecord>& live = engine.Rules().records;
        // Only the manager changes the list's shape, so a rule is still where it was copied from; a
        // rule that fired and disarmed meanwhile stays disarmed unless the trader changed it.
        if (live.size() == m_originals.size()) {
            for (std::size_t i = 0; i < rules.size(); ++i) {
                const int source = m_origins[i].source;
                // A new or copied rule has no counterpart in the engine and goes in as it stands.
                if (source < 0)
                    continue;
                const CAlertRecord& original = m_originals[static_cast<std::size_t>(source)];
                const CAlertRecord& now = live[static_cast<std::size_t>(source)];
                // A rule copied with m_bEnabled 1 that is 0 in the engine now goes back as 0 if
                // untouched. If the trader changed its note, say, SameRule fails and it goes back
                // enabled, armed again.
                if (original.m_bEnabled && !now.m_bEnabled && now.m_nType == original.m_nType &&
                    SameRule(rules[i], original))
                    rules[i].m_bEnabled = 0;
            }
        }
        live = std::move(rules);
    }
    // Done after the gate is released, so the rules are not held while the box repaints.
    if (m_nOrder != engine.GetBoxOrder()) {
        engine.SetBoxOrder(m_nOrder);
        if (engine.GetBox().GetSafeHwnd())
            engine.GetBox().Invalidate(TRUE);
    }
}
