// The hot line over the sandbox, offscreen, under a parent of the test's own that records what the line
// posts: commanders' notices, the news stack, critical messages, Open and Dismiss, the layout, the label
// colours, the drag of the shown news, the colour-table change and a burst of news.
#include "news/tests/HotLineTestSupport.h"
#include "news/tests/NewsTestSupport.h"

#include "toolkit/ToolkitProtocol.h"
#include "toolkit/tests/UserInputSupport.h"
#include "toolkit/localisation/WideText.h"

#include "platform/ui/Dc.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/DataDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <thread>

#include <vector>

namespace hot_line_test {

namespace {

// The strip's place for the line: records the news it is asked to show.
class LineParent : public Window {
public:
    // The news id travels in LPARAM, and the handler answers 0 itself, so each request ends in the
    // vector in the order the line made it. The lambda holds this object's address, so the object
    // must stay where it is while its window lives.
    LineParent()
    {
        MapMessage(WM_TAB_SHOWNEWS, [this](WPARAM, LPARAM id) -> LRESULT {
            shown.push_back(static_cast<int>(id));
            return 0;
        });
    }
    // Nothing empties this during a test, so a size checked later counts the requests since the
    // start of the test, not since the last click.
    std::vector<int> shown;
};

// Waits without handling any post: what the library's threads apply meanwhile reaches the line only as
// the posts that wait once this returns.
bool WaitWithoutPosts(const std::function<bool()>& condition)
{
    // The steady clock does not follow changes of the system time, so the limit is a true twenty
    // seconds. When it runs out the caller gets false instead of a test that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is asked before the clock, so one that already holds returns at once without a
    // sleep.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // A plain sleep runs no event loop. Handling events here would let the line look at its
        // table after the first row, and the tests that need all rows in place first would lose
        // their point.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Both windows are measured on the screen first and the result is moved into the line's client
// area, so it can be compared with the layout's numbers wherever the parent stands.
RECT InLine(CHotLine& line, Window& child)
{
    RECT r;
    child.GetWindowRect(&r);
    line.ScreenToClient(&r);
    return r;
}

class HotLineTest : public HotLineSandboxTest {
protected:
    void SetUp() override
    {
        // The base comes first: it sets the clock, starts the sandbox, opens the session and loads
        // the scheme, all of which a line made later relies on.
        HotLineSandboxTest::SetUp();
        ASSERT_TRUE(parent.Create(QStringLiteral("TestWindow"), QStringLiteral("Hot line"), WS_OVERLAPPEDWINDOW,
                                  RECT{0, 0, 760, 120}, nullptr));
        // ShownOn asks IsWindowVisible, which for a child window also depends on its ancestors
        // being visible. With the parent hidden, the line would count as showing nothing in every
        // test.
        parent.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The order matters. The line goes before the parent whose child it is, and before the
        // sandbox it listens to; the global colour pointer is cleared before its table is freed,
        // so that it never points at a dead table.
        line.reset();
        parent.DestroyWindow();
        g_pAppColorTable = nullptr;
        colours.reset();
        HotLineSandboxTest::TearDown();
    }

    // The line made as its strip makes it: created, then moved into its place, which lays its children out.
    CHotLine& MakeLine(int width = 740)
    {
        // Settings and the clock must be in place before this call. A test that makes several
        // lines resets the old one first, because the assignment would build the new line while
        // the old one still lives.
        line = std::make_unique<CHotLine>(TheStreamRegistry());
        const int h = line->GetHeight();
        EXPECT_TRUE(line->Create(QString(), QString(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                 RECT{0, 40, 0, 40}, &parent, CHotLine::kChildId));
        // Created with an empty rectangle at (0, 40), the line gets its real size only here, with
        // the height it gave itself.
        line->MoveWindow(0, 40, width, h);
        // Waiting for the table to be in step means that the data set's own news have been dealt
        // with before a test inserts its first one.
        EXPECT_TRUE(WaitUntil([&] { return line->GetNews().IsSynchronized(); }));
        return *line;
    }
    bool WaitShown(const std::function<bool(const HotLineShown&)>& condition)
    {
        // Each try takes a fresh snapshot of the labels, so the condition sees one consistent
        // state and not values gathered over several tries. The line must exist already.
        return WaitUntil([&] { return condition(ShownOn(*line)); });
    }
    bool WaitText(const QString& text, const QString& count)
    {
        // Text and count have to match in the same snapshot, as a text may be right while the
        // count is still that of an earlier state. The line puts a blank before what it shows, so
        // callers pass " Second news" and not "Second news".
        if (WaitShown([&](const HotLineShown& s) { return s.visible && s.text == text && s.count == count; }))
            return true;
        // On a timeout the failure reports what the line really shows, its mode and its item
        // count. The false result lets the caller stop with ASSERT_TRUE.
        const HotLineShown s = ShownOn(*line);
        ADD_FAILURE() << "shown: " << s.visible << " '" << s.text.toStdString() << "' count '" << s.count.toStdString()
                      << "', mode " << line->GetMode() << ", items " << line->GetItemCount();
        return false;
    }
    // The program's colour scheme with the line's four colours told apart.
    void UseDistinctColours()
    {
        colours = std::make_unique<CAppColorTable>();
        g_pAppColorTable = colours.get();
        CColorTable::CColorsFolder* folder = colours->FindColorsFolder(CHotLine::kColorFolder);
        ASSERT_NE(folder, nullptr);
        // A COLORREF holds blue, green and red from high to low: 0x00E0F0FF is red FF, green F0,
        // blue E0. Id 2 is the background, 5 the plain text, 15 and 16 the two emphasised texts,
        // all different so that a mix-up shows.
        const std::pair<int, COLORREF> values[] = {{2, 0x00E0F0FF}, {5, 0x00101010}, {15, 0x000000C0}, {16, 0x00C00000}};
        for (const auto& [id, value] : values) {
            ASSERT_NE(folder->FindColor(id), nullptr) << id;
            folder->FindColor(id)->m_crValue = value;
        }
    }
    // What the line answers a label's colour question: the text colour and the background brush.
    std::pair<COLORREF, COLORREF> LabelColours(Window& label)
    {
        Dc dc;
        // A marker that is none of the scheme's four values: if the line leaves the text colour
        // alone, this comes back unchanged and cannot pass for a colour it chose.
        const COLORREF before = 0x00123456;
        dc.SetTextColor(before);
        // The answer to the message is a brush pointer carried in an integer. Null or an invalid
        // brush becomes COLORREF(-1), which stands for "no background given".
        const auto* brush = reinterpret_cast<const Brush*>(
            line->SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc), label.GetSafeHwnd().ToParam()));
        return {dc.GetTextColor(), brush && brush->IsValid() ? brush->Color() : COLORREF(-1)};
    }

    LineParent parent;
    // Null until MakeLine runs; WaitShown, WaitText and LabelColours all use it without a check.
    std::unique_ptr<CHotLine> line;
    // Empty unless UseDistinctColours is called. It owns the table that the global pointer refers
    // to.
    std::unique_ptr<CAppColorTable> colours;
};

// --- commanders' messages

TEST_F(HotLineTest, TwoNoticesShowTheNewerWithCountTwoAndDismissShowsTheOlder)
{
    MakeLine();
    EXPECT_FALSE(ShownOn(*line).visible) << "with nothing waiting no button and no label shows";
    SendNotice("Market closes at 16:00");
    SendNotice("Trading halted in NWND");
    ASSERT_TRUE(WaitText(QStringLiteral(" Trading halted in NWND"), QStringLiteral("2")));
    const HotLineShown shown = ShownOn(*line);
    EXPECT_EQ(shown.open, QStringLiteral("Admin"));
    // A notice carries only its text; the time shown is the 10:30 at which the fixture's clock
    // stands.
    EXPECT_EQ(shown.time, QStringLiteral("14/12/26 10:30"));
    // The mode is 1 while a commanders' message is shown and 0 once nothing waits, as the end of
    // the test checks.
    EXPECT_EQ(line->GetMode(), 1);
    EXPECT_TRUE(line->IsEmphasized());

    user_input::ClickButton(&line->GetDismissButton());
    ASSERT_TRUE(WaitText(QStringLiteral(" Market closes at 16:00"), QStringLiteral("1")));
    user_input::ClickButton(&line->GetOpenButton());
    ASSERT_TRUE(WaitShown([](const HotLineShown& s) { return !s.visible; }));
    // A request to the parent may still wait as a post. Without handling the posts first, the
    // check for an empty list could pass merely because it came too early.
    Settle();
    EXPECT_EQ(line->GetMode(), 0);
    EXPECT_TRUE(parent.shown.empty()) << "Open on a commanders' message only takes it off";
}

TEST_F(HotLineTest, ANoticeIsReadInTheCodePageOfTheLanguageAndABodyThatDoesNotParseIsDropped)
{
    MakeLine();
    // All six bytes lie above 0x7F, where the meaning of a byte depends on the code page; plain
    // ASCII would read the same in both and prove nothing.
    const std::string kazakh = "\xC0\xF1\xF2\xE0\xED\xE0";
    // KKZ has a conversion of its own, while RUS and an empty code share the general one. An empty
    // code also does not stay empty: after the notice is read it is ENG.
    const struct {
        const char* language;
        QString text;
        const char* languageAfter;
    } cases[] = {
        {"KKZ", QString::fromStdU16String(ConvertCp1253ToWide(kazakh)), "KKZ"},
        {"RUS", ConvertToWide(kazakh.c_str(), 0), "RUS"},
        {"", ConvertToWide(kazakh.c_str(), 0), "ENG"},
    };
    ASSERT_NE(cases[0].text, cases[1].text) << "the two code pages read these bytes differently";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        CurrentLanguageCode = QString::fromLatin1(c.language);
        // The same line serves all rounds and its stack keeps growing, so each round measures
        // against the size it started with.
        const std::size_t before = line->GetAdminStack().size();
        // No terminating zero: not a text the layout "c" can read.
        Exchange().SendCommandersNotice(kHotLineClient, "no end");
        // The good notice follows the bad one, so its arrival gives the test something to wait
        // for; a size of exactly one more then shows that the bad one left no entry.
        SendNotice(kazakh);
        ASSERT_TRUE(WaitUntil([&] { return line->GetAdminStack().size() > before; }));
        Settle();
        EXPECT_EQ(line->GetAdminStack().size(), before + 1) << "the body without its end is dropped";
        EXPECT_EQ(line->GetAdminStack().front().text, c.text);
        EXPECT_EQ(CurrentLanguageCode.Get(), QString::fromLatin1(c.languageAfter));
    }
}

// --- the news stack

TEST_F(HotLineTest, TheNewsStackKeepsTheNewestOnlyEveryNewsOrNoneAndWritesItsSettingsBack)
{
    // StackNews 1 keeps the newest news alone, 2 and above keep every one (2 is no limit: the
    // burst test holds 200 rows with it), 0 and below keep none. A StackAdmin below 1 is raised to
    // 1, so 0 and -4 both come back as 1, while 3 stays.
    const struct {
        int stackNews;
        int stackAdmin;
        std::vector<int> waiting;  // of the two news, by order of arrival
        int stackAdminAfter;
    } cases[] = {
        {1, 0, {1}, 1},
        {2, -4, {1, 0}, 1},
        {5, 3, {1, 0}, 3},
        {0, 1, {}, 1},
        {-1, 1, {}, 1},
    };
    // Each round moves on an hour. The first line starts at 10:30 and gets news of 11:00 and
    // 11:01; the second starts at 11:30, so those two are too old for it and only the news of
    // 12:00 and 12:01 count.
    int hour = 11;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stackNews);
        // The news of earlier rounds are older than this line.
        HotLineNow() = Moment{2026, 12, 14, static_cast<std::uint8_t>(hour - 1), 30, 0, 0};
        WriteSetting("StackNews", c.stackNews);
        WriteSetting("StackAdmin", c.stackAdmin);
        MakeLine();
        EXPECT_EQ(ReadSetting("StackNews"), c.stackNews);
        // The profile is read again after the line is made, which shows that the corrected value
        // was stored and not just used in memory.
        EXPECT_EQ(ReadSetting("StackAdmin"), c.stackAdminAfter);
        EXPECT_EQ(line->GetStackAdmin(), c.stackAdminAfter);
        const std::string first = "2026/12/14 " + std::to_string(hour) + ":00:00.00";
        const std::string second = "2026/12/14 " + std::to_string(hour) + ":01:00.00";
        const std::uint32_t ids[] = {InsertNews("WIRE", "First news", "0", first.c_str()),
                                     InsertNews("WIRE", "Second news", "0", second.c_str())};
        std::vector<int> expected;
        // The indices refer to the order of insertion, but the rows stand newest first: {1, 0}
        // means "Second news" before "First news".
        for (int i : c.waiting)
            expected.push_back(static_cast<int>(ids[i]));
        const QString count = expected.empty() ? QString() : QString::number(expected.size());
        // With nothing expected there is no text to wait for, and WaitText would run into its
        // timeout.
        if (!expected.empty()) {
            ASSERT_TRUE(WaitText(QStringLiteral(" Second news"), count));
        }
        Settle();
        std::vector<int> rows;
        for (const CNewsItem& r : line->GetNews().Rows())
            rows.push_back(r.id);
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(ShownOn(*line).visible, !expected.empty());
        line.reset();
        ++hour;
    }
}

TEST_F(HotLineTest, ANewsDatedAtTheLinesCreationIsNeverShown)
{
    // The line starts at 10:30:00.00. A news of that very moment is left out and one dated a
    // hundredth of a second later is taken, so the limit itself is excluded.
    MakeLine();
    InsertNews("WIRE", "At the start", "0", "2026/12/14 10:30:00.00");
    const std::uint32_t later = InsertNews("WIRE", "Just after", "0", "2026/12/14 10:30:00.01");
    ASSERT_TRUE(WaitText(QStringLiteral(" Just after"), QStringLiteral("1")));
    EXPECT_EQ(line->GetNews().GetItemId(0), static_cast<int>(later));
    EXPECT_EQ(line->GetNews().GetCount(), 1);
}

// --- critical messages

TEST_F(HotLineTest, AnAdministratorNewsPopsUpAndDoesNotStayOnTheLine)
{
    // With StackNews 1 the administrator's news pushes the ordinary one out on arrival and then
    // leaves the line itself, so nothing remains. With 2 the ordinary news is still there and
    // shows again.
    const struct {
        int stackNews;
        bool plainStays;
    } cases[] = {{1, false}, {2, true}};
    int hour = 11;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stackNews);
        HotLineNow() = Moment{2026, 12, 14, static_cast<std::uint8_t>(hour - 1), 30, 0, 0};
        WriteSetting("StackNews", c.stackNews);
        MakeLine();
        const std::string plainAt = "2026/12/14 " + std::to_string(hour) + ":00:00.00";
        const std::string adminAt = "2026/12/14 " + std::to_string(hour) + ":05:00.00";
        InsertNews("WIRE", "Ordinary news", "0", plainAt.c_str());
        ASSERT_TRUE(WaitText(QStringLiteral(" Ordinary news"), QStringLiteral("1")));
        {
            // The recorder must exist before the insert, as it takes the message box in place of
            // the user; without it a real box would open and wait to be closed.
            BoxRecorder boxes;
            InsertNews("QVL", "!KVZ!Trading halted", "1", adminAt.c_str());
            ASSERT_TRUE(WaitUntil([&] { return !boxes.boxes.empty(); }));
            Settle();
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("Critical Message"));
            // The box gets the date and time in brackets, two blanks and the subject without its
            // "!KVZ!" mark: in the first round "(14/12/26 11:05:00)  Trading halted".
            EXPECT_EQ(boxes.boxes[0].text,
                      QStringLiteral("(14/12/26 %1:05:00)  Trading halted").arg(hour));
            EXPECT_EQ(boxes.boxes[0].type & MB_ICONMASK, UINT(MB_ICONWARNING));
        }
        if (c.plainStays) {
            EXPECT_TRUE(WaitText(QStringLiteral(" Ordinary news"), QStringLiteral("1")));
        } else {
            EXPECT_TRUE(WaitShown([](const HotLineShown& s) { return !s.visible; }))
                << "with StackNews 1 its arrival already removed the waiting news";
        }
        EXPECT_EQ(line->GetNews().GetCount(), c.plainStays ? 1 : 0);
        line.reset();
        ++hour;
    }
}

TEST_F(HotLineTest, AnAdministratorNewsBehindANewerNewsWaitsAsAnOrdinaryNewsUntilItIsTheNewest)
{
    MakeLine();
    BoxRecorder boxes;
    std::uint32_t admin = 0;
    {
        // The inner braces end the batch before the wait below, which needs both rows in the
        // table.
        SandboxExchange::Batch batch(Exchange());
        admin = InsertNews("QVL", "!KVZ!Settlement delayed", "1", "2026/12/14 11:00:00.00");
        InsertNews("WIRE", "Newer news", "0", "2026/12/14 11:01:00.00");
    }
    // Both rows are in before the line looks at them.
    ASSERT_TRUE(WaitWithoutPosts([&] { return line->GetNews().GetCount() == 2; }));
    ASSERT_TRUE(WaitText(QStringLiteral(" Newer news"), QStringLiteral("2")));
    Settle();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_GE(line->GetNews().FindIndexById(static_cast<int>(admin)), 0);

    // Taking off the news of 11:01 makes the one of 11:00 the newest. Only now does it pop up, and
    // it leaves the line empty behind it.
    user_input::ClickButton(&line->GetDismissButton());
    ASSERT_TRUE(WaitUntil([&] { return !boxes.boxes.empty(); }));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("(14/12/26 11:00:00)  Settlement delayed"));
    EXPECT_TRUE(WaitShown([](const HotLineShown& s) { return !s.visible; }));
}

TEST_F(HotLineTest, TheCriticalMessageBoxShowsTheSubjectAsPlainText)
{
    MakeLine();
    QString shownText;
    // Starts as AutoText, the value under which Qt would render the tags, so PlainText can only
    // have been read from the box.
    Qt::TextFormat format = Qt::AutoText;
    bool found = false;
    // No hook answers: the real box comes up and is read, photographed and closed from inside its loop.
    const std::function<void()> closeBox = [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            found = true;
            shownText = box->text();
            format = box->textFormat();
            SaveScreenshot(box, QStringLiteral("critical-message.png"));
            user_input::ClickButton(box->button(QMessageBox::Ok));
            return;
        }
        // No box yet, so look again in 20 ms. The timers also fire inside the box's own modal
        // loop, which is the only place from which this test can close it.
        QTimer::singleShot(20, closeBox);
    };
    // Armed before the insert, because the code that opens the box does not return until the box
    // is closed.
    QTimer::singleShot(20, closeBox);
    InsertNews("QVL", "!KVZ!<b>Halt</b> in <i>NWND</i> & co", "1");
    ASSERT_TRUE(WaitUntil([&] { return found; }));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shownText, QStringLiteral("(14/12/26 11:00:00)  <b>Halt</b> in <i>NWND</i> & co"));
}

// --- Open and Dismiss

TEST_F(HotLineTest, OpenAsksTheParentToShowTheNewsAndDismissOnlyTakesItOff)
{
    WriteSetting("StackNews", 2);
    MakeLine();
    const std::uint32_t first = InsertNews("WIRE", "First", "0", "2026/12/14 11:00:00.00");
    const std::uint32_t second = InsertNews("WIRE", "Second", "0", "2026/12/14 11:01:00.00");
    ASSERT_TRUE(WaitText(QStringLiteral(" Second"), QStringLiteral("2")));
    EXPECT_EQ(ShownOn(*line).open, QStringLiteral("WIRE"));
    EXPECT_EQ(ShownOn(*line).time, QStringLiteral("14/12/26 11:01"));

    user_input::ClickButton(&line->GetOpenButton());
    ASSERT_TRUE(WaitText(QStringLiteral(" First"), QStringLiteral("1")));
    Settle();
    // Only the news that Open took is asked for; "First", which merely moved up into its place, is
    // not.
    EXPECT_EQ(parent.shown, std::vector<int>{static_cast<int>(second)});
    EXPECT_EQ(line->GetNews().FindIndexById(static_cast<int>(second)), -1);

    user_input::ClickButton(&line->GetDismissButton());
    ASSERT_TRUE(WaitShown([](const HotLineShown& s) { return !s.visible; }));
    Settle();
    EXPECT_EQ(parent.shown.size(), 1u) << "Dismiss shows nothing";
    EXPECT_EQ(line->GetNews().FindIndexById(static_cast<int>(first)), -1);
    EXPECT_FALSE(line->GetOpenButton().IsWindowVisible()) << "with nothing waiting no Open is shown";
    line->TakeCurrent(true);  // nor does Open itself, which no click can give now
    Settle();
    EXPECT_EQ(parent.shown.size(), 1u) << "with nothing waiting Open does nothing";
}

// --- layout, colours, drag

TEST_F(HotLineTest, TheChildrenTakeTheirPlacesAtEveryWidth)
{
    MakeLine();
    const int h = line->GetHeight();
    // The high word of the dialog base units is the height of a dialog character in pixels; the
    // line adds two to it.
    const auto unit = static_cast<int>((static_cast<std::uint32_t>(GetDialogBaseUnits()) >> 16) & 0xFFFF) + 2;
    EXPECT_EQ(h, unit);
    for (const int cx : {520, 900}) {
        SCOPED_TRACE(cx);
        line->MoveWindow(0, 40, cx, h);
        Settle();
        // With a height of 18 and a width of 520, for example, the text runs from 126 to 406, Open
        // from 412 to 498 and Dismiss from 502 to 520. Only the text label grows with the width;
        // the buttons keep their size and follow the right edge.
        const struct {
            Window* child;
            RECT place;
        } cases[] = {
            {&line->GetCountLabel(), {0, 2, 2 * h, h}},
            {&line->GetTimeLabel(), {2 * h, 2, 7 * h, h}},
            {&line->GetTextLabel(), {7 * h, 2, cx - 6 * h - 6, h}},
            {&line->GetOpenButton(), {cx - 6 * h, 2, cx - h - 4, h}},
            {&line->GetDismissButton(), {cx - h, 2, cx, h}},
        };
        for (const auto& c : cases) {
            const RECT r = InLine(*line, *c.child);
            EXPECT_EQ(r.left, c.place.left) << c.child->GetDlgCtrlID();
            EXPECT_EQ(r.top, c.place.top) << c.child->GetDlgCtrlID();
            EXPECT_EQ(r.right, c.place.right) << c.child->GetDlgCtrlID();
            EXPECT_EQ(r.bottom, c.place.bottom) << c.child->GetDlgCtrlID();
        }
    }
}

TEST_F(HotLineTest, TheLabelsTakeTheColourOfWhatTheLineShows)
{
    UseDistinctColours();
    // Each news replaces the one before it, so the count is 1 in every round.
    WriteSetting("StackNews", 1);
    MakeLine();
    const COLORREF bk = GetAppColor(CHotLine::kColorFolder, 2);
    const COLORREF text = GetAppColor(CHotLine::kColorFolder, 5);
    const COLORREF active = GetAppColor(CHotLine::kColorFolder, 15);
    const COLORREF activeNotSys = GetAppColor(CHotLine::kColorFolder, 16);
    // The first case has the source and priority of a critical message but no "!KVZ!" mark in its
    // subject, so it stays on the line and pops up no box.
    const struct {
        const char* what;
        const char* source;
        const char* priority;
        COLORREF colour;
    } cases[] = {
        {"QVL priority news", "QVL", "1", active},
        {"other priority news", "WIRE", "1", activeNotSys},
        {"plain news", "QVL", "0", text},
    };
    int minute = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The minute is a single digit behind a fixed zero: 11:00, 11:01, 11:02. Each news is
        // later than the last and therefore the one shown.
        const std::string at = "2026/12/14 11:0" + std::to_string(minute) + ":00.00";
        ++minute;
        InsertNews(c.source, c.what, c.priority, at.c_str());
        ASSERT_TRUE(WaitText(QStringLiteral(" ") + QString::fromLatin1(c.what), QStringLiteral("1")));
        for (Window* label : {static_cast<Window*>(&line->GetTextLabel()), static_cast<Window*>(&line->GetTimeLabel())})
            EXPECT_EQ(LabelColours(*label), std::make_pair(c.colour, bk));
        EXPECT_EQ(LabelColours(line->GetCountLabel()).second, COLORREF(-1)) << "the count keeps its own colours";
    }
    // A commanders' message is emphasised; its colour follows the news last shown (plain, from QVL).
    SendNotice("Admin message");
    // The count adds both kinds: one commanders' message and one waiting news.
    ASSERT_TRUE(WaitText(QStringLiteral(" Admin message"), QStringLiteral("2")));
    EXPECT_EQ(LabelColours(line->GetTextLabel()), std::make_pair(active, bk));
}

TEST_F(HotLineTest, PressingTheLineDragsTheShownNewsAsANewsRecordSet)
{
    news_test::DragRecorder drags;
    MakeLine();
    const std::uint32_t id = InsertNews("WIRE", "Dragged news");
    ASSERT_TRUE(WaitText(QStringLiteral(" Dragged news"), QStringLiteral("1")));
    // The labels begin two pixels down, so a point in row 0 falls on the line itself and not on a
    // child.
    QTest::mousePress(line->GetWidget(), Qt::LeftButton, {}, QPoint(1, 0));
    ASSERT_EQ(drags.drags.size(), 1u);
    CDataDriver records(drags.drags[0]);
    EXPECT_EQ(records.TableName(), QStringLiteral("News"));
    const int column = records.FindColumn(QStringLiteral("id"));
    ASSERT_GE(column, 0);
    std::int32_t dragged = 0;
    records.GetInt(0, column, dragged);
    EXPECT_EQ(dragged, static_cast<int>(id));

    SendNotice("Admin message");
    ASSERT_TRUE(WaitText(QStringLiteral(" Admin message"), QStringLiteral("2")));
    QTest::mousePress(line->GetWidget(), Qt::LeftButton, {}, QPoint(1, 0));
    EXPECT_EQ(drags.drags.size(), 1u) << "a commanders' message is not dragged";
}

TEST_F(HotLineTest, AfterAColourTableChangeTheLabelsAreDrawnInTheNewColours)
{
    UseDistinctColours();
    MakeLine();
    InsertNews("WIRE", "Plain news");
    ASSERT_TRUE(WaitText(QStringLiteral(" Plain news"), QStringLiteral("1")));
    Settle();
    CColorTable::CColorsFolder* folder = colours->FindColorsFolder(CHotLine::kColorFolder);
    // The colour is changed inside the table the line already uses. 0x0000A000 is green A0 with no
    // red or blue, the QColor(0, 0xA0, 0) expected below.
    folder->FindColor(5)->m_crValue = 0x0000A000;
    line->SendMessage(WM_FE_SETTINGSCHANGED, kColorTableChanged, 0);
    // grab() paints the label at once, so its palette is read after a paint with the new colours
    // and not before one.
    QWidget* label = line->GetTextLabel().GetWidget();
    (void)label->grab();
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0xA0, 0));
}

// --- a burst

TEST_F(HotLineTest, ABurstOfNewsThatArrivesBeforeTheLineLooksCostsOneUpdate)
{
    WriteSetting("StackNews", 2);
    MakeLine();
    // Updates left over from the start are handled first, so that they do not count against the
    // burst.
    Settle();
    const std::uint64_t before = line->GetUpdatesHandled();
    {
        SandboxExchange::Batch batch(Exchange());
        for (int i = 0; i < 200; ++i) {
            // Adding ten keeps minutes and seconds at two digits: from 11:10:10 for i = 0 to
            // 11:13:59 for i = 199. Some moments occur twice, as for i = 0 and i = 50, yet each
            // news remains a row of its own.
            const std::string at = "2026/12/14 11:" + std::to_string(10 + i / 60) + ":" + std::to_string(10 + i % 50) + ".00";
            InsertNews("WIRE", "Burst news", "0", at.c_str());
        }
    }
    ASSERT_TRUE(WaitWithoutPosts([&] { return line->GetNews().GetCount() == 200; }));
    ASSERT_TRUE(WaitText(QStringLiteral(" Burst news"), QStringLiteral("200")));
    Settle();
    // Two hundred rows, one update; the replication's end may come after the line looked: one more.
    EXPECT_LE(line->GetUpdatesHandled() - before, 2u);
}

TEST_F(HotLineTest, ADestroyedLineLeavesTheTableAndTheLinkAlone)
{
    MakeLine();
    EXPECT_EQ(line->GetNews().ListenerCount(), 1u);
    // Only the window goes; the object stays, so its table and its stack can still be asked below.
    line->DestroyWindow();
    EXPECT_EQ(line->GetNews().ListenerCount(), 0u);
    SendNotice("After the line");
    InsertNews("WIRE", "After the line");
    Settle();
    EXPECT_TRUE(line->GetAdminStack().empty());
}

}  // namespace

}  // namespace hot_line_test
