#pragma once
// The rows of the market view and the market minder: an instrument with the quantities of all its
// bids and asks, each side a small live table of its own on "Quote" shared by every copy of the
// row through a reference count (the last copy to go closes the stream), plus the table objects
// that hold the user's chosen instruments and follow them on "Issue".
#include "link/Bcd.h"
#include "link/FormatText.h"
#include "link/Link.h"
#include "platform/os/CodePage.h"
#include "tables/DynamicDataSource.h"
#include "tables/ExchangeClock.h"
#include "tables/IssuesWideItem.h"

#include <atomic>
#include <cstdint>
#include <string>

// [MMinder] ColorTime, seconds a change counts as recent.
extern int g_nMarketMinderColorTime;
// The market lists' sort direction: 1 ascending, -1 descending, 0 unsorted.
extern int g_nMarketSortDirection;

inline constexpr std::int32_t kResultNotImplemented = static_cast<std::int32_t>(0x80004001);

// One quote's quantity in an instrument, by row id.
class CQuoteSizeItem : public CFERecordItem {
public:
    CQuoteSizeItem() { SetBcdZero(qty, kBcdQuantity); }
    explicit CQuoteSizeItem(RowCursor& row) : CFERecordItem(row.GetRowId()) { row.GetNextBCD(qty, kBcdQuantity); }
    virtual int IsAsk() const = 0;

    friend bool operator<(const CQuoteSizeItem& a, const CQuoteSizeItem& b)
    {
        return static_cast<unsigned>(a.id) < static_cast<unsigned>(b.id);
    }
    QString NameText() const { return {}; }

    std::uint8_t qty[8] = {};
};

class CMVQuoteBidItem : public CQuoteSizeItem {
public:
    using CQuoteSizeItem::CQuoteSizeItem;
    static constexpr char kSide = 'B';
    int IsAsk() const override { return 0; }
};

class CMVQuoteAskItem : public CQuoteSizeItem {
public:
    using CQuoteSizeItem::CQuoteSizeItem;
    static constexpr char kSide = 'A';
    int IsAsk() const override { return 1; }
};

// The quantities of every quote of one instrument on one side. Made with one reference; the last
// Release deletes it, which closes its stream.
template <class Item>
class TMVQuoteDataSource : public TDynamicDataSource<Item> {
public:
    explicit TMVQuoteDataSource(StreamRegistry& registry = TheStreamRegistry())
        : TDynamicDataSource<Item>("Quote", "qty", "issue_name,type,catalyst,price", registry)
    {
    }

    std::int32_t QueryInterface() const { return kResultNotImplemented; }
    int AddRef() { return ++m_nRefCount; }
    int Release()
    {
        const int left = --m_nRefCount;
        if (left == 0)
            delete this;
        return left;
    }
    int RefCount() const { return m_nRefCount; }
    QString GetIssueName() const
    {
        TableLock lock(this->Lock());
        return m_strIssue;
    }
    void SetIssueName(const QString& issue)
    {
        TableLock lock(this->Lock());
        m_strIssue = issue;
    }

    // Every quote of the instrument on this side, whatever its catalyst and price.
    const char* GetKeyFrom(char* buffer) override { return Bound(buffer, 0, false); }
    const char* GetKeyTo(char* buffer) override { return Bound(buffer, 255, true); }

private:
    const char* Bound(char* buffer, unsigned catalyst, bool largest) const
    {
        std::uint8_t price[8];
        if (largest)
            SetBcdMax(price, kBcdPrice);
        else
            SetBcdZero(price, kBcdPrice);
        const std::string issue = Utf16ToCodePage(m_strIssue.toStdU16String());
        FormatText(buffer, 1024, "%s\x01%c\x01%u\x01%b", issue.c_str(), Item::kSide, catalyst, price, kBcdPrice);
        return buffer;
    }

    QString m_strIssue;
    std::atomic<int> m_nRefCount{1};
};

using CMVBidSource = TMVQuoteDataSource<CMVQuoteBidItem>;
using CMVAskSource = TMVQuoteDataSource<CMVQuoteAskItem>;

class CMVItem : public CIssuesWideItem {
public:
    // An empty instrument with two new sources on the process's stream registry.
    CMVItem();
    explicit CMVItem(StreamRegistry& registry);
    explicit CMVItem(RowCursor& row);
    CMVItem(const CMVItem& other);
    CMVItem& operator=(const CMVItem& other);
    ~CMVItem() override;

    // Takes the instrument; a new instrument gets new sources, opened at once.
    void SetIssue(const CIssuesWideItem& issue);
    // Recomputes the three recent flags from the exchange clock.
    void SetRecentFlags(const Moment& clock);

    void ExportColumns(CDataDriver& container, int mode) const override;
    void ExportRow(CDataDriver& container, int mode, int row) const override;

    CMVBidSource* BidSource() const { return m_pBidSource; }
    CMVAskSource* AskSource() const { return m_pAskSource; }

    std::uint8_t bid_volume[8] = {};
    std::uint8_t ask_volume[8] = {};
    std::int32_t trade_recent = 0;
    std::int32_t bid_recent = 0;
    std::int32_t ask_recent = 0;

private:
    void Share(const CMVItem& other);
    void ReleaseSources();

    StreamRegistry* m_pRegistry;
    CMVBidSource* m_pBidSource = nullptr;
    CMVAskSource* m_pAskSource = nullptr;
};

// A market minder row: the same row in its own class.
class CMMItem : public CMVItem {
public:
    using CMVItem::CMVItem;
};

// Whether a market row must be repainted: false when any shown value differs.
bool EqualMarketRows(const CIssuesWideItem& a, const CIssuesWideItem& b);

// The rows of a market list: the user's instruments, kept whatever the Issue stream does, and
// refreshed from it. Rows are added by paste, drop or a saved list, and leave when deleted.
template <class Item>
class CMarketDataObject : public TDynamicDataSource<Item> {
public:
    explicit CMarketDataObject(StreamRegistry& registry = TheStreamRegistry())
        : TDynamicDataSource<Item>("Issue", kIssueWideColumns, "name", registry), m_pRegistry(&registry)
    {
    }

    // The rows are the user's: a stream restart keeps them.
    void OnStreamBegin() override {}
    void OnSynchronized() override { Settle(true); }
    void OnReplEnd() override { Settle(false); }
    void OnRowInsert(RowCursor& row) override { Follow(CIssuesWideItem(row)); }
    void OnRowUpdate(RowCursor& row) override { Follow(CIssuesWideItem(row)); }
    void OnRowDelete(RowCursor&) override {}
    // Rows are placed by the add operations and kept in the market order.
    void InsertItem(const Item&) override {}
    void UpdateItem(const Item&) override {}

    virtual bool AcceptItem(const Item& item) const { return !item.name.isEmpty(); }
    // Appends an accepted row; true when added.
    bool AddMarketItem(const Item& item)
    {
        TableLock lock(this->Lock());
        if (!AcceptItem(item))
            return false;
        this->m_rows.push_back(item);
        return true;
    }
    // By name, in the market lists' direction; stable.
    void SortMarketRows()
    {
        TableLock lock(this->Lock());
        const int direction = g_nMarketSortDirection;
        this->m_rows.StableSort([direction](const Item& a, const Item& b) {
            const int c = QString::compare(a.name, b.name, Qt::CaseSensitive);
            return direction < 0 ? c > 0 : c < 0;
        });
    }
    // Sums each row's bid and ask quantities and refreshes its recent flags; rows that changed
    // are repainted.
    void RefreshMarketRows(const Moment& clock)
    {
        TableLock lock(this->Lock());
        int i = 0;
        for (auto it = this->m_rows.begin(); it != this->m_rows.end(); ++it, ++i) {
            Item& row = *it;
            std::uint8_t bid[8];
            std::uint8_t ask[8];
            SumQuantities(row.BidSource(), bid);
            SumQuantities(row.AskSource(), ask);
            bool changed = false;
            if (CompareBcd(bid, kBcdQuantity, row.bid_volume, kBcdQuantity) != 0) {
                CopyBcd(row.bid_volume, bid, kBcdQuantity);
                changed = true;
            }
            if (CompareBcd(ask, kBcdQuantity, row.ask_volume, kBcdQuantity) != 0) {
                CopyBcd(row.ask_volume, ask, kBcdQuantity);
                changed = true;
            }
            const std::int32_t flags[] = {row.trade_recent, row.bid_recent, row.ask_recent};
            row.SetRecentFlags(clock);
            changed = changed || flags[0] != row.trade_recent || flags[1] != row.bid_recent ||
                      flags[2] != row.ask_recent;
            if (changed)
                this->NotifyRowChanged(i);
        }
    }
    // After a paste: sorted when the lists sort, listeners reset, volumes and flags refreshed.
    void FinishPaste()
    {
        TableLock lock(this->Lock());
        if (g_nMarketSortDirection != 0)
            SortMarketRows();
        this->NotifyReset();
        RefreshMarketRows(ExchangeClockNow());
    }
    // Removing a row lets go of its quote streams (unless a copy still holds them).
    void DeleteRow(int row) override
    {
        TableLock lock(this->Lock());
        if (row < 0 || row >= static_cast<int>(this->m_rows.size()))
            return;
        if (this->m_current.BidSource() == this->m_rows[static_cast<std::size_t>(row)].BidSource())
            this->m_current = Item(*this->Registry());
        this->NotifyRowDeleted(row);
        this->m_rows.erase(this->m_rows.begin() + row);
    }
    void DeleteRows(RowSet rows, int) override
    {
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            DeleteRow(*it);
    }
    bool CanDelete() const override { return true; }
    void GetCellText(int column, QString& text) const override
    {
        TableLock lock(this->Lock());
        this->m_current.GetListColumnText(column, text);
    }
    void GetDisplayText(int column, QString& text) const override { GetCellText(column, text); }
    QString GetTableName() const override { return QStringLiteral("Issue"); }

    // Where the rows' quote tables open their streams.
    StreamRegistry* Registry() const { return m_pRegistry; }

private:
    void Settle(bool first)
    {
        TableLock lock(this->Lock());
        if (this->m_bWaitable)
            first ? this->m_gates.FreeSynchronized() : this->m_gates.FreeReplicated();
        this->m_bSynchronized = 1;
        this->NotifyReset();
    }
    // A listed instrument takes the stream's newer values; its quote tables stay, and its recent
    // flags wait for the refresh on the user-interface thread, which owns the exchange clock.
    void Follow(const CIssuesWideItem& issue)
    {
        int i = 0;
        for (auto it = this->m_rows.begin(); it != this->m_rows.end(); ++it, ++i) {
            if (it->name != issue.name)
                continue;
            const CIssuesWideItem before = *it;
            // The stream's row id comes with its values: the row is re-filed under it.
            this->m_rows.Modify(it, [&](Item& row) { static_cast<CIssuesWideItem&>(row) = issue; });
            if (this->m_bSynchronized && !EqualMarketRows(before, *it))
                this->NotifyRowChanged(i);
        }
    }
    template <class Source>
    static void SumQuantities(const Source* source, std::uint8_t* sum)
    {
        SetBcdZero(sum, kBcdQuantity);
        if (!source)
            return;
        for (const auto& quote : source->Rows())
            AddBcd(sum, kBcdQuantity, sum, kBcdQuantity, quote.qty, kBcdQuantity);
    }

    StreamRegistry* m_pRegistry;
};

// The instruments a market list accepts from a paste or drop.
const PasteFormat* MarketPasteFormats();

// The market view: instruments pasted or dropped in; missing and auction instruments are skipped.
class CMVDataObject : public CMarketDataObject<CMVItem> {
public:
    using CMarketDataObject<CMVItem>::CMarketDataObject;

    const PasteFormat* GetPasteFormats() const override { return MarketPasteFormats(); }
    bool AllowMultiRowPaste() const override { return true; }
    int OnPaste(CDataDriver& container, int a, int b) override;
};

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CMVQuoteBidItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CMVQuoteAskItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CMVItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CMMItem);
extern template class TMVQuoteDataSource<CMVQuoteBidItem>;
extern template class TMVQuoteDataSource<CMVQuoteAskItem>;
extern template class CMarketDataObject<CMVItem>;
extern template class CMarketDataObject<CMMItem>;
