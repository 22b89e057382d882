// The trade report's body, byte by byte, for the page's edge cases: built field by field beside the
// composer and compared whole.
#include "trades/TradeReportCompose.h"

#include "link/MomentText.h"
#include "tables/IssueCode.h"
#include "link/tests/TransactionTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace trade_compose_test {

// The body's fields as the exchange is to read them.
struct TradeBodyFields {
    // These defaults are the body of an unchanged TradeComposeForm: a sale under DVP with status
    // 1. A case's expect function alters just the fields its arrange function affects, so a
    // default changed here needs the same change in the form.
    char action = 'N';
    std::uint32_t id = 0;
    char type = 'B';
    char scheme = ' ';
    std::uint8_t status = 1;
    std::uint32_t issueId = 2;
    std::string issue = "ACME";
    std::string iCode = "DE0000000024";
    std::uint32_t quoteId = 0;
    const char* price = "10.5";
    const char* qty = "3";
    // "31.5" here and "31.50" in the form meet as BCD bytes in kBcdMoney, so the trailing zero
    // makes no difference.
    const char* amount = "31.5";
    char direction = 'S';
    std::string priceCurrency = "EUR";
    std::string settlCurrency = "USD";
    // The cases tie this number to the scheme's text: DVP gives 2, T+N gives 0x400 and an empty
    // scheme gives 1.
    std::uint32_t clear = 2;
    std::uint32_t ownId = 1;
    std::string own = "ALFA";
    std::uint32_t contraId = 2;
    std::string reg = "DVP";
    std::string memo = "block";
    std::uint32_t extId = 77;
    std::string pair = "ALF01";
};

// Converts the text into a 16-byte buffer and appends the first BcdByteCount(format) bytes, so a
// format must not need more than 16. A failed conversion is reported with EXPECT, since gtest's
// ASSERT macros need a void function, and the bytes are appended regardless.
Golden& TradeBcd(Golden& g, const char* text, BcdFormat format)
{
    std::uint8_t value[16] = {};
    EXPECT_EQ(BcdFromTextA(value, format, text), kResultOk) << text;
    for (int i = 0; i < BcdByteCount(format); ++i)
        g.b1(value[i]);
    return g;
}

// The order of these calls is the expected byte order, so a field moved here shifts what follows
// it. Fields that no case varies are written as constants, such as the zero after quoteId.
Bytes ExpectedBody(const TradeBodyFields& e)
{
    Golden g;
    g.b1(static_cast<unsigned char>(e.action)).b4(e.id).b1(static_cast<unsigned char>(e.type));
    g.b1(static_cast<unsigned char>(e.scheme)).b1(e.status).b4(e.issueId).text(e.issue).text(e.iCode);
    g.b4(e.quoteId).b4(0);
    TradeBcd(g, e.price, kBcdPrice);
    TradeBcd(g, e.qty, kBcdQuantity);
    TradeBcd(g, e.amount, kBcdMoney);
    g.b1(' ').zeros(8).b1(0).zeros(8).zeros(8);
    TradeBcd(g, "0", kBcdPrice);
    g.b1(static_cast<unsigned char>(e.direction)).text(e.priceCurrency).text(e.settlCurrency).b4(e.clear);
    // The settlement date has no member in TradeBodyFields: 16 December 2026 stands both here and
    // in the form's settleDate, and the two must change together.
    g.b4(e.ownId).text(e.own).b1(0).b4(e.contraId).text(e.reg).moment(2026, 12, 16, 0, 0, 0, 0);
    g.text(e.memo).b4(e.extId).text(e.pair);
    return g.bytes();
}

// A new report of ACME sold to BETA, typed in Entry.
struct TradeComposeForm {
    // Must stay above model: members are initialised in declaration order, and model's constructor
    // is given this object.
    TradeReportLookups lookups;
    CTradeReportModel model{lookups};
    TradeReportTableValues values;

    TradeComposeForm()
    {
        model.mode = kTradeEntry;
        TradeReportFields& f = model.f;
        f.instrument = QStringLiteral("ACME");
        f.contra = QStringLiteral("BETA");
        f.price = QStringLiteral("10.5");
        f.quantity = QStringLiteral("3");
        f.amount = QStringLiteral("31.50");
        f.priceCurrency = QStringLiteral("EUR");
        f.settlCurrency = QStringLiteral("USD");
        f.reg = QStringLiteral("DVP");
        f.settleDate = FormatMomentDateTimeCs(Moment{2026, 12, 16, 0, 0, 0, 0});
        f.initMemo = QStringLiteral("block");
        f.initExtId = QStringLiteral("77");
        f.initCustomer = QStringLiteral("ALF01");
        // Differs from the initiator's "block", so a body that takes its memo from the wrong side
        // fails the comparison.
        f.confMemo = QStringLiteral("theirs");
        values.issueId = 2;
        values.issueFlags = 18;
        values.ownFirmId = 1;
        values.ownFirm = QStringLiteral("ALFA");
        values.contraId = 2;
        values.issueCode = QStringLiteral("DE0000000024");
    }
};

TEST(TradeReportCompose, EveryEdgeOfTheReportGivesItsExactBody)
{
    const struct {
        const char* what;
        char action;
        std::function<void(TradeComposeForm&)> arrange;
        std::function<void(TradeBodyFields&)> expect;
    } cases[] = {
        {"a new report in Entry", 'N', [](TradeComposeForm&) {}, [](TradeBodyFields&) {}},
        {"to the clearing counterparty", 'N',
         [](TradeComposeForm& c) { c.model.f.contra = QStringLiteral("CS"); },
         [](TradeBodyFields& e) {
             e.type = 'C';
             // The contra CS alone brings type C and id 0, although values.contraId still holds 2.
             e.contraId = 0;
         }},
        {"against a quote", 'N',
         [](TradeComposeForm& c) {
             c.model.mode = kTradeQuoteAccept;
             c.model.quoteId = 4711;
         },
         [](TradeBodyFields& e) {
             e.type = 'Q';
             // Status follows the mode: kTradeQuoteAccept goes out as 0 where Entry goes out as 1.
             e.status = 0;
             e.quoteId = 4711;
         }},
        {"a purchase outside T+N", 'N',
         [](TradeComposeForm& c) {
             c.model.direction = 1;
             c.values.issueCode = QString::fromLatin1(kBlankIssueCode);
         },
         [](TradeBodyFields& e) {
             e.direction = 'P';
             e.iCode = kBlankIssueCode;
         }},
        {"a T+N report at its next stage", 'T',
         [](TradeComposeForm& c) {
             c.model.f.reg = QStringLiteral("T+N");
             // The zero-padded text becomes the number 42 in the body's id.
             c.model.f.transaction = QStringLiteral("000000042");
             c.model.f.typeText = QStringLiteral("B");
             c.model.mode = kTradeEOM;
         },
         [](TradeBodyFields& e) {
             e.action = 'T';
             e.id = 42;
             e.scheme = 'N';
             e.status = 25;
             e.reg = "T+N";
             e.clear = 0x400;
         }},
        {"the loaded report's type and the confirmer's texts", 'A',
         [](TradeComposeForm& c) {
             c.model.f.transaction = QStringLiteral("000000007");
             c.model.f.typeText = QStringLiteral("A");
             c.model.mode = kTradeNEW;
             // With this false, memo, external id and customer pair come from the conf fields. The
             // empty confExtId goes out as 0, although initExtId still holds "77".
             c.model.initiatorSide = false;
             c.model.f.confCustomer = QStringLiteral("BET01");
             c.model.f.confExtId.clear();
         },
         [](TradeBodyFields& e) {
             e.action = 'A';
             e.id = 7;
             e.type = 'A';
             e.memo = "theirs";
             e.extId = 0;
             e.pair = "BET01";
         }},
        {"an own firm the table lacks", 'N',
         [](TradeComposeForm& c) {
             // An id of 0 doesn't stop the report: the firm's name is still written, and the
             // receiver gets 0 beside "OMEGA".
             c.values.ownFirmId = 0;
             c.values.ownFirm = QStringLiteral("OMEGA");
         },
         [](TradeBodyFields& e) {
             e.ownId = 0;
             e.own = "OMEGA";
         }},
        {"no scheme", 'N', [](TradeComposeForm& c) { c.model.f.reg.clear(); },
         [](TradeBodyFields& e) {
             e.reg = "";
             e.clear = 1;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Form and expectation are built anew for each case, so one case's changes can't reach the
        // next. The ASSERTs below end the whole test, leaving later cases unrun.
        TradeComposeForm form;
        c.arrange(form);
        TradeBodyFields expected;
        c.expect(expected);
        MsgTrade trade;
        QString status;
        ASSERT_TRUE(FillMsgTrade(form.model, c.action, form.values, trade, status)) << status.toStdString();
        Record record;
        ASSERT_EQ(ComposeMsgTrade(trade, record.r), kResultOk);
        EXPECT_EQ(Hex(record.body()), Hex(ExpectedBody(expected)));
    }
}

TEST(TradeReportCompose, ATextLongerThanItsFieldIsRefusedWithTheFieldNamed)
{
    const struct {
        const char* what;
        std::function<void(TradeComposeForm&)> arrange;
        // The name FillMsgTrade must put in its message is the message field's, not the form's:
        // initCustomer is reported as "settl_pair".
        const char* field;
    } cases[] = {
        {"a memo of 40 characters", [](TradeComposeForm& c) { c.model.f.initMemo = QString(40, QLatin1Char('m')); },
         "memo"},
        {"a customer of 8 characters", [](TradeComposeForm& c) { c.model.f.initCustomer = QStringLiteral("ALF01XYZ"); },
         "settl_pair"},
        {"an instrument of 8 characters", [](TradeComposeForm& c) { c.model.f.instrument = QStringLiteral("ACMEACME"); },
         "issue_name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TradeComposeForm form;
        c.arrange(form);
        MsgTrade trade;
        QString status;
        EXPECT_FALSE(FillMsgTrade(form.model, 'N', form.values, trade, status));
        EXPECT_TRUE(status.contains(QString::fromLatin1(c.field))) << status.toStdString();
        EXPECT_TRUE(status.contains(QStringLiteral("too long"))) << status.toStdString();
    }
    // A memo that fits exactly goes whole.
    TradeComposeForm form;
    // 31 characters is the longest memo taken whole. Comparing the full string, not just the
    // success flag, also catches a copy that drops the last character.
    form.model.f.initMemo = QString(31, QLatin1Char('m'));
    MsgTrade trade;
    QString status;
    ASSERT_TRUE(FillMsgTrade(form.model, 'N', form.values, trade, status));
    EXPECT_EQ(std::string(trade.memo), std::string(31, 'm'));
}

}  // namespace trade_compose_test
