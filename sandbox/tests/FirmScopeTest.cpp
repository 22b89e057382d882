// The data server keeps each firm's business to that firm: a member's streams carry its own firm's
// private rows and the market's public ones, with what belongs to other firms left blank, and every
// later change reaches it only as far as it concerns that view.
#include "sandbox/SandboxExchange.h"
#include "sandbox/TableVisibility.h"
#include "sandbox/tests/SandboxTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// Named, not anonymous: the test files are compiled as one unit.
namespace firm_scope_test {

// The part before the @ is the firm name that the tests below match against the rows. kAdmin
// carries the same firm as kAlfa yet is expected to see every firm's rows, so a case that passes
// for both shows that the view depends on the client and not on the firm alone.
constexpr const char* kAlfa = "ALFA@trader1.GUI3";
constexpr const char* kAdmin = "ALFA@admin.GUI3";  // the data set's administrator
constexpr const char* kBeta = "BETA@trader2.GUI3";
constexpr const char* kGamma = "GAMMA@trader3.GUI3";

using Ids = std::set<std::uint32_t>;
using Values = std::vector<std::string>;

// One row message as a client applies it.
struct RowEvent {
  std::uint16_t type = 0;
  std::uint32_t rowId = 0;
  bool operator==(const RowEvent& other) const { return type == other.type && rowId == other.rowId; }
};

// GoogleTest prints a failed comparison of events through this, found because it stands in the
// same namespace as RowEvent. Any type that is neither insert nor update prints as delete, which
// suffices because Received keeps just these three.
std::ostream& operator<<(std::ostream& out, const RowEvent& event) {
  const char* kind = event.type == kMsgDsInsert ? "insert" : event.type == kMsgDsUpdate ? "update" : "delete";
  return out << kind << " " << event.rowId;
}

// GoogleTest builds a new fixture for each test, so rows changed in one test never reach another.
// Within a test all clients share one outbox, and taking its messages empties it for all of them.
class FirmScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exchange_.SetLog([](const std::string&) {});
    // A fatal failure inside a helper ends just that helper. This wrapper passes it on, so SetUp
    // fails and the test body does not run on a half-loaded exchange.
    ASSERT_NO_FATAL_FAILURE(LoadDemoExchange(exchange_));
  }

  // Opens a live stream for the client and returns the rows of its load: row id -> the requested
  // columns as the client reads them.
  std::map<std::uint32_t, Values> Load(const std::string& client, const std::string& table, const std::string& columns,
                                       const std::string& key = "id", const std::string& from = "",
                                       const std::string& to = "") {
    // The number is raised before use, so streams count from 1, and no two streams opened here
    // share an id, whichever client they belong to. Load never closes a stream, so later changes
    // go on reaching it.
    const std::uint32_t id = ++nextStream_;
    SandboxReply reply;
    // The checks are EXPECT because ASSERT returns without a value and cannot stand in a function
    // that returns a map. A refused stream therefore fails the test but still returns whatever
    // rows arrived.
    EXPECT_TRUE(exchange_.Handle({".ds", client, 0, kMsgDsOpen, 8, OpenBody(id, 1, table, columns, key, from, to)},
                                 true, reply));
    EXPECT_FALSE(reply.error) << reply.errorText;
    exchange_.AfterReply();
    std::map<std::uint32_t, Values> rows;
    bool synchronized = false;
    // This takes the whole outbox, so a message still waiting for another client would be swept up
    // here and fail the address check. Collect pending messages before opening the next stream.
    for (const SandboxMessage& message : outbox_.Take()) {
      EXPECT_EQ(message.to, client);
      if (message.type == kMsgDsSynchronized) synchronized = true;
      if (message.type != kMsgDsInsert) continue;
      // The table must have a known shape, since the result of the lookup is dereferenced. The
      // same column list goes into the request and the decoding, so values come back in the order
      // asked for.
      const DecodedRow row = DecodeRow(*FindTableShape(table), KeyRangeFilter::SplitNames(columns), message.body);
      EXPECT_TRUE(row.ok) << table;
      rows[row.rowId] = row.values;
    }
    // The marker tells a finished load from one that broke off. Without it, an empty map could not
    // be taken as proof that the client sees no rows.
    EXPECT_TRUE(synchronized) << table;
    return rows;
  }

  static Ids IdsOf(const std::map<std::uint32_t, Values>& rows) {
    Ids ids;
    for (const auto& [id, values] : rows) ids.insert(id);
    return ids;
  }

  // Read from the exchange itself and not through a client's stream, so it gives the measure
  // against which a view of every row is compared.
  Ids AllIds(const std::string& table) const {
    const std::vector<std::uint32_t> ids = exchange_.RowIds(table);
    return Ids(ids.begin(), ids.end());
  }

  // The row messages each client received since the last call, in order.
  std::map<std::string, std::vector<RowEvent>> Received() {
    std::map<std::string, std::vector<RowEvent>> events;
    for (const SandboxMessage& message : outbox_.Take()) {
      // The range test relies on the insert, update and delete types being consecutive numbers,
      // with insert lowest and delete highest.
      if (message.type < kMsgDsInsert || message.type > kMsgDsDelete) continue;
      BodyReader reader(message.body);
      std::uint32_t connection = 0, rowId = 0;
      // The body starts with the connection and then the row id, so the first has to be read to
      // get to the second. Table and stream are not kept: row 1 of two tables gives equal events,
      // and tests must tell them apart by what they change.
      reader.Get4(connection);
      reader.Get4(rowId);
      events[message.to].push_back({message.type, rowId});
    }
    return events;
  }

  // Declared before the exchange, which takes a reference to it: members are built in this order
  // and destroyed in reverse, so the outbox outlives its user.
  RecordingOutbox outbox_;
  SandboxExchange exchange_{outbox_};
  std::uint32_t nextStream_ = 0;
};

// What the demo data set holds: ALFA, BETA and GAMMA each keep assets, settlement pairs, legal
// limits and IPO rights; ALFA alone has asset movements and a deactivated order; the limits are
// ALFA->BETA (1), ALFA->GAMMA (2) and BETA->ALFA (3); the trades are ALFA-BETA (1), GAMMA-ALFA
// (2), BETA-GAMMA (3), ALFA-GAMMA (4), the unaffirmed report BETA-ALFA (5) and GAMMA-BETA (6).
struct ScopeCase {
  const char* table;
  const char* columns;
  const char* client;
  // Ignored when every is true. An empty set with every false expects no row at all, as for BETA's
  // asset movements.
  Ids rows;        // the row ids the client receives
  bool every;      // or: every row of the table
};

TEST_F(FirmScopeTest, EachFirmReceivesItsOwnPrivateRowsAndEveryRowOfTheMarket) {
  const ScopeCase cases[] = {
      {"Asset", "firm_name,name", kAlfa, {1, 2, 3, 9, 10}, false},
      {"Asset", "firm_name,name", kBeta, {4, 5, 7, 11}, false},
      {"Asset", "firm_name,name", kGamma, {6, 8}, false},
      {"Asset", "firm_name,name", kAdmin, {}, true},
      {"SettlPair", "firm_name,settl_pair", kAlfa, {1, 2}, false},
      {"SettlPair", "firm_name,settl_pair", kBeta, {3}, false},
      {"SettlPair", "firm_name,settl_pair", kGamma, {4}, false},
      {"SettlPair", "firm_name,settl_pair", kAdmin, {}, true},
      {"AssetIO", "firm_name,name", kAlfa, {1, 2}, false},
      {"AssetIO", "firm_name,name", kBeta, {}, false},
      {"LegalLimit", "firm_name,settl_pair", kAlfa, {1}, false},
      {"LegalLimit", "firm_name,settl_pair", kBeta, {2}, false},
      {"LegalLimit", "firm_name,settl_pair", kAdmin, {}, true},
      {"RightSale", "firm_name,issue_name", kBeta, {2}, false},
      {"RightSale", "firm_name,issue_name", kGamma, {3}, false},
      {"RightSale", "firm_name,issue_name", kAdmin, {}, true},
      {"SaveOrder", "firm_name,issue_name", kAlfa, {1}, false},
      {"SaveOrder", "firm_name,issue_name", kBeta, {}, false},
      {"Limit", "my_firm,contra_firm", kAlfa, {1, 2, 3}, false},
      {"Limit", "my_firm,contra_firm", kBeta, {1, 3}, false},  // its own and the one granted to it
      {"Limit", "my_firm,contra_firm", kGamma, {2}, false},
      {"Event", "firm,category", kAlfa, {1}, false},
      {"Event", "firm,category", kBeta, {2}, false},
      {"Event", "firm,category", kAdmin, {}, true},
      {"Trade", "issue_name,status", kGamma, {1, 2, 3, 4, 6}, false},  // not BETA and ALFA's unaffirmed report
      {"Trade", "issue_name,status", kBeta, {}, true},
      {"Quote", "firm_name,issue_name", kBeta, {}, true},
      {"RepoQuotes", "firm_name,issue_name", kGamma, {}, true},
      {"Aggregate", "issue_name,price", kBeta, {}, true},
      {"Firm", "name,inn", kBeta, {}, true},
      {"Workstation", "firm_name,name", kBeta, {}, true},
      {"Issue", "name", kBeta, {}, true},
      {"Registry", "section,item_name", kBeta, {}, true},
      {"News", "source_id", kBeta, {}, true},
      {"IsCode", "issue_name,i_code", kBeta, {}, true},
      {"Bond", "issueID", kBeta, {}, true},
  };
  for (const ScopeCase& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " for " + c.client);
    const Ids expected = c.every ? AllIds(c.table) : c.rows;
    // Whole sets are compared, so a row too many fails just as a missing one does. For example,
    // GAMMA must get trade 1, to which it is no party, but not trade 5.
    EXPECT_EQ(IdsOf(Load(c.client, c.table, c.columns)), expected);
  }
}

// The cells a client reads of one row, by the columns it asked for.
struct CellCase {
  const char* what;
  const char* client;
  const char* table;
  const char* columns;
  std::uint32_t row;
  // One value for each requested column, in the same order. A withheld number reads as 0 and a
  // withheld text as empty: ext_id 4711 of quote 1 reaches BETA as 0, its memo as an empty string.
  Values values;
};

TEST_F(FirmScopeTest, WhatBelongsToAnotherFirmArrivesBlankAndTheRestAsItIs) {
  // Known, non-empty values are written first, so that a blank in another firm's view can only
  // come from withholding and the owner's view can prove the value is there.
  ASSERT_TRUE(exchange_.ChangeRow("Quote", 1, {{"memo", "desk note"}, {"ext_id", "4711"}}, nullptr));
  ASSERT_TRUE(exchange_.ChangeRow("Trade", 4, {{"init_memo", "block for fund"}}, nullptr));
  outbox_.Take();
  // wks stays readable to BETA in the very row whose memo, settl_pair and ext_id are blank, which
  // shows that cells are withheld column by column.
  const char* const kQuote = "firm_name,memo,settl_pair,ext_id,wks";
  // The two sides are judged separately. In trade 1, BETA reads both names and its own conf_pair,
  // but not init_pair; in trade 4, where it is no party, both names and both pairs are blank.
  const char* const kTrade = "init_name,init_pair,init_memo,init_action,conf_name,conf_pair,issue_name,status";
  const CellCase cases[] = {
      {"another firm's order: no memo, customer or own id", kBeta, "Quote", kQuote, 1,
       {"ALFA", "", "", "0", "trader1"}},
      {"an own order", kAlfa, "Quote", kQuote, 1, {"ALFA", "desk note", "ALF01", "4711", "trader1"}},
      {"the administrator sees every firm's order whole", kAdmin, "Quote", kQuote, 3,
       {"GAMMA", "", "GAM01", "0", "trader3"}},
      {"another firm's repo order: no customer", kAlfa, "RepoQuotes", "firm_name,settl_pair,memo", 1,
       {"BETA", "", ""}},
      {"a trade of two other firms: the market's price and quantity, no parties", kBeta, "Trade", kTrade, 4,
       {"", "", "", "N", "", "", "BOND26", "12"}},
      {"a party's own trade: the contra firm, not the contra's customer", kBeta, "Trade", kTrade, 1,
       {"ALFA", "", "", "N", "BETA", "BET01", "NWND", "2"}},
      {"the initiator of the same trade", kAlfa, "Trade", kTrade, 4,
       {"ALFA", "ALF01", "block for fund", "N", "GAMMA", "", "BOND26", "12"}},
      {"a password reaches no member", kAlfa, "Workstation", "name,password,extra_pwd", 1, {"trader1", "", ""}},
      {"nor an administrator", kAdmin, "Workstation", "name,password", 3, {"trader2", ""}},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::map<std::uint32_t, Values> rows = Load(c.client, c.table, c.columns);
    // Checked first because at() throws on a missing row.
    ASSERT_EQ(rows.count(c.row), 1u);
    EXPECT_EQ(rows.at(c.row), c.values);
  }
}

// The range has to be matched against what the client may read, not against the stored value;
// otherwise the rows found would give away the hidden one. The key column need not be among those
// requested.
TEST_F(FirmScopeTest, AKeyRangeOverWhatIsBlankFindsNoRowOfAnotherFirm) {
  EXPECT_TRUE(Load(kBeta, "Quote", "firm_name", "settl_pair", "ALF01", "ALF01").empty());
  // ALFA initiated trades 1 and 4. BETA reads init_name in trade 1 alone, so the range finds one
  // row and not two.
  EXPECT_TRUE(Load(kBeta, "Trade", "issue_name", "init_name", "ALFA", "ALFA").size() == 1u)
      << "only the trade BETA is a party to";
  EXPECT_EQ(IdsOf(Load(kAlfa, "Quote", "firm_name", "settl_pair", "ALF01", "ALF01")), (Ids{1, 7, 10, 11}));
}

TEST_F(FirmScopeTest, AChangeOfAnotherFirmsPrivateRowIsNotSent) {
  // The returned rows are not needed; these calls open the streams that the changes below may
  // reach.
  Load(kAlfa, "Asset", "free");
  Load(kBeta, "Asset", "free");
  Load(kBeta, "Quote", "memo,price");
  Load(kGamma, "Limit", "total_vol");
  Received();

  ASSERT_TRUE(exchange_.ChangeRow("Asset", 1, {{"free", "940000.00"}}, nullptr));
  ASSERT_TRUE(exchange_.ChangeRow("Limit", 1, {{"total_vol", "2000000.00"}}, nullptr));  // ALFA -> BETA
  ASSERT_TRUE(exchange_.ChangeRow("Quote", 1, {{"memo", "ALFA only"}}, nullptr));
  std::map<std::string, std::vector<RowEvent>> events = Received();
  // ALFA's only stream here is on Asset, so the changes to the limit and the quote add nothing,
  // although both rows are its own.
  EXPECT_EQ(events[kAlfa], (std::vector<RowEvent>{{kMsgDsUpdate, 1}}));
  EXPECT_TRUE(events[kBeta].empty()) << "another firm's asset, and a change of another firm's memo alone";
  EXPECT_TRUE(events[kGamma].empty()) << "a limit between two other firms";

  // The counterpart to the memo change: the same stream and row, but a column BETA may read. It
  // shows that the earlier silence was not a dead stream.
  ASSERT_TRUE(exchange_.ChangeRow("Quote", 1, {{"price", "101.30"}}, nullptr));
  events = Received();
  EXPECT_EQ(events[kBeta], (std::vector<RowEvent>{{kMsgDsUpdate, 1}})) << "the book's price changed";
}

// A change that takes a row out of a firm's view, or brings one into it.
struct MoveCase {
  const char* what;
  const char* table;
  std::uint32_t row;
  CellTexts change;
  std::map<std::string, std::vector<RowEvent>> expected;  // by client; clients not named receive nothing
};

TEST_F(FirmScopeTest, ARowLeavingAFirmsViewArrivesAsADeleteAndOneEnteringItAsAnInsert) {
  const std::vector<std::string> clients = {kAlfa, kBeta, kGamma};
  // All streams are open before the first change, because each Load empties the outbox and would
  // take change events with it.
  for (const std::string& client : clients) {
    Load(client, "Limit", "my_firm,contra_firm");
    Load(client, "Asset", "firm_name,free");
    Load(client, "Trade", "status,init_name");
    Load(client, "Event", "firm,category");
  }
  Received();
  // The cases run in order on one exchange and build on each other. Trade 5 must first be
  // affirmed, which brings GAMMA an insert, before cancelling it can bring a delete; its parties,
  // BETA and ALFA, hold the row throughout and get updates.
  const MoveCase cases[] = {
      {"a limit granted to GAMMA instead of BETA", "Limit", 1, {{"contra_firm", "GAMMA"}},
       {{kAlfa, {{kMsgDsUpdate, 1}}}, {kBeta, {{kMsgDsDelete, 1}}}, {kGamma, {{kMsgDsInsert, 1}}}}},
      {"an account passing from BETA to GAMMA", "Asset", 7, {{"firm_name", "GAMMA"}},
       {{kBeta, {{kMsgDsDelete, 7}}}, {kGamma, {{kMsgDsInsert, 7}}}}},
      {"BETA's report affirmed: the market sees the trade", "Trade", 5, {{"status", "2"}},
       {{kAlfa, {{kMsgDsUpdate, 5}}}, {kBeta, {{kMsgDsUpdate, 5}}}, {kGamma, {{kMsgDsInsert, 5}}}}},
      {"the trade cancelled: gone from the market", "Trade", 5, {{"status", "5"}},
       {{kAlfa, {{kMsgDsUpdate, 5}}}, {kBeta, {{kMsgDsUpdate, 5}}}, {kGamma, {{kMsgDsDelete, 5}}}}},
      {"an event of BETA's becoming the exchange's own", "Event", 2, {{"firm", ""}},
       {{kAlfa, {{kMsgDsInsert, 2}}}, {kBeta, {{kMsgDsUpdate, 2}}}, {kGamma, {{kMsgDsInsert, 2}}}}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    ASSERT_TRUE(exchange_.ChangeRow(c.table, c.row, c.change, &error)) << error;
    std::map<std::string, std::vector<RowEvent>> events = Received();
    // Goes through all clients and not just those named in the case, so an event sent to a firm
    // that should hear nothing fails too.
    for (const std::string& client : clients) {
      const auto expected = c.expected.find(client);
      EXPECT_EQ(events[client], expected == c.expected.end() ? std::vector<RowEvent>{} : expected->second) << client;
    }
  }
}

TEST_F(FirmScopeTest, NewAndDeletedRowsReachOnlyTheFirmsThatSeeThem) {
  for (const char* client : {kAlfa, kBeta}) Load(client, "SettlPair", "settl_pair");
  Received();
  std::uint32_t id = 0;
  ASSERT_TRUE(exchange_.InsertRow("SettlPair", {{"firm_name", "ALFA"}, {"settl_pair", "ALF03"}}, &id, nullptr));
  std::map<std::string, std::vector<RowEvent>> events = Received();
  EXPECT_EQ(events[kAlfa], (std::vector<RowEvent>{{kMsgDsInsert, id}}));
  EXPECT_TRUE(events[kBeta].empty());
  // BETA was never sent this row, so it must not hear of its removal either.
  ASSERT_TRUE(exchange_.DeleteRow("SettlPair", id, nullptr));
  events = Received();
  EXPECT_EQ(events[kAlfa], (std::vector<RowEvent>{{kMsgDsDelete, id}}));
  EXPECT_TRUE(events[kBeta].empty());
}

TEST_F(FirmScopeTest, AHeldLoadShowsAFirmOnlyItsOwnRowsBeforeAndAfterItIsReleased) {
  exchange_.HoldLoads(1);
  SandboxReply reply;
  // Load cannot be used here: it expects the synchronized marker at once, while this load is held
  // until ReleaseLoads.
  ASSERT_TRUE(exchange_.Handle({".ds", kBeta, 0, kMsgDsOpen, 8, OpenBody(1, 1, "Asset", "firm_name", "id")}, true, reply));
  exchange_.AfterReply();
  ASSERT_TRUE(exchange_.ChangeRow("Asset", 2, {{"free", "4400.00"}}, nullptr));  // ALFA's, among the rows passed over
  exchange_.ReleaseLoads();
  // Inserts, updates and deletes from before and after the release go into one set, so a message
  // of any kind about ALFA's row 2 would add its id and fail the comparison.
  std::set<std::uint32_t> seen;
  for (const SandboxMessage& message : outbox_.Take()) {
    if (message.type < kMsgDsInsert || message.type > kMsgDsDelete) continue;
    BodyReader reader(message.body);
    std::uint32_t connection = 0, rowId = 0;
    reader.Get4(connection);
    reader.Get4(rowId);
    seen.insert(rowId);
  }
  EXPECT_EQ(seen, (Ids{4, 5, 7, 11}));
}

// A misspelt column in a rule would make a private table public or a public one empty without a word.
TEST(TableVisibilityTest, EveryCatalogueTableHasARuleNamingOnlyColumnsOfItsTable) {
  for (const TableShape& shape : CatalogueShapes()) {
    SCOPED_TRACE(shape.name);
    const TableRule& rule = RuleOf(shape.name);
    // RuleOf also returns a rule for a name it does not know, so only comparing the table name
    // shows that this one was really found.
    ASSERT_TRUE(SameName(rule.table, shape.name)) << "no rule";
    EXPECT_FALSE(rule.reason.empty());
    std::vector<std::string_view> named(rule.owners.begin(), rule.owners.end());
    // ownerOnly holds a list of columns per entry, hence the inner range; the size check below
    // keeps these lists from outnumbering the owner columns.
    for (const auto& own : rule.ownerOnly) named.insert(named.end(), own.begin(), own.end());
    named.insert(named.end(), rule.partiesOnly.begin(), rule.partiesOnly.end());
    named.insert(named.end(), rule.nobody.begin(), rule.nobody.end());
    for (std::string_view column : named) EXPECT_GE(shape.FindColumn(column), 0) << column;
    EXPECT_LE(rule.ownerOnly.size(), rule.owners.size());
    if (rule.others != OthersSee::kEveryRow) {
      EXPECT_FALSE(rule.owners.empty()) << "a table no member sees";
    }
  }
  // The loop has shown that each shape has its rule; equal counts then rule out a surplus one,
  // such as a rule left behind for a table no longer in the catalogue.
  EXPECT_EQ(TableRules().size(), CatalogueShapes().size());
  EXPECT_TRUE(RuleOf("NoSuchTable").owners.empty());
  EXPECT_EQ(RuleOf("NoSuchTable").others, OthersSee::kNoRow) << "a table without a rule is withheld from members";
}

}  // namespace firm_scope_test
