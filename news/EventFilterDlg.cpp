/*
 * Lets the user describe which events to list and sends that description to the parent window.
 * UpdateData moves the typed values between the controls and the m_str members, while the two
 * pickers and the mode are handled apart from it. Both buttons end in FillFilter, which reads the
 * controls, and then SendFilter, which passes on the address of a filter on the caller's stack.
 */
#include "news/EventFilterDlg.h"

#include "news/resources/NewsChartIpoSymbols.h"

#include "toolkit/controls/DatePickerText.h"
#include "toolkit/localisation/Localization.h"

#include "link/MomentText.h"
#include "platform/os/CodePage.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/ExchangeClock.h"

namespace {

// The pickers' places beside their labels (dialog units).
constexpr RECT kFromPickerRect{26, 3, 122, 15};
constexpr RECT kToPickerRect{26, 19, 122, 31};
constexpr std::int32_t kEventDefaultSeconds = 600;

void ShowPickerMoment(CDTPicker& picker, const Moment& moment)
{
    SetDatePickerText(FormatMomentDateTime(moment), picker);
}

}  // namespace

// The list is built on the first call and shared by later ones, so the returned reference stays
// good until the program ends. The 8-bit names are converted through the code page once.
const QStringList& EventCategoryNames()
{
    static const QStringList names = [] {
        static const char* const kNames[] = {
            "LOGIN[LOGINOK]", "LOGIN[LOGOUT]", "std_update_old_revisions", "repl", "Cmd", "quoteS", "RepoQuotes",
            "trade", "tradeSingle", "trade_stat", "registry", "rightsale", "bond", "yield", "catalyst", "order", "firm",
            "workstation", "issue", "news", "limit", "startup", "command", "feed back", "IPO_server", "table clear",
            "asset clear", "asset_grp clear", "settlpair clear", "settlpair_grp clear", "legallimit clear",
            "HVN_trade clear", "HVN_quote clear", "rightsale clear", "MsgAssetOut", "MsgBlockedIssues",
            "trade_auction", "a_quote_upd", "spec_auction", "record deleted", "Synchro", "bl_timer",
            "set_best_bid_ask", "recalc_aggregate_issue", "recalc_BQ", "recalc_BQB", "KVZ started", "KVZ stopped",
            "HVN KVZ started", "HVN KVZ stopped"};
        QStringList list;
        for (const char* name : kNames)
            list << QString::fromStdU16String(CodePageToUtf16(name));
        return list;
    }();
    return names;
}

// The two radio buttons pass their mode number, 1 for identical and 2 for contain, while the edits
// and the combo share one handler that withdraws the check of the apply button.
CEventFilterDlg::CEventFilterDlg() : CFECurDlg(0, IDD_EVENT_FILTER)
{
    MapControl(BN_CLICKED, IDC_ALL, &CEventFilterDlg::OnAll);
    MapControl(BN_CLICKED, IDC_APPLY, &CEventFilterDlg::OnApply);
    MapControl(BN_CLICKED, IDC_IDENTICAL, [this] { OnModeChanged(1); });
    MapControl(BN_CLICKED, IDC_CONTAIN, [this] { OnModeChanged(2); });
    for (const UINT id : {IDC_WKS, IDC_FIRM, IDC_SEVERITY, IDC_IN, IDC_OUT})
        MapControl(EN_CHANGE, id, &CEventFilterDlg::OnValueChanged);
    MapControl(CBN_SELCHANGE, IDC_CATEGORY, &CEventFilterDlg::OnValueChanged);
}

// The window is destroyed here, while the members and overrides of this class still exist; in a
// base destructor they would be gone.
CEventFilterDlg::~CEventFilterDlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

// One list serves both directions: dx decides whether the members are filled from the controls or
// the reverse. A new field must be added here, and also in OnAll and FillFilter.
void CEventFilterDlg::DoDataExchange(DataExchange* dx)
{
    CFECurDlg::DoDataExchange(dx);
    DDX_Text(dx, IDC_WKS, m_strWks);
    DDX_Text(dx, IDC_FIRM, m_strFirm);
    DDX_CBString(dx, IDC_CATEGORY, m_strCategory);
    DDX_Text(dx, IDC_SEVERITY, m_strSeverity);
    DDX_Text(dx, IDC_IN, m_strIn);
    DDX_Text(dx, IDC_OUT, m_strOut);
}

// The rectangle is taken by value because MapDialogRect overwrites it with pixels; the constants
// stay in dialog units.
bool CEventFilterDlg::CreatePicker(CDTPicker& picker, UINT id, RECT dialogUnits)
{
    MapDialogRect(&dialogUnits);
    if (!picker.Create(QString(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, dialogUnits, this, id))
        return false;
    // The moment to the second, as the filter takes it.
    picker.GetDateTimeCtrl().SetFormat(QStringLiteral("dd/MM/yy HH:mm:ss"));
    return true;
}

BOOL CEventFilterDlg::OnInitDialog()
{
    CFECurDlg::OnInitDialog();
    LocalizeDialog(IDD_EVENT_FILTER, this);
    UpdateData(FALSE);
    if (!CreatePicker(m_fromPicker, IDC_FROM_TIME, kFromPickerRect) || !CreatePicker(m_toPicker, IDC_TO_TIME, kToPickerRect))
        return FALSE;
    // Today's bounds by the local clock, then unset: an unset picker takes the default range when applied.
    Moment today{};
    GetCurrentMoment(today);
    today.hour = 0;
    today.minute = 0;
    today.second = 0;
    today.hundredths = 0;
    ShowPickerMoment(m_fromPicker, today);
    SetDatePickerText(QString(), m_fromPicker);
    today.hour = 23;
    today.minute = 59;
    today.second = 59;
    ShowPickerMoment(m_toPicker, today);
    SetDatePickerText(QString(), m_toPicker);
    // Any mode other than 2 shows as identical, so exactly one of the two buttons is checked.
    CheckRadioButton(IDC_IDENTICAL, IDC_CONTAIN, m_nMode == 2 ? IDC_CONTAIN : IDC_IDENTICAL);
    if (m_categoryCombo.SubclassDlgItem(IDC_CATEGORY, this)) {
        m_categoryCombo.ResetContent();
        // The blank first entry lets the user go back to no category.
        m_categoryCombo.AddString(QString());
        for (const QString& name : EventCategoryNames())
            m_categoryCombo.AddString(name);
    }
    // Repeated because ResetContent emptied the combo after the first transfer; m_strCategory can
    // be shown now that its entry exists.
    UpdateData(FALSE);
    return TRUE;
}

void CEventFilterDlg::OnValueChanged()
{
    UpdateData(TRUE);
    CheckDlgButton(IDC_APPLY, BST_UNCHECKED);
}

// UpdateData does not cover m_nMode, so the value set here survives the transfer in
// OnValueChanged.
void CEventFilterDlg::OnModeChanged(int mode)
{
    m_nMode = mode;
    OnValueChanged();
}

void CEventFilterDlg::OnApply()
{
    // Without a parent nobody can take the filter, so the check marks are left as they are.
    if (!GetParent())
        return;
    CheckDlgButton(IDC_APPLY, BST_CHECKED);
    CheckDlgButton(IDC_ALL, BST_UNCHECKED);
    CEventFilter filter;
    filter.mode = m_nMode;
    FillFilter(filter);
    SendFilter(filter);
}

// Resets the controls and then takes the same way as OnApply. The filter's mode is not set from
// m_nMode, so the radio buttons have no say here.
void CEventFilterDlg::OnAll()
{
    const Moment clock = ExchangeClockNow();
    Moment from = clock;
    AddToMoment(from, kMomentSeconds, -kEventDefaultSeconds);
    ShowPickerMoment(m_fromPicker, from);
    ShowPickerMoment(m_toPicker, clock);
    m_strWks.clear();
    m_strFirm.clear();
    m_strCategory.clear();
    m_strSeverity.clear();
    m_strIn.clear();
    m_strOut.clear();
    // The emptied members must reach the controls before FillFilter, whose UpdateData(TRUE) would
    // otherwise read the old texts back.
    UpdateData(FALSE);
    CEventFilter filter;
    FillFilter(filter);
    SendFilter(filter);
}

// The clock is read once, so both defaults belong to the same instant: at 14:30:00 two unset
// pickers give 14:20:00 to 14:30:00.
void CEventFilterDlg::FillFilter(CEventFilter& filter)
{
    const Moment clock = ExchangeClockNow();
    Moment defaultFrom = clock;
    AddToMoment(defaultFrom, kMomentSeconds, -kEventDefaultSeconds);
    UpdateData(TRUE);
    // Each picker is settled by itself, so a chosen start can go with a default end. A default is
    // also written into the picker, which makes it a fixed moment for the next apply rather than
    // one that moves with the clock.
    const auto take = [](CDTPicker& picker, const Moment& fallback, Moment& out) {
        const QString text = GetDatePickerMoment(picker);
        if (text.isEmpty()) {
            ShowPickerMoment(picker, fallback);
            out = fallback;
        } else {
            ParseMoment(text, out);
        }
    };
    take(m_fromPicker, defaultFrom, filter.From);
    take(m_toPicker, clock, filter.To);
    filter.firm = m_strFirm;
    filter.wks = m_strWks;
    filter.category = m_strCategory;
    filter.m_strSeverity = m_strSeverity;
    filter.in_msg = m_strIn;
    filter.out_msg = m_strOut;
}

// The message must be sent, not posted: the filter is a local of OnApply or OnAll and is gone once
// they return. The "all" button is unchecked on each send, so it does not stay pressed.
void CEventFilterDlg::SendFilter(CEventFilter& filter)
{
    CheckDlgButton(IDC_ALL, BST_UNCHECKED);
    Window* parent = GetParent();
    if (!parent || !parent->GetSafeHwnd())
        return;
    parent->SendMessage(WM_FE_NOTIFY, reinterpret_cast<WPARAM>(&filter), 0);
}
