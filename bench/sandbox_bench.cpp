// Rows per second that the sandbox delivers to a client's table stream, through the inproc bus and
// the client session's callback: the initial load of 100,000 Quote rows, and live changes, one per
// replication batch and a thousand per batch.
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "sandbox/WireBody.h"

#include "platform/comm/Larnix.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

constexpr int kQuoteRows = 100000;
constexpr const char* kQuoteColumns =
    "issue_name,firm_name,price,delivery_days,paycond,qty,res_qty,moment,dcc,settl_pair,memo,order_type,catalyst,"
    "act_price,all_non,quote_order,yield,mm,ext_id,i_code,type_wks,leave,visible,e_s";

// Counts what the client session receives.
struct Counter {
  std::mutex mutex;
  std::condition_variable changed;
  std::uint64_t rows = 0;
  std::uint64_t synchronized = 0;
  std::uint64_t batchesEnded = 0;
};
Counter g_counter;

std::uint32_t OnMessage(LarnixMsg* msg, LarnixMsg*) {
  if (msg == nullptr) return kLarnixReplyNow;
  std::lock_guard lock(g_counter.mutex);
  switch (msg->type) {
    case kMsgDsInsert:
    case kMsgDsUpdate:
    case kMsgDsDelete:
      ++g_counter.rows;
      return kLarnixReplyNow;
    case kMsgDsSynchronized:
      ++g_counter.synchronized;
      break;
    case kMsgDsReplEnd:
      ++g_counter.batchesEnded;
      break;
    default:
      return kLarnixReplyNow;
  }
  g_counter.changed.notify_all();
  return kLarnixReplyNow;
}

void WaitUntil(std::uint64_t Counter::*field, std::uint64_t value) {
  std::unique_lock lock(g_counter.mutex);
  g_counter.changed.wait(lock, [&] { return g_counter.*field >= value; });
}

std::uint64_t Read(std::uint64_t Counter::*field) {
  std::lock_guard lock(g_counter.mutex);
  return g_counter.*field;
}

void SendToDataServer(std::uint16_t type, const std::string& body) {
  LarnixMsg msg;
  LarnixConstructMsg(&msg);
  msg.type = type;
  msg.flags = 8;
  LarnixSetMsgToAddress(&msg, ".ds");
  LarnixSetMsgBody(&msg, body.data(), static_cast<std::uint32_t>(body.size()));
  if (type == kMsgDsOpen) {
    LarnixAsynchSendMsg(&msg, [](LarnixMsg*, std::uint64_t) {}, 0);
  } else {
    LarnixPostMsg(&msg);
  }
  LarnixDestructMsg(&msg);
}

std::string OpenBody(std::uint32_t id, const char* key, const std::string& from, const std::string& to) {
  BodyWriter body;
  body.Put4(id);
  body.Put1(1);
  body.PutText("Quote");
  body.PutText(kQuoteColumns);
  body.PutText(key);
  body.PutText(from);
  body.PutText(to);
  body.Put4(0);
  body.PutText("");
  return body.Take();
}

// One sandbox with 100,000 quotes and one client session for the whole program.
struct Market {
  QTemporaryDir dir;
  SandboxPeer sandbox;
  std::uint32_t nextId = 1;

  Market() {
    const std::string ini = dir.filePath("VAZUZO.ini").toStdString();
    if (FILE* file = std::fopen(ini.c_str(), "w")) {
      std::fputs("[LARNIX]\nTransport=inproc\nSendTimeout=0\n", file);
      std::fclose(file);
    }
    std::string error;
    if (!sandbox.Start(dir.path().toStdString(), &error)) std::fprintf(stderr, "sandbox: %s\n", error.c_str());
    SandboxExchange& exchange = sandbox.Exchange();
    exchange.BeginBatch();
    for (int i = 0; i < kQuoteRows; ++i) {
      char price[32];
      std::snprintf(price, sizeof price, "%d.%02d", 50 + i % 100, i % 100);
      exchange.InsertRow("Quote",
                         {{"issue_name", i % 2 ? "NWND" : "ACME"}, {"firm_name", "ALFA"}, {"wks", "trader1"},
                          {"type", i % 3 ? "B" : "A"}, {"price", price}, {"qty", std::to_string(100 + i)},
                          {"moment", "2026/12/14 10:00:00.00"}, {"settl_pair", "ALF01"}, {"memo", "bench"}},
                         nullptr, &error);
    }
    exchange.EndBatch();
    // The workstation whose session reads the quotes.
    exchange.InsertRow("Workstation", {{"firmID", "1"}, {"firm_name", "ALFA"}, {"name", "trader1"}, {"password", "alfa-demo"}},
                       nullptr, &error);
    LarnixOpenPath(ini.c_str());
    LarnixIdentify("ALFA@trader1", nullptr, nullptr);
    LarnixRegisterCallback("GUI3", OnMessage);
    if (!LogInToSandbox(sandbox.Exchange(), "ALFA@trader1")) std::fprintf(stderr, "sandbox: the login was refused\n");
  }
  ~Market() {
    LarnixClose();
    sandbox.Stop();
  }
};

Market& TheMarket() {
  static Market* market = new Market;  // lives to the end of the program, as the bus does
  return *market;
}

void CloseStream(std::uint32_t id) {
  BodyWriter body;
  body.Put4(id);
  SendToDataServer(kMsgDsClose, body.Take());
}

void BM_InitialLoadOfQuoteStream(benchmark::State& state) {
  Market& market = TheMarket();
  for (auto _ : state) {
    const std::uint32_t id = market.nextId++;
    const std::uint64_t synchronized = Read(&Counter::synchronized);
    SendToDataServer(kMsgDsOpen, OpenBody(id, "id", "", ""));
    WaitUntil(&Counter::synchronized, synchronized + 1);
    CloseStream(id);
  }
  state.SetItemsProcessed(state.iterations() * kQuoteRows);
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kQuoteRows,
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InitialLoadOfQuoteStream)->Unit(benchmark::kMillisecond)->UseRealTime();

// Live changes to an open stream over the whole table; batch rows changed per replication batch.
void BM_LiveChanges(benchmark::State& state) {
  Market& market = TheMarket();
  const int batch = static_cast<int>(state.range(0));
  const std::uint32_t id = market.nextId++;
  const std::uint64_t synchronized = Read(&Counter::synchronized);
  SendToDataServer(kMsgDsOpen, OpenBody(id, "id", "", ""));
  WaitUntil(&Counter::synchronized, synchronized + 1);
  SandboxExchange& exchange = market.sandbox.Exchange();
  std::uint32_t row = 1;
  int tick = 0;
  for (auto _ : state) {
    const std::uint64_t ended = Read(&Counter::batchesEnded);
    exchange.BeginBatch();
    for (int i = 0; i < batch; ++i) {
      exchange.ChangeRow("Quote", row, {{"qty", std::to_string(++tick)}}, nullptr);
      row = row % kQuoteRows + 1;
    }
    exchange.EndBatch();
    WaitUntil(&Counter::batchesEnded, ended + 1);
  }
  CloseStream(id);
  state.SetItemsProcessed(state.iterations() * batch);
  state.counters["changes/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * batch,
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LiveChanges)->Arg(1)->Arg(1000)->UseRealTime();

}  // namespace
