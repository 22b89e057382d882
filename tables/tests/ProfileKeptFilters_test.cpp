// The filters and maps the trader keeps in USER.ini ("CustomersFilter", "DefaultCustomers",
// "MarketMakingFilter", the default currency and registration maps), read from one settings file as a
// trader's hand and the options pages leave it: one table of what each operation answers.
#include "tables/DataFilter.h"

#include "tables/ProfileSectionMap.h"
#include "tables/SettlPair.h"
#include "tables/tests/ProfileTestSupport.h"

#include "platform/os/Profile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// A "CustomersFilter" section of more than 2,000 characters and a "DefaultCurrency" section of more
// than 9,000, beside the lines each rule is about.
std::string KeptFiltersProfile()
{
    // Each line is a shape the reader meets: ACC1 is out of order with both values closed, HALF
    // leaves its second value without a ';', NOLIST has no ';' at all, and HAND lists its members
    // unsorted. Tidying these lines would take the point from the cases that rest on them.
    std::string text = "[CustomersFilter]\n"
                       "ACC1=BET01;ALF01;\n"
                       "HALF=ALF02;BET02\n"
                       "NOLIST=nothing\n"
                       "NWND=GAM01;\n"
                       "HAND=ZED01;ALF03;MID01;\n";
    // KEY1000 to KEY1099 fill the section past 2,000 characters by themselves: ten lines of 20
    // characters and ninety of 22 make 2,180 before line ends. KEY1099 comes last, so a reader
    // that stopped at 2,000 would miss it.
    for (int i = 0; i < 100; ++i)
        text += "KEY" + std::to_string(1000 + i) + "=CUST" + std::to_string(i) + ";PAIR" + std::to_string(i) + ";\n";
    // Each default is set against the lists above: BET02 is the value of HALF that is not read,
    // ZZZ has no line in the first section, and KEY1099 names a member of the last list. The
    // market-making section has a heading and no lines, which gives the empty filter.
    text += "[DefaultCustomers]\n"
            "ACC1=BET01\n"
            "HALF=BET02\n"
            "NWND=GAM01\n"
            "NOLIST=nothing\n"
            "ZZZ=ALF01\n"
            "KEY1099=PAIR99\n"
            "[MarketMakingFilter]\n"
            "[DefaultCurrency]\n"
            "Common=USD (S)\n";
    // INSTR0 to INSTR599 take 9,490 characters before line ends, and with Common they make the 601
    // entries counted at the end of the test.
    for (int i = 0; i < 600; ++i)
        text += "INSTR" + std::to_string(i) + "=USD (S)\n";
    text += "[DefaultRegDays]\n"
            "Common=DCC (D)\n";
    return text;
}

CTinySettlPairItem KeptFiltersRow(const char* pair, const char* accounts)
{
    CTinySettlPairItem row{QString::fromLatin1(pair)};
    row.depo_accounts = QString::fromLatin1(accounts);
    return row;
}

// A false answer from GetValues becomes a text of its own, so a key without a list cannot pass for
// one whose list is empty, which would join to an empty string. The values are joined in the order
// the filter gives them, so a comparison checks the sorting too.
QString KeptFiltersValues(const CSettlePairFilter& filter, const char* key, const char* alternate = "")
{
    QStringList values;
    if (!filter.GetValues(QString::fromLatin1(key), QString::fromLatin1(alternate), &values))
        return QStringLiteral("<no list>");
    return values.join(u';');
}

// Turns an answer into text so that yes-or-no cases and list cases share one table and one
// comparison.
QString KeptFiltersBool(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

TEST(ProfileKeptFilters, EachOperationAnswersAsTheRulesSayOverATradersSettingsFile)
{
    // Declared first and so destroyed last: the section maps below write to the file as they are
    // destroyed, and need the directory and the installed services until then.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("USER.ini")).toStdString();
    const std::string text = KeptFiltersProfile();
    // The stream is a temporary, closed at the end of this statement, so the text is written out
    // before anything reads the file.
    std::ofstream(path) << text;
    ScopedProfileServices profile{path};
    // The extra 1 counts the line end, which the returned lines do not carry.
    const auto sectionChars = [&path](const char* section) {
        std::size_t chars = 0;
        for (const std::string& line : GetPrivateProfileSectionLines(section, path))
            chars += line.size() + 1;
        return chars;
    };
    // Without these sizes the cases on long sections would pass without testing length.
    ASSERT_GT(sectionChars("CustomersFilter"), 2000u);
    ASSERT_GT(sectionChars("DefaultCurrency"), 9000u);

    CCustomersFilter customers;
    CMarketMakingFilter marketMaking;
    marketMaking.Load();
    // Given its list in memory, as the file has none for it. Beside the empty filter of the same
    // type it shows the turn in the rule: with no lists an absent key allows nothing, with a list
    // under another key it allows everyone.
    CMarketMakingFilter listedMarketMaking;
    listedMarketMaking.SetValues(QStringLiteral("ACC1"), {QStringLiteral("ALF01")});
    // Optional so that the test can destroy this map before its end and look at what it wrote.
    std::optional<CProfileSectionMap> currency(std::in_place, QStringLiteral("DefaultCurrency"));
    CProfileSectionMap regDays(QStringLiteral("DefaultRegDays"));

    const auto allowed = [](const CSettlePairFilter& f, const char* key, const char* alternate, const char* value) {
        return KeptFiltersBool(f.IsAllowed(QString::fromLatin1(key), QString::fromLatin1(alternate), QString::fromLatin1(value)));
    };
    const auto matches = [](const CSettlePairFilter& f, const char* pair, const char* accounts, const char* key) {
        return KeptFiltersBool(f.Matches(KeptFiltersRow(pair, accounts), QString::fromLatin1(key)));
    };
    // The fallback text is no customer of the file, so getting it back shows that no default was
    // taken.
    const auto defaultOf = [&customers](const char* key, const char* alternate) {
        return customers.GetDefaultCustomer(QString::fromLatin1(key), QStringLiteral("<fallback>"), QString::fromLatin1(alternate));
    };

    // The function is called in the loop, not while the table is built, so the cases that change
    // regDays do so in their turn. They capture by reference, so the loop must run before currency
    // is reset.
    struct Case {
        const char* what;
        std::function<QString()> actual;
        const char* expected;
    };
    const Case cases[] = {
        // Reading "CustomersFilter".
        {"a list is read and kept sorted", [&] { return KeptFiltersValues(customers, "ACC1"); }, "ALF01;BET01"},
        {"a second value without its ';' is not read", [&] { return KeptFiltersValues(customers, "HALF"); }, "ALF02"},
        {"... and is not allowed", [&] { return allowed(customers, "HALF", "", "BET02"); }, "no"},
        {"a line without any ';' gives no list", [&] { return KeptFiltersValues(customers, "NOLIST"); }, "<no list>"},
        {"... so its key allows everything", [&] { return allowed(customers, "NOLIST", "", "ANY01"); }, "yes"},
        {"a section past 2,000 characters is read whole", [&] { return KeptFiltersValues(customers, "KEY1099"); },
         "CUST99;PAIR99"},
        {"a hand-edited unsorted list allows its first member", [&] { return allowed(customers, "HAND", "", "ZED01"); }, "yes"},
        {"... its middle member", [&] { return allowed(customers, "HAND", "", "ALF03"); }, "yes"},
        {"... its last member", [&] { return allowed(customers, "HAND", "", "MID01"); }, "yes"},
        {"... and nothing else", [&] { return allowed(customers, "HAND", "", "ALF04"); }, "no"},
        {"... and matches a row of its member", [&] { return matches(customers, "MID01", "X", "HAND"); }, "yes"},
        // IsAllowed and Matches.
        {"a key of one customer allows that one", [&] { return allowed(customers, "NWND", "", "GAM01"); }, "yes"},
        {"... and no other", [&] { return allowed(customers, "NWND", "", "ALF01"); }, "no"},
        {"an absent key allows every customer", [&] { return allowed(customers, "NOPE", "", "ANY01"); }, "yes"},
        {"an absent key matches no row while the map has lists", [&] { return matches(customers, "ANY01", "NOPE", "NOPE"); },
         "no"},
        {"a listed key matches a row of its list", [&] { return matches(customers, "ALF01", "Z", "ACC1"); }, "yes"},
        {"a listed key matches no other row", [&] { return matches(customers, "GAM01", "ACC1", "ACC1"); }, "no"},
        {"a row without a pair matches nothing", [&] { return matches(customers, "", "ACC1", "ACC1"); }, "no"},
        {"an empty map matches a row whose depo account is the key", [&] { return matches(marketMaking, "ALF01", "ACC1", "ACC1"); },
         "yes"},
        {"an empty map matches no other row", [&] { return matches(marketMaking, "ALF01", "ACC2", "ACC1"); }, "no"},
        {"an alternate key with a list decides alone: its member", [&] { return allowed(customers, "ACC1", "NWND", "GAM01"); },
         "yes"},
        {"... and not the first key's", [&] { return allowed(customers, "ACC1", "NWND", "ALF01"); }, "no"},
        {"an alternate key without a list leaves it to the key", [&] { return allowed(customers, "ACC1", "NONE", "ALF01"); },
         "yes"},
        {"GetValues gives the alternate key's list", [&] { return KeptFiltersValues(customers, "ACC1", "NWND"); }, "GAM01"},
        {"... else the key's", [&] { return KeptFiltersValues(customers, "ACC1", "NONE"); }, "ALF01;BET01"},
        {"... and nothing without either", [&] { return KeptFiltersValues(customers, "NOPE", "NONE"); }, "<no list>"},
        {"Contains: a listed key", [&] { return KeptFiltersBool(customers.Contains(QStringLiteral("KEY1000"))); }, "yes"},
        {"Contains: a key without a list", [&] { return KeptFiltersBool(customers.Contains(QStringLiteral("NOLIST"))); }, "no"},
        // "MarketMakingFilter".
        {"an empty market-making filter allows nothing", [&] { return allowed(marketMaking, "ACC1", "", "ALF01"); }, "no"},
        {"... not even for an absent key", [&] { return allowed(marketMaking, "NOPE", "", "ALF01"); }, "no"},
        {"with lists it allows a listed customer", [&] { return allowed(listedMarketMaking, "ACC1", "", "ALF01"); }, "yes"},
        {"... and every customer of a key without a list", [&] { return allowed(listedMarketMaking, "NOPE", "", "ANY01"); },
         "yes"},
        // "DefaultCustomers".
        {"a default in its key's list is read", [&] { return defaultOf("ACC1", ""); }, "BET01"},
        {"a default outside its key's list is ignored", [&] { return defaultOf("HALF", ""); }, "<fallback>"},
        {"a default of a key without a list is ignored", [&] { return defaultOf("ZZZ", ""); }, "<fallback>"},
        {"a default of a line without ';' is ignored", [&] { return defaultOf("NOLIST", ""); }, "<fallback>"},
        {"a default of a key past 2,000 characters is read", [&] { return defaultOf("KEY1099", ""); }, "PAIR99"},
        {"the alternate key's default comes first", [&] { return defaultOf("ACC1", "NWND"); }, "GAM01"},
        {"an alternate key without a default leaves it to the key", [&] { return defaultOf("ACC1", "NONE"); }, "BET01"},
        // Section maps.
        {"a section map reads its key", [&] { return currency->Lookup(QStringLiteral("Common"), QStringLiteral("None")); },
         "USD (S)"},
        {"a section map past 9,000 characters is read whole",
         [&] { return currency->Lookup(QStringLiteral("INSTR599"), QStringLiteral("None")); }, "USD (S)"},
        {"an absent key gives the default", [&] { return currency->Lookup(QStringLiteral("NOPE"), QStringLiteral("None")); },
         "None"},
        {"SetValue with an empty value removes the key: the default comes back",
         [&] {
             // The stored value was "DCC (D)", so an answer of "None" can come only from the
             // default passed to Lookup.
             regDays.SetValue(QStringLiteral("Common"), QString());
             return regDays.Lookup(QStringLiteral("Common"), QStringLiteral("None"));
         },
         "None"},
        {"\"None\" set is a value like any",
         [&] {
             // The default asked for is "Free" here, which tells the stored "None" from a missing
             // key.
             regDays.SetValue(QStringLiteral("Common"), QStringLiteral("None"));
             return regDays.Lookup(QStringLiteral("Common"), QStringLiteral("Free"));
         },
         "None"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual(), QString::fromLatin1(c.expected)) << c.what;

    EXPECT_EQ(currency->Values().size(), 601u);
    // Destroying the map is what writes the section, so the file must be read after this. The
    // count of 601 shows that the write, like the read, is not cut at 9,000 characters.
    currency.reset();
    EXPECT_EQ(GetPrivateProfileSectionLines("DefaultCurrency", path).size(), 601u) << "written back whole when it goes";
}

}  // namespace
