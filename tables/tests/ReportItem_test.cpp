// The report record: where the user's firm stands and what each side sees, repo codes, list and
// field texts, the report order, row colours, the pending and confirmed tests and the export.
#include "tables/ConfirmedTrades.h"
#include "tables/PendingTrades.h"
#include "tables/ReportItem.h"

#include "link/Link.h"

#include "tables/tests/TradeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using trade_test::At;

// The user's firm for the length of a test.
class UserFirm {
public:
    // The member initialiser saves the old name before the body overwrites the global, and the
    // destructor puts it back, so a test that leaves early on a fatal assertion still hands the
    // old value to the next one.
    explicit UserFirm(const char* firm) : saved_(g_strLoginName1.Get()) { g_strLoginName1.Set(QString::fromLatin1(firm)); }
    ~UserFirm() { g_strLoginName1.Set(saved_); }

private:
    QString saved_;
};

// The two sides get different values (I01/C01, imemo/cmemo, B/S), so a text shows which block it
// was taken from. ComputeOwnership comes last because it compares the two names with the user: by
// default ("ALFA", "BETA") gives ownership 1 and ("BETA", "ALFA") gives 2. After a later change of
// name the ownership would have to be computed again.
CReportItem Report(const char* initiator, const char* confirmer, const char* user = "ALFA")
{
    CReportItem r;
    r.id = 17;
    r.issue_name = QStringLiteral("NWND");
    r.type = 'B';
    r.status = 1;
    r.init.initiator = 1;
    r.init.name = QString::fromLatin1(initiator);
    r.init.action = 'B';
    r.init.pair = QStringLiteral("I01");
    r.init.memo = QStringLiteral("imemo");
    r.init.wks = QStringLiteral("iwks");
    r.conf.name = QString::fromLatin1(confirmer);
    r.conf.action = 'S';
    r.conf.pair = QStringLiteral("C01");
    r.conf.memo = QStringLiteral("cmemo");
    r.conf.wks = QStringLiteral("cwks");
    r.trade_moment = At("2026/12/14 10:00");
    r.ComputeOwnership(QString::fromLatin1(user));
    return r;
}

QString Column(const CReportItem& r, int column)
{
    // The starting text tells a column that writes an empty string from one that leaves the
    // caller's text alone: the second would come back as "unchanged".
    QString text = QStringLiteral("unchanged");
    r.GetColumnText(column, nullptr, text);
    return text;
}

// Ownership is 1 when the user's firm initiated the report, 2 when it is the confirmer, 3 when it
// is on both sides and 0 when it is on neither.
TEST(ReportOwnership, SaysWhereTheUsersFirmStandsAndWhatItsSideSees)
{
    struct Case {
        const char* initiator;
        const char* confirmer;
        int ownership;
        const char* contra;
        const char* pair;
        char action;
        const char* status;  // of status 1
    };
    // In the second row ALFA is the confirmer: ownership 2, so the other side is BETA, the pair
    // and action come from the confirming block (C01, S), and status 1 reads ADV. The initiator
    // reads the same status as UNC; with both sides or neither the text is NEW. With both sides
    // the two pairs are joined, but the action is the initiator's.
    const Case cases[] = {
        {"ALFA", "BETA", 1, "BETA", "I01", 'B', "UNC"},
        {"BETA", "ALFA", 2, "BETA", "C01", 'S', "ADV"},
        {"ALFA", "ALFA", 3, "ALFA", "I01-C01", 'B', "NEW"},
        {"BETA", "GAMMA", 0, "", "", ' ', "NEW"},
        {"BETA", "BETA", 0, "", "", ' ', "NEW"},
        {"alfa", "BETA", 0, "", "", ' ', "NEW"},  // exact names
    };
    for (const Case& c : cases) {
        const CReportItem r = Report(c.initiator, c.confirmer);
        EXPECT_EQ(r.ownership, c.ownership) << c.initiator << "/" << c.confirmer;
        EXPECT_EQ(r.GetContraName(), QLatin1String(c.contra)) << c.initiator << "/" << c.confirmer;
        EXPECT_EQ(r.GetOwnPair(), QLatin1String(c.pair)) << c.initiator << "/" << c.confirmer;
        EXPECT_EQ(Column(r, 4), QLatin1String(c.pair)) << "the Customer cell";
        EXPECT_EQ(r.GetOwnAction(), c.action) << c.initiator << "/" << c.confirmer;
        EXPECT_EQ(Column(r, 3), QLatin1String(c.status)) << c.initiator << "/" << c.confirmer;
    }
}

// Action '1' reads BS to ALFA, who initiated, and LS to BETA and to the outsider GAMMA. Actions
// '1' and '2' mirror each other, as do '5' and '6'. Actions '4' and 0 have no code and give an
// empty text.
TEST(ReportRepoCode, DependsOnTheActionAndWhetherTheUserInitiated)
{
    struct Case {
        char action;
        const char* initiator;  // seen by the initiator
        const char* other;      // seen by the confirmer (and by both sides or none)
    };
    const Case cases[] = {
        {'1', "BS", "LS"}, {'2', "LS", "BS"}, {'3', "RS", "AS"}, {'5', "BM", "LM"},
        {'6', "LM", "BM"}, {'7', "RM", "AM"}, {'4', "", ""},     {0, "", ""},
    };
    for (const Case& c : cases) {
        for (const char* user : {"ALFA", "BETA", "GAMMA"}) {
            CReportItem r = Report("ALFA", "BETA", user);
            // With type_ext 'R' the Act cell shows the repo code. Without it the cell joins the
            // own action and the type, as in the "BB" expected of column 2 below.
            r.type_ext = 'R';
            r.repo_action = c.action;
            const char* expected = r.ownership == 1 ? c.initiator : c.other;
            EXPECT_EQ(r.GetRepoCode(), QLatin1String(expected)) << c.action << " " << user;
            EXPECT_EQ(Column(r, 2), QLatin1String(expected)) << "the Act cell of a repo";
        }
    }
}

TEST(ReportTexts, ShowTheReportsListColumns)
{
    UserFirm user("ALFA");
    CReportItem r = Report("ALFA", "BETA");
    trade_test::SetDecimal(r.qty, kBcdQuantity, "250");
    trade_test::SetDecimal(r.volume, kBcdMoney, "-1234.5");
    trade_test::SetDecimal(r.rate, kBcdRate, "9.5");
    r.payment_currency = QStringLiteral("USD");
    r.delivery_date = At("2026/12/16");
    r.dcc = QStringLiteral("DVP");
    r.market = 7;
    r.init.ext_id = 12;
    struct Case {
        int column;
        const char* text;
    };
    // The money cell is rounded to two decimals and carries the payment currency, ids are padded
    // to nine digits, and the rate has six decimals. Workstation (13) is the other side's, the
    // memo cell (15) puts the other side's memo before the own one, and 18 is the own side's
    // ext_id, here 12 from the initiating block. Column 19 lies outside the list and comes back
    // empty.
    const Case cases[] = {
        {0, "NWND"},        {1, ""},          {2, "BB"},         {5, "BETA"}, {6, ""},    {7, "250"},
        {9, "-1234.50 USD"}, {10, "16/12/26"}, {11, "000000017"}, {12, "14/12/26 10:00:00"},
        {13, "cwks"},       {14, "DVP"},      {15, "cmemo imemo"}, {16, "2"}, {17, "9.500000"},
        {18, "000000012"},  {19, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Column(r, c.column), QLatin1String(c.text)) << c.column;

    // The confirmer's view joins the other way round; an empty first part leaves no blank.
    CReportItem seen = Report("BETA", "ALFA");
    // The user is the confirmer in this report, so column 18 must now read the confirming block's
    // ext_id.
    seen.conf.ext_id = 5;
    EXPECT_EQ(Column(seen, 15), QStringLiteral("imemo cmemo"));
    EXPECT_EQ(Column(seen, 13), QStringLiteral("iwks"));
    EXPECT_EQ(Column(seen, 18), QStringLiteral("000000005"));
    seen.init.memo.clear();
    EXPECT_EQ(Column(seen, 15), QStringLiteral("cmemo"));
    // Both sides the user's: no other side's workstation.
    EXPECT_EQ(Column(Report("ALFA", "ALFA"), 13), QString());
    // The market cell is capped at 2: 0, 1 and 2 show as they are, 255 shows as 2, just as the 7
    // above did.
    for (std::uint8_t market : {0, 1, 2, 255}) {
        r.market = market;
        EXPECT_EQ(Column(r, 16), QString::number(std::min<int>(market, 2)));
    }
}

// GetFieldText numbers its columns differently from GetColumnText: here 0 is the id and 1 the
// issue name, while in the list column 0 is the issue name and 11 the id.
TEST(ReportTexts, FieldTextsArePlainValues)
{
    CReportItem r = Report("BETA", "ALFA");
    // The value is above 2147483647, so a conversion through a signed 32-bit number would print it
    // as negative.
    r.clear = 4000000000u;
    r.trade_moment = At("2026/12/14 10:05:07");
    r.delivery_date = At("2026/12/16 00:00:00.25");
    r.status = 2;
    struct Case {
        int column;
        const char* text;
    };
    // Times are cut differently by column: 10:05:07 shows as 10:05 in column 13, while column 15
    // goes down to the hundredths, so .25 ends the text as ":25". Column 2 is the confirmer's
    // action S, since ALFA is the confirmer here.
    const Case cases[] = {
        {0, "000000017"}, {1, "NWND"}, {2, "S"},  {3, ""}, {6, "0.00"}, {11, "4000000000"},
        {13, "14/12/26 10:05"}, {14, ""}, {15, "16/12/26 00:00:00:25"}, {16, "COM"}, {17, "B"}, {18, "2"}, {19, ""},
    };
    for (const Case& c : cases) {
        QString text = QStringLiteral("unchanged");
        r.GetFieldText(c.column, nullptr, text);
        EXPECT_EQ(text, QLatin1String(c.text)) << c.column;
    }
}

std::vector<int> Sorted(std::vector<CReportItem> rows)
{
    // Comparing two rows depends on the sort order this object puts in force, so it has to live
    // until the sort is done although nothing refers to it. Built without arguments, it takes the
    // order last set in ReportSortOrder.
    const RowPlacement placement;
    std::sort(rows.begin(), rows.end());
    std::vector<int> ids;
    for (const auto& r : rows)
        ids.push_back(r.id);
    return ids;
}

TEST(ReportOrder, SortsByTheReportSortColumn)
{
    // The loop below changes the shared ReportSortOrder; this scope keeps the change from reaching
    // other tests.
    trade_test::SortOrderScope restore;
    std::vector<CReportItem> rows;
    // As text "10.0" and "100" would come before "9.5"; the expected ids hold only if rates are
    // compared as numbers.
    const char* rates[] = {"10.0", "9.5", "10.0", "100"};
    const char* moments[] = {"2026/12/14 10:00", "2026/12/14 11:00", "2026/12/14 09:00", "2026/12/14 08:00"};
    const char* counterparties[] = {"DELTA", "BETA", "GAMMA", "BETA"};
    for (int i = 0; i < 4; ++i) {
        CReportItem r = Report("ALFA", counterparties[i]);
        // Ids run down from 10 to 7 while the rows are added, so a sort by id cannot pass by
        // leaving the rows where they were.
        r.id = 10 - i;
        trade_test::SetDecimal(r.rate, kBcdRate, rates[i]);
        r.trade_moment = At(moments[i]);
        rows.push_back(r);
    }
    struct Case {
        SortOrder order;
        std::vector<int> ids;
    };
    // Rows 10 and 8 share the rate 10.0, so the trade moment decides: 8 (09:00) precedes 10
    // (10:00) going up. Direction -1 turns the tie round as well, giving 10 before 8. By Contra
    // the two BETA rows come first, 7 (08:00) before 9 (11:00), then DELTA and GAMMA.
    const Case cases[] = {
        {{-1, -1}, {9, 10, 8, 7}},  // newest first
        {{17, 1}, {9, 8, 10, 7}},   // rate: 9.5 before 10.0 (ties oldest first), 100 last
        {{17, -1}, {7, 10, 8, 9}},
        {{11, 1}, {7, 8, 9, 10}},   // id
        {{5, 1}, {7, 9, 10, 8}},    // the Contra text, ties by trade moment
        {{19, 1}, {7, 8, 10, 9}},   // outside the columns: trade moment only
    };
    for (const Case& c : cases) {
        ReportSortOrder.Set(c.order);
        EXPECT_EQ(Sorted(rows), c.ids) << c.order.column << "/" << c.order.direction;
    }
}

// Colours whose value is their colour number.
struct NumberedColors : TableServices {
    // Only folder 49 answers with the number, so a colour looked up in another folder comes back
    // as 0 and fails the comparison.
    COLORREF GetAppColor(int folder, int colour) override { return folder == 49 ? colour : 0; }
    NumberedColors()
    {
        // LoadColors reads the colours through the installed services and CReportItem keeps them,
        // so the services have to be in place first.
        SetTableServices(this);
        CReportItem::LoadColors();
    }
    ~NumberedColors() override
    {
        // Loading again after the services are taken away keeps the numbered colours from staying
        // in CReportItem for later tests.
        SetTableServices(nullptr);
        CReportItem::LoadColors();
    }
};

TEST(ReportColour, FollowsStatusSideAndDeliveryDay)
{
    NumberedColors colours;
    const Moment now = At("2026/12/14 12:00");
    enum { Text = 5, Active = 15, New = 17, Inactive = 18, EOM = 37, BAZ = 38, BAH = 39, BAK = 40, BAC = 41 };
    struct Case {
        int status;
        int ownership;
        const char* delivery;
        bool moved;
        int colour;
    };
    // Statuses 1 and 4 are opposites: 1 is New to the initiator and Active to the confirmer, 4 the
    // reverse. Status 19 looks first for a moved delivery (BAC or BAK by side), then for delivery
    // today: the initiator gets Active, the confirmer New, and another day gives Text. Delivery at
    // 18:00 with now at 12:00 still counts as today, so days are compared, not times. Status 25 is
    // EOM on the delivery day alone.
    const Case cases[] = {
        {1, 1, "2026/12/16", false, New},    {14, 1, "2026/12/16", false, New}, {4, 2, "2026/12/16", false, New},
        {1, 2, "2026/12/16", false, Active}, {32, 0, "2026/12/16", false, Active}, {4, 1, "2026/12/16", false, Active},
        {11, 1, "2026/12/16", false, Inactive}, {5, 2, "2026/12/16", false, Inactive},
        {22, 1, "2026/12/16", false, BAH},   {22, 2, "2026/12/16", false, BAZ},
        {23, 1, "2026/12/16", false, BAZ},   {23, 3, "2026/12/16", false, BAH},
        {19, 1, "2026/12/16", true, BAC},    {19, 1, "2026/12/14", false, Active}, {19, 1, "2026/12/15", false, Text},
        {19, 2, "2026/12/16", true, BAK},    {19, 2, "2026/12/14 18:00", false, New}, {19, 0, "2026/12/13", false, Text},
        {25, 1, "2026/12/14", false, EOM},   {25, 1, "2026/12/15", false, Text},
        {21, 1, "2026/12/16", false, New},   {21, 2, "2026/12/16", false, Active},
        {2, 1, "2026/12/14", false, Text},   {99, 1, "2026/12/14", false, Text},
    };
    for (const Case& c : cases) {
        CReportItem r;
        // Status and ownership are set directly; no firm names are needed because the colour goes
        // by the stored ownership.
        r.status = c.status;
        r.ownership = c.ownership;
        r.delivery_date = At(c.delivery);
        // A new delivery date that is set is what makes a delivery count as moved; delivery_date
        // itself keeps the old day.
        if (c.moved)
            r.new_delivery_date = At("2026/12/20");
        EXPECT_EQ(ReportRowTextColor(r, now), static_cast<COLORREF>(c.colour))
            << c.status << "/" << c.ownership << "/" << c.delivery;
    }
}

TEST(PendingReport, WaitsForTheUsersFirmInTheOpenStatuses)
{
    for (int status = 0; status <= 40; ++status) {
        // Going through 0 to 40 also checks the closed statuses between the open ones, such as 2,
        // 20 and 27. GAMMA has ownership 0, so an open status alone does not make a report
        // pending.
        const bool open = status == 1 || status == 3 || status == 4 || status == 14 || status == 19 ||
                          (status >= 21 && status <= 26) || status == 32;
        for (const char* user : {"ALFA", "BETA", "GAMMA"}) {
            CReportItem r = Report("ALFA", "BETA", user);
            r.status = status;
            EXPECT_EQ(r.IsPending(), open && r.ownership != 0) << status << " " << user;
        }
    }
}

TEST(PendingOrder, PutsRepoSecondLegsDueTodayFirstAndDueLaterLast)
{
    // Due today, overdue and due later are judged by the clock, which is held at noon on the 14th
    // so that the delivery dates below keep their meaning.
    trade_test::ClockScope clock("2026/12/14 12:00");
    auto glass = [](int id, char typeExt, std::uint32_t tradeRef, const char* delivery) {
        CGlassItem g(Report("ALFA", "BETA"));
        g.id = id;
        g.type_ext = typeExt;
        g.trade_ref = tradeRef;
        g.delivery_date = At(delivery);
        return g;
    };
    // The number after each row is its rank; higher ranks come first, and within a rank the higher
    // id. A second leg is a repo whose id is above its trade_ref: 21 refers to 11 and is one, 31
    // refers to 40 and is not, and 30 refers to nothing.
    std::vector<CGlassItem> rows = {
        glass(20, 'R', 10, "2026/12/15"),  // second leg due tomorrow: 1
        glass(21, 'R', 11, "2026/12/14"),  // second leg due today: 6
        glass(5, ' ', 0, "2026/12/16"),    // plain: 4
        glass(6, ' ', 0, "2026/12/16"),    // plain: 4, higher id first
        glass(30, 'R', 0, "2026/12/14"),   // repo without a reference: 5
        glass(31, 'R', 40, "2026/12/14"),  // a first leg (id below its reference): 5
        glass(22, 'R', 11, "2026/12/13"),  // second leg overdue: 6
    };
    {
        // The block ends the placement's life as soon as the sort is over.
        const RowPlacement placement;
        std::sort(rows.begin(), rows.end());
    }
    std::vector<int> ids;
    for (const auto& r : rows)
        ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<int>{22, 21, 31, 30, 6, 5, 20}));
}

TEST(PendingAndConfirmedTexts, ShowTheActionByKind)
{
    // A pending row shows the own action alone for type 'A' and adds the letter for 'Q'; a repo
    // shows its repo code instead, here BS because ALFA initiated.
    CGlassItem g(Report("ALFA", "BETA"));
    g.type = 'Q';
    EXPECT_EQ(g.GetActionText(), QStringLiteral("BQ"));
    g.type = 'A';
    EXPECT_EQ(g.GetActionText(), QStringLiteral("B"));
    g.type_ext = 'R';
    g.repo_action = '1';
    EXPECT_EQ(g.GetActionText(), QStringLiteral("BS"));
    // A confirmed row differs: 'A' and 'Q' are added and 'I' is not. The S comes from the
    // confirming block, as ALFA confirms this trade.
    CBQItem b(Report("BETA", "ALFA"));
    for (auto [type, text] : {std::pair{'A', "SA"}, {'Q', "SQ"}, {'I', "S"}}) {
        b.type = type;
        EXPECT_EQ(b.GetActionText(), QLatin1String(text)) << type;
    }
}

TEST(ConfirmedReport, IsACompletedTradeOfTheUsersFirmNoOlderThanRemoveTime)
{
    UserFirm user("ALFA");
    const Moment traded = At("2026/12/14 10:00");
    struct Case {
        char type;
        int status;
        const char* initiator;
        const char* now;
        bool recent;
    };
    // The limit is ten minutes and includes its end: 10:10:00 is still recent, 10:10:01 is not. A
    // clock set before the trade, 09:00 here, counts as recent too. Type 'B', the open status 1
    // and a trade between GAMMA and BETA fail whatever their age.
    const Case cases[] = {
        {'A', 2, "ALFA", "2026/12/14 10:05", true},   {'I', 18, "ALFA", "2026/12/14 10:05", true},
        {'Q', 33, "ALFA", "2026/12/14 10:10", true},  {'Q', 33, "ALFA", "2026/12/14 10:10:01", false},
        {'B', 2, "ALFA", "2026/12/14 10:05", false},  {'A', 1, "ALFA", "2026/12/14 10:05", false},
        {'A', 2, "GAMMA", "2026/12/14 10:05", false}, {'A', 2, "ALFA", "2026/12/14 09:00", true},
    };
    for (const Case& c : cases) {
        // No affirmation moment is set on these rows, so their age counts from trade_moment.
        CBQItem b(Report(c.initiator, "BETA"));
        b.type = c.type;
        b.status = c.status;
        b.trade_moment = traded;
        EXPECT_EQ(b.IsRecentCompleted(At(c.now)), c.recent) << c.type << c.status << c.initiator << c.now;
    }
}

TEST(ReportExport, WritesTheReportAndBothBlocksAsOneRow)
{
    struct Case {
        const char* initiator;
        const char* confirmer;
        const char* firm;
        const char* pair;
        const char* action;
    };
    // firm_name is the other side, or both names joined when the user's firm is on neither. With
    // both sides the user's, settl_pair holds I01 alone, unlike GetOwnPair, which gives I01-C01.
    const Case cases[] = {
        {"ALFA", "BETA", "BETA", "I01", "B"},
        {"BETA", "ALFA", "BETA", "C01", "S"},
        {"ALFA", "ALFA", "ALFA", "I01", "B"},
        {"BETA", "GAMMA", "BETA-GAMMA", "", " "},
    };
    for (const Case& c : cases) {
        CReportItem r = Report(c.initiator, c.confirmer);
        r.status = 2;
        r.init.ext_id = 3;
        CDataDriver d;
        r.ExportRecord(d, 0);
        EXPECT_EQ(d.ClassTag(), QStringLiteral("class_CReportItem"));
        EXPECT_EQ(d.TableName(), QStringLiteral("Trade"));
        EXPECT_EQ(d.PartSelector(), 0);
        ASSERT_EQ(d.GetColumnCount(), 39);
        ASSERT_EQ(d.GetRowCount(), 1);
        // Cells are found by column name, so these checks do not depend on the order of the 39
        // columns.
        auto cell = [&](const char* name) { return d.GetCellText(0, d.FindColumn(QLatin1String(name))); };
        EXPECT_EQ(cell("firm_name"), QLatin1String(c.firm)) << c.initiator << c.confirmer;
        EXPECT_EQ(cell("settl_pair"), QLatin1String(c.pair)) << c.initiator << c.confirmer;
        EXPECT_EQ(cell("action"), QLatin1String(c.action)) << c.initiator << c.confirmer;
        EXPECT_EQ(cell("status"), QStringLiteral("COM"));
        EXPECT_EQ(cell("id"), QStringLiteral("17"));
        EXPECT_EQ(cell("init_repowndata_name"), QLatin1String(c.initiator));
        EXPECT_EQ(cell("init_repowndata_customer"), QStringLiteral("I01"));
        // The block columns do not depend on who looks: the initiating block stays under init_ and
        // the confirming one under conf_ in all four cases, while firm_name, settl_pair and action
        // change with the user's side.
        EXPECT_EQ(cell("init_repowndata_ext_id"), QStringLiteral("3"));
        EXPECT_EQ(cell("conf_repowndata_action"), QStringLiteral("S"));
        EXPECT_EQ(cell("conf_repowndata_memo"), QStringLiteral("cmemo"));
    }
}

TEST(ReportOwnerExport, PartSelectorChoosesWhatABlockWrites)
{
    CReportOwnerData block;
    // This flag picks the column prefix: 0 gives conf_repowndata_, and a block with 1 writes under
    // init_repowndata_.
    block.initiator = 0;
    block.name = QStringLiteral("BETA");
    CDataDriver d;
    // Selector 4 names the table and adds neither columns nor rows' values.
    d.SetPartSelector(4);
    block.Export(d, 0);
    EXPECT_EQ(d.TableName(), QStringLiteral("class_CReportOwnerData"));
    EXPECT_EQ(d.GetColumnCount(), 0);
    // A new driver has no selector set, and the block then writes both its five columns and one
    // row of values.
    CDataDriver all;
    block.Export(all, 0);
    EXPECT_EQ(all.GetColumnCount(), 5);
    ASSERT_EQ(all.GetRowCount(), 1);
    EXPECT_EQ(all.GetCellText(0, all.FindColumn(QStringLiteral("conf_repowndata_name"))), QStringLiteral("BETA"));
    CDataDriver valuesOnly;
    valuesOnly.SetPartSelector(3);
    block.Export(valuesOnly, 0);  // no columns to write into: nothing happens
    EXPECT_EQ(valuesOnly.GetColumnCount(), 0);
}

TEST(ReportColumns, OpenWithBothBlocksThenTheReportsColumns)
{
    // The start, one pair in the middle and the end are pinned. A column added elsewhere in the
    // list passes unnoticed, so its place has to be checked by hand.
    const QString list = QString::fromLatin1(TradeColumnList());
    EXPECT_TRUE(list.startsWith(QStringLiteral("init_name, init_action, init_pair, init_memo, init_wks, init_ext_id, "
                                               "conf_name, conf_action, conf_pair, conf_memo, conf_wks, conf_ext_id, "
                                               "issue_name,status,price,")));
    EXPECT_TRUE(list.contains(QStringLiteral("price_currency, price_rate,")));
    EXPECT_TRUE(list.endsWith(QStringLiteral("trade_ref,lot_volume")));
}

}  // namespace
