// The repo report's body, byte by byte: every direction in both parts, the fixed fields, the status of
// each mode, the contra "CS", the dates, texts too long for their fields; what the page must hold before
// it sends, and the new date it refuses.
#include "trades/RepoReportCompose.h"

#include "link/MomentText.h"
#include "link/tests/TransactionTestSupport.h"
#include "tables/IssueCode.h"

#include <gtest/gtest.h>

#include <QDate>

#include <functional>
#include <string>

namespace repo_compose_test {

// What a case expects in the body. The defaults match the form RepoComposeForm builds, so a case
// overrides just the fields its change touches; a new default in one struct needs the same in the
// other.
struct RepoBodyFields {
    char action = 'N';
    std::uint32_t id = 0;
    char type = 'B';
    std::uint8_t status = 1;
    std::uint32_t issueId = 3;
    std::string issue = "BOND26";
    std::string iCode = "XS0000000031";
    std::uint32_t quoteId = 0;
    const char* price = "98.5";
    const char* qty = "10";
    const char* amount = "9850";
    char repoAction = '6';
    const char* newDate = nullptr;  // yyyy-mm-dd; null: none
    const char* rate = "7.3";
    const char* newPrice = "98.79";
    char side = 'P';
    std::string priceCurrency = "PCT";
    std::string currency = "USD";
    std::uint32_t ownId = 1;
    std::string own = "ALFA";
    std::uint32_t contraId = 2;
    std::string memo = "repo block";
    std::uint32_t extId = 77;
    std::string pair = "ALF01";
};

// Appends a decimal text as BCD, as many bytes as the format takes, and returns g. A text that
// does not convert marks the test failed but does not stop it, so the body is still built and
// compared.
Golden& RepoBcd(Golden& g, const char* text, BcdFormat format)
{
    std::uint8_t value[16] = {};
    EXPECT_EQ(BcdFromTextA(value, format, text), kResultOk) << text;
    for (int i = 0; i < BcdByteCount(format); ++i)
        g.b1(value[i]);
    return g;
}

// Builds the expected body by hand, without the composer under test. The order of the calls is the
// order of the fields in the message, so a field that moves in one must move in the other.
Bytes ExpectedBody(const RepoBodyFields& e)
{
    Golden g;
    g.b1(static_cast<unsigned char>(e.action)).b4(e.id).b1(static_cast<unsigned char>(e.type)).b1('R').b1(e.status);
    g.b4(e.issueId).text(e.issue).text(e.iCode).b4(e.quoteId).b4(0);
    RepoBcd(g, e.price, kBcdPrice);
    RepoBcd(g, e.qty, kBcdQuantity);
    RepoBcd(g, e.amount, kBcdMoney);
    g.b1(static_cast<unsigned char>(e.repoAction));
    // A new date goes out as midnight of that day. Without one the field is still there, as eight
    // zero bytes, and what follows is not left out or shortened.
    if (e.newDate) {
        const QDate d = QDate::fromString(QString::fromLatin1(e.newDate), Qt::ISODate);
        g.moment(static_cast<unsigned>(d.year()), static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()), 0,
                 0, 0, 0);
    } else {
        g.zeros(8);
    }
    // The 1 here, the zero price and the 4 below, and the "HVN" after the contra id are the same
    // for each case. EachModeSendsItsStatus checks these values by name as incl_yield, nkd_1,
    // clear and dcc.
    g.b1(1);
    RepoBcd(g, e.rate, kBcdRate);
    RepoBcd(g, e.newPrice, kBcdPrice);
    RepoBcd(g, "0", kBcdPrice);
    g.b1(static_cast<unsigned char>(e.side)).text(e.priceCurrency).text(e.currency).b4(4);
    // The repurchase date is the form's: 30 days from 15 December are 16 to the end of the month
    // and 14 more, so 14 January 2027. New terms do not replace it; they go into the new date's
    // field above.
    g.b4(e.ownId).text(e.own).b1(0).b4(e.contraId).text("HVN").moment(2027, 1, 14, 0, 0, 0, 0);
    g.text(e.memo).b4(e.extId).text(e.pair);
    return g.bytes();
}

// The exchange's today is the 15th of December 2026.
class RepoComposeLookups : public RepoReportLookups {
public:
    // The time is past midnight, so a new date of 15/12/26, which carries no time, must be
    // compared by its day to count as today and not as past.
    Moment Now() const override { return Moment{2026, 12, 15, 10, 10, 0, 0}; }
};

// A new repo of BOND26: ALFA lends money to BETA, 10 at 98.5 for 30 days at 7.3%.
struct RepoComposeForm {
    // Stays ahead of model: members are built in the order of their declaration, and model is
    // constructed from lookups.
    RepoComposeLookups lookups;
    CRepoReportModel model{lookups};
    RepoReportTableValues values;

    RepoComposeForm()
    {
        model.mode = kRepoEntry;
        model.direction = kRepoDirLendMoney;
        model.side = 1;
        RepoReportFields& f = model.f;
        f.instrument = QStringLiteral("BOND26");
        f.contra = QStringLiteral("BETA");
        f.customer = QStringLiteral("ALF01");
        f.currency = QStringLiteral("USD");
        f.price = QStringLiteral("98.5");
        f.quantity = QStringLiteral("10");
        // 98.5% of 1000 is 985, and ten of them make 9850. The amount and the repurchase price
        // below are plain inputs: the composer sends the texts it is given and does not work them
        // out from the rate and the days.
        f.amount = QStringLiteral("9850.00");
        f.rate = QStringLiteral("7.3");
        f.repurchasePrice = QStringLiteral("98.79");
        f.repurchaseDate = FormatMomentDate(Moment{2027, 1, 14, 0, 0, 0, 0});
        f.memo = QStringLiteral("repo block");
        f.extId = QStringLiteral("77");
        f.reg = QStringLiteral("DVP");  // whatever the page shows, the body says "HVN"
        // The composer takes ids, the own firm and the issue code from these values and not from
        // the form's texts, so the tests need no tables.
        values.issueId = 3;
        values.priceCurrency = QStringLiteral("PCT");
        values.ownFirmId = 1;
        values.ownFirm = QStringLiteral("ALFA");
        values.contraId = 2;
        values.issueCode = QStringLiteral("XS0000000031");
    }
};

// Runs both steps, from the form to the message and from the message to its bytes, and gives the
// body as hex. A failed step is recorded and the text still returned, so the caller's comparison
// runs as well.
std::string Compose(RepoComposeForm& form, char action)
{
    MsgTrade trade;
    QString status;
    EXPECT_TRUE(FillRepoMsgTrade(form.model, action, form.values, trade, status)) << status.toStdString();
    Record record;
    EXPECT_EQ(ComposeMsgTrade(trade, record.r), kResultOk);
    return Hex(record.body());
}

TEST(RepoReportCompose, EveryEdgeOfTheRepoGivesItsExactBody)
{
    // Each case starts from a fresh form and fresh expected fields; arrange and expect then make
    // the matching changes to the two. An empty pair is the default repo itself.
    const struct {
        const char* what;
        char action;
        std::function<void(RepoComposeForm&)> arrange;
        std::function<void(RepoBodyFields&)> expect;
    } cases[] = {
        {"a new repo in Entry", 'N', [](RepoComposeForm&) {}, [](RepoBodyFields&) {}},
        {"to the clearing counterparty", 'N', [](RepoComposeForm& c) { c.model.f.contra = QStringLiteral("CS"); },
         [](RepoBodyFields& e) {
             // The contra "CS" changes the type to 'C' and sends the contra id as 0, although the
             // table values still hold 2.
             e.type = 'C';
             e.contraId = 0;
         }},
        {"a sale from a quote", 'N',
         [](RepoComposeForm& c) {
             // Side 0 is a sale and goes out as 'S'; the default 1 is a purchase and goes out as
             // 'P'. The quote the report started from travels by its id.
             c.model.side = 0;
             c.model.initQuoteId = 812;
         },
         [](RepoBodyFields& e) {
             e.side = 'S';
             e.quoteId = 812;
         }},
        {"an empty price", 'N', [](RepoComposeForm& c) { c.model.f.price.clear(); },
         [](RepoBodyFields& e) { e.price = "0"; }},
        {"new terms on a loaded repo", 'U',
         [](RepoComposeForm& c) {
             // The loaded report's number becomes the id, its leading zeros dropped: "000000042"
             // gives 42. The status is that of mode kRepoBAC, 19, as in the table of
             // EachModeSendsItsStatus.
             c.model.mode = kRepoBAC;
             c.model.f.transaction = QStringLiteral("000000042");
             c.model.f.newRepurchaseDate = FormatMomentDate(Moment{2027, 1, 20, 0, 0, 0, 0});
         },
         [](RepoBodyFields& e) {
             e.action = 'U';
             e.id = 42;
             e.status = 19;
             e.newDate = "2027-01-20";
         }},
        {"no issue code", 'N', [](RepoComposeForm& c) { c.values.issueCode = QString::fromLatin1(kBlankIssueCode); },
         [](RepoBodyFields& e) { e.iCode = kBlankIssueCode; }},
        {"no ext id", 'N', [](RepoComposeForm& c) { c.model.f.extId.clear(); }, [](RepoBodyFields& e) { e.extId = 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RepoComposeForm form;
        c.arrange(form);
        RepoBodyFields expected;
        c.expect(expected);
        EXPECT_EQ(Compose(form, c.action), Hex(ExpectedBody(expected)));
    }
}

TEST(RepoReportCompose, EachDirectionSendsItsRepoActionInEitherPart)
{
    // Both arrays are indexed by the direction. The second part's action is the first part's plus
    // two: direction 0 sends '6' in the first part and '8' in the second.
    const char first[] = {'6', '5', '2', '1'};
    const char second[] = {'8', '7', '4', '3'};
    for (int direction = 0; direction < 4; ++direction)
        for (const bool secondPart : {false, true}) {
            SCOPED_TRACE(testing::Message() << "direction " << direction << (secondPart ? " second" : " first"));
            RepoComposeForm form;
            form.model.direction = direction;
            form.model.secondPart = secondPart;
            RepoBodyFields expected;
            expected.repoAction = secondPart ? second[direction] : first[direction];
            EXPECT_EQ(Compose(form, 'N'), Hex(ExpectedBody(expected)));
        }
}

TEST(RepoReportCompose, EachModeSendsItsStatus)
{
    // The kRepoStep modes pass on the status of the loaded report, so 14 stays 14 and 18 stays 18.
    // Modes such as kRepoBAC have a status of their own: it sends 19 with a loaded status of 0.
    const struct {
        int mode;
        int loaded;  // the loaded report's status
        std::uint8_t status;
    } cases[] = {
        {kRepoBlank, 0, 1}, {kRepoEntry, 0, 1}, {kRepoError, 0, 0},     {kRepoUNI, 0, 14},     {kRepoDEL, 0, 11},
        {kRepoCOB, 0, 18},  {kRepoUNC, 0, 1},   {kRepoBAC, 0, 19},      {kRepoBAA, 0, 21},     {kRepoBAX, 0, 22},
        {kRepoBAY, 0, 23},  {kRepoStep14, 1, 1}, {kRepoStep15, 14, 14}, {kRepoStep16, 18, 18}, {kRepoStep17, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        RepoComposeForm form;
        form.model.mode = c.mode;
        form.model.reportStatus = c.loaded;
        MsgTrade trade;
        QString status;
        ASSERT_TRUE(FillRepoMsgTrade(form.model, 'A', form.values, trade, status));
        EXPECT_EQ(trade.status, c.status);
        // These four do not depend on the mode, so they are checked again for each row.
        EXPECT_EQ(trade.incl_yield, 1);
        EXPECT_EQ(trade.clear, 4u);
        EXPECT_STREQ(trade.dcc, "HVN");
        EXPECT_TRUE(IsBcdZero(trade.nkd_1, kBcdPrice));
    }
}

TEST(RepoReportCompose, ATextLongerThanItsFieldIsRefusedWithTheFieldNamed)
{
    // The texts are one character over the limit: 8 where 7 fit for the instrument and the
    // customer, 32 where 31 fit for the memo. The text is refused and not cut, and the status
    // carries the message's field name, not the page's label.
    const struct {
        const char* what;
        std::function<void(RepoComposeForm&)> arrange;
        const char* field;
    } cases[] = {
        {"an instrument of 8 characters", [](RepoComposeForm& c) { c.model.f.instrument = QStringLiteral("BOND2026"); },
         "issue_name"},
        {"a customer of 8 characters", [](RepoComposeForm& c) { c.model.f.customer = QStringLiteral("ALF01XYZ"); },
         "settl_pair"},
        {"a memo of 32 characters", [](RepoComposeForm& c) { c.model.f.memo = QString(32, QLatin1Char('m')); }, "memo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RepoComposeForm form;
        c.arrange(form);
        MsgTrade trade;
        QString status;
        EXPECT_FALSE(FillRepoMsgTrade(form.model, 'N', form.values, trade, status));
        EXPECT_TRUE(status.contains(QString::fromLatin1(c.field))) << status.toStdString();
        EXPECT_TRUE(status.contains(QStringLiteral("too long"))) << status.toStdString();
    }
    // The longest texts that fit, 31 and 7 characters, must come back whole when read as
    // null-terminated strings.
    RepoComposeForm form;
    form.model.f.memo = QString(31, QLatin1Char('m'));
    form.model.f.instrument = QStringLiteral("BOND262");
    MsgTrade trade;
    QString status;
    ASSERT_TRUE(FillRepoMsgTrade(form.model, 'N', form.values, trade, status)) << "fitting exactly";
    EXPECT_EQ(std::string(trade.memo), std::string(31, 'm'));
    EXPECT_EQ(std::string(trade.issue_name), "BOND262");
}

TEST(RepoReportCompose, TheFirstMissingFieldIsNamedAndAnEmptyPriceIsNoGap)
{
    // Zero means nothing is missing. Three rows clear the next field as well, so the number
    // returned shows which check comes first: instrument before contra, contra before currency,
    // quantity before amount. A quantity of blanks counts as empty, and an amount of zero counts
    // as missing however it is written.
    const struct {
        const char* what;
        std::function<void(RepoReportFields&)> arrange;
        int text;
    } cases[] = {
        {"complete", [](RepoReportFields&) {}, 0},
        {"no price", [](RepoReportFields& f) { f.price.clear(); }, 0},
        {"no instrument", [](RepoReportFields& f) { f.instrument.clear(); f.contra.clear(); }, 545},
        {"no contra", [](RepoReportFields& f) { f.contra.clear(); f.currency.clear(); }, 428},
        {"no currency", [](RepoReportFields& f) { f.currency.clear(); }, 429},
        {"no quantity", [](RepoReportFields& f) { f.quantity = QStringLiteral("  "); f.amount.clear(); }, 430},
        {"no amount", [](RepoReportFields& f) { f.amount.clear(); }, 431},
        {"a zero amount", [](RepoReportFields& f) { f.amount = QStringLiteral("0.00"); }, 431},
        {"a zero amount written short", [](RepoReportFields& f) { f.amount = QStringLiteral("0"); }, 431},
        {"a cent", [](RepoReportFields& f) { f.amount = QStringLiteral("0.01"); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RepoComposeForm form;
        c.arrange(form.model.f);
        EXPECT_EQ(ValidateRepoReport(form.model.f), c.text);
    }
}

TEST(RepoReportCompose, ANewDateBeforeTodayIsRefusedOutsideTheSecondPartsExchangeAndARejection)
{
    // With today the 15th, the 14th is past. Action 'R' lets it through, as do the modes kRepoBAX
    // and kRepoBAY, while kRepoBAA with the same action 'A' does not. No date passes; a text that
    // is not a date is refused like a past one.
    const struct {
        const char* date;  // the new repurchase date, dd/mm/yy; "" none
        int mode;
        char action;
        bool refused;
    } cases[] = {
        {"", kRepoBAC, 'U', false},        {"14/12/26", kRepoBAC, 'U', true}, {"14/12/26", kRepoBAC, 'M', true},
        {"15/12/26", kRepoBAC, 'U', false}, {"14/12/26", kRepoBAC, 'R', false}, {"14/12/26", kRepoBAX, 'A', false},
        {"14/12/26", kRepoBAY, 'A', false}, {"14/12/26", kRepoBAA, 'A', true}, {"not a date", kRepoBAC, 'U', true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.date << " mode " << c.mode << ' ' << c.action);
        RepoComposeForm form;
        form.model.mode = c.mode;
        form.model.f.newRepurchaseDate = QString::fromLatin1(c.date);
        EXPECT_EQ(form.model.NewDateRefused(c.action), c.refused);
    }
}

}  // namespace repo_compose_test
