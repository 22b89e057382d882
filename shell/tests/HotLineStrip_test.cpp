// The hot line at the foot of the upper tab strip over the sandbox, offscreen: news arriving live and
// commanders' notices, Open bringing up the News tab on that news, and the pictures of the line.
#include "news/NewsWnd.h"
#include "news/tests/HotLineTestSupport.h"
#include "shell/panes/TabUpWnd.h"
#include "toolkit/tests/UserInputSupport.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "platform/ui/WinDefs.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/WholeTable.h"

namespace hot_line_test {

namespace {

// Runs a real tab strip in a host window against the sandbox exchange and checks its hot line from
// the outside. The fixture publishes the colour table and the issues table through global
// pointers, creates the strip, then waits for its data to synchronize. Tests insert news or send
// notices, poll until the line shows them, and click its buttons as a user would.
class StripIssues : public CIssuesWideDataObject {
public:
    explicit StripIssues(StreamRegistry& registry) : CIssuesWideDataObject(false, registry) { m_bWaitable = 1; }
};

class HotLineStrip : public HotLineSandboxTest {
protected:
    void SetUp() override
    {
        HotLineSandboxTest::SetUp();
        colours = std::make_unique<CAppColorTable>();
        g_pAppColorTable = colours.get();
        issues = std::make_unique<WholeTable<StripIssues>>(TheStreamRegistry());
        g_pIssuesWideDataObject = issues.get();
        ASSERT_TRUE(host.Create(QStringLiteral("PaneHost"), QStringLiteral("Vantor"), WS_OVERLAPPEDWINDOW,
                                RECT{20, 20, 980, 560}, nullptr));
        host.ShowWindow(SW_SHOW);
        // Written before the strip is constructed, and names both tabs the tests use: Instruments
        // to start from, News to be brought up.
        ASSERT_TRUE(WritePrivateProfileString("TabUpWnd", "VisibleTabs", "Instruments,News",
                                              app_->m_pszProfileName.toStdString()));
        upper = std::make_unique<CTabUpWnd>(TheStreamRegistry());
        ASSERT_TRUE(upper->TabCtrl::Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 960, 520}, &host, 59648));
        ASSERT_TRUE(upper->GetHotLine().GetSafeHwnd());
        // The line and the News tab hold separate data, so both must be synchronized before a test
        // inserts rows.
        ASSERT_TRUE(WaitUntil([&] { return Line().GetNews().IsSynchronized() && News().GetHeader().GetDataObject()->IsSynchronized(); }));
    }
    void TearDown() override
    {
        // The strip goes before its parent window and before the tables; each global pointer is
        // cleared before its object is destroyed.
        upper.reset();
        host.DestroyWindow();
        g_pIssuesWideDataObject = nullptr;
        issues.reset();
        g_pAppColorTable = nullptr;
        colours.reset();
        HotLineSandboxTest::TearDown();
    }

    CHotLine& Line() { return upper->GetHotLine(); }
    CNewsWnd& News() { return *dynamic_cast<CNewsWnd*>(upper->GetPageByName(QStringLiteral("News"))); }
    // Visibility, text and count must all match in one snapshot; false means the wait ran out.
    bool WaitText(const QString& text, const QString& count)
    {
        return WaitUntil([&] {
            const HotLineShown s = ShownOn(Line());
            return s.visible && s.text == text && s.count == count;
        });
    }
    // The strip's foot: the alert box and the hot line under the page.
    void SaveLinePicture(const QString& file)
    {
        Settle();
        QWidget* strip = upper->GetWidget();
        RECT box;
        upper->GetAlertBox().GetWindowRect(&box);
        upper->ScreenToClient(&box);
        const QImage whole = strip->grab().toImage();
        // Keeps 40 pixels above the alert box and everything below: with a strip 520 high and the
        // box at 480, it copies 80 rows from 440.
        SavePicture(whole.copy(QRect(0, box.top - 40, whole.width(), whole.height() - box.top + 40)), file);
    }

    std::unique_ptr<CAppColorTable> colours;
    std::unique_ptr<WholeTable<StripIssues>> issues;
    Window host;
    std::unique_ptr<CTabUpWnd> upper;
};

TEST_F(HotLineStrip, OpenTakesTheNewsOffAndBringsUpTheNewsTabFocusedOnItEvenUnderAFilter)
{
    ASSERT_TRUE(dynamic_cast<CNewsWnd*>(upper->GetPageByName(QStringLiteral("News"))));
    // Starting on another tab makes the later page check prove that Open switched it.
    upper->SelectPage(QStringLiteral("Instruments"));
    // The filter asks for source SYS while the news comes from WIRE, so the row can be focused
    // only once the filter is emptied.
    News().GetFilterPanel().SendFilter(NewsFilterValues{{}, QStringLiteral("SYS"), {}}, true);
    const std::uint32_t id = InsertNews("WIRE", "Northwind wins tender", "1");
    ASSERT_TRUE(WaitText(QStringLiteral(" Northwind wins tender"), QStringLiteral("1")));
    EXPECT_EQ(ShownOn(Line()).open, QStringLiteral("WIRE"));

    user_input::ClickButton(&Line().GetOpenButton());
    ASSERT_TRUE(WaitUntil([&] { return upper->GetCurrentPage() == &News(); }));
    ASSERT_TRUE(WaitUntil([&] { return News().GetHeader().GetListWindow().GetFocusRecordId() == static_cast<int>(id); }));
    EXPECT_TRUE(News().GetHeader().GetDataObject()->m_strSource.isEmpty()) << "the filter was emptied";
    EXPECT_EQ(Line().GetNews().GetCount(), 0);
    EXPECT_TRUE(WaitUntil([&] { return !ShownOn(Line()).visible; }));
}

TEST_F(HotLineStrip, ANoticeAndANewsArriveLiveOnTheLineAtTheStripsFoot)
{
    RECT line;
    Line().GetWindowRect(&line);
    upper->ScreenToClient(&line);
    RECT display = upper->GetClientRect();
    upper->AdjustRect(FALSE, &display);
    EXPECT_EQ(line.bottom, display.bottom);
    EXPECT_EQ(line.bottom - line.top, Line().GetHeight());
    EXPECT_EQ(Line().GetHelpContext(), 14);

    SendNotice("Trading in NWND resumes at 12:00");
    ASSERT_TRUE(WaitText(QStringLiteral(" Trading in NWND resumes at 12:00"), QStringLiteral("1")));
    SaveLinePicture(QStringLiteral("hot-line-admin.png"));

    // Takes the notice off first, so the count of 2 below comes from the two news alone.
    user_input::ClickButton(&Line().GetDismissButton());
    InsertNews("QVL", "Session extended to 19:00", "1", "2026/12/14 11:00:00.00");
    // Stamped two minutes after the first, this is the news whose text the line must show.
    InsertNews("QVL", "Index rebalancing tonight", "1", "2026/12/14 11:02:00.00");
    ASSERT_TRUE(WaitText(QStringLiteral(" Index rebalancing tonight"), QStringLiteral("2")));
    SaveLinePicture(QStringLiteral("hot-line-news.png"));
}

}  // namespace

}  // namespace hot_line_test
