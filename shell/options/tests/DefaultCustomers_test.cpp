// The default-customers page and its exceptions dialog over the sandbox's depo accounts, settlement pairs
// and instruments: what the page and the dialog show, what they put into the customer filters and what the
// filters keep in the profile.
#include "shell/options/DeafCustomersPropPage.h"
#include "shell/options/ExceptionsDlg.h"
#include "toolkit/tests/UserInputSupport.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitTableServices.h"
#include "toolkit/resources/CustomerChoiceSymbols.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/AddressWatch.h"
#include "link/tests/streams/StreamTestSupport.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/DataFilter.h"
#include "tables/IssuesWideDataObject.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QTreeWidget>

namespace {

// Runs a sandbox exchange with a logged-in session and installs the global filters, table services
// and issues table that the page and dialog use. SetUp and TearDown must mirror each other, since
// these globals would otherwise point into a destroyed fixture.
class DefaultCustomers : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        // The profile writer is pointed at the test's own USER.ini before any filter is created,
        // so settings stay inside the test directory.
        GetProfileWriter().Reset(Profile());
        SetTableServices(&services);
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        // The page is tried on every firm's settlement pairs: the session is an administrator's, whose
        // streams carry them all (a member's carry its own firm's).
        sandbox.Exchange().SetAdministrators({"ALFA@trader1"});
        ASSERT_TRUE(session.Open(registry, "ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
        // Two depo accounts of the group: A (the sandbox's pairs and instruments) and E (one pair, no
        // instruments), and the blank account.
        Insert("Registry", {{"section", "bl_group_accounts_D"}, {"item_name", "A"}, {"item_value", "Main depo"}, {"area", " "}});
        Insert("Registry", {{"section", "bl_group_accounts_D"}, {"item_name", "E"}, {"item_value", "East depo"}, {"area", " "}});
        Insert("Registry", {{"section", "bl_group_accounts_D"}, {"item_name", " "}, {"item_value", "none"}, {"area", " "}});
        // This is the sole pair naming account E, which is why the tests expect E to list exactly
        // DEL01.
        Insert("SettlPair", {{"firm_name", "DELTA"}, {"settl_pair", "DEL01"}, {"curr_code", "USD"}, {"depo_accounts", "E"}});
        customers = std::make_unique<CCustomersFilter>();
        marketMakers = std::make_unique<CMarketMakingFilter>();
        g_pCustomersFilter = customers.get();
        g_pMarketMakingFilter = marketMakers.get();
        issues = std::make_unique<WholeTable<CIssuesWideDataObject>>(true, registry);
        g_pIssuesWideDataObject = issues.get();
        // The table fills from the live stream, so the tests may start only once its rows have
        // arrived.
        ASSERT_TRUE(WaitUntil([&] { return issues->GetCount() >= 4; }));
    }
    void TearDown() override
    {
        // Each global is cleared before the object behind it goes away. The issues table is also
        // released before the sandbox that feeds it stops.
        g_pIssuesWideDataObject = nullptr;
        issues.reset();
        g_pCustomersFilter = nullptr;
        g_pMarketMakingFilter = nullptr;
        sandbox.Stop();
        SetTableServices(nullptr);
        GetProfileWriter().Reset({});
        LanguageFileTest::TearDown();
    }
    QString Profile() const { return dir_.filePath(QStringLiteral("USER.ini")); }
    void Insert(const char* table, const CellTexts& cells)
    {
        std::uint32_t id = 0;
        std::string error;
        // A rejected row is reported here but does not stop the test, so a later wait may fail as
        // a consequence.
        EXPECT_TRUE(sandbox.Exchange().InsertRow(table, cells, &id, &error)) << error;
    }
    static void Press(Window& dialog, int id) { user_input::ClickButton(dialog.GetDlgItem(id)); }
    static QStringList Items(ListBox& list)
    {
        QStringList items;
        for (int i = 0; i < list.GetCount(); ++i)
            items << list.GetText(i);
        return items;
    }
    // Searching from -1 covers the list from its first row. A missing text gives a negative index,
    // which the waits test with >= 0.
    static int IndexOf(ListBox& list, const QString& text) { return list.FindStringExact(-1, text); }

    // Members are destroyed in reverse order of declaration. The registry holds a pointer to the
    // watch, and the session and issues table use the registry, so each must be declared after
    // what it depends on.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
    CToolkitTableServices services;
    std::unique_ptr<CCustomersFilter> customers;
    std::unique_ptr<CMarketMakingFilter> marketMakers;
    std::unique_ptr<WholeTable<CIssuesWideDataObject>> issues;
};

// The page in a sheet of its own, shown; the depo accounts listed.
class DefaultCustomersPage : public DefaultCustomers {
protected:
    void SetUp() override
    {
        DefaultCustomers::SetUp();
        page = std::make_unique<CDeafCustomersPropPage>(registry);
        sheet = std::make_unique<PropertySheet>(QStringLiteral("Options"));
        sheet->AddPage(page.get());
        ASSERT_TRUE(sheet->Create(nullptr));
        sheet->ShowWindow(SW_SHOW);
        // E is inserted by the fixture, so seeing it shows that the inserted accounts have begun
        // to reach the page's list.
        ASSERT_TRUE(WaitUntil([&] { return IndexOf(page->GetDepoList(), "E") >= 0; }))
            << Items(page->GetDepoList()).join(u',').toStdString();
    }
    void TearDown() override
    {
        // TearDown also runs after a fatal failure in SetUp, so the sheet may have no window. The
        // window goes first, then the sheet, then the page that the sheet refers to.
        if (sheet && sheet->GetSafeHwnd())
            sheet->DestroyWindow();
        sheet.reset();
        page.reset();
        DefaultCustomers::TearDown();
    }
    // The user clicks the account in its list.
    void SelectDepo(const QString& depo)
    {
        CDataKeyList<ListBox>& list = page->GetDepoList();
        user_input::ClickRow(list, IndexOf(list, depo));
    }
    void SelectCustomer(const QString& customer)
    {
        CDataCheckList& list = page->GetCheckList();
        // The customers of a newly selected account arrive later than the click. A fatal failure
        // here leaves this helper only, not the test that called it.
        ASSERT_TRUE(WaitUntil([&] { return IndexOf(list, customer) >= 0; })) << customer.toStdString();
        user_input::ClickRow(list, IndexOf(list, customer));
    }

    std::unique_ptr<CDeafCustomersPropPage> page;
    std::unique_ptr<PropertySheet> sheet;
};

TEST_F(DefaultCustomersPage, ADepoAccountListsItsCustomersWithTheFiltersTicksAndDefault)
{
    // The filter is filled before the account is clicked, because the page takes its ticks and
    // default from the filter when it shows an account.
    customers->SetValues("A", {"ALF02", "BET01"});
    customers->SetDefault("A", "BET01");
    SelectDepo("A");
    CDataCheckList& list = page->GetCheckList();
    // Account A has four customers, of which two were put in the filter; the other two must be
    // listed without a tick.
    ASSERT_TRUE(WaitUntil([&] { return list.GetCount() == 4; })) << Items(list).join(u',').toStdString();
    for (int i = 0; i < list.GetCount(); ++i) {
        const QString customer = list.GetText(i);
        const bool ticked = customer == "ALF02" || customer == "BET01";
        EXPECT_EQ(list.GetCheck(i) != 0, ticked) << customer.toStdString();
    }
    EXPECT_EQ(list.GetDefaultText(), QStringLiteral("BET01"));
    SelectDepo("E");
    ASSERT_TRUE(WaitUntil([&] { return Items(list) == QStringList{"DEL01"}; })) << Items(list).join(u',').toStdString();
    // E has no default of its own, so BET01 must not linger from account A.
    EXPECT_EQ(list.GetDefaultText(), QString());
}

TEST_F(DefaultCustomersPage, SetAsDefaultOnTheCurrentDefaultClearsIt)
{
    customers->SetValues("A", {"BET01"});
    customers->SetDefault("A", "BET01");
    SelectDepo("A");
    SelectCustomer("BET01");
    // The button works as a toggle on this page: pressed on the customer that is already the
    // default, it leaves the account without one.
    Press(*page, IDC_SET_AS_DEFAULT);
    EXPECT_EQ(page->GetCheckList().GetDefaultText(), QString());
    ASSERT_TRUE(user_input::ClickApply(*sheet));
    // The second argument is the fallback, so "none" comes back only if the filter holds no
    // default for A. Before the apply only the page's own state had changed.
    EXPECT_EQ(customers->GetDefaultCustomer("A", "none", ""), QStringLiteral("none"))
        << "an applied empty default removes the key";
    // A value list for A can begin with the same text, as in "A=BET01;", so the match counts only
    // when the DefaultCustomers section has lines.
    EXPECT_FALSE(GetPrivateProfileSectionLines("DefaultCustomers", Profile().toStdString()).size() > 0 &&
                 ReadFileBytes(Profile()).contains("A=BET01"));

    // The same button on a customer that is not the default sets it, even just after the default
    // was cleared.
    SelectCustomer("ALF01");
    Press(*page, IDC_SET_AS_DEFAULT);
    EXPECT_EQ(page->GetCheckList().GetDefaultText(), QStringLiteral("ALF01"));
}

TEST_F(DefaultCustomersPage, ApplyWritesTheFiltersTellsEveryWindowOnceAndTheNextStartReadsThemBack)
{
    // A main window with a window inside a window: every descendant hears the change once.
    class Listening : public Window {
    public:
        // Counting calls, rather than setting a flag, lets the test catch a window that is told
        // twice.
        Listening() { MapMessage(WM_FE_DEFCUSTCHANGED, [this](WPARAM, LPARAM) -> LRESULT { return ++heard; }); }
        int heard = 0;
    };
    Window main;
    ASSERT_TRUE(main.Create(QString(), QStringLiteral("main"), WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 100}, nullptr));
    Listening child;
    ASSERT_TRUE(child.Create(QString(), QString(), WS_CHILD, RECT{0, 0, 50, 50}, &main, 1));
    Listening grandchild;
    // The second level matters: a broadcast to direct children alone would leave this count at 0.
    ASSERT_TRUE(grandchild.Create(QString(), QString(), WS_CHILD, RECT{0, 0, 10, 10}, &child, 2));
    app_->m_pMainWnd = &main;

    SelectDepo("A");
    ASSERT_TRUE(WaitUntil([&] { return page->GetCheckList().GetCount() == 4; }));
    // Ticks all four customers, which gives the full value list expected after the apply.
    Press(*page, IDC_CHECKALL);
    SelectCustomer("GAM01");
    // Both buttons act on the selected customer, so GAM01 becomes a market maker and the default
    // while the other three stay as they were.
    Press(*page, IDC_MM);
    Press(*page, IDC_SET_AS_DEFAULT);
    SelectDepo("E");  // the edits of A are kept while another account is shown
    ASSERT_TRUE(user_input::ClickApply(*sheet));
    // Cleared while the local windows still exist, so the application does not keep a pointer to a
    // destroyed main window.
    app_->m_pMainWnd = nullptr;
    EXPECT_EQ(child.heard, 1);
    EXPECT_EQ(grandchild.heard, 1);

    // New filter objects play the part of the next start, so the checks do not lean on the
    // fixture's filters, which the page has just changed.
    CCustomersFilter again;
    QStringList values;
    ASSERT_TRUE(again.GetValues("A", "", &values));
    EXPECT_EQ(values, (QStringList{"ALF01", "ALF02", "BET01", "GAM01"}));
    EXPECT_EQ(again.GetDefaultCustomer("A", "", ""), QStringLiteral("GAM01"));
    CMarketMakingFilter mm;
    mm.Load();
    EXPECT_TRUE(mm.IsAllowed("A", "", "GAM01"));
    EXPECT_FALSE(mm.IsAllowed("A", "", "ALF01"));
    // The stored form ends every customer with a semicolon, the last one included.
    EXPECT_TRUE(ReadFileBytes(Profile()).contains("A=ALF01;ALF02;BET01;GAM01;")) << ReadFileBytes(Profile()).constData();
}

// The exchange adds a depo account while the page is open: the live list refills and the account shown
// moves down a row; the edits made to it stay its own.
TEST_F(DefaultCustomersPage, EditsStayWithTheirAccountWhenTheListRefillsAroundIt)
{
    SelectDepo("E");
    CDataCheckList& list = page->GetCheckList();
    ASSERT_TRUE(WaitUntil([&] { return Items(list) == QStringList{"DEL01"}; })) << Items(list).join(u',').toStdString();
    // Ticks DEL01 for E without applying, so the edit exists only in the page when the list
    // changes.
    Press(*page, IDC_CHECKALL);
    CDataKeyList<ListBox>& depos = page->GetDepoList();
    Insert("Registry", {{"section", "bl_group_accounts_D"}, {"item_name", "B"}, {"item_value", "Branch depo"}, {"area", " "}});
    ASSERT_TRUE(WaitUntil([&] { return IndexOf(depos, "B") >= 0; })) << Items(depos).join(u',').toStdString();
    // This is the precondition of the test: if B were listed below E, E's row would not move and
    // edits kept by row number would pass unnoticed.
    ASSERT_LT(IndexOf(depos, "B"), IndexOf(depos, "E")) << "the new account lies above the one shown";
    EXPECT_EQ(depos.GetText(depos.GetCurSel()), QStringLiteral("E")) << "the list keeps the account selected";
    // Leaving E makes the page put its edits away under the account they belong to, which is where
    // a stale row number would pick B.
    SelectDepo("A");
    ASSERT_TRUE(user_input::ClickApply(*sheet));
    QStringList values;
    ASSERT_TRUE(customers->GetValues("E", "", &values));
    EXPECT_EQ(values, QStringList{"DEL01"});
    // B must have no entry at all; one holding DEL01 would mean that the edits followed the row
    // instead of the account.
    EXPECT_FALSE(customers->GetValues("B", "", &values)) << values.join(u',').toStdString();
}

TEST_F(DefaultCustomersPage, ScreenshotOfThePage)
{
    customers->SetValues("A", {"ALF01", "BET01"});
    customers->SetDefault("A", "BET01");
    marketMakers->SetValues("A", {"ALF01"});
    SelectDepo("A");
    ASSERT_TRUE(WaitUntil([&] { return page->GetCheckList().GetCount() == 4; }));
    // Selects the first customer so that the picture includes a highlighted row; the short wait
    // lets pending paint events run.
    user_input::ClickRow(page->GetCheckList(), 0);
    QTest::qWait(50);
    // The picture: account A chosen, its four customers, two of them ticked, BET01 the default.
    CDataKeyList<ListBox>& depos = page->GetDepoList();
    EXPECT_EQ(depos.GetText(depos.GetCurSel()), QStringLiteral("A"));
    EXPECT_EQ(page->GetCheckList().Checked(), (QSet<QString>{"ALF01", "BET01"}));
    EXPECT_EQ(page->GetCheckList().GetDefaultText(), QStringLiteral("BET01"));
    SaveScreenshot(sheet->GetWidget(), QStringLiteral("default-customers.png"));
}

// The exceptions dialog, run modally; the steps run inside it.
class Exceptions : public DefaultCustomers {
protected:
    // Opens the dialog on one depo account and runs the steps while it is modal. The hook has to
    // be in place before DoModal, which hands it the request; the hook runs the steps and returns
    // the answer that ends the dialog. A failed ASSERT inside the steps leaves only their lambda,
    // so the checks after Run still execute.
    void Run(const QString& depo, int answer, const std::function<void(CExceptionsDlg&)>& steps)
    {
        CExceptionsDlg dialog(depo, nullptr, registry);
        ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
            // Any other modal request, such as a message box, is passed on unanswered.
            if (request.kind != ModalKind::Dialog || request.id != static_cast<int>(IDD_EXCEPTIONS))
                return std::nullopt;
            steps(dialog);
            return answer;
        });
        dialog.DoModal();
    }
    // Joins the mark column and the name column: "#|ACME" is an instrument with an exception,
    // "|ACME" the same one without.
    static QStringList Rows(ListCtrl& list)
    {
        QStringList rows;
        for (int i = 0; i < list.GetItemCount(); ++i)
            rows << list.GetItemText(i, 0) + u'|' + list.GetItemText(i, 1);
        return rows;
    }
    static void SelectInstrument(CExceptionsDlg& dialog, const QString& name)
    {
        auto* tree = qobject_cast<QTreeWidget*>(dialog.GetInstrumentList().GetWidget());
        ASSERT_NE(tree, nullptr);
        // The name stands in column 1, after the mark. A name that is not listed clicks nothing,
        // and the wait below then fails unless it was current already.
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(1) == name)
                user_input::ClickRow(tree, i);
        // The dialog may switch instruments some time after the click, and steps that press
        // buttons must act on the new one.
        ASSERT_TRUE(WaitUntil([&] { return dialog.GetCurrentInstrument() == name; }, 5000))
            << dialog.GetCurrentInstrument().toStdString();
    }
};

TEST_F(Exceptions, AnInstrumentWithoutExceptionsShowsItsDepoAccountsDefaultAndTicks)
{
    customers->SetValues("A", {"ALF01", "GAM01"});
    customers->SetDefault("A", "GAM01");
    // Instruments and depo accounts share one filter, keyed by name. An entry under ACME is what
    // makes it an exception, while NWND has none and falls back to A.
    customers->SetValues("ACME", {"BET01"});
    Run("A", IDCANCEL, [&](CExceptionsDlg& dialog) {
        const QStringList rows = Rows(dialog.GetInstrumentList());
        EXPECT_TRUE(rows.contains("|NWND")) << rows.join(u',').toStdString();
        EXPECT_TRUE(rows.contains("#|ACME")) << "an instrument with a list of its own carries the mark";
        SelectInstrument(dialog, "NWND");
        CDataCheckList& list = dialog.GetCheckList();
        ASSERT_TRUE(WaitUntil([&] { return list.GetCount() == 4; }));
        EXPECT_EQ(list.GetDefaultText(), QStringLiteral("GAM01"));
        EXPECT_EQ(list.Checked(), (QSet<QString>{"ALF01", "GAM01"}));
        // With no exception there is nothing to reset, so the button is enabled for ACME and not
        // for NWND.
        EXPECT_FALSE(dialog.GetDlgItem(IDC_RESET_EXCEPTION)->IsWindowEnabled());
        SelectInstrument(dialog, "ACME");
        EXPECT_EQ(list.Checked(), (QSet<QString>{"BET01"}));
        EXPECT_TRUE(dialog.GetDlgItem(IDC_RESET_EXCEPTION)->IsWindowEnabled());
    });
}

TEST_F(Exceptions, ResetTakesTheInstrumentOutOfTheFiltersEvenWhenTheDialogIsCancelled)
{
    customers->SetValues("ACME", {"BET01"});
    customers->SetDefault("ACME", "BET01");
    marketMakers->SetValues("ACME", {"BET01"});
    // The answer is Cancel on purpose: the checks after Run pass only if Reset changes the filters
    // at once instead of waiting for OK.
    Run("A", IDCANCEL, [&](CExceptionsDlg& dialog) {
        SelectInstrument(dialog, "ACME");
        Press(dialog, IDC_RESET_EXCEPTION);
        const QStringList rows = Rows(dialog.GetInstrumentList());
        // The instrument stays in the list and loses just its mark.
        EXPECT_TRUE(rows.contains("|ACME")) << rows.join(u',').toStdString();
        EXPECT_FALSE(dialog.GetDlgItem(IDC_RESET_EXCEPTION)->IsWindowEnabled());
    });
    // All three traces must be gone: the value list, the default and the market maker entry.
    EXPECT_FALSE(customers->Contains("ACME"));
    EXPECT_EQ(customers->GetDefaultCustomer("ACME", "none", ""), QStringLiteral("none"));
    QStringList values;
    EXPECT_FALSE(marketMakers->GetValues("ACME", "", &values));
}

TEST_F(Exceptions, SetAsDefaultOnTheCurrentDefaultChangesNothingAndOkSavesAnException)
{
    customers->SetValues("A", {"ALF01", "GAM01"});
    customers->SetDefault("A", "GAM01");
    Run("A", IDOK, [&](CExceptionsDlg& dialog) {
        SelectInstrument(dialog, "NWND");
        CDataCheckList& list = dialog.GetCheckList();
        ASSERT_TRUE(WaitUntil([&] { return list.GetCount() == 4; }));
        // GAM01 is the default NWND takes over from account A. Pressing the button on it keeps it,
        // unlike on the page, where the same press clears the default.
        user_input::ClickRow(list, list.FindStringExact(-1, "GAM01"));
        Press(dialog, IDC_SET_AS_DEFAULT);
        EXPECT_EQ(list.GetDefaultText(), QStringLiteral("GAM01"));
        EXPECT_FALSE(Rows(dialog.GetInstrumentList()).contains("#|NWND")) << "nothing changed, no exception";
        user_input::ClickRow(list, list.FindStringExact(-1, "ALF01"));
        Press(dialog, IDC_SET_AS_DEFAULT);
        // The mark appears as soon as the default differs from the account's, before anything is
        // saved.
        EXPECT_TRUE(Rows(dialog.GetInstrumentList()).contains("#|NWND"));
        // OK through the button, so that the dialog stores the current instrument.
        Press(dialog, IDOK);
    });
    EXPECT_TRUE(customers->Contains("NWND"));
    // The third argument names the instrument. NWND now answers with its own default, while ACME,
    // which has no exception, still gets GAM01 from account A.
    EXPECT_EQ(customers->GetDefaultCustomer("A", "", "NWND"), QStringLiteral("ALF01"));
    EXPECT_EQ(customers->GetDefaultCustomer("A", "", "ACME"), QStringLiteral("GAM01"));
}

TEST_F(Exceptions, TheBlankDepoAccountListsNoInstruments)
{
    Run(" ", IDCANCEL, [&](CExceptionsDlg& dialog) {
        EXPECT_EQ(dialog.GetInstrumentList().GetItemCount(), 0);
        EXPECT_TRUE(dialog.GetCurrentInstrument().isEmpty());
    });
    // E has a settlement pair but no instruments, so its list is empty as well: having customers
    // is not enough.
    Run("E", IDCANCEL, [&](CExceptionsDlg& dialog) { EXPECT_EQ(dialog.GetInstrumentList().GetItemCount(), 0); });
}

TEST_F(Exceptions, Screenshot)
{
    customers->SetValues("ACME", {"BET01"});
    Run("A", IDCANCEL, [&](CExceptionsDlg& dialog) {
        SelectInstrument(dialog, "ACME");
        // Four customers are listed although ACME's exception ticks one; the exception changes the
        // ticks, not the rows.
        ASSERT_TRUE(WaitUntil([&] { return dialog.GetCheckList().GetCount() == 4; }));
        QTest::qWait(50);
        // The picture: A's instruments, ACME marked as an exception and chosen, its one ticked customer.
        EXPECT_EQ(dialog.GetWindowText(), QStringLiteral("Exceptions"));
        EXPECT_TRUE(Rows(dialog.GetInstrumentList()).contains(QStringLiteral("#|ACME")));
        EXPECT_EQ(dialog.GetCheckList().Checked(), QSet<QString>{"BET01"});
        SaveScreenshot(dialog.GetWidget(), QStringLiteral("exceptions.png"));
    });
}

}  // namespace
