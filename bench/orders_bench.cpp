// The order check reads the trader's rules file afresh for every order and runs on the user-interface
// thread before the order is sent: a file of 100 rules, each on a group of 50 instruments, checked for an
// order that passes them all (every rule is looked at). The anchor is reading and parsing the same file
// alone; x_read is the check's time over it. Aim: a check well under 1 ms.
//
// Send As New on the Buy page from the press to the blocking send, without the network: the check over
// the same file, the order composed from the form, its XML form signed by the placeholder signer, the
// trace line written and the interval guard passed. The anchor is the check alone in the same run;
// x_check is the send's time over it. Aim: under 2 ms, so that the press reaches the bus at once.
#include "orders/OrderCheck.h"
#include "orders/OrderCheckDSource.h"
#include "orders/StockOrderCompose.h"

#include "link/Link.h"
#include "link/SignTransaction.h"
#include "platform/comm/Larnix.h"
#include "tables/Firm.h"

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
double g_checkMs = 0;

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
            r.type = 0x4;  // order-driven and signed: the longest road of an order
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
    g_checkMs = ms;
    state.counters["ms_per_check"] = ms;
    if (g_readMs > 0)
        state.counters["x_read"] = ms / g_readMs;
}
BENCHMARK(BM_CheckOrderLimits)->Unit(benchmark::kMicrosecond);

// The session a send needs: the messaging library (its trace log in the bench's folder), the user's
// firm and the signer's names.
struct SendWorld {
    SendWorld()
    {
        World();
        const QString ini = dir.filePath(QStringLiteral("VAZUZO.ini"));
        QFile file(ini);
        if (file.open(QIODevice::WriteOnly))
            file.write("[LARNIX]\nTransport=inproc\nLOGFILE=" + dir.filePath(QStringLiteral("trace.log")).toUtf8() + "\n");
        file.close();
        LarnixOpenPath(ini.toUtf8().constData());
        firms = std::make_unique<WholeTable<CParticipantsDataObject>>(false);
        CParticipantItem alfa(QStringLiteral("ALFA"));
        alfa.id = 1;
        firms->InsertItem(alfa);
        g_pParticipantsDataObject = firms.get();
        g_strLoginName1.Set(QStringLiteral("ALFA"));
        SetSignLoginNames({QStringLiteral("ALFA"), QStringLiteral("trader1")});
        SetOrderDialogClock([this] { return tick += 1000; });
    }

    QTemporaryDir dir;
    std::unique_ptr<WholeTable<CParticipantsDataObject>> firms;
    std::uint32_t tick = 0;
};

void BM_SendAsNewWithoutTheNetwork(benchmark::State& state)
{
    static SendWorld world;
    StockOrderForm form;
    form.issueName = BenchIssueName((kRules - 1) * kMembers + 7);
    form.viewCurrency = QStringLiteral("USD");
    BcdFromTextA(form.price, kBcdPrice, "100.5");
    BcdFromTextA(form.qty, kBcdQuantity, "10");
    form.memo = QStringLiteral("bench order");
    form.settlPair = QStringLiteral("ALF01");
    COrderSendGuard guard;
    QString text;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int check = CheckOrderLimits(form.viewCurrency, form.price, form.issueName, form.qty, true, text);
        MsgRecord record;
        ClearMsgRecord(record);
        LarnixMsg request;
        LarnixConstructMsg(&request);
        bool failed = false;
        const bool ready = ComposeStockOrder(form, 'N', guard, record, &request, text, failed);
        benchmark::DoNotOptimize(check + ready + request.length);
        LarnixDestructMsg(&request);
        FreeMsgRecord(record);
        total += Elapsed(start);
        if (!ready)
            state.SkipWithError(text.toStdString().c_str());
    }
    const double ms = total / static_cast<double>(state.iterations());
    state.counters["ms_per_send"] = ms;
    if (g_checkMs > 0)
        state.counters["x_check"] = ms / g_checkMs;
}
BENCHMARK(BM_SendAsNewWithoutTheNetwork)->Unit(benchmark::kMicrosecond);

}  // namespace
