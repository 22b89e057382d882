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

struct Number {
    Number(BcdFormat format, const char* text) { EXPECT_EQ(BcdFromTextA(bytes, format, text), kResultOk) << text; }
    std::uint8_t bytes[16] = {};
};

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
        g_pIssuesWideDataObject = nullptr;
        CurrencySandboxTest::TearDown();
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
    const std::vector<Case> cases = {
        {6, -1, false, "12.5", "12.5000"}, {6, 2, false, "12.5", "12.50"},   {6, 2, true, "12.5", "12.500"},
        {3, -1, false, "12345", ""},
        {8, -1, true, "1.5", "1.50000"},   {6, -1, false, "0", "0.00000"},
    };
    for (const Case& c : cases) {
        CIssuesWideItem issue(QStringLiteral("X"));
        issue.prec = c.prec;
        issue.frac = c.frac;
        QString text = QStringLiteral("stale");
        FormatIssuePrice(text, issue, c.oneMore, kBcdPrice, Number(kBcdPrice, c.value).bytes);
        EXPECT_EQ(text.toStdString(), c.text) << c.prec << " " << c.frac << " " << c.oneMore << " " << c.value;
    }
    // Below 2 the market's price precision stands in. It comes with its table, opened at first use:
    // compare once the table is in, or the two sides may read it before and after it arrived.
    EnsureIssuePrecisionTable();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!g_pIssuePrecisionDataObject->IsSynchronized() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(g_pIssuePrecisionDataObject->IsSynchronized());
    const Number price(kBcdPrice, "1.5");
    CIssuesWideItem market(QStringLiteral("M"));
    market.prec = GetPricePrecision();
    market.frac = -1;
    QString expected;
    FormatIssuePrice(expected, market, true, kBcdPrice, price.bytes);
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
    ASSERT_EQ(eur.Lookup(), 1);
    CIssuesWideItem issue(QStringLiteral("X"));
    issue.price_currency = QStringLiteral("USD");
    const Number price(kBcdPrice, "100");
    std::uint8_t out[8] = {};
    ASSERT_TRUE(ConvertIssuePrice(issue, &eur, out, price.bytes));
    EXPECT_EQ(IssuePriceText(out, kBcdPrice), "108.50000");

    issue.issue_type = 4;
    ASSERT_TRUE(ConvertIssuePrice(issue, nullptr, out, price.bytes));
    EXPECT_EQ(IssuePriceText(out, kBcdPrice), "100.00000") << "kinds 1 and 4 keep the price as it is";

    issue.issue_type = 2;
    const Number untouched(kBcdPrice, "7");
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
    {
        TableLock lock(issues.Lock());
        issues.OnStreamBegin();
        issues.OnStreamReset();
        CIssuesWideItem r(QStringLiteral("NWND"));
        r.id = 1;
        r.deleted = ' ';
        r.prec = 5;
        r.frac = 3;
        issues.InsertItem(r);
    }
    issues.OnSynchronized();
    g_pIssuesWideDataObject = &issues;

    const std::vector<std::tuple<const char*, const char*, const char*>> toText = {
        {"NWND", "12.5", "12.500"}, {"NWND", "0", ""}, {"NONE", "12.5", "13"}, {"NWND", "123456", ""}};
    // An unknown instrument is a cleared record: the market's precision and at most 0 decimals.
    for (const auto& [name, value, text] : toText) {
        Number number(kBcdPrice, value);
        QString out = QStringLiteral("stale");
        ExchangeIssuePrice(out, number.bytes, kBcdPrice, QString::fromLatin1(name), true);
        EXPECT_EQ(out.toStdString(), text) << name << " " << value;
    }
    const std::vector<std::pair<const char*, const char*>> toNumber = {
        {"12.25", "12.25000"}, {"", "0.00000"}, {"abc", "0.00000"}};
    for (const auto& [text, value] : toNumber) {
        Number number(kBcdPrice, "99");
        QString in = QString::fromLatin1(text);
        ExchangeIssuePrice(in, number.bytes, kBcdPrice, QStringLiteral("NWND"), false);
        EXPECT_EQ(IssuePriceText(number.bytes, kBcdPrice), value) << "'" << text << "'";
    }
}

TEST_F(IssuePriceTest, DetailPricesShowInTheDialogsCurrencyWhenTheInstrumentIsKnown)
{
    WholeTable<CIssuesWideDataObject> issues(false, registry);
    CIssuesWideItem held(QStringLiteral("NWND"));
    held.id = 1;
    held.deleted = ' ';
    held.price_currency = QStringLiteral("USD");
    {
        TableLock lock(issues.Lock());
        issues.OnStreamBegin();
        issues.OnStreamReset();
        issues.InsertItem(held);
    }
    issues.OnSynchronized();
    g_pIssuesWideDataObject = &issues;
    CurRate eur(QStringLiteral("EUR"));
    ASSERT_EQ(eur.Lookup(), 1);

    CIssuesWideItem shown(QStringLiteral("NWND"));
    BcdFromTextA(shown.trade_price, kBcdPrice, "100");
    BcdFromTextA(shown.previous_close, kBcdPrice, "200");
    QString text;
    shown.GetColumnText(36, text, &eur);
    EXPECT_EQ(text, "108.50000");
    shown.GetColumnText(38, text, &eur);
    EXPECT_EQ(text, "217.00000");
    shown.GetColumnText(36, text, nullptr);
    EXPECT_EQ(text, "100.00000") << "no display rate: the price as it is";
    shown.name = QStringLiteral("NONE");
    shown.GetColumnText(36, text, &eur);
    EXPECT_EQ(text, "100.00000") << "an unknown instrument: the price as it is";
}

}  // namespace
