// The trade row: its list texts, its order by the sort setting, the snapshot of one placement and
// its export.
#include "tables/TradeItem.h"

#include "tables/TradeDataSource.h"
#include "tables/TradeSortOrder.h"

#include "tables/tests/QuoteTestSupport.h"
#include "tables/tests/TradeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using trade_test::At;
using trade_test::SetDecimal;

// A baseline trade: side B, status 2 (shown as COM), 200 at 101.5. Tests change only the fields
// they are about; the rest stays as the default constructor leaves it.
CTradeItem Trade(int id, const char* issue, const char* tradeMoment)
{
    CTradeItem t;
    t.id = id;
    t.issue_name = QString::fromLatin1(issue);
    t.trade_moment = At(tradeMoment);
    t.type = 'B';
    t.status = 2;
    SetDecimal(t.price, kBcdPrice, "101.5");
    SetDecimal(t.qty, kBcdQuantity, "200");
    return t;
}

QString TradeText(const CTradeItem& t, int column)
{
    // The starting text tells a cell that was written as empty from one that GetColumnText did not
    // touch.
    QString text = QStringLiteral("unchanged");
    t.GetColumnText(column, nullptr, text);
    return text;
}

TEST(TradeItemTexts, ShowEachColumnAsTheTradesListDoes)
{
    CTradeItem t = Trade(7, "NWND", "2026/12/14 10:10:05.37");
    t.affirm_moment = At("2026/12/14 10:11:00");
    t.delivery_date = At("2026/12/16");
    SetDecimal(t.lot_volume, kBcdQuantity, "10");
    SetDecimal(t.rate, kBcdRate, "9.5");
    t.init_action = 'S';
    // The index is the column number. The moment loses its hundredths, and the rate is shown with
    // six decimals. Column 4, the price, is expected to be empty: this test loads no instruments,
    // and the price tests below show that an unknown instrument gives an empty price.
    const char* expected[] = {"NWND",  "B",   "14/12/26 10:10:05", "14/12/26 10:11:00", "", "200",
                              "10",    "COM", "9.500000",          "16/12/26",          "S"};
    for (int column = 0; column <= 10; ++column)
        EXPECT_EQ(TradeText(t, column), QLatin1String(expected[column])) << column;
    // Columns outside 0 to 10 must clear the text rather than leave the caller's old one.
    EXPECT_EQ(TradeText(t, 11), QString());
    EXPECT_EQ(TradeText(t, -1), QString());
}

TEST(TradeItemTexts, NullMomentsAndZeroCodesShowAsTheListExpects)
{
    const CTradeItem t;
    EXPECT_EQ(TradeText(t, 1), QString()) << "type 0";
    EXPECT_EQ(TradeText(t, 2), QString()) << "null trade moment";
    EXPECT_EQ(TradeText(t, 3), QString()) << "null affirm moment";
    EXPECT_EQ(TradeText(t, 9), QStringLiteral("00/00/00")) << "null delivery date";
    EXPECT_EQ(TradeText(t, 10), QString()) << "init action 0";
    EXPECT_EQ(TradeText(t, 5), QStringLiteral("0"));
}

TEST(TradeItemTexts, RepoTradeShowsItsLegByTheRepoAction)
{
    struct Case {
        char typeExt;
        char repoAction;
        const char* text;
    };
    // Only an extended type of 'R' makes the row a repo. Actions 1, 2, 5 and 6 then show R1, while
    // 3, 7 and a missing action show R2. The last two cases fall back to the plain type 'B' that
    // Trade() sets.
    const Case cases[] = {
        {'R', '1', "R1"}, {'R', '2', "R1"}, {'R', '5', "R1"}, {'R', '6', "R1"}, {'R', '3', "R2"},
        {'R', '7', "R2"}, {'R', 0, "R2"},   {' ', '5', "B"},  {0, '1', "B"},
    };
    for (const Case& c : cases) {
        CTradeItem t = Trade(1, "BOND26", "2026/12/14 10:00");
        t.type_ext = c.typeExt;
        t.repo_action = c.repoAction;
        EXPECT_EQ(TradeText(t, 1), QLatin1String(c.text)) << c.typeExt << c.repoAction;
    }
}

std::vector<int> SortedTradeIds(std::vector<CTradeItem> rows)
{
    // operator< goes by the order this object captured from TradeSortOrder, so it must be built
    // after the order is set and stay alive for the whole sort.
    const RowPlacement placement;
    std::sort(rows.begin(), rows.end());
    std::vector<int> ids;
    for (const CTradeItem& r : rows)
        ids.push_back(r.id);
    return ids;
}

TEST(TradeOrder, SortsByTheChosenColumnAndDirectionWithTiesByTradeMoment)
{
    trade_test::SortOrderScope restore;
    // By moment the rows run 3, 4, 1, 2 (09:55, 10:00, 10:10, 10:12), which is also the order used
    // to settle ties in the cases below.
    std::vector<CTradeItem> rows = {
        Trade(1, "NWND", "2026/12/14 10:10"),
        Trade(2, "ACME", "2026/12/14 10:12"),
        Trade(3, "NWND", "2026/12/14 09:55"),
        Trade(4, "acme", "2026/12/14 10:00"),
    };
    rows[0].init_action = 'B';
    rows[1].init_action = static_cast<char>(0xC0);  // negative as a signed byte: before 'B'
    rows[2].init_action = 'S';
    rows[3].init_action = 'B';
    rows[0].status = 5;   // CXL
    rows[1].status = 2;   // COM
    rows[2].status = 1;   // NEW
    rows[3].status = 99;  // unknown: "99"
    SetDecimal(rows[0].rate, kBcdRate, "10");
    SetDecimal(rows[1].rate, kBcdRate, "9.5");
    SetDecimal(rows[2].rate, kBcdRate, "10");
    SetDecimal(rows[3].rate, kBcdRate, "0.25");
    struct Case {
        SortOrder order;
        std::vector<int> ids;
    };
    // The direction turns the ties as well as the column. For {8, 1} the rates give 0.25 (row 4),
    // 9.5 (row 2), then 10 twice, where row 3 of 09:55 precedes row 1 of 10:10. Compared as text,
    // "10" would have come before "9.5".
    const Case cases[] = {
        {{-1, -1}, {2, 1, 4, 3}},  // the initial order: newest trade first
        {{-1, 1}, {3, 4, 1, 2}},
        {{0, 1}, {2, 3, 1, 4}},    // exact names ("ACME" < "NWND" < "acme"), ties oldest first
        {{0, -1}, {4, 1, 3, 2}},   // ties newest first
        {{8, 1}, {4, 2, 3, 1}},    // rate 9.5 before 10.0
        {{10, 1}, {2, 4, 1, 3}},   // init action as a signed byte
        {{42, 1}, {3, 4, 1, 2}},   // an unknown column: trade moment
    };
    for (const Case& c : cases) {
        TradeSortOrder.Set(c.order);
        EXPECT_EQ(SortedTradeIds(rows), c.ids) << c.order.column << "/" << c.order.direction;
    }
    // The status column sorts by the text shown and not by the code, or 99 would come last.
    TradeSortOrder.Set({7, 1});
    const std::vector<int> byStatus = SortedTradeIds(rows);
    EXPECT_EQ(byStatus.front(), 4) << "the number of an unknown status sorts before the letters";
}

TEST(TradeOrder, PlacementKeepsTheOrderItStartedWith)
{
    trade_test::SortOrderScope restore;
    const CTradeItem older = Trade(1, "NWND", "2026/12/14 09:00");
    const CTradeItem newer = Trade(2, "NWND", "2026/12/14 10:00");
    TradeSortOrder.Set({-1, -1});
    // The order is captured here, while newest first is set. Moving this line below the header
    // click would make the comparison use the new order.
    const RowPlacement placement;
    EXPECT_TRUE(newer < older);
    TradeSortOrder.OnHeaderClick(2, 0);  // the header turns to ascending mid-way
    EXPECT_TRUE(newer < older) << "the placement's snapshot stays";
    EXPECT_EQ(TradeSortOrder.Get().column, 2);
    EXPECT_EQ(TradeSortOrder.Get().direction, 1);
}

TEST(TradeOrder, HeaderClickKindsSetOrKeepTheDirection)
{
    trade_test::SortOrderScope restore;
    // A setting of its own, so the initial values can be checked whatever other tests did to the
    // shared TradeSortOrder.
    SortOrderSetting setting;
    EXPECT_EQ(setting.Get().column, -1);
    EXPECT_EQ(setting.Get().direction, -1);
    // The second argument is the kind of click: 0 sets ascending (1), 1 sets descending (-1), and
    // 2 changes the column but keeps the direction.
    setting.OnHeaderClick(3, 0);
    EXPECT_EQ(setting.Get().direction, 1);
    setting.OnHeaderClick(5, 2);
    EXPECT_EQ(setting.Get().column, 5);
    EXPECT_EQ(setting.Get().direction, 1);
    setting.OnHeaderClick(5, 1);
    EXPECT_EQ(setting.Get().direction, -1);
}

TEST(TradeItemExport, WritesElevenColumnsAndOneRow)
{
    CTradeItem t = Trade(42, "NWND", "2026/12/14 10:10");
    SetDecimal(t.rate, kBcdRate, "1.5");
    t.price_currency = QStringLiteral("USD");
    CDataDriver c;
    t.ExportRecord(c, 0);
    EXPECT_EQ(c.ClassTag(), QStringLiteral("class_CTradeItem"));
    EXPECT_EQ(c.TableName(), QStringLiteral("Trade"));
    ASSERT_EQ(c.GetColumnCount(), 11);
    ASSERT_EQ(c.GetRowCount(), 1);
    // The position in this array is the column index in the container, so the test fixes the order
    // of the export as well as its names.
    const char* names[] = {"id",     "issue_name", "trade_moment", "affirm_moment", "price", "qty",
                           "price_currency", "payment_currency", "status", "type", "rate"};
    for (int i = 0; i < 11; ++i) {
        QString name;
        c.GetColumnName(i, name);
        EXPECT_EQ(name, QLatin1String(names[i]));
    }
    EXPECT_EQ(c.GetCellText(0, c.FindColumn(QStringLiteral("id"))), QStringLiteral("42"));
    // The status is exported as its text, not as the code 2, and the price below keeps all five
    // decimals.
    EXPECT_EQ(c.GetCellText(0, c.FindColumn(QStringLiteral("status"))), QStringLiteral("COM"));
    EXPECT_EQ(c.GetCellText(0, c.FindColumn(QStringLiteral("type"))), QStringLiteral("B"));
    EXPECT_EQ(c.GetCellText(0, c.FindColumn(QStringLiteral("price"))), QStringLiteral("101.50000"));
    EXPECT_EQ(c.GetColumnProperty(1, c.FindColumn(QStringLiteral("rate"))), static_cast<std::int32_t>(kBcdRate));
}

}  // namespace

namespace {

// Price conversion needs the instruments and currency rates that the sandbox supplies; the tests
// above do without them.
class TradePriceTest : public trade_test::MarketSandboxTest {};

CTradeItem Priced(int id, const char* issue, const char* price, const char* currency)
{
    CTradeItem t = Trade(id, issue, "2026/12/14 10:00");
    SetDecimal(t.price, kBcdPrice, price);
    t.price_currency = QString::fromLatin1(currency);
    return t;
}

QString PriceText(const CTradeItem& t, const CurRate* rate)
{
    QString text = QStringLiteral("unchanged");
    t.GetColumnText(4, rate, text);
    return text;
}

TEST_F(TradePriceTest, PriceColumnConvertsIntoTheDisplayCurrencyUnlessTheInstrumentIsPriced1Or4)
{
    const CurRate usd = Rate("USD");
    const CurRate eur = Rate("EUR");
    ASSERT_TRUE(usd.IsValid());
    ASSERT_TRUE(eur.IsValid());
    const CTradeItem nwnd = Priced(1, "NWND", "108.5", "USD");
    EXPECT_EQ(PriceText(nwnd, nullptr), QStringLiteral("108.50000")) << "no display rate: as traded";
    EXPECT_EQ(PriceText(nwnd, &usd), QStringLiteral("108.50000"));
    // 108.5 dollars times 1.085 is 117.7225, shown with five decimals.
    EXPECT_EQ(PriceText(nwnd, &eur), QStringLiteral("117.72250")) << "1.085 EUR a dollar";
    EXPECT_EQ(PriceText(Priced(2, "BOND26", "99.5", "PCT"), &eur), QStringLiteral("99.50000")) << "issue type 1";
    EXPECT_EQ(PriceText(Priced(3, "ZZZ", "99.5", "USD"), &usd), QString()) << "unknown instrument";
    EXPECT_EQ(PriceText(Priced(4, "NWND", "99.5", "XXX"), &eur), QString()) << "price currency without a rate";
    // A rate object made from a code alone has no rate set, so it acts like a null pointer and the
    // price appears as traded. That differs from the line above, where the trade's own currency
    // has no rate and the cell is empty.
    CurRate invalid(QStringLiteral("XAU"));
    EXPECT_EQ(PriceText(nwnd, &invalid), QStringLiteral("108.50000")) << "an invalid display rate shows the price";
}

TEST_F(TradePriceTest, ZeroPriceOfAListedInstrumentIsZeroInEveryCurrencyWithoutALookup)
{
    // The currency has no rate, so the conversion can succeed only if a zero price is settled
    // before any rate is looked up. The instrument must still be a listed one.
    const CTradeItem t = Priced(1, "ACME", "0", "NOSUCH");
    for (const char* code : {"USD", "EUR", "CHF"}) {
        const CurRate r = Rate(code);
        std::uint8_t out[8];
        EXPECT_TRUE(t.GetConvertedPrice(&r, out)) << code;
        EXPECT_TRUE(IsBcdZero(out, kBcdPrice)) << code;
    }
}

TEST_F(TradePriceTest, PriceConversionThatTheRatesRefuseIsAnEmptyCellNotAnError)
{
    // A display currency whose reference currency has no rate: the conversion cannot be made.
    CurRate odd(QStringLiteral("EUR"));
    // The display currency has a rate of its own, but it is expressed against NOSUCH, so a dollar
    // price cannot be carried over. The trade priced in EUR has the same code as the display
    // currency and skips that step.
    odd.SetRate(2.0);
    odd.base_currency = QStringLiteral("NOSUCH");
    const CTradeItem t = Priced(1, "ACME", "10", "EUR");
    const CTradeItem u = Priced(2, "NWND", "10", "USD");
    EXPECT_NO_THROW(EXPECT_EQ(PriceText(u, &odd), QString()));
    EXPECT_EQ(PriceText(t, &odd), QStringLiteral("10.00000")) << "the same currency needs no rate";
}

TEST_F(TradePriceTest, PriceOrderComparesUsdValuesWhateverTheCurrencyAndUnknownAsZero)
{
    TradeSortOrder.Set({4, 1});
    // Ascending, the values are 0 (ZZZ), 89.29, 92.17, 100 and 100.5. ZZZ would be last with its
    // 500 if an unknown instrument kept its number.
    std::vector<CTradeItem> rows = {
        Priced(1, "NWND", "100", "USD"),   Priced(2, "ACME", "100", "EUR"), Priced(3, "GULD28", "100", "CHF"),
        Priced(4, "BOND26", "100.5", "PCT"), Priced(5, "ZZZ", "500", "USD"),
    };
    // In USD: GULD28 89.29, ACME 92.17, BOND26 as priced (issue type 1), the unknown one zero.
    EXPECT_EQ(SortedTradeIds(rows), (std::vector<int>{5, 3, 2, 1, 4}));
    TradeSortOrder.Set({4, -1});
    EXPECT_EQ(SortedTradeIds(rows), (std::vector<int>{4, 1, 2, 3, 5}));
}

// The table's rows keep their dollar prices from one placement to the next; a changed rate or a
// changed instrument kind must reach the next re-sort and every row placed after it.
TEST_F(TradePriceTest, PriceSortOfATableFollowsAChangedRateAndAChangedInstrumentKind)
{
    TradeSortOrder.Set({4, 1});
    WholeTable<trade_test::LocalTable<CTradeDataSource>> trades(false, registry);
    trades.Synchronize();
    // In USD: ACME 87.56, GULD28 89.29, NWND 90.
    trades.Insert(Priced(1, "ACME", "95", "EUR"));
    trades.Insert(Priced(2, "GULD28", "100", "CHF"));
    trades.Insert(Priced(3, "NWND", "90", "USD"));
    auto ids = [&] {
        std::vector<int> out;
        for (int i = 0; i < trades.GetCount(); ++i)
            out.push_back(trades.GetItemId(i));
        return out;
    };
    ResortTrades(trades);
    ASSERT_EQ(ids(), (std::vector<int>{1, 2, 3}));

    std::string error;
    // This registry row holds the CHF rate, as the wait below confirms. The change arrives through
    // the stream, so the re-sort must come after the wait or it would still work with the old
    // rate.
    ASSERT_TRUE(Exchange().ChangeRow("Registry", 4, {{"item_value", "0.5"}}, &error)) << error;
    ASSERT_TRUE(quote_test::WaitUntil([] { return Rate("CHF").rate == 0.5; }));
    ResortTrades(trades);
    EXPECT_EQ(ids(), (std::vector<int>{1, 3, 2})) << "GULD28 is 200 dollars at the new rate";
    // 46 francs at 0.5 a dollar are 92 dollars, which falls between NWND at 90 and the older
    // GULD28 row at 200. At the former rate it would be about 41 and come first.
    trades.Insert(Priced(4, "GULD28", "46", "CHF"));
    EXPECT_EQ(ids(), (std::vector<int>{1, 3, 4, 2})) << "a new row is placed among the kept prices";

    // With issue type 1 the 95 of ACME is taken as it stands and no longer converted to 87.56. The
    // order becomes 90, 92, 95, 200.
    ASSERT_TRUE(Exchange().ChangeRow("Issue", 2, {{"issue_type", "1"}}, &error)) << error;
    ASSERT_TRUE(quote_test::WaitUntil([] {
        int type = 0;
        return FindListedIssueType(QStringLiteral("ACME"), type) && type == 1;
    }));
    ResortTrades(trades);
    EXPECT_EQ(ids(), (std::vector<int>{3, 4, 1, 2})) << "ACME of issue type 1 counts as priced, 95";
}

}  // namespace
