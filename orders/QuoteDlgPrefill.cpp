// The quote dialog filled from records: order-book rows, firm-minder rows, market rows and instruments,
// alerts, trade reports and trades, dragged, pasted or handed over by the shell. A record never sends.
// Records come from any program through the clipboard, so an own-order id a record names binds its side
// only once the side's own-order table shows that order.
#include "orders/QuoteDlg.h"

#include "orders/OrderHelpers.h"
#include "orders/resources/QuoteUpdateSymbols.h"

#include "toolkit/localisation/Localization.h"

#include "link/Bcd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinDefs.h"
#include "tables/DataDriver.h"
#include "tables/DayOffDataObject.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/RecordFields.h"
#include "tables/TableServices.h"

#include <algorithm>

namespace {

constexpr UINT kQuoteGatewayRefusedText = 385;

// The comparison is exact and case-sensitive, so a tag that differs only in case matches no branch
// of the drop handling.
bool QuotePrefillIs(const QString& text, const char* name) { return text == QLatin1String(name); }

// The table name alone does not decide: "Quote" also carries class_COwnQuoteItem rows and "Issue"
// also carries an "Alert" tag, and both have branches of their own.
bool QuoteIsBookRow(const QString& table, const QString& classTag)
{
    return QuotePrefillIs(table, "Quote") &&
           (QuotePrefillIs(classTag, "class_CQuoteItem") || QuotePrefillIs(classTag, "Alert"));
}

}  // namespace

int CQuoteDlg::OnDataDropped(CDataDriver* records, int, int)
{
    if (records)
        OnQuoteDataDropped(*records);
    return 1;
}

// Any earlier binding is dropped at once, while the new id is kept only as a candidate. An id of 0
// leaves recordIdSet false, so the side ends up unbound with nothing to look for.
void CQuoteDlg::NameRecordOrder(Side& side, std::int32_t id)
{
    side.model.m_nBoundId = 0;
    side.recordId = id;
    side.recordIdSet = id != 0;
}

void CQuoteDlg::PrefillDuration(Side& side, const CDataDriver& records, bool ownFirm)
{
    CQuoteData& order = side.model.m_order;
    if (ownFirm) {
        order.leave = RecordInt(records, "leave");
        order.e_s = RecordInt(records, "e_s");
        return;
    }
    SelectDefaultDuration(side);
}

void CQuoteDlg::PrefillBookRow(const CDataDriver& records, bool ownFirm)
{
    // Anything but 1 means bid. OnQuoteDataDropped repeats this test for its load request, and the
    // two must agree or the side filled here would not be the side loaded.
    Side& side = GetSide(RecordInt(records, "is_Ask") != 1);
    CQuoteData& order = side.model.m_order;
    // Another firm's row passes 0, so its values fill the form without naming an order to bind.
    NameRecordOrder(side, ownFirm ? RecordInt(records, "id") : 0);
    RecordDecimal(records, "price", order.price, kBcdPrice);
    order.paycond = RecordText(records, "paycond");
    RecordDecimal(records, "qty", order.qty, kBcdQuantity);
    RecordDecimal(records, "res_qty", order.res_qty, kBcdQuantity);
    // Only the low eight bits survive the cast: 257 would become 1.
    order.mm = static_cast<std::uint8_t>(RecordInt(records, "mm"));
    // The customer is held twice, in the side and in its order, so both are set together.
    side.customer = RecordText(records, "settl_pair");
    order.settl_pair = side.customer;
    order.memo = RecordText(records, "memo");
    order.visible = RecordInt(records, "visible");
    // The export writes the pay-condition letter before the regime letter: the regime is the second.
    const std::int32_t days = RecordInt(records, "moment");
    const QString dcc = RecordText(records, "dcc");
    // With days 0, a dcc of "AB" gives "B", a single letter gives an empty text and an empty dcc
    // gives "0". With days 3 the text is "3" whatever dcc holds.
    order.delivery_text = days == 0 && !dcc.isEmpty() ? dcc.mid(1, 1) : QString::number(days);
    PrefillDuration(side, records, ownFirm);
}

void CQuoteDlg::PrefillFirmMinderRow(const CDataDriver& records, bool ownFirm)
{
    m_bid.customer.clear();
    m_ask.customer.clear();
    RecordDecimal(records, "bid_price", m_bid.model.m_order.price, kBcdPrice);
    RecordDecimal(records, "ask_price", m_ask.model.m_order.price, kBcdPrice);
    NameRecordOrder(m_bid, ownFirm ? RecordInt(records, "bid_id") : 0);
    NameRecordOrder(m_ask, ownFirm ? RecordInt(records, "ask_id") : 0);
    // One row fills both sides, so they share its visible value. Both take the default duration
    // even for the user's own firm, unlike an order-book row.
    for (Side* side : {&m_bid, &m_ask}) {
        side->model.m_order.visible = RecordInt(records, "visible");
        SelectDefaultDuration(*side);
    }
}

void CQuoteDlg::PrefillReport(const CDataDriver& records)
{
    // An action starting with 'S' fills the ask side; any other text, including an empty one,
    // fills the bid.
    Side& side = GetSide(!RecordText(records, "action").startsWith(QLatin1Char('S')));
    CQuoteData& order = side.model.m_order;
    RecordDecimal(records, "price", order.price, kBcdPrice);
    RecordDecimal(records, "qty", order.qty, kBcdQuantity);
    RecordDecimal(records, "res_qty", order.res_qty, kBcdQuantity);
    QString letter;
    // A currency without a matching letter leaves the pay condition already in the form.
    if (PayConditionLetterOfCurrency(RecordText(records, "payment_currency"), letter))
        order.paycond = letter;
    side.customer = RecordText(records, "settl_pair");
    order.settl_pair = side.customer;
    order.visible = RecordInt(records, "visible");
    const QString dcc = RecordText(records, "dcc");
    // A dcc of blanks counts as absent and leads to the day count. Here the regime is the first
    // letter, so "AB" gives "A", where an order-book row would give "B".
    if (!dcc.isEmpty() && !dcc.trimmed().isEmpty()) {
        order.delivery_text = dcc.left(1);
    } else {
        const int days = CountSettlementDays(false, RecordMoment(records, "trade_moment"),
                                             RecordMoment(records, "settlement_date"));
        // A negative day count is raised to zero, so -2 becomes "0".
        order.delivery_text = QString::number(std::max(days, 0));
    }
}

void CQuoteDlg::OnQuoteDataDropped(const CDataDriver& records)
{
    // The presence of issue_name decides, not its content: if it is there but empty, the drop ends
    // without trying "name".
    const QString name = RecordHas(records, "issue_name") ? RecordText(records, "issue_name")
                                                           : RecordText(records, "name");
    if (name.isEmpty())
        return;
    const QString table = records.TableName();
    const QString classTag = records.ClassTag();
    const bool ownFirm = RecordText(records, "firm_name") == g_strLoginName1.Get();
    const bool bookRow = QuoteIsBookRow(table, classTag);
    // This refusal comes before anything in the dialog is changed, so the current entries stay as
    // they were.
    if (bookRow && ownFirm && RecordInt(records, "type_wks") != 0) {
        ShowMessageBox(this, MakeLocalizedString(kQuoteGatewayRefusedText), QString(), MB_OK | MB_ICONERROR);
        return;
    }
    SaveControls();
    const bool same = name == m_strIssue;
    CIssuesWideItem issue;
    if (!same) {
        // The reset and the instrument's defaults come before the record's values, which then
        // overwrite them. In the other order the drop would be wiped out.
        ResetQuoteDialog();
        m_strIssue = name;
        const bool known = LookupInstrument(issue);
        if (known)
            ApplyInstrumentDefaults(issue, true);
    } else {
        EnableNamedBoxes(HiddenOrderKind(m_strIssue));
    }
    // The lookup is repeated because the one above runs only for a changed instrument, and its
    // result is local to that block. The pending load and the price digit limits below need it in
    // both cases.
    const bool known = LookupInstrument(issue);

    // These settings stand for a record that matches no branch below: both sides are then still
    // completed from the own orders.
    LoadRequest request;
    request.both = true;
    request.takeBidPrice = true;
    request.takeAskPrice = true;
    if (bookRow) {
        PrefillBookRow(records, ownFirm);
        const bool ask = RecordInt(records, "is_Ask") == 1;
        request.both = false;
        request.bid = !ask;
        request.ask = ask;
        request.takeBidPrice = !ask && ownFirm;
        request.takeAskPrice = ask && ownFirm;
    } else if (QuotePrefillIs(table, "Quote") && QuotePrefillIs(classTag, "class_COwnQuoteItem")) {
        PrefillFirmMinderRow(records, ownFirm);
        // The flags were just set by PrefillFirmMinderRow: an own-firm row with bid_id 17 and
        // ask_id 0 gives true for the bid and false for the ask.
        request.takeBidPrice = m_bid.recordIdSet;
        request.takeAskPrice = m_ask.recordIdSet;
    } else if (QuotePrefillIs(table, "Issue") &&
               (QuotePrefillIs(classTag, "class_CMMItem") || QuotePrefillIs(classTag, "class_CMVItem"))) {
        RecordDecimal(records, "bid_price", m_bid.model.m_order.price, kBcdPrice);
        RecordDecimal(records, "ask_price", m_ask.model.m_order.price, kBcdPrice);
    } else if (QuotePrefillIs(table, "Issue") && QuotePrefillIs(classTag, "Alert")) {
        RecordDecimal(records, "bid_inside_price", m_bid.model.m_order.price, kBcdPrice);
        RecordDecimal(records, "bid_inside_size", m_bid.model.m_order.qty, kBcdQuantity);
        RecordDecimal(records, "ask_inside_price", m_ask.model.m_order.price, kBcdPrice);
        RecordDecimal(records, "ask_inside_size", m_ask.model.m_order.qty, kBcdQuantity);
    } else if (QuotePrefillIs(table, "Trade") && QuotePrefillIs(classTag, "class_CReportItem")) {
        PrefillReport(records);
    } else if (QuotePrefillIs(table, "Trade") && QuotePrefillIs(classTag, "class_CTradeItem")) {
        RecordDecimal(records, "price", m_ask.model.m_order.price, kBcdPrice);
        RecordDecimal(records, "qty", m_ask.model.m_order.qty, kBcdQuantity);
    }

    // The sides are completed from the own orders: at once when those of this instrument are in,
    // otherwise when they arrive.
    const auto loaded = [this](Side& side) {
        // The lock spans both checks, so they describe one state of the table. Being synchronized
        // is not enough, as the rows may still belong to another instrument.
        CMyQuoteDataObject& own = side.model.OwnOrders();
        const TableLock lock = own.LockRows();
        return own.IsSynchronized() && own.m_strIssue == m_strIssue;
    };
    const bool wantBid = request.both || request.bid;
    const bool wantAsk = request.both || request.ask;
    // Only the wanted sides have to be loaded: a bid row does not wait for the ask table. A
    // changed instrument always takes the deferred path.
    if (same && (!wantBid || loaded(m_bid)) && (!wantAsk || loaded(m_ask))) {
        LoadSides(request.both, request.takeBidPrice, request.takeAskPrice, request.bid, request.ask);
        // Clearing the request keeps an earlier deferred load from running over the sides just
        // completed.
        m_load = LoadRequest();
    } else if (known) {
        m_load = request;
        // The deferred request names its sides one by one: both=true becomes bid=true and ask=true
        // with both=false.
        m_load.bid = wantBid;
        m_load.ask = wantAsk;
        m_load.both = false;
        m_load.pending = true;
        m_load.fromCombo = false;
    }
    m_bExchanging = true;
    RefreshQuoteDialog();
    m_bExchanging = false;
    LoadControls();
    if (known)
        SetPriceDigitLimits(issue);
    // The form can be filled before the window exists; only the focus is then skipped.
    if (GetSafeHwnd())
        SetFocus();
}
