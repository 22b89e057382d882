// The full instrument record: clearing, search text, type tests, cell texts, export and the
// instrument price text.
#include "tables/IssuePrice.h"
#include "tables/IssuesWideItem.h"

#include "link/XHandle.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Writes through ASSERT_EQ, which on a text that does not parse leaves only this helper; the
// calling test goes on. The format has to be the one the field is later read with, so quantity and
// range fields pass theirs and only prices rely on the default.
void SetPrice(std::uint8_t* field, const char* text, BcdFormat format = kBcdPrice)
{
    ASSERT_EQ(BcdFromTextA(field, format, text), kResultOk) << text;
}

Moment ItemDay(const char* text)
{
    // EXPECT rather than ASSERT, because the bare return inside ASSERT does not compile in a
    // function that returns a value. A text that does not parse still marks the test as failed.
    Moment m{};
    EXPECT_EQ(MomentFromText(m, text), kResultOk) << text;
    return m;
}

// The list, detail, search and export tests all compare against literals taken from this record,
// so a changed value here has to be changed there too. Neighbouring fields hold different values
// on purpose: with USD, EUR and RUB in the three currencies, two swapped columns cannot go
// unnoticed.
CIssuesWideItem Sample()
{
    CIssuesWideItem r(QStringLiteral("NWND"));
    r.id = 7;
    r.full_name = QStringLiteral("Northwind Traders Inc.");
    r.ISIN = QStringLiteral("US0000000017");
    r.currency = QStringLiteral("USD");
    r.price_currency = QStringLiteral("EUR");
    r.settl_currency = QStringLiteral("RUB");
    r.registration_number = QStringLiteral("RN-0001");
    r.depo_accounts = QStringLiteral("A");
    r.properties = QStringLiteral("AUC_A,MUL");
    r.lstg = QStringLiteral("B1");
    r.delivery_days = 2;
    r.issue_type = 12;
    // Combines 0x10000000, 0x800, 0x100 and 0x4. The 0x100 bit is the one IsAuctionIssue asks for;
    // 0x200 is absent, so IssueHasFlags4And200 would not hold for this record.
    r.type = 0x10000904;
    r.deleted = ' ';
    r.prec = 6;
    // With frac at -1 the decimals follow from prec: 101.25 has three digits before the point,
    // which leaves three of the six for decimals, and list column 33 reads "101.250".
    r.frac = -1;
    r.listlogdate = ItemDay("2020/1/15");
    r.cutoffdate = ItemDay("2031/12/3");
    // Carries a time of day so that the two uses differ: the cells show only 09/02/01, while the
    // export has to give back the whole moment.
    r.members_date = ItemDay("2001/2/9 10:00");
    r.trade_on_off = '1';
    SetPrice(r.total_amt, "5000000", kBcdQuantity);
    SetPrice(r.nominal, "1.5");
    SetPrice(r.risk, "12.5");
    SetPrice(r.aisle, "15", kBcdRange);
    r.aisle_rule = 3;
    SetPrice(r.range_ccp, "7", kBcdRange);
    r.range_ccp_rule = 11;
    SetPrice(r.lot, "10000", kBcdQuantity);
    SetPrice(r.lot_DBQ, "1000000", kBcdQuantity);
    SetPrice(r.official_close, "101.25");
    SetPrice(r.trade_price, "101.5");
    SetPrice(r.trade_size, "2000", kBcdQuantity);
    SetPrice(r.day_size, "3000000", kBcdQuantity);
    SetPrice(r.market_price3, "99.125");
    return r;
}

TEST(IssuesWideItemTest, ClearEmptiesEveryFieldAndKeepsTheNameOnlyWhenAsked)
{
    CIssuesWideItem r = Sample();
    r.Clear(1);
    EXPECT_EQ(r.name, "NWND");
    EXPECT_EQ(r.id, 7) << "the row id is not a field Clear touches";
    EXPECT_TRUE(r.full_name.isEmpty() && r.properties.isEmpty() && r.lstg.isEmpty() && r.settl_currency.isEmpty());
    EXPECT_TRUE(IsMomentNull(r.listlogdate) && IsMomentNull(r.members_date));
    EXPECT_TRUE(IsBcdZero(r.trade_price, kBcdPrice) && IsBcdZero(r.lot, kBcdQuantity) &&
                IsBcdZero(r.aisle, kBcdRange) && IsBcdZero(r.market_price3, kBcdPrice));
    // The two character fields are cleared to different values: trade_change to a blank, deleted
    // to the zero character, although Sample sets deleted to a blank. Zeroing the whole record
    // alike would break the first of these checks.
    EXPECT_EQ(r.trade_change, ' ');
    EXPECT_EQ(r.deleted, 0);
    EXPECT_EQ(r.type, 0u);
    EXPECT_EQ(r.prec, 0);
    EXPECT_EQ(r.frac, 0);
    EXPECT_EQ(r.aisle_rule, 0u);
    r.Clear(0);
    EXPECT_TRUE(r.name.isEmpty());
}

TEST(IssuesWideItemTest, SearchTextJoinsTheNineTextsWithSingleBlanks)
{
    // The order is name, full name, ISIN, currency, registration number, depo accounts, price
    // currency, properties and lstg. The settlement currency is not part of it, which is why RUB
    // does not appear.
    EXPECT_EQ(Sample().GetSearchText(), "NWND Northwind Traders Inc. US0000000017 USD RN-0001 A EUR AUC_A,MUL B1");
    // Empty texts keep their separator: one name and eight empty texts give "X" followed by eight
    // blanks.
    EXPECT_EQ(CIssuesWideItem(QStringLiteral("X")).GetSearchText(), "X        ");
}

TEST(IssuesWideItemTest, TypeAndKindTests)
{
    struct Case {
        std::uint32_t type;
        std::uint32_t issueType;
        bool flags800;
        bool kind14;
        bool flags4and200;
    };
    // Each two-bit test needs both bits, so 0x800 and 0x10000000 are also tried alone, as is 0x4
    // without 0x200. The issue type 0x104 has 4 in its low byte and still fails, which shows that
    // the whole number is compared and not a masked part.
    const std::vector<Case> cases = {
        {0x10000800, 1, true, true, false}, {0x800, 4, false, true, false}, {0x10000000, 2, false, false, false},
        {0x204, 0, false, false, true},     {0x4, 0x104, false, false, false},
    };
    for (const Case& c : cases) {
        CIssuesWideItem r(QStringLiteral("X"));
        r.type = c.type;
        r.issue_type = c.issueType;
        EXPECT_EQ(r.HasFlags800And10000000(), c.flags800) << std::hex << c.type;
        EXPECT_EQ(r.IsKind1Or4(), c.kind14) << c.issueType;
        EXPECT_EQ(IssueHasFlags4And200(r), c.flags4and200) << std::hex << c.type;
    }
}

TEST(IssuesWideItemTest, AnAuctionNeedsTheBitAndAWholeAuctionToken)
{
    CIssuesWideItem r(QStringLiteral("X"));
    // The auction token stands after a comma, a blank and a tab and before a semicolon, so it is
    // found only if all of these count as separators. The type has no 0x100 bit yet, and the token
    // alone is not enough.
    r.properties = QStringLiteral("X, \tAUC_PO;Y");
    EXPECT_FALSE(r.IsAuctionIssue());
    r.type = 0x100;
    EXPECT_TRUE(r.IsAuctionIssue());
    // The bit stays set from the step before, so the text alone decides. AUC_P occurs here only
    // inside a longer word, which a plain substring search would wrongly accept.
    r.properties = QStringLiteral("XAUC_P");
    EXPECT_FALSE(r.IsAuctionIssue());
}

TEST(IssuesWideItemTest, ListCellTexts)
{
    const CIssuesWideItem r = Sample();
    // Dates read day/month/two-digit year, and the total of 5000000 is shortened to "5 M". Issue
    // type 12 appears as "SHS", and "None " in column 20 ends in a blank that belongs to the text.
    // Columns 45 and -1 lie outside the list and give an empty text.
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "NWND"},        {1, "Northwind Traders Inc."}, {2, "RN-0001"}, {3, "US0000000017"},
        {4, "AUC_A,MUL"},   {5, "USD"},    {6, "EUR"},      {7, "RUB"},    {8, "2"},
        {9, "SHS"},         {10, "B1"},    {11, "15/01/20"}, {12, "03/12/31"}, {13, "A"},
        {14, "5 M"},        {15, "1.5"},  {16, "12.50000"}, {17, "15"},   {18, "Trade price"},
        {19, ""},           {20, "None "}, {27, "7"},       {28, ""},      {29, "10000"},
        {30, "0"},          {31, "1000000"}, {32, ""},      {33, "101.250"}, {35, ""},
        {36, ""},           {44, "09/02/01"}, {45, ""},     {-1, ""},
    };
    for (const auto& [column, text] : cases) {
        // Starts with a leftover text so that a column which returns without writing to the output
        // fails, including those whose expected text is empty.
        QString out = QStringLiteral("stale");
        r.GetListColumnText(column, out);
        EXPECT_EQ(out.toStdString(), text) << "column " << column;
    }
}

TEST(IssuesWideItemTest, AnUnknownIssueTypeShowsAnEmptyCell)
{
    CIssuesWideItem r = Sample();
    // Neither code has a short text in the list, unlike 12, which shows "SHS". The lookup has to
    // cope with them without throwing.
    for (std::uint32_t code : {0u, 21u}) {
        r.issue_type = code;
        QString out;
        EXPECT_NO_THROW(r.GetListColumnText(9, out));
        EXPECT_TRUE(out.isEmpty());
        r.GetColumnText(9, out, nullptr);
        EXPECT_EQ(out, QString::number(code)) << "the detail cell shows the number";
    }
}

TEST(IssuesWideItemTest, DetailCellTexts)
{
    const CIssuesWideItem r = Sample();
    // The same column number can show something else here than in the list: 9 gives the number 12
    // instead of "SHS", 15, 18 and 27 are empty, and 36 holds the trade price, which the list
    // leaves empty. Sizes are shortened as well, so 2000 reads "2 T" and 3000000 reads "3 M".
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "NWND"},    {2, ""},         {6, ""},          {7, ""},        {9, "12"},
        {15, ""},       {16, "12.50000"}, {17, "15"},      {18, ""},       {27, ""},
        {36, "101.50000"}, {37, "2 T"},  {39, ""},         {40, "03/12/31"}, {42, "3 M"},
        {43, "On"},     {44, "09/02/01"}, {45, ""},
    };
    for (const auto& [column, text] : cases) {
        QString out = QStringLiteral("stale");
        r.GetColumnText(column, out, nullptr);
        EXPECT_EQ(out.toStdString(), text) << "column " << column;
    }
    QString list;
    QString detail;
    r.GetListColumnText(16, list);
    r.GetColumnText(16, detail, nullptr);
    EXPECT_EQ(list, detail) << "the risk reads the same in the list and the detail dialog";
    CIssuesWideItem off = r;
    // Only '1' has been seen to read "On"; 'Y' is no synonym for it and gives "Off".
    off.trade_on_off = 'Y';
    off.GetColumnText(43, detail, nullptr);
    EXPECT_EQ(detail, "Off");
}

TEST(IssuesWideItemTest, ExportsFiftyThreeColumnsUnderTheTableName)
{
    const CIssuesWideItem r = Sample();
    CDataDriver c;
    r.ExportRecord(c, 0);
    EXPECT_EQ(c.TableName(), "Issue");
    EXPECT_TRUE(c.ClassTag().isEmpty());
    // These two counts are asserted, not just expected, because the checks below read row 0 and
    // the columns by index.
    ASSERT_EQ(c.GetColumnCount(), 53);
    ASSERT_EQ(c.GetRowCount(), 1);
    // Both the order and the spelling are fixed. Some names differ from the fields they come from:
    // name goes out as issue_name and settl_currency as settle_currency, so a lookup by field name
    // would miss them.
    const std::vector<std::string> expected = {
        "id", "issue_name", "full_name", "ISIN", "properties", "currency", "delivery_days", "trade_moment",
        "previous_close", "trade_price", "nominal", "trade_size", "day_size", "price_currency", "depo_accounts",
        "issue_type", "lstg", "listlogdate", "cutoffdate", "deleted", "total_amt", "registration_number", "type",
        "end_ipo", "prec", "frac", "open_price", "average_price", "market_price", "settle_currency", "range",
        "range_rule", "range_ccp", "range_ccp_rule", "aisle", "aisle_rule", "aisle1", "aisle1_rule", "aisle2",
        "aisle2_rule", "aisle_ccp", "aisle_ccp_rule", "lot", "official_open", "official_close", "official_current",
        "index_price", "lot_DBQ", "market_price1", "market_price2", "market_price3", "members_date", "lot_volume"};
    for (int i = 0; i < 53; ++i) {
        QString name;
        c.GetColumnName(i, name);
        EXPECT_EQ(name.toStdString(), expected[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(c.GetColumnProperty(1, c.FindColumn("full_name")), 20);
    EXPECT_EQ(c.GetColumnProperty(1, c.FindColumn("aisle")), 0x30000);
    EXPECT_EQ(c.GetColumnProperty(2, c.FindColumn("aisle")), 3);
    EXPECT_EQ(c.GetColumnProperty(3, c.FindColumn("nominal")), 5);
    EXPECT_EQ(c.GetCellText(0, c.FindColumn("issue_name")), "NWND");
    EXPECT_EQ(c.GetCellText(0, c.FindColumn("deleted")), " ");
    EXPECT_EQ(c.GetCellText(0, c.FindColumn("settle_currency")), "RUB");
    std::int32_t value = 0;
    c.GetInt(0, c.FindColumn("id"), value);
    EXPECT_EQ(value, 7);
    c.GetInt(0, c.FindColumn("range_ccp_rule"), value);
    EXPECT_EQ(value, 11);
    c.GetInt(0, c.FindColumn("frac"), value);
    EXPECT_EQ(value, -1);
    std::uint8_t price[8] = {};
    ASSERT_EQ(c.GetBCD(0, c.FindColumn("market_price3"), price, kBcdPrice), 1);
    // Compares the decimal values, not formatted texts, so rounding or padding for display cannot
    // hide a changed price.
    EXPECT_EQ(CompareBcd(price, kBcdPrice, r.market_price3, kBcdPrice), 0);
    Moment m{};
    ASSERT_EQ(c.GetMoment(0, c.FindColumn("members_date"), m), 1);
    EXPECT_EQ(CompareMoments(m, r.members_date), 0);
}

TEST(IssuesWideItemTest, AMultiRowExportFillsTheRowsItWasGiven)
{
    CIssuesWideItem a = Sample();
    CIssuesWideItem b(QStringLiteral("ACME"));
    b.id = 8;
    CDataDriver c;
    a.ExportColumns(c, 0);
    // The rows are made between the columns and the first ExportRow. With them in place each call
    // fills the row of its index; the count of two afterwards shows that none was appended.
    c.AddRows(2);
    a.ExportRow(c, 0, 0);
    b.ExportRow(c, 0, 1);
    ASSERT_EQ(c.GetRowCount(), 2);
    EXPECT_EQ(c.GetCellText(1, c.FindColumn("issue_name")), "ACME");
    CDataDriver single;
    b.ExportColumns(single, 0);
    b.ExportRow(single, 0, 0);
    EXPECT_EQ(single.GetRowCount(), 1) << "alone, the row is added";
}

TEST(IssuesWideItemTest, OrdersByNameWithoutCaseThenUpperCaseFirst)
{
    std::vector<CIssuesWideItem> rows;
    for (const char* n : {"nwnd", "GULD28", "Nwnd", "acme", "NWND", "ACME"})
        rows.emplace_back(QString::fromLatin1(n));
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> names;
    for (const auto& r : rows)
        names.push_back(r.name.toStdString());
    // Without case the names form three groups: acme, guld28, nwnd. Inside a group the first
    // differing letter decides by its code, where capitals come first, so "NWND" precedes "Nwnd"
    // at the second letter. std::sort is not stable, so without this tie-break the order inside a
    // group would not be fixed.
    EXPECT_EQ(names, (std::vector<std::string>{"ACME", "acme", "GULD28", "NWND", "Nwnd", "nwnd"}));
}

TEST(IssuesWideItemTest, TheOpenedColumnListCarriesBlanksBeforeTheLastTwoMarketPrices)
{
    const QString columns = QString::fromLatin1(kIssueWideColumns);
    // Splits at the bare comma, which leaves the blank at the front of an item. Code that compares
    // these items with plain column names has to allow for it.
    const QStringList items = columns.split(u',');
    ASSERT_EQ(items.size(), 65);
    EXPECT_EQ(items[0], "name");
    EXPECT_EQ(items[60], "market_price1");
    EXPECT_EQ(items[61], " market_price2");
    EXPECT_EQ(items[62], " market_price3");
    EXPECT_EQ(items[64], "lot_volume");
    EXPECT_EQ(columns.count(u' '), 2);
}

TEST(IssuePriceTextTest, LeavesUnsetValuesEmpty)
{
    CIssuesWideItem issue(QStringLiteral("X"));
    issue.prec = 6;
    issue.frac = -1;
    struct Case {
        BcdFormat format;
        const char* value;  // null: the format's largest value
        const char* text;
    };
    // Six digits in all: 12.5 has two before the point and gets four decimals, "12.5000". The
    // minus sign is not counted, so -1.25 gets five. 1234567 needs seven digits before the point
    // and gives no text. A range value is not padded, and 999 in that format counts as unset like
    // the largest value.
    const std::vector<Case> cases = {
        {kBcdPrice, "0", ""},          {kBcdPrice, nullptr, ""},        {kBcdRange, nullptr, ""},
        {kBcdRange, "0", ""},          {kBcdPrice, "12.5", "12.5000"},  {kBcdPrice, "1234567", ""},
        {kBcdRange, "999", ""},        {kBcdRange, "15", "15"},         {kBcdSignedPrice, "-1.25", "-1.25000"},
        {kBcdPrice, "0.00001", "0.00001"},
    };
    for (const Case& c : cases) {
        std::uint8_t value[8] = {};
        if (c.value)
            ASSERT_EQ(BcdFromTextA(value, c.format, c.value), kResultOk);
        else
            SetBcdMax(value, c.format);
        QString text = QStringLiteral("stale");
        FormatIssuePriceText(c.format, value, text, issue);
        EXPECT_EQ(text.toStdString(), c.text) << std::hex << c.format << " " << (c.value ? c.value : "max");
    }
    // Clears the bytes directly instead of converting the text "0", so the signed format must also
    // take plain cleared bytes as unset.
    std::uint8_t bytesZero[8] = {};
    ClearBcdBytes(bytesZero, kBcdSignedPrice);
    QString text = QStringLiteral("stale");
    FormatIssuePriceText(kBcdSignedPrice, bytesZero, text, issue);
    EXPECT_TRUE(text.isEmpty());
    // A frac of zero or more would set the decimals itself: with 2, the 12.5 that read "12.5000"
    // above becomes "12.50".
    issue.frac = 2;
    std::uint8_t value[8] = {};
    BcdFromTextA(value, kBcdPrice, "12.5");
    FormatIssuePriceText(kBcdPrice, value, text, issue);
    EXPECT_EQ(text, "12.50");
    // frac is still 2 and text still holds "12.50", so the empty result comes from prec alone and
    // the old text has to be wiped.
    issue.prec = 0;
    FormatIssuePriceText(kBcdPrice, value, text, issue);
    EXPECT_TRUE(text.isEmpty()) << "no precision, no text";
}

}  // namespace
