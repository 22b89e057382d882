// The dialog base: [ViewRate] of outermost dialogs, following a window, Copy and Paste between controls and
// records, the main window's accelerators, the active toolkit window and the control colours.
#include "ToolkitBaseSupport.h"

#include "toolkit/localisation/StandardCommands.h"

#include "platform/os/Profile.h"
#include "platform/ui/AccelTable.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dc.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

namespace {

using namespace toolkit_base_test;

// Drives dialogs of the toolkit base through window messages, Qt mouse and key events, the
// clipboard and the settings file, and checks what they stored, enabled, pasted or coloured. A
// test creates a dialog inside the fixture's host window, a toolkit window or a main frame,
// changes its currency, focus or clipboard, and reads the result back from the dialog, the frame
// or the settings. Enabled() asks a dialog for the state of a command as a menu would before it
// opens. Tests that point the application at a local main frame set that pointer back to null at
// their end, because the frame goes with the test.
class ToolkitDialog : public ToolkitBaseTest {
protected:
    // Routes an update request for the command to the target and reads the state left in it. A
    // state nobody set counts as disabled, so a false answer does not tell a refusing handler from
    // an absent one.
    static bool Enabled(Window& target, UINT command)
    {
        CmdUI ui(command);
        ui.DoUpdate(&target, true);
        return ui.Enabled().value_or(false);
    }
};

TEST_F(ToolkitDialog, AnOutermostDialogRestoresItsViewRateOrTheBaseCurrency)
{
    {
        // The second argument names the dialog's entry in [ViewRate]; the same text is the key
        // read back after the dialog has gone.
        TestDlg order(FE_VIEWRATE, QStringLiteral("CQuoteDlg"));
        ASSERT_TRUE(order.CreatePanel(&host));
        EXPECT_EQ(order.Code(), QStringLiteral("USD")) << "nothing stored: the base currency";
        SetRate(order, QStringLiteral("GBP"));
        // The currency is written as the window goes, so the window is destroyed before the entry
        // is read.
        order.DestroyWindow();
    }
    EXPECT_EQ(GetPrivateProfileString("ViewRate", "CQuoteDlg", "", Profile()), "GBP");
    {
        // A new object under the same key: it can know GBP from the settings file alone, not from
        // the first dialog's memory.
        TestDlg order(FE_VIEWRATE, QStringLiteral("CQuoteDlg"));
        ASSERT_TRUE(order.CreatePanel(&host));
        EXPECT_EQ(order.Code(), QStringLiteral("GBP"));
        // The file holds just the code. The rate 1.27 shows that the restored code was also looked
        // up in the currency table.
        EXPECT_DOUBLE_EQ(order.GetViewRate().rate, 1.27);
        order.DestroyWindow();
    }
    {
        // Embedded in a toolkit window it follows the window and keeps nothing of its own.
        TestWnd page(FE_VIEWRATE);
        ASSERT_TRUE(page.CreateChild(&host, RECT{0, 0, 400, 200}));
        SetRate(page, QStringLiteral("CHF"));
        // The dialog gets a key on purpose. Without one, a missing CDetailDlg entry at the end
        // would not prove that being embedded keeps it from writing.
        TestDlg detail(FE_VIEWRATE, QStringLiteral("CDetailDlg"));
        ASSERT_TRUE(detail.CreatePanel(&page));
        EXPECT_EQ(detail.Code(), QStringLiteral("CHF"));
        SetRate(page, QStringLiteral("EUR"));
        EXPECT_EQ(detail.Code(), QStringLiteral("EUR"));
        // An empty code is refused with 0 by a dialog, and the refusal must not travel up and
        // clear the page's EUR either.
        EXPECT_EQ(SetRate(detail, QString()), 0);
        EXPECT_EQ(page.Code(), QStringLiteral("EUR"));
        page.DestroyWindow();
    }
    // The default "-" tells a missing entry from one stored with an empty value.
    EXPECT_EQ(GetPrivateProfileString("ViewRate", "CDetailDlg", "-", Profile()), "-");
}

// Without a key the entry name is the empty string, so such dialogs overwrite one another's
// currency and the last one closed decides what the next one starts with.
TEST_F(ToolkitDialog, OutermostDialogsWithoutAKeyShareTheViewRateEntryOfTheEmptyName)
{
    {
        TestDlg keyless(FE_VIEWRATE);
        ASSERT_TRUE(keyless.CreatePanel(&host));
        EXPECT_EQ(keyless.Code(), QStringLiteral("USD"));
        SetRate(keyless, QStringLiteral("EUR"));
        keyless.DestroyWindow();
    }
    // An entry with an empty name has to be accepted by the profile writer; a refused write would
    // show in its failure state.
    EXPECT_FALSE(GetProfileWriter().IsFailed());
    EXPECT_EQ(GetPrivateProfileString("ViewRate", "", "-", Profile()), "EUR");
    {
        // A dialog outside the linking has no currency to keep and leaves the shared entry alone.
        TestDlg unlinked(0);
        // If this dialog stored its own empty code on closing, the next read would give an empty
        // text instead of EUR.
        ASSERT_TRUE(unlinked.CreatePanel(&host));
        unlinked.DestroyWindow();
    }
    EXPECT_EQ(GetPrivateProfileString("ViewRate", "", "-", Profile()), "EUR");
    TestDlg another(FE_VIEWRATE);
    ASSERT_TRUE(another.CreatePanel(&host));
    EXPECT_EQ(another.Code(), QStringLiteral("EUR")) << "the next run's dialog starts where the last one ended";
}

// An outermost dialog falls back to the base currency, but one inside a linked window must not:
// its USD would spread upwards and give the window a currency nobody chose.
TEST_F(ToolkitDialog, ALinkedDialogInAWindowWithoutACurrencyWaitsForOneAndGivesTheWindowNone)
{
    TestWnd page(FE_VIEWRATE);
    ASSERT_TRUE(page.CreateChild(&host, RECT{0, 0, 400, 200}));
    ASSERT_TRUE(page.Code().isEmpty()) << "an outermost window starts without a code";
    TestDlg detail(FE_VIEWRATE, QStringLiteral("CDetailDlg"));
    ASSERT_TRUE(detail.CreatePanel(&page));
    EXPECT_TRUE(detail.Code().isEmpty());
    EXPECT_TRUE(page.Code().isEmpty()) << "the base currency was not pushed up to the window";
    const QString usd = QStringLiteral("USD");
    // The message carries a pointer to the string. SendMessage returns after the handling is done,
    // so the local string lives long enough. The page has no valid rate yet and therefore accepts
    // the code.
    page.SendMessage(WM_FE_SETVIEWRATEIFSET, reinterpret_cast<WPARAM>(&usd));
    EXPECT_EQ(page.Code(), QStringLiteral("USD"));
    EXPECT_EQ(detail.Code(), QStringLiteral("USD")) << "the first currency the window takes reaches the dialog";
    page.DestroyWindow();
}

TEST_F(ToolkitDialog, PasteOverAnEditPastesTheTextAndTheRecord)
{
    KeyedMainFrame frame;
    ASSERT_TRUE(frame.Open());
    TestDlg order(FE_VIEWRATE);
    order.drops = kIssueTradeQuoteDrops;
    ASSERT_TRUE(order.CreatePanel(&frame));
    Window* price = order.Item(IDC_TEST_PRICE);
    // Paste depends on which control has the focus, so the test clicks like a user and waits until
    // the dialog itself reports the price as focused.
    QTest::mouseClick(price->GetWidget(), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return order.Focused() == price; }));
    // The clipboard holds two forms at once: the text 101.5 for the edit and an Issue record for
    // the dialog. One key press has to deliver both.
    ASSERT_TRUE(transfer.PutOnClipboardWithText(RecordSet("Issue", "", 1, "ACME").Serialize(), QStringLiteral("101.5")));
    EXPECT_TRUE(Enabled(order, ID_EDIT_PASTE));
    // Shift+Insert, the main window's paste key, with the caret in the price.
    QTest::keyClick(price->GetWidget(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(price->GetWindowText(), QStringLiteral("101.5"));
    ASSERT_EQ(order.dropped.size(), 1u);
    EXPECT_EQ(order.dropped[0].TableName(), QStringLiteral("Issue"));
    // The record fills the issue field with ACME while the text went into the price, so neither
    // form has displaced the other.
    EXPECT_EQ(order.GetDlgItemText(IDC_TEST_ISSUE), QStringLiteral("ACME"));

    // The dialog's drop table does not take Firm records. The text 7 must still reach the edit,
    // and the count of dropped records stays at 1.
    ASSERT_TRUE(transfer.PutOnClipboardWithText(RecordSet("Firm", "", 1).Serialize(), QStringLiteral("7")));
    // Emptied first, so that the 7 is compared alone and not joined to the earlier 101.5.
    price->SetWindowText({});
    QTest::keyClick(price->GetWidget(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(price->GetWindowText(), QStringLiteral("7"));
    EXPECT_EQ(order.dropped.size(), 1u) << "a record the dialog does not take stays out";
}

// Plain text has no record for the dialog to take, so the answer hangs on the focused control and
// on the clipboard having something in it.
TEST_F(ToolkitDialog, PlainTextEnablesPasteOnlyOverAnEdit)
{
    TestDlg order(0);
    ASSERT_TRUE(order.CreatePanel(&host));
    QGuiApplication::clipboard()->setText(QStringLiteral("NWND"));
    order.Item(IDC_TEST_ISSUE)->SetFocus();
    EXPECT_TRUE(Enabled(order, ID_EDIT_PASTE));
    order.Item(IDC_TEST_SEND)->SetFocus();
    EXPECT_FALSE(Enabled(order, ID_EDIT_PASTE)) << "a button";
    order.Item(IDC_TEST_ISSUE)->SetFocus();
    ClearClipboard();
    EXPECT_FALSE(Enabled(order, ID_EDIT_PASTE)) << "nothing to paste";
}

TEST_F(ToolkitDialog, PlainTextPastesIntoTheEditOfAComboBoxTheCaretIsIn)
{
    KeyedMainFrame frame;
    ASSERT_TRUE(frame.Open());
    TestDlg order(0);
    ASSERT_TRUE(order.CreatePanel(&frame));
    ComboBox market;
    // CBS_DROPDOWN has an edit that can take text, while the CBS_DROPDOWNLIST below it just offers
    // its lines. That difference decides whether Paste is enabled.
    ASSERT_TRUE(market.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, RECT{4, 60, 120, 160}, &order, 64219));
    ComboBox board;
    ASSERT_TRUE(board.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, RECT{124, 60, 240, 160}, &order, 64220));
    board.AddString(QStringLiteral("MAIN"));
    QGuiApplication::clipboard()->setText(QStringLiteral("NWND"));

    // The user clicks into the combo's edit: the caret is there, and Edit > Paste takes the text.
    auto* edit = market.GetWidget()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    // The click lands on the line edit inside the combo, yet the dialog must report the combo box
    // as its focused control.
    ASSERT_TRUE(WaitUntil([&] { return order.Focused() == &market; }));
    EXPECT_TRUE(Enabled(order, ID_EDIT_PASTE));
    // Sent to whichever widget holds the Qt focus, as a real keyboard would do, so the test does
    // not assume whether that is the combo or its inner edit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(market.GetWindowText(), QStringLiteral("NWND"));

    board.SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return order.Focused() == &board; }));
    EXPECT_FALSE(Enabled(order, ID_EDIT_PASTE)) << "a drop-down list has no edit to take text";
}

TEST_F(ToolkitDialog, CopyIsEnabledOnlyWithASelection)
{
    KeyedMainFrame frame;
    ASSERT_TRUE(frame.Open());
    TestDlg order(0);
    ASSERT_TRUE(order.CreatePanel(&frame));
    Window* issue = order.Item(IDC_TEST_ISSUE);
    issue->SetWindowText(QStringLiteral("NWND"));
    QTest::mouseClick(issue->GetWidget(), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return order.Focused() == issue; }));
    // Equal ends, 2 and 2, place the caret in the middle of the text without selecting anything.
    issue->SendMessage(EM_SETSEL, 2, 2);
    EXPECT_FALSE(Enabled(order, ID_EDIT_COPY));
    // From 0 to -1 selects the whole text, which is why the clipboard receives all of NWND below.
    issue->SendMessage(EM_SETSEL, 0, -1);
    EXPECT_TRUE(Enabled(order, ID_EDIT_COPY));
    // Ctrl+Insert, the main window's copy key.
    QTest::keyClick(issue->GetWidget(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("NWND"));
    order.Item(IDC_TEST_SEND)->SetFocus();
    EXPECT_FALSE(Enabled(order, ID_EDIT_COPY)) << "a button has no selection";
}

// The focus is in a control of the dialog, but F9 belongs to the main window's table. The command
// must arrive at the frame exactly once; a key handled by both would leave two entries.
TEST_F(ToolkitDialog, TheMainWindowsAcceleratorsStayTheMainWindows)
{
    TestMainFrame frame;
    ASSERT_TRUE(frame.CreateFrame());
    frame.SetAccelerators(AccelTable({{FVIRTKEY, VK_F9, 5296}, {FVIRTKEY, VK_RETURN, 5306}}));
    app_->m_pMainWnd = &frame;
    TestDlg order(0);
    ASSERT_TRUE(order.CreatePanel(&frame));
    frame.ShowWindow(SW_SHOW);
    frame.GetWidget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.GetWidget()));
    order.Item(IDC_TEST_ISSUE)->SetFocus();
    QTest::keyClick(order.Item(IDC_TEST_ISSUE)->GetWidget(), Qt::Key_F9);
    EXPECT_EQ(frame.commands, (std::vector<UINT>{5296}));

    app_->m_pMainWnd = nullptr;
}

// Enter is normally a key the dialog handles itself. While the main window lists it as an
// accelerator, the popup has to let it through; with the table emptied, the dialog has it back.
TEST_F(ToolkitDialog, ADialogWindowLeavesEnterToTheMainWindowWhenItIsOneOfItsAccelerators)
{
    TestMainFrame frame;
    ASSERT_TRUE(frame.CreateFrame());
    frame.SetAccelerators(AccelTable({{FVIRTKEY, VK_RETURN, 5306}}));
    app_->m_pMainWnd = &frame;
    TestDlg popup(0);
    ASSERT_TRUE(popup.CreatePopup(&frame));
    popup.GetWidget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(popup.GetWidget()));
    popup.Item(IDC_TEST_ISSUE)->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return Window::GetFocus() == popup.Item(IDC_TEST_ISSUE); }));
    QWidget* field = popup.Item(IDC_TEST_ISSUE)->GetWidget();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(frame.commands, std::vector<UINT>{5306}) << "left to the main window";
    frame.SetAccelerators(AccelTable());
    frame.commands.clear();
    // The first Enter must have left the popup open and the focus in place, otherwise the second
    // key press would test nothing.
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(frame.commands.empty()) << "the dialog's own key again";
    // The dialog's own handling of Enter may already have closed the popup, so its handle is
    // checked before it is destroyed.
    if (popup.GetSafeHwnd())
        popup.DestroyWindow();
    app_->m_pMainWnd = nullptr;
}

TEST_F(ToolkitDialog, AClickOrTheFocusMakesTheDialogTheActiveToolkitWindowUntilItGoes)
{
    TestMainFrame frame;
    ASSERT_TRUE(frame.CreateFrame());
    app_->m_pMainWnd = &frame;
    // Held by pointer so that this dialog can be destroyed in the middle of the test while the
    // second one lives on.
    auto first = std::make_unique<TestDlg>(0);
    ASSERT_TRUE(first->CreatePanel(&host));
    TestDlg second(0);
    ASSERT_TRUE(second.CreatePanel(&host));
    // Moved below the first dialog, so that the two do not cover each other when the click is
    // sent.
    second.MoveWindow(0, 120, 300, 110);
    QTest::mouseClick(first->Item(IDC_TEST_PRICE)->GetWidget(), Qt::LeftButton);
    EXPECT_EQ(frame.active, first->GetSafeHwnd()) << "a click on one of its edits";
    second.Item(IDC_TEST_ISSUE)->SetFocus();
    second.SetFocus();
    EXPECT_EQ(frame.active, second.GetSafeHwnd());

    // The second dialog is active by now. The first one's end may clear the frame's record just
    // when it names that very dialog.
    first.reset();
    EXPECT_EQ(frame.active, second.GetSafeHwnd()) << "another dialog's going changes nothing";
    second.DestroyWindow();
    EXPECT_EQ(frame.active, Hwnd{});
    app_->m_pMainWnd = nullptr;
}

TEST_F(ToolkitDialog, ControlsTakeTheCurrencysColourExceptEditsAndLists)
{
    TestDlg order(FE_VIEWRATE);
    // Colours are in the Windows order 0x00BBGGRR: 0x0000CCFF is red FF, green CC, blue 00.
    order.keyColors = {{QStringLiteral("EUR"), 0x0000CCFF}, {QStringLiteral("USD"), 0x00FFCC00}};
    ASSERT_TRUE(order.CreatePanel(&host));
    SetRate(order, QStringLiteral("EUR"));
    // Asks as a control does before painting: the device context goes in WPARAM, the control's
    // handle in LPARAM, and the reply is a brush or null for the control's own look. The
    // background mode is read afterwards because the handler sets it in the context.
    const auto ask = [&](UINT message, Window* control, int* mode = nullptr) {
        Dc dc;
        const auto* brush = reinterpret_cast<const Brush*>(
            order.SendMessage(message, reinterpret_cast<WPARAM>(&dc), control->GetSafeHwnd().ToParam()));
        if (mode)
            *mode = dc.GetBkMode();
        return brush;
    };
    int mode = 0;
    const Brush* statics = ask(WM_CTLCOLORSTATIC, order.Item(IDC_TEST_SEND), &mode);
    ASSERT_NE(statics, nullptr);
    EXPECT_EQ(statics->Color(), 0x0000CCFFu);
    // A transparent background mode lets the dialog's colour show behind the text instead of a box
    // in another colour.
    EXPECT_EQ(mode, TRANSPARENT);
    const Brush* self = ask(WM_CTLCOLORDLG, &order);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->Color(), 0x0000CCFFu);
    EXPECT_EQ(ask(WM_CTLCOLOREDIT, order.Item(IDC_TEST_ISSUE)), nullptr) << "edits keep their own look";
    EXPECT_EQ(ask(WM_CTLCOLORLISTBOX, order.Item(IDC_TEST_ISSUE)), nullptr);

    // Changing the table alone repaints nothing; the settings message with the colour kind makes
    // the dialog fetch its colour again.
    order.keyColors[QStringLiteral("EUR")] = 0x00123456;
    order.SendMessage(WM_FE_SETTINGSCHANGED, kColorTableChanged);
    EXPECT_EQ(ask(WM_CTLCOLORBTN, order.Item(IDC_TEST_SEND))->Color(), 0x00123456u);
    // The bytes turn round between the two colour types: 0x00123456 is red 56, green 34, blue 12.
    // The palette follows at the next paint, hence the wait.
    EXPECT_TRUE(WaitUntil([&] { return order.GetWidget()->palette().color(QPalette::Window) == QColor(0x56, 0x34, 0x12); }))
        << "the dialog shows it once it paints";
}

}  // namespace
