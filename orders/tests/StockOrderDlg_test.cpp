// The Buy Order and Sell Order pages over the sandbox, offscreen, controls driven by id: the empty
// page, the instrument chosen through its 500 ms timer, the enable states per instrument and order
// type, the keys (the page's own table first, the main window's keys left to it), the favourites,
// the currency that follows the instrument, the own-order list's place, the portfolio windows, the
// bond yields and the screenshots.
#include "orders/OrderCheckDSource.h"
#include "orders/OrderSendGuard.h"
#include "orders/StockBuyOrderDlg.h"
#include "orders/StockSellOrderDlg.h"
#include "orders/YieldRequest.h"
#include "orders/tests/OrderPageTestSupport.h"
#include "orders/tests/OrderTablesFixture.h"
#include "orders/resources/PortfolioSymbols.h"
#include "orders/resources/StockOrderSymbols.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitTableServices.h"
#include "toolkit/colours/AppColorTable.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/tests/UserInputSupport.h"
#include "toolkit/tests/ComboTestSupport.h"
#include "toolkit/tests/ToolkitBaseSupport.h"
#include "toolkit/resources/CustomerChoiceSymbols.h"
#include "toolkit/resources/FrameSymbols.h"
#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/support/FakeShellServices.h"

#include "platform/ui/FrameWnd.h"
#include "platform/ui/tests/UserInput.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "link/Link.h"
#include "link/SignTransaction.h"
#include "link/VoiceNotice.h"
#include "platform/comm/Larnix.h"
#include "platform/os/Profile.h"
#include "sandbox/SandboxExchange.h"
#include "sandbox/SandboxPeer.h"
#include "tables/Firm.h"
#include "tables/Bond.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/ReferenceLists.h"
#include "tables/SettlPair.h"
#include "tables/tests/QuoteTestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

namespace stock_order_test {

using namespace quote_test;
using quote_test::WaitUntil;
using toolkit_base_test::TestMainFrame;
using order_page_test::ListingA;
using order_test::BcdText;

// The pages' clock stands still at 10:10 on 14 December 2026, so what they derive from the date
// does not change from run to run. The bond test depends on that day: its accrued interest record
// is dated the 15th, one working day later.
Moment StockOrderTestClock() { return Moment{2026, 12, 14, 10, 10, 0, 0}; }

// The program's colour scheme while a screenshot is taken.
class ScreenshotScheme {
public:
    // Publishes the table through the global pointer for the lifetime of this object. The
    // constructor overwrites the pointer and the destructor nulls it without putting back an
    // earlier value, so two of these must not overlap.
    ScreenshotScheme()
    {
        colors_ = std::make_unique<CAppColorTable>();
        g_pAppColorTable = colors_.get();
    }
    ~ScreenshotScheme()
    {
        // The global is cleared before the table is freed, so it never points at a destroyed
        // table.
        g_pAppColorTable = nullptr;
        colors_.reset();
    }

private:
    std::unique_ptr<CAppColorTable> colors_;
};

// A buy page that notes the sends it would make.
class SpyBuyPage : public CStockBuyOrderDlg {
public:
    using CStockBuyOrderDlg::CStockBuyOrderDlg;
    // The ids of the send commands in the order they came. Tests compare the whole vector, which
    // shows both which button's command ran and that no second one followed.
    std::vector<UINT> sends;
    using CStockOrderDlg::OnCancel;
    using CStockOrderDlg::OnOK;

protected:
    // The base class is not called, so the command stops here and no order leaves the page.
    // Enabling, key handling and field updates up to this point are the real page's, which is what
    // the tests without an exchange reply are after.
    void OnSendCommand(UINT id) override { sends.push_back(id); }
};

// The fixture owns at most one page of each kind. A test makes a page, fills it through the static
// helpers and reads the result from the controls or from the page's own members. The helpers
// differ in how much of the real input path they take: Choose sends the messages of a pick, Apply
// skips them, and Key and Press go through the widgets.
class StockOrderTest : public order_page_test::OrderPageSandboxTest {
protected:
    void SetUp() override
    {
        OrderPageSandboxTest::SetUp();
        // Set before a test can make a page, so each page in this fixture is built and used under
        // the fixed clock.
        SetStockOrderClock(&StockOrderTestClock);
    }
    void TearDown() override
    {
        // The pages were built on the registry and under the host window of the base fixture, so
        // they go before the base takes those down. Left to the members' own destruction they
        // would go only after TearDown had finished.
        buy.reset();
        sell.reset();
        OrderPageSandboxTest::TearDown();
    }

    // A second call replaces the page: the new object is constructed, the old one is then
    // destroyed, and only after that is the new window created. A reference kept from an earlier
    // call is dangling from then on, so tests that loop take the reference afresh each time.
    SpyBuyPage& MakeBuy()
    {
        buy = std::make_unique<SpyBuyPage>(false, registry);
        EXPECT_TRUE(buy->Create(&host));
        // The own-order list and its frame are laid out from the page's size, so the page gets a
        // definite one before it is shown.
        buy->MoveWindow(0, 0, 820, 300);
        user_input::ShowOnScreen(*buy);
        return *buy;
    }
    CStockSellOrderDlg& MakeSell()
    {
        sell = std::make_unique<CStockSellOrderDlg>(false, registry);
        EXPECT_TRUE(sell->Create(&host));
        sell->MoveWindow(0, 0, 820, 300);
        user_input::ShowOnScreen(*sell);
        return *sell;
    }
    // Picks the instrument in the combo as the trader does, then lets its timer fire.
    static void Choose(CStockOrderDlg& page, const char* name)
    {
        Window* combo = page.GetDlgItem(IDC_SO_INSTRUMENT);
        // The list fills from a table that is loaded in the background, hence the wait. A failing
        // ASSERT in this helper leaves only the helper, not the calling test, which then goes on
        // with no instrument chosen.
        ASSERT_TRUE(WaitUntil([&] { return FindComboKey(QString::fromLatin1(name), *combo) >= 0; })) << name;
        SelectComboKey(QString::fromLatin1(name), *combo);
        // Selecting by code is not a user's pick, so the change notice a pick would cause is sent
        // by hand, with the control id and notice code packed in WPARAM and the combo's handle in
        // LPARAM.
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SO_INSTRUMENT, CBN_SELCHANGE),
                         static_cast<LPARAM>(combo->GetSafeHwnd().ToParam()));
        // The timer message is delivered directly, so the instrument is applied before Choose
        // returns and no test has to sit out the 500 ms. The test that checks the delay itself
        // does not use this helper.
        page.SendMessage(WM_TIMER, kStockOrderInstrumentTimer);
    }
    // The control is dereferenced unchecked, so the id must be one the page really has. The same
    // holds for Type and Press.
    static bool Enabled(CStockOrderDlg& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // Replaces the whole text in one step rather than key by key. The tests rely on the page
    // reacting to that as to an edit: they read enable states straight after it with no refresh of
    // their own.
    static void Type(CStockOrderDlg& page, int id, const char* text)
    {
        page.GetDlgItem(id)->SetWindowText(QString::fromLatin1(text));
    }
    static void Press(CStockOrderDlg& page, int id) { user_input::ClickButton(page.GetDlgItem(id)); }
    // The radio button or check box clicked as the trader clicks it, when it is not as wanted already.
    static void Click(CStockOrderDlg& page, int id, bool checked)
    {
        // A press toggles a check box, so pressing one that is already as wanted would undo it.
        // For a radio button only true is useful here, because a click cannot untick it; the
        // market order test unticks with CheckDlgButton instead.
        if ((page.IsDlgButtonChecked(id) == BST_CHECKED) != checked)
            Press(page, id);
    }
    // A key pressed in the instrument combo, through the window layer's pre-translation.
    static void Key(CStockOrderDlg& page, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // The key goes to the instrument combo's widget whatever has the focus, so the page's key
        // table and then the main window's get their turn at it as for a key typed there.
        QTest::keyClick(page.GetDlgItem(IDC_SO_INSTRUMENT)->GetWidget(), key, modifiers);
    }

    // An instrument of the test's own, known to the instrument table before it returns; its id.
    int AddInstrument(const char* name, const CellTexts& cells)
    {
        // Defaults that make a plain dollar instrument; a test adds only what matters to it. There
        // is no "type" among them, so the caller passes one, as that decides whether the pages
        // offer the instrument.
        CellTexts all = {{"name", name},           {"deleted", " "},      {"depo_accounts", "A"},
                         {"price_currency", "USD"}, {"currency", "USD"},   {"settl_currency", "USD"},
                         {"prec", "6"},            {"frac", "-1"},        {"lstg", "A"}};
        // The caller's cells come after the defaults, and a name may then occur twice. EURX, for
        // instance, has price_currency USD from the defaults and EUR from its own cells, and its
        // test needs the later one to win.
        all.insert(all.end(), cells.begin(), cells.end());
        InsertIssue(all);
        CIssuesWideItem issue(QString::fromLatin1(name));
        // The row travels from the sandbox to the local table, so the lookup is repeated until it
        // succeeds. The successful lookup also fills in the item, which is where the id returned
        // below comes from.
        EXPECT_TRUE(WaitUntil([&] { return LookupIssue(issue); })) << name;
        return issue.id;
    }
    // The instrument applied as the combo's timer applies it (the instrument is in the combo's list).
    static void Apply(CStockOrderDlg& page, const char* name)
    {
        // Unlike Choose, this neither selects the entry in the combo nor sends a notice: it sets
        // the page's instrument name and runs the step the timer would run. Waiting for the name
        // in the list still matters, since an instrument a test has just added arrives there with
        // a delay.
        Window* combo = page.GetDlgItem(IDC_SO_INSTRUMENT);
        EXPECT_TRUE(WaitUntil([&] { return FindComboKey(QString::fromLatin1(name), *combo) >= 0; })) << name;
        page.m_strIssue = QString::fromLatin1(name);
        page.ApplyInstrumentChange();
    }
    // For the combos that act at once. CB_SETCURSEL changes the selection without telling the
    // parent, so the CBN_SELCHANGE notice is sent separately; without it the page would show the
    // new text while its order kept the old value. The text must already be listed, as there is no
    // wait here.
    static void Pick(CStockOrderDlg& page, int comboId, const QString& text)
    {
        auto* combo = page.GetDlgItem(comboId);
        const int at = FindComboKey(text, *combo);
        ASSERT_GE(at, 0) << text.toStdString();
        combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(at));
        page.SendMessage(WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE),
                         static_cast<LPARAM>(combo->GetSafeHwnd().ToParam()));
    }


    // Declared ahead of the pages, so it is destroyed after them. Tests put favourites, the named
    // default and the favourites dialog's answer into it and read back which dialogs were run.
    FakeShellServices shell;
    std::unique_ptr<SpyBuyPage> buy;
    std::unique_ptr<CStockSellOrderDlg> sell;
};

// The state before any instrument is chosen is what Escape returns to as well. The loop names the
// control id on a failure, so one run reports every control that is wrongly on.
TEST_F(StockOrderTest, WithoutAnInstrumentTheEntriesAreOffTheCurrencyIsUsdAndNothingCanBeSent)
{
    SpyBuyPage& page = MakeBuy();
    for (const int id : {IDC_SO_PRICE, IDC_SO_QUANTITY, IDC_SO_DURATION, IDC_SO_RESERVE, IDC_SO_PORTFOLIO,
                         IDC_SO_FAVOURITE_CUSTOMERS, IDC_SO_SEND, IDC_SO_SEND_NEW, IDC_SO_DELETE, IDC_SO_DELETE_EDIT,
                         IDC_SO_CUSTOMER, IDC_SO_MEMO})
        EXPECT_FALSE(Enabled(page, id)) << id;
    EXPECT_EQ(page.GetDlgItemText(IDC_SO_CURRENCY), QStringLiteral("USD"));
    EXPECT_EQ(page.GetViewRate().currency, QStringLiteral("USD"));
    EXPECT_TRUE(page.GetDlgItemText(IDC_SO_AI).isEmpty());
    EXPECT_FALSE(page.GetOwnOrderList().IsWindowVisible());
    // The same two numbers come back as the WPARAM of the settings notices below: 5296 is the buy
    // page's own notice and 5297 the sell page's.
    EXPECT_EQ(page.GetNewWindowCommand(), 5296u);
    EXPECT_EQ(MakeSell().GetNewWindowCommand(), 5297u);
}

// Uses the real timer and real keys instead of Choose, since the subject is the delay: each step
// through the list must put off the change, and only the entry shown at the end may reach the
// page.
TEST_F(StockOrderTest, OnlyTheInstrumentShownWhenTheTimerFiresIsApplied)
{
    SpyBuyPage& page = MakeBuy();
    auto* combo = dynamic_cast<CKeyCombo*>(page.GetDlgItem(IDC_SO_INSTRUMENT));
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return FindComboKey(QStringLiteral("GULD28"), *combo) >= 0; }));
    // The key walk below depends on the order of the list. With NWND at index 3 right after
    // GULD28, three Down presses reach NWND and one Up returns to GULD28; a data set with another
    // order would end elsewhere.
    ASSERT_EQ(combo->GetLBText(3), QStringLiteral("NWND"));
    host.ShowWindow(SW_SHOW);
    // A widget gets the keyboard focus only in an active window, so without this the wait for the
    // focus below would run out.
    host.GetWidget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.GetWidget()));
    page.ShowWindow(SW_SHOW);
    QWidget* box = combo->GetWidget();
    // Six pixels from the left is in the text part of the combo, clear of the arrow at the right
    // end. The combo takes the focus and its list stays closed, so the arrow keys change the
    // selection directly.
    ClickThroughWindow(box, Qt::LeftButton, QPoint(6, box->height() / 2));
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == box; }));
    // The trader moves through the list with the arrow keys: BOND26, GULD28, NWND and back to GULD28.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
        QTest::keyClick(box, key);
        // An instrument applied too early would show here: BOND26, the first one passed, has the
        // currency PCT, while the empty page has USD.
        EXPECT_EQ(page.GetViewRate().currency, QStringLiteral("USD")) << "nothing applied before the timer";
    }
    EXPECT_EQ(combo->GetLBText(combo->GetCurSel()), QStringLiteral("GULD28"));
    // The member holds the timer's id while a change is pending and 0 once it has been handled, so
    // it serves both to see that the delay is running and to wait for its end.
    EXPECT_EQ(page.m_nInstrumentTimer, kStockOrderInstrumentTimer);
    ASSERT_TRUE(WaitUntil([&] { return page.m_nInstrumentTimer == 0; }));
    EXPECT_EQ(page.m_quote.m_strIssue, QStringLiteral("GULD28"));
    EXPECT_EQ(page.GetDlgItemText(IDC_SO_CURRENCY), QStringLiteral("CHF"));
}

// The enable state of every control of the page, by id.
std::map<int, bool> EnableStates(CStockOrderDlg& page)
{
// The control list is a macro that applies another macro to each name and value pair. This one
// keeps the name and a comma, which turns the list into the contents of the array, so a control
// added to the list is covered here without a change.
#define VANTOR_SO_ID(name, value) name,
    static const int ids[] = {VANTOR_STOCK_ORDER_FIELD_IDS(VANTOR_SO_ID)};
#undef VANTOR_SO_ID
    std::map<int, bool> states;
    // Ids without a control on the page are left out of the map. Comparing two such maps therefore
    // checks that both pages have the same controls as well as the same states.
    for (const int id : ids)
        if (Window* control = page.GetDlgItem(id))
            states[id] = control->IsWindowEnabled() != FALSE;
    return states;
}

// The instrument picked with the mouse: the combo's arrow clicked, then the item in the list it drops.
void PickWithTheMouse(CStockOrderDlg& page, const char* name)
{
    auto* box = qobject_cast<QComboBox*>(page.GetDlgItem(IDC_SO_INSTRUMENT)->GetWidget());
    ASSERT_NE(box, nullptr);
    // Four pixels in from the right edge lies on the arrow, so this click drops the list.
    ClickThroughWindow(box, Qt::LeftButton, QPoint(box->width() - 4, box->height() / 2));
    ASSERT_TRUE(WaitUntil([&] { return box->view()->isVisible(); })) << name;
    QAbstractItemView* view = box->view();
    const int row = box->findText(QString::fromLatin1(name));
    ASSERT_GE(row, 0) << name;
    // A row outside the visible part of the list has no place on the viewport to click, so it is
    // scrolled into view before its rectangle is taken.
    view->scrollTo(view->model()->index(row, 0));
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    // The closed list shows that the pick was taken, not that the page has applied it: the
    // instrument timer is still to fire. The caller waits for the page's own instrument name.
    ASSERT_TRUE(WaitUntil([&] { return !view->isVisible(); })) << name;
}

// The mouse pick serves as the reference: the enable state of each control is recorded after it,
// and every way of typing a name must end in the same map. All of it runs on both pages and
// through the real timer.
TEST_F(StockOrderTest, ANameTypedIntoTheInstrumentComboIsAppliedAsAPickWithTheMouseIs)
{
    // The type decides what is listed: 6 is 4 + 2 and so has flag 0x4, while 18 is 16 + 2 and has
    // neither 0x4 nor 0x10000000. BACEV is thus in the instrument table but not in the combo.
    AddInstrument("BBAFE38", {{"type", "6"}, {"issue_type", "1"}});
    AddInstrument("BCEJU29", {{"type", "6"}, {"issue_type", "1"}});
    AddInstrument("BACEV", {{"type", "18"}, {"issue_type", "12"}});  // a share: not offered on these pages
    // How BACEV becomes BCEJU29: B begins listed names; BA begins none, so A is dropped; C gives
    // BC, which only BCEJU29 begins; E gives BCE; V would give BCEV and is dropped too. The second
    // case shows that letter case does not matter, the third that an unambiguous beginning is
    // enough.
    const struct {
        const char* typed;
        const char* applied;
        bool listDropped;  // typed into the list the arrow dropped, then Enter
    } cases[] = {
        {"BACEV", "BCEJU29", false},  // the letters that begin no listed name are refused
        {"bbafe38", "BBAFE38", false},
        {"BCE", "BCEJU29", false},
        {"BACEV", "BCEJU29", true},
    };
    host.ShowWindow(SW_SHOW);
    host.GetWidget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.GetWidget()));
    for (const bool sellPage : {false, true}) {
        SCOPED_TRACE(sellPage ? "Sell Order" : "Buy Order");
        // Each call yields a new page with nothing chosen and destroys the previous page of that
        // kind. No case can pass on what an earlier one left behind.
        const auto fresh = [&]() -> CStockOrderDlg& {
            if (sellPage)
                return MakeSell();
            return MakeBuy();
        };
        const auto combo = [](CStockOrderDlg& page) {
            return dynamic_cast<CKeyCombo*>(page.GetDlgItem(IDC_SO_INSTRUMENT));
        };
        // What a pick with the mouse enables, on a page of its own.
        std::map<int, bool> picked;
        {
            CStockOrderDlg& page = fresh();
            page.ShowWindow(SW_SHOW);
            ASSERT_TRUE(WaitUntil([&] { return FindComboKey(QStringLiteral("BBAFE38"), *combo(page)) >= 0; }));
            PickWithTheMouse(page, "BBAFE38");
            ASSERT_TRUE(WaitUntil([&] { return page.m_quote.m_strIssue == QStringLiteral("BBAFE38"); }));
            picked = EnableStates(page);
            // Guards the reference itself. Had the pick not been applied, the map would describe
            // an empty page, and typing that did nothing would match it.
            ASSERT_TRUE(picked.at(IDC_SO_PRICE));
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            CStockOrderDlg& page = fresh();
            page.ShowWindow(SW_SHOW);
            CKeyCombo* box = combo(page);
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(WaitUntil([&] { return FindComboKey(QStringLiteral("BCEJU29"), *box) >= 0; }));
            EXPECT_LT(FindComboKey(QStringLiteral("BACEV"), *box), 0);
            // The price field is off before the typing and on in the reference map, so the
            // comparison at the end can hold only if the instrument was really applied.
            ASSERT_FALSE(Enabled(page, IDC_SO_PRICE));
            // The trader clicks into the combo (or on its arrow) and types the name.
            QWidget* widget = box->GetWidget();
            const int x = c.listDropped ? widget->width() - 4 : 6;
            ClickThroughWindow(widget, Qt::LeftButton, QPoint(x, widget->height() / 2));
            QAbstractItemView* list = qobject_cast<QComboBox*>(widget)->view();
            // With the list dropped, the keyboard belongs to the list's view and not to the combo,
            // so the widget to wait for and to type into differs between the two ways.
            ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == (c.listDropped ? list : widget); }));
            combo_test::TypeOnKeyboard(QApplication::focusWidget(), QString::fromLatin1(c.typed));
            // The combo's selection follows the letters at once; the page follows only when the
            // timer fires, which is waited for further down.
            EXPECT_EQ(box->GetLBText(box->GetCurSel()).toStdString(), c.applied);
            if (c.listDropped) {
                QTest::keyClick(list, Qt::Key_Return);
                ASSERT_TRUE(WaitUntil([&] { return !list->isVisible(); }));
            }
            EXPECT_TRUE(WaitUntil([&] { return page.m_quote.m_strIssue == QString::fromLatin1(c.applied); }))
                << "applied once the typing pauses; the page has \"" << page.m_strIssue.toStdString() << '"';
            EXPECT_EQ(EnableStates(page), picked);
        }
    }
}

// OnCancel is called directly here; the key itself is covered by a later test. A dialog's usual
// answer to Cancel is to close, so the window handle is checked along with the emptied fields, and
// the currency must fall back to USD.
TEST_F(StockOrderTest, EscapeEmptiesAFilledPageAndKeepsItOpen)
{
    SpyBuyPage& page = MakeBuy();
    Choose(page, "NWND");
    Type(page, IDC_SO_PRICE, "101.5");
    Type(page, IDC_SO_QUANTITY, "10");
    EXPECT_TRUE(Enabled(page, IDC_SO_SEND_NEW));
    page.OnCancel();
    EXPECT_TRUE(page.GetSafeHwnd());
    EXPECT_TRUE(page.m_strIssue.isEmpty());
    EXPECT_TRUE(page.GetDlgItemText(IDC_SO_PRICE).isEmpty());
    EXPECT_TRUE(page.GetDlgItemText(IDC_SO_QUANTITY).isEmpty());
    EXPECT_EQ(page.GetDlgItemText(IDC_SO_CURRENCY), QStringLiteral("USD"));
    EXPECT_FALSE(Enabled(page, IDC_SO_SEND_NEW));
}

TEST_F(StockOrderTest, EnterSendsOnlyWhereTheTraderDidNotKeepItForTheSendButton)
{
    SpyBuyPage& page = MakeBuy();
    Choose(page, "NWND");
    // Send replaces a loaded order and is off without one, so an id is planted. Assigning the
    // member refreshes nothing by itself; the typing that follows makes the page work out its
    // enable states anew.
    page.m_nOwnOrderId = 1;
    Type(page, IDC_SO_PRICE, "101.5");
    Type(page, IDC_SO_QUANTITY, "10");
    ASSERT_TRUE(Enabled(page, IDC_SO_SEND));
    page.OnOK();
    EXPECT_EQ(page.sends, std::vector<UINT>{IDC_SO_SEND});
    // No settings notice is sent after this write, so the test also requires the setting to be
    // looked up when Enter is pressed. The count stays at the one send from before.
    WriteSetting("UseEnterForSend", "Value", "1");
    page.OnOK();
    EXPECT_EQ(page.sends.size(), 1u) << "with [UseEnterForSend] 1 Enter does nothing";
}

// The two keys pressed in a field of the page, as the trader presses them: Enter sends, Escape empties the
// page (also the field that had the keyboard focus).
TEST_F(StockOrderTest, EnterInAFieldSendsAndEscapeEmptiesThePage)
{
    host.ShowWindow(SW_SHOW);
    host.GetWidget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.GetWidget()));
    SpyBuyPage& page = MakeBuy();
    page.ShowWindow(SW_SHOW);
    Choose(page, "NWND");
    page.m_nOwnOrderId = 1;
    Type(page, IDC_SO_PRICE, "101.5");
    Type(page, IDC_SO_QUANTITY, "10");
    QWidget* quantity = page.GetDlgItem(IDC_SO_QUANTITY)->GetWidget();
    QTest::mouseClick(quantity, Qt::LeftButton);
    // The keys below count as pressed in the field only if it has the focus. For Escape that is
    // the point: the field being edited must be emptied like the others.
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == quantity; }));
    QTest::keyClick(quantity, Qt::Key_Return);
    EXPECT_EQ(page.sends, std::vector<UINT>{IDC_SO_SEND});
    QTest::keyClick(quantity, Qt::Key_Escape);
    EXPECT_TRUE(page.GetSafeHwnd());
    EXPECT_TRUE(page.m_strIssue.isEmpty());
    EXPECT_TRUE(page.GetDlgItemText(IDC_SO_QUANTITY).isEmpty());
}

// Enable states read from the widgets, per instrument and order type.
TEST_F(StockOrderTest, EnableStatesFollowTheInstrumentsFlagsAndTheOrderType)
{
    // Order-book instrument with AON, market and stop orders allowed (NWND); a bond with flag 0x4
    // (BOND26); an order-book instrument with 0x200000 and nothing else (GULD28).
    const struct {
        const char* name;
        bool cs, aon, market, stop, payCondition, regime;
    } cases[] = {
        {"NWND", false, true, true, true, false, false},
        {"BOND26", true, false, false, false, false, false},
        {"GULD28", true, false, false, false, false, false},
    };
    // One page goes through all the cases, so each instrument must also undo the state of the one
    // before. Market, for example, is on for NWND and has to go off again for BOND26.
    SpyBuyPage& page = MakeBuy();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Choose(page, c.name);
        EXPECT_EQ(Enabled(page, IDC_SO_CS), c.cs);
        EXPECT_EQ(Enabled(page, IDC_SO_AON), c.aon);
        EXPECT_EQ(Enabled(page, IDC_SO_MARKET), c.market);
        EXPECT_EQ(Enabled(page, IDC_SO_STOP), c.stop);
        EXPECT_EQ(Enabled(page, IDC_SO_PAY_CONDITION), c.payCondition);
        EXPECT_EQ(Enabled(page, IDC_SO_REGIME), c.regime);
        EXPECT_TRUE(Enabled(page, IDC_SO_PRICE));
        EXPECT_FALSE(Enabled(page, IDC_SO_STOP_PRICE)) << "no stop ticked";
        EXPECT_TRUE(Enabled(page, IDC_SO_PORTFOLIO));
        EXPECT_TRUE(Enabled(page, IDC_SO_CUSTOMER));
        EXPECT_FALSE(Enabled(page, IDC_SO_NAMED)) << "no hidden-order property: always named";
    }
    // Order-book: "Curr:" from settl_currency, "Reg:" "C". Flag 0x4: "Reg:" empty with an empty list.
    Choose(page, "NWND");
    EXPECT_EQ(page.m_quote.m_order.paycond, QStringLiteral("U"));
    EXPECT_EQ(page.m_quote.m_order.delivery_text, QStringLiteral("C"));
    Choose(page, "BOND26");
    EXPECT_TRUE(page.m_quote.m_order.delivery_text.isEmpty());
    EXPECT_EQ(page.SendDlgItemMessage(IDC_SO_REGIME, CB_GETCOUNT), 0);
}

// Walks one order through its kinds. In the order, order_type 0 is a market order, and leave is
// 65000 for GTC and 0 for immediate-or-cancel. Each forced value is checked together with the
// control that must be locked to keep it.
TEST_F(StockOrderTest, MarketAndAllOrNoneForceImmediateOrCancelAndTakeTheReserve)
{
    SpyBuyPage& page = MakeBuy();
    Choose(page, "NWND");
    Type(page, IDC_SO_PRICE, "101.5");
    Type(page, IDC_SO_QUANTITY, "10");
    EXPECT_TRUE(Enabled(page, IDC_SO_DURATION));
    EXPECT_EQ(page.m_quote.m_order.leave, 65000) << "an order-book instrument defaults to GTC";

    Click(page, IDC_SO_MARKET, true);
    // CheckDlgButton sets the mark without running the click handler. The second press of Market
    // then runs the handler with Limit certainly unticked.
    page.CheckDlgButton(IDC_SO_LIMIT, BST_UNCHECKED);
    Press(page, IDC_SO_MARKET);
    EXPECT_EQ(page.m_quote.m_order.order_type, 0);
    EXPECT_EQ(page.m_quote.m_order.leave, 0);
    EXPECT_FALSE(Enabled(page, IDC_SO_DURATION));
    EXPECT_FALSE(Enabled(page, IDC_SO_RESERVE));
    EXPECT_FALSE(Enabled(page, IDC_SO_PRICE));
    EXPECT_TRUE(page.GetDlgItemText(IDC_SO_AMOUNT).isEmpty());
    EXPECT_TRUE(Enabled(page, IDC_SO_SEND_NEW)) << "a market order needs only its quantity";

    // A click cannot untick a radio button, so Market is cleared by code before Limit is clicked.
    page.CheckDlgButton(IDC_SO_MARKET, BST_UNCHECKED);
    Click(page, IDC_SO_LIMIT, true);
    EXPECT_TRUE(Enabled(page, IDC_SO_DURATION));
    Click(page, IDC_SO_AON, true);
    EXPECT_EQ(page.m_quote.m_order.leave, 0);
    EXPECT_FALSE(Enabled(page, IDC_SO_DURATION));

    // A stop limit order needs its stop price too.
    Click(page, IDC_SO_AON, false);
    Click(page, IDC_SO_STOP, true);
    EXPECT_TRUE(Enabled(page, IDC_SO_STOP_PRICE));
    // Price and quantity are still filled in from above, so it is the missing stop price alone
    // that keeps the order from being sent; typing one turns the button on.
    EXPECT_FALSE(Enabled(page, IDC_SO_SEND_NEW));
    Type(page, IDC_SO_STOP_PRICE, "101");
    EXPECT_TRUE(Enabled(page, IDC_SO_SEND_NEW));
}

TEST_F(StockOrderTest, ALoadedGateOrderMayOnlyBeDeletedUnlessEditingIsAllowed)
{
    SpyBuyPage& page = MakeBuy();
    Choose(page, "NWND");
    Type(page, IDC_SO_PRICE, "101.5");
    Type(page, IDC_SO_QUANTITY, "10");
    // Stands in for an order taken from the list. Only type_wks changes between the two halves, 1
    // and then 0, and it decides whether the loaded order may be replaced or taken back for
    // editing. Deleting it and sending a new one are open while it is 1.
    page.m_nOwnOrderId = 7;
    page.m_quote.m_order.type_wks = 1;
    // Plain assignments to the members do not reach the controls, so the enable states have to be
    // recomputed before they are read.
    page.RefreshDialog();
    EXPECT_FALSE(Enabled(page, IDC_SO_SEND));
    EXPECT_FALSE(Enabled(page, IDC_SO_DELETE_EDIT));
    EXPECT_TRUE(Enabled(page, IDC_SO_DELETE));
    EXPECT_TRUE(Enabled(page, IDC_SO_SEND_NEW));
    page.m_quote.m_order.type_wks = 0;
    page.RefreshDialog();
    EXPECT_TRUE(Enabled(page, IDC_SO_SEND));
    EXPECT_TRUE(Enabled(page, IDC_SO_DELETE_EDIT));
    EXPECT_TRUE(page.GetDlgItem(IDC_SO_DELETE)->GetStyle() & WS_TABSTOP);
}

// C/S takes the price out of the trader's hands: it is filled from the instrument, and the field,
// its step button and the best-bid button are locked. The order's all-or-none and visible flags
// must be 0 with it.
TEST_F(StockOrderTest, CsTakesTheAveragePriceAndClearsStopAllOrNoneAndNamed)
{
    SpyBuyPage& page = MakeBuy();
    Choose(page, "BOND26");
    Click(page, IDC_SO_CS, true);
    // The price is held as packed decimal, so it is compared as text with the five decimals of
    // that format. The figure is BOND26's average price; the test of an instrument closed by hand
    // covers the other source.
    EXPECT_EQ(BcdText(page.m_quote.m_order.price, kBcdPrice), "100.01000");
    EXPECT_TRUE(IsBcdZero(page.m_quote.m_order.act_price, kBcdPrice));
    EXPECT_EQ(page.m_quote.m_order.all_non, 0);
    EXPECT_EQ(page.m_quote.m_order.visible, 0);
    EXPECT_FALSE(Enabled(page, IDC_SO_PRICE));
    EXPECT_FALSE(Enabled(page, IDC_SO_PRICE_UP1));
    EXPECT_FALSE(Enabled(page, IDC_SO_BEST_BID));
}

TEST_F(StockOrderTest, TheCurrencyFollowsTheInstrumentAndNeverALinkingBroadcast)
{
    SpyBuyPage& page = MakeBuy();
    Choose(page, "BOND26");
    EXPECT_EQ(page.GetDlgItemText(IDC_SO_CURRENCY), QStringLiteral("PCT"));
    const QString euro = QStringLiteral("EUR");
    // The address of a local string travels in WPARAM, which works because SendMessage returns
    // only after the handler is done. The result 1 says the page answered the message, and the
    // next line that it kept its instrument's currency all the same.
    EXPECT_EQ(page.SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&euro)), 1);
    EXPECT_EQ(page.GetViewRate().currency, QStringLiteral("PCT"));
    Choose(page, "GULD28");
    EXPECT_EQ(page.GetViewRate().currency, QStringLiteral("CHF"));
}

// Writing the setting is not enough: the page takes it over when a notice carrying its own command
// number arrives. The notice with the sell page's number must leave it as it was, and reading the
// options again must not lose the chosen instrument.
TEST_F(StockOrderTest, ASettingsNoticeForTheOtherPageGoesToTheToolkit)
{
    SpyBuyPage& page = MakeBuy();
    Choose(page, "NWND");
    WriteSetting("Options", "ShowGateOrders", "1");
    page.SendMessage(WM_FE_SETTINGSCHANGED, 5297);
    EXPECT_FALSE(page.GetShowGateOrders()) << "the sell page's notice";
    page.SendMessage(WM_FE_SETTINGSCHANGED, 5296);
    EXPECT_TRUE(page.GetShowGateOrders());
    EXPECT_EQ(page.m_strIssue, QStringLiteral("NWND")) << "the instrument stays chosen";
}

TEST_F(StockOrderTest, TheNonHvnSettingChangesTheInstrumentListOnThePagesOwnNotice)
{
    WholeTable<CNonIPOIssuesDataObject> nonIpo(registry);
    // The table may come out of its constructor closed, in which case it is opened here. It has to
    // be synchronised before the pages draw on it, or the checks for missing names would pass on
    // an empty table.
    if (nonIpo.State() == kDsClosed)
        nonIpo.Reopen();
    ASSERT_TRUE(WaitUntil([&] { return nonIpo.IsSynchronized(); }));
    // The pages reach the table through this global, which now points at a local of the test. That
    // sets the order at the end: the page goes first, then the pointer is cleared, and the table
    // dies when the test returns.
    g_pNonIPOIssuesDataObject = &nonIpo;
    SpyBuyPage& page = MakeBuy();
    Choose(page, "NWND");
    Window* combo = page.GetDlgItem(IDC_SO_INSTRUMENT);
    EXPECT_LT(FindComboKey(QStringLiteral("ACME"), *combo), 0) << "ACME is neither HVN nor anonymous";
    WriteSetting("UseBuySellForNonHVN", "Value", "1");
    page.SendMessage(WM_FE_SETTINGSCHANGED, 5297);
    EXPECT_LT(FindComboKey(QStringLiteral("ACME"), *combo), 0) << "the other page's notice";
    page.SendMessage(WM_FE_SETTINGSCHANGED, 5296);
    // The list is refilled after the notice, so the name is waited for. The chosen instrument must
    // survive the refill.
    EXPECT_TRUE(WaitUntil([&] { return FindComboKey(QStringLiteral("ACME"), *combo) >= 0; }));
    EXPECT_EQ(page.m_strIssue, QStringLiteral("NWND"));
    page.DestroyWindow();
    buy.reset();
    g_pNonIPOIssuesDataObject = nullptr;
}

// The instruments the pages offer: those of the anonymous table (flag 0x4 or 0x10000000), or with
// [UseBuySellForNonHVN] set every instrument that is not in an auction.
TEST_F(StockOrderTest, ThePagesOfferTheAnonymousInstrumentsOrWithTheNonHvnSettingAllButAuctions)
{
    WholeTable<CNonIPOIssuesDataObject> nonIpo(registry);
    if (nonIpo.State() == kDsClosed)
        nonIpo.Reopen();
    ASSERT_TRUE(WaitUntil([&] { return nonIpo.IsSynchronized(); }));
    g_pNonIPOIssuesDataObject = &nonIpo;
    // The two columns are the two settings of UseBuySellForNonHVN: the anonymous one applies at 0,
    // the other at 1. Here every instrument of the first is also in the second, so the setting
    // only adds names, and the auctions stay out under both.
    const struct {
        const char* name;
        bool anonymous;
        bool nonHvn;
    } cases[] = {
        {"NWND", true, true},     // order book, 0x10000000
        {"BOND26", true, true},   // bond, 0x4
        {"GULD28", true, true},   // 0x10000000
        {"ACME", false, true},    // a share without either flag
        {"REPO1", false, true},
        {"IPO27", false, true},
        {"ORCA27", false, false},  // auctions
        {"TIDY27", false, false},
        {"PIER26", false, false},
    };
    for (const bool nonHvnSetting : {false, true}) {
        SCOPED_TRACE(nonHvnSetting ? "UseBuySellForNonHVN 1" : "UseBuySellForNonHVN 0");
        // Written before the pages of this round are made, so they start with it and need no
        // notice.
        WriteSetting("UseBuySellForNonHVN", "Value", nonHvnSetting ? "1" : "0");
        for (const bool sellPage : {false, true}) {
            // The two pages are unrelated classes under one base, so one arm is cast to the base;
            // the conditional then has a common type and the other arm converts to it.
            CStockOrderDlg& page = sellPage ? static_cast<CStockOrderDlg&>(MakeSell()) : MakeBuy();
            Window* combo = page.GetDlgItem(IDC_SO_INSTRUMENT);
            // GULD28 is offered under both settings, so its arrival shows that the list has been
            // filled. Without this wait the names that must be missing would be missing from a
            // list that is still empty.
            ASSERT_TRUE(WaitUntil([&] { return FindComboKey(QStringLiteral("GULD28"), *combo) >= 0; }));
            for (const auto& c : cases) {
                const bool offered = nonHvnSetting ? c.nonHvn : c.anonymous;
                EXPECT_EQ(FindComboKey(QString::fromLatin1(c.name), *combo) >= 0, offered)
                    << c.name << (sellPage ? " on the sell page" : " on the buy page");
            }
        }
    }
    // Both pages go while the table they read still exists.
    buy.reset();
    sell.reset();
    g_pNonIPOIssuesDataObject = nullptr;
}

TEST_F(StockOrderTest, TheOwnOrderListStaysTwoPixelsInsideItsFrame)
{
    SpyBuyPage& page = MakeBuy();
    // A second size shows that the list is moved along with its frame and not just placed once.
    // Both rectangles are brought from screen to page coordinates, so the two-pixel margin can be
    // read off directly.
    for (const SIZE size : {SIZE{820, 300}, SIZE{900, 360}}) {
        page.MoveWindow(0, 0, size.cx, size.cy);
        RECT frame;
        page.GetDlgItem(IDC_SO_FRAME)->GetWindowRect(&frame);
        page.ScreenToClient(&frame);
        RECT list;
        page.GetOwnOrderList().GetWindowRect(&list);
        page.ScreenToClient(&list);
        EXPECT_EQ(list.left, frame.left + 2);
        EXPECT_EQ(list.top, frame.top + 2);
        EXPECT_EQ(list.right, frame.right - 2);
        EXPECT_EQ(list.bottom, frame.bottom - 2);
    }
}

// The count stays at 1 because the first pop-up closes as it loses the activation, not because the
// second press is ignored.
TEST_F(StockOrderTest, EveryPortfolioPressOpensOneMore)
{
    SpyBuyPage& page = MakeBuy();
    Choose(page, "NWND");
    ASSERT_TRUE(Enabled(page, IDC_SO_PORTFOLIO));
    Press(page, IDC_SO_PORTFOLIO);
    ASSERT_EQ(page.GetOpenPortfolioCount(), 1);
    Window* first = Window::FromWidget(QApplication::activeWindow());
    ASSERT_TRUE(first && first != &host) << "the pop-up takes the activation";
    // The handle is kept rather than the pointer, since the window object may be gone after the
    // pop-up closes, while a handle can still be asked whether its window exists.
    const Hwnd firstHandle = first->GetSafeHwnd();
    // The click back on the page takes the activation from the first pop-up, which closes; the press opens
    // a new one.
    Press(page, IDC_SO_PORTFOLIO);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(firstHandle); }));
    EXPECT_EQ(page.GetOpenPortfolioCount(), 1);
}

// The digit keys read numbered favourites from the shell: Alt picks instruments and Ctrl
// customers. The steps build on each other on one page, so their order matters: the keys that must
// do nothing come while no instrument is set.
TEST_F(StockOrderTest, FavouriteKeysChooseAnInstrumentAlwaysAndACustomerOnlyWithAnInstrument)
{
    shell.favourites.insert(QStringLiteral("FavouriteInstruments/1"), QStringLiteral("NWND"));
    shell.favourites.insert(QStringLiteral("FavouriteInstruments/2"), QStringLiteral("NOSUCH"));
    shell.favourites.insert(QStringLiteral("FavouriteCustomers/1"), QStringLiteral("ALF02"));
    SpyBuyPage& page = MakeBuy();
    Window* combo = page.GetDlgItem(IDC_SO_INSTRUMENT);
    ASSERT_TRUE(WaitUntil([&] { return FindComboKey(QStringLiteral("NWND"), *combo) >= 0; }));

    Key(page, Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(page.m_strSettlPair.isEmpty()) << "no customer without an instrument";
    Key(page, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(shell.favoritesRuns.empty()) << "Ctrl+K inert";

    Key(page, Qt::Key_2, Qt::AltModifier);
    EXPECT_TRUE(page.m_strIssue.isEmpty()) << "an unknown favourite changes nothing";
    Key(page, Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(page.m_strIssue, QStringLiteral("NWND"));
    // Alt+1 puts the name into the page, but the instrument is applied by the timer as with a pick
    // in the combo. It is fired by hand so that the customer key finds an instrument.
    page.SendMessage(WM_TIMER, kStockOrderInstrumentTimer);
    Key(page, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(page.m_strSettlPair, QStringLiteral("ALF02"));

    shell.favoritesAccepted = true;
    shell.favoritesSelection = QStringLiteral("GULD28");
    Key(page, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(shell.favoritesRuns, std::vector<int>{1});
    EXPECT_EQ(page.m_strIssue, QStringLiteral("GULD28"));
}

TEST_F(StockOrderTest, TheMainWindowsKeysStayItsOwnButCtrlDigitsAreThePagesFirst)
{
    TestMainFrame frame;
    ASSERT_TRUE(frame.CreateFrame());
    AccelTable mainKeys;
    ASSERT_TRUE(mainKeys.LoadAccelerators(IDR_MAINFRAME));
    frame.SetAccelerators(mainKeys);
    // The main window's keys are served by the application's main window, so the test frame takes
    // that place, and the page is created under it and not under the usual host. That is why
    // MakeBuy is not used.
    app->m_pMainWnd = &frame;
    shell.favourites.insert(QStringLiteral("FavouriteCustomers/1"), QStringLiteral("ALF02"));
    buy = std::make_unique<SpyBuyPage>(false, registry);
    ASSERT_TRUE(buy->Create(&frame));
    Choose(*buy, "NWND");
    Key(*buy, Qt::Key_F3, Qt::NoModifier);
    EXPECT_EQ(frame.commands, std::vector<UINT>{ID_WINDOW_STOCK_UPDATE}) << "F3 is left to the main window";
    Key(*buy, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(frame.commands.size(), 1u) << "Ctrl+1 is in both tables: the page's first";
    EXPECT_EQ(buy->m_strSettlPair, QStringLiteral("ALF02"));
    // The page is a child of a frame that lives on this function's stack, so it is destroyed
    // before the frame goes, and the application's pointer to the frame is cleared too.
    buy->DestroyWindow();
    buy.reset();
    app->m_pMainWnd = nullptr;
}

TEST_F(StockOrderTest, BondsTakeTheirRegimeFromTheirFlagsAndTheAccruedInterestOfTheSettlementDate)
{
    // Anonymous (0x10000000) bonds of the regimes QDZ (0x20000) and KVZ (0x40000).
    AddInstrument("BNDM", {{"type", "268566528"}, {"issue_type", "1"}});
    // The type in figures: 268435456 (0x10000000) + 262144 (0x40000) = 268697600, and for BNDM
    // 268435456 + 131072 (0x20000) = 268566528. The first part gets the bonds listed, the second
    // chooses the regime letter: M for 0x20000 and R for 0x40000.
    const int bond = AddInstrument("BNDR", {{"type", "268697600"}, {"issue_type", "4"}});
    std::string error;
    ASSERT_TRUE(Exchange().InsertRow("Bond", {{"issueID", std::to_string(bond)}, {"delivery_date", "2026/12/15 00:00:00.00"},
                                              {"nkd_1", "1.23456"}}, nullptr, &error)) << error;
    // The count of 4 includes the row just inserted. The accrued interest is looked up in this
    // table, so the row has to be there before the page asks.
    ASSERT_TRUE(WaitUntil([&] { return bonds->GetCount() == 4; }));
    SpyBuyPage& page = MakeBuy();
    Apply(page, "BNDM");
    EXPECT_EQ(page.m_quote.m_order.delivery_text, QStringLiteral("M"));
    EXPECT_EQ(page.m_quote.m_order.paycond, QStringLiteral("U")) << "the pay condition of the bond's currency";
    Apply(page, "BNDR");
    EXPECT_EQ(page.m_quote.m_order.delivery_text, QStringLiteral("R"));
    // Settlement one working day after the exchange's Monday 2026/12/14 has a record; the same day none.
    Pick(page, IDC_SO_REGIME, QStringLiteral("1"));
    EXPECT_EQ(page.m_quote.m_order.delivery_text, QStringLiteral("1"));
    // The figure is checked in the page's member and in the control, so a value found but not
    // displayed fails as well. Back at 0 days the field has to be emptied, not left with the last
    // figure.
    EXPECT_EQ(page.m_strAccrued, QStringLiteral("1.23456"));
    EXPECT_EQ(page.GetDlgItemText(IDC_SO_AI), QStringLiteral("1.23456"));
    Pick(page, IDC_SO_REGIME, QStringLiteral("0"));
    EXPECT_TRUE(page.GetDlgItemText(IDC_SO_AI).isEmpty());
}

// Both instruments have flag 0x4, so only their properties differ. N_VIS_NO leaves the choice to
// the trader, starting from the shell's default; N_VIS locks the box at not named. HIDX comes
// first and leaves the order named, so NVSX has to clear that and not merely leave it alone.
TEST_F(StockOrderTest, TheNamedBoxFollowsTheInstrumentsHiddenOrderKind)
{
    AddInstrument("HIDX", {{"type", "4"}, {"properties", "N_VIS_NO"}});
    AddInstrument("NVSX", {{"type", "4"}, {"properties", "N_VIS"}});
    shell.namedByDefault = 1;
    SpyBuyPage& page = MakeBuy();
    Apply(page, "HIDX");
    EXPECT_TRUE(Enabled(page, IDC_SO_NAMED));
    EXPECT_EQ(page.m_quote.m_order.visible, 1) << "named by default";
    Apply(page, "NVSX");
    EXPECT_FALSE(Enabled(page, IDC_SO_NAMED));
    EXPECT_EQ(page.m_quote.m_order.visible, 0);
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_SO_NAMED), 0u);
}

// Both possible prices are given and they differ, so the result tells which was used: 55.5 is the
// official close and 50 the average price. With the MANCLPX property the official close wins.
TEST_F(StockOrderTest, CsTakesTheOfficialCloseOfAnInstrumentClosedByHand)
{
    AddInstrument("MANX", {{"type", "4"}, {"properties", "MANCLPX"}, {"official_close", "55.50000"},
                           {"average_price", "50.00000"}});
    SpyBuyPage& page = MakeBuy();
    Apply(page, "MANX");
    Click(page, IDC_SO_CS, true);
    EXPECT_EQ(BcdText(page.m_quote.m_order.price, kBcdPrice), "55.50000");
}

// The type 268435712 is 268435456 (0x10000000) + 256: the first part gets the instrument listed,
// and neither of the flags that bring a default duration is in it. No duration is then selected,
// and the order stays unsendable although price and quantity are there.
TEST_F(StockOrderTest, WithoutADefaultDurationALimitOrderWaitsForTheTraderToPickOne)
{
    // An auction instrument of neither flag 0x4 nor 0x200000 gets no default duration.
    AddInstrument("AUCX", {{"type", "268435712"}, {"properties", "AUC_A"}});
    SpyBuyPage& page = MakeBuy();
    Apply(page, "AUCX");
    EXPECT_LT(page.GetDurationList().Combo().GetCurSel(), 0);
    Type(page, IDC_SO_PRICE, "10");
    Type(page, IDC_SO_QUANTITY, "5");
    EXPECT_FALSE(Enabled(page, IDC_SO_SEND_NEW));
    Pick(page, IDC_SO_DURATION, QStringLiteral("Day"));
    // The values of leave seen in these tests are 1 for Day, 0 for IOC and 65000 for GTC.
    EXPECT_EQ(page.m_quote.m_order.leave, 1);
    EXPECT_TRUE(Enabled(page, IDC_SO_SEND_NEW));

    // Immediate-or-cancel chosen: no reserve quantity.
    Apply(page, "NWND");
    Pick(page, IDC_SO_DURATION, QStringLiteral("IOC"));
    EXPECT_EQ(page.m_quote.m_order.leave, 0);
    EXPECT_FALSE(Enabled(page, IDC_SO_RESERVE));
}

// The pay condition of NWND comes from the instrument's settlement currency; for BOND26 it comes
// from the chosen customer. Both lists are locked here, so the trader cannot set a condition at
// odds with that source.
TEST_F(StockOrderTest, AnOrderDrivenInstrumentTakesItsPayConditionFromTheCustomer)
{
    SpyBuyPage& page = MakeBuy();
    Apply(page, "BOND26");
    page.m_strSettlPair = QStringLiteral("ALF02");
    page.RefreshDialog();
    EXPECT_EQ(page.m_quote.m_order.paycond, QStringLiteral("E")) << "ALF02 settles in euros";
    EXPECT_FALSE(Enabled(page, IDC_SO_PAY_CONDITION));
    EXPECT_FALSE(Enabled(page, IDC_SO_REGIME));
}

// A page whose currency the test sets, as the page itself does for its instrument.
template <class Page>
class CurrencyPage : public Page {
public:
    using Page::Page;
    // The base class depends on the template parameter, so its member is found only through
    // this->.
    void Show(const char* code) { this->ForceViewCurrency(QString::fromLatin1(code)); }
};

// The typed price of 10.13 euros comes to an amount between 10.99 and 11.00 dollars. With two
// decimals (frac 2) the buy page cuts it to 10.99 and the sell page raises it to 11.00, so one
// price tells the two roundings apart.
TEST_F(StockOrderTest, ThePriceLabelIsThePriceInTheInstrumentsCurrencyCutOnBuyAndRaisedOnSell)
{
    AddInstrument("EURX", {{"type", "4"}, {"price_currency", "EUR"}, {"frac", "2"}});
    const struct {
        bool sell;
        const char* label;
    } cases[] = {{false, "10.99"}, {true, "11.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sell ? "sell" : "buy");
        std::unique_ptr<CStockOrderDlg> page;
        if (c.sell)
            page = std::make_unique<CurrencyPage<CStockSellOrderDlg>>(false, registry);
        else
            page = std::make_unique<CurrencyPage<CStockBuyOrderDlg>>(false, registry);
        ASSERT_TRUE(page->Create(&host));
        Apply(*page, "EURX");
        // The label serves only a view in a currency other than the instrument's own. It is empty
        // until the view is switched to dollars below.
        EXPECT_TRUE(page->GetDlgItemText(IDC_SO_PRICE_LABEL).isEmpty()) << "the view is the instrument's own";
        // The page is held by its base class, which has no Show. The cast back is valid because
        // c.sell also decided which class was constructed.
        if (c.sell)
            static_cast<CurrencyPage<CStockSellOrderDlg>&>(*page).Show("USD");
        else
            static_cast<CurrencyPage<CStockBuyOrderDlg>&>(*page).Show("USD");
        Type(*page, IDC_SO_PRICE, "10.13");
        EXPECT_EQ(page->GetDlgItemText(IDC_SO_PRICE_LABEL), QString::fromLatin1(c.label));
        page->DestroyWindow();
    }
}

TEST_F(StockOrderTest, PriceAndQuantityEditsAndAForcedCurrencyArmTheOrderCheck)
{
    CurrencyPage<CStockBuyOrderDlg> page(false, registry);
    ASSERT_TRUE(page.Create(&host));
    Apply(page, "NWND");
    // Both flags are put back before each edit, so each expectation speaks for the edit just made
    // and not for an earlier one.
    const auto disarm = [&] { page.m_bArmedN = page.m_bArmedU = false; };
    disarm();
    Type(page, IDC_SO_PRICE, "101");
    EXPECT_TRUE(page.m_bArmedN && page.m_bArmedU);
    disarm();
    Type(page, IDC_SO_QUANTITY, "7");
    EXPECT_TRUE(page.m_bArmedN && page.m_bArmedU);
    disarm();
    // The counterexample: were the check armed by any edit at all, this line would fail.
    Type(page, IDC_SO_RESERVE, "1");
    EXPECT_FALSE(page.m_bArmedN || page.m_bArmedU) << "the reserve changes only the amount";
    page.Show("EUR");
    EXPECT_TRUE(page.m_bArmedN && page.m_bArmedU);
    page.DestroyWindow();
}

// A bond's yield asked of the sandbox's yield service 300 ms after the price was typed.
class StockOrderYieldTest : public StockOrderTest {
protected:
    void SetUp() override
    {
        // The base goes first, since the yield service belongs to the sandbox it starts. TearDown
        // takes the reverse order and forgets the service while the sandbox is still there.
        StockOrderTest::SetUp();
        UseSandboxYieldServer();
    }
    void TearDown() override
    {
        ForgetYieldServer();
        StockOrderTest::TearDown();
    }
};

TEST_F(StockOrderYieldTest, TheYieldOfATypedPriceFillsOnlyWhileThePriceIsTheOneAskedFor)
{
    SpyBuyPage& page = MakeBuy();
    Choose(page, "BOND26");
    Type(page, IDC_SO_PRICE, "98.5");
    // Sent by hand in place of the 300 ms wait, so the request for 98.5 goes out at once. The
    // expected figure equals (100 / 98.5 - 1) x 100 = 1.52284.
    page.SendMessage(WM_TIMER, kStockOrderPriceYieldTimer);
    ASSERT_TRUE(WaitUntil([&] { return !page.GetDlgItemText(IDC_SO_YIELD).isEmpty(); }));
    EXPECT_EQ(page.GetDlgItemText(IDC_SO_YIELD), QStringLiteral("1.52284"));

    // The answer for an older price blanks the yield; the typed price's own answer follows.
    page.SendMessage(WM_TIMER, kStockOrderPriceYieldTimer);
    // The price changes while the request for 98.5 is still under way. That answer no longer fits
    // the field, so it must blank the yield instead of filling it; the edit has started the timer
    // again, and the answer for 99 comes after.
    Type(page, IDC_SO_PRICE, "99");
    // The two waits have to stand in this order. The field still shows 1.52284 at first, so
    // waiting for any text at once would succeed on the old figure.
    ASSERT_TRUE(WaitUntil([&] { return page.GetDlgItemText(IDC_SO_YIELD).isEmpty(); }));
    ASSERT_TRUE(WaitUntil([&] { return !page.GetDlgItemText(IDC_SO_YIELD).isEmpty(); }));
    const QString priceYield = page.GetDlgItemText(IDC_SO_YIELD);

    // Stepping the stop price asks for the stop yield, and leaves the price's.
    Click(page, IDC_SO_STOP, true);
    Type(page, IDC_SO_STOP_PRICE, "97");
    // The step button changes the stop price and leads to the request for its yield. The price's
    // yield was kept above for comparison, as an answer that went to the wrong line would
    // overwrite it.
    Press(page, IDC_SO_STOP_UP1);
    ASSERT_TRUE(WaitUntil([&] { return !page.GetDlgItemText(IDC_SO_STOP_YIELD).isEmpty(); }));
    EXPECT_EQ(page.GetDlgItemText(IDC_SO_YIELD), priceYield);
}

// One price, one yield: the price and the stop price of both pages show the service's yield for the
// price typed, with its sign, so a price above par reads lower than any below it.
TEST_F(StockOrderYieldTest, OnePriceShowsOneYieldOnBothPagesAndLinesWithItsSign)
{
    // The figures fit (100 / price - 1) x 100: 100 / 99.5 gives 0.50251 and 100 / 100.5 gives
    // -0.49751. Prices on both sides of 100 are used so that a lost minus sign shows.
    const struct {
        const char* price;
        const char* yield;
    } cases[] = {
        {"98.5", "1.52284"}, {"99.5", "0.50251"}, {"100.5", "-0.49751"}, {"101.5", "-1.47783"},
    };
    for (const bool sellPage : {false, true}) {
        CStockOrderDlg& page = sellPage ? static_cast<CStockOrderDlg&>(MakeSell()) : MakeBuy();
        Choose(page, "BOND26");
        Click(page, IDC_SO_STOP, true);
        for (const auto& c : cases) {
            for (const bool stopLine : {false, true}) {
                SCOPED_TRACE(std::string(sellPage ? "sell " : "buy ") + (stopLine ? "stop " : "") + c.price);
                const int priceId = stopLine ? IDC_SO_STOP_PRICE : IDC_SO_PRICE;
                const int yieldId = stopLine ? IDC_SO_STOP_YIELD : IDC_SO_YIELD;
                Type(page, priceId, c.price);
                // The result of the wait is dropped on purpose of the next line: if the yield
                // never arrives, the comparison fails and prints the text that is there instead.
                WaitUntil([&] { return page.GetDlgItemText(yieldId) == QLatin1String(c.yield); });
                EXPECT_EQ(page.GetDlgItemText(yieldId), QLatin1String(c.yield));
            }
        }
        page.DestroyWindow();
    }
}

TEST_F(StockOrderTest, BothPagesWithAnInstrumentAndAnOwnOrderLoaded)
{
    const ScreenshotScheme colors;
    const struct {
        bool sell;
        const char* file;
    } pages[] = {{false, "buy-order-page.png"}, {true, "sell-order-page.png"}};
    // The pay conditions by their letters, and a limit order of the firm on each side of NWND.
    for (const char* letter : {"U", "E"})
        InsertRegistry("bl_pay_condition", letter, letter[0] == 'U' ? "USD" : "EUR");
    const std::uint32_t bid = InsertQuote({{"price", "101.20000"}, {"qty", "150"}, {"memo", "Morning"}});
    const std::uint32_t ask = InsertQuote({{"type", "A"}, {"price", "102.50000"}, {"qty", "40"}, {"leave", "65000"}});
    for (const auto& p : pages) {
        SCOPED_TRACE(p.file);
        CStockOrderDlg& page = p.sell ? static_cast<CStockOrderDlg&>(MakeSell()) : MakeBuy();
        Choose(page, "NWND");
        CMyQuoteDataObject& own = page.m_quote.OwnOrders();
        const int id = static_cast<int>(p.sell ? ask : bid);
        // Loading an own order by hand starts here: its row must have arrived, SelectRow puts it
        // into m_found, and from there it is copied into the order being edited, together with its
        // id and customer.
        ASSERT_TRUE(WaitUntil([&] { return own.FindIndexById(id) >= 0; }));
        ASSERT_TRUE(page.m_quote.SelectRow(own.FindIndexById(id)));
        page.m_quote.m_order = page.m_quote.m_found;
        page.m_quote.SyncKindFlags(0);
        page.m_nOwnOrderId = page.m_quote.m_nFoundId;
        page.m_strSettlPair = page.m_quote.m_found.settl_pair;
        // RefreshDialog works out the states from the members just set, and UpdateData(FALSE) then
        // writes the members into the controls. Without the second the fields would still be those
        // of an empty form.
        page.RefreshDialog();
        page.UpdateData(FALSE);
        EXPECT_TRUE(Enabled(page, IDC_SO_DELETE));
        host.ShowWindow(SW_SHOWNA);
        page.ShowWindow(SW_SHOWNA);
        QImage shot;
        SaveScreenshot(page.GetWidget(), QString::fromLatin1(p.file), &shot);
        EXPECT_FALSE(shot.isNull());
        page.ShowWindow(SW_HIDE);
    }
}

// The pages sending for real: the firm's record, the signer's session, the order dialogs' clock and a
// rules file of the test's own directory.
class StockOrderSendTest : public StockOrderTest {
protected:
    void SetUp() override
    {
        // What a real send looks up is put in place here, on top of the base fixture: the firms to
        // match the login name, the signing session, a clock the test moves and a rules file path.
        // No rules file exists until a test writes one, and orders go out without it.
        StockOrderTest::SetUp();
        firms = std::make_unique<WholeTable<CParticipantsDataObject>>(true, registry);
        ASSERT_TRUE(WaitUntil([&] { return firms->IsSynchronized(); }));
        g_pParticipantsDataObject = firms.get();
        CloseSignSession();
        SetSignLoginNames({QStringLiteral("ALFA"), QStringLiteral("trader1")});
        // The dialogs' clock reads the fixture's counter, so time passes only when a test adds to
        // it. The 500 ms limit between sends can then be kept or broken without waiting.
        SetOrderDialogClock([this] { return tick; });
        SetOrderCheckFilePath(dir.filePath(QStringLiteral("OrderCheck.txt")));
        for (const char* letter : {"U", "E"})
            InsertRegistry("bl_pay_condition", letter, letter[0] == 'U' ? "USD" : "EUR");
        // Quote-driven instruments on the pages too.
        nonIpo = std::make_unique<WholeTable<CNonIPOIssuesDataObject>>(registry);
        if (nonIpo->State() == kDsClosed)
            nonIpo->Reopen();
        ASSERT_TRUE(WaitUntil([&] { return nonIpo->IsSynchronized(); }));
        g_pNonIPOIssuesDataObject = nonIpo.get();
        WriteSetting("UseBuySellForNonHVN", "Value", "1");
        // No asks: a buy typed above every bid rests as the side's best instead of trading.
        for (const std::uint32_t id : Exchange().FindRows("Quote", "type", "A"))
            ASSERT_TRUE(Exchange().DeleteRow("Quote", id, nullptr));
    }
    void TearDown() override
    {
        // The real buy page goes first, while the globals it uses are still set.
        realBuy.reset();
        g_pNonIPOIssuesDataObject = nullptr;
        SetOrderCheckFilePath({});
        SetOrderDialogClock({});
        CloseSignSession();
        g_pParticipantsDataObject = nullptr;
        StockOrderTest::TearDown();
        // The tables go last: the other pages are destroyed in the base TearDown, so the tables
        // outlive all of them. The global pointers have been cleared by then.
        firms.reset();
        nonIpo.reset();
    }
    // The page itself and not the spy, so a press on a send button goes all the way to the sandbox
    // exchange.
    CStockBuyOrderDlg& MakeRealBuy()
    {
        realBuy = std::make_unique<CStockBuyOrderDlg>(false, registry);
        EXPECT_TRUE(realBuy->Create(&host));
        realBuy->MoveWindow(0, 0, 820, 300);
        user_input::ShowOnScreen(*realBuy);
        return *realBuy;
    }
    // The instrument chosen and a limit order of the quantity at the price typed.
    void Fill(CStockOrderDlg& page, const char* issue, const char* price, const char* qty)
    {
        Choose(page, issue);
        // The trader names the customer: none is taken for them.
        EXPECT_TRUE(WaitUntil([&] { return FindComboKey(QStringLiteral("ALF01"), *page.GetDlgItem(IDC_SO_CUSTOMER)) >= 0; }));
        Pick(page, IDC_SO_CUSTOMER, QStringLiteral("ALF01"));
        Type(page, IDC_SO_PRICE, price);
        Type(page, IDC_SO_QUANTITY, qty);
        // Moves the clock past the 500 ms limit, so a press after Fill is not refused for
        // following the previous one too closely. Tests that press again without Fill add the time
        // themselves.
        tick += 1000;
    }
    static QString Status(CStockOrderDlg& page) { return page.GetDlgItem(IDC_SO_STATUS)->GetWindowText(); }
    void WriteRules(const char* text)
    {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete on return. An earlier file is overwritten.
        std::ofstream(dir.filePath(QStringLiteral("OrderCheck.txt")).toStdString()) << text;
    }

    std::unique_ptr<WholeTable<CParticipantsDataObject>> firms;
    std::unique_ptr<WholeTable<CNonIPOIssuesDataObject>> nonIpo;
    std::unique_ptr<CStockBuyOrderDlg> realBuy;
    std::uint32_t tick = 1000;
};

TEST_F(StockOrderSendTest, SendAsNewReachesTheExchangeAsTheInstrumentsMessageAndComesBackFocusedInTheList)
{
    // The instrument decides the route: BOND26 and GULD28 go out as signed envelopes to the check
    // server, NWND and ACME to the back server under two different message types. The prices keep
    // each order resting, because the test needs to find its row afterwards.
    const struct {
        const char* issue;
        const char* address;
        std::uint16_t type;
        const char* price;  // above every bid of the data set and below every ask
    } cases[] = {
        {"BOND26", "ROOT.check", kMsgTypeSignedEnvelope, "100"},
        {"NWND", "ROOT.BackServ", kMsgTypeOrder, "101.5"},
        {"GULD28", "ROOT.check", kMsgTypeSignedEnvelope, "212"},
        {"ACME", "ROOT.BackServ", kMsgTypeQuoteOrder, "54.2"},
    };
    CStockBuyOrderDlg& page = MakeRealBuy();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.issue);
        Exchange().ClearReceived();
        // The new order is the side's best and rests: it crosses no ask.
        Fill(page, c.issue, c.price, "5");
        // A quote order must name its pay condition, which the page does not fill in here; without
        // it the press ends in "PayCondition is incorrect".
        if (c.type == kMsgTypeQuoteOrder)
            Pick(page, IDC_SO_PAY_CONDITION, QStringLiteral("EUR"));
        // A memo that looks like markup. In the signed XML form it has to be escaped, or it would
        // close the memo element and add a price of its own; at the exchange it must read exactly
        // as typed on both routes.
        page.GetDlgItem(IDC_SO_MEMO)->SetWindowText(QStringLiteral("</memo><price>1</price>"));
        ASSERT_TRUE(Enabled(page, IDC_SO_SEND_NEW));
        Press(page, IDC_SO_SEND_NEW);
        const std::vector<SandboxMessage> at = Exchange().ReceivedAt(c.address);
        ASSERT_EQ(at.size(), 1u) << Status(page).toStdString();
        EXPECT_EQ(at[0].type, c.type);
        EXPECT_EQ(at[0].flags, 13);
        if (c.type == kMsgTypeSignedEnvelope) {
            EXPECT_NE(at[0].body.find("&lt;/memo&gt;&lt;price&gt;1&lt;/price&gt;"), std::string::npos);
        }
        const std::vector<std::uint32_t> rows = Exchange().FindRows("Quote", "issue_name", c.issue);
        ASSERT_FALSE(rows.empty());
        // The newest row is taken to be the last one found, as the instrument may have had orders
        // before this one.
        const std::uint32_t id = rows.back();
        EXPECT_EQ(Exchange().CellText("Quote", id, "memo"), "</memo><price>1</price>");
        EXPECT_EQ(Exchange().CellText("Quote", id, "qty"), "5");
        EXPECT_FALSE(page.m_bFailed) << Status(page).toStdString();
        EXPECT_EQ(Status(page), QStringLiteral("Order accepted")) << "the exchange's answer is shown";
        CMyQuoteDataObject& own = page.m_quote.OwnOrders();
        ASSERT_TRUE(WaitUntil([&] { return own.FindIndexById(static_cast<int>(id)) >= 0; }));
        EXPECT_EQ(page.m_nRepliedOrderId, id) << "the reply names the new order";
        EXPECT_TRUE(WaitUntil([&] { return page.m_nOwnOrderId == static_cast<std::int32_t>(id); }));
        // The row index is worked out anew on each try, because rows that arrive can shift the new
        // order's place in the list.
        EXPECT_TRUE(WaitUntil([&] {
            return page.GetOwnOrderList().GetListWindow().GetFocusRow() == own.FindIndexById(static_cast<int>(id));
        })) << "focused in the list";
    }
}

// The new order's row comes from the exchange's replication, its reply from the transaction server:
// whichever comes first, the page ends holding the order it sent, ready to replace or delete it.
TEST_F(StockOrderSendTest, SendAsNewBindsTheNewOrderWhetherItsRowComesBeforeOrAfterTheReply)
{
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> restore;
    } cases[] = {
        {"row before reply", [&] { sandbox.SetReplyDelay("ROOT.BackServ", 300); },
         [&] { sandbox.SetReplyDelay("ROOT.BackServ", 0); }},
        {"reply before row", [&] { Exchange().HoldChanges(); }, [&] { Exchange().ReleaseChanges(); }},
    };
    CStockBuyOrderDlg& page = MakeRealBuy();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cancel empties the form, so the second case does not start with the first case's order
        // bound.
        page.SendMessage(WM_COMMAND, IDCANCEL);
        // Between the book's best bid and best ask: the order rests rather than trades.
        Fill(page, "NWND", "101.5", "5");
        CMyQuoteDataObject& own = page.m_quote.OwnOrders();
        // The list must be complete before the arrival order is arranged. Otherwise the first load
        // could bring the row and the case would not be the one named.
        ASSERT_TRUE(WaitUntil([&] { return own.IsSynchronized(); }));
        c.arrange();
        Press(page, IDC_SO_SEND_NEW);
        // Read straight after the press and before any wait, since a wait handles incoming changes
        // and would let the row in. This is what proves that the arranged order really came about.
        const bool rowAtReply = own.FindIndexById(static_cast<int>(page.m_nRepliedOrderId)) >= 0;
        // Restoring comes before the waits below: in the second case the row is held back until
        // the changes are released here.
        c.restore();
        ASSERT_FALSE(page.m_bFailed) << Status(page).toStdString();
        const std::uint32_t id = page.m_nRepliedOrderId;
        ASSERT_NE(id, 0u);
        EXPECT_EQ(rowAtReply, std::string(c.what) == "row before reply") << "the order of arrival arranged";
        EXPECT_TRUE(WaitUntil([&] { return page.m_nOwnOrderId == static_cast<std::int32_t>(id); })) << "bound";
        EXPECT_TRUE(WaitUntil([&] {
            return page.GetOwnOrderList().GetListWindow().GetFocusRow() == own.FindIndexById(static_cast<int>(id));
        })) << "focused in the list";
        EXPECT_TRUE(Enabled(page, IDC_SO_SEND));
        EXPECT_TRUE(Enabled(page, IDC_SO_DELETE));
        EXPECT_EQ(page.GetDlgItem(IDC_SO_QUANTITY)->GetWindowText(), QStringLiteral("5"));
        tick += 1000;
    }
}

// An all-or-none or market order is immediate-or-cancel whatever duration was picked before: on a
// quote-driven instrument too, whose list offers no "IOC" and whose message carries no all-or-none.
TEST_F(StockOrderSendTest, AllOrNoneAndMarketOrdersGoOutImmediateOrCancelOnEveryInstrument)
{
    AddInstrument("QMKT", {{"type", "50"}, {"issue_type", "0"}, {"price_currency", "EUR"}, {"settl_currency", "EUR"}});
    // The types differ in flag 0x4: 50 is 32 + 16 + 2 and lacks it, 52 is 32 + 16 + 4 and has it.
    // That makes QMKT quote-driven and HMKT not, and QMKT is on the page only because the fixture
    // sets UseBuySellForNonHVN.
    AddInstrument("HMKT", {{"type", "52"}, {"issue_type", "0"}});
    const struct {
        const char* issue;
        bool quoteDriven;
        bool market;  // else all-or-none
    } cases[] = {
        {"NWND", false, false}, {"NWND", false, true}, {"HMKT", false, false}, {"HMKT", false, true},
        {"ACME", true, false},  {"QMKT", true, false}, {"QMKT", true, true},
    };
    CStockBuyOrderDlg& page = MakeRealBuy();
    for (const auto& c : cases) {
        page.SendMessage(WM_COMMAND, IDCANCEL);
        // This first Fill serves to read which durations the instrument offers; the form is then
        // emptied and filled again for each of them. The combo pointer stays good because the page
        // is the same throughout.
        Fill(page, c.issue, "250", "5");
        QStringList durations;
        auto* combo = static_cast<QComboBox*>(page.GetDlgItem(IDC_SO_DURATION)->GetWidget());
        for (int i = 0; i < combo->count(); ++i)
            durations << combo->itemText(i);
        ASSERT_FALSE(durations.isEmpty()) << c.issue;
        for (const QString& duration : durations) {
            SCOPED_TRACE(std::string(c.issue) + (c.market ? " market " : " all-or-none ") + duration.toStdString());
            page.SendMessage(WM_COMMAND, IDCANCEL);
            Fill(page, c.issue, "250", "5");
            if (c.quoteDriven)
                Pick(page, IDC_SO_PAY_CONDITION, QStringLiteral("EUR"));
            Pick(page, IDC_SO_DURATION, duration);
            // Clicked after the duration was picked, since the case is a choice already made that
            // has to give way.
            Click(page, c.market ? IDC_SO_MARKET : IDC_SO_AON, true);
            ASSERT_TRUE(Enabled(page, IDC_SO_SEND_NEW));
            EXPECT_FALSE(Enabled(page, IDC_SO_DURATION));
            const QString shown = combo->currentIndex() < 0 ? QString() : combo->currentText();
            EXPECT_TRUE(shown.isEmpty() || shown == QStringLiteral("IOC"))
                << "the list shows no duration but the one that goes out: " << shown.toStdString();
            // Another firm's ask of 3 at the price: what the exchange does with the buy of 5 tells its terms.
            std::uint32_t ask = 0;
            std::string error;
            // The fixture removed the asks, so this is the one the buy meets. Against 3 on offer a
            // buy of 5 can end in two ways: it takes the 3 and the other 2 lapse, or, as
            // all-or-none, it takes nothing and the ask is left whole.
            ASSERT_TRUE(Exchange().InsertRow("Quote",
                                             {{"type", "A"}, {"issue_name", c.issue}, {"firm_name", "BETA"}, {"firmID", "2"},
                                              {"wks", "trader2"}, {"settl_pair", "BET01"}, {"price", "250"}, {"qty", "3"},
                                              {"catalyst", "1"}, {"order_type", "1"}, {"leave", "1"}},
                                             &ask, &error))
                << error;
            const std::vector<std::uint32_t> tradesBefore = Exchange().RowIds("Trade");
            const std::uint32_t before = page.m_nRepliedOrderId;
            Press(page, IDC_SO_SEND_NEW);
            ASSERT_FALSE(page.m_bFailed) << Status(page).toStdString();
            const std::uint32_t id = page.m_nRepliedOrderId;
            // A new id shows that this press was answered. Without the check the lookups below
            // could be reading the previous order.
            ASSERT_NE(id, before);
            // Immediate-or-cancel: nothing of it rests. All-or-none (where the message carries it): the
            // 3 on offer are too few, so nothing trades; otherwise the 3 trade and the rest is dropped.
            EXPECT_FALSE(Exchange().CellText("Quote", id, "qty").has_value()) << "it rests";
            const bool wholeOrNothing = !c.market && !c.quoteDriven;
            EXPECT_EQ(Exchange().RowIds("Trade").size() - tradesBefore.size(), wholeOrNothing ? 0u : 1u);
            EXPECT_EQ(Exchange().CellText("Quote", ask, "qty").has_value(), wholeOrNothing);
            // The untouched ask is removed so that the next round again meets a single ask of 3.
            // In the other cases the trade has already used it up.
            if (wholeOrNothing)
                ASSERT_TRUE(Exchange().DeleteRow("Quote", ask, nullptr));
            tick += 1000;
        }
    }
}

// The reply may come before the new order's row: the form then keeps what was sent and binds nothing,
// rather than taking another of the trader's orders on the side in its place.
TEST_F(StockOrderSendTest, AnOrderWhoseRowHasNotComeBackLeavesTheFormAsSentAndBindsNoOtherOrder)
{
    using Reply = SandboxExchange::ScriptedReply;
    CStockBuyOrderDlg& page = MakeRealBuy();
    Fill(page, "NWND", "250", "5");
    CMyQuoteDataObject& own = page.m_quote.OwnOrders();
    // The test means something only if there is another own order that could be bound by mistake.
    // The state and the count are read under one lock so that they belong together.
    ASSERT_TRUE(WaitUntil([&] {
        const TableLock lock = own.LockRows();
        return own.IsSynchronized() && own.GetCount() > 0;
    })) << "the data set holds an own bid on the instrument";
    // Accepted under an id no row carries yet.
    ASSERT_TRUE(Exchange().ScriptReply("ROOT.BackServ", Reply{0, 987654, "Order accepted", "", 0, 0, {}}));
    Press(page, IDC_SO_SEND_NEW);
    ASSERT_FALSE(page.m_bFailed) << Status(page).toStdString();
    EXPECT_EQ(page.m_nRepliedOrderId, 987654u);
    EXPECT_EQ(page.m_nOwnOrderId, 0) << "no order bound";
    EXPECT_EQ(page.m_quote.m_nBoundId, 0);
    EXPECT_EQ(page.GetDlgItem(IDC_SO_QUANTITY)->GetWindowText(), QStringLiteral("5"));
    EXPECT_EQ(page.m_quote.m_order.order_type, 1) << "still the limit order sent";
    EXPECT_FALSE(Enabled(page, IDC_SO_SEND)) << "nothing to replace";
}

// Follows one order through its life on one page: sent, replaced, taken back for editing, sent
// again and deleted. Each step needs the page bound to the right order, so each first waits for
// what the step before brings back.
TEST_F(StockOrderSendTest, SendReplacesTheLoadedOrderDeleteRemovesItDeleteAndEditKeepsItsValues)
{
    CStockBuyOrderDlg& page = MakeRealBuy();
    // Below the book's best ask: the order rests rather than trades.
    Fill(page, "NWND", "101.5", "5");
    Press(page, IDC_SO_SEND_NEW);
    const std::vector<std::uint32_t> rows = Exchange().FindRows("Quote", "issue_name", "NWND");
    ASSERT_FALSE(rows.empty()) << Status(page).toStdString();
    const std::uint32_t id = rows.back();
    CMyQuoteDataObject& own = page.m_quote.OwnOrders();
    ASSERT_TRUE(WaitUntil([&] { return page.m_nOwnOrderId == static_cast<std::int32_t>(id); }));

    Type(page, IDC_SO_QUANTITY, "7");
    tick += 1000;
    ASSERT_TRUE(Enabled(page, IDC_SO_SEND));
    Press(page, IDC_SO_SEND);
    EXPECT_FALSE(page.m_bFailed) << Status(page).toStdString();
    // The row keeps its id and changes its quantity: the order is replaced in place, not deleted
    // and entered anew.
    EXPECT_TRUE(WaitUntil([&] { return Exchange().CellText("Quote", id, "qty") == "7"; }))
        << "the row changes at the exchange";

    // The list shows the replaced quantity before the order is taken from it again.
    std::uint8_t seven[8] = {};
    BcdFromTextA(seven, kBcdQuantity, "7");
    // Selecting the row and reading the current one are two calls, so both are made under one
    // lock; a change arriving between them could otherwise move the selection's row. The
    // quantities are packed decimals and are compared as such.
    ASSERT_TRUE(WaitUntil([&] {
        const TableLock lock = own.LockRows();
        const int at = own.FindIndexById(static_cast<int>(id));
        return at >= 0 && own.SelectItem(at) && CompareBcd(own.Current().qty, kBcdQuantity, seven, kBcdQuantity) == 0;
    }));
    tick += 1000;
    ASSERT_TRUE(Enabled(page, IDC_SO_DELETE_EDIT));
    Press(page, IDC_SO_DELETE_EDIT);
    EXPECT_FALSE(page.m_bFailed) << Status(page).toStdString();
    EXPECT_TRUE(WaitUntil([&] { return !Exchange().CellText("Quote", id, "qty").has_value(); }))
        << "the order is gone at the exchange";
    // The order is unbound while its values stay in the form. That is what allows the next press
    // to send the same order as a new one.
    EXPECT_EQ(page.m_nOwnOrderId, 0);
    EXPECT_EQ(page.GetDlgItem(IDC_SO_QUANTITY)->GetWindowText(), QStringLiteral("7")) << "its values stay";
    tick += 1000;
    Press(page, IDC_SO_SEND_NEW);
    const std::vector<std::uint32_t> again = Exchange().FindRows("Quote", "issue_name", "NWND");
    ASSERT_FALSE(again.empty());
    const std::uint32_t second = again.back();
    EXPECT_EQ(Exchange().CellText("Quote", second, "qty"), "7") << "sent again as a new order";

    ASSERT_TRUE(WaitUntil([&] { return page.m_nOwnOrderId == static_cast<std::int32_t>(second); }));
    tick += 1000;
    ASSERT_TRUE(Enabled(page, IDC_SO_DELETE));
    Press(page, IDC_SO_DELETE);
    EXPECT_TRUE(WaitUntil([&] { return !Exchange().CellText("Quote", second, "qty").has_value(); }));
    EXPECT_TRUE(WaitUntil([&] { return own.FindIndexById(static_cast<int>(second)) < 0; })) << "and from the list";
    EXPECT_EQ(page.m_nOwnOrderId, 0);
    EXPECT_FALSE(Status(page).isEmpty()) << "the exchange's answer stays after the form is cleared";
}

TEST_F(StockOrderSendTest, TheTradersRulesHoldBackPlainLimitOrdersOnlyAWarningOncePressARejectEveryPress)
{
    const ListingA listing(registry);
    // For listing A the quantity warns above 10 and is rejected above 100. So 20 is warned about,
    // 200 is rejected, and 10, exactly at the limit, passes.
    WriteRules("A QW=10\r\nA QR=100\r\n");
    CStockBuyOrderDlg& page = MakeRealBuy();
    // The messages are never cleared in this test, so the counts run on: 1 after the confirmed
    // warning, then 2, 3 and 4 for the order at the limit, the market order and the stop order.
    const auto sentCount = [&] { return Exchange().ReceivedAt("ROOT.BackServ").size(); };

    // Below the book's best ask: the orders rest rather than trade.
    Fill(page, "NWND", "101.5", "20");
    Press(page, IDC_SO_SEND_NEW);
    EXPECT_EQ(sentCount(), 0u) << "a warning holds back the first press";
    // The check's results as used in these tests: 1 for an instrument it does not know, 2 for a
    // warning, 3 for a reject. Being held back is not a failed send, so the failed flag stays
    // clear.
    EXPECT_EQ(page.m_nLastCheckResult, 2);
    EXPECT_FALSE(page.m_bFailed);
    EXPECT_TRUE(Status(page).contains(QStringLiteral("Press Send once again"))) << Status(page).toStdString();
    tick += 1000;
    CMyQuoteDataObject& own = page.m_quote.OwnOrders();
    const std::size_t before = own.Rows().size();
    Press(page, IDC_SO_SEND_NEW);
    EXPECT_EQ(sentCount(), 1u) << "the second press sends";
    // The order sent is in the list before the form is filled afresh.
    ASSERT_TRUE(WaitUntil([&] { return own.Rows().size() == before + 1; }));

    Fill(page, "NWND", "101.5", "200");
    // The second round shows that a reject, unlike the warning before it, is not lifted by
    // pressing again.
    for (int press = 0; press < 2; ++press) {
        tick += 1000;
        Press(page, IDC_SO_SEND_NEW);
        EXPECT_EQ(sentCount(), 1u) << "a reject holds back every press";
        EXPECT_EQ(page.m_nLastCheckResult, 3);
        EXPECT_TRUE(Status(page).contains(QStringLiteral("was rejected"))) << Status(page).toStdString();
    }

    Type(page, IDC_SO_QUANTITY, "10");
    tick += 1000;
    Press(page, IDC_SO_SEND_NEW);
    EXPECT_EQ(sentCount(), 2u) << "an order exactly at a limit goes out";

    Type(page, IDC_SO_QUANTITY, "200");
    Click(page, IDC_SO_MARKET, true);
    tick += 1000;
    Press(page, IDC_SO_SEND_NEW);
    EXPECT_EQ(sentCount(), 3u) << "a market order beyond every reject limit is sent: the check holds back limit orders";
    Click(page, IDC_SO_LIMIT, true);
    Type(page, IDC_SO_PRICE, "250");
    Type(page, IDC_SO_QUANTITY, "200");
    Click(page, IDC_SO_STOP, true);
    Type(page, IDC_SO_STOP_PRICE, "240");
    // A stop order carries 0 in this field. It is checked before the press, so that a send let
    // through for being a plain order cannot pass for this case.
    ASSERT_EQ(page.m_quote.m_order.catalyst, 0);
    tick += 1000;
    Press(page, IDC_SO_SEND_NEW);
    EXPECT_EQ(sentCount(), 4u) << "and so is a stop order";
    EXPECT_FALSE(page.m_bFailed) << Status(page).toStdString();
    // The form after a send holds whichever own order came back bound, loaded when the list's notice is
    // handled: once the stop order is in the list and that is done, the order is typed afresh.
    const std::uint32_t stopId = page.m_nRepliedOrderId;
    ASSERT_NE(stopId, 0u);
    ASSERT_TRUE(WaitUntil([&] {
        for (const CMyQuoteItem& row : own.Rows())
            if (static_cast<std::uint32_t>(row.id) == stopId)
                return true;
        return false;
    }));
    // The list's notice is posted and not sent, so the queue is run empty and the events are
    // processed once more. Otherwise the loading of the bound order could overwrite the fields
    // typed next.
    ASSERT_TRUE(WaitUntil([] { return PendingPostCount() == 0; }));
    QCoreApplication::processEvents();
    Click(page, IDC_SO_STOP, false);
    Click(page, IDC_SO_LIMIT, true);

    QFile::remove(dir.filePath(QStringLiteral("OrderCheck.txt")));
    // A directory of the file's name exists but cannot be read as a file. This differs from having
    // no file, with which the other tests send freely: here even a quantity of 1 must be rejected.
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("OrderCheck.txt"))));
    Type(page, IDC_SO_PRICE, "250");
    Type(page, IDC_SO_QUANTITY, "1");
    tick += 1000;
    Press(page, IDC_SO_SEND_NEW);
    EXPECT_EQ(sentCount(), 4u) << "rules that cannot be read hold back a limit order";
    EXPECT_EQ(page.m_nLastCheckResult, 3);
    EXPECT_FALSE(Status(page).isEmpty());
}

TEST_F(StockOrderSendTest, EveryFailureShowsItsTextSoundsWhereItShouldAndOpensTheWarningBoxOnlyWhenAskedFor)
{
    using Reply = SandboxExchange::ScriptedReply;
    CStockBuyOrderDlg& page = MakeRealBuy();
    Fill(page, "NWND", "250", "1");
    // One plain send goes through first, so a failure below comes from its own arrangement and not
    // from the form or the fixture.
    Press(page, IDC_SO_SEND_NEW);
    ASSERT_FALSE(page.m_bFailed) << Status(page).toStdString();
    // Each fault has a part that brings it about and may have one that takes it away again.
    // Failures found before sending leave the exchange without a message, while refusals by the
    // exchange arrive there and are answered. The customer ALF01XYZ has 8 characters against a
    // limit of 7.
    const struct {
        const char* what;
        const char* issue;
        SendFault fault;
        QString status;
        bool beep;            // the error sound reaches the voice service
        const char* address;  // where the order goes
        bool reached;         // the exchange received it there
        bool failed;          // the failed flag is set (the line turns to the failure colour)
    } cases[] = {
        {"status not 0", "NWND", ExchangeRefuses("Refused here"), QStringLiteral("Refused here"), false,
         "ROOT.BackServ", true, true},
        {"status 0 with value 201", "NWND",
         {[&] { Exchange().ScriptReply("ROOT.BackServ", Reply{0, 9, "", "Held at 201", 0, 201, {}}); }},
         QStringLiteral("Held at 201"), false, "ROOT.BackServ", true, true},
        {"reply that does not parse", "NWND", ReplyDoesNotParse(), QStringLiteral("COREMSG reply parse error"), false,
         "ROOT.BackServ", true, true},
        {"library error text", "NWND", BusRefuses("Refused by the bus"), QStringLiteral("Refused by the bus"), true,
         "ROOT.BackServ", false, true},
        {"nothing delivered", "NWND", NothingDelivered(), QStringLiteral("Send Failed"), false, "ROOT.BackServ", false,
         true},
        {"unknown firm", "NWND",
         {[] { g_strLoginName1.Set(QStringLiteral("ZETA")); }, [] { g_strLoginName1.Set(QStringLiteral("ALFA")); }},
         QStringLiteral("Error: Firm not found"), true, "ROOT.BackServ", false, false},
        {"second order within 500 ms", "NWND",
         {[&] {
             // A good order first, then 300 ms on the clock, which is inside the 500 ms limit. The
             // press under test is the second one.
             Press(page, IDC_SO_SEND_NEW);
             tick += 300;
         }},
         QStringLiteral("Send order interval limit (500 msec) exceeded. Order rejected."), true, "ROOT.BackServ", false,
         false},
        {"customer longer than its field", "NWND", {[&] { Type(page, IDC_SO_CUSTOMER, "ALF01XYZ"); }},
         QStringLiteral("Settlement account (settl_pair) too long (max 7)"), true, "ROOT.BackServ", false, false},
        {"signing failed", "BOND26", SigningFails(), QStringLiteral("Verba has returned ERR_CANT_INIT_SIGN"), false,
         "ROOT.check", false, false},
        {"no pay condition on a quote order", "ACME",
         {[&] { page.GetDlgItem(IDC_SO_PAY_CONDITION)->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(-1)); }},
         QStringLiteral("Error: PayCondition is incorrect"), true, "ROOT.BackServ", false, true},
    };
    for (const char* shown : {"1", "0"}) {
        WriteSetting("DialogWarning", "ShowPopUpWarning", shown);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", ShowPopUpWarning " + shown);
            Fill(page, c.issue, "250", "1");
            c.fault.arrange();
            // Cleared after the fault is arranged, because the interval case sends a good order
            // while arranging and that one must not be counted. The box recorder starts only now
            // for the same reason.
            Exchange().ClearReceived();
            BoxRecorder boxes;
            const std::size_t beeps = VoiceBeepsDuring(Exchange(), [&] { Press(page, IDC_SO_SEND_NEW); });
            // The fault is removed before anything is checked, so it cannot reach into the next
            // case.
            c.fault.restore();
            EXPECT_EQ(Status(page), c.status);
            EXPECT_EQ(beeps, c.beep ? 1u : 0u);
            EXPECT_EQ(Exchange().ReceivedAt(c.address).size(), c.reached ? 1u : 0u);
            // The flag is checked only where it must be set; for the other cases the table makes
            // no claim about it.
            if (c.failed) {
                EXPECT_TRUE(page.m_bFailed);
            }
            ASSERT_EQ(boxes.boxes.size(), shown[0] == '1' ? 1u : 0u);
            if (!boxes.boxes.empty()) {
                EXPECT_EQ(boxes.boxes[0].text, c.status);
            }
        }
    }
}

TEST_F(StockOrderSendTest, TheSellPageSendsReplacesAndDeletesItsAsk)
{
    CStockSellOrderDlg& page = MakeSell();
    // Above every bid, so that it rests.
    Fill(page, "NWND", "150", "5");
    ASSERT_TRUE(Enabled(page, IDC_SO_SEND_NEW));
    Press(page, IDC_SO_SEND_NEW);
    ASSERT_FALSE(page.m_bFailed) << Status(page).toStdString();
    const std::vector<SandboxMessage> at = Exchange().ReceivedAt("ROOT.BackServ");
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0].type, kMsgTypeOrder);
    // No other order has this price, so it identifies the new one, and the single hit also shows
    // that it was not sent twice.
    const std::vector<std::uint32_t> asks = Exchange().FindRows("Quote", "price", "150.00000");
    ASSERT_EQ(asks.size(), 1u);
    const std::uint32_t id = asks[0];
    EXPECT_EQ(Exchange().CellText("Quote", id, "type"), "A");
    CMyQuoteDataObject& own = page.m_quote.OwnOrders();
    ASSERT_TRUE(WaitUntil([&] { return own.FindIndexById(static_cast<int>(id)) >= 0; }));
    // Puts the page back to having nothing bound and runs the selection step directly with the
    // replied id. The binding is thus checked for the sell side without depending on when the
    // list's notice comes.
    page.m_quote.m_nBoundId = 0;  // as right after the press (see above)
    page.SelectOwnOrderAfterSend(page.m_nRepliedOrderId);
    ASSERT_EQ(page.m_nOwnOrderId, static_cast<std::int32_t>(id)) << "the lowest ask is the side's best";
    page.UpdateData(FALSE);

    Type(page, IDC_SO_QUANTITY, "3");
    tick += 1000;
    Press(page, IDC_SO_SEND);
    EXPECT_TRUE(WaitUntil([&] { return Exchange().CellText("Quote", id, "qty") == "3"; })) << Status(page).toStdString();
    tick += 1000;
    Press(page, IDC_SO_DELETE);
    EXPECT_TRUE(WaitUntil([&] { return !Exchange().CellText("Quote", id, "qty").has_value(); }));
    EXPECT_TRUE(WaitUntil([&] { return own.FindIndexById(static_cast<int>(id)) < 0; }));
    EXPECT_EQ(page.m_nOwnOrderId, 0);
}

TEST_F(StockOrderSendTest, EachOrderIsTracedAndTheExchangesAnswerToo)
{
    CStockBuyOrderDlg& page = MakeRealBuy();
    Fill(page, "NWND", "250", "4");
    page.GetDlgItem(IDC_SO_MEMO)->SetWindowText(QStringLiteral("traced"));
    Press(page, IDC_SO_SEND_NEW);
    ASSERT_FALSE(page.m_bFailed) << Status(page).toStdString();
    // A new order has no id yet, so it is traced as 0 with the action N; B is the buy side.
    EXPECT_TRUE(session.WaitForLog("TRACE: Send order. ORDER PARAMS msg_action:[N] id:[0] type:[B]")) << session.Log();
    EXPECT_TRUE(session.WaitForLog("memo:[traced]")) << session.Log();
    EXPECT_TRUE(session.WaitForLog("TRACE: Got reply to sended order. " + Status(page).toStdString() + "."))
        << session.Log();
    // The clock has not moved since the first press, so this one falls inside the 500 ms. It must
    // leave a trace although nothing is sent.
    Press(page, IDC_SO_SEND_NEW);
    EXPECT_TRUE(session.WaitForLog("TRACE: Send order interval limit (500 msec) exceeded. Order rejected."));
}

// The colour the status line's text is painted in: the pixel farthest from the line's background (its
// most common colour), taken as the nearest of the colours a status can have.
COLORREF PaintedStatusColour(CStockOrderDlg& page)
{
    // Grabbing renders the widget into an image, so the colour is read from what is painted and
    // not from a member that says what should be.
    const QImage shot = page.GetDlgItem(IDC_SO_STATUS)->GetWidget()->grab().toImage();
    std::map<QRgb, int> counts;
    // The mask drops the alpha byte, so equal colours are counted together.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ++counts[shot.pixel(x, y) & 0xFFFFFFu];
    QRgb background = 0;
    int most = -1;
    // The text covers far less of the line than the background does, so the most frequent colour
    // is the background.
    for (const auto& [rgb, n] : counts)
        if (n > most) {
            most = n;
            background = rgb;
        }
    const auto distance = [](QRgb a, QRgb b) {
        const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
        return r * r + g * g + bl * bl;
    };
    QRgb ink = background;
    // Smoothed letter edges are blends of ink and background. The colour farthest from the
    // background is therefore the purest ink to be had, even when no pixel has the full text
    // colour.
    for (const auto& [rgb, n] : counts)
        if (distance(rgb, background) > distance(ink, background))
            ink = rgb;
    COLORREF nearest = 0;
    int best = -1;
    // The ink is matched to the nearest candidate because smoothing can keep it from being exact.
    // On an empty line the ink is the background itself and the answer means nothing, so the
    // caller first makes sure there is text.
    for (const COLORREF c : {RGB(0, 0, 0), RGB(127, 0, 0), RGB(128, 0, 128), RGB(255, 0, 0)}) {
        const int d = distance(ink, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        if (best < 0 || d < best) {
            best = d;
            nearest = c;
        }
    }
    return nearest;
}

TEST_F(StockOrderSendTest, TheStatusLineIsPaintedInTheColourOfWhatBecameOfThePress)
{
    using Reply = SandboxExchange::ScriptedReply;
    const ListingA listing(registry);
    WriteRules("A QW=10\r\nA QR=100\r\n");
    CStockBuyOrderDlg& page = MakeRealBuy();
    host.ShowWindow(SW_SHOWNA);
    page.ShowWindow(SW_SHOWNA);
    Fill(page, "NWND", "250", "1");
    const struct {
        const char* what;
        const char* qty;
        std::function<void()> arrange;
        COLORREF colour;
    } steps[] = {
        {"sent", "1", [] {}, RGB(0, 0, 0)},
        {"a warning", "20", [] {}, RGB(128, 0, 128)},
        {"a refusal of the rules", "200", [] {}, RGB(255, 0, 0)},
        {"refused by the exchange", "1",
         [&] { Exchange().ScriptReply("ROOT.BackServ", Reply{1, 0, "", "Refused here", 0, 0, {}}); }, RGB(127, 0, 0)},
        {"sent again", "1", [] {}, RGB(0, 0, 0)},
    };
    // The steps share one page and each must repaint the line in its own colour. The last step
    // repeats the first to show that black returns after a failure. The clock moves on each time,
    // so none of them is refused for coming too soon.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        Type(page, IDC_SO_PRICE, "250");
        Type(page, IDC_SO_QUANTITY, step.qty);
        tick += 1000;
        step.arrange();
        Press(page, IDC_SO_SEND_NEW);
        ASSERT_FALSE(Status(page).isEmpty());
        EXPECT_EQ(PaintedStatusColour(page), step.colour) << Status(page).toStdString();
    }
}

TEST_F(StockOrderSendTest, WithSigningOffAnOrderToBeSignedGoesPlainToTheCheckServersSendAddress)
{
    const std::string settings = LarnixGetIniPath();
    // Signing is switched off in the settings file before the page is made. The switch outlasts
    // the page, so it is taken out again at the end of the test.
    ASSERT_TRUE(WritePrivateProfileString("SIGN", "VERBA", "0", settings.c_str()));
    CStockBuyOrderDlg& page = MakeRealBuy();
    Fill(page, "BOND26", "99", "3");
    page.GetDlgItem(IDC_SO_MEMO)->SetWindowText(QStringLiteral("</memo><price>1</price>"));
    Exchange().ClearReceived();
    Press(page, IDC_SO_SEND_NEW);
    EXPECT_FALSE(page.m_bFailed) << Status(page).toStdString();
    EXPECT_EQ(Status(page), QStringLiteral("Order accepted"));
    EXPECT_TRUE(Exchange().ReceivedAt("ROOT.check").empty()) << "nothing signed";
    const std::vector<SandboxMessage> at = Exchange().ReceivedAt("ROOT.master");
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0].type, kMsgTypeOrderSigned);
    EXPECT_EQ(at[0].flags, 13);
    // The memo is found unescaped, where the signed envelope of the same instrument carries it
    // with the angle brackets escaped.
    EXPECT_NE(at[0].body.find("</memo><price>1</price>"), std::string::npos) << "the binary order, not its XML form";
    const std::vector<std::uint32_t> rows = Exchange().FindRows("Quote", "issue_name", "BOND26");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(Exchange().CellText("Quote", rows.back(), "memo"), "</memo><price>1</price>");
    EXPECT_EQ(Exchange().CellText("Quote", rows.back(), "qty"), "3");
    // A null value deletes the key, so the setting falls back to what it is without an entry.
    WritePrivateProfileString("SIGN", "VERBA", nullptr, settings.c_str());
}

TEST_F(StockOrderSendTest, AnInstrumentGoneFromTheTableHoldsBackOnePressAndTheNextIsRefusedUnsent)
{
    const int id = AddInstrument("GONE1", {{"type", "268437680"}});  // traded as NWND is
    CStockBuyOrderDlg& page = MakeRealBuy();
    // The form has to be filled while the instrument still exists, since Choose needs it in the
    // list. The deletion then pulls it from under a finished order.
    Fill(page, "GONE1", "250", "5");
    std::string error;
    ASSERT_TRUE(Exchange().DeleteRow("Issue", static_cast<std::uint32_t>(id), &error)) << error;
    ASSERT_TRUE(WaitUntil([&] {
        CIssuesWideItem gone(QStringLiteral("GONE1"));
        return !LookupIssue(gone);
    }));
    Exchange().ClearReceived();
    Press(page, IDC_SO_SEND_NEW);
    // The first press stops at the order check, which knows no limits for an unknown instrument:
    // nothing is shown and nothing sent. The second passes that point and is refused when the
    // message is to be built, with text and sound.
    EXPECT_EQ(page.m_nLastCheckResult, 1) << "the check does not know the instrument";
    EXPECT_TRUE(Status(page).isEmpty()) << Status(page).toStdString();
    tick += 1000;
    const std::size_t beeps = VoiceBeepsDuring(Exchange(), [&] { Press(page, IDC_SO_SEND_NEW); });
    EXPECT_EQ(Status(page), QStringLiteral("Error: Issue not found"));
    EXPECT_EQ(beeps, 1u);
    // The messages were cleared before the first press, so this speaks for both.
    EXPECT_TRUE(Exchange().ReceivedAt("ROOT.BackServ").empty());
}

TEST_F(StockOrderSendTest, TheExchangesAnswerReadsInItsOwnCodePageAndAnUnknownOneInTheConfiguredOne)
{
    using Reply = SandboxExchange::ScriptedReply;
    // The bytes mean something only with their code page: C7 is a Cyrillic letter in 1251, and E7
    // is the c with cedilla in 1252. A hex escape takes in every hex digit that follows it, so
    // take care when changing these texts: here a space, a backslash or the letter u ends each
    // one.
    const struct {
        std::uint32_t codePage;
        const char* text;
        QString shown;
    } cases[] = {
        {1251, "\xC7\xE0\xFF\xE2\xEA\xE0 \xEF\xF0\xE8\xED\xFF\xF2\xE0", QStringLiteral("Заявка принята")},
        {4242, "Ordre re\xE7u", QStringLiteral("Ordre reçu")},  // no such page: [LARNIX] CodePage, CP1252
    };
    CStockBuyOrderDlg& page = MakeRealBuy();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        Fill(page, "NWND", "250", "1");
        Exchange().ScriptReply("ROOT.BackServ", Reply{0, 0, "", c.text, c.codePage, 0, {}});
        Press(page, IDC_SO_SEND_NEW);
        EXPECT_FALSE(page.m_bFailed);
        EXPECT_EQ(Status(page), c.shown);
    }
}

// Each letter of the "Reg:" list goes out as its clearing code, which fits the quote order's field.
TEST_F(StockOrderSendTest, AQuoteOrderCarriesTheClearingCodeOfItsRegimeLetterOrItsSettlementDays)
{
    // A letter goes out as a clearing code with 0 settlement days, a number as days with an empty
    // code. The two fields are checked together, so a value left over from the previous case
    // shows.
    const struct {
        const char* reg;
        const char* dcc;
        const char* days;
    } cases[] = {{"D", "DVP", "0"}, {"P", "PRE", "0"}, {"G", "GRS", "0"}, {"3", "", "3"}};
    WholeTable<CClearingDataObject> codes(registry);
    if (codes.State() == kDsClosed)
        codes.Reopen();
    ASSERT_TRUE(WaitUntil([&] { return codes.IsSynchronized(); }));
    g_pClearingDataObject = &codes;
    // Clears the global however the test ends, also when an ASSERT returns early. It is declared
    // after the table and so is destroyed before it; the page, which outlives both, never sees a
    // pointer to a dead table.
    struct Forget {
        ~Forget() { g_pClearingDataObject = nullptr; }
    } forget;
    CStockBuyOrderDlg& page = MakeRealBuy();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reg);
        Fill(page, "ACME", "50", "2");
        Pick(page, IDC_SO_PAY_CONDITION, QStringLiteral("EUR"));
        Pick(page, IDC_SO_REGIME, QString::fromLatin1(c.reg));
        Exchange().ClearReceived();
        Press(page, IDC_SO_SEND_NEW);
        ASSERT_FALSE(page.m_bFailed) << Status(page).toStdString();
        ASSERT_EQ(Exchange().ReceivedAt("ROOT.BackServ").size(), 1u);
        const std::vector<std::uint32_t> rows = Exchange().FindRows("Quote", "issue_name", "ACME");
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(Exchange().CellText("Quote", rows.back(), "dcc"), c.dcc);
        EXPECT_EQ(Exchange().CellText("Quote", rows.back(), "delivery_days"), c.days);
    }
}

// The memo box holds what the order's memo field holds, so a memo typed is never cut on its way out.
TEST_F(StockOrderSendTest, TheMemoBoxHoldsNoMoreThanTheOrdersMemoFieldAndAFullMemoGoesOutWhole)
{
    CStockBuyOrderDlg& page = MakeRealBuy();
    // Below the book's best ask: the order rests rather than trades.
    Fill(page, "NWND", "101.5", "1");
    // One byte of the field is for the terminating zero, so the longest memo is its size less one.
    // Taking the length from the message structure keeps the test right if the field changes.
    const QString full(static_cast<int>(sizeof(MsgOrder::memo) - 1), QLatin1Char('m'));
    page.GetDlgItem(IDC_SO_MEMO)->SetWindowText(full + QStringLiteral("xyz"));
    EXPECT_EQ(page.GetDlgItem(IDC_SO_MEMO)->GetWindowText(), full);
    Press(page, IDC_SO_SEND_NEW);
    ASSERT_FALSE(page.m_bFailed) << Status(page).toStdString();
    // Searched by the full text, so a memo shortened by even one character on its way would give
    // no row.
    const std::vector<std::uint32_t> rows = Exchange().FindRows("Quote", "memo", full.toStdString());
    EXPECT_EQ(rows.size(), 1u);
}

}  // namespace stock_order_test
