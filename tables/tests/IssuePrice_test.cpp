// Instrument prices by the instrument's precision, in a view currency, and through a dialog field.
#include "tables/IssuePrice.h"

#include "tables/CurRate.h"
#include "tables/CurrencyDataObject.h"
#include "tables/CurrencyUserSettings.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ReferenceLists.h"
#include "tables/WholeTable.h"
#include "tables/tests/CurrencyTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <tuple>
#include <string>
#include <thread>
#include <vector>

namespace {

// Encodes decimal text into BCD bytes while it is constructed. A text that does not parse is
// reported with EXPECT_EQ, which records the failure but lets the test run on. As a temporary it
// lives to the end of the full expression, so Number(...).bytes can be passed straight into a
// call.
struct Number {
    Number(BcdFormat format, const char* text) { EXPECT_EQ(BcdFromTextA(bytes, format, text), kResultOk) << text; }
    std::uint8_t bytes[16] = {};
};

// Decodes BCD bytes back to text, so the tests compare readable decimals instead of raw bytes. The
// result is copied into a std::string because the buffer dies on return.
std::string IssuePriceText(const void* number, BcdFormat format)
{
    char text[64];
    BcdToTextA(text, number, format);
    return text;
}

class IssuePriceTest : public currency_test::CurrencySandboxTest {
protected:
    void TearDown() override
    {
        // The tables are locals of the test bodies and are already destroyed here, so the global
        // pointer is cleared before the base class tears down the sandbox.
        g_pIssuesWideDataObject = nullptr;
        CurrencySandboxTest::TearDown();
    }

    // The instruments table holding the one record, as the global table.
    static void HoldIssue(CIssuesWideDataObject& issues, const CIssuesWideItem& held)
    {
        {
            // Plays the event sequence of a stream: begin, reset, rows, synchronized. The inner
            // block releases the lock before OnSynchronized runs, and the global pointer is set
            // last, when the table is complete.
            TableLock lock(issues.Lock());
            issues.OnStreamBegin();
            issues.OnStreamReset();
            issues.InsertItem(held);
        }
        issues.OnSynchronized();
        g_pIssuesWideDataObject = &issues;
    }
    static CIssuesWideItem IssueWithPrecision(int prec, int frac)
    {
        CIssuesWideItem r(QStringLiteral("NWND"));
        r.id = 1;
        // A blank marks a live row. The wide table turns away rows with any other flag the tests
        // try, '\0' included, so without this line the record would not be held.
        r.deleted = ' ';
        r.prec = prec;
        r.frac = frac;
        return r;
    }
};

TEST_F(IssuePriceTest, FormatsByTheInstrumentsPrecisionWithOneMoreDecimalWhenAsked)
{
    struct Case {
        int prec;
        int frac;
        bool oneMore;
        const char* value;
        const char* text;
    };
    // The precision counts all digits and the integer digits use it up first: 12.5 at precision 6
    // has two, leaving four decimals. A frac of 2 caps that at 12.50, and oneMore lifts the cap to
    // 12.500. 12345 has five integer digits against a precision of 3, so the text comes out empty.
    // At precision 8 the decimals stop at the five that a price stores.
    const std::vector<Case> cases = {
        {6, -1, false, "12.5", "12.5000"}, {6, 2, false, "12.5", "12.50"},   {6, 2, true, "12.5", "12.500"},
        {3, -1, false, "12345", ""},
        {8, -1, true, "1.5", "1.50000"},   {6, -1, false, "0", "0.00000"},
    };
    for (const Case& c : cases) {
        CIssuesWideItem issue(QStringLiteral("X"));
        issue.prec = c.prec;
        issue.frac = c.frac;
        // The stale text shows that the formatter overwrites its output even when the result is
        // empty.
        QString text = QStringLiteral("stale");
        FormatIssuePrice(text, issue, c.oneMore, kBcdPrice, Number(kBcdPrice, c.value).bytes);
        EXPECT_EQ(text.toStdString(), c.text) << c.prec << " " << c.frac << " " << c.oneMore << " " << c.value;
    }
    // Below 2 the market's price precision stands in. It comes with its table, opened at first use:
    // compare once the table is in, or the two sides may read it before and after it arrived.
    EnsureIssuePrecisionTable();
    // A steady clock keeps the 20 second limit independent of changes to the system time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!g_pIssuePrecisionDataObject->IsSynchronized() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(g_pIssuePrecisionDataObject->IsSynchronized());
    const Number price(kBcdPrice, "1.5");
    CIssuesWideItem market(QStringLiteral("M"));
    // The expected text comes from an instrument that carries the market precision explicitly, so
    // the test need not know its value.
    market.prec = GetPricePrecision();
    market.frac = -1;
    QString expected;
    FormatIssuePrice(expected, market, true, kBcdPrice, price.bytes);
    // Two empty texts would compare equal in the loop below and prove nothing, so an empty
    // expectation ends the test here.
    ASSERT_FALSE(expected.isEmpty());
    for (int prec : {-1, 0, 1}) {
        CIssuesWideItem issue(QStringLiteral("X"));
        issue.prec = prec;
        issue.frac = -1;
        QString text;
        FormatIssuePrice(text, issue, true, kBcdPrice, price.bytes);
        EXPECT_EQ(text, expected) << prec;
    }
}

TEST_F(IssuePriceTest, ConvertsIntoTheViewCurrencyUnlessTheIssueKindKeepsThePrice)
{
    CurRate eur(QStringLiteral("EUR"));
    // A rate has to be looked up before it can convert; 1 reports success. The rate named invalid
    // further down skips this step and is refused for it.
    ASSERT_EQ(eur.Lookup(), 1);
    CIssuesWideItem issue(QStringLiteral("X"));
    issue.price_currency = QStringLiteral("USD");
    const Number price(kBcdPrice, "100");
    std::uint8_t out[8] = {};
    // The sandbox rate turns 100 USD into 108.5 EUR, a factor of 1.085.
    ASSERT_TRUE(ConvertIssuePrice(issue, &eur, out, price.bytes));
    EXPECT_EQ(IssuePriceText(out, kBcdPrice), "108.50000");

    issue.issue_type = 4;
    // A null rate is accepted here because issue type 4 copies the price without converting it.
    // With issue type 2 the same null rate makes the call fail.
    ASSERT_TRUE(ConvertIssuePrice(issue, nullptr, out, price.bytes));
    EXPECT_EQ(IssuePriceText(out, kBcdPrice), "100.00000") << "kinds 1 and 4 keep the price as it is";

    issue.issue_type = 2;
    const Number untouched(kBcdPrice, "7");
    // Seeds the output with 7. The three refused conversions that follow must leave these eight
    // bytes alone, which the last line of the test checks once for all of them.
    std::memcpy(out, untouched.bytes, 8);
    EXPECT_FALSE(ConvertIssuePrice(issue, nullptr, out, price.bytes));
    CurRate invalid(QStringLiteral("EUR"));
    EXPECT_FALSE(ConvertIssuePrice(issue, &invalid, out, price.bytes));
    issue.price_currency = QStringLiteral("XXX");
    EXPECT_FALSE(ConvertIssuePrice(issue, &eur, out, price.bytes)) << "an unknown price currency";
    EXPECT_EQ(IssuePriceText(out, kBcdPrice), "7.00000");
}

TEST_F(IssuePriceTest, ExchangesADialogPriceFieldByTheNamedInstrument)
{
    WholeTable<CIssuesWideDataObject> issues(false, registry);
    HoldIssue(issues, IssueWithPrecision(5, 3));

    // With precision 5 and frac 3, 12.5 becomes 12.500. Zero shows as an empty field, and 123456
    // has six integer digits, one too many, so it is empty too. For the unknown name the zero
    // decimals round 12.5 up to 13.
    const std::vector<std::tuple<const char*, const char*, const char*>> toText = {
        {"NWND", "12.5", "12.500"}, {"NWND", "0", ""}, {"NONE", "12.5", "13"}, {"NWND", "123456", ""}};
    // An unknown instrument is a cleared record: the market's precision and at most 0 decimals.
    for (const auto& [name, value, text] : toText) {
        Number number(kBcdPrice, value);
        QString out = QStringLiteral("stale");
        // The last argument gives the direction: true writes the number into the text, false
        // parses the text into the number.
        ExchangeIssuePrice(out, number.bytes, kBcdPrice, QString::fromLatin1(name), true);
        EXPECT_EQ(out.toStdString(), text) << name << " " << value;
    }
    const std::vector<std::pair<const char*, const char*>> toNumber = {
        {"12.25", "12.25000"}, {"", "0.00000"}, {"abc", "0.00000"}};
    for (const auto& [text, value] : toNumber) {
        // Starting from 99 shows that empty and unreadable texts store a zero and do not leave the
        // old number in place.
        Number number(kBcdPrice, "99");
        QString in = QString::fromLatin1(text);
        ExchangeIssuePrice(in, number.bytes, kBcdPrice, QStringLiteral("NWND"), false);
        EXPECT_EQ(IssuePriceText(number.bytes, kBcdPrice), value) << "'" << text << "'";
    }
}

TEST_F(IssuePriceTest, ExchangesPricesQuantitiesAndAmountsByFormatAndLeavesOtherFormatsAlone)
{
    WholeTable<CIssuesWideDataObject> issues(false, registry);
    HoldIssue(issues, IssueWithPrecision(6, 2));

    struct Load {
        BcdFormat format;
        const char* value;
        const char* text;
    };
    // Zero is shown differently by format: a price or quantity of zero gives an empty field, while
    // money gives 0.00. The instrument's frac of 2 shapes the prices, so -1.25 keeps both of its
    // decimals.
    const Load loads[] = {
        {kBcdPrice, "12.5", "12.50"},     {kBcdPrice, "0", ""},          {kBcdSignedPrice, "-1.25", "-1.25"},
        {kBcdQuantity, "1500", "1500"},   {kBcdQuantity, "0", ""},       {kBcdMoney, "-1234.5", "-1234.50"},
        {kBcdMoney, "0", "0.00"},
    };
    for (const Load& c : loads) {
        Number number(c.format, c.value);
        QString text = QStringLiteral("stale");
        ExchangeBcdValue(text, number.bytes, c.format, QStringLiteral("NWND"), true);
        EXPECT_EQ(text.toStdString(), c.text) << std::hex << c.format << " " << c.value;
    }

    struct Save {
        BcdFormat format;
        const char* text;
        const char* value;
    };
    // Empty or unreadable text stores zero in the format's own decimals, so "x1" becomes 0 and
    // does not yield the 1. The sign survives for signed prices and for money.
    const Save saves[] = {
        {kBcdPrice, "12.25", "12.25000"},         {kBcdPrice, "", "0.00000"},
        {kBcdSignedPrice, "-0.5", "-0.50000"},    {kBcdQuantity, "", "0"},
        {kBcdQuantity, "0", "0"},                 {kBcdQuantity, "250", "250"},
        {kBcdQuantity, "x1", "0"},                {kBcdMoney, "", "0.00"},
        {kBcdMoney, "0", "0.00"},                 {kBcdMoney, "-99.5", "-99.50"},
    };
    for (const Save& c : saves) {
        // No case expects 77, so a save that left the number untouched would fail.
        Number number(c.format, "77");
        QString text = QString::fromLatin1(c.text);
        ExchangeBcdValue(text, number.bytes, c.format, QStringLiteral("NWND"), false);
        EXPECT_EQ(IssuePriceText(number.bytes, c.format), c.value) << std::hex << c.format << " '" << c.text << "'";
    }

    // A format of none of the four: neither shown nor read back.
    for (const BcdFormat other : {kBcdRate, kBcdPercent, kBcdThreeDigits}) {
        Number number(other, "5");
        QString text = QStringLiteral("kept");
        ExchangeBcdValue(text, number.bytes, other, QStringLiteral("NWND"), true);
        EXPECT_EQ(text, QStringLiteral("kept"));
        // The text now differs from the stored 5, so reading it back would show up. The expected
        // side decodes a fresh 5, which avoids spelling out the decimals of each format.
        text = QStringLiteral("9");
        ExchangeBcdValue(text, number.bytes, other, QStringLiteral("NWND"), false);
        EXPECT_EQ(IssuePriceText(number.bytes, other), IssuePriceText(Number(other, "5").bytes, other));
    }
}

TEST_F(IssuePriceTest, DetailPricesShowInTheDialogsCurrencyWhenTheInstrumentIsKnown)
{
    WholeTable<CIssuesWideDataObject> issues(false, registry);
    CIssuesWideItem held(QStringLiteral("NWND"));
    held.id = 1;
    held.deleted = ' ';
    // The currency is set on the held record, and the shown item below gets none. Its conversion
    // therefore depends on finding the held instrument by name.
    held.price_currency = QStringLiteral("USD");
    HoldIssue(issues, held);
    CurRate eur(QStringLiteral("EUR"));
    ASSERT_EQ(eur.Lookup(), 1);

    CIssuesWideItem shown(QStringLiteral("NWND"));
    BcdFromTextA(shown.trade_price, kBcdPrice, "100");
    BcdFromTextA(shown.previous_close, kBcdPrice, "200");
    QString text;
    // Column 36 shows the trade price and column 38 the previous close. At the factor 1.085, 100
    // becomes 108.5 and 200 becomes 217.
    shown.GetColumnText(36, text, &eur);
    EXPECT_EQ(text, "108.50000");
    shown.GetColumnText(38, text, &eur);
    EXPECT_EQ(text, "217.00000");
    shown.GetColumnText(36, text, nullptr);
    EXPECT_EQ(text, "100.00000") << "no display rate: the price as it is";
    // Changing the name is enough to make the lookup miss. The rate is still valid, yet the price
    // is shown unconverted.
    shown.name = QStringLiteral("NONE");
    shown.GetColumnText(36, text, &eur);
    EXPECT_EQ(text, "100.00000") << "an unknown instrument: the price as it is";
}

}  // namespace
