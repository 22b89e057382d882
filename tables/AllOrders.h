#pragma once
// Every order of the user's firm, for the orders page: quote rows with their side, their quote-order
// flag and their workstation, narrowed to one instrument or an instrument group, sorted by the
// column the page's header picked.
#include "tables/CurRate.h"
#include "tables/ItemGroup.h"
#include "tables/QuoteItem.h"
#include "tables/TradeSortOrder.h"

#include <QString>

inline constexpr int kAllQuotesColorFolder = 'G';

inline constexpr const char* kAllOrderColumns =
    "issue_name,firm_name,price,delivery_days,paycond,qty,res_qty,moment,dcc,settl_pair,memo,order_type,catalyst,"
    "act_price,all_non,quote_order,yield,mm,ext_id,i_code,type_wks,leave,visible,e_s,type,quote_order,wks";

// The issue code text of an instrument's code record: the issue codes table's (empty when the pair
// is not listed) unless a test puts its own in place; null restores the table's.
using IssueCodeTextFn = QString (*)(const QString& issueName, const QString& code);
void SetIssueCodeTextLookup(IssueCodeTextFn lookup);

// A price of an order made comparable across price currencies, as the page's price sorts compare it.
struct AllQuotesPriceKey {
    int which = 0;  // the price it was made of: 0 the price, 1 the activation price
    int rank = 0;
    double value = 0.0;
};

class CMyAllQuoteItem : public CQuoteItem {
public:
    CMyAllQuoteItem() = default;
    explicit CMyAllQuoteItem(RowCursor& row);

    int IsAsk() const override { return type == u"A" ? 1 : 0; }
    // The page's order, by the sort state of the placement (TradeSortOrder.h); a strict weak
    // ordering whatever the state: rows whose price currency is not known sort together after the
    // others in a price sort, and equal rows by id.
    static bool Less(const CMyAllQuoteItem& a, const CMyAllQuoteItem& b);
    friend bool operator<(const CMyAllQuoteItem& a, const CMyAllQuoteItem& b) { return Less(a, b); }

    // Plain and display texts of "Instr,Issue,Customer,Bid,Ask,Curr/Reg,Quantity,Rsrv Qty,
    // Workstation,Moment,Order Type,Stop,Memo,Duration".
    void GetExportText(QString& text, int column) const;
    void GetColumnText(QString& text, int column, const CurRate* rate) const;
    // "GTC", "DAY" or "IOC", "+" for an evening-session order.
    QString GetDurationText() const;

    QString type;
    std::int32_t quote_order = 0;  // the second quote_order column: 1 shows order type and stop
    QString wks;
    // The price key the price sorts compare (see RowPlacement).
    ConvertedKey<AllQuotesPriceKey> m_priceKey;
};

// The rows keep the sort state they were last sorted by: the page's header state is taken under the
// lock at the synchronization sort and by Resort, so a row placed between a header click and the
// re-sort lands where the rows' order puts it.
class CAllQuotesDataObject : public TPlacedDataSource<CMyAllQuoteItem> {
    using Base = TPlacedDataSource<CMyAllQuoteItem>;

public:
    explicit CAllQuotesDataObject(StreamRegistry& registry = TheStreamRegistry());

    void InsertItem(const CMyAllQuoteItem& item) override;
    void UpdateItem(const CMyAllQuoteItem& item) override;
    const char* GetKeyFrom(char* buffer) override { return GetKeyRange(buffer); }
    const char* GetKeyTo(char* buffer) override { return GetKeyRange(buffer); }
    const char* GetKeyRange(char* buffer) const;
    // Resort (inherited) sorts every row by the page's sort state now, then tells the listeners
    // the table was reset.

    void GetCellText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text, const CurRate* rate) const override;
    // A copied or dragged order names the list's view currency, as an order-book quote does.
    using Base::CopyRowToClipboard;
    using Base::DragRow;
    bool CopyRowToClipboard(int row, const CurRate* rate) override
    {
        return SelectItem(row) && m_current.TransferRecord(rate, false);
    }
    bool DragRow(int row, const CurRate* rate) override { return SelectItem(row) && m_current.TransferRecord(rate, true); }
    QString GetTableName() const override;

    // Of the current row: none for an unknown or auction instrument, the sell or buy order page for
    // an instrument with flag 4 or 0x200000, else the quote update page.
    int GetDefaultCommand() const override;
    // Folder 'G' "Orders"; the rows in "Text" of the order books' folder, a stop order that waits
    // for its price in "StopOrder".
    int GetColorFolder() const override { return kAllQuotesColorFolder; }
    void LoadColors() override;
    COLORREF GetRowTextColor(int row) const override;

    // Set by the page's filter panel ([AllQuotesFilter] Issue, IsGroup); the page reopens after.
    CItemGroup m_filter;
    bool m_bGroup = false;

protected:
    // Each row's lookups once, not once per comparison.
    void SortRows() override;

private:
    bool Passes(const CMyAllQuoteItem& item) const;
};

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CMyAllQuoteItem);
extern template class TPlacedDataSource<CMyAllQuoteItem>;
