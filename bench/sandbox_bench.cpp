// Rows per second that the sandbox delivers to a client's table stream, through the inproc bus and
// the client session's callback: the initial load of 100,000 Quote rows, and live changes, one per
// replication batch and a thousand per batch. Anchor: the raw path, a plain peer on the same bus
// posting the same number of ready-made row messages (a copy of a row the exchange sent) and the
// same closing message to the same client; the ratio is what the exchange adds to the bus.
#include "bench/Anchors.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "sandbox/WireBody.h"

#include "platform/comm/Larnix.h"
#include "platform/comm/LarnixPeer.h"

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
  std::string rowBody;  // the first row message's body, for the raw path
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
      if (g_counter.rowBody.empty()) g_counter.rowBody.assign(reinterpret_cast<const char*>(msg->body), msg->length);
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

// Opens a stream over the whole table, waits for the whole load and closes it again.
void LoadQuoteStream(Market& market) {
  const std::uint32_t id = market.nextId++;
  const std::uint64_t synchronized = Read(&Counter::synchronized);
  SendToDataServer(kMsgDsOpen, OpenBody(id, "id", "", ""));
  WaitUntil(&Counter::synchronized, synchronized + 1);
  CloseStream(id);
}

void BM_InitialLoadOfQuoteStream(benchmark::State& state) {
  Market& market = TheMarket();
  for (auto _ : state) LoadQuoteStream(market);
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

// A peer that posts copies of one row message to the client session, then the message that closes
// the load or the batch.
class RawRows {
 public:
  RawRows()
      : peer_([this](LarnixMsg* msg, LarnixMsg*) -> std::uint32_t {
          if (msg) {
            std::lock_guard lock(mutex_);
            client_ = msg->sender;
            known_.notify_all();
          }
          return kLarnixReplyNow;
        }) {
    LoadQuoteStream(TheMarket());  // gives the row to copy
    if (!peer_.Register("ROOT.BenchRows")) std::abort();
    LarnixMsg hello;
    LarnixConstructMsg(&hello);
    LarnixSetMsgToAddress(&hello, "ROOT.BenchRows");
    LarnixPostMsg(&hello);
    LarnixDestructMsg(&hello);
    std::unique_lock lock(mutex_);
    known_.wait(lock, [this] { return !client_.empty(); });
    LarnixConstructMsg(&row_);
    row_.type = kMsgDsInsert;
    LarnixSetMsgToAddress(&row_, client_.c_str());
    const std::string body = [] {
      std::lock_guard counterLock(g_counter.mutex);
      return g_counter.rowBody;
    }();
    LarnixSetMsgBody(&row_, body.data(), static_cast<std::uint32_t>(body.size()));
    LarnixConstructMsg(&end_);
    LarnixSetMsgToAddress(&end_, client_.c_str());
  }
  ~RawRows() {
    peer_.Close();
    LarnixDestructMsg(&row_);
    LarnixDestructMsg(&end_);
  }
  void Post(int rows, std::uint16_t endType) {
    for (int i = 0; i < rows; ++i) peer_.Post(&row_);
    end_.type = endType;
    peer_.Post(&end_);
  }

 private:
  std::mutex mutex_;
  std::condition_variable known_;
  std::string client_;
  LarnixPeer peer_;
  LarnixMsg row_;
  LarnixMsg end_;
};

RawRows& TheRawRows() {
  static RawRows* rows = new RawRows;
  return *rows;
}

void BM_RawPeerPostsQuoteRows(benchmark::State& state) {
  RawRows& raw = TheRawRows();
  for (auto _ : state) {
    const std::uint64_t synchronized = Read(&Counter::synchronized);
    const std::uint64_t rows = Read(&Counter::rows);
    raw.Post(kQuoteRows, kMsgDsSynchronized);
    WaitUntil(&Counter::synchronized, synchronized + 1);
    if (Read(&Counter::rows) - rows != kQuoteRows) state.SkipWithError("rows were lost");
  }
  state.SetItemsProcessed(state.iterations() * kQuoteRows);
}
BENCHMARK(BM_RawPeerPostsQuoteRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawPeerPostsChanges(benchmark::State& state) {
  RawRows& raw = TheRawRows();
  const int batch = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const std::uint64_t ended = Read(&Counter::batchesEnded);
    const std::uint64_t rows = Read(&Counter::rows);
    raw.Post(batch, kMsgDsReplEnd);
    WaitUntil(&Counter::batchesEnded, ended + 1);
    if (Read(&Counter::rows) - rows != static_cast<std::uint64_t>(batch)) state.SkipWithError("rows were lost");
  }
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_RawPeerPostsChanges)->Arg(1)->Arg(1000)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RunBesideAnchors(argc, argv,
                          {{"BM_InitialLoadOfQuoteStream", "BM_RawPeerPostsQuoteRows"},
                           {"BM_LiveChanges/1", "BM_RawPeerPostsChanges/1"},
                           {"BM_LiveChanges/1000", "BM_RawPeerPostsChanges/1000"}});
}
