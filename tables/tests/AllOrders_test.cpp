// The orders page's table over the sandbox: the firm's orders, the instrument filter, the sort by
// each kind of column in both directions (a strict weak ordering throughout), and the texts.
#include "tables/AllOrders.h"

#include "tables/WholeTable.h"
#include "tables/tests/QuoteTestSupport.h"
#include "tables/tests/TradeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace quote_test;

// The sort order is held in two globals that CMyAllQuoteItem::Less follows, so a test sets them
// through a named object of this type and keeps it alive while it sorts or compares. A temporary
// would put them back before the sort ran.
struct SortState {
    SortState(int column, int direction)
    {
        g_nAllQuotesSortColumn = column;
        g_nAllQuotesSortDirection = direction;
    }
    ~SortState()
    {
        // Column 0 with direction 0 is the state that the next test starts from. The values found
        // at construction are not kept, so leaving an inner scope does not bring back an outer
        // order.
        g_nAllQuotesSortColumn = 0;
        g_nAllQuotesSortDirection = 0;
    }
};

CMyAllQuoteItem OrderRow(int id, const char* issue, const char* side, const char* price)
{
    // Fields that are not set here keep the record's defaults. A test that sorts by another column
    // has to fill that field itself.
    CMyAllQuoteItem r;
    r.id = id;
    r.issue_name = QString::fromLatin1(issue);
    r.type = QString::fromLatin1(side);
    SetPrice(r.price, price);
    return r;
}

std::vector<int> SortedIds(std::vector<CMyAllQuoteItem> rows)
{
    // The rows came by value, so one set can be sorted again under another SortState. Less must be
    // a strict weak ordering here, since std::sort has undefined behaviour with anything else.
    std::sort(rows.begin(), rows.end(), CMyAllQuoteItem::Less);
    std::vector<int> ids;
    for (const auto& r : rows)
        ids.push_back(r.id);
    return ids;
}

// Irreflexive, asymmetric and transitive over every triple, equivalence transitive too.
void ExpectStrictWeakOrdering(const std::vector<CMyAllQuoteItem>& rows)
{
    const auto less = CMyAllQuoteItem::Less;
    for (const auto& a : rows) {
        EXPECT_FALSE(less(a, a)) << a.id;
        for (const auto& b : rows) {
            EXPECT_FALSE(less(a, b) && less(b, a)) << a.id << " " << b.id;
            for (const auto& c : rows) {
                // A failure prints the three ids, so the offending triple can be looked up in the
                // caller's rows. The loops take ordered triples with repeats, which makes 12 rows
                // 1728 checks.
                EXPECT_FALSE(less(a, b) && less(b, c) && !less(a, c)) << a.id << " " << b.id << " " << c.id;
                // Two rows are equivalent when neither is less than the other. If a ties with b
                // and b ties with c, then a must tie with c, or rows of equal rank could not be
                // kept together.
                const bool ab = !less(a, b) && !less(b, a);
                const bool bc = !less(b, c) && !less(c, b);
                const bool ac = !less(a, c) && !less(c, a);
                EXPECT_FALSE(ab && bc && !ac) << a.id << " " << b.id << " " << c.id;
            }
        }
    }
}

TEST(AllOrdersTexts, DurationIsGtcDayOrIocWithAPlusForTheEveningSession)
{
    struct Case {
        int leave, es;
        const char* text;
    };
    // 65000 gives GTC, 1 gives DAY, and both 0 and 7 come out as IOC, so 7 shows that an unlisted
    // number falls through to IOC. The plus depends on e_s alone: 65000 with 1 is GTC+.
    const Case cases[] = {{65000, 0, "GTC"}, {1, 1, "DAY+"}, {0, 0, "IOC"}, {7, 0, "IOC"}, {65000, 1, "GTC+"}};
    for (const Case& c : cases) {
        CMyAllQuoteItem r;
        r.leave = c.leave;
        r.e_s = c.es;
        EXPECT_EQ(r.GetDurationText(), QString::fromLatin1(c.text));
    }
}

TEST(AllOrdersSort, BeforeAnyClickRowsAreInInstrumentOrder)
{
    // Column 5 is set on purpose: with direction 0 the column is not used, and the instrument
    // names decide, ACME (2), BOND26 (3), NWND (1).
    const SortState state(5, 0);
    EXPECT_EQ(SortedIds({OrderRow(1, "NWND", "B", "1"), OrderRow(2, "ACME", "A", "1"), OrderRow(3, "BOND26", "B", "1")}),
              (std::vector<int>{2, 3, 1}));
}

TEST(AllOrdersSort, ByDurationAscendingAndDescending)
{
    std::vector<CMyAllQuoteItem> rows;
    // Paired by index with es below, these give id 1 IOC, id 2 GTC+, id 3 DAY and id 4 GTC. The
    // expected order is that of the texts and not of the numbers, as 0 would otherwise come first.
    const int leaves[] = {0, 65000, 1, 65000};
    const int es[] = {0, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        rows.push_back(OrderRow(i + 1, "NWND", "B", "1"));
        rows.back().leave = leaves[i];
        rows.back().e_s = es[i];
    }
    {
        const SortState state(13, 1);
        EXPECT_EQ(SortedIds(rows), (std::vector<int>{3, 4, 2, 1}));  // DAY, GTC, GTC+, IOC
    }
    const SortState state(13, -1);
    EXPECT_EQ(SortedIds(rows), (std::vector<int>{1, 2, 4, 3}));
}

TEST(AllOrdersSort, OrderTypeAndStopPutQuoteOrdersLast)
{
    std::vector<CMyAllQuoteItem> rows = {OrderRow(1, "NWND", "B", "1"), OrderRow(2, "NWND", "B", "1"),
                                         OrderRow(3, "NWND", "B", "1"), OrderRow(4, "NWND", "B", "1")};
    rows[0].quote_order = 1;  // "SL "
    rows[0].order_type = 1;
    rows[0].catalyst = 0;
    rows[1].quote_order = 0;
    rows[2].quote_order = 1;  // "L "
    rows[2].order_type = 1;
    rows[2].catalyst = 1;
    rows[3].quote_order = 0;
    const SortState state(10, 1);
    // Rows 2 and 4 have quote_order 0 and tie, so the id puts 2 first. Of the other two, "L " (3)
    // comes before "SL " (1).
    EXPECT_EQ(SortedIds(rows), (std::vector<int>{2, 4, 3, 1}));
    ExpectStrictWeakOrdering(rows);
}

class AllOrdersTest : public QuoteSandboxTest {
protected:
    void Open(CAllQuotesDataObject& orders)
    {
        // The key and any filter must be set before this call. The ASSERT below ends only Open
        // when it fails, so the calling test still runs on to its own checks.
        orders.Open(1);
        ASSERT_TRUE(WaitUntil([&] { return orders.IsSynchronized(); }));
    }
};

TEST_F(AllOrdersTest, ByBidAllBidsComeFirstByPriceAndDescendingAllAsksFirst)
{
    // The currencies come first because bids in EUR, USD and CHF can be ranked against each other
    // only after conversion.
    OpenCurrencies();
    // ALFA's orders: 1 NWND bid 101.25, 7 ACME bid 53.90 (EUR), 10 BOND26 ask, 11 GULD28 bid 211.00 (CHF).
    WholeTable<CAllQuotesDataObject> orders(registry);
    Open(orders);
    EXPECT_EQ(Ids(orders), (std::vector<int>{7, 10, 11, 1}));
    {
        const SortState state(3, 1);
        // Changing the globals moves no rows by itself; the table takes up the new order when it
        // is sorted again.
        orders.Resort();
        // Bids in dollars: ACME 53.90 EUR, NWND 101.25 USD, GULD28 211 CHF; then the ask.
        EXPECT_EQ(Ids(orders), (std::vector<int>{7, 1, 11, 10}));
        ExpectStrictWeakOrdering(orders.Rows());
        const auto rows = orders.Rows();
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), CMyAllQuoteItem::Less));
    }
    const SortState state(3, -1);
    orders.Resort();
    // This is the exact reverse of the ascending list: the ask 10 leads, then the bids from the
    // dearest, 11, 1 and 7.
    EXPECT_EQ(Ids(orders), (std::vector<int>{10, 11, 1, 7}));
}

TEST_F(AllOrdersTest, RowsWithoutAKnownCurrencySortTogetherAfterTheOthers)
{
    // No currency list: only bond-like instruments can be placed.
    std::vector<CMyAllQuoteItem> rows = {OrderRow(1, "NWND", "B", "101"), OrderRow(2, "BOND26", "B", "99"),
                                         OrderRow(3, "ACME", "B", "54"), OrderRow(4, "BOND26", "B", "100"),
                                         OrderRow(5, "GHOST", "A", "1")};
    // Rows 1, 3 and 5 must end the list in both directions, in id order. Turning the direction
    // therefore reverses only the rows that can be placed, 2 at 99 and 4 at 100.
    for (int direction : {1, -1}) {
        const SortState state(3, direction);
        const std::vector<int> ids = SortedIds(rows);
        EXPECT_EQ(std::vector<int>(ids.end() - 3, ids.end()), (std::vector<int>{1, 3, 5})) << direction;
        ExpectStrictWeakOrdering(rows);
    }
    // With the list open, ACME at 54 and NWND at 101 can be converted and move ahead of the two
    // BOND26 rows. Column 4 puts asks first, so GHOST (5) leads although its currency is still
    // unknown.
    OpenCurrencies();
    const SortState state(4, 1);
    EXPECT_EQ(SortedIds(rows), (std::vector<int>{5, 3, 1, 2, 4})) << "asks first, bond-like after the converted";
    ExpectStrictWeakOrdering(rows);
}

TEST_F(AllOrdersTest, EveryColumnSortsAsAStrictWeakOrderingInBothDirections)
{
    OpenCurrencies();
    // The fixed seed keeps a failing set of rows repeatable.
    std::mt19937 random(17);
    const char* issues[] = {"NWND", "ACME", "BOND26", "GULD28", "GHOST"};
    std::vector<CMyAllQuoteItem> rows;
    for (int i = 0; i < 12; ++i) {
        CMyAllQuoteItem r = OrderRow(i + 1, issues[random() % 5], random() % 2 ? "A" : "B", "1");
        BcdFromTextA(r.price, kBcdPrice, std::to_string(random() % 200 + 1).c_str());
        // Drawing from only three values makes many rows tie on this column, and likewise on the
        // quantity, pair and delivery days. Ties are where a comparison most easily loses its
        // transitivity.
        BcdFromTextA(r.act_price, kBcdPrice, std::to_string(random() % 3).c_str());
        BcdFromTextA(r.qty, kBcdQuantity, std::to_string(random() % 3).c_str());
        r.quote_order = static_cast<int>(random() % 2);
        r.order_type = static_cast<int>(random() % 2);
        r.catalyst = static_cast<int>(random() % 2);
        r.leave = random() % 2 ? 1 : 65000;
        r.settl_pair = QString::number(random() % 3);
        r.delivery_days = static_cast<int>(random() % 3);
        r.paycond = 'U';
        rows.push_back(r);
    }
    for (int column = 0; column <= 13; ++column)
        for (int direction : {1, -1}) {
            const SortState state(column, direction);
            // The ordering check reports only row ids, so the trace adds which of the 28 column
            // and direction settings failed.
            SCOPED_TRACE(testing::Message() << "column " << column << " direction " << direction);
            ExpectStrictWeakOrdering(rows);
        }
}

TEST_F(AllOrdersTest, InstrumentFilterAppliesToInsertsAndUpdates)
{
    WholeTable<CAllQuotesDataObject> orders(registry);
    // The filter is set before the table opens so that the initial load passes through it as well.
    orders.m_filter.name = QStringLiteral("ACME");
    Open(orders);
    EXPECT_EQ(Ids(orders), (std::vector<int>{7}));
    const std::uint32_t nwnd = InsertQuote({{"settl_pair", "F1"}});
    const std::uint32_t acme = InsertQuote({{"issue_name", "ACME"}, {"issueID", "2"}, {"settl_pair", "F2"}});
    ASSERT_TRUE(WaitUntil([&] { return orders.GetCount() == 2; }));
    // The changed NWND order must stay out. A change that is passed over leaves nothing to wait
    // for, so the delete of the ACME order after it supplies the event that the wait looks for.
    ChangeQuote(nwnd, {{"qty", "3"}});
    DeleteQuote(acme);
    ASSERT_TRUE(WaitUntil([&] { return orders.GetCount() == 1; }));
    EXPECT_EQ(Ids(orders), (std::vector<int>{7}));

    WholeTable<CAllQuotesDataObject> group(registry);
    group.m_bGroup = true;
    group.m_filter.kind = 1;
    // The members are given with GULD28 first, yet the rows come out as 10 (BOND26) and 11
    // (GULD28): the group selects rows and does not order them.
    group.m_filter.members = {QStringLiteral("GULD28"), QStringLiteral("BOND26")};
    Open(group);
    EXPECT_EQ(Ids(group), (std::vector<int>{10, 11}));
    char key[1024];
    // The key names the firm alone even with a group set, so the instruments are sorted out row by
    // row and not by the key.
    EXPECT_STREQ(group.GetKeyFrom(key), "ALFA");
}

TEST_F(AllOrdersTest, ColumnTextsOfAnOrder)
{
    const std::uint32_t id = InsertQuote({{"settl_pair", "T1"}, {"quote_order", "1"}, {"order_type", "0"},
                                          {"catalyst", "0"}, {"act_price", "98.00000"}, {"all_non", "1"},
                                          {"dcc", "XYZ"}, {"delivery_days", "0"}, {"leave", "65000"},
                                          {"wks", "desk7"}, {"memo", "m"}, {"qty", "5000"}});
    WholeTable<CAllQuotesDataObject> orders(registry);
    Open(orders);
    ASSERT_TRUE(orders.SelectItem(orders.FindIndexById(int(id))));
    // Both arrays are indexed by column. The display text is the short form and the cell text the
    // plain one, so a quantity of 5000 reads "5 T" in the first and "5000" in the second. A null
    // entry skips column 9, the moment checked on its own below.
    const char* shown[] = {"NWND", "", "T1", "", "", "UX", "5 T", "0", "desk7", nullptr, "S  AON", "98.0000", "m",
                           "GTC"};
    const char* plain[] = {"NWND", "", "T1", "100.00000", "", "UXYZ", "5000", "", "desk7", nullptr, "0", "98.00000",
                           "m", ""};
    for (int column = 0; column < 14; ++column) {
        if (!shown[column])
            continue;
        QString text;
        orders.GetDisplayText(column, text);
        EXPECT_EQ(text, QString::fromLatin1(shown[column])) << column;
        orders.GetCellText(column, text);
        EXPECT_EQ(text, QString::fromLatin1(plain[column])) << column;
    }
    QString moment;
    orders.GetCellText(9, moment);
    EXPECT_TRUE(moment.startsWith(QStringLiteral("2026"))) << moment.toStdString();
}

}  // namespace

namespace {

TEST(AllOrdersSort, APriceSortNeverWaitsForACurrencyListThatHasNotArrived)
{
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    // Objects are destroyed in reverse order, so the table goes before the registry it uses, and
    // the registry before its watch.
    WholeTable<CCurrencyDataObject> pending(registry);  // its stream never opens: no session
    g_pCurrencyDataObject = &pending;
    const SortState state(3, 1);
    const auto start = std::chrono::steady_clock::now();
    // The ids differ as well as the instruments, so the result is decided even though neither
    // price can be converted.
    const bool less = CMyAllQuoteItem::Less(OrderRow(1, "NWND", "B", "1"), OrderRow(2, "ACME", "B", "2"));
    const auto waited = std::chrono::steady_clock::now() - start;
    // The global is cleared before the checks because the table it points to dies with this
    // function, and later price sorts would read through it.
    g_pCurrencyDataObject = nullptr;
    EXPECT_LT(waited, std::chrono::seconds(2));
    EXPECT_TRUE(less) << "both unknown: equal, then by id";
}

}  // namespace

namespace {

// The ids of the rows ordered by the key, then by id.
template <class Key>
std::vector<int> IdsBy(std::vector<CMyAllQuoteItem> rows, Key key)
{
    // This ordering takes nothing from the sort globals or from Less, so it can serve as an
    // independent answer to compare the table with. The key returns a negative, zero or positive
    // number, and a tie goes to the lower id.
    std::sort(rows.begin(), rows.end(), [&](const CMyAllQuoteItem& a, const CMyAllQuoteItem& b) {
        const int c = key(a, b);
        return c != 0 ? c < 0 : a.id < b.id;
    });
    std::vector<int> ids;
    for (const auto& r : rows)
        ids.push_back(r.id);
    return ids;
}

TEST(AllOrdersSortUnderChange, RowsPlacedAfterAHeaderClickFollowTheTablesOrderUntilItsResort)
{
    trade_test::LocalRegistry local;
    WholeTable<trade_test::LocalTable<CAllQuotesDataObject>> orders(local.registry);
    const SortState byQuantity(6, 1);
    orders.Synchronize();
    auto order = [](int id) {
        CMyAllQuoteItem r = OrderRow(id, "NWND", "B", "1");
        // The factors scatter the values so that rows do not arrive already sorted. Id 1 gets
        // quantity 8 and memo "m05"; id 12 also gets quantity 8, which makes the two tie. The memo
        // number is padded to two digits so that text order equals number order.
        SetQty(r.qty, std::to_string((id * 7) % 11 + 1).c_str());
        r.memo = QStringLiteral("m%1").arg((id * 5) % 13, 2, 10, QLatin1Char('0'));
        return r;
    };
    for (int id = 1; id <= 12; ++id)
        orders.Insert(order(id));
    // The header turns to Memo descending; the page has not re-sorted yet.
    g_nAllQuotesSortColumn = 12;
    // The globals are written directly, as a second SortState is not needed: byQuantity still
    // resets them at the end.
    g_nAllQuotesSortDirection = -1;
    // These rows arrive while the globals already say Memo. Placing them by that order among rows
    // sorted by quantity would leave a list sorted by neither.
    for (int id = 13; id <= 24; ++id)
        orders.Insert(order(id));
    ASSERT_EQ(orders.GetCount(), 24);
    auto quantity = [](const CMyAllQuoteItem& a, const CMyAllQuoteItem& b) {
        return CompareBcd(a.qty, kBcdQuantity, b.qty, kBcdQuantity);
    };
    EXPECT_EQ(Ids(orders), IdsBy(orders.Rows(), quantity)) << "the rows keep the order they were sorted by";

    orders.Resort();
    auto memoDescending = [](const CMyAllQuoteItem& a, const CMyAllQuoteItem& b) {
        // Swapping b and a gives the descending order, while IdsBy still breaks ties by ascending
        // id. Ids 1 and 14 share "m05", so 1 stays ahead of 14.
        return QString::compare(b.memo, a.memo, Qt::CaseSensitive);
    };
    EXPECT_EQ(Ids(orders), IdsBy(orders.Rows(), memoDescending));
    // From now on a new row goes by the new order.
    orders.Insert(order(25));
    // Id 25 gets memo "m08", the same as id 12, so it must land directly after that row and not at
    // the end.
    EXPECT_EQ(Ids(orders), IdsBy(orders.Rows(), memoDescending));
}

}  // namespace
