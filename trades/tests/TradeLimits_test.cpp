// The trade report page's limit rules without tables: the limit text by kind, direction and scheme,
// its conversion by the payment rate, the quantity a limit leaves for a quote, the suggestions menu's
// entries, the labels of the availability texts, and the printed report's lines and page.
#include "trades/ReportPrint.h"
#include "trades/TradeLimits.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Writes a decimal text into a limit's volume in its stored format. A text that does not convert
// fails the test with the text in the message, but the ASSERT leaves this helper alone and the
// caller goes on.
void SetMoney(std::uint8_t* volume, const char* text)
{
    ASSERT_EQ(BcdFromTextA(volume, kLimitVolumeFormat, text), kResultOk) << text;
}

// A limit: total 1,000,000, shares 500,000, bonds 300,000, repo 250,000, every permission given.
CLimitData Limit()
{
    CLimitData limit;
    SetMoney(limit.total_vol, "1000000");
    SetMoney(limit.shs_vol, "500000");
    SetMoney(limit.bon_vol, "300000");
    SetMoney(limit.repo_vol, "250000");
    // The permissions are given while the unlimited and dvp flags keep their defaults, which the
    // cases take as off. A case therefore sets just the flags it is about.
    limit.shs_bid = limit.shs_ask = 1;
    limit.repo_bid = limit.repo_ask = 1;
    return limit;
}

// Fixes the US English locale, because the limit texts are compared with their thousands
// separators, and gives the system's locale back afterwards.
class TradeLimitRules : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// The text is the smaller of the total and the volume for the kind; an amount flagged unlimited
// drops out, and U remains when both are. For shares a purchase needs ask and a sale needs bid, or
// the text is empty. Bonds ask for neither.
TEST_F(TradeLimitRules, TheLimitTextFollowsTheKindTheUnlimitedFlagsTheSmallerAmountAndTheDirection)
{
    struct Case {
        const char* what;
        std::uint32_t kind;
        bool purchase;
        const char* reg;
        // Turns the standard limit into the one the case needs, so a row states only its
        // difference from Limit().
        std::function<void(CLimitData&)> change;
        const char* text;
    };
    // For example, bonds with the total unlimited leave their own 300,000, and with the bond
    // volume unlimited the total of 1,000,000. The dvp flag replaces the missing permission under
    // PVD alone: the same limit under DCC gives an empty text.
    const Case cases[] = {
        {"bonds, both unlimited", 1, true, "", [](CLimitData& l) { l.total_unlimited = l.bon_unlimited = 1; }, "U"},
        {"bonds, total unlimited", 4, true, "", [](CLimitData& l) { l.total_unlimited = 1; }, "300,000.00"},
        {"bonds, part unlimited", 1, false, "", [](CLimitData& l) { l.bon_unlimited = 1; }, "1,000,000.00"},
        {"bonds, the smaller part", 4, false, "", [](CLimitData&) {}, "300,000.00"},
        {"bonds, the smaller total", 1, true, "", [](CLimitData& l) { SetMoney(l.total_vol, "200000.5"); },
         "200,000.50"},
        {"bonds ask no side", 1, true, "", [](CLimitData& l) { l.shs_ask = l.shs_bid = 0; }, "300,000.00"},
        {"shares, purchase allowed", 12, true, "", [](CLimitData&) {}, "500,000.00"},
        {"shares, both unlimited", 0, true, "", [](CLimitData& l) { l.total_unlimited = l.shs_unlimited = 1; }, "U"},
        {"shares, part unlimited", 12, false, "", [](CLimitData& l) { l.shs_unlimited = 1; }, "1,000,000.00"},
        {"shares, purchase without ask", 12, true, "", [](CLimitData& l) { l.shs_ask = 0; }, ""},
        {"shares, sale without bid", 12, false, "", [](CLimitData& l) { l.shs_bid = 0; }, ""},
        {"shares, sale with bid only", 12, false, "", [](CLimitData& l) { l.shs_ask = 0; }, "500,000.00"},
        {"PVD with dvp needs no side", 12, true, "PVD", [](CLimitData& l) { l.shs_ask = 0, l.shs_dvp = 1; },
         "500,000.00"},
        {"PVD without dvp needs the side", 12, true, "PVD", [](CLimitData& l) { l.shs_ask = 0; }, ""},
        {"dvp outside PVD needs the side", 12, true, "DCC", [](CLimitData& l) { l.shs_ask = 0, l.shs_dvp = 1; }, ""},
    };
    for (const Case& c : cases) {
        // A fresh limit for each case keeps one row's flags out of the next.
        CLimitData limit = Limit();
        c.change(limit);
        EXPECT_EQ(TradeLimitText(limit, c.kind, c.purchase, QString::fromLatin1(c.reg)), QString::fromLatin1(c.text))
            << c.what;
    }
}

TEST_F(TradeLimitRules, ThePaymentRateConvertsAmountsAndLeavesUnlimitedAndEmptyTextsAlone)
{
    // The text is multiplied by the rate and formatted again: 500,000.00 x 2.5 gives 1,250,000.00,
    // and 0.50 x 0.333333 = 0.1666665 gives 0.17. A rate of 0 counts as no rate, so it does not
    // turn the limit into zero.
    const struct {
        const char* text;
        const char* rate;
        const char* converted;
    } cases[] = {
        {"500,000.00", "2.5", "1,250,000.00"},
        {"0.50", "0.333333", "0.17"},  // rounded half up to the cent
        {"U", "2.5", "U"},
        {"", "2.5", ""},
        {"500,000.00", "", "500,000.00"},  // no rate: as it is
        {"500,000.00", "0", "500,000.00"},
        {"-20.00", "2", "-20.00"},  // not a digit first: as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertLimitText(QString::fromLatin1(c.text), QString::fromLatin1(c.rate)),
                  QString::fromLatin1(c.converted))
            << c.text << " x " << c.rate;
}

// A share at 10 with lots of 100 and a quote of 350: the quote costs 3,500, a lot 1,000.
TradeLotFacts ShareFacts()
{
    TradeLotFacts f;
    f.issueType = 12;
    f.purchase = true;
    f.quoteQuantity = QStringLiteral("350");
    f.price = QStringLiteral("10");
    f.lot = QStringLiteral("100");
    f.nominal = QStringLiteral("1");
    // With the three rates at 1 a lot costs simply price times lot size, 10 x 100, and a case that
    // sets one rate shows its effect alone.
    f.usdRate = f.instrumentRate = f.priceRate = QStringLiteral("1");
    return f;
}

// A quote the money covers is returned whole, 350 and not 300, though it is no multiple of the
// lot. Otherwise the money is divided by the cost of a lot and rounded down to whole lots.
TEST_F(TradeLimitRules, TheAvailableQuantityIsTheQuoteWhenItFitsElseTheWholeLotsTheMoneyBuys)
{
    struct Case {
        const char* what;
        std::function<void(CLimitData&, TradeLotFacts&)> change;
        double quantity;
    };
    const auto money = [](std::uint8_t* volume, const char* text) { SetMoney(volume, text); };
    // Worked cases at 1,000 a lot: 2,500 and 2,999.99 both buy two lots, 200; of 5,000 and 1,500
    // the smaller counts and buys 100. With usdRate at 2 a lot costs 2,000, so 2,500 buys 100. The
    // result 0 covers several cases: no money, no permission, less than a lot, both amounts
    // unlimited, or a kind that is not counted.
    const Case cases[] = {
        {"a zero total limit", [&](CLimitData& l, TradeLotFacts&) { money(l.total_vol, "0"); }, 0},
        {"both limited and enough", [](CLimitData&, TradeLotFacts&) {}, 350},
        {"shares limited at zero", [&](CLimitData& l, TradeLotFacts&) { money(l.shs_vol, "0"); }, 0},
        {"a purchase without ask", [](CLimitData& l, TradeLotFacts&) { l.shs_ask = 0; }, 0},
        {"a sale without bid", [](CLimitData& l, TradeLotFacts& f) { l.shs_bid = 0, f.purchase = false; }, 0},
        {"PVD with dvp", [](CLimitData& l, TradeLotFacts& f) { l.shs_ask = 0, l.shs_dvp = 1, f.reg = "PVD"; }, 350},
        {"the part unlimited, the total short",
         [&](CLimitData& l, TradeLotFacts&) { l.shs_unlimited = 1, money(l.total_vol, "2500"); }, 200},
        {"the total unlimited, the part short",
         [&](CLimitData& l, TradeLotFacts&) { l.total_unlimited = 1, money(l.shs_vol, "2999.99"); }, 200},
        {"both unlimited", [](CLimitData& l, TradeLotFacts&) { l.total_unlimited = l.shs_unlimited = 1; }, 0},
        {"both limited, the smaller counts",
         [&](CLimitData& l, TradeLotFacts&) { money(l.total_vol, "5000"), money(l.shs_vol, "1500"); }, 100},
        {"less than one lot", [&](CLimitData& l, TradeLotFacts&) { money(l.total_vol, "999.99"); }, 0},
        {"lots priced in dollars at 2",
         [&](CLimitData& l, TradeLotFacts& f) { money(l.total_vol, "2500"), f.usdRate = "2"; }, 100},
        {"repo, a purchase without ask", [](CLimitData& l, TradeLotFacts& f) { l.repo_ask = 0, f.issueType = 15; }, 0},
        {"repo, a sale by its part",
         [&](CLimitData& l, TradeLotFacts& f) { f.issueType = 15, f.purchase = false, money(l.repo_vol, "2500"); },
         200},
        {"kind 4 is not counted", [](CLimitData&, TradeLotFacts& f) { f.issueType = 4; }, 0},
        {"other kinds are not counted", [](CLimitData&, TradeLotFacts& f) { f.issueType = 0; }, 0},
    };
    for (const Case& c : cases) {
        CLimitData limit = Limit();
        TradeLotFacts facts = ShareFacts();
        c.change(limit, facts);
        // The doubles are compared exactly, which works because the expected quantities are whole
        // numbers.
        EXPECT_EQ(TradeAvailableQuantity(limit, facts), c.quantity) << c.what;
    }
}

TEST_F(TradeLimitRules, ABondLotCostsItsPercentOfTheNominalWithTheAccruedInterest)
{
    // 100 bonds at 50 % of 1,000 cost 500 a bond (510 with 10 accrued); 1,529.99 buys 3 or 2.
    CLimitData limit = Limit();
    // With the total unlimited the bond volume alone decides.
    limit.total_unlimited = 1;
    // The hundred bonds would cost 50,000, so the quote does not fit and lots are counted. Three
    // bonds cost 1,500 without interest but 1,530 with it, one cent more than there is, so the
    // accrued 10 takes the result from 3 to 2.
    SetMoney(limit.bon_vol, "1529.99");
    TradeLotFacts facts = ShareFacts();
    facts.issueType = 1;
    facts.quoteQuantity = QStringLiteral("100");
    facts.price = QStringLiteral("50");
    // With one bond to a lot, the quantity returned equals the number of lots.
    facts.lot = QStringLiteral("1");
    facts.nominal = QStringLiteral("1000");
    EXPECT_EQ(TradeAvailableQuantity(limit, facts), 3);
    facts.accrued = QStringLiteral("10");
    EXPECT_EQ(TradeAvailableQuantity(limit, facts), 2);
}

// The map is keyed by quantity, which sorts the entries and merges equal ones; its value is the
// label, empty for a plain lot.
TEST_F(TradeLimitRules, SuggestionsListLotsUpToTheQuoteTheQuoteAndTheLimitsQuantity)
{
    using Map = std::map<double, QString>;
    const QString quote = QStringLiteral("quote");
    const QString limit = QStringLiteral("limit");
    struct Case {
        const char* what;
        double lot;
        double quote;
        bool quoteAccept;
        double limitQuantity;
        Map expected;
    };
    // The limit's quantity is added or labelled when it lies below the quote, even between two
    // lots, as 250 does. At 350 the quote's label stays, and 400 is left out because it exceeds
    // the quote. Outside QuoteAccept neither label appears and the quote's odd 350 is not listed.
    const Case cases[] = {
        {"a limit of two lots", 100, 350, true, 200, {{100, ""}, {200, limit}, {300, ""}, {350, quote}}},
        {"the limit is the quote's", 100, 350, true, 350, {{100, ""}, {200, ""}, {300, ""}, {350, quote}}},
        {"a limit between lots", 100, 350, true, 250, {{100, ""}, {200, ""}, {250, limit}, {300, ""}, {350, quote}}},
        {"a limit above the largest", 100, 350, true, 400, {{100, ""}, {200, ""}, {300, ""}, {350, quote}}},
        {"no limit", 100, 350, true, 0, {{100, ""}, {200, ""}, {300, ""}, {350, quote}}},
        {"outside QuoteAccept", 100, 350, false, 200, {{100, ""}, {200, ""}, {300, ""}}},
        {"a quote below one lot", 100, 50, true, 0, {{50, quote}}},
        {"lot size zero", 0, 350, true, 200, {}},
    };
    for (const Case& c : cases) {
        // Records whether the limit's quantity was asked for. The function must call back just
        // when the answer can matter: in QuoteAccept and with a lot size above zero.
        bool asked = false;
        const Map got = TradeQuantitySuggestions(c.lot, c.quote, c.quoteAccept, [&] {
            asked = true;
            return c.limitQuantity;
        });
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(asked, c.quoteAccept && c.lot > 0) << c.what;
    }
    // A null callback is allowed here because it is not called outside QuoteAccept. With no quote
    // quantity to stop at, the list ends after ten lots, at 10 x 100 = 1000.
    const Map tenLots = TradeQuantitySuggestions(100, 0, false, nullptr);
    ASSERT_EQ(tenLots.size(), 10u) << "without a quote quantity: ten lots";
    EXPECT_EQ(tenLots.rbegin()->first, 1000);
}

TEST_F(TradeLimitRules, TheLabelsNameSecuritiesLimitOrMoneyByTheInstrumentsFlags)
{
    // For the first label 0x4 wins over 0x200000 when both are set, giving 494 and not 603; the
    // second label is 496 for either flag. Flags with neither bit, such as 0x10000800, get the
    // same pair as 0.
    const struct {
        std::uint32_t flags;
        int first;
        int second;
    } cases[] = {
        {0x4, 494, 496},
        {0x200000, 603, 496},
        {0x200004, 494, 496},
        {0x10000800, 495, 497},
        {0, 495, 497},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TradeLimitLabelString(1043, c.flags), c.first) << std::hex << c.flags;
        EXPECT_EQ(TradeLimitLabelString(1044, c.flags), c.second) << std::hex << c.flags;
    }
    // An id other than the two labels' gives 0, whatever the flags say.
    EXPECT_EQ(TradeLimitLabelString(5173, 0x4), 0);
}

TEST(ReportPrintLines, FormatsTakeTheirValuesInOrderAndNeverReadAValueAsAFormat)
{
    EXPECT_EQ(FillReportFormat(QStringLiteral("\"%s %s    contra: %s"), {"PURCHASE", "NWND", "BETA"}),
              QStringLiteral("\"PURCHASE NWND    contra: BETA"));
    // The value holds format marks itself. They come out unchanged, because inserted text is not
    // scanned again; a memo typed by a user may contain them.
    EXPECT_EQ(FillReportFormat(QStringLiteral("memo: %s"), {"50%s off %d"}), QStringLiteral("memo: 50%s off %d"));
    // A %s without a value becomes empty, which leaves the two spaces after "of", and %% becomes a
    // single percent sign.
    EXPECT_EQ(FillReportFormat(QStringLiteral("%s of %s is 100%%"), {"all"}), QStringLiteral("all of  is 100%"));
    // A lone % at the end has no letter to go with it and is kept as it is.
    EXPECT_EQ(FillReportFormat(QStringLiteral("trailing %"), {}), QStringLiteral("trailing %"));
}

TEST(ReportPrintLines, ThePageHasTheHeaderTheRuleAndOneLineAHeightApartFromTheSecond)
{
    const QStringList lines = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    // The last two arguments are the line height, 20, and the character width, 7; the positions
    // below follow from them. Nine lines and the header make ten texts.
    const ReportPageLayout page = LayOutReportPage(QStringLiteral("Trade [ALFA trader1]"), lines, 20, 7);
    ASSERT_EQ(page.texts.size(), 10u);
    // The header is indented by two character widths, 2 x 7 = 14.
    EXPECT_EQ(page.texts[0].x, 14);
    EXPECT_EQ(page.texts[0].y, 0);
    EXPECT_EQ(page.texts[0].text, QStringLiteral("Trade [ALFA trader1]"));
    EXPECT_EQ(page.ruleFrom.x, 0);
    // The rule lies one unit below the header's line, 20 + 1 = 21, and is level from end to end.
    EXPECT_EQ(page.ruleFrom.y, 21);
    EXPECT_EQ(page.ruleTo.x, 224);
    EXPECT_EQ(page.ruleTo.y, 21);
    for (int i = 1; i < 10; ++i) {
        EXPECT_EQ(page.texts[i].x, 0);
        // The first report line stands at 2 x 20 = 40, which leaves the space below the header to
        // the rule, and the ninth at 10 x 20 = 200.
        EXPECT_EQ(page.texts[i].y, (i + 1) * 20);
        EXPECT_EQ(page.texts[i].text, lines[i - 1]);
    }
}

}  // namespace
