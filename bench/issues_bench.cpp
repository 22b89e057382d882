// What an instruments list pays per cell for the texts of a price, a quantity and an amount, and
// what a new filter text costs on a 10,000-instrument table with the list's child attached.
#include "tables/IssuePrice.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ValueText.h"
#include "tables/WholeTable.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kInstruments = 10000;

CIssuesWideItem Instrument(int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "IS%05d", i);
    CIssuesWideItem r(QString::fromLatin1(name));
    r.id = i + 1;
    r.deleted = ' ';
    r.prec = 6;
    r.frac = -1;
    r.full_name = QStringLiteral("Instrument number ") + QString::number(i);
    r.ISIN = QStringLiteral("US%1").arg(i, 10, 10, QLatin1Char('0'));
    r.currency = QStringLiteral("USD");
    r.lstg = i % 3 ? QStringLiteral("A") : QStringLiteral("B");
    r.properties = i % 7 ? QStringLiteral("MUL") : QStringLiteral("AUC_A,MUL");
    char price[32];
    std::snprintf(price, sizeof price, "%d.%03d", 10 + i % 900, i % 1000);
    BcdFromTextA(r.official_close, kBcdPrice, price);
    std::snprintf(price, sizeof price, "%d000", 1 + i % 5000);
    BcdFromTextA(r.total_amt, kBcdQuantity, price);
    return r;
}

// Column 33 is a price by the instrument's precision, column 14 a shortened quantity.
void BM_CellText(benchmark::State& state)
{
    const CIssuesWideItem r = Instrument(1234);
    const int column = static_cast<int>(state.range(0));
    QString text;
    for (auto _ : state) {
        r.GetListColumnText(column, text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_CellText)->Arg(33)->Arg(14);

void BM_AmountText(benchmark::State& state)
{
    std::uint8_t amount[16] = {};
    BcdFromTextA(amount, kBcdMoney, "-1234567.5");
    QString text;
    for (auto _ : state) {
        FormatAmount(text, amount);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_AmountText);

// Alternates two filter texts, so every iteration rebuilds the child.
void BM_Refilter10000(benchmark::State& state)
{
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CIssuesWideDataObject> issues(false, registry);
    {
        TableLock lock(issues.Lock());
        issues.OnStreamBegin();
        issues.OnStreamReset();
        for (int i = 0; i < kInstruments; ++i)
            issues.InsertItem(Instrument(i));
    }
    issues.OnSynchronized();
    WholeTable<CIssuesLstgWideDataObject> list(registry);
    issues.SetFilteredChild(&list);
    issues.ApplyFilter();
    const QString texts[] = {QStringLiteral("number 1"), QStringLiteral("usd mul")};
    int n = 0;
    for (auto _ : state) {
        issues.SetFilterText(texts[n++ % 2]);
        benchmark::DoNotOptimize(list.GetCount());
    }
    issues.SetFilteredChild(nullptr);
    state.SetItemsProcessed(state.iterations() * kInstruments);
}
BENCHMARK(BM_Refilter10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
