// The asset tables: their order, amount texts, credit-account names and export, and the own-firm,
// instrument, account and admin lists over the sandbox.
#include "tables/Asset.h"
#include "tables/IssueCode.h"

#include "link/Link.h"
#include "tables/SettlPair.h"
#include "tables/WholeTable.h"

#include "tables/tests/OrderCases.h"
#include "tables/tests/LoggedInSandboxTest.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

namespace {

// A bounded copy into a fixed field, as the records fill them.
template <std::size_t N>
void Put(char (&field)[N], const char* text)
{
    // The field is zeroed first so that no bytes of an earlier, longer text remain behind a
    // shorter one.
    std::memset(field, 0, N);
    // The length is capped at N, so a text of N or more characters fills the field and leaves no
    // terminator. Readers of such a field have to stop at its width.
    std::memcpy(field, text, strnlen(text, N));
}

CAssetBaseItem Asset(const char* firm, char type, const char* name, const char* iCode = "", const char* free = "0",
                     const char* blocked = "0")
{
    CAssetBaseItem r;
    Put(r.firm_name, firm);
    r.active_type = type;
    Put(r.name, name);
    // A default record holds twelve blanks here. Put replaces them, so a record made without an
    // instrument code has an empty one and not a blank one.
    Put(r.i_code, iCode);
    // The depository code and account are the same for every record made here, so two records
    // differ only in what the caller passes.
    std::strcpy(r.code, "DEPO");
    std::strcpy(r.acct_num, "D-0001");
    BcdFromTextA(r.free, kBcdMoney, free);
    BcdFromTextA(r.blocked, kBcdMoney, blocked);
    return r;
}

TEST(AssetOrder, ComparesFirmKindNameCodeAccountThenInstrumentCode)
{
    // The third value in each row is the expected answer to a < b. Pairs are listed both ways
    // round, and the last compares equal records, which must give false. ZAR before ACME shows
    // that the kind outranks the name. The last lambda labels a record, for example as NWND/US01.
    table_test::ExpectOrder<CAssetBaseItem>(
        {
        {Asset("ALFA", 'S', "NWND", "US01"), Asset("ALFA", 'S', "NWND", "US02"), true},  // only i_code differs
        {Asset("ALFA", 'S', "NWND", "US02"), Asset("ALFA", 'S', "NWND", "US01"), false},
        {Asset("ALFA", 'M', "ZAR"), Asset("ALFA", 'S', "ACME"), true},  // money before securities
        {Asset("ALFA", 'S', "ACME"), Asset("ALFA", 'M', "ZAR"), false},
        {Asset("BETA", 'M', "AUD"), Asset("ALFA", 'S', "ZZZ"), false},  // firm first
        {Asset("ALFA", 'S', "NWND", "US01"), Asset("ALFA", 'S', "NWND", "US01"), false},
        },
        [](const CAssetBaseItem& a, const CAssetBaseItem& b) { return a < b; },
        [](const CAssetBaseItem& r) { return (r.GetFieldText(2) + u'/' + r.GetFieldText(3)).toStdString(); });
}

TEST(AssetTexts, ShowZeroAsEmptyMoneyWithTwoDecimalsAndGroupedDisplayAmounts)
{
    struct Case {
        char type;
        const char* free;
        const char* blocked;
        const char* cellFree;      // GetFieldText 7
        const char* shownFree;     // GetDisplayText 1
        const char* shownTotal;    // GetDisplayText 3
    };
    // The total is free plus blocked: 950000 and 50000 show as 1 000 000.00. A zero free amount
    // stays empty even when 5 is blocked, while the total then shows 5, or 5.00 for money. Only
    // the display texts group thousands; the field text keeps 950000.00.
    const Case cases[] = {
        {'S', "0", "0", "", "", ""},
        {'S', "0", "5", "", "", "5"},
        {'M', "0", "5", "", "", "5.00"},
        {'M', "950000", "50000", "950000.00", "950 000.00", "1 000 000.00"},
        {'S', "4500", "500", "4500", "4 500", "5 000"},
        {'M', "-1234.5", "0", "-1234.50", "-1 234.50", "-1 234.50"},
    };
    for (const Case& c : cases) {
        const CAssetBaseItem r = Asset("ALFA", c.type, "NWND", "", c.free, c.blocked);
        // The two methods number their columns differently: the free amount is field 7 but display
        // column 1.
        EXPECT_EQ(r.GetFieldText(7), QString::fromLatin1(c.cellFree)) << c.type << c.free;
        EXPECT_EQ(r.GetDisplayText(1), QString::fromLatin1(c.shownFree)) << c.type << c.free;
        EXPECT_EQ(r.GetDisplayText(3), QString::fromLatin1(c.shownTotal)) << c.type << c.free << "+" << c.blocked;
    }
    const CAssetBaseItem r = Asset("ALFA", 'S', "NWND", "US0000000017");
    EXPECT_EQ(r.GetFieldText(0), QStringLiteral("DEPO"));
    EXPECT_EQ(r.GetFieldText(3), QStringLiteral("US0000000017"));
    EXPECT_EQ(r.GetFieldText(5), QStringLiteral("S"));
    // A column number with no text behind it, 10 for the fields and 5 for the display, gives an
    // empty string and no failure.
    EXPECT_EQ(r.GetFieldText(10), QString());
    EXPECT_EQ(r.GetDisplayText(5), QString());
}

TEST(AssetTexts, DefaultRecordHasTwelveBlankInstrumentCodeAndFullFieldsNeedNoTerminator)
{
    CAssetBaseItem r;
    EXPECT_EQ(r.GetFieldText(3), QStringLiteral("            "));
    // All eight bytes are used, so no terminator ends the name. The text must stop at the field's
    // width, as reading on would append bytes of whatever lies behind it.
    std::memcpy(r.name, "ABCDEFGH", 8);  // fills the field
    std::strcpy(r.code, "X");
    EXPECT_EQ(r.GetFieldText(2), QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(r.GetFieldText(0), QStringLiteral("X"));
}

TEST(AssetTexts, NamesAnAssetOnACreditAccountWithCL)
{
    // The list of credit accounts is shared by all records and is consulted when the text is asked
    // for, not when the record is made.
    SetCreditAccounts({QStringLiteral("K")});
    CAssetBaseItem credit = Asset("ALFA", 'M', "USD");
    std::strcpy(credit.accounts, "K");
    CAssetBaseItem plain = Asset("ALFA", 'M', "USD");
    std::strcpy(plain.accounts, "A");
    EXPECT_EQ(credit.GetDisplayText(0), QStringLiteral("USD-CL"));
    EXPECT_EQ(plain.GetDisplayText(0), QStringLiteral("USD"));
    // Emptying the list turns the same record's name back into plain USD, and also keeps the
    // setting from reaching other tests.
    SetCreditAccounts({});
    EXPECT_EQ(credit.GetDisplayText(0), QStringLiteral("USD"));
}

TEST(AssetExport, HasTheTextColumnsThenTheThreeAmounts)
{
    CAssetBaseItem r = Asset("ALFA", 'M', "USD", "", "950000", "50000");
    r.id = 4;
    // The driver starts without columns; exporting row 0 gives it the table name and the columns
    // along with the values.
    CDataDriver c;
    r.ExportRecord(c, 0);
    ASSERT_EQ(c.GetColumnCount(), 10);
    EXPECT_EQ(c.TableName(), QStringLiteral("Asset"));
    // The order of this list is the column order of the export. The instrument code is not among
    // the ten.
    const char* names[] = {"id", "code", "acct_num", "name", "firm_name", "active_type", "accounts",
                           "free", "blocked", "initial"};
    for (int i = 0; i < 10; ++i) {
        QString name;
        c.GetColumnName(i, name);
        EXPECT_EQ(name, QString::fromLatin1(names[i]));
    }
    EXPECT_EQ(c.GetColumnProperty(1, 7), static_cast<std::int32_t>(kBcdMoney));
    EXPECT_EQ(c.GetColumnProperty(1, 5), kColTextA);
    EXPECT_EQ(c.GetCellText(0, 5), QStringLiteral("M"));
    std::uint8_t free[13];
    ASSERT_EQ(c.GetBCD(0, 7, free, kBcdMoney), 1);
    // The amounts are compared as numbers in their BCD form, so the check does not depend on how a
    // text would round or group them.
    EXPECT_EQ(CompareBcd(free, kBcdMoney, r.free, kBcdMoney), 0);
}

class AssetTableTest : public registry_test::LoggedInSandboxTest {
protected:
    void TearDown() override
    {
        // Tests point these globals at tables on their own stack, which are gone by the time this
        // runs. Clearing them here also covers a test that an ASSERT ended early.
        g_pSettlPairDataObject = nullptr;
        g_pIssueCodeDataObject = nullptr;
        LoggedInSandboxTest::TearDown();
    }
    std::uint32_t InsertAsset(const char* firm, const char* code, const char* account, const char* name, char type,
                              const char* free)
    {
        // The instrument code is one that the issue codes do not list, which the test of the
        // codes' second form relies on. The initial amount equals the free one, and nothing is
        // blocked.
        return InsertRow("Asset", {{"code", code},
                                   {"acct_num", account},
                                   {"name", name},
                                   {"i_code", "XX0000000001"},
                                   {"firm_name", firm},
                                   {"active_type", std::string(1, type)},
                                   {"initial", free},
                                   {"free", free},
                                   {"blocked", "0.00"},
                                   {"accounts", "A"}});
    }
    // The names come in the table's row order, so comparing the list checks both which rows are
    // held and how they are sorted.
    template <class Table>
    static QStringList Names(const Table& table)
    {
        QStringList names;
        for (const auto& r : table.Rows())
            names << r.GetFieldText(2);
        return names;
    }
};

class WaitableMyFirm : public CAssetMyFirmDataObject {
public:
    // The flag is set at construction, before the list can be opened, because the test waits on
    // this list with WaitSynchronized.
    explicit WaitableMyFirm(StreamRegistry& registry) : CAssetMyFirmDataObject(registry) { m_bWaitable = 1; }
};

TEST_F(AssetTableTest, OwnFirmListHoldsOnlyTheUsersFirmInAssetOrder)
{
    WholeTable<WaitableMyFirm> mine(registry);
    char key[1024];
    EXPECT_STREQ(mine.GetKeyFrom(key), "ALFA");
    mine.Open(1);
    ASSERT_TRUE(mine.WaitSynchronized(20000));
    // Securities ('I') sort before money; each instrument's summary row before its issue rows.
    EXPECT_EQ(Names(mine), (QStringList{"BOND26", "BOND26", "NWND", "NWND", "USD"}));

    table_test::RecordingListener listener(mine);
    listener.Attach();
    // The foreign firm's row goes in first. Once the second insert has been reported, the list is
    // compared as a whole, and a BETA row that got through would show up as another ACME.
    InsertAsset("BETA", "DEPO", "D-0002", "ACME", 'I', "10.00");
    InsertAsset("ALFA", "DEPO", "D-0001", "ACME", 'I', "10.00");
    ASSERT_TRUE(listener.WaitCount("ins:", 1));
    EXPECT_EQ(Names(mine), (QStringList{"ACME", "BOND26", "BOND26", "NWND", "NWND", "USD"}));
    EXPECT_EQ(listener.Faults(), std::vector<std::string>{});

    // The new ACME row has pushed USD down to index 5, the last of six.
    ASSERT_TRUE(mine.SelectItem(5));
    QString text;
    mine.GetDisplayText(1, text);
    EXPECT_EQ(text, QStringLiteral("950 000.00"));
    mine.GetCellText(7, text);
    EXPECT_EQ(text, QStringLiteral("950000.00"));
}

TEST_F(AssetTableTest, AccountListFormsATwoPartKeyEvenWithoutAnAccount)
{
    WholeTable<CAssetDataObject> names(registry);
    ASSERT_TRUE(names.WaitSynchronized(20000));
    // With no account chosen the wait still succeeds and the list is simply empty, so a page need
    // not treat that state apart.
    EXPECT_EQ(names.GetCount(), 0);
    char key[1024];
    names.m_strCode = QStringLiteral("DEPO");
    names.m_strAccount.clear();
    // An empty account is replaced by a placeholder in the key, so the key keeps two parts, split
    // by the byte 1. A key with the code alone would not name one account.
    EXPECT_STREQ(names.GetKeyFrom(key), "DEPO\x01@#$%^");

    names.SetAccount(QStringLiteral("DEPO"), QString());
    // SetAccount stores the placeholder itself in place of a null account, so the member is not
    // empty afterwards.
    EXPECT_EQ(names.m_strAccount, QStringLiteral("@#$%^"));
    ASSERT_TRUE(names.WaitSynchronized(20000));
    EXPECT_EQ(names.GetCount(), 0);

    names.SetAccount(QStringLiteral("DEPO"), QStringLiteral("D-0001"));
    // The literal is split in two because a hex escape takes every hex digit that follows it:
    // written in one piece, the D of D-0001 would become part of the escape.
    EXPECT_STREQ(names.GetKeyTo(key), "DEPO\x01" "D-0001");
    ASSERT_TRUE(names.WaitSynchronized(20000));
    QStringList got;
    for (const CTinyAssetItem& r : names.Rows())
        got << r.key + QChar::fromLatin1(r.active_type);
    EXPECT_EQ(got, (QStringList{"BOND26I", "BOND26I", "NWNDI", "NWNDI", "USDM"}));
    // The search ignores case and starts from the given row. From row 2, "US" is found at 4, "B"
    // only after wrapping round to 0, and a text that no row starts with gives -1.
    EXPECT_EQ(names.FindByPrefix(QStringLiteral("nw"), 0), 2);
    EXPECT_EQ(names.FindByPrefix(QStringLiteral("US"), 2), 4);
    EXPECT_EQ(names.FindByPrefix(QStringLiteral("B"), 2), 0);  // wraps to the first row
    EXPECT_EQ(names.FindByPrefix(QStringLiteral("Q"), 0), -1);
}

TEST_F(AssetTableTest, InstrumentListFollowsThePairsDepositoryAccountAndTakesOnlyItsInstrument)
{
    WholeTable<CAdminSettlPairDataObject> pairs(registry);
    ASSERT_TRUE(pairs.WaitSynchronized(20000));
    // SetSettlPair finds the depository code and account through this table, so it has to be
    // loaded and published before the list is given a pair.
    g_pSettlPairDataObject = &pairs;

    WholeTable<CAssetInstrDataObject> list(registry);
    ASSERT_TRUE(list.SetSettlPair(QStringLiteral("NWND"), QStringLiteral("ALF01"), QStringLiteral("A")));
    EXPECT_EQ(list.m_strDepoCode, QStringLiteral("DEPO"));
    EXPECT_EQ(list.m_strDepoNum, QStringLiteral("D-0001"));
    char key[1024];
    // The key holds the depository account but not the instrument. Rows of other instruments on
    // that account are therefore dropped one by one, as the ACME insert below shows.
    EXPECT_STREQ(list.GetKeyFrom(key), "DEPO\x01" "D-0001");
    ASSERT_TRUE(list.WaitSynchronized(20000));
    EXPECT_EQ(Names(list), (QStringList{"NWND", "NWND"}));  // its summary row and its issue

    // The same three again neither reopens nor changes anything.
    EXPECT_FALSE(list.SetSettlPair(QStringLiteral("NWND"), QStringLiteral("ALF01"), QStringLiteral("A")));

    table_test::RecordingListener listener(list);
    listener.Attach();
    // The row that must be left out is inserted before the one that must appear, so the single
    // reported insert can be checked against the complete list.
    InsertAsset("ALFA", "DEPO", "D-0001", "ACME", 'I', "1.00");  // another instrument
    InsertAsset("ALFA", "DEPO", "D-0001", "NWND", 'I', "2.00");
    ASSERT_TRUE(listener.WaitCount("ins:", 1));
    EXPECT_EQ(Names(list), (QStringList{"NWND", "NWND", "NWND"}));
    listener.Detach();

    // A pair the own firm does not have closes and empties the list.
    EXPECT_TRUE(list.SetSettlPair(QStringLiteral("NWND"), QStringLiteral("BET01"), QStringLiteral("A")));
    // The old rows must not stay behind, as they would pass for the assets of the new pair. The
    // call still returns true because the pair did change.
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.IsSynchronized());
    EXPECT_EQ(list.State(), kDsClosed);
}

// What the instrument combo is to the list: a listener entry and a refill.
class BoundCombo : public ItfBoundCombo {
public:
    ListenerEntry GetListenerEntry(const CNotifyDataSource& list) const override
    {
        // The combo offers its entry only for the list it listens to. With listening left null no
        // list matches, and the empty entry says there is nothing to keep. The cast is needed
        // because the entry stores a non-const pointer while this method is const.
        return &list == listening ? ListenerEntry{&routines, const_cast<BoundCombo*>(this)} : ListenerEntry{};
    }
    void RefillBoundCombo() override { ++refills; }

    // The routines do nothing, since the test counts refills and registrations and not
    // notifications. The object is static so that the entry and the AddListener call refer to the
    // same address.
    static constexpr ListenerRoutines routines{[](void*) {}, [](void*, int, int) {}, [](void*, int) {},
                                               [](void*, int) {}, [](void*, int) {}};
    const CNotifyDataSource* listening = nullptr;
    int refills = 0;
};

TEST_F(AssetTableTest, BindingTheInstrumentComboKeepsItsListenerEntryAndRefillsIt)
{
    WholeTable<CAdminSettlPairDataObject> pairs(registry);
    ASSERT_TRUE(pairs.WaitSynchronized(20000));
    g_pSettlPairDataObject = &pairs;
    WholeTable<CAssetInstrDataObject> list(registry);

    BoundCombo combo;
    combo.listening = &list;
    // The combo is registered before it is bound, as binding keeps an existing registration and
    // does not create one.
    list.AddListener(&BoundCombo::routines, &combo);
    EXPECT_TRUE(list.BindInstrumentCombo(combo, QStringLiteral("NWND"), QStringLiteral("ALF01"), QStringLiteral("A")));
    // A count of 0 would mean the entry was lost during the rebinding, and 2 that it was added
    // twice.
    EXPECT_EQ(list.ListenerCount(), 1u);
    EXPECT_EQ(combo.refills, 1);
    EXPECT_FALSE(list.BindInstrumentCombo(combo, QStringLiteral("NWND"), QStringLiteral("ALF01"), QStringLiteral("A")))
        << "SetSettlPair's answer: nothing changed";
    // The combo is refilled even when the pair is unchanged; only the returned value tells the two
    // cases apart.
    EXPECT_EQ(combo.refills, 2);
    list.RemoveListener(&combo);

    // A combo that does not listen to this list is only refilled: no entry is left behind for it.
    BoundCombo stranger;
    // The pair changes here from ALF01 to BET01, hence true, although the new pair leaves the list
    // empty.
    EXPECT_TRUE(list.BindInstrumentCombo(stranger, QStringLiteral("NWND"), QStringLiteral("BET01"), QStringLiteral("A")));
    EXPECT_EQ(list.ListenerCount(), 0u);
    EXPECT_EQ(stranger.refills, 1);
}

TEST_F(AssetTableTest, InstrumentListShowsAndTranslatesTheIssueCodesSecondForm)
{
    WholeTable<CAdminSettlPairDataObject> pairs(registry);
    ASSERT_TRUE(pairs.WaitSynchronized(20000));
    g_pSettlPairDataObject = &pairs;
    WholeTable<CAdminIssueCodeDataObject> codes(registry);
    // The codes are loaded now but published only later, so that the first check below can see the
    // list without them.
    codes.Open(1);
    ASSERT_TRUE(codes.WaitSynchronized(20000));

    WholeTable<CAssetInstrDataObject> list(registry);
    ASSERT_TRUE(list.SetSettlPair(QStringLiteral("NWND"), QStringLiteral("ALF01"), QStringLiteral("A")));
    ASSERT_TRUE(list.WaitSynchronized(20000));
    int issueRow = -1;  // not the summary row: the one with the issue code
    for (std::size_t i = 0; i < list.Rows().size(); ++i)
        if (list.Rows()[i].i_code[0] == 'U')
            issueRow = static_cast<int>(i);
    ASSERT_TRUE(list.SelectItem(issueRow));
    // The text starts out filled so that the check can tell an emptied text from one left
    // untouched.
    QString text = QStringLiteral("stale");
    list.GetDisplayText(0, text);
    EXPECT_EQ(text, QString()) << "no issue codes table: nothing to show";

    g_pIssueCodeDataObject = &codes;
    for (int column : {0, 3, 9}) {
        list.GetDisplayText(column, text);
        EXPECT_EQ(text, QStringLiteral("NWND-US")) << column;
    }
    const QString blank = QString::fromLatin1(kBlankIssueCode);
    // Each row holds a code and its expected second form. A code that is not listed and an empty
    // code both give an empty text.
    const char* second[][2] = {{"US0000000017", "NWND-US"}, {"DE0000000024", ""}, {"", ""}};
    for (const auto& c : second)
        EXPECT_EQ(list.GetIssueCodeS(QString::fromLatin1(c[0])), QString::fromLatin1(c[1])) << c[0];
    // The way back treats its two misses differently: an unknown short code gives an empty text,
    // while an empty one gives the blank code of an asset without an issue. The blank code itself
    // passes through unchanged.
    const char* code[][2] = {{"NWND-US", "US0000000017"}, {"ACME-DE", ""}, {"", kBlankIssueCode}};
    for (const auto& c : code)
        EXPECT_EQ(list.GetICodeByShortCode(QString::fromLatin1(c[0])), QString::fromLatin1(c[1])) << c[0];
    EXPECT_EQ(list.GetICodeByShortCode(blank), blank);

    // An asset whose code the issue codes do not list shows nothing.
    table_test::RecordingListener listener(list);
    listener.Attach();
    InsertAsset("ALFA", "DEPO", "D-0001", "NWND", 'I', "2.00");
    ASSERT_TRUE(listener.WaitCount("ins:", 1));
    // The rows are copied, so the search for the inserted one works on a fixed set whose indexes
    // match the list at this moment.
    const auto rows = list.Rows();
    int unlisted = -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].i_code[0] == 'X')
            unlisted = static_cast<int>(i);
    ASSERT_TRUE(list.SelectItem(unlisted));
    list.GetDisplayText(0, text);
    EXPECT_EQ(text, QString());
    listener.Detach();
    g_pIssueCodeDataObject = nullptr;
}

TEST_F(AssetTableTest, AdminListKeepsOnlyRowsStartingWithItsTextsAndAnswersFromTheInitialLoad)
{
    WholeTable<CAdminAssetDataObject> admin(registry);
    table_test::RecordingListener listener(admin);
    listener.Attach();
    // The texts stand for the depository code, the firm and the account, in that order, and an
    // empty one sets no limit. Here the firm must start with AL and the account with D-.
    ASSERT_TRUE(admin.ApplyFilterTexts({QString(), QStringLiteral("AL"), QStringLiteral("D-")}));
    ASSERT_TRUE(listener.WaitCount("reset", 1));
    EXPECT_TRUE(admin.IsSynchronized());
    EXPECT_EQ(Names(admin), (QStringList{"BOND26", "BOND26", "NWND", "NWND", "USD"}));

    CAdminAssetItem key;
    // Only the base part is assigned, with a free amount of 0. Find uses the identifying fields
    // and fills in the rest, so the 4500 read below must come from the table.
    static_cast<CAssetBaseItem&>(key) = Asset("ALFA", 'I', "NWND", "US0000000017");
    ASSERT_TRUE(admin.Find(key));
    EXPECT_EQ(key.GetFieldText(7), QStringLiteral("4500"));

    // The first row fails on its firm and the second on its account X-0001; only the third passes
    // both texts. Each of the three still brings a reset, which is why the wait counts to four.
    InsertAsset("BETA", "DEPO", "D-0002", "ACME", 'I', "1.00");
    InsertAsset("ALFA", "OTHER", "X-0001", "ACME", 'I', "1.00");
    InsertAsset("ALFA", "DEPO", "D-0005", "ACME", 'I', "1.00");
    ASSERT_TRUE(listener.WaitCount("reset", 4));  // the load, then one per batch
    EXPECT_EQ(Names(admin), (QStringList{"ACME", "BOND26", "BOND26", "NWND", "NWND", "USD"}));

    QString text = QStringLiteral("kept");
    admin.GetDisplayText(0, text);
    EXPECT_EQ(text, QStringLiteral("kept"));  // no row selected
    ASSERT_TRUE(admin.SelectItem(5));
    // This list's display columns use the field numbering, so 7 is the free amount here.
    admin.GetDisplayText(7, text);
    EXPECT_EQ(text, QStringLiteral("950000.00"));  // raw, not grouped
    // No asset name in the list starts with "al", so the hit on row 0 comes from the firm ALFA,
    // whatever the case. FindByName looks at names only and finds nothing.
    EXPECT_EQ(admin.FindByPrefix(QStringLiteral("al"), 0), 0);
    EXPECT_EQ(admin.FindByName(QStringLiteral("ALF"), 0), -1);
}

// A change that takes a row out of the filter takes it out of the list; one that brings a row into
// the filter brings it in; a row that still passes shows its new values.
TEST_F(AssetTableTest, AdminListDropsARowThatAnUpdateTakesOutOfTheFilterAndTakesOneThatComesIn)
{
    WholeTable<CAdminAssetDataObject> admin(registry);
    table_test::RecordingListener listener(admin);
    listener.checkOnReset = false;  // each change is a batch, told by one reset
    listener.Attach();
    ASSERT_TRUE(admin.ApplyFilterTexts({QString(), QStringLiteral("AL")}));
    ASSERT_TRUE(listener.WaitCount("reset", 1));
    ASSERT_EQ(Names(admin), (QStringList{"BOND26", "BOND26", "NWND", "NWND", "USD"}));
    // The issue rows (the first by id); the instruments' summary rows stay as they are.
    const std::vector<std::uint32_t> nwnd = Exchange().FindRows("Asset", "name", "NWND");
    const std::vector<std::uint32_t> acme = Exchange().FindRows("Asset", "name", "ACME");
    ASSERT_EQ(nwnd.size(), 2u);
    ASSERT_EQ(acme.size(), 2u);

    struct Case {
        std::uint32_t id;
        const char* firm;
        const char* free;
        QStringList listed;
        const char* nwndFree;  // as the list shows it
    };
    // The cases run in order, and each starts from the list that the one before it left. XALFA
    // contains AL but does not start with it, so the row goes; ALB does start with it, so ACME
    // comes in.
    const Case cases[] = {
        {nwnd[0], "ALFA", "4400.00", {"BOND26", "BOND26", "NWND", "NWND", "USD"}, "4400"},  // passes: new values
        {nwnd[0], "XALFA", "4300.00", {"BOND26", "BOND26", "NWND", "USD"}, nullptr},         // fails: the row goes
        {nwnd[0], "XALFA", "4200.00", {"BOND26", "BOND26", "NWND", "USD"}, nullptr},  // fails again: nothing to remove
        {acme[0], "ALB", "3000.00", {"ACME", "BOND26", "BOND26", "NWND", "USD"}, nullptr},  // passes: the row comes
        {nwnd[0], "ALFA", "4100.00", {"ACME", "BOND26", "BOND26", "NWND", "NWND", "USD"}, "4100"},
    };
    // Counting goes on from the resets already seen. Each change adds one, even the third, which
    // alters nothing in the list, so the wait cannot be met by an earlier batch.
    int batches = listener.Count("reset");
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(Exchange().ChangeRow("Asset", c.id, {{"firm_name", c.firm}, {"free", c.free}}, &error)) << error;
        ASSERT_TRUE(listener.WaitCount("reset", ++batches));
        EXPECT_EQ(Names(admin), c.listed) << c.firm << " " << c.free;
        for (const CAdminAssetItem& r : admin.Rows()) {
            // The code picks out the issue row, as the summary row has the same name. While the
            // row is filtered out nothing matches, and the null amount of those cases is not used.
            if (r.GetFieldText(2) == QStringLiteral("NWND") && r.GetFieldText(3) == QStringLiteral("US0000000017")) {
                EXPECT_EQ(r.GetFieldText(7), QString::fromLatin1(c.nwndFree)) << c.firm << " " << c.free;
            }
        }
    }
}

// Polls (at most 20 s) until the condition holds.
bool Eventually(const std::function<bool()>& condition)
{
    // The steady clock keeps the limit correct if the system time is changed. The condition is
    // tested before the deadline, so one that already holds returns at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Unchanged texts leave the stream as it is; changed ones reopen it, so that every row is tested again.
TEST_F(AssetTableTest, AdminListReopensOnlyWhenItsTextsChange)
{
    WholeTable<CAdminAssetDataObject> admin(registry);
    table_test::RecordingListener listener(admin);
    listener.Attach();
    EXPECT_FALSE(admin.ApplyFilterTexts({}));
    // Only the first three texts count. A fourth is dropped before the comparison, so it does not
    // make the filter look changed.
    EXPECT_FALSE(admin.ApplyFilterTexts({QString(), QString(), QString(), QStringLiteral("ignored")}));
    EXPECT_EQ(admin.State(), 0) << "no texts changed: nothing opened";
    ASSERT_TRUE(admin.ApplyFilterTexts({QStringLiteral("DEPO")}));
    ASSERT_TRUE(listener.WaitCount("reset", 1));
    EXPECT_EQ(admin.GetCount(), 9);  // every depository row
    // The id stands for the open stream, so comparing it later shows whether the list was
    // reopened.
    const std::uint32_t connection = admin.ConnectionId();
    // A short list is filled up with empty texts, so DEPO alone and DEPO with two empty texts are
    // the same filter.
    EXPECT_FALSE(admin.ApplyFilterTexts({QStringLiteral("DEPO"), QString(), QString()}));
    EXPECT_EQ(admin.ConnectionId(), connection);
    EXPECT_EQ(admin.FilterTexts(), (QStringList{"DEPO", "", ""}));
    ASSERT_TRUE(admin.ApplyFilterTexts({QStringLiteral("DEPO"), QStringLiteral("GAMMA")}));
    // The wait is for the row count and not for a reset, because it is the single GAMMA row that
    // shows the new filter has been applied.
    ASSERT_TRUE(Eventually([&] { return admin.GetCount() == 1; }));
    EXPECT_NE(admin.ConnectionId(), connection);
}

}  // namespace
