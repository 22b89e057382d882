/*
 * Drives a SandboxExchange in process and checks the data server's replies and the row streams it
 * sends. The fixture loads the demo data set, sends requests addressed to ".ds" and reads what was
 * posted from a recording outbox. A test opens a stream with an id, a mode, a table, a column list
 * and a key range, then decodes the messages and compares them with expected bytes or with the
 * exchange's own rows. Later tests change rows directly on the exchange and look at what the open
 * streams bring. Reading the outbox empties it, so the messages of an opening have to be taken
 * before a change is made.
 */
#include "sandbox/CellValues.h"
#include "sandbox/SandboxExchange.h"
#include "sandbox/tests/SandboxTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The sender of requests unless a test names another, and the address stream messages are expected
// to be sent to. The part before the last dot is the name the tests pass to SetAdministrators.
constexpr const char* kClient = "ALFA@trader1.GUI3";

// Googletest builds a new fixture for each test, so row changes and open streams do not carry
// over. The row ids and names written in the tests are those of the demo data set; editing that
// data can change what they expect.
class DataServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exchange_.SetLog(log_.Sink());
    // A fatal assertion inside a helper returns from that helper alone. The wrapper makes SetUp
    // fail too, and googletest then skips the test body instead of running it on a half-loaded
    // exchange.
    ASSERT_NO_FATAL_FAILURE(LoadDemoExchange(exchange_));
  }

  // Sends a request to the data server as the client would and returns the reply.
  SandboxReply Request(std::uint16_t type, const std::string& body, const std::string& client = kClient) {
    SandboxReply reply;
    EXPECT_TRUE(exchange_.Handle({".ds", client, 0, type, 8, body}, true, reply));
    // The reply is filled first and AfterReply runs second, so when Request returns, the outbox
    // holds what both steps sent. A refusal still counts as handled: Handle is expected to return
    // true, and the refusal stands in reply.error.
    exchange_.AfterReply();
    return reply;
  }

  // Opens a stream and returns every message it brought.
  std::vector<SandboxMessage> Open(std::uint32_t id, int mode, const std::string& table, const std::string& columns,
                                   const std::string& key, const std::string& from = "", const std::string& to = "") {
    const SandboxReply reply = Request(kMsgDsOpen, OpenBody(id, mode, table, columns, key, from, to));
    EXPECT_FALSE(reply.error) << reply.errorText;
    // Takes the whole outbox, including anything an earlier step left there, and leaves it empty,
    // so the next Take shows just what happened after the opening.
    return outbox_.Take();
  }

  static std::vector<SandboxMessage> OfType(const std::vector<SandboxMessage>& messages, std::uint16_t type) {
    std::vector<SandboxMessage> found;
    for (const SandboxMessage& message : messages) {
      if (message.type == type) found.push_back(message);
    }
    return found;
  }

  // The issue names of the row messages of a stream over Quote whose first column is issue_name.
  static std::vector<std::string> FirstTexts(const std::vector<SandboxMessage>& messages, std::uint16_t type) {
    std::vector<std::string> texts;
    for (const SandboxMessage& message : OfType(messages, type)) {
      BodyReader reader(message.body);
      std::uint32_t id = 0;
      std::string_view text;
      // A row body starts with two four-byte words, the stream's id and the row's id. Both are
      // read into the same variable because they are merely stepped over to reach the first
      // column. That column must be a text one, since GetText reads it; a decimal travels as a
      // block.
      reader.Get4(id);
      reader.Get4(id);
      reader.GetText(text);
      texts.emplace_back(text);
    }
    return texts;
  }

  // Declared before exchange_, which is built from it: members are constructed in the order of
  // declaration and destroyed in reverse, so the outbox exists for the exchange's whole life.
  RecordingOutbox outbox_;
  SandboxExchange exchange_{outbox_};
  LogRecorder log_;
};

TEST_F(DataServerTest, SchemeListsEveryCatalogueTableWithItsColumnsAndLayoutLetters) {
  const SandboxReply reply = Request(kMsgDsScheme, "");
  ASSERT_FALSE(reply.error);
  BodyReader reader(reply.body);
  std::uint32_t version = 0, tables = 0;
  // The reply opens with a version and the number of tables. Each table follows as its name, its
  // column count and that many pairs of column name and format. The && keeps the reads in this
  // order and stops at the first that fails.
  ASSERT_TRUE(reader.Get4(version) && reader.Get4(tables));
  ASSERT_EQ(tables, CatalogueShapes().size());
  // Keyed by "Table.column". A column missing from the reply reads as an empty string through
  // operator[], so the comparisons at the end fail without a crash.
  std::map<std::string, std::string> formats;
  for (std::uint32_t t = 0; t < tables; ++t) {
    std::string_view name;
    std::uint32_t columns = 0;
    ASSERT_TRUE(reader.GetText(name) && reader.Get4(columns));
    EXPECT_EQ(name, CatalogueShapes()[t].name);
    ASSERT_EQ(columns, CatalogueShapes()[t].columns.size());
    for (std::uint32_t c = 0; c < columns; ++c) {
      std::string_view column, format;
      ASSERT_TRUE(reader.GetText(column) && reader.GetText(format));
      formats[std::string(name) + "." + std::string(column)] = std::string(format);
    }
  }
  // The counts must account for the body to its last byte; surplus data after the last table fails
  // here.
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(formats["News.body"].substr(0, 1), "o");  // the news window reads the body by this letter
  // The numbers are total digits and decimals: 16 digits, 5 of them decimals, the same layout the
  // tests pass to BcdFromText for a price.
  EXPECT_EQ(formats["Quote.price"], "%d16.5");
  EXPECT_EQ(formats["Quote.id"], "4u4");
  EXPECT_EQ(formats["Asset.free"], "%s26.2");
}

TEST_F(DataServerTest, SchemeRequestIsFollowedByServerTimeAndReplicationProgressEndingEmpty) {
  Request(kMsgDsScheme, "");
  const std::vector<SandboxMessage> sent = outbox_.Take();
  ASSERT_EQ(OfType(sent, kMsgServerTime).size(), 1u);
  const std::vector<SandboxMessage> progress = OfType(sent, kMsgReplProgress);
  ASSERT_FALSE(progress.empty());
  // The last progress message is a single zero byte. The count constructor is needed, because a
  // string made from the literal "\0" would have length zero.
  EXPECT_EQ(progress.back().body, std::string(1, '\0'));
  for (const SandboxMessage& message : sent) EXPECT_EQ(message.to, kClient);
}

// Every table of the data set, opened with the columns and key the workstation's live tables use.
struct LiveTable {
  const char* table;
  const char* columns;
  const char* key;
};

// The stray spaces, tabs and runs of blanks inside the lists are part of the test: the lists are
// sent as they stand, and the server has to split them into the same names as
// KeyRangeFilter::SplitNames. Tidying them would weaken the check. Each table appears once.
const LiveTable kLiveTables[] = {
    {"Event", "moment,firm,wks,category,severity,in_msg,out_msg", "moment"},
    {"Registry", "section,item_name,item_value,area", "id"},
    {"Firm", "name,properties,full_name,phone,city,connect_addresses,inn,deleted,modified,trade_on_off", "name"},
    {"Workstation", "firmID,firm_name,name,properties,versions,language_id", "id"},
    {"Issue",
     "name,full_name,ISIN,currency,delivery_days,trade_price,ask_inside_price,bid_inside_price,trade_size,"
     "trade_moment,previous_close,day_size,trade_changed,ask_changed,bid_changed,trade_change,ask_change,"
     "bid_change,nominal,properties,deleted,total_amt,registration_number,type,price_currency,depo_accounts,"
     "issue_type,lstg,listlogdate,cutoffdate,end_ipo,trade_change_delta,min_trade_price,max_trade_price,prec,"
     "frac,open_price,average_price,market_price,settl_currency,risk,trade_on_off,range,range_rule,range_ccp,"
     "range_ccp_rule,aisle,aisle_rule,aisle1,aisle1_rule,aisle2,aisle2_rule,aisle_ccp,aisle_ccp_rule,lot,lot_DBQ,"
     "official_open,official_close,official_current,index_price,market_price1, market_price2, "
     "market_price3,members_date,lot_volume",
     "name"},
    {"Quote",
     "issue_name,firm_name,price,delivery_days,paycond,qty,res_qty,moment,dcc,settl_pair,memo,order_type,catalyst,"
     "act_price,all_non,quote_order,yield,mm,ext_id,i_code,type_wks,leave,visible,e_s",
     "issue_name"},
    {"SaveOrder",
     "issue_name,firm_name,price,delivery_days,paycond,qty,res_qty,moment,dcc,settl_pair,memo,order_type,all_non,"
     "quote_order,\t\t\t   ext_id,i_code,type,issueID,firmID,quoteID,wks",
     "id"},
    {"RepoQuotes",
     "moment,firmID,firm_name,wks,repo_action,                                issue_name,list_issues,qty,volume,"
     "payment_currency,rate,                                haircut,repo_days,settl_pair,dcc,delivery_days,memo,"
     "leave,                                non_standart,status",
     "id"},
    {"Trade",
     "issue_name,price,qty,trade_moment,affirm_moment,payment_currency,price_currency,status,type,type_ext,rate,"
     "price_rate,trade_ref,delivery_date,repo_action,lot_volume,init_action",
     "issue_name"},
    {"News", "moment, source_id, subject, keywords, priority,body", "source_id, moment"},
    {"Asset", "code, acct_num, name, firm_name, active_type, free, blocked, initial, accounts, i_code", "code,acct_num"},
    {"SettlPair",
     "firm_name, settl_pair, depo_code, depo_num,bank_code, bank_num, curr_code, bank_accounts,depo_accounts, "
     "depo_out, bank_out, inn, client_inn, buy_sell_enable,issue_type_enabled, auction_allowed, night_allowed, "
     "settl_type",
     "firm_name,depo_accounts,settl_pair"},
    {"AssetIO", "moment,firm_name,settl_pair,depo_accounts,name,acct_num,free,opcode,status,i_code,active_type", "id"},
    {"IsCode", "issue_name,i_code,i_code_s", "issue_name"},
    {"RightSale", "issueID,issue_name,firmID,firm_name,r_sale,r_purchase", "issueID,r_sale"},
    {"Bond", "issueID, delivery_date, nkd_1", "id"},
    {"Aggregate", "moment,issue_name,price,qty,yield,type,issueID,lstg", "issue_name"},
    {"Limit",
     "my_firm,contra_firm,total_unlimited,total_vol,\t\t\t\t\t\t\t\t\t\t shs_unlimited,shs_vol,shs_bid,shs_ask,shs_dvp,"
     "bon_unlimited,bon_vol,\t\t\t\t\t\t\t\t\t\t repo_unlimited,\trepo_vol,repo_bid,repo_ask",
     "id"},
    {"LegalLimit", "firm_name,settl_pair,free,freeCC,totalCC", "id"},
};

TEST_F(DataServerTest, LiveStreamOfEveryTableDeliversEveryRowInTheRequestedColumns) {
  exchange_.SetAdministrators({"ALFA@trader1"});  // whose streams carry every firm's rows
  std::uint32_t id = 100;
  for (const LiveTable& live : kLiveTables) {
    SCOPED_TRACE(live.table);
    // Each stream gets an id of its own, from 101 up. Opening again under a used id would replace
    // the earlier stream, and the stream count at the end of the test would fall short.
    const std::vector<SandboxMessage> sent = Open(++id, 1, live.table, live.columns, live.key);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent.front().type, kMsgDsBegin);
    EXPECT_EQ(FirstWord(sent.front().body), id);
    EXPECT_EQ(sent.back().type, kMsgDsSynchronized);
    EXPECT_EQ(FirstWord(sent.back().body), id);
    const std::vector<SandboxMessage> rows = OfType(sent, kMsgDsInsert);
    ASSERT_EQ(rows.size(), exchange_.RowCount(live.table));
    ASSERT_GT(rows.size(), 0u) << "the default data set fills every live table";
    // Decoding needs the names in the order requested, because a row message carries values
    // without column names.
    const std::vector<std::string> columns = KeyRangeFilter::SplitNames(live.columns);
    for (const SandboxMessage& message : rows) {
      EXPECT_EQ(message.to, kClient);
      const DecodedRow row = DecodeRow(*FindTableShape(live.table), columns, message.body);
      ASSERT_TRUE(row.ok);
      EXPECT_EQ(row.connection, id);
      // Text and number columns read back as the data set holds them.
      for (std::size_t c = 0; c < columns.size(); ++c) {
        const ColumnShape& shape = FindTableShape(live.table)->columns[static_cast<std::size_t>(
            FindTableShape(live.table)->FindColumn(columns[c]))];
        // Columns of other kinds, such as packed decimals and moments, are checked just by the row
        // decoding without error; their texts are not compared here.
        if (shape.kind == 'c' || shape.kind == 'w' || shape.kind == 'u') {
          EXPECT_EQ(row.values[c], exchange_.CellText(live.table, row.rowId, columns[c]).value_or("?")) << columns[c];
        }
      }
    }
  }
  // Streams opened with mode 1 stay open after their synchronized message, so one is left for each
  // entry of the table list.
  EXPECT_EQ(exchange_.StreamCount(), std::size(kLiveTables));
}

TEST_F(DataServerTest, RowsCarryOnlyTheRequestedColumnsInTheRequestedOrder) {
  // The bounds "1" and "1" on the key id select exactly one row. The blanks around the names must
  // be dropped, while the order qty, price, issue_name must be kept.
  const std::vector<SandboxMessage> sent = Open(7, 1, "Quote", "qty , price,issue_name", "id", "1", "1");
  const std::vector<SandboxMessage> rows = OfType(sent, kMsgDsInsert);
  ASSERT_EQ(rows.size(), 1u);
  BodyWriter expected;
  expected.Put4(7);
  expected.Put4(1);
  std::string qty, price;
  ASSERT_TRUE(BcdFromText("500", 16, 0, false, qty));
  // Decimals are packed two digits to a byte with the point implied: 101.25 with 5 decimals is
  // 10125000, filled with zeros on the left to 16 digits, so the eight bytes are 00 00 00 00 10 12
  // 50 00.
  ASSERT_TRUE(BcdFromText("101.25", 16, 5, false, price));
  expected.PutBlock(qty);
  expected.PutBlock(price);
  expected.PutText("NWND");
  EXPECT_EQ(rows[0].body, expected.Bytes());
}

// One key range and the rows it must select. The bounds from and to hold one value for each key
// column, in key order, joined by the byte 0x01. An empty bound leaves that end of the range open.
struct RangeCase {
  const char* name;
  const char* table;
  const char* key;
  std::string from;
  std::string to;
  std::vector<std::string> firstTexts;  // the first requested column of each row, in id order
  const char* columns;
};

TEST_F(DataServerTest, KeyRangesSelectRowsByEveryKeyColumn) {
  exchange_.SetAdministrators({"ALFA@trader1"});  // whose streams carry every firm's rows
  // The largest value of a price with 16 digits and 5 decimals: 11 nines before the point and 5
  // after. As the last part of an upper bound it lets every price through.
  const std::string maxPrice = "99999999999.99999";
  // The bounds are written as separate adjacent literals because a hex escape swallows every hex
  // digit after it: "\x01B" would be the one byte 0x1B, not a separator and a B. Two cases depend
  // on comparing by value: as texts "10" sorts before "2", so the id range 2 to 10 would be empty,
  // yet five trades are expected.
  const RangeCase cases[] = {
      {"order book bids of one instrument, any catalyst and price", "Quote", "issue_name,type,catalyst,price",
       "NWND\x01" "B\x01" "0\x01" "0.00000", "NWND\x01" "B\x01" "255\x01" + maxPrice, {"NWND", "NWND", "NWND"},
       "issue_name"},
      {"asks of one instrument", "Quote", "issue_name,type,catalyst,price", "ACME\x01" "A\x01" "0\x01" "0.00000",
       "ACME\x01" "A\x01" "255\x01" + maxPrice, {"ACME"}, "issue_name"},
      {"a price band compares decimals by value", "Quote", "issue_name,type,catalyst,price",
       "NWND\x01" "B\x01" "1\x01" "100.80000", "NWND\x01" "B\x01" "1\x01" "101.10000", {"BETA"}, "firm_name"},
      {"own orders of one firm in one instrument", "Quote", "issue_name, firm_name", "NWND\x01" "ALFA",
       "NWND\x01" "ALFA", {"ALFA"}, "firm_name"},
      {"one registry section", "Registry", "section", "bl_base_currency", "bl_base_currency", {"base"}, "item_name"},
      {"a range of listing sections", "Registry", "section", "list-A", "list-ZZZZZZZZZZZZZZZ",
       {"list-A", "list-A", "list-A", "list-B", "list-B"}, "section"},
      {"every section from a blank on", "Registry", "section", " ", "", {}, "section"},
      {"an account of a depository", "Asset", "code, acct_num", "DEPO\x01" "D-0001", "DEPO\x01" "D-0001",
       {"USD", "NWND", "BOND26", "NWND", "BOND26"}, "name"},
      {"a firm's rows", "Asset", "firm_name", "BETA", "BETA", {"EUR", "ACME", "EUR", "ACME"}, "name"},
      {"one row by id", "Trade", "id", "3", "3", {"ACME"}, "issue_name"},
      {"ids compare as numbers", "Trade", "id", "2", "10", {"NWND", "ACME", "BOND26", "NWND", "GULD28"}, "issue_name"},
      {"news of a source in a time window", "News", "source_id, moment", "WIRE\x01" "2026/12/14 00:00:00",
       "WIRE\x01" "2026/12/14 09:30:00", {"WIRE"}, "source_id"},
      {"events in a time window", "Event", "moment", "2026/12/14 09:15:00", "2026/12/14 23:59:59", {"BETA", "GAMMA"},
       "firm"},
      {"rights to sell of one issue", "RightSale", "issueID,r_sale", "5\x01" "Y", "5\x01" "Y", {"BETA"}, "firm_name"},
      {"pairs of an account set", "SettlPair", "firm_name,depo_accounts,settl_pair", "ALFA\x01" "A\x01" "A",
       "ALFA\x01" "A\x01" "ZZZ", {"ALF01", "ALF02"}, "settl_pair"},
      {"nothing above the upper bound", "Quote", "issue_name", "ZZZ", "", {}, "issue_name"},
  };
  std::uint32_t id = 200;
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<SandboxMessage> sent = Open(++id, 1, c.table, c.columns, c.key, c.from, c.to);
    std::vector<std::string> texts = FirstTexts(sent, kMsgDsInsert);
    // This case expects the whole Registry, so its count comes from the exchange and its list of
    // texts stays empty. It is picked by its name; renaming the case means changing this line as
    // well.
    if (std::string(c.name) == "every section from a blank on") {
      EXPECT_EQ(texts.size(), exchange_.RowCount("Registry"));
      continue;
    }
    EXPECT_EQ(texts, c.firstTexts);
  }
}

TEST_F(DataServerTest, OpenNamingAnUnknownTableColumnOrKeyIsRefusedWithItsReason) {
  // Each body has one thing wrong with it. The last is built with an explicit length so that its
  // zero bytes are kept; at three bytes it is too short even for the four-byte stream id.
  const struct {
    std::string body;
    const char* reason;
  } cases[] = {
      {OpenBody(1, 1, "Nothing", "id", "id"), "Unknown table Nothing"},
      {OpenBody(2, 1, "Quote", "price,bogus", "id"), "Unknown column bogus"},
      {OpenBody(3, 1, "Quote", "price", "bogus", "a", "b"), "Unknown key column bogus"},
      {OpenBody(4, 3, "Quote", "price", "id"), "Unknown stream mode 3"},
      {OpenBody(5, 1, "Quote", " , ", "id"), "No columns"},
      {std::string("\x01\x00\x00", 3), "Malformed open request"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const SandboxReply reply = Request(kMsgDsOpen, c.body);
    EXPECT_TRUE(reply.error);
    EXPECT_NE(reply.errorText.find(c.reason), std::string::npos) << reply.errorText;
  }
  // A refused open must leave nothing behind, neither a begin message nor a registered stream.
  EXPECT_TRUE(outbox_.Take().empty());
  EXPECT_EQ(exchange_.StreamCount(), 0u);
}

TEST_F(DataServerTest, SnapshotStreamSendsItsRowsAndSynchronizedAndThenNothingMore) {
  const std::vector<SandboxMessage> sent = Open(9, 2, "Firm", "name", "name");
  EXPECT_EQ(OfType(sent, kMsgDsInsert).size(), exchange_.RowCount("Firm"));
  EXPECT_EQ(sent.back().type, kMsgDsSynchronized);
  // Mode 2 ends the stream with its synchronized message, so no stream is left, and the change to
  // a Firm row below has nobody to go to.
  EXPECT_EQ(exchange_.StreamCount(), 0u);
  ASSERT_TRUE(exchange_.ChangeRow("Firm", 1, {{"phone", "+1 555 0199"}}, nullptr));
  EXPECT_TRUE(outbox_.Take().empty());
}

TEST_F(DataServerTest, ChangesAfterSynchronizationArriveInsideOneReplicationBatch) {
  Open(11, 1, "Quote", "issue_name,firm_name,price", "issue_name", "NWND", "NWND");
  Open(12, 1, "Firm", "name", "name");
  std::uint32_t inserted = 0;
  {
    // The inner scope matters: the batch ends when this object is destroyed at the closing brace.
    // The Take before the brace shows that changes are held back, and the one after it collects
    // them.
    SandboxExchange::Batch batch(exchange_);
    ASSERT_TRUE(exchange_.ChangeRow("Quote", 2, {{"price", "101.10"}}, nullptr));
    ASSERT_TRUE(exchange_.InsertRow("Quote", {{"issue_name", "NWND"}, {"firm_name", "GAMMA"}, {"type", "A"}, {"price", "103"}},
                                    &inserted, nullptr));
    ASSERT_TRUE(exchange_.DeleteRow("Quote", 4, nullptr));
    ASSERT_TRUE(exchange_.ChangeRow("Quote", 6, {{"qty", "10"}}, nullptr));  // ACME: outside the range
    EXPECT_TRUE(outbox_.Take().empty()) << "nothing leaves before the batch ends";
  }
  const std::vector<SandboxMessage> sent = outbox_.Take();
  std::vector<std::uint16_t> types;
  std::vector<std::uint32_t> rowIds;
  for (const SandboxMessage& message : sent) {
    EXPECT_EQ(FirstWord(message.body), 11u) << "the Firm stream saw nothing of Quote";
    types.push_back(message.type);
    // Relies on the insert, update and delete types being neighbouring numbers with insert lowest
    // and delete highest. The begin and end messages fall outside and carry no row id to collect.
    if (message.type >= kMsgDsInsert && message.type <= kMsgDsDelete) {
      BodyReader reader(message.body);
      std::uint32_t connection = 0, rowId = 0;
      reader.Get4(connection);
      reader.Get4(rowId);
      rowIds.push_back(rowId);
    }
  }
  EXPECT_EQ(types, (std::vector<std::uint16_t>{kMsgDsReplBegin, kMsgDsUpdate, kMsgDsInsert, kMsgDsDelete, kMsgDsReplEnd}));
  EXPECT_EQ(rowIds, (std::vector<std::uint32_t>{2, inserted, 4}));
}

// A batch larger than the exchange posts at once still reaches the stream as one replication batch,
// every change in the order made.
TEST_F(DataServerTest, ALargeBatchArrivesWholeAndInOrder) {
  Open(13, 1, "Quote", "qty", "id");
  constexpr int kChanges = 700;
  {
    SandboxExchange::Batch batch(exchange_);
    // All changes hit the same row, so this also shows that repeated changes are sent one by one
    // and not merged into the last value. With the begin and end messages that makes 702.
    for (int i = 1; i <= kChanges; ++i)
      ASSERT_TRUE(exchange_.ChangeRow("Quote", 2, {{"qty", std::to_string(i)}}, nullptr));
  }
  const std::vector<SandboxMessage> sent = outbox_.Take();
  ASSERT_EQ(sent.size(), static_cast<std::size_t>(kChanges + 2));
  EXPECT_EQ(sent.front().type, kMsgDsReplBegin);
  EXPECT_EQ(sent.back().type, kMsgDsReplEnd);
  for (int i = 1; i <= kChanges; ++i) {
    // The begin message sits at index 0, so change i is found at index i: the first at 1, the last
    // at 700, and the end message at 701.
    const SandboxMessage& update = sent[static_cast<std::size_t>(i)];
    ASSERT_EQ(update.type, kMsgDsUpdate) << i;
    EXPECT_EQ(update.to, kClient);
    // Skips the stream id and row id, four bytes each, leaving the packed qty as the single
    // requested column.
    EXPECT_EQ(update.body.substr(8), Bcd(std::to_string(i), 16, 0)) << "change " << i;
  }
}

// The rows a client ends with when it applies a stream's messages in order: row id -> the bytes of
// its columns.
std::map<std::uint32_t, std::string> Replica(const std::vector<SandboxMessage>& messages) {
  // Inserts and updates are handled alike: each replaces the row's stored bytes with all that
  // follows the two ids. Two replicas can therefore be compared only if their streams asked for
  // the same columns in the same order. Deleting an id that is not held does nothing.
  std::map<std::uint32_t, std::string> rows;
  for (const SandboxMessage& message : messages) {
    if (message.type < kMsgDsInsert || message.type > kMsgDsDelete) continue;
    BodyReader reader(message.body);
    std::uint32_t connection = 0, rowId = 0;
    reader.Get4(connection);
    reader.Get4(rowId);
    if (message.type == kMsgDsDelete)
      rows.erase(rowId);
    else
      rows[rowId] = message.body.substr(reader.Position());
  }
  return rows;
}

// Reduces messages to their types so that a test can compare the whole sequence at once; a
// missing, extra or misplaced message then fails.
std::vector<std::uint16_t> Types(const std::vector<SandboxMessage>& messages) {
  std::vector<std::uint16_t> types;
  for (const SandboxMessage& message : messages) types.push_back(message.type);
  return types;
}

TEST_F(DataServerTest, AHeldLoadSendsChangesOfRowsAlreadySentBeforeItsSynchronizedMessage) {
  // The load stops after three rows, so the opening brings a begin message and three inserts but
  // no synchronized message. That leaves the stream in the middle of its load while the rows are
  // changed below.
  exchange_.HoldLoads(3);
  std::vector<SandboxMessage> stream = Open(21, 1, "Quote", "qty,price", "id");
  EXPECT_EQ(Types(stream), (std::vector<std::uint16_t>{kMsgDsBegin, kMsgDsInsert, kMsgDsInsert, kMsgDsInsert}));
  ASSERT_TRUE(exchange_.ChangeRow("Quote", 2, {{"qty", "777"}}, nullptr));  // sent: at once
  ASSERT_TRUE(exchange_.ChangeRow("Quote", 8, {{"qty", "888"}}, nullptr));  // not yet sent: with the load
  ASSERT_TRUE(exchange_.DeleteRow("Quote", 1, nullptr));
  std::uint32_t inserted = 0;
  ASSERT_TRUE(exchange_.InsertRow("Quote", {{"issue_name", "NWND"}, {"type", "A"}, {"price", "99"}}, &inserted, nullptr));
  const std::vector<SandboxMessage> during = outbox_.Take();
  // Four changes were made but two messages are expected. Rows 2 and 1 had already been sent, so
  // their update and delete go out at once; row 8 and the new row wait for the rest of the load,
  // which reads them as they are by then.
  EXPECT_EQ(Types(during), (std::vector<std::uint16_t>{kMsgDsUpdate, kMsgDsDelete}))
      << "bare row messages: the stream is not synchronized, so no replication batch";
  stream.insert(stream.end(), during.begin(), during.end());
  exchange_.ReleaseLoads();
  const std::vector<SandboxMessage> rest = outbox_.Take();
  ASSERT_FALSE(rest.empty());
  EXPECT_EQ(rest.back().type, kMsgDsSynchronized);
  stream.insert(stream.end(), rest.begin(), rest.end());
  ASSERT_TRUE(exchange_.ChangeRow("Quote", 3, {{"qty", "333"}}, nullptr));
  const std::vector<SandboxMessage> after = outbox_.Take();
  EXPECT_EQ(Types(after), (std::vector<std::uint16_t>{kMsgDsReplBegin, kMsgDsUpdate, kMsgDsReplEnd}));
  stream.insert(stream.end(), after.begin(), after.end());

  // The client's rows equal the server's, as a fresh snapshot reads them.
  const std::map<std::uint32_t, std::string> replica = Replica(stream);
  // A snapshot under another id is the reference: held load, changes during it and the later
  // batch, applied in order of arrival, must add up to the same rows and bytes.
  EXPECT_EQ(replica, Replica(Open(22, 2, "Quote", "qty,price", "id")));
  EXPECT_EQ(replica.size(), exchange_.RowCount("Quote"));
  EXPECT_EQ(replica.count(1), 0u);
  EXPECT_EQ(replica.count(inserted), 1u);
}

TEST_F(DataServerTest, RowMovingAcrossTheKeyRangeArrivesAsDeleteOrInsert) {
  Open(13, 1, "Quote", "issue_name", "issue_name", "NWND", "NWND");
  ASSERT_TRUE(exchange_.ChangeRow("Quote", 1, {{"issue_name", "ACME"}}, nullptr));
  std::vector<SandboxMessage> sent = outbox_.Take();
  // Begin, one row message and end, so the row message is at index 1. To this stream, a row
  // leaving the range is a delete although the table still holds it, and a row entering is an
  // insert although it existed before.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1].type, kMsgDsDelete);
  EXPECT_EQ(FirstTexts(sent, kMsgDsDelete), std::vector<std::string>{"NWND"}) << "a delete carries the row as it was";
  ASSERT_TRUE(exchange_.ChangeRow("Quote", 6, {{"issue_name", "NWND"}}, nullptr));
  sent = outbox_.Take();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1].type, kMsgDsInsert);
}

TEST_F(DataServerTest, ClosedStreamReceivesNothingMore) {
  Open(14, 1, "Quote", "price", "id");
  Open(15, 1, "Quote", "price", "id");
  BodyWriter close;
  close.Put4(14);
  SandboxReply reply;
  // A close request's body is just the stream id. It goes to Handle directly, with false where
  // Request passes true, and the reply is not looked at.
  exchange_.Handle({".ds", kClient, 0, kMsgDsClose, 8, close.Take()}, false, reply);
  ASSERT_TRUE(exchange_.ChangeRow("Quote", 1, {{"price", "101.30"}}, nullptr));
  for (const SandboxMessage& message : outbox_.Take()) EXPECT_EQ(FirstWord(message.body), 15u);
}

TEST_F(DataServerTest, ClientThatGoesAwayLosesItsStreamsAndOthersKeepTheirs) {
  Open(16, 1, "Quote", "price", "id");
  // The same id 16 from a second client must not replace the first client's stream: ids are kept
  // apart by client. Request does not empty the outbox, hence the Take that follows.
  Request(kMsgDsOpen, OpenBody(16, 1, "Quote", "price", "id"), "BETA@trader2.GUI3");
  outbox_.Take();
  BodyWriter gone;
  // The notice names the departed client in its body, while its own address fields are empty.
  gone.PutText(kClient);
  gone.PutText("");
  SandboxReply reply;
  exchange_.Handle({"", "", kClassSystem, kSysAddressGone, 0, gone.Take()}, false, reply);
  // One of the two streams remains, and the change below must reach the second client alone.
  EXPECT_EQ(exchange_.StreamCount(), 1u);
  ASSERT_TRUE(exchange_.ChangeRow("Quote", 1, {{"price", "101.30"}}, nullptr));
  for (const SandboxMessage& message : outbox_.Take()) EXPECT_EQ(message.to, "BETA@trader2.GUI3");
}

TEST_F(DataServerTest, ReopeningAStreamUnderItsIdStartsItAgainWithTheNewRequest) {
  Open(17, 1, "Quote", "price", "id");
  // The same client reuses id 17 for another table. The old request is dropped, not added to: one
  // stream is counted, and a change to Quote no longer sends anything.
  const std::vector<SandboxMessage> again = Open(17, 1, "Firm", "name", "name");
  EXPECT_EQ(OfType(again, kMsgDsInsert).size(), exchange_.RowCount("Firm"));
  EXPECT_EQ(exchange_.StreamCount(), 1u);
  ASSERT_TRUE(exchange_.ChangeRow("Quote", 1, {{"price", "101.30"}}, nullptr));
  EXPECT_TRUE(outbox_.Take().empty());
}

}  // namespace
