#pragma once
// The process-wide sort orders of the trade and report lists and of the orders page, the exchange
// clock the trade and report lists judge days and ages by, and the snapshot of these that every
// comparison of one placement of rows reads.
//
// The list headers write a sort order on the user-interface thread while the stream thread may be
// placing rows. A table keeps the order it last sorted by and takes the header's only while it
// sorts, under the registry lock: a row placed between a click and the re-sort goes by the order
// the rows are in. The clock is read once per placement (an insert, an update, a search, a sort),
// and the US dollar rate of the price order once per placement, never waiting for the currency
// table while that lock is held.
#include "link/Moment.h"
#include "tables/CurRate.h"
#include "tables/DynamicDataSource.h"
#include "tables/TradeTexts.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

struct SortOrder {
    std::int32_t column = -1;    // -1: no column (the table's default order)
    std::int32_t direction = -1;  // above 0 ascending, 0 or below descending
};

class SortOrderSetting {
public:
    SortOrderSetting() = default;
    SortOrderSetting(const SortOrderSetting&) = delete;
    SortOrderSetting& operator=(const SortOrderSetting&) = delete;

    SortOrder Get() const;
    void Set(SortOrder order);
    // A header click: the column becomes the clicked one; kind 0 sets ascending, kind 1
    // descending, any other kind keeps the direction.
    void OnHeaderClick(int column, int clickKind);

private:
    std::atomic<std::uint64_t> packed_{Pack(SortOrder{})};
    static std::uint64_t Pack(SortOrder order);
};

extern SortOrderSetting TradeSortOrder;
extern SortOrderSetting ReportSortOrder;

// The orders page's sort: the header column (0..13) and the direction (0 before any click, 1
// ascending, -1 descending). Written by the page's header on the user-interface thread.
extern std::atomic<int> g_nAllQuotesSortColumn;
extern std::atomic<int> g_nAllQuotesSortDirection;


// The sort orders, as one table holds them.
struct SortOrders {
    SortOrder trade;
    SortOrder report;
    SortOrder allQuotes{0, 0};  // the orders page's, in its own terms
};
// The headers' orders now.
SortOrders CurrentSortOrders();

// The snapshot of one placement of rows. Without orders it takes the header's, or shares the
// placement it is nested in; with orders (a table's own) it places by them, sharing the clock and
// rate of an enclosing placement. A table's own placement also lets the rows it compares keep the
// prices they convert (ConvertedKey) while the conversion inputs stay the same: a re-sort converts
// each row once, not at every comparison.
class RowPlacement {
public:
    struct KeepingKeys {};

    RowPlacement();
    explicit RowPlacement(const SortOrders& orders);
    RowPlacement(const SortOrders& orders, KeepingKeys);
    ~RowPlacement();
    RowPlacement(const RowPlacement&) = delete;
    RowPlacement& operator=(const RowPlacement&) = delete;

    SortOrder Trade() const;
    SortOrder Report() const;
    SortOrder AllQuotes() const;
    const Moment& Now() const;
    // The rate of "USD", looked up on first use within the placement.
    const CurRate& Usd() const;
    // The version of the conversion inputs the rows' kept keys must carry; 0 when rows keep none.
    std::uint64_t KeyVersion() const;
    // Two trades' prices in US dollars compared; a price that cannot be had counts as zero.
    template <class Row>
    int CompareUsdPrices(const Row& a, const Row& b) const
    {
        std::uint8_t pa[8];
        std::uint8_t pb[8];
        return CompareBcd(UsdPrice(a, pa), kBcdPrice, UsdPrice(b, pb), kBcdPrice);
    }

    // What the placement's conversions looked up (instrument kinds, rates), kept for its length.
    TradePriceLookups& Lookups() const;

    struct Snapshot {
        SortOrders orders;
        Moment now{};
        std::optional<CurRate> usd;
        std::uint64_t keyVersion = 0;
        std::shared_ptr<TradePriceLookups> lookups;
    };

private:
    // The row's price in US dollars: the one it keeps, or converted into `scratch` (and kept).
    template <class Row>
    const std::uint8_t* UsdPrice(const Row& row, std::uint8_t* scratch) const
    {
        const std::uint64_t version = KeyVersion();
        if (const auto* kept = row.m_usdPrice.Get(version))
            return kept->data();
        ConvertTradePrice(row.issue_name, row.price_currency, row.price, &Usd(), scratch, Lookups());
        if (version != 0) {
            std::array<std::uint8_t, 8> key;
            std::copy(scratch, scratch + 8, key.begin());
            row.m_usdPrice.Set(version, key);
        }
        return scratch;
    }

    std::optional<Snapshot> own_;
    Snapshot* snapshot_ = nullptr;
    Snapshot* outer_ = nullptr;
};

// Whether a is before b for the comparison c of a sort column (0: a tie, broken on the trade
// moments) in the order's direction.
bool PlacedBefore(int c, const Moment& aTradeMoment, const Moment& bTradeMoment, SortOrder order);

// The row at the index, or the current item when the index is out of range.
template <class Rows, class Item>
const Item& RowOrCurrent(const Rows& rows, int row, const Item& current)
{
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)] : current;
}

// A by-value table whose rows are placed under one snapshot per operation, by the sort orders it
// last sorted by.
template <class Item>
class TPlacedDataSource : public TDynamicDataSource<Item> {
    using Base = TDynamicDataSource<Item>;

public:
    // The load is sorted once at its end by SortRows, which may make each row's key once; it is not
    // sorted in runs as it comes in.
    template <class... Args>
    explicit TPlacedDataSource(Args&&... args) : Base(std::forward<Args>(args)...)
    {
        this->m_bPresortLoad = false;
    }

    void OnSynchronized() override
    {
        TableLock lock(this->Lock());
        TakeOrdersForSort();
        RowPlacement placement(m_orders, RowPlacement::KeepingKeys());
        Base::OnSynchronized();
    }
    void OnReplEnd() override
    {
        TableLock lock(this->Lock());
        TakeOrdersForSort();
        RowPlacement placement(m_orders, RowPlacement::KeepingKeys());
        Base::OnReplEnd();
    }
    // Called under the registry lock, as the stream's events are.
    void InsertItem(const Item& item) override
    {
        RowPlacement placement(m_orders, RowPlacement::KeepingKeys());
        Base::InsertItem(item);
    }
    void UpdateItem(const Item& item) override
    {
        RowPlacement placement(m_orders, RowPlacement::KeepingKeys());
        Base::UpdateItem(item);
    }
    bool Find(Item& item) const override
    {
        TableLock lock(this->Lock());
        RowPlacement placement(m_orders, RowPlacement::KeepingKeys());
        // A copy is compared: the caller's record may keep a key converted from other values.
        Item key(item);
        if (!Base::Find(key))
            return false;
        item = key;
        return true;
    }
    // Takes the header's sort orders, sorts the rows anew by them and tells the listeners that
    // everything changed, under the registry lock.
    void Resort()
    {
        TableLock lock(this->Lock());
        m_orders = CurrentSortOrders();
        RowPlacement placement(m_orders, RowPlacement::KeepingKeys());
        SortRows();
        this->NotifyReset();
    }
    // The orders the rows are sorted by.
    SortOrders Orders() const
    {
        TableLock lock(this->Lock());
        return m_orders;
    }

protected:
    // The re-sort of Resort, within its placement; a table may sort its own way to the same order.
    virtual void SortRows() { this->m_rows.Sort(std::less<>()); }
    // The load's sort, within the synchronization's placement.
    void SortLoadedRows() override { SortRows(); }

private:
    // The rows are sorted at synchronization only when not yet synchronized.
    void TakeOrdersForSort()
    {
        if (!this->IsSynchronized())
            m_orders = CurrentSortOrders();
    }

    SortOrders m_orders = CurrentSortOrders();
};
