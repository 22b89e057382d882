// The order check reads the trader's rules file afresh for every order and runs on the user-interface
// thread before the order is sent: a file of 100 rules, each on a group of 50 instruments, checked for an
// order that passes them all (every rule is looked at). The anchor is reading and parsing the same file
// alone; x_read is the check's time over it. Aim: a check well under 1 ms.
#include "orders/OrderCheck.h"
#include "orders/OrderCheckDSource.h"

#include "tables/IssuesWideDataObject.h"
#include "tables/ItemGroup.h"
#include "tables/ReferenceLists.h"
#include "tables/WholeTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRules = 100;
constexpr int kMembers = 50;
constexpr int kInstruments = 5000;

double g_readMs = 0;

QString BenchIssueName(int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "IS%05d", i);
    return QString::fromLatin1(name);
}

// The instruments, two listings, the groups and the rules file, made once.
struct OrderCheckWorld {
    OrderCheckWorld()
    {
        issues = std::make_unique<WholeTable<CIssuesWideDataObject>>(false);
        for (int i = 0; i < kInstruments; ++i) {
            CIssuesWideItem r(BenchIssueName(i));
            r.id = i + 1;
            r.deleted = ' ';
            r.lstg = i % 2 ? QStringLiteral("A") : QStringLiteral("B");
            r.price_currency = QStringLiteral("USD");
            BcdFromTextA(r.bid_inside_price, kBcdPrice, "100");
            BcdFromTextA(r.ask_inside_price, kBcdPrice, "101");
            issues->InsertItem(r);
        }
        issues->OnSynchronized();
        g_pIssuesWideDataObject = issues.get();
        listings = std::make_unique<WholeTable<CListingDataObjectDS>>();
        int id = 1;
        for (const char* section : {"list-A", "list-B"}) {
            CControlPropertyItem row(QString::fromLatin1(section), QStringLiteral("t_rules"));
            row.id = id++;
            listings->InsertItem(row);
        }
        g_pListingDataObjectDS = listings.get();
        QByteArray file;
        for (int g = 0; g < kRules; ++g) {
            CItemGroup group;
            group.name = QStringLiteral("Group %1").arg(g);
            group.kind = 1;
            for (int m = 0; m < kMembers; ++m)
                group.members.push_back(BenchIssueName((g * kMembers + m) % kInstruments));
            g_IssueGroup.push_back(group);
            file += QStringLiteral("\"Group %1\"  PriceWarning=%2.00 AmountWarning=%3.00 QuantityReject=%4\r\n")
                        .arg(g)
                        .arg(50 + g)
                        .arg(1000000 + g)
                        .arg(100000 + g)
                        .toLatin1();
        }
        path = dir.filePath(QStringLiteral("OrderCheck.txt"));
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(file);
        SetOrderCheckFilePath(path);
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<WholeTable<CIssuesWideDataObject>> issues;
    std::unique_ptr<WholeTable<CListingDataObjectDS>> listings;
};

OrderCheckWorld& World()
{
    static OrderCheckWorld world;
    return world;
}

double Elapsed(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadRulesFile(benchmark::State& state)
{
    World();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        WholeTable<COrderCheckDSource> rules(COrderCheckDSource::FileErrors::Keep);
        benchmark::DoNotOptimize(rules.GetCount());
        rules.Release();
        total += Elapsed(start);
    }
    g_readMs = total / static_cast<double>(state.iterations());
    state.counters["ms_per_read"] = g_readMs;
}
BENCHMARK(BM_ReadRulesFile)->Unit(benchmark::kMicrosecond);

void BM_CheckOrderLimits(benchmark::State& state)
{
    World();
    std::uint8_t price[8] = {};
    std::uint8_t quantity[8] = {};
    BcdFromTextA(price, kBcdPrice, "100.5");
    BcdFromTextA(quantity, kBcdQuantity, "10");
    // A member of the last group: every rule is looked at, the order passes them all.
    const QString issue = BenchIssueName((kRules - 1) * kMembers + 7);
    QString text;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(CheckOrderLimits(QStringLiteral("USD"), price, issue, quantity, true, text));
        total += Elapsed(start);
    }
    const double ms = total / static_cast<double>(state.iterations());
    state.counters["ms_per_check"] = ms;
    if (g_readMs > 0)
        state.counters["x_read"] = ms / g_readMs;
}
BENCHMARK(BM_CheckOrderLimits)->Unit(benchmark::kMicrosecond);

}  // namespace
