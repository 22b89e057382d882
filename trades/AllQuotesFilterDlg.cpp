/*
 * Turns the radio buttons and the two combos into a CItemGroup posted to the parent page, and puts
 * the selection the page applied back into the combos. User events enter through the handlers
 * mapped in the constructor, pass through SetMode or a selection step and leave through
 * PostSelection. Table events come on another thread, so their listeners raise a flag with a
 * repaint or post a message, and the controls catch up later on the panel's own thread.
 * m_strCurrent and m_nMode are shared by these paths; the profile supplies them at construction
 * and receives them at destruction.
 */
#include "trades/AllQuotesFilterDlg.h"

#include "trades/resources/AllQuotesSymbols.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/ShellServices.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/localisation/Localization.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/CurrencyDataObject.h"
#include "tables/DataDriver.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/RecordTransfer.h"

#include <QStringList>

namespace {

const QString kAqFilterSection = QStringLiteral("AllQuotesFilter");
const QString kAqIssueKey = QStringLiteral("Issue");
const QString kAqIsGroupKey = QStringLiteral("IsGroup");
// The group editor's columns of the instrument table: the group column and the description.
constexpr int kAqGroupColumn = 10;
constexpr int kAqDescriptionColumn = 1;

// The string is static because BaseCurrenciesReset posts its address: the message is handled after
// the listener has returned, when a local would be gone.
const QString& AqUsdCode()
{
    static const QString usd = QStringLiteral("USD");
    return usd;
}

}  // namespace

// Four of the five slots end in InstrumentsChanged, since the combo is rebuilt whole whatever
// happened to the rows; the last slot is ignored.
const ListenerRoutines CAllQuotesFilterDlg::kIssuesListener = {
    &CAllQuotesFilterDlg::InstrumentsChanged, &CAllQuotesFilterDlg::InstrumentRowsMoved,
    &CAllQuotesFilterDlg::InstrumentRow,      &CAllQuotesFilterDlg::InstrumentRow,
    &CAllQuotesFilterDlg::NoRow,
};

const ListenerRoutines CAllQuotesFilterDlg::kBaseCurrencyListener = {
    &CAllQuotesFilterDlg::BaseCurrenciesReset, &CAllQuotesFilterDlg::NoRows, &CAllQuotesFilterDlg::NoRow,
    &CAllQuotesFilterDlg::NoRow,               &CAllQuotesFilterDlg::NoRow,
};

CAllQuotesFilterDlg::CAllQuotesFilterDlg() : CFECurDlg(FE_VIEWRATE, IDD_ALLQUOTES_FILTER)
{
    m_strCurrent = ReadProfileString(kAqFilterSection, kAqIssueKey);
    bool ok = false;
    // Text that is no integer, an empty one included, leaves ok false and gives kModeAll. An
    // integer outside 0 to 2 is kept and behaves as "all": a stored 7 checks IDC_AQ_ALL in
    // ShowMode and disables both combos in SetMode.
    const int mode = ReadProfileString(kAqFilterSection, kAqIsGroupKey).trimmed().toInt(&ok);
    m_nMode = ok ? mode : kModeAll;
    m_nMenuFlags = kViewRateNoCurrencies;

    MapControl(CBN_SELCHANGE, IDC_AQ_ISSUE, [this] { OnIssueSelection(); });
    MapControl(CBN_SELCHANGE, IDC_AQ_ISSUEGROUP, [this] { OnGroupSelection(); });
    MapControl(CBN_DROPDOWN, IDC_AQ_ISSUEGROUP, [this] { FillGroupCombo(); });
    MapControl(BN_CLICKED, IDC_AQ_INSTR, [this] { OnInstrRadio(); });
    MapControl(BN_CLICKED, IDC_AQ_GROUP, [this] { OnGroupRadio(); });
    MapControl(BN_CLICKED, IDC_AQ_ALL, [this] { SetMode(kModeAll, true); });
    MapControl(BN_CLICKED, IDC_AQ_GROUPS, [this] { OnInstrGroups(); });
    // The inherited handler decides first, and a currency it refuses leaves the shown one alone.
    // An accepted one is copied here, but its text reaches the control in PaintWindow, by way of
    // the flag.
    MapMessage(WM_FE_SETVIEWRATE, [this](WPARAM w, LPARAM l) -> LRESULT {
        const LRESULT accepted = OnSetViewRate(w, l);
        if (accepted) {
            m_strViewRate = GetViewRate().currency;
            m_bViewRateChanged = true;
            Invalidate();
        }
        return accepted;
    });
}

CAllQuotesFilterDlg::~CAllQuotesFilterDlg()
{
    // The window goes while the members its handlers use still exist. Detach is then repeated for
    // a panel without a window, where OnDestroy has not run here.
    if (GetSafeHwnd())
        DestroyWindow();
    Detach();
    CProfileWriter& writer = GetProfileWriter();
    writer.WriteProfileString(kAqFilterSection, kAqIssueKey, m_strCurrent);
    // Despite the key's name this is the whole mode, not a yes or no: 0 instrument, 1 group, 2
    // all.
    writer.WriteProfileInt(kAqFilterSection, kAqIsGroupKey, m_nMode);
}

BOOL CAllQuotesFilterDlg::Create(Window* parent) { return CFECurDlg::Create(IDD_ALLQUOTES_FILTER, parent); }

BOOL CAllQuotesFilterDlg::OnInitDialog()
{
    CFECurDlg::OnInitDialog();
    LocalizeDialog(IDD_ALLQUOTES_FILTER, this);
    ShowMode();
    // Both flags start raised, so the first paint fills the instrument combo and writes the
    // currency without waiting for a table event.
    m_bIssuesChanged = true;
    m_bViewRateChanged = true;
    m_strViewRate = GetViewRate().currency.isEmpty() ? AqUsdCode() : GetViewRate().currency;
    m_issueCombo.SubclassDlgItem(IDC_AQ_ISSUE, this);
    m_groupCombo.SubclassDlgItem(IDC_AQ_ISSUEGROUP, this);
    // Must be set before Attach: a listener may run on the stream's thread as soon as it is
    // registered, and it uses this handle.
    m_hPanel = GetSafeHwnd();
    auto first = std::make_unique<CItemGroup>();
    SetFilterIssue(*first, m_strCurrent);
    // Posted rather than called, because the page is still inside its own Create and has yet to
    // build the list that OnFilterNotify works on.
    PostSelection(std::move(first));
    Attach();
    FillGroupCombo();
    if (!m_strCurrent.isEmpty())
        m_issueCombo.SetCurSel(FindComboKey(m_strCurrent, m_issueCombo));
    return TRUE;
}

void CAllQuotesFilterDlg::OnDestroy()
{
    Detach();
    CFECurDlg::OnDestroy();
}

// Detaching first keeps a repeated call from registering the panel twice. Either global may be
// null, and that table is then skipped. The members remember the objects actually registered with,
// so Detach addresses the same ones even if the globals change.
void CAllQuotesFilterDlg::Attach()
{
    Detach();
    if ((m_pIssues = g_pIssuesWideDataObject))
        m_pIssues->AddListener(&kIssuesListener, this);
    if ((m_pBaseCurrencies = g_pBaseCurrencyDataObject))
        m_pBaseCurrencies->AddListener(&kBaseCurrencyListener, this);
}

// May run more than once, as it does from OnDestroy and then the destructor: the pointers are
// nulled, so a second call finds nothing to remove.
void CAllQuotesFilterDlg::Detach()
{
    if (m_pIssues)
        m_pIssues->RemoveListener(this);
    if (m_pBaseCurrencies)
        m_pBaseCurrencies->RemoveListener(this);
    m_pIssues = nullptr;
    m_pBaseCurrencies = nullptr;
}

// --- the listeners, on the stream's thread under the registry lock: a flag and a repaint only

void CAllQuotesFilterDlg::InstrumentsChanged(void* context)
{
    auto* panel = static_cast<CAllQuotesFilterDlg*>(context);
    // Raised before the repaint is asked for, so that the paint finds it. Several changes ahead of
    // one paint end in a single refill.
    panel->m_bIssuesChanged = true;
    ::Invalidate(panel->m_hPanel);
}

void CAllQuotesFilterDlg::InstrumentRowsMoved(void* context, int, int) { InstrumentsChanged(context); }

void CAllQuotesFilterDlg::InstrumentRow(void* context, int) { InstrumentsChanged(context); }

// Posts the change instead of making it, as this is not the panel's thread. The message takes the
// same way as any other change of the view currency, with a pointer to the QString in wParam.
void CAllQuotesFilterDlg::BaseCurrenciesReset(void* context)
{
    auto* panel = static_cast<CAllQuotesFilterDlg*>(context);
    if (panel->IsLinked())
        ::PostMessage(panel->m_hPanel, WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&AqUsdCode()), 0);
}


// --- painting: the instrument combo and the currency catch up with what changed

BOOL CAllQuotesFilterDlg::PaintWindow()
{
    const BOOL painted = CFECurDlg::PaintWindow();
    // The exchange lowers the flag before the refill. A change that comes while the combo is being
    // filled raises it again and gets a paint of its own; clearing it afterwards would lose that
    // change.
    if (m_bIssuesChanged.exchange(false)) {
        FillIssueCombo();
        // The page hears of the selection again only when the refill lost the instrument chosen: the same
        // selection posted anew would empty its list and read it again at every change of an instrument.
        const bool lost = m_nMode == kModeIssue && !m_strCurrent.isEmpty() && m_issueCombo.GetCurSel() < 0;
        SetMode(m_nMode, lost);
    }
    if (m_bViewRateChanged.exchange(false))
        SetDlgItemText(IDC_AQ_CURRENCY, m_strViewRate);
    return painted;
}

void CAllQuotesFilterDlg::FillIssueCombo()
{
    if (!m_issueCombo.GetSafeHwnd())
        return;
    // The names are gathered first, so the loop over the table does not touch the control.
    QStringList names;
    if (CIssuesWideDataObject* issues = g_pIssuesWideDataObject) {
        for (const CIssuesWideItem& row : issues->Rows())
            names << row.name;
    }
    m_issueCombo.ResetContent();
    for (const QString& name : names)
        m_issueCombo.AddString(name);
    // The choice is restored by name, since rows added or removed shift the indexes. PaintWindow
    // takes a negative index together with a remembered name as the instrument having gone.
    m_issueCombo.SetCurSel(m_strCurrent.isEmpty() ? -1 : FindComboKey(m_strCurrent, m_issueCombo));
}

void CAllQuotesFilterDlg::FillGroupCombo()
{
    if (!m_groupCombo.GetSafeHwnd())
        return;
    // The text shown stays chosen when its group is still there.
    const int shown = m_groupCombo.GetCurSel();
    // With nothing chosen in the combo, the remembered name is looked for instead.
    QString selected = m_strCurrent;
    if (shown >= 0)
        m_groupCombo.GetLBText(shown, selected);
    m_groupCombo.ResetContent();
    // This empty entry stands for every order and moves each group up by one, which
    // OnGroupSelection undoes when it indexes g_IssueGroup.
    m_groupCombo.AddString(QString());
    for (const CItemGroup& group : g_IssueGroup)
        m_groupCombo.AddString(group.name);
    int at = -1;
    // An empty text is searched for only when the empty entry was the one shown; otherwise it
    // would match entry 0 and choose "everything" unasked. With groups A and B and "B" shown, the
    // entries are "", A, B and the result is 2; if B has been deleted, it stays -1.
    if (!selected.isEmpty() || shown == 0)
        for (int i = 0; i < m_groupCombo.GetCount(); ++i) {
            QString text;
            m_groupCombo.GetLBText(i, text);
            if (text == selected) {
                at = i;
                break;
            }
        }
    m_groupCombo.SetCurSel(at);
}

// --- the mode and the selection steps

void CAllQuotesFilterDlg::ShowMode()
{
    CheckDlgButton(IDC_AQ_INSTR, m_nMode == kModeIssue ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_AQ_GROUP, m_nMode == kModeGroup ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_AQ_ALL, m_nMode != kModeIssue && m_nMode != kModeGroup ? BST_CHECKED : BST_UNCHECKED);
}

// With notify set, the selection step calls back here with notify false, so the nesting ends after
// one level. Mode "all" has no combo to read and posts a default CItemGroup directly.
void CAllQuotesFilterDlg::SetMode(int mode, bool notify)
{
    m_nMode = mode;
    if (Window* issue = GetDlgItem(IDC_AQ_ISSUE))
        issue->EnableWindow(mode == kModeIssue);
    if (Window* group = GetDlgItem(IDC_AQ_ISSUEGROUP))
        group->EnableWindow(mode == kModeGroup);
    if (notify) {
        if (mode == kModeIssue)
            OnIssueSelection();
        else if (mode == kModeGroup)
            OnGroupSelection();
        else
            PostSelection(std::make_unique<CItemGroup>());
    }
    ShowMode();
}

void CAllQuotesFilterDlg::OnIssueSelection()
{
    const int at = m_issueCombo.GetSafeHwnd() ? m_issueCombo.GetCurSel() : -1;
    // With no entry chosen the remembered name is dropped and nothing is posted, so the page keeps
    // the selection it applied last.
    if (at < 0) {
        m_strCurrent.clear();
        return;
    }
    m_issueCombo.GetLBText(at, m_strCurrent);
    // notify has to be false here: true would call this method again without end.
    SetMode(kModeIssue, false);
    auto selection = std::make_unique<CItemGroup>();
    SetFilterIssue(*selection, m_strCurrent);
    PostSelection(std::move(selection));
}

void CAllQuotesFilterDlg::OnGroupSelection()
{
    const int at = m_groupCombo.GetSafeHwnd() ? m_groupCombo.GetCurSel() : -1;
    if (at < 0) {
        m_strCurrent.clear();
        return;
    }
    m_groupCombo.GetLBText(at, m_strCurrent);
    SetMode(kModeGroup, false);
    // Left as constructed, the selection covers entry 0 and also an index beyond the list: entry 3
    // with two groups gives 2 < 2, which is false. A group that is found is copied, so the page's
    // payload does not depend on later edits of g_IssueGroup.
    auto selection = std::make_unique<CItemGroup>();
    // The empty first entry selects everything; entry i is group i - 1, the combo being filled from
    // the list as it is.
    if (at > 0 && at - 1 < static_cast<int>(g_IssueGroup.size()))
        *selection = g_IssueGroup[static_cast<std::size_t>(at - 1)];
    PostSelection(std::move(selection));
}

void CAllQuotesFilterDlg::OnInstrRadio()
{
    // Set here as well as in OnIssueSelection, which returns early when nothing is chosen; the
    // combo must be enabled for the user to choose at all.
    SetMode(kModeIssue, false);
    OnIssueSelection();
}

void CAllQuotesFilterDlg::OnGroupRadio()
{
    SetMode(kModeGroup, false);
    OnGroupSelection();
}

void CAllQuotesFilterDlg::OnInstrGroups()
{
    GroupManagerRequest request;
    request.parent = this;
    request.table = g_pIssuesWideDataObject;
    request.groupColumn = kAqGroupColumn;
    request.descriptionColumn = kAqDescriptionColumn;
    // The editor is given the address of the shared list itself, not a copy, so the combo indexes
    // may be stale when it returns.
    request.groups = &g_IssueGroup;
    LoadLocalizedString(kAllQuotesGroupsTitle, request.label);
    if (!GetShellServices().RunGroupManager(request))
        return;
    // The combo follows the edited list before its index is read.
    FillGroupCombo();
    m_nMode = kModeGroup;
    ShowMode();
    OnGroupSelection();
}

// Ownership goes to the message; without a parent the selection is freed here. The flag 0 matters:
// OnFilterNotify then leaves the panel's mode alone, so a choice made here does not come back as
// another notification.
void CAllQuotesFilterDlg::PostSelection(std::unique_ptr<CItemGroup> selection)
{
    if (Window* page = GetParent())
        PostOwned(page->GetSafeHwnd(), WM_FE_NOTIFY, 0, std::move(selection));
}

// Moves the combo and the remembered name but not the mode or its buttons; a caller that wants
// those changed calls SetMode.
void CAllQuotesFilterDlg::SelectIssue(const CItemGroup& selection)
{
    if (selection.kind == 1) {
        if (m_groupCombo.GetSafeHwnd()) {
            int at = -1;
            // Starts at 1 to pass over the empty entry and stops at the first match. A name that
            // is not in the combo clears its selection, yet is still remembered below.
            for (int i = 1; i < m_groupCombo.GetCount() && at < 0; ++i) {
                QString text;
                m_groupCombo.GetLBText(i, text);
                if (text == selection.name)
                    at = i;
            }
            m_groupCombo.SetCurSel(at);
        }
        m_strCurrent = selection.name;
    } else if (selection.kind == 0 && !selection.name.isEmpty()) {
        if (m_issueCombo.GetSafeHwnd())
            m_issueCombo.SetCurSel(FindComboKey(selection.name, m_issueCombo));
        m_strCurrent = selection.name;
    }
}

// --- dragging the chosen instrument away

void CAllQuotesFilterDlg::OnLButtonDown(UINT flags, POINT point)
{
    // Without a chosen instrument there is nothing to drag, and the press goes to the base class.
    const int at = m_issueCombo.GetSafeHwnd() ? m_issueCombo.GetCurSel() : -1;
    if (at < 0) {
        CFECurDlg::OnLButtonDown(flags, point);
        return;
    }
    QString name;
    m_issueCombo.GetLBText(at, name);
    CDataDriver records;
    records.SetTableName(QStringLiteral("Issue"));
    records.SetClassTag(QStringLiteral("ONLY_ISSUE"));
    // The column name must stay the one CAllQuotesWnd::OnDataDropped looks for, or a drop on the
    // Orders page would arrive without an instrument.
    records.AddColumn(QStringLiteral("issue_name"), kColTextA, 0, 0);
    records.AddRows(1);
    records.SetStringW(0, name);
    if (RecordTransfer* transfer = GetRecordTransfer())
        transfer->DragCopy(records.Serialize());
}
