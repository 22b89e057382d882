#include "link/Signer.h"
#include "link/TransactionXml.h"
#include "link/Transactions.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

template <std::size_t N>
void Text(char (&field)[N], const char* text)
{
    CopyFixedText(field, text, N);
}

MsgOrder Order()
{
    MsgOrder o;
    InitMsgOrder(o);
    o.msg_action = 'N';
    o.type = 'B';
    o.issueID = 1;
    Text(o.issue_name, "NWND");
    Text(o.i_code, "US0000000017");
    o.firmID = 1;
    Text(o.firm_name, "ALFA");
    BcdFromTextA(o.price, kBcdPrice, "101.25");
    BcdFromTextA(o.qty, kBcdQuantity, "500");
    o.paycond = 'T';
    Text(o.memo, "hedge & roll");
    Text(o.settl_pair, "ALFA01");
    o.order_type = o.catalyst = 1;
    BcdFromTextA(o.max_asset, kBcdMoney, "50625");
    o.leave = 65000;
    o.visible = 1;
    return o;
}

template <typename Body>
void Compose(benchmark::State& state, ResultCode (*compose)(const Body&, MsgRecord&), const Body& body)
{
    MsgRecord record;
    ClearMsgRecord(record);
    for (auto _ : state) {
        record.length = 0;  // reuse the body's storage, as a sender reusing its record would
        benchmark::DoNotOptimize(compose(body, record));
        benchmark::DoNotOptimize(record.body);
    }
    FreeMsgRecord(record);
}

void BM_ComposeOrder(benchmark::State& state) { Compose(state, ComposeMsgOrder, Order()); }
void BM_ComposeQuoteOrder(benchmark::State& state) { Compose(state, ComposeMsgQuoteOrder, MsgQuoteOrder{}); }
void BM_ComposeRepoOrder(benchmark::State& state) { Compose(state, ComposeMsgRepoOrder, MsgRepoOrder{}); }
void BM_ComposeTrade(benchmark::State& state) { Compose(state, ComposeMsgTrade, MsgTrade{}); }
void BM_ComposeWorkstation(benchmark::State& state) { Compose(state, ComposeMsgWorkstation, MsgWorkstation{}); }
void BM_ComposeAssetOut(benchmark::State& state) { Compose(state, ComposeMsgAssetOut, MsgAssetOut{}); }
void BM_ComposeSetLimit(benchmark::State& state)
{
    MsgSetLimit limit;
    InitMsgSetLimit(limit);
    Compose(state, ComposeMsgSetLimit, limit);
}

void BM_OrderXml(benchmark::State& state)
{
    const MsgOrder order = Order();
    char text[kMsgOrderXmlBuffer];
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatMsgOrderXml(order, text));
}

// What signing an order costs in the placeholder mode: its XML form and its envelope.
void BM_SignedOrderEnvelope(benchmark::State& state)
{
    const MsgOrder order = Order();
    CSigner signer;
    signer.Init("A:\\", "NoCID", "", "EMAIL@alfa.trader1");
    char text[kMsgOrderXmlBuffer];
    std::vector<char> envelope(kMsgOrderXmlBuffer + 2048);
    for (auto _ : state) {
        const int n = FormatMsgOrderXml(order, text);
        auto length = static_cast<std::uint32_t>(envelope.size());
        benchmark::DoNotOptimize(
            signer.Sign(2070, "ROOT.master", text, static_cast<std::uint32_t>(n) + 1, envelope.data(), &length));
    }
}

BENCHMARK(BM_ComposeOrder);
BENCHMARK(BM_ComposeQuoteOrder);
BENCHMARK(BM_ComposeRepoOrder);
BENCHMARK(BM_ComposeSetLimit);
BENCHMARK(BM_ComposeTrade);
BENCHMARK(BM_ComposeWorkstation);
BENCHMARK(BM_ComposeAssetOut);
BENCHMARK(BM_OrderXml);
BENCHMARK(BM_SignedOrderEnvelope);

} // namespace
