// The workstation's own table-stream client (DSDataSource, its registry and row cursor) against the
// sandbox, over the messaging library: what every end-to-end test of the workstation relies on.
#include "sandbox/CellValues.h"
#include "sandbox/KeyRangeFilter.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"

#include "link/DSDataSource.h"
#include "platform/comm/Larnix.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The clock the registry reads, through the lambda in the fixture. Tests add kDsRetryInterval to
// it so that a retry falls due at once; it is atomic because the test moves it while the registry
// may be reading it.
std::atomic<std::uint32_t> g_now{1000};
// SessionCallback gets no context argument, so it finds the fixture's registry here. SetUp sets
// the pointer before the callback is registered, and TearDown clears it after the bus is closed.
StreamRegistry* g_registry = nullptr;

std::uint32_t SessionCallback(LarnixMsg* msg, LarnixMsg* reply) {
  if (g_registry) g_registry->DispatchLinkMessage(msg, reply);
  return kLarnixReplyNow;
}

// A table object reduced to what the tests look at: the events in order and each row's values, read
// with the row cursor in the requested column order by the column's catalogue type.
class CollectingSource : public DSDataSource {
 public:
  // FindTableShape's result is dereferenced, so the table must be in the catalogue. The columns
  // must be the list that the test passes to Open, in the same order, since ReadRow takes the
  // values by position.
  CollectingSource(StreamRegistry& registry, const std::string& table, const std::string& columns)
      : DSDataSource(registry), shape_(*FindTableShape(table)), columns_(KeyRangeFilter::SplitNames(columns)) {}
  // The stream is closed here rather than in the base class: once this destructor has ended, the
  // mutex, events and rows that the handlers use are gone.
  ~CollectingSource() override { Close(); }

  void ClearRows() override { Note("begin", [this] { rows_.clear(); }); }
  void OnInsertRow(RowCursor& row) override { ReadRow(row, "insert"); }
  void OnUpdateRow(RowCursor& row) override { ReadRow(row, "update"); }
  void OnDeleteRow(RowCursor& row) override {
    const int id = row.GetRowId();
    Note("delete", [this, id] { rows_.erase(id); });
  }
  void OnSynchronized() override { Note("synchronized"); }
  void OnReplBegin() override { Note("replbegin"); }
  void OnReplEnd() override { Note("replend"); }
  void OnStreamLost() override { Note("lost"); }
  void OnError(const char* text) override { Note(std::string("error ") + text); }

  // Counts the event over the whole life of the source, not from the call on. An event that has
  // already happened satisfies it at once, and a second load has to be asked for with count 2. It
  // gives false after 20 seconds.
  bool WaitForEvent(const std::string& event, std::size_t count = 1) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 20s, [&] { return std::count(events_.begin(), events_.end(), event) >= static_cast<long>(count); });
  }
  std::vector<std::string> Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::map<int, std::vector<std::string>> Rows() {
    std::lock_guard lock(mutex_);
    return rows_;
  }

 private:
  // The change and its event go in under one lock, so a test woken by the event also finds the row
  // changed. The mutex is not recursive: a change must not call Note, Events or Rows.
  void Note(const std::string& event, const std::function<void()>& change = {}) {
    std::lock_guard lock(mutex_);
    if (change) change();
    events_.push_back(event);
    changed_.notify_all();
  }

  // Each GetNext call takes the next value of the row, so every requested column has to be
  // consumed with the getter of its own type. A wrong or left-out getter would misread the columns
  // after it.
  void ReadRow(RowCursor& row, const char* event) {
    std::vector<std::string> values;
    for (const std::string& name : columns_) {
      const ColumnShape& column = shape_.columns[static_cast<std::size_t>(shape_.FindColumn(name))];
      switch (column.kind) {
        case 'c':
        case 'w': {
          const char* text = row.GetNextString();
          values.emplace_back(text ? text : "<null>");
          break;
        }
        // Wide text becomes a fixed marker instead of being converted; the comparison with the
        // exchange's cells skips that marker.
        case 'o': {
          const char16_t* text = row.GetNextString16();
          values.emplace_back(text ? "<text16>" : "<null>");
          break;
        }
        case 'a':
          values.emplace_back(1, static_cast<char>(row.GetNextChar()));
          break;
        case 'i':
          values.push_back(std::to_string(row.GetNextUint8()));
          break;
        case 'u':
          // For an unsigned column p1 is the width in bytes: 1, 2, or else 4.
          values.push_back(std::to_string(column.p1 == 1   ? row.GetNextUint8()
                                          : column.p1 == 2 ? row.GetNextUint16()
                                                           : row.GetNextUint32()));
          break;
        case 't': {
          Moment moment{};
          row.GetNextTime(moment);
          MomentBytes bytes{};
          std::memcpy(bytes.data(), &moment, bytes.size());
          values.push_back(MomentBytesToText(bytes));
          break;
        }
        // The remaining kinds are packed decimals of p1 digits, p2 of them after the point, signed
        // for kind 's'. The format holds p1 in the upper 16 bits, the sign flag 0x8000 and p2
        // below it. A signed 26,2 column gives 0x1A8002, and its number fills (26 + 1) / 2 = 13
        // bytes of the buffer.
        default: {
          std::uint8_t number[32] = {};
          const BcdFormat format = (static_cast<std::uint32_t>(column.p1) << 16) | (column.kind == 's' ? 0x8000u : 0u) |
                                   static_cast<std::uint32_t>(column.p2);
          row.GetNextBCD(number, format);
          values.push_back(BcdToText(std::string_view(reinterpret_cast<const char*>(number), (column.p1 + 1) / 2),
                                     column.p1, column.p2, column.kind == 's'));
        }
      }
    }
    const int id = row.GetRowId();
    // An update replaces the whole row just as an insert does, so the map holds what the last
    // message for that id carried.
    Note(event, [&] { rows_[id] = values; });
  }

  const TableShape& shape_;
  std::vector<std::string> columns_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
  std::map<int, std::vector<std::string>> rows_;
};

class StreamClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const std::string ini = dir_.filePath("VAZUZO.ini").toStdString();
    FILE* file = std::fopen(ini.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("[LARNIX]\nTransport=inproc\nSendTimeout=20000\n", file);
    std::fclose(file);
    std::string error;
    ASSERT_TRUE(sandbox_.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
    // Must come before LarnixRegisterCallback: while the pointer is null, SessionCallback drops
    // what it is given.
    g_registry = &registry_;
    ASSERT_TRUE(LarnixOpenPath(ini.c_str()));
    LarnixSetPing(20);  // the registry retries due opens on every call of the callback
    ASSERT_TRUE(LarnixIdentify("ALFA@trader1", nullptr, nullptr));
    ASSERT_TRUE(LarnixRegisterCallback("GUI3", SessionCallback)) << LarnixGetLastError();
    ASSERT_TRUE(LogInToSandbox(sandbox_.Exchange(), "ALFA@trader1"));
  }
  void TearDown() override {
    // The bus goes first, while the registry and the sandbox still exist. The sources are locals
    // of the test bodies, so their destructors have already closed their streams by now.
    LarnixClose();
    g_registry = nullptr;
    sandbox_.Stop();
  }

  QTemporaryDir dir_;
  SandboxPeer sandbox_;
  StreamRegistry registry_{[] { return g_now.load(); }};
};

TEST_F(StreamClientTest, SchemeReachesTheStreamClientWithEveryCatalogueTable) {
  DsScheme* scheme = OpenScheme(".ds");
  ASSERT_NE(scheme, nullptr);
  EXPECT_EQ(scheme->tableCount, CatalogueShapes().size());
  bool newsBodyWide = false;
  for (const DsSchemeTable* table : scheme->tables) {
    if (std::string(table->name) != "News") continue;
    // The kind 'o' is the one that ReadRow takes with GetNextString16.
    for (const DsSchemeColumn& column : table->columns) newsBodyWide |= std::string(column.name) == "body" && column.format[0] == 'o';
  }
  EXPECT_TRUE(newsBodyWide);
  FreeDsScheme(scheme);
}

TEST_F(StreamClientTest, RowCursorReadsEveryRowOfEveryLiveTableAsTheDataSetHoldsIt) {
  // Some column lists have stray spaces and runs of tabs between the names. The lookups below go
  // by bare name, so they rely on SplitNames dropping them.
  const struct {
    const char* table;
    const char* columns;
    const char* key;
  } live[] = {
      {"Registry", "section, item_name, item_value", "section"},
      {"Firm", "name,properties,full_name,phone,city,connect_addresses,inn,deleted,modified,trade_on_off", "name"},
      {"Workstation", "firmID,firm_name,name,properties,versions,language_id", "id"},
      {"Quote", "issue_name,firm_name,price,delivery_days,paycond,qty,res_qty,moment,dcc,settl_pair,memo,order_type,"
                "catalyst,act_price,all_non,quote_order,yield,mm,ext_id,i_code,type_wks,leave,visible,e_s", "issue_name"},
      {"Trade", "issue_name,price,qty,trade_moment,affirm_moment,payment_currency,price_currency,status,type,type_ext,"
                "rate,price_rate,trade_ref,delivery_date,repo_action,lot_volume,init_action", "issue_name"},
      {"News", "moment, source_id, subject, keywords, priority,body", "source_id, moment"},
      {"Asset", "code, acct_num, name, firm_name, active_type, free, blocked, initial, accounts, i_code", "firm_name"},
      {"Limit", "my_firm,contra_firm,total_unlimited,total_vol,\t\t\t\t\t\t\t\t\t\t shs_unlimited,shs_vol,shs_bid,shs_ask,"
                "shs_dvp,bon_unlimited,bon_vol,\t\t\t\t\t\t\t\t\t\t repo_unlimited,\trepo_vol,repo_bid,repo_ask", "id"},
      {"Bond", "issueID, delivery_date, nkd_1", "id"},
      {"Event", "moment,firm,wks,category,severity,in_msg,out_msg", "moment"},
  };
  sandbox_.Exchange().SetAdministrators({"ALFA@trader1"});  // whose streams carry every firm's rows
  for (const auto& stream : live) {
    SCOPED_TRACE(stream.table);
    CollectingSource source(registry_, stream.table, stream.columns);
    source.Open(".ds", 1, stream.table, stream.columns, stream.key, nullptr, nullptr, 0, 0, "");
    ASSERT_TRUE(source.WaitForEvent("synchronized"));
    const auto rows = source.Rows();
    // No key range is given to Open, so the stream has to bring the table's full row count.
    // Without this check a missing row would go unnoticed, as the loop below visits only the rows
    // that arrived.
    ASSERT_EQ(rows.size(), sandbox_.Exchange().RowCount(stream.table));
    const std::vector<std::string> columns = KeyRangeFilter::SplitNames(stream.columns);
    for (const auto& [id, values] : rows) {
      for (std::size_t c = 0; c < columns.size(); ++c) {
        if (values[c] == "<text16>") continue;
        EXPECT_EQ(values[c], sandbox_.Exchange().CellText(stream.table, static_cast<std::uint32_t>(id), columns[c]))
            << columns[c] << " of row " << id;
      }
    }
  }
}

TEST_F(StreamClientTest, ChangesReachTheTableObjectInsideReplicationEvents) {
  CollectingSource source(registry_, "Quote", "issue_name,price");
  // The key range runs from NWND to NWND, so rows 1 and 2, which change below, must be quotes of
  // that issue.
  source.Open(".ds", 1, "Quote", "issue_name,price", "issue_name", "NWND", "NWND", 0, 0, "");
  ASSERT_TRUE(source.WaitForEvent("synchronized"));
  // The batch puts both changes between one replbegin and one replend; the four last events
  // checked below depend on it.
  sandbox_.Exchange().BeginBatch();
  ASSERT_TRUE(sandbox_.Exchange().ChangeRow("Quote", 1, {{"price", "101.30"}}, nullptr));
  ASSERT_TRUE(sandbox_.Exchange().DeleteRow("Quote", 2, nullptr));
  sandbox_.Exchange().EndBatch();
  ASSERT_TRUE(source.WaitForEvent("replend"));
  const std::vector<std::string> events = source.Events();
  EXPECT_EQ(std::vector<std::string>(events.end() - 4, events.end()),
            (std::vector<std::string>{"replbegin", "update", "delete", "replend"}));
  const auto rows = source.Rows();
  // Index 1 is price, the second requested column. It has five decimals, so 101.30 reads back as
  // 101.30000.
  EXPECT_EQ(rows.at(1).at(1), "101.30000");
  EXPECT_EQ(rows.count(2), 0u);
}

TEST_F(StreamClientTest, ReopensTheStreamWhenTheDataServerReturns) {
  CollectingSource source(registry_, "Firm", "name");
  source.Open(".ds", 1, "Firm", "name", "name", nullptr, nullptr, 0, 0, "");
  ASSERT_TRUE(source.WaitForEvent("synchronized"));
  ASSERT_TRUE(sandbox_.DropDataServer());
  ASSERT_TRUE(source.WaitForEvent("lost"));
  ASSERT_TRUE(sandbox_.RestoreDataServer());
  g_now += kDsRetryInterval;  // the retry falls due; the next ping of the session sends it
  // The first "synchronized" is still in the event list, so only a count of 2 proves that the
  // stream was loaded again.
  ASSERT_TRUE(source.WaitForEvent("synchronized", 2));
  EXPECT_EQ(source.Rows().size(), sandbox_.Exchange().RowCount("Firm"));
}

TEST_F(StreamClientTest, RefusedOpenIsRetriedUntilTheServerAnswers) {
  sandbox_.SetRefusal(".ds", "Data server busy");
  CollectingSource source(registry_, "Firm", "name");
  source.Open(".ds", 1, "Firm", "name", "name", nullptr, nullptr, 0, 0, "");
  // Polls for up to 1000 times 5 ms. The refusal may be lifted only after this state is seen;
  // otherwise the first open might succeed and no retry would be tested.
  for (int i = 0; i < 1000 && source.State() != kDsOpenWanted; ++i) std::this_thread::sleep_for(5ms);
  ASSERT_EQ(source.State(), kDsOpenWanted) << "the refused open waits for its retry";
  sandbox_.SetRefusal(".ds", "");
  g_now += kDsRetryInterval;
  ASSERT_TRUE(source.WaitForEvent("synchronized"));
}

TEST_F(StreamClientTest, StreamClosedByItsTableObjectGetsNothingMoreAndLeavesTheServer) {
  CollectingSource closed(registry_, "Issue", "name,trade_price");
  // This second stream on the same table is the control: its "replend" shows that the change was
  // sent out, so the missing "update" on the closed one means something.
  CollectingSource open(registry_, "Issue", "name,trade_price");
  closed.Open(".ds", 1, "Issue", "name,trade_price", "name", nullptr, nullptr, 0, 0, "");
  open.Open(".ds", 1, "Issue", "name,trade_price", "name", nullptr, nullptr, 0, 0, "");
  ASSERT_TRUE(closed.WaitForEvent("synchronized"));
  ASSERT_TRUE(open.WaitForEvent("synchronized"));
  closed.Close();
  DsScheme* barrier = OpenScheme(".ds");  // answered after the close was handled
  FreeDsScheme(barrier);
  EXPECT_EQ(sandbox_.Exchange().StreamCount(), 1u);
  ASSERT_TRUE(sandbox_.Exchange().ChangeRow("Issue", 1, {{"trade_price", "101.95"}}, nullptr));
  ASSERT_TRUE(open.WaitForEvent("replend"));
  const std::vector<std::string> events = closed.Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "update"), 0);
}

TEST_F(StreamClientTest, ClientThatLeavesTheBusLosesItsStreams) {
  CollectingSource source(registry_, "Issue", "name");
  source.Open(".ds", 1, "Issue", "name", "name", nullptr, nullptr, 0, 0, "");
  ASSERT_TRUE(source.WaitForEvent("synchronized"));
  LarnixClose();
  // The next change finds the client gone and forgets its stream.
  ASSERT_TRUE(sandbox_.Exchange().ChangeRow("Issue", 1, {{"trade_price", "101.95"}}, nullptr));
  EXPECT_EQ(sandbox_.Exchange().StreamCount(), 0u);
}

}  // namespace
