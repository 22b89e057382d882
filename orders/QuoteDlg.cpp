/*
 * Runs a two-sided order form for one instrument: a bid and an ask that the trader fills, steps
 * and clears independently, each of which can be bound to one of the trader's own orders. Most
 * handlers take the same path: SaveControls brings the typed values into the sides' m_order, the
 * handler changes them, RefreshQuoteDialog derives enabling, lists and rounding, and LoadControls
 * shows the result. A new instrument is applied after a timer, which resets both sides and asks
 * for the own orders; these arrive later by message and are then loaded side by side. The shared
 * m_bExchanging flag keeps the form's own writes from being taken for typing.
 */
#include "orders/QuoteDlg.h"

#include "orders/NamedBox.h"
#include "orders/OrderFormParts.h"
#include "orders/OrderHelpers.h"
#include "orders/OrderPictures.h"
#include "orders/PortfolioDlg.h"
#include "orders/resources/PortfolioSymbols.h"
#include "orders/resources/QuoteUpdateSymbols.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/ShellServices.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/dialogs/DecimalExchange.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/CustomerChoiceSymbols.h"

#include "link/Bcd.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/GdiTypes.h"
#include "platform/ui/Dc.h"
#include "platform/ui/GdiConstants.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/DefaultCustomer.h"
#include "tables/IssueTexts.h"
#include "tables/IssuePrice.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ReferenceLists.h"
#include "tables/ValueText.h"

#include <algorithm>
#include <cstring>

namespace {

// WM_FE_CONTROLCMD: the own-order tables open again.
constexpr WPARAM kQuoteReopenOwnOrders = 31;
// The control that exists only in other templates: enabled while either side is bound.
constexpr int kQuoteEitherBound = 1005;
// Price steps in the same order as QuoteSideIds::steps (down 10, 5, 1, then up 1, 5, 10).
// OnStepCommand uses one index for both, so the two orders must change together.
constexpr int kQuoteStepCounts[6] = {-10, -5, -1, 1, 5, 10};

// The controls of each group, for the side the focus is in.
constexpr int kQuoteBidGroup[] = {1047, 1206, 1767, 5031, 5040, 5041, 5042, 5043, 5044, 5045, 5046, 5047, 5048,
                                  5051, 5052, 5053, 5054, 5070, 5087, 5664, 5669, 5674};
// FocusedSide tests the bid group first, so an id entered in both arrays would count as bid.
constexpr int kQuoteAskGroup[] = {1036, 1046, 1205, 1769, 5017, 5019, 5020, 5021, 5022, 5023, 5024, 5027, 5028,
                                  5029, 5030, 5039, 5055, 5069, 5085, 5126, 5663, 5675};

template <std::size_t N>
bool QuoteGroupHas(const int (&group)[N], int id)
{
    return std::find(std::begin(group), std::end(group), id) != std::end(group);
}

}  // namespace

// A side's controls by its name (BID or ASK).
#define VANTOR_QUOTE_SIDE_IDS(SIDE)                                                                                \
    QuoteSideIds{IDC_QU_##SIDE##_PRICE,                                                                            \
                 IDC_QU_##SIDE##_QUANTITY,                                                                         \
                 IDC_QU_##SIDE##_RESERVE,                                                                          \
                 IDC_QU_##SIDE##_AMOUNT,                                                                           \
                 IDC_QU_##SIDE##_CUSTOMER,                                                                         \
                 IDC_QU_##SIDE##_LIST_HOLDER,                                                                      \
                 IDC_QU_##SIDE##_PAY_CONDITION,                                                                    \
                 IDC_QU_##SIDE##_REG,                                                                              \
                 IDC_QU_##SIDE##_DURATION,                                                                         \
                 IDC_QU_##SIDE##_MEMO,                                                                             \
                 IDC_QU_##SIDE##_NAMED,                                                                            \
                 IDC_QU_##SIDE##_INDICATOR,                                                                        \
                 {IDC_QU_##SIDE##_DOWN10, IDC_QU_##SIDE##_DOWN5, IDC_QU_##SIDE##_DOWN1, IDC_QU_##SIDE##_UP1,       \
                  IDC_QU_##SIDE##_UP5, IDC_QU_##SIDE##_UP10},                                                      \
                 IDC_QU_##SIDE##_BEST,                                                                             \
                 IDC_QU_##SIDE##_FAVOURITE_CUSTOMERS,                                                              \
                 IDC_QU_##SIDE##_OWN_ORDERS,                                                                       \
                 IDC_QU_##SIDE##_CLEAR,                                                                            \
                 IDC_QU_##SIDE##_STATUS,                                                                           \
                 IDC_QU_DELETE_EDIT_##SIDE,                                                                        \
                 IDC_QU_DELETE_##SIDE}
// The macro fills QuoteSideIds by position, so its order must follow the struct's fields. A swap
// of two ints would compile and tie a control to the wrong field.
const QuoteSideIds kQuoteBidIds = VANTOR_QUOTE_SIDE_IDS(BID);
const QuoteSideIds kQuoteAskIds = VANTOR_QUOTE_SIDE_IDS(ASK);
#undef VANTOR_QUOTE_SIDE_IDS

namespace {
// Lets code that loops over both sides reach the ids from the side's own flag, instead of being
// written once for bid and once for ask.
const QuoteSideIds& QuoteIdsOf(bool bid) { return bid ? kQuoteBidIds : kQuoteAskIds; }
}  // namespace

// The customer combo is given this side's own pairs table, so bid and ask have separate customer
// lists. ApplyInstrumentDefaults points both tables at the instrument once one is applied.
CQuoteDlg::Side::Side(int kind, StreamRegistry& registry)
    : model(kind, 0, registry),
      pairs(registry),
      customerCombo(&pairs, 0),
      payCombo(g_pPayShortConditionDataObject, 0, 1)
{
}

// The instrument table comes from the caller and is not created here; it must be usable for as
// long as the instrument combo is. No window exists yet, so anything that needs a control waits
// for OnInitDialog.
CQuoteDlg::CQuoteDlg(CFEDataObject* instruments, UINT templateId, StreamRegistry& registry)
    : COrderFormDlg(FE_DROPTARGET, templateId, IDC_QU_DELETE_ASK),
      m_bid(kQuoteSingleBid, registry),
      m_ask(kQuoteSingleAsk, registry),
      m_registry(registry),
      m_pInstruments(instruments),
      m_issueCombo(instruments, 0, 0),
      m_bidBook(registry),
      m_askBook(registry),
      m_bidList(registry),
      m_askList(registry)
{
    m_bid.indicator.m_bBuy = true;
    m_ask.indicator.m_bBuy = false;
    MapQuoteMessages();
}

// The call is made in the body because members are destroyed after it: the form is taken down
// while the sides, lists and combos still exist.
CQuoteDlg::~CQuoteDlg() { DestroyForm(); }

// Binds notifications to handlers. Handlers that serve both sides get the side as a captured bool,
// so there is no separate bid and ask version of each.
void CQuoteDlg::MapQuoteMessages()
{
    MapControl(CBN_SELCHANGE, IDC_QU_INSTRUMENT, [this] { OnInstrumentSelected(); });
    MapControl(CBN_SELCHANGE, IDC_QU_BID_CUSTOMER, [this] { OnCustomerSelected(true); });
    MapControl(CBN_SELCHANGE, IDC_QU_ASK_CUSTOMER, [this] { OnCustomerSelected(false); });
    for (const int id : {IDC_QU_ASK_PAY_CONDITION, IDC_QU_ASK_REG, IDC_QU_BID_PAY_CONDITION, IDC_QU_BID_REG})
        MapControl(CBN_SELCHANGE, static_cast<UINT>(id), [this] { OnRefreshingSelection(); });
    MapCommand(IDC_QU_BID_CLEAR, [this] { OnClearSide(true); });
    MapCommand(IDC_QU_ASK_CLEAR, [this] { OnClearSide(false); });
    MapCommand(IDC_QU_PORTFOLIO, [this] { OnPortfolio(); });
    MapCommand(IDC_QU_BID_OWN_ORDERS, [this] { OnOwnOrderPopup(true); });
    MapCommand(IDC_QU_ASK_OWN_ORDERS, [this] { OnOwnOrderPopup(false); });
    MapCommand(IDC_QU_BID_BEST, [this] { OnBestPrice(true); });
    MapCommand(IDC_QU_ASK_BEST, [this] { OnBestPrice(false); });
    MapCommand(IDC_QU_FAVOURITE_INSTRUMENTS, [this] { OnFavouriteInstrumentDialog(); });
    MapCommand(IDC_QU_ASK_FAVOURITE_CUSTOMERS, [this] { OnFavouriteCustomerDialog(false); });
    MapCommand(IDC_QU_BID_FAVOURITE_CUSTOMERS, [this] { OnFavouriteCustomerDialog(true); });
    // Each step button is mapped as a range of one id, because a range handler is passed the id.
    // OnStepCommand needs it to find both the side and the step count.
    for (const bool bid : {true, false})
        for (const int id : QuoteIdsOf(bid).steps)
            MapCommandRange(static_cast<UINT>(id), static_cast<UINT>(id), [this](UINT step) { OnStepCommand(step); });
    MapCommandRange(ID_FAVORITE_INSTR0, ID_FAVORITE_INSTR9, [this](UINT id) { OnFavouriteInstrument(id); });
    MapCommandRange(ID_FAVORITE_CUST0, ID_FAVORITE_CUST9, [this](UINT id) { OnFavouriteCustomer(id); });
    MapCommand(ID_FAVORITES_CUST, [this] { OnFavouriteCustomerKey(); });
    MapCommand(ID_FAVORITES_INSTR, [this] { OnFavouriteInstrumentDialog(); });

    for (const bool bid : {true, false}) {
        const QuoteSideIds& ids = QuoteIdsOf(bid);
        for (const int id : {ids.price, ids.quantity, ids.reserve})
            MapControl(EN_CHANGE, static_cast<UINT>(id), [this, bid] { OnEditChanged(bid); });
        // Leaving a price also renews the instrument description, so it has a handler of its own;
        // quantity and reserve share the plainer refresh below.
        MapControl(EN_KILLFOCUS, static_cast<UINT>(ids.price), [this] { OnPriceLostFocus(); });
        for (const int id : {ids.quantity, ids.reserve})
            MapControl(EN_KILLFOCUS, static_cast<UINT>(id), [this] { OnEditLostFocus(); });
    }
    // Own-order tables and the watched books report through this one message; the handler tells
    // them apart by the table's address in the first parameter.
    MapMessage(WM_FE_WATCHCHANGED, &CQuoteDlg::OnWatchedDataChanged);
    MapMessage(WM_FE_ORDERCHOSEN, &CQuoteDlg::OnOwnOrderChosen);
    MapMessage(WM_FE_CONTROLCMD, &CQuoteDlg::OnControlCommand);
    MapMessage(WM_FE_DEFCUSTCHANGED, &CQuoteDlg::OnDefaultCustomerChanged);
    MapSendMessages();
}

// The second argument is ignored. When the window cannot be made, FALSE is returned before any
// control is touched.
BOOL CQuoteDlg::Create(Window* parent, const QString&)
{
    if (!CFECurDlg::Create(m_nIDTemplate, parent))
        return FALSE;
    RefreshQuoteDialog();
    LoadControls();
    return TRUE;
}

// Attaches the controls, then brings the form to its empty state. The order matters: lists need
// their windows before they are refilled, and the final refresh and load need all controls in
// place.
BOOL CQuoteDlg::OnInitDialog()
{
    CFECurDlg::OnInitDialog();
    LocalizeDialog(m_nIDTemplate, this);
    for (Side* side : {&m_bid, &m_ask}) {
        const QuoteSideIds& ids = QuoteIdsOf(side->IsBid());
        side->indicator.SubclassDlgItem(ids.indicator, this);
        side->indicator.Invalidate();
        side->memoCombo.SetHistory(&GetMemoHistory());
        side->memoCombo.SubclassDlgItem(ids.memo, this);
        side->memoCombo.LimitText(31);
    }
    m_bExchanging = false;
    // The duration lists are attached further down, so the reset tests for their windows and
    // passes over them on this first run.
    ResetQuoteDialog();
    m_issueCombo.SetDataObject(m_pInstruments);
    m_issueCombo.SubclassDlgItem(IDC_QU_INSTRUMENT, this);
    m_issueCombo.Refill();
    for (Side* side : {&m_ask, &m_bid}) {
        const QuoteSideIds& ids = QuoteIdsOf(side->IsBid());
        side->customerCombo.SubclassDlgItem(ids.customer, this);
        side->customerCombo.ShowWindow(SW_SHOWNORMAL);
        side->payCombo.SetDataObject(g_pPayShortConditionDataObject);
        side->payCombo.SubclassDlgItem(ids.payCondition, this);
        side->payCombo.Refill();
        side->regCombo.SubclassDlgItem(ids.reg, this);
        side->duration.Attach(GetDlgItem(ids.duration));
        // Reserve starts disabled; RefreshQuoteDialog enables it when the applied instrument
        // allows a reserve quantity.
        EnableControl(ids.reserve, false);
    }
    LoadBitmaps();

    LOGFONT lf;
    // The high word of the dialog base units is the height of 8 vertical dialog units, so this
    // gives a font 10 units high: with a base height of 16 pixels, 10 * 16 / 8 = 20.
    lf.lfHeight = MulDiv(10, HIWORD(static_cast<DWORD>(GetDialogBaseUnits())), 8);
    const std::u16string face = u"Tahoma";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    m_priceFont.CreateFontIndirect(lf);
    for (Side* side : {&m_bid, &m_ask})
        side->priceEdit.SetFont(m_priceFont.ToQFont(96));

    m_accel.LoadAccelerators(IDR_ENTRY_KEYS);
    // The refresh refills the regime lists, and notifications raised meanwhile must not run
    // SaveControls over half-filled controls. LoadControls needs no such bracket, since
    // DoDataExchange raises the flag itself.
    m_bExchanging = true;
    RefreshQuoteDialog();
    m_bExchanging = false;
    LoadControls();
    // From here the own-order tables can notify this window, and OnWatchedDataChanged answers
    // them. It is done last, when the controls that handler saves and loads are ready.
    for (Side* side : {&m_bid, &m_ask}) {
        side->model.OwnOrders().m_pNotifyWnd = GetSafeHwnd();
        side->guard.Reset();
    }
    return TRUE;
}

// The number beside each button is an index into the picture list above it: 3, for example, is
// kOrderPictureOwnOrders, shared by both own-order buttons. Inserting a picture in the middle
// shifts the later indexes.
void CQuoteDlg::LoadBitmaps()
{
    SetButtonPictures(m_bitmaps,
                      {kOrderPictureUp, kOrderPictureDown, kOrderPictureFavourites, kOrderPictureOwnOrders,
                       kOrderPicturePortfolio},
                      {{IDC_QU_BID_BEST, 0},
                       {IDC_QU_ASK_BEST, 1},
                       {IDC_QU_FAVOURITE_INSTRUMENTS, 2},
                       {IDC_QU_ASK_FAVOURITE_CUSTOMERS, 2},
                       {IDC_QU_BID_FAVOURITE_CUSTOMERS, 2},
                       {IDC_QU_BID_OWN_ORDERS, 3},
                       {IDC_QU_ASK_OWN_ORDERS, 3},
                       {IDC_QU_PORTFOLIO, 4}});
}

// --- data exchange

void CQuoteDlg::DoDataExchange(DataExchange* dx)
{
    // A failed field ends the pass early: the scope restores the flag on every path.
    const ExchangingScope scope(m_bExchanging);
    // The same pass works in both directions: true reads the controls into the members, false
    // writes the members to the controls. Conversions use m_strIssue, the applied instrument, even
    // while the combo already shows another choice.
    const bool save = dx->m_bSaveAndValidate;
    // The combo's choice becomes the instrument only when it is applied (timer 256).
    if (!save)
        DDX_DataKeyCombo(dx, IDC_QU_INSTRUMENT, m_strIssue);
    DDX_Text(dx, IDC_QU_DESCRIPTION, m_strDescription);
    for (Side* side : {&m_bid, &m_ask}) {
        const QuoteSideIds& ids = QuoteIdsOf(side->IsBid());
        CQuoteData& order = side->model.m_order;
        DDX_CBString(dx, ids.customer, side->customer);
        DDX_Text(dx, ids.status, side->status);
        DDX_Control(dx, ids.price, side->priceEdit);
        DDX_Control(dx, ids.quantity, side->qtyEdit);
        DDX_Control(dx, ids.reserve, side->reserveEdit);
        DDX_Control(dx, ids.amount, side->amountEdit);
        // A zero price and an empty field stand for each other: zero is written as empty text, and
        // blank text is read back as zero. Other prices are converted by the instrument's rules in
        // both directions.
        QString text;
        if (!save && !IsBcdZero(order.price, kBcdPrice))
            ExchangeIssuePrice(text, order.price, kBcdPrice, m_strIssue, true);
        DDX_BcdEdit(dx, side->priceEdit, text);
        if (save) {
            if (text.trimmed().isEmpty())
                SetBcdZero(order.price, kBcdPrice);
            else
                ExchangeIssuePrice(text, order.price, kBcdPrice, m_strIssue, false);
        }
        // Working quantity and reserve go through the same conversion, so both follow the applied
        // instrument's quantity format.
        ExchangeOrderQuantity(dx, side->qtyEdit, order.qty, m_strIssue);
        ExchangeOrderQuantity(dx, side->reserveEdit, order.res_qty, m_strIssue);
        DDX_DataKeyCombo(dx, ids.payCondition, order.paycond);
        DDX_CBString(dx, ids.reg, order.delivery_text);
        DDX_CBString(dx, ids.memo, order.memo);
        ExchangeNamedBox(dx, ids.named, m_strIssue, order.visible);
        ExchangeOrderDuration(dx, side->duration, order, DurationMiss::ClearSelection);
    }
}

// --- the dialog's operations

void CQuoteDlg::ClearSideForm(Side& side)
{
    // Empties the working order and with it the binding to an own order; a caller that wants to
    // stay bound, such as OnClearSide, must put the id back.
    side.model.ClearWorking();
    side.quoteFlag = -1;
}

void CQuoteDlg::ClearSideFound(Side& side) { side.model.ClearCurrent(); }

void CQuoteDlg::ClearBidForm() { ClearSideForm(m_bid); }
void CQuoteDlg::ClearAskForm() { ClearSideForm(m_ask); }
void CQuoteDlg::ClearBidFound() { ClearSideFound(m_bid); }
void CQuoteDlg::ClearAskFound() { ClearSideFound(m_ask); }

void CQuoteDlg::ClearQuoteTexts()
{
    m_strDescription.clear();
    m_bid.status.clear();
    m_ask.status.clear();
}

// Returns the form to the state with no instrument. It changes members and a few control states
// but does not rewrite the fields, so callers follow it with RefreshQuoteDialog and LoadControls.
void CQuoteDlg::ResetQuoteDialog()
{
    m_strIssue.clear();
    ClearBidForm();
    ClearAskForm();
    ClearBidFound();
    ClearAskFound();
    ClearQuoteTexts();
    for (Side* side : {&m_bid, &m_ask}) {
        side->customer.clear();
        side->errorColour = false;
        side->recordId = 0;
        side->recordIdSet = false;
        CloseOwnOrders(side->model);
        // The reset also runs before the duration list has a window, and then there is nothing to
        // rebuild.
        if (side->duration.Combo().GetSafeHwnd()) {
            side->duration.m_strIssueName.clear();
            side->duration.Rebuild();
            side->duration.SelectDefault();
        }
    }
    // Must come after the sides are cleared, because the id to watch is read from the model;
    // earlier, the books would go on watching the former orders.
    WatchBoundOrder(true);
    WatchBoundOrder(false);
    m_bOrderBookMode = false;
    // Drops any load still waited for, so that own orders arriving late for the former instrument
    // are not put into the emptied sides.
    m_load = LoadRequest();
    EnableControl(IDC_QU_BID_NAMED, false);
    EnableControl(IDC_QU_ASK_NAMED, false);
}

// Sets the controls from three facts: whether an instrument is applied, whether a side is bound to
// an own order, and whether the own-order table holds rows for this instrument. Does nothing
// before the window exists.
void CQuoteDlg::EnableQuoteControls(bool chosen)
{
    if (!GetSafeHwnd())
        return;
    for (Side* side : {&m_bid, &m_ask}) {
        const QuoteSideIds& ids = QuoteIdsOf(side->IsBid());
        for (const int id : {ids.price, ids.quantity, ids.memo, ids.favourite, ids.best, ids.duration})
            EnableControl(id, chosen);
        for (const int id : ids.steps)
            EnableControl(id, chosen);
        // In order book mode RefreshQuoteDialog sets the regime to "C" and the pay condition from
        // the currency, so the trader may not choose either.
        EnableControl(ids.payCondition, chosen && !m_bOrderBookMode);
        EnableControl(ids.reg, chosen && !m_bOrderBookMode);
        EnableControl(ids.customer, chosen);
        if (!chosen && side->customerCombo.GetSafeHwnd())
            side->customerCombo.SetCurSel(-1);
        // Delete and clear need a bound order. They do not depend on the chosen flag, only on a
        // bound id other than 0.
        const bool bound = side->model.m_nBoundId != 0;
        for (const int id : {ids.deleteEdit, ids.deleteOnly, ids.clear})
            EnableControl(id, bound);
        CMyQuoteDataObject& own = side->model.OwnOrders();
        bool rows = false;
        {
            // The table can still hold the rows of an earlier instrument, so its own issue name is
            // compared as well as its count. The lock covers just this read.
            const TableLock lock = own.LockRows();
            rows = own.m_strIssue == m_strIssue && own.GetCount() > 0;
        }
        EnableControl(ids.ownOrders, chosen && rows);
    }
    EnableControl(IDC_QU_SEND, chosen);
    EnableControl(kQuoteEitherBound, m_bid.model.m_nBoundId != 0 || m_ask.model.m_nBoundId != 0);
    // Only switched off here. ApplyInstrumentDefaults switches it on, since that also depends on
    // the instrument's type.
    if (!chosen)
        EnableControl(IDC_QU_PORTFOLIO, false);
}

// Rounds both working prices to the instrument's rules. Zero is passed over because it means that
// no price was entered, and an unknown instrument leaves the prices as they are.
void CQuoteDlg::NormaliseQuotePrices()
{
    CIssuesWideItem issue;
    if (!LookupInstrument(issue))
        return;
    for (Side* side : {&m_bid, &m_ask}) {
        std::uint8_t* price = side->model.m_order.price;
        if (!IsBcdZero(price, kBcdPrice))
            RoundPriceToIssue(price, issue);
    }
}

void CQuoteDlg::UpdateInstrumentDescription()
{
    CIssuesWideItem issue;
    m_strDescription = LookupInstrument(issue) ? issue.full_name : QString();
}

// Writes the amount straight into its edit, without a full exchange, so it can follow each
// keystroke without disturbing the field being typed in. The window test covers calls made before
// the first exchange attaches the edit.
void CQuoteDlg::UpdateSideAmount(bool bid)
{
    Side& side = GetSide(bid);
    if (!side.amountEdit.GetSafeHwnd())
        return;
    const CQuoteData& order = side.model.m_order;
    side.amountEdit.SetValue(AmountText(order.price, order.qty, order.res_qty, m_strIssue));
}

// Derives everything that depends on the instrument and the working orders. It works from the
// members, so typed values must be saved before the call, and changes to the orders appear only
// after a LoadControls.
void CQuoteDlg::RefreshQuoteDialog()
{
    CIssuesWideItem issue;
    const bool known = LookupInstrument(issue);
    // Set before EnableQuoteControls is called, which reads it to lock pay condition and regime.
    m_bOrderBookMode = known && IsOrderBookIssue(issue.type);
    if (m_bOrderBookMode) {
        m_bid.model.m_order.delivery_text = QStringLiteral("C");
        m_ask.model.m_order.delivery_text = QStringLiteral("C");
        ApplyCurrencyPayCondition(issue);
    }
    const bool chosen = !m_strIssue.isEmpty();
    EnableQuoteControls(chosen);
    // The tests run from left to right, so the fields of issue are read only when the lookup
    // succeeded.
    const bool reserve = chosen && known && issue.issue_type != 15 && ReserveQuantityAllowed(issue);
    EnableControl(IDC_QU_BID_RESERVE, reserve);
    EnableControl(IDC_QU_ASK_RESERVE, reserve);
    if (!chosen) {
        m_bid.customer.clear();
        m_ask.customer.clear();
    }
    if (GetSafeHwnd()) {
        // Refilling empties the lists and their selection; the following LoadControls selects the
        // regime again from delivery_text.
        FillRegDaysCombo(m_bid.regCombo);
        FillRegDaysCombo(m_ask.regCombo);
    }
    UpdateInstrumentDescription();
    UpdateSideAmount(true);
    UpdateSideAmount(false);
    NormaliseQuotePrices();
}

// Offers the regimes that the instrument's type flags allow. An unknown instrument counts as
// having no flags, so the list is rebuilt in that case too.
void CQuoteDlg::FillRegDaysCombo(ComboBox& combo)
{
    if (!combo.GetSafeHwnd())
        return;
    CIssuesWideItem issue;
    const std::uint32_t flags = LookupInstrument(issue) ? issue.type : 0;
    combo.ResetContent();
    for (const QString& item : RegimeListItems(flags, false))
        combo.AddString(item);
}

QString CQuoteDlg::DefaultCustomerOf(const CIssuesWideItem& issue) const
{
    return GetDefaultCustomer(issue.depo_accounts, m_strIssue);
}

// Binds the side to the order that FindOwnOrder has just put in m_found, so it may be called only
// after a search that returned a row. The whole working order is overwritten; a caller that wants
// to keep typed fields must save them first.
void CQuoteDlg::TakeFoundOrder(Side& side)
{
    // The cast copies just the CQuoteData part of the found order, which is all the form edits.
    side.model.m_order = static_cast<const CQuoteData&>(side.model.m_found);
    side.model.m_nBoundId = side.model.m_nFoundId;
    WatchBoundOrder(side.IsBid());
}

// Loads own orders into the sides asked for and leaves a side without one as it is. The kind flags
// are brought up to date in any case, so a call with false for both does that alone.
void CQuoteDlg::LoadFoundOrders(bool bid, bool ask)
{
    for (Side* side : {&m_bid, &m_ask}) {
        if (side->IsBid() ? !bid : !ask)
            continue;
        if (side->model.FindOwnOrder(true) >= 0)
            TakeFoundOrder(*side);
    }
    m_bid.model.UpdateKindFlags();
    m_ask.model.UpdateKindFlags();
}

// Fills only what is still empty, so entries already made survive. With an empty settl_pair a
// known instrument gives its default customer, while an unknown one leaves the customer empty.
void CQuoteDlg::ApplySideDefaults(Side& side, const CIssuesWideItem& issue, bool known)
{
    CQuoteData& order = side.model.m_order;
    if (side.customer.isEmpty())
        side.customer = !order.settl_pair.isEmpty() || !known ? order.settl_pair : DefaultCustomerOf(issue);
    if (order.paycond.isEmpty())
        order.paycond = DefaultPayConditionText();
    if (order.delivery_text.isEmpty() && known)
        order.delivery_text = DefaultRegDays(issue);
}

// Loads one side from an own order: the one named by a record if an id was set, otherwise
// whichever the model finds. Without a match the typed order stays and only gaps are filled.
void CQuoteDlg::LoadSide(Side& side, bool takePrice)
{
    CIssuesWideItem issue;
    const bool known = LookupInstrument(issue);
    int row = -1;
    if (side.recordIdSet) {
        // An id from a record binds only when the trader's own orders hold it.
        side.model.m_nBoundId = side.recordId;
        // FindOwnOrder(false) looks for the id just placed in m_nBoundId. An id of 0 that was set
        // on purpose means no order, so nothing is searched and the side ends unbound.
        row = side.recordId != 0 ? side.model.FindOwnOrder(false) : -1;
        if (row < 0)
            side.model.m_nBoundId = 0;
        // The id serves one load only; a later load without a new record goes back to the general
        // search.
        side.recordIdSet = false;
        side.recordId = 0;
    } else {
        row = side.model.FindOwnOrder(true);
    }
    if (row < 0) {
        WatchBoundOrder(side.IsBid());
        ApplySideDefaults(side, issue, known);
        return;
    }
    CQuoteData& order = side.model.m_order;
    // TakeFoundOrder replaces the whole order, so the fields that may have to survive are copied
    // first. Duration and evening value are kept or replaced together with the price.
    std::uint8_t typedPrice[8];
    std::memcpy(typedPrice, order.price, sizeof typedPrice);
    const std::int32_t typedLeave = order.leave;
    const std::int32_t typedEvening = order.e_s;
    TakeFoundOrder(side);
    side.customer = !order.settl_pair.isEmpty() || !known ? order.settl_pair : DefaultCustomerOf(issue);
    if (!takePrice) {
        std::memcpy(order.price, typedPrice, sizeof typedPrice);
        order.leave = typedLeave;
        order.e_s = typedEvening;
    }
}

// With both set, the bid and ask arguments do not matter. The kind flags are renewed after the
// loads and for both models, even when just one side was loaded.
void CQuoteDlg::LoadSides(bool both, bool takeBidPrice, bool takeAskPrice, bool bid, bool ask)
{
    if (both || bid)
        LoadSide(m_bid, takeBidPrice);
    if (both || ask)
        LoadSide(m_ask, takeAskPrice);
    m_bid.model.UpdateKindFlags();
    m_ask.model.UpdateKindFlags();
}

// Makes the side's book follow the bound order and report to this window. It must be called after
// each change of m_nBoundId; an id of 0 ends the interest, as OnWatchedDataChanged ignores it.
void CQuoteDlg::WatchBoundOrder(bool bid)
{
    const std::int32_t id = GetSide(bid).model.m_nBoundId;
    const Hwnd self = GetSafeHwnd();
    if (bid)
        m_bidBook.SetObjectId(id, self);
    else
        m_askBook.SetObjectId(id, self);
}

void CQuoteDlg::ApplyCurrencyPayCondition(const CIssuesWideItem& issue)
{
    // Where no pay condition has the instrument's currency, the sides keep theirs.
    QString letter;
    if (!PayConditionLetterOfCurrency(issue.settl_currency, letter))
        return;
    m_bid.model.m_order.paycond = letter;
    m_ask.model.m_order.paycond = letter;
}

void CQuoteDlg::SetPriceDigitLimits(const CIssuesWideItem& issue)
{
    SetIssueDigitLimits(issue, {&m_bid.priceEdit, &m_ask.priceEdit});
}

// The leading colons in the call are needed: this member hides the free function of the same name.
void CQuoteDlg::SelectDefaultDuration(Side& side)
{
    ::SelectDefaultDuration(side.duration, m_strIssue, side.model.m_order);
}

// The box is null while there is no window, but the call is still made because its result sets the
// order's visible value.
void CQuoteDlg::EnableNamedBoxes(int kind)
{
    for (Side* side : {&m_bid, &m_ask}) {
        Window* box = GetSafeHwnd() ? GetDlgItem(QuoteIdsOf(side->IsBid()).named) : nullptr;
        side->model.m_order.visible = ApplyHiddenOrderKind(box, kind);
    }
}

// Prepares both sides for a newly applied instrument and starts the wait for its own orders.
// m_strIssue must already be set, since the pairs, models and durations are all opened by that
// name.
void CQuoteDlg::ApplyInstrumentDefaults(const CIssuesWideItem& issue, bool known)
{
    if (known) {
        for (Side* side : {&m_bid, &m_ask}) {
            WatchIssuePairs(side->pairs, issue, m_strIssue);
            side->model.m_order.paycond = DefaultPayConditionText();
            side->model.m_order.delivery_text = DefaultRegDays(issue);
        }
        // Must follow the loop above, which has just written the general defaults that these two
        // kinds of instrument replace.
        if (issue.issue_type == 1 || issue.issue_type == 4) {
            ApplyBondRegimeLetter(issue.type, m_bid.model.m_order.delivery_text);
            ApplyCurrencyPayCondition(issue);
        }
        SetPriceDigitLimits(issue);
    }
    for (Side* side : {&m_bid, &m_ask}) {
        side->model.SetIssue(m_strIssue);
        SelectDefaultDuration(*side);
    }
    // Nothing is loaded yet: the request records that both sides are wanted, and
    // OnWatchedDataChanged completes it when the rows arrive. The fromCombo flag selects the load
    // that takes found orders whole, price included.
    m_load = LoadRequest();
    m_load.pending = true;
    m_load.fromCombo = true;
    m_load.bid = true;
    m_load.ask = true;
    EnableControl(IDC_QU_PORTFOLIO, known && PortfolioAllowed(issue.type));
    EnableNamedBoxes(HiddenOrderKind(m_strIssue));
}

// Makes the combo's choice the applied instrument. Choosing the current one again returns early,
// so the typed orders are not lost.
void CQuoteDlg::ApplyQuoteInstrument()
{
    QString name;
    if (GetSafeHwnd())
        name = ReadInstrumentCombo(IDC_QU_INSTRUMENT, name);
    if (name == m_strIssue)
        return;
    ++m_nApplied;
    // The reset clears m_strIssue, so the new name is read before it and stored after it.
    ResetQuoteDialog();
    m_strIssue = name;
    CIssuesWideItem issue;
    // An unknown instrument leaves the sides empty.
    if (LookupInstrument(issue))
        ApplyInstrumentDefaults(issue, true);
    m_bExchanging = true;
    RefreshQuoteDialog();
    m_bExchanging = false;
    LoadControls();
}

// Empties one side's entries but keeps it bound, so its delete buttons stay enabled. The save
// comes first because the final load rewrites both sides, and unsaved typing on the other one
// would be lost.
void CQuoteDlg::OnClearSide(bool bid)
{
    Side& side = GetSide(bid);
    SaveControls();
    const std::int32_t bound = side.model.m_nBoundId;
    side.model.ClearWorking();
    side.model.m_nBoundId = bound;
    SelectDefaultDuration(side);
    m_strError.clear();
    RefreshQuoteDialog();
    LoadControls();
}

// --- handlers

void CQuoteDlg::OnOK()
{
    // Enter sends nothing: only the Send button sends.
}

// Escape does not close the form: it only drops the instrument and all entries.
void CQuoteDlg::OnCancel()
{
    ResetQuoteDialog();
    RefreshQuoteDialog();
    LoadControls();
}

void CQuoteDlg::OnTimer(UINT_PTR id)
{
    // The timer is stopped before the instrument is applied, so one selection is applied once.
    if (id == kQuoteInstrumentTimer) {
        StopInstrumentTimer(id);
        ApplyQuoteInstrument();
        return;
    }
    CFECurDlg::OnTimer(id);
}

// The base class runs first and supplies the brush; the dark red for an error status is set
// afterwards so that it prevails.
const Brush* CQuoteDlg::OnCtlColor(Dc* dc, Window* control, UINT ctlColor)
{
    const Brush* brush = COrderFormDlg::OnCtlColor(dc, control, ctlColor);
    const int id = control ? control->GetDlgCtrlID() : 0;
    if ((id == IDC_QU_BID_STATUS && m_bid.errorColour) || (id == IDC_QU_ASK_STATUS && m_ask.errorColour))
        dc->SetTextColor(RGB(127, 0, 0));
    return brush;
}

// Gives 1 for bid, 2 for ask and 0 for neither. The focus may lie in a window inside a control,
// such as the edit of a combo, so it climbs to the dialog's direct child, whose id the groups
// list.
int CQuoteDlg::FocusedSide()
{
    Window* focus = Window::GetFocus();
    while (focus && focus->GetParent() != this)
        focus = focus->GetParent();
    if (!focus)
        return 0;
    const int id = focus->GetDlgCtrlID();
    if (QuoteGroupHas(kQuoteBidGroup, id))
        return 1;
    if (QuoteGroupHas(kQuoteAskGroup, id))
        return 2;
    return 0;
}

// Only starts the delay. Until the timer fires, the form goes on working with the former
// instrument.
void CQuoteDlg::OnInstrumentSelected()
{
    StartInstrumentTimer(kQuoteInstrumentTimer, kQuoteInstrumentDelay);
}

// The save puts the chosen text in side.customer; it is then copied to settl_pair, the field that
// belongs to the order.
void CQuoteDlg::OnCustomerSelected(bool bid)
{
    if (m_bExchanging)
        return;
    SaveControls();
    Side& side = GetSide(bid);
    side.model.m_order.settl_pair = side.customer;
    RefreshQuoteDialog();
    LoadControls();
}

void CQuoteDlg::OnRefreshingSelection()
{
    if (m_bExchanging)
        return;
    SaveControls();
    RefreshQuoteDialog();
    LoadControls();
}

// The button's id decides both side and distance: the bid's DOWN5 is at index 1 of its steps, and
// kQuoteStepCounts[1] is -5. The ids of the other side do not match, so its price stays.
void CQuoteDlg::OnStepCommand(UINT id)
{
    SaveControls();
    CIssuesWideItem issue;
    const bool known = LookupInstrument(issue);
    for (Side* side : {&m_bid, &m_ask}) {
        const QuoteSideIds& ids = QuoteIdsOf(side->IsBid());
        for (int i = 0; i < 6; ++i)
            if (ids.steps[i] == static_cast<int>(id))
                StepIssuePrice(side->model.m_order.price, issue, known, kQuoteStepCounts[i]);
    }
    RefreshQuoteDialog();
    LoadControls();
}

// Copies the 8-byte inside price of the same side, bid to bid and ask to ask. An unknown
// instrument leaves the price alone, and an inside price of zero shows as an empty field.
void CQuoteDlg::OnBestPrice(bool bid)
{
    SaveControls();
    CIssuesWideItem issue;
    if (LookupInstrument(issue))
        std::memcpy(GetSide(bid).model.m_order.price, bid ? issue.bid_inside_price : issue.ask_inside_price, 8);
    RefreshQuoteDialog();
    LoadControls();
}

// LoadControls also changes these edits, and the flag stops that from coming back here as typing.
// Only the amount is renewed: a full load would rewrite the text under the trader's cursor.
void CQuoteDlg::OnEditChanged(bool bid)
{
    if (m_bExchanging)
        return;
    SaveControls();
    UpdateSideAmount(bid);
}

// Rounding waits until the price is left: the refresh rounds it and the load shows the rounded
// value.
void CQuoteDlg::OnPriceLostFocus()
{
    if (m_bExchanging)
        return;
    SaveControls();
    UpdateInstrumentDescription();
    RefreshQuoteDialog();
    LoadControls();
}

// A quantity or reserve left: refreshed as a changed selection is.
void CQuoteDlg::OnEditLostFocus() { OnRefreshingSelection(); }

LRESULT CQuoteDlg::OnControlCommand(WPARAM command, LPARAM)
{
    if (command == kQuoteReopenOwnOrders) {
        m_bid.model.Reopen();
        m_ask.model.Reopen();
    }
    return 0;
}

// Another default customer can change which pairs are offered, so both sides' tables are opened
// again.
LRESULT CQuoteDlg::OnDefaultCustomerChanged(WPARAM, LPARAM)
{
    m_bid.pairs.Reopen();
    m_ask.pairs.Reopen();
    return 0;
}

// Answers the sides' own-order tables first and the watched books second. A message from any other
// table matches neither loop and only renews the enabling at the end.
LRESULT CQuoteDlg::OnWatchedDataChanged(WPARAM table, LPARAM what)
{
    for (Side* side : {&m_bid, &m_ask}) {
        CMyQuoteDataObject& own = side->model.OwnOrders();
        if (table != reinterpret_cast<WPARAM>(&own))
            continue;
        bool current = false;
        {
            const TableLock lock = own.LockRows();
            current = own.m_strIssue == m_strIssue && !m_strIssue.isEmpty();
        }
        const bool bid = side->IsBid();
        // A reference, so that clearing it below marks this side as done in m_load itself.
        bool& wanted = bid ? m_load.bid : m_load.ask;
        // The instrument's own orders are in: the side they were waited for is loaded once.
        if (what == 3 && current && m_load.pending && wanted) {
            SaveControls();
            if (m_load.fromCombo) {
                LoadFoundOrders(bid, !bid);
                UpdateInstrumentDescription();
                CIssuesWideItem issue;
                const bool known = LookupInstrument(issue);
                // The order's own customer comes first. A side that stayed unbound, or an order
                // without one, takes the default of a known instrument.
                const QString pair = side->model.m_nBoundId != 0 ? side->model.m_order.settl_pair : QString();
                side->customer = !pair.isEmpty() || !known ? pair : DefaultCustomerOf(issue);
            } else {
                LoadSides(false, bid && m_load.takeBidPrice, !bid && m_load.takeAskPrice, bid, !bid);
            }
            // Later changes to the same table must not load again over the trader's typing. If the
            // bid's rows come first, bid turns false and pending stays true for the ask; when
            // those arrive, pending turns false.
            wanted = false;
            m_load.pending = m_load.bid || m_load.ask;
            RefreshQuoteDialog();
            LoadControls();
        }
    }
    for (Side* side : {&m_bid, &m_ask}) {
        const bool bid = side->IsBid();
        CFEDataObject* book = bid ? static_cast<CFEDataObject*>(&m_bidBook) : static_cast<CFEDataObject*>(&m_askBook);
        if (table != reinterpret_cast<WPARAM>(book))
            continue;
        // The id is compared with the binding as well, so a late message about an order the side
        // has since left does not clear it.
        const int watched = bid ? m_bidBook.GetObjectId() : m_askBook.GetObjectId();
        if (what != 2 || watched == 0 || watched != side->model.m_nBoundId)
            continue;
        // The bound order left the book (executed or withdrawn): the side starts afresh.
        SaveControls();
        ClearSideForm(*side);
        ClearSideFound(*side);
        SelectDefaultDuration(*side);
        WatchBoundOrder(bid);
        // With both arguments false nothing is loaded; the call just renews the kind flags after
        // the clearing.
        LoadFoundOrders(false, false);
        RefreshQuoteDialog();
        LoadControls();
    }
    // Runs for each message, because a change in the rows can decide whether the own-order buttons
    // are usable.
    if (GetSafeHwnd())
        EnableQuoteControls(!m_strIssue.isEmpty());
    return 0;
}

// Answers a choice in the own-order popup: the id, and 'B' or 'A' for the side. Other characters
// are ignored.
LRESULT CQuoteDlg::OnOwnOrderChosen(WPARAM id, LPARAM sideChar)
{
    if (sideChar != 'A' && sideChar != 'B')
        return 0;
    Side& side = GetSide(sideChar == 'B');
    SaveControls();
    // FindOwnOrder(false) searches by m_nBoundId, so the new id is set on trial. If it is 0 or not
    // found, the former binding is put back and the side's entries stay.
    const std::int32_t before = side.model.m_nBoundId;
    side.model.m_nBoundId = static_cast<std::int32_t>(id);
    if (id != 0 && side.model.FindOwnOrder(false) >= 0) {
        TakeFoundOrder(side);
        side.model.UpdateKindFlags();
        CIssuesWideItem issue;
        const bool known = LookupInstrument(issue);
        const QString pair = side.model.m_order.settl_pair;
        side.customer = !pair.isEmpty() || !known ? pair : DefaultCustomerOf(issue);
    } else {
        side.model.m_nBoundId = before;
    }
    RefreshQuoteDialog();
    LoadControls();
    RestoreFocus();
    return 0;
}

// The handle is looked up again rather than a pointer kept, and when no window answers to it the
// focus is left where it is.
void CQuoteDlg::RestoreFocus()
{
    if (Window* w = Window::FromHandle(m_hSavedFocus))
        w->SetFocus();
}

namespace {

template <class List>
void QuoteShowOwnOrderPopup(List& list, Window* owner, Window* button, const QString& issue, std::int32_t boundId)
{
    // The table is moved to the instrument before the list window is made again, so the new window
    // opens on the right rows.
    list.GetTable().SetIssue(issue);
    if (list.GetSafeHwnd())
        list.DestroyWindow();
    RECT r;
    button->GetWindowRect(&r);
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    if (!list.Create(owner, RECT{cx, cy - 120, cx + 260, cy}))
        return;
    RECT placed;
    list.GetWindowRect(&placed);
    // The list may not keep the height it was created with, so its real height sets the position:
    // with the button's centre at y 500 and a height of 90, the top goes to 410 and the bottom to
    // the centre. SWP_NOSIZE makes the two zeros irrelevant.
    list.SetWindowPos(nullptr, cx, cy - (placed.bottom - placed.top), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const int row = boundId != 0 ? list.GetTable().FindIndexById(boundId) : -1;
    if (row >= 0)
        list.SetFocusRow(row, FALSE);
    // Shows the list without activating it.
    list.ShowWindow(SW_SHOWNA);
}

}  // namespace

// The focus is noted before the popup opens, so that OnOwnOrderChosen can return it after a
// choice.
void CQuoteDlg::OnOwnOrderPopup(bool bid)
{
    Window* button = GetDlgItem(QuoteIdsOf(bid).ownOrders);
    if (!button || m_strIssue.isEmpty())
        return;
    Window* focus = Window::GetFocus();
    m_hSavedFocus = focus ? focus->GetSafeHwnd() : Hwnd{};
    const std::int32_t bound = GetSide(bid).model.m_nBoundId;
    if (bid)
        QuoteShowOwnOrderPopup(m_bidList, this, button, m_strIssue, bound);
    else
        QuoteShowOwnOrderPopup(m_askList, this, button, m_strIssue, bound);
}

void CQuoteDlg::OnPortfolio()
{
    Window* button = GetDlgItem(IDC_QU_PORTFOLIO);
    if (!button)
        return;
    // Brings the two customers up to date before they are handed to the portfolio dialog.
    SaveControls();
    OpenPortfolio(new CQUPortfolioDlg(ControlCentre(*button), m_bid.customer, m_ask.customer, m_strIssue, m_registry),
                  IDD_QU_PORTFOLIO);
}

// --- favourites

bool CQuoteDlg::SelectFavouriteInstrument(const QString& name)
{
    // An empty favourite slot, or an instrument missing from the combo, returns false and leaves
    // the form unchanged.
    if (name.isEmpty() || SelectComboKey(name, m_issueCombo) < 0)
        return false;
    // Applied at once and not through the timer, as this is a single deliberate choice.
    ApplyQuoteInstrument();
    return true;
}

void CQuoteDlg::OnFavouriteInstrument(UINT id)
{
    SelectFavouriteInstrument(GetShellServices().GetFavouriteInstrument(id));
}

void CQuoteDlg::OnFavouriteInstrumentDialog()
{
    RunFavourites(1, m_hSavedFocus, [this](const QString& chosen) { SelectFavouriteInstrument(chosen); });
}

// Sets the shown customer and the order's settl_pair together, as OnCustomerSelected does. The
// save comes first, otherwise it would overwrite the new customer with the combo's old text.
void CQuoteDlg::TakeFavouriteCustomer(bool bid, const QString& customer)
{
    SaveControls();
    Side& side = GetSide(bid);
    side.customer = customer;
    side.model.m_order.settl_pair = customer;
    RefreshQuoteDialog();
    LoadControls();
}

void CQuoteDlg::OnFavouriteCustomerDialog(bool bid)
{
    RunFavourites(0, m_hSavedFocus, [this, bid](const QString& chosen) { TakeFavouriteCustomer(bid, chosen); });
}

// A shortcut key names no side, so the focus decides; with the focus in neither group the key does
// nothing.
void CQuoteDlg::OnFavouriteCustomer(UINT id)
{
    const int side = FocusedSide();
    if (side == 0)
        return;
    const bool bid = side == 1;
    Window* button = GetDlgItem(QuoteIdsOf(bid).favourite);
    // The shortcut follows the button's state, which is off without an instrument; otherwise a key
    // could set a customer that the mouse cannot.
    if (!button || !button->IsWindowEnabled())
        return;
    TakeFavouriteCustomer(bid, GetShellServices().GetFavouriteCustomer(id));
}

// The keyboard way to the favourites dialog, under the same two conditions: the focus in a side's
// group and that side's button enabled.
void CQuoteDlg::OnFavouriteCustomerKey()
{
    const int side = FocusedSide();
    if (side == 0)
        return;
    const bool bid = side == 1;
    Window* button = GetDlgItem(QuoteIdsOf(bid).favourite);
    if (button && button->IsWindowEnabled())
        OnFavouriteCustomerDialog(bid);
}
