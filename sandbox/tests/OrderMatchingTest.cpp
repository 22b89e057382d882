// The sandbox market trades: an order that reaches the other side of its book trades at once, by price
// then time, at the resting orders' prices, as far as its duration and terms allow; the trade reaches
// the Trade, Quote, Asset, Issue and Aggregate tables as the exchange's own would.
#include "sandbox/CellValues.h"
#include "sandbox/KeyRangeFilter.h"
#include "sandbox/SandboxExchange.h"
#include "sandbox/tests/SandboxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace matching_test {
namespace {

// Sends orders straight to an in-process exchange and compares the rows they leave behind with
// worked-out results. A fixture loads a demo market, adds two asks to NWND and notes which trades
// already exist, so later queries can pick out the new ones. Orders go in through the same message
// handler as network traffic, and the reply supplies the id under which an order is then looked
// up. Expected prices, quantities and balances therefore depend on the demo rows and on the two
// added asks. Table-driven cases rebuild the exchange between cases, because matching uses up the
// book.
constexpr const char* kAlfa = "ALFA@trader1.GUI3";
constexpr const char* kBeta = "BETA@trader2.GUI3";
constexpr const char* kGamma = "GAMMA@trader3.GUI3";

// One trade as the Trade table holds it.
struct Fill {
  // Kept as the table's text, with five decimals: a trade at 101.75 has to be written here as
  // "101.75000".
  std::string price;
  std::string qty;
  std::string contra;       // conf_name
  // The resting order's id. It tells apart two fills that share a price and a firm, and shows
  // which order in the queue was taken.
  std::uint32_t quote = 0;  // conf_quoteID
  // Compares texts, not numbers, so "101.75" and "101.75000" differ. Expected fills must use the
  // table's own formatting.
  bool operator==(const Fill& other) const {
    return price == other.price && qty == other.qty && contra == other.contra && quote == other.quote;
  }
};

std::ostream& operator<<(std::ostream& out, const Fill& fill) {
  return out << fill.qty << "@" << fill.price << " " << fill.contra << " #" << fill.quote;
}

// Owns one exchange and the outbox it writes to. The helpers act on whichever exchange the latest
// SetUp built, so ids taken before a rebuild hold good only if the same rows are inserted in the
// same order again.
class OrderMatchingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh exchange on every call: the table tests start over for each case.
    outbox_.Take();
    // Replacing the pointer destroys the previous exchange with its tables, so quantities used up
    // by one case cannot leak into the next.
    exchange_ = std::make_unique<SandboxExchange>(outbox_);
    exchange_->SetLog([](const std::string&) {});
    // Leaves SetUp at once if the demo data does not load, since the inserts below and the fixed
    // ids in the tests build on those rows.
    ASSERT_NO_FATAL_FAILURE(LoadDemoExchange(*exchange_));
    // NWND's asks: BETA 101.75 x300 (#4, 10:06) is there; GAMMA joins it behind (10:07), and BETA
    // offers more a step higher, earlier in the day: time counts only within a price.
    gammaAsk_ = Insert({{"type", "A"}, {"issue_name", "NWND"}, {"issueID", "1"}, {"firm_name", "GAMMA"}, {"firmID", "3"},
                        {"wks", "trader3"}, {"price", "101.75"}, {"qty", "200"}, {"moment", "2026/12/14 10:07:00"},
                        {"settl_pair", "GAM01"}, {"catalyst", "1"}, {"order_type", "1"}, {"leave", "1"}});
    // Has the earliest time of the three asks but the worst price. A matcher that sorted by time
    // before price would take this order first and fail the cases below.
    betaHigher_ = Insert({{"type", "A"}, {"issue_name", "NWND"}, {"issueID", "1"}, {"firm_name", "BETA"}, {"firmID", "2"},
                          {"wks", "trader2"}, {"price", "101.90"}, {"qty", "400"}, {"moment", "2026/12/14 10:01:00"},
                          {"settl_pair", "BET01"}, {"catalyst", "1"}, {"order_type", "1"}, {"leave", "1"}});
    // Taken last, as the baseline that NewTrades subtracts. Demo trades, and whatever the two
    // inserts might cause, are thereby left out of the results.
    tradesBefore_ = exchange_->RowIds("Trade");
  }

  // Writes a table row directly instead of sending an order, which lets the caller choose the firm
  // and the moment. A failed insert is reported with the exchange's error text and yields id 0,
  // and the test carries on.
  std::uint32_t Insert(const CellTexts& cells) {
    std::uint32_t id = 0;
    std::string error;
    EXPECT_TRUE(exchange_->InsertRow("Quote", cells, &id, &error)) << error;
    return id;
  }

  // Plays one request through the handler and then through AfterReply, the same pair of calls Load
  // makes, before the reply is unpacked. The sender defaults to ALFA's client, so a test acting
  // for another firm must pass that firm's address.
  ReplyRecord Send(std::uint16_t type, const std::string& body, const std::string& from = kAlfa) {
    SandboxReply reply;
    EXPECT_TRUE(exchange_->Handle({"ROOT.BackServ", from, 0, type, 13, body}, true, reply));
    exchange_->AfterReply();
    return ReadReplyRecord(reply);
  }

  std::string Cell(const std::string& table, std::uint32_t id, const std::string& column) const {
    return exchange_->CellText(table, id, column).value_or("<none>");
  }

  // Returns the ids in the order RowIds gives them. Fills keeps that order, so the expected lists
  // also check the sequence in which trades were made.
  std::vector<std::uint32_t> NewTrades() const {
    std::vector<std::uint32_t> made;
    for (std::uint32_t id : exchange_->RowIds("Trade"))
      if (std::find(tradesBefore_.begin(), tradesBefore_.end(), id) == tradesBefore_.end()) made.push_back(id);
    return made;
  }

  // Reads the trades made since SetUp, not since the last call: a test that sends two orders finds
  // the first one's trades at the head of the second result. A conf_quoteID without digits makes
  // stoul throw, which fails the test.
  std::vector<Fill> Fills() const {
    std::vector<Fill> fills;
    for (std::uint32_t id : NewTrades())
      fills.push_back({Cell("Trade", id, "price"), Cell("Trade", id, "qty"), Cell("Trade", id, "conf_name"),
                       static_cast<std::uint32_t>(std::stoul(Cell("Trade", id, "conf_quoteID")))});
    return fills;
  }

  // The rows of a stream the client opens: row id -> the columns as it reads them.
  std::map<std::uint32_t, std::vector<std::string>> Load(const std::string& client, const std::string& table,
                                                         const std::string& columns) {
    // Each call takes a new connection id from stream_, so two loads within one test do not share
    // a stream. Taking the messages empties the outbox for the next load.
    SandboxReply reply;
    EXPECT_TRUE(exchange_->Handle({".ds", client, 0, kMsgDsOpen, 8, OpenBody(++stream_, 1, table, columns, "id", "", "")},
                                 true, reply));
    exchange_->AfterReply();
    std::map<std::uint32_t, std::vector<std::string>> rows;
    for (const SandboxMessage& message : outbox_.Take()) {
      // One outbox collects the messages for all clients, so the address is checked as well as the
      // type. Otherwise a row sent to BETA could be counted as seen by ALFA.
      if (message.type != kMsgDsInsert || message.to != client) continue;
      // Values are decoded in the order of the requested columns, so callers compare them by
      // position. A row that does not decode is left out and shows up as missing.
      const DecodedRow row = DecodeRow(*FindTableShape(table), KeyRangeFilter::SplitNames(columns), message.body);
      if (row.ok) rows[row.rowId] = row.values;
    }
    return rows;
  }

  // Declared before exchange_, and so destroyed after it: the exchange is built on this object and
  // must not outlive it.
  RecordingOutbox outbox_;
  std::unique_ptr<SandboxExchange> exchange_;
  std::uint32_t gammaAsk_ = 0;
  std::uint32_t betaHigher_ = 0;
  std::vector<std::uint32_t> tradesBefore_;
  // Not reset by SetUp, so connection ids keep rising even when the exchange is rebuilt within a
  // test.
  std::uint32_t stream_ = 0;
};

// The asks to be taken are 300 and 200 at 101.75, then 400 at 101.90, together 900. A limit buy of
// 600 at 101.75 therefore trades 300 + 200 and leaves 100, while 800 at 102 trades 300 + 200 +
// 300. The market buy of 1000 trades all 900, and its last 100 is dropped although leave is 1.
TEST_F(OrderMatchingTest, ABuyTakesTheAsksItReachesByPriceThenTimeAsItsDurationAllows) {
  const struct {
    const char* what;
    std::string price;
    std::string qty;
    // 1 trades up to the given price. 0 is the market order, whose price of "0" sets no limit.
    std::uint8_t orderType;
    std::uint8_t allOrNone;
    // Decides what happens to a remainder: 1 lets it rest in the book, 0 drops it, as the two buys
    // of 600 at 101.75 show.
    std::uint16_t leave;
    // The last number in a fill is a marker: 4 is the demo order's real id, 1 stands for
    // betaHigher_ and 0 for gammaAsk_.
    std::vector<Fill> fills;  // the trades, in order (the resting ids filled in below)
    const char* rests;        // what is left of the order in the book ("<none>": nothing)
  } cases[] = {
      {"below the best ask it only rests", "101.5", "100", 1, 0, 1, {}, "100"},
      {"at the best ask it takes it whole", "101.75", "300", 1, 0, 1, {{"101.75000", "300", "BETA", 4}}, "<none>"},
      {"a part of the first ask", "101.75", "120", 1, 0, 1, {{"101.75000", "120", "BETA", 4}}, "<none>"},
      {"more than the price holds: the rest rests", "101.75", "600", 1, 0, 1,
       {{"101.75000", "300", "BETA", 4}, {"101.75000", "200", "GAMMA", 0}}, "100"},
      {"through two prices, each at the resting price", "102", "800", 1, 0, 1,
       {{"101.75000", "300", "BETA", 4}, {"101.75000", "200", "GAMMA", 0}, {"101.90000", "300", "BETA", 1}}, "<none>"},
      {"immediate-or-cancel drops what does not trade", "101.75", "600", 1, 0, 0,
       {{"101.75000", "300", "BETA", 4}, {"101.75000", "200", "GAMMA", 0}}, "<none>"},
      {"all-or-none that the book cannot fill trades nothing and rests whole", "101.75", "600", 1, 1, 1, {}, "600"},
      {"all-or-none immediate-or-cancel that the book cannot fill is dropped", "101.75", "600", 1, 1, 0, {}, "<none>"},
      {"all-or-none that the book fills trades whole", "101.75", "500", 1, 1, 1,
       {{"101.75000", "300", "BETA", 4}, {"101.75000", "200", "GAMMA", 0}}, "<none>"},
      {"a market order takes any price and never rests", "0", "1000", 0, 0, 1,
       {{"101.75000", "300", "BETA", 4}, {"101.75000", "200", "GAMMA", 0}, {"101.90000", "400", "BETA", 1}}, "<none>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Runs again for every case, the first included, because the cases assume the full 900 on the
    // ask side.
    SetUp();
    TestOrder order;
    order.catalyst = 1;
    order.price = c.price;
    order.qty = c.qty;
    order.orderType = c.orderType;
    order.allOrNone = c.allOrNone;
    order.leave = c.leave;
    const ReplyRecord reply = Send(kMsgOrder, order.Body());
    ASSERT_EQ(reply.status, 0) << reply.text1;
    std::vector<Fill> expected = c.fills;
    // Puts the run's real ids in place of the markers. This has to follow SetUp, which assigns
    // both ids.
    for (Fill& fill : expected) fill.quote = fill.quote == 4 ? 4 : fill.quote == 1 ? betaHigher_ : gammaAsk_;
    EXPECT_EQ(Fills(), expected);
    EXPECT_EQ(Cell("Quote", reply.id, "qty"), c.rests);
    // The book never stays crossed (but by an all-or-none order waiting for enough against it).
    const std::string bid = Cell("Issue", 1, "bid_inside_price");
    const std::string ask = Cell("Issue", 1, "ask_inside_price");
    // The market order empties the ask side, and without a positive ask there is nothing to
    // compare the bid with. All-or-none cases are left out because a resting buy of 600 at 101.75
    // may face asks at that same price.
    if (std::stod(ask) > 0 && c.allOrNone == 0) {
      EXPECT_LT(std::stod(bid), std::stod(ask));
    }
  }
}

// The best-priced ask can be taken only whole, so price priority gives way when the incoming size
// is too small. A buy of 100 goes to BETA at 101.75 although 101.70 is on offer, while a buy of
// 600 takes the 500 first and then 100 from BETA.
TEST_F(OrderMatchingTest, ARestingAllOrNoneAskIsPassedByASmallerBuyAndTakenWholeByALargerOne) {
  // GAMMA's all-or-none ask of 500 at 101.70 stands before BETA's 101.75.
  const auto insertAllOrNone = [&] {
    return Insert({{"type", "A"}, {"issue_name", "NWND"}, {"issueID", "1"}, {"firm_name", "GAMMA"}, {"firmID", "3"},
                   {"wks", "trader3"}, {"price", "101.70"}, {"qty", "500"}, {"moment", "2026/12/14 10:08:00"},
                   {"settl_pair", "GAM01"}, {"catalyst", "1"}, {"order_type", "1"}, {"leave", "1"}, {"all_non", "1"}});
  };
  // Captured once, before the loop, and used in all cases. It stays right because a rebuilt
  // exchange gives the same insert the same id, which the loop asserts.
  const std::uint32_t aon = insertAllOrNone();
  const struct {
    const char* what;
    std::string qty;
    std::uint8_t allOrNone;
    std::vector<Fill> fills;
    const char* aonLeft;
  } cases[] = {
      {"a smaller buy passes it by to the next ask", "100", 0, {{"101.75000", "100", "BETA", 4}}, "500"},
      {"a buy of its size takes it whole", "500", 0, {{"101.70000", "500", "GAMMA", 0}}, "<none>"},
      {"a larger buy takes it whole, then the next", "600", 0,
       {{"101.70000", "500", "GAMMA", 0}, {"101.75000", "100", "BETA", 4}}, "<none>"},
      {"an all-or-none buy that fits only past it takes the next", "200", 1, {{"101.75000", "200", "BETA", 4}}, "500"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The address comparison recognises the first case, which uses the exchange the framework has
    // already set up along with the ask inserted above. Later cases need both again.
    if (&c != &cases[0]) {
      SetUp();
      ASSERT_EQ(insertAllOrNone(), aon);
    }
    TestOrder order;
    order.catalyst = 1;
    order.price = "101.75";
    order.qty = c.qty;
    order.allOrNone = c.allOrNone;
    // Anything that does not trade is dropped, so no remainder of the buy is left in the book.
    order.leave = 0;
    ASSERT_EQ(Send(kMsgOrder, order.Body()).status, 0);
    std::vector<Fill> expected = c.fills;
    for (Fill& fill : expected)
      if (fill.quote == 0) fill.quote = aon;
    EXPECT_EQ(Fills(), expected);
    // Shows that the ask was passed by or taken, never cut: the quantity is either the full 500 or
    // gone.
    EXPECT_EQ(Cell("Quote", aon, "qty"), c.aonLeft);
  }
}

// Follows one buy of 100 at 101.75 through the tables it touches. Its volume is 100 x 101.75 =
// 10175.00, and BETA's ask #4 falls from 300 to 200.
TEST_F(OrderMatchingTest, ATradeIsDoneForBothFirmsAndMovesTheirAssetsTheBookAndTheInstrument) {
  TestOrder order;
  order.catalyst = 1;
  order.price = "101.75";
  order.qty = "100";
  const ReplyRecord reply = Send(kMsgOrder, order.Body());
  ASSERT_EQ(reply.status, 0) << reply.text1;
  ASSERT_EQ(NewTrades().size(), 1u);
  const std::uint32_t trade = NewTrades().front();
  // The incoming order fills the init columns and the resting order the conf columns. The trade's
  // type and actions are thus seen from ALFA, who buys ("P") while BETA sells ("S").
  const std::map<std::string, std::string> columns = {
      {"status", "2"},          {"issue_name", "NWND"},    {"issueID", "1"},         {"type", "B"},
      {"init_name", "ALFA"},    {"init_ID", "1"},          {"init_wks", "trader1"},  {"init_pair", "ALF01"},
      {"init_action", "P"},     {"init_quoteID", std::to_string(reply.id)},          {"conf_name", "BETA"},
      {"conf_ID", "2"},         {"conf_wks", "trader2"},   {"conf_pair", "BET01"},   {"conf_action", "S"},
      {"conf_quoteID", "4"},    {"volume", "10175.00"},    {"price_currency", "USD"}, {"payment_currency", "USD"}};
  for (const auto& [column, value] : columns) EXPECT_EQ(Cell("Trade", trade, column), value) << column;
  // Settled the instrument's delivery days (two working days) after the trade.
  const std::string traded = Cell("Trade", trade, "trade_moment").substr(0, 10);
  // The first ten characters are the date with the year in front, so comparing the texts compares
  // the dates.
  const std::string settles = Cell("Trade", trade, "delivery_date").substr(0, 10);
  EXPECT_GT(settles, traded);
  EXPECT_NE(settles.substr(0, 4), "0000");

  // The rest of BETA's ask; ALFA's money and securities on its depository account.
  EXPECT_EQ(Cell("Quote", 4, "qty"), "200");
  // ALFA's money after paying the 10175.00 volume: 939825.00 + 10175.00 gives 950000.00 before the
  // trade.
  EXPECT_EQ(Cell("Asset", 1, "free"), "939825.00");
  EXPECT_EQ(Cell("Asset", 2, "free"), "4600.00");
  EXPECT_EQ(Cell("Asset", 9, "free"), "4600.00");

  // The instrument's last trade and day: a rise from 101.50; the best ask stays where it was.
  const std::map<std::string, std::string> issue = {
      {"trade_price", "101.75000"}, {"trade_size", "100"},         {"trade_change", "U"},
      {"day_size", "4300"},         {"trade_change_delta", "0.50000"}, {"max_trade_price", "102.00000"},
      {"ask_inside_price", "101.75000"}, {"ask_inside_size", "400"}, {"ask_change_alert", " "}};
  // The ask size of 400 is BETA's remaining 200 plus GAMMA's 200 at the same price. The delta of
  // 0.50000 is not the step from the last trade, which is 101.75 - 101.50 = 0.25.
  for (const auto& [column, value] : issue) EXPECT_EQ(Cell("Issue", 1, column), value) << column;
  // Records that the price level was found at all. Without it the loop would pass when no
  // Aggregate row matched.
  bool level = false;
  for (std::uint32_t id : exchange_->FindRows("Aggregate", "issue_name", "NWND"))
    if (Cell("Aggregate", id, "type") == "A" && Cell("Aggregate", id, "price") == "101.75000") {
      level = true;
      EXPECT_EQ(Cell("Aggregate", id, "qty"), "400");
    }
  EXPECT_TRUE(level);

  // Each firm sees the trade with its own side's pair; a third firm sees the done trade without its parties.
  const std::string parties = "init_name,conf_name,init_pair,conf_pair";
  EXPECT_EQ(Load(kAlfa, "Trade", parties)[trade], (std::vector<std::string>{"ALFA", "BETA", "ALF01", ""}));
  EXPECT_EQ(Load(kBeta, "Trade", parties)[trade], (std::vector<std::string>{"ALFA", "BETA", "", "BET01"}));
  const auto third = Load(kGamma, "Trade", parties);
  ASSERT_EQ(third.count(trade), 1u);
  // Asserts only that the four values are not all shown to a third firm, without fixing which of
  // them are withheld or how.
  EXPECT_NE(third.at(trade), (std::vector<std::string>{"ALFA", "BETA", "ALF01", "BET01"}));
}

// The incoming side is now the seller, so the trades print at the bids' prices: 101.25 although
// the sell asks for 101.
TEST_F(OrderMatchingTest, AnotherFirmsSellAndQuoteOrderTakeTheUsersBid) {
  // BETA sells into ALFA's best bid (#1, 101.25 x500): ALFA's order rests at its own price.
  TestOrder sell;
  sell.catalyst = 1;
  sell.side = 'S';
  sell.firm = "BETA";
  sell.price = "101";
  sell.qty = "150";
  ASSERT_EQ(Send(kMsgOrder, sell.Body(), kBeta).status, 0);
  ASSERT_EQ(Fills(), (std::vector<Fill>{{"101.25000", "150", "ALFA", 1}}));
  const std::uint32_t trade = NewTrades().front();
  EXPECT_EQ(Cell("Trade", trade, "init_action"), "S");
  EXPECT_EQ(Cell("Trade", trade, "conf_action"), "P");
  // 500 less the 150 sold.
  EXPECT_EQ(Cell("Quote", 1, "qty"), "350");
  EXPECT_EQ(Cell("Issue", 1, "trade_change"), "D") << "down from 101.50";

  // GAMMA's quote order at 101.00 takes the rest of ALFA's bid and then BETA's, and rests nothing.
  TestQuoteOrder quote;
  quote.firmId = 3;
  quote.settlPair = "GAM01";
  quote.price = "101";
  quote.qty = "450";
  const ReplyRecord reply = Send(kMsgQuoteOrder, quote.Body(), kGamma);
  ASSERT_EQ(reply.status, 0) << reply.text1;
  // The list starts with the first sell's trade, since Fills counts from SetUp. The quote order's
  // 450 splits into the 350 left of #1 and 100 of BETA's 300.
  EXPECT_EQ(Fills(), (std::vector<Fill>{{"101.25000", "150", "ALFA", 1},
                                        {"101.25000", "350", "ALFA", 1},
                                        {"101.00000", "100", "BETA", 2}}));
  EXPECT_EQ(Cell("Quote", 1, "qty"), "<none>");
  EXPECT_EQ(Cell("Quote", 2, "qty"), "200");
  EXPECT_EQ(Cell("Quote", reply.id, "qty"), "<none>");
  // With #1 gone the best bid steps down from 101.25 to BETA's 101.00, which marks both the
  // lasting direction and the alert as "D".
  EXPECT_EQ(Cell("Issue", 1, "bid_inside_price"), "101.00000");
  EXPECT_EQ(Cell("Issue", 1, "bid_change"), "D");
  EXPECT_EQ(Cell("Issue", 1, "bid_change_alert"), "D");
}

TEST_F(OrderMatchingTest, AQuoteOrderRestsAsALimitOrderWithItsPrice) {
  TestQuoteOrder quote;
  // Far above NWND's best bid of 101.25. The quote order sells, as the test before shows, so it
  // finds no buyer and has to rest.
  quote.price = "104.25";
  quote.qty = "15";
  const ReplyRecord reply = Send(kMsgQuoteOrder, quote.Body());
  ASSERT_EQ(reply.status, 0) << reply.text1;
  EXPECT_EQ(Cell("Quote", reply.id, "order_type"), "1");
  EXPECT_EQ(Cell("Quote", reply.id, "price"), "104.25000");
  EXPECT_TRUE(NewTrades().empty());
}

// Separates three marks: the quote's own change, the side's lasting direction and the alert for
// this one change. Raising the quantity alone clears the quote's mark and the alert to a blank but
// leaves the side's "U" standing. At 100.9 the order falls behind BETA, so the best bid becomes
// 101.00 x300.
TEST_F(OrderMatchingTest, AReplaceMarksTheWayThePriceWentOnTheQuoteAndTheInstrument) {
  // ALFA's bid #1 is NWND's best (101.25 x500); BETA's 101.00 is next.
  const struct {
    const char* what;
    std::string price;
    std::string qty;
    const char* quoteChange;
    const char* bidChange;       // the side's direction, kept for the market windows
    const char* bidChangeAlert;  // what moved with this change
    const char* bid;
    const char* bidSize;
  } cases[] = {
      {"a higher price", "101.5", "500", "U", "U", "U", "101.50000", "500"},
      {"a lower price, still the best", "101.1", "500", "D", "D", "D", "101.10000", "500"},
      {"a lower price behind the next bid", "100.9", "500", "D", "D", "D", "101.00000", "300"},
      {"the same price, more quantity", "101.25", "600", " ", "U", " ", "101.25000", "600"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    TestOrder replace;
    replace.catalyst = 1;
    // 'U' replaces the order named by id, here ALFA's resting bid, and keeps that id, which the
    // checks below rely on.
    replace.action = 'U';
    replace.id = 1;
    replace.price = c.price;
    replace.qty = c.qty;
    ASSERT_EQ(Send(kMsgOrder, replace.Body()).status, 0);
    EXPECT_EQ(Cell("Quote", 1, "change"), c.quoteChange);
    EXPECT_EQ(Cell("Issue", 1, "bid_inside_price"), c.bid);
    EXPECT_EQ(Cell("Issue", 1, "bid_inside_size"), c.bidSize);
    EXPECT_EQ(Cell("Issue", 1, "bid_change"), c.bidChange);
    EXPECT_EQ(Cell("Issue", 1, "bid_change_alert"), c.bidChangeAlert);
    EXPECT_TRUE(NewTrades().empty());
  }
}

// Places at 101.5, under the best ask of 101.75, so that the order rests first. 'S' deactivates
// it, and 'R' brings it back under its id with a new price that reaches BETA's ask, where it must
// be matched like a new order.
TEST_F(OrderMatchingTest, ARestoredOrderThatCrossesTrades) {
  // ALFA's deactivated order comes back as a buy at the best ask.
  TestOrder order;
  order.catalyst = 1;
  order.price = "101.5";
  order.qty = "50";
  const ReplyRecord placed = Send(kMsgOrder, order.Body());
  TestOrder deactivate = order;
  deactivate.action = 'S';
  deactivate.id = placed.id;
  ASSERT_EQ(Send(kMsgOrder, deactivate.Body()).status, 0);
  TestOrder restore = order;
  restore.action = 'R';
  restore.id = placed.id;
  restore.price = "101.75";
  ASSERT_EQ(Send(kMsgOrder, restore.Body()).status, 0);
  EXPECT_EQ(Fills(), (std::vector<Fill>{{"101.75000", "50", "BETA", 4}}));
}

// Each round deletes the order it placed, so an exchange that derived the next id from the rows
// still present would hand out the same number again.
TEST_F(OrderMatchingTest, AnIdOnceUsedNeverComesBack) {
  TestOrder order;
  order.catalyst = 1;
  std::set<std::uint32_t> seen;
  for (int round = 0; round < 3; ++round) {
    const ReplyRecord placed = Send(kMsgOrder, order.Body());
    ASSERT_EQ(placed.status, 0);
    EXPECT_TRUE(seen.insert(placed.id).second) << "id " << placed.id << " came back";
    TestOrder remove = order;
    remove.action = 'D';
    remove.id = placed.id;
    ASSERT_EQ(Send(kMsgOrder, remove.Body()).status, 0);
  }
  // An order that traded away whole and never rested took its id too.
  TestOrder taking = order;
  // Reaches the best ask, and 10 is well within its 300, so this order leaves no row of its own
  // behind. The next order must still get a different id.
  taking.price = "101.75";
  taking.qty = "10";
  const ReplyRecord took = Send(kMsgOrder, taking.Body());
  EXPECT_TRUE(seen.insert(took.id).second);
  EXPECT_TRUE(seen.insert(Send(kMsgOrder, order.Body()).id).second);
}

}  // namespace
}  // namespace matching_test
