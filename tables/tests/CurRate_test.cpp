// Currency rates over the sandbox's currency lists: lookups, the user-defined currency, amount
// conversions and the decimal money helpers.
#include "tables/CurRate.h"

#include "link/XHandle.h"
#include "tables/CurrencyDataObject.h"
#include "tables/CurrencyUserSettings.h"
#include "tables/QuoteIssue.h"
#include "tables/WholeTable.h"
#include "tables/tests/CurrencyTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>

namespace {

// Checks the path from a listed rate to a converted amount. CurRate::Lookup fills the rate and
// reference currency from the lists or the user-defined currency, and ConvertCurrencyAmount
// multiplies by the target rate and divides by the source rate. Being found and being valid are
// separate results: a listed rate of zero is found but cannot be used. The fixture supplies the
// currency lists through global pointers, so tests that replace one must put it back or clear it.
// The decimal helpers at the end take their rates directly and need no lists.
std::string RateText(const void* number, BcdFormat format)
{
    char text[BcdTextCapacity(kBcdWide)];
    BcdToTextA(text, number, format);
    return text;
}

class CurRateTest : public currency_test::CurrencySandboxTest {
protected:
    // Makes a rate without a lookup, so the code need not be listed. The reference currency
    // matters all the same: a conversion needs a rate for it, which is why a later test passes
    // "XXX" to provoke a failure.
    static CurRate Rate(const char* code, double value, const char* baseCode = "USD")
    {
        CurRate r(QString::fromLatin1(code));
        r.SetRate(value);
        r.base_currency = QString::fromLatin1(baseCode);
        return r;
    }
};

TEST_F(CurRateTest, LooksUpListedCurrenciesAndRefusesRatesOfZeroOrBelow)
{
    table_test::RecordingListener listener(*currencies);
    // Attached before the rows go in, so none of the four insert events can be missed.
    listener.Attach();
    InsertRegistryRow("bl_currency", "XAU", "2.5");
    InsertRegistryRow("bl_currency", "ZRO", "0");
    InsertRegistryRow("bl_currency", "NEG", "-1.5");
    InsertRegistryRow("bl_currency", "BAD", "abc");
    // The rows arrive asynchronously; looking them up before all four events are in could miss
    // some.
    ASSERT_TRUE(listener.WaitCount("ins", 4)) << ::testing::PrintToString(listener.Events());
    EXPECT_TRUE(listener.Faults().empty());

    struct Case {
        const char* code;
        int found;
        double rate;
        bool valid;
    };
    // A negative listed rate is kept as it is and merely judged invalid, while text that is no
    // number reads as 0. Codes are case-sensitive, so "usd" is not found.
    const Case cases[] = {
        {"USD", 1, 1.0, true},   {"EUR", 1, 1.085, true}, {"XAU", 1, 2.5, true},  {"PCT", 1, 1.0, true},
        {"ZRO", 1, 0.0, false},  {"NEG", 1, -1.5, false}, {"BAD", 1, 0.0, false}, {"JPY", 0, 0.0, false},
        {"usd", 0, 0.0, false},
    };
    for (const Case& c : cases) {
        CurRate r(QString::fromLatin1(c.code));
        EXPECT_EQ(r.Lookup(), c.found) << c.code;
        EXPECT_DOUBLE_EQ(r.rate, c.rate) << c.code;
        EXPECT_EQ(r.IsValid(), c.valid) << c.code;
        EXPECT_EQ(r.currency, QString::fromLatin1(c.code));
        if (c.found) {
            EXPECT_EQ(r.base_currency, QStringLiteral("USD")) << c.code;
        }
    }
}

TEST_F(CurRateTest, AListedRateIsInvalidWhileTheBaseCurrencyIsUnknown)
{
    // Without a base currency list a new CurRate gets an empty reference currency. The lookup
    // still finds 1.085, but a rate that refers to no currency does not count as valid.
    g_pBaseCurrencyDataObject = nullptr;
    CurRate r(QStringLiteral("EUR"));
    EXPECT_TRUE(r.base_currency.isEmpty()) << "a new value refers to the base currency";
    EXPECT_EQ(r.Lookup(), 1);
    EXPECT_DOUBLE_EQ(r.rate, 1.085);
    EXPECT_FALSE(r.IsValid());
    // Puts the fixture's list back, and shows that new values pick the base currency up again at
    // construction.
    g_pBaseCurrencyDataObject = base.get();
    EXPECT_EQ(CurRate().base_currency, QStringLiteral("USD"));
}

TEST_F(CurRateTest, TheUserDefinedCurrencyRefersToItsReferenceCurrency)
{
    struct Case {
        const char* code;
        const char* rate;
        const char* reference;
        int found;
        double expected;
        bool valid;
    };
    // The user enters units per one reference unit, and the lookup stores the inverse: 40 gives 1
    // / 40 = 0.025, whatever the reference is. A rate of zero or below is found with rate 0,
    // whereas an empty rate or reference means there is no user currency. RUR is reserved but not
    // listed, so it is not found.
    const Case cases[] = {
        {"UAH", "40", "USD", 1, 0.025, true},
        {"UAH", "40", "EUR", 1, 0.025, true},
        {"UAH", "0", "USD", 1, 0.0, false},  // no division by zero, never a usable rate
        {"UAH", "-4", "USD", 1, 0.0, false},
        {"UAH", "", "USD", 0, 0.0, false},
        {"UAH", "40", "", 0, 0.0, false},
        {"PCT", "40", "USD", 1, 1.0, true},  // reserved: the listed PCT answers instead
        {"RUR", "40", "USD", 0, 0.0, false},
        {"EUR", "40", "USD", 1, 1.085, true},
    };
    for (const Case& c : cases) {
        SetUserCurrency(QString::fromLatin1(c.code), QString::fromLatin1(c.rate), QString::fromLatin1(c.reference));
        CurRate r(QString::fromLatin1(c.code));
        EXPECT_EQ(r.Lookup(), c.found) << c.code << " " << c.rate;
        EXPECT_DOUBLE_EQ(r.rate, c.expected) << c.code << " " << c.rate;
        EXPECT_EQ(r.IsValid(), c.valid) << c.code << " " << c.rate;
        // Only the user's own currency takes its reference from the settings; the listed ones
        // refer to the base currency.
        if (c.found && std::string(c.code) == "UAH") {
            EXPECT_EQ(r.base_currency, QString::fromLatin1(c.reference));
        }
    }
    // Reserved codes are refused as the user currency, so the code reads back empty even though a
    // rate and a reference were given.
    for (const char* reserved : {"PCT", "USD", "RUR", "EUR"}) {
        SetUserCurrency(QString::fromLatin1(reserved), QStringLiteral("40"), QStringLiteral("USD"));
        EXPECT_TRUE(GetUserCurrencyCode().isEmpty()) << reserved;
    }
}

TEST_F(CurRateTest, SetRateAcceptsOnlyPositiveRates)
{
    CurRate r(QStringLiteral("X"));
    EXPECT_FALSE(r.IsValid()) << "new values are invalid";
    // Infinity is in the list because a plain "greater than zero" test would let it through; NaN
    // fails every ordered comparison.
    for (double v : {0.0, -1.0, std::nan(""), 1.0 / 0.0}) {
        r.SetRate(v);
        EXPECT_FALSE(r.IsValid()) << v;
    }
    // A refused rate does not spoil the object: a later positive one makes it valid.
    r.SetRate(0.5);
    EXPECT_TRUE(r.IsValid());
}

TEST_F(CurRateTest, CheckValidThrowsTheCodeAsUtf16)
{
    // Never looked up and given no rate, so it is invalid from construction.
    const CurRate r(QStringLiteral("JPY"));
    try {
        r.CheckValid();
        FAIL() << "no error";
    } catch (const XHandle& x) {
        EXPECT_EQ(x.Kind(), 2);
        EXPECT_EQ(x.Line(), 22);
        EXPECT_STREQ(x.Text(), "CurRate");
        // The explicit length keeps the terminator, which belongs to the payload: four UTF-16
        // units make the 8 bytes expected below.
        const std::u16string expected(u"JPY\0", 4);
        ASSERT_EQ(x.Payload().size(), 8u);
        EXPECT_EQ(std::memcmp(x.Payload().data(), expected.data(), 8), 0);
    }
}

TEST_F(CurRateTest, ConvertsAmountsBetweenCurrencies)
{
    // EUR is chosen as the reference, rather than the base currency, so that converting from USD
    // has to go through two rates.
    SetUserCurrency(QStringLiteral("UAH"), QStringLiteral("40"), QStringLiteral("EUR"));
    CurRate uah(QStringLiteral("UAH"));
    ASSERT_EQ(uah.Lookup(), 1);
    CurRate eur(QStringLiteral("EUR"));
    ASSERT_EQ(eur.Lookup(), 1);
    struct Case {
        const char* what;
        CurRate target;
        CurRate source;
        const char* amount;
        const char* expected;
    };
    // The first case is 100 x 4 / 2 = 200. Into the user currency, 100 USD become 108.5 EUR and
    // then 108.5 x 0.025 = 2.7125. With equal codes the amount is passed through before any rate
    // is checked, so two invalid rates do no harm.
    const Case cases[] = {
        {"rate 2 into rate 4", Rate("BBB", 4), Rate("AAA", 2), "100.00000", "200.00000"},
        {"into a listed currency", eur, Rate("USD", 1), "100", "108.50000"},
        {"rounds half up", Rate("BBB", 1), Rate("AAA", 3), "1", "0.33333"},
        // The user's currency passes through its reference's list rate: 1.085 x 0.025 x 100.
        {"into the user currency", uah, Rate("USD", 1), "100", "2.71250"},
        {"same currency, both invalid", CurRate(QStringLiteral("JPY")), CurRate(QStringLiteral("JPY")), "12.34567",
         "12.34567"},
    };
    for (const Case& c : cases) {
        std::uint8_t amount[8];
        std::uint8_t out[8];
        ASSERT_TRUE(IsResultOk(BcdFromTextA(amount, kBcdPrice, c.amount)));
        EXPECT_EQ(ConvertCurrencyAmount(c.target, kBcdPrice, c.source, amount, out), kResultOk) << c.what;
        // The price format prints five decimals, and RateText does not trim them, so the expected
        // texts carry their zeros.
        EXPECT_EQ(RateText(out, kBcdPrice), c.expected) << c.what;
    }
}

TEST_F(CurRateTest, ConversionFailuresLeaveTheOutputUntouched)
{
    std::uint8_t amount[8];
    // Eleven integer digits, so that dividing by 0.001 further down yields fourteen, more than the
    // price format holds.
    ASSERT_TRUE(IsResultOk(BcdFromTextA(amount, kBcdPrice, "99999999999")));
    std::uint8_t out[8];
    // The pattern makes any write to the output visible; the comparison at the end covers all four
    // failures at once.
    std::memset(out, 0xAB, sizeof out);
    const std::uint8_t untouched[8] = {0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB};

    EXPECT_THROW(ConvertCurrencyAmount(Rate("B", 1), kBcdPrice, CurRate(QStringLiteral("JPY")), amount, out), XHandle);
    EXPECT_THROW(ConvertCurrencyAmount(Rate("B", 0), kBcdPrice, Rate("A", 1), amount, out), XHandle);
    EXPECT_THROW(ConvertCurrencyAmount(Rate("B", 1, "XXX"), kBcdPrice, Rate("A", 1), amount, out), XHandle)
        << "a target whose reference currency has no rate";
    // Unusable rates throw, but a result that does not fit comes back as a result code, so a
    // caller has to handle both.
    EXPECT_NE(ConvertCurrencyAmount(Rate("B", 1), kBcdPrice, Rate("A", 0.001), amount, out), kResultOk)
        << "a result the format cannot hold";
    EXPECT_EQ(std::memcmp(out, untouched, 8), 0);
}

TEST_F(CurRateTest, ARateChangedOnTheServerReachesConversionsAndListeners)
{
    table_test::RecordingListener listener(*currencies);
    listener.Attach();
    // The event names a row by its index, so the position of EUR is searched for instead of
    // assumed.
    int eurIndex = -1;
    for (int i = 0; i < currencies->GetCount(); ++i)
        if (currencies->SelectItem(i) && currencies->Current().item_name == QStringLiteral("EUR"))
            eurIndex = i;
    ASSERT_GE(eurIndex, 0);
    ASSERT_TRUE(Exchange().ChangeRow("Registry", 2, {{"item_value", "2.000000"}}, nullptr));
    ASSERT_TRUE(listener.WaitCount("chg", 1));
    // The change is reported for the EUR row, in place; the row does not move.
    EXPECT_EQ(listener.Events().front(), "chg:" + std::to_string(eurIndex));

    // A new lookup is needed to see the new rate: a CurRate holds its own copy of the number.
    CurRate eur(QStringLiteral("EUR"));
    ASSERT_EQ(eur.Lookup(), 1);
    EXPECT_DOUBLE_EQ(eur.rate, 2.0);
    std::uint8_t amount[8];
    std::uint8_t out[8];
    ASSERT_TRUE(IsResultOk(BcdFromTextA(amount, kBcdPrice, "10")));
    ASSERT_EQ(ConvertCurrencyAmount(eur, kBcdPrice, Rate("USD", 1), amount, out), kResultOk);
    EXPECT_EQ(RateText(out, kBcdPrice), "20.00000");
}

// A quote list reads the listed rates for every cell it paints; what it read before must not outlive
// a change of the list.
TEST_F(CurRateTest, AListedRateReadBeforeFollowsTheListsChanges)
{
    table_test::RecordingListener listener(*currencies);
    listener.Attach();
    std::uint8_t rate[8];
    ASSERT_TRUE(ListedRate(QStringLiteral("EUR"), rate));
    const std::string before = RateText(rate, kBcdRate);
    // The second read has to give the same number as the first, whether or not it is answered from
    // memory.
    ASSERT_TRUE(ListedRate(QStringLiteral("EUR"), rate));
    EXPECT_EQ(RateText(rate, kBcdRate), before) << "read again unchanged";

    ASSERT_TRUE(Exchange().ChangeRow("Registry", 2, {{"item_value", "2.000000"}}, nullptr));
    ASSERT_TRUE(listener.WaitCount("chg", 1));
    ASSERT_TRUE(ListedRate(QStringLiteral("EUR"), rate));
    EXPECT_NE(RateText(rate, kBcdRate), before);
    // The expected number is put through the same format as the rate, so the comparison does not
    // depend on how many decimals that format prints.
    std::uint8_t two[8];
    ASSERT_TRUE(IsResultOk(BcdFromTextA(two, kBcdRate, "2")));
    EXPECT_EQ(RateText(rate, kBcdRate), RateText(two, kBcdRate));

    ASSERT_TRUE(Exchange().ChangeRow("Registry", 2, {{"item_value", "0"}}, nullptr));
    // The listener's count is cumulative, so the second change is awaited as 2.
    ASSERT_TRUE(listener.WaitCount("chg", 2));
    // This is stricter than Lookup, which reports a listed zero rate as found and leaves the
    // verdict to IsValid.
    EXPECT_FALSE(ListedRate(QStringLiteral("EUR"), rate)) << "a rate of zero is no rate";

    ASSERT_TRUE(Exchange().DeleteRow("Registry", 2, nullptr));
    ASSERT_TRUE(listener.WaitCount("del", 1)) << ::testing::PrintToString(listener.Events());
    EXPECT_FALSE(ListedRate(QStringLiteral("EUR"), rate)) << "a currency no longer listed";
    // Deleting one currency must not take the remaining rates with it.
    EXPECT_TRUE(ListedRate(QStringLiteral("USD"), rate));
}

TEST_F(CurRateTest, WaitsForTheColourListsReplication)
{
    // With no colour list set, the wait ends with 0 instead of failing.
    EXPECT_EQ(WaitCurrencyListReady(100), 0) << "no colour list yet";
    WholeTable<CCurrencyDataObject> colours(registry);
    g_pCurrencyListForColors = &colours;
    // The table must have its first contents before the insert below, so that the insert arrives
    // as a later batch.
    ASSERT_TRUE(colours.WaitSynchronized(20000));
    // A replication ends with the next batch of changes.
    InsertRegistryRow("bl_currency", "XAU", "2.5");
    EXPECT_EQ(WaitCurrencyListReady(20000), 1);
    EXPECT_GT(colours.GetCount(), 0);
    // The list is a local object, so the global pointer is cleared before it is destroyed.
    g_pCurrencyListForColors = nullptr;
}

// A null expected text marks a case that must fail and leave the output unwritten.
struct MoneyCase {
    const char* what;
    const char* sourceRate;
    const char* price;
    const char* quantity;
    const char* targetRate;
    ResultCode rc;
    const char* expected;
};

TEST(BaseCurrencyCode, SelectsRecordZeroOfTheBaseCurrencyList)
{
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CBaseCurrencyDataObject> list(registry);
    g_pBaseCurrencyDataObject = &list;
    // An empty list gives an empty code, not an error.
    EXPECT_EQ(GetBaseCurrencyCode(), QString()) << "an empty list";
    {
        // The lock is held while rows are inserted, and the inner block releases it before the
        // list is read again.
        TableLock lock(list.Lock());
        for (const auto& [id, name, value] : {std::tuple{7, "a", "USD"}, std::tuple{9, "b", "EUR"}}) {
            CBaseCurrencyItem row;
            row.id = id;
            row.section = QString::fromLatin1(kBaseCurrencySection);
            row.item_name = QString::fromLatin1(name);
            row.item_value = QString::fromLatin1(value);
            list.InsertItem(row);
        }
    }
    // Record 1 is selected first, so a function that merely read the current record would return
    // EUR.
    ASSERT_TRUE(list.SelectItem(1));
    EXPECT_EQ(GetBaseCurrencyCode(), QStringLiteral("USD"));
    // Asking for the base currency moves the list's selection, so a caller that relies on its own
    // current record has to select it again afterwards.
    EXPECT_EQ(list.GetCurrentId(), 7) << "record 0 is the current record now";
    g_pBaseCurrencyDataObject = nullptr;
}

TEST(DecimalMoney, DecimalMultiplyExpressesPriceTimesQuantityInTheTargetCurrency)
{
    // The result is price x quantity x target rate / source rate, rounded to two decimals: 100 x 3
    // x 1 / 2 = 150.00. A zero source rate is reported as an overflow instead of being divided by.
    const MoneyCase cases[] = {
        {"same rate", "1", "12.5", "4", "1", kResultOk, "50.00"},
        {"into a dearer currency", "2", "100", "3", "1", kResultOk, "150.00"},
        {"rounds to cents", "3", "1", "1", "1", kResultOk, "0.33"},
        {"zero source rate", "0", "1", "1", "1", kResultOverflow, nullptr},
    };
    for (const MoneyCase& c : cases) {
        // Rates, price and quantity take 8 bytes each, but the money result takes 13.
        std::uint8_t r1[8], r2[8], p[8], q[8], out[13];
        ASSERT_TRUE(IsResultOk(BcdFromTextA(r1, kBcdRate, c.sourceRate)));
        ASSERT_TRUE(IsResultOk(BcdFromTextA(r2, kBcdRate, c.targetRate)));
        ASSERT_TRUE(IsResultOk(BcdFromTextA(p, kBcdPrice, c.price)));
        ASSERT_TRUE(IsResultOk(BcdFromTextA(q, kBcdQuantity, c.quantity)));
        std::memset(out, 0xAB, sizeof out);
        // The source rate comes first and the target rate last, with the output between them; the
        // buffers are all bytes, so the compiler will not notice a swap.
        EXPECT_EQ(DecimalMultiply(r1, out, p, q, r2), c.rc) << c.what;
        if (c.expected) {
            EXPECT_EQ(RateText(out, kBcdMoney), c.expected) << c.what;
        } else {
            EXPECT_EQ(out[0], 0xAB) << c.what << ": output written";
        }
    }
}

TEST(DecimalMoney, ComputePercentAmountPricesPerCentOfTheNominalPlusAccrued)
{
    struct Case {
        const char* what;
        const char* targetRate;
        const char* sourceRate;
        ResultCode rc;
        const char* expected;
    };
    // The price is a percentage of the nominal, while the accrued part is an amount per piece: 10
    // x (1000 x 101.5 / 100 + 12.3) = 10 x 1027.3 = 10273.00. A target rate of 2 against a source
    // rate of 1 doubles it.
    const Case cases[] = {
        {"equal rates", "1", "1", kResultOk, "10273.00"},
        {"target twice the source", "2", "1", kResultOk, "20546.00"},
        {"zero source rate", "1", "0", kResultOverflow, nullptr},
    };
    for (const Case& c : cases) {
        std::uint8_t q[8], n[8], p[8], a[8], r1[8], r2[8], out[13];
        ASSERT_TRUE(IsResultOk(BcdFromTextA(q, kBcdQuantity, "10")));
        ASSERT_TRUE(IsResultOk(BcdFromTextA(n, kBcdPrice, "1000")));
        ASSERT_TRUE(IsResultOk(BcdFromTextA(p, kBcdPrice, "101.5")));
        ASSERT_TRUE(IsResultOk(BcdFromTextA(a, kBcdPrice, "12.3")));
        ASSERT_TRUE(IsResultOk(BcdFromTextA(r1, kBcdRate, c.targetRate)));
        ASSERT_TRUE(IsResultOk(BcdFromTextA(r2, kBcdRate, c.sourceRate)));
        std::memset(out, 0xAB, sizeof out);
        // Here r1 is the target rate and r2 the source rate, the reverse of the DecimalMultiply
        // test above.
        EXPECT_EQ(ComputePercentAmount(q, n, p, r1, out, r2, a), c.rc) << c.what;
        if (c.expected) {
            EXPECT_EQ(RateText(out, kBcdMoney), c.expected) << c.what;
        } else {
            EXPECT_EQ(out[0], 0xAB) << c.what << ": output written";
        }
    }
}

}  // namespace
