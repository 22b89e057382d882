/*
 * Runs the IPO bid dialog, moving the bid's fields between the controls and CIPOBidRules and
 * reacting to choices, typing and table changes. A typical handler reads the controls with
 * ExchangeData(true), works on the shared fields and writes them back with ExchangeData(false). A
 * new instrument goes through OnIssueChanged, a new customer through OnCustomerChanged, and both
 * call UpdateMoney, which also recomputes the amount. m_bReady mutes the edit notices while the
 * dialog writes its own controls, and m_bBound tells that the number edits are attached. The
 * buttons send through RunBid, which stops at an unreadable number.
 */
#include "ipo/IPODlg.h"

#include "tables/Asset.h"
#include "tables/CurRate.h"
#include "tables/IssuePrice.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ReferenceLists.h"
#include "tables/ValueText.h"
#include "toolkit/colours/AppColorTable.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/dialogs/DecimalExchange.h"
#include "toolkit/localisation/Localization.h"

#include "link/Bcd.h"
#include "link/Link.h"
#include "link/XHandle.h"
#include "link/MomentText.h"
#include "orders/ConvertCurrencyValue.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dc.h"
#include "platform/ui/GdiConstants.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/post/PrivateMessages.h"

#include <cstring>

namespace {

constexpr UINT kIPODlgClosedText = 5325;
constexpr int kIPODlgMenuFlags = 0x80;
constexpr int kIPODlgCurrencyFolder = 10;

bool IPODlgLookUpIssue(const QString& name, CIssuesWideItem& issue)
{
    issue.name = name;
    return !name.isEmpty() && LookupIssue(issue);
}

QString IPODlgMoneyText(const std::uint8_t* value)
{
    char text[BcdTextCapacity(kBcdMoney, 2) + 2] = {};
    BcdToTextA(text, value, kBcdMoney, 2);
    return QString::fromLatin1(text);
}

// A fixed-size field may fill its whole array with no ending zero, so the read stops at size.
QString IPODlgFieldText(const char* field, std::size_t size)
{
    return QString::fromLatin1(field, static_cast<qsizetype>(strnlen(field, size)));
}

template <std::size_t N>
void IPODlgCopyField(char (&to)[N], const char (&from)[N])
{
    std::memcpy(to, from, N);
}

// The money asset's name: the value of the pay condition named so ("U" -> "USD").
QString IPODlgMoneyName(const QString& payCondition)
{
    CPayConditionDataObject* conditions = g_pPayConditionDataObject;
    if (!conditions || payCondition.isEmpty())
        return {};
    const TableLock lock = conditions->LockRows();
    for (int row = 0; conditions->SelectItem(row); ++row)
        if (conditions->Current().item_name == payCondition)
            return conditions->Current().item_value;
    return {};
}

}  // namespace

CIPODlg::CIPODlg(StreamRegistry& registry, Window* parent)
    : CFECurDlg(FE_VIEWRATE | FE_DROPTARGET, IDD_IPO, parent), CIPOBidRules(registry), m_moneyWatch(registry),
      m_list(kIPOBidsWndFlags, &m_bid.OwnOrders()), m_customers(registry), m_issueCombo(&m_issues, 0, 1),
      m_pCustomerCombo(std::make_unique<CFUAutoCompleteCBEx>(&m_customers, 0)), m_issues(registry)
{
    m_issues.Open(1);
    // There is no window yet: OnIssueChanged skips its window part, and the empty instrument name
    // ends UpdateMoney once its texts are cleared.
    ResetFields();
    m_bid.Reopen();

    MapMessage(WM_FE_SETVIEWRATE, &CIPODlg::OnSetViewRateMessage);
    MapMessage(WM_FE_WATCHCHANGED, &CIPODlg::OnWatchChanged);
    MapMessage(WM_FE_SELCHANGED, &CIPODlg::OnSelChanged);
    // The list's own menu only: the dialog adds nothing to it.
    MapMessage(WM_FE_BUILDCONTEXTMENU, [](WPARAM, LPARAM) -> LRESULT { return 1; });
    MapControl(CBN_SELCHANGE, IDC_IPO_ISSUE, &CIPODlg::OnIssueSelected);
    MapControl(CBN_SELCHANGE, IDC_IPO_CUSTOMER, &CIPODlg::OnCustomerSelected);
    MapControlRange(BN_CLICKED, IDC_IPO_LIMIT, IDC_IPO_MARKET, [this](UINT) { OnOrderKind(); });
    MapCommand(IDC_IPO_SEND, &CIPODlg::OnSend);
    MapCommand(IDC_IPO_SEND_NEW, &CIPODlg::OnSendAsNew);
    MapCommand(IDC_IPO_WITHDRAW, &CIPODlg::OnWithdraw);
    MapCommand(IDC_IPO_RESET, &CIPODlg::OnReset);
    // Leaving one of these edits writes all fields back in their proper form. Yield and Max Amount
    // have no notice here and are read at the next ExchangeData(true).
    for (UINT id : {IDC_IPO_PRICE, IDC_IPO_QUANTITY, IDC_IPO_AMOUNT, IDC_IPO_MARKET_AMOUNT})
        MapControl(EN_KILLFOCUS, id, &CIPODlg::OnEditKillFocus);
    MapControl(EN_CHANGE, IDC_IPO_PRICE, &CIPODlg::OnPriceChange);
    MapControl(EN_CHANGE, IDC_IPO_QUANTITY, &CIPODlg::OnQuantityChange);
    MapControl(EN_CHANGE, IDC_IPO_AMOUNT, &CIPODlg::OnAmountChange);
    MapControl(EN_CHANGE, IDC_IPO_MARKET_AMOUNT, &CIPODlg::OnAmountChange);
}

// The window is destroyed while the object is still a whole CIPODlg; from a base destructor the
// OnDestroy override would no longer be reached.
CIPODlg::~CIPODlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
    m_bid.OwnOrders().m_pNotifyWnd = Hwnd{};
}

// --- creation, layout and colours

int CIPODlg::OnCreate(CREATESTRUCT* cs)
{
    const int result = CFECurDlg::OnCreate(cs);
    m_moneyBrush.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    return result;
}

void CIPODlg::OnDestroy()
{
    m_moneyBrush.DeleteObject();
    // Nothing is posted to a window that is gone.
    m_bid.OwnOrders().m_pNotifyWnd = Hwnd{};
    // Stops the watch and clears both flags before the base goes on: DoDataExchange then leaves
    // the number edits alone, and TakeEdit and EnableControls return at once.
    m_moneyWatch.SetObjectId(0, Hwnd{});
    m_bBound = false;
    m_bReady = 0;
    CFECurDlg::OnDestroy();
}

BOOL CIPODlg::OnInitDialog()
{
    CFECurDlg::OnInitDialog();
    LocalizeDialog(IDD_IPO, this);
    m_memoCombo.SetHistory(&GetMemoHistory());
    m_memoCombo.SubclassDlgItem(IDC_IPO_MEMO, this);
    m_memoCombo.LimitText(31);
    m_issueCombo.SubclassDlgItem(IDC_IPO_ISSUE, this);
    m_issueCombo.SetAnyItem(false);
    m_issueCombo.Refill();
    m_pCustomerCombo->SubclassDlgItem(IDC_IPO_CUSTOMER, this);
    m_pCustomerCombo->ShowWindow(SW_SHOW);
    const std::pair<CBcdEdit*, UINT> edits[] = {
        {&m_amountEdit, IDC_IPO_AMOUNT},       {&m_availableEdit, IDC_IPO_AVAILABLE},
        {&m_blockedEdit, IDC_IPO_BLOCKED},     {&m_totalEdit, IDC_IPO_TOTAL},
        {&m_initialEdit, IDC_IPO_INITIAL},     {&m_maxAmountEdit, IDC_IPO_MAX_AMOUNT},
        {&m_marketAmountEdit, IDC_IPO_MARKET_AMOUNT}, {&m_priceEdit, IDC_IPO_PRICE},
        {&m_yieldEdit, IDC_IPO_YIELD},         {&m_quantityEdit, IDC_IPO_QUANTITY}};
    for (const auto& [edit, id] : edits)
        edit->SubclassDlgItem(id, this);
    // Set only now that all ten edits are attached; until then DoDataExchange stops before the
    // numbers.
    m_bBound = true;
    m_bid.OwnOrders().m_pNotifyWnd = GetSafeHwnd();
    if (!m_list.Create(QString(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 0, 0}, this, IDD_IPO))
        return FALSE;
    PlaceList();
    // Has to come before EnableControls, which does nothing while this is 0.
    m_bReady = 1;
    EnableControls();
    OnIssueChanged();
    ExchangeData(false);
    return TRUE;
}

void CIPODlg::OnSize(UINT type, int cx, int cy)
{
    CFECurDlg::OnSize(type, cx, cy);
    PlaceList();
}

// The list lies on its disabled frame, 2 pixels in at the top left and 3 at the bottom right.
void CIPODlg::PlaceList()
{
    Window* frame = GetSafeHwnd() ? GetDlgItem(IDC_IPO_LIST_FRAME) : nullptr;
    if (!frame || !m_list.GetSafeHwnd())
        return;
    RECT r;
    frame->GetWindowRect(&r);
    ScreenToClient(&r);
    // The 5 is the sum of both margins: a frame from 10 to 210 gives a list that starts at 12 with
    // width 195 and ends at 207.
    m_list.MoveWindow(r.left + 2, r.top + 2, r.right - r.left - 5, r.bottom - r.top - 5, TRUE);
    m_list.Invalidate();
}

// The two money controls are painted with the brush that UpdateMoneyCurrency keeps in the colour
// of the customer's currency. Edits and list boxes go past CFECurDlg straight to CFEDlg.
const Brush* CIPODlg::OnCtlColor(Dc* dc, Window* control, UINT ctlColor)
{
    const int id = control ? control->GetDlgCtrlID() : 0;
    if (id == static_cast<int>(IDC_IPO_MONEY) || id == static_cast<int>(IDC_IPO_MONEY_CURRENCY)) {
        dc->SetBkMode(TRANSPARENT);
        return &m_moneyBrush;
    }
    if (ctlColor == CTLCOLOR_EDIT || ctlColor == CTLCOLOR_LISTBOX)
        return CFEDlg::OnCtlColor(dc, control, ctlColor);
    return CFECurDlg::OnCtlColor(dc, control, ctlColor);
}

void CIPODlg::OnOK()
{
    CFECurDlg::OnOK();
    ClearActiveMark();
}

void CIPODlg::OnCancel()
{
    CFECurDlg::OnCancel();
    ClearActiveMark();
}

// The main window's active toolkit window is this dialog no more.
void CIPODlg::ClearActiveMark()
{
    // The first message has the main window put its active handle into active; the second clears
    // the mark. It is sent only when that handle is this dialog's, so another window's mark stays.
    Window* main = AfxGetMainWnd();
    if (!main || !GetSafeHwnd())
        return;
    Hwnd active;
    main->SendMessage(WM_FE_ACTIVEWINDOW, 1, reinterpret_cast<LPARAM>(&active));
    if (active && active == GetSafeHwnd())
        main->SendMessage(WM_FE_ACTIVEWINDOW, 0, 0);
}

// --- data exchange

void CIPODlg::DoDataExchange(DataExchange* dx)
{
    CFECurDlg::DoDataExchange(dx);
    // No instrument shows none: the plain exchange would choose the first one.
    if (!dx->m_bSaveAndValidate && m_strIssueName.isEmpty() && m_issueCombo.GetSafeHwnd())
        m_issueCombo.SetCurSel(-1);
    else
        DDX_DataKeyCombo(dx, IDC_IPO_ISSUE, m_strIssueName);
    DDX_Text(dx, IDC_IPO_TOTAL_SHARES, m_strTotalShares);
    DDX_Text(dx, IDC_IPO_FULL_NAME, m_strFullName);
    DDX_Text(dx, IDC_IPO_CURRENCY, m_strCurrencyText);
    DDX_Text(dx, IDC_IPO_EFFECTIVE_DATE, m_strEffectiveDate);
    DDX_Text(dx, IDC_IPO_AUCTION_TYPE, m_strAuctionType);
    // Exactly: an empty text, or a customer code that begins another one, stays as it is.
    DDX_CBStringExact(dx, IDC_IPO_CUSTOMER, m_strCustomer);
    DDX_Radio(dx, IDC_IPO_LIMIT, m_nOrderKind);
    DDX_Check(dx, IDC_IPO_AON, WorkingBid().all_non);
    DDX_CBStringExact(dx, IDC_IPO_MEMO, m_strMemo);
    DDX_Text(dx, IDC_IPO_REPLY, m_strReply);
    DDX_Text(dx, IDC_IPO_STATUS, m_strStatus);
    if (!m_bBound)
        return;
    // Copied after the combo's exchange above, so that on a save the numbers are read for the
    // instrument just chosen, not the previous one.
    const QString issueName = m_strIssueName;
    const BcdTextConverter value = [issueName](QString& text, std::uint8_t* number, BcdFormat format, int direction) {
        ExchangeBcdValue(text, number, format, issueName, direction == kBcdTextLoad);
    };
    CQuoteData& bid = WorkingBid();
    DDX_BcdText(&value, bid.price, dx, m_priceEdit, kBcdPrice);
    DDX_BcdText(&value, bid.qty, dx, m_quantityEdit, kBcdQuantity);
    DDX_BcdText(&value, m_amount, dx, m_amountEdit, kBcdMoney);
    DDX_BcdText(&value, m_maxAmount, dx, m_maxAmountEdit, kBcdMoney);
    DDX_BcdText(&value, m_yield, dx, m_yieldEdit, kBcdPrice);
    DDX_BcdText(&value, m_marketAmount, dx, m_marketAmountEdit, kBcdMoney);
    DDX_ConvertString(m_availableEdit, dx, m_strAvailable);
    DDX_ConvertString(m_blockedEdit, dx, m_strBlocked);
    DDX_ConvertString(m_totalEdit, dx, m_strTotal);
    DDX_ConvertString(m_initialEdit, dx, m_strInitial);
}

// The flag goes to 0 around UpdateData because writing an edit raises the same EN_CHANGE as
// typing. The old value is put back, so a call made while it is 0 keeps it 0.
bool CIPODlg::ExchangeData(bool save)
{
    if (!GetSafeHwnd())
        return false;
    EnableControls();
    const int ready = m_bReady;
    m_bReady = 0;
    const bool done = UpdateData(save ? TRUE : FALSE) != FALSE;
    m_bReady = ready ? 1 : 0;
    return done;
}

void CIPODlg::EnableControls()
{
    if (!m_bReady || !GetSafeHwnd())
        return;
    m_bReady = 0;
    // The call is qualified because this method hides the rules' one of the same name. A tab stop
    // of kIPOStateUnchanged matches neither branch below, so the style stays.
    for (const IPOControlState& state : CIPOBidRules::EnableControls()) {
        Window* control = GetDlgItem(static_cast<int>(state.id));
        if (!control)
            continue;
        if (state.enabled != kIPOStateUnchanged)
            control->EnableWindow(state.enabled ? TRUE : FALSE);
        if (state.tabStop == 1)
            control->ModifyStyle(0, WS_TABSTOP);
        else if (state.tabStop == 0)
            control->ModifyStyle(WS_TABSTOP, 0);
    }
    m_bReady = 1;
}

// --- the instrument

void CIPODlg::ClearBidFields()
{
    // The instrument name is not cleared, since OnIssueSelected has just read it and goes on to
    // use it. This must run before OnIssueChanged, which works out the auction kind and status
    // again.
    m_strCustomer.clear();
    m_bid.Reset();
    SetBcdZero(m_amount, kBcdMoney);
    SetBcdZero(m_maxAmount, kBcdMoney);
    SetBcdZero(m_marketAmount, kBcdMoney);
    SetBcdZero(m_yield, kBcdPrice);
    m_strAvailable.clear();
    m_strBlocked.clear();
    m_strTotal.clear();
    m_strInitial.clear();
    m_strTotalShares.clear();
    m_strEffectiveDate.clear();
    m_strFullName.clear();
    AuctionKind.clear();
    m_strAuctionType.clear();
    m_strMemo.clear();
    m_strReply.clear();
    m_strCurrencyText.clear();
    m_strStatus.clear();
    m_nOrderKind = kIPOLimitBid;
}

void CIPODlg::OnIssueSelected()
{
    ExchangeData(true);
    ClearBidFields();
    CIssuesWideItem issue;
    if (IPODlgLookUpIssue(m_strIssueName, issue)) {
        // A precision below 2 is replaced by GetPricePrecision(), and a negative fraction becomes
        // -1. With prec 8 and frac 3 the edit gets at most 8 digits and a fraction of 3.
        int total = issue.prec;
        if (total < 2)
            total = GetPricePrecision();
        const int fraction = issue.frac < 0 ? -1 : issue.frac;
        m_priceEdit.SetDigitLimits(-1, fraction);
        m_priceEdit.SetMaxDigits(total > 0 ? total : 0, fraction);
        FilterCustomers(issue);
        m_strFullName = issue.full_name;
        m_strEffectiveDate = FormatMomentDateTimeLong(issue.end_ipo);
        FormatQuantityShort(m_strTotalShares, issue.total_amt, false);
    } else {
        // The full width of a 16.5 price: 16 digits, 11 before the point and 5 after it.
        m_priceEdit.SetMaxDigits(16, 5);
        m_priceEdit.SetDigitLimits(11, 5);
    }
    // The order matters: ApplyYieldEntry asks IsYieldAuction, and the kind it tests is set by
    // OnIssueChanged.
    OnIssueChanged();
    ApplyYieldEntry();
    ExchangeData(false);
}

void CIPODlg::FilterCustomers(const CIssuesWideItem& issue)
{
    const bool renamed = m_customers.m_strAltKey != m_strIssueName;
    m_customers.m_strAltKey = m_strIssueName;
    const bool refiltered =
        m_customers.CurrencyFilter() != issue.settl_currency || m_customers.AccountsFilter() != issue.depo_accounts;
    // At most one of these runs. With filter and name unchanged the list is left alone, so
    // OnCustomerChanged can come here each time without refilling it.
    if (refiltered)
        m_customers.SetFilter(issue.settl_currency, issue.depo_accounts);
    else if (renamed)
        m_customers.Reopen();
    try {
        // Waiting with a table lock held could keep out the very rows waited for, so a thread that
        // holds one goes on with the rows there are.
        if (!TableLock::HeldByThisThread())
            m_customers.WaitSynchronized(kCustomersWait);
    } catch (const XHandle&) {
        // Filled as its rows come.
    }
}

void CIPODlg::OnIssueChanged()
{
    ReadIssueFlags();
    SetMenuFlags(kIPODlgMenuFlags);
    m_list.SetListMenuFlags(kIPODlgMenuFlags);
    if (GetSafeHwnd()) {
        // Sent, not posted, so the view currency is settled before the money below is worked out.
        // The handler ignores both parameters and finds the currency itself.
        SendMessage(WM_FE_SETVIEWRATE, 0, 0);
        SetDlgItemText(IDC_IPO_STATUS, MakeLocalizedString(kIPODlgClosedText));
        UpdateMoneyCurrency();
    }
    m_bid.SetIssue(m_strIssueName);
    // Comes before UpdateMoney because RecomputeAmount treats AUC_A differently.
    ApplyAuctionKind();
    UpdateMoney();
}

LRESULT CIPODlg::OnSetViewRateMessage(WPARAM, LPARAM)
{
    CIssuesWideItem issue;
    const bool auction = IPODlgLookUpIssue(m_strIssueName, issue) && issue.IsAuctionIssue();
    const QString currency = auction ? issue.price_currency : QStringLiteral("USD");
    m_strCurrencyText = currency;
    m_strViewCurrency = currency;
    SetDlgItemText(IDC_IPO_CURRENCY, currency);
    // The currency is passed by address, so it has to live through the call. The currency fields
    // above stay set even when this returns 0.
    if (!OnSetViewRate(reinterpret_cast<WPARAM>(&currency), 0))
        return 0;
    OnCustomerChanged();
    if (m_bReady)
        ExchangeData(false);
    return 1;
}

// --- the customer and the money

bool CIPODlg::FindCustomer(CTinySettlPairItem& row)
{
    if (m_strCustomer.isEmpty())
        return false;
    row = CTinySettlPairItem(m_strCustomer);
    return m_customers.Find(row);
}

void CIPODlg::OnCustomerSelected()
{
    ExchangeData(true);
    OnCustomerChanged();
    m_bid.SetCustomer(m_strCustomer);
    ExchangeData(false);
}

// A customer cannot stand without an instrument. One not in the list keeps its code but loses the
// pay condition, and UpdateMoney then has no asset to show.
void CIPODlg::OnCustomerChanged()
{
    CIssuesWideItem issue;
    if (!m_strIssueName.isEmpty()) {
        if (IPODlgLookUpIssue(m_strIssueName, issue))
            FilterCustomers(issue);
    } else {
        m_strCustomer.clear();
    }
    CTinySettlPairItem row;
    const bool found = FindCustomer(row);
    SetPayCondition(found, found ? row.curr_code : QString());
    m_bid.SetCustomer(m_strCustomer);
    UpdateMoney();
    UpdateMoneyCurrency();
}

void CIPODlg::UpdateMoneyCurrency()
{
    if (!GetSafeHwnd())
        return;
    CTinySettlPairItem row;
    COLORREF colour = GetSysColor(COLOR_BTNFACE);
    if (FindCustomer(row)) {
        SetDlgItemText(IDC_IPO_MONEY_CURRENCY, row.curr_code);
        colour = GetAppColor(kIPODlgCurrencyFolder, FindColorIdByName(row.curr_code));
    } else {
        SetDlgItemText(IDC_IPO_MONEY_CURRENCY, QString());
    }
    // The old brush is released before the new one is made. Both controls are invalidated because
    // the colour changes only when OnCtlColor runs again.
    m_moneyBrush.DeleteObject();
    m_moneyBrush.CreateSolidBrush(colour);
    for (UINT id : {IDC_IPO_MONEY, IDC_IPO_MONEY_CURRENCY})
        if (Window* control = GetDlgItem(static_cast<int>(id)))
            control->Invalidate();
}

// Beyond the money texts this also refreshes m_amount, which is how a typed price and quantity
// take effect. The texts are cleared first, so an unknown instrument or customer leaves them
// empty.
void CIPODlg::UpdateMoney()
{
    m_strAvailable.clear();
    m_strBlocked.clear();
    m_strTotal.clear();
    m_strInitial.clear();
    CIssuesWideItem issue;
    if (!IPODlgLookUpIssue(m_strIssueName, issue))
        return;
    CSettlPairItem pair(issue.depo_accounts, m_strCustomer);
    if (m_strCustomer.isEmpty() || !LookupSettlPair(pair))
        return;
    // The key names one money asset: own firm, currency name, type 'M', the pair's bank fields and
    // an instrument code of 12 spaces. Find fills in the id and the amounts.
    CAssetMyFirmItem key;
    key.SetFirmName(g_strLoginName1.Get());
    key.SetName(IPODlgMoneyName(PayCondition));
    key.active_type = 'M';
    IPODlgCopyField(key.code, pair.bank_code);
    IPODlgCopyField(key.acct_num, pair.bank_num);
    IPODlgCopyField(key.accounts, pair.bank_accounts);
    std::memset(key.i_code, ' ', 12);
    if (!PayCondition.isEmpty() && g_pAssetMyFirmDataObject && g_pAssetMyFirmDataObject->Find(key)) {
        // The watched record may be newer than the firm's assets list: its change can arrive first.
        if (CAssetItem watched; m_moneyWatch.GetObjectId() == static_cast<int>(key.id) && m_moneyWatch.GetObject(watched)) {
            CopyBcd(key.free, watched.free, kBcdMoney);
            CopyBcd(key.blocked, watched.blocked, kBcdMoney);
            CopyBcd(key.initial, watched.initial, kBcdMoney);
        }
        m_strAvailable = IPODlgMoneyText(key.free);
        m_strBlocked = IPODlgMoneyText(key.blocked);
        // From here a change of this asset comes back as WM_FE_WATCHCHANGED, and OnWatchChanged
        // runs this method again.
        m_moneyWatch.SetObjectId(static_cast<int>(key.id), GetSafeHwnd());
        RecomputeAmount();
        // Total and initial appear only with a bid amount. Free 1000.00 and blocked 250.00 give a
        // total of 1250.00; a sum that does not fit leaves the total empty.
        if (!IsBcdZero(m_amount, kBcdMoney) && !m_strAvailable.isEmpty()) {
            std::uint8_t total[13];
            if (AddBcd(total, kBcdMoney, key.free, kBcdMoney, key.blocked, kBcdMoney) == kResultOk)
                m_strTotal = IPODlgMoneyText(total);
            m_strInitial = IPODlgMoneyText(key.initial);
        }
    } else {
        // No money shown: no money watched.
        m_moneyWatch.SetObjectId(0, Hwnd{});
    }
    // Last, because the send buttons depend on the amount just recomputed.
    EnableControls();
}

// --- the own bids

LRESULT CIPODlg::OnSelChanged(WPARAM wParam, LPARAM)
{
    m_bid.ClearWorking();
    if (!m_bid.SelectRow(static_cast<int>(wParam)))
        return 0;
    const CMyQuoteItem chosen = m_bid.m_found;
    CQuoteData& bid = WorkingBid();
    bid = chosen;
    EditedBidId() = chosen.id;
    m_strCustomer = chosen.settl_pair;
    m_nOrderKind = chosen.order_type == 0 ? kIPOMarketBid : kIPOLimitBid;
    PayCondition = chosen.paycond.trimmed();
    CIssuesWideItem issue;
    const bool known = IPODlgLookUpIssue(m_strIssueName, issue);
    if (known && issue.issue_type != 1 && issue.issue_type != 4) {
        ConvertCurrencyValue(bid.price, issue.price_currency, issue, m_strViewCurrency, kConvertPrice);
        ConvertCurrencyValue(bid.max_asset, issue.price_currency, issue, m_strViewCurrency, kConvertAmount);
    }
    std::uint8_t amount[13];
    // This amount stands unless a conversion succeeds, which uses its own buffer so that a failed
    // one changes nothing.
    CopyBcd(amount, bid.max_asset, kBcdMoney);
    CSettlPairItem pair(issue.depo_accounts, m_strCustomer);
    if (known && LookupSettlPair(pair) && !IsYieldAuction()) {
        CurRate pairRate(IPODlgFieldText(pair.curr_code, sizeof pair.curr_code));
        pairRate.Lookup();
        if (GetViewRate().IsValid() && pairRate.IsValid()) {
            try {
                std::uint8_t converted[13];
                if (ConvertCurrencyAmount(GetViewRate(), kBcdMoney, pairRate, bid.max_asset, converted) == kResultOk)
                    CopyBcd(amount, converted, kBcdMoney);
            } catch (const XHandle&) {
                // Shown as the exchange keeps it.
            }
        }
    }
    // An order has one max_asset for either kind of bid, so both fields get it and the order kind
    // decides which is sent.
    CopyBcd(m_marketAmount, amount, kBcdMoney);
    CopyBcd(m_maxAmount, amount, kBcdMoney);
    m_strMemo = bid.memo;
    UpdateMoney();
    UpdateMoneyCurrency();
    if (IsYieldAuction()) {
        // The stored price of a yield auction is the yield; it is moved out before the nominal
        // takes its place.
        CopyBcd(m_yield, bid.price, kBcdPrice);
        if (known)
            CopyBcd(bid.price, issue.nominal, kBcdPrice);
    }
    // Computed again because UpdateMoney ran while the price of a yield auction still held the
    // yield. A nominal of 1000 and a quantity of 5 give 5000.00.
    if (MultiplyBcd(m_amount, kBcdMoney, bid.price, kBcdPrice, bid.qty, kBcdQuantity) != kResultOk)
        SetBcdZero(m_amount, kBcdMoney);
    ExchangeData(false);
    return 0;
}

LRESULT CIPODlg::OnWatchChanged(WPARAM wParam, LPARAM lParam)
{
    const auto* sender = reinterpret_cast<const CFEDataObject*>(wParam);
    if (sender == &m_moneyWatch) {
        const TableLock lock = m_moneyWatch.LockRows();
        UpdateMoney();
        ExchangeData(false);
    } else if (sender == &Bids()) {
        const TableLock lock = Bids().LockRows();
        // Any bid of the instrument gone: back to entering a new one.
        if (lParam == 2)
            EditedBidId() = 0;
        UpdateMoney();
        // When the id was set to 0, this also disables Send and Withdraw.
        ExchangeData(false);
    }
    return 0;
}

// --- what the user types

void CIPODlg::ShowTotals()
{
    // Writes these two edits alone: a full ExchangeData(false) would also rewrite the edit the
    // user is typing in.
    m_totalEdit.SetValue(m_strTotal);
    m_initialEdit.SetValue(m_strInitial);
}

void CIPODlg::ShowIssuePrice()
{
    CIssuesWideItem issue;
    if (!IPODlgLookUpIssue(m_strIssueName, issue))
        issue = CIssuesWideItem();
    QString text;
    FormatIssuePriceText(kBcdPrice, WorkingBid().price, text, issue);
    m_priceEdit.SetValue(text);
}

// The amounts the edits show for price x quantity: Max Amount always, Amount for a limit bid.
void CIPODlg::ShowPriceTimesQuantity()
{
    std::uint8_t total[13];
    const CQuoteData& bid = WorkingBid();
    // Only the edits change here; the fields follow at the next save. A price of 99.5 and a
    // quantity of 200 show 19900.00, and a product too large shows zero.
    if (MultiplyBcd(total, kBcdMoney, bid.price, kBcdPrice, bid.qty, kBcdQuantity) != kResultOk)
        SetBcdZero(total, kBcdMoney);
    const QString text = IPODlgMoneyText(total);
    m_maxAmountEdit.SetValue(text);
    if (m_nOrderKind == kIPOLimitBid)
        m_amountEdit.SetValue(text);
}

// What every edit notice does first: the fields saved, the money and the totals shown again. False
// while the dialog updates itself.
bool CIPODlg::TakeEdit()
{
    if (!m_bReady || !m_bBound)
        return false;
    // The save comes first so that UpdateMoney works from what was typed. Unlike RunBid, this goes
    // on when a number does not read.
    ExchangeData(true);
    UpdateMoney();
    ShowTotals();
    return true;
}

void CIPODlg::OnPriceChange()
{
    if (TakeEdit())
        ShowPriceTimesQuantity();
}

void CIPODlg::OnQuantityChange()
{
    if (!TakeEdit())
        return;
    // UpdateMoney has the price of a market bid follow from amount / quantity, for example
    // 10000.00 / 40 = 250, and the product below is taken from that price.
    if (m_nOrderKind == kIPOMarketBid)
        ShowIssuePrice();
    ShowPriceTimesQuantity();
}

// Serves both the Amount and the Market Amount edit. A limit bid needs no more than TakeEdit,
// since its price does not follow from an amount.
void CIPODlg::OnAmountChange()
{
    if (TakeEdit() && m_nOrderKind == kIPOMarketBid)
        ShowIssuePrice();
}

void CIPODlg::OnEditKillFocus()
{
    if (TakeEdit())
        ExchangeData(false);
}

void CIPODlg::OnOrderKind()
{
    ExchangeData(true);
    // FillOrder passes this flag on for either kind, and a market bid has its AON box disabled, so
    // it must not stay set.
    if (m_nOrderKind == kIPOMarketBid)
        WorkingBid().all_non = 0;
    // ExchangeData set the controls from the old kind before it read the radios; this applies the
    // new one.
    EnableControls();
    UpdateMoney();
    ExchangeData(false);
}

// --- the buttons

void CIPODlg::RunBid(int kind)
{
    // A number that does not read is never sent.
    if (!ExchangeData(true))
        return;
    // The fields are shown again whatever came of it, so the reply line tells of a refusal too.
    DoTransaction(kind);
    ExchangeData(false);
}

void CIPODlg::OnReset()
{
    ResetFields();
    ExchangeData(false);
}

// The name goes first: OnIssueChanged then finds no instrument and falls back to no auction kind
// and a closed status.
void CIPODlg::ResetFields()
{
    m_strIssueName.clear();
    ClearBidFields();
    OnIssueChanged();
}

void CIPODlg::RepaintReply()
{
    if (!GetSafeHwnd())
        return;
    SetDlgItemText(IDC_IPO_REPLY, m_strReply);
    // UpdateWindow paints at once, without waiting for the message loop.
    if (Window* reply = GetDlgItem(IDC_IPO_REPLY))
        reply->UpdateWindow();
}

void CIPODlg::SaveMemoToHistory()
{
    if (m_memoCombo.GetSafeHwnd())
        m_memoCombo.SaveToHistory();
}
