// The user-defined currency's one store: [UserDefCurr] of the user's settings read once per run and
// written through the program's writer, the "Date" forms, and the reminder rule.
#include "tables/CurrencyUserSettings.h"

#include "tables/CurRate.h"
#include "tables/tests/CurrencyTestSupport.h"
#include "tables/tests/ProfileTestSupport.h"

#include "link/Bcd.h"
#include "platform/os/Profile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how the user's own currency is kept: read from a profile file once, held in memory,
// written back on saving, and used by the rate lookup and the reminder rule. The kept values
// outlive a single test, so the store's fixture forgets them before and after each one, and
// forgetting in the middle of a test stands for a restart. Date texts and reminder days are
// checked through tables of cases, and the last test converts an amount using the sandbox's
// currency lists. Moments are compared as fixed-width text, so a mismatch is readable.
std::string UserMomentText(const Moment& m)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%02u", m.year, m.month, m.day, m.hour, m.minute,
                  m.second, m.hundredths);
    return text;
}

class UserCurrencyStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Values kept from an earlier test would otherwise answer in place of this test's file.
        ForgetUserCurrency();
    }
    void TearDown() override { ForgetUserCurrency(); }

    // Replaces the whole file without touching the values held in memory. The local QFile closes
    // on return, so the content is written out before the next read.
    void WriteProfile(const QByteArray& content)
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    // Reads the file directly and bypasses the kept values, so a check through it shows what was
    // really saved. A missing key gives "<absent>", which differs from a key with an empty value.
    std::string Value(const char* key) const
    {
        return GetPrivateProfileString(kUserCurrencySection, key, "<absent>", path);
    }

    // The order of these members matters: path is built from dir, and services is given path. They
    // are destroyed in reverse, so the services end before the directory is removed.
    QTemporaryDir dir;
    std::string path = dir.filePath(QStringLiteral("USER.ini")).toStdString();
    ScopedProfileServices services{path};
};

TEST_F(UserCurrencyStore, ReadsUserDefCurrOncePerRunAndWritesItThroughTheOneWriter)
{
    WriteProfile("[UserDefCurr]\nCode=XYZ\nRate=0.25\nCurr=EUR\nfRemind=1\nDate=2025-01-31T23:59:58.50\n");
    EXPECT_EQ(GetUserCurrencyCode(), QStringLiteral("XYZ"));
    EXPECT_EQ(GetUserCurrencyRate(), QStringLiteral("0.25"));
    EXPECT_EQ(GetUserCurrencyCurr(), QStringLiteral("EUR"));
    EXPECT_TRUE(GetUserCurrencyRemind());
    Moment date{};
    ASSERT_TRUE(GetUserCurrencyDate(date));
    EXPECT_EQ(UserMomentText(date), "2025-01-31 23:59:58.50");
    CurRate xyz(QStringLiteral("XYZ"));
    ASSERT_EQ(xyz.Lookup(), 1) << "the rate lookup falls back to what the settings hold";
    // The lookup gives the reciprocal of the stored rate: 1 / 0.25 = 4 units of XYZ for one EUR.
    EXPECT_DOUBLE_EQ(xyz.rate, 4.0);
    EXPECT_EQ(xyz.base_currency, QStringLiteral("EUR"));

    // The file now names another code, but nothing has been forgotten, so the getter must still
    // answer from memory.
    WriteProfile("[UserDefCurr]\nCode=XQZ\n");
    EXPECT_EQ(GetUserCurrencyCode(), QStringLiteral("XYZ")) << "read once per run";

    UserCurrency changed = GetUserCurrency();
    changed.code = QStringLiteral("ABC");
    changed.rate = QStringLiteral("2.5");
    changed.curr = QStringLiteral("GBP");
    changed.remind = false;
    changed.date = Moment{2025, 2, 1, 9, 5, 0, 0};
    EXPECT_TRUE(SaveUserCurrency(changed));
    EXPECT_EQ(GetUserCurrencyCode(), QStringLiteral("ABC"));
    EXPECT_EQ(Value("Code"), "ABC");
    EXPECT_EQ(Value("Rate"), "2.5");
    EXPECT_EQ(Value("Curr"), "GBP");
    EXPECT_EQ(Value("fRemind"), "0");
    EXPECT_EQ(Value("Date"), "2025-02-01T09:05:00.000");

    // Without this the checks below would only see the values kept in memory; now they prove that
    // the save reached the file.
    ForgetUserCurrency();  // the next run
    const UserCurrency read = GetUserCurrency();
    EXPECT_EQ(read.code, QStringLiteral("ABC"));
    EXPECT_EQ(read.rate, QStringLiteral("2.5"));
    EXPECT_EQ(read.curr, QStringLiteral("GBP"));
    EXPECT_FALSE(read.remind);
    ASSERT_TRUE(read.dateValid);
    EXPECT_EQ(UserMomentText(read.date), "2025-02-01 09:05:00.00");

    // Saving the flag rewrites fRemind and must leave the other keys of the section alone.
    EXPECT_TRUE(SaveUserCurrencyRemind(true));
    EXPECT_EQ(Value("fRemind"), "1");
    EXPECT_EQ(Value("Code"), "ABC") << "the flag alone";
}

TEST_F(UserCurrencyStore, AnAbsentSectionGivesTheDefaultsAndAReservedCodeIsNoUserCurrency)
{
    const UserCurrency none = GetUserCurrency();
    EXPECT_TRUE(none.code.isEmpty());
    EXPECT_TRUE(none.rate.isEmpty());
    EXPECT_EQ(none.curr, QStringLiteral("USD"));
    EXPECT_FALSE(none.dateValid);
    EXPECT_FALSE(none.remind);
    // Starts from a real date, so the null check below proves that a failed read clears the
    // output.
    Moment date{2025, 1, 1, 0, 0, 0, 0};
    EXPECT_FALSE(GetUserCurrencyDate(date));
    EXPECT_TRUE(IsMomentNull(date));

    // The last two codes carry a space and are still refused, so the reserved codes are compared
    // after trimming.
    for (const char* code : {"PCT", "USD", "RUR", "EUR", " USD", "EUR "}) {
        ForgetUserCurrency();
        // The quotes keep the leading or trailing space, which reading an unquoted profile value
        // would drop.
        WriteProfile(QByteArray("[UserDefCurr]\nCode=\"") + code + "\"\nRate=4\n");
        EXPECT_EQ(GetUserCurrency().code, QString::fromLatin1(code)) << "kept as typed";
        EXPECT_TRUE(GetUserCurrencyCode().isEmpty()) << code;
    }
    ForgetUserCurrency();
    WriteProfile("[UserDefCurr]\nCode=\" XY \"\n");
    EXPECT_EQ(GetUserCurrency().code, QStringLiteral(" XY "));
    EXPECT_EQ(GetUserCurrencyCode(), QStringLiteral("XY")) << "used trimmed";
}

TEST_F(UserCurrencyStore, AFailedWriteIsReportedAndTheKeptValuesStayChangedForTheRun)
{
    // The directories in this path do not exist, so the file cannot be created and both saves must
    // fail.
    services.SetProfilePath(dir.filePath(QStringLiteral("missing/dir/USER.ini")).toStdString());
    UserCurrency values;
    values.code = QStringLiteral("XYZ");
    values.rate = QStringLiteral("0.25");
    EXPECT_FALSE(SaveUserCurrency(values));
    EXPECT_EQ(GetUserCurrencyCode(), QStringLiteral("XYZ"));
    EXPECT_FALSE(SaveUserCurrencyRemind(true));
    EXPECT_TRUE(GetUserCurrencyRemind());
}

TEST(UserCurrencyDate, IsWrittenInIso8601AndReadInThatOrTheLocalesForms)
{
    struct Case {
        const char* text;
        const char* locale;
        const char* expected;  // null: not a date
    };
    // ISO text is read under C, en_US and de_DE alike, while a dotted date needs a locale that
    // writes it so: "31.03.2025 17:45:12" is read for ru_RU and refused for en_US. Two-digit years
    // fall on either side of 2000: 25 gives 2025 and 99 gives 1999. A missing time means midnight.
    // February 30 is refused as no real day, and the 1899 date although it is one.
    const Case cases[] = {
        {"2025-03-31T17:45:12.340", "C", "2025-03-31 17:45:12.34"},
        {"2025-03-31T17:45:12", "en_US", "2025-03-31 17:45:12.00"},
        {"2025-03-31", "de_DE", "2025-03-31 00:00:00.00"},
        {"3/31/2025 5:45:12 PM", "en_US", "2025-03-31 17:45:12.00"},
        {"3/31/25 5:45 PM", "en_US", "2025-03-31 17:45:00.00"},
        {"3/31/2025", "en_US", "2025-03-31 00:00:00.00"},
        {"12/31/99 11:00 AM", "en_US", "1999-12-31 11:00:00.00"},
        {"31.03.2025 17:45:12", "ru_RU", "2025-03-31 17:45:12.00"},
        {"31.03.25 17:45", "de_DE", "2025-03-31 17:45:00.00"},
        {" 31.03.2025 ", "ru_RU", "2025-03-31 00:00:00.00"},
        {"31.03.2025 17:45:12", "en_US", nullptr},
        {"2025-02-30T10:00:00", "C", nullptr},
        {"1899-12-31T10:00:00", "C", nullptr},
        {"tomorrow", "en_US", nullptr},
        {"", "en_US", nullptr},
    };
    for (const Case& c : cases) {
        // A refused text must reset this valid date to null, not leave it standing.
        Moment date{2000, 1, 1, 0, 0, 0, 0};
        const bool read = ParseUserCurrencyDate(QString::fromLatin1(c.text), QLocale(QString::fromLatin1(c.locale)), date);
        EXPECT_EQ(read, c.expected != nullptr) << c.text << " in " << c.locale;
        if (c.expected)
            EXPECT_EQ(UserMomentText(date), c.expected) << c.text << " in " << c.locale;
        else
            EXPECT_TRUE(IsMomentNull(date)) << c.text;
    }

    // A leap day with the largest hundredths: 99 is written as 990 milliseconds and must come back
    // as 99.
    const Moment moment{2024, 2, 29, 23, 59, 59, 99};
    const QString written = FormatUserCurrencyDate(moment);
    EXPECT_EQ(written, QStringLiteral("2024-02-29T23:59:59.990"));
    Moment back{};
    // Read under a locale with dotted dates, because the saved form must not depend on the
    // language in use.
    ASSERT_TRUE(ParseUserCurrencyDate(written, QLocale(QStringLiteral("ru_RU")), back));
    EXPECT_EQ(CompareMoments(back, moment), 0) << "reads back to the same moment";
    EXPECT_TRUE(FormatUserCurrencyDate(Moment{}).isEmpty());
}

TEST_F(UserCurrencyStore, TheReminderIsDueForAnOldOrUnknownDateOnlyWithACodeAndRemindingOn)
{
    struct Case {
        const char* code;
        bool remind;
        Moment date;  // null: no date
        Moment today;
        bool due;
    };
    // These two moments are two minutes apart but on different days. The rule compares calendar
    // days, not elapsed hours, so the reminder is due here and not for a date entered at midnight
    // and checked at 23:59 of the same day.
    const Moment monthEnd{2025, 1, 31, 23, 59, 0, 0};
    const Moment nextMorning{2025, 2, 1, 0, 1, 0, 0};
    // Each of the last three rows differs from the first in one field: reminding off, no code, and
    // a reserved code, which counts as none.
    const Case cases[] = {
        {"XYZ", true, monthEnd, nextMorning, true},  // across the month end
        {"XYZ", true, Moment{2024, 12, 31, 12, 0, 0, 0}, Moment{2025, 1, 1, 8, 0, 0, 0}, true},  // and the year end
        {"XYZ", true, Moment{2025, 2, 1, 0, 0, 0, 0}, Moment{2025, 2, 1, 23, 59, 0, 0}, false},  // the same day
        {"XYZ", true, Moment{2025, 3, 1, 0, 0, 0, 0}, nextMorning, false},  // entered "later" than today
        {"XYZ", true, Moment{}, nextMorning, true},                          // no date at all
        {"XYZ", false, monthEnd, nextMorning, false},
        {"", true, monthEnd, nextMorning, false},
        {"USD", true, monthEnd, nextMorning, false},
    };
    for (const Case& c : cases) {
        UserCurrency values;
        values.code = QString::fromLatin1(c.code);
        values.rate = QStringLiteral("0.25");
        values.remind = c.remind;
        values.date = c.date;
        // The validity flag follows the date, so a null moment in the table stands for an unknown
        // date.
        values.dateValid = !IsMomentNull(c.date);
        SetUserCurrency(values);
        EXPECT_EQ(IsUserCurrencyReminderDue(c.today), c.due) << c.code << " " << UserMomentText(c.date) << " " << UserMomentText(c.today);
    }
}

// The kept values answer the rate lookup over the exchange's lists: the user's currency converts through
// its reference currency's listed rate.
class UserCurrencyRate : public currency_test::CurrencySandboxTest {};

TEST_F(UserCurrencyRate, TheSettingsCurrencyConvertsThroughItsReferenceCurrency)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("USER.ini")).toStdString();
    ASSERT_TRUE(WritePrivateProfileString("UserDefCurr", "Code", "XYZ", path));
    ASSERT_TRUE(WritePrivateProfileString("UserDefCurr", "Rate", "0.25", path));
    ASSERT_TRUE(WritePrivateProfileString("UserDefCurr", "Curr", "EUR", path));
    ScopedProfileServices services{path};
    // The base fixture's SetUp has already put a user currency in memory. It must be dropped once
    // the file and the services are in place, or the lookup would never read the file.
    ForgetUserCurrency();

    CurRate xyz(QStringLiteral("XYZ"));
    ASSERT_EQ(xyz.Lookup(), 1);
    ASSERT_TRUE(xyz.IsValid());
    CurRate usd(QStringLiteral("USD"));
    ASSERT_EQ(usd.Lookup(), 1);
    std::uint8_t amount[8] = {};
    std::uint8_t converted[8] = {};
    ASSERT_EQ(BcdFromTextA(amount, kBcdPrice, "100"), kResultOk);
    // The target currency comes first and the source third. The listed rate turns 100 USD into 100
    // * 1.085 = 108.5 EUR, and the stored 0.25, used as its reciprocal 4, gives 108.5 * 4 = 434
    // XYZ.
    ASSERT_EQ(ConvertCurrencyAmount(xyz, kBcdPrice, usd, amount, converted), kResultOk);
    char text[40];
    BcdToTextA(text, converted, kBcdPrice);
    EXPECT_STREQ(text, "434.00000") << "100 USD = 108.5 EUR = 434 XYZ";
    ForgetUserCurrency();
}

}  // namespace
