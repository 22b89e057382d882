// The tab set on a strip of its own with a page factory: which pages a VisibleTabs value makes and in what
// order, the value written back, captions from the language file, page commands and removed pages.
#include "shell/panes/TabSetCtrl.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/colours/FontRegistry.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "platform/os/Profile.h"
#include "platform/ui/CmdUI.h"

#include <optional>

namespace {

// The ids need to match nothing outside these tests: TestStrip's constructor ties each one to a
// page name, and the command test sends them back through OnCmdMsg.
constexpr UINT kShowQuoteUpdate = 64301;
constexpr UINT kShowBuyOrder = 64302;
constexpr UINT kShowSellOrder = 64303;
constexpr UINT kShowTradeReport = 64304;

// This order decides when a page is made, while the stored list decides where its tab stands. With
// 'Sell Order,Buy Order' stored, Buy Order is made first and Sell Order still gets tab 0.
const std::vector<QString> kOffered = {QStringLiteral("Quote Update"), QStringLiteral("Buy Order"),
                                       QStringLiteral("Sell Order"), QStringLiteral("Trade Report")};

// A page with no behaviour beyond its base class, so the tests see what the strip does with a page
// and nothing a page does by itself.
class PageWnd : public CFECurWnd {
public:
    PageWnd() : CFECurWnd(0) {}
};

// A lower strip in miniature: four offered entry pages, each made by the factory on demand.
class TestStrip : public CTabSetCtrl {
public:
    // The name passed to the base is also the profile section the strip reads and writes.
    // SetVisibleTabs and RawVisibleTabs use the same "TabLoWnd", and a different name here would
    // cut them off from the strip.
    TestStrip() : CTabSetCtrl(QStringLiteral("TabLoWnd"))
    {
        // A command is tied to a name and not to a tab index, so it still finds its page when the
        // stored list puts the tabs in another order.
        MapPageCommand(kShowQuoteUpdate, QStringLiteral("Quote Update"));
        MapPageCommand(kShowBuyOrder, QStringLiteral("Buy Order"));
        MapPageCommand(kShowSellOrder, QStringLiteral("Sell Order"));
        MapPageCommand(kShowTradeReport, QStringLiteral("Trade Report"));
    }
    ~TestStrip() override
    {
        // The list is saved first, while the strip still has its window and pages. Both calls
        // stand in this destructor, so the tests must end the strip's scope before they look for
        // the saved value.
        SaveVisibleTabs();
        DestroyWindow();
    }

    BOOL CreateStrip(Window* parent)
    {
        // The window has to exist before the tab set is built, because CreatePage passes the strip
        // as the parent of each page. If it can't be created, no page is made.
        if (!TabCtrl::Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 420, 240}, parent, 1001))
            return FALSE;
        BuildTabSet(kOffered);
        return TRUE;
    }
    // Reads the captions from the tab items, whereas Names reads the page list. The two differ
    // when a caption is translated or carries trailing blanks.
    std::vector<QString> TabTexts() const
    {
        std::vector<QString> texts;
        for (int i = 0; i < GetItemCount(); ++i) {
            TCITEM item;
            item.mask = TCIF_TEXT;
            GetItem(i, &item);
            texts.push_back(item.pszText);
        }
        return texts;
    }
    std::vector<QString> Names() const
    {
        std::vector<QString> names;
        for (const TabPageEntry& entry : GetPageList())
            names.push_back(entry.name);
        return names;
    }
    Window* PageOf(const QString& name) const
    {
        const int index = FindPageIndex(name);
        // The index is tested before the cast, since -1 as a size_t would be a huge subscript. The
        // pointer is borrowed: the entry keeps the page, and RemovePage ends it.
        return index < 0 ? nullptr : GetPageList()[static_cast<std::size_t>(index)].page.get();
    }

    // Names in the order CreatePage was called, which can differ from the tab order. Its size also
    // supplies the child ids of the pages.
    std::vector<QString> created;

protected:
    TabPageEntry CreatePage(const QString& name, int order) override
    {
        // Recorded before the window is created, so the size is already 1 for the first page and
        // its child id becomes 1001, the next one 1002.
        created.push_back(name);
        TabPageEntry entry;
        auto page = std::make_unique<PageWnd>();
        // WS_VISIBLE is left out, so a page starts hidden and it is up to the strip to show the
        // selected one.
        page->Create(QStringLiteral("TestPage"), {}, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, RECT{0, 0, 100, 100},
                     this, 1000 + static_cast<UINT>(created.size()));
        // The handle goes into the registry under the page's name before the pointer is moved into
        // the entry; after the move, page is null. The removal test relies on this entry being
        // there to be erased.
        GetFontRegistryEntry(name) = page->GetSafeHwnd();
        entry.page = std::move(page);
        entry.name = name;
        entry.order = order;
        return entry;
    }
};

// Gives each test a profile of its own and a visible host window as the strip's parent. The strips
// are locals of the test bodies, so they are gone before TearDown destroys the host.
class TabSet : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        // The writer is pointed at the file Profile() names, so what a strip saves and what
        // RawVisibleTabs reads are the same file.
        GetProfileWriter().Reset(app_->m_pszProfileName);
        ASSERT_TRUE(host.Create(QStringLiteral("TabSetHost"), QStringLiteral("host"), WS_OVERLAPPEDWINDOW,
                                RECT{0, 0, 440, 260}, nullptr));
        host.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        host.DestroyWindow();
        GetProfileWriter().Reset(QString());
        LanguageFileTest::TearDown();
    }

    void SetVisibleTabs(const QString& value)
    {
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(WritePrivateProfileString("TabLoWnd", "VisibleTabs", value.toStdString(), Profile()));
    }
    // The line as the file holds it, quotes and all.
    QString RawVisibleTabs() const
    {
        // Works on the raw section lines, so quotes stay visible to the test. The prefix
        // "VisibleTabs=" is 12 characters long, hence mid(12); a key with nothing after it gives
        // an empty string, which is distinct from "<missing>".
        for (const std::string& line : GetPrivateProfileSectionLines("TabLoWnd", Profile()))
            if (QString::fromStdString(line).startsWith(QStringLiteral("VisibleTabs=")))
                return QString::fromStdString(line).mid(12);
        return QStringLiteral("<missing>");
    }
    std::string Profile() const { return app_->m_pszProfileName.toStdString(); }

    Window host;
};

TEST_F(TabSet, VisibleTabsDecidesWhichPagesAreMadeTheirOrderAndWhatIsSavedBack)
{
    // In the fourth case blanks and a tab around the names are dropped, giving three tabs in
    // stored order. In the fifth, "Chart" and "Issues" are not offered and "buy order" adds no
    // second tab, so 'Buy Order' alone is saved. A repeated Sell Order keeps its first place, and
    // a name behind 70 blanks is not taken up.
    const struct {
        std::optional<QString> value;  // nullopt: no key
        std::vector<QString> created;  // in the order they were made
        std::vector<QString> tabs;     // in tab order
        QString saved;                 // as the file holds it afterwards
    } cases[] = {
        {std::nullopt, kOffered, kOffered, QStringLiteral("'Quote Update,Buy Order,Sell Order,Trade Report'")},
        {QStringLiteral(""), kOffered, kOffered, QStringLiteral("'Quote Update,Buy Order,Sell Order,Trade Report'")},
        {QStringLiteral("'Sell Order,Buy Order'"),
         {QStringLiteral("Buy Order"), QStringLiteral("Sell Order")},
         {QStringLiteral("Sell Order"), QStringLiteral("Buy Order")},
         QStringLiteral("'Sell Order,Buy Order'")},
        {QStringLiteral("Trade Report, Buy Order ,\tQuote Update"),
         {QStringLiteral("Quote Update"), QStringLiteral("Buy Order"), QStringLiteral("Trade Report")},
         {QStringLiteral("Trade Report"), QStringLiteral("Buy Order"), QStringLiteral("Quote Update")},
         QStringLiteral("'Trade Report,Buy Order,Quote Update'")},
        {QStringLiteral("Buy Order,Chart,Issues,buy order"),
         {QStringLiteral("Buy Order")},
         {QStringLiteral("Buy Order")},
         QStringLiteral("'Buy Order'")},
        {QStringLiteral("Sell Order,Buy Order,Sell Order"),
         {QStringLiteral("Buy Order"), QStringLiteral("Sell Order")},
         {QStringLiteral("Sell Order"), QStringLiteral("Buy Order")},
         QStringLiteral("'Sell Order,Buy Order'")},
        {QStringLiteral("Buy Order,") + QString(70, QLatin1Char(' ')) + QStringLiteral("Sell Order"),
         {QStringLiteral("Buy Order")},
         {QStringLiteral("Buy Order")},
         QStringLiteral("'Buy Order'")},
        {QStringLiteral("Chart,Nothing"), {}, {}, QString()},
    };
    for (const auto& c : cases) {
        const QString label = c.value.value_or(QStringLiteral("<missing>"));
        // The previous case left its saved list in the profile, so each case has to replace it. A
        // null value deletes the key, which an empty string would not do.
        if (c.value)
            SetVisibleTabs(*c.value);
        else
            WritePrivateProfileStringA("TabLoWnd", "VisibleTabs", nullptr, Profile().c_str());
        {
            // The block ends the strip's life between the last check inside it and the check of
            // the saved value, because saving happens in the destructor.
            TestStrip strip;
            ASSERT_TRUE(strip.CreateStrip(&host));
            EXPECT_EQ(strip.created, c.created) << label.toStdString();
            EXPECT_EQ(strip.Names(), c.tabs) << label.toStdString();
            EXPECT_EQ(strip.GetOfferedTabs(), kOffered);
            // An ASSERT, because the loop below indexes the page list by the expected size.
            ASSERT_EQ(strip.GetItemCount(), static_cast<int>(c.tabs.size()));
            for (std::size_t i = 0; i < c.tabs.size(); ++i) {
                const TabPageEntry& entry = strip.GetPageList()[i];
                EXPECT_EQ(entry.order, static_cast<int>(i)) << "entry i is tab item i";
                EXPECT_EQ(strip.GetPage(static_cast<int>(i)), entry.page.get());
            }
            EXPECT_EQ(strip.GetCurSel(), c.tabs.empty() ? -1 : 0);
            if (!c.tabs.empty()) {
                EXPECT_TRUE(strip.PageOf(c.tabs[0])->IsWindowVisible()) << "the first tab is shown";
                for (std::size_t i = 1; i < c.tabs.size(); ++i)
                    EXPECT_FALSE(strip.PageOf(c.tabs[i])->IsWindowVisible());
            }
            EXPECT_EQ(RawVisibleTabs(), c.value ? *c.value : QStringLiteral("<missing>")) << "nothing written while it lives";
        }
        // The destructor has run, so the file now holds the tidied list: names trimmed, repeats
        // and unknown names gone, and single quotes around it unless it is empty.
        EXPECT_EQ(RawVisibleTabs(), c.saved) << label.toStdString();
    }
}

TEST_F(TabSet, ACaptionFromTheLanguageFileShowsWhileTheSettingKeepsTheEnglishNames)
{
    // Only the Sell Order caption is translated, so Buy Order shows what the strip does without a
    // translation: the English name with two trailing blanks.
    WriteLanguageFile("[FILEINFO]\nVERSION=1.0.0.0\nLOCALSET=ENG;RUS\n"
                      "[RUS:STRINGTABLE]\nIDS_TAB_STOCK_SELL_ORDER=Prodazha\n");
    // Set before the strip is created, since the captions are looked up as the tabs are built.
    CurrentLanguageCode = QStringLiteral("RUS");
    SetVisibleTabs(QStringLiteral("'Sell Order,Buy Order'"));
    {
        TestStrip strip;
        ASSERT_TRUE(strip.CreateStrip(&host));
        EXPECT_EQ(strip.TabTexts(), (std::vector<QString>{QStringLiteral("Prodazha"), QStringLiteral("Buy Order  ")}));
    }
    EXPECT_EQ(RawVisibleTabs(), QStringLiteral("'Sell Order,Buy Order'"));
}

TEST_F(TabSet, APageCommandSelectsItsPageAndMarksItsMenuItem)
{
    SetVisibleTabs(QStringLiteral("Sell Order,Buy Order"));
    TestStrip strip;
    ASSERT_TRUE(strip.CreateStrip(&host));
    // A fresh CmdUI for each query, so an empty Radio means that no handler set the mark during
    // this very call.
    const auto radio = [&](UINT id) {
        CmdUI ui(id);
        strip.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
        return ui.Radio();
    };
    EXPECT_EQ(radio(kShowSellOrder), std::optional<bool>(true));
    EXPECT_EQ(radio(kShowBuyOrder), std::optional<bool>(false));
    EXPECT_EQ(radio(kShowQuoteUpdate), std::nullopt) << "no page: the item is left as it is";

    EXPECT_TRUE(strip.OnCmdMsg(kShowBuyOrder, CN_COMMAND, nullptr));
    // Buy Order is second in the stored list, so its tab index is 1.
    EXPECT_EQ(strip.GetCurSel(), 1);
    EXPECT_TRUE(strip.PageOf(QStringLiteral("Buy Order"))->IsWindowVisible());
    EXPECT_FALSE(strip.PageOf(QStringLiteral("Sell Order"))->IsWindowVisible());
    EXPECT_EQ(radio(kShowBuyOrder), std::optional<bool>(true));

    strip.OnCmdMsg(kShowTradeReport, CN_COMMAND, nullptr);
    EXPECT_EQ(strip.GetCurSel(), 1) << "a name without a page selects nothing";
}

TEST_F(TabSet, ARemovedPageIsGoneWithItsFontEntryAndNoPageLeftSavesEmpty)
{
    SetVisibleTabs(QStringLiteral("Buy Order,Sell Order"));
    {
        TestStrip strip;
        ASSERT_TRUE(strip.CreateStrip(&host));
        // The handle is kept by value because RemovePage destroys the page object, and IsWindow is
        // asked about it afterwards.
        const Hwnd buy = strip.PageOf(QStringLiteral("Buy Order"))->GetSafeHwnd();
        ASSERT_EQ(GetFontRegistryEntry(QStringLiteral("Buy Order")), buy);
        EXPECT_TRUE(strip.RemovePage(QStringLiteral("Buy Order")));
        EXPECT_FALSE(IsWindow(buy));
        EXPECT_EQ(strip.FindPageIndex(QStringLiteral("Buy Order")), -1);
        EXPECT_EQ(GetFontRegistry().count(QStringLiteral("Buy Order")), 0u);
        // Removing a name that has no page is refused and reports false.
        EXPECT_FALSE(strip.RemovePage(QStringLiteral("Buy Order")));
        EXPECT_TRUE(strip.RemovePage(QStringLiteral("Sell Order")));
        EXPECT_TRUE(strip.GetPageList().empty());
    }
    EXPECT_EQ(RawVisibleTabs(), QString()) << "the next start shows every offered tab again";
    EXPECT_TRUE(GetFontRegistry().empty());
}

TEST_F(TabSet, AFirstPageRemovedWithoutTheTabsLaidOutAgainLosesNoOtherName)
{
    SetVisibleTabs(QStringLiteral("Sell Order,Buy Order,Quote Update"));
    {
        TestStrip strip;
        ASSERT_TRUE(strip.CreateStrip(&host));
        // The two remaining entries were numbered 1 and 2 while Sell Order held 0. Saving has to
        // list both in their old sequence even though no new numbering was asked for.
        EXPECT_TRUE(strip.RemovePage(QStringLiteral("Sell Order")));
    }
    EXPECT_EQ(RawVisibleTabs(), QStringLiteral("'Buy Order,Quote Update'"));
}

TEST_F(TabSet, Screenshot)
{
    SetVisibleTabs(QStringLiteral("'Sell Order,Buy Order,Quote Update'"));
    TestStrip strip;
    ASSERT_TRUE(strip.CreateStrip(&host));
    const std::vector<QString> tabs = strip.TabTexts();
    // Checked before tabs[0] and tabs[2] are read. The captions are trimmed below because of their
    // trailing blanks.
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(tabs[0].trimmed(), QStringLiteral("Sell Order")) << "the tabs in the stored order";
    EXPECT_EQ(tabs[2].trimmed(), QStringLiteral("Quote Update"));
    SaveScreenshot(host.GetWidget(), QStringLiteral("tab-set.png"));
}

}  // namespace
