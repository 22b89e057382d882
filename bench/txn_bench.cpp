// Transactions: every body composed by its layout, an order's XML text form and its signed envelope.
// Anchors: QDataStream writing the order's same fields in the same order (the other bodies are the
// same codec over other layouts and carry no anchor of their own), and QXmlStreamWriter writing the
// order's same elements. The signed envelope has no counterpart outside this system (the
// placeholder signature is its own); it is set beside the XML anchor, so the ratio shows what the
// envelope adds to the text form.
#include "bench/Anchors.h"
#include "bench/DataStreamFields.h"
#include "link/Signer.h"
#include "link/TransactionXml.h"
#include "link/Transactions.h"

#include <QXmlStreamWriter>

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

// Every field of an order, in the order of its layout.
constexpr auto kOrderFields = [](auto& o, auto&& fn) {
    fn(o.msg_action, o.id, o.type, o.issueID, o.issue_name, o.i_code, o.firmID, o.firm_name, o.type_wks, o.price,
       o.qty, o.res_qty, o.paycond, o.memo, o.ext_id, o.settl_pair, o.quote_order, o.order_type, o.catalyst,
       o.all_non, o.act_price, o.max_asset, o.mm, o.leave, o.visible, o.e_s);
};

void BM_OrderDataStreamWrite(benchmark::State& state)
{
    const MsgOrder order = Order();
    DataStreamRecord stream;
    for (auto _ : state) {
        stream.Write(order, kOrderFields);
        benchmark::DoNotOptimize(stream.Size());
    }
}

// The order's elements by QXmlStreamWriter into a rewound buffer; the prices from doubles.
void BM_OrderQXmlStreamWriter(benchmark::State& state)
{
    const MsgOrder o = Order();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const auto text = [](const char* field) { return QString::fromLatin1(field); };
    const auto character = [](char c) { return QString(QLatin1Char(c)); };
    for (auto _ : state) {
        buffer.seek(0);
        QXmlStreamWriter w(&buffer);
        w.writeStartElement(QStringLiteral("MsgOrder"));
        w.writeTextElement(QStringLiteral("msg_action"), character(o.msg_action));
        w.writeTextElement(QStringLiteral("id"), QString::number(o.id));
        w.writeTextElement(QStringLiteral("type"), character(o.type));
        w.writeTextElement(QStringLiteral("issueID"), QString::number(o.issueID));
        w.writeTextElement(QStringLiteral("issue_name"), text(o.issue_name));
        w.writeTextElement(QStringLiteral("i_code"), text(o.i_code));
        w.writeTextElement(QStringLiteral("firmID"), QString::number(o.firmID));
        w.writeTextElement(QStringLiteral("firm_name"), text(o.firm_name));
        w.writeTextElement(QStringLiteral("type_wks"), QString::number(o.type_wks));
        w.writeTextElement(QStringLiteral("price"), QString::number(101.25, 'f', 2));
        w.writeTextElement(QStringLiteral("qty"), QString::number(500));
        w.writeTextElement(QStringLiteral("res_qty"), QString::number(0));
        w.writeTextElement(QStringLiteral("paycond"), character(o.paycond));
        w.writeTextElement(QStringLiteral("memo"), text(o.memo));
        w.writeTextElement(QStringLiteral("ext_id"), QString::number(o.ext_id));
        w.writeTextElement(QStringLiteral("settl_pair"), text(o.settl_pair));
        w.writeTextElement(QStringLiteral("quote_order"), QString::number(o.quote_order));
        w.writeTextElement(QStringLiteral("order_type"), QString::number(o.order_type));
        w.writeTextElement(QStringLiteral("catalyst"), QString::number(o.catalyst));
        w.writeTextElement(QStringLiteral("all_non"), QString::number(o.all_non));
        w.writeTextElement(QStringLiteral("act_price"), QString::number(0));
        w.writeTextElement(QStringLiteral("max_asset"), QString::number(50625.0, 'f', 2));
        w.writeTextElement(QStringLiteral("mm"), QString::number(o.mm));
        w.writeTextElement(QStringLiteral("leave"), QString::number(o.leave));
        w.writeTextElement(QStringLiteral("visible"), QString::number(o.visible));
        w.writeTextElement(QStringLiteral("e_s"), QString::number(o.e_s));
        w.writeEndElement();
        benchmark::DoNotOptimize(buffer.pos());
    }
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

BENCHMARK(BM_OrderDataStreamWrite);
BENCHMARK(BM_ComposeOrder);
BENCHMARK(BM_ComposeQuoteOrder);
BENCHMARK(BM_ComposeRepoOrder);
BENCHMARK(BM_ComposeSetLimit);
BENCHMARK(BM_ComposeTrade);
BENCHMARK(BM_ComposeWorkstation);
BENCHMARK(BM_ComposeAssetOut);
BENCHMARK(BM_OrderQXmlStreamWriter);
BENCHMARK(BM_OrderXml);
BENCHMARK(BM_SignedOrderEnvelope);

} // namespace

int main(int argc, char** argv)
{
    return RunBesideAnchors(argc, argv,
                            {{"BM_ComposeOrder", "BM_OrderDataStreamWrite"},
                             {"BM_OrderXml", "BM_OrderQXmlStreamWriter"},
                             {"BM_SignedOrderEnvelope", "BM_OrderQXmlStreamWriter"}});
}
