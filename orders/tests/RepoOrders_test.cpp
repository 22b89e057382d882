// The repo order lists' data over the sandbox and over rows made by hand: each kind's table object keeps
// exactly its kind and, with the filter on, the rows the filter passes; an update that moves a row to
// another kind or out of the filter leaves no stale row; a repo order sent to the exchange arrives live;
// the cells ("---->", "GROUP", "Any", the "RPT" exchange of the two day counts), the export, the sort, the
// default commands, the short quantities and the fresh colour.
#include "orders/RepoOrderFilter.h"
#include "orders/tests/RepoOrderTestSupport.h"

#include "link/Transactions.h"
#include "link/tests/TransactionTestSupport.h"
#include "tables/DataDriver.h"
#include "tables/ExchangeClock.h"
#include "tables/tests/BackServTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace repo_order_test {
namespace {

// Tests the four kinds' table objects and the repo order item beneath them in two ways. The first
// tests open tables on the sandbox exchange, change, delete or send orders there and wait for the
// lists to follow, because updates arrive asynchronously. The later ones build rows with RepoRow
// and insert them under a table lock or use them without a table, which fixes the exact values.
// Filters are handed over by pointer and detached before they go out of scope. Sort states, colour
// time, abbreviation flag and table services are global, and the fixture or the test restores
// them.
std::set<int> IdSet(const std::vector<int>& ids) { return {ids.begin(), ids.end()}; }

class RepoOrdersTest : public RepoSandboxTest {
protected:
    std::string ChangeRow(std::uint32_t id, const CellTexts& cells)
    {
        std::string error;
        EXPECT_TRUE(Exchange().ChangeRow("RepoQuotes", id, cells, &error)) << error;
        return error;
    }
    // A repo order of ALFA@trader1 sent as the repo order page sends it; the reply's id or 0.
    std::uint32_t SendRepoOrder(char kind, const char* issue, const char* qty)
    {
        // Zero-initialised, so a field not set below goes out as zero rather than as leftover
        // memory.
        MsgRepoOrder o{};
        o.msg_action = 'N';
        o.firmID = 1;
        SetText(o.firm_name, "ALFA");
        SetText(o.wks, "trader1");
        o.repo_action = kind;
        SetText(o.issue_name, issue);
        SetText(o.list_issues, "");
        SetDecimal(o.qty, kBcdQuantity, qty);
        SetDecimal(o.volume, kBcdMoney, "0");
        SetText(o.payment_currency, "USD");
        SetDecimal(o.rate, kBcdRepoRate, "3.75");
        SetDecimal(o.haircut, kBcdRepoRate, "1.5");
        o.repo_days = 7;
        SetText(o.settl_pair, "ALF01");
        SetText(o.dcc, "PVD");
        o.delivery_days = 0;
        SetText(o.memo, "live");
        o.leave = 65000;
        o.non_standart = ' ';
        Record record;
        EXPECT_EQ(ComposeMsgRepoOrder(o, record.r), kResultOk);
        record.r.type = kMsgTypeRepoOrder;
        MsgTransactionReply reply{};
        std::string error;
        const bool sent = backserv_test::SendTransaction(record.r, reply, error);
        EXPECT_TRUE(sent) << error;
        // A failed send and a reply with a nonzero status both come back as 0, so callers need a
        // single check of the id.
        return sent && reply.status == 0 ? reply.id : 0;
    }
};

TEST_F(RepoOrdersTest, EachKindsTableKeepsExactlyItsOrdersAndWithTheFilterOnlyThoseItPasses)
{
    WholeTable<CBorrowMoneyDataObject> borrowMoney(registry);
    WholeTable<CLendMoneyDataObject> lendMoney(registry);
    WholeTable<CBorrowSecurDataObject> borrowSecur(registry);
    WholeTable<CLendSecurDataObject> lendSecur(registry);
    for (CFEDataObject* table :
         std::initializer_list<CFEDataObject*>{&borrowMoney, &lendMoney, &borrowSecur, &lendSecur})
        table->Reopen();
    ASSERT_TRUE(WaitUntil([&] {
        return borrowMoney.IsSynchronized() && lendMoney.IsSynchronized() && borrowSecur.IsSynchronized() &&
               lendSecur.IsSynchronized();
    }));
    // The four lists share no id and together hold 1 to 9: the kind alone decides where an order
    // goes.
    EXPECT_EQ(IdSet(Ids(borrowMoney)), (std::set<int>{2, 3})) << "'5' only in borrow money";
    EXPECT_EQ(IdSet(Ids(lendMoney)), (std::set<int>{4, 5}));
    EXPECT_EQ(IdSet(Ids(borrowSecur)), (std::set<int>{1, 7, 9}));
    EXPECT_EQ(IdSet(Ids(lendSecur)), (std::set<int>{6, 8}));
    EXPECT_EQ(borrowMoney.GetTableName(), QStringLiteral("RepoQuotes"));
    EXPECT_EQ(borrowMoney.GetColorFolder(), 77);

    // The filter is asked only while it is on, and a change of it takes effect by the reopening.
    CRepoOrderFilter filter(kRepoSecurKind);
    filter.m_instrument.m_nMode = 1;
    filter.m_instrument.m_strStr = QStringLiteral("NWND");
    // m_nUseFilter is still 0, so the mode and the text set above have no effect although the
    // filter is attached.
    borrowSecur.SetFilter(&filter);
    borrowSecur.Refilter();
    ASSERT_TRUE(WaitUntil([&] { return borrowSecur.IsSynchronized(); }));
    EXPECT_EQ(IdSet(Ids(borrowSecur)), (std::set<int>{1, 7, 9})) << "the filter is off";
    filter.m_nUseFilter = 1;
    borrowSecur.Refilter();
    ASSERT_TRUE(WaitUntil([&] { return IdSet(Ids(borrowSecur)) == std::set<int>{1, 9}; }))
        << "the two group orders that list NWND; GULD28 is out";
    // Mode 3 tests against a named group. The group is defined before ExpandGroup, which works
    // from its name; order 7, on GULD28, is inside Metals, while orders 1 and 9 list NWND and
    // fail.
    g_IssueGroup = {CItemGroup{QStringLiteral("Metals"), 1, {QStringLiteral("GULD28")}}};
    filter.m_instrument.m_nMode = 3;
    filter.m_instrument.m_strGroupStr = QStringLiteral("Metals");
    filter.m_instrument.ExpandGroup();
    borrowSecur.Refilter();
    ASSERT_TRUE(WaitUntil([&] { return IdSet(Ids(borrowSecur)) == std::set<int>{7}; }))
        << "a group order with instruments outside the group is out";
    // The filter is declared after the table and destroyed before it, so the table has to let go
    // of the pointer first.
    borrowSecur.SetFilter(nullptr);
}

TEST_F(RepoOrdersTest, AnUpdateMovesARowToItsNewKindOrOutOfTheFilterAndLeavesNoStaleRow)
{
    WholeTable<CBorrowMoneyDataObject> borrowMoney(registry);
    WholeTable<CLendMoneyDataObject> lendMoney(registry);
    CRepoOrderFilter filter;
    filter.m_nUseFilter = 1;
    filter.m_instrument.m_nMode = 1;
    filter.m_instrument.m_strStr = QStringLiteral("ACME");
    // Attached before the table opens, so the first load is already filtered; the borrowing table
    // has no filter.
    lendMoney.SetFilter(&filter);
    OpenLive(borrowMoney);
    OpenLive(lendMoney);
    ASSERT_EQ(IdSet(Ids(borrowMoney)), (std::set<int>{2, 3}));
    ASSERT_EQ(IdSet(Ids(lendMoney)), (std::set<int>{4})) << "the group order lists ACME; BOND26 is out";

    // Row 3 (ACME) turns from borrowing into lending money.
    ChangeRow(3, {{"repo_action", "6"}});
    // The two tables follow the change separately, so the wait is for both at once: gone from one
    // list and present in the other.
    ASSERT_TRUE(WaitUntil([&] {
        return IdSet(Ids(borrowMoney)) == std::set<int>{2} && IdSet(Ids(lendMoney)) == std::set<int>{3, 4};
    }));
    // Row 4 drops ACME from its list: out of the filter, out of the list.
    ChangeRow(4, {{"list_issues", "NWND,BOND26"}});
    ASSERT_TRUE(WaitUntil([&] { return IdSet(Ids(lendMoney)) == std::set<int>{3}; }));
    // And back into borrowing: the lending list keeps nothing of it.
    ChangeRow(3, {{"repo_action", "5"}});
    // Order 4 is still filtered out, so with order 3 gone the lending list has to be empty.
    ASSERT_TRUE(WaitUntil([&] {
        return IdSet(Ids(borrowMoney)) == std::set<int>{2, 3} && Ids(lendMoney).empty();
    }));
    std::string error;
    ASSERT_TRUE(Exchange().DeleteRow("RepoQuotes", 2, &error)) << error;
    ASSERT_TRUE(WaitUntil([&] { return IdSet(Ids(borrowMoney)) == std::set<int>{3}; }));
    lendMoney.SetFilter(nullptr);
}

TEST_F(RepoOrdersTest, ARepoOrderSentToTheExchangeArrivesLiveInItsKindsListAsTheUsersOwn)
{
    WholeTable<CLendSecurDataObject> lendSecur(registry);
    WholeTable<CBorrowSecurDataObject> borrowSecur(registry);
    OpenLive(lendSecur);
    OpenLive(borrowSecur);
    // The count before sending shows later that the order did not also land in the other kind's
    // list.
    const std::size_t borrowed = borrowSecur.Rows().size();
    const std::uint32_t id = SendRepoOrder('2', "ACME", "40000");
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(WaitUntil([&] { return lendSecur.FindIndexById(static_cast<int>(id)) >= 0; }));
    EXPECT_EQ(borrowSecur.Rows().size(), borrowed);
    ASSERT_TRUE(lendSecur.SelectItem(lendSecur.FindIndexById(static_cast<int>(id))));
    QString text;
    lendSecur.GetDisplayText(0, text);
    EXPECT_EQ(text, QStringLiteral("---->"));
    lendSecur.GetDisplayText(2, text);
    EXPECT_EQ(text, QStringLiteral("40 T"));
    lendSecur.GetDisplayText(1, text);
    EXPECT_EQ(text, QStringLiteral("3.75"));
    EXPECT_EQ(lendSecur.GetDefaultCommand(), kCmdRepoOrderPage);
    EXPECT_EQ(lendSecur.Current().memo, QStringLiteral("live"));
}

TEST_F(RepoOrdersTest, RowsAreFreshForTheColourTimeByTheExchangeClockAndDrawnInColour17)
{
    quote_test::NumberedColors colours;
    SetTableServices(&colours);
    // Set before the table opens, since rows get their fresh flag from it as they arrive.
    g_repoColorTime = 600;
    WholeTable<CBorrowSecurDataObject> borrowSecur(registry);
    OpenLive(borrowSecur);
    // The clock stands at 10:10: row 9 (10:01) arrived within ten minutes, row 7 (09:45) did not.
    const int nine = borrowSecur.FindIndexById(9);
    const int seven = borrowSecur.FindIndexById(7);
    ASSERT_GE(nine, 0);
    ASSERT_GE(seven, 0);
    // Order 9 is 540 seconds old and within 600; order 7, from 09:45, is 1500 seconds old.
    EXPECT_EQ(borrowSecur.GetRowTextColor(nine), 77017u);
    EXPECT_EQ(borrowSecur.GetRowTextColor(seven), 77005u);
    // RefreshFreshFlags returns whether it changed a flag, and with the clock unmoved and the same
    // limit it finds none.
    EXPECT_FALSE(borrowSecur.RefreshFreshFlags(600)) << "nothing changed";
    // From 10:01 to 10:11:01 is 601 seconds, one past the limit.
    TestClock() = At(10, 11, 1);
    EXPECT_TRUE(borrowSecur.RefreshFreshFlags(600));
    EXPECT_EQ(borrowSecur.GetRowTextColor(nine), 77005u);
    // Order 7 is now 1561 seconds old, inside 3600, so a flag can come back as well as go.
    EXPECT_TRUE(borrowSecur.RefreshFreshFlags(3600)) << "a longer colour time makes them fresh again";
    EXPECT_EQ(borrowSecur.GetRowTextColor(seven), 77017u);
    SetTableServices(&services);
}

// --- rows made by hand

TEST_F(RepoOrdersTest, CellsShowTheOwnFirmTheGroupAndARptOrdersDaysExchanged)
{
    // The arrow in column 0 depends on the firm name matching the login name, so the login is
    // fixed here.
    g_strLoginName1.Set(QStringLiteral("ALFA"));
    CRepoOrderItem rpt = RepoRow(11, '5', "ALFA");
    // For an RPT order the two day counts trade places on display: column 3 takes delivery_days,
    // 90, and column 8 repo_days, 12.
    rpt.dcc = QStringLiteral("RPT");
    rpt.repo_days = 12;
    rpt.delivery_days = 90;
    SetRepoDecimal(rpt.rate, kBcdPercent, "4.125");
    SetRepoDecimal(rpt.haircut, kBcdPercent, "2");
    SetRepoDecimal(rpt.volume, kBcdMoney, "2500000.5");
    rpt.payment_currency = QStringLiteral("USD");
    // Decimals are rounded to two places, so 4.125 reads 4.13, and amounts get their thousands
    // grouped.
    const struct {
        int column;
        const char* text;
    } cells[] = {{0, "---->"}, {1, "4.13"},  {2, "2 500 000.50"}, {3, "90"}, {4, "2.00"},
                 {5, "USD"},   {6, "RPT"}, {7, "NWND"},           {8, "12"}};
    for (const auto& cell : cells) {
        QString text;
        rpt.GetColumnText(cell.column, text);
        EXPECT_EQ(text, QString::fromLatin1(cell.text)) << cell.column;
    }
    QString untouched = QStringLiteral("kept");
    // Columns run from 0 to 8; for this number past the end the caller's text is left untouched.
    rpt.GetColumnText(9, untouched);
    EXPECT_EQ(untouched, QStringLiteral("kept"));

    // 255 is any day; a plain order shows its fields where they are and its regime as days when it has
    // no code.
    rpt.repo_days = 255;
    rpt.delivery_days = 255;
    // An empty issue name with a list makes it a group order. Without a regime code, column 6
    // falls back to delivery_days, 2, which column 8 shows too.
    CRepoOrderItem plain = RepoRow(12, '5', "BETA", "", "NWND, ACME");
    plain.dcc.clear();
    plain.repo_days = 14;
    plain.delivery_days = 2;
    const struct {
        const CRepoOrderItem* row;
        int column;
        const char* text;
    } more[] = {{&rpt, 3, "Any"}, {&rpt, 8, "Any"}, {&plain, 0, "BETA"}, {&plain, 3, "14"},
                {&plain, 6, "2"},  {&plain, 7, "GROUP"}, {&plain, 8, "2"}};
    for (const auto& cell : more) {
        QString text;
        cell.row->GetColumnText(cell.column, text);
        EXPECT_EQ(text, QString::fromLatin1(cell.text)) << cell.row->id << ":" << cell.column;
    }
}

TEST_F(RepoOrdersTest, TheExportCarriesEveryFieldARptOrdersDaysExchangedAndAGroupsList)
{
    CRepoOrderItem rpt = RepoRow(21, '1', "GAMMA", "ACME");
    rpt.dcc = QStringLiteral("RPT");
    rpt.repo_days = 12;
    rpt.delivery_days = 90;
    SetRepoDecimal(rpt.qty, kBcdQuantity, "12000");
    SetRepoDecimal(rpt.rate, kBcdPercent, "3.5");
    rpt.memo = QStringLiteral("term");
    CRepoOrderItem group = RepoRow(22, '6', "BETA", "", "NWND,ACME,BOND26");
    group.repo_days = 30;
    group.delivery_days = 1;

    CDataDriver exported;
    rpt.ExportRecord(exported, 0);
    EXPECT_EQ(exported.TableName(), QStringLiteral("RepoQuotes"));
    ASSERT_EQ(exported.GetColumnCount(), 21);
    // Names and positions are both fixed, so a field added or moved in the export has to be
    // followed here.
    const char* const names[] = {"id", "moment", "firmID", "firm_name", "wks", "repo_action", "issue_name",
                                 "list_issues", "qty", "volume", "payment_currency", "rate", "haircut", "repo_days",
                                 "settl_pair", "dcc", "delivery_days", "memo", "leave", "non_standart", "status"};
    for (int i = 0; i < 21; ++i) {
        QString name;
        exported.GetColumnName(i, name);
        EXPECT_EQ(name, QString::fromLatin1(names[i])) << i;
    }
    const auto intCell = [](const CDataDriver& c, const char* column) {
        // Starts at -1, a value that none of the checks expects, so a failed read does not pass.
        std::int32_t value = -1;
        c.GetInt(0, c.FindColumn(QString::fromLatin1(column)), value);
        return value;
    };
    // Exchanged as on screen: stored repo_days 12 and delivery_days 90 leave as 90 and 12.
    EXPECT_EQ(intCell(exported, "repo_days"), 90);
    EXPECT_EQ(intCell(exported, "delivery_days"), 12);
    // The kind leaves as its character code, 49 for '1'.
    EXPECT_EQ(intCell(exported, "repo_action"), '1');
    EXPECT_EQ(exported.GetCellText(0, exported.FindColumn(QStringLiteral("memo"))), QStringLiteral("term"));
    std::uint8_t qty[8] = {};
    ASSERT_EQ(exported.GetBCD(0, exported.FindColumn(QStringLiteral("qty")), qty, kBcdQuantity), 1);
    EXPECT_EQ(CompareBcd(qty, kBcdQuantity, rpt.qty, kBcdQuantity), 0);
    EXPECT_EQ(exported.GetColumnProperty(1, exported.FindColumn(QStringLiteral("rate"))), 0x80004);

    CDataDriver groupExport;
    group.ExportRecord(groupExport, 0);
    EXPECT_EQ(groupExport.GetCellText(0, groupExport.FindColumn(QStringLiteral("list_issues"))),
              QStringLiteral("NWND,ACME,BOND26"));
    EXPECT_EQ(intCell(groupExport, "repo_days"), 30) << "only a RPT order is exchanged";
    EXPECT_EQ(intCell(groupExport, "delivery_days"), 1);
}

TEST_F(RepoOrdersTest, ASortColumnOrdersEqualValuesByMomentThenIdInBothDirections)
{
    WholeTable<CBorrowMoneyDataObject> rows(registry);
    // Rate 5 is shared by 3, 4 and 6, and 4 and 6 share the minute too, so the id has to decide
    // between them.
    const struct {
        int id;
        const char* rate;
        int minute;
    } made[] = {{3, "5", 30}, {4, "5", 10}, {5, "6", 20}, {6, "5", 10}, {7, "4.5", 0}};
    {
        TableLock lock(rows.LockRows());
        for (const auto& m : made) {
            CBorrowMoneyItem row;
            // RepoRow returns the base item, so just the base part of the kind's own type is
            // assigned.
            static_cast<CRepoOrderItem&>(row) = RepoRow(m.id, '5');
            row.moment = At(10, m.minute, 0);
            SetRepoDecimal(row.rate, kBcdPercent, m.rate);
            rows.InsertItem(row);
        }
    }
    // The third argument is 1 for descending. The rate alone is reversed: 6 comes first, then the
    // rate 5 rows at 10:10, 10:10 and 10:30, then 4.5.
    SetRepoSortState(kRepoBorrowMoney, 1, 1);  // Rate, descending
    rows.Resort();
    EXPECT_EQ(Ids(rows), (std::vector<int>{5, 4, 6, 3, 7})) << "equal rates by moment ascending, then id";
    SetRepoSortState(kRepoBorrowMoney, 1, 0);
    rows.Resort();
    EXPECT_EQ(Ids(rows), (std::vector<int>{7, 4, 6, 3, 5}));
    SetRepoSortState(kRepoBorrowMoney, -1, 0);
    rows.Resort();
    EXPECT_EQ(Ids(rows), (std::vector<int>{7, 4, 6, 5, 3})) << "no column: by moment";
    EXPECT_EQ(GetRepoSortState(kRepoLendMoney).column, -1) << "each kind sorts on its own";
}

TEST_F(RepoOrdersTest, EverySortColumnIsAStrictWeakOrder)
{
    std::vector<CRepoOrderItem> made;
    // The small remainders repeat values across the rows, so the comparison often meets ties and
    // has to go on to its next key.
    for (int i = 0; i < 12; ++i) {
        CRepoOrderItem row = RepoRow(100 + i, '1', i % 2 ? "BETA" : "ALFA", i % 3 ? "NWND" : "ACME");
        row.moment = At(10, i % 4, 0);
        SetRepoDecimal(row.rate, kBcdPercent, i % 3 ? "4.5" : "5");
        SetRepoDecimal(row.qty, kBcdQuantity, i % 5 ? "1000" : "20");
        row.repo_days = static_cast<std::uint16_t>(i % 3);
        row.delivery_days = i % 4;
        row.dcc = i % 2 ? QString() : QStringLiteral("PVD");
        made.push_back(row);
    }
    // The loops go past what a list offers: -1 for no column, 9 beyond the last one, and direction
    // 0. The comparison has to stay consistent there too, since sorting with an inconsistent one
    // is undefined.
    for (bool securities : {false, true})
        for (int column = -1; column <= 9; ++column)
            for (int direction : {-1, 0, 1}) {
                SCOPED_TRACE(testing::Message() << column << "/" << direction << "/" << securities);
                // The comparison reads the sort state from the rows themselves, so the whole
                // vector gets the same state before comparing.
                for (auto& row : made)
                    row.order = CRepoSortState{column, direction, securities};
                for (const auto& a : made) {
                    EXPECT_FALSE(RepoOrderLess(a, a));
                    for (const auto& b : made) {
                        if (a.id != b.id) {
                            // Exactly one of two different orders comes first; the id as last key
                            // leaves no two equal.
                            EXPECT_NE(RepoOrderLess(a, b), RepoOrderLess(b, a)) << a.id << "," << b.id;
                        }
                        for (const auto& c : made) {
                            if (RepoOrderLess(a, b) && RepoOrderLess(b, c)) {
                                EXPECT_TRUE(RepoOrderLess(a, c)) << a.id << "<" << b.id << "<" << c.id;
                            }
                        }
                    }
                }
            }
    // The securities lists' column 2 is the quantity they show.
    CRepoOrderItem small = made[0];
    CRepoOrderItem large = made[1];
    small.order = large.order = CRepoSortState{2, 1, true};
    EXPECT_TRUE(RepoOrderLess(small, large));
}

TEST_F(RepoOrdersTest, ADoubleClickOpensTheRepoOrderPageForOwnAndRptOrdersElseTheRepoReportPage)
{
    WholeTable<CLendMoneyDataObject> rows(registry);
    CLendMoneyItem own;
    static_cast<CRepoOrderItem&>(own) = RepoRow(1, '6', "ALFA");
    CLendMoneyItem otherPvd;
    static_cast<CRepoOrderItem&>(otherPvd) = RepoRow(2, '6', "BETA");
    CLendMoneyItem otherRpt;
    static_cast<CRepoOrderItem&>(otherRpt) = RepoRow(3, '6', "BETA");
    otherRpt.dcc = QStringLiteral("RPT");
    {
        TableLock lock(rows.LockRows());
        for (const CLendMoneyItem* row : {&own, &otherPvd, &otherRpt})
            rows.InsertItem(*row);
    }
    const struct {
        int id;
        int command;
    } cases[] = {{1, kCmdRepoOrderPage}, {2, kCmdRepoReportPage}, {3, kCmdRepoOrderPage}};
    for (const auto& c : cases) {
        // The default command is asked of the current row, so the row is selected first. Own firm
        // or RPT gives the order page; order 2 is neither.
        ASSERT_TRUE(rows.SelectItem(rows.FindIndexById(c.id)));
        EXPECT_EQ(rows.GetDefaultCommand(), c.command) << c.id;
    }
    EXPECT_EQ(rows.FindByPrefix(QStringLiteral("A"), 0), -1) << "repo orders have no key text";
}

TEST_F(RepoOrdersTest, SecuritiesQuantitiesAreShortUnlessUseAbbreviationAsksForThemInFull)
{
    WholeTable<CLendSecurDataObject> secur(registry);
    WholeTable<CLendMoneyDataObject> money(registry);
    // Whole millions and whole thousands shorten to M and T; 12345 is neither and stays in full,
    // so no digits are lost.
    const char* const quantities[] = {"5000000", "12000", "12345"};
    {
        TableLock lock(secur.LockRows());
        for (int i = 0; i < 3; ++i) {
            CLendSecurItem row;
            static_cast<CRepoOrderItem&>(row) = RepoRow(i + 1, '2');
            row.moment = At(10, i, 0);
            SetRepoDecimal(row.qty, kBcdQuantity, quantities[i]);
            SetRepoDecimal(row.volume, kBcdMoney, "1000");
            secur.InsertItem(row);
        }
        CLendMoneyItem row;
        static_cast<CRepoOrderItem&>(row) = RepoRow(9, '6');
        SetRepoDecimal(row.qty, kBcdQuantity, "5000000");
        SetRepoDecimal(row.volume, kBcdMoney, "1234567.8");
        money.InsertItem(row);
    }
    const struct {
        int use;
        const char* texts[3];
    } cases[] = {{0, {"5 M", "12 T", "12345"}}, {1, {"5000000", "12000", "12345"}}};
    for (const auto& c : cases) {
        // The flag is read when the text is made, so rows already in the table follow it without
        // being inserted again.
        g_quoteUseAbbreviation = c.use;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(secur.SelectItem(secur.FindIndexById(i + 1)));
            QString text;
            secur.GetDisplayText(2, text);
            EXPECT_EQ(text, QString::fromLatin1(c.texts[i])) << c.use << ":" << i;
            QString key;
            // Cell 6 carries the same text as the shown quantity, so it changes with the flag.
            secur.GetCellText(6, key);
            EXPECT_EQ(key, text);
        }
    }
    ASSERT_TRUE(money.SelectItem(0));
    QString amount;
    // The volume, not the quantity of 5000000, is what column 2 shows here.
    money.GetDisplayText(2, amount);
    EXPECT_EQ(amount, QStringLiteral("1 234 567.80")) << "the money lists show the amount";
    // The x shows that the call clears the text for an order with no instrument list.
    QString list = QStringLiteral("x");
    money.GetCellText(5, list);
    EXPECT_TRUE(list.isEmpty());
}

}  // namespace
}  // namespace repo_order_test
