// Deactivating and restoring the firm's orders over the sandbox, offscreen, the dialogs run modally and
// driven through the modal hook: which rows are listed, what each OK sends and where, the rows' outcome,
// a refused reply resent alone, the live lists left free while replies are slow, the saved-order editor
// and the check of what it changed; the orders filter with its dialog; the shared sort.
#include "orders/OrdersFilter.h"
#include "orders/OrdersFilterDlg.h"
#include "orders/SaveEditOrderDlg.h"
#include "orders/SaveRestItem.h"
#include "orders/SaveRestoreDlg.h"
#include "orders/resources/SaveRestoreSymbols.h"

#include "orders/OrderCheckDSource.h"
#include "orders/tests/QuickOrderTestSupport.h"

#include "quotes/resources/QuoteOrderSymbols.h"
#include "toolkit/colours/AppColorTable.h"
#include "toolkit/tests/UserInputSupport.h"
#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/support/FakeShellServices.h"

#include "link/SignTransaction.h"
#include "link/Transactions.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/post/PrivateMessages.h"
#include "sandbox/SandboxExchange.h"
#include "sandbox/SandboxPeer.h"
#include "tables/IssueCode.h"
#include "tables/ItemGroup.h"
#include "tables/OwnOrders.h"
#include "tables/SettlPair.h"
#include "tables/tests/QuoteTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <thread>

namespace save_restore_test {

using namespace quote_test;
using quote_test::WaitUntil;

// The answer Run's hook gives for the save/restore dialog once the script returns, so that its
// modal loop ends. It differs from IDOK and IDCANCEL, which lets a result of 99 tell a dialog
// closed by the hook from one ended by a button.
constexpr int kLeftOpen = 99;

// Fixture for the tests below. Run shows a dialog modally and calls the test's script from inside
// the modal hook, so the script works on a live window while DoModal is still on the stack.
// Windows opened by the script's clicks come back through the same hook and are answered by `edit`
// and `boxes`. The groups, the check file path and the g_p pointers are process-wide, so SetUp and
// TearDown both put them in a known state.
class SaveRestoreTest : public quick_order_test::QuickOrderSandboxTest {
protected:
    void SetUp() override
    {
        QuickOrderSandboxTest::SetUp();
        RegisterQuoteOrderResources();
        RegisterSaveRestoreResources();
        // Closed here and again in TearDown, so a session opened by a signed order in one test is
        // not carried into the next.
        CloseSignSession();
        SetSignLoginNames({QStringLiteral("ALFA"), QStringLiteral("trader1")});
        // The path is set but no file is written here: a test that wants rules calls WriteRules,
        // which writes to this same path.
        SetOrderCheckFilePath(dir.filePath(QStringLiteral("OrderCheck.txt")));
        // Pay conditions 'U' for USD and 'E' for EUR. The editor tests rely on both: choosing a
        // customer of the other currency must turn a row's paycond from 'U' to 'E'.
        for (const char* letter : {"U", "E"})
            InsertRegistry("bl_pay_condition", letter, letter[0] == 'U' ? "USD" : "EUR");
        // The inserted rows reach the client's table some time after InsertRegistry returns, so a
        // dialog opened without this wait could find no pay conditions.
        ASSERT_TRUE(WaitUntil([&] { return conditions->GetCount() >= 2; }));
        g_IssueGroup.clear();
        g_CustGroup.clear();
        // Parent window for the dialogs the tests open.
        ASSERT_TRUE(host.Create(QStringLiteral("SaveRestoreHost"), QStringLiteral("Orders"), WS_POPUP,
                                RECT{0, 0, 300, 200}, nullptr));
    }
    void TearDown() override
    {
        // The global pointers are cleared before scheme.reset() destroys the colour table that one
        // of them may point to, and before the base fixture takes down the sandbox.
        SetOrderCheckFilePath({});
        CloseSignSession();
        g_IssueGroup.clear();
        g_CustGroup.clear();
        g_pCustomersFilter = nullptr;
        g_pListingDataObjectDS = nullptr;
        g_pAppColorTable = nullptr;
        scheme.reset();
        QuickOrderSandboxTest::TearDown();
    }

    // An order of ALFA placed by the firm (quote_order 1) on the instrument, a limit order.
    std::uint32_t Order(const char* issue, const char* issueId, const CellTexts& cells = {})
    {
        // The defaults come first and the caller's cells are appended, so a column may appear
        // twice, and tests count on the later value. Order("NWND", "1", {{"quote_order", "2"}})
        // passes quote_order "1" and then "2", and is expected to give an order with 2.
        CellTexts all = {{"issue_name", issue}, {"issueID", issueId}, {"quote_order", "1"}, {"i_code", "            "}};
        for (const auto& cell : cells)
            all.push_back(cell);
        return InsertQuote(all);
    }
    std::string Cell(const char* table, std::uint32_t id, const char* column)
    {
        return Exchange().CellText(table, id, column).value_or("<none>");
    }
    // The saved row of a deactivated order; 0 when none.
    std::uint32_t SavedOf(std::uint32_t order)
    {
        // SaveOrder's quoteID column holds the number the order had on the market, which is the
        // link from a deactivated order back to the id that Order returned.
        const auto rows = Exchange().FindRows("SaveOrder", "quoteID", std::to_string(order));
        return rows.empty() ? 0 : rows.front();
    }
    void WriteRules(const char* text)
    {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and a dialog opened next reads the whole text.
        std::ofstream(dir.filePath(QStringLiteral("OrderCheck.txt")).toStdString()) << text;
    }

    // Runs a dialog; the script drives it once it is up and it is then closed unless the script ended it.
    // The editor is driven by `edit`, message boxes and "Check price" are answered by `boxes` (IDOK).
    template <class Dialog>
    int Run(Dialog& dialog, const std::function<void(Dialog&)>& script)
    {
        // Requests are told apart by kind and resource id. The hook stays installed until DoModal
        // returns, which covers the editor and the confirmations that open while the script is
        // still running. Assertions inside a script leave the script and not the test: the dialog
        // is then closed with kLeftOpen and the test body goes on.
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind == ModalKind::Dialog && r.id == static_cast<int>(IDD_SAVERESTORE)) {
                script(dialog);
                return ModalAnswer{kLeftOpen};
            }
            if (r.kind == ModalKind::Dialog && r.id == static_cast<int>(IDD_SAVEEDITORDER)) {
                // Counted before `edit` is consulted, so an editor that no test handler answers is
                // still seen in the count; it is then cancelled and the row stays as it was.
                editorsOpened++;
                if (edit)
                    return edit(r);
                return IDCANCEL;
            }
            if (r.kind == ModalKind::Dialog)
                confirmations++;
            // `boxes` may decline by returning nullopt, in which case the request falls through to
            // IDOK below.
            if (boxes)
                if (std::optional<int> answer = boxes(r))
                    return *answer;
            return IDOK;
        });
        return static_cast<int>(dialog.DoModal());
    }
    template <class Dialog>
    static bool Loaded(Dialog& dialog, int rows)
    {
        // Both conditions are needed: the count alone could match for a moment while rows are
        // still arriving, and a synchronized list may hold a different number of rows than the
        // test expects.
        return WaitUntil([&] { return dialog.Rows().IsSynchronized() && dialog.Rows().GetCount() == rows; });
    }
    template <class Dialog>
    static void Press(Dialog& dialog, int id)
    {
        // Goes through the real button, so the dialog's own handler runs. The call returns after
        // that handler has finished, including any modal window it opened.
        user_input::ClickButton(dialog.GetDlgItem(id));
    }
    template <class Item>
    static std::vector<Item> RowsOf(TSaveRestDO<Item>& rows)
    {
        std::vector<Item> all;
        // CopyRow returns false for the first index past the end, which stops the loop. The result
        // is a set of copies, so a test can keep it and compare it with the list after an OK.
        Item row;
        for (int i = 0; rows.CopyRow(i, row); ++i)
            all.push_back(row);
        return all;
    }
    template <class Item>
    static Item RowWith(TSaveRestDO<Item>& rows, std::uint32_t id)
    {
        // Matches either number because the two dialogs differ: a row to deactivate has the
        // order's number in `id`, while a row to restore has its SaveOrder number in `id` and the
        // former order number in `second_id`. The first match is returned.
        for (const Item& row : RowsOf(rows))
            if (static_cast<std::uint32_t>(row.id) == id || row.second_id == id)
                return row;
        ADD_FAILURE() << "no row for " << id;
        // The failure is already recorded; an empty row lets the caller's remaining checks run.
        return Item();
    }
    // Deactivates every listed order of the firm.
    void DeactivateAll(int rows)
    {
        // Uses the real dialog, where the rows arrive ticked, so a single OK sends them all. A
        // failed Loaded ends the script without sending, which is why the caller checks SavedOf
        // for its orders afterwards.
        CSaveDlg dialog(&host, registry);
        Run<CSaveDlg>(dialog, [&](CSaveDlg& d) {
            ASSERT_TRUE(Loaded(d, rows));
            Press(d, IDOK);
        });
    }

    // The program's colours while screenshots are taken (the scheme waits for a currency list that is
    // not served here, up to its bound: only the tests that take pictures make it).
    void UseColourScheme()
    {
        scheme = std::make_unique<CAppColorTable>();
        g_pAppColorTable = scheme.get();
    }

    // Stands in for the shell; the filter dialog test sets the favourite instrument that it hands
    // back.
    FakeShellServices shell;
    std::unique_ptr<CAppColorTable> scheme;
    // Answers the saved-order editor. It either returns a result or presses the editor's OK itself
    // and returns an empty ModalAnswer, which leaves the button's result in force.
    std::function<ModalAnswer(ModalRequest&)> edit;
    // Answers the requests that are neither the save/restore dialog nor the editor; left unset,
    // they all get IDOK.
    std::function<std::optional<int>(ModalRequest&)> boxes;
    int editorsOpened = 0;
    int confirmations = 0;
};

// --- deactivation

TEST_F(SaveRestoreTest, DeactivateListsTheFirmsOwnOrdersTicksThemAndTakesThemOffTheMarket)
{
    // Two of these five orders belong in the list. Each of the other three breaks one condition: a
    // different firm, quote_order 2 instead of 1, and an instrument that is not in the table.
    const std::uint32_t book = Order("NWND", "1", {{"price", "101.00000"}});
    const std::uint32_t hvn = Order("BOND26", "3", {{"price", "99.50000"}, {"type", "A"}});
    const std::uint32_t otherFirm = Order("NWND", "1", {{"firm_name", "BETA"}, {"firmID", "2"}, {"settl_pair", "BET01"}});
    const std::uint32_t quoteOrder = Order("NWND", "1", {{"quote_order", "2"}});
    const std::uint32_t unknown = Order("NOSUCH", "99");
    WholeTable<CMyQuoteDataObject> own(registry);
    own.m_strIssue = QStringLiteral("NWND");
    own.m_strTypeFilter = QStringLiteral("B");
    own.Reopen();
    // The order must be seen in this live list before the dialog runs; otherwise its absence at
    // the end of the test would prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return own.FindIndexById(static_cast<int>(book)) >= 0; }));
    // Starts the message log afresh, so the counts per destination below cover the dialog's sends
    // and nothing earlier.
    Exchange().ClearReceived();
    UseColourScheme();

    CSaveDlg dialog(&host, registry);
    Run<CSaveDlg>(dialog, [&](CSaveDlg& d) {
        ASSERT_TRUE(Loaded(d, 2));
        std::set<std::uint32_t> listed;
        for (const CSavedItem& row : RowsOf(d.Rows())) {
            listed.insert(static_cast<std::uint32_t>(row.id));
            EXPECT_EQ(row.selected, 1u) << "every row arrives ticked";
            EXPECT_EQ(row.processed, 0u);
        }
        // Compared as sets, so the check does not depend on the order in which the list is sorted.
        EXPECT_EQ(listed, (std::set<std::uint32_t>{book, hvn}))
            << "not another firm's " << otherFirm << ", a quote order " << quoteOrder << " or an unknown instrument's "
            << unknown;
        EXPECT_EQ(d.GetWindowText(), QStringLiteral("Deactivate Orders"));
        EXPECT_EQ(d.GetDlgItem(IDOK)->GetWindowText(), QStringLiteral("Deactivate"));
        EXPECT_FALSE(d.GetDlgItem(IDC_SR_EDIT)->IsWindowVisible());
        SaveScreenshot(d.GetWidget(), QStringLiteral("deactivate-orders.png"));

        // No wait follows, because the replies are handled before the click returns: the rows must
        // show their outcome at once.
        Press(d, IDOK);
        for (const CSavedItem& row : RowsOf(d.Rows())) {
            SCOPED_TRACE(row.issue_name.toStdString());
            EXPECT_EQ(row.processed, 1u);
            EXPECT_EQ(row.selected, 0u);
            EXPECT_FALSE(row.system_message.isEmpty());
        }
        // A sent row cannot be ticked again (a click on its "Sel" cell); it is drawn in the processed colour.
        CFEListWnd& list = d.List();
        // Half a row height down is the middle of the first row, so row 0 is the one whose tick is
        // checked next.
        QTest::mouseClick(list.GetWidget(), Qt::LeftButton, {}, QPoint(4, list.GetRowHeight() / 2));
        EXPECT_EQ(RowsOf(d.Rows())[0].selected, 0u);
        // The row is selected before its colour is asked for, so the processed colour has to hold
        // for a selected row as well.
        ASSERT_TRUE(d.Rows().SelectItem(0));
        EXPECT_EQ(d.Rows().GetRowTextColor(0), save_rest_colors::Processed());
        SaveScreenshot(d.GetWidget(), QStringLiteral("deactivate-orders-sent.png"));
    });

    // The order-book instrument's order goes as a 22 to BackServ, the HVN one signed to the check server.
    const std::vector<SandboxMessage> back = Exchange().ReceivedAt("ROOT.BackServ");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].type, kMsgTypeOrder);
    EXPECT_EQ(back[0].flags, 13);
    // An empty body must stop the test here, since the next line reads its first character.
    ASSERT_FALSE(back[0].body.empty());
    // 'S' opens the body of a deactivation; the restoring test below expects 'R' in the same
    // place.
    EXPECT_EQ(back[0].body[0], 'S');
    const std::vector<SandboxMessage> signedAt = Exchange().ReceivedAt("ROOT.check");
    ASSERT_EQ(signedAt.size(), 1u);
    EXPECT_EQ(signedAt[0].type, kMsgTypeSignedEnvelope);
    for (std::uint32_t id : {book, hvn}) {
        // CellText yields an empty optional once the row is gone, so a false result means the
        // order is no longer in Quote. The other firm's order is read below as the opposite case.
        EXPECT_FALSE(Exchange().CellText("Quote", id, "price")) << "order " << id << " left the market";
        EXPECT_NE(SavedOf(id), 0u) << "order " << id << " is kept deactivated";
    }
    EXPECT_TRUE(Exchange().CellText("Quote", otherFirm, "price"));
    // The server-side row is already gone, but the client's live list hears of it later and has to
    // be waited for.
    EXPECT_TRUE(WaitUntil([&] { return own.FindIndexById(static_cast<int>(book)) < 0; }))
        << "the Buy page's own orders follow";

    CRestoreDlg restore(&host, registry);
    Run<CRestoreDlg>(restore, [&](CRestoreDlg& d) {
        ASSERT_TRUE(Loaded(d, 2)) << "the data set's saved order is not the firm's own (quote_order 0)";
        // RowWith also accepts a match on `id`, so comparing second_id makes sure the row was
        // found by the former order number and not by a SaveOrder number that happens to be equal.
        for (std::uint32_t id : {book, hvn})
            EXPECT_EQ(RowWith(d.Rows(), id).second_id, id);
        EXPECT_EQ(d.GetWindowText(), QStringLiteral("Restore Orders"));
        EXPECT_EQ(d.GetDlgItem(IDOK)->GetWindowText(), QStringLiteral("Restore"));
        EXPECT_TRUE(d.GetDlgItem(IDC_SR_EDIT)->IsWindowVisible());
        SaveScreenshot(d.GetWidget(), QStringLiteral("restore-orders.png"));
    });
}

TEST_F(SaveRestoreTest, ARefusedRowKeepsItsTickAndTextAndOkAgainResendsOnlyIt)
{
    const std::uint32_t first = Order("NWND", "1", {{"price", "101.00000"}});
    const std::uint32_t second = Order("NWND", "1", {{"price", "102.00000"}});
    Exchange().ClearReceived();
    // One scripted reply is queued, so it answers the first message to arrive and the second gets
    // the sandbox's normal reply. Its text must end up in the refused row's system_message.
    Exchange().ScriptReply("ROOT.BackServ", SandboxExchange::ScriptedReply{1, 0, "", "Refused by the test", 0, 0, {}});
    CSaveDlg dialog(&host, registry);
    Run<CSaveDlg>(dialog, [&](CSaveDlg& d) {
        ASSERT_TRUE(Loaded(d, 2));
        // Taken before OK because the rows are sent in list order: before[0] is the row that meets
        // the refusal and before[1] the one that goes through.
        const std::vector<CSavedItem> before = RowsOf(d.Rows());
        Press(d, IDOK);
        // Two messages show that a refusal of the first row does not stop the rest from being
        // sent.
        ASSERT_EQ(Exchange().ReceivedAt("ROOT.BackServ").size(), 2u);
        const std::uint32_t refused = static_cast<std::uint32_t>(before[0].id);
        const CSavedItem row = RowWith(d.Rows(), refused);
        EXPECT_EQ(row.selected, 1u);
        EXPECT_EQ(row.processed, 0u);
        EXPECT_EQ(row.system_message, QStringLiteral("Refused by the test"));
        EXPECT_EQ(RowWith(d.Rows(), static_cast<std::uint32_t>(before[1].id)).processed, 1u);

        // Without this the log would still hold the first two messages, and the count of 1 below
        // could not show that the processed row was left out.
        Exchange().ClearReceived();
        Press(d, IDOK);
        const std::vector<SandboxMessage> again = Exchange().ReceivedAt("ROOT.BackServ");
        ASSERT_EQ(again.size(), 1u) << "only the refused row goes again";
        EXPECT_EQ(RowWith(d.Rows(), refused).processed, 1u);
    });
    EXPECT_NE(SavedOf(first), 0u);
    EXPECT_NE(SavedOf(second), 0u);
}

TEST_F(SaveRestoreTest, OtherTablesKeepChangingWhileTheRepliesAreSlow)
{
    Order("NWND", "1");
    Order("NWND", "1", {{"price", "102.00000"}});
    // This list shows ACME while the dialog works on NWND orders, so a change seen in it comes
    // from the inserted row and not from the deactivation.
    WholeTable<CMyQuoteDataObject> other(registry);
    other.m_strIssue = QStringLiteral("ACME");
    other.m_strTypeFilter = QStringLiteral("B");
    other.Reopen();
    ASSERT_TRUE(WaitUntil([&] { return other.IsSynchronized(); }));
    // Holds each reply back for 1.5 seconds, which gives the other thread time to insert a row and
    // see it arrive while the dialog is still waiting.
    sandbox.SetReplyDelay("ROOT.BackServ", 1500);
    // Shared between the dialog's thread and `change`, hence atomic. `inserted` can stay a plain
    // integer because just the `change` thread reads and writes it.
    std::atomic<bool> sending{false};
    std::atomic<bool> seenWhileSending{false};
    std::uint32_t inserted = 0;
    std::thread change([&] {
        // The first message at BackServ is the sign that a send has begun and its reply is
        // pending; inserting earlier would not test anything about a waiting send.
        while (Exchange().ReceivedAt("ROOT.BackServ").empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::string error;
        Exchange().InsertRow("Quote",
                             {{"moment", "2026/12/14 10:07:00.00"}, {"type", "B"}, {"issueID", "2"},
                              {"issue_name", "ACME"}, {"firmID", "1"}, {"firm_name", "ALFA"}, {"wks", "trader1"},
                              {"price", "50.00000"}, {"qty", "3"}, {"settl_pair", "ALF01"}, {"catalyst", "1"}},
                             &inserted, &error);
        // The row reaches the live list (its stream takes the registry lock) while the sends go on.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Ends when the row is found, when the sends are over or after 20 seconds. If the row
        // shows up after `sending` is cleared, seenWhileSending stays false and the test fails, as
        // it should.
        while (std::chrono::steady_clock::now() < deadline && sending) {
            if (other.FindIndexById(static_cast<int>(inserted)) >= 0) {
                seenWhileSending = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    CSaveDlg dialog(&host, registry);
    Run<CSaveDlg>(dialog, [&](CSaveDlg& d) {
        ASSERT_TRUE(Loaded(d, 2));
        Exchange().ClearReceived();
        // Must be set before the click: the other thread starts looking as soon as it sees the
        // first message, and would leave its loop at once if this were still false.
        sending = true;
        Press(d, IDOK);
        sending = false;
    });
    // The thread holds references to locals of this test, so it has to finish before they are
    // destroyed and before its result is read.
    change.join();
    sandbox.SetReplyDelay("ROOT.BackServ", 0);
    EXPECT_TRUE(seenWhileSending) << "the registry lock is free while a send waits for its reply";
}

// --- restoration and the editor

TEST_F(SaveRestoreTest, RestoreSendsEditedRowsAsEditedAndChecksOnlyWhatTheTraderChanged)
{
    // The listing is put straight into a local table and reached through the global pointer, which
    // TearDown clears.
    WholeTable<CListingDataObjectDS> listings(registry);
    CControlPropertyItem listing(QStringLiteral("list-A"), QStringLiteral("t_rules"));
    listing.id = 1;
    listings.InsertItem(listing);
    g_pListingDataObjectDS = &listings;
    // Rules for listing A with the bounds 10 and 100. The quantities typed below fall on either
    // side of them: 8 passes, 50 brings a warning that the trader can accept, and 500 is rejected.
    WriteRules("A QW=10\r\nA QR=100\r\n");
    const std::uint32_t edited = Order("NWND", "1", {{"qty", "5"}, {"memo", "first"}});
    const std::uint32_t rejected = Order("NWND", "1", {{"qty", "6"}});
    const std::uint32_t warned = Order("NWND", "1", {{"qty", "7"}});
    // 500 is over the bound that rejects an edited row. This order is never opened in the editor,
    // so it must still go out, which shows that unedited rows skip the check.
    const std::uint32_t plain = Order("NWND", "1", {{"qty", "500"}});
    // Runs while `edit` and `boxes` are still unset, so the handlers below see nothing of this
    // first dialog.
    DeactivateAll(4);
    for (std::uint32_t id : {edited, rejected, warned, plain})
        ASSERT_NE(SavedOf(id), 0u);
    Exchange().ClearReceived();

    // The editor types what each row is to become.
    struct Edit {
        const char* price;
        const char* qty;
        bool full;
    };
    // editRow fills this just before it clicks Edit, and the handler reads it when the editor
    // comes up during that click.
    Edit next{};
    edit = [&](ModalRequest& r) -> ModalAnswer {
        auto* current = dynamic_cast<CSaveEditOrderDlg*>(Window::FromWidget(r.widget));
        if (!current) {
            ADD_FAILURE() << "no editor";
            return IDCANCEL;
        }
        Window* dlg = current;
        dlg->GetDlgItem(IDC_SE_PRICE)->SetWindowText(QString::fromLatin1(next.price));
        // Text set from code does not mark an edit control as modified; the flag is raised by hand
        // so that the price counts as typed by the trader.
        dlg->GetDlgItem(IDC_SE_PRICE)->SendMessage(EM_SETMODIFY, TRUE);
        dlg->GetDlgItem(IDC_SE_QUANTITY)->SetWindowText(QString::fromLatin1(next.qty));
        if (next.full) {
            dlg->GetDlgItem(IDC_SE_MEMO)->SetWindowText(QStringLiteral("edited memo"));
            current->GetCustomerCombo().SetWindowText(QStringLiteral("ALF02"));
            current->CheckDlgButton(IDC_SE_AON, 1);
            current->CheckDlgButton(IDC_SE_NAMED, 1);
            CDurationDropList& duration = current->GetDurationList();
            duration.Combo().SetCurSel(duration.Find(kDurationGtc, 0));
        }
        // OK ends the editor, so the empty answer below adds no result of its own.
        Press(*current, IDOK);
        return ModalAnswer{};
    };
    int warnings = 0;
    boxes = [&](ModalRequest& r) -> std::optional<int> {
        // Dialogs are the warnings that ask before sending; plain message boxes are answered as
        // well but not counted. IDOK accepts the warning, so the row of 50 is sent.
        if (r.kind == ModalKind::Dialog)
            warnings++;
        return IDOK;
    };

    CRestoreDlg dialog(&host, registry);
    Run<CRestoreDlg>(dialog, [&](CRestoreDlg& d) {
        ASSERT_TRUE(Loaded(d, 4));
        const auto editRow = [&](std::uint32_t order, Edit values) {
            next = values;
            // The list is addressed by the SaveOrder number, so the order's number is first turned
            // into its row's `id`. Edit acts on the selected row.
            d.List().SelectRowById(static_cast<int>(RowWith(d.Rows(), order).id));
            Press(d, IDC_SR_EDIT);
        };
        editRow(edited, {"99.5", "8", true});
        editRow(rejected, {"101", "500", false});
        editRow(warned, {"101", "50", false});
        const CRestoredItem changed = RowWith(d.Rows(), edited);
        EXPECT_EQ(changed.edited, 1);
        EXPECT_EQ(changed.settl_pair, QStringLiteral("ALF02"));
        EXPECT_EQ(changed.paycond, 'E') << "the new customer's currency differs";
        Press(d, IDOK);
        // The check stops this row before anything is sent: it keeps its tick and carries the
        // reason, like a row refused by the server, but no message for it appears in the log.
        const CRestoredItem refused = RowWith(d.Rows(), rejected);
        EXPECT_EQ(refused.processed, 0u);
        EXPECT_EQ(refused.selected, 1u);
        EXPECT_FALSE(refused.system_message.isEmpty()) << "the reject says why";
    });
    EXPECT_EQ(editorsOpened, 3);
    EXPECT_EQ(warnings, 1) << "only the edited row with a warning asks; the unedited row of 500 goes unchecked";
    const std::vector<SandboxMessage> sent = Exchange().ReceivedAt("ROOT.BackServ");
    // Four ticked rows less the rejected one: the edited, the warned and the plain order.
    ASSERT_EQ(sent.size(), 3u);
    for (const SandboxMessage& m : sent)
        EXPECT_EQ(m.body[0], 'R');
    EXPECT_EQ(SavedOf(rejected) != 0, true) << "the rejected row stays deactivated";
    for (std::uint32_t id : {edited, warned, plain})
        EXPECT_EQ(SavedOf(id), 0u) << id;
    // The edited order is back with its new values.
    std::uint32_t back = 0;
    // Looked up by memo, since the number under which an order returns to the market is not known
    // here. `back` stays 0 when there is no such order.
    for (std::uint32_t id : Exchange().FindRows("Quote", "memo", "edited memo"))
        back = id;
    ASSERT_NE(back, 0u);
    EXPECT_EQ(Cell("Quote", back, "price"), "99.50000");
    EXPECT_EQ(Cell("Quote", back, "qty"), "8");
    EXPECT_EQ(Cell("Quote", back, "settl_pair"), "ALF02");
    // The three cells come from the editor's controls: the all-or-none tick gives all_non 1, the
    // named tick gives visible 1, and the GTC duration is stored as 65000 in `leave`.
    EXPECT_EQ(Cell("Quote", back, "all_non"), "1");
    EXPECT_EQ(Cell("Quote", back, "visible"), "1");
    EXPECT_EQ(Cell("Quote", back, "leave"), "65000");
    // The rejected row was also edited to 500, but it is still in SaveOrder, so a 500 in Quote can
    // come from the plain order alone.
    EXPECT_FALSE(Exchange().FindRows("Quote", "qty", "500").empty()) << "the unedited row came back as it was";
}


TEST_F(SaveRestoreTest, TheEditorStartsFromTheRowAndKeepsWhatItChoseForTheNextEdit)
{
    UseColourScheme();
    CCustomersFilter customers;
    // The default customer for listing A. The editor is expected to offer it because the row below
    // has no settl_pair.
    customers.SetDefault(QStringLiteral("A"), QStringLiteral("ALF01"));
    g_pCustomersFilter = &customers;
    // Built by hand and not read from the sandbox. Settl_pair and duration are left unset so that
    // the editor's defaults show, and i_code is filled so that its replacement by blanks on a buy
    // row can be seen.
    CRestoredItem row;
    row.id = 5;
    row.second_id = 77;
    row.type = 'B';
    row.issue_name = QStringLiteral("NWND");
    row.i_code = QStringLiteral("US0000000017");
    row.paycond = 'U';
    row.processed = 0;
    BcdFromTextA(row.price, kBcdPrice, "101");
    BcdFromTextA(row.qty, kBcdQuantity, "10");

    // Holds the current script, so `edit` and the hook are installed once and the test swaps just
    // the steps between two edits.
    struct Script {
        std::function<void(CSaveEditOrderDlg&)> run;
    } script;
    edit = [&](ModalRequest& r) -> ModalAnswer {
        auto* editor = dynamic_cast<CSaveEditOrderDlg*>(Window::FromWidget(r.widget));
        if (!editor) {
            ADD_FAILURE() << "no editor";
            return IDCANCEL;
        }
        script.run(*editor);
        return ModalAnswer{};
    };
    // Installed directly instead of through Run, as the editor is opened here without the
    // save/restore dialog around it.
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind == ModalKind::Dialog && r.id == static_cast<int>(IDD_SAVEEDITORDER))
            return edit(r);
        return IDOK;
    });

    // A buy row: no issue code to choose; an empty customer becomes the instrument's default; OK
    // without a customer stays open.
    script.run = [&](CSaveEditOrderDlg& e) {
        EXPECT_FALSE(e.GetDlgItem(IDC_SE_ISSUE)->IsWindowEnabled());
        EXPECT_EQ(e.GetInitialCustomer(), QStringLiteral("ALF01"));
        EXPECT_EQ(e.GetCustomerCombo().GetWindowText(), QStringLiteral("ALF01"));
        EXPECT_EQ(e.GetDlgItem(IDC_SE_INSTRUMENT)->GetWindowText(), QStringLiteral(" NWND"));
        const DropListEntry* day = e.GetDurationList().GetSelectedEntry();
        ASSERT_NE(day, nullptr);
        EXPECT_EQ(day->value, kDurationDay) << "a row never edited opens on Day";
        EXPECT_TRUE(e.GetSideBox().m_bBuy);
        SaveScreenshot(e.GetWidget(), QStringLiteral("edit-saved-order.png"));
        // The first OK is pressed with the customer emptied and has to leave the window up; the
        // second, after a customer and GTC are chosen, ends it.
        e.GetCustomerCombo().SetWindowText(QString());
        Press(e, IDOK);
        EXPECT_TRUE(e.GetSafeHwnd() && e.IsWindowVisible()) << "no customer: the dialog stays";
        e.GetCustomerCombo().SetWindowText(QStringLiteral("ALF01"));
        CDurationDropList& duration = e.GetDurationList();
        duration.Combo().SetCurSel(duration.Find(kDurationGtc, 0));
        Press(e, IDOK);
    };
    // EditSavedOrder returns 1 after OK and writes the choices into `row`, so the next call starts
    // from what this one left there.
    ASSERT_EQ(EditSavedOrder(QStringLiteral("Edit Saved Order"), row, &host, registry), 1);
    EXPECT_EQ(row.i_code, QString::fromLatin1(kBlankIssueCode)) << "a buy row's issue code is twelve blanks";
    EXPECT_EQ(row.settl_pair, QStringLiteral("ALF01"));
    EXPECT_EQ(row.paycond, 'U') << "a customer of the same currency keeps the pay condition";
    EXPECT_EQ(row.duration, kDurationGtc);

    // The second edit opens on the first one's choice; a customer of another currency sets paycond.
    script.run = [&](CSaveEditOrderDlg& e) {
        const DropListEntry* chosen = e.GetDurationList().GetSelectedEntry();
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->value, kDurationGtc);
        e.GetCustomerCombo().SetWindowText(QStringLiteral("ALF02"));
        Press(e, IDOK);
    };
    ASSERT_EQ(EditSavedOrder(QStringLiteral("Edit Saved Order"), row, &host, registry), 1);
    EXPECT_EQ(row.settl_pair, QStringLiteral("ALF02"));
    EXPECT_EQ(row.paycond, 'E');
    EXPECT_EQ(row.duration, kDurationGtc);

    // A row whose instrument left the table opens nothing and says so.
    CRestoredItem gone = row;
    gone.issue_name = QStringLiteral("GONE");
    // The result is -1 instead of 1, and the reason is put into the row's system_message, where
    // the list shows a row's outcome.
    EXPECT_EQ(EditSavedOrder(QStringLiteral("Edit Saved Order"), gone, &host, registry), -1);
    EXPECT_EQ(gone.system_message, QStringLiteral("Error: Issue not found"));
}

// --- the filter

CSavedItem FilterRow(const char* issue, const char* wks, const char* customer)
{
    // Fills the instrument, workstation and customer, the three things the filter cases below
    // select by.
    CSavedItem row;
    row.issue_name = QString::fromLatin1(issue);
    row.wks = QString::fromLatin1(wks);
    row.settl_pair = QString::fromLatin1(customer);
    return row;
}

TEST_F(SaveRestoreTest, TheFilterPassesRowsByInstrumentWorkstationAndCustomer)
{
    // Two groups share the name "Mine", one with ACME and one with NWND. Expanding the name must
    // take the last, so NWND passes and ACME does not.
    g_IssueGroup = {CItemGroup{QStringLiteral("Mine"), 1, {QStringLiteral("ACME")}},
                    CItemGroup{QStringLiteral("Mine"), 1, {QStringLiteral("NWND")}}};
    g_CustGroup = {CItemGroup{QStringLiteral("Ours"), 1, {QStringLiteral("ALF02")}}};
    const CSavedItem nwnd = FilterRow("NWND", "W1", "C1");
    const CSavedItem acme = FilterRow("ACME", "W2", "ALF02");
    // Each case sets up a filter and states whether the NWND row and the ACME row pass. For the
    // instrument, mode 0 is no restriction, 1 a single name, 2 a listing and 3 a group. For the
    // customer, 1 is a single name and 2 a group.
    const struct {
        const char* name;
        std::function<void(COrdersFilter&)> set;
        bool passesNwnd;
        bool passesAcme;
    } cases[] = {
        {"cleared", [](COrdersFilter&) {}, true, true},
        {"one instrument", [](COrdersFilter& f) { f.m_instrument.m_nMode = 1; f.m_instrument.m_strStr = "ACME"; },
         false, true},
        {"a listing", [](COrdersFilter& f) { f.m_instrument.m_nMode = 2; f.m_instrument.m_strListingStr = "A"; },
         true, true},
        {"an unknown group", [](COrdersFilter& f) {
             // ExpandGroup turns the name in m_strGroupStr into a list of members, so the name has
             // to be set first. An unknown name gives no members, and the filter then passes
             // nothing rather than everything.
             f.m_instrument.m_nMode = 3;
             f.m_instrument.m_strGroupStr = "None";
             f.m_instrument.ExpandGroup();
         }, false, false},
        {"two groups of one name: the last", [](COrdersFilter& f) {
             f.m_instrument.m_nMode = 3;
             f.m_instrument.m_strGroupStr = "Mine";
             f.m_instrument.ExpandGroup();
         }, true, false},
        {"one workstation", [](COrdersFilter& f) { f.m_wks.m_nMode = 1; f.m_wks.m_strStr = "W1"; }, true, false},
        {"one customer", [](COrdersFilter& f) { f.m_customer.m_nMode = 1; f.m_customer.m_strStr = "C1"; }, true, false},
        {"a customer group", [](COrdersFilter& f) {
             f.m_customer.m_nMode = 2;
             f.m_customer.m_strGroupStr = "Ours";
             f.m_customer.ExpandCustomerGroup();
         }, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        COrdersFilter filter;
        c.set(filter);
        EXPECT_EQ(filter.Accept(&nwnd), c.passesNwnd);
        EXPECT_EQ(filter.Accept(&acme), c.passesAcme);
        // Reset must remove whatever the case had set, including expanded members, or one of the
        // two rows would still be held back.
        filter.Reset();
        EXPECT_TRUE(filter.Accept(&nwnd) && filter.Accept(&acme)) << "a reset filter passes everything";
    }

    COrdersFilter described;
    described.m_wks.m_nMode = 1;
    described.m_wks.m_strStr = QStringLiteral("W1");
    described.m_customer.m_nMode = 1;
    described.m_customer.m_strStr = QStringLiteral("C1");
    const QString text = described.GetDescription();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Wks="))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("W1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Cust=C1"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Instr"))) << "instrument mode 0 says nothing";

    // Saved and read back through the one section both dialogs use, a group expanded as it stands.
    described.m_nUseFilter = 1;
    described.m_instrument.m_nMode = 3;
    // ExpandGroup is not called on this object. The member NWND expected in `loaded` shows that
    // the stored group name is resolved on the way through the settings, again to the last group
    // called "Mine".
    described.m_instrument.m_strGroupStr = QStringLiteral("Mine");
    described.SaveSettings(kOrdersFilterSection);
    COrdersFilter loaded;
    loaded.LoadSettings(kOrdersFilterSection);
    EXPECT_EQ(loaded.m_nUseFilter, 1);
    EXPECT_EQ(loaded.GetDescription(), described.GetDescription());
    EXPECT_EQ(loaded.m_instrument.m_members, std::vector<QString>{QStringLiteral("NWND")});
}

// A filter that counts what it is asked.
class CountingFilter : public COrdersFilter {
public:
    // Counts the call and leaves the decision to the real filter, so the list behaves as it would
    // with a plain COrdersFilter.
    bool Accept(const void* record) override
    {
        ++asked;
        return COrdersFilter::Accept(record);
    }
    int asked = 0;
};

TEST_F(SaveRestoreTest, TheListAsksItsFilterOnlyWhileItIsOn)
{
    Order("NWND", "1");
    Order("ACME", "2");
    for (int use : {0, 1}) {
        SCOPED_TRACE(use);
        // The filter would cut the two orders down to the ACME one. With use 0 both rows stay and
        // `asked` is 0, so the list skips Accept altogether instead of ignoring its answer.
        CountingFilter filter;
        filter.m_nUseFilter = use;
        filter.m_instrument.m_nMode = 1;
        filter.m_instrument.m_strStr = QStringLiteral("ACME");
        WholeTable<TSaveRestDO<CSavedItem>> rows(registry);
        rows.m_pFilter = &filter;
        // For this table m_strIssue holds the firm whose orders are listed, not an instrument as
        // in the own-orders lists above.
        rows.m_strIssue = QStringLiteral("ALFA");
        rows.Refilter();
        ASSERT_TRUE(WaitUntil([&] { return rows.IsSynchronized(); }));
        EXPECT_EQ(rows.GetCount(), use ? 1 : 2);
        if (use)
            EXPECT_GT(filter.asked, 0);
        else
            EXPECT_EQ(filter.asked, 0);
        // Detached while the filter still exists, so the table does not hold a pointer to it when
        // the two go out of scope.
        rows.m_pFilter = nullptr;
    }
}

TEST_F(SaveRestoreTest, TheFilterDialogEditsACopyThatOnlyOkStoresAndBothDialogsShare)
{
    g_IssueGroup = {CItemGroup{QStringLiteral("Mine"), 1, {QStringLiteral("NWND")}}};
    UseColourScheme();
    shell.favoritesAccepted = true;
    shell.favoritesSelection = QStringLiteral("ACME");
    COrdersFilter filter;
    filter.m_wks.m_nMode = 1;
    filter.m_wks.m_strStr = QStringLiteral("trader1");
    // Cancel runs first: it has to leave `filter` untouched, and the OK round then starts from
    // that same state.
    for (const int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        COrdersFilter before = filter;
        COrdersFilterDlg dialog(&filter, registry, &host);
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_ORDERSFILTER))
                return IDOK;
            // A favourite instrument picked (Ctrl+I), then a customer group chosen.
            dialog.GetWidget()->activateWindow();
            // The key press below goes to the focused widget, and there is none until the window
            // is active.
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.GetWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::ControlModifier);
            // Editing() is the dialog's working copy. It has changed by now even in the Cancel
            // round, so there is a real change for Cancel to discard.
            EXPECT_EQ(dialog.Editing().m_instrument.m_nMode, 1);
            EXPECT_EQ(dialog.Editing().m_instrument.m_strStr, QStringLiteral("ACME"));
            if (answer == IDCANCEL) {
                SaveScreenshot(dialog.GetWidget(), QStringLiteral("orders-filter.png"));
                return answer;
            }
            Press(dialog, IDOK);
            return ModalAnswer{};
        });
        EXPECT_EQ(dialog.DoModal(), answer);
        if (answer == IDCANCEL) {
            EXPECT_EQ(filter.GetDescription(), before.GetDescription()) << "Cancel changes nothing";
            EXPECT_EQ(filter.m_instrument.m_nMode, 0);
        } else {
            EXPECT_EQ(filter.m_instrument.m_nMode, 1);
            EXPECT_EQ(filter.m_instrument.m_strStr, QStringLiteral("ACME"));
            EXPECT_EQ(filter.m_wks.m_strStr, QStringLiteral("trader1"));
        }
    }

    // Both dialogs read the settings the other one saved.
    {
        // This dialog is never shown. Its settings are stored by the time it is destroyed at the
        // closing brace, and the restore dialog reads them when it is constructed, so the inner
        // scope must end first.
        CSaveDlg save(&host, registry);
        save.Filter() = filter;
        // Set after the assignment, which copies the whole filter and would overwrite the flag.
        save.Filter().m_nUseFilter = 1;
    }
    CRestoreDlg restore(&host, registry);
    EXPECT_EQ(restore.Filter().m_nUseFilter, 1);
    EXPECT_EQ(restore.Filter().GetDescription(), filter.GetDescription());
}

// --- the shared sort

TEST_F(SaveRestoreTest, EveryColumnSortsBothWaysAsAStrictOrderOfValues)
{
    // Rank follows the id, and the customer and res_qty are the same for all rows, so the sorted
    // columns differ just in the values passed in.
    const auto make = [](int id, const char* issue, char side, const char* price, const char* qty, const char* wks) {
        CRestoredItem row;
        row.id = id;
        row.issue_name = QString::fromLatin1(issue);
        row.type = side;
        row.wks = QString::fromLatin1(wks);
        row.settl_pair = QStringLiteral("ALF01");
        BcdFromTextA(row.price, kBcdPrice, price);
        BcdFromTextA(row.qty, kBcdQuantity, qty);
        BcdFromTextA(row.res_qty, kBcdQuantity, "0");
        row.rank = static_cast<std::uint32_t>(id);
        return row;
    };
    std::vector<CRestoredItem> rows = {make(1, "NWND", 'B', "10.5", "20", "b"), make(2, "NWND", 'B', "9.5", "100", "a"),
                                       make(3, "ACME", 'A', "9.5", "3", "c"), make(4, "NOSUCH", 'B', "1", "3", "a")};
    const auto order = [&](int column, int direction) {
        std::vector<CRestoredItem> sorted = rows;
        for (CRestoredItem& row : sorted) {
            // The comparison takes its column and direction from the rows themselves, so every row
            // gets the same order, and PrepareOrder must run on each before the first comparison.
            row.order = SaveRestOrder{column, direction, true};
            row.PrepareOrder();
        }
        // A stable sort leaves rows that compare equal where they were, so a column that does not
        // order anything, such as Sel, returns the ids as 1, 2, 3, 4.
        std::stable_sort(sorted.begin(), sorted.end());
        std::vector<int> ids;
        for (const CRestoredItem& row : sorted)
            ids.push_back(row.id);
        // A strict weak order: never a row before itself, never both ways.
        for (const CRestoredItem& a : sorted) {
            // std::stable_sort requires such an order. The loops try all 16 pairs of the four
            // rows, including pairs that the sort itself may not have compared.
            EXPECT_FALSE(a < a);
            for (const CRestoredItem& b : sorted)
                EXPECT_FALSE(a < b && b < a);
        }
        return ids;
    };
    // Direction 0 is ascending and 1 descending. Equal values fall back to the id, which turns
    // round with the direction: by instrument the rows come as 3, 4, 1, 2 and in reverse as 2, 1,
    // 4, 3. Price is the exception: row 4 has no rate, so it stays last both ways although its
    // price of 1 is the smallest number.
    const struct {
        int column;
        int direction;
        std::vector<int> ids;
    } cases[] = {
        {-1, 0, {3, 4, 2, 1}},   // instrument, side, price, id
        {0, 0, {1, 2, 3, 4}},    // Sel keeps the order
        {0, 1, {1, 2, 3, 4}},
        {2, 0, {3, 4, 1, 2}},    // Instr, then id
        {2, 1, {2, 1, 4, 3}},
        {4, 0, {1, 2, 4, 3}},    // Act: B before S
        {7, 0, {3, 2, 1, 4}},    // Price by value in dollars (9.5 EUR, 9.5, 10.5), no rate last
        {7, 1, {1, 2, 3, 4}},
        {8, 0, {3, 4, 1, 2}},    // Quantity by value (20 before 100)
        {8, 1, {2, 1, 4, 3}},
        {10, 0, {2, 4, 1, 3}},   // Wks
        {42, 0, {1, 2, 3, 4}},   // beyond the last column: the ids
    };
    for (const auto& c : cases) {
        // Labels a failure with column and direction, for example "7/1" for price descending.
        SCOPED_TRACE(std::to_string(c.column) + "/" + std::to_string(c.direction));
        EXPECT_EQ(order(c.column, c.direction), c.ids);
    }
}

}  // namespace save_restore_test
