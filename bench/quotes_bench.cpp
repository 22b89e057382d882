// An order-book side of 10,000 bids on one instrument receiving 100,000 updates with one listener,
// none, a third or all of them moving their row; then the display texts of one quote, cell
// by cell, and its limit mark under an unlimited bilateral limit. Anchors: the same updates applied to
// an order-statistic tree (GCC's policy-based red-black tree with subtree sizes) in the bid side's
// order with a std::unordered_map of ids, telling the listener the same indexes; and one price
// formatted by QString::number, the least a cell costs. The limit mark has no counterpart outside
// this system; it is set beside the same anchor.
#include "bench/Anchors.h"
#include "link/Bcd.h"
#include "tables/CurrencyDataObject.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/QuoteDataSource.h"
#include "tables/QuoteItem.h"
#include "tables/WholeTable.h"

#include <benchmark/benchmark.h>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// MakeBookUpdates turns a fixed seed into a starting book and a list of whole-row updates. The two
// book benchmarks replay that list, one into the table under test, the other into a tree paired
// with a map from id to current key. Each pass fills a new structure with the clock paused,
// because the updates alter it. The cell and limit-mark benchmarks call Market::Get first, which
// fills the lookup tables and sets the globals. Benchmarks are paired with their anchors in main
// by registered name, so registrations and pairs must change together.
constexpr int kQuotes = 10000;
constexpr int kUpdates = 100000;

int g_notified = 0;
// The callbacks ignore their arguments and only bump the counter, so a notification adds almost
// nothing to the cost of finding the indexes.
void Count(void*) { ++g_notified; }
void Count2(void*, int, int) { ++g_notified; }
void Count1(void*, int) { ++g_notified; }
constexpr ListenerRoutines kListener{&Count, &Count2, &Count1, &Count1, &Count1};

CQuoteBidItem MakeQuote(int id, unsigned cents, unsigned second)
{
    CQuoteBidItem q;
    q.id = id;
    q.issue_name = QStringLiteral("NWND");
    q.firm_name = QStringLiteral("BETA");
    q.settl_pair = QStringLiteral("BET01");
    q.paycond = 'U';
    q.delivery_days = 2;
    q.catalyst = 1;
    q.order_type = 1;
    // The time of day counts from 10:00:00, so 300 gives 10:05:00. The remainders keep both fields
    // within 0 to 59; 3600 would wrap to 10:00:00, as the hour is fixed.
    q.moment = Moment{2026, 12, 14, 10, static_cast<std::uint8_t>(second / 60 % 60),
                      static_cast<std::uint8_t>(second % 60), 0};
    // The price goes through decimal text, never through floating point: 10125 splits into 101 and
    // 25 and is parsed from "101.25".
    const std::string price = std::to_string(cents / 100) + "." + std::to_string(cents % 100);
    BcdFromTextA(q.price, kBcdPrice, price.c_str());
    BcdFromTextA(q.qty, kBcdQuantity, "5000");
    return q;
}

// The instrument, the currencies and an unlimited limit, as the texts look them up.
struct Market {
    // Declaration order matters: the registry takes the address of watch, and both tables take the
    // registry, so each must be constructed before its users.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CIssuesWideDataObject> issues{false, registry};
    WholeTable<CCurrencyDataObject> currencies{registry};

    // Answers alike for whatever two names it is given, and fills in only the flags and the two
    // shs sides.
    static bool Unlimited(const QString&, const QString&, QuoteLimitTerms& terms)
    {
        terms.total_unlimited = 1;
        terms.shs_unlimited = 1;
        terms.shs_bid = terms.shs_ask = 1;
        return true;
    }
    Market()
    {
        // The name must equal the issue_name that MakeQuote sets, and the currency below must
        // equal the key of the currency row.
        CIssuesWideItem issue(QStringLiteral("NWND"));
        issue.deleted = ' ';
        issue.issue_type = 12;
        issue.prec = 6;
        issue.frac = -1;
        issue.currency = issue.price_currency = QStringLiteral("USD");
        BcdFromTextA(issue.nominal, kBcdPrice, "1");
        BcdFromTextA(issue.lot_DBQ, kBcdQuantity, "10");
        issues.InsertItem(issue);
        issues.OnSynchronized();
        CCurrencyItem usd(QStringLiteral("USD"));
        usd.item_value = QStringLiteral("1.000000");
        currencies.InsertItem(usd);
        // From here on the globals point into this object, so it must outlive every quote text
        // that is asked for.
        g_pIssuesWideDataObject = &issues;
        g_pCurrencyDataObject = &currencies;
        g_strLoginName1.Set(QStringLiteral("ALFA"));
        SetQuoteLimitLookup(&Unlimited);
    }
    static Market& Get()
    {
        // Built on the first call and deliberately never deleted, which keeps the global pointers
        // valid until the process ends.
        static Market* market = new Market;
        return *market;
    }
};

// The book and its updates, the same for the table and the anchor.
struct BookUpdates {
    std::vector<CQuoteBidItem> book;
    std::vector<CQuoteBidItem> updates;
};

// moveEvery 0 gives quantity changes only, 1 gives a new price on every update, and 3 on updates
// 0, 3, 6 and so on, 33,334 of the 100,000.
BookUpdates MakeBookUpdates(int moveEvery)
{
    BookUpdates made;
    std::vector<CQuoteBidItem>& book = made.book;
    std::vector<CQuoteBidItem>& updates = made.updates;
    // The constant seed makes repeated calls with the same moveEvery yield the same data, so table
    // and anchor do identical work.
    std::mt19937 random(7);
    for (int id = 1; id <= kQuotes; ++id)
        book.push_back(MakeQuote(id, 10000 + random() % 2000, random() % 3600));
    // Changes accumulate here while book keeps the starting rows, which every pass loads afresh.
    std::vector<CQuoteBidItem> current = book;  // each row as the stream last sent it
    for (int i = 0; i < kUpdates; ++i) {
        CQuoteBidItem& q = current[random() % kQuotes];
        // Zero is tested first because it cannot be a divisor. A moved row keeps its id and
        // moment: minute 5, second 0 goes back in as 300. Its price is drawn from 100 up to just
        // under 120, and its quantity returns to 5000.
        if (moveEvery != 0 && i % moveEvery == 0)
            q = MakeQuote(q.id, 10000 + random() % 2000, q.moment.minute * 60u + q.moment.second);
        else
            BcdFromTextA(q.qty, kBcdQuantity, std::to_string(1 + random() % 9000).c_str());
        // A copy of the whole row is stored, so an update also carries what earlier updates did to
        // that row.
        updates.push_back(q);
    }
    return made;
}

void BM_QuoteBookUpdates(benchmark::State& state)
{
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    // Data is generated once, before the loop, and stays const, so all passes replay the same
    // list.
    const auto [book, updates] = MakeBookUpdates(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        WholeTable<CQuoteBidDataSource> side(registry);
        side.OnStreamBegin();
        for (const CQuoteBidItem& q : book)
            side.InsertItem(q);
        side.OnSynchronized();
        // The listener joins after the fill and synchronization, so it is attached only for the
        // updates being measured.
        side.AddListener(&kListener, nullptr);
        state.ResumeTiming();
        for (const CQuoteBidItem& q : updates)
            side.UpdateItem(q);
        benchmark::DoNotOptimize(side.GetCount());
        side.RemoveListener(nullptr);
    }
    // Counting updates rather than passes makes the reported rate one per update, comparable with
    // the tree's.
    state.SetItemsProcessed(state.iterations() * kUpdates);
}
// Argument: every how many updates one changes the price (0: none, all in place).
BENCHMARK(BM_QuoteBookUpdates)->Arg(0)->Arg(3)->Arg(1)->Unit(benchmark::kMillisecond);

// The bid side's order (the higher price, then the earlier moment, then the id) as a tree key.
struct BidKey {
    std::uint8_t price[sizeof CQuoteItem::price];
    Moment moment;
    std::int32_t id;

    explicit BidKey(const CQuoteItem& q) : moment(q.moment), id(q.id) { std::memcpy(price, q.price, sizeof price); }
    // Less means nearer the top of the book, so the price test is reversed: 101.25 sorts before
    // 100.50 because CompareBcd is then positive.
    friend bool operator<(const BidKey& a, const BidKey& b)
    {
        if (const int c = CompareBcd(a.price, kBcdPrice, b.price, kBcdPrice); c != 0)
            return c > 0;
        if (const std::int32_t c = CompareMoments(a.moment, b.moment); c != 0)
            return c < 0;
        // Ids are compared as unsigned, so a negative id would sort after all non-negative ones.
        // As ids are unique in the book, no two rows share a key.
        return static_cast<std::uint32_t>(a.id) < static_cast<std::uint32_t>(b.id);
    }
    // Equality is derived from the ordering itself, so it agrees with what the tree regards as the
    // same key.
    bool SamePlace(const BidKey& b) const { return !(*this < b) && !(b < *this); }
};

void BM_OrderStatisticTreeUpdates(benchmark::State& state)
{
    using Tree = __gnu_pbds::tree<BidKey, CQuoteBidItem, std::less<BidKey>, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;
    const auto [book, updates] = MakeBookUpdates(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Tree tree;
        // The tree can only be searched by full key, so this map remembers under which key each id
        // currently stands.
        std::unordered_map<std::int32_t, BidKey> keys;
        for (const CQuoteBidItem& q : book) {
            tree.insert({BidKey(q), q});
            keys.emplace(q.id, BidKey(q));
        }
        state.ResumeTiming();
        for (const CQuoteBidItem& q : updates) {
            // The lookup needs no check, since every update comes from a row of the book. It is a
            // reference, so assigning to it later updates the map.
            BidKey& old = keys.find(q.id)->second;
            const BidKey key(q);
            // order_of_key counts the keys strictly before this one, which is the row's zero-based
            // index. It must be read before the erase.
            const int from = static_cast<int>(tree.order_of_key(old));
            // A quantity change leaves price, moment and id alone, so the node stays and only its
            // value is replaced.
            if (old.SamePlace(key)) {
                tree.find(old)->second = q;
                Count1(nullptr, from);
                continue;
            }
            // The erase needs the old key, so the map entry is overwritten only afterwards.
            tree.erase(old);
            tree.insert({key, q});
            old = key;
            // The target index is taken after the reinsertion, so it is the final position: a row
            // leaving index 5 with two better rows ahead reports 5 and 2.
            Count2(nullptr, from, static_cast<int>(tree.order_of_key(key)));
        }
        benchmark::DoNotOptimize(tree.size());
    }
    state.SetItemsProcessed(state.iterations() * kUpdates);
}
BENCHMARK(BM_OrderStatisticTreeUpdates)->Arg(0)->Arg(3)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_QStringNumberOfPrice(benchmark::State& state)
{
    QString text;
    for (auto _ : state) {
        // Formats the same price, 101.25, that the cell and limit-mark benchmarks put in their
        // quote.
        text = QString::number(101.25, 'f', 2);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QStringNumberOfPrice)->Unit(benchmark::kNanosecond);

void BM_QuoteDisplayCell(benchmark::State& state)
{
    // Called before the loop so that building the tables is not timed.
    Market::Get();
    const int column = static_cast<int>(state.range(0));
    const CQuoteBidItem q = MakeQuote(1, 10125, 300);
    QString text;
    for (auto _ : state) {
        q.GetColumnText(text, column, nullptr);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
// The range includes both ends, giving six benchmarks with the suffixes /0 to /5 that main refers
// to.
BENCHMARK(BM_QuoteDisplayCell)->DenseRange(0, 5)->Unit(benchmark::kNanosecond);

void BM_QuoteLimitMark(benchmark::State& state)
{
    Market::Get();
    const CQuoteBidItem q = MakeQuote(1, 10125, 300);
    for (auto _ : state) {
        // The mark is a new string on each pass, so creating and destroying it is part of the
        // measured time.
        QString mark = q.GetLimitMark();
        benchmark::DoNotOptimize(mark);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuoteLimitMark)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Each pair holds the measured benchmark first and its anchor second. Names include the
    // argument suffix, so a new Arg or column needs its own pair here.
    return RunBesideAnchors(argc, argv,
                            {{"BM_QuoteBookUpdates/0", "BM_OrderStatisticTreeUpdates/0"},
                             {"BM_QuoteBookUpdates/3", "BM_OrderStatisticTreeUpdates/3"},
                             {"BM_QuoteBookUpdates/1", "BM_OrderStatisticTreeUpdates/1"},
                             {"BM_QuoteDisplayCell/0", "BM_QStringNumberOfPrice"},
                             {"BM_QuoteDisplayCell/1", "BM_QStringNumberOfPrice"},
                             {"BM_QuoteDisplayCell/2", "BM_QStringNumberOfPrice"},
                             {"BM_QuoteDisplayCell/3", "BM_QStringNumberOfPrice"},
                             {"BM_QuoteDisplayCell/4", "BM_QStringNumberOfPrice"},
                             {"BM_QuoteDisplayCell/5", "BM_QStringNumberOfPrice"},
                             {"BM_QuoteLimitMark", "BM_QStringNumberOfPrice"}});
}

