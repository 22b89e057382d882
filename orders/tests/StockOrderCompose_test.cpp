// The Buy and Sell pages' messages over the sandbox's tables: every field of MsgOrder and
// MsgQuoteOrder from the form, the refusals before anything is sent, the trace line, the interval guard
// of orders only, and each instrument of the default data set reaching the exchange as its message.
#include "orders/StockOrderCompose.h"

#include "orders/ConvertCurrencyValue.h"
#include "orders/OrderRoute.h"

#include "link/SignTransaction.h"
#include "tables/Firm.h"
#include "tables/ReferenceLists.h"
#include "tables/RoundBcdToScale.h"
#include "tables/tests/QuoteTestSupport.h"
#include "toolkit/dialogs/TransactionReply.h"

#include <gtest/gtest.h>

#include <cstring>

namespace stock_order_compose_test {

using namespace quote_test;
using quote_test::WaitUntil;

std::string Text(const void* value, BcdFormat format)
{
    char text[64] = {};
    BcdToTextA(text, value, format);
    return text;
}

class StockOrderComposeTest : public QuoteSandboxTest {
protected:
    void SetUp() override
    {
        QuoteSandboxTest::SetUp();
        OpenCurrencies();
        firms = std::make_unique<WholeTable<CParticipantsDataObject>>(true, registry);
        payConditions = std::make_unique<WholeTable<CPayShortConditionDataObject>>(registry);
        clearing = std::make_unique<WholeTable<CClearingDataObject>>(registry);
        clearing->Open(1);
        ASSERT_TRUE(WaitUntil([&] {
            return firms->IsSynchronized() && payConditions->IsSynchronized() && clearing->IsSynchronized();
        }));
        g_pParticipantsDataObject = firms.get();
        g_pPayShortConditionDataObject = payConditions.get();
        g_pClearingDataObject = clearing.get();
        CloseSignSession();
        SetSignLoginNames({QStringLiteral("ALFA"), QStringLiteral("trader1")});
        SetOrderDialogClock([this] { return tick; });
    }
    void TearDown() override
    {
        SetOrderDialogClock({});
        CloseSignSession();
        g_pParticipantsDataObject = nullptr;
        g_pPayShortConditionDataObject = nullptr;
        g_pClearingDataObject = nullptr;
        clearing.reset();
        payConditions.reset();
        firms.reset();
        QuoteSandboxTest::TearDown();
    }

    // A plain limit buy of five at 100 in the instrument's own currency.
    static StockOrderForm Form(const char* issue, const char* currency)
    {
        StockOrderForm f;
        f.issueName = QString::fromLatin1(issue);
        f.viewCurrency = QString::fromLatin1(currency);
        BcdFromTextA(f.price, kBcdPrice, "100");
        BcdFromTextA(f.qty, kBcdQuantity, "5");
        f.payCondition = QStringLiteral("USD");
        f.regText = QStringLiteral("2");
        f.memo = QStringLiteral("plain");
        f.settlPair = QStringLiteral("ALF01");
        f.duration = 65000;
        f.durationLabel = QStringLiteral("&Duration:");
        return f;
    }
    static CIssuesWideItem Issue(const char* name)
    {
        CIssuesWideItem issue(QString::fromLatin1(name));
        EXPECT_TRUE(LookupIssue(issue)) << name;
        return issue;
    }

    // Composes and sends as the page's transaction does; the judged status (empty when refused).
    bool Send(const StockOrderForm& form, char action, QString& status, std::uint32_t* orderId = nullptr)
    {
        MsgRecord record;
        ClearMsgRecord(record);
        LarnixMsg request, reply;
        LarnixConstructMsg(&request);
        LarnixConstructMsg(&reply);
        bool failed = false;
        bool ok = false;
        if (ComposeStockOrder(form, action, guard, record, &request, status, failed)) {
            const int sent = LarnixSendMsg(&request, &reply);
            FreeMsgRecord(record);
            MsgTransactionReply parsed{};
            ok = JudgeTransactionReply(&record, &reply, sent, status, kReplyBeepOnError | kReplyRefuse201, &parsed);
            if (orderId)
                *orderId = parsed.id;
        }
        FreeMsgRecord(record);
        LarnixDestructMsg(&request);
        LarnixDestructMsg(&reply);
        return ok;
    }

    std::unique_ptr<WholeTable<CParticipantsDataObject>> firms;
    std::unique_ptr<WholeTable<CPayShortConditionDataObject>> payConditions;
    std::unique_ptr<WholeTable<CClearingDataObject>> clearing;
    COrderSendGuard guard;
    std::uint32_t tick = 1000;
};

TEST_F(StockOrderComposeTest, EachInstrumentOfTheDataSetReachesTheExchangeAsItsMessageAndRests)
{
    const struct {
        const char* issue;
        const char* currency;
        const char* address;
        std::uint16_t type;
    } cases[] = {
        {"BOND26", "PCT", "ROOT.check", kMsgTypeSignedEnvelope},
        {"NWND", "USD", "ROOT.BackServ", kMsgTypeOrder},
        {"GULD28", "CHF", "ROOT.check", kMsgTypeSignedEnvelope},
        {"ACME", "EUR", "ROOT.BackServ", kMsgTypeQuoteOrder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.issue);
        Exchange().ClearReceived();
        tick += 1000;
        StockOrderForm form = Form(c.issue, c.currency);
        form.memo = QStringLiteral("</memo><price>1</price>");
        if (std::strcmp(c.issue, "ACME") == 0) {
            form.payCondition = QStringLiteral("EUR");
            // Inside the book's spread: at 100 the buy would take the asks and trade away.
            BcdFromTextA(form.price, kBcdPrice, "54.2");
        }
        QString status;
        std::uint32_t id = 0;
        ASSERT_TRUE(Send(form, 'N', status, &id)) << status.toStdString();
        const std::vector<SandboxMessage> at = Exchange().ReceivedAt(c.address);
        ASSERT_EQ(at.size(), 1u);
        EXPECT_EQ(at[0].type, c.type);
        EXPECT_EQ(at[0].flags, 13);
        if (c.type == kMsgTypeSignedEnvelope) {
            EXPECT_NE(at[0].body.find("&lt;/memo&gt;&lt;price&gt;1&lt;/price&gt;"), std::string::npos)
                << "the memo is text inside the signed order, not markup";
        }
        ASSERT_NE(id, 0u);
        EXPECT_EQ(Exchange().CellText("Quote", id, "memo"), "</memo><price>1</price>");
        EXPECT_EQ(Exchange().CellText("Quote", id, "issue_name"), c.issue);
        EXPECT_EQ(Exchange().CellText("Quote", id, "qty"), "5");
        EXPECT_EQ(Exchange().CellText("Quote", id, "type"), "B");
    }
}

TEST_F(StockOrderComposeTest, OrderFieldsFollowTheFormTheSideAndTheInstrument)
{
    // GULD28 is priced in CHF; the page shows USD: the price is converted at full precision and brought
    // to two decimals, cut for a buy and raised for a sell (100.123 USD is 112.13776 CHF; the instrument's
    // shown precision alone would round the buy up to 112.14).
    ASSERT_TRUE(Exchange().ChangeRow("Issue", 6, {{"frac", "2"}}, nullptr));
    ASSERT_TRUE(WaitUntil([] { CIssuesWideItem i(QStringLiteral("GULD28")); return LookupIssue(i) && i.frac == 2; }));
    const CIssuesWideItem guld = Issue("GULD28");
    std::uint8_t converted[8];
    BcdFromTextA(converted, kBcdPrice, "100.123");
    ASSERT_TRUE(ConvertCurrencyExact(converted, QStringLiteral("USD"), QStringLiteral("CHF"), kBcdPrice));
    ASSERT_EQ(Text(converted, kBcdPrice), "112.13776");
    std::uint8_t cut[8], raised[8];
    std::memcpy(cut, converted, 8);
    std::memcpy(raised, converted, 8);
    RoundBcdToScale(guld, cut, true);
    RoundBcdToScale(guld, raised, false);
    ASSERT_EQ(Text(cut, kBcdPrice), "112.13000");
    ASSERT_EQ(Text(raised, kBcdPrice), "112.14000");

    QString status;
    MsgOrder order;
    StockOrderForm buy = Form("GULD28", "USD");
    BcdFromTextA(buy.price, kBcdPrice, "100.123");
    ASSERT_TRUE(FillStockMsgOrder(buy, 'N', order, status)) << status.toStdString();
    EXPECT_EQ(order.msg_action, 'N');
    EXPECT_EQ(order.type, 'B');
    EXPECT_EQ(order.issueID, 6u);
    EXPECT_STREQ(order.issue_name, "GULD28");
    EXPECT_STREQ(order.i_code, "            ") << "twelve blanks on a buy";
    EXPECT_EQ(order.firmID, 1u);
    EXPECT_STREQ(order.firm_name, "ALFA");
    EXPECT_EQ(Text(order.price, kBcdPrice), Text(cut, kBcdPrice));
    EXPECT_EQ(order.paycond, 'U');
    EXPECT_EQ(order.quote_order, 2) << "0x10000000 with 0x800 comes before 0x200000";
    EXPECT_EQ(order.order_type, 1);
    EXPECT_EQ(order.catalyst, 1);
    EXPECT_EQ(Text(order.act_price, kBcdPrice), "0.00000");
    EXPECT_EQ(Text(order.max_asset, kBcdMoney), "500.62") << "the view-currency price times the quantity";
    EXPECT_EQ(order.ext_id, 0u);
    EXPECT_EQ(order.leave, 65000);
    EXPECT_EQ(order.visible, 1);

    StockOrderForm stop = buy;
    stop.catalyst = 0;
    BcdFromTextA(stop.stopPrice, kBcdPrice, "100.123");
    ASSERT_TRUE(FillStockMsgOrder(stop, 'N', order, status));
    EXPECT_EQ(Text(order.act_price, kBcdPrice), "112.13776") << "the stop price converted, never rounded";

    StockOrderForm sell = buy;
    sell.side = 1;
    sell.assetIssueCode = QStringLiteral("CH0000000066");
    ASSERT_TRUE(FillStockMsgOrder(sell, 'N', order, status));
    EXPECT_EQ(order.type, 'A');
    EXPECT_STREQ(order.i_code, "CH0000000066");
    EXPECT_EQ(Text(order.price, kBcdPrice), Text(raised, kBcdPrice));
    EXPECT_EQ(Text(order.max_asset, kBcdMoney), "5.00") << "a sell's amount is its quantity";

    // The same currency on both sides: nothing converted, nothing rounded.
    StockOrderForm own = Form("GULD28", "CHF");
    BcdFromTextA(own.price, kBcdPrice, "211.12345");
    ASSERT_TRUE(FillStockMsgOrder(own, 'N', order, status));
    EXPECT_EQ(Text(order.price, kBcdPrice), "211.12345");
}

TEST_F(StockOrderComposeTest, MarketStopCsAndReplaceOrdersCarryTheirOwnValues)
{
    const struct {
        const char* what;
        int orderType;
        int catalyst;
        bool cs;
        char action;
        const char* price;
        const char* actPrice;
        const char* maxAsset;
        std::uint8_t sentType;
        std::uint32_t extId;
        std::uint8_t mm;
    } cases[] = {
        {"plain market: no price, the best ask makes the amount", 0, 1, false, 'N', "0.00000", "0.00000", "508.75", 0, 0, 0},
        {"stop market: the stop price makes the amount", 0, 0, false, 'N', "0.00000", "102.00000", "510.00", 0, 0, 0},
        {"stop limit", 1, 0, false, 'N', "100.00000", "102.00000", "500.00", 1, 0, 0},
        {"CS", 1, 1, true, 'N', "100.00000", "0.00000", "500.00", 2, 0, 0},
        {"a replace keeps the loaded order's ids", 1, 1, false, 'U', "100.00000", "0.00000", "500.00", 1, 77, 3},
        {"a delete carries none", 1, 1, false, 'D', "100.00000", "0.00000", "500.00", 1, 0, 0},
    };
    for (const auto& c : cases) {
        StockOrderForm form = Form("NWND", "USD");
        form.orderType = c.orderType;
        form.catalyst = c.catalyst;
        form.cs = c.cs;
        form.extId = 77;
        form.mm = 3;
        form.ownOrderId = 41;
        BcdFromTextA(form.stopPrice, kBcdPrice, "102");
        QString status;
        MsgOrder order;
        ASSERT_TRUE(FillStockMsgOrder(form, c.action, order, status)) << c.what;
        EXPECT_EQ(order.msg_action, c.action) << c.what;
        EXPECT_EQ(order.id, 41u) << c.what;
        EXPECT_EQ(Text(order.price, kBcdPrice), c.price) << c.what;
        EXPECT_EQ(Text(order.act_price, kBcdPrice), c.actPrice) << c.what;
        EXPECT_EQ(Text(order.max_asset, kBcdMoney), c.maxAsset) << c.what;
        EXPECT_EQ(order.order_type, c.sentType) << c.what;
        EXPECT_EQ(order.ext_id, c.extId) << c.what;
        EXPECT_EQ(order.mm, c.mm) << c.what;
    }
}

TEST_F(StockOrderComposeTest, RefusalsSendNothingAndSayWhy)
{
    Exchange().ClearReceived();
    const struct {
        const char* what;
        std::function<void(StockOrderForm&)> change;
        QString status;
    } cases[] = {
        {"unknown instrument", [](StockOrderForm& f) { f.issueName = QStringLiteral("NOPE"); },
         QStringLiteral("Error: Issue not found")},
        {"unknown firm", [](StockOrderForm&) { g_strLoginName1.Set(QStringLiteral("ZETA")); },
         QStringLiteral("Error: Firm not found")},
        {"no duration entry", [](StockOrderForm& f) { f.durationSelected = false; },
         QStringLiteral("Input Error: Duration:")},
        {"memo longer than its field", [](StockOrderForm& f) { f.memo = QString(32, QLatin1Char('m')); },
         QStringLiteral("Memo (memo) too long (max 31)")},
        {"quote order without a pay condition",
         [](StockOrderForm& f) { f.issueName = QStringLiteral("ACME"); f.payCondition.clear(); },
         QStringLiteral("Error: PayCondition is incorrect")},
        {"quote order with an unknown pay condition",
         [](StockOrderForm& f) { f.issueName = QStringLiteral("ACME"); f.payCondition = QStringLiteral("XYZ"); },
         QStringLiteral("Error: PayCondition is incorrect")},
    };
    for (const auto& c : cases) {
        StockOrderForm form = Form("NWND", "USD");
        c.change(form);
        tick += 1000;
        QString status;
        EXPECT_FALSE(Send(form, 'N', status)) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
        g_strLoginName1.Set(QStringLiteral("ALFA"));
    }
    EXPECT_TRUE(WaitUntil([&] { return Exchange().ReceivedAt(".Voice").size() == std::size(cases); }))
        << "each refusal sounds the error signal";
    for (const SandboxMessage& m : Exchange().Received())
        EXPECT_TRUE(m.to == ".Voice") << "only the error sounds went out, not to " << m.to;

    StockOrderForm deleting = Form("ACME", "EUR");
    deleting.payCondition.clear();
    QString status;
    Send(deleting, 'D', status);
    EXPECT_EQ(Exchange().ReceivedAt("ROOT.BackServ").size(), 1u) << "a quote order's delete needs no pay condition";
}

TEST_F(StockOrderComposeTest, OrdersAreTracedAndGuardedAgainstASecondSendQuoteOrdersAreNot)
{
    QString status;
    StockOrderForm nwnd = Form("NWND", "USD");
    nwnd.memo = QStringLiteral("line\nforged");
    ASSERT_TRUE(Send(nwnd, 'N', status)) << status.toStdString();
    ASSERT_TRUE(session.WaitForLog(
        "TRACE: Send order. ORDER PARAMS msg_action:[N] id:[0] type:[B] issueID:[1] issue_name:[NWND] i_code:[            ] "
        "firmID:[1] firm_name:[ALFA] type_wks:[0] price:[100.00000] qty:[5] res_qty:[0] paycond:[U] memo:[line\\nforged] "
        "ext_id:[0] settl_pair:[ALF01] quote_order:[2] order_type:[1] catalyst:[1] all_non:[0] act_price:[0.00000] "
        "max_asset:[500.00] mm:[0] leave:[65000] visible:[1] e_s:[0]"))
        << session.Log();
    tick += 300;
    Exchange().ClearReceived();
    EXPECT_FALSE(Send(nwnd, 'N', status));
    EXPECT_EQ(status, QStringLiteral("Send order interval limit (500 msec) exceeded. Order rejected."));
    EXPECT_TRUE(session.WaitForLog("TRACE: Send order interval limit (500 msec) exceeded. Order rejected."));
    EXPECT_TRUE(Exchange().ReceivedAt("ROOT.BackServ").empty());

    StockOrderForm acme = Form("ACME", "EUR");
    acme.payCondition = QStringLiteral("EUR");
    EXPECT_TRUE(Send(acme, 'N', status)) << status.toStdString();
    EXPECT_TRUE(Send(acme, 'N', status)) << "a quote order is never refused by the interval";
    EXPECT_EQ(Exchange().ReceivedAt("ROOT.BackServ").size(), 2u);
}

TEST_F(StockOrderComposeTest, QuoteOrderFieldsAndItsClearingCodeFromTheRegText)
{
    ASSERT_TRUE(Exchange().ChangeRow("Issue", 2, {{"type", std::to_string(18 | 0x100000)}}, nullptr));
    ASSERT_TRUE(WaitUntil([] { CIssuesWideItem i(QStringLiteral("ACME")); return LookupIssue(i) && (i.type & 0x100000); }));
    const struct {
        const char* reg;
        const char* pay;
        const char* dcc;
        int days;
    } cases[] = {
        {"2", "EUR", "NBU", 2},
        {"3", "Z", "", 3},  // pay condition 'Z' never defaults to NBU
        {"T", "EUR", "T+N", 0},
        {"Q", "EUR", "", 0},  // no clearing code starts with it
    };
    for (const auto& c : cases) {
        StockOrderForm form = Form("ACME", "EUR");
        form.regText = QString::fromLatin1(c.reg);
        form.payCondition = QString::fromLatin1(c.pay);
        form.side = 3;
        form.ownOrderId = 9;
        form.mm = 4;
        form.duration = 1;
        form.evening = 1;
        form.visible = 2;
        BcdFromTextA(form.price, kBcdPrice, "54.123");
        MsgQuoteOrder q{};
        QString status;
        bool failed = false;
        ASSERT_TRUE(FillStockQuoteOrder(form, 'U', q, status, failed) || std::strcmp(c.pay, "Z") == 0) << c.reg;
        if (std::strcmp(c.pay, "Z") == 0) {
            EXPECT_TRUE(failed) << "'Z' is no pay condition of the data set";
            continue;
        }
        EXPECT_EQ(q.msg_action, 'U');
        EXPECT_EQ(q.reply_flag, 0xFFFFFFFFu);
        EXPECT_EQ(q.id, 9u);
        EXPECT_EQ(q.type, 'A') << "side 3 counts as sell";
        EXPECT_EQ(q.issueID, 2u);
        EXPECT_EQ(q.firmID, 1u);
        EXPECT_EQ(Text(q.price, kBcdPrice), "54.12300") << "as entered, never converted";
        EXPECT_EQ(q.paycond, 'E');
        EXPECT_STREQ(q.dcc, c.dcc) << c.reg;
        EXPECT_EQ(q.delivery_days, c.days) << c.reg;
        EXPECT_EQ(q.mm, 4);
        EXPECT_EQ(q.leave, 1);
        EXPECT_EQ(q.visible, 0);
        EXPECT_EQ(q.e_s, 1);
    }
}

}  // namespace stock_order_compose_test
