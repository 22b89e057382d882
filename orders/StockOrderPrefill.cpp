// The order page filled from records: quotes of the book and of the firm minder, instruments, trades
// and trade reports dragged, pasted or handed over by the shell, a "Reply" from the quick order, and
// the trader's own orders from the page's list. Records come from any program through the clipboard,
// so an order id a record names is believed only once the trader's own-order list shows that order.
#include "orders/StockOrderDlg.h"

#include "orders/ConvertCurrencyValue.h"
#include "orders/NamedBox.h"
#include "orders/OrderFormParts.h"
#include "orders/OrderHelpers.h"
#include "orders/YieldRequest.h"
#include "orders/resources/StockOrderSymbols.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/controls/ComboKeys.h"

#include "link/Bcd.h"
#include "tables/DataDriver.h"
#include "tables/DayOffDataObject.h"
#include "tables/DefaultCustomer.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/RecordFields.h"
#include "tables/RecordTransfer.h"
#include "tables/TableServices.h"

#include <algorithm>
#include <cstring>

namespace {

// The quote's "moment" is its delivery days as they stand.
constexpr std::uint32_t kPrefillDaysAsMoment = 0x100000;

// The match is exact and case-sensitive, so a record named "quote" would not count as "Quote".
bool PrefillIs(const QString& text, const char* name) { return text == QLatin1String(name); }

}  // namespace

BOOL CStockOrderDlg::CanAcceptData(const RecordDataObject* data, DWORD keyState, int x, int y)
{
    // The toolkit's own test goes first, so AcceptsRecord sees a record set only when that test
    // has passed.
    if (!CFECurDlg::CanAcceptData(data, keyState, x, y))
        return FALSE;
    return TakeRecordSet(data, [this](CDataDriver* records) { return AcceptsRecord(*records) ? 1 : 0; }) != 0;
}

bool CStockOrderDlg::AcceptsRecord(const CDataDriver& records) const
{
    // Ask quotes (is_Ask 1) belong to the sell page and bids (0) to the buy page. Records with
    // another class tag skip this test, so an instrument or a trade can go to either page.
    if (PrefillIs(records.ClassTag(), "class_CQuoteItem")) {
        const std::int32_t ask = RecordInt(records, "is_Ask");
        if ((ask == 1 && !IsSellPage()) || (ask == 0 && IsSellPage()))
            return false;
    }
    // The instrument is looked up among the combo's keys, so a page whose combo has no window yet
    // takes nothing. Key index 0 is a valid hit.
    if (!m_issueCombo.GetSafeHwnd())
        return false;
    return FindComboKey(RecordText(records, "issue_name"), m_issueCombo) >= 0;
}

// The reader chosen by table name and class tag writes the record into the members, then
// FinishPrefill converts prices, fills defaults and shows the result. A record of another table
// still goes through FinishPrefill, with no price marked for conversion.
int CStockOrderDlg::OnDataDropped(CDataDriver* records, int, int)
{
    // A hand-over without records still marks the page as opened for one.
    m_bFilledFromRecord = true;
    // The form moves on to the record, so the late row of an order sent earlier must not be bound
    // over it.
    m_nSentOrderId = 0;
    if (!records)
        return 0;
    const QString table = records->TableName();
    const QString classTag = records->ClassTag();
    // Copied before a reader overwrites m_strIssue. Comparing the two later tells whether the
    // instrument changed.
    const QString before = m_strIssue;
    bool convertPrice = false;
    bool convertStop = false;
    // A reply touches only the status line, so it leaves before the settlement pair is cleared.
    if (PrefillIs(table, "Reply")) {
        PrefillReply(*records);
        return 1;
    }
    // The pair of the previous order must not survive. If the reader leaves it empty,
    // FinishPrefill puts in the default customer.
    m_strSettlPair.clear();
    if (PrefillIs(table, "Quote") && (PrefillIs(classTag, "class_CQuoteItem") || PrefillIs(classTag, "Alert")))
        PrefillBookQuote(*records, convertStop);
    else if (PrefillIs(table, "Quote") && PrefillIs(classTag, "class_COwnQuoteItem"))
        PrefillOwnQuote(*records, before, convertPrice, convertStop);
    else if (PrefillIs(table, "Issue"))
        PrefillInstrument(*records, before, convertPrice);
    else if (PrefillIs(table, "Trade"))
        PrefillTrade(*records, before, convertPrice);
    FinishPrefill(table, classTag, before, convertPrice, convertStop);
    return 1;
}

// Works from m_strIssue, so a reader sets the instrument first. It also writes the form's visible
// value, which is why a record's own visible is read after this call.
void CStockOrderDlg::PrefillNamedBox()
{
    Window* named = GetSafeHwnd() ? GetDlgItem(IDC_SO_NAMED) : nullptr;
    m_quote.m_order.visible = ApplyHiddenOrderKind(named, HiddenOrderKind(m_strIssue));
}

void CStockOrderDlg::PrefillBookQuote(const CDataDriver& records, bool& convertStop)
{
    CQuoteData& order = m_quote.m_order;
    m_strStatus.clear();
    m_strIssue = RecordText(records, "issue_name");
    // Needs m_strIssue already set, because the waiting id is stored with it. A quote of another
    // firm passes 0, which also releases any order the form was editing.
    NameRecordOrder(RecordText(records, "firm_name") == g_strLoginName1.Get() ? RecordInt(records, "id") : 0);
    PrefillNamedBox();
    // The book's price is the instrument's own: the page shows it in that currency.
    RecordDecimal(records, "price", order.price, kBcdPrice);
    order.type_wks = RecordInt(records, "type_wks");
    order.paycond = RecordText(records, "paycond");
    const std::int32_t days = RecordInt(records, "moment");
    const QString dcc = RecordText(records, "dcc");
    CIssuesWideItem issue(m_strIssue);
    // Chooses between days and regime letter. With dcc "AB", moment 0 gives "B" and moment 3 gives
    // "3"; moment 0 with an empty dcc gives "0". An instrument with the days-as-moment flag gets
    // the number in every case.
    const bool daysAsMoment = LookupIssue(issue) && (issue.type & kPrefillDaysAsMoment);
    // The export puts the pay-condition letter before the regime: the regime is the second letter.
    if (!daysAsMoment && days <= 0 && !dcc.isEmpty())
        order.delivery_text = dcc.mid(1, 1);
    else
        order.delivery_text = QString::number(static_cast<std::uint32_t>(days));
    RecordDecimal(records, "qty", order.qty, kBcdQuantity);
    RecordDecimal(records, "res_qty", order.res_qty, kBcdQuantity);
    order.memo = RecordText(records, "memo");
    m_strSettlPair = RecordText(records, "settl_pair");
    order.order_type = RecordInt(records, "order_type");
    order.catalyst = RecordInt(records, "catalyst");
    if (order.order_type == 1)
        order.memo.clear();
    // Order type 2 gives m_bCS 1 and m_bMarket 0, type 1 gives 0 and 0, and any other type gives 0
    // and 1.
    m_bCS = order.order_type == 2 ? 1 : 0;
    m_quote.m_bMarket = order.order_type == 1 || order.order_type == 2 ? 0 : 1;
    m_quote.m_bStop = order.catalyst != 1 ? 1 : 0;
    // The record's stop price counts only for catalyst 0. For other values the old stop price is
    // zeroed, and there is nothing to convert later.
    if (order.catalyst == 0)
        RecordDecimal(records, "act_price", order.act_price, kBcdPrice);
    else
        SetBcdZero(order.act_price, kBcdPrice);
    convertStop = order.catalyst == 0;
    order.all_non = RecordInt(records, "all_non");
    order.visible = RecordInt(records, "visible");
}

void CStockOrderDlg::PrefillOwnQuote(const CDataDriver& records, const QString& before, bool& convertPrice,
                                     bool& convertStop)
{
    CQuoteData& order = m_quote.m_order;
    m_strIssue = RecordText(records, "issue_name");
    PrefillNamedBox();
    // For the same instrument, fields this reader does not set, such as the quantity, stay as the
    // trader left them. Another instrument starts from a cleared form, with the visible value just
    // worked out carried across the clearing.
    if (m_strIssue != before) {
        const std::int32_t visible = order.visible;
        ClearOrderForm();
        order.visible = visible;
    }
    // One own quote holds both sides, so the page's side picks the price here and the order id
    // below. Mixing them would name the order of the opposite side.
    RecordDecimal(records, IsSellPage() ? "ask_price" : "bid_price", order.price, kBcdPrice);
    convertPrice = true;
    const bool ownFirm = RecordText(records, "firm_name") == g_strLoginName1.Get();
    NameRecordOrder(ownFirm ? RecordInt(records, IsSellPage() ? "ask_id" : "bid_id") : 0);
    order.order_type = RecordInt(records, "order_type");
    order.catalyst = RecordInt(records, "catalyst");
    m_bCS = order.order_type == 2 ? 1 : 0;
    m_quote.SyncKindFlags(0);
    if (order.catalyst == 0)
        RecordDecimal(records, "act_price", order.act_price, kBcdPrice);
    else
        SetBcdZero(order.act_price, kBcdPrice);
    convertStop = order.catalyst == 0;
    m_strSettlPair = RecordText(records, "settl_pair");
    order.all_non = RecordInt(records, "all_non");
    order.visible = RecordInt(records, "visible");
}

void CStockOrderDlg::PrefillInstrumentOf(const CDataDriver& records, const QString& before)
{
    const QString name = RecordText(records, "issue_name");
    m_strStatus.clear();
    // The reset runs while m_strIssue still holds the old instrument, and the new name is stored
    // afterwards so that the reset cannot wipe it.
    if (name != before)
        ResetDialog();
    m_strIssue = name;
    PrefillNamedBox();
}

void CStockOrderDlg::PrefillInstrument(const CDataDriver& records, const QString& before, bool& convertPrice)
{
    PrefillInstrumentOf(records, before);
    // Of the instrument records, these two classes have their bid or ask price read; the others
    // give just the instrument.
    if (PrefillIs(records.ClassTag(), "class_CMMItem") || PrefillIs(records.ClassTag(), "class_CMVItem")) {
        RecordDecimal(records, IsSellPage() ? "ask_price" : "bid_price", m_quote.m_order.price, kBcdPrice);
        convertPrice = true;
    }
}

void CStockOrderDlg::PrefillTrade(const CDataDriver& records, const QString& before, bool& convertPrice)
{
    CQuoteData& order = m_quote.m_order;
    PrefillInstrumentOf(records, before);
    if (PrefillIs(records.ClassTag(), "class_CReportItem")) {
        // An action starting with "S" is a sale; any other text, even an empty one, counts as a
        // purchase.
        const bool sell = RecordText(records, "action").startsWith(QLatin1Char('S'));
        // A report of the other side still leaves its instrument on the page, but its price,
        // quantity and settlement are not taken.
        if (sell != IsSellPage())
            return;
        RecordDecimal(records, "price", order.price, kBcdPrice);
        convertPrice = true;
        RecordDecimal(records, "qty", order.qty, kBcdQuantity);
        const QString dcc = RecordText(records, "dcc");
        // Here the regime is the first letter of dcc, unlike in a book quote. If it is empty or
        // starts with a blank, the settlement days are counted from the two dates: 3 days give
        // "3", and a settlement date before the trade gives "0".
        if (!dcc.isEmpty() && !dcc.startsWith(QLatin1Char(' '))) {
            order.delivery_text = dcc.left(1);
        } else {
            const int days = CountSettlementDays(false, RecordMoment(records, "trade_moment"),
                                                 RecordMoment(records, "settlement_date"));
            order.delivery_text = QString::number(std::max(days, 0));
        }
    } else if (PrefillIs(records.ClassTag(), "class_CTradeItem")) {
        // A trade is not checked for its side, so its price and quantity fill either page.
        RecordDecimal(records, "price", order.price, kBcdPrice);
        convertPrice = true;
        RecordDecimal(records, "qty", order.qty, kBcdQuantity);
    }
}

void CStockOrderDlg::PrefillReply(const CDataDriver& records)
{
    // What the trader has typed is saved into the members first, because LoadControls below writes
    // the members back over the controls.
    SaveControls();
    m_strStatus = RecordText(records, "Reply");
    m_bFailed = RecordInt(records, "Severity") != 0;
    RefreshDialog();
    LoadControls();
    if (GetSafeHwnd())
        SetFocus();
}

void CStockOrderDlg::FinishPrefill(const QString& table, const QString& classTag, const QString& before,
                                   bool convertPrice, bool convertStop)
{
    CQuoteData& order = m_quote.m_order;
    CIssuesWideItem issue;
    // Without the instrument's record there is no conversion, default or duration list; the form
    // is still shown with the values as read.
    const bool known = LookupInstrument(issue);
    const bool changed = m_strIssue != before;
    if (known) {
        // The view currency must be settled before the prices below are converted into it.
        if (changed) {
            SetViewCurrencyFromInstrument(true);
            WatchInstrumentPairs(issue);
        } else {
            ApplyInstrumentRules();
        }
        // Prices are converted into the currency the page shows for this instrument, never into the one
        // it showed before the record came.
        if (convertPrice)
            ConvertValue(order.price, 2);
        if (convertStop)
            ConvertValue(order.act_price, 2);
        if (m_strSettlPair.isEmpty())
            m_strSettlPair = GetDefaultCustomer(issue.depo_accounts, QString());
        // Only empty fields get a default, so a pay condition or regime from the record wins.
        // Instruments with the kOrderIssueHvn flag get neither default.
        if (!(issue.type & kOrderIssueHvn)) {
            if (order.paycond.isEmpty())
                order.paycond = DefaultPayConditionText();
            if (order.delivery_text.isEmpty())
                order.delivery_text = DefaultRegDays(issue);
        }
        RebuildDurations();
        // No default duration: the form keeps none, and the trader picks one before sending.
        if (!m_duration.GetSelectedEntry()) {
            order.leave = -1;
            order.e_s = 0;
        }
        EnablePortfolio(issue);
    }
    if (changed) {
        if (known)
            SetPriceDigitLimits(issue, false);
        // Comes before AdoptRecordOrder, which compares the own-order table's instrument with the
        // page's.
        m_quote.SetIssue(m_strIssue);
        // Quotes and trade reports keep the regime the form has by now, while a bond from an
        // instrument record or a plain trade gets the one its flags call for.
        const bool fromQuoteOrReport = PrefillIs(table, "Quote") ||
                                       (PrefillIs(table, "Trade") && PrefillIs(classTag, "class_CReportItem"));
        if (known && IsBond(issue) && !fromQuoteOrReport)
            ApplyBondRegime(issue);
    }
    AdoptRecordOrder();
    // For a changed instrument the rows may not be there yet; OnOwnOrdersChanged does the focusing
    // once they have loaded.
    if (!changed)
        FocusMatchingOwnOrder();
    RefreshDialog();
    LoadControls();
    if (known) {
        SetPriceDigitLimits(issue, true);
        if (IsBond(issue)) {
            if (!IsBcdZero(order.act_price, kBcdPrice))
                RequestYield(1, order.act_price, GetSafeHwnd(), m_strIssue, kYieldWantYield);
            if (!IsBcdZero(order.price, kBcdPrice))
                RequestYield(0, order.price, GetSafeHwnd(), m_strIssue, kYieldWantYield);
        }
    }
    if (GetSafeHwnd())
        SetFocus();
}

// Both the edited order and the bound id are dropped at once, so the form edits no order until
// AdoptRecordOrder confirms the new id. An id of 0 leaves nothing waiting.
void CStockOrderDlg::NameRecordOrder(std::int32_t id)
{
    m_nSentOrderId = 0;
    m_nOwnOrderId = 0;
    m_quote.m_nBoundId = 0;
    m_nRecordOrderId = id;
    m_strRecordOrderIssue = m_strIssue;
}

void CStockOrderDlg::AdoptRecordOrder()
{
    if (m_nRecordOrderId == 0)
        return;
    if (m_strRecordOrderIssue.isEmpty())
        m_strRecordOrderIssue = m_strIssue;
    // The page has moved to another instrument since the record came, so the id no longer applies.
    if (m_strRecordOrderIssue != m_strIssue) {
        m_nRecordOrderId = 0;
        return;
    }
    CMyQuoteDataObject& own = m_quote.OwnOrders();
    // The lock is held from the search to the reading of the current row, so the row index cannot
    // go stale in between.
    const TableLock lock = own.LockRows();
    // Not loaded yet for this instrument: the loading notice decides.
    if (!own.IsSynchronized() || own.m_strIssue != m_strIssue)
        return;
    const int row = own.FindIndexById(m_nRecordOrderId);
    // Finding the id is not enough: the row must also be of the page's instrument before the form
    // is bound to it.
    if (row >= 0 && own.SelectItem(row) && own.Current().issue_name == m_strIssue) {
        m_nOwnOrderId = m_nRecordOrderId;
        m_quote.m_nBoundId = m_nRecordOrderId;
    }
    // A loaded table gives a final answer, so the id is dropped whether or not it was found.
    m_nRecordOrderId = 0;
}

void CStockOrderDlg::FocusMatchingOwnOrder()
{
    if (!m_list.GetSafeHwnd())
        return;
    m_quote.m_nBoundId = m_nOwnOrderId;
    const int row = m_quote.FindOwnOrder(true);
    // A row of another settlement pair is left alone, as focusing it would point at a different
    // customer's order.
    if (row < 0 || m_quote.m_found.settl_pair != m_strSettlPair)
        return;
    if (m_list.GetListWindow().GetFocusRow() != row)
        m_list.GetListWindow().SetFocusRow(row, FALSE);
}

void CStockOrderDlg::LoadOwnOrderRow(int row)
{
    if (row < 0 || !m_quote.SelectRow(row))
        return;
    // The row is copied before ClearOrderForm, so that clearing the form cannot change what is
    // about to be loaded.
    CMyQuoteItem found = m_quote.m_found;
    found.id = m_quote.m_nFoundId;
    ClearOrderForm();
    ClearBcdBytes(m_yield, kBcdSignedPrice);
    ClearBcdBytes(m_stopYield, kBcdSignedPrice);
    LoadOwnOrder(found);
    // The trader's choice replaces an order id still waiting from a record, which would otherwise
    // be bound over this one later.
    m_nRecordOrderId = 0;
    m_strSettlPair = found.settl_pair;
    m_strAssetCode = m_assets.GetIssueCodeS(found.i_code);
    CQuoteData& order = m_quote.m_order;
    CIssuesWideItem issue;
    // Own orders hold prices in the instrument's price currency, so they are converted in place to
    // the page's view currency. Bond prices stay as they are.
    if (LookupInstrument(issue) && !IsBond(issue)) {
        ConvertCurrencyValue(order.price, issue.price_currency, issue, m_rate.currency, kConvertPrice);
        ConvertCurrencyValue(order.act_price, issue.price_currency, issue, m_rate.currency, kConvertPrice);
    }
    SyncOrderTypeRadios();
    if (order.type_wks == 1)
        order.memo.clear();
    RefreshDialog();
    LoadControls();
    // A step of 0 units leaves the choice of price alone and is made for what goes with a step,
    // such as asking for a bond's yield. The controls are then loaded again.
    OnPriceStep(order.price, 0);
    LoadControls();
}

LRESULT CStockOrderDlg::OnOwnOrderFocused(WPARAM row, LPARAM)
{
    LoadOwnOrderRow(static_cast<int>(row));
    return 0;
}

LRESULT CStockOrderDlg::OnOwnOrdersChanged(WPARAM table, LPARAM what)
{
    CMyQuoteDataObject& own = m_quote.OwnOrders();
    if (table != reinterpret_cast<WPARAM>(&own))
        return 0;
    // Value 3 is the loading notice: a waiting record order is settled first, so that the focusing
    // below already knows the page's own order.
    if (what == 3) {
        AdoptRecordOrder();
        if (m_bFilledFromRecord) {
            if (m_list.GetSafeHwnd())
                m_list.Invalidate();
            FocusMatchingOwnOrder();
        }
        BindSentOrder();
        RefreshDialog();
        LoadControls();
        return 0;
    }
    // Changes that arrive while the table is still loading are skipped, since a missing row would
    // then wrongly look like a deleted order.
    if (!own.IsSynchronized())
        return 0;
    // Saves the trader's typing before LoadControls at the end rewrites the controls.
    SaveControls();
    m_quote.m_nBoundId = m_nOwnOrderId;
    // Looks for the edited order alone, without falling back to the side's best, so a negative row
    // means that this very order is not in the table.
    const int row = m_nOwnOrderId != 0 ? m_quote.FindOwnOrder(false) : -1;
    if (row < 0) {
        // The order has gone.
        m_nOwnOrderId = 0;
        m_quote.m_nBoundId = 0;
    } else if (m_list.GetSafeHwnd() && m_quote.m_found.settl_pair == m_strSettlPair &&
               m_list.GetListWindow().GetFocusRow() != row) {
        m_list.GetListWindow().SetFocusRow(row, FALSE);
    }
    // Runs after the release above: if the edited order has just gone, a sent order that was
    // waiting can be bound in the same notice.
    BindSentOrder();
    RefreshDialog();
    LoadControls();
    return 0;
}

void CStockOrderDlg::BindSentOrder()
{
    // An order already in the form has priority; the sent one is not bound over it.
    if (m_nSentOrderId == 0 || m_nOwnOrderId != 0)
        return;
    SelectOwnOrderAfterSend(m_nSentOrderId);
}
