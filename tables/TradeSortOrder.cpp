/*
 * Holds the sort orders the list headers write and the per-thread snapshot that row comparisons
 * read. A RowPlacement on the stack publishes its snapshot through t_placement. One created
 * without orders deeper in the call, as a comparison can do, finds that snapshot and reads the
 * same orders, clock, dollar rate and lookups. The destructor puts the enclosing snapshot back, so
 * placements must end in the reverse order of their creation, on the thread that made them.
 */
#include "tables/TradeSortOrder.h"

#include "link/Link.h"
#include "tables/ExchangeClock.h"

#include <exception>
#include <string_view>
#include <unordered_map>


SortOrderSetting TradeSortOrder;
SortOrderSetting ReportSortOrder;
std::atomic<int> g_nAllQuotesSortColumn{0};
std::atomic<int> g_nAllQuotesSortDirection{0};

std::uint64_t SortOrderSetting::Pack(SortOrder order)
{
    // Both halves pass through uint32, or a direction of -1 would sign-extend over the column.
    // Column 2 with direction -1 packs to 0x00000002FFFFFFFF.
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
    // Stored as one value, so a reader on another thread never sees the new column with the old
    // direction.
    Set(order);
}

namespace {

// The innermost placement's snapshot on this thread, null outside any placement.
thread_local RowPlacement::Snapshot* t_placement = nullptr;

// A text's hash without a seed: a placement's few lookups need no protection from chosen keys, and
// the seeded hash of QHash costs more than the lookup it saves.
struct TextHash {
    std::size_t operator()(const QString& text) const
    {
        return std::hash<std::u16string_view>()(
            std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
    }
};

// Each instrument's kind, each currency's rate and each reference rate looked up once.
class KeptLookups final : public TradePriceLookups {
public:
    bool IssueType(const QString& issueName, int& issueType) override
    {
        // A name that is not listed is kept as nullopt, so the miss too is looked up only once;
        // issueType is then left untouched.
        auto at = types_.find(issueName);
        if (at == types_.end()) {
            int found = 0;
            const bool listed = TradePriceLookups::IssueType(issueName, found);
            at = types_.emplace(issueName, listed ? std::optional<int>(found) : std::nullopt).first;
        }
        if (!at->second)
            return false;
        issueType = *at->second;
        return true;
    }
    CurRate Rate(const QString& code) override
    {
        auto at = rates_.find(code);
        if (at == rates_.end())
            at = rates_.emplace(code, TradePriceLookups::Rate(code)).first;
        return at->second;
    }
    double ReferenceRate(const CurRate& target) override
    {
        // Targets with the same base currency share one entry. A failure is kept like a rate and
        // thrown again on each later call, so every row of a sort gets the same outcome without a
        // new lookup.
        auto at = references_.find(target.base_currency);
        if (at == references_.end()) {
            Reference reference;
            try {
                reference.rate = TradePriceLookups::ReferenceRate(target);
            } catch (...) {
                reference.failure = std::current_exception();
            }
            at = references_.emplace(target.base_currency, reference).first;
        }
        if (at->second.failure)
            std::rethrow_exception(at->second.failure);
        return at->second.rate;
    }

private:
    struct Reference {
        double rate = 0.0;
        std::exception_ptr failure;
    };
    std::unordered_map<QString, std::optional<int>, TextHash> types_;
    std::unordered_map<QString, CurRate, TextHash> rates_;
    std::unordered_map<QString, Reference, TextHash> references_;
};
}  // namespace

SortOrders CurrentSortOrders()
{
    return {TradeSortOrder.Get(), ReportSortOrder.Get(), {g_nAllQuotesSortColumn, g_nAllQuotesSortDirection}};
}

RowPlacement::RowPlacement()
{
    // A nested placement borrows the snapshot and leaves own_ empty, by which the destructor knows
    // that it has nothing to restore.
    if (t_placement) {
        snapshot_ = t_placement;
        return;
    }
    own_.emplace(Snapshot{CurrentSortOrders(), ExchangeClockNow(), std::nullopt, 0, nullptr});
    snapshot_ = &*own_;
    t_placement = snapshot_;
}

RowPlacement::RowPlacement(const SortOrders& orders) : outer_(t_placement)
{
    // The clock, any dollar rate already found and any lookups already made carry over, but the
    // key version starts at 0: rows keep no converted prices unless the KeepingKeys constructor
    // sets a version.
    if (outer_)
        own_.emplace(Snapshot{orders, outer_->now, outer_->usd, 0, outer_->lookups});
    else
        own_.emplace(Snapshot{orders, ExchangeClockNow(), std::nullopt, 0, nullptr});
    snapshot_ = &*own_;
    t_placement = snapshot_;
}

RowPlacement::RowPlacement(const SortOrders& orders, KeepingKeys) : RowPlacement(orders)
{
    // The delegated constructor has always filled own_, so this never changes an enclosing
    // placement's version.
    snapshot_->keyVersion = ConversionInputsVersion();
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
std::uint64_t RowPlacement::KeyVersion() const { return snapshot_->keyVersion; }

TradePriceLookups& RowPlacement::Lookups() const
{
    // Made on first use, so a sort that converts no prices pays nothing for it.
    if (!snapshot_->lookups)
        snapshot_->lookups = std::make_shared<KeptLookups>();
    return *snapshot_->lookups;
}

const CurRate& RowPlacement::Usd() const
{
    // Kept even when the lookup finds no rate, so it is tried once per snapshot.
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
    // Both tests are strict, so rows equal in column and moment are before each other in neither
    // direction, as a sort requires. Descending with c = 0 and a trade moment comparison of 1
    // gives true: a goes first.
    return order.direction > 0 ? c < 0 : c > 0;
}
