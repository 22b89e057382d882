// Record routines of the schema catalogue on a typical Quote and Issue: full parse and compose, and
// the delta of a price change (compose and apply). Anchor: QDataStream writing and reading the Quote's
// same fields in the same order; a delta is set beside the whole record so written or read, the
// cost it stands in for. The Issue's routines are the same generated code over a record twice as
// wide and carry no anchor of their own.
#include "bench/Anchors.h"
#include "bench/DataStreamFields.h"
#include "link/Bcd.h"
#include "link/MsgRecord.h"
#include "schema/SchemaRecords.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

using namespace schema;

// The date is fixed, so two sample moments differ only in hour and minute: At(10, 15) and At(10,
// 14) are one minute apart. The casts are needed because braces refuse to narrow an int.
Moment At(int hour, int minute) { return Moment{2024, 3, 5, static_cast<std::uint8_t>(hour), static_cast<std::uint8_t>(minute), 0, 0}; }

QuoteRecord SampleQuote() {
  QuoteRecord q;
  // Fields not set below, such as inn and yield, are still written by kQuoteFields, so they need a
  // defined value before the record is used.
  ZeroRecord(q);
  q.id = 1001;
  q.rev = 52;
  q.moment = At(10, 15);
  q.type = 'B';
  q.issueID = 17;
  // sizeof gives the capacity of the destination, which holds only while the field is an array
  // inside the record and not a pointer.
  CopyFixedText(q.issue_name, "NWND", sizeof q.issue_name);
  CopyFixedText(q.i_code, "RU0007661625", sizeof q.i_code);
  q.firmID = 3;
  CopyFixedText(q.firm_name, "BROKER", sizeof q.firm_name);
  CopyFixedText(q.wks, "BROKER-WS1", sizeof q.wks);
  BcdFromTextA(q.price, 0x00100005, "163.25");
  BcdFromTextA(q.qty, 0x00100000, "1000");
  BcdFromTextA(q.res_qty, 0x00100000, "400");
  BcdFromTextA(q.init_qty, 0x00100000, "1000");
  q.paycond = 'R';
  CopyFixedText(q.dcc, "T+2", sizeof q.dcc);
  CopyFixedText(q.memo, "client 42", sizeof q.memo);
  CopyFixedText(q.settl_pair, "P0001", sizeof q.settl_pair);
  CopyFixedText(q.lstg, "MAIN", sizeof q.lstg);
  q.visible = 1;
  BcdFromTextA(q.max_asset, 0x001A8002, "163250.00");
  return q;
}

IssueRecord SampleIssue() {
  IssueRecord r;
  ZeroRecord(r);
  r.id = 17;
  r.rev = 900;
  CopyFixedText(r.name, "NWND", sizeof r.name);
  CopyFixedText(r.properties, "EQ;LISTED;T+2", sizeof r.properties);
  CopyFixedText(r.ISIN, "RU0007661625", sizeof r.ISIN);
  const char16_t fullName[] = u"Northwind Traders Inc.";
  // The size copied is that of the source: 22 characters and the terminating zero, 46 bytes in
  // all. full_name must have at least that much room, since nothing here cuts a longer name.
  std::memcpy(r.full_name, fullName, sizeof fullName);
  CopyFixedText(r.currency, "RUB", sizeof r.currency);
  BcdFromTextA(r.nominal, 0x00100005, "5");
  r.type = 0x10000801;
  BcdFromTextA(r.lot_volume, 0x00100000, "10");
  r.trade_on_off = 1;
  r.prec = 2;
  r.frac = -1;
  r.create_moment = At(9, 0);
  r.modify_moment = At(10, 14);
  r.deleted = 'N';
  BcdFromTextA(r.bid_best_price, 0x00100005, "163.20");
  BcdFromTextA(r.ask_best_price, 0x00100005, "163.25");
  r.trade_moment = At(10, 15);
  BcdFromTextA(r.trade_price, 0x00100005, "163.22");
  BcdFromTextA(r.trade_size, 0x00100000, "300");
  BcdFromTextA(r.trade_change_delta, 0x00108005, "-0.48");
  BcdFromTextA(r.day_vol, 0x001A8002, "1234567890.12");
  BcdFromTextA(r.aisle, 0x00030000, "20");
  BcdFromTextA(r.lot, 0x00100000, "10");
  return r;
}

// Times composing alone: the record is built by the caller and the message is set up before the
// loop and freed after it.
template <typename Record>
void Compose(benchmark::State& state, const Record& r) {
  MsgRecord m;
  ClearMsgRecord(m);
  for (auto _ : state) {
    // Every pass starts an empty message again, so the length left after the loop is that of one
    // record, however many passes were run.
    m.length = 0;
    benchmark::DoNotOptimize(ComposeRecord(m, r));
  }
  state.counters["bytes"] = m.length;
  FreeMsgRecord(m);
}

// The message is composed once, outside the timed loop, and the same bytes are parsed on every
// pass into the same output record.
template <typename Record>
void Parse(benchmark::State& state, const Record& r) {
  MsgRecord m;
  ClearMsgRecord(m);
  ComposeRecord(m, r);
  Record out;
  for (auto _ : state) {
    // Parsing moves the read position on; without this rewind the second pass would start where
    // the first one stopped.
    m.readPosition = 0;
    benchmark::DoNotOptimize(ParseRecord(out, m));
  }
  FreeMsgRecord(m);
}

// The previous record differs in its price (or last trade) fields, as a live update does.
template <typename Record>
void ComposeDelta(benchmark::State& state, const Record& now, const Record& before) {
  MsgRecord m;
  ClearMsgRecord(m);
  for (auto _ : state) {
    m.length = 0;
    benchmark::DoNotOptimize(ComposeRecordDelta(m, now, before));
  }
  state.counters["bytes"] = m.length;
  FreeMsgRecord(m);
}

// Composes the delta from before to now once, then times only its application.
template <typename Record>
void ApplyDelta(benchmark::State& state, const Record& now, const Record& before) {
  MsgRecord m;
  ClearMsgRecord(m);
  ComposeRecordDelta(m, now, before);
  Record r = before;
  for (auto _ : state) {
    m.readPosition = 0;
    // The record is both base and target. Only the first pass starts from before; each later one
    // starts from the result of the pass ahead of it, so no copy of the record is timed.
    benchmark::DoNotOptimize(ParseRecordDelta(r, r, m));
  }
  FreeMsgRecord(m);
}

// Starts from the same sample, so exactly three fields differ: price goes from 163.30 to 163.25,
// res_qty from 1000 to 400 and moment from 10:14 to 10:15.
QuoteRecord QuoteBefore() {
  QuoteRecord q = SampleQuote();
  BcdFromTextA(q.price, 0x00100005, "163.30");
  BcdFromTextA(q.res_qty, 0x00100000, "1000");
  q.moment = At(10, 14);
  return q;
}

// The last trade goes from 163.70 to 163.22, day_vol rises by 50967.00 and trade_moment moves from
// 10:12 to 10:15. The trade's size and change are the same in both records, so they are no part of
// the difference.
IssueRecord IssueBefore() {
  IssueRecord r = SampleIssue();
  BcdFromTextA(r.trade_price, 0x00100005, "163.70");
  BcdFromTextA(r.day_vol, 0x001A8002, "1234516923.12");
  r.trade_moment = At(10, 12);
  return r;
}

// Every field of a Quote, in the order of its layout.
constexpr auto kQuoteFields = [](auto& q, auto&& fn) {
  // One list serves both directions: q binds to a const record for writing and to a mutable one
  // for reading, so the two orders cannot drift apart. A field added to the Quote must be added
  // here too, or the anchor moves less data than the routines set beside it.
  fn(q.id, q.rev, q.moment, q.type, q.issueID, q.issue_name, q.i_code, q.firmID, q.firm_name, q.wks, q.price, q.qty,
     q.res_qty, q.init_qty, q.paycond, q.dcc, q.delivery_days, q.change, q.memo, q.ext_id, q.settl_pair, q.inn,
     q.depo_accounts, q.bank_accounts, q.visible, q.lstg, q.ipo, q.quote_order, q.order_type, q.catalyst, q.all_non,
     q.act_price, q.max_asset, q.leave, q.nkd_1, q.yield, q.type_wks, q.mm, q.e_s, q.status);
};

void BM_QuoteDataStreamWrite(benchmark::State& state) {
  const QuoteRecord q = SampleQuote();
  DataStreamRecord stream;
  for (auto _ : state) {
    stream.Write(q, kQuoteFields);
    benchmark::DoNotOptimize(stream.Size());
  }
  state.counters["bytes"] = static_cast<double>(stream.Size());
}

void BM_QuoteDataStreamRead(benchmark::State& state) {
  DataStreamRecord stream;
  // Written once before timing. The loop does not rewind the stream as Parse does its message, so
  // it relies on Read starting from the first field at each call.
  stream.Write(SampleQuote(), kQuoteFields);
  QuoteRecord out;
  for (auto _ : state) benchmark::DoNotOptimize(stream.Read(out, kQuoteFields));
}

void BM_QuoteParse(benchmark::State& s) { Parse(s, SampleQuote()); }
void BM_QuoteCompose(benchmark::State& s) { Compose(s, SampleQuote()); }
// The newer record comes first, the older second; swapped, the delta would lead from the new price
// back to the old one.
void BM_QuoteComposeDelta(benchmark::State& s) { ComposeDelta(s, SampleQuote(), QuoteBefore()); }
void BM_QuoteApplyDelta(benchmark::State& s) { ApplyDelta(s, SampleQuote(), QuoteBefore()); }
void BM_IssueParse(benchmark::State& s) { Parse(s, SampleIssue()); }
void BM_IssueCompose(benchmark::State& s) { Compose(s, SampleIssue()); }
void BM_IssueComposeDelta(benchmark::State& s) { ComposeDelta(s, SampleIssue(), IssueBefore()); }
void BM_IssueApplyDelta(benchmark::State& s) { ApplyDelta(s, SampleIssue(), IssueBefore()); }

BENCHMARK(BM_QuoteDataStreamRead);
BENCHMARK(BM_QuoteDataStreamWrite);
BENCHMARK(BM_QuoteParse);
BENCHMARK(BM_QuoteCompose);
BENCHMARK(BM_QuoteComposeDelta);
BENCHMARK(BM_QuoteApplyDelta);
BENCHMARK(BM_IssueParse);
BENCHMARK(BM_IssueCompose);
BENCHMARK(BM_IssueComposeDelta);
BENCHMARK(BM_IssueApplyDelta);

} // namespace

int main(int argc, char** argv) {
  // Each pair names a benchmark and then its anchor. The names are plain strings that the compiler
  // does not check against the functions registered above, so renaming a function means changing
  // its string here as well.
  return RunBesideAnchors(argc, argv,
                          {{"BM_QuoteParse", "BM_QuoteDataStreamRead"},
                           {"BM_QuoteCompose", "BM_QuoteDataStreamWrite"},
                           {"BM_QuoteComposeDelta", "BM_QuoteDataStreamWrite"},
                           {"BM_QuoteApplyDelta", "BM_QuoteDataStreamRead"}});
}
