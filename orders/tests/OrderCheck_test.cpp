// The order check: which rules apply to an order, the smallest limits they give, the strict comparisons
// in their order, and the refusal of an order whose limits cannot be read.
#include "orders/OrderCheck.h"

#include "orders/ConvertCurrencyValue.h"

#include "orders/tests/OrderCheckTestSupport.h"
#include "tables/tests/CurrencyTestSupport.h"

#include <QTemporaryDir>

#include <thread>
#include <vector>

namespace {

using order_check_test::OrderCheckFileTest;

// One order against one rules file. The result is 0 for passed, 2 for a warning that a second send
// overrides and 3 for refused; text is the whole message expected, empty when the order passes.
struct OrderCheckCase {
    const char* what;
    const char* rules;
    const char* issue;
    bool buy;
    const char* price;
    const char* quantity;
    int result;
    const char* text;
};

// Turns the texts into the 8-byte BCD values the check takes. Price and quantity have different
// scales, so each must be converted with its own.
int RunOrderCheck(const QString& view, const char* price, const char* issue, const char* quantity, bool buy,
                  QString& text)
{
    std::uint8_t p[8] = {};
    std::uint8_t q[8] = {};
    BcdFromTextA(p, kBcdPrice, price);
    BcdFromTextA(q, kBcdQuantity, quantity);
    return CheckOrderLimits(view, p, QString::fromLatin1(issue), q, buy, text);
}

class OrderCheckTest : public OrderCheckFileTest {
protected:
    void SetUp() override
    {
        OrderCheckFileTest::SetUp();
        // ALFA1 has a bid of 100 and an ask of 102, so the two sides give different bounds. BETA2
        // has no best price, BOND3 carries a nominal of 1000, and GAMA5's listing C is not among
        // the listing codes A and B.
        UseIssues({{"ALFA1", "A", "USD", "100", "102"},
                   {"BETA2", "B", "USD", "0", "0"},
                   {"BOND3", "A", "USD", "98", "99", 1, "1000"},
                   {"EURO4", "B", "EUR", "10", "11"},
                   {"GAMA5", "C", "USD", "10", "11"}});
        // G holds one price currency, so amount limits on it apply; Mixed holds USD and EUR.
        AddGroup("G", {QStringLiteral("ALFA1"), QStringLiteral("GAMA5")});
        AddGroup("Mixed", {QStringLiteral("ALFA1"), QStringLiteral("EURO4")});
    }
};

TEST_F(OrderCheckTest, AppliesTheSmallestLimitOfTheRulesThatNameTheOrdersListingOrGroup)
{
    // Bounds are inclusive. PR=5 on the bid of 100 lets a buy go up to 105; PW=10 on the ask of
    // 102 lets a sell go down to 91.8. At 100.97 a sell is under 1% below the ask (100.98) but
    // well over 1% below the bid (99), so only the ask explains the refusal. The bond's amount is
    // 98% of 1000 times 10, which is 9800. In the listing and group case 500 and 200 compete: the
    // zero is no limit, and B is another listing.
    const OrderCheckCase cases[] = {
        {"no rules", "", "ALFA1", true, "100", "1000000", 0, ""},
        {"a limit met exactly passes", "A QR=100", "ALFA1", true, "100", "100", 0, ""},
        {"above it is refused", "A QR=100", "ALFA1", true, "100", "101", 3,
         "Order quantity is more than 100. Order was rejected"},
        {"the smallest positive of listing and group", "A QW=500\r\nG QW=200\r\nA QW=0\r\n\"B\" QW=1", "ALFA1", true,
         "100", "300", 2, "Order quantity is more than 200. Press Send once again if you are sure"},
        {"a negative amount is no limit", "A AR=-5", "ALFA1", true, "100", "3", 0, ""},
        {"a disabled rule is not applied", ";\"A\" QR=10", "ALFA1", true, "100", "20", 0, ""},
        {"another listing's rule", "B QR=10", "ALFA1", true, "100", "20", 0, ""},
        {"a name that is no listing", "C QR=10", "GAMA5", true, "10", "20", 0, ""},
        {"a group the instrument is not in", "G QR=10", "BETA2", true, "10", "20", 0, ""},
        {"a buy at the bid's bound passes", "A PR=5", "ALFA1", true, "105", "1", 0, ""},
        {"a buy above it is refused", "A PR=5", "ALFA1", true, "105.00001", "1", 3,
         "Bid price is higher than best price by 5.00%. Order was rejected"},
        {"a buy below the bid is no deviation", "A PR=5", "ALFA1", true, "1", "1", 0, ""},
        {"a sell at the ask's bound passes", "A PW=10", "ALFA1", false, "91.8", "1", 0, ""},
        {"a sell below it is warned", "A PW=10", "ALFA1", false, "91.79", "1", 2,
         "Ask price is lower than best price by 10.00%. Press Send once again if you are sure"},
        {"a sell is measured from the ask, not the bid", "A PR=1", "ALFA1", false, "100.97", "1", 3,
         "Ask price is lower than best price by 1.00%. Order was rejected"},
        {"a buy warning", "A PW=1.5", "ALFA1", true, "101.51", "1", 2,
         "Bid price is higher than best price by 1.50%. Press Send once again if you are sure"},
        {"no best price skips the price limits only", "B PR=1 AR=50", "BETA2", true, "1000", "1", 3,
         "Order amount is more than 50.00. Order was rejected"},
        {"no best price, no price refusal", "B PR=1", "BETA2", true, "1000", "1", 0, ""},
        {"a bond's amount is on its nominal", "A AW=9800", "BOND3", true, "98", "10", 0, ""},
        {"a bond's amount above the limit", "A AW=9799.99", "BOND3", true, "98", "10", 2,
         "Order amount is more than 9799.99. Press Send once again if you are sure"},
        {"refusals before warnings", "A QW=1 AR=10", "ALFA1", true, "100", "5", 3,
         "Order amount is more than 10.00. Order was rejected"},
        {"price refusal before amount refusal", "A PR=1 AR=10", "ALFA1", true, "200", "5", 3,
         "Bid price is higher than best price by 1.00%. Order was rejected"},
        {"quantity refusal before price warning", "A PW=1 QR=1", "ALFA1", true, "200", "5", 3,
         "Order quantity is more than 1. Order was rejected"},
    };
    for (const OrderCheckCase& c : cases) {
        // The file changes between checks of one running test, so each check has to work from the
        // file as it is now.
        WriteRules(c.rules);
        // Filled beforehand, so a passed order has to clear the text and not just leave it alone.
        QString text = QStringLiteral("earlier text");
        EXPECT_EQ(RunOrderCheck(QStringLiteral("USD"), c.price, c.issue, c.quantity, c.buy, text), c.result) << c.what;
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.what;
        // Several of these files use short keys or lack quotes, so a save would show up as changed
        // bytes.
        EXPECT_EQ(ReadRules(), QByteArray(c.rules)) << "a check never writes the file: " << c.what;
    }
    EXPECT_TRUE(boxes.empty());
}

// The rule would refuse 5 pieces of an instrument on listing A. An unknown instrument is neither
// passed nor refused: it has a result of its own, and the text is not even cleared.
TEST_F(OrderCheckTest, AnUnknownInstrumentGivesOneAndLeavesTheText)
{
    WriteRules("A QR=1");
    QString text = QStringLiteral("earlier text");
    EXPECT_EQ(RunOrderCheck(QStringLiteral("USD"), "100", "NONE9", "5", true, text), kOrderCheckUnknownIssue);
    EXPECT_EQ(text, QStringLiteral("earlier text"));
}

TEST_F(OrderCheckTest, LimitsThatCannotBeReadRefuseTheOrderAndAMissingFileHasNone)
{
    QString text;
    // A missing file means no limits, which differs from a file that is there and cannot be read.
    EXPECT_EQ(RunOrderCheck(QStringLiteral("USD"), "100", "ALFA1", "5", true, text), kOrderCheckPassed) << "no file";
    EXPECT_FALSE(QFile::exists(RulesPath())) << "nor does a check make one";
    // A directory at the file's path makes the read fail. No limit exists here, so the refusal
    // below can only come from that failure.
    ASSERT_TRUE(QDir().mkdir(RulesPath()));
    EXPECT_EQ(RunOrderCheck(QStringLiteral("USD"), "100", "ALFA1", "5", true, text), kOrderCheckRejected);
    // Only the file name and the ending are tested; the wording between them is left open.
    EXPECT_TRUE(text.contains(QStringLiteral("OrderCheck.txt"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Order was rejected"))) << text.toStdString();
    EXPECT_TRUE(QFileInfo(RulesPath()).isDir()) << "left as it was";
    EXPECT_TRUE(boxes.empty()) << "the refusal is the check's own text, no box";
}

TEST_F(OrderCheckTest, AnAmountLimitOverAGroupOfTwoCurrenciesIsShownAndNotApplied)
{
    WriteRules("\"Mixed\" AR=10\r\n\"Mixed\" QR=1\r\n");
    QString text;
    // The amount is 100 x 1 = 100, far above 10, so passing proves the AR line was dropped.
    // Quantity 1 meets QR=1 exactly and passes as well.
    EXPECT_EQ(RunOrderCheck(QStringLiteral("USD"), "100", "ALFA1", "1", true, text), kOrderCheckPassed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("\"Mixed\" AR=10"))) << boxes[0].text.toStdString();
    // One piece more breaks QR=1: the currency test drops a single line, not every rule of the
    // group.
    EXPECT_EQ(RunOrderCheck(QStringLiteral("USD"), "100", "ALFA1", "2", true, text), kOrderCheckRejected)
        << "the group's other line applies";
}

// The rules load before every checked send: a box they show must not hold the lock every table shares.
TEST_F(OrderCheckTest, TheCheckShowsItsBoxWithTheTablesLockReleased)
{
    WriteRules("\"Mixed\" AR=10\r\n");
    // One entry for each box shown, so the final comparison also proves that there was exactly
    // one.
    std::vector<bool> takenWhileShown;
    // Placed over the fixture's hook for this test, because the lock has to be tried while the box
    // is still waiting for its answer.
    ScopedModalHook probe([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::MessageBox)
            return std::nullopt;
        bool taken = false;
        // A second thread must try the lock: if the lock is re-entrant, the thread showing the box
        // could take it again even while holding it, which would prove nothing.
        std::thread other([&] {
            CriticalSection& lock = TheStreamRegistry().Lock();
            taken = lock.try_lock();
            if (taken)
                lock.unlock();
        });
        // Joined before the box is answered, so the attempt falls within the time the box is up
        // and taken is complete when read.
        other.join();
        takenWhileShown.push_back(taken);
        return IDOK;
    });
    QString text;
    EXPECT_EQ(RunOrderCheck(QStringLiteral("USD"), "100", "ALFA1", "1", true, text), kOrderCheckPassed);
    EXPECT_EQ(takenWhileShown, std::vector<bool>{true}) << "another thread takes the lock while the box is up";
}

// The rules file stays the same throughout; only GAMA5's currency changes. The order's amount of
// 100 is above AR=10, so it is refused while G has one currency and passes while G is mixed and
// its line is dropped.
TEST_F(OrderCheckTest, TheGroupCurrencyTestFollowsAChangeOfAMembersPriceCurrency)
{
    WriteRules("G AR=10\r\n");
    QString text;
    EXPECT_EQ(RunOrderCheck(QStringLiteral("USD"), "100", "ALFA1", "1", true, text), kOrderCheckRejected);
    CIssuesWideItem gama(QStringLiteral("GAMA5"));
    // Fills in the whole stored row, so the update below changes the currency and nothing else.
    ASSERT_TRUE(LookupIssue(gama));
    gama.price_currency = QStringLiteral("EUR");
    issues->UpdateItem(gama);
    EXPECT_EQ(RunOrderCheck(QStringLiteral("USD"), "100", "ALFA1", "1", true, text), kOrderCheckPassed);
    EXPECT_EQ(boxes.size(), 1u);
    gama.price_currency = QStringLiteral("USD");
    issues->UpdateItem(gama);
    EXPECT_EQ(RunOrderCheck(QStringLiteral("USD"), "100", "ALFA1", "1", true, text), kOrderCheckRejected);
    // Still the one box from the mixed state: once the currencies agree again, the line is applied
    // without a message.
    EXPECT_EQ(boxes.size(), 1u);
}

// The order price in another view currency, over the sandbox's rates (1.085 EUR to the base USD).
class OrderCheckRatesTest : public currency_test::CurrencySandboxTest {
protected:
    void SetUp() override
    {
        CurrencySandboxTest::SetUp();
        // A failed ASSERT in the base's SetUp returns only from that function, so this one has to
        // stop by itself before it uses the sandbox.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        SetOrderCheckFilePath(dir.filePath(QStringLiteral("OrderCheck.txt")));
        // Built on the sandbox's registry, like the listing table below, so both must be gone
        // before the base is torn down.
        issues = std::make_unique<WholeTable<CIssuesWideDataObject>>(false, registry);
        CIssuesWideItem item(QStringLiteral("ALFA1"));
        item.id = 1;
        item.deleted = ' ';
        item.lstg = QStringLiteral("A");
        item.price_currency = QStringLiteral("USD");
        item.prec = 8;
        // These are the four decimals that a converted price is rounded to in the test below.
        item.frac = 4;
        // Only the bid is set, which is enough because the orders checked here are buys.
        BcdFromTextA(item.bid_inside_price, kBcdPrice, "100");
        issues->InsertItem(item);
        g_pIssuesWideDataObject = issues.get();
        listings = std::make_unique<WholeTable<CListingDataObjectDS>>(registry);
        CControlPropertyItem row(QStringLiteral("list-A"), QStringLiteral("t_rules"));
        row.id = 1;
        listings->InsertItem(row);
        g_pListingDataObjectDS = listings.get();
    }
    void TearDown() override
    {
        SetOrderCheckFilePath({});
        // The globals are detached before their tables are freed, and the tables are freed before
        // the base takes down the registry they were built on.
        g_pIssuesWideDataObject = nullptr;
        g_pListingDataObjectDS = nullptr;
        issues.reset();
        listings.reset();
        CurrencySandboxTest::TearDown();
    }
    void WriteRules(const char* rules)
    {
        // Closed by its destructor on return, so the bytes are in the file before a check opens
        // it.
        QFile file(dir.filePath(QStringLiteral("OrderCheck.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(rules);
    }

    // This fixture does not derive from OrderCheckFileTest, so it keeps a directory and tables of
    // its own.
    QTemporaryDir dir;
    std::unique_ptr<WholeTable<CIssuesWideDataObject>> issues;
    std::unique_ptr<WholeTable<CListingDataObjectDS>> listings;
};

TEST_F(OrderCheckRatesTest, ConvertsTheOrderPriceFromTheViewCurrencyForTheDeviationAndTheAmount)
{
    // A copy of the stored instrument, taken once and used by the direct conversions below.
    const CIssuesWideItem alfa = [] {
        CIssuesWideItem i(QStringLiteral("ALFA1"));
        LookupIssue(i);
        return i;
    }();
    std::uint8_t price[8] = {};
    BcdFromTextA(price, kBcdPrice, "96");
    // Converts in place: 96 / 1.085 = 88.47926, which becomes 88.4793 at four decimals; the fifth
    // digit in the text is only the price scale's zero.
    ASSERT_TRUE(ConvertCurrencyValue(price, QStringLiteral("EUR"), alfa, QStringLiteral("USD"), kConvertPrice));
    char text[32];
    BcdToTextA(text, price, kBcdPrice);
    EXPECT_STREQ(text, "88.47930") << "at the instrument's four decimals";
    // False means that nothing was converted, both for equal currencies here and for a currency
    // without a rate below, so the result alone does not tell the two apart.
    EXPECT_FALSE(ConvertCurrencyValue(price, QStringLiteral("USD"), alfa, QStringLiteral("USD"), kConvertPrice));
    EXPECT_FALSE(ConvertCurrencyValue(price, QStringLiteral("XXX"), alfa, QStringLiteral("USD"), kConvertPrice));
    // The blank between the thousands is accepted on input: 1000 / 1.085 = 921.659, which is
    // written as 921.66.
    QString amount = QStringLiteral("1 000");
    ASSERT_TRUE(ConvertCurrencyValue(amount, QStringLiteral("EUR"), alfa, QStringLiteral("USD"), kConvertAmount));
    EXPECT_EQ(amount, QStringLiteral("921.66"));

    struct Case {
        const char* rules;
        const char* price;
        int result;
    };
    // Prices lie on both sides of the converted limits. The deviation bound of 105 USD is 113.925
    // EUR, and 1000 USD over 10 pieces is 108.5 EUR each. The passing prices would be refused if
    // they were compared without conversion.
    const Case cases[] = {
        {"A PR=5", "106", kOrderCheckPassed},      // 97.6959 USD, though 106 is above the bound of 105
        {"A PR=5", "114", kOrderCheckRejected},    // 105.0691 USD
        {"A AR=1000", "105", kOrderCheckPassed},   // 10 x 96.7742 USD, though 10 x 105 is above the limit
        {"A AR=1000", "109", kOrderCheckRejected},  // 10 x 100.4608 USD
    };
    for (const Case& c : cases) {
        WriteRules(c.rules);
        QString message;
        EXPECT_EQ(RunOrderCheck(QStringLiteral("EUR"), c.price, "ALFA1", "10", true, message), c.result)
            << c.rules << " at " << c.price;
    }
}

}  // namespace
