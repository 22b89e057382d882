// The layout codec against a hand-written memcpy encoder and decoder of the same fields, on the
// order body (layout "1414cc4c1%%%1c4c1111%%1211").
#include "link/MsgRecord.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Encodes one sample order and decodes it again, once through the layout codec and once through
// plain memcpy code, and times each side. The layout string is shared by ComposeOrder and
// ParseOrder, while EncodeByHand and DecodeByHand spell out the same field order in code, so a
// change to the body has to be made in all of them. The parse benchmarks build their body once,
// before the timed loop. A check that runs during static initialisation aborts the program if the
// two encoders disagree.
constexpr const char* kOrderLayout = "1414cc4c1%%%1c4c1111%%1211";

// The members stand in body order, one for each of the 26 layout characters. Each has an
// initializer, which is what lets the parse benchmarks declare a const Order without one. With
// these values the body is 120 bytes: 74 in fixed-size fields and 46 in the five texts with their
// terminators.
struct Order {
    char action = 'N';
    std::uint32_t id = 123456;
    char type = 'B';
    std::uint32_t issueId = 4711;
    char issueName[8] = "NWND";
    char iCode[16] = "RU0009029540";
    std::uint32_t firmId = 42;
    char firmName[8] = "FIRM01";
    std::uint8_t typeWks = 1;
    std::uint8_t price[8] = {0, 0, 0, 1, 2, 3, 4, 5};
    std::uint8_t qty[8] = {0, 0, 0, 0, 0, 0, 1, 0};
    std::uint8_t resQty[8] = {};
    char payCond = 'T';
    char memo[32] = "client order 17";
    std::uint32_t extId = 99;
    char settlPair[8] = "SP01";
    std::uint8_t quoteOrder = 0, orderType = 1, catalyst = 0, allNon = 0;
    std::uint8_t actPrice[8] = {};
    std::uint8_t maxAsset[13] = {};
    std::uint8_t mm = 0;
    std::uint16_t leave = 0;
    std::uint8_t visible = 1, es = 0;
};

// The arguments must follow the layout character by character: a digit takes a value of that many
// bytes, c a zero-terminated text, and % a pointer followed by its length. So the three % after
// typeWks take price, qty and resQty, each with 8u.
ResultCode ComposeOrder(MsgRecord& r, const Order& o)
{
    return ComposeMsgRecord(r, kOrderLayout, o.action, o.id, o.type, o.issueId, o.issueName, o.iCode, o.firmId,
                            o.firmName, o.typeWks, o.price, 8u, o.qty, 8u, o.resQty, 8u, o.payCond, o.memo, o.extId,
                            o.settlPair, o.quoteOrder, o.orderType, o.catalyst, o.allNon, o.actPrice, 8u, o.maxAsset,
                            13u, o.mm, o.leave, o.visible, o.es);
}

// The same body written by hand: what the codec's generality costs.
std::size_t EncodeByHand(std::uint8_t* out, const Order& o)
{
    // There is no bounds check, so the caller provides the room. With its texts terminated inside
    // their arrays an Order needs at most 146 bytes, 74 fixed and 72 of text, which fits the
    // 256-byte buffers used here.
    std::uint8_t* p = out;
    auto put = [&](const void* v, std::size_t n) {
        std::memcpy(p, v, n);
        p += n;
    };
    // The terminator is copied too, as the decoder finds the end of a text by it: "NWND" takes 5
    // bytes, not the 8 of its array.
    auto text = [&](const char* s) { put(s, std::strlen(s) + 1); };
    put(&o.action, 1);
    put(&o.id, 4);
    put(&o.type, 1);
    put(&o.issueId, 4);
    text(o.issueName);
    text(o.iCode);
    put(&o.firmId, 4);
    text(o.firmName);
    put(&o.typeWks, 1);
    put(o.price, 8);
    put(o.qty, 8);
    put(o.resQty, 8);
    put(&o.payCond, 1);
    text(o.memo);
    put(&o.extId, 4);
    text(o.settlPair);
    put(&o.quoteOrder, 1);
    put(&o.orderType, 1);
    put(&o.catalyst, 1);
    put(&o.allNon, 1);
    put(o.actPrice, 8);
    put(o.maxAsset, 13);
    put(&o.mm, 1);
    put(&o.leave, 2);
    put(&o.visible, 1);
    put(&o.es, 1);
    return static_cast<std::size_t>(p - out);
}

// Numbers are copied out, but texts and blocks are held as pointers. After DecodeByHand these
// point into the body it was given, so they are valid only as long as that buffer lives unchanged.
struct Parsed {
    std::uint8_t action, type, typeWks, payCond, quoteOrder, orderType, catalyst, allNon, mm, visible, es;
    std::uint32_t id, issueId, firmId, extId;
    std::uint16_t leave;
    const char *issueName, *iCode, *firmName, *memo, *settlPair;
    const std::uint8_t *price, *qty, *resQty, *actPrice, *maxAsset;
};

ResultCode ParseOrder(MsgRecord& r, Parsed& o)
{
    return ParseMsgRecord(r, kOrderLayout, &o.action, &o.id, &o.type, &o.issueId, &o.issueName, &o.iCode, &o.firmId,
                          &o.firmName, &o.typeWks, &o.price, 8u, &o.qty, 8u, &o.resQty, 8u, &o.payCond, &o.memo,
                          &o.extId, &o.settlPair, &o.quoteOrder, &o.orderType, &o.catalyst, &o.allNon, &o.actPrice, 8u,
                          &o.maxAsset, 13u, &o.mm, &o.leave, &o.visible, &o.es);
}

// A hand-written decoder with the same bounds checks.
bool DecodeByHand(const std::uint8_t* body, std::size_t length, Parsed& o)
{
    std::size_t at = 0;
    auto get = [&](void* v, std::size_t n) {
        // at never passes length, so this subtraction cannot wrap.
        if (length - at < n)
            return false;
        std::memcpy(v, body + at, n);
        at += n;
        return true;
    };
    auto block = [&](const std::uint8_t*& v, std::size_t n) {
        if (length - at < n)
            return false;
        v = body + at;
        at += n;
        return true;
    };
    // The search stops at the end of the body: a text without a terminator fails, and so does one
    // that would start exactly at the end, where zero bytes are left to search. For "NWND" at
    // offset 10 the terminator is at 14 and at moves to 15.
    auto text = [&](const char*& v) {
        const void* end = std::memchr(body + at, 0, length - at);
        if (!end)
            return false;
        v = reinterpret_cast<const char*>(body + at);
        at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - body) + 1;
        return true;
    };
    // The && chain reads strictly left to right and stops at the first field that does not fit.
    // The fields before it are already written by then, so the result is usable only when true is
    // returned. Bytes left over after the last field are not an error.
    return get(&o.action, 1) && get(&o.id, 4) && get(&o.type, 1) && get(&o.issueId, 4) && text(o.issueName) &&
           text(o.iCode) && get(&o.firmId, 4) && text(o.firmName) && get(&o.typeWks, 1) && block(o.price, 8) &&
           block(o.qty, 8) && block(o.resQty, 8) && get(&o.payCond, 1) && text(o.memo) && get(&o.extId, 4) &&
           text(o.settlPair) && get(&o.quoteOrder, 1) && get(&o.orderType, 1) && get(&o.catalyst, 1) &&
           get(&o.allNon, 1) && block(o.actPrice, 8) && block(o.maxAsset, 13) && get(&o.mm, 1) &&
           get(&o.leave, 2) && get(&o.visible, 1) && get(&o.es, 1);
}

// The order is hidden from the optimiser in every round, so that neither side folds its texts'
// lengths or fields into constants.
void BM_ComposeOrderCodecFreshRecord(benchmark::State& state)
{
    Order order;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&order);
        benchmark::ClobberMemory();
        // The record is made and freed inside the loop, so its set-up and release are part of the
        // measured time.
        MsgRecord r;
        ClearMsgRecord(r);
        benchmark::DoNotOptimize(ComposeOrder(r, order));
        benchmark::DoNotOptimize(r.body);
        FreeMsgRecord(r);
    }
}
BENCHMARK(BM_ComposeOrderCodecFreshRecord);

void BM_ComposeOrderCodecReusedRecord(benchmark::State& state)
{
    Order order;
    MsgRecord r;
    ClearMsgRecord(r);
    for (auto _ : state) {
        benchmark::DoNotOptimize(&order);
        benchmark::ClobberMemory();
        // Each round starts again from an empty body in the same record, which is cleared and
        // freed only once, outside the loop.
        r.length = 0;
        benchmark::DoNotOptimize(ComposeOrder(r, order));
        benchmark::DoNotOptimize(r.body);
    }
    FreeMsgRecord(r);
}
BENCHMARK(BM_ComposeOrderCodecReusedRecord);

void BM_ComposeOrderByHand(benchmark::State& state)
{
    Order order;
    std::uint8_t buffer[256];
    for (auto _ : state) {
        benchmark::DoNotOptimize(&order);
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(EncodeByHand(buffer, order));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComposeOrderByHand);

void BM_ParseOrderCodec(benchmark::State& state)
{
    const Order order;
    MsgRecord r;
    ClearMsgRecord(r);
    ComposeOrder(r, order);
    Parsed parsed{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(r.body);
        benchmark::ClobberMemory();
        // Parsing moves the read position, so it is set back for each round to read the same body
        // from its start.
        r.readPosition = 0;
        benchmark::DoNotOptimize(ParseOrder(r, parsed));
        benchmark::DoNotOptimize(parsed);
    }
    FreeMsgRecord(r);
}
BENCHMARK(BM_ParseOrderCodec);

void BM_ParseOrderByHand(benchmark::State& state)
{
    const Order order;
    std::uint8_t buffer[256];
    const std::size_t length = EncodeByHand(buffer, order);
    Parsed parsed{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(&buffer);
        // Makes the compiler assume the buffer's bytes may have changed, so the decoding cannot be
        // done once and reused for all rounds.
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(DecodeByHand(buffer, length, parsed));
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(BM_ParseOrderByHand);

// Both encoders must produce the same body, or the comparison means nothing.
[[maybe_unused]] const bool kSameBytes = [] {
    const Order order;
    MsgRecord r;
    ClearMsgRecord(r);
    ComposeOrder(r, order);
    std::uint8_t buffer[256];
    const std::size_t length = EncodeByHand(buffer, order);
    // The lengths are compared first, so memcmp runs only when both bodies have that many bytes.
    // The record is freed after this, since the comparison still reads its body.
    const bool same = length == r.length && std::memcmp(buffer, r.body, length) == 0;
    FreeMsgRecord(r);
    if (!same)
        std::abort();
    return same;
}();

} // namespace
