// An amount with its currency: re-expressed for another rate in show and keep mode, converted and
// rounded to an instrument's precision, over the sandbox's currency lists.
#include "tables/CurAmount.h"

#include "link/XHandle.h"
#include "tables/tests/CurrencyTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how an amount moves between currencies: the new value is the old one times the target
// rate divided by its own rate. AmountIn and CurAmountRate build values with hand-set rates, while
// the ToCurrency calls look the target up in the fixture's currency lists. SetRate with true only
// shows the converted value, and with false stores it along with the new rate. Results are
// compared as text with the trailing zeros removed, so 108.50000 reads "108.5".
std::string CurAmountText(const std::uint8_t* value)
{
    char text[40] = {};
    BcdToTextA(text, value, kBcdPrice);
    std::string printed = text;
    // Without the format's trailing zeros.
    if (printed.find('.') != std::string::npos) {
        // Done only when there is a decimal point, since trimming "100" would leave "1". For
        // "100.00000" this leaves "100.", and the next step drops the point.
        printed.erase(printed.find_last_not_of('0') + 1);
        if (printed.back() == '.')
            printed.pop_back();
    }
    return printed;
}

// The rate is set by hand instead of looked up, so codes that are in no list, such as XXX, can be
// used.
CurAmount AmountIn(const char* code, double rate, const char* value)
{
    CurAmount a;
    a.rate = CurRate(QString::fromLatin1(code));
    a.rate.SetRate(rate);
    a.rate.base_currency = QStringLiteral("USD");
    BcdFromTextA(a.amount, kBcdPrice, value);
    return a;
}

CurRate CurAmountRate(const char* code, double rate)
{
    CurRate r(QString::fromLatin1(code));
    r.SetRate(rate);
    r.base_currency = QStringLiteral("USD");
    return r;
}

class CurAmountTest : public currency_test::CurrencySandboxTest {};

TEST_F(CurAmountTest, ZeroStaysZeroForAnyRateAndKeepModeStillTakesTheRate)
{
    CurAmount zero = AmountIn("XXX", 0.0, "0");  // an invalid rate
    const CurRate invalid = CurAmountRate("YYY", -1.0);
    // Neither rate is valid here, yet nothing throws: a zero amount needs no rate. The same
    // conversion of a non-zero amount would throw.
    EXPECT_EQ(CurAmountText(zero.SetRate(invalid, true)), "0");
    EXPECT_EQ(CurAmountText(zero.ToCurrency(QStringLiteral("EUR"))), "0");
    EXPECT_EQ(CurAmountText(zero.ToCurrencyRounded(QStringLiteral("EUR"), 6)), "0");
    EXPECT_EQ(CurAmountText(zero.SetRate(invalid, false)), "0");
    EXPECT_EQ(zero.rate.currency, QStringLiteral("YYY")) << "keep mode takes the new rate over";
}

TEST_F(CurAmountTest, ShowModeLeavesTheAmountKeepModeMovesItAndTheSameCodeCopiesWhateverTheRates)
{
    CurAmount price = AmountIn("USD", 1.0, "100");
    // 100 x 2.0 / 1.0 = 200, while the stored amount and its rate stay as they were.
    EXPECT_EQ(CurAmountText(price.SetRate(CurAmountRate("EUR", 2.0), true)), "200");
    EXPECT_EQ(CurAmountText(price.amount), "100");
    EXPECT_EQ(price.rate.currency, QStringLiteral("USD"));

    // Equal currency codes bypass the rates; converting by them would have given 400.
    EXPECT_EQ(CurAmountText(price.SetRate(CurAmountRate("USD", 4.0), true)), "100") << "same code: unchanged";

    EXPECT_EQ(CurAmountText(price.SetRate(CurAmountRate("EUR", 2.0), false)), "200");
    EXPECT_EQ(price.rate.currency, QStringLiteral("EUR"));
    // Keep mode returns the moved amount without touching shown, which still holds the 100 of the
    // same-code call above.
    EXPECT_EQ(CurAmountText(price.shown), "100") << "the work value is the last show";
}

TEST_F(CurAmountTest, AnInvalidRateOfANonZeroAmountThrowsTheRateError)
{
    CurAmount price = AmountIn("USD", 1.0, "100");
    EXPECT_THROW(price.SetRate(CurAmountRate("EUR", 0.0), true), XHandle);
    EXPECT_THROW(price.ToCurrency(QStringLiteral("JPY")), XHandle) << "a currency the list does not hold";
    // The failed conversions have not altered the stored amount.
    EXPECT_EQ(CurAmountText(price.amount), "100");
}

TEST_F(CurAmountTest, ToCurrencyLooksTheRateUpAndRoundedKeepsTheDigitsInARowUpToFiveDecimals)
{
    CurAmount price = AmountIn("USD", 1.0, "100");
    EXPECT_EQ(CurAmountText(price.ToCurrency(QStringLiteral("EUR"))), "108.5") << "EUR is 1.085 in the sandbox";
    EXPECT_EQ(CurAmountText(price.amount), "100");

    // The digits count the integer part too, and decimals get what is left, up to five. 1234.56789
    // has four integer digits, so 4 digits leave no decimals (1235) and 8 leave four (1234.5679).
    // For 1.23456, 12 digits would leave eleven, cut to five.
    const struct {
        const char* value;
        int digits;
        const char* rounded;
    } cases[] = {
        {"1234.56789", 4, "1235"},
        {"1234.56789", 8, "1234.5679"},
        {"1.23456", 12, "1.23456"},
        {"12.34", 6, "12.34"},
    };
    for (const auto& c : cases) {
        CurAmount a = AmountIn("USD", 1.0, c.value);
        EXPECT_EQ(CurAmountText(a.ToCurrencyRounded(QStringLiteral("USD"), c.digits)), c.rounded) << c.value;
        // Rounding applies to the returned value; the stored amount keeps its full precision.
        EXPECT_EQ(CurAmountText(a.amount), c.value);
    }
}

}  // namespace
