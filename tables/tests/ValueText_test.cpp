// Texts of prices, quantities, amounts and order kinds.
#include "tables/ValueText.h"

#include "platform/os/Profile.h"
#include "tables/tests/ProfileTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Checks the functions that turn BCD numbers and plain strings into display text, then the input
// history that a profile file keeps between runs. The text tests run tables of cases: ValueNumber
// encodes a text into zeroed bytes of the given format, reporting a failed conversion, and the
// function under test gets those bytes. The history tests share a fixture that points the profile
// services at a USER.ini in a temporary directory. There a store is filled from the file when it
// is constructed and changes the file only through Save, so the tests write the file first or
// build a second store to read back what the first one saved.
struct ValueNumber {
    ValueNumber(BcdFormat f, const char* text) : format(f) { EXPECT_EQ(BcdFromTextA(bytes, f, text), kResultOk) << text; }
    BcdFormat format;
    std::uint8_t bytes[16] = {};
};

TEST(ValueTextTest, GroupsIntegerDigitsByThreeLeavingSignAndDecimals)
{
    // Groups are counted leftwards from the decimal point and the sign is no digit, so "-123456"
    // gives "-123 456" with no blank after the minus. Decimals stay in one run however long they
    // are.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"", ""},           {"5", "5"},          {"123", "123"},          {"1234", "1 234"},
        {"123456", "123 456"}, {"-123456", "-123 456"}, {"-1234.5", "-1 234.5"}, {"1234567.5", "1 234 567.5"},
        {"0.12345", "0.12345"}, {"1000000.123456", "1 000 000.123456"},
    };
    for (const auto& [in, out] : cases) {
        QString text = QString::fromLatin1(in);
        FormatNumberWithSpaces(text);
        EXPECT_EQ(text.toStdString(), out) << in;
    }
}

TEST(ValueTextTest, ShortensRoundQuantitiesToThousandsOrMillions)
{
    struct Case {
        const char* quantity;
        bool plain;
        const char* text;
    };
    // A suffix appears only when nothing is lost: 1500 leaves a remainder of 500 and stays whole,
    // 5000 becomes "5 T", and 1234000 is no whole number of millions, so it stays in thousands.
    // Zero divides evenly too but takes no suffix. The last case still has ten digits after
    // shortening, more than 32 bits hold.
    const std::vector<Case> cases = {
        {"0", false, "0"},           {"7", false, "7"},           {"500", false, "500"},
        {"1500", false, "1500"},     {"5000", false, "5 T"},      {"999000", false, "999 T"},
        {"1234000", false, "1234 T"}, {"1000000", false, "1 M"},   {"12000000", false, "12 M"},
        {"1000000", true, "1000000"}, {"9999999999000000", false, "9999999999 M"},
    };
    for (const Case& c : cases) {
        ValueNumber q(kBcdQuantity, c.quantity);
        // The old content must be replaced; a formatter that appended would fail every case.
        QString text = "old";
        FormatQuantityShort(text, q.bytes, c.plain);
        EXPECT_EQ(text.toStdString(), c.text) << c.quantity << (c.plain ? " plain" : "");
    }
}

TEST(ValueTextTest, CountsSignificantIntegerDigitsAndDecimals)
{
    struct Case {
        const char* text;
        int integers;
        int decimals;
    };
    // Leading integer zeros and trailing decimal zeros do not count: "-012.50" has two integer
    // digits (12) and one decimal (5). Zeros in front of a later decimal digit do count, so
    // ".00100" gives 3.
    const std::vector<Case> cases = {
        {"0.5", 0, 1},      {"0.00000", 0, 0}, {"-012.50", 2, 1}, {" 1000", 4, 0},
        {"12345.00100", 5, 3}, {"", 0, 0},     {"7.", 1, 0},
    };
    for (const Case& c : cases) {
        // Neither output can stay at -1, so both must be written even for an empty text, where 0
        // and 0 are expected.
        int k = -1;
        int e = -1;
        CountDigits(c.text, k, e);
        EXPECT_EQ(k, c.integers) << c.text;
        EXPECT_EQ(e, c.decimals) << c.text;
    }
}

TEST(ValueTextTest, ChoosesDisplayDecimalsByPrecisionAndLimit)
{
    struct Case {
        const char* number;
        int p;
        int m;
        bool ok;
        int decimals;
    };
    // The decimals are what the precision p leaves after the integer digits: 12.5 at 4 gives 4 - 2
    // = 2, and a limit m of 1 cuts that to 1. With m at -1 no limit shows. 12345 has five integer
    // digits, more than 4, and is refused, while 1234 just fits and gets 0 decimals. 0.5 at 8
    // stops at 5.
    const std::vector<Case> cases = {
        {"12.5", 4, -1, true, 2}, {"12345", 4, -1, false, 0}, {"12.5", 4, 1, true, 1},
        {"0.5", 8, -1, true, 5},  {"12.5", 0, -1, false, 0},  {"12.5", 2, 3, false, 0},
        {"1234", 4, -1, true, 0},
    };
    for (const Case& c : cases) {
        ValueNumber n(kBcdPrice, c.number);
        // A refusal must also store 0, which a start value of -7 makes visible.
        int decimals = -7;
        EXPECT_EQ(GetDisplayDecimals(n.bytes, kBcdPrice, c.p, c.m, decimals), c.ok) << c.number << " p " << c.p;
        EXPECT_EQ(decimals, c.decimals) << c.number << " p " << c.p;
    }
}

TEST(ValueTextTest, TreatsZeroAndTheExtremesAsUnset)
{
    std::uint8_t number[16] = {};
    SetBcdMax(number, kBcdPrice);
    EXPECT_TRUE(IsBcdUnset(number, kBcdPrice));
    QString text = "x";
    // An unset price prints as an empty text, so the "x" has to be gone afterwards.
    FormatPriceText(text, 4, number);
    EXPECT_TRUE(text.isEmpty());
    SetBcdZero(number, kBcdPrice);
    EXPECT_TRUE(IsBcdUnset(number, kBcdPrice));
    ClearBcdBytes(number, kBcdMoney);
    EXPECT_TRUE(IsBcdUnset(number, kBcdMoney)) << "all bytes zero: a signed format's smallest value";
    // Values close to the unset ones must still count as set, including a negative amount and a
    // very small price.
    EXPECT_FALSE(IsBcdUnset(ValueNumber(kBcdMoney, "-1").bytes, kBcdMoney));
    EXPECT_FALSE(IsBcdUnset(ValueNumber(kBcdPrice, "0.00001").bytes, kBcdPrice));
}

TEST(ValueTextTest, PrintsPricesByPrecisionAndAmountsWithTwoDecimals)
{
    // The precision covers integer digits and decimals together: 12.5 at 4 prints two decimals,
    // while 0.123456 has no integer digits, keeps four decimals and rounds up to 0.1235. 123456
    // exceeds the precision and is printed whole instead of being cut.
    const std::vector<std::tuple<const char*, int, const char*>> prices = {
        {"12.5", 4, "12.50"}, {"0.123456", 4, "0.1235"}, {"0.5", 8, "0.50000"}, {"123456", 4, "123456"},
    };
    for (const auto& [price, precision, out] : prices) {
        QString text;
        FormatPriceText(text, precision, ValueNumber(kBcdPrice, price).bytes);
        EXPECT_EQ(text.toStdString(), out) << price;
    }
    QString text;
    FormatAmount(text, ValueNumber(kBcdMoney, "-1234567.5").bytes);
    EXPECT_EQ(text.toStdString(), "-1234567.50");

    // These texts are rewritten in place. A half rounds up, 12.345 to 12.35, and a text that is no
    // number, or is empty, turns into "0.00".
    const std::vector<std::pair<const char*, const char*>> amounts = {
        {"12", "12.00"}, {"12.345", "12.35"}, {"-3.1", "-3.10"}, {"abc", "0.00"}, {"", "0.00"}};
    for (const auto& [in, out] : amounts) {
        QString t = QString::fromLatin1(in);
        NormalizeAmountText(t);
        EXPECT_EQ(t.toStdString(), out) << in;
    }
    // 7.125 is exact in binary, so rounding halves to even would give 7.12; the expected 7.13 pins
    // rounding up.
    QString percent = "7.125";
    NormalizePercentText(percent);
    EXPECT_EQ(percent.toStdString(), "7.13");
}

TEST(ValueTextTest, WritesTheOrderKindText)
{
    struct Case {
        const char* before;
        int kind;
        bool plus;
        int aon;
        int tif;
        const char* text;
    };
    // The plus sign follows the time part directly and AON comes last. An unknown kind keeps the
    // text passed in, and an unknown time part adds nothing, not even its plus: "X" stays "X". AON
    // is added for 1 but not for 2, and does not depend on the kind being known.
    const std::vector<Case> cases = {
        {"", 0, true, 1, 1, "L  Day+ AON"},
        {"", 3, false, 0, 0, "M  IOC"},
        {"", 1, false, 0, 65000, "S  GTC"},
        {"", 2, true, 0, 65000, "SL  GTC+"},
        {"", 0, false, 0, 1, "L  Day"},
        {"X", 9, true, 2, 7, "X"},
        {"X", 9, false, 1, 5, "X AON"},
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.before);
        FormatOrderKindText(text, c.kind, c.plus, c.aon, c.tif);
        EXPECT_EQ(text.toStdString(), c.text) << c.kind << "/" << c.tif;
    }
}

class InputHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The default "-" tells a key that was never written from one that holds a value.
    std::string Read(const char* key) { return GetPrivateProfileString("Memo", key, "-", path); }

    // The order of these three members matters: path is built from dir, and profile from path.
    // Destruction runs backwards, so the profile services are put away before the directory is
    // removed.
    QTemporaryDir dir;
    std::string path = dir.filePath("USER.ini").toStdString();
    ScopedProfileServices profile{path};
};

TEST_F(InputHistoryTest, LoadsTheMostRecentFirstAndKeepsItWithinCapacity)
{
    // Five values are listed for a capacity of 3. Value0 loses its outer blanks, the blank Value2
    // and the repeated Value3 are skipped without using up room, and so Value4 still gets in as
    // the third item.
    std::ofstream(path) << "[Memo]\nMaxCapacity=3\nActCapacity=5\nValue0= newest \nValue1=b\nValue2=\n"
                           "Value3=newest\nValue4=oldest\n";
    CInputHistory history("Memo");
    EXPECT_EQ(history.Capacity(), 3);
    EXPECT_EQ(history.Items(), (QStringList{"newest", "b", "oldest"}));
    history.Add("b");
    EXPECT_EQ(history.Items(), (QStringList{"b", "newest", "oldest"}));
    history.Add("c");
    EXPECT_EQ(history.Items(), (QStringList{"c", "b", "newest"})) << "a full store drops its oldest";
    history.Remove("b");
    EXPECT_EQ(history.Items(), (QStringList{"c", "newest"}));
}

TEST_F(InputHistoryTest, SavesWhenAskedNeverWhenDestroyedAndStopsAfterAFailedWrite)
{
    {
        CInputHistory history("Memo");
        history.Add("lost");
    }
    EXPECT_EQ(Read("ActCapacity"), "-") << "a store that goes writes nothing: the shutdown saves it";
    {
        CInputHistory history("Memo");
        EXPECT_EQ(history.Capacity(), 12);
        history.Add("first");
        history.Add("second");
        history.Save();
    }
    EXPECT_EQ(Read("MaxCapacity"), "12");
    EXPECT_EQ(Read("ActCapacity"), "2");
    EXPECT_EQ(Read("Value0"), "second");
    EXPECT_EQ(Read("Value1"), "first");
    CInputHistory reread("Memo");
    EXPECT_EQ(reread.Items(), (QStringList{"second", "first"}));

    // The directory "missing" does not exist, so this save fails. The path is then made good
    // again, yet the same store must not write: the count stays 2 although it now holds three
    // texts.
    profile.SetProfilePath(dir.filePath("missing/USER.ini").toStdString());
    reread.Save();
    profile.SetProfilePath(path);
    reread.Add("third");
    reread.Save();
    EXPECT_EQ(Read("ActCapacity"), "2") << "no write after a failed one";
}

TEST_F(InputHistoryTest, AFullStoreDropsItsOldestAndARepeatedTextMovesToTheFront)
{
    CInputHistory history("Memo");
    ASSERT_EQ(history.Capacity(), 12);
    QStringList expected;
    for (int n = 1; n <= 12; ++n) {
        history.Add(QStringLiteral("memo %1").arg(n));
        expected.prepend(QStringLiteral("memo %1").arg(n));
    }
    EXPECT_EQ(history.Items(), expected);
    history.Add("memo 13");
    // The expected list drops its last entry first because the store is full at 12; the repeat
    // further down removes its own old entry instead, so the size does not change.
    expected.removeLast();
    expected.prepend("memo 13");
    EXPECT_EQ(history.Items(), expected) << "the thirteenth drops memo 1";
    history.Add("memo 5");
    expected.removeOne("memo 5");
    expected.prepend("memo 5");
    EXPECT_EQ(history.Items(), expected) << "a repeat moves to the front and drops nothing";
    EXPECT_EQ(history.Items().size(), 12);
    history.Add("Memo 5");
    EXPECT_EQ(history.Items().first(), "Memo 5") << "texts differing in case are two texts";
    EXPECT_EQ(history.Items()[1], "memo 5");
}

TEST_F(InputHistoryTest, SkipsBlankStoredTextsAndAStoreWithNoRoomKeepsNothing)
{
    struct Case {
        const char* capacity;
        QStringList items;
    };
    // An empty item list marks the cases without room. With capacity 3, two stored texts plus
    // "typed" make three, and removing an absent text changes nothing; with 0 or -1 even the added
    // text is not kept.
    const Case cases[] = {
        {"3", {"kept", "older"}},
        {"0", {}},
        {"-1", {}},
    };
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::trunc) << "[Memo]\nMaxCapacity=" << c.capacity
                                             << "\nActCapacity=3\nValue0=kept\nValue1=   \nValue2=older\n";
        CInputHistory history("Memo");
        EXPECT_EQ(history.Items(), c.items) << c.capacity;
        history.Add("typed");
        history.Remove("absent");
        EXPECT_EQ(history.Items().size(), c.items.isEmpty() ? 0 : c.items.size() + 1) << c.capacity;
    }
}

// The counts are kept as texts because some of them fit no integer type.
struct CountCase {
    const char* what;
    const char* maxCapacity;
    const char* actCapacity;
    int capacity;
};

TEST_F(InputHistoryTest, HoldsCountsFromAHandEditedFileToTheLimit)
{
    // The capacity is held between 0 and the limit. An item count far above the two values present
    // still loads just those two, since entries without a value add nothing.
    const CountCase cases[] = {
        {"huge item count", "12", "2147483647", 12},
        {"count beyond 64 bits", "12", "99999999999999999999999", 12},
        {"huge capacity", "99999999999", "2", kInputHistoryCapacityLimit},
        {"negative counts", "-5", "-7", 0},
    };
    for (const CountCase& c : cases) {
        std::ofstream(path, std::ios::trunc) << "[Memo]\nMaxCapacity=" << c.maxCapacity << "\nActCapacity="
                                             << c.actCapacity << "\nValue0=newest\nValue1=older\n";
        CInputHistory history("Memo");
        EXPECT_EQ(history.Capacity(), c.capacity) << c.what;
        const QStringList expected = c.capacity == 0 ? QStringList{} : QStringList{"newest", "older"};
        EXPECT_EQ(history.Items(), expected) << c.what;
    }
}

}  // namespace
