// The live tables' row colours come from the colour scheme: every table object asks for its folder's
// colours when it is made and again on LoadColors, and its rows show what the scheme holds then.
#include "toolkit/tests/ColorSchemeTestSupport.h"

#include "tables/WholeTable.h"
#include "tables/Asset.h"
#include "tables/AssetsHistory.h"
#include "tables/Bond.h"
#include "tables/CallsDataObject.h"
#include "tables/ConfirmedTrades.h"
#include "tables/EventsDataObject.h"
#include "tables/Firm.h"
#include "tables/IssueCode.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/LegalLimit.h"
#include "tables/Limit.h"
#include "tables/NewsDataObject.h"
#include "tables/OwnOrders.h"
#include "tables/OwnQuoteDataObject.h"
#include "tables/PendingTrades.h"
#include "tables/QuoteDataSource.h"
#include "tables/RegistryDataObject.h"
#include "tables/RegistryInfo.h"
#include "tables/ReportDataSource.h"
#include "tables/SettlPair.h"
#include "tables/TradeDataSource.h"
#include "tables/Workstation.h"

#include "link/DSDataSource.h"
#include "platform/ui/SysColors.h"

#include <functional>
#include <mutex>
#include <set>
#include <utility>

namespace {

// The toolkit's services, noting every colour asked for.
class RecordingServices : public CToolkitTableServices {
public:
    // The lock covers only the note taken; the toolkit's own lookup runs after it is released.
    COLORREF GetAppColor(int folder, int colour) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_asked.insert({folder, colour});
        }
        return CToolkitTableServices::GetAppColor(folder, colour);
    }
    // Hands over the notes and leaves the set empty, so each call tells what was asked since the
    // one before.
    std::set<std::pair<int, int>> Take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_asked, {});
    }

private:
    std::mutex m_mutex;
    // Pairs of folder and colour. Being a set, it shows which colours were asked for, not how
    // often or in what order.
    std::set<std::pair<int, int>> m_asked;
};

// Builds the expected set for one folder in the form Take() returns, so the two compare directly.
std::set<std::pair<int, int>> Colours(int folder, std::initializer_list<int> ids)
{
    std::set<std::pair<int, int>> colours;
    for (int id : ids)
        colours.insert({folder, id});
    return colours;
}

// Every instrument row, deleted ones too, shown as the instrument tables show them.
class AllIssues : public TIssuesWideCells<TDynamicDataSource<CIssuesWideItem>> {
public:
    // The source is opened on construction, so a test only has to wait until it is synchronised.
    AllIssues() : TIssuesWideCells(TheStreamRegistry())
    {
        m_bWaitable = 1;
        Open(1);
    }
    // Closes the source before the base classes are destroyed.
    ~AllIssues() override { Close(); }
};

class TableColorsTest : public ColorSchemeTest {};

// For each table the colours asked for are compared twice, once after construction and once after
// LoadColors, and then the folder the object reports is checked.
TEST_F(TableColorsTest, EveryTableObjectAsksForItsFolderWhenMadeAndOnLoadColors)
{
    RecordingServices recording;
    // Must come before the tables are made, because they ask for their colours as they are
    // constructed.
    SetTableServices(&recording);
    MakeScheme();
    // The news records ask the data server's scheme how their body travels.
    ASSERT_TRUE(g_SchemeWrapper.Load(false));
    // Shared by the three tables that take the full set of report colours.
    const auto reports = {5, 15, 17, 18, 37, 38, 39, 40, 41};
    const struct {
        const char* table;
        std::function<std::unique_ptr<CFEDataObject>()> make;
        std::set<std::pair<int, int>> colours;
        // What GetColorFolder must return. It can differ from the folder asked: settlement pairs
        // take their colour from folder 42 but report 0.
        int listFolder;
        // Needed where LoadColors asks for less than construction: confirmed trades ask for ten
        // colours when made and only for 5 and 13 on reloading.
        std::set<std::pair<int, int>> reloaded = {};  // empty: the same colours
    } cases[] = {
        {"order book side", [] { return std::make_unique<WholeTable<CQuoteBidDataSource>>(); }, Colours(42, {5, 17, 36}), 42},
        {"settlement pairs", [] { return std::make_unique<WholeTable<CAdminSettlPairDataObject>>(); }, Colours(42, {5}), 0},
        {"information list", [] { return std::make_unique<WholeTable<CInfoDataObject>>(); }, Colours(11, {5}), 11},
        {"registry", [] { return std::make_unique<WholeTable<CRegistryDataObject>>(); }, Colours(11, {5}), 11},
        {"trades", [] { return std::make_unique<WholeTable<CTradeDataSource>>(); }, Colours(43, {5, 17, 19}), 43},
        {"trades window", [] { return std::make_unique<WholeTable<CTradesDataObject>>(); }, Colours(43, {5, 17, 19}), 43},
        {"trade ticks", [] { return std::make_unique<WholeTable<CTradesTicksDataObject>>(); }, Colours(43, {5, 17, 19}), 43},
        {"instruments", [] { return std::make_unique<WholeTable<CIssuesWideDataObject>>(false); }, Colours(44, {5, 18}), 44},
        {"repo instruments", [] { return std::make_unique<WholeTable<CRepoIssuesDataObject>>(); }, Colours(44, {5, 18}), 44},
        {"workstations", [] { return std::make_unique<WholeTable<CWorkstationDataObject>>(); }, Colours(44, {5}), 44},
        {"workstation filter", [] { return std::make_unique<WholeTable<CWorkstationFilterDataObject>>(); }, Colours(44, {5}),
         44},
        {"events", [] { return std::make_unique<WholeTable<CEventsDataObject>>(); }, Colours(44, {5}), 44},
        {"own quotes", [] { return std::make_unique<WholeTable<CMyQuoteDataObject>>(); }, Colours(45, {5, 36, 75}), 45},
        {"firm minder", [] { return std::make_unique<WholeTable<COwnQuoteDataObject>>(); }, Colours(45, {5, 13, 14, 36}),
         45},
        {"firms", [] { return std::make_unique<WholeTable<CParticipantsDataObject>>(false); }, Colours(46, {5, 15, 18}), 46},
        {"news", [] { return std::make_unique<WholeTable<CNewsDataObject>>(); }, Colours(48, {5, 15, 16}), 48},
        {"reports", [] { return std::make_unique<WholeTable<CReportsDataObject>>(); }, Colours(49, reports), 49},
        {"pending trades", [] { return std::make_unique<WholeTable<CGlassDataObject>>(); }, Colours(49, reports), 49},
        {"report watcher", [] { return std::make_unique<WholeTable<CReportSnoopy>>(); }, Colours(49, reports), 49},
        // The reports' colours come with its base; it reloads only its own two.
        {"confirmed trades", [] { return std::make_unique<WholeTable<CBQDataObject>>(); },
         Colours(49, {5, 13, 15, 17, 18, 37, 38, 39, 40, 41}), 49, Colours(49, {5, 13})},
        {"calls", [] { return std::make_unique<WholeTable<CCallsDataObject>>(); }, Colours(51, {5, 15, 18}), 51},
        {"own firm's assets", [] { return std::make_unique<WholeTable<CAssetMyFirmDataObject>>(); }, Colours(66, {5}), 0},
        {"admin assets", [] { return std::make_unique<WholeTable<CAdminAssetDataObject>>(); }, Colours(66, {5}), 66},
        {"asset history", [] { return std::make_unique<WholeTable<CAssetsHistoryDataObject>>(); }, Colours(66, {5}), 66},
        {"bonds", [] { return std::make_unique<WholeTable<CAdminBondDataObject>>(); }, Colours(66, {5}), 66},
        {"issue codes", [] { return std::make_unique<WholeTable<CAdminIssueCodeDataObject>>(); }, Colours(72, {5}), 72},
        {"limits", [] { return std::make_unique<WholeTable<CAdminLimitDataObject>>(); }, Colours(73, {5}), 73},
        {"legal limits", [] { return std::make_unique<WholeTable<CLegalLimitDataObject>>(); }, Colours(74, {5}), 74},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // Drops whatever was noted since the last check, so nothing from the previous table counts
        // for this one.
        recording.Take();
        std::unique_ptr<CFEDataObject> object = c.make();
        // Also empties the notes, so the check after LoadColors sees only the reload.
        EXPECT_EQ(recording.Take(), c.colours) << "when made";
        object->LoadColors();
        EXPECT_EQ(recording.Take(), c.reloaded.empty() ? c.colours : c.reloaded) << "on LoadColors";
        EXPECT_EQ(object->GetColorFolder(), c.listFolder);
    }
    g_SchemeWrapper.Unload();
    // The recorder is a local of this test, so the fixture's services go back in before it is
    // destroyed. The tables made in the loop are gone by then.
    SetTableServices(&services);
}

// Tables hold copies of the scheme's colours. The test changes the stored scheme, reloads it, and
// checks that rows keep the old colour until LoadColors is called on the table.
TEST_F(TableColorsTest, TradeRowsAndAnInactiveInstrumentShowChangedColoursAfterLoadColors)
{
    CAppColorTable& table = MakeScheme();
    WholeTable<CTradeDataSource> trades(true);
    trades.Open(1);
    WholeTable<AllIssues> issues;
    ASSERT_TRUE(trades.WaitSynchronized(20000));
    ASSERT_TRUE(issues.WaitSynchronized(20000));
    std::string error;
    // Marks the instrument deleted at the exchange, which makes its row inactive in the table once
    // the change arrives.
    ASSERT_TRUE(sandbox.Exchange().ChangeRow("Issue", 2, {{"deleted", "Y"}}, &error)) << error;  // ACME
    // Besides testing, this leaves ACME as the current row, which the colour checks rely on. A
    // name not found gives -1 and stops before SelectItem.
    auto inactive = [&] {
        const int row = issues.FindByName(QStringLiteral("ACME"), 0);
        return row >= 0 && issues.SelectItem(row) && !issues.Current().IsLive();
    };
    // The change comes through the data link, so it has to be waited for.
    ASSERT_TRUE(WaitUntil(inactive));
    // Takes the first trade with status 2; -1 remains if there is none, and the test stops at the
    // check below.
    int tradeRow = -1;
    const auto rows = trades.Rows();
    for (std::size_t i = 0; i < rows.size() && tradeRow < 0; ++i)
        if (rows[i].status == 2)
            tradeRow = static_cast<int>(i);
    ASSERT_GE(tradeRow, 0);
    EXPECT_EQ(trades.GetRowTextColor(tradeRow), GetSysColor(COLOR_WINDOWTEXT));
    // The row's colour follows the item selected last: the same argument 0 gives a different
    // colour once NWND is selected below.
    EXPECT_EQ(issues.GetRowTextColor(0), 0x007F7F7Fu);

    // Colours are stored as decimal COLORREF values, with red in the low byte: 255 is 0x000000FF,
    // red, and 65280 is 0x0000FF00, green.
    ASSERT_TRUE(GetProfileWriter().WriteProfileString(QStringLiteral("ColorTable"), QStringLiteral("Trades:Text"),
                                                      QStringLiteral("255")));
    ASSERT_TRUE(GetProfileWriter().WriteProfileString(QStringLiteral("ColorTable"),
                                                      QStringLiteral("Instruments:Inactive"), QStringLiteral("65280")));
    // Reads the changed values into the scheme only; the tables are not told.
    table.LoadAll();
    EXPECT_EQ(trades.GetRowTextColor(tradeRow), GetSysColor(COLOR_WINDOWTEXT)) << "kept until LoadColors";
    trades.LoadColors();
    issues.LoadColors();
    EXPECT_EQ(trades.GetRowTextColor(tradeRow), 0x000000FFu);
    // Selects ACME again after the reload, so that the next line reads its colour.
    ASSERT_TRUE(inactive());
    EXPECT_EQ(issues.GetRowTextColor(0), 0x0000FF00u);
    // Both rows belong to the same table after the same reload, so the difference shows that
    // Inactive is used for the deleted one alone.
    ASSERT_TRUE(issues.SelectItem(issues.FindByName(QStringLiteral("NWND"), 0)));
    EXPECT_EQ(issues.GetRowTextColor(0), GetSysColor(COLOR_WINDOWTEXT)) << "a live instrument keeps Text";
}

// The same rule for single cells: one row is inserted by hand, and its first two columns show two
// different colours of the folder.
TEST_F(TableColorsTest, FirmMinderRowsShowAChangedSchemeColourAfterLoadColors)
{
    CAppColorTable& table = MakeScheme();
    WholeTable<CIssuesWideDataObject> issues(true);
    ASSERT_TRUE(WaitUntil([&] { return issues.IsSynchronized(); }));
    // The global pointer refers to a local table, so it has to be cleared before that table is
    // destroyed.
    g_pIssuesWideDataObject = &issues;
    // Clears the pointer on every way out, a failed ASSERT included. Declared after the
    // instruments and before the minder, it runs once the minder is gone and while the instruments
    // still exist.
    struct Uninstall {
        ~Uninstall() { g_pIssuesWideDataObject = nullptr; }
    } uninstall;
    WholeTable<COwnQuoteDataObject> minder;
    // A bid marked as recently changed with 'U', so that one cell takes the scheme's Up colour
    // while the first keeps Text.
    COwnQuoteItem bid;
    bid.issue_name = QStringLiteral("NWND");
    bid.settl_pair = QStringLiteral("P1");
    bid.type = 'B';
    bid.bid_id = 1;
    bid.bid_change = 'U';
    bid.bid_recent = 1;
    bid.catalyst = 1;
    // Inserted directly, so the minder needs no data source opened.
    minder.ApplyInsert(bid);
    ASSERT_EQ(minder.GetCount(), 1);
    EXPECT_EQ(minder.GetCellTextColor(0, 0), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(minder.GetCellTextColor(0, 1), 0x00008000u) << "the scheme's Up";

    ASSERT_TRUE(GetProfileWriter().WriteProfileString(QStringLiteral("ColorTable"), QStringLiteral("Firm Minder:Text"),
                                                      QStringLiteral("255")));
    // 16711680 is 0x00FF0000, which is blue in a COLORREF.
    ASSERT_TRUE(GetProfileWriter().WriteProfileString(QStringLiteral("ColorTable"), QStringLiteral("Firm Minder:Up"),
                                                      QStringLiteral("16711680")));
    table.LoadAll();
    EXPECT_EQ(minder.GetCellTextColor(0, 1), 0x00008000u) << "kept until LoadColors";
    minder.LoadColors();
    EXPECT_EQ(minder.GetCellTextColor(0, 0), 0x000000FFu);
    // Both cells must change, so the reload takes in Up as well as Text.
    EXPECT_EQ(minder.GetCellTextColor(0, 1), 0x00FF0000u);
}

}  // namespace
