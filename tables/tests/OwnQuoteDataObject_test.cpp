// The firm minder over the sandbox: both sides of an instrument and pair merged into one row and
// split again by deletes, grouped instruments with one row per order under a header that goes with
// the last order, stop orders hidden, out-of-bounds marks, recent flags and settings.
#include "tables/OwnQuoteDataObject.h"

#include "tables/QuoteIssue.h"
#include "tables/tests/ProfileTestSupport.h"
#include "tables/tests/QuoteTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include "tables/DataFilter.h"
#include "tables/WholeTable.h"

#include <QTemporaryDir>

#include <fstream>
#include <iterator>

namespace {

using namespace quote_test;
using table_test::RecordingListener;

class FirmMinderTest : public QuoteSandboxTest {
protected:
    // Loads the minder for one firm. The firm has to be set before Open because it makes up the
    // key of the rows to load, and so does a switch such as m_bViewStop.
    void Open(COwnQuoteDataObject& minder, const char* firm)
    {
        minder.SetFirm(QString::fromLatin1(firm));
        minder.Open(1);
        ASSERT_TRUE(WaitUntil([&] { return minder.IsSynchronized(); }));
    }
    // The rows of one instrument as "pair:bid/ask" ("-" for an empty side).
    static std::vector<std::string> Rows(const COwnQuoteDataObject& minder, const char* issue)
    {
        std::vector<std::string> rows;
        for (const COwnQuoteItem& r : minder.Rows()) {
            if (r.issue_name != QString::fromLatin1(issue))
                continue;
            // The order id decides whether a side is empty, not the price, so a side whose order
            // is gone shows "-" whatever price is left in the record. Prices are written with two
            // decimals for every instrument, unlike in the minder's own cells.
            auto side = [](std::uint32_t id, const std::uint8_t* price) {
                if (id == 0)
                    return std::string("-");
                char text[32];
                BcdToTextA(text, price, kBcdPrice, 2);
                return std::string(text);
            };
            rows.push_back(r.settl_pair.toStdString() + ":" + side(r.bid_id, r.bid_price) + "/" +
                           side(r.ask_id, r.ask_price));
        }
        // The rows stay in the table's order, so a comparison with an expected list checks the
        // sorting too. The header of a grouped instrument has neither pair nor orders and reads
        // ":-/-".
        return rows;
    }
    // Waits until the instrument's rows are exactly the expected ones. On a timeout the message
    // prints the rows as they stand then, and since this is an EXPECT the test goes on.
    void WaitRows(const COwnQuoteDataObject& minder, const char* issue, const std::vector<std::string>& rows)
    {
        EXPECT_TRUE(WaitUntil([&] { return Rows(minder, issue) == rows; })) << testing::PrintToString(
            Rows(minder, issue));
    }
};

TEST_F(FirmMinderTest, BidAndAskOfOnePairShareARowThatDeletesSplitAndRemove)
{
    WholeTable<COwnQuoteDataObject> minder(registry);
    Open(minder, "ALFA");
    RecordingListener listener(minder);
    listener.Attach();
    const std::uint32_t bid = InsertQuote({{"issue_name", "ACME"}, {"issueID", "2"}, {"settl_pair", "P1"},
                                           {"price", "54.00000"}});
    WaitRows(minder, "ACME", {"ALF01:53.90/-", "P1:54.00/-"});
    // The pair already has a row with an empty ask side, so this order fills that side and adds no
    // row.
    const std::uint32_t ask = InsertQuote({{"issue_name", "ACME"}, {"issueID", "2"}, {"settl_pair", "P1"},
                                           {"type", "A"}, {"price", "55.00000"}});
    WaitRows(minder, "ACME", {"ALF01:53.90/-", "P1:54.00/55.00"});
    ChangeQuote(ask, {{"price", "55.50000"}});
    WaitRows(minder, "ACME", {"ALF01:53.90/-", "P1:54.00/55.50"});
    // The row outlives its bid because the ask still stands in it. It goes when its last side is
    // deleted.
    DeleteQuote(bid);
    WaitRows(minder, "ACME", {"ALF01:53.90/-", "P1:-/55.50"});
    DeleteQuote(ask);
    WaitRows(minder, "ACME", {"ALF01:53.90/-"});
    // Two orders came and went, but listeners hear of one insert and one delete, since filling or
    // emptying one side of a row that stays is a change. The loaded row is not counted, as the
    // listener was attached after the load.
    EXPECT_EQ(listener.Count("ins:"), 1);
    EXPECT_EQ(listener.Count("del:"), 1);
    EXPECT_TRUE(listener.Faults().empty());
    EXPECT_EQ(listener.Mirror().size(), minder.Rows().size());
}

TEST_F(FirmMinderTest, AnOtherPairOfTheSameInstrumentNeverTakesTheSide)
{
    WholeTable<COwnQuoteDataObject> minder(registry);
    Open(minder, "ALFA");
    const std::uint32_t later = InsertQuote({{"issue_name", "ACME"}, {"issueID", "2"}, {"settl_pair", "ZZ9"}});
    WaitRows(minder, "ACME", {"ALF01:53.90/-", "ZZ9:100.00/-"});
    // The place for M5 is right in front of ZZ9, whose ask side is empty. A search that took the
    // row at that place without comparing the pair would put this ask into ZZ9.
    const std::uint32_t middle = InsertQuote({{"issue_name", "ACME"}, {"issueID", "2"}, {"settl_pair", "M5"},
                                              {"type", "A"}, {"price", "56.00000"}});
    WaitRows(minder, "ACME", {"ALF01:53.90/-", "M5:-/56.00", "ZZ9:100.00/-"});
    DeleteQuote(middle);
    DeleteQuote(later);
    WaitRows(minder, "ACME", {"ALF01:53.90/-"});
}

TEST_F(FirmMinderTest, GroupedInstrumentKeepsEachOrderUnderOneHeaderThatGoesWithTheLast)
{
    // The MUL entry among the properties is what makes the instrument grouped.
    InsertIssue({{"name", "MULX"}, {"properties", "AUC_A; MUL"}, {"deleted", " "}, {"prec", "6"}});
    // The instrument has to be known before the orders come, because rows of unknown instruments
    // are left out and the grouping is read from it.
    ASSERT_TRUE(WaitUntil([&] {
        CIssuesWideItem i(QStringLiteral("MULX"));
        return LookupIssue(i);
    }));
    WholeTable<COwnQuoteDataObject> minder(registry);
    Open(minder, "ALFA");
    RecordingListener listener(minder);
    listener.Attach();
    const std::uint32_t bid = InsertQuote({{"issue_name", "MULX"}, {"issueID", "0"}, {"settl_pair", "P1"}});
    const std::uint32_t ask = InsertQuote({{"issue_name", "MULX"}, {"issueID", "0"}, {"settl_pair", "P1"},
                                           {"type", "A"}, {"price", "101.00000"}});
    // An order goes before the older ones of its pair.
    WaitRows(minder, "MULX", {":-/-", "P1:-/101.00", "P1:100.00/-"});
    // This is a copy, so the iterator found below stays valid whatever replication does to the
    // table meanwhile.
    const auto rows = minder.Rows();
    const auto header = std::find_if(rows.begin(), rows.end(), [](const COwnQuoteItem& r) {
        return r.issue_name == u"MULX" && r.IsHeader();
    });
    // Going on without a header would read past the end of the rows.
    ASSERT_NE(header, rows.end());
    QString text;
    header->GetColumnText(text, 0, nullptr);
    EXPECT_EQ(text, QStringLiteral("MULX"));
    (header + 2)->GetColumnText(text, 0, nullptr);
    // Two rows past the header stands the older order, the bid. A detail row shows its pair with a
    // space in front, which sets it in under the instrument's name.
    EXPECT_EQ(text, QStringLiteral(" P1"));
    EXPECT_EQ((header + 2)->is_detail, 1);
    DeleteQuote(bid);
    WaitRows(minder, "MULX", {":-/-", "P1:-/101.00"});
    DeleteQuote(ask);
    // The header goes with the last order. The three inserts and three deletes counted next are
    // the two orders and the header.
    WaitRows(minder, "MULX", {});
    EXPECT_EQ(listener.Count("ins:"), 3);
    EXPECT_EQ(listener.Count("del:"), 3);
    EXPECT_TRUE(listener.Faults().empty());
}

TEST_F(FirmMinderTest, WithStopOrdersHiddenAWaitingOrderNeverShowsNorChanges)
{
    WholeTable<COwnQuoteDataObject> minder(registry);
    // The switch is set before the load, which must already leave out GAMMA's waiting ask.
    minder.m_bViewStop = false;
    Open(minder, "GAMMA");
    // GAMMA's NWND ask in the data set waits for its activation price: only its active bid shows.
    WaitRows(minder, "NWND", {"GAM01:100.75/-"});
    const CellTexts gamma = {{"firm_name", "GAMMA"}, {"firmID", "3"}};
    CellTexts stopCells = gamma;
    // A catalyst of 0 makes this order wait; the other one differs from it just in its pair and in
    // leaving the catalyst at its default.
    stopCells.insert(stopCells.end(), {{"settl_pair", "P1"}, {"catalyst", "0"}});
    CellTexts activeCells = gamma;
    activeCells.push_back({"settl_pair", "P2"});
    const std::uint32_t stop = InsertQuote(stopCells);
    const std::uint32_t active = InsertQuote(activeCells);
    WaitRows(minder, "NWND", {"GAM01:100.75/-", "P2:100.00/-"});
    // The hidden order has no row, so neither its change nor its delete may add or remove one. The
    // active order is changed last, and its new price of 99.00 is what the wait below looks for.
    ChangeQuote(stop, {{"price", "90.00000"}});
    DeleteQuote(stop);
    ChangeQuote(active, {{"price", "99.00000"}});
    WaitRows(minder, "NWND", {"GAM01:100.75/-", "P2:99.00/-"});
}

TEST_F(FirmMinderTest, ARowOfAnUnknownSideStillReadsItsLaterColumnsInPlace)
{
    WholeTable<COwnQuoteDataObject> minder(registry);
    Open(minder, "ALFA");
    // Type X is neither bid nor ask, so no side takes the order's id or price and the row reads
    // "X1:-/-". The columns of the side must still be stepped over when the record is read;
    // otherwise wks, order_type and catalyst would take their values from the wrong places.
    InsertQuote({{"type", "X"}, {"settl_pair", "X1"}, {"wks", "deskX"}, {"order_type", "1"}, {"catalyst", "1"}});
    WaitRows(minder, "NWND", {"ALF01:101.25/-", "X1:-/-"});
    for (const COwnQuoteItem& r : minder.Rows()) {
        if (r.settl_pair != u"X1")
            continue;
        EXPECT_EQ(r.wks, QStringLiteral("deskX"));
        EXPECT_EQ(r.order_type, 1);
        EXPECT_EQ(r.catalyst, 1);
    }
}

TEST_F(FirmMinderTest, RowsOfUnknownInstrumentsAndOtherFirmsStayOut)
{
    WholeTable<COwnQuoteDataObject> minder(registry);
    Open(minder, "BETA");
    EXPECT_EQ(Rows(minder, "NWND"), (std::vector<std::string>{"BET01:101.00/101.75"}));
    // The firm is right but the instrument is unknown. This order is sent before the one for ACME,
    // which is the one waited for before GHOST is checked.
    InsertQuote({{"issue_name", "GHOST"}, {"issueID", "0"}, {"firm_name", "BETA"}, {"firmID", "2"}});
    InsertQuote({{"issue_name", "ACME"}, {"issueID", "2"}, {"firm_name", "BETA"}, {"firmID", "2"},
                 {"settl_pair", "B7"}});
    WaitRows(minder, "ACME", {"B7:100.00/-", "BET01:-/54.40"});
    EXPECT_TRUE(Rows(minder, "GHOST").empty());
    char key[1024];
    EXPECT_STREQ(minder.GetKeyFrom(key), "BETA");
    // An empty firm gives the key "-" instead of an empty one.
    minder.SetFirm(QString());
    EXPECT_STREQ(minder.GetKeyTo(key), "-");
}

TEST_F(FirmMinderTest, PriceColumnsShowTheStopPriceOfTheSideThatWaits)
{
    struct Case {
        const char* issue;
        int catalyst;
        int orderType;
        const char* bid;
        const char* ask;
    };
    const Case cases[] = {
        {"NWND", 0, 1, "'99.0000", "102.000"},  // the bid waits for its stop price
        {"NWND", 0, 0, "99.0000", "102.000"},   // a stop without the limit mark
        {"NWND", 1, 1, "100.000", "102.000"},   // active: the bid's own price
        {"NOPE", 0, 1, "'", ""},                // unknown instrument: no price, the mark stays
        {"NOPE", 1, 1, "", ""},
    };
    for (const Case& c : cases) {
        COwnQuoteItem r;
        r.issue_name = QString::fromLatin1(c.issue);
        // A merged row has one catalyst, one order type and one stop price for both of its sides.
        // The type says which side they belong to, here the bid, so the ask shows its own 102 in
        // each case with a known instrument.
        r.type = 'B';
        r.bid_id = 5;
        r.ask_id = 6;
        SetPrice(r.bid_price, "100");
        SetPrice(r.ask_price, "102");
        SetPrice(r.act_price, "99");
        r.catalyst = c.catalyst;
        r.order_type = c.orderType;
        QString bid;
        QString ask;
        // With catalyst 0 the bid column shows the stop price 99 in place of the bid's own 100.
        // The mark in front depends on order type 1 and is written even when an unknown instrument
        // leaves no price to follow it.
        r.GetColumnText(bid, 1, nullptr);
        r.GetColumnText(ask, 2, nullptr);
        EXPECT_EQ(bid, QString::fromLatin1(c.bid)) << c.issue << " " << c.catalyst << " " << c.orderType;
        EXPECT_EQ(ask, QString::fromLatin1(c.ask)) << c.issue << " " << c.catalyst << " " << c.orderType;
    }
}

TEST_F(FirmMinderTest, OutOfBoundsMarksAgainstTheBestPrices)
{
    InsertIssue({{"name", "MKT1"}, {"deleted", " "}, {"prec", "6"}, {"bid_inside_price", "100.00000"},
                 {"ask_inside_price", "100.00000"}});
    ASSERT_TRUE(WaitUntil([&] {
        CIssuesWideItem i(QStringLiteral("MKT1"));
        return LookupIssue(i);
    }));
    struct Case {
        const char* bid;
        const char* ask;
        int kind;
        bool marked;
    };
    // Both best prices are 100. Kind 0 looks at the spread: 100 to 111 is marked and 100 to 110 is
    // not. Kind 1 marks a bid below 90 and kind 2 an ask above 110. The limits themselves are
    // still within bounds, a price of zero is not marked, and kind 3 marks nothing even with the
    // wide spread.
    const Case cases[] = {
        {"100", "111", 0, true},    {"100", "110", 0, false},   {"0", "500", 0, false},
        {"89.99", "0", 1, true},    {"90", "0", 1, false},      {"0", "0", 1, false},
        {"0", "110.01", 2, true},   {"0", "110", 2, false},     {"100", "111", 3, false},
    };
    for (const Case& c : cases) {
        COwnQuoteItem r;
        r.issue_name = QStringLiteral("MKT1");
        SetPrice(r.bid_price, c.bid);
        SetPrice(r.ask_price, c.ask);
        EXPECT_EQ(r.IsMarked(c.kind), c.marked) << c.bid << " " << c.ask << " kind " << c.kind;
    }
    // There are no best prices to compare with for an unknown instrument, so even a bid of 1 and
    // an ask of 1000 stay unmarked.
    COwnQuoteItem unknown;
    unknown.issue_name = QStringLiteral("NOPE");
    SetPrice(unknown.bid_price, "1");
    SetPrice(unknown.ask_price, "1000");
    EXPECT_FALSE(unknown.IsMarked(1));
    EXPECT_FALSE(unknown.IsMarked(2));
    CDataDriver c;
    unknown.ExportRecord(c, 0);
    std::int32_t inBounds = 0;
    // The exported column is_Ask holds 1 for a record that is within bounds, not for one that is
    // an ask.
    c.GetInt(0, c.FindColumn(QStringLiteral("is_Ask")), inBounds);
    EXPECT_EQ(inBounds, 1);
}

TEST_F(FirmMinderTest, SpreadMarkOfAnotherFirmOnlyWhenContraOutboundsAreShown)
{
    // A bid of 10 and an ask of 20 in one pair make a spread wide enough to be marked, which
    // leaves the switch as the one thing that decides.
    InsertQuote({{"firm_name", "BETA"}, {"firmID", "2"}, {"settl_pair", "B9"}, {"price", "10.00000"}});
    InsertQuote({{"firm_name", "BETA"}, {"firmID", "2"}, {"settl_pair", "B9"}, {"type", "A"}, {"price", "20.00000"}});
    WholeTable<COwnQuoteDataObject> minder(registry);
    Open(minder, "BETA");
    ASSERT_TRUE(WaitUntil([&] { return Rows(minder, "NWND").size() == 2; }));
    // The row is searched for by its pair, and -1 stands for not found. The loop runs on to the
    // last row and leaves that one selected, so the row found has to be selected again afterwards.
    int at = -1;
    for (int i = 0; i < minder.GetCount(); ++i) {
        minder.SelectItem(i);
        if (minder.Current().settl_pair == u"B9")
            at = i;
    }
    ASSERT_GE(at, 0);
    minder.SelectItem(at);
    EXPECT_FALSE(minder.IsCurrentMarked(0));
    // The switch is read when the mark is asked for, so it takes effect without a reload.
    minder.m_bShowContraQuoteOutbounds = true;
    EXPECT_TRUE(minder.IsCurrentMarked(0));
}

TEST_F(FirmMinderTest, RecentFlagsFollowTheClockAndReportAChange)
{
    // The clock is set before the load because the flag is worked out as the row comes in. It
    // stands at 10:12:00, exactly five minutes after the order's moment of 10:07:00, and that
    // still counts as recent.
    TestClock() = At(10, 12, 0);
    InsertQuote({{"settl_pair", "R1"}, {"moment", "2026/12/14 10:07:00.00"}});
    WholeTable<COwnQuoteDataObject> minder(registry);
    Open(minder, "ALFA");
    // Gives the bid's flag of the pair R1, or -1 as long as that row has not arrived, so that a
    // missing row is not taken for an old one.
    auto recent = [&] {
        for (const COwnQuoteItem& r : minder.Rows())
            if (r.settl_pair == u"R1")
                return r.bid_recent;
        return -1;
    };
    ASSERT_TRUE(WaitUntil([&] { return recent() != -1; }));
    EXPECT_EQ(recent(), 1);
    // Refreshing without a change of the clock alters no flag and returns false. One second later
    // the order is older than five minutes: the first refresh clears the flag and returns true,
    // and the next has nothing left to change.
    EXPECT_FALSE(minder.RefreshRecentFlags());
    TestClock() = At(10, 12, 1);
    EXPECT_TRUE(minder.RefreshRecentFlags());
    EXPECT_EQ(recent(), 0);
    EXPECT_FALSE(minder.RefreshRecentFlags());
}

// The scheme's colours numbered by folder and id, in a scheme that can be changed.
class ChangingScheme : public TableServices {
public:
    COLORREF GetAppColor(int folder, int colour) override
    {
        // Folder 45 and colour 5 give 45005, and with the scheme raised to 100000 they give
        // 145005, so the number shows which scheme a colour was read from.
        return static_cast<COLORREF>(scheme + folder * 1000 + colour);
    }
    COLORREF scheme = 0;
};

TEST_F(FirmMinderTest, RowsTakeTheFirmMinderColoursAndAChangedSchemeOnLoadColors)
{
    ChangingScheme colors;
    SetTableServices(&colors);
    {
        WholeTable<COwnQuoteDataObject> minder(registry);
        EXPECT_EQ(minder.GetColorFolder(), 45);
        struct Case {
            const char* pair;
            int catalyst;
            char bidChange;
            int bidRecent;
            char askChange;
            int askRecent;
            COLORREF issue, bid, ask;  // columns 0, 1, 2
        };
        // A side takes a change colour if it has a marker and is still recent: 45013 for U and
        // 45014 for D. Without either of the two it falls back to the row's own 45005. In P4
        // catalyst 0 overrides both changes.
        const Case cases[] = {
            {"P1", 1, 'U', 1, 'D', 1, 45005, 45013, 45014},  // both sides changed within the colour time
            {"P2", 1, 'D', 1, 'U', 0, 45005, 45014, 45005},  // the ask's change is old
            {"P3", 1, 'U', 0, ' ', 1, 45005, 45005, 45005},  // no marker: Text
            {"P4", 0, 'U', 1, 'D', 1, 45036, 45036, 45036},  // a waiting stop order, every column
        };
        std::uint32_t id = 0;
        for (const Case& c : cases) {
            COwnQuoteItem bid;
            bid.issue_name = QStringLiteral("NWND");
            bid.settl_pair = QString::fromLatin1(c.pair);
            bid.type = 'B';
            bid.bid_id = ++id;
            bid.bid_change = c.bidChange;
            bid.bid_recent = c.bidRecent;
            bid.catalyst = c.catalyst;
            minder.ApplyInsert(bid);
            // The ask starts as a copy of the bid, so its bid id has to be cleared to make it an
            // order of one side. Having the same pair, it joins the bid's row, and eight inserts
            // give the four rows checked next.
            COwnQuoteItem ask = bid;
            ask.type = 'A';
            ask.bid_id = 0;
            ask.ask_id = ++id;
            ask.ask_change = c.askChange;
            ask.ask_recent = c.askRecent;
            minder.ApplyInsert(ask);
        }
        ASSERT_EQ(minder.GetCount(), 4);
        // The pairs P1 to P4 sort in the order of the cases, so the row number is also the number
        // of the case.
        for (int row = 0; row < 4; ++row) {
            const Case& c = cases[row];
            SCOPED_TRACE(c.pair);
            ASSERT_TRUE(minder.SelectItem(row));
            EXPECT_EQ(minder.GetRowTextColor(row), c.issue);
            EXPECT_EQ(minder.GetCellTextColor(row, 0), c.issue);
            EXPECT_EQ(minder.GetCellTextColor(row, 1), c.bid);
            EXPECT_EQ(minder.GetCellTextColor(row, 2), c.ask);
            // The change colours belong to the two price columns; the column after them takes the
            // row's colour again.
            EXPECT_EQ(minder.GetCellTextColor(row, 3), c.issue);
        }

        colors.scheme = 100000;
        EXPECT_EQ(minder.GetCellTextColor(0, 1), 45013u) << "kept until LoadColors";
        // The table keeps the colours it has read, so a changed scheme shows once they are loaded
        // again. The new numbers are the old ones plus 100000, for the waiting order in row 3 as
        // well.
        minder.LoadColors();
        EXPECT_EQ(minder.GetCellTextColor(0, 0), 145005u);
        EXPECT_EQ(minder.GetCellTextColor(0, 1), 145013u);
        EXPECT_EQ(minder.GetCellTextColor(0, 2), 145014u);
        EXPECT_EQ(minder.GetCellTextColor(3, 0), 145036u);
    }
    SetTableServices(nullptr);
}

TEST_F(FirmMinderTest, AGroupedInstrumentsHeaderRowIsInTextNotInTheStopColour)
{
    NumberedColors colors;
    SetTableServices(&colors);
    {
        WholeTable<COwnQuoteDataObject> minder(registry);
        // Built from the instrument's name alone, the record is a header and its catalyst is 0,
        // the value that marks a waiting stop order. The colour must therefore depend on the
        // header test first, or each header would come out as 45036.
        const COwnQuoteItem header(QStringLiteral("NWND"));
        ASSERT_TRUE(header.IsHeader());
        ASSERT_EQ(header.catalyst, 0);
        minder.ApplyInsert(header);
        ASSERT_EQ(minder.GetCount(), 1);
        EXPECT_EQ(minder.GetCellTextColor(0, 0), 45005u);
    }
    SetTableServices(nullptr);
}

TEST(FirmMinderSettings, ReadsColorTimeAndTheContraSwitchAndWritesTheSwitchOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string profile = dir.filePath(QStringLiteral("USER.ini")).toStdString();
    ScopedProfileServices services(profile);
    // The colour time is a global shared by all minders, so its value is kept here and put back at
    // the end of the test.
    const int colorTime = g_nOwnQuoteColorTime;
    {
        WholeTable<COwnQuoteDataObject> minder;
        // The profile does not exist yet, and loading from it must leave both settings as they
        // were.
        minder.LoadSettings();
        EXPECT_EQ(g_nOwnQuoteColorTime, colorTime);
        EXPECT_FALSE(minder.m_bShowContraQuoteOutbounds);
        // The stream is a temporary that closes at the end of the statement, so the text is in the
        // file before LoadSettings reads it.
        std::ofstream(profile) << "[OwnQuotes]\nColorTime=60\nShowContraQuoteOutbounds=on\n";
        minder.LoadSettings();
        EXPECT_EQ(g_nOwnQuoteColorTime, 60);
        EXPECT_FALSE(minder.m_bShowContraQuoteOutbounds) << "only \"ON\" exactly";
        // A different length too, so that the profile cache sees the change.
        std::ofstream(profile) << "[OwnQuotes]\nColorTime=60\nShowContraQuoteOutbounds=ON\n; switched on\n";
        minder.LoadSettings();
        EXPECT_TRUE(minder.m_bShowContraQuoteOutbounds);
        // The switch is turned off in memory while the file still says ON, so the OFF found below
        // must have been written by SaveSettings. ColorTime has to survive that write.
        minder.m_bShowContraQuoteOutbounds = false;
        minder.SaveSettings();
        std::ifstream in(profile);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("ShowContraQuoteOutbounds=OFF"), std::string::npos) << text;
        EXPECT_NE(text.find("ColorTime=60"), std::string::npos) << text;
    }
    g_nOwnQuoteColorTime = colorTime;
}

TEST(FirmMinderPaste, TakesTheFirmOfThePastedRecord)
{
    WholeTable<COwnQuoteDataObject> minder;
    // The pasted record is a bid from the quote table, a different type from the minder's own
    // rows; the minder takes just the firm from it.
    CQuoteBidItem quote;
    quote.firm_name = QStringLiteral("GAMMA");
    CDataDriver c;
    quote.ExportRecord(c, 0);
    bool accepted = false;
    // The list of formats ends at an entry with a null table name. A format fits when both the
    // table name and the class tag match the record.
    for (const PasteFormat* f = minder.GetPasteFormats(); f->tableName; ++f)
        accepted = accepted || (c.TableName() == QString::fromLatin1(f->tableName) &&
                                c.ClassTag() == QString::fromLatin1(f->classTag));
    EXPECT_TRUE(accepted);
    EXPECT_EQ(minder.OnPaste(c, 0, 0), 1);
    EXPECT_EQ(minder.Firm(), QStringLiteral("GAMMA"));
    minder.Close();
}

}  // namespace
