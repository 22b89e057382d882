// The Repo Order page over the sandbox, its controls driven by id: a money borrow sent, replaced and
// deleted with the order coming back live in the Money Repo list; the group, "RPT", regime and duration
// fields of the body; the control states; rows dropped from the lists and instruments dropped; the
// exchange's and the bus's failures.
#include "orders/RepoOrderDlg.h"
#include "orders/RepoOrdersWnd.h"
#include "orders/resources/RepoOrderSymbols.h"
#include "orders/tests/OrderPageTestSupport.h"

#include "quotes/resources/QuoteOrderSymbols.h"
#include "quotes/tests/QuoteWindowSupport.h"
#include "toolkit/tests/UserInputSupport.h"
#include "toolkit/tests/ComboTestSupport.h"
#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/support/FakeShellServices.h"

#include "link/Bcd.h"
#include "link/Link.h"
#include "toolkit/localisation/StandardCommands.h"
#include "link/Transactions.h"
#include "platform/ui/post/Messages.h"
#include "sandbox/WireBody.h"
#include "tables/CurrencyDataObject.h"
#include "tables/DataDriver.h"
#include "tables/ItemGroup.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace repo_dlg;
using quote_test::WaitUntil;

// Turns the raw BCD bytes of a body field into text. The format fixes the number of decimals, so
// 1000000 reads "1000000.00" as money and 5.25 reads "5.2500" as a repo rate; expected texts must
// carry those zeros. The caller has to pass the format the field was written in.
std::string WireDecimal(const std::string& bytes, BcdFormat format)
{
    char text[80] = {};
    BcdToTextA(text, bytes.data(), format);
    return text;
}

// Runs the page as a child of the inherited host window against the sandbox exchange. SetUp
// prepares the tables and globals but not the page, so that a test can first change groups or
// settings and then call one of the MakePage methods. The tests then drive the controls by id and
// read back either the page's fields or the messages that reached the exchange.
class RepoOrderDlgTest : public order_page_test::CustomerPageSandboxTest {
protected:
    void SetUp() override
    {
        // The base class comes first because the registry and the host used below belong to it.
        CustomerPageSandboxTest::SetUp();
        RegisterQuoteOrderResources();
        RegisterRepoOrderResources();
        payment = std::make_unique<WholeTable<CPaymentCurrencyDataObject>>(registry);
        // A table that comes up closed would never synchronize, so it is reopened before the wait.
        if (payment->State() == kDsClosed)
            payment->Reopen();
        ASSERT_TRUE(WaitUntil([&] { return payment->IsSynchronized(); }));
        // The global only borrows the table. It is set once the table is synchronized and is
        // cleared in TearDown before the table is freed, so it never points to a dead object.
        g_pPaymentCurrencyDataObject = payment.get();
        g_RepoGroup.clear();
        // This name is expected back in field 4 of every order body that the first test checks for
        // it.
        g_strLoginName3.Set(QStringLiteral("trader1"));
        host.MoveWindow(0, 0, 1000, 200);
    }
    void TearDown() override
    {
        // The page may be null here, because a test can stop before it has made one. The window is
        // destroyed before its object, and the page goes before the currency table and the globals
        // it works with.
        if (page)
            page->DestroyWindow();
        page.reset();
        g_RepoGroup.clear();
        g_strLoginName3.Clear();
        g_pPaymentCurrencyDataObject = nullptr;
        payment.reset();
        CustomerPageSandboxTest::TearDown();
    }
    void MakePage()
    {
        page = std::make_unique<CRepoOrderDlg>(registry);
        ASSERT_TRUE(page->Create(&host));
        page->MoveWindow(0, 0, 1000, 200);
        user_input::ShowOnScreen(*page);
        ASSERT_TRUE(WaitUntil([&] { return page->Instruments().IsSynchronized(); }));
        // A synchronized table does not yet mean a filled combo, and the tests choose from the
        // combo straight away, so the list itself is awaited as well.
        ASSERT_TRUE(WaitUntil([&] { return combo_test::Items(Combo(kMoneyInstr)).contains(QStringLiteral("NWND")); }));
    }
    // The page over one repo group, "Pair": NWND and ACME.
    void MakePageWithPairGroup()
    {
        CItemGroup group;
        group.name = QStringLiteral("Pair");
        group.kind = 1;
        group.members = {QStringLiteral("NWND"), QStringLiteral("ACME")};
        // The groups are set before the page is made. The order of the members matters: the body
        // and the tip are expected to read "NWND,ACME".
        g_RepoGroup = {group};
        MakePage();
    }
    Window& Item(int id) { return *page->GetDlgItem(id); }
    // The cast gives null for a control that is not a combo box, so this is meant for the ids of
    // combos only.
    QComboBox* Combo(int id) { return qobject_cast<QComboBox*>(Item(id).GetWidget()); }
    bool Enabled(int id) { return Item(id).IsWindowEnabled() != FALSE; }
    QString Text(int id) { return Item(id).GetWindowText(); }
    void Type(int id, const char* text) { Item(id).SetWindowText(QString::fromLatin1(text)); }
    void Choose(int id, const char* text) { combo_test::Choose(Combo(id), QString::fromLatin1(text)); }
    void Click(int id) { QTest::mouseClick(Item(id).GetWidget(), Qt::LeftButton); }
    void Press(int id) { user_input::ClickButton(&Item(id)); }
    // Returns what the exchange has received since the last clearing. Tests therefore clear just
    // before a press and can then take element 0 as the message of that press.
    std::vector<SandboxMessage> Sent() { return Exchange().ReceivedAt("ROOT.BackServ"); }
    static std::vector<LayoutField> Body(const SandboxMessage& m)
    {
        std::vector<LayoutField> f;
        // EXPECT is used because a fatal assertion of the test library cannot stand in a function
        // that returns a value. After a failed read the vector may be short, so its size should be
        // checked before fields are indexed.
        EXPECT_TRUE(ReadLayout(m.body, kMsgRepoOrderLayout, {8, 13, 4, 4}, f));
        return f;
    }
    // A money borrow of NWND filled as the trader fills it.
    void FillMoneyBorrow()
    {
        // The instrument goes first, since choosing it also sets the customer and the regime. The
        // duration is chosen explicitly so that the body carries a known value.
        Choose(kMoneyInstr, "NWND");
        Type(kAmount, "1000000");
        Type(kRate, "5.25");
        Type(kRepoDays, "7");
        Choose(kDuration, "GTC");
    }
    // A repo order row as the lists hand it over.
    static CDataDriver RepoRecord(int id, const char* firm, char kind, const char* issue, const char* dcc = "PVD",
                                  const char* list = "")
    {
        // The record is made by the row type's own export, so it has the same columns as a row
        // coming from a list, and a change to the export reaches these tests too.
        CRepoOrderItem row;
        row.id = id;
        row.firm_name = QString::fromLatin1(firm);
        row.repo_action = kind;
        row.issue_name = QString::fromLatin1(issue);
        row.list_issues = QString::fromLatin1(list);
        row.dcc = QString::fromLatin1(dcc);
        row.repo_days = 7;
        row.settl_pair = QStringLiteral("BET01");
        row.payment_currency = QStringLiteral("USD");
        row.leave = 1;
        BcdFromTextA(row.volume, kBcdMoney, "2500000");
        BcdFromTextA(row.rate, kBcdRepoRate, "5.1");
        BcdFromTextA(row.haircut, kBcdRepoRate, "10");
        CDataDriver records;
        row.ExportRecord(records, 0);
        return records;
    }
    // Members are destroyed in reverse order, so the page would go before the table it uses even
    // if TearDown had not already released them.
    std::unique_ptr<WholeTable<CPaymentCurrencyDataObject>> payment;
    std::unique_ptr<CRepoOrderDlg> page;
    FakeShellServices shell;
};

TEST_F(RepoOrderDlgTest, AMoneyBorrowIsSentComesBackLiveInTheBorrowListIsReplacedAndDeleted)
{
    quote_test::NumberedColors colours;
    MakePage();
    FillMoneyBorrow();
    EXPECT_EQ(Text(kCustomer), QStringLiteral("ALF01")) << "the instrument's default customer";
    EXPECT_EQ(page->Regime().GetText(), QStringLiteral("PVD")) << "DefClassicReg";
    EXPECT_FALSE(Enabled(kSend));
    // Anything that arrived while the page was being made is dropped here, so the count of one
    // below covers the press alone.
    Exchange().ClearReceived();
    Press(kSendAsNew);
    ASSERT_EQ(Sent().size(), 1u) << Text(kStatus).toStdString();
    // A copy is needed: Sent returns a temporary vector, and a reference to its element would
    // dangle after this statement.
    const SandboxMessage sent = Sent()[0];
    EXPECT_EQ(sent.type, kMsgTypeRepoOrder);
    EXPECT_EQ(sent.flags, kTransactionFlags);
    std::vector<LayoutField> f = Body(sent);
    // The fields are addressed by position from here on, so a wrong count has to stop the test
    // before any index is used.
    ASSERT_EQ(f.size(), 21u);
    // Field 0 is the action and field 1 the order id. A new order goes out as 'N' with id 0;
    // further down a replacement is 'U' with the order's id and a withdrawal is 'D'.
    EXPECT_EQ(f[0].number, static_cast<std::uint32_t>('N'));
    EXPECT_EQ(f[1].number, 0u);
    EXPECT_EQ(f[3].bytes, "ALFA");
    EXPECT_EQ(f[4].bytes, "trader1") << "the login's second part";
    EXPECT_EQ(f[5].number, static_cast<std::uint32_t>('5'));
    EXPECT_EQ(f[6].bytes, "NWND");
    EXPECT_EQ(f[7].bytes, "");
    EXPECT_EQ(WireDecimal(f[9].bytes, kBcdMoney), "1000000.00");
    EXPECT_EQ(f[10].bytes, "USD");
    EXPECT_EQ(WireDecimal(f[11].bytes, kBcdRepoRate), "5.2500");
    EXPECT_EQ(f[13].number, 7u);
    EXPECT_EQ(f[14].bytes, "ALF01");
    EXPECT_EQ(f[15].bytes, "PVD");
    EXPECT_EQ(f[16].number, 0u);
    // GTC travels as 65000, whereas DAY is sent as 1 in the next test.
    EXPECT_EQ(f[19].number, 65000u);
    // The id comes back with the reply and is what enables "Send". Everything below looks the
    // order up by it, so a zero ends the test.
    const std::uint32_t id = page->GetOrderId();
    ASSERT_NE(id, 0u) << "the reply's id";
    EXPECT_FALSE(Text(kStatus).isEmpty());
    EXPECT_TRUE(Enabled(kSend));
    EXPECT_EQ(page->GetMode(), 1);
    EXPECT_EQ(page->GetFlag(), 0);

    // The order in the exchange's table and, live, in the Money Repo borrow list as the user's own.
    SetTableServices(&colours);
    Window other;
    ASSERT_TRUE(other.Create(QStringLiteral("MoneyHost"), QStringLiteral("Money"), WS_POPUP, RECT{0, 0, 800, 300}, nullptr));
    CMoneyRepoOrdersWnd money(registry);
    ASSERT_TRUE(money.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 800, 300}, &other, 5));
    auto& list = money.GetPaneA().GetData();
    // The index stays negative until the row has arrived through the live table.
    ASSERT_TRUE(WaitUntil([&] { return list.FindIndexById(static_cast<int>(id)) >= 0; }));
    {
        // The lock covers both the selection and the reading, so the selected row cannot change in
        // between. It ends with this block, before the later waits need the table to be updated.
        TableLock lock(list.Lock());
        list.SelectItem(list.FindIndexById(static_cast<int>(id)));
        QString firm;
        list.GetDisplayText(0, firm);
        // The list shows an arrow in place of the firm's name for an order of the user's own firm,
        // although the row itself is ALFA's.
        EXPECT_EQ(firm, QStringLiteral("---->"));
    }
    EXPECT_EQ(list.GetRowTextColor(list.FindIndexById(static_cast<int>(id))), 77017u) << "fresh";
    // The colour source is a local of this test, so the shared services are put back before it
    // goes out of scope.
    SetTableServices(&services);

    // "Send" replaces it, "Delete" withdraws it.
    Type(kAmount, "2000000");
    Exchange().ClearReceived();
    Press(kSend);
    ASSERT_EQ(Sent().size(), 1u);
    f = Body(Sent()[0]);
    EXPECT_EQ(f[0].number, static_cast<std::uint32_t>('U'));
    EXPECT_EQ(f[1].number, id);
    EXPECT_EQ(WireDecimal(f[9].bytes, kBcdMoney), "2000000.00");
    Exchange().ClearReceived();
    Press(kDelete);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Body(Sent()[0])[0].number, static_cast<std::uint32_t>('D'));
    // The row must disappear through the exchange's update, since nothing in the test touches the
    // list itself.
    EXPECT_TRUE(WaitUntil([&] { return list.FindIndexById(static_cast<int>(id)) < 0; })) << "gone from the list";
    // The list is a child of the other window, so it is destroyed first.
    money.DestroyWindow();
    other.DestroyWindow();
}

TEST_F(RepoOrderDlgTest, GroupRptRegimeAndDurationFieldsReachTheBodyAndARptTermAbove254IsRefused)
{
    MakePageWithPairGroup();

    // Group mode swaps the contents of the instrument combo: it now lists the groups and no single
    // instruments.
    Click(kGroupMode);
    ASSERT_EQ(combo_test::Items(Combo(kMoneyInstr)), (QStringList{"Pair"}));
    Choose(kMoneyInstr, "Pair");
    Type(kAmount, "500000");
    Type(kRate, "4");
    Exchange().ClearReceived();
    Press(kSendAsNew);
    ASSERT_EQ(Sent().size(), 1u) << Text(kStatus).toStdString();
    std::vector<LayoutField> f = Body(Sent()[0]);
    // A single instrument travels in field 6 and a group's members in field 7, and the one not
    // used is sent empty. Compare the first test, where NWND is in field 6 and field 7 is blank.
    EXPECT_EQ(f[6].bytes, "");
    EXPECT_EQ(f[7].bytes, "NWND,ACME");
    EXPECT_EQ(f[15].bytes, "HVN") << "DefReg4Grp";

    // "RPT" brings the instrument mode back; both "Any" checks send 255 twice, no list, no haircut.
    Choose(kRegime, "RPT");
    EXPECT_EQ(page->Fields().groupMode, 0);
    EXPECT_FALSE(Enabled(kGroupMode));
    EXPECT_FALSE(Enabled(kHaircut));
    Choose(kMoneyInstr, "NWND");
    // Choosing an instrument sets its default regime, as NWND gets PVD in the first test, so "RPT"
    // has to be chosen again after it.
    Choose(kRegime, "RPT");
    // The text is set although the field is disabled. The body must still carry a haircut of
    // 0.0000, which shows that the field's text is ignored under "RPT".
    Type(kHaircut, "3");
    Click(kAnyFromDay);
    Click(kAnyRepoDays);
    EXPECT_FALSE(Enabled(kFromDay));
    EXPECT_FALSE(Enabled(kRepoDays));
    Exchange().ClearReceived();
    Press(kSendAsNew);
    ASSERT_EQ(Sent().size(), 1u) << Text(kStatus).toStdString();
    f = Body(Sent()[0]);
    // The value 255 stands for "any" in both day fields, which leaves 254 as the highest real
    // term.
    EXPECT_EQ(f[13].number, 255u);
    EXPECT_EQ(f[16].number, 255u);
    EXPECT_EQ(f[15].bytes, "RPT");
    EXPECT_EQ(f[7].bytes, "");
    EXPECT_EQ(WireDecimal(f[12].bytes, kBcdRepoRate), "0.0000");

    // A term of 300 days does not fit the byte: refused, nothing sent.
    Click(kAnyRepoDays);
    ASSERT_TRUE(Enabled(kRepoDays));
    Type(kRepoDays, "300");
    Exchange().ClearReceived();
    Press(kSendAsNew);
    // Both halves matter: the status tells the trader, and the empty list proves that no shortened
    // value, such as 300 cut down to one byte, went out.
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Text(kStatus), QStringLiteral("Input Error"));

    // Regime "2" and "DAY"; then "PVD".
    Choose(kRegime, "2");
    Choose(kDuration, "DAY");
    Exchange().ClearReceived();
    Press(kSendAsNew);
    ASSERT_EQ(Sent().size(), 1u) << Text(kStatus).toStdString();
    f = Body(Sent()[0]);
    // A numbered regime is sent as a number in field 16 with the text in field 15 empty. "PVD"
    // below does the reverse, with its text in field 15 and 0 in field 16.
    EXPECT_EQ(f[16].number, 2u);
    EXPECT_EQ(f[15].bytes, "");
    EXPECT_EQ(f[19].number, 1u);
    Choose(kRegime, "PVD");
    Exchange().ClearReceived();
    Press(kSendAsNew);
    ASSERT_EQ(Sent().size(), 1u);
    f = Body(Sent()[0]);
    EXPECT_EQ(f[15].bytes, "PVD");
    EXPECT_EQ(f[16].number, 0u);
}

TEST_F(RepoOrderDlgTest, ControlStatesFollowTheSidesAndTheRegimeAndTheRegimesTheInstrument)
{
    MakePage();
    // The start: money "Borrow", the securities side off, nothing to replace.
    EXPECT_EQ(page->Fields().moneySide, 0);
    EXPECT_TRUE(Enabled(kMoneyInstr));
    EXPECT_FALSE(Enabled(kSecurInstr));
    EXPECT_FALSE(Enabled(kQuantity));
    EXPECT_FALSE(Enabled(kSend));
    // A new order needs no earlier one, so this button is on from the start, while "Send" waits
    // for an order id.
    EXPECT_TRUE(Enabled(kSendAsNew));
    EXPECT_EQ(Text(kDuration), QStringLiteral("GTC"));

    Click(kSecurBorrow);
    // Only one side is active at a time: choosing a securities direction sets the money side to -1
    // and moves the enabled fields across.
    EXPECT_EQ(page->Fields().moneySide, -1);
    EXPECT_TRUE(Enabled(kSecurInstr));
    EXPECT_TRUE(Enabled(kQuantity));
    EXPECT_FALSE(Enabled(kAmount));
    EXPECT_FALSE(Enabled(kMoneyInstr));
    // A click on a direction raises the mode to 1; "Reset" is expected to take it back to 0 below.
    EXPECT_EQ(page->GetMode(), 1);

    // An HVN instrument offers only its regime; a name missing from the table every one.
    Choose(kSecurInstr, "BOND26");
    // The list keeps an empty entry and "RPT" next to the instrument's own regime.
    EXPECT_EQ(combo_test::Items(Combo(kRegime)), (QStringList{"", "RPT", "HVN"}));
    EXPECT_EQ(page->Regime().GetText(), QStringLiteral("HVN"));
    EXPECT_FALSE(Enabled(kSettleCur)) << "an HVN instrument settles in its own currency";
    Click(kMoneyLend);
    Type(kMoneyInstr, "ZZZZ");
    // No entry of the combo matches ZZZZ, so it cannot be chosen like the others; the text is set
    // and the change is reported to the page directly.
    page->OnInstrumentChanged(QStringLiteral("ZZZZ"));
    EXPECT_EQ(combo_test::Items(Combo(kRegime)),
              (QStringList{"", "RPT", "HVN", "PVD", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(page->Fields().settleCurrency, QStringLiteral("RUR")) << "DefSettlCurrGrp";

    // "RPT" with money borrow in group mode goes back to the instrument mode.
    Click(kMoneyBorrow);
    // The money side was left on "Lend", so "Borrow" is clicked first and group mode is switched
    // on from there.
    Click(kGroupMode);
    EXPECT_EQ(page->Fields().groupMode, 1);
    Choose(kRegime, "RPT");
    EXPECT_EQ(page->Fields().groupMode, 0);
    // "RPT" is the regime that works with a start day, so these two controls come on while the
    // group and haircut controls go off.
    EXPECT_TRUE(Enabled(kAnyFromDay));
    EXPECT_TRUE(Enabled(kFromDay));
    EXPECT_FALSE(Enabled(kGroupMode));
    EXPECT_FALSE(Enabled(kHaircut));

    // Reset (and Esc) brings the start back.
    Press(kReset);
    EXPECT_EQ(page->Fields().moneySide, 0);
    EXPECT_EQ(page->Fields().securSide, -1);
    EXPECT_TRUE(Text(kAmount).isEmpty());
    EXPECT_EQ(page->GetMode(), 0);
    // Enter in a dialog arrives as this command. The received messages are not cleared anywhere in
    // this test, so the empty list also covers all the clicks before it.
    page->SendMessage(WM_COMMAND, IDOK);
    EXPECT_TRUE(Sent().empty()) << "Enter sends nothing";
    SaveScreenshot(page->GetWidget(), QStringLiteral("repo-order.png"));
}

TEST_F(RepoOrderDlgTest, AnOwnRowCountsUnderItsIdOnlyOnceTheExchangesTableShowsIt)
{
    MakePage();
    // Order 2 is ALFA's in the sandbox.
    CDataDriver own = RepoRecord(2, "ALFA", '5', "NWND");
    page->OnDataDropped(&own, 0, 0);
    // The fields are filled as soon as the call returns; only the order id has to wait for the
    // exchange's table.
    EXPECT_EQ(page->Fields().moneyInstrument, QStringLiteral("NWND"));
    // The row's 2500000 and 5.1 come out with two decimals each, as "2500000.00" and "5.10".
    EXPECT_EQ(page->Fields().amount, QStringLiteral("2500000.00"));
    EXPECT_EQ(page->Fields().rate, QStringLiteral("5.10"));
    EXPECT_EQ(page->Fields().duration, QStringLiteral("DAY"));
    EXPECT_EQ(page->Regime().GetText(), QStringLiteral("PVD"));
    // The id in the row is only a claim. The page adopts it when its order watcher finds order 2
    // in the exchange's table, so it has to be awaited.
    ASSERT_TRUE(WaitUntil([&] { return page->GetOrderId() == 2u; }));
    EXPECT_TRUE(Enabled(kSend));

    // A forged row of the user's firm with an id the exchange does not hold.
    CDataDriver forged = RepoRecord(99, "ALFA", '5', "NWND");
    page->OnDataDropped(&forged, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return page->OrderWatcher().IsSynchronized(); }));
    // Nothing signals that an id was not adopted. After the watcher is synchronized the event loop
    // runs another 50 ms, so that a late adoption would show up in the check below.
    QTest::qWait(50);
    // The page held id 2 before this drop, so zero also shows that the old id was let go. Keeping
    // it would have made "Send" replace order 2 with the forged row's terms.
    EXPECT_EQ(page->GetOrderId(), 0u);
    EXPECT_FALSE(Enabled(kSend));
    Exchange().ClearReceived();
    Press(kSendAsNew);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Body(Sent()[0])[1].number, 0u) << "only as a new order";

    // Another firm's row: its terms for a counter order, the user's default customer, id 0, mode 2.
    CDataDriver theirs = RepoRecord(3, "BETA", '6', "ACME", "RPT");
    page->OnDataDropped(&theirs, 0, 0);
    EXPECT_EQ(page->GetOrderId(), 0u);
    EXPECT_EQ(page->GetMode(), 2);
    EXPECT_EQ(page->Fields().moneySide, 1);
    // The row names BET01 as its customer, but a counter order must run for the user's own default
    // customer.
    EXPECT_EQ(page->Fields().customer, QStringLiteral("ALF01"));
    EXPECT_EQ(page->Regime().GetText(), QStringLiteral("RPT"));
    EXPECT_FALSE(Enabled(kSend));

    // A dropped instrument keeps the chosen side usable.
    Click(kSecurLend);
    // Only the name is set by hand; the lookup completes the item from the instrument table before
    // it is exported.
    CIssuesWideItem acme;
    acme.name = QStringLiteral("ACME");
    LookupIssue(acme);
    CDataDriver issue;
    acme.ExportRecord(issue, 0);
    page->OnDataDropped(&issue, 0, 0);
    EXPECT_EQ(page->Fields().securInstrument, QStringLiteral("ACME"));
    // Here 0 is "Lend", the direction clicked above. The drop must fill the instrument without
    // switching the side off or turning it round.
    EXPECT_EQ(page->Fields().securSide, 0);
    EXPECT_TRUE(Enabled(kSecurInstr));
    EXPECT_TRUE(Enabled(kQuantity));
    EXPECT_FALSE(Enabled(kSend));
}

TEST_F(RepoOrderDlgTest, ADoubleClickOnAListRowOpensItsPageAndThePasteFillsTheRepoOrderPage)
{
    MakePage();
    quote_window_test::CommandRecorder main;
    ASSERT_TRUE(main.Create(QStringLiteral("Main"), QStringLiteral("Main"), WS_POPUP, RECT{0, 0, 100, 100}, nullptr));
    app->m_pMainWnd = &main;
    // The application holds a pointer to a local window. The guard clears it however the test
    // ends, also when an ASSERT returns early, and being declared after the window it runs before
    // the window is destroyed.
    struct MainGone {
        WinApp& app;
        ~MainGone() { app.m_pMainWnd = nullptr; }
    } gone{*app};
    Window other;
    ASSERT_TRUE(other.Create(QStringLiteral("MoneyHost"), QStringLiteral("Money"), WS_POPUP, RECT{0, 0, 800, 300}, nullptr));
    CMoneyRepoOrdersWnd money(registry);
    ASSERT_TRUE(money.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 800, 300}, &other, 5));
    // Both panes must be loaded, as order 2 is looked up in the first one and order 4 in the
    // second.
    ASSERT_TRUE(WaitUntil([&] { return money.GetPaneA().GetData().IsSynchronized() && money.GetPaneB().GetData().IsSynchronized(); }));
    const auto doubleClick = [&](auto& pane, int id) {
        auto& list = pane.GetList();
        const int row = pane.GetData().FindIndexById(id);
        ASSERT_GE(row, 0);
        // The row is focused before the click because the click position is the same 5,5 for every
        // id.
        list.SetFocusRow(row, FALSE);
        list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    };

    // Order 2 is the user's own: the Repo Order page (102), then the paste, which fills the page.
    doubleClick(money.GetPaneA(), 2);
    // Waiting for at least two commands and then comparing the whole list also catches a surplus
    // command.
    ASSERT_TRUE(WaitUntil([&] { return main.commands.size() >= 2; }));
    EXPECT_EQ(main.commands, (std::vector<UINT>{102, ID_EDIT_PASTE}));
    // The recorder only notes the commands, so the test passes the paste on to the page itself.
    // The record is the one that the double click left for pasting.
    page->SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    EXPECT_EQ(page->Fields().moneyInstrument, QStringLiteral("NWND"));
    EXPECT_TRUE(WaitUntil([&] { return page->GetOrderId() == 2u; }));

    // Order 4 is GAMMA's HVN order: the Repo Report page.
    main.commands.clear();
    doubleClick(money.GetPaneB(), 4);
    ASSERT_TRUE(WaitUntil([&] { return main.commands.size() >= 2; }));
    EXPECT_EQ(main.commands, (std::vector<UINT>{5772, ID_EDIT_PASTE}));
    money.DestroyWindow();
    other.DestroyWindow();
    main.DestroyWindow();
}

TEST_F(RepoOrderDlgTest, FavouritesFillTheChosenSideAndTheGroupButtonShowsTheGroupsMembers)
{
    MakePageWithPairGroup();
    shell.favoritesAccepted = true;
    // The fake dialog answers with this text at once, as if the user had picked it and confirmed.
    shell.favoritesSelection = QStringLiteral("ACME");
    Press(kMoneyButton);
    EXPECT_EQ(page->Fields().moneyInstrument, QStringLiteral("ACME"));
    EXPECT_EQ(page->Fields().settleCurrency, QStringLiteral("EUR"));
    Click(kSecurBorrow);
    shell.favoritesSelection = QStringLiteral("NWND");
    Press(kSecurButton);
    EXPECT_EQ(page->Fields().securInstrument, QStringLiteral("NWND"));
    shell.favoritesSelection = QStringLiteral("ALF02");
    Press(kCustomerButton);
    EXPECT_EQ(page->Fields().customer, QStringLiteral("ALF02"));
    // One entry is added for each run, in order: two instrument dialogs with 1 and a customer
    // dialog with 0.
    EXPECT_EQ(shell.favoritesRuns, (std::vector<int>{1, 1, 0}));

    // Alt+digit: the favourite instrument of the chosen side; Ctrl+digit: the favourite customer.
    shell.favourites.insert(QStringLiteral("FavouriteInstruments/2"), QStringLiteral("BOND26"));
    shell.favourites.insert(QStringLiteral("FavouriteCustomers/1"), QStringLiteral("ALF01"));
    host.ShowWindow(SW_SHOW);
    host.GetWidget()->activateWindow();
    // The keys are sent to the widget that has the focus, and there is one only while the window
    // is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.GetWidget()));
    Item(kSecurInstr).SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == Item(kSecurInstr).GetWidget(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::ControlModifier);
    // Before the keys the page held NWND and ALF02, so both values show a real change. The
    // securities side is the chosen one, so Alt+2 fills that side.
    EXPECT_EQ(page->Fields().securInstrument, QStringLiteral("BOND26"));
    EXPECT_EQ(page->Fields().customer, QStringLiteral("ALF01"));

    // In group mode the money side's button lists the group's members instead.
    Click(kMoneyBorrow);
    Click(kGroupMode);
    Choose(kMoneyInstr, "Pair");
    Press(kMoneyButton);
    // The count is still three, so this press opened the tip and no favourites dialog.
    EXPECT_EQ(shell.favoritesRuns.size(), 3u);
    ASSERT_TRUE(page->Tip().IsWindowVisible());
    EXPECT_EQ(page->Tip().GetItemText(0, 0), QStringLiteral("NWND,ACME"));
    QTest::keyClick(page->Tip().GetWidget(), Qt::Key_Escape);
    EXPECT_FALSE(page->Tip().IsWindowVisible());
    Press(kRepoGroups);
    ASSERT_EQ(shell.groupManagerRuns.size(), 1u);
    EXPECT_EQ(shell.groupManagerRuns[0].label, QStringLiteral("Repo"));
    EXPECT_EQ(shell.groupManagerRuns[0].sizeLimit, 36);
    // The manager gets the address of the global list itself, so it works on the same groups as
    // the page and not on a copy.
    EXPECT_EQ(shell.groupManagerRuns[0].groups, &g_RepoGroup);
}

TEST_F(RepoOrderDlgTest, FailuresShowTheirTextKeepTheOrderIdAndAWarningBoxWhenAskedFor)
{
    // The setting is written before the page is made, so it is in place whenever the page reads
    // it.
    WriteSetting("DialogWarning", "ShowPopUpWarning", "1");
    MakePage();
    struct FailureCase {
        const char* what;
        SendFault fault;
        bool beeps;
    };
    const std::vector<FailureCase> cases = {
        {"the exchange refuses", ExchangeRefuses("Rate out of range"), false},
        {"the reply does not parse", ReplyDoesNotParse(), false},
        {"the bus refuses", BusRefuses("No route"), true},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left its status text and its values behind; each failure starts from a
        // fresh form.
        Press(kReset);
        FillMoneyBorrow();
        // The fault is arranged only after the form is filled, so it meets the send and not the
        // lookups that filling may cause.
        c.fault.arrange();
        // Each case has its own recorder, so exactly one box is expected every time.
        BoxRecorder boxes;
        const std::size_t beeps = quote_test::VoiceBeepsDuring(Exchange(), [&] { Press(kSendAsNew); });
        // The fault is taken back before the checks, since the ASSERT below can leave the test at
        // once and would otherwise leave it in place.
        c.fault.restore();
        EXPECT_FALSE(Text(kStatus).isEmpty());
        // A failed new order must not leave an id behind, or "Send" would offer to replace an
        // order that was never accepted.
        EXPECT_EQ(page->GetOrderId(), 0u);
        EXPECT_FALSE(Enabled(kSend));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, Text(kStatus));
        EXPECT_EQ(beeps > 0, c.beeps);
    }
    // The bus failure is the last case, so its text is the one still standing after the loop.
    EXPECT_EQ(Text(kStatus), QStringLiteral("No route"));
}

}  // namespace
