// Settlement pairs and the Assets page's filter: the pairs' order and texts, the pairs never shown, which
// asset rows belong to a pair, which pairs the page's filter admits, and the filter's description and
// settings; then the pair list over the sandbox's settlement pairs.
#include "assets/IssueCustomerFilter.h"
#include "assets/SAFilterPanel.h"
#include "assets/SPItem.h"
#include "assets/SPViewDO.h"
#include "assets/tests/AssetsSandboxTest.h"

#include "toolkit/lists/FEListWnd.h"

#include "platform/os/Profile.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/Asset.h"
#include "tables/ItemGroup.h"
#include "tables/WholeTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Only the texts that tell pairs apart are parameters; the codes, the currency, the bank accounts
// text and the settlement type are the same for each pair built here. A depoAccounts of "NON"
// makes a pair that the CSP_DO_NotNON tables below leave out.
CSPBuffer PairTexts(const char* firm, const char* pair, const char* depoNum, const char* bankNum,
                    const char* depoAccounts = "A")
{
    CSPBuffer b;
    b.firm_name = QString::fromLatin1(firm);
    b.settl_pair = QString::fromLatin1(pair);
    b.depo_accounts = QString::fromLatin1(depoAccounts);
    b.curr_code = QStringLiteral("USD");
    b.depo_code = QStringLiteral("DEPO");
    b.depo_num = QString::fromLatin1(depoNum);
    b.bank_code = QStringLiteral("BANK");
    b.bank_num = QString::fromLatin1(bankNum);
    b.bank_accounts = QStringLiteral("A");
    b.settl_type = 'D';
    return b;
}

// N is deduced from the array, so the helper fits a record field of any length. The zero fill
// comes first, so a short text leaves zeros behind it. A text of N characters or more is cut to N
// and fills the field with no terminating zero: "NWND" in a four-byte field would take all four
// bytes.
template <std::size_t N>
void SettlPairFilterSetField(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(std::strlen(text), N));
}

// The type also picks the name: 'M' gives the money name "USD", any other type the instrument name
// "NWND". The accounts text is a separate argument from the account number, because a credit
// account code there changes which of the pair's accounts a money row is matched with.
CAssetBaseItem AssetRow(const char* firm, char type, const char* code, const char* account, const char* accounts)
{
    CAssetBaseItem row;
    SettlPairFilterSetField(row.firm_name, firm);
    SettlPairFilterSetField(row.code, code);
    SettlPairFilterSetField(row.acct_num, account);
    SettlPairFilterSetField(row.accounts, accounts);
    SettlPairFilterSetField(row.name, type == 'M' ? "USD" : "NWND");
    row.active_type = type;
    return row;
}

// What a combo handler hears, in order.
class RecordingComboHandler : public ItfSPComboHandler {
public:
    void OnRowInserted(const CFERecordItem& r) override { events.push_back("insert " + std::to_string(r.id)); }
    void OnRowChanged(const CFERecordItem& r) override { events.push_back("change " + std::to_string(r.id)); }
    void OnRowDeleted(const CFERecordItem& r) override { events.push_back("delete " + std::to_string(r.id)); }
    void OnSynchronized() override { events.push_back("synchronized"); }
    void OnReplBegin(int value) override { events.push_back("begin " + std::to_string(value)); }
    void OnReplEnd(int value) override { events.push_back("end " + std::to_string(value)); }
    std::vector<std::string> events;
};

// The texts come out in row order, so comparing the result with a list checks the order of the
// rows as well as their presence.
QStringList PairsOf(const std::vector<CSPItem>& rows)
{
    QStringList pairs;
    for (const CSPItem& row : rows)
        pairs << row.m_buf.settl_pair;
    return pairs;
}

// The pair order is process-wide, the groups too: each test starts and ends with the defaults.
template <class Base>
class SettlPairFixture : public Base {
protected:
    // The base is set up first here and torn down last in TearDown, so the process-wide values are
    // reset while the base fixture still stands.
    void SetUp() override
    {
        Base::SetUp();
        SetSPSortOrder(SPSortOrder{});
    }
    void TearDown() override
    {
        SetSPSortOrder(SPSortOrder{});
        g_IssueGroup.clear();
        g_CustGroup.clear();
        Base::TearDown();
    }
};

using SettlPairFilterTest = SettlPairFixture<AssetsSettingsTest>;

TEST_F(SettlPairFilterTest, PairsAreOrderedByTheSortColumnsFieldsInTheDirection)
{
    // The three rows overlap on purpose. Rows a and b differ in firm, pair and bank account but
    // share the depo account D1; sameDepo shares its firm with a and its pair with b. Each
    // tie-break can thus be reached: for b against sameDepo under column 0, P1 equals P1 and D1
    // equals D1, so B1 before B3 decides.
    const CSPBuffer a = PairTexts("ALFA", "P2", "D1", "B2");
    const CSPBuffer b = PairTexts("BETA", "P1", "D1", "B1");
    const CSPBuffer sameDepo = PairTexts("ALFA", "P1", "D1", "B3");
    // x and y are references to the rows above, so those rows must outlive the table of cases.
    struct Case {
        const char* what;
        const CSPBuffer& x;
        const CSPBuffer& y;
        int column;
        int direction;
        bool before;
    };
    // Direction 1 ranks ascending, -1 swaps the answer, and 0 makes each row equal to the other,
    // so neither comes first. An equal pair must give false in a live direction as well, since a
    // sort needs a strict order.
    const Case cases[] = {
        {"-1: the firm first", a, b, -1, 1, true},
        {"-1 descending", a, b, -1, -1, false},
        {"-1: then the pair", sameDepo, a, -1, 1, true},
        {"0: the pair first", b, a, 0, 1, true},
        {"0 descending", b, a, 0, -1, false},
        {"0: then the depo account, then the bank account", b, sameDepo, 0, 1, true},
        {"1: equal depo accounts fall back to the bank account", b, a, 1, 1, true},
        {"1 descending", b, a, 1, -1, false},
        {"another column: the bank account alone", a, sameDepo, 7, 1, true},
        {"another column descending", a, sameDepo, 7, -1, false},
        {"direction 0: nothing comes first", b, a, 0, 0, false},
        {"direction 0, the other way", a, b, 0, 0, false},
        {"equal rows: neither first", a, a, 0, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SPBefore(c.x, c.y, SPSortOrder{c.column, c.direction}), c.before) << c.what;

    // The order in force is the placement's, else the header's.
    const CSPItem first(1, b);
    const CSPItem second(2, a);
    // The header order is set to descending by pair, so P2 (second) precedes P1 (first). The
    // placement inside the braces then imposes ascending order on the same operator, and the
    // answer turns round although the header order was not set again.
    SetSPSortOrder(SPSortOrder{0, -1});
    EXPECT_TRUE(second < first);
    {
        SPPlacement placement(SPSortOrder{0, 1});
        EXPECT_TRUE(first < second);
    }
    // Mode 0 gives direction 1 and mode 1 gives -1. The calls must run in this sequence: mode 5 is
    // neither, so the -1 expected after it is the direction left by the click before it.
    ApplySPHeaderSort(1, 0);
    EXPECT_EQ(GetSPSortOrder(), (SPSortOrder{1, 1}));
    ApplySPHeaderSort(2, 1);
    EXPECT_EQ(GetSPSortOrder(), (SPSortOrder{2, -1}));
    ApplySPHeaderSort(0, 5);
    EXPECT_EQ(GetSPSortOrder(), (SPSortOrder{0, -1})) << "another mode keeps the direction";
}

// Column -1 is a real column, the firm, while -2 and 3 are already outside the range and give an
// empty text instead of failing. NameText gives the same text as column 0.
TEST_F(SettlPairFilterTest, APairShowsFirmCustomerDepoAndBankAccountsAndNothingElse)
{
    const CSPItem pair(7, PairTexts("ALFA", "ALF01", "D-0001", "B-0001"));
    const struct {
        int column;
        const char* text;
    } cases[] = {{-1, "ALFA"}, {0, "ALF01"}, {1, "D-0001"}, {2, "B-0001"}, {3, ""}, {9, ""}, {-2, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(pair.DisplayText(c.column), QString::fromLatin1(c.text)) << c.column;
    EXPECT_EQ(pair.NameText(), QStringLiteral("ALF01"));
}

TEST_F(SettlPairFilterTest, PairsMarkedNonAreNeverShownAndTheirUpdatesAndDeletesAreIgnored)
{
    // The registry is given the watch's address and the table is built on the registry. Locals are
    // destroyed in reverse order, so this order of declaration takes the table down first and the
    // watch last.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CSP_DO_NotNON<CSPItem>> table(registry);
    RecordingComboHandler handler;
    table.SetComboHandler(&handler);
    table.InsertItem(CSPItem(1, PairTexts("ALFA", "ALF02", "D2", "B2")));
    table.InsertItem(CSPItem(2, PairTexts("ALFA", "HIDE", "D9", "B9", "NON")));
    table.InsertItem(CSPItem(3, PairTexts("ALFA", "ALF01", "D1", "B1")));
    table.OnSynchronized();
    EXPECT_EQ(PairsOf(table.Rows()), (QStringList{"ALF01", "ALF02"}));

    // Turned "NON": ignored, the old row stays; then its delete (the row as the server has it) too.
    table.UpdateItem(CSPItem(1, PairTexts("ALFA", "ALF02", "D2", "B2", "NON")));
    table.DeleteItem(CSPItem(1, PairTexts("ALFA", "ALF02", "D2", "B2", "NON")));
    table.UpdateItem(CSPItem(2, PairTexts("ALFA", "HIDE", "D9", "B9", "NON")));
    table.DeleteItem(CSPItem(2, PairTexts("ALFA", "HIDE", "D9", "B9", "NON")));
    EXPECT_EQ(PairsOf(table.Rows()), (QStringList{"ALF01", "ALF02"}));
    EXPECT_EQ(table.Rows()[1].m_buf.depo_accounts, QStringLiteral("A"));

    // An admitted change and delete are applied and told to the handler, the delete before the row goes.
    table.UpdateItem(CSPItem(3, PairTexts("ALFA", "ALF03", "D1", "B1")));
    table.DeleteItem(CSPItem(1, PairTexts("ALFA", "ALF02", "D2", "B2")));
    EXPECT_EQ(PairsOf(table.Rows()), (QStringList{"ALF03"}));
    table.OnReplBegin();
    table.OnReplEnd();
    // Pair 2 leaves no trace, and neither do the ignored update and delete of pair 1. The last
    // three entries come from one OnReplBegin and one OnReplEnd call: the handler hears one begin
    // and two ends, each with the value 1.
    EXPECT_EQ(handler.events, (std::vector<std::string>{"insert 1", "insert 3", "synchronized", "change 3", "delete 1",
                                                        "begin 1", "end 1", "end 1"}));
    // The handler is declared after the table and so is destroyed before it; detaching it here
    // keeps the table from holding a pointer to a dead object.
    table.SetComboHandler(nullptr);

    // A pair carries no record.
    EXPECT_FALSE(table.CopyRowToClipboard(0, 0));
    EXPECT_FALSE(table.DragRow(0, 0));
}

// The table has an order of its own, which Order() returns, and takes over the header's order when
// Resort is called. Between a click and the resort the two differ, and a new row has to be placed
// by the table's order, because the rows it goes between still stand in that one.
TEST_F(SettlPairFilterTest, AResortTakesTheHeadersOrderAndKeepsEqualRowsInTheirOrder)
{
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CSP_DO_NotNON<CSPItem>> table(registry);
    // Same depo account: equal under column 1 with the same bank account.
    table.InsertItem(CSPItem(1, PairTexts("ALFA", "C", "D1", "B1")));
    table.InsertItem(CSPItem(2, PairTexts("ALFA", "A", "D2", "B1")));
    table.InsertItem(CSPItem(3, PairTexts("ALFA", "B", "D1", "B1")));
    table.OnSynchronized();
    EXPECT_EQ(PairsOf(table.Rows()), (QStringList{"A", "B", "C"}));

    ApplySPHeaderSort(0, 1);
    EXPECT_EQ(PairsOf(table.Rows()), (QStringList{"A", "B", "C"})) << "a click alone moves nothing";
    // The header already asks for descending by pair, but the rows are still ascending, so AA goes
    // between A and B.
    table.InsertItem(CSPItem(4, PairTexts("ALFA", "AA", "D0", "B0")));
    EXPECT_EQ(PairsOf(table.Rows()), (QStringList{"A", "AA", "B", "C"})) << "placed by the order the rows are in";
    table.Resort();
    EXPECT_EQ(PairsOf(table.Rows()), (QStringList{"C", "B", "AA", "A"}));
    EXPECT_EQ(table.Order(), (SPSortOrder{0, -1}));

    // Under column 1, AA has D0 and goes first, A has D2 and goes last, and C and B tie on D1 and
    // B1. C stood before B after the descending sort and must stay there, so the resort has to be
    // stable.
    SetSPSortOrder(SPSortOrder{1, 1});
    table.Resort();
    EXPECT_EQ(PairsOf(table.Rows()), (QStringList{"AA", "C", "B", "A"})) << "C before B as they were";
    // With direction 0 no row precedes another, so all compare equal and a stable sort leaves them
    // as they are.
    SetSPSortOrder(SPSortOrder{1, 0});
    table.Resort();
    EXPECT_EQ(PairsOf(table.Rows()), (QStringList{"AA", "C", "B", "A"})) << "no order: the rows stay";
}

// The firm has to match first; then the row's type picks the account it is compared with. A
// security ('I') is compared with the pair's depo code and number, money ('M') with its bank code
// and number, and money whose accounts text is a credit account goes to the depo side instead.
// That is why the credit row is admitted at DEPO D-0001 and refused at BANK B-0001.
TEST_F(SettlPairFilterTest, TheGridFilterAdmitsTheRowsOfThePairsAccounts)
{
    const CSPItem pair(1, PairTexts("ALFA", "ALF01", "D-0001", "B-0001", "A"));
    // These two pairs each lack half of an account: one the depo number, the other the bank code.
    // The rows tried against them in the last two cases lack the same half, so plain equality
    // would admit them; a missing half has to match nothing.
    CSPBuffer noDepo = PairTexts("ALFA", "ALF01", "", "B-0001");
    CSPBuffer noBankCode = PairTexts("ALFA", "ALF01", "D-0001", "B-0001");
    noBankCode.bank_code.clear();
    // The code has to be registered before the filters are asked, otherwise the two CRD rows would
    // be treated as ordinary money and matched with the bank account.
    AddCreditAccount(QStringLiteral("CRD"));
    struct Case {
        const char* what;
        CGridFilterBySP filter;
        CAssetBaseItem row;
        bool accepted;
    };
    const Case cases[] = {
        {"all pairs: anything", CGridFilterBySP(), AssetRow("ZETA", 'I', "X", "Y", "A"), true},
        {"a security in the depo account", CGridFilterBySP(pair), AssetRow("ALFA", 'I', "DEPO", "D-0001", "A"), true},
        {"a security of another firm", CGridFilterBySP(pair), AssetRow("BETA", 'I', "DEPO", "D-0001", "A"), false},
        {"a security in the bank account", CGridFilterBySP(pair), AssetRow("ALFA", 'I', "BANK", "B-0001", "A"), false},
        {"money in the bank account", CGridFilterBySP(pair), AssetRow("ALFA", 'M', "BANK", "B-0001", "A"), true},
        {"money in the depo account", CGridFilterBySP(pair), AssetRow("ALFA", 'M', "DEPO", "D-0001", "A"), false},
        {"credit money in the depo account", CGridFilterBySP(pair), AssetRow("ALFA", 'M', "DEPO", "D-0001", "CRD"), true},
        {"credit money in the bank account", CGridFilterBySP(pair), AssetRow("ALFA", 'M', "BANK", "B-0001", "CRD"),
         false},
        {"a pair without a depo account admits no security", CGridFilterBySP(CSPItem(2, noDepo)),
         AssetRow("ALFA", 'I', "DEPO", "", "A"), false},
        {"a pair without a bank code admits no money", CGridFilterBySP(CSPItem(3, noBankCode)),
         AssetRow("ALFA", 'M', "", "B-0001", "A"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.filter.Accept(c.row), c.accepted) << c.what;
    EXPECT_TRUE(IsCreditAccountCode(QStringLiteral("CRD")));
    AddCreditAccount(QStringLiteral("CRD"));
    // An empty code must not become a credit account, even when it is added explicitly.
    AddCreditAccount(QString());
    EXPECT_FALSE(IsCreditAccountCode(QString()));

    CAssetIssueFilter issues;
    EXPECT_TRUE(issues.Accept(QStringLiteral("NWND"))) << "an empty list keeps every instrument";
    // Once the list has names, an instrument must equal one of them exactly, case included.
    issues.m_names = {QStringLiteral("ACME"), QStringLiteral("NWND")};
    EXPECT_TRUE(issues.Accept(QStringLiteral("NWND")));
    EXPECT_FALSE(issues.Accept(QStringLiteral("nwnd")));
}

// The mode picks the text that is shown: 1 takes m_strStr, 2 takes m_strGroupStr, and 0 leaves the
// section out even though both texts are still set. The parts come in the order customer,
// instrument, bank, depo, whatever the order of assignment, and each ends with a semicolon and two
// spaces, the last one included.
TEST_F(SettlPairFilterTest, ThePanelDescribesCustomerInstrumentBankAndDepoAccounts)
{
    CIssueCustomerFilter f;
    EXPECT_EQ(CSAFilterPanel::Describe(f), QString());
    f.m_customer.m_nMode = 1;
    f.m_customer.m_strStr = QStringLiteral("ALF01");
    f.m_customer.m_strGroupStr = QStringLiteral("Funds");
    EXPECT_EQ(CSAFilterPanel::Describe(f), QStringLiteral("Cust=ALF01;  "));
    f.m_customer.m_nMode = 2;
    f.m_instrument.m_nMode = 1;
    f.m_instrument.m_strStr = QStringLiteral("NWND");
    f.m_instrument.m_strGroupStr = QStringLiteral("Banks");
    f.m_strBankAccount = QStringLiteral("B-0001");
    f.m_strDepoAccount = QStringLiteral("D-0001");
    EXPECT_EQ(CSAFilterPanel::Describe(f),
              QStringLiteral("Cust=Funds;  Instr=NWND;  Bank Acc.=B-0001;  Depo Acc.=D-0001;  "));
    f.m_instrument.m_nMode = 2;
    f.m_customer.m_nMode = 0;
    f.m_strBankAccount.clear();
    EXPECT_EQ(CSAFilterPanel::Describe(f), QStringLiteral("Instr=Banks;  Depo Acc.=D-0001;  "));
    EXPECT_EQ(f.GetDescription(), QStringLiteral("XXXXXXXXXX"));
    EXPECT_FALSE(f.Accept(nullptr));
}

TEST_F(SettlPairFilterTest, TheFilterKeepsItsKeysInItsSectionWithoutTheUseFlag)
{
    // The groups must be in place before LoadSettings. The profile holds just a group's name, and
    // the members expected after loading are looked up in these lists by that name.
    g_IssueGroup = {CItemGroup{QStringLiteral("Banks"), 1, {QStringLiteral("NWND"), QStringLiteral("ACME")}}};
    g_CustGroup = {CItemGroup{QStringLiteral("Funds"), 1, {QStringLiteral("ALF02")}}};
    // As the old workstation left it: a group in instrument mode 2, and a use flag it never read back.
    const std::string profile = app_->m_pszProfileName.toStdString();
    for (const auto& [key, value] : {std::pair{"InstrumentMode", "2"}, std::pair{"InstrumentGroupStr", "Banks"},
                                     std::pair{"InstrumentStr", ""}, std::pair{"CustomerMode", "2"},
                                     std::pair{"CustomerGroupStr", "Funds"}, std::pair{"DepoAccount", "D-0001"},
                                     std::pair{"UseFilter", "1"}})
        ASSERT_TRUE(WritePrivateProfileStringA("CSAFilterPanel", key, value, profile.c_str()));

    CIssueCustomerFilter loaded;
    loaded.LoadSettings("CSAFilterPanel");
    // The section holds UseFilter=1, yet the loaded filter has it off: the key is ignored on
    // reading.
    EXPECT_EQ(loaded.m_nUseFilter, 0);
    EXPECT_EQ(loaded.m_instrument.m_nMode, 2);
    EXPECT_EQ(loaded.m_instrument.m_strGroupStr, QStringLiteral("Banks"));
    EXPECT_EQ(loaded.m_instrument.m_members, (std::vector<QString>{"NWND", "ACME"}));
    EXPECT_EQ(loaded.m_customer.m_members, (std::vector<QString>{"ALF02"}));
    EXPECT_EQ(loaded.m_strDepoAccount, QStringLiteral("D-0001"));
    EXPECT_EQ(loaded.m_strBankAccount, QString());

    // The flag is switched on before saving, so that the missing UseFilter key below shows it was
    // left out on purpose and not merely zero.
    loaded.m_nUseFilter = 1;
    loaded.m_customer.m_nMode = 1;
    loaded.m_customer.m_strStr = QStringLiteral("BET01");
    loaded.m_strBankAccount = QStringLiteral("B-0002");
    // A null key name makes WritePrivateProfileStringA delete the whole section, so each key found
    // afterwards was written by SaveSettings.
    ASSERT_TRUE(WritePrivateProfileStringA("Other", nullptr, nullptr, profile.c_str()));
    loaded.SaveSettings("Other");
    // The default "<absent>" separates a key that was not written from one written with an empty
    // value. InstrumentStr is empty at this point and must still be present.
    for (const char* key : {"InstrumentMode", "InstrumentStr", "InstrumentListingStr", "InstrumentGroupStr",
                            "CustomerMode", "CustomerStr", "CustomerGroupStr", "DepoAccount", "BankAccount"})
        EXPECT_NE(ReadProfileString(QStringLiteral("Other"), QString::fromLatin1(key), QStringLiteral("<absent>")),
                  QStringLiteral("<absent>"))
            << key;
    EXPECT_EQ(ReadProfileString(QStringLiteral("Other"), QStringLiteral("UseFilter"), QStringLiteral("<absent>")),
              QStringLiteral("<absent>"));
    CIssueCustomerFilter again;
    again.LoadSettings("Other");
    EXPECT_EQ(again.m_instrument.m_nMode, 2);
    EXPECT_EQ(again.m_customer.m_nMode, 1);
    EXPECT_EQ(again.m_customer.m_strStr, QStringLiteral("BET01"));
    EXPECT_EQ(again.m_strBankAccount, QStringLiteral("B-0002"));
    EXPECT_EQ(again.m_nUseFilter, 0);

    // Reset clears both sections and keeps the accounts and the use flag.
    again.m_nUseFilter = 1;
    again.Reset();
    EXPECT_EQ(again.m_instrument.m_nMode, 0);
    EXPECT_EQ(again.m_customer.m_nMode, 0);
    EXPECT_EQ(again.m_strBankAccount, QStringLiteral("B-0002"));
    EXPECT_EQ(again.m_nUseFilter, 1);
}

// --- over the sandbox

class SettlPairSandboxTest : public SettlPairFixture<AssetsSandboxTest> {
protected:
    // Returns the id of the new row, which ChangeRow and DeleteRow need later. The check is an
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value;
    // after a failed insert the test goes on.
    std::uint32_t AddPair(const char* firm, const char* pair, const char* depoNum, const char* bankNum,
                          const char* depoAccounts = "A")
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(sandbox.Exchange().InsertRow("SettlPair",
                                                 {{"firm_name", firm},
                                                  {"settl_pair", pair},
                                                  {"depo_code", "DEPO"},
                                                  {"depo_num", depoNum},
                                                  {"bank_code", "BANK"},
                                                  {"bank_num", bankNum},
                                                  {"curr_code", "USD"},
                                                  {"depo_accounts", depoAccounts},
                                                  {"bank_accounts", "A"},
                                                  {"settl_type", "D"}},
                                                 &id, &error))
            << error;
        return id;
    }
    // Asks whether a row should precede the one before it, not whether neighbours are strictly
    // ascending, so equal neighbours pass. A list of no rows or one row counts as sorted, as the
    // loop starts at 1.
    static bool Sorted(const std::vector<CSPItem>& rows, SPSortOrder order)
    {
        for (std::size_t i = 1; i < rows.size(); ++i)
            if (SPBefore(rows[i].m_buf, rows[i - 1].m_buf, order))
                return false;
        return true;
    }
};

TEST_F(SettlPairSandboxTest, ThePairListFollowsTheSettlPairRowsLive)
{
    WholeTable<CSPViewDO> view(registry);
    ASSERT_TRUE(WaitUntil([&] { return view.IsSynchronized() && view.GetCount() == 4; }));
    EXPECT_EQ(PairsOf(view.Rows()), (QStringList{"ALF01", "ALF02", "BET01", "GAM01"}));
    // A copy, because the rows of the view change when later inserts and deletes arrive.
    const CSPItem first = view.Rows().front();
    EXPECT_EQ(first.m_buf.firm_name, QStringLiteral("ALFA"));
    EXPECT_EQ(first.m_buf.depo_num, QStringLiteral("D-0001"));
    EXPECT_EQ(first.m_buf.bank_num, QStringLiteral("B-0001"));
    EXPECT_EQ(first.m_buf.curr_code, QStringLiteral("USD"));
    EXPECT_EQ(first.m_buf.settl_type, 'D');

    const std::uint32_t added = AddPair("ALFA", "ALF00", "D-0009", "B-0009");
    AddPair("ALFA", "NONE1", "D-0008", "B-0008", "NON");
    // Two rows were added but the count goes from 4 to 5: the "NON" pair is not admitted.
    ASSERT_TRUE(WaitUntil([&] { return view.GetCount() == 5; }));
    EXPECT_EQ(PairsOf(view.Rows()).front(), QStringLiteral("ALF00"));
    std::string error;
    ASSERT_TRUE(sandbox.Exchange().ChangeRow("SettlPair", added, {{"settl_pair", "ZED01"}}, &error)) << error;
    // The change touches just the pair text, so the move from the front to the back shows that a
    // row is placed anew when its sort key changes.
    ASSERT_TRUE(WaitUntil([&] { return PairsOf(view.Rows()).back() == QStringLiteral("ZED01"); }));
    ASSERT_TRUE(sandbox.Exchange().DeleteRow("SettlPair", added, &error)) << error;
    ASSERT_TRUE(WaitUntil([&] { return view.GetCount() == 4; }));
    // Checked last, after the change and the delete sent later than this pair have been seen, so
    // that its absence is not merely a late arrival.
    EXPECT_FALSE(PairsOf(view.Rows()).contains(QStringLiteral("NONE1")));
}

// The page's side of the pair list: the focus notices of its list.
class SettlPairListHost : public Window {
public:
    SettlPairListHost()
    {
        // The row number travels in the WPARAM; the LPARAM is not used.
        MapMessage(WM_FE_SELCHANGED, [this](WPARAM row, LPARAM) -> LRESULT {
            notices.push_back(static_cast<int>(row));
            return 0;
        });
    }
    std::vector<int> notices;
};

TEST_F(SettlPairSandboxTest, AfterEveryReplicationBatchTheListAnnouncesItsFocusedPair)
{
    WholeTable<CSPViewDO> view(registry);
    ASSERT_TRUE(WaitUntil([&] { return view.IsSynchronized() && view.GetCount() == 4; }));
    SettlPairListHost host;
    ASSERT_TRUE(host.Create(QStringLiteral("SettlPairListHost"), QStringLiteral("pairs"), WS_OVERLAPPEDWINDOW,
                            RECT{40, 40, 340, 240}, nullptr));
    CFEListWnd list(0);
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{0, 0, 300, 200}, &host, 1002));
    list.AttachData(&view);
    list.SelectRowById(view.GetItemId(1));
    // Selecting a row may leave posted messages behind. They are drained before the view gets its
    // list window and the notices are cleared, so that what is heard afterwards stems from the new
    // pair.
    ASSERT_TRUE(WaitUntil([&] { return PendingPostCount() == 0; }));
    view.SetListWindow(&list);
    host.notices.clear();
    const int focus = list.GetFocusRow();

    // Placed after the focused pair: the list itself has nothing to tell.
    AddPair("ALFA", "ZED01", "D-0009", "B-0009");
    // The focused row is number 1 and ZED01 lands behind it, so the focus index does not shift.
    // The notice awaited here must therefore come from the view, which tells its list window at
    // the end of a batch.
    ASSERT_TRUE(WaitUntil([&] { return !host.notices.empty(); }));
    EXPECT_EQ(host.notices.back(), list.GetFocusRow()) << "focus before: " << focus;
    EXPECT_EQ(view.GetCount(), 5);

    // The view lets go of the list before the list's window is destroyed, and the child window
    // goes before its parent.
    view.SetListWindow(nullptr);
    list.DestroyWindow();
    host.DestroyWindow();
}

TEST_F(SettlPairSandboxTest, TheFiltersCustomerGroupAndDepoAccountNarrowThePairs)
{
    g_CustGroup = {CItemGroup{QStringLiteral("Funds"), 1, {QStringLiteral("ALF02"), QStringLiteral("GAM01")}}};
    // BET02 shares the depo account D-0001 with ALF01 and ALF02 but belongs to another firm, so
    // the case with only a depo account has to find three pairs across firms.
    AddPair("BETA", "BET02", "D-0001", "B-0077");
    WholeTable<CSPViewDO> view(registry);
    ASSERT_TRUE(WaitUntil([&] { return view.IsSynchronized() && view.GetCount() == 5; }));

    const struct {
        const char* what;
        int customerMode;
        const char* customer;
        const char* depo;
        const char* bank;
        QStringList pairs;
    } cases[] = {
        {"a group keeps its members", 2, "", "", "", {"ALF02", "GAM01"}},
        {"a depo account with no bank account", 0, "", "D-0001", "", {"ALF01", "ALF02", "BET02"}},
        {"depo and bank accounts", 0, "", "D-0001", "B-0011", {"ALF02"}},
        {"one customer", 1, "BET01", "", "", {"BET01"}},
        {"a group and a depo account", 2, "", "D-0003", "", {"GAM01"}},
        {"everything", 0, "", "", "", {"ALF01", "ALF02", "BET01", "BET02", "GAM01"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CIssueCustomerFilter filter;
        filter.m_customer.m_nMode = c.customerMode;
        filter.m_customer.m_strStr = QString::fromLatin1(c.customer);
        filter.m_customer.m_strGroupStr = QStringLiteral("Funds");
        // Resolving needs the group's name, so it follows that assignment. The name is set in each
        // case, but it counts only in customer mode 2.
        filter.ResolveCustomerGroup();
        filter.m_strDepoAccount = QString::fromLatin1(c.depo);
        filter.m_strBankAccount = QString::fromLatin1(c.bank);
        view.SetFilter(filter);
        view.Reopen();
        // After Reopen the rows may for a while be the old ones or incomplete, so the wait asks
        // for synchronization and the expected rows together. If it times out, the pairs actually
        // held are printed.
        EXPECT_TRUE(WaitUntil([&] { return view.IsSynchronized() && PairsOf(view.Rows()) == c.pairs; }))
            << PairsOf(view.Rows()).join(QLatin1Char(',')).toStdString();
    }
}

TEST_F(SettlPairSandboxTest, AHeaderClickWhileTheExchangeInsertsPairsLeavesTheListSorted)
{
    WholeTable<CSPViewDO> view(registry);
    ASSERT_TRUE(WaitUntil([&] { return view.IsSynchronized() && view.GetCount() == 4; }));
    constexpr int kAdded = 120;
    // Written by the inserting thread and read by the clicking loop, hence atomic.
    std::atomic<bool> done{false};
    std::thread exchange([&] {
        for (int i = 0; i < kAdded; ++i) {
            // 37 and 120 have no common factor, so i * 37 % 120 yields each number from 0 to 119
            // once, in scattered order: 0, 37, 74, 111, 28 and so on. Pairs and bank accounts are
            // thus distinct and land all over the list, while the depo accounts repeat over seven
            // values and give column 1 many ties.
            const std::string n = std::to_string((i * 37) % kAdded);
            AddPair("ALFA", ("P" + n).c_str(), ("D" + std::to_string(i % 7)).c_str(), ("B" + n).c_str());
        }
        done = true;
    });
    const int columns[] = {-1, 0, 1, 2};
    // Runs until the inserts are done, but for at least eight clicks, two rounds of the four
    // columns, should the other thread finish early. Since both indexes follow the click number,
    // columns -1 and 1 come with mode 0 and columns 0 and 2 with mode 1.
    for (int click = 0; !done || click < 8; ++click) {
        ApplySPHeaderSort(columns[click % 4], click % 2);
        view.Resort();
        QCoreApplication::processEvents();
    }
    // The thread is joined before the next ASSERT: a failing one returns from the test, and
    // destroying a std::thread that is still joinable ends the process.
    exchange.join();
    ASSERT_TRUE(WaitUntil([&] { return view.GetCount() == 4 + kAdded; }));
    // The last click was followed by a Resort, so the view's order must equal the header's, and
    // rows that arrived after it must have been placed by that same order.
    EXPECT_TRUE(Sorted(view.Rows(), view.Order()));
    EXPECT_EQ(view.Order(), GetSPSortOrder());
}

}  // namespace
