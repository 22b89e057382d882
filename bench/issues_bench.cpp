// What an instruments list pays per cell for the texts of a price, a quantity and an amount, and
// what a new filter text costs on a 10,000-instrument table with the list's child attached. Anchors:
// QString::number and QLocale formatting the same values from a double, and a std::vector of the
// same instruments copied by the same word match.
#include "bench/Anchors.h"
#include "tables/IssuePrice.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ValueText.h"
#include "tables/WholeTable.h"

#include <benchmark/benchmark.h>

#include <QLocale>

#include <cstdio>
#include <vector>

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

// A price as Qt formats a double to the instrument's six places.
void BM_QStringNumber(benchmark::State& state)
{
    const double price = 244.234;
    QString text;
    for (auto _ : state) {
        text = QString::number(price, 'f', 6);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_QStringNumber);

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

// A text by QLocale's English grouping, made again every iteration.
template <typename Format>
void LocaleText(benchmark::State& state, Format format)
{
    const QLocale locale(QLocale::English);
    QString text;
    for (auto _ : state) {
        text = format(locale);
        benchmark::DoNotOptimize(text);
    }
}

// The same amount grouped by threes with two places, from a double.
void BM_QLocaleAmount(benchmark::State& state)
{
    LocaleText(state, [](const QLocale& locale) { return locale.toString(-1234567.5, 'f', 2); });
}
BENCHMARK(BM_QLocaleAmount);

// A quantity grouped by threes, from an integer.
void BM_QLocaleQuantity(benchmark::State& state)
{
    LocaleText(state, [](const QLocale& locale) { return locale.toString(qlonglong{1235000}); });
}
BENCHMARK(BM_QLocaleQuantity);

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

// The same refilter over a std::vector: every instrument's search text matched by the same words,
// the passing ones copied into a second vector.
void BM_VectorRefilter10000(benchmark::State& state)
{
    std::vector<CIssuesWideItem> all;
    for (int i = 0; i < kInstruments; ++i)
        all.push_back(Instrument(i));
    std::vector<CIssuesWideItem> list;
    const QString texts[] = {QStringLiteral("NUMBER 1"), QStringLiteral("USD MUL")};
    int n = 0;
    for (auto _ : state) {
        const QString& filter = texts[n++ % 2];
        list.clear();
        for (const CIssuesWideItem& item : all)
            if (filtered_detail::TextPasses(item.GetSearchText(), filter))
                list.push_back(item);
        benchmark::DoNotOptimize(list.size());
    }
    state.SetItemsProcessed(state.iterations() * kInstruments);
}
BENCHMARK(BM_VectorRefilter10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBesideAnchors(argc, argv,
                            {{"BM_CellText/33", "BM_QStringNumber"},
                             {"BM_CellText/14", "BM_QLocaleQuantity"},
                             {"BM_AmountText", "BM_QLocaleAmount"},
                             {"BM_Refilter10000", "BM_VectorRefilter10000"}});
}
