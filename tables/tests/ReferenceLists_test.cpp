// The reference lists over the sandbox: clearing codes and their values, payment conditions,
// listing rules and codes, the price precision, and the settlement-code filters.
#include "tables/ReferenceLists.h"

#include "tables/TradeMVItem.h"
#include "tables/WholeTable.h"

#include "link/Link.h"

#include "tables/tests/RegistryTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using registry_test::RegistrySandboxTest;

// Keeps the order of the rows, so comparisons with the result check the sorting of a list as well
// as its content.
template <class Table>
QStringList ListNames(const Table& t)
{
    QStringList names;
    for (const auto& r : t.Rows())
        names << r.item_name;
    return names;
}

TEST(ClearingValue, ReadsSettlementDaysAndTheUsFlag)
{
    struct Case {
        const char* value;
        int days;
        bool us;
    };
    // The days are the number at the start of the value: blanks and a plus sign before it are
    // passed over and reading stops at the first other character, so "2x;U" gives 2 and "PCT"
    // gives 0. A negative number is kept. The flag needs a capital U after the semicolon, with or
    // without a number before it.
    const Case cases[] = {
        {"3;U", 3, true}, {"3", 3, false},   {"3;", 3, false}, {"3;u", 3, false}, {"", 0, false},
        {"PCT", 0, false}, {" +12;U", 12, true}, {"-1", -1, false}, {"2x;U", 2, true}, {";U", 0, true},
    };
    for (const Case& c : cases) {
        CClearingItem item(QStringLiteral("bl_depo"), QStringLiteral("X"));
        item.item_value = QString::fromLatin1(c.value);
        EXPECT_EQ(item.GetSettleDays(), c.days) << c.value;
        EXPECT_EQ(item.IsUSCalendar(), c.us) << c.value;
    }
}

TEST(SettlementCodeFilters, AcceptLettersByTheIssuesRegimeBits)
{
    struct Case {
        std::uint32_t flags;
        char16_t mode;
        const char* accepted;
    };
    // Without any bits, mode 0 still admits D and P, while mode J admits nothing. The same bit can
    // also mean different letters in the two modes: 0x4 alone gives G in mode 0, whereas in mode J
    // it takes part in giving E and R.
    const Case cases[] = {
        {0, 0, "DP"},
        {0x4, 0, "G"},
        {0x400 | 0x800 | 0x200000, 0, "CDLPT"},
        {0x2000 | 0x4000 | 0x8000 | 0x20000 | 0x40000, 0, "BDEMPRV"},
        {0, u'J', ""},
        {0x2 | 0x8, u'J', "DP"},
        {0x4 | 0x2000 | 0x40000, u'J', "ER"},
    };
    // The letters are tried in alphabetical order, so the accepted ones in each case must be
    // listed in that order too.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    for (const Case& c : cases) {
        const CTradeRegFilter filter(c.flags, c.mode);
        QString got;
        for (QChar l : letters)
            if (filter.Accept(QString(l) + QStringLiteral("-code")))
                got += l;
        EXPECT_EQ(got, QString::fromLatin1(c.accepted)) << std::hex << c.flags << " " << int(c.mode);
    }
    EXPECT_TRUE(CRepoRegFilter(0x4).Accept(QStringLiteral("G-Gross")));
    EXPECT_FALSE(CRepoRegFilter(0).Accept(QStringLiteral("G-Gross")));
    EXPECT_FALSE(CRepoRegFilter(0x4).Accept(QStringLiteral("D-DVP")));
    // An empty code has no first letter to judge and is refused.
    EXPECT_FALSE(CTradeRegFilter(0, 0).Accept(QString()));
}

// The lists that nobody waits for, made waitable so that the test can.
class WaitableClearing : public CClearingDataObject {
public:
    // The list opens itself here, so a test can go straight to WaitSynchronized after building it.
    explicit WaitableClearing(StreamRegistry& registry) : CClearingDataObject(registry)
    {
        m_bWaitable = 1;
        Open(1);
    }
};
class WaitableUserClearing : public CUserClearingDataObject {
public:
    explicit WaitableUserClearing(StreamRegistry& registry) : CUserClearingDataObject(registry)
    {
        m_bWaitable = 1;
        Open(1);
    }
};

class WaitablePayConditions : public CPayShortConditionDataObject {
public:
    explicit WaitablePayConditions(StreamRegistry& registry) : CPayShortConditionDataObject(registry)
    {
        m_bWaitable = 1;
        Open(1);
    }
};

class ReferenceListTest : public RegistrySandboxTest {
protected:
    // The list pointers refer to tables that lived in the test body and are already gone, so they
    // are only cleared. The precision table is on the heap and is deleted here, before the base
    // class takes down the sandbox it was built on.
    void TearDown() override
    {
        g_pClearingDataObject = nullptr;
        g_pFullListingDataObjectDS = nullptr;
        g_pListingDataObjectDS = nullptr;
        delete g_pIssuePrecisionDataObject;
        g_pIssuePrecisionDataObject = nullptr;
        RegistrySandboxTest::TearDown();
    }
};

TEST_F(ReferenceListTest, ClearingListsLeaveOutPercentAndUserListHidesSpecialCodes)
{
    WholeTable<WaitableClearing> clearing(registry);
    WholeTable<WaitableUserClearing> user(registry);
    ASSERT_TRUE(clearing.WaitSynchronized(20000));
    ASSERT_TRUE(user.WaitSynchronized(20000));
    // The listeners are attached after the first load, so their counts cover only the rows
    // inserted below.
    table_test::RecordingListener listener(clearing);
    listener.Attach();
    table_test::RecordingListener userListener(user);
    userListener.Attach();
    InsertRegistryRow("bl_depo", "HVN", "0");
    InsertRegistryRow("bl_depo", "W-Week", "5;");
    // The two lists expect different counts: both inserted rows reach the full list, but HVN is
    // hidden from the user list, where a wait for two would never be met.
    ASSERT_TRUE(listener.WaitCount("ins", 2));
    ASSERT_TRUE(userListener.WaitCount("ins", 1));
    EXPECT_EQ(ListNames(clearing), (QStringList{"DVP", "GRS", "HVN", "PRE", "T+N", "W-Week"}));
    EXPECT_EQ(ListNames(user), (QStringList{"DVP", "GRS", "PRE", "W-Week"}));

    g_pClearingDataObject = &clearing;
    struct Case {
        const char* code;
        const char* name;
        int days;
        bool us;
    };
    // A code is the first letter of a scheme's name and its case counts: T finds T+N, while d does
    // not find DVP.
    const Case cases[] = {
        {"T", "T+N", 3, true}, {"D", "DVP", 2, false}, {"W", "W-Week", 5, false},
        {"X", "", 0, false},   {"d", "", 0, false},
    };
    for (const Case& c : cases) {
        const QString code = QString::fromLatin1(c.code);
        // The old text shows that a code without a scheme empties the name and does not leave it
        // as it was.
        QString name = QStringLiteral("stale");
        GetClearingCode(name, code[0].unicode());
        EXPECT_EQ(name, QString::fromLatin1(c.name)) << c.code;
        EXPECT_EQ(GetClearingSettleDays(code), c.days) << c.code;
        EXPECT_EQ(IsClearingUSCalendar(code), c.us) << c.code;
    }
}

TEST_F(ReferenceListTest, TheSchemeListShowsWhatItsFilterAdmitsAndNothingWithoutOne)
{
    WholeTable<CDepoDataObjectDS> schemes(registry);
    schemes.Open(1);
    // Without a filter the list still synchronises, so its emptiness below is a finished result
    // and not a load in progress.
    ASSERT_TRUE(schemes.WaitSynchronized(20000));
    EXPECT_FALSE(schemes.HasFilter());
    EXPECT_TRUE(ListNames(schemes).isEmpty());

    // The list takes ownership of the filter. Setting one reopens the list, so it has to be waited
    // for again before its rows are read.
    schemes.SetFilter(std::make_unique<CTradeRegFilter>(0u, u'\0'));
    ASSERT_TRUE(schemes.WaitSynchronized(20000));
    EXPECT_EQ(ListNames(schemes), (QStringList{"DVP", "PRE"}));

    // A new filter replaces the old one and reopens the list.
    schemes.SetFilter(std::make_unique<CTradeRegFilter>(0x4u | 0x400u, u'\0'));
    ASSERT_TRUE(schemes.WaitSynchronized(20000));
    EXPECT_EQ(ListNames(schemes), (QStringList{"GRS", "T+N"}));
    table_test::RecordingListener listener(schemes);
    listener.Attach();
    InsertRegistryRow("bl_depo", "D-Late", "4");  // arrives first, and is left out
    InsertRegistryRow("bl_depo", "T-Two", "2");
    // Waiting for one insert is enough to check both rows: T-Two was sent last, so D-Late has
    // already been turned away when it arrives.
    ASSERT_TRUE(listener.WaitCount("ins", 1));
    EXPECT_EQ(ListNames(schemes), (QStringList{"GRS", "T+N", "T-Two"}));
}

TEST_F(ReferenceListTest, ShortPaymentConditionsLeaveOutPercent)
{
    WholeTable<WaitablePayConditions> shortList(registry);
    ASSERT_TRUE(shortList.WaitSynchronized(20000));
    table_test::RecordingListener listener(shortList);
    listener.Attach();
    InsertRegistryRow("bl_pay_condition", "AAA", "GBP");
    ASSERT_TRUE(listener.WaitCount("ins", 1));
    EXPECT_EQ(ListNames(shortList), (QStringList{"AAA", "E", "EUR", "U", "USD"}));
    // Only the name is set in the key; Find fills in the rest of the record when it succeeds.
    CPayConditionItem key(QStringLiteral("EUR"));
    ASSERT_TRUE(shortList.Find(key));
    EXPECT_EQ(key.item_value, QStringLiteral("EUR"));
    CPayConditionItem pct(QStringLiteral("PCT"));
    EXPECT_FALSE(shortList.Find(pct));
}

TEST_F(ReferenceListTest, PaymentConditionsKeepPercent)
{
    // Unlike the waitable lists above, this one does not open itself, so the test calls Open.
    class WaitableFull : public CPayConditionDataObject {
    public:
        explicit WaitableFull(StreamRegistry& r) : CPayConditionDataObject(r) { m_bWaitable = 1; }
    };
    WholeTable<WaitableFull> full(registry);
    full.Open(1);
    ASSERT_TRUE(full.WaitSynchronized(20000));
    // The same sandbox rows as in the short list, with PCT kept among them.
    EXPECT_EQ(ListNames(full), (QStringList{"E", "EUR", "PCT", "U", "USD"}));
}

TEST_F(ReferenceListTest, ListingRulesAndCodes)
{
    WholeTable<CFullListingDataObjectDS> full(registry);
    WholeTable<CListingDataObjectDS> codes(registry);
    full.Open(1);
    codes.Open(1);
    ASSERT_TRUE(full.WaitSynchronized(20000));
    ASSERT_TRUE(codes.WaitSynchronized(20000));
    table_test::RecordingListener listener(full);
    listener.Attach();
    // These three rows cover the forms of a rule. Blanks inside a time are skipped, so "10 00;
    // 1845" means 10:00 to 18:45. Without a semicolon, as in "0930", there is no rule. With a
    // semicolon but no digits, "ab;cd" counts as a rule with all times zero.
    InsertRegistryRow("list-C", "t_rules", "10 00; 1845");
    InsertRegistryRow("list-D", "t_rules", "0930");
    InsertRegistryRow("list-E", "t_rules", "ab;cd");
    ASSERT_TRUE(listener.WaitCount("ins", 3));
    g_pFullListingDataObjectDS = &full;
    g_pListingDataObjectDS = &codes;

    struct Case {
        const char* code;
        bool ok;
        int sh, sm, eh, em;
    };
    const Case cases[] = {
        {"A", true, 10, 0, 18, 45}, {"B", true, 10, 30, 17, 0}, {"C", true, 10, 0, 18, 45},
        {"D", false, 7, 7, 7, 7},   {"E", true, 0, 0, 0, 0},    {"Z", false, 7, 7, 7, 7},
    };
    for (const Case& c : cases) {
        // Seven is a marker that no case expects from a rule, so finding it afterwards proves that
        // a failed lookup left the outputs alone.
        std::uint8_t sh = 7, sm = 7, eh = 7, em = 7;
        EXPECT_EQ(GetListingRule(QString::fromLatin1(c.code), sh, sm, eh, em), c.ok) << c.code;
        EXPECT_EQ(std::vector<int>({sh, sm, eh, em}), std::vector<int>({c.sh, c.sm, c.eh, c.em})) << c.code;
    }
    // Each listing once, by its code, however many rows its section has.
    ASSERT_TRUE(codes.WaitSynchronized(20000));
    // Only the first two names are compared, because nothing here waits for this list to receive
    // the listings inserted above, which sort after A and B.
    EXPECT_EQ(ListNames(codes).mid(0, 2), (QStringList{"A", "B"}));
    // The check takes the bare code, not the section name it is cut from, and its case counts.
    EXPECT_TRUE(IsListingCode(QStringLiteral("A")));
    EXPECT_FALSE(IsListingCode(QStringLiteral("list-A")));
    EXPECT_FALSE(IsListingCode(QStringLiteral("a")));
}

TEST_F(ReferenceListTest, LastSaleTradesLieInTheListingsWindowWithAListedType)
{
    WholeTable<CFullListingDataObjectDS> full(registry);
    full.Open(1);
    ASSERT_TRUE(full.WaitSynchronized(20000));
    table_test::RecordingListener listener(full);
    listener.Attach();
    InsertRegistryRow("list-C", "t_rules", "1000;1200");  // no letters of its own
    ASSERT_TRUE(listener.WaitCount("ins", 1));
    g_pFullListingDataObjectDS = &full;
    // The moment is global to the program, so it is put back at the end. The checks in between are
    // EXPECTs, which carry on after a failure, so the restoring line is still reached.
    const Moment savedDate = g_LinkOpenMoment;
    Moment today{};
    today.year = 2026;
    today.month = 12;
    today.day = 14;
    today.hour = 9;
    g_LinkOpenMoment = today;
    // Each moment starts as a copy of the global one, which must therefore be set before the cases
    // are built; all trades then fall on the same day and differ only in the time.
    auto at = [](int hour, int minute, int second) {
        Moment m = g_LinkOpenMoment;
        m.hour = static_cast<std::uint8_t>(hour);
        m.minute = static_cast<std::uint8_t>(minute);
        m.second = static_cast<std::uint8_t>(second);
        return m;
    };
    struct Case {
        const char* what;
        int status;
        const char* lstg;
        Moment when;
        char16_t type;
        char typeExt;
        bool lastSale;
    };
    // Each refused case breaks one condition. Listing C runs from 10:00 to 12:00 with both ends
    // included, so 12:00:00 belongs and 12:00:01 does not. Listing B has letters of its own and a
    // window from 10:30 to 17:00, so at 11:00 type C fails by its letter alone.
    const Case cases[] = {
        {"default letters hold B", 12, "C", at(11, 0, 0), u'B', 0, true},
        {"default letters lack D", 12, "C", at(11, 0, 0), u'D', 0, false},
        {"type_ext R never", 12, "C", at(11, 0, 0), u'B', 'R', false},
        {"window start belongs", 2, "C", at(10, 0, 0), u'A', 0, true},
        {"window end belongs", 33, "C", at(12, 0, 0), u'Q', 0, true},
        {"after the window", 18, "C", at(12, 0, 1), u'A', 0, false},
        {"status not a trade", 3, "C", at(11, 0, 0), u'B', 0, false},
        {"listing letters AB lack C", 12, "B", at(11, 0, 0), u'C', 0, false},
        {"listing letters AB hold A", 12, "B", at(11, 0, 0), u'A', 0, true},
        {"no rule", 12, "Z", at(11, 0, 0), u'A', 0, false},
    };
    for (const Case& c : cases) {
        CTradeMVItem t;
        t.status = static_cast<std::uint8_t>(c.status);
        t.lstg = QString::fromLatin1(c.lstg);
        t.affirm_moment = c.when;
        t.type = c.type;
        t.type_ext = c.typeExt;
        EXPECT_EQ(IsLastSaleTrade(t), c.lastSale) << c.what;
    }
    g_LinkOpenMoment = savedDate;
}

TEST_F(ReferenceListTest, PricePrecisionFromTheDigitsRow)
{
    // A table another test made on its own registry must not stand in for this test's one.
    delete g_pIssuePrecisionDataObject;
    // The table is made only while this pointer is null, so after the delete it has to be cleared
    // or no new table would appear.
    g_pIssuePrecisionDataObject = nullptr;
    EnsureIssuePrecisionTable(registry);
    CIssuePrecisionDataObject* table = g_pIssuePrecisionDataObject;
    ASSERT_TRUE(table->WaitSynchronized(20000));
    EnsureIssuePrecisionTable(registry);
    EXPECT_EQ(g_pIssuePrecisionDataObject, table) << "made once";
    EXPECT_EQ(GetPricePrecision(), 6);

    table_test::RecordingListener listener(*table);
    listener.Attach();
    // Values 2 and 6 are used as they stand. Those below 2 and a text that is no number fall back
    // to 4, the same precision as when the row is missing.
    const std::pair<const char*, int> cases[] = {{"2", 2}, {"1", 4}, {"0", 4}, {"x", 4}, {"6", 6}, {"-3", 4}};
    int changes = 0;
    for (const auto& [value, precision] : cases) {
        ASSERT_TRUE(Exchange().ChangeRow("Registry", 15, {{"item_value", value}}, nullptr));
        // The listener is never cleared, so the expected count grows with each case; this wait
        // ensures the new value has arrived before the precision is read.
        ASSERT_TRUE(listener.WaitCount("chg", ++changes));
        EXPECT_EQ(GetPricePrecision(), precision) << value;
    }
    // Deleting the row is a separate path from changing it: the last value must not linger once
    // its row is gone.
    ASSERT_TRUE(Exchange().DeleteRow("Registry", 15, nullptr));
    ASSERT_TRUE(listener.WaitCount("del", 1));
    EXPECT_EQ(GetPricePrecision(), 4) << "no row";
}

}  // namespace
