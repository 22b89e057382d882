#pragma once
// The rows of the market view and the market minder: an instrument with the quantities of all its
// bids and asks, each side a small live table of its own on "Quote" shared by every copy of the
// row through a reference count (the last copy to go closes the stream), plus the table objects
// that hold the user's chosen instruments, their cell texts and colours and the one market order.
#include "link/Bcd.h"
#include "link/FormatText.h"
#include "link/Link.h"
#include "platform/os/CodePage.h"
#include "tables/CurRate.h"
#include "tables/DataFilter.h"
#include "tables/DynamicDataSource.h"
#include "tables/ExchangeClock.h"
#include "tables/IssuesWideItem.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// The sort of every market list: column 0..30 and direction 1 ascending, -1 descending, 0 none
// (rows keep the order they were added in). One value for the whole program: the Market Minder's
// headers, the Market View's header and its saved "MVISort" all set it.
struct MarketSort {
    int column = 0;
    int direction = 1;
};
extern MarketSort MarketSortState;
// Seconds a change of a market row counts as recent ([MMinder] ColorTime, [Market View] Color Time).
extern int MarketColorTime;
inline constexpr int kMarketColumnCount = 31;
inline constexpr int kMarketTradesColumn = 23;
// Takes a column and direction only when both are in range; false keeps the state.
bool SetMarketSortState(int column, int direction);
// A header's sort of a market list: the column (kept in range); code 0 ascending, 1 descending, any
// other code keeps the direction.
void SetMarketSortFromHeader(int column, int code);
// The state as "MVISort" keeps it: "%d,%d".
QString MarketSortText();
// Reads "column,direction" into the state; a text that does not scan, or values out of range, keep it.
void ReadMarketSortText(const QString& text);

// The colour folder of the market lists ("Market View") and the three colours they use.
namespace market_colors {
inline constexpr int kFolder = 53;
inline constexpr int kText = 5;
inline constexpr int kUp = 13;
inline constexpr int kDown = 14;
}  // namespace market_colors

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

// Counts every change of any instrument's quote quantities (under the table lock, before the
// change): a market list that saw the same count at its last refresh has no sum to redo.
std::uint64_t MarketQuoteChanges();
void NoteMarketQuoteChange();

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
    // The quantities of every quote held, summed under the table lock (the stream adds rows on its
    // own thread). The sum is kept until the rows change: a market list asks every few seconds for
    // each of its rows, and most books have not moved since.
    void SumQuantity(std::uint8_t* sum) const
    {
        TableLock lock(this->Lock());
        if (!m_bSumKept) {
            SetBcdZero(m_sum, kBcdQuantity);
            for (const Item& quote : this->m_rows)
                AddBcd(m_sum, kBcdQuantity, m_sum, kBcdQuantity, quote.qty, kBcdQuantity);
            m_bSumKept = true;
        }
        CopyBcd(sum, m_sum, kBcdQuantity);
    }

    // Every change of the rows passes here (the stream's events call these too).
    void OnStreamBegin() override
    {
        TableLock lock(this->Lock());
        m_bSumKept = false;
        NoteMarketQuoteChange();
        TDynamicDataSource<Item>::OnStreamBegin();
    }
    void InsertItem(const Item& item) override
    {
        TableLock lock(this->Lock());
        m_bSumKept = false;
        NoteMarketQuoteChange();
        TDynamicDataSource<Item>::InsertItem(item);
    }
    void UpdateItem(const Item& item) override
    {
        TableLock lock(this->Lock());
        m_bSumKept = false;
        NoteMarketQuoteChange();
        TDynamicDataSource<Item>::UpdateItem(item);
    }
    void DeleteItem(const Item& item) override
    {
        TableLock lock(this->Lock());
        m_bSumKept = false;
        NoteMarketQuoteChange();
        TDynamicDataSource<Item>::DeleteItem(item);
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
    // The sum of the rows' quantities while m_bSumKept (both under the table lock).
    mutable std::uint8_t m_sum[8] = {};
    mutable bool m_bSumKept = false;
};

using CMVBidSource = TMVQuoteDataSource<CMVQuoteBidItem>;
using CMVAskSource = TMVQuoteDataSource<CMVQuoteAskItem>;

// What one market row brings to a comparison under one sort column: its group (0 priced, 1 without
// any rate: after the others), a sub-group (a ratio over a zero base after the ratios) and the
// value in one reference currency, or the moment.
struct MarketSortKey {
    int column = -1;
    int group = 0;
    int sub = 0;
    double value = 0.0;
    Moment moment{};
};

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

    // The row's key under the last sort, kept while the conversion inputs and the row stay; a copy
    // starts without it.
    ConvertedKey<MarketSortKey> m_sortKey;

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

// One refresh of a row from the global instruments table and its two quote lists (their sums
// only when sumQuotes); true when anything the row shows changed. An instrument gone from the
// table empties Last, Bid and Ask and counts as a change every time.
bool RefreshMarketRow(CMVItem& row, const Moment& clock, bool sumQuotes = true);

// The text of a market cell of the row, in the view currency (null: as the instrument is priced).
// Only the name shows for a row whose price currency has no usable rate.
QString FormatMarketCell(const CMVItem& row, int column, const CurRate* viewRate);
// A price of the row: empty for zero; converted into a valid view rate unless the instrument is
// priced in percent; by the instrument's precision.
QString FormatMarketPrice(const CurRate* viewRate, const CIssuesWideItem& row, const void* value, BcdFormat format);

// The three colours of the market lists' folder.
struct MarketColors {
    COLORREF text = 0;
    COLORREF up = 0;
    COLORREF down = 0;
    void Load();
};
// The Market Minder's cell colour: Bid and Ask by their change mark while recent.
COLORREF MarketMinderCellColor(const CMVItem& row, int column, const MarketColors& colors);
// The Market View's: a signed figure by its sign; Bid and Ask by their last change mark.
COLORREF MarketViewCellColor(const CMVItem& row, int column, const MarketColors& colors);

// The key of the row under the column, made now (rates read without waiting for a list's load).
MarketSortKey MakeMarketSortKey(const CMVItem& row, int column);
// The key the row keeps under the column and the conversion version, made when it keeps none.
const MarketSortKey& KeptMarketSortKey(const CMVItem& row, int column, std::uint64_t version);
// The order of two rows by their keys in the direction: priced rows first, then by the column's
// value, the name and the record id; rows without a rate by name. Direction 0: never less.
bool LessMarketKeys(const CMVItem& a, const MarketSortKey& ka, const CMVItem& b, const MarketSortKey& kb,
                    int direction);
// The one order of all market rows under MarketSortState (a strict weak ordering).
bool LessMarketItem(const CMVItem& a, const CMVItem& b);

// The instruments a market list accepts from a paste or drop.
const PasteFormat* MarketPasteFormats();
// The instrument of the item's name from the global instruments table; false (cleared but for the
// name) when it is not there.
bool LookupMarketIssue(CIssuesWideItem& item);

// The rows of a market list. The user's list holds every instrument added, in order; the shown
// rows are those Accept lets through, in the market order. No stream is opened: rows are refreshed
// from the global instruments table by the owning window's timer.
template <class Item>
class CMarketDataObject : public TDynamicDataSource<Item> {
public:
    explicit CMarketDataObject(StreamRegistry& registry = TheStreamRegistry())
        : TDynamicDataSource<Item>("Issue", kIssueWideColumns, "name", registry), m_pRegistry(&registry)
    {
        // Nothing to wait for: the rows are the user's from the start.
        this->m_bSynchronized = 1;
        m_colors.Load();
    }

    // Never opened: there is no stream to follow.
    void Open(int) override {}
    void Reopen() override {}
    void OpenSnapshot() override {}
    void OnRowInsert(RowCursor&) override {}
    void OnRowUpdate(RowCursor&) override {}
    void OnRowDelete(RowCursor&) override {}
    void InsertItem(const Item&) override {}
    void UpdateItem(const Item&) override {}
    void DeleteItem(const Item&) override {}
    void OnReplEnd() override
    {
        TableLock lock(this->Lock());
        if (this->m_rows.size() > 1)
            SortRows();
        this->m_bSynchronized = 1;
        this->NotifyReset();
    }

    virtual bool Accept(const Item&) { return true; }

    // Appends the instrument unless the user's list holds its name; shown when accepted. Tells no
    // listener and does not sort. True when added.
    bool AddItem(const Item& item)
    {
        TableLock lock(this->Lock());
        for (const Item& listed : m_list)
            if (listed.name == item.name)
                return false;
        m_list.push_back(item);
        if (Accept(item))
            this->m_rows.push_back(item);
        m_bSumsSeen = false;
        return true;
    }
    // The shown rows again from the user's list, in its order.
    void Rebuild()
    {
        TableLock lock(this->Lock());
        this->m_rows.clear();
        this->NotifyReset();
        for (const Item& item : m_list)
            if (Accept(item))
                this->m_rows.push_back(item);
        m_bSumsSeen = false;
    }
    // Refreshes every shown row; true when anything shown changed.
    bool Refresh()
    {
        const Moment clock = ExchangeClockNow();
        TableLock lock(this->Lock());
        bool changed = false;
        // The books are summed again only when one of them changed since the last refresh.
        const std::uint64_t quoteChanges = MarketQuoteChanges();
        const bool sumQuotes = !m_bSumsSeen || quoteChanges != m_nSummedAt;
        // In place: a row that did not change is left as it is, copies of it are never made. A
        // changed row's kept sort key goes with its old values.
        for (auto it = this->m_rows.begin(); it != this->m_rows.end(); ++it)
            this->m_rows.Modify(it, [&](Item& row) {
                if (!RefreshMarketRow(row, clock, sumQuotes))
                    return;
                row.m_sortKey = ConvertedKey<MarketSortKey>();
                changed = true;
            });
        m_nSummedAt = quoteChanges;
        m_bSumsSeen = true;
        return changed;
    }
    // Sorts the shown rows by LessMarketItem (direction 0: left as they are). Tells no listener.
    void SortRows()
    {
        TableLock lock(this->Lock());
        const MarketSort sort = MarketSortState;
        if (sort.direction == 0 || this->m_rows.size() < 2)
            return;
        const std::uint64_t version = ConversionInputsVersion();
        // Today's trades change without the conversion inputs: counted afresh at each sort.
        for (Item& row : this->m_rows) {
            if (sort.column == kMarketTradesColumn)
                row.m_sortKey = ConvertedKey<MarketSortKey>();
            KeptMarketSortKey(row, sort.column, version);
        }
        this->m_rows.StableSort([&](const Item& a, const Item& b) {
            return LessMarketKeys(a, KeptMarketSortKey(a, sort.column, version), b,
                                  KeptMarketSortKey(b, sort.column, version), sort.direction);
        });
    }
    // Sorts and tells the listeners.
    void SortAndReset()
    {
        TableLock lock(this->Lock());
        SortRows();
        this->NotifyReset();
    }

    // The user's list, shown or not.
    std::vector<Item> ListedItems() const
    {
        TableLock lock(this->Lock());
        return m_list;
    }
    std::vector<QString> ListedNames() const
    {
        TableLock lock(this->Lock());
        std::vector<QString> names;
        for (const Item& item : m_list)
            names.push_back(item.name);
        return names;
    }
    // Empties both the rows and the user's list.
    void ClearAll()
    {
        TableLock lock(this->Lock());
        m_list.clear();
        this->m_rows.clear();
        this->NotifyReset();
    }

    // --- reads
    bool Find(Item& item) const override
    {
        TableLock lock(this->Lock());
        const MarketSort sort = MarketSortState;
        auto equal = [&](const Item& r) { return !LessMarketItem(r, item) && !LessMarketItem(item, r); };
        if (sort.direction != 0) {
            const std::uint64_t version = ConversionInputsVersion();
            const MarketSortKey key = MakeMarketSortKey(item, sort.column);
            const auto at = this->m_rows.lower_bound(item, [&](const Item& r, const Item& i) {
                return LessMarketKeys(r, KeptMarketSortKey(r, sort.column, version), i, key, sort.direction);
            });
            if (at == this->m_rows.end() || !equal(*at))
                return false;
            item = *at;
            return true;
        }
        // Unsorted rows: the row of the instrument.
        for (const Item& r : this->m_rows)
            if (r.name == item.name) {
                item = r;
                return true;
            }
        return false;
    }
    int FindByPrefix(const QString& text, int start) const override
    {
        TableLock lock(this->Lock());
        return table_detail::FindName(this->m_rows, start, [](const Item& r) { return r.name; },
                                      [&](const QString& name) { return name.startsWith(text, Qt::CaseInsensitive); });
    }
    void GetCellText(int column, QString& text) const override
    {
        TableLock lock(this->Lock());
        text = FormatMarketCell(this->m_current, column, nullptr);
    }
    void GetDisplayText(int column, QString& text) const override { GetCellText(column, text); }
    void GetDisplayText(int column, QString& text, const CurRate* rate) const override
    {
        TableLock lock(this->Lock());
        text = FormatMarketCell(this->m_current, column, rate);
    }
    QString GetTableName() const override { return QStringLiteral("Issue"); }
    int GetColorFolder() const override { return market_colors::kFolder; }
    void LoadColors() override { m_colors.Load(); }
    COLORREF GetRowTextColor(int row) const override { return this->GetCellTextColor(row, 0); }

    // --- cut and delete
    // Row i leaves the rows and the first listed instrument of its name the user's list.
    void DeleteRow(int row) override
    {
        TableLock lock(this->Lock());
        if (row < 0 || row >= static_cast<int>(this->m_rows.size()))
            return;
        this->NotifyRowDeleted(row);
        const auto at = this->m_rows.begin() + row;
        const QString name = at->name;
        for (auto it = m_list.begin(); it != m_list.end(); ++it)
            if (it->name == name) {
                m_list.erase(it);
                break;
            }
        this->m_rows.erase(at);
    }
    // Highest index first, so that the others keep their places.
    void DeleteRows(RowSet rows, int) override
    {
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            DeleteRow(*it);
    }
    void CutRow(int row, int mode) override
    {
        this->CopyRowToClipboard(row, mode);
        DeleteRow(row);
    }
    void CutRows(RowSet rows, int mode) override
    {
        this->CopyRowsToClipboard(rows, mode);
        DeleteRows(rows, mode);
    }
    bool CanCut() const override { return this->GetCount() > 0; }
    bool CanCopy() const override { return this->GetCount() > 0; }
    bool CanDelete() const override { return this->GetCount() > 0; }

    // --- paste and drop
    const PasteFormat* GetPasteFormats() const override;
    bool AllowMultiRowPaste() const override { return true; }
    // Adds the instruments named by "issue_name"; missing and auction instruments are skipped, or end
    // the paste with 0 where StopsPasteAtMissing says. Then sorted (unless the direction is 0), reset
    // and refreshed.
    int OnPaste(CDataDriver& container, int, int) override
    {
        const int column = container.FindColumn(QStringLiteral("issue_name"));
        int result = column < 0 ? 0 : 1;
        for (int i = 0; column >= 0 && i < container.GetRowCount(); ++i) {
            Item row(*m_pRegistry);
            if (!MakeRow(container.GetCellText(i, column), row)) {
                if (StopsPasteAtMissing()) {
                    result = 0;
                    break;
                }
                continue;
            }
            AddItem(row);
        }
        {
            TableLock lock(this->Lock());
            if (MarketSortState.direction != 0)
                SortRows();
            this->NotifyReset();
        }
        Refresh();
        return result;
    }

    // Where the rows' quote tables open their streams.
    StreamRegistry* Registry() const { return m_pRegistry; }

protected:
    // The instrument, looked up, as a row; false when unknown or an auction instrument.
    bool MakeRow(const QString& name, Item& row) const
    {
        CIssuesWideItem issue(name);
        if (name.isEmpty() || !LookupMarketIssue(issue) || issue.IsAuctionIssue())
            return false;
        row.SetIssue(issue);
        return true;
    }
    virtual bool StopsPasteAtMissing() const { return false; }
    // The row shown at the index, else the current item.
    const Item& RowOrCurrent(int row) const
    {
        if (row >= 0 && row < static_cast<int>(this->m_rows.size()))
            return this->m_rows[static_cast<std::size_t>(row)];
        return this->m_current;
    }

    std::vector<Item> m_list;
    MarketColors m_colors;
    // The quote changes counted when every shown row's books were last summed (m_bSumsSeen).
    std::uint64_t m_nSummedAt = 0;
    bool m_bSumsSeen = false;

private:
    StreamRegistry* m_pRegistry;
};

template <class Item>
const PasteFormat* CMarketDataObject<Item>::GetPasteFormats() const
{
    return MarketPasteFormats();
}

// The Market View's rows: the user's list narrowed by the window's filter.
class CMVDataObject : public CMarketDataObject<CMVItem>, public ItfFilteredDS {
public:
    using CMarketDataObject<CMVItem>::CMarketDataObject;

    // The window's filter (not owned; null: every instrument shows).
    void SetFilter(ItfDataFilter* filter) { m_pFilter = filter; }
    ItfDataFilter* Filter() const { return m_pFilter; }
    bool Accept(const CMVItem& item) override;
    // The rows again under the filter: rebuilt, refreshed, sorted and reset.
    void Refilter() override;
    COLORREF GetCellTextColor(int row, int column) const override;

    // [Market View] "Item%d" into the user's list, "Color Time" and "MVISort"; sorted and reset.
    void LoadList();
    // The user's list (shown or not) to [Market View] "Item%d", the key after it deleted, and "MVISort".
    void SaveList() const;

private:
    ItfDataFilter* m_pFilter = nullptr;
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
