// The custom combo and its drop-down list, driven offscreen: list heights, completion while typing,
// the keys the combo takes from the dialog, the list above the control at the screen's bottom, the
// mouse on the list and on the drop button, and the edit's text between control and edit.
#include "toolkit/tests/ControlHost.h"

#include "toolkit/controls/ChildEditText.h"
#include "toolkit/controls/QuickComboCtrl.h"

#include "platform/ui/GdiObjects.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/SystemMetrics.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The id expected in host.commands. Further combos in these tests use 1201, so the two can be told
// apart.
constexpr int kComboId = 1200;

class TestCombo : public CQuickComboCtrl {
public:
    // Fills the item data directly. Insert sorts and drops duplicates, so the indexes used in the
    // tests are positions in dictionary order, not in the order of texts.
    void SetItems(const QStringList& texts)
    {
        m_items.RemoveAll();
        for (const QString& text : texts)
            m_items.Insert(text);
        // An index kept from the previous items could point at another text or past the end.
        m_nCurrent = -1;
    }
};

// Gives CODE00, CODE01 and so on. The two-digit padding makes dictionary order equal numeric
// order, so item i is the text with number i; unpadded, CODE10 would sort before CODE2. This holds
// for up to 100 items.
QStringList Codes(int count)
{
    QStringList codes;
    for (int i = 0; i < count; ++i)
        codes << QStringLiteral("CODE%1").arg(i, 2, 10, QLatin1Char('0'));
    return codes;
}

// Packs a point the way mouse messages carry it, x in the low word and y in the high word. The
// masks keep a negative x from spilling into y: -5 becomes 0xFFFB, which reads back as -5 when
// taken as a signed 16-bit value.
LPARAM ComboAt(int x, int y)
{
    return MAKELPARAM(static_cast<unsigned>(x) & 0xFFFF, static_cast<unsigned>(y) & 0xFFFF);
}

class QuickComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateHost());
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 170, 32}, &host, kComboId));
        // Create alone makes no edit. Tests that need a combo without one create a second
        // TestCombo and leave this call out.
        combo.EnsureEdit();
        ASSERT_NE(combo.GetEdit(), nullptr);
    }
    void TearDown() override { RemoveKeyHook(); }

    QLineEdit* Line() { return qobject_cast<QLineEdit*>(combo.GetEdit()->GetWidget()); }
    QListWidget* List() { return qobject_cast<QListWidget*>(combo.GetList().GetWidget()); }
    // The expected height of one list row, taken from the combo's own font so that the checks hold
    // for whatever font is in use.
    int ItemHeight() { return QFontMetrics(combo.GetFont()).height(); }
    // In screen coordinates, like ComboRect, so the two can be compared directly.
    RECT ListRect()
    {
        RECT r;
        combo.GetList().GetWindowRect(&r);
        return r;
    }
    RECT ComboRect()
    {
        RECT r;
        combo.GetWindowRect(&r);
        return r;
    }
    // Focused edit: the combo's key hook is in place.
    void FocusEdit()
    {
        ASSERT_TRUE(host.ShowActive());
        combo.GetEdit()->SetFocus();
        // The hook arrives with the focus, so a key sent before the focus has settled would miss
        // it.
        ASSERT_TRUE(WaitUntil([&] { return Window::GetFocus() == combo.GetEdit(); }));
    }
    // The point in the middle of a visible row of the open list, in the list's own coordinates.
    LPARAM RowPoint(int row)
    {
        // Rows are laid out in the viewport, while the messages go to the list, so mapTo adds the
        // offset of the frame. With rows 15 pixels high, row 2 gives y = 30 + 7 = 37 before that
        // offset. The row counts from the first visible one, not from item 0.
        const QPoint p = List()->viewport()->mapTo(List(), QPoint(20, row * ItemHeight() + ItemHeight() / 2));
        return ComboAt(p.x(), p.y());
    }
    // Starts each entry from an empty edit and a closed list, so nothing of an earlier completion
    // carries over. The keys go straight to the line edit's widget.
    void Type(const QString& text)
    {
        combo.GetEdit()->SetWindowText(QString());
        combo.CloseList();
        QTest::keyClicks(Line(), text);
    }

    // Declared before combo, so it is destroyed after it and the parent outlives its child.
    ControlHost host;
    TestCombo combo;
};

TEST(ListBoxData, KeepsUniqueTextsInDictionaryOrder)
{
    CListBoxData data;
    struct Step {
        const char* text;
        int position;
    };
    // Texts differing only in case are separate items, lower case first; an exact repeat gives -1
    // and changes nothing. After b, B, a, A the order is a, A, b, B, so "ab" goes in at 2 and "C"
    // at the end, 5.
    const Step steps[] = {{"b", 0}, {"B", 1}, {"a", 0}, {"A", 1}, {"b", -1}, {"ab", 2}, {"C", 5}, {"B", -1}};
    for (const Step& s : steps)
        EXPECT_EQ(data.Insert(QString::fromLatin1(s.text)), s.position) << s.text;
    QStringList order;
    for (int i = 0; i < data.GetSize(); ++i)
        order << data.GetText(i);
    EXPECT_EQ(order, (QStringList{"a", "A", "ab", "b", "B", "C"}));
    // "ab" at 2 sorts before "AB" because lower case comes first, so the answer is "b" at 3. A
    // text above all items gives the size, one past the last index.
    EXPECT_EQ(data.FindPosition(QStringLiteral("AB")), 3) << "the first item not below the text";
    EXPECT_EQ(data.FindPosition(QStringLiteral("z")), data.GetSize());
    EXPECT_EQ(data.GetAt(2).GetLength(), 2);
}

TEST_F(QuickComboTest, ListOpensOneRowPerItemBetweenOneAndTenRows)
{
    const struct {
        int items;
        // An empty list still shows one row, and 30 items stop at ten.
        int rows;
    } cases[] = {{0, 1}, {1, 1}, {4, 4}, {10, 10}, {30, 10}};
    for (const auto& c : cases) {
        combo.SetItems(Codes(c.items));
        combo.OpenList();
        ASSERT_TRUE(combo.IsListOpen()) << c.items;
        const RECT list = ListRect();
        const RECT control = ComboRect();
        // Two pixels are added to the rows: ten rows of 15 make 152.
        EXPECT_EQ(list.Height(), c.rows * ItemHeight() + 2) << c.items;
        EXPECT_EQ(list.top, control.bottom + 1) << "one pixel below the control";
        EXPECT_EQ(list.left, control.left);
        EXPECT_EQ(list.Width(), control.right - control.left);
        EXPECT_EQ(combo.GetList().GetCount(), c.items);
        combo.CloseList();
        EXPECT_FALSE(combo.IsListOpen());
        EXPECT_EQ(combo.GetList().GetSafeHwnd(), Hwnd{}) << "a closed list has no window";
    }
}

TEST_F(QuickComboTest, AListThatWouldPassTheScreensBottomOpensAbove)
{
    combo.SetItems(Codes(30));
    const int screen = GetSystemMetrics(SM_CYSCREEN);
    // Puts the host's top 80 pixels above the screen's bottom, leaving too little room under the
    // combo for ten rows.
    host.GetWidget()->move(40, screen - 80);
    host.ShowWindow(SW_SHOW);
    combo.OpenList();
    ASSERT_TRUE(combo.IsListOpen());
    const RECT list = ListRect();
    const RECT control = ComboRect();
    // Checks the setup, not the combo: with a very small font the list could fit below, and the
    // checks that follow would then not apply.
    ASSERT_GT(control.bottom + 1 + 10 * ItemHeight() + 2, screen);
    EXPECT_EQ(list.bottom, control.top - 1);
    EXPECT_EQ(list.Height(), 10 * ItemHeight() + 2);
}

TEST_F(QuickComboTest, TypingCompletesAnyItemButTheFirstWithTheRestSelected)
{
    combo.SetItems({"ALF01", "ALF02", "BET01", "GAM01", "gam02"});
    // selStart is the number of characters typed and selEnd the length of the completed text, so
    // the next key replaces the part that was only offered. "gam0" gives GAM01 with 4 to 5
    // selected. A text typed in full, such as "GAM02", leaves nothing selected but still takes the
    // item's case and its row.
    const struct {
        const char* typed;
        const char* text;
        int selStart;
        int selEnd;
        int current;
        bool hot;
    } cases[] = {
        {"A", "ALF02", 1, 5, 1, true},  // the lowest item is never offered
        {"alf01", "ALF01", 5, 5, -1, false},  // each letter completed to the item's case, the last to none
        {"b", "BET01", 1, 5, 2, true},
        {"gam0", "GAM01", 4, 5, 3, true},
        {"GAM02", "gam02", 5, 5, 4, true},
        {"x", "x", 1, 1, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(QString::fromLatin1(c.typed));
        EXPECT_TRUE(combo.IsListOpen());
        EXPECT_EQ(combo.GetEdit()->GetWindowText(), QString::fromLatin1(c.text));
        int start = -1;
        int end = -1;
        combo.GetEdit()->GetSel(start, end);
        EXPECT_EQ(start, c.selStart);
        EXPECT_EQ(end, c.selEnd);
        // The cases with -1 leave the current index unchecked; for them only the missing hot row
        // counts.
        if (c.current >= 0) {
            EXPECT_EQ(combo.GetCurrentIndex(), c.current);
            // The hot row is counted from the first visible row, so the top index is added to get
            // the item's index.
            EXPECT_EQ(combo.GetList().GetTopIndex() + combo.GetList().GetHotRow(), c.current);
        }
        EXPECT_EQ(combo.GetList().GetHotRow() >= 0, c.hot);
    }
    // Notifications are posted, not sent at once. Those left from the loop must be delivered
    // before the clear, or they would be counted with the two for "be".
    ASSERT_TRUE(DeliverPosts());
    host.commands.clear();
    Type(QStringLiteral("be"));
    ASSERT_TRUE(DeliverPosts());
    EXPECT_EQ(host.Codes(), (std::vector<UINT>{CBN_EDITCHANGE, CBN_EDITCHANGE})) << "one per typed character";
}

TEST_F(QuickComboTest, BackspaceAndPointAreTakenWithoutCompletion)
{
    combo.SetItems({"ALF01", "ALF02", "BET01"});
    Type(QStringLiteral("B"));
    ASSERT_EQ(combo.GetEdit()->GetWindowText(), QStringLiteral("BET01"));
    // Removes the selected "ET01" and stops there. Completing the remaining "B" again would bring
    // back what was just deleted.
    QTest::keyClick(Line(), Qt::Key_Backspace);
    EXPECT_EQ(combo.GetEdit()->GetWindowText(), QStringLiteral("B"));
    QTest::keyClick(Line(), Qt::Key_Period);
    EXPECT_EQ(combo.GetEdit()->GetWindowText(), QStringLiteral("B."));
}

TEST_F(QuickComboTest, DownOpensThenStepsEnterClosesSwallowedAndConfirms)
{
    combo.SetItems(Codes(12));
    combo.SetWindowText(QStringLiteral("CODE03"));
    std::vector<UINT> passed;  // keys that went on past the combo's hook
    // Installed before FocusEdit so that the combo's own hook comes later and is asked first. This
    // one then sees only the keys the combo lets through.
    const int outer = InstallKeyboardHook([&](UINT vk, LPARAM) {
        passed.push_back(vk);
        return true;
    });
    FocusEdit();

    QTest::keyClick(Line(), Qt::Key_Down);
    ASSERT_TRUE(combo.IsListOpen());
    EXPECT_EQ(combo.GetCurrentIndex(), 3) << "at the item of the control's text";
    // Twelve items in ten rows can scroll by 12 - 10 = 2 at most, so item 3 stands in the second
    // visible row instead of the first.
    EXPECT_EQ(combo.GetList().GetTopIndex(), 2) << "as near the top as the list can scroll";
    EXPECT_EQ(combo.GetList().GetTopIndex() + combo.GetList().GetHotRow(), 3);
    ASSERT_TRUE(DeliverPosts());
    EXPECT_TRUE(host.commands.empty()) << "opening chooses nothing";

    QTest::keyClick(Line(), Qt::Key_Down);
    EXPECT_EQ(combo.GetCurrentIndex(), 4);
    EXPECT_EQ(combo.GetEdit()->GetWindowText(), QStringLiteral("CODE04"));
    EXPECT_EQ(combo.GetList().GetCurSel(), 4);
    ASSERT_TRUE(DeliverPosts());
    // The step also rewrites the edit's text, yet only the selection change is reported, with no
    // CBN_EDITCHANGE beside it.
    EXPECT_EQ(host.commands, (std::vector<ControlHost::Command>{{kComboId, CBN_SELCHANGE}}));

    QTest::keyClick(Line(), Qt::Key_Up);
    QTest::keyClick(Line(), Qt::Key_Up);
    EXPECT_EQ(combo.GetEdit()->GetWindowText(), QStringLiteral("CODE02"));
    ASSERT_TRUE(DeliverPosts());

    // Drops the two selection changes from the Up keys, so that Enter's own notification stands
    // alone.
    host.commands.clear();
    QTest::keyClick(Line(), Qt::Key_Return);
    EXPECT_FALSE(combo.IsListOpen());
    ASSERT_TRUE(DeliverPosts());
    EXPECT_EQ(host.commands, (std::vector<ControlHost::Command>{{kComboId, CBN_SELENDOK}}));
    EXPECT_TRUE(passed.empty()) << "the combo took every key while its list was open";

    QTest::keyClick(Line(), Qt::Key_Return);
    QTest::keyClick(Line(), Qt::Key_Escape);
    EXPECT_EQ(passed, (std::vector<UINT>{VK_RETURN, VK_ESCAPE})) << "with the list closed they go on to the dialog";
    // The hook's lambda refers to the local passed, so it has to go before the test returns.
    RemoveKeyboardHook(outer);
}

TEST_F(QuickComboTest, EscClosesWithoutConfirmingAndLeavingTheEditClosesTheList)
{
    combo.SetItems(Codes(5));
    FocusEdit();
    QTest::keyClick(Line(), Qt::Key_Down);
    ASSERT_TRUE(combo.IsListOpen());
    QTest::keyClick(Line(), Qt::Key_Escape);
    EXPECT_FALSE(combo.IsListOpen());
    ASSERT_TRUE(DeliverPosts());
    // Neither opening nor Esc reports anything, so the parent can tell a cancelled list from a
    // confirmed one by the missing CBN_SELENDOK.
    EXPECT_TRUE(host.commands.empty());

    QTest::keyClick(Line(), Qt::Key_Down);
    ASSERT_TRUE(combo.IsListOpen());
    Edit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, RECT{10, 60, 170, 82}, &host, 7));
    other.SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return Window::GetFocus() == &other; }));
    EXPECT_FALSE(combo.IsListOpen());
    // One notification of each kind, though the list was opened twice and closed twice: the focus
    // stays in the edit while the list is open.
    EXPECT_EQ(host.notifications, (std::vector<UINT>{NM_SETFOCUS, NM_KILLFOCUS}));
    std::vector<UINT> seen;
    const int outer = InstallKeyboardHook([&](UINT vk, LPARAM) {
        seen.push_back(vk);
        return true;
    });
    QTest::keyClick(other.GetWidget(), Qt::Key_Down);
    EXPECT_EQ(seen, (std::vector<UINT>{VK_DOWN})) << "the combo's hook left with the focus";
    RemoveKeyboardHook(outer);
}

TEST_F(QuickComboTest, AClickOnARowChoosesItAndAClickOutsideOnlyCloses)
{
    combo.SetItems(Codes(5));
    combo.OpenList();
    ASSERT_TRUE(combo.IsListOpen());
    EXPECT_EQ(Window::GetCapture(), &combo.GetList()) << "the open list holds the mouse";
    combo.GetList().SendMessage(WM_MOUSEMOVE, 0, RowPoint(2));
    EXPECT_EQ(combo.GetList().GetHotRow(), 2);
    // The choice takes both the press and the release on the row. The list scrolls nowhere here,
    // so visible row 2 is also item 2, CODE02.
    combo.GetList().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, RowPoint(2));
    combo.GetList().SendMessage(WM_LBUTTONUP, 0, RowPoint(2));
    EXPECT_FALSE(combo.IsListOpen());
    EXPECT_EQ(combo.GetWindowText(), QStringLiteral("CODE02"));
    EXPECT_EQ(combo.GetEdit()->GetWindowText(), QStringLiteral("CODE02"));
    ASSERT_TRUE(DeliverPosts());
    // A click both changes and confirms, in this order; with the keyboard the two come from
    // separate keys.
    EXPECT_EQ(host.Codes(), (std::vector<UINT>{CBN_SELCHANGE, CBN_SELENDOK}));

    host.commands.clear();
    combo.OpenList();
    // A point above and left of the list. An open list holds the capture, so presses outside it
    // arrive here too, with negative coordinates.
    combo.GetList().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, ComboAt(-5, -5));
    EXPECT_FALSE(combo.IsListOpen());
    ASSERT_TRUE(DeliverPosts());
    EXPECT_TRUE(host.commands.empty());
    EXPECT_EQ(combo.GetWindowText(), QStringLiteral("CODE02"));
}

TEST_F(QuickComboTest, TheScrollBarScrollsAndTheListTakesTheMouseBack)
{
    combo.SetItems(Codes(30));
    combo.OpenList();
    ASSERT_TRUE(combo.IsListOpen());
    QScrollBar* bar = List()->verticalScrollBar();
    // The bar's size is used next to find the point to press, so it must be visible first.
    ASSERT_TRUE(WaitUntil([&] { return bar->isVisible(); }));
    // Takes the arrow to be as high as the bar is wide and goes 3 pixels above it. With the list
    // at its top, this lies below the slider, so the press scrolls down.
    const QPoint inBar(bar->width() / 2, bar->height() - bar->width() - 3);  // above the down arrow
    const QPoint inList = bar->mapTo(List(), inBar);
    combo.GetList().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, ComboAt(inList.x(), inList.y()));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(inBar), QPointF(bar->mapToGlobal(inBar)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // The press went in through the list, but the release goes to the bar itself, which is what
    // ends the scroll there.
    QApplication::sendEvent(bar, &release);
    EXPECT_TRUE(combo.IsListOpen()) << "a click on the scroll bar keeps the list";
    EXPECT_GT(combo.GetList().GetTopIndex(), 0);
    EXPECT_EQ(Window::GetCapture(), &combo.GetList()) << "the capture came back after the scroll";

    // Read back instead of assumed, since the test does not fix how far the press scrolls.
    const int top = combo.GetList().GetTopIndex();
    // The wheel delta travels in the high word; a positive 120 is one notch up. It moves the list
    // three rows, stopping at the first: from 9 to 6, from 2 to 0.
    combo.GetEdit()->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<unsigned>(120) & 0xFFFF), 0);
    EXPECT_EQ(combo.GetList().GetTopIndex(), std::max(top - 3, 0)) << "the wheel over the edit scrolls the list";
}

TEST_F(QuickComboTest, TheDropButtonOpensTheListWhenReleasedOverIt)
{
    combo.SetItems(Codes(3));
    const RECT client = combo.GetClientRect();
    // Eight pixels in from the right edge lies on the drop button; x = 20, used further on, lies
    // in the text area.
    const LPARAM button = ComboAt(client.right - 8, client.bottom / 2);
    combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, button);
    EXPECT_EQ(Window::GetCapture(), &combo);
    combo.SendMessage(WM_LBUTTONUP, 0, button);
    EXPECT_TRUE(combo.IsListOpen());
    // An open list holds the mouse itself, so it is closed before the next press on the button.
    combo.CloseList();

    combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, button);
    combo.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, ComboAt(20, client.bottom / 2));
    EXPECT_EQ(Window::GetCapture(), nullptr) << "moving off the button releases it";
    // The move already gave up the capture, so this release has no press to complete.
    combo.SendMessage(WM_LBUTTONUP, 0, ComboAt(20, client.bottom / 2));
    EXPECT_FALSE(combo.IsListOpen());
    combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, ComboAt(20, client.bottom / 2));
    combo.SendMessage(WM_LBUTTONUP, 0, ComboAt(20, client.bottom / 2));
    EXPECT_FALSE(combo.IsListOpen()) << "only the button opens the list";
}

TEST_F(QuickComboTest, ChildEditTextCopiesBetweenTheWindowAndItsEdit)
{
    combo.SetWindowText(QStringLiteral("ALF01"));
    // SetChildEditText copies from the window to its edit and GetChildEditText the other way. Both
    // give 1 when an edit was found and 0 when not, and then leave the window's text alone.
    EXPECT_EQ(SetChildEditText(&combo), 1);
    EXPECT_EQ(combo.GetEdit()->GetWindowText(), QStringLiteral("ALF01"));
    combo.GetEdit()->SetWindowText(QStringLiteral("BET02"));
    EXPECT_EQ(GetChildEditText(&combo), 1);
    EXPECT_EQ(combo.GetWindowText(), QStringLiteral("BET02"));

    TestCombo plain;
    // EnsureEdit is not called, so this combo has no edit to copy to or from.
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, RECT{10, 40, 170, 62}, &host, 1201));
    plain.SetWindowText(QStringLiteral("kept"));
    EXPECT_EQ(SetChildEditText(&plain), 0);
    EXPECT_EQ(GetChildEditText(&plain), 0);
    EXPECT_EQ(plain.GetWindowText(), QStringLiteral("kept"));
    EXPECT_EQ(SetChildEditText(&host), 1) << "the edit of a child counts for the host too";
}

TEST_F(QuickComboTest, AControlDestroyedWithItsEditFocusedLeavesNoHook)
{
    combo.SetItems(Codes(3));
    FocusEdit();
    QTest::keyClick(Line(), Qt::Key_Down);
    ASSERT_TRUE(combo.IsListOpen());
    // The hardest moment to go: the list is open, the edit has the focus and the key hook is in
    // place, and no focus change has been asked for first.
    combo.DestroyWindow();
    // Still valid to ask after the window is gone, since the object itself lives on in the
    // fixture.
    EXPECT_FALSE(combo.IsListOpen());
    std::vector<UINT> seen;
    const int outer = InstallKeyboardHook([&](UINT vk, LPARAM) {
        seen.push_back(vk);
        return true;
    });
    Edit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, RECT{10, 60, 170, 82}, &host, 7));
    QTest::keyClick(other.GetWidget(), Qt::Key_Down);
    EXPECT_EQ(seen, (std::vector<UINT>{VK_DOWN}));
    RemoveKeyboardHook(outer);
}

TEST_F(QuickComboTest, WithoutAnEditTheControlPaintsItsTextAndTheButton)
{
    TestCombo plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, RECT{10, 40, 170, 62}, &host, 1201));
    plain.m_crBack = RGB(255, 255, 0);
    // The background is given both as a colour and as a brush, here the same yellow, so it stands
    // out from the button's colours.
    plain.m_brBack = Brush(RGB(255, 255, 0));
    plain.SetWindowText(QStringLiteral("ALF01"));
    host.ShowWindow(SW_SHOW);
    const QImage shot = plain.GetWidget()->grab().toImage();
    // Both sample points depend on the layout: 30 pixels from the right is left of the button and
    // well away from the short text at the left, and 9 pixels from the right is on the button.
    EXPECT_EQ(shot.pixelColor(shot.width() - 30, shot.height() - 3), QColor(255, 255, 0)) << "the text area";
    EXPECT_NE(shot.pixelColor(shot.width() - 9, 2), QColor(255, 255, 0)) << "the drop button";
    plain.EnableWindow(FALSE);
    const QImage disabled = plain.GetWidget()->grab().toImage();
    // A disabled control takes the system's button face colour in place of its own background.
    EXPECT_EQ(disabled.pixelColor(disabled.width() - 30, disabled.height() - 3), ToQColor(GetSysColor(COLOR_BTNFACE)));
}

}  // namespace
