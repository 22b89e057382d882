#pragma once
// One side of an instrument's order book: the quotes of one instrument and one side, best price
// first, older first among equal prices. The owner sets the issue (and the stop and yield switches)
// and reopens; an empty issue opens nothing useful, so the owner closes instead.
#include "link/FormatText.h"
#include "platform/os/CodePage.h"
#include "tables/DynamicDataSource.h"
#include "tables/QuoteItem.h"
#include "tables/TableServices.h"

#include <QString>

#include <atomic>
#include <string>

// The three row colours of the "Quote Retrieval" folder, shared by every order-book side.
namespace quote_colors {
inline constexpr int kFolder = 42;
inline constexpr int kText = 5;
inline constexpr int kNew = 17;
inline constexpr int kStopOrder = 36;
void Load();
COLORREF Text();
COLORREF New();
COLORREF StopOrder();
// A row's text colour: stop orders waiting for their price, else recent quotes, else the text.
COLORREF RowText(const CQuoteItem& quote);
}  // namespace quote_colors

// Commands a double click on an order-book row runs.
inline constexpr int kCmdTradeReport = 5312;
inline constexpr int kCmdBuyOrder = 5296;
inline constexpr int kCmdSellOrder = 5297;
inline constexpr int kCmdQuoteUpdate = 6107;
// The command for a quote: none for an unknown or auction instrument, the trade report for another
// firm's quote, the order pages for an own quote of an instrument with flag 0x4 or 0x200000, else
// the quote update page.
int QuoteDefaultCommand(const CQuoteItem& quote);

// The quote key range of one side: issue, side letter, catalyst range, price range.
const char* QuoteKeyBound(char* buffer, const QString& issue, bool ask, bool viewStop, bool upper);

template <class Item>
class TQuoteDataSource : public TDynamicDataSource<Item> {
    using Base = TDynamicDataSource<Item>;

public:
    explicit TQuoteDataSource(StreamRegistry& registry = TheStreamRegistry())
        : Base(kQuoteTable, kQuoteColumns, "issue_name,type,catalyst,price", registry)
    {
        LoadColors();
    }

    void Open(int mode) override
    {
        // A constructor's open is made as this very call once the object is whole.
        if (this->KeepOpenUntilWhole([this, mode] { this->TQuoteDataSource::Open(mode); }))
            return;
        DataTrace("Table %s - Open %s.\n", kQuoteTable, mode == 1 ? "Dynamic" : "Static");
        {
            TableLock lock(this->Lock());
            this->m_bSynchronized = 0;
        }
        char keyFrom[1024];
        char keyTo[1024];
        DSDataSource::Open(table_detail::DsAddress(), mode, kQuoteTable, kQuoteColumns,
                           "issue_name,type,catalyst,price", GetKeyFrom(keyFrom), GetKeyTo(keyTo),
                           Item().IsAsk() ? 0 : 1, 0, "");
    }
    bool SelectItem(int index) override
    {
        const bool selected = Base::SelectItem(index);
        m_bTopSelected = selected && index == 0 ? 1 : 0;
        return selected;
    }
    // The best row of each side is drawn bold.
    bool IsCurrentMarked(int) const override { return m_bTopSelected != 0; }
    // The plain text a copy carries; the list shows the display text.
    void GetCellText(int column, QString& text) const override
    {
        this->m_current.GetExportText(text, column, nullptr);
    }
    void GetDisplayText(int column, QString& text) const override { GetDisplayText(column, text, nullptr); }
    void GetDisplayText(int column, QString& text, const CurRate* rate) const override
    {
        if (m_bShowYield && column == 1)
            column = 4;
        this->m_current.GetColumnText(text, column, rate);
    }
    // A quote copied or dragged from a list names the list's view currency ("RateName"); its price stays
    // in the instrument's currency, for the receiver to convert.
    using Base::CopyRowToClipboard;
    using Base::DragRow;
    bool CopyRowToClipboard(int row, const CurRate* rate) override
    {
        return this->SelectItem(row) && this->m_current.TransferRecord(rate, false);
    }
    bool DragRow(int row, const CurRate* rate) override
    {
        return this->SelectItem(row) && this->m_current.TransferRecord(rate, true);
    }
    int GetDefaultCommand() const override
    {
        // The row was selected by the list's double click.
        return QuoteDefaultCommand(this->m_current);
    }
    int GetColorFolder() const override { return quote_colors::kFolder; }
    void LoadColors() override { quote_colors::Load(); }
    COLORREF GetRowTextColor(int) const override { return quote_colors::RowText(this->m_current); }
    QString GetTableName() const override { return QString::fromLatin1(kQuoteTable); }

    // An empty issue shows nothing: the stream is closed and the side is no longer synchronized (its
    // rows stay until the next open).
    void CloseBook()
    {
        this->Close();
        TableLock lock(this->Lock());
        this->m_bSynchronized = 0;
    }
    // Every row's recent flag measured again against the exchange clock, under the lock; true when any
    // changed (the window then repaints).
    bool RefreshRecentFlags()
    {
        TableLock lock(this->Lock());
        bool changed = false;
        for (Item& row : this->m_rows) {
            const std::int32_t recent = IsRecentMoment(row.moment, g_quoteColorTime) ? 1 : 0;
            changed = changed || row.recent != recent;
            row.recent = recent;
        }
        return changed;
    }

    const char* GetKeyFrom(char* buffer) override
    {
        return QuoteKeyBound(buffer, m_strIssue, Item().IsAsk() != 0, m_bViewStop != 0, false);
    }
    const char* GetKeyTo(char* buffer) override
    {
        return QuoteKeyBound(buffer, m_strIssue, Item().IsAsk() != 0, m_bViewStop != 0, true);
    }

    QString m_strIssue = QStringLiteral("-");
    int m_bShowYield = 0;
    int m_bViewStop = 0;

private:
    std::atomic<int> m_bTopSelected{0};
};

using CQuoteBidDataSource = TQuoteDataSource<CQuoteBidItem>;
using CQuoteAskDataSource = TQuoteDataSource<CQuoteAskItem>;

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CQuoteBidItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CQuoteAskItem);
extern template class TQuoteDataSource<CQuoteBidItem>;
extern template class TQuoteDataSource<CQuoteAskItem>;
