/*
 * Drives a SandboxExchange directly, without a bus. A test builds a message body, hands it to
 * Handle under a sender's address, and checks the reply, the table cells, the messages caught in
 * the outbox and the lines caught in the log. In a transaction reply status 0 means taken and 1
 * refused, with the reason in text1. The sender's address decides which firm and workstation act,
 * and many refusals come from setting it against the body or the stored row. Each test loads the
 * demo tables afresh, so the fixed row ids and names belong to that data.
 */
#include "sandbox/CellValues.h"
#include "sandbox/SandboxExchange.h"
#include "sandbox/tests/SandboxTestSupport.h"

#include "link/MsgRecord.h"
#include "link/TransactionXml.h"
#include "link/Transactions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The default sender: firm ALFA before the '@', workstation trader1 up to the dot. The exchange
// takes the workstation of new orders and reports from here.
constexpr const char* kTxnClient = "ALFA@trader1.GUI3";

// A limit change body: layout "cc1%1%1111%1%11".
std::string LimitBody(const std::string& mine, const std::string& contra, const std::string& total) {
  // Each sign of the layout is one Put: c a text, 1 a single byte, % a packed decimal. The fields
  // carry no names, so their order is the whole contract. The first decimal is the one that ends
  // up in total_vol; it is signed, so "-10.00" can be sent.
  BodyWriter b;
  b.PutText(mine);
  b.PutText(contra);
  b.Put1(0);
  b.PutBlock(Bcd(total, 26, 2, true));
  b.Put1(1);
  b.PutBlock(Bcd("0", 26, 2, true));
  b.Put1(1);
  b.Put1(1);
  b.Put1(0);
  b.Put1(1);
  b.PutBlock(Bcd("0", 26, 2, true));
  b.Put1(1);
  b.PutBlock(Bcd("0", 26, 2, true));
  b.Put1(0);
  b.Put1(0);
  return b.Take();
}

// The instrument and kind of a report: type_ext ' ' a trade, 'R' a repo; a repo's new repurchase date
// ("" none).
struct ReportKind {
  char typeExt = ' ';
  // The id and the name must belong to the same instrument, so a test that changes one changes
  // both, as in 3 with BOND26.
  std::uint32_t issueId = 1;
  const char* issue = "NWND";
  const char* newDate = "";
};

// A trade report body (layout "141114cc44%%%1t1%%%1cc44c14ctc4c") of ALFA with BETA (contra id 2);
// `action` N reports, any other answers the trade `id`.
std::string TradeBody(char action, std::uint32_t id, std::uint8_t status, char type = 'B', const char* scheme = "",
                      std::uint32_t contraId = 2, const ReportKind& kind = {}) {
  // In this layout 4 is a four-byte number and t a moment. The reporting firm is written as ALFA
  // whoever sends the body. That matters for a new report, which is refused from another firm; the
  // answers of BETA are taken with the same ALFA block.
  BodyWriter b;
  b.Put1(static_cast<unsigned char>(action));
  b.Put4(id);
  b.Put1(static_cast<unsigned char>(type));
  b.Put1(static_cast<unsigned char>(kind.typeExt));
  b.Put1(status);
  b.Put4(kind.issueId);
  b.PutText(kind.issue);
  b.PutText("US0000000017");
  b.Put4(0);
  b.Put4(0);
  b.PutBlock(Bcd("101.5", 16, 5));
  b.PutBlock(Bcd("10", 16, 0));
  // The volume agrees with the two fields before it: 101.5 times 10 is 1015.
  b.PutBlock(Bcd("1015", 26, 2, true));
  b.Put1(' ');
  // Stays all zero when no new date is given, which is the null moment that reads back as
  // 0000/00/00. The new price further down follows the same test: 101.75 with a date, 0 without.
  MomentBytes newDate{};
  if (*kind.newDate) MomentBytesFromText(kind.newDate, newDate);
  b.PutMoment(newDate);
  b.Put1(0);
  b.PutBlock(Bcd("1", 16, 6));
  b.PutBlock(Bcd(*kind.newDate ? "101.75" : "0", 16, 5));
  b.PutBlock(Bcd("0", 16, 5));
  // This is the sender's own action field, not the message action in the first byte. It is 'N' for
  // a new report and 'A' for any answer, so a cancel sent with 'D' also leaves an "A" in the
  // sender's action column.
  b.Put1(action == 'N' ? 'N' : 'A');
  b.PutText("USD");
  b.PutText("USD");
  b.Put4(0);
  b.Put4(1);
  b.PutText("ALFA");
  b.Put1(0);
  b.Put4(contraId);
  b.PutText(scheme);
  MomentBytes delivery{};
  MomentBytesFromText("2026/12/16", delivery);
  b.PutMoment(delivery);
  b.PutText("negotiated");
  b.Put4(0);
  b.PutText("ALF01");
  return b.Take();
}

// A rights change body: layout "144c4c11".
std::string RightsBody(char action, std::uint32_t id, std::uint32_t firmId, const char* firm, char sale, char purchase) {
  // The issue is fixed at id 5, IPO27; only the record, the firm and the two rights vary. A new
  // record is sent with action 'N' and id 0, a change with 'U' and the record's id.
  BodyWriter b;
  b.Put1(static_cast<unsigned char>(action));
  b.Put4(id);
  b.Put4(5);
  b.PutText("IPO27");
  b.Put4(firmId);
  b.PutText(firm);
  b.Put1(static_cast<unsigned char>(sale));
  b.Put1(static_cast<unsigned char>(purchase));
  return b.Take();
}

class TransactionServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exchange_.SetLog(log_.Sink());
    // A fatal failure inside a helper only returns from the helper. The macro passes it on, so no
    // test runs on half-loaded tables.
    ASSERT_NO_FATAL_FAILURE(LoadDemoExchange(exchange_));
  }

  // Runs one transaction: Handle, then AfterReply, then the reply record is decoded. Tests look at
  // the outbox only after both calls. Inside it stands EXPECT and not ASSERT because the function
  // returns a value, and a fatal assertion needs a void function.
  ReplyRecord Send(const std::string& to, std::uint16_t type, const std::string& body, const std::string& from = kTxnClient) {
    SandboxReply reply;
    EXPECT_TRUE(exchange_.Handle({to, from, 0, type, 13, body}, true, reply));
    exchange_.AfterReply();
    return ReadReplyRecord(reply);
  }

  // Opens a quote stream with the same issue at both ends of the key range, then throws the
  // messages of the opening away, so that the next Take holds only later changes. A test that
  // decodes rows must name these columns in this order.
  void OpenQuotes(std::uint32_t id, const std::string& issue) {
    SandboxReply reply;
    exchange_.Handle({".ds", kTxnClient, 0, kMsgDsOpen, 8,
                      OpenBody(id, 1, "Quote", "issue_name,firm_name,wks,price,qty,memo,type", "issue_name", issue, issue)},
                     true, reply);
    exchange_.AfterReply();
    outbox_.Take();
  }

  RecordingOutbox outbox_;
  // Declared after outbox_, which it takes in its constructor: members are built in the order of
  // declaration and destroyed in reverse.
  SandboxExchange exchange_{outbox_};
  LogRecorder log_;
};

TEST_F(TransactionServerTest, NewOrderIsAnsweredAndComesBackThroughTheQuoteStream) {
  OpenQuotes(5, "NWND");
  const ReplyRecord reply = Send("ROOT.BackServ", kMsgOrder, TestOrder().Body());
  ASSERT_TRUE(reply.ok);
  EXPECT_EQ(reply.status, 0);
  EXPECT_NE(reply.code, 201u);
  ASSERT_NE(reply.id, 0u);

  const std::vector<SandboxMessage> sent = outbox_.Take();
  // A single change is also wrapped in a begin and an end message, so one new order makes three
  // messages, with the row in the middle.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].type, kMsgDsReplBegin);
  EXPECT_EQ(sent[1].type, kMsgDsInsert);
  EXPECT_EQ(sent[2].type, kMsgDsReplEnd);
  // The row holds only values, so the names given here must repeat the list of OpenQuotes. With
  // another order the decimals and texts would be read from the wrong places.
  const DecodedRow row = DecodeRow(*FindTableShape("Quote"), {"issue_name", "firm_name", "wks", "price", "qty", "memo", "type"},
                                   sent[1].body);
  ASSERT_TRUE(row.ok);
  // The row in the stream has the id given in the reply; this is how a client can tell which quote
  // came from its own order.
  EXPECT_EQ(row.rowId, reply.id);
  EXPECT_EQ(row.values[0], "NWND");
  EXPECT_EQ(row.values[1], "ALFA");
  EXPECT_EQ(row.values[2], "trader1");
  EXPECT_EQ(BcdToText(row.values[3], 16, 5, false), "100.50000");
  EXPECT_EQ(BcdToText(row.values[4], 16, 0, false), "25");
  EXPECT_EQ(row.values[5], "sandbox order");
  EXPECT_EQ(row.values[6], "B");
}

TEST_F(TransactionServerTest, ReplaceDeactivateRestoreAndDeleteWalkAnOrderThroughItsLife) {
  const ReplyRecord created = Send("ROOT.BackServ", kMsgOrder, TestOrder().Body());
  ASSERT_EQ(created.status, 0);
  const std::uint32_t id = created.id;

  // A replace names the order by id and keeps it: the same Quote row is read again below with the
  // new price and size.
  TestOrder replace;
  replace.action = 'U';
  replace.id = id;
  replace.price = "100.75";
  replace.qty = "30";
  ASSERT_EQ(Send("ROOT.BackServ", kMsgOrder, replace.Body()).status, 0);
  EXPECT_EQ(exchange_.CellText("Quote", id, "price"), "100.75000");
  EXPECT_EQ(exchange_.CellText("Quote", id, "qty"), "30");

  // Deactivating takes the row out of Quote and leaves one in SaveOrder. The saved row has an id
  // of its own and points back through quoteID, so it has to be found by that column.
  TestOrder deactivate;
  deactivate.action = 'S';
  deactivate.id = id;
  ASSERT_EQ(Send("ROOT.BackServ", kMsgOrder, deactivate.Body()).status, 0);
  // CellText gives an empty optional when there is no such cell, so this says that the quote has
  // gone.
  EXPECT_FALSE(exchange_.CellText("Quote", id, "price"));
  const std::vector<std::uint32_t> saved = exchange_.FindRows("SaveOrder", "quoteID", std::to_string(id));
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(exchange_.CellText("SaveOrder", saved[0], "price"), "100.75000");

  // The order comes back with what the restore carries: the trader may have edited it.
  TestOrder restore;
  // The restore names the old quote id, not the id of the SaveOrder row. The live order is then
  // taken from the reply's id, and the rest of the test uses only that one.
  restore.action = 'R';
  restore.id = id;
  restore.price = "99.5";
  restore.qty = "40";
  restore.memo = "edited";
  const ReplyRecord restored = Send("ROOT.BackServ", kMsgOrder, restore.Body());
  ASSERT_EQ(restored.status, 0);
  EXPECT_EQ(exchange_.CellText("Quote", restored.id, "price"), "99.50000");
  EXPECT_EQ(exchange_.CellText("Quote", restored.id, "qty"), "40");
  EXPECT_EQ(exchange_.CellText("Quote", restored.id, "memo"), "edited");
  EXPECT_EQ(exchange_.CellText("Quote", restored.id, "issue_name"), "NWND");
  // The saved row is used up by the restore, so the same order cannot be restored from it a second
  // time.
  EXPECT_TRUE(exchange_.FindRows("SaveOrder", "quoteID", std::to_string(id)).empty());

  TestOrder remove;
  remove.action = 'D';
  remove.id = restored.id;
  ASSERT_EQ(Send("ROOT.BackServ", kMsgOrder, remove.Body()).status, 0);
  EXPECT_FALSE(exchange_.CellText("Quote", restored.id, "price"));
  EXPECT_EQ(Send("ROOT.BackServ", kMsgOrder, remove.Body()).status, 1) << "a second delete finds nothing";
}

// The saved order keeps no catalyst: a restored order is the plain order the restore says it is, not a
// stop order waiting for a price.
TEST_F(TransactionServerTest, ARestoredPlainOrderComesBackPlain) {
  TestOrder plain;
  plain.catalyst = 1;
  const ReplyRecord created = Send("ROOT.BackServ", kMsgOrder, plain.Body());
  ASSERT_EQ(created.status, 0);
  ASSERT_EQ(exchange_.CellText("Quote", created.id, "catalyst"), "1");

  // Copied from the plain order so that catalyst 1 travels in this body and in the restore body. A
  // fresh TestOrder would not carry the value that the last check looks for.
  TestOrder deactivate = plain;
  deactivate.action = 'S';
  deactivate.id = created.id;
  ASSERT_EQ(Send("ROOT.BackServ", kMsgOrder, deactivate.Body()).status, 0);

  TestOrder restore = plain;
  restore.action = 'R';
  restore.id = created.id;
  const ReplyRecord restored = Send("ROOT.BackServ", kMsgOrder, restore.Body());
  ASSERT_EQ(restored.status, 0);
  EXPECT_EQ(exchange_.CellText("Quote", restored.id, "catalyst"), "1");
}

TEST_F(TransactionServerTest, MalformedOrWrongBodiesAreAnsweredWithAnErrorAndChangeNothing) {
  const std::string order = TestOrder().Body();
  std::string badNibble = order;
  // Steps from the issue name into the price: NWND with its end byte 5, an empty i_code 1, the
  // firm id 4, ALFA with its end byte 5, one byte more, then 7 to the last of the price's 8 bytes.
  // The two halves of 0xAB are 10 and 11, which are no decimal digits. A change to the order
  // layout or to these texts moves the place.
  badNibble[order.find("NWND") + 5 + 1 + 4 + 5 + 1 + 7] = static_cast<char>(0xAB);  // inside price
  TestOrder unknownAction;
  unknownAction.action = 'Z';
  TestOrder unknownIssue;
  unknownIssue.issue = "NOPE";
  TestOrder wrongSide;
  wrongSide.side = 'X';
  // Each body has one thing wrong, and its reason must appear in the reply. The short order lacks
  // only its last byte, which shows that a body has to be complete to the end.
  const struct {
    const char* name;
    std::uint16_t type;
    std::string body;
    const char* reason;
  } cases[] = {
      {"empty order", kMsgOrder, "", "Malformed order body"},
      {"order cut short", kMsgOrder, order.substr(0, order.size() - 1), "Malformed order body"},
      {"order with a bad decimal digit", kMsgOrder, badNibble, "bad decimal"},
      {"unknown order action", kMsgOrder, unknownAction.Body(), "Unknown order action"},
      {"unknown instrument", kMsgOrder, unknownIssue.Body(), "Unknown instrument NOPE"},
      {"unknown side", kMsgOrder, wrongSide.Body(), "Unknown order side"},
      {"quote order of garbage", kMsgQuoteOrder, std::string("\xff\x01\x02", 3), "Malformed quote order body"},
      {"trade report cut short", kMsgTrade, std::string(20, 'N'), "Malformed trade body"},
      {"limit of garbage", kMsgSetLimit, std::string(70, '\x7f'), "Malformed limit body"},
      {"limit for an unknown firm", kMsgSetLimit, LimitBody("ALFA", "ALF", "1.00"), "Unknown firm ALF"},
      {"repo order empty", kMsgRepoOrder, "", "Malformed repo order body"},
      {"workstation empty", kMsgWorkstation, "", "Malformed workstation body"},
      {"withdrawal empty", kMsgAssetOut, "", "Malformed asset withdrawal body"},
      {"envelope without headers", kMsgSignedEnvelope, "<MsgOrder>", "Malformed envelope"},
      {"unknown type", 4711, "x", "Unknown transaction type 4711"},
  };
  // Counted once before the whole table of cases; the check after the loop then shows that none of
  // them added or removed a quote.
  const std::size_t quotes = exchange_.RowCount("Quote");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReplyRecord reply = Send("ROOT.BackServ", c.type, c.body);
    // A refusal still comes as a full reply record, with status 1 and a text. This is asserted
    // first because the other fields mean nothing if the record could not be decoded.
    ASSERT_TRUE(reply.ok) << "the reply record itself is well formed";
    EXPECT_EQ(reply.status, 1);
    EXPECT_NE(reply.text1.find(c.reason), std::string::npos) << reply.text1;
  }
  EXPECT_EQ(exchange_.RowCount("Quote"), quotes);
  EXPECT_TRUE(outbox_.Take().empty());
}

std::string Envelope(std::uint32_t type, const std::string& text) {
  // Each header is a name and a value, both ended by '~', on a line of its own, and the line "~~"
  // ends the headers. PTYPE tells the exchange how to read the text that follows.
  std::string envelope = "PSTART~\r\nTO~ROOT.master~\r\nUID~AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA~\r\nPTYPE~" +
                         std::to_string(type) + "~\r\nCID~NoCID~\r\nTYPE~PSIGNED~\r\nSIGN~XXXX~\r\n~~\r\n" + text;
  // The closing zero byte is part of the body. It is pushed on separately because appending a
  // string literal stops before its zero.
  envelope.push_back('\0');
  return envelope;
}

TEST_F(TransactionServerTest, SignedOrderEnvelopeIsAppliedFromItsTextForm) {
  // The memo holds "<order>" as it is, without escapes. The value must therefore be read up to its
  // own closing tag; a reader that stopped at the next '<' would cut it to "signed ".
  const char* xml =
      "<MsgOrder>\n<msg_action>N</msg_action>\n<id>0</id>\n<type>A</type>\n<issueID>2</issueID>\n"
      "<issue_name>ACME</issue_name>\n<i_code></i_code>\n<firmID>2</firmID>\n<firm_name>BETA</firm_name>\n"
      "<type_wks>0</type_wks>\n<price>55.25000</price>\n<qty>40</qty>\n<res_qty>0</res_qty>\n<paycond>E</paycond>\n"
      "<memo>signed <order></memo>\n<ext_id>0</ext_id>\n<settl_pair>BET01</settl_pair>\n<quote_order>0</quote_order>\n"
      "<order_type>0</order_type>\n<catalyst>0</catalyst>\n<all_non>0</all_non>\n<act_price>0.00000</act_price>\n"
      "<max_asset>0.00</max_asset>\n<mm>0</mm>\n<leave>1</leave>\n<visible>1</visible>\n<e_s>0</e_s>\n</MsgOrder>\n";
  // The firm in the text is BETA, so the sender has to be BETA as well. The workstation is not in
  // the text and comes from the address, which gives trader2.
  const ReplyRecord reply = Send("ROOT.check", kMsgSignedEnvelope, Envelope(kMsgOrderSigned, xml), "BETA@trader2.GUI3");
  ASSERT_EQ(reply.status, 0) << reply.text1;
  EXPECT_EQ(exchange_.CellText("Quote", reply.id, "price"), "55.25000");
  EXPECT_EQ(exchange_.CellText("Quote", reply.id, "type"), "A");
  EXPECT_EQ(exchange_.CellText("Quote", reply.id, "memo"), "signed <order>");
  EXPECT_EQ(exchange_.CellText("Quote", reply.id, "wks"), "trader2");

  // The right element with no fields in it is refused: a missing field is an error and is not
  // filled with a default.
  const ReplyRecord missingField = Send("ROOT.check", kMsgSignedEnvelope, Envelope(kMsgOrderSigned, "<MsgOrder>\n</MsgOrder>\n"));
  EXPECT_EQ(missingField.status, 1);
}

// The workstation's own composers: an order as the order dialogs fill it, plain and as the text form
// that is signed.
MsgOrder WorkstationOrder() {
  // InitMsgOrder gives the record its starting values, and the lines below set what a dialog would
  // fill. The firm is GAMMA with id 3, so the order has to be sent from a GAMMA address.
  MsgOrder order;
  InitMsgOrder(order);
  order.msg_action = 'N';
  order.type = 'B';
  order.issueID = 6;
  CopyFixedText(order.issue_name, "GULD28", sizeof order.issue_name);
  order.firmID = 3;
  CopyFixedText(order.firm_name, "GAMMA", sizeof order.firm_name);
  // The packed text must be exactly as long as the field: 16 digits make 8 bytes. 210.75 with five
  // decimals is packed as the digits 0000000021075000.
  std::memcpy(order.price, Bcd("210.75", 16, 5).data(), sizeof order.price);
  std::memcpy(order.qty, Bcd("15", 16, 0).data(), sizeof order.qty);
  order.paycond = 'U';
  // The memo has '<', '&' and quotes on purpose: they mean something in markup, so the text form
  // must bring them through unchanged.
  CopyFixedText(order.memo, "a<b & \"c\"", sizeof order.memo);
  CopyFixedText(order.settl_pair, "GAM01", sizeof order.settl_pair);
  order.leave = 1;
  order.visible = 1;
  return order;
}

TEST_F(TransactionServerTest, OrderComposedByTheWorkstationIsAppliedPlainAndSigned) {
  const MsgOrder order = WorkstationOrder();
  MsgRecord record;
  // The record is cleared before the composer fills it and freed afterwards. The body is copied
  // into a string in between, because the record's bytes must not be used after FreeMsgRecord.
  ClearMsgRecord(record);
  ASSERT_EQ(ComposeMsgOrder(order, record), kResultOk);
  const std::string body(reinterpret_cast<const char*>(record.body), record.length);
  FreeMsgRecord(record);
  const ReplyRecord plain = Send("ROOT.BackServ", kMsgOrder, body, "GAMMA@trader3.GUI3");
  ASSERT_EQ(plain.status, 0) << plain.text1;
  EXPECT_EQ(exchange_.CellText("Quote", plain.id, "price"), "210.75000");
  EXPECT_EQ(exchange_.CellText("Quote", plain.id, "memo"), "a<b & \"c\"");

  char xml[kMsgOrderXmlBuffer];
  ASSERT_GT(FormatMsgOrderXml(order, xml), 0);
  const ReplyRecord signedOrder = Send("ROOT.check", kMsgSignedEnvelope, Envelope(kMsgOrderSigned, xml), "GAMMA@trader3.GUI3");
  ASSERT_EQ(signedOrder.status, 0) << signedOrder.text1;
  // The same order was sent twice, once as bytes and once as text, and made two quotes. Comparing
  // them column by column shows that both forms carry the same fields, whatever the values are.
  for (const char* column : {"issue_name", "firm_name", "wks", "price", "qty", "memo", "type", "settl_pair", "paycond"})
    EXPECT_EQ(exchange_.CellText("Quote", signedOrder.id, column), exchange_.CellText("Quote", plain.id, column)) << column;
}

TEST_F(TransactionServerTest, EnvelopeTestAndSignatureTestAreAnsweredOk) {
  // A test envelope is answered with "OK" and makes no order. The two messages after it leave the
  // envelope out: the test record itself, and a lone blank under the envelope's type.
  const ReplyRecord test = Send("ROOT.check", kMsgSignedEnvelopeTest,
                          Envelope(kMsgCryptoTest, "<MsgCryptoTest>\n<dummy> </dummy>\n</MsgCryptoTest>\n"));
  EXPECT_EQ(test.status, 0);
  EXPECT_EQ(test.text1, "OK");
  EXPECT_EQ(Send("ROOT.master", kMsgCryptoTest, " ").text1, "OK");
  // A workstation that signs nothing sends the test record itself as the envelope test.
  const ReplyRecord unsignedTest = Send("ROOT.master", kMsgSignedEnvelopeTest, " ");
  EXPECT_EQ(unsignedTest.status, 0);
  EXPECT_EQ(unsignedTest.text1, "OK");
  // Anything else that is no envelope is refused.
  const ReplyRecord garbage = Send("ROOT.master", kMsgSignedEnvelopeTest, "  ");
  EXPECT_EQ(garbage.status, 1);
  EXPECT_EQ(garbage.text1, "Malformed envelope");
}

TEST_F(TransactionServerTest, LimitChangeUpdatesThePairsRowOrAddsOne) {
  const std::size_t limits = exchange_.RowCount("Limit");
  const ReplyRecord changed = Send("ROOT.BackServ", kMsgSetLimit, LimitBody("ALFA", "BETA", "2500000.50"));
  ASSERT_EQ(changed.status, 0);
  // The pair ALFA and BETA already has row 1, so that row is changed and the count stays. GAMMA
  // and BETA have none, so the next message adds a row. The order of the pair counts, the sender's
  // own firm first.
  EXPECT_EQ(changed.id, 1u);
  EXPECT_EQ(exchange_.CellText("Limit", 1, "total_vol"), "2500000.50");
  EXPECT_EQ(exchange_.RowCount("Limit"), limits);
  const ReplyRecord added = Send("ROOT.BackServ", kMsgSetLimit, LimitBody("GAMMA", "BETA", "-10.00"), "GAMMA@trader3.GUI3");
  ASSERT_EQ(added.status, 0);
  EXPECT_EQ(exchange_.CellText("Limit", added.id, "total_vol"), "-10.00");
  EXPECT_EQ(exchange_.RowCount("Limit"), limits + 1);
}

TEST_F(TransactionServerTest, ReportedTradeIsAddedAndItsAnswerChangesItsStatus) {
  const ReplyRecord reported = Send("ROOT.BackServ", kMsgTrade, TradeBody('N', 0, 1));
  // The report is entered with id 0 and gets its id in the reply. The body names the other firm by
  // id 2 only, and the exchange fills in the name BETA.
  ASSERT_EQ(reported.status, 0) << reported.text1;
  EXPECT_EQ(exchange_.CellText("Trade", reported.id, "conf_name"), "BETA");
  EXPECT_EQ(exchange_.CellText("Trade", reported.id, "init_wks"), "trader1");
  EXPECT_EQ(exchange_.CellText("Trade", reported.id, "status"), "1");
  const ReplyRecord answered = Send("ROOT.BackServ", kMsgTrade, TradeBody('A', reported.id, 2), "BETA@trader2.GUI3");
  ASSERT_EQ(answered.status, 0);
  EXPECT_EQ(exchange_.CellText("Trade", reported.id, "status"), "2");
  // The answering workstation comes from the address of BETA's message. The entering side keeps
  // trader1, so an answer must not write over the block of the other firm.
  EXPECT_EQ(exchange_.CellText("Trade", reported.id, "conf_wks"), "trader2");
  EXPECT_EQ(exchange_.CellText("Trade", reported.id, "init_wks"), "trader1");
}

// A market flag body as the Reports page composes it: layout "41".
std::string MarketFlagBody(std::uint32_t id, std::uint8_t market) {
  // Five bytes in all: the trade id in four and the market in one. The body cut to 4 bytes in the
  // test below therefore has a whole id and no market.
  return Composed(ComposeMsgTradeMarketFlag, MsgTradeMarketFlag{id, market});
}

TEST_F(TransactionServerTest, MarketFlagSetsTheMarketOfAReportOfTheFirmOnly) {
  // Trade 1 is ALFA's as initiator, 2 as confirmer; 3 is between BETA and GAMMA.
  const ReplyRecord initiator = Send("ROOT.BackServ", kMsgTradeMarketFlag, MarketFlagBody(1, 2));
  ASSERT_EQ(initiator.status, 0) << initiator.text1;
  EXPECT_EQ(initiator.id, 1u);
  EXPECT_EQ(exchange_.CellText("Trade", 1, "market"), "2");
  ASSERT_EQ(Send("ROOT.BackServ", kMsgTradeMarketFlag, MarketFlagBody(2, 255)).status, 0) << "the core judges the value";
  EXPECT_EQ(exchange_.CellText("Trade", 2, "market"), "255");

  const struct {
    const char* name;
    std::string body;
    const char* reason;
  } refused[] = {
      {"unknown trade", MarketFlagBody(4711, 1), "Trade 4711 not found"},
      {"another firms' trade", MarketFlagBody(3, 1), "is not the logged-in firm's"},
      {"body cut short", MarketFlagBody(1, 1).substr(0, 4), "Malformed market flag body"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const ReplyRecord reply = Send("ROOT.BackServ", kMsgTradeMarketFlag, c.body);
    EXPECT_EQ(reply.status, 1);
    EXPECT_NE(reply.text1.find(c.reason), std::string::npos) << reply.text1;
  }
  // The refused messages left both trades alone: 3 never got a market, and 1 still has the 2 set
  // above although the cut body named it.
  EXPECT_EQ(exchange_.CellText("Trade", 3, "market"), "0");
  EXPECT_EQ(exchange_.CellText("Trade", 1, "market"), "2");
}

// A step's outcome in the report tables below: refused as the other firm's step (said in the reply and
// logged), where nullptr is refused as a step the status does not allow.
const char* const kOtherFirms = "the other firm's";

// A refused step says why; the other firm's step is also a line of the exchange's log.
void ExpectRefused(const ReplyRecord& answer, const char* outcome, char action, const char* status, const char* what,
                   std::size_t logLines, const LogRecorder& log) {
  EXPECT_EQ(answer.status, 1) << answer.text1;
  // Compares the pointers, not the texts. The step tables must therefore use the constant
  // kOtherFirms itself; a literal with the same words might be taken for the other kind of
  // refusal.
  if (outcome == kOtherFirms) {
    // The status in the text is the one before the step. For a 'D' on a trade in status 4 the
    // reply must read: Action 'D' on a trade in status 4 is the other firm's to take.
    EXPECT_EQ(answer.text1, std::string("Action '") + action + "' on a " + what + " in status " + status +
                                " is the other firm's to take");
    // Asserted, because the next line takes the last element and needs the list not to be empty.
    ASSERT_EQ(log.Lines().size(), logLines + 1);
    EXPECT_NE(log.Lines().back().find("refused: '" + answer.text1 + "'"), std::string::npos) << log.Lines().back();
  } else {
    // A step that the status does not allow is only answered. It adds no log line, unlike a step
    // that belongs to the other firm.
    EXPECT_NE(answer.text1.find(std::string("does not apply to a ") + what), std::string::npos) << answer.text1;
    EXPECT_EQ(log.Lines().size(), logLines);
  }
}

TEST_F(TransactionServerTest, ReportStartsInTheStatusOfItsSchemeAndEveryActionMovesItOneStep) {
  const char* const kAlfa = "ALFA@trader1.GUI3";
  const char* const kBeta = "BETA@trader2.GUI3";
  struct Step {
    char action;
    const char* sender;
    const char* status;  // after the step; kOtherFirms or nullptr: refused, nothing changes
  };
  // Each case enters one report as ALFA and then walks it through its steps. In "the confirmer
  // cancels first" the status goes from 1 to 2 when BETA affirms and to 4 when BETA asks to
  // cancel; BETA's second 'D' is refused, and ALFA's 'D' ends it at 5. When ALFA asks first, the
  // status in between is 3 instead of 4.
  const struct {
    const char* name;
    char type;
    const char* scheme;
    // 2 is BETA, 0 stands with the clearing counterparty, and 1 is ALFA itself. With 1 the firm is
    // both sides, so steps that are refused to one side elsewhere are allowed.
    std::uint32_t contraId;
    const char* first;
    std::vector<Step> steps;
  } cases[] = {
      {"negotiated, affirmed, then cancelled by both", 'B', "", 2, "1",
       {{'T', kBeta, nullptr}, {'A', kBeta, "2"}, {'A', kBeta, nullptr}, {'D', kAlfa, "3"}, {'D', kBeta, "5"}}},
      {"negotiated, the confirmer cancels first", 'B', "", 2, "1",
       {{'A', kBeta, "2"}, {'D', kBeta, "4"}, {'D', kBeta, kOtherFirms}, {'D', kAlfa, "5"}}},
      // One side alone never completes or cancels a trade.
      {"negotiated, affirmed by the firm that entered it", 'B', "", 2, "1", {{'A', kAlfa, kOtherFirms}}},
      {"negotiated, its cancel answered by the firm that asked", 'B', "", 2, "1",
       {{'A', kBeta, "2"}, {'D', kAlfa, "3"}, {'D', kAlfa, kOtherFirms}}},
      {"HVN, affirmed by the firm that entered it", 'B', "HVN", 2, "14", {{'A', kAlfa, kOtherFirms}}},
      {"LOA, affirmed by the firm that entered it", 'B', "LOA", 2, "32", {{'A', kAlfa, kOtherFirms}}},
      {"negotiated, withdrawn by the firm it names", 'B', "", 2, "1", {{'D', kBeta, kOtherFirms}, {'A', kBeta, "2"}}},
      {"negotiated with the firm itself, both steps its own", 'B', "", 1, "1", {{'A', kAlfa, "2"}, {'D', kAlfa, "3"}, {'D', kAlfa, "5"}}},
      {"negotiated and deleted", 'B', "", 2, "1", {{'D', kAlfa, "11"}}},
      {"to the clearing counterparty", 'C', "", 0, "12", {{'A', kAlfa, nullptr}, {'D', kAlfa, "11"}}},
      {"HVN", 'B', "HVN", 2, "14", {{'A', kBeta, "18"}}},
      {"LOA", 'B', "LOA", 2, "32", {{'A', kBeta, "33"}}},
      // The named firm affirms a T+N report and answers its stage; once both have affirmed it (EOM)
      // either firm moves it on, and only the entering firm takes its stage back.
      {"T+N through its stages", 'B', "T+N", 2, "24",
       {{'A', kBeta, nullptr}, {'T', kAlfa, kOtherFirms}, {'T', kBeta, "25"}, {'D', kAlfa, nullptr}, {'T', kAlfa, "26"},
        {'D', kBeta, kOtherFirms}, {'D', kAlfa, "25"}, {'T', kBeta, "26"}, {'T', kAlfa, kOtherFirms}, {'T', kBeta, "18"},
        {'T', kBeta, nullptr}}},
      {"T+N withdrawn only by the firm that entered it", 'B', "T+N", 2, "24", {{'D', kBeta, kOtherFirms}, {'D', kAlfa, "11"}}},
      {"T+N with the firm itself, every stage its own", 'B', "T+N", 1, "24",
       {{'T', kAlfa, "25"}, {'T', kAlfa, "26"}, {'D', kAlfa, "25"}, {'T', kAlfa, "26"}, {'T', kAlfa, "18"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReplyRecord reported = Send("ROOT.BackServ", kMsgTrade, TradeBody('N', 0, 1, c.type, c.scheme, c.contraId), kAlfa);
    ASSERT_EQ(reported.status, 0) << reported.text1;
    EXPECT_EQ(exchange_.CellText("Trade", reported.id, "status"), c.first);
    // The status the trade should have at this point. It moves only with a step that is taken, so
    // after a refusal the check at the end of the loop demands the old status.
    std::string status = c.first;
    for (const Step& step : c.steps) {
      SCOPED_TRACE(std::string(1, step.action) + " from " + step.sender);
      const std::size_t logged = log_.Lines().size();
      // The body says status 9, which no step leads to, and always has type 'B', no scheme and
      // contra id 2, also for a T+N or clearing report. The outcome has to come from the stored
      // trade and the action, not from these fields.
      const ReplyRecord answer = Send("ROOT.BackServ", kMsgTrade, TradeBody(step.action, reported.id, 9), step.sender);
      if (step.status == nullptr || step.status == kOtherFirms)
        ExpectRefused(answer, step.status, step.action, status.c_str(), "trade", logged, log_);
      else
        EXPECT_EQ(answer.status, 0) << answer.text1;
      if (step.status && step.status != kOtherFirms) status = step.status;
      EXPECT_EQ(exchange_.CellText("Trade", reported.id, "status"), status);
    }
  }
}

TEST_F(TransactionServerTest, ARepoStartsByItsInstrumentsRegimeAndWalksTheRepoStatuses) {
  const char* const kAlfa = "ALFA@trader1.GUI3";
  const char* const kBeta = "BETA@trader2.GUI3";
  // Instrument 3, BOND26, starts a repo in status 14; the case with NWND starts in 1 although its
  // body also says HVN. The instrument decides here, not the scheme in the message.
  const ReportKind hvn{'R', 3, "BOND26"};
  const ReportKind proposal{'R', 3, "BOND26", "2027/01/20"};
  struct Step {
    char action;
    const char* sender;
    const char* status;  // after the step; kOtherFirms or nullptr: refused, nothing changes
    // Some statuses are not reached by a message from either firm in these tables. The test then
    // writes the status straight into the Trade row before it sends the step.
    const char* setStatus = nullptr;  // the exchange's own move before the step
    ReportKind kind = ReportKind{'R', 3, "BOND26"};
  };
  const struct {
    const char* name;
    ReportKind kind;
    const char* first;
    // In "new terms" the exchange sets 19. BETA's 'U' and ALFA's 'M' and 'R' all leave it at 19,
    // then ALFA's 'A' gives 21, ALFA's 'D' goes back to 19, ALFA's 'A' gives 21 again, and BETA's
    // 'A' ends at 18.
    std::vector<Step> steps;
    // Last and with a default, so that the rows can leave it out. Only the case of the firm with
    // itself gives 1.
    std::uint32_t contraId = 2;
  } cases[] = {
      // The named firm affirms and proposes new terms; the entering firm accepts or rejects them, affirms
      // the second part and deletes.
      {"HVN affirmed", hvn, "14", {{'A', kAlfa, kOtherFirms}, {'U', kBeta, nullptr}, {'A', kBeta, "18"}, {'A', kBeta, nullptr}}},
      {"HVN deleted", hvn, "14", {{'D', kBeta, kOtherFirms}, {'D', kAlfa, "11"}, {'A', kBeta, nullptr}}},
      {"outside HVN", ReportKind{'R', 1, "NWND"}, "1", {{'D', kBeta, kOtherFirms}, {'D', kAlfa, "11"}}},
      {"new terms proposed, accepted, affirmed", hvn, "14",
       {{'U', kAlfa, kOtherFirms, "19", proposal}, {'U', kBeta, "19", nullptr, proposal}, {'A', kAlfa, nullptr},
        {'M', kBeta, kOtherFirms, nullptr, proposal}, {'M', kAlfa, "19", nullptr, proposal}, {'R', kBeta, kOtherFirms},
        {'R', kAlfa, "19"}, {'A', kBeta, kOtherFirms}, {'A', kAlfa, "21"}, {'D', kBeta, kOtherFirms}, {'D', kAlfa, "19"},
        {'A', kAlfa, "21"}, {'A', kAlfa, kOtherFirms}, {'A', kBeta, "18"}}},
      {"the second part", hvn, "14",
       {{'A', kBeta, kOtherFirms, "22"}, {'A', kAlfa, "23"}, {'A', kAlfa, kOtherFirms}, {'D', kBeta, kOtherFirms},
        {'D', kAlfa, "22"}, {'A', kAlfa, "23"}, {'A', kBeta, "18"}}},
      {"with the firm itself, every step its own", ReportKind{'R', 3, "BOND26"}, "14",
       {{'U', kAlfa, "19", "19", proposal}, {'M', kAlfa, "19", nullptr, proposal}, {'R', kAlfa, "19"}, {'A', kAlfa, "21"},
        {'A', kAlfa, "18"}},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReplyRecord reported =
        Send("ROOT.BackServ", kMsgTrade, TradeBody('N', 0, 1, 'B', "HVN", c.contraId, c.kind), kAlfa);
    ASSERT_EQ(reported.status, 0) << reported.text1;
    EXPECT_EQ(exchange_.CellText("Trade", reported.id, "status"), c.first);
    EXPECT_EQ(exchange_.CellText("Trade", reported.id, "type_ext"), "R");
    std::string status = c.first;
    for (const Step& step : c.steps) {
      SCOPED_TRACE(std::string(1, step.action) + " from " + step.sender);
      if (step.setStatus) {
        std::string error;
        ASSERT_TRUE(exchange_.ChangeRow("Trade", reported.id, {{"status", step.setStatus}}, &error)) << error;
        // The expected status follows the direct change, or a refused step would be compared with
        // the status from before it.
        status = step.setStatus;
      }
      const std::size_t logged = log_.Lines().size();
      // The steps go as kMsgTradeSigned while the report went as kMsgTrade, so the signed type is
      // covered by the same walk. The contra id here is 2 even for the firm trading with itself;
      // the stored trade tells who the sides are.
      const ReplyRecord answer =
          Send("ROOT.BackServ", kMsgTradeSigned, TradeBody(step.action, reported.id, 9, 'B', "HVN", 2, step.kind), step.sender);
      if (step.status == nullptr || step.status == kOtherFirms)
        ExpectRefused(answer, step.status, step.action, status.c_str(), "repo", logged, log_);
      else
        EXPECT_EQ(answer.status, 0) << answer.text1;
      const bool taken = step.status && step.status != kOtherFirms;
      if (taken) status = step.status;
      EXPECT_EQ(exchange_.CellText("Trade", reported.id, "status"), status);
      const std::string newDate = exchange_.CellText("Trade", reported.id, "new_delivery_date").value_or("?");
      // The status is 19 before and after a proposal, so it cannot show that the terms were kept.
      // The new date and the new price in the row are what prove it.
      if (taken && (step.action == 'U' || step.action == 'M')) {
        EXPECT_EQ(newDate.substr(0, 10), "2027/01/20");
        EXPECT_EQ(exchange_.CellText("Trade", reported.id, "new_price"), "101.75000");
      }
      // Rejecting leaves the status at 19 as well, but clears both terms: the date goes back to
      // the null moment and the price to zero.
      if (taken && step.action == 'R') {
        EXPECT_EQ(newDate.substr(0, 10), "0000/00/00") << "the null moment";
        EXPECT_EQ(exchange_.CellText("Trade", reported.id, "new_price"), "0.00000");
      }
    }
  }
}

TEST_F(TransactionServerTest, TheSendersBlockTakesTheAnswer) {
  // The memo "negotiated" is in every body of TradeBody. It lands in init_memo when ALFA sends it
  // and in conf_memo when BETA does, so the sender picks the block.
  const ReplyRecord reported = Send("ROOT.BackServ", kMsgTrade, TradeBody('N', 0, 1));
  ASSERT_EQ(reported.status, 0) << reported.text1;
  EXPECT_EQ(exchange_.CellText("Trade", reported.id, "init_memo"), "negotiated");
  ASSERT_EQ(Send("ROOT.BackServ", kMsgTrade, TradeBody('A', reported.id, 2), "BETA@trader2.GUI3").status, 0);
  EXPECT_EQ(exchange_.CellText("Trade", reported.id, "conf_memo"), "negotiated");
  EXPECT_EQ(exchange_.CellText("Trade", reported.id, "conf_action"), "A");
  EXPECT_EQ(exchange_.CellText("Trade", reported.id, "init_action"), "N");
  ASSERT_EQ(Send("ROOT.BackServ", kMsgTrade, TradeBody('D', reported.id, 2)).status, 0);
  // The message action was 'D', but the column takes the action field inside the body, which
  // TradeBody sets to 'A' for every answer. The status 3 below is what shows the cancel request.
  EXPECT_EQ(exchange_.CellText("Trade", reported.id, "init_action"), "A");
  EXPECT_EQ(exchange_.CellText("Trade", reported.id, "status"), "3");
}

TEST_F(TransactionServerTest, RightsChangeAddsOrChangesTheFirmsRightsInTheIssue) {
  const ReplyRecord changed = Send("ROOT.BackServ", kMsgRightSale, RightsBody('U', 1, 1, "ALFA", 'Y', 'N'));
  ASSERT_EQ(changed.status, 0) << changed.text1;
  EXPECT_EQ(exchange_.CellText("RightSale", 1, "r_sale"), "Y");
  EXPECT_EQ(exchange_.CellText("RightSale", 1, "r_purchase"), "N");
  const ReplyRecord added = Send("ROOT.BackServ", kMsgRightSale, RightsBody('N', 0, 3, "GAMMA", 'N', 'Y'), "GAMMA@trader3.GUI3");
  ASSERT_EQ(added.status, 0) << added.text1;
  EXPECT_EQ(exchange_.CellText("RightSale", added.id, "firm_name"), "GAMMA");
  // The same record and firm as in the first change, which was taken; only the 'X' is new. A right
  // must be 'Y' or 'N'.
  EXPECT_EQ(Send("ROOT.BackServ", kMsgRightSale, RightsBody('U', 1, 1, "ALFA", 'X', 'N')).status, 1);
}

TEST_F(TransactionServerTest, AnAdministratorSetsTheRightsOfAnyFirmOfTheFirmTable) {
  // An administrator is named by firm and workstation, without the ".GUI3" of the sender's
  // address.
  exchange_.SetAdministrators({"ALFA@trader1"});
  const ReplyRecord changed = Send("ROOT.BackServ", kMsgRightSale, RightsBody('U', 2, 2, "BETA", 'N', 'N'));
  ASSERT_EQ(changed.status, 0) << changed.text1;
  EXPECT_EQ(exchange_.CellText("RightSale", 2, "r_sale"), "N");
  const ReplyRecord added = Send("ROOT.BackServ", kMsgRightSale, RightsBody('N', 0, 2, "BETA", 'Y', 'N'));
  ASSERT_EQ(added.status, 0) << added.text1;
  EXPECT_EQ(exchange_.CellText("RightSale", added.id, "firmID"), "2");
  EXPECT_EQ(exchange_.CellText("RightSale", added.id, "firm_name"), "BETA");
  // The firm's id and name must agree with the Firm table.
  const ReplyRecord wrong = Send("ROOT.BackServ", kMsgRightSale, RightsBody('N', 0, 2, "GAMMA", 'Y', 'N'));
  EXPECT_EQ(wrong.status, 1);
  EXPECT_EQ(wrong.text1, "Unknown firm GAMMA");
  // The list is read anew for each message: once it is empty, the same sender can no longer change
  // record 2, which he changed a moment ago.
  exchange_.SetAdministrators({});
  EXPECT_EQ(Send("ROOT.BackServ", kMsgRightSale, RightsBody('U', 2, 2, "BETA", 'Y', 'Y')).status, 1)
      << "a trader changes only his own firm's rights";
}

// Every cell of the tables a transaction may change, to see that nothing changed.
std::string Snapshot(const SandboxExchange& exchange) {
  std::string all;
  for (const char* table : {"Quote", "SaveOrder", "Trade", "Limit", "RepoQuotes", "Workstation", "AssetIO", "RightSale"}) {
    const TableShape* shape = FindTableShape(table);
    // Goes 10 ids past the row count, because ids need not be without gaps and a row added by
    // mistake would get a higher id. A cell that does not exist gives "-", and the '|' keeps
    // neighbouring cells from running together, so that "ab","c" differs from "a","bc".
    for (std::uint32_t id = 1; id <= exchange.RowCount(table) + 10; ++id)
      for (const ColumnShape& column : shape->columns) all += exchange.CellText(table, id, column.name).value_or("-") + '|';
  }
  return all;
}

// A transaction is its session's firm's: a body naming another firm or workstation, or one that
// acts on another firm's order, trade or record, is refused with the reason and a log line, and
// changes nothing.
TEST_F(TransactionServerTest, TransactionNamingOrTouchingAnotherFirmIsRefusedAndLogged) {
  constexpr const char* kBeta = "BETA@trader2.GUI3";
  // Left at its defaults, which name ALFA; the wrong part is that BETA sends it.
  TestOrder namesAlfa;
  // Names ALFA by id alone, with the name left empty, so a check of the name only would let it
  // through.
  TestOrder namesAlfasId;
  namesAlfasId.firmId = 1;
  namesAlfasId.firm = "";
  // The firm name is empty, so these orders do not fail for what they name. What must stop them is
  // that the stored order 1 belongs to another firm.
  const auto onAlfasOrder = [](char action, std::uint32_t id) {
    TestOrder order;
    order.action = action;
    order.id = id;
    order.firm = "";
    return order.Body();
  };
  MsgQuoteOrder quote{};
  quote.msg_action = 'N';
  quote.type = 'B';
  quote.issueID = 1;
  quote.firmID = 1;
  // A repo order that BETA could send for itself. Each of the two copies below changes one thing,
  // the firm or the workstation, so each refusal has one possible cause.
  MsgRepoOrder repo{};
  repo.msg_action = 'N';
  repo.firmID = 2;
  CopyFixedText(repo.firm_name, "BETA", sizeof repo.firm_name);
  std::memcpy(repo.volume, Bcd("0", 26, 2, true).data(), sizeof repo.volume);
  MsgRepoOrder repoForAlfa = repo;
  repoForAlfa.firmID = 1;
  CopyFixedText(repoForAlfa.firm_name, "ALFA", sizeof repoForAlfa.firm_name);
  MsgRepoOrder repoOfAnotherWorkstation = repo;
  CopyFixedText(repoOfAnotherWorkstation.wks, "trader9", sizeof repoOfAnotherWorkstation.wks);
  MsgWorkstation station{};
  station.msg_action = 'U';
  station.id = 1;
  station.firmID = 1;
  CopyFixedText(station.firm_name, "ALFA", sizeof station.firm_name);
  CopyFixedText(station.name, "trader1", sizeof station.name);
  // Still aims at record 1, which is ALFA's trader1, but names BETA. It gets past the check of the
  // firm and has to be stopped by the rule that a workstation changes only its own record.
  MsgWorkstation stationAsBeta = station;
  stationAsBeta.firmID = 2;
  CopyFixedText(stationAsBeta.firm_name, "BETA", sizeof stationAsBeta.firm_name);
  CopyFixedText(stationAsBeta.name, "", sizeof stationAsBeta.name);
  MsgAssetOut withdrawal{};
  withdrawal.msg_action = 'O';
  CopyFixedText(withdrawal.f_name, "ALFA", sizeof withdrawal.f_name);
  std::memcpy(withdrawal.free, Bcd("5", 26, 2, true).data(), sizeof withdrawal.free);
  // The envelope case sends this text from BETA's address. The rule about the firm must hold for
  // the signed form too, where the name is read from the text and not from the bytes.
  const char* signedXml =
      "<MsgOrder>\n<msg_action>N</msg_action>\n<id>0</id>\n<type>A</type>\n<issueID>2</issueID>\n"
      "<issue_name>ACME</issue_name>\n<i_code></i_code>\n<firmID>1</firmID>\n<firm_name>ALFA</firm_name>\n"
      "<type_wks>0</type_wks>\n<price>55.25000</price>\n<qty>40</qty>\n<res_qty>0</res_qty>\n<paycond>E</paycond>\n"
      "<memo>forged</memo>\n<ext_id>0</ext_id>\n<settl_pair>ALF01</settl_pair>\n<quote_order>0</quote_order>\n"
      "<order_type>0</order_type>\n<catalyst>0</catalyst>\n<all_non>0</all_non>\n<act_price>0.00000</act_price>\n"
      "<max_asset>0.00</max_asset>\n<mm>0</mm>\n<leave>1</leave>\n<visible>1</visible>\n<e_s>0</e_s>\n</MsgOrder>\n";
  // The sender is BETA in every case but one: the repo order to be deleted is BETA's own, so ALFA
  // sends that message.
  const struct {
    const char* name;
    const char* from;
    const char* to;
    std::uint16_t type;
    std::string body;
    const char* reason;
  } cases[] = {
      {"an order naming ALFA", kBeta, "ROOT.BackServ", kMsgOrder, namesAlfa.Body(), "names firm ALFA"},
      {"an order naming ALFA's id", kBeta, "ROOT.BackServ", kMsgOrder, namesAlfasId.Body(), "names firm ALFA"},
      {"an order naming an unknown firm", kBeta, "ROOT.BackServ", kMsgOrder, [] { TestOrder o; o.firm = "NOPE"; return o.Body(); }(),
       "names firm NOPE"},
      {"replacing ALFA's order", kBeta, "ROOT.BackServ", kMsgOrder, onAlfasOrder('U', 1), "order 1 is not"},
      {"deleting ALFA's order", kBeta, "ROOT.BackServ", kMsgOrder, onAlfasOrder('D', 1), "order 1 is not"},
      {"deactivating ALFA's order", kBeta, "ROOT.BackServ", kMsgOrder, onAlfasOrder('S', 1), "order 1 is not"},
      {"restoring ALFA's deactivated order", kBeta, "ROOT.BackServ", kMsgOrder, onAlfasOrder('R', 1),
       "deactivated order 1 is not"},
      {"a quote order for ALFA", kBeta, "ROOT.BackServ", kMsgQuoteOrder, Composed(ComposeMsgQuoteOrder, quote),
       "names firm ALFA"},
      {"a trade reported as ALFA", kBeta, "ROOT.BackServ", kMsgTrade, TradeBody('N', 0, 1), "names firm ALFA"},
      {"answering GAMMA's trade with ALFA", kBeta, "ROOT.BackServ", kMsgTrade, TradeBody('C', 2, 2), "trade 2 is not"},
      {"ALFA's limit", kBeta, "ROOT.BackServ", kMsgSetLimit, LimitBody("ALFA", "GAMMA", "1.00"), "names firm ALFA"},
      {"a repo order for ALFA", kBeta, "ROOT.BackServ", kMsgRepoOrder, Composed(ComposeMsgRepoOrder, repoForAlfa),
       "names firm ALFA"},
      {"a repo order of another workstation", kBeta, "ROOT.BackServ", kMsgRepoOrder,
       Composed(ComposeMsgRepoOrder, repoOfAnotherWorkstation), "names workstation trader9"},
      {"deleting BETA's repo order", kTxnClient, "ROOT.BackServ", kMsgRepoOrder,
       [] { MsgRepoOrder d{}; d.msg_action = 'D'; d.id = 1; std::memcpy(d.volume, Bcd("0", 26, 2, true).data(), 13);
            return Composed(ComposeMsgRepoOrder, d); }(),
       "repo order 1 is not"},
      {"ALFA's workstation record", kBeta, "ROOT.BackServ", kMsgWorkstation, Composed(ComposeMsgWorkstation, station),
       "names firm ALFA"},
      {"another workstation's record in BETA's name", kBeta, "ROOT.BackServ", kMsgWorkstation,
       Composed(ComposeMsgWorkstation, stationAsBeta), "changes only its own record"},
      {"a withdrawal from ALFA's assets", kBeta, "ROOT.BackServ", kMsgAssetOut, Composed(ComposeMsgAssetOut, withdrawal),
       "names firm ALFA"},
      {"ALFA's rights", kBeta, "ROOT.BackServ", kMsgRightSale, RightsBody('U', 1, 2, "BETA", 'Y', 'Y'),
       "rights record 1 is not"},
      {"rights for ALFA", kBeta, "ROOT.BackServ", kMsgRightSale, RightsBody('N', 0, 1, "ALFA", 'Y', 'Y'), "names firm ALFA"},
      {"a signed order naming ALFA", kBeta, "ROOT.check", kMsgSignedEnvelope, Envelope(kMsgOrderSigned, signedXml),
       "names firm ALFA"},
  };
  // One snapshot serves all cases. It covers every cell of the listed tables, so a change made by
  // any refused message shows up after the loop.
  const std::string before = Snapshot(exchange_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t logged = log_.Lines().size();
    const ReplyRecord reply = Send(c.to, c.type, c.body, c.from);
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.status, 1);
    // rfind with position 0 looks only at the start of the text, so this checks the prefix. The
    // log line is checked the same way.
    EXPECT_EQ(reply.text1.rfind("Refused: ", 0), 0u) << reply.text1;
    EXPECT_NE(reply.text1.find(c.reason), std::string::npos) << reply.text1;
    const std::vector<std::string> lines = log_.Lines();
    // Exactly one line for each refusal. It must begin with the type and the full address of the
    // sender, so that the log tells who tried what.
    ASSERT_EQ(lines.size(), logged + 1);
    EXPECT_EQ(lines.back().rfind(std::string("transaction ") + std::to_string(c.type) + " from '" + c.from + "'", 0), 0u)
        << lines.back();
  }
  EXPECT_EQ(Snapshot(exchange_), before) << "nothing changed";
  EXPECT_TRUE(outbox_.Take().empty());
}

// A report of ALFA against a quote as the trade report page sends it: type 'Q', status 0 and the
// quote's id, the quote's contra firm (BETA, id 2) and instrument unless told otherwise.
std::string QuoteReportBody(std::uint32_t quoteId, char side, const char* price, const char* qty,
                            std::uint32_t issueId = 1, const char* issue = "NWND", std::uint32_t contraId = 2) {
  // The record starts out zeroed, so status and id are 0. The firm is always ALFA with id 1, and
  // the decimals are packed to the size of their fields: 8 bytes for 16 digits, 13 for 26.
  MsgTrade t{};
  t.msg_action = 'N';
  t.type = 'Q';
  t.type_ext = ' ';
  t.issueID = issueId;
  CopyFixedText(t.issue_name, issue, sizeof t.issue_name);
  CopyFixedText(t.i_code, "            ", sizeof t.i_code);
  // Ties the report to the quote. The price, size, side, instrument and contra firm set here are
  // then held against that row.
  t.init_quoteID = quoteId;
  std::memcpy(t.price, Bcd(price, 16, 5).data(), sizeof t.price);
  std::memcpy(t.qty, Bcd(qty, 16, 0).data(), sizeof t.qty);
  std::memcpy(t.volume, Bcd("0", 26, 2, true).data(), sizeof t.volume);
  t.repo_action = ' ';
  std::memcpy(t.rate, Bcd("0", 16, 6).data(), sizeof t.rate);
  std::memcpy(t.new_price, Bcd("0", 16, 5).data(), sizeof t.new_price);
  std::memcpy(t.nkd_1, Bcd("0", 16, 5).data(), sizeof t.nkd_1);
  // 'P' for a purchase and 'S' for a sale, seen from ALFA. A purchase needs an ask and a sale a
  // bid, so the side must be the opposite of the quote's.
  t.action = side;
  CopyFixedText(t.price_currency, "USD", sizeof t.price_currency);
  CopyFixedText(t.payment_currency, "USD", sizeof t.payment_currency);
  t.clear = 2;
  t.myID = 1;
  CopyFixedText(t.my_name, "ALFA", sizeof t.my_name);
  t.contraID = contraId;
  CopyFixedText(t.settl_pair, "ALF01", sizeof t.settl_pair);
  return Composed(ComposeMsgTrade, t);
}

// A report against a quote is complete at once, so the exchange takes it only as the contra firm's
// live quote stands; any other is refused with the reason, logged, and makes no report.
TEST_F(TransactionServerTest, AReportAgainstAQuoteIsTakenOnlyAsTheContraFirmsLiveQuoteStands) {
  // BETA's bid (quote 2) and ask (quote 4) on NWND: 300 at 101.00 and 300 at 101.75; GAMMA's ask
  // (quote 5): 700 at 102.00.
  const struct {
    const char* name;
    std::string body;
    const char* refusal;  // nullptr: taken
  } cases[] = {
      {"buying BETA's whole ask", QuoteReportBody(4, 'P', "101.75", "300"), nullptr},
      {"selling to part of BETA's bid", QuoteReportBody(2, 'S', "101", "120"), nullptr},
      {"at another price", QuoteReportBody(4, 'P', "101.5", "10"), "quote 4: its price is 101.75000, not 101.50000"},
      {"for more than the quote", QuoteReportBody(4, 'P', "101.75", "301"), "quote 4: the size 301 is not within its 300"},
      {"for nothing", QuoteReportBody(4, 'P', "101.75", "0"), "quote 4: the size 0 is not within its 300"},
      {"selling to an ask", QuoteReportBody(4, 'S', "101.75", "10"), "quote 4: a sale takes a bid, and it is an ask"},
      {"buying from a bid", QuoteReportBody(2, 'P', "101", "10"), "quote 2: a purchase takes an ask, and it is a bid"},
      {"neither buying nor selling", QuoteReportBody(4, ' ', "101.75", "10"),
       "quote 4: the report is neither a purchase nor a sale"},
      {"in another instrument", QuoteReportBody(4, 'P', "101.75", "10", 2, "ACME"), "quote 4: it is in NWND, not ACME"},
      {"GAMMA's quote in BETA's name", QuoteReportBody(5, 'P', "102", "10"), "quote 5: it is GAMMA's, not BETA's"},
      {"a quote that is not in the book", QuoteReportBody(4711, 'P', "101.75", "10"), "quote 4711: it is not in the book"},
      {"no quote at all", QuoteReportBody(0, 'P', "101.75", "10"), "quote 0: it is not in the book"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted again for each case, because the ones that are taken add a trade and would upset a
    // count made before the loop.
    const std::size_t trades = exchange_.RowCount("Trade");
    const std::size_t logged = log_.Lines().size();
    const ReplyRecord reply = Send("ROOT.BackServ", kMsgTrade, c.body);
    if (c.refusal == nullptr) {
      ASSERT_EQ(reply.status, 0) << reply.text1;
      EXPECT_EQ(exchange_.CellText("Trade", reply.id, "status"), "2") << "complete at once";
      EXPECT_EQ(exchange_.CellText("Trade", reply.id, "conf_name"), "BETA");
      EXPECT_EQ(log_.Lines().size(), logged);
      continue;
    }
    EXPECT_EQ(reply.status, 1);
    // The whole text is compared, so each bad report must be refused for its own reason and not
    // for another check that happens to come first.
    EXPECT_EQ(reply.text1, std::string("Refused: the report does not match ") + c.refusal);
    EXPECT_EQ(exchange_.RowCount("Trade"), trades) << "no report";
    ASSERT_EQ(log_.Lines().size(), logged + 1);
    EXPECT_NE(log_.Lines().back().find(c.refusal), std::string::npos) << log_.Lines().back();
  }

  // A quote its firm has withdrawn is no longer there to be taken.
  TestOrder withdraw;
  // BETA withdraws its own ask. The firm name is cleared because a TestOrder names ALFA by default
  // and would be refused from BETA.
  withdraw.action = 'D';
  withdraw.id = 4;
  withdraw.firm = "";
  ASSERT_EQ(Send("ROOT.BackServ", kMsgOrder, withdraw.Body(), "BETA@trader2.GUI3").status, 0);
  EXPECT_EQ(Send("ROOT.BackServ", kMsgTrade, QuoteReportBody(4, 'P', "101.75", "10")).text1,
            "Refused: the report does not match quote 4: it is not in the book");
}

// The Reports page shows a report's lot size and the other firm's workstation: a new report takes its
// lot size from its instrument and the sender's workstation; a report against a quote, complete at
// once, also names the quote's firm's workstation, pair and side, and the other firm of a negotiated
// report has not yet answered from any workstation.
TEST_F(TransactionServerTest, ANewReportCarriesItsInstrumentsLotSizeAndItsFirmsWorkstations) {
  std::string error;
  // Moves the lot size of NWND to 25, away from the 1 that the ACME report shows. A value that was
  // simply fixed at 1 could not pass both.
  ASSERT_TRUE(exchange_.ChangeRow("Issue", 1, {{"lot_volume", "25"}}, &error)) << error;
  // Against a quote the other side is filled in at once from the quote: trader2, BET01, and the
  // side opposite to the report, so 'P' gives "S". For a negotiated report these stay blank until
  // BETA answers.
  const struct {
    const char* name;
    std::string body;
    std::string lotSize;
    std::string confWks;
    std::string confAction;
    std::string confPair;
  } cases[] = {
      {"a negotiated report", TradeBody('N', 0, 1, 'B', "", 2, {' ', 1, "NWND"}), "25", "", " ", ""},
      {"buying BETA's ask", QuoteReportBody(4, 'P', "101.75", "300"), "25", "trader2", "S", "BET01"},
      {"selling to BETA's bid", QuoteReportBody(2, 'S', "101", "120"), "25", "trader2", "P", "BET01"},
      {"a report in another instrument", TradeBody('N', 0, 1, 'B', "", 2, {' ', 2, "ACME"}), "1", "", " ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReplyRecord reply = Send("ROOT.BackServ", kMsgTrade, c.body);
    ASSERT_EQ(reply.status, 0) << reply.text1;
    EXPECT_EQ(exchange_.CellText("Trade", reply.id, "lot_volume"), c.lotSize);
    EXPECT_EQ(exchange_.CellText("Trade", reply.id, "init_wks"), "trader1");
    EXPECT_EQ(exchange_.CellText("Trade", reply.id, "conf_wks"), c.confWks);
    EXPECT_EQ(exchange_.CellText("Trade", reply.id, "conf_action"), c.confAction);
    EXPECT_EQ(exchange_.CellText("Trade", reply.id, "conf_pair"), c.confPair);
    // Complete at once, it is affirmed at once; a negotiated report waits for its answer.
    EXPECT_EQ(exchange_.CellText("Trade", reply.id, "affirm_moment") != "0000/00/00 00:00:00", !c.confWks.empty());
  }
}

TEST_F(TransactionServerTest, LocalLoginTextIsAnsweredConnectedOrRefusedAndThePasswordNeverTravelsBack) {
  LoginGuard::Limits noWait;
  noWait.firstDelay = std::chrono::milliseconds(0);
  exchange_.SetLoginLimits(noWait);  // the refusals come one after another, each judged at once
  // Does not use Send: a login is a control message of type 0, and its answer comes through the
  // outbox as a message, not as a reply record. The last message sent is the answer, and an empty
  // outbox gives an empty message instead of reading past the end.
  auto login = [this](const std::string& text) {
    BodyWriter b;
    b.PutText(text);
    SandboxReply reply;
    exchange_.Handle({".ds", kTxnClient, kClassControl, 0, 12, b.Take()}, false, reply);
    const std::vector<SandboxMessage> sent = outbox_.Take();
    EXPECT_FALSE(sent.empty());
    return sent.empty() ? SandboxMessage() : sent.back();
  };
  const SandboxMessage accepted = login("RELOGIN PWD=alfa-demo EPWD=ZJQ NAME=ALFA@trader1");
  EXPECT_EQ(accepted.msgClass, kClassSystem);
  EXPECT_EQ(accepted.type, kSysConnected);
  EXPECT_EQ(accepted.to, kTxnClient);
  EXPECT_NE(accepted.body.find("msgcurver=88"), std::string::npos);
  // Sends the acceptance once more, this time directly. The last message after it must be the
  // progress one, with a single zero byte; the body is built by length because a literal would end
  // at that byte.
  exchange_.SendLoginAccepted(kTxnClient);
  const std::vector<SandboxMessage> afterLogin = outbox_.Take();
  ASSERT_FALSE(afterLogin.empty());
  EXPECT_EQ(afterLogin.back().type, kMsgReplProgress) << "a login clears the replicated state; it is set again";
  EXPECT_EQ(afterLogin.back().body, std::string(1, '\0'));
  // Three ways to fail: a wrong password, a password that belongs to another name, and an unknown
  // name without one. The refusal must repeat neither the password that was tried nor the right
  // one.
  for (const char* wrong : {"RELOGIN PWD=guess EPWD=ZJQ NAME=ALFA@trader1", "RELOGIN PWD=alfa-demo EPWD=ZJQ NAME=BETA@trader1",
                            "RELOGIN PWD= EPWD=ZJQ NAME=nobody"}) {
    const SandboxMessage refused = login(wrong);
    EXPECT_EQ(refused.type, kSysRefused) << wrong;
    EXPECT_EQ(refused.body.find("guess"), std::string::npos);
    EXPECT_EQ(refused.body.find("alfa-demo"), std::string::npos);
  }
}

TEST_F(TransactionServerTest, TheRecordOfReceivedMessagesKeepsTheLatestAndNoLoginPassword) {
  // Empties the record first, so that the login is the only message found at its address.
  exchange_.ClearReceived();
  BodyWriter login;
  login.PutText("RELOGIN PWD=alfa-demo EPWD=ZJQ NAME=ALFA@trader1");
  SandboxReply reply;
  exchange_.Handle({".ds", kTxnClient, kClassControl, 0, 12, login.Take()}, false, reply);
  const std::vector<SandboxMessage> logins = exchange_.ReceivedAt(".ds");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].msgClass, kClassControl);
  EXPECT_EQ(logins[0].body, "") << "the password stays out of the record";

  // Sends one more notice than the record can keep. With the login that is two messages too many,
  // so the login and notice 0 are dropped and the oldest one left carries the number 1.
  for (std::uint32_t i = 0; i < SandboxExchange::kReceivedKept + 1; ++i) {
    BodyWriter beep;
    beep.Put4(i);
    exchange_.Handle({".Voice", kTxnClient, 0, 1292, 8, beep.Take()}, false, reply);
  }
  const std::vector<SandboxMessage> kept = exchange_.Received();
  ASSERT_EQ(kept.size(), SandboxExchange::kReceivedKept);
  // Each notice has its loop number as its four-byte body, which is how the test can tell which
  // one survived.
  BodyReader oldest(kept.front().body);
  std::uint32_t first = 0;
  ASSERT_TRUE(oldest.Get4(first));
  EXPECT_EQ(first, 1u) << "the login text and the first notice went first";
}

TEST_F(TransactionServerTest, ChatCallIsGivenAnIdAndRingsTheCalleeWithTheCallersAddress) {
  BodyWriter call;
  // The call id is sent as 0 because the exchange gives it out. The new id is the first word of
  // the reply, and the same id must go to the callee.
  call.Put4(0);
  call.PutText("BETA@trader2.GUI3");
  SandboxReply reply;
  // Handle is called directly because a chat reply is not a transaction record: its result is in
  // the reply's body and its error flag.
  ASSERT_TRUE(exchange_.Handle({"ROOT.ChatServ", kTxnClient, kChatClass, kMsgChatCall, 12, call.Take()}, true, reply));
  ASSERT_FALSE(reply.error);
  const std::uint32_t callId = FirstWord(reply.body);
  EXPECT_NE(callId, 0u);
  const std::vector<SandboxMessage> sent = outbox_.Take();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].to, "BETA@trader2.GUI3");
  EXPECT_EQ(sent[0].type, kMsgChatCall);
  BodyReader ring(sent[0].body);
  std::uint32_t ringId = 0;
  std::string_view caller;
  // The caller's address in the ring is the sender of the message; the body of the call names only
  // the callee.
  ASSERT_TRUE(ring.Get4(ringId) && ring.GetText(caller));
  EXPECT_EQ(ringId, callId);
  EXPECT_EQ(caller, kTxnClient);

  // A chat text repeats the call id and the callee before the words. It is passed on under another
  // type, kMsgChatTextIn, so the two directions can be told apart.
  BodyWriter text;
  text.Put4(callId);
  text.PutText("BETA@trader2.GUI3");
  text.PutText("hello");
  ASSERT_TRUE(exchange_.Handle({"ROOT.ChatServ", kTxnClient, kChatClass, kMsgChatText, 12, text.Take()}, true, reply));
  const std::vector<SandboxMessage> forwarded = outbox_.Take();
  ASSERT_EQ(forwarded.size(), 1u);
  EXPECT_EQ(forwarded[0].type, kMsgChatTextIn);
  EXPECT_NE(forwarded[0].body.find("hello"), std::string::npos);

  // One byte is too short for the four-byte call id. Handle still returns true, as the message was
  // dealt with; the refusal is in the reply's error flag.
  ASSERT_TRUE(exchange_.Handle({"ROOT.ChatServ", kTxnClient, kChatClass, kMsgChatText, 12, "\x01"}, true, reply));
  EXPECT_TRUE(reply.error) << "a malformed chat message is refused";
}

}  // namespace

namespace {

// A withdrawal of ALFA's pair ALF01 (depo accounts "A"), composed as the workstation composes it.
std::string WithdrawalBody(char action, const char* name, const char* iCode, char kind, const char* amount,
                           const char* pair = "ALF01") {
  // The firm and the depo account are fixed, so a test varies the action, the asset, the amount
  // and the pair. The amount is a signed decimal of 26 digits with 2 after the point.
  MsgAssetOut w{};
  w.msg_action = action;
  CopyFixedText(w.f_name, "ALFA", sizeof w.f_name);
  CopyFixedText(w.settl_pair, pair, sizeof w.settl_pair);
  CopyFixedText(w.depo_accounts, "A", sizeof w.depo_accounts);
  CopyFixedText(w.name, name, sizeof w.name);
  CopyFixedText(w.i_code, iCode, sizeof w.i_code);
  w.active_type = kind;
  std::memcpy(w.free, Bcd(amount, 26, 2, true).data(), sizeof w.free);
  return Composed(ComposeMsgAssetOut, w);
}

}  // namespace

TEST_F(TransactionServerTest, WithdrawalsDeliveriesAndReturnsMoveTheFreeAmountAndAreJournalled) {
  // InsertRow fills in the id of the new asset. The table of steps copies the value, so the insert
  // has to come before it.
  std::uint32_t money = 0;
  std::string error;
  // ALF01's money sits in its bank account.
  ASSERT_TRUE(exchange_.InsertRow("Asset", {{"code", "BANK"}, {"acct_num", "B-0001"}, {"name", "USD"}, {"firm_name", "ALFA"},
                                            {"active_type", "M"}, {"free", "250.00"}, {"accounts", "A"}},
                                  &money, &error)) << error;
  // The steps build on each other and must keep their order. 250.00 less 100.25 leaves 149.75, so
  // asking for 149.76 is one hundredth too much. Asset 2 goes to 4000.00 with the delivery of 500
  // and back to 4500.00 with the return. That return uses up the delivery, so the same one again
  // is refused, and 7 matches no delivery at all.
  const struct {
    const char* step;
    std::string body;
    std::uint8_t status;
    const char* text;
    std::uint32_t asset;
    const char* free;
    // The status of the journal row that the step must add, or nullptr for a refused step, which
    // must add none.
    const char* journalStatus;
  } steps[] = {
      {"money out", WithdrawalBody('o', "USD", "", 'M', "100.25"), 0, "Withdrawal accepted", money, "149.75", "0"},
      {"more money than is free", WithdrawalBody('o', "USD", "", 'M', "149.76"), 1, "Not enough free USD", money, "149.75", nullptr},
      {"securities delivered", WithdrawalBody('f', "NWND", "US0000000017", 'I', "500"), 0, "Withdrawal accepted", 2, "4000.00", "14"},
      {"the delivery returned", WithdrawalBody('r', "NWND", "US0000000017", 'I', "500"), 0, "Return accepted", 2, "4500.00", "15"},
      {"returned twice", WithdrawalBody('r', "NWND", "US0000000017", 'I', "500"), 1, "No delivery of NWND", 2, "4500.00", nullptr},
      {"a return never delivered", WithdrawalBody('r', "NWND", "US0000000017", 'I', "7"), 1, "No delivery", 2, "4500.00", nullptr},
      {"an asset that does not exist", WithdrawalBody('o', "ZZZ", "", 'I', "1"), 1, "Asset ZZZ not found", 2, "4500.00", nullptr},
      {"a pair that does not exist", WithdrawalBody('o', "USD", "", 'M', "1", "ALF77"), 1, "Settlement pair ALF77", money, "149.75", nullptr},
      {"a zero amount", WithdrawalBody('o', "USD", "", 'M', "0"), 1, "above zero", money, "149.75", nullptr},
      {"an unknown action", WithdrawalBody('W', "USD", "", 'M', "1"), 1, "Unknown withdrawal action", money, "149.75", nullptr},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    const std::size_t journalled = exchange_.RowCount("AssetIO");
    const ReplyRecord reply = Send("ROOT.BackServ", kMsgAssetOut, s.body);
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.status, s.status);
    EXPECT_NE(reply.text1.find(s.text), std::string::npos) << reply.text1;
    // Checked for refused steps too: the free amount must then be what the step before left.
    EXPECT_EQ(exchange_.CellText("Asset", s.asset, "free"), s.free);
    if (s.journalStatus == nullptr) {
      EXPECT_EQ(exchange_.RowCount("AssetIO"), journalled);
      continue;
    }
    ASSERT_EQ(exchange_.RowCount("AssetIO"), journalled + 1);
    // For a step that is taken, the reply's id is the id of the new AssetIO row, not of the asset.
    EXPECT_EQ(exchange_.CellText("AssetIO", reply.id, "status"), s.journalStatus);
    EXPECT_EQ(exchange_.CellText("AssetIO", reply.id, "firm_name"), "ALFA");
  }
}
