// The settlement-pair table over the sandbox: byte order of keys, lookups through the account
// set's group, payment condition letters, the narrow lists' key ranges and the export.
#include "tables/SettlPair.h"

#include "link/Link.h"
#include "platform/os/SystemServices.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ReferenceLists.h"
#include "tables/RegistryLists.h"
#include "tables/WholeTable.h"

#include "tables/tests/OrderCases.h"
#include "tables/tests/LoggedInSandboxTest.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Hands the name back by value, since GetColumnName fills an output argument and could not be used
// inside an expectation.
QString ColumnName(const CDataDriver& c, int column)
{
    QString name;
    c.GetColumnName(column, name);
    return name;
}


// Builds a key field by field, so the firm comes from the argument and not from the login name as
// with the two-argument constructor. strcpy checks no length, so each literal must fit its field
// with the closing zero; the constructor test below shows three characters kept for the account
// set and seven for the pair.
CSettlPairItem Key(const char* firm, const char* accounts, const char* pair)
{
    CSettlPairItem k;
    std::strcpy(k.firm_name, firm);
    std::strcpy(k.depo_accounts, accounts);
    std::strcpy(k.settl_pair, pair);
    return k;
}

// Each case pins one rule of the order. "AB" before "B" shows that bytes decide before length, and
// "Z" (0x5A) before "a" (0x61) that case is not folded. ALFA/Z/Z before BETA/A/A shows that the
// firm outranks the other two fields. Byte 0xC0 must come after "z" (0x7A); compared as signed
// char it would be -64 and come first. Equal keys give false, as a strict ordering needs.
TEST(SettlPairOrder, ComparesFirmThenAccountSetThenPairByUnsignedBytes)
{
    // The lambda must take the item by reference: it returns a pointer into the item's own text,
    // which would dangle if the item were a copy.
    table_test::ExpectOrder<CSettlPairItem>(
        {
        {Key("ALFA", "A", "AB"), Key("ALFA", "A", "B"), true},
        {Key("ALFA", "A", "Z"), Key("ALFA", "A", "a"), true},
        {Key("ALFA", "A", "a"), Key("ALFA", "A", "Z"), false},
        {Key("ALFA", "B", "A"), Key("ALFA", "A", "Z"), false},
        {Key("ALFA", "Z", "Z"), Key("BETA", "A", "A"), true},
        {Key("ALFA", "A", "\xC0"), Key("ALFA", "A", "z"), false},
        {Key("ALFA", "A", "P1"), Key("ALFA", "A", "P1"), false},
        },
        &CSettlPairItem::KeyLess, [](const CSettlPairItem& k) { return k.settl_pair; });
}

TEST(SettlPairKey, IsTheOwnFirmsAndCutsLongTextsToTheirFields)
{
    // The constructor takes no firm and reads it from this global, so the name has to be set
    // before the key is built.
    g_strLoginName1.Set(QStringLiteral("ALFA"));
    const CSettlPairItem k(QStringLiteral("ABCDEF"), QStringLiteral("PAIRCODE12"));
    EXPECT_STREQ(k.firm_name, "ALFA");
    // "ABCDEF" keeps its first three characters and "PAIRCODE12" its first seven; an overlong text
    // is cut, not refused.
    EXPECT_STREQ(k.depo_accounts, "ABC");
    EXPECT_STREQ(k.settl_pair, "PAIRCOD");
    // One-letter fields that the key does not set start as a blank, not as a zero byte.
    EXPECT_EQ(k.depo_out, ' ');
    EXPECT_EQ(k.buy_sell_enable, ' ');
    // The login name is global and would otherwise carry over into later tests. The EXPECT checks
    // above do not end the test, so a failed one still gets here.
    g_strLoginName1.Clear();
}

TEST(SettlPairExport, HasNineteenColumnsTwoCurrencyColumnsAndNoSettlementType)
{
    CSettlPairItem r = Key("ALFA", "A", "ALF01");
    r.id = 7;
    std::strcpy(r.curr_code, "USD");
    r.night_allowed = 'N';
    CDataDriver c;
    // One call on an empty driver supplies the table name, the columns and the cells of row 0; the
    // checks below read all three.
    r.ExportRecord(c, 0);
    // An ASSERT, because the checks below read columns up to index 18 and mean nothing if there
    // are fewer.
    ASSERT_EQ(c.GetColumnCount(), 19);
    EXPECT_EQ(c.TableName(), QStringLiteral("SettlPair"));
    int currency = 0;
    for (int i = 0; i < c.GetColumnCount(); ++i) {
        EXPECT_NE(ColumnName(c, i), QStringLiteral("settl_type"));
        // The comparison adds 1 for a match and 0 otherwise. The count is needed because two
        // columns share this name, so finding it once would not prove the layout.
        currency += ColumnName(c, i) == QStringLiteral("curr_code");
    }
    EXPECT_EQ(currency, 2);
    EXPECT_EQ(ColumnName(c, 8), QStringLiteral("curr_code"));
    EXPECT_EQ(ColumnName(c, 18), QStringLiteral("night_allowed"));
    EXPECT_EQ(c.GetCellText(0, 2), QStringLiteral("ALF01"));
    EXPECT_EQ(c.GetCellText(0, 18), QStringLiteral("N"));
}

// The filters as SetFilter stores them, without a stream to reopen.
class QuickList : public CQuickSettlPairDataObject {
public:
    // Takes the currency first, the same order as SetFilter, although the key text puts the
    // account set first.
    void Set(const QString& currency, const QString& accounts)
    {
        m_strCurrency = currency;
        m_strAccounts = accounts;
    }
};

// A key is the account set, byte 0x01, then the currency. An empty currency widens the range from
// "A" to "ZZZ", while an empty account set becomes "XXX" at both ends and so does not mean every
// set. With both given the two ends are equal. Long texts are cut to three characters: "LONGSET"
// and "EURO" ask for "LON" and "EUR".
TEST(SettlPairLists, AskForKeyRangesJoinedByTheSeparatorByte)
{
    struct Case {
        const char* accounts;
        const char* currency;
        const char* from;
        const char* to;
    };
    // Some literals are split after \x01 because a hex escape takes in every hex digit that
    // follows: "\x01A" would be the single byte 0x1A. "ZZZ" and "USD" need no split, as Z and U
    // are not hex digits.
    const Case cases[] = {
        {"", "", "XXX\x01" "A", "XXX\x01ZZZ"},
        {"B", "", "B\x01" "A", "B\x01ZZZ"},
        {"B", "USD", "B\x01USD", "B\x01USD"},
        {"LONGSET", "EURO", "LON\x01" "EUR", "LON\x01" "EUR"},
    };
    for (const Case& c : cases) {
        WholeTable<QuickList> list;
        list.Set(QString::fromLatin1(c.currency), QString::fromLatin1(c.accounts));
        char from[1024];
        char to[1024];
        EXPECT_STREQ(list.GetKeyFrom(from), c.from) << c.accounts << "/" << c.currency;
        EXPECT_STREQ(list.GetKeyTo(to), c.to) << c.accounts << "/" << c.currency;
    }
    // This list is keyed by code and number instead, and both ends are the same key, so it asks
    // for exact matches and no range.
    WholeTable<CSettlPairCodeNumDataObject> codes;
    codes.m_strCode = QStringLiteral("DEPO");
    codes.m_strNum = QStringLiteral("D-0001");
    char from[1024];
    char to[1024];
    EXPECT_STREQ(codes.GetKeyFrom(from), "DEPO\x01" "D-0001");
    EXPECT_STREQ(codes.GetKeyTo(to), "DEPO\x01" "D-0001");
}

TEST(SettlPairLists, TheCustomerPickersListAsksForEveryAccountSetAndCurrencyWhateverItsFilter)
{
    WholeTable<CAllSettlPairsDataObject> all;
    // The narrow lists would turn this filter into "B\x01USD" at both ends; here the full range on
    // both parts must survive it.
    all.SetFilter(QStringLiteral("USD"), QStringLiteral("B"));
    char from[1024];
    char to[1024];
    EXPECT_STREQ(all.GetKeyFrom(from), "A\x01" "A");
    EXPECT_STREQ(all.GetKeyTo(to), "ZZZ\x01ZZZ");
}

// The debugger output written while the function runs.
template <class F>
std::string DebugOutputOf(F f)
{
    // The switch is remembered and put back, so the helper leaves tracing as it found it.
    // GoogleTest allows one stderr capture at a time, so f must not start its own. The text may
    // hold other lines too, which is why callers search it instead of comparing it whole.
    const bool was = IsDebugOutputEnabled();
    SetDebugOutputEnabled(true);
    testing::internal::CaptureStderr();
    f();
    const std::string out = testing::internal::GetCapturedStderr();
    SetDebugOutputEnabled(was);
    return out;
}

TEST(SettlPairLists, OpeningTheCodeNumberListWritesNoTraceLine)
{
    // The registry keeps a pointer to the watch, and the lists use the registry. Locals are
    // destroyed in reverse order, so this order of declaration keeps each one alive as long as it
    // is used.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CSettlPairCodeNumDataObject> codes(registry);
    codes.m_strCode = QStringLiteral("DEPO");
    codes.m_strNum = QStringLiteral("D-0001");
    WholeTable<CQuickSettlPairDataObject> quick(registry);
    const std::string quiet = DebugOutputOf([&] { codes.Open(1); });
    EXPECT_EQ(quiet.find("Table SettlPair - Open"), std::string::npos) << quiet;
    // Without this check the missing trace line could simply mean that Open did nothing.
    EXPECT_EQ(codes.State(), kDsOpenWanted) << "it opened all the same";
    // The counterpart to the quiet list: a sister list on the same table does write the line,
    // which proves that the capture works and that the searched text is the right one.
    const std::string traced = DebugOutputOf([&] { quick.Open(1); });
    EXPECT_NE(traced.find("Table SettlPair - Open Dynamic."), std::string::npos) << traced;
}

// The pooled table made here; the lookups read the globals.
class SettlPairTableTest : public registry_test::LoggedInSandboxTest {
protected:
    // Tests point these globals at tables on their own stack, which are gone once the test body
    // returns. They are cleared before the base class tears down, so nothing that runs later can
    // follow them.
    void TearDown() override
    {
        g_pSettlPairDataObject = nullptr;
        g_pRegistryBlGrpDS = nullptr;
        g_pPayConditionDataObject = nullptr;
        LoggedInSandboxTest::TearDown();
    }
    // Adds a row in which just the firm, pair, currency and account set vary; the account set
    // fills both the depo and the bank column. The fixed number D-0009 keeps these rows out of the
    // DEPO/D-0001 list that the quick-list test reads.
    std::uint32_t InsertPair(const char* firm, const char* pair, const char* currency, const char* accounts)
    {
        return InsertRow("SettlPair", {{"firm_name", firm},
                                       {"settl_pair", pair},
                                       {"depo_code", "DEPO"},
                                       {"depo_num", "D-0009"},
                                       {"bank_code", "BANK"},
                                       {"bank_num", "B-0009"},
                                       {"curr_code", currency},
                                       {"depo_accounts", accounts},
                                       {"bank_accounts", accounts},
                                       {"depo_out", "N"},
                                       {"bank_out", "N"},
                                       {"inn", "1"},
                                       {"buy_sell_enable", "Y"},
                                       {"issue_type_enabled", "Y"},
                                       {"auction_allowed", "Y"},
                                       {"night_allowed", "N"},
                                       {"settl_type", "D"},
                                       {"client_inn", ""}});
    }
};

class WaitableGroups : public CRegistryBlGrpDS {
public:
    // Opens itself on construction, so a test just has to wait for it.
    explicit WaitableGroups(StreamRegistry& registry) : CRegistryBlGrpDS(registry) { Open(1); }
};
class WaitablePairConditions : public CPayConditionDataObject {
public:
    explicit WaitablePairConditions(StreamRegistry& registry) : CPayConditionDataObject(registry)
    {
        // Set before Open, so that the flag is already in place when the stream is opened.
        m_bWaitable = 1;
        Open(1);
    }
};

class WaitableCodes : public CSettlPairCodeNumDataObject {
public:
    // Unlike the two classes above, this one does not open itself: its key range comes from
    // m_strCode and m_strNum, which the test must fill in before it calls Open.
    explicit WaitableCodes(StreamRegistry& registry) : CSettlPairCodeNumDataObject(registry) { m_bWaitable = 1; }
};

// With no table each lookup has its own neutral answer: a single blank for the letter, the account
// set handed back unchanged, and false for the record.
TEST_F(SettlPairTableTest, LookupsReportNothingBeforeTheTableIsSynchronized)
{
    g_pSettlPairDataObject = nullptr;
    EXPECT_EQ(FindSettlPairForFirm(QStringLiteral("A"), QStringLiteral("ALF01")), QStringLiteral(" "));
    EXPECT_EQ(ResolveSettlPair(QStringLiteral("A"), QStringLiteral("ALF01")), QStringLiteral("A"));
    CSettlPairItem key(QStringLiteral("A"), QStringLiteral("ALF01"));
    EXPECT_FALSE(LookupSettlPair(key));
}

TEST_F(SettlPairTableTest, FindsOwnPairsDirectlyOrUnderTheAccountSetsGroup)
{
    // Puts account set T into group G, the direction that GetSettlPairGroup("T") confirms below.
    InsertRegistryRow("bl_group_pair", "G", "T");
    // The first character of the name is the letter that the lookup reports: USD gives "U" and EUR
    // gives "E".
    InsertRegistryRow("bl_pay_condition", "U-Dollar", "USD");
    InsertRegistryRow("bl_pay_condition", "E-Euro", "EUR");
    // Stored under G and not under T, so a search for T/GRP01 can succeed only by way of the
    // group.
    InsertPair("ALFA", "GRP01", "EUR", "G");
    // No payment condition is added for JPY, so this pair can be found and still have no letter.
    InsertPair("ALFA", "YEN01", "JPY", "A");
    WholeTable<WaitableGroups> groups(registry);
    WholeTable<WaitablePairConditions> pay(registry);
    ASSERT_TRUE(groups.WaitSynchronized(20000));
    ASSERT_TRUE(pay.WaitSynchronized(20000));
    // The lookups reach groups and conditions through these globals, which are set after both
    // tables have loaded so that no lookup works from a half-filled one.
    g_pRegistryBlGrpDS = &groups;
    g_pPayConditionDataObject = &pay;
    WholeTable<CAdminSettlPairDataObject> pairs(registry);
    ASSERT_TRUE(pairs.WaitSynchronized(20000));
    // The initial load is enough: no replication batch has come.
    g_pSettlPairDataObject = &pairs;
    // Four pairs from the sandbox and the two inserted above.
    EXPECT_EQ(pairs.GetCount(), 6);

    // An empty account set stays empty, T gives its group G, and a set without a group is its own
    // answer.
    EXPECT_EQ(GetSettlPairGroup(QString()), QString());
    EXPECT_EQ(GetSettlPairGroup(QStringLiteral("T")), QStringLiteral("G"));
    EXPECT_EQ(GetSettlPairGroup(QStringLiteral("Q")), QStringLiteral("Q"));

    CSettlPairItem direct(QStringLiteral("A"), QStringLiteral("ALF01"));
    ASSERT_TRUE(LookupSettlPair(direct));
    EXPECT_STREQ(direct.curr_code, "USD");
    // A successful lookup fills the key in place and also rewrites its account set: T goes in and
    // G, where the row was found, comes out.
    CSettlPairItem grouped(QStringLiteral("T"), QStringLiteral("GRP01"));
    ASSERT_TRUE(LookupSettlPair(grouped));
    EXPECT_STREQ(grouped.depo_accounts, "G");
    EXPECT_STREQ(grouped.curr_code, "EUR");
    // BET01 exists under account set A, but the key carries the logged-in firm ALFA, so another
    // firm's row does not match.
    CSettlPairItem other(QStringLiteral("A"), QStringLiteral("BET01"));
    EXPECT_FALSE(LookupSettlPair(other));

    struct Case {
        const char* accounts;
        const char* pair;
        const char* resolved;
        const char* letter;
    };
    // Traced for T/GRP01: no row under T, T belongs to G, the row under G has EUR, and EUR's
    // condition gives "E". When nothing is found, the account set comes back unchanged and the
    // letter is a blank. YEN01 shows that a blank letter does not prove the pair is missing.
    const Case cases[] = {
        {"A", "ALF01", "A", "U"},   // direct
        {"A", "ALF02", "A", "E"},   // direct, another currency
        {"T", "GRP01", "G", "E"},   // under the group
        {"Q", "ALF01", "Q", " "},   // neither found nor grouped
        {"A", "BET01", "A", " "},   // another firm's pair
        {"A", "YEN01", "A", " "},   // found, but no payment condition for its currency
    };
    for (const Case& c : cases) {
        const QString a = QString::fromLatin1(c.accounts);
        const QString p = QString::fromLatin1(c.pair);
        EXPECT_EQ(ResolveSettlPair(a, p), QString::fromLatin1(c.resolved)) << c.accounts << "/" << c.pair;
        EXPECT_EQ(FindSettlPairForFirm(a, p), QString::fromLatin1(c.letter)) << c.accounts << "/" << c.pair;
    }

    // The two text getters take no row number and answer for the selected item. Row 0 is
    // ALFA/A/ALF01, the lowest key by firm, account set and pair.
    ASSERT_TRUE(pairs.SelectItem(0));
    QString text;
    pairs.GetDisplayText(4, text);
    EXPECT_EQ(text, QStringLiteral("ALFA"));
    pairs.GetCellText(0, text);
    EXPECT_EQ(text, QStringLiteral("ALF01"));
    EXPECT_EQ(pairs.GetDefaultCommand(), 5295);
}

TEST_F(SettlPairTableTest, AnswersFromTheInitialLoadAndFollowsLaterBatches)
{
    WholeTable<CAdminSettlPairDataObject> pairs(registry);
    ASSERT_TRUE(pairs.WaitSynchronized(20000));
    EXPECT_TRUE(pairs.IsSynchronized());
    CSettlPairItem key(QStringLiteral("A"), QStringLiteral("ALF02"));
    ASSERT_TRUE(pairs.Find(key));
    EXPECT_STREQ(key.curr_code, "EUR");

    // A batch changes the rows silently and ends with a reset.
    table_test::RecordingListener listener(pairs);
    // Set before Attach, so that it already holds for the first event the listener receives.
    listener.checkOnReset = false;
    listener.Attach();
    // ALF00 sorts ahead of ALF01, so the new row has to land at index 0 and not at the end; the
    // mirror check below relies on that.
    InsertPair("ALFA", "ALF00", "USD", "A");
    ASSERT_TRUE(listener.WaitCount("reset", 1));
    // The four sandbox pairs and the new one.
    EXPECT_EQ(listener.Mirror().size(), 5u);
    EXPECT_EQ(listener.Mirror()[0], pairs.GetItemId(0));
    EXPECT_EQ(listener.Faults(), std::vector<std::string>{});
    CSettlPairItem added(QStringLiteral("A"), QStringLiteral("ALF00"));
    EXPECT_TRUE(pairs.Find(added));
}

TEST_F(SettlPairTableTest, QuickListTakesOnlyItsAccountSetAndCurrency)
{
    // Both new pairs are under B but differ in firm and currency. The second filter below returns
    // both, which shows that this list is not limited to the logged-in firm.
    InsertPair("ALFA", "ALF03", "USD", "B");
    InsertPair("BETA", "BET02", "EUR", "B");
    WholeTable<CQuickSettlPairDataObject> list(registry);
    list.SetFilter(QStringLiteral("USD"), QStringLiteral("B"));
    ASSERT_TRUE(list.WaitSynchronized(20000));
    ASSERT_EQ(list.Rows().size(), 1u);
    EXPECT_EQ(list.Rows()[0].settl_pair, QStringLiteral("ALF03"));

    // The same filter again and then a different one, with no wait in between: the rows must be
    // those of the last filter, whatever the earlier calls started.
    list.SetFilter(QStringLiteral("USD"), QStringLiteral("B"));
    list.SetFilter(QString(), QStringLiteral("B"));
    ASSERT_TRUE(list.WaitSynchronized(20000));
    QStringList pairs;
    for (const auto& r : list.Rows())
        pairs << r.settl_pair;
    EXPECT_EQ(pairs, (QStringList{"ALF03", "BET02"}));

    WholeTable<WaitableCodes> codes(registry);
    // Both parts of the key are filled in before Open, since the range is built from them.
    codes.m_strCode = QStringLiteral("DEPO");
    codes.m_strNum = QStringLiteral("D-0001");
    codes.Open(1);
    ASSERT_TRUE(codes.WaitSynchronized(20000));
    QStringList numbered;
    for (const auto& r : codes.Rows())
        numbered << r.settl_pair;
    EXPECT_EQ(numbered, (QStringList{"ALF01", "ALF02"}));
}

}  // namespace

namespace {

// Fills in just the pair, account set and currency. The currency is the same for each case, so the
// acceptance results below turn on the other two.
CTinySettlPairItem Tiny(const char* pair, const char* accounts)
{
    CTinySettlPairItem r{QString::fromLatin1(pair)};
    r.depo_accounts = QString::fromLatin1(accounts);
    r.curr_code = QStringLiteral("USD");
    return r;
}

// Instruments for the watched-instrument rules, put straight into an unopened instruments table.
void LoadIssues(CIssuesWideDataObject& wide)
{
    // Plays the part of the stream by hand: begin, reset, the rows, then synchronized. The lock
    // covers the rows and is released at the end of the inner block, before the table is told that
    // it is synchronized.
    struct Issue {
        const char* name;
        std::uint32_t type;
        const char* accounts;
    };
    // CCP has the same 0x4 bit and account set as HVN, so a different result for it can come only
    // from its two extra bits, which take it out of the group rule.
    const Issue issues[] = {
        {"PLAIN", 0x10, "A"},                  // no grouped kind
        {"HVN", 0x4, "T"},                     // grouped, its account set has a group
        {"LOA", 0x400, "Q"},                   // grouped, no group for its account set
        {"CCP", 0x4 | 0x800 | 0x10000000, "T"},  // grouped kind, but a CCP instrument
    };
    {
        TableLock lock(wide.Lock());
        wide.OnStreamBegin();
        wide.OnStreamReset();
        int id = 1;
        for (const Issue& i : issues) {
            CIssuesWideItem item(QString::fromLatin1(i.name));
            item.id = id++;
            item.deleted = ' ';
            item.type = i.type;
            item.depo_accounts = QString::fromLatin1(i.accounts);
            wide.InsertItem(item);
        }
    }
    wide.OnSynchronized();
}

class SettlPairListsTest : public SettlPairTableTest {
protected:
    // The globals are set before the test body runs, because the lists it creates work with the
    // instruments table and the filters through them.
    void SetUp() override
    {
        SettlPairTableTest::SetUp();
        LoadIssues(wide);
        g_pIssuesWideDataObject = &wide;
        g_pCustomersFilter = &customers;
        g_pMarketMakingFilter = &marketMaking;
    }
    void TearDown() override
    {
        g_pIssuesWideDataObject = nullptr;
        g_pCustomersFilter = nullptr;
        g_pMarketMakingFilter = nullptr;
        // Put back here as well, so that a test which stops early with the option on does not
        // empty the lists of the next one.
        g_bEmptyCustomerCombo = 0;
        SettlPairTableTest::TearDown();
    }
    // Waits for the load and returns the pair names in the list's own order, so comparisons check
    // order as well as content. It uses EXPECT because ASSERT cannot be used in a function that
    // returns a value; after a timeout the caller still gets the rows present so far.
    template <class List>
    static QStringList Pairs(List& list)
    {
        EXPECT_TRUE(list.WaitSynchronized(20000));
        QStringList pairs;
        for (const auto& r : list.Rows())
            pairs << r.settl_pair;
        return pairs;
    }

    WholeTable<CIssuesWideDataObject> wide{false, registry};
    // Fixture members outlive the locals of a test body, so a list can still reach its filter
    // while it is being destroyed.
    CCustomersFilter customers;
    CMarketMakingFilter marketMaking;
};

TEST_F(SettlPairListsTest, AcceptsPairsForTheWatchedInstrumentByItsAccountSetOrItsGroup)
{
    InsertRegistryRow("bl_group_pair", "G", "T");
    WholeTable<WaitableGroups> groups(registry);
    ASSERT_TRUE(groups.WaitSynchronized(20000));
    // Allowed pairs are kept per account set. The fixture's empty customers filter sets no limit,
    // so cases that use it test the account set alone, while cases with this one also need the
    // pair to be listed.
    CCustomersFilter listed;
    listed.SetValues(QStringLiteral("G"), {QStringLiteral("GRP01")});
    listed.SetValues(QStringLiteral("Q"), {QStringLiteral("P1")});
    listed.SetValues(QStringLiteral("A"), {QStringLiteral("ALF01")});

    struct Case {
        const char* issue;
        bool groupList;
        const CCustomersFilter* filter;
        const char* pair;
        const char* accounts;
        bool accepted;
    };
    // HVN has account set T, whose group is G, so rows under T or G pass and A fails. With the
    // listed filter, GRP01 under G is checked against G's list and passes, while OTHER fails. LOA
    // has account set Q without a group and falls back to Q itself: P1 under A is refused even
    // though P1 is in Q's list.
    const Case cases[] = {
        {"PLAIN", true, &customers, "ALF01", "A", true},   // plain: the instrument's account set
        {"PLAIN", true, &customers, "ALF01", "B", false},
        {"PLAIN", true, &listed, "ALF01", "A", true},      // plain: and the filter's list for it
        {"PLAIN", true, &listed, "ALF02", "A", false},
        {"HVN", true, &customers, "X", "T", true},         // grouped: the account set ...
        {"HVN", true, &customers, "X", "G", true},         // ... or its group
        {"HVN", true, &customers, "X", "A", false},
        {"HVN", true, &listed, "GRP01", "G", true},
        {"HVN", true, &listed, "OTHER", "G", false},
        {"HVN", false, &customers, "X", "G", false},       // no group list: plain rule
        {"LOA", true, &customers, "X", "Q", true},         // no group for it: its own account set
        {"LOA", true, &customers, "X", "A", false},
        {"LOA", true, &listed, "P1", "A", false},
        {"LOA", true, &listed, "P1", "Q", true},
        {"CCP", true, &customers, "X", "T", true},         // CCP: plain rule
        {"CCP", true, &customers, "X", "G", false},
    };
    // Declared after groups and therefore destroyed first, since its rows read the global that
    // points at that table.
    WholeTable<CSettlPairDataObjectByCurr> list(registry);
    for (const Case& c : cases) {
        {
            // The list's own rows read the global on the stream's thread, under the registry lock.
            TableLock lock(list.Lock());
            g_pRegistryBlGrpDS = c.groupList ? &groups : nullptr;
        }
        list.SetWatchedIssue(QString::fromLatin1(c.issue));
        EXPECT_EQ(AcceptPairForIssue(c.filter, list, Tiny(c.pair, c.accounts)), c.accepted)
            << c.issue << " " << c.pair << "/" << c.accounts << (c.filter == &listed ? " listed" : "");
    }
}

TEST_F(SettlPairListsTest, ByCurrencyListTakesThePairsOfTheWatchedInstrumentUnlessTheOptionEmptiesIt)
{
    // A pair under B lies inside the key range A to ZZZ, yet is absent from the result below. The
    // key does not narrow by account set here; the rows are checked against the watched instrument
    // as they arrive.
    InsertPair("ALFA", "ALF03", "USD", "B");
    WholeTable<CSettlPairDataObjectByCurr> list(registry);
    char from[1024];
    char to[1024];
    EXPECT_STREQ(list.GetKeyFrom(from), "A\x01" "A");
    EXPECT_STREQ(list.GetKeyTo(to), "ZZZ\x01ZZZ");
    list.SetCurrency(QStringLiteral("USD"));
    EXPECT_STREQ(list.GetKeyFrom(from), "A\x01USD");
    EXPECT_STREQ(list.GetKeyTo(to), "ZZZ\x01USD");
    // An empty currency opens the range again; with USD still set, the EUR pair ALF02 would be
    // missing below.
    list.SetCurrency(QString());

    list.SetWatchedIssue(QStringLiteral("PLAIN"));
    EXPECT_EQ(list.WatchedIssue().depo_accounts, QStringLiteral("A"));
    EXPECT_EQ(Pairs(list), (QStringList{"ALF01", "ALF02", "BET01", "GAM01"}));

    // The list has already loaded, so the option is applied by reopening it.
    g_bEmptyCustomerCombo = 1;
    list.Reopen();
    EXPECT_EQ(Pairs(list), QStringList{});
}

// A visible-pairs list that counts the reopens its filter asks of it.
class ReopenCountingPairs : public CVisibleQSettlPairDataObject {
public:
    using CVisibleQSettlPairDataObject::CVisibleQSettlPairDataObject;
    // Counts first and then passes the call on, so the list still behaves as usual. The counter is
    // atomic so that it can be raised and read on different threads.
    void Reopen() override
    {
        ++reopened;
        CVisibleQSettlPairDataObject::Reopen();
    }
    std::atomic<int> reopened{0};
};

// The trader changes the customers filter while the exchange keeps sending pairs: each change reopens
// the list once, rows go on arriving (the filter's locks and the registry's never wait on each other),
// and the list ends with the last filter's pairs.
TEST_F(SettlPairListsTest, AListeningListReopensOncePerChangeWhileItsStreamAppliesRows)
{
    WholeTable<ReopenCountingPairs> visible(registry);
    visible.SetFilter(QString(), QStringLiteral("A"));
    ASSERT_EQ(Pairs(visible).size(), 4);
    // Taken after the first load, so that reopens caused by setting up the list are not counted as
    // filter changes.
    const int reopenedBefore = visible.reopened;
    std::atomic<bool> stop{false};
    std::atomic<int> inserted{0};
    std::thread exchange([&] {
        // The limit of 200 rows ends the thread even if the stop flag comes late.
        for (int i = 0; !stop && i < 200; ++i) {
            InsertPair("ALFA", ("N" + std::to_string(i)).c_str(), "USD", "A");
            ++inserted;
        }
    });
    // The changes start once the stream is applying rows, so they always overlap it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The deadline keeps the test from hanging if no row ever goes in; the check on inserted
    // further down then reports it.
    while (inserted.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    constexpr int kChanges = 20;
    for (int i = 0; i < kChanges; ++i) {
        // The second name differs on each pass, N0 to N19, so each call is a real change and must
        // cause one reopen, 20 in all.
        QStringList allowed = {QStringLiteral("ALF01"), QStringLiteral("N%1").arg(i)};
        customers.SetValues(QStringLiteral("A"), allowed);
    }
    // The inserting thread is joined before the final rows are read, so no further pairs are sent
    // while they are checked.
    stop = true;
    exchange.join();
    EXPECT_EQ(visible.reopened - reopenedBefore, kChanges);
    EXPECT_GT(inserted.load(), 0);
    // The last filter allows ALF01 and N19. The thread may have stopped before it inserted N19, so
    // that pair is permitted but not required, while ALF01 must be there.
    const QStringList last = Pairs(visible);
    EXPECT_TRUE(last.contains(QStringLiteral("ALF01"))) << last.join(u',').toStdString();
    for (const QString& pair : last)
        EXPECT_TRUE(pair == QStringLiteral("ALF01") || pair == QStringLiteral("N19")) << pair.toStdString();
    customers.SetValues(QStringLiteral("A"), {});
}

TEST_F(SettlPairListsTest, FilteredListsFollowTheirFilterAndLeaveItWhenDestroyed)
{
    {
        WholeTable<CVisibleQSettlPairDataObject> visible(registry);
        visible.SetFilter(QString(), QStringLiteral("A"));
        EXPECT_EQ(Pairs(visible), (QStringList{"ALF01", "ALF02", "BET01", "GAM01"}));
        // Given as BET01, ALF02 but expected as ALF02, BET01: the filter chooses the rows and the
        // table's key order arranges them.
        customers.SetValues(QStringLiteral("A"), {QStringLiteral("BET01"), QStringLiteral("ALF02")});
        EXPECT_EQ(Pairs(visible), (QStringList{"ALF02", "BET01"}));
        // With this key set, the list under NWND takes the place of the one under A. ALF01 is not
        // in A's list, so its appearance shows that the two are not combined.
        visible.m_strAltKey = QStringLiteral("NWND");
        customers.SetValues(QStringLiteral("NWND"), {QStringLiteral("ALF01")});
        EXPECT_EQ(Pairs(visible), (QStringList{"ALF01"}));
        g_bEmptyCustomerCombo = 1;
        visible.Reopen();
        EXPECT_EQ(Pairs(visible), QStringList{});
        // Switched off before the next list is opened, so that an empty result there can come only
        // from its own filter.
        g_bEmptyCustomerCombo = 0;

        WholeTable<CMMSettlPairDataObject> mm(registry);
        mm.SetWatchedIssue(QStringLiteral("PLAIN"));
        EXPECT_EQ(Pairs(mm), QStringList{});  // an empty market-making filter allows nothing
        // The values are stored under A because PLAIN, the watched instrument, has that account
        // set.
        marketMaking.SetValues(QStringLiteral("A"), {QStringLiteral("ALF01"), QStringLiteral("GAM01")});
        EXPECT_EQ(Pairs(mm), (QStringList{"ALF01", "GAM01"}));
    }
    // Both left their filters: a change reopens nothing that is gone.
    customers.SetValues(QStringLiteral("A"), {});
    marketMaking.SetValues(QStringLiteral("A"), {});
}

}  // namespace
