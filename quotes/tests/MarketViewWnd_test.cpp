// The Market View page over the sandbox: records dropped from a quote window, a trade list and an alert
// fill it, its figures follow the exchange at the five-second tick, the filter bar narrows the rows
// (a lower-case text in any case, a listing), the header's sort is every market list's, and the list,
// the filter and the sort are in the settings after the page closed; with a screenshot.
#include "quotes/MarketViewWnd.h"

#include "quotes/resources/MarketViewSymbols.h"
#include "quotes/resources/QuoteOrderSymbols.h"
#include "toolkit/tests/UserInputSupport.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/colours/AppColorTable.h"
#include "toolkit/ToolkitTableServices.h"
#include "toolkit/resources/FilterSymbols.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "platform/os/Profile.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/WinApp.h"
#include "tables/DataDriver.h"
#include "tables/ReferenceLists.h"
#include "tables/tests/QuoteTestSupport.h"

#include <QCoreApplication>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using quote_test::WaitUntil;

// The table name and class tag stand for the kind of window the record was dragged from. The id is
// 1 whatever the instrument, so a test that gets ACME or BOND26 from such a record shows that the
// view looks it up by issue_name.
CDataDriver DroppedRecord(const char* table, const char* classTag, const char* issue)
{
    CDataDriver c;
    c.SetTableName(QString::fromLatin1(table));
    c.SetClassTag(QString::fromLatin1(classTag));
    c.AddColumn("id", kColUint, 0, 0);
    c.AddColumn("issue_name", kColTextA, 0, 0);
    c.AddRows(1);
    c.SetInt(0, 0, 1);
    c.SetString(0, 1, QString::fromLatin1(issue));
    return c;
}

class MarketViewWndTest : public quote_test::QuoteSandboxTest {
protected:
    void SetUp() override
    {
        QuoteSandboxTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so this one has to
        // stop by itself before it builds on a sandbox that did not start.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        app = std::make_unique<WinApp>(QStringLiteral("Karvel Vantor"));
        app->m_pszProfileName = dir.filePath(QStringLiteral("USER.ini"));
        profile = app->m_pszProfileName.toStdString();
        GetProfileWriter().Reset(app->m_pszProfileName);
        SetTableServices(&services);
        RegisterQuoteOrderResources();
        OpenCurrencies();
        listings = std::make_unique<WholeTable<CListingDataObjectDS>>(registry);
        listings->Open(1);
        ASSERT_TRUE(WaitUntil([&] { return listings->IsSynchronized(); }));
        // The global only borrows the table that listings owns. It is set once the table is loaded
        // and before any page is made, and TearDown clears it before the table is freed.
        g_pListingDataObjectDS = listings.get();
        MarketSortState = {0, 1};
        MarketColorTime = 300;
        ASSERT_TRUE(host.Create(QStringLiteral("Market View"), QStringLiteral("Market View"), WS_OVERLAPPEDWINDOW,
                                RECT{40, 40, 760, 340}, nullptr));
        host.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The page closes first, since it is a child of the host and writes its settings on the
        // way out. The globals are cleared next, before the objects they point to go.
        wnd.reset();
        host.DestroyWindow();
        g_pListingDataObjectDS = nullptr;
        listings.reset();
        MarketSortState = {0, 1};
        SetTableServices(nullptr);
        app.reset();
        QuoteSandboxTest::TearDown();
    }

    // As a void helper with an ASSERT it cannot stop the test itself, so callers check
    // HasFatalFailure after it.
    void Open()
    {
        wnd = std::make_unique<CMarketViewWnd>(registry);
        ASSERT_TRUE(wnd->Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 720, 300}, &host, 100));
    }
    // The rows left by the filter, in the order of the sort.
    std::vector<QString> Names() const
    {
        std::vector<QString> names;
        for (const CMVItem& row : wnd->GetDataObject().Rows())
            names.push_back(row.name);
        return names;
    }
    QString Cell(const QString& issue, int column, const CurRate* rate = nullptr) const
    {
        for (const CMVItem& row : wnd->GetDataObject().Rows())
            if (row.name == issue)
                return FormatMarketCell(row, column, rate);
        return QStringLiteral("<none>");
    }
    // Ticks the page's timer until the cell reads the text.
    bool TickUntil(const QString& issue, int column, const QString& text)
    {
        // Data from the exchange arrives between the tries and is taken over at a tick, so each
        // try sends the timer message before it reads. The result is false if the text never came,
        // which callers must assert.
        return WaitUntil([&] {
            wnd->SendMessage(WM_TIMER, CMarketViewWnd::kRefreshTimer);
            return Cell(issue, column) == text;
        });
    }
    // The filter edit's text rubbed out and the text typed in, a key at a time.
    void Type(UINT id, const QString& text)
    {
        Window* edit = wnd->GetFilterPanel().GetDlgItem(id);
        ASSERT_NE(edit, nullptr);
        QWidget* keys = edit->GetWidget();
        // The click gives the edit the focus and End puts the caret behind the last character, so
        // one Backspace for each character empties it. The length is read once, before the first
        // key. With an empty text this only clears the edit.
        QTest::mouseClick(keys, Qt::LeftButton);
        QTest::keyClick(keys, Qt::Key_End);
        for (qsizetype typed = edit->GetWindowText().size(); typed > 0; --typed)
            QTest::keyClick(keys, Qt::Key_Backspace);
        QTest::keyClicks(keys, text);
        ASSERT_EQ(edit->GetWindowText(), text);
    }
    // The listing picked from the filter's list.
    void ChooseListing(const QString& listing)
    {
        CDataKeyCombo& combo = wnd->GetFilterPanel().GetListCombo();
        // The list is filled anew first, so that the entry to be picked is there.
        combo.Refill();
        ASSERT_TRUE(user_input::ChooseComboItem(combo, listing));
    }

    QTemporaryDir dir;
    std::string profile;
    std::unique_ptr<WinApp> app;
    // SetTableServices is given this member's address, so TearDown sets it back to null before the
    // fixture goes.
    CToolkitTableServices services;
    std::unique_ptr<WholeTable<CListingDataObjectDS>> listings;
    Window host;
    std::unique_ptr<CMarketViewWnd> wnd;
};

TEST_F(MarketViewWndTest, RecordsDroppedFromAQuoteATradeAndAnAlertFillItAndItsFiguresFollowTheExchangeAtTheTick)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    CDataDriver quote = DroppedRecord("Quote", "class_CQuoteItem", "NWND");
    CDataDriver trade = DroppedRecord("Trade", "class_CTradeItem", "ACME");
    CDataDriver alert = DroppedRecord("Issue", "Alert", "BOND26");
    CDataDriver missing = DroppedRecord("Quote", "class_COwnQuoteItem", "NOPE");
    EXPECT_NE(wnd->OnDataDropped(&quote, 10, 40), 0);
    // This record goes to the list window while the others go to the page, so both ways in are
    // covered.
    EXPECT_NE(wnd->GetHeader().GetListWindow().OnDataDropped(&trade, 10, 10), 0);
    EXPECT_NE(wnd->OnDataDropped(&alert, 10, 40), 0);
    // Unlike a paste into a Market Minder tab, an unknown name here still gives a result other
    // than zero. It adds no row, as the three names below show.
    EXPECT_NE(wnd->OnDataDropped(&missing, 10, 40), 0) << "the view skips what it cannot find";
    EXPECT_EQ(Names(), (std::vector<QString>{"ACME", "BOND26", "NWND"}));
    // The array of accepted drops ends at an entry without a table name, which is what stops the
    // loop.
    bool formats = false;
    for (const AcceptedDrop* d = wnd->GetAcceptedDrops(); d && d->tableName; ++d)
        formats = formats || std::string(d->tableName) == "Trade";
    EXPECT_TRUE(formats);

    // NWND's bids: 500 + 300 + 1000 in the sandbox; a new bid shows at the next tick.
    ASSERT_TRUE(TickUntil(QStringLiteral("NWND"), 12, QStringLiteral("1800")));
    // The new bid of 200 brings the total from 1800 to 2000, which the cell shortens to "2 T",
    // while 1800 is written out in full.
    InsertQuote({{"price", "100.10000"}, {"qty", "200"}});
    ASSERT_TRUE(TickUntil(QStringLiteral("NWND"), 12, QStringLiteral("2 T")));
    ASSERT_TRUE(Exchange().ChangeRow("Issue", 2, {{"trade_price", "55.00000"}}, nullptr));
    ASSERT_TRUE(TickUntil(QStringLiteral("ACME"), 2, QStringLiteral("55.0000")));
    EXPECT_EQ(wnd->GetHeader().GetListWindow().GetRowCount(), 3);
}

TEST_F(MarketViewWndTest, TheFilterBarNarrowsTheRowsAndTheClosedPageKeepsEveryInstrumentItsFilterAndSort)
{
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before Open reads it.
    std::ofstream(profile) << "[Market View]\nItem0=NWND\nItem1=ACME\nItem2=BOND26\nItem3=GULD28\nMVISort=\n"
                           << "[ViewRate]\nCMarketViewWnd=EUR\n";
    // The program's colours, for the screenshot.
    CAppColorTable colors;
    // The table is a local of this test. The page is closed and the pointer cleared at the end,
    // before the table goes out of scope.
    g_pAppColorTable = &colors;
    Open();
    ASSERT_FALSE(HasFatalFailure());
    // Items stored as NWND, ACME, BOND26, GULD28 come up by name, so the page sorts what it loads.
    EXPECT_EQ(Names(), (std::vector<QString>{"ACME", "BOND26", "GULD28", "NWND"}));
    EXPECT_EQ(wnd->GetViewRate().currency, QStringLiteral("EUR"));

    // Of the four names only BOND26 and NWND contain an N. The listing then splits these two: B
    // keeps BOND26 and A keeps NWND, so text and listing apply together.
    Type(IDC_ISSUE, QStringLiteral("n"));
    EXPECT_EQ(Names(), (std::vector<QString>{"BOND26", "NWND"})) << "a lower-case text in any case";
    ChooseListing(QStringLiteral("B"));
    EXPECT_EQ(Names(), std::vector<QString>{"BOND26"}) << "another listing hidden";
    ChooseListing(QStringLiteral("A"));
    EXPECT_EQ(Names(), std::vector<QString>{"NWND"});
    // A refresh must not bring hidden rows back, so the list still has one row after a tick and a
    // few turns of the event loop.
    wnd->SendMessage(WM_TIMER, CMarketViewWnd::kRefreshTimer);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(wnd->GetHeader().GetListWindow().GetRowCount(), 1);
    SaveScreenshot(host.GetWidget(), QStringLiteral("market-view-filtered.png"));

    // The header's sort is the shared one.
    Type(IDC_ISSUE, QString());
    // Code 1 on a new column moves the shared sort to that column with direction -1. Code 7 then
    // changes nothing.
    wnd->GetHeader().SetSort(2, 1);
    EXPECT_EQ(MarketSortState.column, 2);
    EXPECT_EQ(MarketSortState.direction, -1);
    wnd->GetHeader().SetSort(2, 7);
    EXPECT_EQ(MarketSortState.direction, -1) << "another code keeps the direction";

    wnd.reset();
    // Listing A was still chosen at the close. The saved list therefore comes from all the
    // instruments, not from the rows shown, or filtering would delete entries. The default "-"
    // would show a missing key.
    EXPECT_EQ(GetPrivateProfileString("Market View", "Item3", "-", profile), "GULD28") << "filtered out, written";
    EXPECT_EQ(GetPrivateProfileString("Market View", "MVISort", "-", profile), "2,-1");
    // The chosen listing is saved in a section of its own, apart from the list and the sort.
    EXPECT_EQ(GetPrivateProfileString("MVFilter", "MarketViewList", "-", profile), "A");
    EXPECT_EQ(GetPrivateProfileString("ViewRate", "CMarketViewWnd", "-", profile), "EUR");
    g_pAppColorTable = nullptr;
}

}  // namespace
