// An order-book side of 10,000 bids on one instrument receiving 100,000 updates with one listener,
// none, a third or all of them moving their row; then the display texts of one quote, cell
// by cell, and its limit mark under an unlimited bilateral limit.
#include "tables/CurrencyDataObject.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/QuoteDataSource.h"
#include "tables/QuoteItem.h"
#include "tables/WholeTable.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

constexpr int kQuotes = 10000;
constexpr int kUpdates = 100000;

int g_notified = 0;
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
    q.moment = Moment{2026, 12, 14, 10, static_cast<std::uint8_t>(second / 60 % 60),
                      static_cast<std::uint8_t>(second % 60), 0};
    const std::string price = std::to_string(cents / 100) + "." + std::to_string(cents % 100);
    BcdFromTextA(q.price, kBcdPrice, price.c_str());
    BcdFromTextA(q.qty, kBcdQuantity, "5000");
    return q;
}

// The instrument, the currencies and an unlimited limit, as the texts look them up.
struct Market {
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CIssuesWideDataObject> issues{false, registry};
    WholeTable<CCurrencyDataObject> currencies{registry};

    static bool Unlimited(const QString&, const QString&, QuoteLimitTerms& terms)
    {
        terms.total_unlimited = 1;
        terms.shs_unlimited = 1;
        terms.shs_bid = terms.shs_ask = 1;
        return true;
    }
    Market()
    {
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
        g_pIssuesWideDataObject = &issues;
        g_pCurrencyDataObject = &currencies;
        g_strLoginName1.Set(QStringLiteral("ALFA"));
        SetQuoteLimitLookup(&Unlimited);
    }
    static Market& Get()
    {
        static Market* market = new Market;
        return *market;
    }
};

void BM_QuoteBookUpdates(benchmark::State& state)
{
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    std::mt19937 random(7);
    std::vector<CQuoteBidItem> book;
    for (int id = 1; id <= kQuotes; ++id)
        book.push_back(MakeQuote(id, 10000 + random() % 2000, random() % 3600));
    std::vector<CQuoteBidItem> updates;
    std::vector<CQuoteBidItem> current = book;  // each row as the stream last sent it
    for (int i = 0; i < kUpdates; ++i) {
        CQuoteBidItem& q = current[random() % kQuotes];
        const int moveEvery = static_cast<int>(state.range(0));
        if (moveEvery != 0 && i % moveEvery == 0)
            q = MakeQuote(q.id, 10000 + random() % 2000, q.moment.minute * 60u + q.moment.second);
        else
            BcdFromTextA(q.qty, kBcdQuantity, std::to_string(1 + random() % 9000).c_str());
        updates.push_back(q);
    }
    for (auto _ : state) {
        state.PauseTiming();
        WholeTable<CQuoteBidDataSource> side(registry);
        side.OnStreamBegin();
        for (const CQuoteBidItem& q : book)
            side.InsertItem(q);
        side.OnSynchronized();
        side.AddListener(&kListener, nullptr);
        state.ResumeTiming();
        for (const CQuoteBidItem& q : updates)
            side.UpdateItem(q);
        benchmark::DoNotOptimize(side.GetCount());
        side.RemoveListener(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kUpdates);
}
// Argument: every how many updates one changes the price (0: none, all in place).
BENCHMARK(BM_QuoteBookUpdates)->Arg(0)->Arg(3)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_QuoteDisplayCell(benchmark::State& state)
{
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
BENCHMARK(BM_QuoteDisplayCell)->DenseRange(0, 5)->Unit(benchmark::kNanosecond);

void BM_QuoteLimitMark(benchmark::State& state)
{
    Market::Get();
    const CQuoteBidItem q = MakeQuote(1, 10125, 300);
    for (auto _ : state) {
        QString mark = q.GetLimitMark();
        benchmark::DoNotOptimize(mark);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuoteLimitMark)->Unit(benchmark::kNanosecond);

}  // namespace

