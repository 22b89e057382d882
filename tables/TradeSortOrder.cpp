#include "tables/TradeSortOrder.h"

#include "link/Link.h"


SortOrderSetting TradeSortOrder;
SortOrderSetting ReportSortOrder;
std::atomic<int> g_nAllQuotesSortColumn{0};
std::atomic<int> g_nAllQuotesSortDirection{0};

std::uint64_t SortOrderSetting::Pack(SortOrder order)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(order.column)) << 32) |
           static_cast<std::uint32_t>(order.direction);
}

SortOrder SortOrderSetting::Get() const
{
    const std::uint64_t packed = packed_.load();
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(packed >> 32)),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(packed))};
}

void SortOrderSetting::Set(SortOrder order) { packed_.store(Pack(order)); }

void SortOrderSetting::OnHeaderClick(int column, int clickKind)
{
    SortOrder order = Get();
    order.column = column;
    if (clickKind == 0)
        order.direction = 1;
    else if (clickKind == 1)
        order.direction = -1;
    Set(order);
}

namespace {

std::atomic<Moment (*)()> g_tradeClock{nullptr};

}  // namespace

Moment TradeClockNow()
{
    if (Moment (*clock)() = g_tradeClock.load())
        return clock();
    return g_LinkOpenMoment;
}

void SetTradeClock(Moment (*clock)()) { g_tradeClock = clock; }

namespace {
thread_local RowPlacement::Snapshot* t_placement = nullptr;
}  // namespace

SortOrders CurrentSortOrders()
{
    return {TradeSortOrder.Get(), ReportSortOrder.Get(), {g_nAllQuotesSortColumn, g_nAllQuotesSortDirection}};
}

RowPlacement::RowPlacement()
{
    if (t_placement) {
        snapshot_ = t_placement;
        return;
    }
    own_.emplace(Snapshot{CurrentSortOrders(), TradeClockNow(), std::nullopt});
    snapshot_ = &*own_;
    t_placement = snapshot_;
}

RowPlacement::RowPlacement(const SortOrders& orders) : outer_(t_placement)
{
    if (outer_)
        own_.emplace(Snapshot{orders, outer_->now, outer_->usd});
    else
        own_.emplace(Snapshot{orders, TradeClockNow(), std::nullopt});
    snapshot_ = &*own_;
    t_placement = snapshot_;
}

RowPlacement::~RowPlacement()
{
    if (own_)
        t_placement = outer_;
}

SortOrder RowPlacement::Trade() const { return snapshot_->orders.trade; }
SortOrder RowPlacement::Report() const { return snapshot_->orders.report; }
SortOrder RowPlacement::AllQuotes() const { return snapshot_->orders.allQuotes; }
const Moment& RowPlacement::Now() const { return snapshot_->now; }

const CurRate& RowPlacement::Usd() const
{
    if (!snapshot_->usd) {
        CurRate usd(QStringLiteral("USD"));
        usd.Lookup();
        snapshot_->usd = usd;
    }
    return *snapshot_->usd;
}

bool PlacedBefore(int c, const Moment& aTradeMoment, const Moment& bTradeMoment, SortOrder order)
{
    if (c == 0)
        c = CompareMoments(aTradeMoment, bTradeMoment);
    return order.direction > 0 ? c < 0 : c > 0;
}
