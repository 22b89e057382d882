// Folder tabs, the buy/sell indicator and the link static, offscreen: tabs from a string, their
// layout and drawing, clicks and the notification, the placeholder; the indicator's colours and
// texts; the link's colours, the desktop's handler and the beep; the screenshot of all of them with
// an open completion list.
#include "ControlHost.h"

#include "toolkit/controls/BSInidic.h"
#include "toolkit/FolderTabCtrl.h"
#include "toolkit/controls/QuickComboCtrl.h"
#include "toolkit/controls/StaticLink.h"
#include "toolkit/resources/ControlSymbols.h"

#include "platform/ui/Dc.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Static.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/SystemMetrics.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <vector>

namespace {

// These string ids lie above the fixture resources' own, which end at 64103, so the two sets do
// not overwrite each other.
constexpr UINT kThreeTabs = 64210;
constexpr UINT kEmptyTabs = 64211;
constexpr UINT kFiveTabs = 64212;
constexpr UINT kTabsId = 5620;

// Each line of a string becomes one tab. SetUp calls this before every test, which also restores
// the three-tab string after the screenshot test has replaced it.
void AddTestStrings()
{
    Resources::AddString(kThreeTabs, QStringLiteral("Order\nQuote\nTrade"));
    Resources::AddString(kEmptyTabs, QString());
    Resources::AddString(kFiveTabs, QStringLiteral("Counteroffer\nNew Order\nAmend\nHistory\nNotes"));
}

// Folder tabs that note which tabs they draw.
class RecordingTabs : public CFolderTabCtrl {
public:
    struct Drawn {
        int index;
        bool current;
        friend bool operator==(const Drawn&, const Drawn&) = default;
    };
    // Mutable because DrawTab is const and still has to record its calls.
    mutable std::vector<Drawn> drawn;

protected:
    void DrawTab(Dc& dc, const CFolderTab& tab, bool current) const override
    {
        // The index is the distance from the first tab, so the third tab gives 2. This holds only
        // while the control keeps its tabs in one contiguous array and passes the stored tab
        // itself, not a copy.
        drawn.push_back({static_cast<int>(&tab - &GetTab(0)), current});
        CFolderTabCtrl::DrawTab(dc, tab, current);
    }
};

POINT Middle(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

LPARAM At(POINT p)
{
    // Packs a point as mouse messages carry it, with x in the low 16 bits and y in the high 16.
    // The point (20, 10) becomes 10 * 65536 + 20 = 655380. The masks keep a negative coordinate
    // within its own half.
    return MAKELPARAM(static_cast<unsigned>(p.x) & 0xFFFF, static_cast<unsigned>(p.y) & 0xFFFF);
}

QColor PixelAt(Window& window, int x, int y)
{
    // Each call renders the whole widget anew, so the pixel shows the present state without the
    // window being on screen. Widget coordinates match image pixels only at a device pixel ratio
    // of 1.
    return window.GetWidget()->grab().toImage().pixelColor(x, y);
}

class FolderTabsTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        AddTestStrings();
        // The visited mark is static, shared by all links in the process. It is cleared here and
        // again in TearDown, so that a link opened in one test does not change the colour expected
        // in another.
        CStaticLink::SetVisited(false);
        ASSERT_TRUE(host.CreateHost(RECT{20, 40, 780, 320}));
    }
    void TearDown() override
    {
        // A test's controls are locals and are gone by now; the host goes next, and the base
        // fixture last, in the reverse order of SetUp.
        host.DestroyWindow();
        CStaticLink::SetVisited(false);
        LanguageFileTest::TearDown();
    }

    ControlHost host;
};

TEST_F(FolderTabsTest, TabsComeFromTheLinesOfAStringAndLieSideBySide)
{
    RecordingTabs tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 410, 110}, &host, kTabsId));
    EXPECT_EQ(tabs.GetClassName(), QStringLiteral("SFFolderTab"));
    // An empty string makes LoadTabs fail and leaves no tabs, and the same control can still load
    // a proper string afterwards.
    EXPECT_FALSE(tabs.LoadTabs(kEmptyTabs));
    EXPECT_EQ(tabs.GetTabCount(), 0);
    ASSERT_TRUE(tabs.LoadTabs(kThreeTabs));
    ASSERT_EQ(tabs.GetTabCount(), 3);
    EXPECT_EQ(tabs.GetTab(0).text, QStringLiteral("Order"));
    EXPECT_EQ(tabs.GetTab(2).text, QStringLiteral("Trade"));

    // Rebuilds the font the control is expected to use, so that the widths below come from a
    // measurement and do not depend on the fonts of the machine.
    Dc measure;
    LOGFONT lf = GetStockFont(DEFAULT_GUI_FONT).LogFont();
    lf.lfHeight = GetSystemMetrics(SM_CYMENUSIZE) - 4;
    lf.lfWeight = FW_NORMAL;
    Font font;
    font.CreateFontIndirect(lf);
    measure.SelectObject(font);
    // The row starts 2 pixels in, and each tab must begin exactly where the previous one ended,
    // without gap or overlap.
    int x = 2;
    for (int i = 0; i < 3; ++i) {
        const CFolderTab& tab = tabs.GetTab(i);
        RECT extent{0, 0, 0, 0};
        measure.DrawText(tab.text, &extent, DT_CALCRECT);
        EXPECT_EQ(tab.rect.left, x) << i;
        // The caption's extent and 8 pixels, the extent rounded up to hold the caption's glyphs.
        const qreal advance = QFontMetricsF(measure.CurrentQFont()).horizontalAdvance(tab.text);
        // The two bounds leave little room for the rounding. With an advance of 30.4 and an extent
        // of 30, a width of 38 is too small, since 38 - 8 is below 30.4, while 39 meets both this
        // bound and the next.
        EXPECT_GE(tab.rect.Width() - 8, advance) << i;
        EXPECT_LE(tab.rect.Width(), extent.Width() + 9) << i;
        EXPECT_EQ(tab.rect.top, 2);
        EXPECT_EQ(tab.rect.bottom, 2 + GetSystemMetrics(SM_CYMENU));
        // The enlarged rectangle reaches 2 pixels further left, right and up but keeps the bottom
        // edge. For the first tab, left goes from 2 to 0.
        EXPECT_EQ(tab.rectEnlarged.left, tab.rect.left - 2);
        EXPECT_EQ(tab.rectEnlarged.top, 0);
        EXPECT_EQ(tab.rectEnlarged.right, tab.rect.right + 2);
        EXPECT_EQ(tab.rectEnlarged.bottom, tab.rect.bottom);
        EXPECT_FALSE(tab.normalShape.containsPoint(QPoint(tab.rect.left, tab.rect.top), Qt::WindingFill))
            << "the top corners are cut";
        EXPECT_TRUE(tab.normalShape.containsPoint(QPoint(tab.rect.left + 3, tab.rect.top + 1), Qt::WindingFill));
        x = tab.rect.right;
    }
    EXPECT_EQ(tabs.GetTabsRight(), x);
}

TEST_F(FolderTabsTest, TabsPastTheRightEdgeAreNotDrawnAfterTheFirstThatCrossesIt)
{
    RecordingTabs tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 750, 110}, &host, kTabsId, 1));
    ASSERT_TRUE(tabs.LoadTabs(kFiveTabs));
    // All five tabs have to fit at full width, or the clicks below could not reach the later ones.
    ASSERT_LT(tabs.GetTabsRight(), 740);
    const int narrow = tabs.GetTab(1).rect.right - 5;  // the second tab crosses the edge
    // Drawing goes from left to right and stops after the first tab that crosses the edge, here
    // tab 1. The current tab is held back and drawn last, which is why case 0 lists tab 1 before
    // tab 0. In case 3 the drawing stops before reaching the current tab, so no entry is marked
    // current.
    const struct {
        int current;
        std::vector<RecordingTabs::Drawn> drawn;
    } cases[] = {
        {0, {{1, false}, {0, true}}},
        {1, {{0, false}, {1, true}}},
        {3, {{0, false}, {1, false}}},  // the current tab is never reached
    };
    for (const auto& c : cases) {
        // Back to full width before the click, because the previous case left the control narrow
        // and the tab to be clicked might lie outside it.
        tabs.MoveWindow(10, 10, 740, 100);
        if (tabs.GetCurrentTab() != c.current)
            tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(Middle(tabs.GetTab(c.current).rect)));
        ASSERT_EQ(tabs.GetCurrentTab(), c.current);
        tabs.MoveWindow(10, 10, narrow, 100);
        // Cleared after the resizing, so that only the tabs painted by the following grab are
        // compared.
        tabs.drawn.clear();
        tabs.GetWidget()->grab();
        EXPECT_EQ(tabs.drawn, c.drawn) << c.current;
    }
}

TEST_F(FolderTabsTest, AClickOnAnotherTabSelectsItAndTellsTheParentAClickOnTheCurrentOneNothing)
{
    CFolderTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 410, 110}, &host, kTabsId));
    ASSERT_TRUE(tabs.LoadTabs(kThreeTabs));
    std::vector<std::pair<int, QString>> told;
    host.onNotify = [&](NMHDR* header) {
        // The cast relies on the notification structure beginning with its NMHDR, as Win32
        // notifications do. The text is copied out at once, since pItem is only a pointer to the
        // tab.
        auto* notify = reinterpret_cast<NMFOLDERTAB*>(header);
        EXPECT_EQ(header->hwndFrom, tabs.GetSafeHwnd());
        EXPECT_EQ(header->idFrom, kTabsId);
        told.emplace_back(notify->iItem, notify->pItem->text);
    };
    tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(Middle(tabs.GetTab(0).rect)));
    // This point is a corner of the second tab's rectangle but lies outside its cut shape, so the
    // hit test has to use the shape.
    tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(POINT{tabs.GetTab(1).rect.left, tabs.GetTab(1).rect.top}));
    tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(POINT{tabs.GetTabsRight() + 20, 10}));
    EXPECT_TRUE(told.empty()) << "the current tab, a cut corner and the empty row send nothing";
    EXPECT_EQ(tabs.GetCurrentTab(), 0);

    tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(Middle(tabs.GetTab(2).rect)));
    EXPECT_EQ(tabs.GetCurrentTab(), 2);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], std::make_pair(2, QStringLiteral("Trade")));
    // The host has recorded a single notification for the whole test, which also covers the three
    // clicks that must stay silent.
    EXPECT_EQ(host.notifications, (std::vector<UINT>{FTN_TABCHANGED}));
}

TEST_F(FolderTabsTest, ThePlaceholderGivesWayToTheTabsAndSetTargetColoursThem)
{
    Static placeholder;
    ASSERT_TRUE(placeholder.Create(QStringLiteral("Tab control will be here..."), WS_CHILD | WS_VISIBLE,
                                   RECT{12, 14, 312, 94}, &host, IDC_FOLDERTAB));
    CFolderTabCtrl tabs;
    // The tabs take over the id and the place of the placeholder. Its rectangle of 12, 14, 312, 94
    // gives the 300 by 80 checked below.
    ASSERT_TRUE(tabs.CreateFromPlaceholder(&host));
    EXPECT_EQ(placeholder.GetSafeHwnd(), Hwnd{}) << "the placeholder is gone";
    EXPECT_EQ(host.GetDlgItem(IDC_FOLDERTAB), &tabs);
    RECT rect;
    tabs.GetWindowRect(&rect);
    // GetWindowRect answers in screen coordinates, which have to be brought into the host's before
    // they can be compared with the placeholder's.
    host.ScreenToClient(&rect);
    EXPECT_EQ(rect.left, 12);
    EXPECT_EQ(rect.top, 14);
    EXPECT_EQ(rect.Width(), 300);
    EXPECT_EQ(rect.Height(), 80);
    // The id now belongs to the tabs themselves, so a second call finds a control but not a
    // placeholder, and must fail.
    EXPECT_FALSE(tabs.CreateFromPlaceholder(&host)) << "the tabs are no placeholder";
    CFolderTabCtrl other;
    EXPECT_FALSE(other.CreateFromPlaceholder(&host, IDC_FOLDERTAB + 1)) << "no placeholder, no tabs";
    EXPECT_EQ(other.GetSafeHwnd(), Hwnd{});

    ASSERT_TRUE(tabs.LoadTabs(kThreeTabs));
    // The colour is set after loading and must reach the tabs already there as well as the empty
    // part of the row.
    tabs.SetTarget(RGB(0xFF, 0xDD, 0xDD));
    for (int i = 0; i < tabs.GetTabCount(); ++i)
        EXPECT_EQ(tabs.GetTab(i).color, RGB(0xFF, 0xDD, 0xDD));
    EXPECT_EQ(PixelAt(tabs, tabs.GetTabsRight() + 10, 5), QColor(0xFF, 0xDD, 0xDD)) << "the background";
    const RECT& second = tabs.GetTab(1).rect;
    EXPECT_EQ(PixelAt(tabs, second.left + 3, second.bottom - 3), QColor(0xFF, 0xDD, 0xDD)) << "a tab";
}

TEST_F(FolderTabsTest, TheIndicatorShowsWhiteBuyOnGreenAndSellOnRed)
{
    EXPECT_EQ(MakeLocalizedString(IDS_Buy), QStringLiteral("Buy"));
    EXPECT_EQ(MakeLocalizedString(IDS_Sell), QStringLiteral("Sell"));
    const struct {
        bool buy;
        QColor back;
    } cases[] = {{true, QColor(0, 0x80, 0)}, {false, QColor(0xC0, 0, 0)}};
    for (const auto& c : cases) {
        CBSInidic indicator(120);
        ASSERT_TRUE(indicator.Create(QString(), WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 40}, &host, 1762));
        // Set after creation but before the first grab, so the picture already shows the chosen
        // side.
        indicator.m_bBuy = c.buy;
        const QImage shot = indicator.GetWidget()->grab().toImage();
        EXPECT_EQ(shot.pixelColor(1, 1), c.back) << c.buy;
        // Only pure white pixels count. Blended edge pixels of the glyphs do not, so the threshold
        // is kept low and asks merely that some text is visible.
        int white = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                white += shot.pixelColor(x, y) == QColor(255, 255, 255) ? 1 : 0;
        EXPECT_GT(white, 10) << "the text in white";
    }
}

TEST_F(FolderTabsTest, ALinkThatCannotBeOpenedBeepsAndKeepsItsColour)
{
    std::vector<QUrl> opened;
    int beeps = 0;
    bool answer = false;
    // The hook takes the place of the desktop, so no program is started and no sound made. It
    // captures the answer by reference, which lets the test switch from refusal to success further
    // down.
    ScopedDesktopHook desktop({[&](const QUrl& url) {
                                   opened.push_back(url);
                                   return answer;
                               },
                               [&](UINT) { ++beeps; }});
    CStaticLink link;
    ASSERT_TRUE(link.Create(QStringLiteral("reports/ALF01 statement.pdf"), WS_CHILD | WS_VISIBLE, RECT{10, 10, 300, 30},
                            &host, 5700));
    // The link is painted before its font and colours are read, and again after each click, so
    // that the palette reflects the latest state.
    link.GetWidget()->grab();
    EXPECT_TRUE(link.GetStyle() & SS_NOTIFY) << "the link asks for its clicks";
    EXPECT_TRUE(link.GetFont().underline());
    EXPECT_EQ(link.GetWidget()->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    QTest::mouseClick(link.GetWidget(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    // The relative path is resolved against the current directory before it becomes a URL.
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QDir::current().absoluteFilePath("reports/ALF01 statement.pdf")))
        << "the window text, a path, as a file URL";
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(CStaticLink::IsVisited());
    link.GetWidget()->grab();
    EXPECT_EQ(link.GetWidget()->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    answer = true;
    // A link set in m_strLink takes precedence over the window text, which still holds the path.
    // The beep count must stay at 1, as this opening succeeds.
    link.m_strLink = QStringLiteral("https://vantor.example/help");
    QTest::mouseClick(link.GetWidget(), Qt::LeftButton);
    EXPECT_EQ(opened.back(), QUrl(QStringLiteral("https://vantor.example/help")));
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(CStaticLink::IsVisited());
    link.GetWidget()->grab();
    EXPECT_EQ(link.GetWidget()->palette().color(QPalette::WindowText), QColor(0x80, 0, 0x80));
}

TEST_F(FolderTabsTest, Screenshot)
{
    // Replaces the shared string before LoadTabs reads it; the next SetUp puts the old one back.
    Resources::AddString(kThreeTabs, QStringLiteral("Counteroffer\nNew Order\nHistory"));
    host.SetWindowText(QStringLiteral("Order entry"));
    host.GetWidget()->resize(430, 270);
    CFolderTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, RECT{8, 8, 422, 226}, &host, kTabsId, CFolderTabCtrl::kRaisedFrame));
    ASSERT_TRUE(tabs.LoadTabs(kThreeTabs));
    tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(Middle(tabs.GetTab(1).rect)));

    CBSInidic buy(120);
    ASSERT_TRUE(buy.Create(QString(), WS_CHILD | WS_VISIBLE, RECT{20, 40, 120, 66}, &host, 1763));
    CBSInidic sell(100);
    sell.m_bBuy = false;
    ASSERT_TRUE(sell.Create(QString(), WS_CHILD | WS_VISIBLE, RECT{130, 40, 230, 66}, &host, 1764));
    CStaticLink link;
    ASSERT_TRUE(link.Create(QStringLiteral("https://vantor.example/help"), WS_CHILD | WS_VISIBLE, RECT{20, 236, 300, 256},
                            &host, 5700));

    // A local subclass, so that the test can fill m_items directly.
    class Combo : public CQuickComboCtrl {
    public:
        void Fill()
        {
            for (const char* code : {"ALF01", "ALF02", "BET01", "BET02", "DEL01", "GAM01", "GAM02", "GAM03"})
                m_items.Insert(QString::fromLatin1(code));
        }
    } combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE, RECT{20, 78, 180, 100}, &host, 1200));
    combo.Fill();
    // The edit has to exist before keys can be sent to it below.
    combo.EnsureEdit();
    ASSERT_TRUE(host.ShowActive());
    QTest::keyClicks(combo.GetEdit()->GetWidget(), QStringLiteral("g"));
    ASSERT_TRUE(combo.IsListOpen());

    QImage shot = host.GetWidget()->grab().toImage();
    QWidget* list = combo.GetList().GetWidget();
    // The list is grabbed separately and painted over the host's picture. Global coordinates give
    // its place: a list at (120, 200) over a host at (100, 100) goes to (20, 100).
    const QPoint offset = list->mapToGlobal(QPoint(0, 0)) - host.GetWidget()->mapToGlobal(QPoint(0, 0));
    QPainter painter(&shot);
    painter.drawImage(offset, list->grab().toImage());
    // Painting has to end before the image is saved and examined.
    painter.end();
    SavePicture(shot, QStringLiteral("folder-tabs.png"));
    // The picture: the link, the codes beginning with the letter typed in the open list, and the
    // indicators' arrows drawn in their boxes.
    EXPECT_TRUE(ShownTexts(host.GetWidget()).contains(QStringLiteral("https://vantor.example/help")));
    ASSERT_GT(combo.GetList().GetCount(), 0);
    EXPECT_TRUE(HasInk(list->grab().toImage(), QRect(2, 2, list->width() - 20, 10))) << "the first code drawn in the list";
    // The buy indicator's box less 2 pixels on each side: 100 by 26 becomes 96 by 22, starting at
    // (22, 42). The next check does the same for the sell indicator, 110 pixels further right.
    EXPECT_TRUE(HasInk(shot, QRect(22, 42, 96, 22)));
    EXPECT_TRUE(HasInk(shot, QRect(132, 42, 96, 22)));
}

}  // namespace
