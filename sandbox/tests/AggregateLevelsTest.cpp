// The "Aggregate" table follows the "Quote" table: every quote row changed by hand or by a transaction
// moves the level of its instrument, side and price by the active quantity it adds or removes; stop
// orders still waiting for their price count nothing, and a quote order rests as an active quote.
#include "sandbox/CellValues.h"
#include "sandbox/SandboxExchange.h"
#include "sandbox/tests/SandboxTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class AggregateLevelsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(LoadDemoExchange(exchange_)); }

  std::uint32_t PutQuote(const std::string& side, const std::string& price, const std::string& qty,
                         const std::string& catalyst = "1") {
    std::uint32_t id = 0;
    std::string error;
    EXPECT_TRUE(exchange_.InsertRow("Quote",
                                    {{"type", side},
                                     {"issueID", "1"},
                                     {"issue_name", "NWND"},
                                     {"firm_name", "BETA"},
                                     {"price", price},
                                     {"qty", qty},
                                     {"catalyst", catalyst}},
                                    &id, &error))
        << error;
    return id;
  }
  // The quantity of the NWND level at that side and price; "none" when there is no level.
  std::string Level(const std::string& side, const std::string& price) const {
    std::string found = "none";
    for (const std::uint32_t id : exchange_.FindRows("Aggregate", "issue_name", "NWND")) {
      if (exchange_.CellText("Aggregate", id, "type") != side || exchange_.CellText("Aggregate", id, "price") != price)
        continue;
      EXPECT_EQ(found, "none") << "two levels at " << side << " " << price;
      found = exchange_.CellText("Aggregate", id, "qty").value_or("?");
      EXPECT_EQ(exchange_.CellText("Aggregate", id, "issueID"), "1");
    }
    return found;
  }

  RecordingOutbox outbox_;
  SandboxExchange exchange_{outbox_};
};

TEST_F(AggregateLevelsTest, AQuoteChangedByHandMovesItsLevel) {
  const std::uint32_t first = PutQuote("A", "102.5", "40");
  EXPECT_EQ(Level("A", "102.50000"), "40");
  const std::uint32_t second = PutQuote("A", "102.5", "10");
  EXPECT_EQ(Level("A", "102.50000"), "50");

  std::string error;
  ASSERT_TRUE(exchange_.ChangeRow("Quote", first, {{"qty", "60"}}, &error)) << error;
  EXPECT_EQ(Level("A", "102.50000"), "70");
  // A new price makes a level and leaves the old one the rest.
  ASSERT_TRUE(exchange_.ChangeRow("Quote", first, {{"price", "103"}}, &error)) << error;
  EXPECT_EQ(Level("A", "102.50000"), "10");
  EXPECT_EQ(Level("A", "103.00000"), "60");
  // A level whose quantity reaches zero leaves.
  ASSERT_TRUE(exchange_.DeleteRow("Quote", second, &error)) << error;
  EXPECT_EQ(Level("A", "102.50000"), "none");
  ASSERT_TRUE(exchange_.DeleteRow("Quote", first, &error)) << error;
  EXPECT_EQ(Level("A", "103.00000"), "none");
}

TEST_F(AggregateLevelsTest, AStopOrderCountsOnlyOnceItIsActive) {
  const std::uint32_t stop = PutQuote("B", "95", "30", "0");
  EXPECT_EQ(Level("B", "95.00000"), "none");
  std::string error;
  ASSERT_TRUE(exchange_.ChangeRow("Quote", stop, {{"catalyst", "1"}}, &error)) << error;
  EXPECT_EQ(Level("B", "95.00000"), "30");
  ASSERT_TRUE(exchange_.ChangeRow("Quote", stop, {{"catalyst", "0"}}, &error)) << error;
  EXPECT_EQ(Level("B", "95.00000"), "none");
}

TEST_F(AggregateLevelsTest, AQuoteOrderRestsAsAnActiveQuoteAndMakesItsLevel) {
  TestQuoteOrder quote;
  quote.price = "104.25";
  quote.qty = "15";
  const std::string body = quote.Body();

  SandboxReply reply;
  ASSERT_TRUE(exchange_.Handle({"ROOT.BackServ", "ALFA@trader1.GUI3", 0, kMsgQuoteOrder, 13, body}, true, reply));
  exchange_.AfterReply();
  const ReplyRecord answer = ReadReplyRecord(reply);
  ASSERT_EQ(answer.status, 0) << answer.text1;
  EXPECT_EQ(exchange_.CellText("Quote", answer.id, "catalyst"), "1");
  EXPECT_EQ(Level("A", "104.25000"), "15");
}

}  // namespace
