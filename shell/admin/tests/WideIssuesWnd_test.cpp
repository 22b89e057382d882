// The Instruments page over the sandbox exchange: what the list shows for a typed filter, a listing and
// the instruments the exchange adds; dropped records; the keys and the context menu of its list; one
// page at a time.
#include "shell/admin/WideIssuesWnd.h"
#include "toolkit/tests/UserInputSupport.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/dialogs/IssuerInformation.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/resources/FilterSymbols.h"
#include "news/resources/NewsChartIpoSymbols.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/AddressWatch.h"
#include "link/tests/streams/StreamTestSupport.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/Menu.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/DataDriver.h"
#include "tables/WholeTable.h"

#include <QLineEdit>

namespace {

// m_bWaitable is set in the constructor, so it is already in place when SetUp opens the table and
// blocks in WaitSynchronized.
class WideGlobalIssues : public CIssuesWideDataObject {
public:
    explicit WideGlobalIssues(StreamRegistry& registry) : CIssuesWideDataObject(false, registry) { m_bWaitable = 1; }
};

// The main window's stand-in: counts the Instruments page's new-window command and routes other commands
// to the active window, as the frame does.
class MainStandIn : public Window {
public:
    int instrumentsCommands = 0;
    // Not owned; null keeps commands in this window. A test that sets it clears it again before
    // the page and its list are destroyed.
    Window* active = nullptr;

    BOOL OnCmdMsg(UINT id, int code, CmdUI* ui) override
    {
        // The active window has the first chance at a command; only what it leaves unhandled falls
        // back to this window's own handling.
        if (active && active->OnCmdMsg(id, code, ui))
            return TRUE;
        return Window::OnCmdMsg(id, code, ui);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The counted command goes on to the base class and is not forwarded, even while an active
        // window is set. Any other command ends at the active window, whose result is returned.
        if (message == WM_COMMAND && LOWORD(wParam) == ID_WINDOW_ISSUES)
            ++instrumentsCommands;
        else if (message == WM_COMMAND && active)
            return active->SendMessage(message, wParam, lParam);
        return Window::WindowProc(message, wParam, lParam);
    }
};

// Builds the one-row, one-column table that a drag carries: the table name, the class tag and the
// instrument's name under "issue_name". The result is a value, so the caller must keep it alive
// while OnDataDropped works on its address.
CDataDriver Dropped(const char* table, const char* classTag, const char* issue)
{
    CDataDriver records;
    records.SetTableName(QString::fromLatin1(table));
    records.SetClassTag(QString::fromLatin1(classTag));
    const int column = records.AddColumn(QStringLiteral("issue_name"), kColTextW, 0, 0);
    records.AddRows(1);
    records.SetStringW(QString::fromLatin1(issue), column, 0);
    return records;
}

// Each test starts with a logged-in session, a synchronized global table and a visible page
// listing the nine instruments of the sandbox data. The tests share one process-wide registry, but
// the sandbox, tables and windows are made anew for each.
class InstrumentsPage : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        ASSERT_TRUE(session.Open(registry, "ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
        // The table is published through the global pointer before the page is created, because
        // the page attaches to it as its filtered child; the test of a second page checks that
        // link.
        global = std::make_unique<WholeTable<WideGlobalIssues>>(registry);
        g_pIssuesWideDataObject = global.get();
        ASSERT_TRUE(main.Create(QStringLiteral("MainStandIn"), QStringLiteral("main"), WS_OVERLAPPEDWINDOW,
                                RECT{0, 0, 100, 100}, nullptr));
        app_->m_pMainWnd = &main;
        page = std::make_unique<CWideIssuesWnd>(registry);
        ASSERT_TRUE(page->Create(QStringLiteral("CWideIssuesWnd"), QStringLiteral("Instruments"), WS_OVERLAPPEDWINDOW,
                                 RECT{40, 40, 760, 360}, nullptr));
        page->ShowWindow(SW_SHOW);
        // Opened only once the page exists, so the listing arrives through the same updates as
        // later changes. Two waits are needed: the first covers the global table, the second the
        // page's own list, which may still be catching up when the first one ends.
        global->Open(1);
        ASSERT_TRUE(global->WaitSynchronized(20000));
        ASSERT_TRUE(WaitUntil([&] { return Listed().size() == 9; })) << Listed().join(u',').toStdString();
    }
    void TearDown() override
    {
        // Taken down from the user of the data to its source: the page goes while the global table
        // and the main window still exist, and the exchange stops after both. The application's
        // pointer is cleared before the window it names is destroyed.
        page.reset();
        app_->m_pMainWnd = nullptr;
        main.DestroyWindow();
        global.reset();
        g_pIssuesWideDataObject = nullptr;
        sandbox.Stop();
        LanguageFileTest::TearDown();
    }

    // Sorted, so the comparisons do not depend on the order in which the page shows its rows. The
    // sort is case-sensitive, which keeps "GULD" and "guld" apart.
    QStringList Listed() const
    {
        QStringList names;
        for (const CIssuesWideItem& item : page->GetListComposite().GetDataObject()->Rows())
            names << item.name;
        names.sort();
        return names;
    }
    QLineEdit* FilterEdit() { return qobject_cast<QLineEdit*>(page->GetFilterPanel().GetDlgItem(IDC_FILTER)->GetWidget()); }
    // Types the text as the user does, then fires the strip's typing timer.
    void TypeFilter(const QString& text)
    {
        // Clearing first makes the text replace what an earlier step typed. With an empty text no
        // key is sent, and the timer then applies the emptied edit, which brings all nine
        // instruments back.
        FilterEdit()->clear();
        QTest::keyClicks(FilterEdit(), text);
        // Sent directly rather than waited for, so the filter has been applied when this call
        // returns and the tests need no delay.
        page->GetFilterPanel().SendMessage(WM_TIMER, CIssueFilterDlg::kTypingTimer);
    }
    // Adds one instrument to the exchange and returns its id. A blank "deleted" field makes a live
    // instrument, "D" a deleted one. A failure is reported with EXPECT, since ASSERT cannot be
    // used in a function that returns a value; the test then runs on. The row reaches the page
    // later, so callers wait for the list to change.
    std::uint32_t InsertIssue(const char* name, const char* fullName, const char* deleted = " ")
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(sandbox.Exchange().InsertRow("Issue",
                                                 {{"name", name},
                                                  {"deleted", deleted},
                                                  {"full_name", fullName},
                                                  {"lstg", "A"},
                                                  {"type", "4"},
                                                  {"prec", "6"},
                                                  {"frac", "-1"}},
                                                 &id, &error))
            << error;
        return id;
    }

    // The process's registry, where the colour scheme opens its currency list: served by the
    // sandbox, the scheme does not wait out its bound for an exchange.
    StreamRegistry& registry = TheStreamRegistry();
    // The order of these members matters: they are destroyed from the last to the first, so the
    // page goes before the main window and the global table, and the session before the sandbox it
    // talks to.
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
    std::unique_ptr<WholeTable<WideGlobalIssues>> global;
    MainStandIn main;
    std::unique_ptr<CWideIssuesWnd> page;
};

TEST_F(InstrumentsPage, TypedWordsNarrowTheListWhenTheTypingTimerFires)
{
    QTest::keyClicks(FilterEdit(), QStringLiteral("gold"));
    EXPECT_EQ(Listed().size(), 9) << "nothing changes before the timer";
    page->GetFilterPanel().SendMessage(WM_TIMER, CIssueFilterDlg::kTypingTimer);
    // "GULD28" does not contain "gold", so the match comes from other text of the instrument than
    // its short name.
    EXPECT_EQ(Listed(), QStringList{QStringLiteral("GULD28")});
    // Words match in any order and letter case, and repeated blanks between them count as one. One
    // instrument must match every word: "acme" finds ACME and "note" is accepted for GULD28, but
    // "acme note" finds nothing.
    const struct {
        const char* typed;
        QStringList listed;
    } cases[] = {
        {"note GOLD", {QStringLiteral("GULD28")}},
        {"traders   NORTHWIND", {QStringLiteral("NWND")}},
        {"ag  acme", {QStringLiteral("ACME")}},
        {"acme note", {}},
        {"zzz", {}},
        {"", {QStringLiteral("ACME"), QStringLiteral("BOND26"), QStringLiteral("GULD28"), QStringLiteral("IPO27"),
              QStringLiteral("NWND"), QStringLiteral("ORCA27"), QStringLiteral("PIER26"), QStringLiteral("REPO1"),
              QStringLiteral("TIDY27")}},
    };
    for (const auto& c : cases) {
        TypeFilter(QString::fromLatin1(c.typed));
        EXPECT_EQ(Listed(), c.listed) << c.typed;
    }
}

TEST_F(InstrumentsPage, AListingNarrowsTheListAndTheAnyItemRemovesIt)
{
    const QString b = QStringLiteral("B");
    const QString any;
    // The parameter is the address of the string, so the string must live until the message has
    // been handled; SendMessage returns only after that. "B" leaves two of the nine instruments,
    // and the default-constructed string lifts the restriction.
    page->SendMessage(WM_FE_CONTROLCMD, 36, reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("BOND26"), QStringLiteral("REPO1")}));
    page->SendMessage(WM_FE_CONTROLCMD, 36, reinterpret_cast<LPARAM>(&any));
    EXPECT_EQ(Listed().size(), 9);
}

TEST_F(InstrumentsPage, ADeletedInstrumentIsNeverListedAndANewOneAppearsWhileAFilterIsTyped)
{
    // The filter is typed before the rows exist, so a new instrument has to be tested against the
    // current text when it arrives.
    TypeFilter(QStringLiteral("zeta"));
    EXPECT_TRUE(Listed().isEmpty());
    InsertIssue("ZETA1", "Zeta Mining Corp");
    // ZETA2 matches the typed text just as ZETA1 does, so only its deleted mark can keep it out of
    // the list.
    InsertIssue("ZETA2", "Zeta Gone Ltd", "D");
    ASSERT_TRUE(WaitUntil([&] { return Listed() == QStringList{QStringLiteral("ZETA1")}; }))
        << Listed().join(u',').toStdString();
    const int shown = 1;
    // With this command sent and the filter emptied, nothing on the page narrows the list by text
    // any more, and ZETA2 must still be absent.
    page->SendMessage(WM_FE_CONTROLCMD, 41, shown);
    TypeFilter(QString());
    EXPECT_FALSE(Listed().contains(QStringLiteral("ZETA2"))) << "the global table holds no deleted instrument";
}

TEST_F(InstrumentsPage, ADroppedRecordSelectsItsInstrumentExactNameBeforePrefix)
{
    // "GULD" and "guld" begin each other without regard to case: a prefix search alone takes whichever
    // comes first.
    InsertIssue("GULD", "Gold Large Note");
    InsertIssue("guld", "Gold Small Note");
    InsertIssue("GULDA", "Gold Alpha Note");
    // Nine instruments from the sandbox data and the three just added.
    ASSERT_TRUE(WaitUntil([&] { return Listed().size() == 12; }));
    CIssuesLstgWideDataObject* data = page->GetListComposite().GetDataObject();
    auto& list = page->GetListComposite().GetListWindow();
    // The first rows need the exact name: "guld" must select "guld" although "GULD" equals it when
    // case is ignored. "gulda" has no exact match and finds GULDA without regard to case, and
    // "ACM" finds ACME as a prefix. An unknown name and an empty one are refused. The table and
    // the class tag vary to show which kinds of record are accepted.
    const struct {
        const char* table;
        const char* classTag;
        const char* issue;
        const char* selected;  // null: refused
    } cases[] = {
        {"Quote", "class_CQuoteItem", "guld", "guld"},
        {"Quote", "class_COwnQuoteItem", "GULD28", "GULD28"},
        {"Trade", "class_CTradeItem", "GULD", "GULD"},
        {"Issue", "ONLY_ISSUE", "gulda", "GULDA"},
        {"Issue", "", "ACM", "ACME"},
        {"Quote", "class_CQuoteItem", "XQZ9", nullptr},
        {"Quote", "class_CQuoteItem", "", nullptr},
    };
    // A running total over all the cases. A refused drop adds nothing, so the count expected after
    // it is the one already reached.
    int commands = 0;
    for (const auto& c : cases) {
        CDataDriver records = Dropped(c.table, c.classTag, c.issue);
        const int taken = page->OnDataDropped(&records, 0, 0);
        EXPECT_EQ(taken, c.selected ? 1 : 0) << c.issue;
        commands += c.selected ? 1 : 0;
        // Waited for, because the command may reach the main window only after OnDataDropped has
        // returned.
        EXPECT_TRUE(WaitUntil([&] { return main.instrumentsCommands == commands; })) << c.issue;
        if (!c.selected)
            continue;
        QString name;
        {
            // SelectItem makes the focused row the data object's current one, and GetCellText then
            // reads column 0, the name, from it. The lock spans both calls, so an update cannot
            // change the rows between them; the block releases it before the comparison.
            TableLock lock(data->Lock());
            data->SelectItem(list.GetFocusRow());
            data->GetCellText(0, name);
        }
        EXPECT_EQ(name, QString::fromLatin1(c.selected)) << c.issue;
    }
}

TEST_F(InstrumentsPage, AKeyTypedInTheListLandsInTheFilterEdit)
{
    auto& list = page->GetListComposite().GetListWindow();
    list.SetFocus();
    const int focusRow = list.GetFocusRow();
    // The keys must go to the widget that receives the list's input: the inner client widget where
    // there is one, otherwise the list's own.
    QWidget* target = list.GetClientWidget() ? list.GetClientWidget() : list.GetWidget();
    QTest::keyClick(target, Qt::Key_G);
    QTest::keyClick(target, Qt::Key_L);
    // The keys were clicked without Shift, hence the lower-case text. They pass from the list to
    // the edit through messages, so the text is waited for.
    EXPECT_TRUE(WaitUntil([&] { return FilterEdit()->text() == QStringLiteral("gl"); }))
        << FilterEdit()->text().toStdString();
    EXPECT_EQ(list.GetFocusRow(), focusRow) << "typing does not move the list";
    // The message that passes a key on can also be sent to the page itself; its character is
    // appended to "gl" and does not replace it.
    page->SendMessage(WM_FE_FILTERKEY, '7', 1);
    EXPECT_TRUE(WaitUntil([&] { return FilterEdit()->text() == QStringLiteral("gl7"); }))
        << FilterEdit()->text().toStdString();
}

TEST_F(InstrumentsPage, TheFocusGoesToTheWholeFilterTextAndTheStripSitsAboveTheList)
{
    FilterEdit()->setText(QStringLiteral("acme"));
    // Focus given to the page is handed on to the filter edit with its text selected, so the next
    // key typed replaces the old filter. The selection is checked at once, while the focus itself
    // may arrive later.
    page->SendMessage(WM_SETFOCUS, 0, 0);
    EXPECT_EQ(FilterEdit()->selectedText(), QStringLiteral("acme"));
    EXPECT_TRUE(WaitUntil([&] { return FilterEdit()->hasFocus(); }));

    page->MoveWindow(40, 40, 600, 300);
    // The expected sizes come from the client area, as the 600 by 300 of the move includes the
    // window's frame. The two child rectangles are read in screen coordinates and converted, so
    // that the strip's top can be compared with 0 and the list's bottom with the client's.
    const RECT client = page->GetClientRect();
    RECT strip{};
    RECT list{};
    page->GetFilterPanel().GetWindowRect(&strip);
    page->GetListComposite().GetWindowRect(&list);
    page->ScreenToClient(&strip);
    page->ScreenToClient(&list);
    EXPECT_EQ(strip.top, 0);
    EXPECT_EQ(strip.right - strip.left, client.right);
    EXPECT_EQ(list.top, strip.bottom);
    EXPECT_EQ(list.bottom, client.bottom);
    EXPECT_EQ(list.right - list.left, client.right);
}

TEST_F(InstrumentsPage, TheContextMenuCarriesExportPrintAndTheIssuerInformationOfTheCurrentInstrument)
{
    // Leaves a single row, so the click below can only hit ACME.
    TypeFilter(QStringLiteral("acme"));
    ASSERT_EQ(Listed(), QStringList{QStringLiteral("ACME")});
    auto& list = page->GetListComposite().GetListWindow();
    // The chosen menu command goes to the main window, which passes it on to the list only while
    // the list is its active window.
    main.active = &list;
    QStringList opened;
    // Records each address and reports success, so no browser is started. The hook refers to the
    // list of addresses above it, which is declared first and therefore outlives it.
    ScopedDesktopHook desktop({[&](const QUrl& url) {
                                   opened << url.toString(QUrl::FullyEncoded);
                                   return true;
                               },
                               {}});
    // The list laid out as the trader sees it, before the right click on its row.
    WaitUntil([] { return PendingPostCount() == 0; });
    // Half a row height down is the middle of the first row. The last argument is the command to
    // choose from the menu once it is open.
    const auto menu = user_input::RightClick(list.GetClientWidget(), QPoint(10, list.GetRowHeight() / 2), ID_ISSUERINFO);
    WaitUntil([] { return PendingPostCount() == 0; });
    ASSERT_TRUE(menu);
    QStringList shown;
    for (const user_input::MenuItem& item : menu->items)
        shown << (item.separator ? QStringLiteral("-") : item.text);
    const qsizetype print = shown.indexOf(QStringLiteral("&Print..."));
    // Guards the slice that follows: a missing item gives -1, and Export is expected two places
    // before Print. With Print at index 2, the slice takes items 0 to 4.
    ASSERT_GE(print, 2) << shown.join(u'|').toStdString();
    EXPECT_EQ(shown.mid(print - 2, 5), (QStringList{QStringLiteral("Export"), QStringLiteral("-"),
                                                    QStringLiteral("&Print..."), QStringLiteral("-"),
                                                    QStringLiteral("Issuer Information ACME...")}))
        << shown.join(u'|').toStdString();
    EXPECT_TRUE(WaitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://issuers.vantor.example/info?issue=ACME")});
    main.active = nullptr;
}

TEST_F(InstrumentsPage, ASecondPageIsRefusedAndLeavesTheFirstFed)
{
    {
        // The inner block destroys the refused page while the first is still alive, so the checks
        // after it also cover what the second page's destructor does to the shared table.
        CWideIssuesWnd second(registry);
        EXPECT_FALSE(second.Create(QStringLiteral("CWideIssuesWnd"), QString(), WS_OVERLAPPEDWINDOW,
                                   RECT{0, 0, 300, 200}, nullptr));
        EXPECT_FALSE(second.IsFed());
    }
    EXPECT_TRUE(page->IsFed());
    TypeFilter(QStringLiteral("bond"));
    EXPECT_EQ(Listed(), QStringList{QStringLiteral("BOND26")});
    // Released here rather than in TearDown, whose own reset then finds nothing to do. The global
    // table must drop both its link to the page and the typed "bond", or the next page would start
    // with a filter its edit does not show.
    page.reset();
    EXPECT_EQ(global->FilteredChild(), nullptr);
    EXPECT_TRUE(global->FilterText().isEmpty());
}

TEST_F(InstrumentsPage, Screenshot)
{
    auto colors = std::make_unique<CAppColorTable>();
    // The global pointer only borrows the table, so it is set before LoadColors and cleared at the
    // end of the test, before the local owner frees it.
    g_pAppColorTable = colors.get();
    global->LoadColors();
    TypeFilter(QStringLiteral("a"));
    // Rows count from 0, so this is the second one.
    page->GetListComposite().GetListWindow().SetFocusRow(1, FALSE);
    page->GetListComposite().GetListWindow().Invalidate();
    // First the posted messages are worked off, then the event loop runs for a moment so that the
    // repaint is done before the picture is taken.
    WaitUntil([] { return PendingPostCount() == 0; });
    QTest::qWait(50);
    // The picture: the instruments the typed text selects, the second in focus.
    const QStringList listed = Listed();
    EXPECT_TRUE(listed.contains(QStringLiteral("ACME"))) << listed.join(u',').toStdString();
    EXPECT_EQ(page->GetListComposite().GetListWindow().GetFocusRow(), 1);
    SaveScreenshot(page->GetWidget(), QStringLiteral("instruments-page.png"));
    g_pAppColorTable = nullptr;
}

}  // namespace
