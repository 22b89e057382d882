/*
 * Drives the UI controls from both sides, through calls as program code makes them and through
 * simulated Qt input or signals on the widget beneath, then checks state and what the parent was
 * told. The window tests share one fixture under several alias names, so their suites are named
 * apart but set up alike. Controls are locals of a test body and so are destroyed before the
 * fixture's parent window. Recorded messages pile up until drained, which is why a test drains or
 * clears them just before the action whose notifications it checks. The image list and bitmap
 * resource tests need no window and stand alone.
 */
#include "platform/ui/CheckListBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/Edit.h"
#include "platform/ui/BitmapResources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/TabCtrl.h"

#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A top-level parent that records the notifications of its controls.
struct Host : ::testing::Test {
    RecordingWindow parent;
    // Codes in order of arrival. They grow until Notifies() takes them or a test clears them.
    std::vector<UINT> notifyCodes;
    // Decides the result the parent returns for a notification. While it is empty the parent
    // returns 0, so only a test that wants to refuse something has to set it.
    std::function<LRESULT(NMHDR*)> answer;
    void SetUp() override
    {
        parent.onNotify = [this](NMHDR* h) -> LRESULT {
            // Recorded before the answer is computed, so a notification that the parent refuses is
            // still in the list.
            notifyCodes.push_back(h->code);
            return answer ? answer(h) : 0;
        };
        ASSERT_TRUE(parent.CreatePlain());
        parent.GetWidget()->resize(400, 300);
        parent.ShowWindow(SW_SHOW);
        parent.GetWidget()->activateWindow();
        // Keyboard focus in Qt needs an active window, so the focus and typing tests depend on
        // this wait. A failed assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(parent.GetWidget()));
    }
    // (control id, notification code) of every WM_COMMAND so far, then forgets them.
    std::vector<std::pair<int, UINT>> Commands()
    {
        std::vector<std::pair<int, UINT>> out;
        // The low word of wParam holds the control id and the high word the code: CBN_SELCHANGE,
        // which is 1, from control 7 arrives as 0x00010007 and becomes the pair (7, 1).
        for (const auto& m : parent.received)
            if (m.message == WM_COMMAND)
                out.emplace_back(LOWORD(m.wParam), HIWORD(m.wParam));
        // Drops every recorded message, not just the commands returned. A test that counts another
        // message, such as WM_VSCROLL, must do so before it calls this.
        parent.received.clear();
        return out;
    }
    std::vector<UINT> Notifies()
    {
        // Swapping with an empty vector returns the codes and leaves the member empty in one step,
        // so the next call reports only what came later.
        std::vector<UINT> out;
        out.swap(notifyCodes);
        return out;
    }
};

using ComboFind = Host;

// The list is built sorted first, since the expected results below are indexes into that sorted
// order.
TEST_F(ComboFind, PrefixAndExactFindAreCaseInsensitiveAndWrapAroundFromTheItemAfterStart)
{
    ComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN | CBS_SORT, RECT{10, 10, 200, 30}, &parent, 7));
    for (const char* s : {"beta", "Alpha", "alphabet", "Gamma", "ALPHA"})
        combo.AddString(QString::fromLatin1(s));
    // Sorted without regard to case; equal texts keep their order of arrival.
    std::vector<QString> items;
    for (int i = 0; i < combo.GetCount(); ++i)
        items.push_back(combo.GetLBText(i));
    EXPECT_EQ(items, (std::vector<QString>{"Alpha", "ALPHA", "alphabet", "beta", "Gamma"}));

    // The search looks first at the item after start and at start itself last; -1 begins at the
    // top.
    struct Case {
        int start;
        const char* text;
        bool exact;
        int expected;
    };
    // With Alpha 0, ALPHA 1, alphabet 2, beta 3 and Gamma 4, an exact search for "alpha" from 2
    // looks at 3, 4 and then 0, which matches. From 0 it looks at 1 first and finds ALPHA. "gam"
    // from 4 passes 0 to 3 and ends on 4 itself. A start beyond the end, 99, still finds beta at
    // 3.
    const Case cases[] = {
        {-1, "al", false, 0},       {0, "al", false, 1},       {1, "AL", false, 2},  {2, "al", false, 0},  // wraps to the top
        {-1, "alphabet", true, 2},  {2, "alpha", true, 0},     {0, "alpha", true, 1}, {-1, "alph", true, CB_ERR},
        {4, "gam", false, 4},       {3, "GAMMA", true, 4},     {-1, "delta", false, CB_ERR}, {99, "beta", true, 3},
        {-1, "", false, 0},
    };
    for (const Case& c : cases) {
        // Puts the text and start of the current case into a failure message, as all cases share
        // the same expectation line.
        SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.start));
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(c.exact ? combo.FindStringExact(c.start, text) : combo.FindString(c.start, text), c.expected);
    }
    EXPECT_EQ(combo.SelectString(-1, QStringLiteral("ga")), 4);
    EXPECT_EQ(combo.GetCurSel(), 4);
    // A search without a match reports CB_ERR and must leave the earlier selection, item 4, in
    // place.
    EXPECT_EQ(combo.SelectString(-1, QStringLiteral("zzz")), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), 4);
    EXPECT_TRUE(Commands().empty());  // programmatic changes notify nothing
}

// Choosing an item gives the first two expected codes, typing one letter the last two.
TEST_F(ComboFind, UserChoiceAndTypingNotifyInWindowsOrder)
{
    ComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, RECT{10, 10, 200, 30}, &parent, 7));
    combo.AddString(QStringLiteral("One"));
    combo.AddString(QStringLiteral("Two"));
    combo.SetItemData(1, 42);
    EXPECT_EQ(combo.GetItemData(1), 42u);
    auto* q = qobject_cast<QComboBox*>(combo.GetWidget());
    // Result ignored on purpose: this only forgets what creating and filling the box may have
    // sent.
    Commands();
    // Qt emits activated for a choice by the user and not for setCurrentIndex, so emitting it
    // plays the user's pick without opening the list.
    Q_EMIT q->activated(1);
    QTest::keyClicks(q->lineEdit(), QStringLiteral("x"));
    const auto got = Commands();
    // Focus codes are left out because typing into the box may move the focus; the next test
    // checks those on their own.
    std::vector<UINT> codes;
    for (const auto& c : got)
        if (c.second != CBN_SETFOCUS && c.second != CBN_KILLFOCUS)
            codes.push_back(c.second);
    EXPECT_EQ(codes, (std::vector<UINT>{CBN_SELCHANGE, CBN_SELENDOK, CBN_EDITUPDATE, CBN_EDITCHANGE}));
}

// A second control is needed here, because the box reports losing the focus only when something
// else takes it.
TEST_F(ComboFind, EditableComboSendsFocusNotifications)
{
    ComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, RECT{10, 10, 200, 30}, &parent, 8));
    Edit other;
    ASSERT_TRUE(other.Create(WS_VISIBLE | WS_TABSTOP, RECT{10, 40, 200, 60}, &parent, 9));
    Commands();
    combo.SetFocus();
    EXPECT_EQ(Window::GetFocus(), &combo);
    other.SetFocus();
    // Both controls report to the same parent, so only commands with the box's id, 8, are kept;
    // the edit's own focus codes carry id 9.
    std::vector<UINT> codes;
    for (const auto& c : Commands())
        if (c.first == 8)
            codes.push_back(c.second);
    EXPECT_EQ(codes, (std::vector<UINT>{CBN_SETFOCUS, CBN_KILLFOCUS}));
}

// Qt would make a box's drop-down list on every font change; the list is made when it first drops down
// instead. The closed box and the list still take the font the box has, also when it changes later.
TEST_F(ComboFind, AListMadeWhenItFirstDropsDownShowsTheBoxFontAndFollowsLaterChanges)
{
    ComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, RECT{10, 10, 200, 200}, &parent, 11));
    for (const char* item : {"ACME", "BOND26", "GULD28", "NWND"})
        combo.AddString(QString::fromLatin1(item));
    combo.SetCurSel(0);
    auto* q = qobject_cast<QComboBox*>(combo.GetWidget());
    ASSERT_NE(q, nullptr);
    // The closed box is as high as a plain box of the same items in the same font.
    const auto closedHeight = [&](const QFont& font) {
        // This box is never shown. Its size hint follows from its font and items alone, which
        // gives an expected height that holds for whatever fonts and style the machine has.
        QComboBox reference;
        reference.setFont(font);
        for (int i = 0; i < q->count(); ++i)
            reference.addItem(q->itemText(i));
        return reference.sizeHint().height();
    };
    Font large;
    ASSERT_TRUE(large.CreatePointFont(160, QStringLiteral("Courier New")));
    Font small;
    ASSERT_TRUE(small.CreatePointFont(80, QStringLiteral("Tahoma")));
    // WPARAM carries the address of a Font object, not a GDI handle. Two fonts are sent while the
    // list has not yet dropped down, so the list opened later must show the second one and not the
    // first.
    combo.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&small), TRUE);
    combo.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&large), TRUE);
    // The height of 190 passed here is far more than the closed box takes: the widget must end up
    // at the height of the reference box instead.
    combo.MoveWindow(10, 10, 190, 190);
    EXPECT_EQ(q->height(), closedHeight(q->font())) << "the closed box keeps its own height in the new font";
    EXPECT_FALSE(combo.GetDroppedState());

    // The user clicks the box: the list drops down in the box's font.
    Commands();
    QTest::mouseClick(q, Qt::LeftButton, {}, q->rect().center());
    ASSERT_TRUE(WaitUntil([&] { return q->view()->isVisible(); }));
    EXPECT_TRUE(combo.GetDroppedState());
    EXPECT_EQ(q->view()->font().family(), q->font().family());
    EXPECT_EQ(q->view()->font().pixelSize(), q->font().pixelSize());
    const auto codes = Commands();
    // Looked up rather than compared as a whole list, since the click may also bring other
    // commands, such as those for the focus.
    EXPECT_NE(std::find(codes.begin(), codes.end(), std::make_pair(11, UINT(CBN_DROPDOWN))), codes.end());
    // Escape closes the list, and the wait after it makes sure the box is closed again before the
    // next font is sent and the height measured.
    QTest::keyClick(q->view(), Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return !q->view()->isVisible(); }));

    // A later font reaches the list that exists now, and the closed box.
    combo.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&small), TRUE);
    EXPECT_EQ(q->view()->font().family(), q->font().family());
    EXPECT_EQ(q->view()->font().pixelSize(), q->font().pixelSize());
    // Sizes the box again with the same numbers as before, now under the small font, so the closed
    // height must shrink or grow with the font and not stay at the earlier value.
    combo.MoveWindow(10, 10, 190, 190);
    EXPECT_EQ(q->height(), closedHeight(q->font()));
}

using CheckList = Host;

// Space acts on the current row of the widget, so the tests set that row and the focus before
// sending keys.
TEST_F(CheckList, ThreeStateItemsCycleUncheckedCheckedIndeterminateAndNotify)
{
    CheckListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | WS_TABSTOP | LBS_NOTIFY, RECT{10, 10, 200, 120}, &parent, 9));
    list.SetCheckStyle(BS_AUTO3STATE);
    list.AddString(QStringLiteral("Bonds"));
    list.AddString(QStringLiteral("Shares"));
    auto* q = qobject_cast<QListWidget*>(list.GetWidget());
    list.SetCurSel(0);
    q->setCurrentRow(0);
    list.SetFocus();
    Commands();

    std::vector<int> states;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(q, Qt::Key_Space);
        states.push_back(list.GetCheck(0));
    }
    // Starting unchecked, four presses give 1, 2, back to 0, then 1. Each press changes the state,
    // hence four notifications below.
    EXPECT_EQ(states, (std::vector<int>{1, 2, 0, 1}));
    int changes = 0;
    for (const auto& c : Commands())
        changes += c.second == CLBN_CHKCHANGE ? 1 : 0;
    EXPECT_EQ(changes, 4);

    list.SetCheck(1, 2);  // by the program: no notification
    EXPECT_EQ(list.GetCheck(1), 2);
    for (const auto& c : Commands()) {
        EXPECT_NE(c.second, CLBN_CHKCHANGE);
    }

    // Two states only: indeterminate is never reached.
    CheckListBox two;
    // No SetCheckStyle call here, so this list shows the default behaviour.
    ASSERT_TRUE(two.Create(WS_VISIBLE | WS_TABSTOP, RECT{10, 130, 200, 200}, &parent, 10));
    two.AddString(QStringLiteral("Only"));
    // Asking for state 2 leaves the item at 0 when the list has two states. The two presses that
    // follow go to 1 and back to 0.
    two.SetCheck(0, 2);
    EXPECT_EQ(two.GetCheck(0), 0);
    auto* q2 = qobject_cast<QListWidget*>(two.GetWidget());
    q2->setCurrentRow(0);
    two.SetFocus();
    QTest::keyClick(q2, Qt::Key_Space);
    QTest::keyClick(q2, Qt::Key_Space);
    EXPECT_EQ(two.GetCheck(0), 0);
}

// Keeps indeterminate items as they are and toggles the others between unchecked and checked.
class KeepIndeterminate : public CheckListBox {
public:
    // The list passes the item's present state and the one its own cycle would pick next; the
    // value returned is the state the item gets. The proposal is ignored here: 1 - current swaps 0
    // and 1, and 2 stays 2.
    int OnUserCheck(int index, int current, int proposed) override
    {
        asked.push_back({index, current, proposed});
        return current == 2 ? 2 : 1 - current;
    }
    // One entry of index, current and proposed state for each call, so a test can check what the
    // list asked as well as what came of it.
    std::vector<std::vector<int>> asked;
};

TEST_F(CheckList, ADerivedListChoosesTheStateAndAnUnchangedItemSendsNothing)
{
    KeepIndeterminate list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | WS_TABSTOP | LBS_NOTIFY, RECT{10, 10, 200, 120}, &parent, 9));
    list.SetCheckStyle(BS_AUTO3STATE);
    list.AddString(QStringLiteral("Fixed"));
    list.AddString(QStringLiteral("Free"));
    list.SetCheck(0, 2);
    list.SetCheck(1, 1);
    auto* q = qobject_cast<QListWidget*>(list.GetWidget());
    list.SetFocus();
    // SetCheck calls and focus changes are behind us at this point; only commands caused by the
    // two key presses are counted below.
    Commands();
    q->setCurrentRow(0);
    QTest::keyClick(q, Qt::Key_Space);
    EXPECT_EQ(list.GetCheck(0), 2);
    q->setCurrentRow(1);
    QTest::keyClick(q, Qt::Key_Space);
    EXPECT_EQ(list.GetCheck(1), 0) << "checked goes to unchecked, not to indeterminate";
    // Item 0 stood at 2, so the cycle proposed 0, and the override kept 2. Item 1 stood at 1, so
    // the cycle proposed 2, and the override answered 0.
    EXPECT_EQ(list.asked, (std::vector<std::vector<int>>{{0, 2, 0}, {1, 1, 2}}));
    int changes = 0;
    for (const auto& c : Commands())
        changes += c.second == CLBN_CHKCHANGE ? 1 : 0;
    // Only item 1 ended in a different state. The override was asked about both items, but an
    // answer equal to the present state is not announced.
    EXPECT_EQ(changes, 1);
}

// Sorting puts the items as A, b, c, so index 2 below is "c", although it was added first.
TEST_F(CheckList, ListBoxSelectionAndFind)
{
    ListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_SORT | LBS_NOTIFY | LBS_MULTIPLESEL, RECT{10, 10, 200, 120}, &parent, 11));
    for (const char* s : {"c", "A", "b"})
        list.AddString(QString::fromLatin1(s));
    EXPECT_EQ(list.GetText(0), QStringLiteral("A"));
    EXPECT_EQ(list.FindStringExact(0, QStringLiteral("a")), 0);  // wraps back to itself
    list.SetSel(0);
    // With LBS_MULTIPLESEL this adds to the selection instead of moving it, so items 0 and 2 are
    // both selected.
    list.SetSel(2);
    EXPECT_EQ(list.GetSelItems(), (std::vector<int>{0, 2}));
    EXPECT_EQ(list.GetSelCount(), 2);
    // Selecting from code sends no command, even though the list was created with LBS_NOTIFY.
    EXPECT_TRUE(Commands().empty());
}

using EditNotifications = Host;

TEST_F(EditNotifications, ArriveInWindowsOrder)
{
    Edit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP | WS_BORDER, RECT{10, 10, 200, 30}, &parent, 5));
    // Two characters at most, so the third letter typed below is turned away.
    edit.LimitText(2);
    Commands();
    edit.SetFocus();
    QTest::keyClicks(edit.GetWidget(), QStringLiteral("abc"));
    // Unlike a combo selection made from code, setting an edit's text does notify: it sends the
    // same update and change pair as typing.
    edit.SetWindowText(QStringLiteral("z"));
    parent.SetFocus();
    std::vector<UINT> codes;
    for (const auto& c : Commands()) {
        EXPECT_EQ(c.first, 5);
        codes.push_back(c.second);
    }
    // In order: focus gained, a pair for "a", a pair for "b", EN_MAXTEXT alone for the rejected
    // "c", a pair for the text set from code, and focus lost.
    EXPECT_EQ(codes, (std::vector<UINT>{EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_MAXTEXT, EN_UPDATE,
                                        EN_CHANGE, EN_KILLFOCUS}));
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("z"));
}

// The flag tells user edits from text put in by the program, so setting text from code must clear
// it even after typing.
TEST_F(EditNotifications, TypingSetsTheModificationFlagAndSettingTheTextClearsIt)
{
    Edit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE, RECT{10, 10, 200, 30}, &parent, 5));
    EXPECT_FALSE(edit.GetModify());
    edit.SetFocus();
    QTest::keyClicks(edit.GetWidget(), QStringLiteral("7"));
    EXPECT_TRUE(edit.GetModify());
    edit.SetWindowText(QStringLiteral("8"));
    EXPECT_FALSE(edit.GetModify());
    // Without an argument this sets the flag; passing FALSE clears it.
    edit.SetModify();
    EXPECT_TRUE(edit.GetModify());
    edit.SetModify(FALSE);
    EXPECT_FALSE(edit.GetModify());
}

TEST_F(EditNotifications, UndoCutPasteAndReadOnly)
{
    Edit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_UPPERCASE, RECT{10, 10, 200, 30}, &parent, 5));
    edit.SetFocus();
    QTest::keyClicks(edit.GetWidget(), QStringLiteral("ab"));
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("AB"));
    // The end position is exclusive: 0 to 1 selects just the "A" of "AB", so replacing it with "X"
    // leaves "XB".
    edit.SetSel(0, 1);
    // Start values that no selection here would give, so a GetSel that wrote nothing would fail
    // the checks.
    int s = -1, e = -1;
    edit.GetSel(s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 1);
    edit.ReplaceSel(QStringLiteral("X"));
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("XB"));
    EXPECT_TRUE(edit.CanUndo());
    // One undo takes back the whole replacement, both the removed "A" and the inserted "X".
    edit.Undo();
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("AB"));
    edit.SetReadOnly(TRUE);
    // Keys still reach the widget when it is read-only, but the text must not change.
    QTest::keyClicks(edit.GetWidget(), QStringLiteral("q"));
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("AB"));

    Edit password;
    ASSERT_TRUE(password.Create(WS_VISIBLE | ES_PASSWORD, RECT{10, 40, 200, 60}, &parent, 6));
    EXPECT_EQ(qobject_cast<QLineEdit*>(password.GetWidget())->echoMode(), QLineEdit::Password);
}

using TabsAndPickers = Host;

TEST_F(TabsAndPickers, TabChangeAsksFirstAndTheDisplayAreaExcludesTheTabs)
{
    TabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_VISIBLE | TCS_BOTTOM, RECT{0, 0, 300, 200}, &parent, 20));
    tabs.InsertItem(0, QStringLiteral("Orders"));
    tabs.InsertItem(1, QStringLiteral("Trades"));
    TCITEM param;
    // The mask names the fields that count. Only the parameter is set here, so the tab must keep
    // its text, which the read with both flags confirms.
    param.mask = TCIF_PARAM;
    param.lParam = 99;
    tabs.SetItem(1, param);
    TCITEM read;
    read.mask = TCIF_PARAM | TCIF_TEXT;
    tabs.GetItem(1, &read);
    EXPECT_EQ(read.lParam, 99);
    EXPECT_EQ(read.pszText, QStringLiteral("Trades"));
    // Returns the tab selected before, here 0, as the first tab is already selected once it has
    // been inserted. Selecting from code asks and tells the parent nothing.
    EXPECT_EQ(tabs.SetCurSel(0), 0);
    EXPECT_TRUE(Notifies().empty());

    RECT area{0, 0, 300, 200};
    // FALSE turns the control's rectangle into the display area and TRUE goes the other way. Exact
    // tab heights depend on the style, so the test asks only that the bottom edge loses more than
    // 10 pixels and that the round trip is exact.
    tabs.AdjustRect(FALSE, &area);
    EXPECT_LT(area.bottom, 200 - 10);  // tabs along the bottom
    EXPECT_LT(area.top, 10);
    RECT back = area;
    tabs.AdjustRect(TRUE, &back);
    EXPECT_EQ(back, (RECT{0, 0, 300, 200}));

    bool refuse = true;
    // A nonzero answer to TCN_SELCHANGING refuses the change. The flag is captured by reference,
    // so clearing it later changes the parent's answer without a new handler.
    answer = [&](NMHDR* h) -> LRESULT { return h->code == TCN_SELCHANGING && refuse ? TRUE : FALSE; };
    auto* bar = tabs.GetWidget()->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    // The parent refuses the first change.
    parent.received.clear();
    RECT r;
    tabs.GetItemRect(1, &r);
    // The tab's rectangle is relative to the tab control, while the click is sent to the bar
    // inside it. Subtracting the bar's position converts the centre of the tab to the bar's own
    // coordinates.
    const QPoint at = QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2) - bar->pos();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    refuse = false;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    // The refused click leaves only the question; the accepted one gives the question and then the
    // change.
    EXPECT_EQ(Notifies(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGING, TCN_SELCHANGE}));
}

TEST_F(TabsAndPickers, DatePickerHasANoneStateAndSpinStepsItsBuddy)
{
    DateTimeCtrl picker;
    ASSERT_TRUE(picker.Create(WS_VISIBLE | DTS_SHOWNONE, RECT{0, 0, 150, 24}, &parent, 30));
    const QDateTime when(QDate(2026, 3, 9), QTime(0, 0));
    EXPECT_TRUE(picker.SetTime(when));
    QDateTime got;
    EXPECT_EQ(picker.GetTime(got), GDT_VALID);
    EXPECT_EQ(got.date(), when.date());
    // A null time stands for "no date", which a picker accepts only when it was created with
    // DTS_SHOWNONE; GetTime then answers GDT_NONE instead of GDT_VALID.
    EXPECT_TRUE(picker.SetTime(nullptr));
    EXPECT_EQ(picker.GetTime(got), GDT_NONE);
    EXPECT_TRUE(Notifies().empty());

    DateTimeCtrl plain;
    ASSERT_TRUE(plain.Create(WS_VISIBLE, RECT{0, 30, 150, 54}, &parent, 31));
    EXPECT_FALSE(plain.SetTime(nullptr));  // no "none" without DTS_SHOWNONE

    Edit buddy;
    ASSERT_TRUE(buddy.Create(WS_VISIBLE, RECT{0, 60, 60, 80}, &parent, 32));
    SpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_SETBUDDYINT, RECT{60, 60, 76, 80}, &parent, 33));
    spin.SetBuddy(&buddy);
    spin.SetRange(0, 2);
    spin.SetPos(1);
    // From 1 in the range 0 to 2, the first step reaches 2 and the second stays there, since the
    // position stops at the limit.
    spin.Step(1);
    spin.Step(1);
    EXPECT_EQ(spin.GetPos(), 2);
    EXPECT_EQ(buddy.GetWindowText(), QStringLiteral("2"));
    // Both steps send WM_VSCROLL to the parent, including the one at the limit that moves nothing.
    EXPECT_EQ(CountOf(parent.received, WM_VSCROLL), 2);
}

TEST_F(TabsAndPickers, ReportListKeepsColumnsRowsAndSelection)
{
    ListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, RECT{0, 0, 300, 200}, &parent, 40));
    list.InsertColumn(0, QStringLiteral("Code"), LVCFMT_LEFT, 80);
    list.InsertColumn(1, QStringLiteral("Price"), LVCFMT_RIGHT, 60);
    // Inserted at 1, this pushes Price to column 2, which is why the price is written to column 2
    // below.
    list.InsertColumn(1, QStringLiteral("Name"), LVCFMT_LEFT, 100);
    EXPECT_EQ(list.GetColumnCount(), 3);
    list.InsertItem(0, QStringLiteral("AAA"));
    list.SetItemText(0, 2, QStringLiteral("10.5"));
    // Inserting at the top moves AAA to row 1 together with its cell texts, so the checks below
    // look for it there.
    list.InsertItem(0, QStringLiteral("BBB"));
    list.SetItemData(1, 7);
    EXPECT_EQ(list.GetItemText(1, 0), QStringLiteral("AAA"));
    EXPECT_EQ(list.GetItemText(1, 2), QStringLiteral("10.5"));
    EXPECT_EQ(list.GetItemData(1), 7u);
    notifyCodes.clear();
    // The last argument is the mask of the state bits to change, the one before it their new
    // values.
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    EXPECT_EQ(notifyCodes, std::vector<UINT>{LVN_ITEMCHANGED}) << "a selection from code notifies as a click does";
    // Removing Name moves Price back from column 2 to 1, and the cell text must move with it.
    list.DeleteColumn(1);
    EXPECT_EQ(list.GetItemText(1, 1), QStringLiteral("10.5"));
}

TEST_F(TabsAndPickers, ACheckBoxThatChangesNotifiesItsItemsStateAndOneThatStaysDoesNot)
{
    ListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, RECT{0, 0, 300, 200}, &parent, 42));
    list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    list.InsertColumn(0, QStringLiteral("Rule"), LVCFMT_LEFT, 200);
    list.InsertItem(0, QStringLiteral("one"));
    list.InsertItem(1, QStringLiteral("two"));
    notifyCodes.clear();
    // The item is unchecked already, so this call changes nothing and must stay silent.
    list.SetCheck(0, FALSE);
    list.SetItemText(1, 0, QStringLiteral("two, renamed"));
    EXPECT_TRUE(notifyCodes.empty()) << "an unchecked item left unchecked, a text change";
    list.SetCheck(1, TRUE);
    EXPECT_EQ(notifyCodes, std::vector<UINT>{LVN_ITEMCHANGED});
    // Changes the Qt item directly, behind the control's back, as a click on its box would. The
    // control must notice, notify and report the new state.
    qobject_cast<QTreeWidget*>(list.GetWidget())->topLevelItem(1)->setCheckState(0, Qt::Unchecked);  // a click
    // The codes were not cleared after the SetCheck that notified, so 2 means one more
    // notification; the count must stay 2 after the last call.
    EXPECT_EQ(notifyCodes.size(), 2u);
    EXPECT_FALSE(list.GetCheck(1));
    list.SetCheck(1, FALSE);
    EXPECT_EQ(notifyCodes.size(), 2u) << "no change, no notification";
}

// A bitmap of square images side by side, each of one solid colour.
Bitmap ColourStrip(int size, std::initializer_list<QColor> colours)
{
    // One square per colour: three colours at size 13 give a strip 39 wide and 13 high, with the
    // second square starting at x = 13.
    QImage strip(size * static_cast<int>(colours.size()), size, QImage::Format_RGB32);
    int x = 0;
    for (const QColor& colour : colours) {
        for (int y = 0; y < size; ++y)
            for (int i = 0; i < size; ++i)
                strip.setPixelColor(x + i, y, colour);
        x += size;
    }
    Bitmap bitmap;
    bitmap.LoadFromImage(strip);
    return bitmap;
}

// Tells which image an item shows by the pixel in the middle of a 13 by 13 icon. An item without
// an icon gives an invalid colour, which matches none of the strip's colours.
QColor IconCentre(const QVariant& decoration)
{
    const QImage image = decoration.value<QIcon>().pixmap(13, 13).toImage();
    return image.isNull() ? QColor() : image.pixelColor(6, 6);
}

TEST(ImageListTest, ABitmapIsCutIntoImagesOfTheListsWidthAndAWrongSizeIsRefused)
{
    ImageList images;
    EXPECT_EQ(images.Add(nullptr), -1) << "not created";
    ASSERT_TRUE(images.Create(13, 13, ILC_COLORDDB, 3, 0));
    const Bitmap strip = ColourStrip(13, {Qt::red, Qt::green, Qt::blue});
    // The result is the index of the first image added. A strip 39 wide is cut at 13 and 26 into
    // three images, 0 to 2.
    EXPECT_EQ(images.Add(&strip), 0);
    EXPECT_EQ(images.GetImageCount(), 3);
    EXPECT_EQ(images.Image(1).size(), QSize(13, 13));
    EXPECT_EQ(images.Image(1).pixelColor(6, 6), QColor(Qt::green));
    // The far corner of the last image, where a cut at the wrong offset or width would show.
    EXPECT_EQ(images.Image(2).pixelColor(12, 12), QColor(Qt::blue));
    EXPECT_TRUE(images.Image(3).isNull());
    const Bitmap small = ColourStrip(8, {Qt::red});
    EXPECT_EQ(images.Add(&small), -1) << "lower than the list's images";
    const Bitmap none;
    EXPECT_EQ(images.Add(&none), -1);
    // The refused bitmaps left nothing behind, so the next strip starts at index 3 and brings the
    // count to 6.
    EXPECT_EQ(images.Add(&strip), 3);
    EXPECT_EQ(images.GetImageCount(), 6);
}

TEST_F(TabsAndPickers, ListModeFlowsItemsDownThenAcrossWithTheirImagesAndSelectsByClick)
{
    ListCtrl list;
    // Only 70 pixels high: nine rows of 13-pixel images would need at least 117, so the items
    // cannot fit in one column.
    ASSERT_TRUE(list.Create(WS_VISIBLE | WS_BORDER | LVS_LIST | LVS_SINGLESEL, RECT{0, 0, 220, 70}, &parent, 41));
    auto* face = list.GetWidget()->findChild<QListView*>();
    ASSERT_NE(face, nullptr) << "list mode has its own view";
    ImageList lamps;
    ASSERT_TRUE(lamps.Create(13, 13, ILC_COLORDDB, 3, 0));
    const Bitmap strip = ColourStrip(13, {Qt::red, Qt::green, Qt::gray});
    ASSERT_EQ(lamps.Add(&strip), 0);
    // The index modulo 3 gives the images 0, 1, 2, 0 and so on; the ninth item, added after the
    // loop, gets none and reports -1.
    const QStringList names{"AAA", "BBB", "CCC", "DDD", "EEE", "FFF", "GGG", "HHH"};
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(list.InsertItem(i, names[i], i % 3), i);
    list.InsertItem(names.size(), QStringLiteral("III"));
    // The images come when the list gets its image list, and follow the items' images after.
    EXPECT_EQ(list.SetImageList(&lamps, LVSIL_SMALL), nullptr);
    EXPECT_EQ(list.GetImageList(LVSIL_SMALL), &lamps);
    QAbstractItemModel* model = face->model();
    EXPECT_EQ(IconCentre(model->index(1, 0).data(Qt::DecorationRole)), QColor(Qt::green));
    EXPECT_EQ(IconCentre(model->index(2, 0).data(Qt::DecorationRole)), QColor(Qt::gray));
    EXPECT_EQ(list.GetItemImage(8), -1);
    EXPECT_TRUE(model->index(8, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    // Changing the index must also refresh the picture in the view: item 1 goes from green to red.
    ASSERT_TRUE(list.SetItemImage(1, 0));
    EXPECT_EQ(list.GetItemImage(1), 0);
    EXPECT_EQ(IconCentre(model->index(1, 0).data(Qt::DecorationRole)), QColor(Qt::red));
    EXPECT_EQ(face->iconSize(), QSize(13, 13));

    // Down the first column, then on in the next one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return face->visualRect(model->index(8, 0)).isValid(); }, 10000));
    // Read only after the wait above, because item rectangles mean nothing until the view has laid
    // out its items.
    const QRect first = face->visualRect(model->index(0, 0));
    const QRect second = face->visualRect(model->index(1, 0));
    const QRect last = face->visualRect(model->index(8, 0));
    EXPECT_EQ(second.left(), first.left());
    EXPECT_GT(second.top(), first.top());
    EXPECT_GT(last.left(), first.left()) << "the items wrap into a second column";
    EXPECT_EQ(list.GetItemText(3, 0), QStringLiteral("DDD"));

    notifyCodes.clear();
    // Sent to the viewport because visualRect gives coordinates relative to it.
    QTest::mouseClick(face->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    EXPECT_EQ(notifyCodes, std::vector<UINT>{LVN_ITEMCHANGED});
    // Moves the selection without a click, to check that the view's own selection follows the
    // control's.
    list.SetItemState(4, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_TRUE(face->selectionModel()->isSelected(model->index(4, 0))) << "a selection from code shows too";
    // A double click: the press of its first click, then the second.
    QTest::mousePress(face->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(face->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_NE(std::find(notifyCodes.begin(), notifyCodes.end(), NM_DBLCLK), notifyCodes.end());
}

TEST_F(TabsAndPickers, ReportModeShowsTheSmallImageBesideTheFirstColumn)
{
    ListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, RECT{0, 0, 200, 100}, &parent, 42));
    // Report mode is shown by the tree widget itself, so the inner view that list mode has must be
    // absent.
    EXPECT_EQ(list.GetWidget()->findChild<QListView*>(), nullptr);
    list.InsertColumn(0, QStringLiteral("Code"), LVCFMT_LEFT, 80);
    ImageList images;
    ASSERT_TRUE(images.Create(13, 13, ILC_COLORDDB, 2, 0));
    const Bitmap strip = ColourStrip(13, {Qt::red, Qt::green});
    ASSERT_EQ(images.Add(&strip), 0);
    // Here the image list is in place before the item is inserted, the reverse of the list mode
    // test; the picture must appear either way.
    list.SetImageList(&images, LVSIL_SMALL);
    list.InsertItem(0, QStringLiteral("AAA"), 1);
    auto* tree = qobject_cast<QTreeWidget*>(list.GetWidget());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(IconCentre(tree->topLevelItem(0)->data(0, Qt::DecorationRole)), QColor(Qt::green));
    list.SetImageList(nullptr, LVSIL_SMALL);
    EXPECT_TRUE(tree->topLevelItem(0)->icon(0).isNull()) << "no list, no images";
    // Taking the image list away removes the picture but not the item's image index.
    EXPECT_EQ(list.GetItemImage(0), 1);
}

using ButtonsAndFonts = Host;

// The image messages carry addresses of Bitmap objects, and 0 means that no image is set.
TEST_F(ButtonsAndFonts, BitmapButtonShowsTheBitmapItWasGivenAndAnswersThePreviousOne)
{
    Button button;
    ASSERT_TRUE(button.Create(QString(), WS_VISIBLE | BS_BITMAP, RECT{0, 0, 60, 30}, &parent, 50));
    Bitmap first;
    ASSERT_TRUE(first.CreateCompatibleBitmap(16, 12));
    Bitmap second;
    ASSERT_TRUE(second.CreateCompatibleBitmap(20, 10));
    EXPECT_EQ(button.SendMessage(BM_GETIMAGE, IMAGE_BITMAP), 0);
    EXPECT_EQ(button.SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(&first)), 0);
    // Setting an image answers the one it replaces, so the caller gets the address of the first
    // bitmap back.
    EXPECT_EQ(button.SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(&second)),
              reinterpret_cast<LPARAM>(&first));
    EXPECT_EQ(button.SendMessage(BM_GETIMAGE, IMAGE_BITMAP), reinterpret_cast<LPARAM>(&second));
    auto* widget = qobject_cast<QAbstractButton*>(button.GetWidget());
    ASSERT_NE(widget, nullptr);
    // The icon takes the size of the second bitmap, neither that of the first nor that of the 60
    // by 30 button.
    EXPECT_EQ(widget->iconSize(), QSize(20, 10));
}

TEST(BitmapResourcesTest, AuthoredPixelsLoadByIdAndMappedGreysTakeTheButtonColours)
{
    // Pixels in XPM form: 3 wide, 1 high, 3 colours, 1 character per pixel. The colour lines
    // define a, b and c, and the last line is the single row, so x = 0, 1 and 2 are light grey,
    // dark grey and red.
    static const char* const pixels[] = {"3 1 3 1", "a c #C0C0C0", "b c #808080", "c c #FF0000", "abc"};
    constexpr UINT kStrip = 64901;
    AddBitmapPixels(kStrip, QStringLiteral("IDB_UI_TEST_STRIP"), pixels);
    const ImageResource* entered = Resources::FindImage(kStrip, ImageKind::Bitmap);
    ASSERT_NE(entered, nullptr) << "listed with the other bitmaps";
    EXPECT_EQ(entered->symbol, QStringLiteral("IDB_UI_TEST_STRIP"));
    EXPECT_EQ(entered->width, 3);
    Bitmap plain;
    ASSERT_TRUE(LoadBitmapResource(plain, kStrip));
    EXPECT_EQ(plain.Image().pixelColor(0, 0), QColor(192, 192, 192));
    EXPECT_EQ(plain.Image().pixelColor(2, 0), QColor(255, 0, 0));
    Bitmap mapped;
    ASSERT_TRUE(LoadMappedBitmapResource(mapped, kStrip));
    // In the mapped load light grey becomes the button face colour and dark grey the shadow
    // colour, while red is left as it is. The expected values come from the system colours, so the
    // check holds under any colour scheme.
    EXPECT_EQ(mapped.Image().pixelColor(0, 0), ToQColor(GetSysColor(COLOR_3DFACE)));
    EXPECT_EQ(mapped.Image().pixelColor(1, 0), ToQColor(GetSysColor(COLOR_3DSHADOW)));
    EXPECT_EQ(mapped.Image().pixelColor(2, 0), QColor(255, 0, 0));
    EXPECT_EQ(plain.Image().pixelColor(0, 0), QColor(192, 192, 192)) << "each load has its own pixels";
    Bitmap none;
    // An id that was not added makes the load fail and leaves the target bitmap invalid.
    EXPECT_FALSE(LoadBitmapResource(none, kStrip + 1));
    EXPECT_FALSE(none.IsValid());
}

TEST_F(ButtonsAndFonts, SetFontMessageGivesAControlTheFont)
{
    Edit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, RECT{0, 0, 100, 20}, &parent, 51));
    Font font;
    ASSERT_TRUE(font.CreatePointFont(140, QStringLiteral("Courier New")));
    edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&font), TRUE);
    EXPECT_EQ(edit.GetFont().family(), QStringLiteral("Courier New"));
    // The expected pixel size is worked out for the resolution of the edit's own widget, so the
    // comparison does not depend on the screen the test runs on.
    EXPECT_EQ(edit.GetFont().pixelSize(), font.ToQFont(DeviceDpiY(edit.GetWidget())).pixelSize());
    edit.SendMessage(WM_SETFONT, 0, TRUE);
    EXPECT_EQ(edit.GetFont().family(), QStringLiteral("Courier New")) << "a null font changes nothing";
}

}  // namespace
