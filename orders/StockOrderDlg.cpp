/*
 * Runs the order page that the buy and sell pages share. The controls and the members, above all
 * m_quote.m_order, mirror each other: a handler usually calls SaveControls, changes the members,
 * lets RefreshDialog work out what depends on them, and calls LoadControls to show the result.
 * While m_bExchanging is set the handlers ignore control notifications, so the page's own writes
 * do not come back as user input. A send button goes through the order check to DoTransaction,
 * which calls back ComposeRequest and then OnReply. Picking an instrument and asking for a yield
 * are delayed by timers.
 */
#include "orders/StockOrderDlg.h"

#include "orders/ConvertCurrencyValue.h"
#include "orders/NamedBox.h"
#include "orders/OrderCheck.h"
#include "orders/OrderFormParts.h"
#include "orders/OrderHelpers.h"
#include "orders/OrderPictures.h"
#include "orders/PortfolioDlg.h"
#include "orders/YieldRequest.h"
#include "orders/resources/PortfolioSymbols.h"
#include "orders/resources/StockOrderSymbols.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/ShellServices.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/dialogs/DecimalExchange.h"
#include "toolkit/dialogs/PopUpWarning.h"
#include "toolkit/dialogs/TransactionReply.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/CustomerChoiceSymbols.h"

#include "link/Bcd.h"
#include "platform/comm/Larnix.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dc.h"
#include "platform/ui/GdiConstants.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/ExchangeClock.h"
#include "tables/Bond.h"
#include "tables/DayOffDataObject.h"
#include "tables/DefaultCustomer.h"
#include "tables/IssuePrice.h"
#include "tables/IssueTexts.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ReferenceLists.h"
#include "tables/RoundBcdToScale.h"
#include "tables/TableServices.h"
#include "tables/TokenLists.h"
#include "tables/ValueText.h"

#include <atomic>
#include <cstring>

namespace {

constexpr std::uint32_t kStockOrderAllOrNone = 0x10;
constexpr std::uint32_t kStockOrderMarket = 0x20;
constexpr std::uint32_t kStockOrderStops = 0x80;
constexpr std::uint32_t kStockOrderAssetChoice = 0x200;
constexpr std::uint32_t kStockOrderTPlusN = 0x400;
constexpr std::uint32_t kStockOrderLoa = 0x200000;

constexpr UINT kStockOrderBitmapFavourites = kOrderPictureFavourites;
constexpr UINT kStockOrderBitmapUp = kOrderPictureUp;
constexpr UINT kStockOrderBitmapDown = kOrderPictureDown;
constexpr UINT kStockOrderBitmapPortfolio = kOrderPicturePortfolio;

// The price line's and the stop line's steps: id and count.
struct StockOrderStep {
    UINT id;
    int count;
    bool stop;
};
// MapPageMessages maps each id and OnStepCommand looks up its count here. A new step button needs
// a row in this table and its id in the lists that EnableOrderControls switches.
constexpr StockOrderStep kStockOrderSteps[] = {
    {IDC_SO_PRICE_UP1, 1, false},       {IDC_SO_PRICE_UP5, 5, false},       {IDC_SO_PRICE_UP10, 10, false},
    {IDC_SO_PRICE_DOWN1, -1, false},    {IDC_SO_PRICE_DOWN5, -5, false},    {IDC_SO_PRICE_DOWN10, -10, false},
    {IDC_SO_STOP_UP1, 1, true},         {IDC_SO_STOP_UP5, 5, true},         {IDC_SO_STOP_UP10, 10, true},
    {IDC_SO_STOP_DOWN1, -1, true},      {IDC_SO_STOP_DOWN5, -5, true},      {IDC_SO_STOP_DOWN10, -10, true},
};

// Null means that ComputeAccruedInterest takes the time from ExchangeClockNow; SetStockOrderClock
// puts another clock in its place.
std::atomic<StockOrderClock> g_stockOrderClock{nullptr};

QString StockOrderDecimalText(const std::uint8_t* value, BcdFormat format)
{
    char text[64] = {};
    BcdToTextA(text, value, format);
    return QString::fromLatin1(text);
}

}  // namespace

void SetStockOrderClock(StockOrderClock clock) { g_stockOrderClock = clock; }

// The list and the combos are handed the addresses of m_quote's own orders, m_pairs and m_assets,
// so those members must be declared before them and outlive them. No window exists yet:
// ResetDialog runs here on the members alone.
CStockOrderDlg::CStockOrderDlg(int side, bool showGateOrders, UINT templateId, StreamRegistry& registry)
    : COrderFormDlg(FE_VIEWRATE | FE_DROPTARGET, templateId, IDC_SO_DELETE),
      m_quote(side, showGateOrders ? 1 : 0, registry),
      m_nSide(side),
      m_registry(registry),
      m_pairs(registry),
      m_assets(registry),
      m_list(&m_quote.OwnOrders()),
      m_issueCombo(g_pAnonymStockDataObject, 0, 0),
      m_customerCombo(&m_pairs, 0),
      m_payCombo(g_pPayShortConditionDataObject, 0, 1),
      m_assetCombo(&m_assets)
{
    m_quote.m_bAllWorkstations = showGateOrders ? 1 : 0;
    // Above par a bond yields less than nothing: the yields keep their sign.
    m_yieldEdit.AllowNegative();
    m_stopYieldEdit.AllowNegative();
    ResetDialog();
    m_bEnableEdit = GetTableServices().GetProfileInt("GateOrdersOptions", "EnableEdit", 0) != 0;
    MapPageMessages();
}

// The form is destroyed here, while the members its controls are bound to still exist; a base
// destructor would run after they are gone.
CStockOrderDlg::~CStockOrderDlg() { DestroyForm(); }

void CStockOrderDlg::MapPageMessages()
{
    MapCommandRange(IDC_SO_SEND, IDC_SO_SEND, [this](UINT id) { OnSendCommand(id); });
    MapCommandRange(IDC_SO_SEND_NEW, IDC_SO_SEND_NEW, [this](UINT id) { OnSendCommand(id); });
    MapCommandRange(IDC_SO_DELETE, IDC_SO_DELETE_EDIT, [this](UINT id) { OnSendCommand(id); });
    for (const StockOrderStep& step : kStockOrderSteps)
        MapCommandRange(step.id, step.id, [this](UINT id) { OnStepCommand(id); });
    MapCommand(IDC_SO_BEST_BID, [this] { OnBestPrice(false); });
    MapCommand(IDC_SO_BEST_ASK, [this] { OnBestPrice(false); });
    MapCommand(IDC_SO_BEST_STOP_BID, [this] { OnBestPrice(true); });
    MapCommand(IDC_SO_BEST_STOP_ASK, [this] { OnBestPrice(true); });
    MapControl(BN_CLICKED, IDC_SO_LIMIT, [this] { OnOrderTypeClicked(); });
    MapControl(BN_CLICKED, IDC_SO_MARKET, [this] { OnOrderTypeClicked(); });
    MapControl(BN_CLICKED, IDC_SO_STOP, [this] { OnOrderTypeClicked(); });
    MapControl(BN_CLICKED, IDC_SO_CS, [this] { OnCSClicked(); });
    MapControl(BN_CLICKED, IDC_SO_AON, [this] { OnDurationSelected(); });
    MapCommand(IDC_SO_PORTFOLIO, [this] { OnPortfolio(); });
    MapCommand(IDC_SO_FAVOURITE_CUSTOMERS, [this] { OnFavouriteCustomers(); });
    MapCommand(ID_FAVORITES_CUST, [this] { OnFavouriteCustomersKey(); });
    MapCommand(ID_FAVORITES_INSTR, [this] { OnFavouriteInstruments(); });
    MapCommandRange(ID_FAVORITE_INSTR0, ID_FAVORITE_INSTR9, [this](UINT id) { OnFavouriteInstrument(id); });
    MapCommandRange(ID_FAVORITE_CUST0, ID_FAVORITE_CUST9, [this](UINT id) { OnFavouriteCustomer(id); });

    MapControl(CBN_SELCHANGE, IDC_SO_INSTRUMENT, [this] { OnInstrumentSelected(); });
    for (const UINT id : {IDC_SO_ASSET, IDC_SO_PAY_CONDITION, IDC_SO_REGIME, IDC_SO_CUSTOMER})
        MapControl(CBN_SELCHANGE, id, [this] { OnRefreshingSelection(); });
    MapControl(CBN_EDITCHANGE, IDC_SO_CUSTOMER, [this] { OnCustomerTyped(); });
    MapControl(CBN_SELCHANGE, IDC_SO_DURATION, [this] { OnDurationSelected(); });
    for (const UINT id : {IDC_SO_PRICE, IDC_SO_STOP_PRICE, IDC_SO_QUANTITY, IDC_SO_RESERVE, IDC_SO_YIELD,
                          IDC_SO_STOP_YIELD})
        MapControlRange(EN_CHANGE, id, id, [this](UINT changed) { OnEditChanged(changed); });
    for (const UINT id : {IDC_SO_PRICE, IDC_SO_STOP_PRICE, IDC_SO_QUANTITY, IDC_SO_RESERVE})
        MapControl(EN_KILLFOCUS, id, [this] { OnEditLostFocus(); });

    MapMessage(WM_FE_YIELDREPLY, &CStockOrderDlg::OnYieldReply);
    MapMessage(WM_FE_SETVIEWRATE, &CStockOrderDlg::OnPageSetViewRate);
    MapMessage(WM_FE_SETVIEWRATEIFSET, &CStockOrderDlg::OnPageSetViewRateIfSet);
    MapMessage(WM_FE_INITVIEWRATE, &CStockOrderDlg::OnPageInitViewRate);
    MapMessage(WM_FE_SETTINGSCHANGED, &CStockOrderDlg::OnPageSettingsChanged);
    MapMessage(WM_FE_DEFCUSTCHANGED, &CStockOrderDlg::OnDefaultCustomerChanged);
    MapMessage(WM_FE_SELCHANGED, &CStockOrderDlg::OnOwnOrderFocused);
    MapMessage(WM_FE_WATCHCHANGED, &CStockOrderDlg::OnOwnOrdersChanged);
}

BOOL CStockOrderDlg::Create(Window* parent, const QString&)
{
    if (!CFECurDlg::Create(m_nIDTemplate, parent))
        return FALSE;
    if (!m_list.Create(QString(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 0, 0}, this, IDC_SO_OWN_ORDERS))
        return FALSE;
    m_list.ModifyStyle(0, WS_GROUP | WS_TABSTOP);
    m_quote.OwnOrders().m_pNotifyWnd = GetSafeHwnd();
    MoveOwnOrderList();
    RefreshDialog();
    LoadControls();
    return TRUE;
}

BOOL CStockOrderDlg::OnInitDialog()
{
    CFECurDlg::OnInitDialog();
    LocalizeDialog(m_nIDTemplate, this);
    LoadControls();
    m_memoCombo.SetHistory(&GetMemoHistory());
    m_memoCombo.SubclassDlgItem(IDC_SO_MEMO, this);
    m_memoCombo.LimitText(31);
    m_customerCombo.SubclassDlgItem(IDC_SO_CUSTOMER, this);
    m_customerCombo.ShowWindow(SW_SHOWNORMAL);
    m_nOwnOrderId = 0;
    SetViewCurrencyFromInstrument(false);
    m_assetCombo.SubclassDlgItem(IDC_SO_ASSET, this);
    m_payCombo.SetDataObject(g_pPayShortConditionDataObject);
    m_payCombo.SubclassDlgItem(IDC_SO_PAY_CONDITION, this);
    m_payCombo.Refill();
    m_issueCombo.SetDataObject(InstrumentTable());
    m_issueCombo.SubclassDlgItem(IDC_SO_INSTRUMENT, this);
    m_issueCombo.Refill();
    LoadBitmaps();
    EnableControl(IDC_SO_PORTFOLIO, false);
    EnableControl(IDC_SO_DURATION, false);
    for (const int id : {IDC_SO_PRICE_LABEL, IDC_SO_STOP_PRICE_LABEL})
        if (Window* label = GetDlgItem(id))
            label->ModifyStyle(WS_BORDER, 0);
    m_duration.Attach(GetDlgItem(IDC_SO_DURATION));
    m_regimeCombo.SubclassDlgItem(IDC_SO_REGIME, this);
    m_accel.LoadAccelerators(IDR_ENTRY_KEYS);
    m_bExchanging = false;
    ResetDialog();
    m_sendGuard.Reset();
    return TRUE;
}

void CStockOrderDlg::LoadBitmaps()
{
    // The number beside a control is an index into the picture list above it: 0 favourites, 1 up,
    // 2 down, 3 portfolio. Reordering that list changes the buttons' pictures.
    SetButtonPictures(m_bitmaps,
                      {kStockOrderBitmapFavourites, kStockOrderBitmapUp, kStockOrderBitmapDown,
                       kStockOrderBitmapPortfolio},
                      {{IDC_SO_BEST_BID, 1},
                       {IDC_SO_BEST_STOP_BID, 1},
                       {IDC_SO_BEST_ASK, 2},
                       {IDC_SO_BEST_STOP_ASK, 2},
                       {IDC_SO_PORTFOLIO, 3},
                       {IDC_SO_FAVOURITE_CUSTOMERS, 0},
                       {IDC_SO_FAVOURITE_INSTRUMENTS, 0}});
}

CFEDataObject* CStockOrderDlg::InstrumentTable() const
{
    if (GetTableServices().GetProfileInt("UseBuySellForNonHVN", "Value", 0) != 0)
        return g_pNonIPOIssuesDataObject;
    return g_pAnonymStockDataObject;
}

// --- data exchange

void CStockOrderDlg::DoDataExchange(DataExchange* dx)
{
    // A failed field ends the pass early: the scope restores the flag on every path.
    const ExchangingScope scope(m_bExchanging);
    const bool save = dx->m_bSaveAndValidate;
    CQuoteData& order = m_quote.m_order;
    // The instrument goes first: the price, yield and quantity conversions below depend on
    // m_strIssue, which a saving pass has only just read.
    DDX_DataKeyCombo(dx, IDC_SO_INSTRUMENT, m_strIssue);
    DDX_CBString(dx, IDC_SO_CUSTOMER, m_strSettlPair);
    DDX_DataKeyCombo(dx, IDC_SO_ASSET, m_strAssetCode);
    DDX_Text(dx, IDC_SO_STATUS, m_strStatus);
    DDX_Control(dx, IDC_SO_PRICE, m_priceEdit);
    DDX_Control(dx, IDC_SO_AMOUNT, m_amountEdit);
    DDX_Control(dx, IDC_SO_QUANTITY, m_qtyEdit);
    DDX_Control(dx, IDC_SO_RESERVE, m_reserveEdit);
    DDX_Control(dx, IDC_SO_STOP_PRICE, m_stopPriceEdit);
    DDX_Control(dx, IDC_SO_YIELD, m_yieldEdit);
    DDX_Control(dx, IDC_SO_STOP_YIELD, m_stopYieldEdit);
    DDX_Control(dx, IDC_SO_MEMO, m_memoCombo);

    const auto exchangeSigned = [&](CBcdEdit& edit, std::uint8_t* value) {
        QString text;
        if (!save)
            m_quote.OrderBcdTextConvert(text, value, kBcdSignedPrice, m_strIssue, kOrderTextLoad);
        DDX_BcdEdit(dx, edit, text);
        if (save)
            m_quote.OrderBcdTextConvert(text, value, kBcdSignedPrice, m_strIssue, kOrderTextSave);
    };
    exchangeSigned(m_yieldEdit, m_yield);
    exchangeSigned(m_stopYieldEdit, m_stopYield);

    QString text;
    // With CS ticked the price is handled as a plain decimal, without the instrument's price
    // format. Zero shows as an empty field, an empty field is saved as zero, and text that
    // BcdFromTextA does not take also gives zero.
    if (m_bCS) {
        if (!save)
            text = IsBcdZero(order.price, kBcdPrice) ? QString() : StockOrderDecimalText(order.price, kBcdPrice);
        DDX_BcdEdit(dx, m_priceEdit, text);
        if (save && BcdFromTextA(order.price, kBcdPrice, text.trimmed().isEmpty() ? "0" : text.toLatin1().constData()))
            SetBcdZero(order.price, kBcdPrice);
    } else {
        if (!save)
            ExchangeIssuePrice(text, order.price, kBcdPrice, m_strIssue, true);
        DDX_BcdEdit(dx, m_priceEdit, text);
        if (save)
            ExchangeIssuePrice(text, order.price, kBcdPrice, m_strIssue, false);
    }
    // A quantity never typed shows as an empty field, as the price does.
    ExchangeOrderQuantity(dx, m_qtyEdit, order.qty, m_strIssue);
    ExchangeOrderQuantity(dx, m_reserveEdit, order.res_qty, m_strIssue);
    text.clear();
    if (!save)
        ExchangeIssuePrice(text, order.act_price, kBcdPrice, m_strIssue, true);
    DDX_BcdEdit(dx, m_stopPriceEdit, text);
    if (save)
        ExchangeIssuePrice(text, order.act_price, kBcdPrice, m_strIssue, false);

    // While an all-or-none or market order holds the list off, the form's immediate-or-cancel is what
    // goes out: the list neither gives the form the entry it shows nor shows one the form does not hold.
    const Window* durationList = GetDlgItem(IDC_SO_DURATION);
    const bool durationHeld = durationList && !durationList->IsWindowEnabled();
    if (!(save && durationHeld))
        ExchangeOrderDuration(dx, m_duration, order,
                              durationHeld ? DurationMiss::ClearSelection : DurationMiss::KeepSelection);
    DDX_DataKeyCombo(dx, IDC_SO_PAY_CONDITION, order.paycond);
    DDX_CBString(dx, IDC_SO_REGIME, order.delivery_text);
    DDX_CBString(dx, IDC_SO_MEMO, order.memo);
    DDX_Text(dx, IDC_SO_AI, m_strAccrued);
    DDX_Check(dx, IDC_SO_AON, order.all_non);
    // DDX_Radio exchanges the index in the radio group, so the Limit button is 0 and the Market
    // button after it is 1 in m_bMarket.
    DDX_Radio(dx, IDC_SO_LIMIT, m_quote.m_bMarket);
    DDX_Check(dx, IDC_SO_STOP, m_quote.m_bStop);
    DDX_Check(dx, IDC_SO_CS, m_bCS);
    // The currency is exchanged through a copy, so a saving pass never writes the control's text
    // into m_rate.
    QString currency = m_rate.currency;
    DDX_Text(dx, IDC_SO_CURRENCY, currency);
    ExchangeNamedBox(dx, IDC_SO_NAMED, m_strIssue, order.visible);
}

// --- the page's operations

void CStockOrderDlg::ClearOrderForm() { m_quote.ClearWorking(); }

void CStockOrderDlg::ClearFoundOrder() { m_quote.ClearCurrent(); }

// Empties the page's members; most controls keep their old text until the caller runs
// LoadControls. The constructor calls it before there is a window, hence the handle checks.
void CStockOrderDlg::ResetDialog()
{
    m_strIssue.clear();
    m_strSettlPair.clear();
    m_strStatus.clear();
    m_strAssetCode.clear();
    if (m_assetCombo.GetSafeHwnd())
        m_assetCombo.ResetContent();
    SetViewCurrencyFromInstrument(false);
    m_quote.Reset();
    CloseOwnOrders(m_quote);
    if (m_list.GetSafeHwnd())
        m_list.Invalidate();
    ClearBcdBytes(m_yield, kBcdSignedPrice);
    ClearBcdBytes(m_stopYield, kBcdSignedPrice);
    m_nSecondId = -1;
    m_bOrderBook = false;
    m_bFailed = false;
    // Armed means that the order check can hold back the next press of a send button: m_bArmedN
    // for a new order, m_bArmedU for a replacement.
    m_bArmedN = true;
    m_bArmedU = true;
    m_nLastCheckResult = 0;
    m_nOwnOrderId = 0;
    m_nRecordOrderId = 0;
    m_nSentOrderId = 0;
    if (Window* named = GetSafeHwnd() ? GetDlgItem(IDC_SO_NAMED) : nullptr) {
        named->EnableWindow(FALSE);
        m_quote.m_order.visible = 1;
    }
}

// Works out everything that depends on the instrument, the settlement pair and the order values.
// It reads the members and not the entry controls, so a caller first runs SaveControls, and
// afterwards LoadControls to show the results. An empty m_strIssue disables the entry controls.
void CStockOrderDlg::RefreshDialog()
{
    CIssuesWideItem issue;
    const bool known = LookupInstrument(issue);
    m_bOrderBook = known && IsOrderBookIssue(issue.type);
    EnableEntryControls(!m_strIssue.isEmpty());
    RefillRegimeList(&issue, known);
    // An order-book instrument leaves the trader no choice here: the regime becomes "C" and the
    // pay condition follows the settlement currency, keeping its old value when that currency has
    // no letter.
    if (m_bOrderBook) {
        QString letter;
        if (PayConditionLetterOfCurrency(issue.settl_currency, letter))
            m_quote.m_order.paycond = letter;
        m_quote.m_order.delivery_text = QStringLiteral("C");
    }
    ApplySettlPairPayCondition();
    // Must follow the steps above: the accrued interest depends on the regime and the pay
    // condition, and both may just have changed.
    ComputeAccruedInterest();
    UpdateAmount();
    if (GetSafeHwnd() && known) {
        const QString pair = ResolveSettlPair(issue.depo_accounts, m_strSettlPair);
        const bool changed = m_assets.BindInstrumentCombo(m_assetCombo, m_strIssue, m_strSettlPair, pair);
        // An asset code survives a changed list only where the trader may choose the asset, that
        // is with both flags set. Otherwise the entry at index 1 is taken, or the code stays empty
        // when the list has fewer than two entries.
        const bool keep = !m_strAssetCode.isEmpty() && (issue.type & kOrderIssueHvn) &&
                          (issue.type & kStockOrderAssetChoice);
        if (changed && !keep) {
            m_strAssetCode.clear();
            if (m_assetCombo.GetCount() > 1)
                m_assetCombo.GetLBText(1, m_strAssetCode);
        }
    }
    RoundPriceToInstrument();
    UpdateSendButtons();
}

// Only the list's entries are replaced and the order's regime text stays. For kOrderIssueHvn the
// text is emptied too, even while the combo is not attached. issue is read only when known is
// true.
void CStockOrderDlg::RefillRegimeList(const CIssuesWideItem* issue, bool known)
{
    const bool attached = m_regimeCombo.GetSafeHwnd() != Hwnd{};
    const std::uint32_t flags = known ? issue->type : 0;
    if (flags & kOrderIssueHvn) {
        m_quote.m_order.delivery_text.clear();
        if (attached)
            m_regimeCombo.ResetContent();
        return;
    }
    if (!attached)
        return;
    const QStringList items = RegimeListItems(flags, true);
    m_regimeCombo.ResetContent();
    for (const QString& item : items)
        m_regimeCombo.AddString(item);
}

void CStockOrderDlg::RoundPriceToInstrument()
{
    if (m_bCS)
        return;
    CIssuesWideItem issue;
    if (LookupInstrument(issue))
        RoundPriceToIssue(m_quote.m_order.price, issue);
}

void CStockOrderDlg::SyncOrderTypeRadios()
{
    // The argument 0 follows a change of the order itself, as in LoadOwnOrder; the argument 1
    // follows a change of the boxes, as in OnOrderTypeClicked.
    m_quote.SyncKindFlags(0);
    UpdatePriceLabel();
}

// The first loop is a rough setting. EnableOrderControls then decides the price and the duration
// again from the order's kind, and UpdateSendButtons, at the end of RefreshDialog, decides the
// send button again.
void CStockOrderDlg::EnableEntryControls(bool enable)
{
    if (!GetSafeHwnd())
        return;
    for (const int id : {IDC_SO_PRICE, IDC_SO_FAVOURITE_CUSTOMERS, IDC_SO_DURATION, IDC_SO_QUANTITY,
                         IDC_SO_SEND_NEW, IDC_SO_MEMO})
        EnableControl(id, enable);
    EnableOrderControls(enable);
    if (m_list.GetSafeHwnd())
        m_list.ShowWindow(enable ? SW_SHOW : SW_HIDE);
    CIssuesWideItem issue;
    const std::uint32_t flags = LookupInstrument(issue) ? issue.type : 0;
    // For kOrderIssueHvn and order-book instruments the page itself sets the pay condition and the
    // regime, so both lists are closed to the trader.
    const bool notHvn = !(flags & kOrderIssueHvn) && !m_bOrderBook;
    EnableControl(IDC_SO_PAY_CONDITION, enable && notHvn);
    EnableControl(IDC_SO_REGIME, enable && notHvn && !(flags & kStockOrderLoa));
    EnableControl(IDC_SO_ASSET, enable && IsSellPage() && (flags & kOrderIssueHvn) && (flags & kStockOrderAssetChoice));
    if (m_strIssue.isEmpty())
        EnableControl(IDC_SO_PORTFOLIO, false);
}

// Disabling a control that has the focus can send a focus-lost notification. The raised flag makes
// OnEditLostFocus ignore it, so a half-finished state is not saved and refreshed. A call made
// while the flag is already set does nothing at all, the duration rule included.
void CStockOrderDlg::EnableOrderControls(bool enable)
{
    if (!GetSafeHwnd() || m_bExchanging)
        return;
    m_bExchanging = true;
    CIssuesWideItem issue;
    const bool known = LookupInstrument(issue);
    const std::uint32_t flags = known ? issue.type : 0;
    const bool bond = known && IsBond(issue);
    const CQuoteData& order = m_quote.m_order;
    EnableControl(IDC_SO_CS, enable && (flags & (kOrderIssueHvn | kStockOrderLoa)));
    // Price and stop line are switched apart. A limit order with a stop, order_type 1 and catalyst
    // 0, opens both where stops are allowed; a plain market order, 0 and 1, opens neither; CS
    // closes both.
    const bool priceOn = enable && order.order_type == 1 && !m_bCS;
    for (const int id : {IDC_SO_PRICE, IDC_SO_PRICE_UP1, IDC_SO_PRICE_UP5, IDC_SO_PRICE_UP10, IDC_SO_PRICE_DOWN1,
                         IDC_SO_PRICE_DOWN5, IDC_SO_PRICE_DOWN10, IDC_SO_BEST_BID, IDC_SO_BEST_ASK})
        EnableControl(id, priceOn);
    EnableControl(IDC_SO_YIELD, priceOn && bond);
    const bool stopOn = enable && order.catalyst == 0 && m_bStopAllowed && !m_bCS;
    for (const int id : {IDC_SO_STOP_PRICE, IDC_SO_STOP_UP1, IDC_SO_STOP_UP5, IDC_SO_STOP_UP10, IDC_SO_STOP_DOWN1,
                         IDC_SO_STOP_DOWN5, IDC_SO_STOP_DOWN10, IDC_SO_BEST_STOP_BID, IDC_SO_BEST_STOP_ASK})
        EnableControl(id, stopOn);
    EnableControl(IDC_SO_STOP_YIELD, stopOn && bond);
    EnableControl(IDC_SO_AON, enable && m_bAllOrNoneAllowed);
    EnableControl(IDC_SO_NAMED, enable);
    EnableControl(IDC_SO_LIMIT, enable);
    EnableControl(IDC_SO_STOP, enable && m_bStopAllowed);
    EnableControl(IDC_SO_MARKET, enable && m_bMarketAllowed);
    // The Named box follows the instrument's hidden-order kind, not the entry state alone.
    if (enable && known)
        ApplyHiddenOrderKind(GetDlgItem(IDC_SO_NAMED), HiddenOrderKind(m_strIssue));
    UpdateDurationAndReserve();
    m_bExchanging = false;
}

// A market order, or an all-or-none order without CS, is made immediate-or-cancel: the leave value
// is overwritten, the evening flag and the reserve are set to zero and the list is switched off.
// An immediate-or-cancel order picked in the list loses its reserve too, but the list stays open
// so that another duration can be chosen.
void CStockOrderDlg::UpdateDurationAndReserve()
{
    if (m_strIssue.isEmpty()) {
        EnableControl(IDC_SO_RESERVE, false);
        EnableControl(IDC_SO_DURATION, false);
        return;
    }
    CQuoteData& order = m_quote.m_order;
    if (m_quote.m_bMarket || (order.all_non && !m_bCS)) {
        // DoDataExchange asks whether this control is enabled: while it is disabled the list is
        // not read back, and kDurationIoc stays in the order.
        EnableControl(IDC_SO_DURATION, false);
        order.leave = kDurationIoc;
        order.e_s = 0;
        SetBcdZero(order.res_qty, kBcdQuantity);
        EnableControl(IDC_SO_RESERVE, false);
        return;
    }
    if (order.leave == kDurationIoc) {
        SetBcdZero(order.res_qty, kBcdQuantity);
        EnableControl(IDC_SO_RESERVE, false);
    } else {
        CIssuesWideItem issue;
        const bool known = LookupInstrument(issue);
        EnableControl(IDC_SO_RESERVE, known && issue.issue_type != 15 && ReserveQuantityAllowed(issue));
    }
    EnableControl(IDC_SO_DURATION, true);
}

// Every order needs a quantity. A plain limit order also needs a price, a limit order with a stop
// needs both prices, a market order with a stop needs the stop price, and a plain market order
// needs nothing more. With quantity 100, a price and an empty stop price, a limit order can be
// sent as plain but not as a stop.
void CStockOrderDlg::UpdateSendButtons()
{
    if (!GetSafeHwnd())
        return;
    EnableControl(IDC_SO_CUSTOMER, !m_strIssue.isEmpty());
    const CQuoteData& order = m_quote.m_order;
    std::uint8_t price[8];
    std::uint8_t stop[8];
    std::memcpy(price, order.price, sizeof price);
    std::memcpy(stop, order.act_price, sizeof stop);
    ConvertValue(price, kConvertPrice);
    ConvertValue(stop, kConvertPrice);
    const bool hasPrice = !IsBcdZero(price, kBcdPrice);
    const bool hasStop = !IsBcdZero(stop, kBcdPrice);
    bool possible = false;
    if (!IsBcdZero(order.qty, kBcdQuantity)) {
        const bool limit = order.order_type == 1 || order.order_type == 2;
        if (limit && order.catalyst == 1)
            possible = hasPrice;
        else if (limit)
            possible = hasPrice && hasStop;
        else if (order.catalyst == 0)
            possible = hasStop;
        else
            possible = true;
    }
    // A limit order needs a duration: an instrument whose list leaves none selected waits for the trader.
    if (possible && order.order_type != 0 && !m_duration.GetSelectedEntry() && !order.all_non)
        possible = false;
    const bool loaded = m_nOwnOrderId != 0;
    // An own order with a type_wks other than 0 can be changed only with EnableEdit set in the
    // profile. Plain deletion needs just a loaded order.
    const bool editable = m_bEnableEdit || order.type_wks == 0;
    EnableControl(IDC_SO_SEND_NEW, possible);
    EnableControl(IDC_SO_SEND, loaded && possible && editable);
    EnableControl(IDC_SO_DELETE, loaded);
    EnableControl(IDC_SO_DELETE_EDIT, loaded && editable);
    for (const int id : {IDC_SO_SEND_NEW, IDC_SO_SEND}) {
        Window* button = GetDlgItem(id);
        if (button)
            button->ModifyStyle(button->IsWindowEnabled() ? 0 : WS_TABSTOP, button->IsWindowEnabled() ? WS_TABSTOP : 0);
    }
    for (const int id : {IDC_SO_DELETE, IDC_SO_DELETE_EDIT})
        if (Window* button = GetDlgItem(id))
            button->ModifyStyle(loaded ? 0 : WS_TABSTOP, loaded ? WS_TABSTOP : 0);
}

// Leaves the text empty unless every step succeeds: the instrument, the settlement date and the
// bond's record for that date must all be found.
void CStockOrderDlg::ComputeAccruedInterest()
{
    m_strAccrued.clear();
    CIssuesWideItem issue;
    if (!LookupInstrument(issue))
        return;
    const QString regime = m_quote.m_order.delivery_text;
    int days = 0;
    bool us = false;
    // A first character above 64, so from 'A' on, is a clearing letter whose settlement days are
    // looked up; otherwise the text is a number, so "2" means two days and empty text means none.
    // The US calendar is used only when the letter asks for it and the pay condition is "S".
    if (!regime.isEmpty() && regime.at(0).unicode() > 64) {
        days = GetClearingSettleDays(regime);
        us = IsClearingUSCalendar(regime) && m_quote.m_order.paycond == QStringLiteral("S");
    } else {
        days = regime.trimmed().toInt();
    }
    if (days < 0)
        days = 0;
    const StockOrderClock clock = g_stockOrderClock.load();
    Moment date = clock ? clock() : ExchangeClockNow();
    // Only the day is kept: the settlement date counted from it is, with the instrument's id, the
    // key of the search below.
    date.hour = 0;
    date.minute = 0;
    date.second = 0;
    date.hundredths = 0;
    if (!AddSettlementDays(date, static_cast<std::uint32_t>(days), us))
        return;
    CAdminBondDataObject* bonds = g_pAdminBondDataObject;
    if (!bonds)
        return;
    CAdminBondItem bond(static_cast<std::uint32_t>(issue.id), date);
    if (!bonds->Find(bond))
        return;
    m_strAccrued = StockOrderDecimalText(bond.nkd_1, kBondNkdFormat);
}

void CStockOrderDlg::UpdateAmount()
{
    if (!GetSafeHwnd())
        return;
    if (m_quote.m_bMarket) {
        m_amountEdit.SetValue(QString());
        return;
    }
    const CQuoteData& order = m_quote.m_order;
    m_amountEdit.SetValue(AmountText(order.price, order.qty, order.res_qty, m_strIssue));
}

// Records what the instrument allows and puts the order kind back: every call drops the market
// choice, and all_non becomes 1 only for kStockOrderTPlusN instruments that are neither
// kOrderIssueHvn nor order-book. During an exchange only the permissions and m_bMarket change.
void CStockOrderDlg::ApplyInstrumentRules()
{
    CIssuesWideItem issue;
    const bool known = LookupInstrument(issue);
    const std::uint32_t flags = known ? issue.type : 0;
    m_bAllOrNoneAllowed = flags & kStockOrderAllOrNone;
    m_bMarketAllowed = flags & kStockOrderMarket;
    m_bStopAllowed = flags & kStockOrderStops;
    m_quote.m_bMarket = 0;
    if (m_bExchanging)
        return;
    CQuoteData& order = m_quote.m_order;
    order.all_non = (flags & kStockOrderTPlusN) && !(flags & kOrderIssueHvn) && !IsOrderBookIssue(flags) ? 1 : 0;
    m_bCS = order.order_type == 2 ? 1 : 0;
    if (!m_bStopAllowed)
        m_quote.m_bStop = 0;
    if (!m_bMarketAllowed && m_quote.m_bMarket)
        m_quote.m_bMarket = 0;
    m_quote.SyncKindFlags(1);
}

bool CStockOrderDlg::ConvertValue(std::uint8_t* value, int kind)
{
    return ConvertByKind(kind, [value](const QString& from, const CIssuesWideItem& issue, const QString& to, int as) {
        return ConvertCurrencyValue(value, from, issue, to, as);
    });
}

bool CStockOrderDlg::ConvertText(QString& text, int kind)
{
    return ConvertByKind(kind, [&text](const QString& from, const CIssuesWideItem& issue, const QString& to, int as) {
        return ConvertCurrencyValue(text, from, issue, to, as);
    });
}

// Kind 0 converts from the view currency to the instrument's price currency, 2 goes the other way,
// and 1 converts an amount to the settlement pair's currency. An instrument or pair that is not
// found, or another kind, gives false without calling convert, so the value stays as it was.
// ConvertValue and ConvertText differ only in the function they pass.
bool CStockOrderDlg::ConvertByKind(int kind, const CurrencyConversion& convert)
{
    CIssuesWideItem issue;
    if (!LookupInstrument(issue))
        return false;
    switch (kind) {
    case 0:
        return convert(m_rate.currency, issue, issue.price_currency, kConvertPrice);
    case 2:
        return convert(issue.price_currency, issue, m_rate.currency, kConvertPrice);
    case 1: {
        QString pairCurrency;
        if (!OwnSettlPairCurrency(issue, m_strSettlPair, pairCurrency))
            return false;
        return convert(m_rate.currency, issue, pairCurrency, kConvertAmount);
    }
    default:
        return false;
    }
}

void CStockOrderDlg::UpdateSettlPairColour()
{
    if (IsSellPage() || m_bExchanging || !GetSafeHwnd())
        return;
    for (const int id : {IDC_SO_PRICE_LABEL, IDC_SO_STOP_PRICE_LABEL})
        if (Window* label = GetDlgItem(id))
            label->Invalidate();
}

// Without force a known instrument changes only the rules, and the currency shown stays. A price
// in PCT, or an instrument that is not found, forces the change anyway, to PCT or to USD. The part
// before the window check also runs from the constructor.
void CStockOrderDlg::SetViewCurrencyFromInstrument(bool force)
{
    CIssuesWideItem issue;
    const bool known = LookupInstrument(issue);
    QString currency;
    if (known && issue.price_currency == QStringLiteral("PCT")) {
        currency = QStringLiteral("PCT");
        force = true;
    } else if (known) {
        currency = issue.price_currency;
    } else {
        currency = QStringLiteral("USD");
        force = true;
    }
    ApplyInstrumentRules();
    ClearFoundOrder();
    SetMenuFlags(2);
    if (m_list.GetSafeHwnd())
        m_list.SetListMenuFlags(2);
    if (!GetSafeHwnd() || !force)
        return;
    ForceViewCurrency(currency);
}

// The flag lets SetViewRate accept this one change; it is lowered at once, so later requests are
// turned away again. A price in another currency is a new price, so both send checks are armed
// again.
void CStockOrderDlg::ForceViewCurrency(const QString& code)
{
    m_bForcedView = true;
    OnSetViewRate(reinterpret_cast<WPARAM>(&code), 0);
    m_bForcedView = false;
    SetDlgItemText(IDC_SO_CURRENCY, m_rate.currency);
    UpdatePriceLabel();
    m_bArmedN = true;
    m_bArmedU = true;
}

bool CStockOrderDlg::SetViewRate(const QString& code)
{
    // Only the page's own instrument sets its currency.
    if (!m_bForcedView)
        return false;
    return CFECurDlg::SetViewRate(code);
}

// Instruments with kOrderIssueHvn or kStockOrderLoa take their pay condition from the settlement
// pair instead of the trader's choice. Without an instrument the pair is emptied before it is
// passed on to m_quote.
void CStockOrderDlg::ApplySettlPairPayCondition()
{
    CIssuesWideItem issue;
    const bool known = LookupInstrument(issue);
    if (m_strIssue.isEmpty())
        m_strSettlPair.clear();
    if (known && (issue.type & (kOrderIssueHvn | kStockOrderLoa)))
        m_quote.m_order.paycond = FindSettlPairForFirm(issue.depo_accounts, m_strSettlPair);
    m_quote.SetCustomer(m_strSettlPair);
    m_quote.m_order.settl_pair = m_strSettlPair;
    UpdateSettlPairColour();
}

void CStockOrderDlg::SetPriceDigitLimits(const CIssuesWideItem& issue, bool withYields)
{
    if (withYields)
        SetIssueDigitLimits(issue, {&m_priceEdit, &m_stopPriceEdit, &m_yieldEdit, &m_stopYieldEdit});
    else
        SetIssueDigitLimits(issue, {&m_priceEdit, &m_stopPriceEdit});
}

void CStockOrderDlg::WatchInstrumentPairs(const CIssuesWideItem& issue)
{
    WatchIssuePairs(m_pairs, issue, m_strIssue);
}

void CStockOrderDlg::RebuildDurations()
{
    SelectDefaultDuration(m_duration, m_strIssue, m_quote.m_order);
}

void CStockOrderDlg::EnablePortfolio(const CIssuesWideItem& issue)
{
    EnableControl(IDC_SO_PORTFOLIO, PortfolioAllowed(issue.type));
}

void CStockOrderDlg::ApplyBondRegime(const CIssuesWideItem& issue)
{
    CQuoteData& order = m_quote.m_order;
    ApplyBondRegimeLetter(issue.type, order.delivery_text);
    QString letter;
    if (PayConditionLetterOfCurrency(issue.currency, letter))
        order.paycond = letter;
}

// Starts a fresh order for the instrument in m_strIssue. The sequence matters: ClearOrderForm
// comes before the defaults it would wipe out, and ApplyBondRegime comes after the general
// defaults so that a bond's own regime and pay condition win. An instrument that is not found
// leaves the form as it was, apart from the refresh.
void CStockOrderDlg::ApplyInstrumentChange()
{
    CIssuesWideItem issue;
    if (LookupInstrument(issue)) {
        WatchInstrumentPairs(issue);
        SetPriceDigitLimits(issue, false);
        m_strSettlPair = GetDefaultCustomer(issue.depo_accounts, QString());
        m_strStatus.clear();
        // An own order still loaded, or a sent one still awaited, belongs to the previous
        // instrument and must not be replaced or bound from here on.
        m_nOwnOrderId = 0;
        m_nRecordOrderId = 0;
        m_nSentOrderId = 0;
        if (m_list.GetSafeHwnd())
            m_list.GetListWindow().ClearFocusRow();
        ClearOrderForm();
        CQuoteData& order = m_quote.m_order;
        order.paycond = DefaultPayConditionText();
        order.delivery_text = DefaultRegDays(issue);
        ClearBcdBytes(m_yield, kBcdSignedPrice);
        ClearBcdBytes(m_stopYield, kBcdSignedPrice);
        SetViewCurrencyFromInstrument(true);
        m_strAssetCode.clear();
        RebuildDurations();
        if (IsBond(issue))
            ApplyBondRegime(issue);
        EnablePortfolio(issue);
        m_quote.SetIssue(m_strIssue);
        Window* named = GetSafeHwnd() ? GetDlgItem(IDC_SO_NAMED) : nullptr;
        order.visible = ApplyHiddenOrderKind(named, HiddenOrderKind(m_strIssue));
    }
    RefreshDialog();
    LoadControls();
}

// Shows the price in the instrument's own currency when the page works in another one, otherwise
// nothing. Rounding goes by side as in StockOrderFill, so the label agrees with the price that an
// order-driven instrument will be sent.
void CStockOrderDlg::UpdatePriceLabel()
{
    if (m_bExchanging || !GetSafeHwnd())
        return;
    CIssuesWideItem issue;
    QString text;
    if (LookupInstrument(issue) && m_rate.currency != issue.price_currency) {
        std::uint8_t price[8];
        CopyBcd(price, m_quote.m_order.price, kBcdPrice);
        if (ConvertCurrencyExact(price, m_rate.currency, issue.price_currency, kBcdPrice)) {
            RoundBcdToScale(issue, price, !IsSellPage());
            FormatIssuePriceText(kBcdPrice, price, text, issue);
        }
    }
    SetDlgItemText(IDC_SO_PRICE_LABEL, text);
}

void CStockOrderDlg::OnPriceStep(std::uint8_t* value, int count)
{
    CIssuesWideItem issue;
    const bool known = LookupInstrument(issue);
    StepIssuePrice(value, issue, known, count);
    UpdatePriceLabel();
    if (known && IsBond(issue)) {
        // The line is told by the address, so value must point into m_quote.m_order itself; a copy
        // of the stop price would be taken for the price line.
        const std::uint16_t line = value == m_quote.m_order.act_price ? 1 : 0;
        RequestYield(line, value, GetSafeHwnd(), m_strIssue, kYieldWantYield);
    }
}

// --- handlers

QString CStockOrderDlg::PortfolioAssetCode() { return QString(12, QLatin1Char(' ')); }

void CStockOrderDlg::OnOK()
{
    // Enter sends only where the trader did not ask for the Send button alone.
    if (GetTableServices().GetProfileInt("UseEnterForSend", "Value", 0) != 0)
        return;
    // IDC_SO_SEND is the replace button, which UpdateSendButtons enables only while an own order
    // is loaded; Enter sends no new order from here.
    if (Window* send = GetDlgItem(IDC_SO_SEND); send && send->IsWindowEnabled())
        OnSendCommand(IDC_SO_SEND);
}

void CStockOrderDlg::OnCancel()
{
    ResetDialog();
    // The emptied values go to the controls before the entry controls are disabled: a field that loses
    // the keyboard focus then hands back nothing of the old order.
    LoadControls();
    RefreshDialog();
    LoadControls();
}

void CStockOrderDlg::OnSize(UINT type, int cx, int cy)
{
    CFECurDlg::OnSize(type, cx, cy);
    MoveOwnOrderList();
}

// Keeps the list two pixels inside the frame: a frame from 10 to 110 gives a left edge of 12 and a
// width of 96. OnSize can arrive before Create has made the list, hence the first check.
void CStockOrderDlg::MoveOwnOrderList()
{
    if (!m_list.GetSafeHwnd())
        return;
    Window* frame = GetDlgItem(IDC_SO_FRAME);
    if (!frame)
        return;
    RECT r;
    frame->GetWindowRect(&r);
    ScreenToClient(&r);
    m_list.MoveWindow(r.left + 2, r.top + 2, r.right - r.left - 4, r.bottom - r.top - 4);
}

void CStockOrderDlg::OnTimer(UINT_PTR id)
{
    // The timer is stopped first, so one selection is applied once. The delay lets the trader run
    // through the list without setting up the form for every instrument passed.
    if (id == kStockOrderInstrumentTimer) {
        StopInstrumentTimer(id);
        ApplyInstrumentChange();
        return;
    }
    if (id == kStockOrderPriceYieldTimer || id == kStockOrderStopYieldTimer || id == kStockOrderYieldPriceTimer ||
        id == kStockOrderStopYieldPriceTimer) {
        OnYieldTimer(id);
        return;
    }
    CFECurDlg::OnTimer(id);
}

// A failed transaction comes before the check result in the choice of the status colour. The two
// price labels are coloured by the instrument's price currency, not by the view currency;
// currencies other than these three keep the colour the base class set.
const Brush* CStockOrderDlg::OnCtlColor(Dc* dc, Window* control, UINT ctlColor)
{
    const Brush* brush = COrderFormDlg::OnCtlColor(dc, control, ctlColor);
    const int id = control ? control->GetDlgCtrlID() : 0;
    if (id == IDC_SO_STATUS) {
        COLORREF color = RGB(0, 0, 0);
        if (m_bFailed)
            color = RGB(127, 0, 0);
        else if (m_nLastCheckResult == 2)
            color = RGB(128, 0, 128);
        else if (m_nLastCheckResult == 3)
            color = RGB(255, 0, 0);
        dc->SetTextColor(color);
    } else if (id == IDC_SO_PRICE_LABEL || id == IDC_SO_STOP_PRICE_LABEL) {
        CIssuesWideItem issue;
        if (LookupInstrument(issue)) {
            if (issue.price_currency == QStringLiteral("USD"))
                dc->SetTextColor(RGB(0, 102, 0));
            else if (issue.price_currency == QStringLiteral("RUR"))
                dc->SetTextColor(RGB(144, 64, 0));
            else if (issue.price_currency == QStringLiteral("EUR"))
                dc->SetTextColor(RGB(66, 66, 66));
        }
    }
    return brush;
}

// The name is stored at once, but the form is set up for it only when the timer calls
// ApplyInstrumentChange. Picking the same instrument again does nothing, so the order being typed
// is kept.
void CStockOrderDlg::OnInstrumentSelected()
{
    const QString name = ReadInstrumentCombo(IDC_SO_INSTRUMENT, m_strIssue);
    if (name == m_strIssue)
        return;
    m_strIssue = name;
    m_bFilledFromRecord = false;
    StartInstrumentTimer(kStockOrderInstrumentTimer, kStockOrderInstrumentDelay);
}

void CStockOrderDlg::OnRefreshingSelection()
{
    if (m_bExchanging)
        return;
    SaveControls();
    RefreshDialog();
    LoadControls();
}

// Acts only on typing by the trader: the combo or its edit box must have the focus. A text equal
// to the selected entry is left to the selection message. The asset code is dropped because it was
// chosen for the previous customer.
void CStockOrderDlg::OnCustomerTyped()
{
    if (m_bExchanging)
        return;
    Window* focus = GetFocus();
    if (!focus || !(focus == &m_customerCombo || m_customerCombo.IsChild(focus)))
        return;
    QString typed;
    m_customerCombo.GetWindowText(typed);
    QString selected;
    if (const int at = m_customerCombo.GetCurSel(); at >= 0)
        m_customerCombo.GetLBText(at, selected);
    if (typed == selected)
        return;
    SaveControls();
    m_strAssetCode.clear();
    RefreshDialog();
    LoadControls();
}

// A duration picked or "AON" clicked: the duration and reserve rule, then the form refreshed.
void CStockOrderDlg::OnDurationSelected()
{
    if (m_bExchanging)
        return;
    SaveControls();
    // UpdateDurationAndReserve can disable the field that has the focus; the flag keeps the
    // focus-lost handler from saving and refreshing in the middle of it.
    m_bExchanging = true;
    UpdateDurationAndReserve();
    m_bExchanging = false;
    RefreshDialog();
    LoadControls();
}

// The boxes must be turned into order_type and catalyst before EnableOrderControls runs, because
// that decides from the order and not from the boxes.
void CStockOrderDlg::OnOrderTypeClicked()
{
    if (m_bExchanging)
        return;
    SaveControls();
    m_quote.SyncKindFlags(1);
    EnableOrderControls(true);
    ComputeAccruedInterest();
    UpdatePriceLabel();
    RefreshDialog();
    LoadControls();
}

// Ticking CS makes the order a plain limit order, with the Named box off, at a price taken from
// the instrument: official_close when its properties contain MANCLPX, otherwise average_price.
// order_type stays 1 here; StockOrderFill sends 2 because of form.cs. Unticking keeps the price
// and rebuilds the kind from the boxes.
void CStockOrderDlg::OnCSClicked()
{
    if (m_bExchanging)
        return;
    SaveControls();
    CQuoteData& order = m_quote.m_order;
    if (m_bCS) {
        m_quote.m_bMarket = 0;
        m_quote.m_bStop = 0;
        order.all_non = 0;
        order.visible = 0;
        order.order_type = 1;
        order.catalyst = 1;
        CIssuesWideItem issue;
        if (LookupInstrument(issue)) {
            const bool manual = IsTokenInList(issue.properties, QStringLiteral("MANCLPX"));
            std::memcpy(order.price, manual ? issue.official_close : issue.average_price, sizeof order.price);
            SetBcdZero(order.act_price, kBcdPrice);
        }
    } else {
        m_quote.SyncKindFlags(1);
    }
    UpdatePriceLabel();
    RefreshDialog();
    LoadControls();
}

void CStockOrderDlg::OnStepCommand(UINT id)
{
    SaveControls();
    for (const StockOrderStep& step : kStockOrderSteps) {
        if (step.id == id) {
            OnPriceStep(step.stop ? m_quote.m_order.act_price : m_quote.m_order.price, step.count);
            break;
        }
    }
    RefreshDialog();
    LoadControls();
}

void CStockOrderDlg::OnBestPrice(bool stopLine)
{
    CIssuesWideItem issue;
    if (LookupInstrument(issue)) {
        std::uint8_t* value = stopLine ? m_quote.m_order.act_price : m_quote.m_order.price;
        // The page's side picks the price, not the button pressed: ask_inside_price when selling,
        // bid_inside_price when buying.
        std::memcpy(value, IsSellPage() ? issue.ask_inside_price : issue.bid_inside_price, 8);
        if (issue.type & kOrderIssueHvn) {
            ConvertCurrencyValue(value, issue.price_currency, issue, m_rate.currency, kConvertPrice);
            UpdatePriceLabel();
        }
    }
    RefreshDialog();
    LoadControls();
}

void CStockOrderDlg::OnEditChanged(UINT id)
{
    if (m_bExchanging)
        return;
    CIssuesWideItem issue;
    const bool bond = LookupInstrument(issue) && IsBond(issue);
    if (id == IDC_SO_YIELD || id == IDC_SO_STOP_YIELD) {
        // A typed yield changes no order value by itself: after a pause the timer asks for the
        // matching price.
        if (bond)
            StartYieldTimer(id == IDC_SO_YIELD ? kStockOrderYieldPriceTimer : kStockOrderStopYieldPriceTimer);
        return;
    }
    SaveControls();
    m_bExchanging = false;
    switch (id) {
    case IDC_SO_PRICE:
    case IDC_SO_QUANTITY:
        // A new price or quantity makes an earlier warning void, so the next press is held to the
        // check again.
        m_bArmedN = true;
        m_bArmedU = true;
        ComputeAccruedInterest();
        UpdateAmount();
        UpdatePriceLabel();
        UpdateSendButtons();
        if (id == IDC_SO_PRICE && bond)
            StartYieldTimer(kStockOrderPriceYieldTimer);
        break;
    case IDC_SO_RESERVE:
        UpdateAmount();
        break;
    case IDC_SO_STOP_PRICE:
        ComputeAccruedInterest();
        RoundPriceToInstrument();
        UpdatePriceLabel();
        UpdateSendButtons();
        if (bond)
            StartYieldTimer(kStockOrderStopYieldTimer);
        break;
    default:
        break;
    }
    // Only this text is written back: a full LoadControls would rewrite the field the trader is
    // still typing in.
    SetDlgItemText(IDC_SO_AI, m_strAccrued);
}

void CStockOrderDlg::OnEditLostFocus()
{
    if (m_bExchanging)
        return;
    SaveControls();
    ComputeAccruedInterest();
    RefreshDialog();
    LoadControls();
}

// Restarting the timer on every change means that one request goes out after the typing stops, not
// one for each key.
void CStockOrderDlg::StartYieldTimer(UINT_PTR id)
{
    KillTimer(id);
    SetTimer(id, kStockOrderYieldDelay);
}

void CStockOrderDlg::OnYieldTimer(UINT_PTR id)
{
    KillTimer(id);
    const bool stopLine = id == kStockOrderStopYieldTimer || id == kStockOrderStopYieldPriceTimer;
    const bool wantYield = id == kStockOrderPriceYieldTimer || id == kStockOrderStopYieldTimer;
    std::uint8_t value[8] = {};
    if (wantYield) {
        QString text = (stopLine ? m_stopPriceEdit : m_priceEdit).GetValue();
        ExchangeIssuePrice(text, value, kBcdPrice, m_strIssue, false);
    } else {
        QString text = (stopLine ? m_stopYieldEdit : m_yieldEdit).GetValue();
        if (!m_quote.OrderBcdTextConvert(text, value, kBcdSignedPrice, m_strIssue, kOrderTextSave))
            return;
    }
    RequestYield(stopLine ? 1 : 0, value, GetSafeHwnd(), m_strIssue, wantYield ? kYieldWantYield : kYieldWantPrice);
}

// The answer may be late, so it counts only if the value it was asked for is still in the form.
// Say a yield was asked for price 101 and the field now holds 102: the yield is emptied, and 102
// needs a request of its own. A price asked for a yield is checked the same way and set to zero
// when the yield has changed.
LRESULT CStockOrderDlg::OnYieldReply(WPARAM, LPARAM lParam)
{
    const auto* block = reinterpret_cast<const YieldRequestBlock*>(lParam);
    if (!block)
        return 0;
    SaveControls();
    // Without the flag, SetValue would look like typing and start the opposite request, and price
    // and yield would keep asking for each other.
    m_bExchanging = true;
    const bool stopLine = block->line == 1;
    if (block->line <= 1) {
        std::uint8_t* price = stopLine ? m_quote.m_order.act_price : m_quote.m_order.price;
        std::uint8_t* yield = stopLine ? m_stopYield : m_yield;
        CBcdEdit& priceEdit = stopLine ? m_stopPriceEdit : m_priceEdit;
        CBcdEdit& yieldEdit = stopLine ? m_stopYieldEdit : m_yieldEdit;
        if (block->direction == kYieldWantPrice) {
            if (CompareBcd(block->yield, kBcdSignedPrice, yield, kBcdSignedPrice) == 0)
                std::memcpy(price, block->price, 8);
            else
                SetBcdZero(price, kBcdPrice);
            QString text;
            ExchangeIssuePrice(text, price, kBcdPrice, m_strIssue, true);
            priceEdit.SetValue(text);
        } else if (block->direction == kYieldWantYield) {
            if (CompareBcd(block->price, kBcdPrice, price, kBcdPrice) == 0)
                std::memcpy(yield, block->yield, 8);
            else
                ClearBcdBytes(yield, kBcdSignedPrice);
            QString text;
            m_quote.OrderBcdTextConvert(text, yield, kBcdSignedPrice, m_strIssue, kOrderTextLoad);
            yieldEdit.SetValue(text);
        }
    }
    m_bExchanging = false;
    return 0;
}

LRESULT CStockOrderDlg::OnPageSetViewRate(WPARAM, LPARAM) { return 1; }

LRESULT CStockOrderDlg::OnPageSetViewRateIfSet(WPARAM wParam, LPARAM lParam)
{
    if (!m_strIssue.isEmpty())
        return 0;
    m_bForcedView = true;
    const LRESULT result = OnSetViewRateIfSet(wParam, lParam);
    m_bForcedView = false;
    return result;
}

LRESULT CStockOrderDlg::OnPageInitViewRate(WPARAM wParam, LPARAM lParam)
{
    UpdatePriceLabel();
    return OnInitViewRate(wParam, lParam);
}

LRESULT CStockOrderDlg::OnPageSettingsChanged(WPARAM wParam, LPARAM lParam)
{
    if (wParam != GetNewWindowCommand())
        return OnSettingsChanged(wParam, lParam);
    m_issueCombo.SetDataObject(InstrumentTable());
    m_issueCombo.Refill();
    if (!m_strIssue.isEmpty())
        SelectComboKey(m_strIssue, m_issueCombo);
    const int gate = GetTableServices().GetProfileInt("Options", "ShowGateOrders", 0) != 0 ? 1 : 0;
    m_quote.m_bAllWorkstations = gate;
    // Both the quote and its own-order table hold the flag, and both must be set before Reopen.
    m_quote.OwnOrders().m_bAllWorkstations = gate;
    m_quote.Reopen();
    return 0;
}

LRESULT CStockOrderDlg::OnDefaultCustomerChanged(WPARAM, LPARAM)
{
    m_pairs.Reopen();
    return 0;
}

// --- portfolio and favourites

void CStockOrderDlg::OnPortfolio()
{
    Window* button = GetDlgItem(IDC_SO_PORTFOLIO);
    if (!button)
        return;
    // The dialog is given pointers to the page's m_quote and m_pairs, so both must stay alive as
    // long as it is open.
    OpenPortfolio(new CStockOrderPortfolioDlg(ControlCentre(*button), m_strSettlPair, &m_quote, &m_pairs, m_strIssue,
                                              PortfolioAssetCode(), m_registry),
                  IDD_STOCK_PORTFOLIO);
}

// SaveControls comes first: run after the assignments, it would put the combo's old customer back
// into m_strSettlPair. Without it, LoadControls would undo what was typed in the other fields.
void CStockOrderDlg::TakeFavouriteCustomer(const QString& customer)
{
    SaveControls();
    m_quote.m_order.settl_pair = customer;
    m_strSettlPair = customer;
    RefreshDialog();
    LoadControls();
}

void CStockOrderDlg::OnFavouriteCustomers()
{
    Hwnd focus;
    RunFavourites(0, focus, [this](const QString& chosen) { TakeFavouriteCustomer(chosen); });
}

// A shortcut key can arrive even while the button is disabled, so the button's state is asked
// here.
void CStockOrderDlg::OnFavouriteCustomersKey()
{
    if (Window* button = GetDlgItem(IDC_SO_FAVOURITE_CUSTOMERS); button && button->IsWindowEnabled())
        OnFavouriteCustomers();
}

void CStockOrderDlg::OnFavouriteInstruments()
{
    Hwnd focus;
    RunFavourites(1, focus, [this](const QString& chosen) { SelectFavouriteInstrument(chosen); });
}

void CStockOrderDlg::OnFavouriteInstrument(UINT id)
{
    SelectFavouriteInstrument(GetShellServices().GetFavouriteInstrument(id));
}

void CStockOrderDlg::OnFavouriteCustomer(UINT id)
{
    Window* button = GetDlgItem(IDC_SO_FAVOURITE_CUSTOMERS);
    if (!button || !button->IsWindowEnabled())
        return;
    TakeFavouriteCustomer(GetShellServices().GetFavouriteCustomer(id));
}

// Selecting a combo entry by code sends no selection message, so the handler is called directly. A
// name missing from the list gives false and leaves the instrument as it was.
bool CStockOrderDlg::SelectFavouriteInstrument(const QString& name)
{
    if (name.isEmpty() || SelectComboKey(name, m_issueCombo) < 0)
        return false;
    OnInstrumentSelected();
    return true;
}

// --- sending

bool CStockOrderDlg::IsPlainLimitOrder() const
{
    return m_quote.m_order.order_type != 0 && m_quote.m_order.catalyst == 1;
}

bool CStockOrderDlg::RunOrderCheck()
{
    const CQuoteData& order = m_quote.m_order;
    const bool buy = m_nSide == 0 || m_nSide == 2;
    m_nLastCheckResult = CheckOrderLimits(m_rate.currency, order.price, m_strIssue, order.qty, buy, m_strStatus);
    return m_nLastCheckResult == kOrderCheckPassed;
}

StockOrderForm CStockOrderDlg::MakeOrderForm()
{
    const CQuoteData& order = m_quote.m_order;
    StockOrderForm form;
    form.side = m_nSide;
    form.issueName = m_strIssue;
    form.ownOrderId = static_cast<std::uint32_t>(m_nOwnOrderId);
    CopyOrderToForm(order, form);
    form.allOrNone = order.all_non != 0;
    CopyBcd(form.stopPrice, order.act_price, kBcdPrice);
    form.extId = order.ext_id;
    // The selected list entry decides the duration; leave and e_s from the order are used only
    // when nothing is selected, and durationSelected then tells StockOrderFill to refuse.
    const DropListEntry* entry = m_duration.GetSelectedEntry();
    form.durationSelected = entry != nullptr;
    form.duration = static_cast<std::uint16_t>(entry ? entry->value : order.leave);
    form.evening = static_cast<std::uint8_t>(entry ? entry->evening : order.e_s);
    form.visible = order.visible;
    form.cs = m_bCS != 0;
    form.settlPair = m_strSettlPair;
    CIssuesWideItem issue;
    if (LookupInstrument(issue))
        OwnSettlPairCurrency(issue, m_strSettlPair, form.settlPairCurrency);
    if (IsSellPage())
        form.assetIssueCode = PortfolioAssetCode();
    form.viewCurrency = m_rate.currency;
    form.durationLabel = QStringLiteral("Duration:");
    return form;
}

// Makes row the order being edited: Send and Delete then act on its id, which the caller must have
// put into row.id. An order without a settlement pair leaves the form's pair, and both checks are
// armed because the values are new. m_nSentOrderId is cleared, since the form no longer waits for
// a sent order's row.
void CStockOrderDlg::LoadOwnOrder(const CMyQuoteItem& row)
{
    m_nSentOrderId = 0;
    m_nOwnOrderId = row.id;
    m_quote.m_nBoundId = row.id;
    m_quote.m_order = static_cast<const CQuoteData&>(row);
    m_quote.SyncKindFlags(0);
    m_bCS = row.order_type == 2 ? 1 : 0;
    if (!row.settl_pair.isEmpty())
        m_strSettlPair = row.settl_pair;
    m_bArmedN = true;
    m_bArmedU = true;
}

void CStockOrderDlg::SelectOwnOrderAfterSend(std::uint32_t sentId)
{
    // With no order being edited, the order just sent when the reply named it. While its row has not
    // come back no other order is taken in its place: the form would show, and Send would replace, an
    // order the trader did not send.
    const bool takeSent = m_nOwnOrderId == 0 && sentId != 0;
    if (takeSent)
        m_quote.m_nBoundId = static_cast<std::int32_t>(sentId);
    const int row = m_quote.FindOwnOrder(!takeSent);
    if (row < 0) {
        if (takeSent)
            m_quote.m_nBoundId = 0;
        return;
    }
    const CMyQuoteItem found = m_quote.m_found;
    CMyQuoteItem loaded = found;
    loaded.id = m_quote.m_nFoundId;
    if (m_list.GetSafeHwnd() && found.settl_pair == m_strSettlPair && m_list.GetListWindow().GetFocusRow() != row)
        m_list.GetListWindow().SetFocusRow(row, FALSE);
    LoadOwnOrder(loaded);
    RefreshDialog();
}

void CStockOrderDlg::OnSendCommand(UINT id)
{
    switch (id) {
    case IDC_SO_SEND_NEW:
        OnSendAsNew();
        break;
    case IDC_SO_SEND:
        OnSendReplace();
        break;
    case IDC_SO_DELETE:
        OnDeleteOrder();
        break;
    case IDC_SO_DELETE_EDIT:
        OnDeleteAndEdit();
        break;
    default:
        break;
    }
}

// The check always runs, but can hold back only a plain limit order while m_bArmedN is set. After
// a warning the flag is lowered: the first press shows the box, a second press with the same
// values sends. After kOrderCheckRejected it stays set, so every press ends here until the check
// gives another result. A send arms the check again.
void CStockOrderDlg::OnSendAsNew()
{
    SaveControls();
    RunOrderCheck();
    if (IsPlainLimitOrder() && m_bArmedN && m_nLastCheckResult != kOrderCheckPassed) {
        // A warning holds back this press only; a refusal holds back every press while the values stay.
        m_bFailed = false;
        m_bArmedN = m_nLastCheckResult == kOrderCheckRejected;
        if (m_nLastCheckResult != kOrderCheckPassed)
            ShowWarningBox(m_strStatus, this);
    } else {
        m_bArmedN = true;
        // OnReply fills this in while DoTransaction runs; it is cleared first so that a failed
        // send cannot hand on the id of an earlier order.
        m_nRepliedOrderId = 0;
        m_nSentOrderId = 0;
        DoTransaction('N');
        if (!m_bFailed && m_nLastCheckResult == kOrderCheckPassed) {
            const bool editing = m_nOwnOrderId != 0;
            SelectOwnOrderAfterSend(m_nRepliedOrderId);
            // The reply may overtake the order's row: the row binds the order when it comes.
            if (!editing && m_nOwnOrderId == 0)
                m_nSentOrderId = m_nRepliedOrderId;
        }
    }
    RefreshDialog();
    LoadControls();
}

// Holds back in the same way as OnSendAsNew, but the check itself is skipped when the order is not
// a plain limit order or a warning has already been shown: the && chain stops before
// RunOrderCheck.
void CStockOrderDlg::OnSendReplace()
{
    SaveControls();
    if (IsPlainLimitOrder() && m_bArmedU && !RunOrderCheck()) {
        m_bFailed = false;
        m_bArmedU = m_nLastCheckResult == kOrderCheckRejected;
        ShowWarningBox(m_strStatus, this);
    } else {
        m_bArmedU = true;
        DoTransaction('U');
    }
    RefreshDialog();
    LoadControls();
}

void CStockOrderDlg::OnDeleteOrder()
{
    SaveControls();
    m_nSentOrderId = 0;
    if (DoTransaction('D')) {
        // ApplyInstrumentChange clears m_strStatus, so the exchange's answer is kept aside and put
        // back afterwards.
        const QString status = m_strStatus;
        m_nOwnOrderId = 0;
        m_quote.m_nBoundId = 0;
        if (m_list.GetSafeHwnd())
            m_list.GetListWindow().ClearFocusRow();
        ClearOrderForm();
        ApplyInstrumentChange();
        m_strStatus = status;
    }
    RefreshDialog();
    LoadControls();
}

void CStockOrderDlg::OnDeleteAndEdit()
{
    // The deleted order's values stay in the form, to be edited and sent as a new order.
    if (m_list.GetSafeHwnd()) {
        const int row = m_list.GetListWindow().GetFocusRow();
        if (row >= 0 && m_quote.SelectRow(row)) {
            CMyQuoteItem loaded = m_quote.m_found;
            loaded.id = m_quote.m_nFoundId;
            LoadOwnOrder(loaded);
            // The loaded order must reach the controls before the SaveControls below, which would
            // otherwise overwrite it with what they showed before.
            LoadControls();
        }
    }
    SaveControls();
    DoTransaction('D');
    m_nOwnOrderId = 0;
    m_quote.m_nBoundId = 0;
    if (Window* status = GetDlgItem(IDC_SO_STATUS))
        status->SetWindowText(m_strStatus);
    UpdateSendButtons();
}

// Called for a transaction with the action letter as kind: 'N', 'U' or 'D'. A refusal returns
// FALSE, and the form is refreshed and loaded here so that its text is shown.
BOOL CStockOrderDlg::ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync)
{
    *sync = TRUE;
    ComputeAccruedInterest();
    m_strStatus.clear();
    if (Window* status = GetDlgItem(IDC_SO_STATUS)) {
        status->SetWindowText(QString());
        // Paints the emptied status at once, before the waiting send that sync asks for.
        status->UpdateWindow();
    }
    const StockOrderForm form = MakeOrderForm();
    const bool composed = ComposeStockOrder(form, static_cast<char>(kind), m_sendGuard, *record, request, m_strStatus,
                                            m_bFailed);
    if (!composed) {
        RefreshDialog();
        LoadControls();
    }
    return composed ? TRUE : FALSE;
}

BOOL CStockOrderDlg::OnReply(MsgRecord* record, LarnixMsg* reply, int sent)
{
    m_memoCombo.SaveToHistory();
    // Taken as failed until accepted: anything but an accepted reply leaves the flag set, and
    // OnCtlColor shows the status in its failure colour.
    m_bFailed = true;
    m_nLastCheckResult = 0;
    const BOOL accepted = JudgeTransactionReply(record, reply, sent, m_strStatus, kReplyBeepOnError | kReplyRefuse201);
    // The exchange's own answer is traced; the frame's and the library's failures are not. The reply is
    // read again from its start to tell them apart.
    MsgTransactionReply parsed{};
    record->readPosition = 0;
    const bool parsedReply = sent && !LarnixGetReplyError(reply) && record->length != 0 &&
                             ParseMsgTransactionReply(parsed, *record) == kResultOk;
    if (parsedReply)
        LarnixPrintW(u"TRACE: Got reply to sended order. %s.\n", m_strStatus.utf16());
    if (accepted) {
        m_bFailed = false;
        // 0 when the reply could not be parsed here; SelectOwnOrderAfterSend then has no sent
        // order to look for by id.
        m_nRepliedOrderId = parsedReply ? parsed.id : 0;
    }
    return accepted;
}

void CStockOrderDlg::OnTransactionFailed() { ShowWarningBox(m_strStatus, this); }
