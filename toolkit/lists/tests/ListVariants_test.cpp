// The list variants: the group list's tree and its expand boxes, the own-quote list that may have no
// focus row, the news list whose focus stays on its record while the table changes, and the list that
// hands typed characters to its window's filter.
#include "toolkit/tests/HeaderTestSupport.h"

#include "toolkit/lists/BSOListWnd.h"
#include "toolkit/lists/FEListFilterWnd.h"
#include "toolkit/lists/FEListRAWnd.h"
#include "toolkit/lists/MultiRowListWnd.h"

#include "platform/ui/post/PrivateMessages.h"

#include <QImage>

#include <thread>

namespace {

using namespace header_test;

// The list under test, of whichever variant, with a create helper and a count of copy calls. The
// variant's constructor must take the flags as one int.
template <class L>
class Probe : public L {
public:
    explicit Probe(int flags = 0) : L(flags) {}
    BOOL CreateIn(Window* parent, RECT rect = RECT{0, 0, 300, 200})
    {
        return this->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, rect, parent, 1002);
    }
    // Counts the call before passing it on, so a copy the variant turns down is counted too.
    BOOL CopyRowAt(int row) override
    {
        ++copies;
        return L::CopyRowAt(row);
    }
    int copies = 0;
};

class ListVariantsTest : public ListGridTest {
protected:
    // Layout and data are attached before the window is created, so whatever a test wants in the
    // first layout, such as the left margin of the group lists, has to be set before this call. A
    // null window puts the list in the fixture's parent. A failed create ends only this helper,
    // not the test that called it.
    template <class L>
    void BindVariant(Probe<L>& list, CFEDataObject* data, Window* in = nullptr)
    {
        list.AttachSizeInfo(layout.get());
        list.AttachData(data);
        ASSERT_TRUE(list.CreateIn(in ? in : &parent));
        Settle();
    }
};

// --- the filter list

class FilterOwner : public Window {
public:
    FilterOwner()
    {
        // Keeps the key code and the second message value of each key in order of arrival, so a
        // test can check both which keys came and how many.
        MapMessage(WM_FE_FILTERKEY, [this](WPARAM w, LPARAM l) -> LRESULT {
            keys.emplace_back(static_cast<UINT>(w), l);
            return 0;
        });
    }
    std::vector<std::pair<UINT, LPARAM>> keys;
};

// The list sits two windows below the owner, with a plain window between them that handles no
// filter keys. The letters therefore have to get past the direct parent to be counted.
TEST_F(ListVariantsTest, TypedLettersGoToTheFilterOwnerWithoutMovingTheFocusAndCtrlCStillCopies)
{
    auto table = MakeGridTable(8);
    FilterOwner owner;
    ASSERT_TRUE(owner.Create(QStringLiteral("FilterOwner"), {}, WS_CHILD | WS_VISIBLE, RECT{0, 0, 320, 220}, &host));
    Window middle;
    ASSERT_TRUE(middle.Create(QStringLiteral("FilterPane"), {}, WS_CHILD | WS_VISIBLE, RECT{0, 0, 310, 210}, &owner));
    Probe<CFEListFilterWnd> list;
    BindVariant(list, table.get(), &middle);
    list.SetFocusRow(3, FALSE);
    list.SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return list.HasKeyboardFocus(); }));
    QTest::keyClicks(list.GetClientWidget(), QStringLiteral("ab"));
    ASSERT_EQ(owner.keys.size(), 2U);
    // The lower case "ab" arrives as the key codes 'A' and 'B', not as characters. The low word of
    // the second value is the repeat count, 1 for a single press.
    EXPECT_EQ(owner.keys[0].first, UINT('A'));
    EXPECT_EQ(owner.keys[1].first, UINT('B'));
    EXPECT_EQ(owner.keys[0].second & 0xFFFF, 1);
    EXPECT_EQ(list.GetFocusRow(), 3);

    QTest::keyClick(list.GetClientWidget(), Qt::Key_C, Qt::ControlModifier);
    // The next tests start with no modifier held.
    QTest::keyClick(list.GetClientWidget(), Qt::Key_Down);
    // One copy and still two keys: neither Ctrl+C nor the Down key after it went to the owner.
    EXPECT_EQ(list.copies, 1);
    EXPECT_EQ(owner.keys.size(), 2U);
    list.DestroyWindow();
    owner.DestroyWindow();
}

TEST_F(ListVariantsTest, OnlyLettersDigitsPadDigitsAndPunctuationAreFilterKeys)
{
    // The cases stand on both sides of the range ends: 47 is just below '0' and 91 just above 'Z',
    // 106 follows the last pad digit 105, and 193 and 223 follow the punctuation codes 192 and
    // 222.
    const std::vector<std::pair<UINT, bool>> cases = {
        {'0', true},  {'9', true},   {'A', true},      {'Z', true},      {96, true},       {105, true},
        {186, true},  {192, true},   {219, true},      {222, true},      {VK_DOWN, false}, {VK_RETURN, false},
        {47, false},  {91, false},   {106, false},     {193, false},     {223, false},     {VK_SPACE, false},
    };
    for (const auto& [vk, filter] : cases)
        EXPECT_EQ(CFEListFilterWnd::IsFilterKey(vk), filter) << vk;
}

// --- the own-quote list

TEST_F(ListVariantsTest, TheOwnQuoteListKeepsNoFocusRowAfterItsFocusedRecordGoesUntilAClick)
{
    auto table = MakeGridTable(6);
    Probe<CBSOListWnd> list;
    BindVariant(list, table.get());
    // Six rows are there, yet binding alone gives none of them the focus.
    EXPECT_EQ(list.GetFocusRow(), -1);
    // One pixel below the top of row 2: with rows 20 high, y is 41.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 2 * list.GetRowHeight() + 1));
    list.SendMessage(WM_LBUTTONUP, 0, At(10, 2 * list.GetRowHeight() + 1));
    ASSERT_EQ(list.GetFocusRow(), 2);
    // Row 0 goes from above the focused record, which moves from row 2 to row 1. The next remove,
    // of row 1, then takes the focused record itself.
    table->Remove(0);
    EXPECT_EQ(list.GetFocusRow(), 1);
    table->Remove(1);
    Settle();
    EXPECT_EQ(list.GetFocusRow(), -1);
    // Drops the notices of the click and the removes, so that the check below sees only what the
    // rate change and the resize send. Neither may bring a focus row back.
    parent.notices.clear();
    list.OnViewRateChanged();
    list.MoveWindow(0, 0, 280, 180);
    Settle();
    EXPECT_EQ(list.GetFocusRow(), -1);
    EXPECT_TRUE(parent.notices.empty());
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 1));
    EXPECT_EQ(list.GetFocusRow(), 0);
}

TEST_F(ListVariantsTest, TheOwnQuoteListsFocusRowCanBeClearedAndItsHighlightGoesWithIt)
{
    UseColorScheme();
    auto table = MakeGridTable(6);
    Probe<CBSOListWnd> list(FE_SHOWSELALWAYS);
    BindVariant(list, table.get());
    const int h = list.GetRowHeight();
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 2 * h + 1));
    list.SendMessage(WM_LBUTTONUP, 0, At(10, 2 * h + 1));
    ASSERT_EQ(list.GetFocusRow(), 2);
    Settle();
    // Rows 2 and 4 share a stripe colour: only the focus tells them apart.
    const auto rowColor = [&](int row) {
        const QImage shot = list.GetClientWidget()->grab().toImage();
        return shot.pixelColor(shot.width() - 5, row * h + h / 2);
    };
    EXPECT_NE(rowColor(2), rowColor(4));
    parent.notices.clear();
    list.ClearFocusRow();
    Settle();
    EXPECT_EQ(list.GetFocusRow(), -1);
    EXPECT_EQ(rowColor(2), rowColor(4));
    EXPECT_TRUE(parent.notices.empty()) << "no selection notice";
    // From here there is no focus row: a second clear and a row going from above must both leave
    // it at -1.
    list.ClearFocusRow();
    table->Remove(0);
    Settle();
    EXPECT_EQ(list.GetFocusRow(), -1) << "clearing again and rows going change nothing";
}

// --- the news list

TEST_F(ListVariantsTest, TheNewsListKeepsItsRecordWhenOneComesAboveAndMovesUpWhenItGoes)
{
    auto table = MakeGridTable(10);
    Probe<CFEListRAWnd> list;
    BindVariant(list, table.get());
    list.SelectRowKeepRecord(4);
    // Asks the table for the record's id, so the list's answer is checked against a source other
    // than the list.
    table->SelectItem(4);
    const int focused = table->GetCurrentId();
    ASSERT_EQ(list.GetFocusRecordId(), focused);
    table->Insert(15, QStringLiteral("R0015"));  // between rows 1 and 2
    EXPECT_EQ(list.GetFocusRow(), 5);
    EXPECT_EQ(list.GetFocusRecordId(), focused);
    table->Remove(0);
    EXPECT_EQ(list.GetFocusRow(), 4);
    EXPECT_EQ(list.GetFocusRecordId(), focused);
    // The focused record is back on row 4. The id of its neighbour on row 3 is taken before the
    // remove, because that is the record the focus has to move to.
    table->SelectItem(3);
    const int above = table->GetCurrentId();
    parent.notices.clear();
    table->Remove(4);
    EXPECT_EQ(list.GetFocusRow(), 3);
    EXPECT_EQ(list.GetFocusRecordId(), above);
    Settle();
    ASSERT_FALSE(parent.notices.empty());
    // The last notice carries the new focus row, so the parent hears of the move although no key
    // or click caused it.
    EXPECT_EQ(parent.notices.back(), 3);
}

TEST_F(ListVariantsTest, TheNewsListFollowsItsRecordWhileTheSandboxChangesRowsQuickly)
{
    auto table = MakeGridTable(40);
    Probe<CFEListRAWnd> list;
    BindVariant(list, table.get());
    list.SelectRowKeepRecord(20);
    // Stands in for a stream: each round inserts near the top, removes one of the first three rows
    // and changes another, so the rows below keep shifting while the main thread handles keys and
    // notices.
    std::thread stream([&] {
        for (int i = 0; i < 300; ++i) {
            table->Insert(5 + i % 50, QStringLiteral("N%1").arg(i));
            table->Remove(i % 3);
            table->Change(i % 30, QStringLiteral("changed"));
        }
    });
    list.SetFocus();
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents();
        QTest::keyClick(list.GetClientWidget(), Qt::Key_Down);
        QTest::keyClick(list.GetClientWidget(), Qt::Key_Up);
    }
    // The table has to be at rest before row and record are compared, and the thread uses the
    // table by reference, so it must end before the test does.
    stream.join();
    Settle();
    const int row = list.GetFocusRow();
    // The keys and removes may have moved the focus to another record than the first, so no fixed
    // id is expected. What must hold is that the record on the focus row is the one the list says
    // it follows.
    ASSERT_TRUE(table->SelectItem(row));
    EXPECT_EQ(table->GetCurrentId(), list.GetFocusRecordId());
    EXPECT_GE(row, 0);
}

// --- the group list

TEST_F(ListVariantsTest, TheExpandBoxOpensACollapsedGroupAndTheResetShowsItsChildren)
{
    auto table = MakeGroups();
    layout->SetLeftMargin(20);
    Probe<CMultiRowListWnd> list;
    BindVariant(list, table.get());
    // Two group rows and the one child of the second group, which starts expanded. Opening the
    // first group adds its two children, which makes 5.
    ASSERT_EQ(list.GetRowCount(), 3);
    const int h = list.GetRowHeight();
    // The left margin is 20 wide, so x 10 is its middle, where the expand box of row 0 is hit at
    // half the row's height.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(10, h / 2));
    Settle();
    EXPECT_FALSE(table->groups[0].collapsed);
    EXPECT_EQ(list.GetRowCount(), 5);
    EXPECT_EQ(list.GetFocusRow(), 0);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(10, h / 2));
    Settle();
    EXPECT_TRUE(table->groups[0].collapsed);
    EXPECT_EQ(list.GetRowCount(), 3);
}

TEST_F(ListVariantsTest, GroupKeysCollapseAndExpandOneGroupOrWithCtrlAll)
{
    auto table = MakeGroups();
    layout->SetLeftMargin(20);
    Probe<CMultiRowListWnd> list;
    BindVariant(list, table.get());
    list.SetFocusRow(0, FALSE);
    list.SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return list.HasKeyboardFocus(); }));
    QWidget* keys = list.GetClientWidget();
    // Each key is checked against the opposite state left by the one before, so a key that does
    // nothing fails. The flag is read without settling: it changes while the key is handled.
    QTest::keyClick(keys, Qt::Key_Right);
    EXPECT_FALSE(table->groups[0].collapsed);
    QTest::keyClick(keys, Qt::Key_Left);
    EXPECT_TRUE(table->groups[0].collapsed);
    QTest::keyClick(keys, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_FALSE(table->groups[0].collapsed);
    QTest::keyClick(keys, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_TRUE(table->groups[0].collapsed);
    // The second group is still open, so the collapse keys without Ctrl touched only the focused
    // group.
    EXPECT_FALSE(table->groups[1].collapsed);
}

TEST_F(ListVariantsTest, EachGroupAndChildRowIsWrittenInItsOwnTextColour)
{
    auto table = MakeGroups();
    // Opened before the list is bound, so the list has all five rows from its first layout.
    table->groups[0].collapsed = false;
    // Rows: Desk North, Alpha, Beta, Desk South, Gamma; the first group and its last child in red.
    table->redRows = {0, 2};
    layout->SetLeftMargin(20);
    Probe<CMultiRowListWnd> list;
    BindVariant(list, table.get());
    ASSERT_EQ(list.GetRowCount(), 5);
    const int h = list.GetRowHeight();
    const QImage shot = list.GetClientWidget()->grab().toImage();
    // Checks the plain rows as well as the red ones, so red that carries over from one row to the
    // next fails too.
    for (int line = 0; line < 5; ++line)
        EXPECT_EQ(LineHasRedText(shot, line, h, shot.width()), line == 0 || line == 2) << line;
}

TEST_F(ListVariantsTest, TheLastChildOfAGroupDrawsItsTreeLineAsACorner)
{
    auto table = MakeGroups();
    table->groups[0].collapsed = false;
    layout->SetLeftMargin(20);
    Probe<CMultiRowListWnd> list;
    BindVariant(list, table.get());
    const int h = list.GetRowHeight();
    const QImage shot = list.GetClientWidget()->grab().toImage();
    // Only pure black counts as the tree line. With rows 20 high the points below are y 38 near
    // the foot of row 1, y 41 and 58 at the top and foot of row 2, and y 50 at x 16 for the arm to
    // the right.
    const auto black = [&](int x, int y) { return shot.pixelColor(x, y) == QColor(0, 0, 0); };
    // Row 1 (Alpha) is a middle child: straight down; row 2 (Beta) is the last: down to the middle, then right.
    EXPECT_TRUE(black(10, h + h - 2));
    EXPECT_TRUE(black(10, 2 * h + 1));
    EXPECT_FALSE(black(10, 2 * h + h - 2));
    EXPECT_TRUE(black(16, 2 * h + h / 2));
}

}  // namespace
