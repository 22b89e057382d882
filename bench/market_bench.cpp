// The Market Minder's tick over a tab of 200 or 1,000 instruments: Refresh (each instrument looked up
// in the global table of as many instruments, each row's two quote lists of up to 500 quotes summed,
// a few prices moved between ticks) and then a sort by Last, converted from four currencies. Beside it
// the same rows sorted by name alone. The tick must stay well inside the minder's second: 50 ms for
// 1,000 rows.
#include "bench/Anchors.h"

#include "bench/RegistryRows.h"
#include "tables/CurrencyDataObject.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/MarketMinder.h"
#include "tables/WholeTable.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

// Loads one side's quotes as a complete stream: close what was open, begin, insert, then declare
// it synchronized, all under one lock object that lives until the function returns. Ids run from 1
// to count, and a count of 0 still goes through begin and synchronized, leaving an empty list.
template <class Source, class Quote>
void FillQuotes(Source* source, int count, std::mt19937& random)
{
    TableLock lock(source->Lock());
    source->Close();
    source->OnStreamBegin();
    for (int i = 0; i < count; ++i) {
        Quote quote;
        quote.id = i + 1;
        // The remainder is 0 to 999, so quantities run from 1 to 1000 and none is zero.
        BcdFromDouble(quote.qty, kBcdQuantity, static_cast<double>(1 + random() % 1000));
        source->InsertItem(quote);
    }
    source->OnSynchronized();
}

// Zero padding to four digits makes text order match numeric order: 7 gives M0007, which sorts
// before M0010.
QString MarketBenchName(int i) { return QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0')); }

// Member order matters: the registry takes the address of watch and the tables take the registry,
// so each is built after what it uses and destroyed before it.
struct MarketFixture {
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CIssuesWideDataObject> issues{false, registry};
    WholeTable<CCurrencyDataObject> currencies{registry};
    WholeTable<CBaseCurrencyDataObject> base{registry};
    WholeTable<CMMDataObject> minder{registry};
    // The fixed seed gives every fixture of the same size the same prices and quote counts.
    std::mt19937 random{73};
    int rows;

    explicit MarketFixture(int count) : rows(count)
    {
        FillRegistryRows<CBaseCurrencyDataObject, CBaseCurrencyItem>(base, {{"base", "EUR"}});
        FillRegistryRows<CCurrencyDataObject, CCurrencyItem>(currencies,
                                                      {{"CHF", "0.97"}, {"EUR", "1"}, {"GBP", "1.17"}, {"USD", "0.92"}});
        // The globals point into this fixture, so two fixtures must not be alive at once: the
        // second would redirect them and its destructor would null them for both.
        g_pBaseCurrencyDataObject = &base;
        g_pCurrencyDataObject = &currencies;
        const QString codes[] = {QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("GBP"),
                                 QStringLiteral("CHF")};
        issues.OnStreamBegin();
        for (int i = 0; i < count; ++i) {
            CIssuesWideItem issue(MarketBenchName(i));
            issue.id = i + 1;
            issue.price_currency = codes[i % 4];
            issue.prec = 6;
            issue.frac = -1;
            issue.deleted = ' ';
            // The division comes before the addition, giving prices from 1.00 to 1000.99; a draw
            // of 12345 gives 124.45.
            BcdFromDouble(issue.trade_price, kBcdPrice, 1 + random() % 100000 / 100.0);
            issues.InsertItem(issue);
        }
        issues.OnSynchronized();
        g_pIssuesWideDataObject = &issues;
        for (int i = 0; i < count; ++i) {
            CMMItem row(registry);
            row.SetIssue(CIssuesWideItem(MarketBenchName(i), true));
            // Each side draws its own length from 0 to 500, so a row may have an empty list.
            FillQuotes<CMVBidSource, CMVQuoteBidItem>(row.BidSource(), static_cast<int>(random() % 501), random);
            FillQuotes<CMVAskSource, CMVQuoteAskItem>(row.AskSource(), static_cast<int>(random() % 501), random);
            minder.AddItem(row);
        }
    }
    ~MarketFixture()
    {
        // The rows go first, while the global tables and the registry they were built with still
        // exist.
        minder.ClearAll();
        g_pIssuesWideDataObject = nullptr;
        g_pCurrencyDataObject = nullptr;
        g_pBaseCurrencyDataObject = nullptr;
    }
    // A few instruments trade between two ticks.
    void MovePrices()
    {
        TableLock lock(issues.Lock());
        for (int k = 0; k < 5; ++k) {
            // The remainder keeps the name within the loaded instruments, so rows must not be 0.
            // The same instrument may be drawn twice, so fewer than five may move.
            CIssuesWideItem issue(MarketBenchName(static_cast<int>(random() % static_cast<unsigned>(rows))), true);
            BcdFromDouble(issue.trade_price, kBcdPrice, 1 + random() % 100000 / 100.0);
            issues.UpdateItem(issue);
        }
    }
};

void BM_RefreshAndSortByLast(benchmark::State& state)
{
    MarketFixture fixture(static_cast<int>(state.range(0)));
    int direction = 1;
    for (auto _ : state) {
        // Price moves and the change of sort order stay outside the measured time.
        state.PauseTiming();
        fixture.MovePrices();
        MarketSortState = {2, direction};
        // Flipping the direction makes each sort ask for the reverse of the previous one, instead
        // of meeting rows already in order.
        direction = -direction;
        state.ResumeTiming();
        benchmark::DoNotOptimize(fixture.minder.Refresh());
        fixture.minder.SortRows();
    }
    // The sort state is global and outlives the fixture, so it is put back to name, ascending.
    MarketSortState = {0, 1};
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RefreshAndSortByLast)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SortByName(benchmark::State& state)
{
    MarketFixture fixture(static_cast<int>(state.range(0)));
    int direction = 1;
    for (auto _ : state) {
        MarketSortState = {0, direction};
        direction = -direction;
        fixture.minder.SortRows();
    }
    MarketSortState = {0, 1};
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortByName)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // These strings must equal the registered function name plus its Arg value, so renaming a
    // benchmark or changing a size means changing them here too.
    return RunBesideAnchors(argc, argv,
                            {{"BM_RefreshAndSortByLast/200", "BM_SortByName/200"},
                             {"BM_RefreshAndSortByLast/1000", "BM_SortByName/1000"}});
}
