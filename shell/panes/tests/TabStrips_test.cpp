// The main window's two tab strips over the sandbox exchange: which pages a stored tab list makes and what is
// written back, the alert box and hot line under the upper pages, the page commands and their F-keys, the
// entry pages opened with records and the tab colours.
#include "orders/StockBuyOrderDlg.h"
#include "orders/StockSellOrderDlg.h"
#include "orders/StockUpdateDlg.h"
#include "orders/resources/SaveRestoreSymbols.h"
#include "orders/resources/StockOrderSymbols.h"
#include "trades/RepoReportDlg.h"
#include "trades/TradeDlg.h"
#include "trades/ReportsWnd.h"
#include "trades/TradesWnd.h"
#include "ipo/MarketMakingDlg.h"
#include "alerts/AlertLogWnd.h"
#include "shell/panes/TabLoWnd.h"
#include "shell/panes/TabUpWnd.h"
#include "alerts/AlertManager.h"
#include "alerts/AlertsList.h"
#include "alerts/resources/AlertManagerSymbols.h"
#include "shell/admin/WideIssuesWnd.h"
#include "assets/AssetViewWnd.h"
#include "assets/ParticipantsWnd.h"
#include "news/NewsWnd.h"
#include "news/ChatDlg.h"
#include "news/resources/ChatSymbols.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/colours/FontRegistry.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/ToolkitRecordTransfer.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/DSDataSource.h"
#include "link/tests/streams/StreamTestSupport.h"
#include "platform/os/Profile.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/DataDriver.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/WholeTable.h"

#include "tables/ReferenceLists.h"
#include "tables/ReportItem.h"

#include <utility>
#include <QImage>
#include <QMimeData>
#include <QTabBar>

#include <optional>

namespace {

// The global instruments table of the fixture. The waitable flag is set in the constructor, so it
// is in place before a test opens the table and calls WaitSynchronized on it.
class GlobalIssues : public CIssuesWideDataObject {
public:
    explicit GlobalIssues(StreamRegistry& registry) : CIssuesWideDataObject(false, registry) { m_bWaitable = 1; }
};

// The middle pane as the lower strip sees it: what it was asked to do with its lower row.
class PaneStub : public ILowerRowPane {
public:
    // The two calls are recorded apart because the strip uses them for different events: page
    // commands and OpenEntryPage arrive here, while clicks and accepted drops on the tabs arrive
    // as SetLowerRowExpanded.
    void ExpandLowerRow() override { ++expanded; }
    void SetLowerRowExpanded(bool expand) override { setExpanded.push_back(expand); }

    int expanded = 0;
    // Keeps each argument in call order, so a test can tell a missing call from a call with false.
    std::vector<bool> setExpanded;
};

// The pages made when no list is stored, in tab order. The positions matter to tests that use
// numbers: Instruments is 4, Guarantee 12 and Securities Repo 14.
const std::vector<QString> kUpperOffered = {
    QStringLiteral("Quote Retrieval"), QStringLiteral("Aggregated Orders"), QStringLiteral("Orders"),
    QStringLiteral("Market View"),     QStringLiteral("Instruments"),       QStringLiteral("Firms"),
    QStringLiteral("Trades"),          QStringLiteral("Reports"),           QStringLiteral("Assets"),
    QStringLiteral("News"),            QStringLiteral("Alert Log"),         QStringLiteral("Info"),
    QStringLiteral("Guarantee"),       QStringLiteral("Money Repo"),        QStringLiteral("Securities Repo")};
// Tab order without a stored list. The drag test counts on Buy Order at 1 and Communications at 7.
const std::vector<QString> kLowerOffered = {
    QStringLiteral("Quote Update"),  QStringLiteral("Buy Order"),         QStringLiteral("Sell Order"),
    QStringLiteral("Trade Report"),  QStringLiteral("Repo Report"),       QStringLiteral("Market Making"),
    QStringLiteral("Assets Withdrawal"), QStringLiteral("Communications"), QStringLiteral("Repo Order")};

std::vector<QString> Names(const CTabSetCtrl& strip)
{
    std::vector<QString> names;
    for (const TabPageEntry& entry : strip.GetPageList())
        names.push_back(entry.name);
    return names;
}

// Builds a one-row quote that names only its instrument. Tests that need another kind of record
// overwrite the table name and class tag afterwards, since these decide what a page takes the
// record for.
CDataDriver QuoteRecords(const char* issue)
{
    CDataDriver records;
    records.SetTableName(QStringLiteral("Quote"));
    records.SetClassTag(QStringLiteral("class_CQuoteItem"));
    const int column = records.AddColumn(QStringLiteral("issue_name"), kColTextW, 0, 0);
    records.AddRows(1);
    records.SetStringW(QString::fromLatin1(issue), column, 0);
    return records;
}

// A bid of the order book ("is_Ask" 0) at a price, as its list exports it in part.
CDataDriver BidRecords(const char* issue, const char* price)
{
    CDataDriver records = QuoteRecords(issue);
    const int ask = records.AddColumn(QStringLiteral("is_Ask"), kColUint, 0, 0);
    const int value = records.AddColumn(QStringLiteral("price"), static_cast<std::int32_t>(kBcdPrice), 16, 5);
    // Row 0 is filled in full once the new columns are in place: the name again, then side and
    // price. That way it doesn't depend on what adding columns and a row did to the earlier
    // contents.
    records.AddRows(1);
    records.SetStringW(QString::fromLatin1(issue), records.FindColumn(QStringLiteral("issue_name")), 0);
    records.SetInt(0, ask, 0);
    // The price is converted from text into the 8-byte BCD form of kBcdPrice before it is stored.
    // The tests later compare prices in that form too, so no rounding through floating point comes
    // in.
    std::uint8_t bcd[8] = {};
    BcdFromTextA(bcd, kBcdPrice, price);
    records.SetBCD(0, value, bcd, kBcdPrice);
    return records;
}

// A repo report of the instrument awaiting the counterparty, as the reports list exports it.
CDataDriver RepoReportRecords(const char* issue)
{
    // The item writes its own columns and row into an empty driver, so the record has the layout a
    // real report exports. With these values the Repo Report page is expected to end in the
    // kRepoUNI mode.
    CReportItem report;
    report.id = 41;
    report.issue_name = QString::fromLatin1(issue);
    report.type = 'B';
    report.type_ext = 'R';
    report.status = 14;
    report.repo_action = '6';
    report.ownership = 1;
    report.init.initiator = 1;
    report.init.name = QStringLiteral("ALFA");
    report.conf.name = QStringLiteral("BETA");
    CDataDriver records;
    report.ExportRecord(records, 0);
    return records;
}

// Whether the order page was handed records: 1 or 0; none for a page that is no order page.
std::optional<int> DroppedOn(Window* page)
{
    // The order pages note only that a record filled them.
    if (auto* order = dynamic_cast<CStockOrderDlg*>(page))
        return order->m_bFilledFromRecord ? 1 : 0;
    // The Quote Update page takes a record of its own instruments and refuses any other in its status
    // lines: either way it was handed the record.
    if (auto* quote = dynamic_cast<CStockUpdateDlg*>(page))
        return quote->m_strIssue.isEmpty() && quote->GetSide(true).status.isEmpty() ? 0 : 1;
    // None is kept apart from 0, so a caller that meets an unexpected kind of page fails its
    // has_value check and doesn't take it for a page without a drop.
    return std::nullopt;
}

std::optional<int> Checked(Window& strip, UINT id)
{
    // A new CmdUI for each query: if the strip doesn't answer, the result stays empty, which
    // differs from an unchecked item.
    CmdUI ui(id);
    strip.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
    return ui.Checked();
}

std::optional<bool> Radio(Window& strip, UINT id)
{
    CmdUI ui(id);
    strip.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
    return ui.Radio();
}

// Runs a sandbox exchange with a logged-in session, then publishes the global objects the pages
// look up, and last creates the host window. The strips are not made here, because a test has to
// write its settings first: the pages are made as the strip's window is created.
class TabStrips : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        GetProfileWriter().Reset(app_->m_pszProfileName);
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        // The sandbox must be running before the session can open, and the session must be open
        // before the login. Each is an ASSERT, since the later steps would only fail in less clear
        // ways.
        ASSERT_TRUE(session.Open(registry, "ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
        // The News page's table reads the body's encoding from the data server's scheme.
        ASSERT_TRUE(g_SchemeWrapper.Load(false));
        // The scheme's currency folder reads the process's stream registry, which the session serves.
        colors = std::make_unique<CAppColorTable>();
        // The global pointer only borrows the table and colors owns it, so TearDown clears the
        // pointer before it frees the table.
        g_pAppColorTable = colors.get();
        // Published before any strip exists, so that pages find the table from the moment they are
        // made.
        global = std::make_unique<WholeTable<GlobalIssues>>(registry);
        g_pIssuesWideDataObject = global.get();
        ASSERT_TRUE(host.Create(QStringLiteral("PaneHost"), QStringLiteral("Vantor"), WS_OVERLAPPEDWINDOW,
                                RECT{20, 20, 980, 700}, nullptr));
        host.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The strips go first, since they are children of the host and their pages use the tables
        // and the session that are taken down below. Resetting an already empty pointer does
        // nothing, so tests that called CloseStrips end here as well.
        lower.reset();
        upper.reset();
        host.DestroyWindow();
        global.reset();
        g_pIssuesWideDataObject = nullptr;
        // The Orders page's prices made the precision list on first use: start-up makes its own.
        delete std::exchange(g_pIssuePrecisionDataObject, nullptr);
        g_SchemeWrapper.Unload();
        sandbox.Stop();
        g_pAppColorTable = nullptr;
        colors.reset();
        // The writer lets go of the test's profile only after the strips have saved their lists
        // through it.
        GetProfileWriter().Reset(QString());
        LanguageFileTest::TearDown();
    }

    void CreateUpper()
    {
        // Creating the window also makes the pages from the stored list, so VisibleTabs must be
        // written beforehand. Loops call CloseStrips before they come back here; otherwise the new
        // strip would be constructed while the former one was still alive.
        upper = std::make_unique<CTabUpWnd>(registry);
        ASSERT_TRUE(upper->TabCtrl::Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 960, 420}, &host, 59648));
    }
    void CreateLower()
    {
        lower = std::make_unique<CTabLoWnd>(registry);
        ASSERT_TRUE(lower->TabCtrl::Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | TCS_BOTTOM,
                                           RECT{0, 420, 960, 660}, &host, 59649));
        // The pane is attached after creation, so nothing that happens while the pages are made
        // can show up in its records.
        lower->SetPane(&pane);
    }
    // The strips go as they go at exit: each writes its tab list.
    void CloseStrips()
    {
        lower.reset();
        upper.reset();
    }

    void Write(const char* section, const char* key, const QString& value)
    {
        // Goes straight to the file and doesn't change a strip that already exists, except where
        // the strip reads the setting again. A failed ASSERT ends this helper but not the test.
        ASSERT_TRUE(WritePrivateProfileString(section, key, value.toStdString(), Profile()));
    }
    // The value as the file holds it, quotes and all; "<missing>" without the key.
    QString Raw(const char* section, const char* key) const
    {
        // The equals sign belongs to the prefix, so a longer key that merely begins with this name
        // doesn't match. For VisibleTabs the prefix is 12 characters, and the rest of the line is
        // returned untouched.
        const QString prefix = QString::fromLatin1(key) + QLatin1Char('=');
        for (const std::string& line : GetPrivateProfileSectionLines(section, Profile()))
            if (QString::fromStdString(line).startsWith(prefix))
                return QString::fromStdString(line).mid(prefix.size());
        return QStringLiteral("<missing>");
    }
    std::string Profile() const { return app_->m_pszProfileName.toStdString(); }
    // Turns a window's screen rectangle into the upper strip's client coordinates, so the hot
    // line, the box and the page can be compared edge by edge.
    RECT InStrip(Window& child) const
    {
        RECT r;
        child.GetWindowRect(&r);
        upper->ScreenToClient(&r);
        return r;
    }
    // From the bottom up: the hot line, the alert box right above it, the page above the box.
    void ExpectFooterLaidOut()
    {
        const RECT hot = InStrip(upper->GetHotLine());
        const RECT box = InStrip(upper->GetAlertBox());
        const RECT page = InStrip(*upper->GetCurrentPage());
        // AdjustRect with FALSE cuts the tab row and borders off the client area. What is left is
        // the space that the page, the box and the hot line share.
        RECT display = upper->GetClientRect();
        upper->AdjustRect(FALSE, &display);
        EXPECT_EQ(hot.bottom, display.bottom);
        EXPECT_EQ(hot.bottom - hot.top, upper->GetHotLine().GetHeight());
        EXPECT_EQ(hot.right - hot.left, display.right - display.left);
        EXPECT_EQ(box.bottom, hot.top);
        // The height must be that of whole rows, so a collapsed box has height 0 and its top meets
        // the hot line.
        EXPECT_EQ(box.bottom - box.top, upper->GetAlertBox().GetFullRowsHeight());
        EXPECT_EQ(page.bottom, box.top);
        EXPECT_EQ(page.top, display.top) << "the pages start under the tabs";
    }
    void Settle()
    {
        // Posted messages are drained first, because handling them can move windows and ask for
        // repaints. The Qt events that come from this are processed afterwards, so geometry and
        // pixels are final when a test reads them.
        WaitUntil([] { return PendingPostCount() == 0; });
        QApplication::processEvents();
    }

    StreamRegistry& registry = TheStreamRegistry();
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
    std::unique_ptr<WholeTable<GlobalIssues>> global;
    std::unique_ptr<CAppColorTable> colors;
    Window host;
    // Declared before lower, so it outlives the strip that holds its address, even if a test ends
    // early.
    PaneStub pane;
    std::unique_ptr<CTabUpWnd> upper;
    std::unique_ptr<CTabLoWnd> lower;
};

// --- the tab lists

TEST_F(TabStrips, WithoutAStoredListEveryOfferedTabIsShownInOfferedOrder)
{
    // No list is written before this, so the key is missing and the strip falls back to its
    // default tabs.
    CreateUpper();
    CreateLower();
    EXPECT_EQ(Names(*upper), kUpperOffered);
    EXPECT_EQ(upper->GetItemCount(), 15);
    // The English captions carry two trailing blanks. Comparisons elsewhere trim them or use the
    // page names.
    EXPECT_EQ(upper->GetTabCaption(0), QStringLiteral("Quote Retrieval  "));
    EXPECT_EQ(upper->GetTabCaption(14), QStringLiteral("Securities Repo  "));
    // The event log is offered too, but made only when the user adds it; the never-offered pages stay out.
    std::vector<QString> offered = kUpperOffered;
    // The offered list has sixteen names here although only fifteen pages exist: Events can be
    // chosen but is not made by default.
    offered.push_back(QStringLiteral("Events"));
    EXPECT_EQ(upper->GetOfferedTabs(), offered);
    EXPECT_EQ(Names(*lower), kLowerOffered);
    EXPECT_EQ(lower->GetItemCount(), 9);
    EXPECT_EQ(upper->GetCurSel(), 0);
    EXPECT_EQ(lower->GetCurSel(), 0);

    // The pages are the subsystems' own.
    EXPECT_NE(dynamic_cast<CWideIssuesWnd*>(upper->GetPageByName(QStringLiteral("Instruments"))), nullptr);
    auto* firms = dynamic_cast<CParticipantsWnd*>(upper->GetPageByName(QStringLiteral("Firms")));
    ASSERT_NE(firms, nullptr);
    EXPECT_EQ(firms->GetNewWindowCommand(), UINT(ID_WINDOW_PARTICIPANTS));
    EXPECT_EQ(firms->GetAcceptedDrops(), kParticipantsDrops);
    EXPECT_EQ(firms->QuerySettingsKey(), QStringLiteral("CParticipantsWnd"));
    EXPECT_EQ(firms->GetNewWindowText(), QStringLiteral("Firms"));
    auto* trades = dynamic_cast<CTradesWnd*>(upper->GetPageByName(QStringLiteral("Trades")));
    ASSERT_NE(trades, nullptr);
    // The text holds a tab character followed by the key, in the usual form of a menu item with
    // its shortcut.
    EXPECT_EQ(trades->GetNewWindowText(), QStringLiteral("Trades\tF4"));
    auto* reports = dynamic_cast<CReportsWnd*>(upper->GetPageByName(QStringLiteral("Reports")));
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->GetNewWindowCommand(), UINT(ID_WINDOW_REPORTS));
    auto* buy = dynamic_cast<CStockBuyOrderDlg*>(lower->GetPageByName(QStringLiteral("Buy Order")));
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->GetDlgItemText(IDC_SO_CURRENCY), QStringLiteral("USD")) << "the order page itself, empty";
    EXPECT_EQ(buy->GetNewWindowText(), QStringLiteral("Buy Order\tF9"));
    EXPECT_EQ(buy->QuerySettingsKey(), QStringLiteral("CStockBuyOrderDlg"));
    EXPECT_EQ(buy->GetIndicator().m_nFontSize, 120);
    auto* sell = dynamic_cast<CStockSellOrderDlg*>(lower->GetPageByName(QStringLiteral("Sell Order")));
    ASSERT_NE(sell, nullptr);
    // The Sell page answers 1 here, and a Buy page answers 0 in the gate order test below. Both
    // are order pages on the same base, told apart by this value.
    EXPECT_EQ(sell->GetSide(), 1);
    EXPECT_EQ(sell->GetNewWindowCommand(), UINT(ID_WINDOW_LO_STOCK_SELL_ORDER));

    // Help contexts as the table gives them; none sent to the guarantee list.
    EXPECT_EQ(trades->GetHelpContext(), 5);
    EXPECT_EQ(reports->GetHelpContext(), 6);
    EXPECT_EQ(dynamic_cast<CFECurWnd*>(upper->GetPageByName(QStringLiteral("Instruments")))->GetHelpContext(), 3);
    EXPECT_EQ(dynamic_cast<CFECurWnd*>(upper->GetPageByName(QStringLiteral("Guarantee")))->GetHelpContext(), 0);
    EXPECT_EQ(dynamic_cast<CFECurDlg*>(lower->GetPageByName(QStringLiteral("Quote Update")))->GetHelpContext(), 15);
    // The page's control id is the id of its dialog, whereas the upper pages are numbered one
    // after the other.
    EXPECT_EQ(lower->GetPageByName(QStringLiteral("Communications"))->GetDlgCtrlID(), IDD_CHAT);

    // Upper pages take consecutive child ids; tabs record their colour folders.
    for (std::size_t i = 1; i < upper->GetPageList().size(); ++i)
        EXPECT_EQ(upper->GetPageList()[i].page->GetDlgCtrlID(), upper->GetPageList()[i - 1].page->GetDlgCtrlID() + 1);
    // The argument is a tab position and the answer a colour folder: 0 is Quote Retrieval, 4
    // Instruments and 12 Guarantee. The folder numbers don't follow the positions.
    EXPECT_EQ(upper->GetTabColorFolder(0), 42);
    EXPECT_EQ(upper->GetTabColorFolder(4), 44);
    EXPECT_EQ(upper->GetTabColorFolder(12), 74);

    // The fonts page reaches the pages the table enters, and only those.
    EXPECT_EQ(GetFontRegistry().count(QStringLiteral("Orders")), 1u);
    EXPECT_EQ(GetFontRegistry().count(QStringLiteral("Aggregated Orders")), 0u);
    EXPECT_EQ(GetFontRegistry().count(QStringLiteral("Guarantee")), 0u);

    EXPECT_EQ(upper->GetNewWindowCommand(), UINT(IDC_SEPARATOR));
    EXPECT_EQ(lower->GetNewWindowCommand(), UINT(IDC_SEPARATOR));

    // The strips have to be closed before the file is read, as the lists are written only then.
    // Events must not appear in the upper list, since no page was made for it.
    CloseStrips();
    EXPECT_EQ(Raw("TabUpWnd", "VisibleTabs"),
              QStringLiteral("'Quote Retrieval,Aggregated Orders,Orders,Market View,Instruments,Firms,Trades,Reports,"
                             "Assets,News,Alert Log,Info,Guarantee,Money Repo,Securities Repo'"));
    EXPECT_EQ(Raw("TabLoWnd", "VisibleTabs"),
              QStringLiteral("'Quote Update,Buy Order,Sell Order,Trade Report,Repo Report,Market Making,"
                             "Assets Withdrawal,Communications,Repo Order'"));
    EXPECT_EQ(GetFontRegistry().count(QStringLiteral("Orders")), 0u) << "the pages took their entries with them";
}

TEST_F(TabStrips, TheAlertLogPageListsTheAlertsFiredOnTheStripsEngine)
{
    CreateUpper();
    auto* log = dynamic_cast<CAlertLogWnd*>(upper->GetPageByName(QStringLiteral("Alert Log")));
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetNewWindowCommand(), UINT(ID_WINDOW_ALERTLOG));
    // The page has to watch this very engine and not one of its own. The addresses are compared
    // first, so a failure below points to the display and not to the wiring.
    CAlertsListImpl& engine = upper->GetAlertsList().GetImpl();
    EXPECT_EQ(log->GetDataObject().GetEngine(), &engine);
    CAlertRecord alert;
    alert.m_nType = kAlertNews;
    alert.m_strAlert = QStringLiteral("merger agreed");
    // Fired at the engine directly, without touching the page. The row reaches the list a little
    // later, hence the wait that follows.
    engine.FireAlert(alert);
    EXPECT_TRUE(WaitUntil([&] { return log->GetInner().GetListWindow().CountShownRows() == 1; }));
    QString text;
    // The row is selected first; GetDisplayText then reads a column of that selected row.
    ASSERT_TRUE(log->GetDataObject().SelectItem(0));
    log->GetDataObject().GetDisplayText(2, text);
    EXPECT_EQ(text, QStringLiteral("merger agreed"));
}

TEST_F(TabStrips, AStoredListDecidesThePagesAndIsWrittenBackAsTheStripsHoldIt)
{
    // The stored text is written exactly as given, so the cases cover lists with and without
    // surrounding quotes. The strip writes quotes back whenever at least one name remains: Info
    // and Events come from an unquoted list and are saved as 'Info,Events'.
    const struct {
        const char* section;
        QString stored;
        std::vector<QString> tabs;
        QString saved;
    } cases[] = {
        // An earlier name of the Instruments tab.
        {"TabUpWnd", QStringLiteral("'Issues,Trades'"), {QStringLiteral("Instruments"), QStringLiteral("Trades")},
         QStringLiteral("'Instruments,Trades'")},
        // Every page keeps its place in the stored list.
        {"TabUpWnd", QStringLiteral("'News,Alert Log,Quote Retrieval,Securities Repo'"),
         {QStringLiteral("News"), QStringLiteral("Alert Log"), QStringLiteral("Quote Retrieval"),
          QStringLiteral("Securities Repo")},
         QStringLiteral("'News,Alert Log,Quote Retrieval,Securities Repo'")},
        {"TabLoWnd", QStringLiteral("'Market Making,Communications,Repo Order,Quote Update'"),
         {QStringLiteral("Market Making"), QStringLiteral("Communications"), QStringLiteral("Repo Order"),
          QStringLiteral("Quote Update")},
         QStringLiteral("'Market Making,Communications,Repo Order,Quote Update'")},
        // Pages the strip makes but never offers, and unknown names, are left out; the event log, offered
        // on request, is made where the list names it.
        {"TabUpWnd", QStringLiteral("Wks,Registry, Info ,Events,Nonsense"), {QStringLiteral("Info"), QStringLiteral("Events")},
         QStringLiteral("'Info,Events'")},
        {"TabLoWnd", QStringLiteral("' Sell Order ,Buy Order'"), {QStringLiteral("Sell Order"), QStringLiteral("Buy Order")},
         QStringLiteral("'Sell Order,Buy Order'")},
        // Nothing the strip offers: no page, no tab, and an empty list brings every tab back next time.
        {"TabLoWnd", QStringLiteral("'Instrument,Firm'"), {}, QStringLiteral("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        const bool isUpper = QString::fromLatin1(c.section) == QStringLiteral("TabUpWnd");
        Write(c.section, "VisibleTabs", c.stored);
        if (isUpper)
            CreateUpper();
        else
            CreateLower();
        // Both branches are cast because the two strip classes are different types, and the
        // conditional operator needs the shared base to give one reference.
        CTabSetCtrl& strip = isUpper ? static_cast<CTabSetCtrl&>(*upper) : static_cast<CTabSetCtrl&>(*lower);
        EXPECT_EQ(Names(strip), c.tabs);
        EXPECT_EQ(strip.GetItemCount(), static_cast<int>(c.tabs.size()));
        EXPECT_EQ(strip.GetCurSel(), c.tabs.empty() ? -1 : 0);
        // Saves this case's list and frees the strip before the next case writes its own value and
        // creates a new one.
        CloseStrips();
        EXPECT_EQ(Raw(c.section, "VisibleTabs"), c.saved);
    }
}

// --- the upper strip's alert box and hot line

TEST_F(TabStrips, TheAlertBoxStartsAsStoredAndItsToggleWritesWhatItShows)
{
    // Read as the strip is created, so it must be in the file before CreateUpper.
    Write("Alerts", "ShowAlertBox", QStringLiteral("0"));
    CreateUpper();
    CAlertsListWnd& box = upper->GetAlertBox();
    ASSERT_TRUE(box.GetSafeHwnd());
    EXPECT_EQ(box.GetDlgCtrlID(), 1002);
    EXPECT_EQ(upper->GetHotLine().GetDlgCtrlID(), 1001);
    EXPECT_EQ(upper->GetHotLine().GetHelpContext(), 14);
    // The strip publishes its alerts list for as long as it lives. The end of the test checks that
    // the pointer is cleared with it.
    EXPECT_EQ(g_pAlertsList, &upper->GetAlertsList());
    EXPECT_EQ(box.GetFullRowsHeight(), 0) << "collapsed: no whole row";
    EXPECT_EQ(Checked(*upper, ID_SHOW_ALERTBOX), std::optional<int>(0));

    // The command flips the box from 0 rows to 1. The new state is expected in the file while the
    // strip is still alive, unlike the tab list, which is saved on closing.
    upper->OnCmdMsg(ID_SHOW_ALERTBOX, CN_COMMAND, nullptr);
    Settle();
    EXPECT_EQ(box.GetFullRowsHeight(), box.GetRowHeight());
    EXPECT_EQ(Checked(*upper, ID_SHOW_ALERTBOX), std::optional<int>(1));
    EXPECT_EQ(Raw("Alerts", "ShowAlertBox"), QStringLiteral("1"));

    ExpectFooterLaidOut();

    upper->OnCmdMsg(ID_SHOW_ALERTBOX, CN_COMMAND, nullptr);
    Settle();
    EXPECT_EQ(Checked(*upper, ID_SHOW_ALERTBOX), std::optional<int>(0));
    EXPECT_EQ(Raw("Alerts", "ShowAlertBox"), QStringLiteral("0"));
    EXPECT_EQ(box.GetFullRowsHeight(), 0);
    // Collapsing has to move the top edge down and not the bottom edge up, or a gap would open
    // above the hot line.
    EXPECT_EQ(InStrip(box).bottom, InStrip(upper->GetHotLine()).top) << "the box keeps its bottom edge";

    CloseStrips();
    EXPECT_EQ(g_pAlertsList, nullptr);
}

TEST_F(TabStrips, WithoutTheSettingTheAlertBoxIsOneRowHighAndCountsInTheMinimumSize)
{
    CreateUpper();
    CAlertsListWnd& box = upper->GetAlertBox();
    EXPECT_EQ(box.GetFullRowsHeight(), box.GetRowHeight());
    ExpectFooterLaidOut();
    SIZE tallest{0, 0};
    for (const TabPageEntry& entry : upper->GetPageList()) {
        // Width and height are maximised separately and may come from different pages. Pages of
        // 300 by 200 and 250 by 260 would give 300 by 260.
        const SIZE page = PageMinSize(entry.page.get());
        tallest.cx = std::max(tallest.cx, page.cx);
        tallest.cy = std::max(tallest.cy, page.cy);
    }
    const SIZE min = upper->CalcMinSize();
    EXPECT_EQ(min.cx, tallest.cx);
    // Only the height grows: the tallest page, the hot line and one row of the box are stacked, so
    // they add up. The width stays that of the widest page.
    EXPECT_EQ(min.cy, tallest.cy + upper->GetHotLine().GetHeight() + box.GetRowHeight());

    // A strip dragged lower than its hot line and box leaves its pages empty, never upside down.
    upper->MoveWindow(0, 0, 960, 12);
    Settle();
    const RECT page = upper->GetCurrentPage()->GetClientRect();
    // At 12 pixels the space left over for the page would be negative. It has to end at 0, not as
    // a rectangle whose bottom lies above its top.
    EXPECT_GE(page.bottom - page.top, 0);
}

// --- colours

TEST_F(TabStrips, AColourChangeRepaintsTheTabsInTheNewStripeAndText)
{
    // Two tabs, so that Trades at index 1 is not the current one and is painted in the colours of
    // an unselected tab.
    Write("TabUpWnd", "VisibleTabs", QStringLiteral("Instruments,Trades"));
    CreateUpper();
    auto* bar = upper->GetWidget()->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    const QRect tab = bar->tabRect(1);  // Trades, not current
    // Four pixels in from the left edge at mid-height, which is where the stripe is expected. A
    // shift into the caption would read text pixels instead.
    const QPoint probe(tab.left() + 4, tab.center().y());
    const auto pixel = [&] {
        Settle();
        return bar->grab().toImage().pixel(probe);
    };
    // A COLORREF keeps red in its lowest byte while qRgb takes red first, so the bytes are taken
    // apart. 0x00123456 becomes red 0x56, green 0x34 and blue 0x12.
    const auto rgb = [](COLORREF c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    EXPECT_EQ(pixel(), rgb(GetAppColor(43, 3)));

    // The value is changed in the table itself; it is the settings message below that tells the
    // strip about it. The pixel was checked before, so the second check proves a change.
    g_pAppColorTable->FindColorsFolder(43)->FindColor(3)->m_crValue = 0x00123456;
    upper->SendMessage(WM_FE_SETTINGSCHANGED, kColorTableChanged);
    EXPECT_EQ(pixel(), rgb(0x00123456));
}

// --- messages and commands

TEST_F(TabStrips, ShowNewsAndShowReportSelectTheirTabOnlyWhenItIsThere)
{
    Write("TabUpWnd", "VisibleTabs", QStringLiteral("Trades,Reports"));
    CreateUpper();
    // The list has no News tab, so selection must stay on Trades. Reports is in the list at index
    // 1, and the next message is expected to reach it.
    upper->SendMessage(WM_TAB_SHOWNEWS, 1, 2);
    EXPECT_EQ(upper->GetCurSel(), 0) << "News is hidden: nothing changes";
    upper->SendMessage(WM_TAB_SHOWREPORT, 7, 8);
    EXPECT_EQ(upper->GetCurSel(), 1);

    CDataDriver news;
    news.SetTableName(QStringLiteral("News"));
    // The answer says whether the kind belongs to this strip, not whether a page was shown: kind 6
    // gives 1 even here, kind 5 gives 0, and so does a null strip.
    EXPECT_EQ(CTabUpWnd::ShowNewsRecord(upper.get(), 6, &news), 1) << "taken, though there is no News page";
    EXPECT_EQ(upper->GetCurSel(), 1);
    EXPECT_EQ(CTabUpWnd::ShowNewsRecord(upper.get(), 5, &news), 0);
    EXPECT_EQ(CTabUpWnd::ShowNewsRecord(nullptr, 6, &news), 0);
}

TEST_F(TabStrips, ANewsRecordBringsTheNewsPageForwardWithTheRecords)
{
    Write("TabUpWnd", "VisibleTabs", QStringLiteral("Trades,News"));
    CreateUpper();
    CDataDriver news;
    news.SetTableName(QStringLiteral("News"));
    news.SetClassTag(QStringLiteral("Alert"));
    news.AddColumn(QStringLiteral("id"), kColInt, 0, 0);
    news.AddRows(1);
    // Row 0, column 0 gets the id 3, which the header list is expected to focus below.
    news.SetInt(0, 0, 3);
    EXPECT_EQ(CTabUpWnd::ShowNewsRecord(upper.get(), 6, &news), 1);
    EXPECT_EQ(upper->GetCurSel(), 1);
    auto* page = dynamic_cast<CNewsWnd*>(upper->GetPageByName(QStringLiteral("News")));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(upper->GetCurrentPage(), page);
    // The page was made for the record and gets its first focus afterwards: the news stays focused.
    EXPECT_TRUE(WaitUntil([&] { return page->GetHeader().GetListWindow().GetFocusRecordId() == 3; }));
    // Focus is given explicitly to show that the request to show id 3 has been used up: the
    // pending id is back at -1 and the row is still the focused one.
    page->SetFocus();
    Settle();
    EXPECT_EQ(page->GetPendingShowId(), -1);
    EXPECT_EQ(page->GetHeader().GetListWindow().GetFocusRecordId(), 3);

    // Trades is selected again first. Otherwise News would already be current and the message
    // could do nothing unnoticed.
    upper->SelectPage(QStringLiteral("Trades"));
    upper->SendMessage(WM_TAB_SHOWNEWS, 0, 0);
    EXPECT_EQ(upper->GetCurSel(), 1);
}

TEST_F(TabStrips, PageKeysSelectTheirPageOnlyWhenItsTabIsShown)
{
    const struct {
        bool isUpper;
        QString stored;
        UINT command;
        // Where the page exists it is always second in the list, so 1 means that the command
        // brought its page forward and 0 that the first tab stayed.
        int selected;  // the current tab afterwards
        int expands;   // how often the pane was asked to expand its lower row
    } cases[] = {
        {true, QStringLiteral("Trades,Orders"), ID_WINDOW_ORDERS, 1, 0},        // F12
        {true, QStringLiteral("Trades,Reports"), ID_WINDOW_ORDERS, 0, 0},       // F12, Orders hidden
        {true, QStringLiteral("Trades,Info"), ID_WINDOW_WKS, 0, 0},             // never offered
        {false, QStringLiteral("Sell Order,Buy Order"), ID_WINDOW_LO_STOCK_BUY_ORDER, 1, 1},  // F9
        {false, QStringLiteral("Sell Order,Trade Report"), ID_WINDOW_LO_STOCK_BUY_ORDER, 0, 0},  // F9, hidden
        {false, QStringLiteral("Quote Update,Communications"), ID_WINDOW_COMMUNICATIONS, 1, 1},  // F11
        {false, QStringLiteral("Quote Update,Trade Report"), ID_WINDOW_ISSUEDLG, 0, 0},          // never present
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString() + " " + std::to_string(c.command));
        // Counts start from zero for each case, so expands is the number of calls made by this one
        // command.
        pane = PaneStub();
        Write(c.isUpper ? "TabUpWnd" : "TabLoWnd", "VisibleTabs", c.stored);
        if (c.isUpper)
            CreateUpper();
        else
            CreateLower();
        CTabSetCtrl& strip = c.isUpper ? static_cast<CTabSetCtrl&>(*upper) : static_cast<CTabSetCtrl&>(*lower);
        // Taken before the command is sent. For a command without a page the answer has to be the
        // same afterwards, whatever it was.
        const std::optional<bool> before = Radio(strip, c.command);
        strip.OnCmdMsg(c.command, CN_COMMAND, nullptr);
        EXPECT_EQ(strip.GetCurSel(), c.selected);
        // Stays 0 for the upper strip, which is given no pane here. For the lower strip it rises
        // only when the command found its page.
        EXPECT_EQ(pane.expanded, c.expands);
        if (c.selected == 1)
            EXPECT_EQ(Radio(strip, c.command), std::optional<bool>(true));
        else
            EXPECT_EQ(Radio(strip, c.command), before) << "a command without page leaves its item alone";
        CloseStrips();
    }
}

TEST_F(TabStrips, TheHistoryAndAlertsCommandsRunTheirDialogsModallyOverTheStrip)
{
    Write("TabUpWnd", "VisibleTabs", QStringLiteral("Trades,Assets"));
    CreateUpper();
    // "I/O History ..." on the Assets page runs its dialog; "&Alerts..." the alert manager on the strip's own
    // engine.
    BoxRecorder boxes;
    std::vector<int> dialogs;
    const CAlertsListImpl* managed = nullptr;
    // Stands in for the user. Returning nullopt leaves other kinds of request unanswered by this
    // hook, and IDCANCEL closes each dialog at once so the modal call returns.
    ScopedModalHook modal([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::Dialog)
            return std::nullopt;
        dialogs.push_back(r.id);
        // The dialog exists only while the hook runs, so the address of its engine is taken here.
        // Only the address is compared later.
        if (auto* manager = dynamic_cast<CAlertManager*>(Window::FromWidget(r.widget)))
            managed = &manager->GetEngine();
        return IDCANCEL;
    });
    auto* bar = upper->GetWidget()->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    // A real click on the tab, so the Assets page comes forward the way a user would bring it and
    // its button can be clicked.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    auto* assets = dynamic_cast<CAssetViewWnd*>(upper->GetCurrentPage());
    ASSERT_NE(assets, nullptr);
    Window* history = assets->GetFilterPanel().GetDlgItem(IDC_HISTORY);
    ASSERT_NE(history, nullptr);
    QTest::mouseClick(history->GetWidget(), Qt::LeftButton);
    EXPECT_EQ(dialogs, std::vector<int>{5337});
    EXPECT_TRUE(upper->OnCmdMsg(ID_ALERTS, CN_COMMAND, nullptr));
    // The vector keeps growing, so this also shows that each action ran exactly one dialog, in
    // this order.
    EXPECT_EQ(dialogs, (std::vector<int>{5337, static_cast<int>(IDD_ALERT_MANAGER)}));
    EXPECT_EQ(managed, &upper->GetAlertsList().GetImpl());
    EXPECT_TRUE(boxes.boxes.empty()) << "the dialog itself, no box";
}

TEST_F(TabStrips, TheOrdersCommandsRunTheDeactivateAndRestoreDialogsModally)
{
    // Done before the commands are sent, because the dialogs they run need these resources.
    RegisterSaveRestoreResources();
    CreateUpper();
    const struct {
        UINT command;
        const char* title;
    } cases[] = {
        {IDC_SAVE_ORDERS, "Deactivate Orders"},
        {IDC_RESTORE_ORDERS, "Restore Orders"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        QStringList shown;
        {
            // The recorder and the hook live for one command only, so nothing from the first
            // dialog counts toward the second.
            BoxRecorder boxes;
            ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
                if (r.kind != ModalKind::Dialog)
                    return std::nullopt;
                // Both commands run the same dialog template, so the id alone can't tell them
                // apart and the title is recorded. Another dialog or a missing widget adds an
                // empty string, which makes the comparison fail.
                shown << (r.id == static_cast<int>(IDD_SAVERESTORE) && r.widget ? r.widget->windowTitle() : QString());
                return IDCANCEL;
            });
            EXPECT_TRUE(upper->OnCmdMsg(c.command, CN_COMMAND, nullptr));
            EXPECT_TRUE(boxes.boxes.empty()) << "the dialog itself, no box";
        }
        // Comparing with a list of one title also proves that the dialog was shown once and not
        // twice.
        EXPECT_EQ(shown, QStringList{QString::fromLatin1(c.title)});
    }
}

// --- the lower strip's entry pages

TEST_F(TabStrips, OpenEntryPageBringsThePageOfTheKindForwardAndHandsItTheRecords)
{
    // An answer of 1 means that the kind belongs to this strip, even if its tab is hidden. In the
    // last case kind 4 asks for Buy Order, which isn't in the list: the answer is 1, but the
    // current page stays Quote Update, no record is handed over and the pane is not expanded.
    const struct {
        QString stored;
        int kind;
        int answer;
        QString selected;  // the current page afterwards
        int drops;         // records handed to that page
        int expands;
    } cases[] = {
        {QString(), 4, 1, QStringLiteral("Buy Order"), 1, 1},
        {QString(), 3, 1, QStringLiteral("Sell Order"), 1, 1},
        {QString(), 1, 1, QStringLiteral("Quote Update"), 1, 1},
        {QString(), 2, 1, QStringLiteral("Trade Report"), 1, 1},
        {QString(), 5, 1, QStringLiteral("Communications"), 1, 1},
        {QString(), 7, 1, QStringLiteral("Market Making"), 0, 1},  // selected without records
        {QString(), 6, 0, QStringLiteral("Quote Update"), 0, 0},   // news: for the upper strip
        {QString(), 0, 0, QStringLiteral("Quote Update"), 0, 0},
        {QStringLiteral("Quote Update,Sell Order"), 4, 1, QStringLiteral("Quote Update"), 0, 0},  // hidden
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.stored.toStdString());
        pane = PaneStub();
        // Written in every case, because closing the previous strip saved its list. An empty value
        // brings back all the offered tabs.
        Write("TabLoWnd", "VisibleTabs", c.stored);
        CreateLower();
        CDataDriver records = QuoteRecords("ZAVOD1");
        EXPECT_EQ(CTabLoWnd::OpenEntryPage(&records, lower.get(), c.kind), c.answer);
        Window* current = lower->GetCurrentPage();
        Window* expected = lower->GetPageByName(c.selected);
        EXPECT_EQ(current, expected);
        EXPECT_EQ(pane.expanded, c.expands);
        // The trade report page is real: a quote without its settlement scheme leaves it as it was, a report
        // handed over fills it.
        if (auto* trade = dynamic_cast<CTradeDlg*>(current)) {
            // The same call is then repeated with the record dressed as a report, which shows that
            // it is the kind of record that decides. The pane was checked before this, so the
            // second call doesn't disturb the count.
            EXPECT_TRUE(trade->Model().f.instrument.isEmpty());
            CDataDriver report = QuoteRecords("ZAVOD1");
            report.SetTableName(QStringLiteral("Trade"));
            report.SetClassTag(QStringLiteral("class_CReportItem"));
            EXPECT_EQ(CTabLoWnd::OpenEntryPage(&report, lower.get(), c.kind), 1);
            EXPECT_EQ(trade->Model().f.instrument, QStringLiteral("ZAVOD1")) << "handed over without the drop test";
            CloseStrips();
            continue;
        }
        // The communications page is real: a quote's firm is chosen (none listed here) and its users asked
        // for at once, which leaves the periodic request running.
        if (auto* chat = dynamic_cast<CChatDlg*>(current)) {
            // Kind 5 is handled here because DroppedOn knows no state for this page. The two
            // timers serve as the visible trace of an accepted record.
            EXPECT_EQ(c.drops, 1);
            EXPECT_TRUE(chat->IsTimerRunning(kChatRefreshTimer)) << "the record was taken";
            EXPECT_FALSE(chat->IsTimerRunning(kChatAskTimer)) << "the users were asked for at once";
            CloseStrips();
            continue;
        }
        // The market-making page is real: brought forward, it takes no records.
        if (auto* marketMaking = dynamic_cast<CMarketMakingDlg*>(current)) {
            // Checked on the page's own fields: no instrument chosen and no slot changed, so
            // selecting the page has left it as it was.
            EXPECT_EQ(c.drops, 0);
            EXPECT_TRUE(marketMaking->CurrentInstrument().isEmpty());
            EXPECT_FALSE(marketMaking->Slots().AnyModified());
            CloseStrips();
            continue;
        }
        const std::optional<int> drops = DroppedOn(current);
        // The pages without a drop state have left the loop body above. What remains must be an
        // order page or the Quote Update page.
        ASSERT_TRUE(drops.has_value());
        EXPECT_EQ(*drops, c.drops);
        CloseStrips();
    }
    // A null strip, and a strip whose window was never created, are both answered with 0, and null
    // records are accepted in these calls.
    EXPECT_EQ(CTabLoWnd::OpenEntryPage(nullptr, nullptr, 4), 0);
    CTabLoWnd unmade(registry);
    EXPECT_EQ(CTabLoWnd::OpenEntryPage(nullptr, &unmade, 4), 0) << "no window";
}

// The shell hands records to the real order pages without the drop test: a bid fills the Sell page, which
// would refuse it as a drop, and the quick order's "Reply" shows in the Buy page's status line.
TEST_F(TabStrips, OpenEntryPageFillsTheRealOrderPagesWithoutTheDropTest)
{
    CreateLower();
    CDataDriver bid = BidRecords("NWND", "101.25");
    ASSERT_EQ(CTabLoWnd::OpenEntryPage(&bid, lower.get(), 3), 1);
    auto* sell = dynamic_cast<CStockOrderDlg*>(lower->GetCurrentPage());
    ASSERT_NE(sell, nullptr);
    EXPECT_TRUE(sell->IsSellPage());
    EXPECT_EQ(sell->m_strIssue, QStringLiteral("NWND"));
    // The expected price goes through the same conversion and is compared as BCD, so the check
    // doesn't depend on how the page formats 101.25.
    std::uint8_t expected[8] = {};
    BcdFromTextA(expected, kBcdPrice, "101.25");
    EXPECT_EQ(CompareBcd(sell->m_quote.m_order.price, kBcdPrice, expected, kBcdPrice), 0);

    // A reply is an ordinary record set told apart by its table name. The page takes the text from
    // one column and the severity from the other; severity 1 marks the order as failed.
    CDataDriver reply;
    reply.SetTableName(QStringLiteral("Reply"));
    const int text = reply.AddColumn(QStringLiteral("Reply"), kColTextW, 0, 0);
    const int severity = reply.AddColumn(QStringLiteral("Severity"), kColInt, 0, 0);
    reply.AddRows(1);
    reply.SetStringW(QStringLiteral("Not enough limit"), text, 0);
    reply.SetInt(0, severity, 1);
    ASSERT_EQ(CTabLoWnd::OpenEntryPage(&reply, lower.get(), 4), 1);
    auto* buy = dynamic_cast<CStockOrderDlg*>(lower->GetCurrentPage());
    ASSERT_NE(buy, nullptr);
    EXPECT_FALSE(buy->IsSellPage());
    EXPECT_EQ(buy->GetDlgItem(IDC_SO_STATUS)->GetWindowText(), QStringLiteral("Not enough limit"));
    EXPECT_TRUE(buy->m_bFailed) << "shown dark red";
    EXPECT_TRUE(buy->m_strIssue.isEmpty()) << "a reply changes nothing else";
}

// The lists' default action: a page command, then Paste; the paste reaches the page the command brought
// forward.
TEST_F(TabStrips, APageCommandFollowedByPastePutsTheClipboardRecordIntoThatLowerPage)
{
    CToolkitRecordTransfer transfer;
    // The global registration borrows this local object, so it is withdrawn at the end of the
    // test, before the object goes.
    SetRecordTransfer(&transfer);
    // The Buy page takes only quotes of the instruments its list offers.
    WholeTable<CAnonymStockDataObject> anonym(registry);
    if (anonym.State() == kDsClosed)
        anonym.Reopen();
    // Waited for before the table is published and before the strip is made, so the pages start
    // with a filled table.
    ASSERT_TRUE(WaitUntil([&] { return anonym.IsSynchronized(); }));
    g_pAnonymStockDataObject = &anonym;
    // The trade report page takes records of instruments the global table holds.
    if (global->State() == kDsClosed)
        global->Reopen();
    ASSERT_TRUE(WaitUntil([&] { return global->IsSynchronized(); }));
    CreateLower();
    // Sends both commands to the strip and not to a page, so it is the strip that must pass Paste
    // on to whichever page is now current.
    const auto route = [&](UINT id) { return lower->OnCmdMsg(id, CN_COMMAND, nullptr); };
    const struct {
        UINT command;
        const char* table;
        const char* classTag;
        QString page;
    } cases[] = {
        {ID_WINDOW_LO_STOCK_BUY_ORDER, "Quote", "class_CQuoteItem", QStringLiteral("Buy Order")},
        {ID_WINDOW_TRADE, "Trade", "class_CReportItem", QStringLiteral("Trade Report")},
        {ID_WINDOW_REPO, "Trade", "class_CReportItem", QStringLiteral("Repo Report")},
        {ID_WINDOW_STOCK_UPDATE, "Issue", "", QStringLiteral("Quote Update")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        // A dynamic_cast to the wrong class gives null, so these pointers tell which kind of page
        // the case has. They choose the record, the wait and the check below.
        auto* order = dynamic_cast<CStockOrderDlg*>(lower->GetPageByName(c.page));
        auto* quote = dynamic_cast<CStockUpdateDlg*>(lower->GetPageByName(c.page));
        auto* trade = dynamic_cast<CTradeDlg*>(lower->GetPageByName(c.page));
        auto* repo = dynamic_cast<CRepoReportDlg*>(lower->GetPageByName(c.page));
        // The order pages take only instruments of their lists.
        CDataDriver records =
            order || quote ? BidRecords("NWND", "101.25") : QuoteRecords(trade ? "NWND" : "ZAVOD1");
        if (repo)
            records = RepoReportRecords("BOND26");
        // The helpers label their records as quotes or reports, and each case puts its own label
        // on. BidRecords, for instance, becomes an Issue record for the Quote Update page.
        records.SetTableName(QString::fromLatin1(c.table));
        records.SetClassTag(QString::fromLatin1(c.classTag));
        if (order) {
            Window* combo = order->GetDlgItem(IDC_SO_INSTRUMENT);
            // The instrument list fills as data arrives from the exchange. A paste before NWND is
            // in it would be refused for a reason this test isn't about.
            ASSERT_TRUE(WaitUntil([&] { return FindComboKey(QStringLiteral("NWND"), *combo) >= 0; }));
        }
        if (quote) {
            ASSERT_TRUE(WaitUntil([&] { return quote->IsListed(QStringLiteral("NWND")); }));
        }
        ASSERT_TRUE(transfer.PutOnClipboard(records.Serialize()));
        // The order matters: the page command selects the page first, and only then does Paste
        // have the right target.
        EXPECT_TRUE(route(c.command));
        EXPECT_TRUE(route(ID_EDIT_PASTE));
        ASSERT_EQ(lower->GetCurrentPage(), lower->GetPageByName(c.page));
        if (trade) {
            EXPECT_EQ(trade->Model().f.instrument, QStringLiteral("NWND")) << "the report filled the page";
            continue;
        }
        if (repo) {
            EXPECT_EQ(repo->Model().f.instrument, QStringLiteral("BOND26")) << "the repo report filled the page";
            EXPECT_EQ(repo->Model().mode, kRepoUNI);
            continue;
        }
        EXPECT_EQ(DroppedOn(lower->GetCurrentPage()), std::optional<int>(1));
        ASSERT_TRUE(order || quote);
        EXPECT_EQ(order ? order->m_strIssue : quote->m_strIssue, QStringLiteral("NWND")) << "the record filled the page";
    }
    // The strip goes before the globals are cleared, so no page outlives the table and the
    // transfer it was using.
    CloseStrips();
    g_pAnonymStockDataObject = nullptr;
    SetRecordTransfer(nullptr);
}

TEST_F(TabStrips, ShowGateOrdersIsReadWhenAnOrderPageIsMade)
{
    // Has to be in the file before CreateLower, because each order page takes the flag when it is
    // made.
    Write("Options", "ShowGateOrders", QStringLiteral("1"));
    CreateLower();
    auto* buy = dynamic_cast<CStockOrderDlg*>(lower->GetPageByName(QStringLiteral("Buy Order")));
    ASSERT_NE(buy, nullptr);
    EXPECT_TRUE(buy->GetShowGateOrders());
    EXPECT_TRUE(dynamic_cast<CStockOrderDlg*>(lower->GetPageByName(QStringLiteral("Sell Order")))->GetShowGateOrders());

    Write("Options", "ShowGateOrders", QStringLiteral("0"));
    EXPECT_TRUE(buy->GetShowGateOrders()) << "a page keeps the flag it was made with";
    ASSERT_TRUE(lower->RemovePage(QStringLiteral("Buy Order")));
    // CreatePage is called directly, so the new page is owned by this local entry and isn't in the
    // strip's list. It is destroyed with the entry at the end of the test, while the host still
    // exists.
    TabPageEntry again = lower->CreatePage(QStringLiteral("Buy Order"), 0);
    auto* remade = dynamic_cast<CStockOrderDlg*>(again.page.get());
    ASSERT_NE(remade, nullptr);
    EXPECT_FALSE(remade->GetShowGateOrders());
    EXPECT_EQ(remade->GetSide(), 0);
}

TEST_F(TabStrips, ClicksAndDropsOnTheLowerStripGiveTheLowerRowItsFullHeight)
{
    // The Buy page takes quotes of the instruments its list offers.
    WholeTable<CAnonymStockDataObject> anonym(registry);
    if (anonym.State() == kDsClosed)
        anonym.Reopen();
    ASSERT_TRUE(WaitUntil([&] { return anonym.IsSynchronized(); }));
    // Set before the strip is created and cleared only after it is closed. The table is a local
    // here and nothing else would reset the pointer.
    g_pAnonymStockDataObject = &anonym;
    CreateLower();
    Window* combo = dynamic_cast<CStockOrderDlg*>(lower->GetPageByName(QStringLiteral("Buy Order")))
                        ->GetDlgItem(IDC_SO_INSTRUMENT);
    ASSERT_TRUE(WaitUntil([&] { return FindComboKey(QStringLiteral("NWND"), *combo) >= 0; }));
    auto* row = lower->GetWidget()->findChild<QTabBar*>();
    ASSERT_NE(row, nullptr);
    // Tab 0 is already current, so the pane is told about the click itself and not about a change
    // of page.
    QTest::mouseClick(row, Qt::LeftButton, {}, row->tabRect(0).center());
    EXPECT_EQ(pane.setExpanded, std::vector<bool>{true});
    {
        // The right button offers the strip's "&Tabs Order..." menu, left unanswered here.
        int menus = 0;
        // Counts popup menus and answers 0, which chooses no item. Other requests are left to be
        // handled elsewhere.
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind != ModalKind::PopupMenu)
                return std::nullopt;
            ++menus;
            return 0;
        });
        QTest::mouseClick(row, Qt::RightButton, {}, row->tabRect(0).center());
        EXPECT_EQ(menus, 1);
    }
    EXPECT_EQ(pane.setExpanded.size(), 1u) << "only the left button";

    // Records dragged onto the Buy Order tab: the page takes them and the row expands.
    QPoint over = row->mapTo(lower->GetWidget(), row->tabRect(1).center());
    // The hook captures over by reference, so giving it a new position further down redirects
    // later drags without a new hook.
    ScopedDragHook hook([&](const QMimeData& data, DROPEFFECT allowed, QWidget*) {
        return DeliverDrag(lower->GetWidget(), over, data, allowed);
    });
    // Plays the source side of a drag: the records are serialised under the toolkit's clipboard
    // format, and the returned effect tells whether the target took them. The byte array copies
    // the block, so the source holds its own data.
    const auto drag = [](const CDataDriver& records) {
        DataSource source;
        const DataBlock block = records.Serialize();
        source.CacheGlobalData(UniversalClipboardFormat(), QByteArray(reinterpret_cast<const char*>(block.data()),
                                                                      static_cast<qsizetype>(block.size())));
        return source.DoDragDrop(DROPEFFECT_COPY);
    };
    // NWND is already in the page's list, so the drop is accepted and the result is a copy. The
    // pane then holds two calls: one from the click and one from this drop.
    EXPECT_EQ(drag(BidRecords("NWND", "101.25")), DROPEFFECT_COPY);
    EXPECT_EQ(lower->GetCurrentPage(), lower->GetPageByName(QStringLiteral("Buy Order")));
    EXPECT_EQ(DroppedOn(lower->GetCurrentPage()), std::optional<int>(1));
    EXPECT_EQ(pane.setExpanded, (std::vector<bool>{true, true}));

    // The Communications page takes no quotes from an instruments list: nothing is dropped, nothing grows.
    over = row->mapTo(lower->GetWidget(), row->tabRect(7).center());
    CDataDriver issue = QuoteRecords("ZAVOD1");
    // With the table name Issue and no class tag, the record no longer looks like a quote from the
    // order book.
    issue.SetTableName(QStringLiteral("Issue"));
    issue.SetClassTag(QString());
    EXPECT_EQ(drag(issue), DROPEFFECT_NONE);
    EXPECT_EQ(pane.setExpanded.size(), 2u) << "a refused drop expands nothing";

    // Detaching the pane must stop the calls without breaking clicks: the count stays at 2 after
    // one more click on a tab.
    lower->SetPane(nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->tabRect(1).center());
    EXPECT_EQ(pane.setExpanded.size(), 2u);
    CloseStrips();
    g_pAnonymStockDataObject = nullptr;
}

TEST_F(TabStrips, TheLowerMinimumSizeIsTheLargestPagePlusTheTabRow)
{
    CreateLower();
    SIZE expected{0, 0};
    for (const TabPageEntry& entry : lower->GetPageList()) {
        const SIZE page = PageMinSize(entry.page.get());
        RECT tab{};
        ASSERT_TRUE(lower->GetItemRect(entry.order, &tab));
        expected.cx = std::max(expected.cx, page.cx);
        // Each page's height is counted with the height of its own tab and a fixed 15. A page 200
        // high with a tab of 20 needs 235. The tallest sum and the widest page are found
        // separately.
        expected.cy = std::max(expected.cy, page.cy + (tab.bottom - tab.top) + 15);
    }
    const SIZE min = lower->CalcMinSize();
    EXPECT_EQ(min.cx, expected.cx);
    EXPECT_EQ(min.cy, expected.cy);
    // With no pages both sides above would be zero and agree, so this makes sure that something
    // was measured.
    EXPECT_GT(min.cy, 15);
}

TEST_F(TabStrips, TheRepoTabsAreTheRepoOrderPagesAndTheRepoOrderEntryPage)
{
    CreateUpper();
    CreateLower();
    // The two pages share a class of list and a settings key, so the command and the text are what
    // set them apart.
    for (const auto& [name, command] : {std::pair{QStringLiteral("Money Repo"), UINT(ID_WINDOW_REPOORDERS_MONEY)},
                                        std::pair{QStringLiteral("Securities Repo"), UINT(ID_WINDOW_REPOORDERS_SECUR)}}) {
        SCOPED_TRACE(name.toStdString());
        Window* page = upper->GetPageByName(name);
        ASSERT_NE(page, nullptr);
        auto* list = dynamic_cast<CFECurWnd*>(page);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetNewWindowCommand(), command);
        EXPECT_EQ(list->GetNewWindowText(), name);
        EXPECT_EQ(list->QuerySettingsKey(), QStringLiteral("CRepoOrdersWnd"));
        // The list window has to exist as well, which shows a working page and not just an empty
        // frame with the right name.
        EXPECT_NE(list->GetListWnd(), nullptr);
    }
    // The entry page is a dialog while the two pages above are list windows, hence the different
    // cast.
    auto* entry = dynamic_cast<CFECurDlg*>(lower->GetPageByName(QStringLiteral("Repo Order")));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetNewWindowCommand(), UINT(ID_WINDOW_REPOORDER_DLG));
    EXPECT_EQ(entry->GetNewWindowText(), QStringLiteral("Repo Order"));
    EXPECT_NE(entry->GetDlgItem(1168), nullptr) << "the page itself, with its \"Send as New\"";
}

// --- the picture

TEST_F(TabStrips, Screenshot)
{
    Write("TabUpWnd", "VisibleTabs",
          QStringLiteral("'Quote Retrieval,Orders,Instruments,Trades,Reports,News,Info,Assets,Guarantee'"));
    CreateUpper();
    CreateLower();
    // Opened after the strips are made, so the Instruments page is already there when the rows
    // arrive.
    global->Open(1);
    ASSERT_TRUE(global->WaitSynchronized(20000));
    // The trader clicks the Instruments tab above and the Buy Order tab below.
    for (const auto& [strip, name] : {std::pair<CTabSetCtrl*, QString>{upper.get(), QStringLiteral("Instruments")},
                                      std::pair<CTabSetCtrl*, QString>{lower.get(), QStringLiteral("Buy Order")}}) {
        auto* row = strip->GetWidget()->findChild<QTabBar*>();
        ASSERT_NE(row, nullptr);
        // The page's index serves as the tab's index, which holds because entry i of the page list
        // is tab item i.
        QTest::mouseClick(row, Qt::LeftButton, {}, row->tabRect(strip->FindPageIndex(name)).center());
    }
    auto* instruments = dynamic_cast<CWideIssuesWnd*>(upper->GetPageByName(QStringLiteral("Instruments")));
    ASSERT_NE(instruments, nullptr);
    // The global table being synchronised doesn't mean that the page's own list has its rows yet,
    // so the test waits for at least six of them.
    ASSERT_TRUE(WaitUntil([&] { return instruments->GetListComposite().GetDataObject()->GetCount() >= 6; }));
    instruments->GetListWnd()->Invalidate();
    // The repaint asked for above and any posted work are finished first. The short wait after it
    // gives late paint events time to arrive.
    Settle();
    QTest::qWait(50);
    // What a user sees: the Instruments page in front above, its rows listed, Buy Order in front below.
    EXPECT_EQ(upper->GetCurrentPage(), instruments);
    EXPECT_EQ(lower->GetCurrentPage(), lower->GetPageByName(QStringLiteral("Buy Order")));
    // The caption is compared as well as the page, so a tab row that disagrees with the page in
    // front would be noticed.
    EXPECT_EQ(upper->GetTabCaption(upper->GetCurSel()).trimmed(), QStringLiteral("Instruments"));
}

}  // namespace
