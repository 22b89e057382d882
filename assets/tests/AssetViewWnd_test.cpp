// The Assets page offscreen over the sandbox: the pair pane's stored width, where the filter strip's
// "I/O History ..." goes, the asset list following the focused pair, both sorts keeping the lists in step,
// what a copy carries, the font, and a stored pair layout older than its columns.
#include "assets/AssetViewWnd.h"
#include "assets/resources/SAFilterSymbols.h"
#include "assets/tests/AssetStatTestSupport.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/resources/FilterSymbols.h"
#include "toolkit/tests/ControlHost.h"

#include "platform/os/Profile.h"
#include "platform/ui/Font.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/RecordTransfer.h"
#include "tables/tests/TradeTestSupport.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <optional>
#include <vector>

namespace {

using asset_test::AssetStatTest;
using asset_test::TradeRow;

// What the page sits in: a window that takes the I/O history command, as the upper strip does, and the
// panel's "Use filter" too, which must never reach it.
class PageHolder : public ControlHost {
public:
    // Both handlers only record the id, so a test can read from `taken` which commands climbed out
    // of the page. The filter command is mapped although it should not arrive: unmapped, its
    // absence from the list would prove nothing.
    PageHolder()
    {
        for (UINT id : {UINT(IDC_HISTORY), UINT(IDC_USEFILTER)})
            MapCommand(id, [this, id] { taken.push_back(id); });
    }
    // Ids in order of arrival. Nothing clears the list, so expectations cover the whole test so
    // far.
    std::vector<UINT> taken;
};

// Holds one page at a time inside `host`. Rows a test wants at opening go in before OpenPage, and
// the accessors below dereference `page` unchecked, so they are valid only between OpenPage and
// ClosePage.
class AssetViewWndTest : public AssetStatTest {
protected:
    void SetUp() override
    {
        AssetStatTest::SetUp();
        // The sort order is set through a free function and outlives a page, so it is reset here
        // and again in TearDown. Otherwise the order left by a sorting test could carry over into
        // the next one.
        SetSPSortOrder(SPSortOrder{});
        // The rectangle is 900 by 480 (940 - 40, 520 - 40), the same size OpenPage gives the page.
        ASSERT_TRUE(host.CreateHost(RECT{40, 40, 940, 520}));
        host.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // Teardown runs against the order of creation: the page goes while its parent window still
        // exists, then the host, and the base fixture last, because the page was built on its
        // registry.
        ClosePage();
        host.DestroyWindow();
        SetSPSortOrder(SPSortOrder{});
        AssetStatTest::TearDown();
    }

    // Returns once the pairs, the assets and the own trades have all synchronized and the posted
    // messages are delivered. The checks are EXPECT because ASSERT needs a function returning
    // void, so the page is handed back even when the wait ran out.
    CAssetViewWnd& OpenPage()
    {
        page = std::make_unique<CAssetViewWnd>(registry);
        EXPECT_TRUE(page->Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 900, 480}, &host, 1));
        EXPECT_TRUE(WaitUntil([&] {
            return Pairs().IsSynchronized() && Assets().IsSynchronized() && Assets().OwnTrades().IsSynchronized();
        }));
        DeliverPosts();
        return *page;
    }
    void ClosePage()
    {
        // Lets a test close the page itself, to look at what closing stored or to open a second
        // one, with TearDown still calling this again.
        if (!page)
            return;
        page->DestroyWindow();
        page.reset();
    }
    // These go through `page` on each call instead of keeping references, so they stay right after
    // a page is closed and another opened.
    CSPViewDO& Pairs() { return *page->GetTreeView().GetPairList().GetDataObject(); }
    CAssetStat_DO& Assets() { return *page->GetTreeView().GetAssetList().GetDataObject(); }
    CFEListWnd& PairList() { return page->GetTreeView().GetPairList().GetListWindow(); }
    CFEListWnd_Ext& AssetList() { return page->GetTreeView().GetAssetList().GetListWindow(); }

    // Returns the record's id, which Delete needs. The depository number D-7701 is what the filter
    // in the emptying test selects by.
    std::uint32_t InsertPair77()
    {
        return Insert("SettlPair", {{"firm_name", "ALFA"},  {"settl_pair", "ALF77"}, {"depo_code", "DEPO"},
                                    {"depo_num", "D-7701"}, {"bank_code", "BANK"},   {"bank_num", "B-7701"},
                                    {"curr_code", "USD"},   {"depo_accounts", "K7"}, {"bank_accounts", "A"},
                                    {"settl_type", "D"}});
    }
    // The focus to the pair's row, as a click would, and the asset list following it. The list takes
    // the focus only on a row it has counted, so the focus is set until the list knows the row.
    void FocusPair(const QString& settlPair)
    {
        // The condition acts as well as checks. Each round reads the rows afresh, moves the focus
        // if it is elsewhere, delivers the posts, and succeeds only when the asset list's filter
        // names the pair. A failed ASSERT leaves this helper alone; the calling test runs on.
        ASSERT_TRUE(WaitUntil([&] {
            const std::vector<CSPItem> rows = Pairs().Rows();
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (rows[i].m_buf.settl_pair != settlPair)
                    continue;
                if (PairList().GetFocusRow() != static_cast<int>(i))
                    PairList().SetFocusRow(static_cast<int>(i), TRUE);
                DeliverPosts();
                return Assets().SPFilter().m_buf.settl_pair == settlPair;
            }
            // The pair is not among the rows yet, so the wait goes on until it appears or time
            // runs out.
            return false;
        })) << settlPair.toStdString();
    }
    // A click on the asset list's row.
    void ClickAsset(int row)
    {
        CFEListWnd_Ext& list = AssetList();
        // Aims at the middle of the row, counted from the first visible one: with rows 20 high and
        // the top row 0, row 2 gives 2 * 20 + 10 = 50. The row must be in view, since nothing here
        // scrolls, and a -1 from a failed lookup would give a y above the list.
        const int y = (row - list.GetTopRow()) * list.GetRowHeight() + list.GetRowHeight() / 2;
        QTest::mouseClick(list.GetClientWidget(), Qt::LeftButton, {}, QPoint(20, y));
        DeliverPosts();
    }
    // Clicks the column's caption until the list is sorted by it that way (0 ascending, 1 descending), as a
    // user clicks until the header shows the order wanted.
    static void SortBy(CDragHeaderWnd& header, int columnId, int direction)
    {
        CSizeInfoEx* layout = header.GetSizeInfo();
        int column = -1;
        // Finds the position by id, because the header reports its sort column as a position and
        // the two need not be equal.
        for (int i = 0; i < layout->GetColumnCount(); ++i)
            if (layout->GetColumnId(i) == columnId)
                column = i;
        ASSERT_GE(column, 0) << columnId;
        const RECT caption = layout->GetColumnRect(column);
        const QPoint at((caption.left + caption.right) / 2, (caption.top + caption.bottom) / 2);
        QTest::mouseClick(header.GetClientWidget(), Qt::LeftButton, {}, at);
        // Two clicks are enough: the first may sort by the column in the direction not wanted, and
        // the second turns it round. The asserts below catch a header that ends up otherwise.
        if (header.GetSortColumn() != column || header.GetSortDirection() != direction)
            QTest::mouseClick(header.GetClientWidget(), Qt::LeftButton, {}, at);
        ASSERT_EQ(header.GetSortColumn(), column);
        ASSERT_EQ(header.GetSortDirection(), direction);
        DeliverPosts();
    }
    // Ctrl+C on the list, focused as a click leaves it.
    void CopyFrom(CFEListWnd& list)
    {
        ASSERT_TRUE(host.ShowActive());
        list.SetFocus();
        // Waits until the window layer itself reports the list as focused, so the key is not sent
        // too early.
        ASSERT_TRUE(WaitUntil([&] { return Window::GetFocus() == &list; }));
        QTest::keyClick(list.GetClientWidget(), Qt::Key_C, Qt::ControlModifier);
    }
    int PairPaneWidth()
    {
        int current = 0;
        int minimum = 0;
        // Reads the live width from the splitter, whereas GetPairWidth gives the tree view's own
        // value. The minimum is filled only because the call asks for it.
        page->GetTreeView().GetSplitter().GetColumnInfo(0, current, minimum);
        return current;
    }

    // Declared before `page`, so on destruction the page goes first and never outlives its parent.
    PageHolder host;
    std::unique_ptr<CAssetViewWnd> page;
};

TEST_F(AssetViewWndTest, ThePairPaneStartsAt150AndKeepsTheWidthItWasLeftWith)
{
    CAssetViewWnd& first = OpenPage();
    EXPECT_EQ(first.GetTreeView().GetPairWidth(), 150);
    EXPECT_EQ(PairPaneWidth(), 150);
    EXPECT_NE(first.GetFilterPanel().IsDlgButtonChecked(IDC_USEFILTER), BST_CHECKED);
    EXPECT_TRUE(first.GetFilterPanel().GetDescription().isEmpty());

    // Stands in for a user dragging the bar: width 230 with a minimum of 100, then a new layout to
    // apply it.
    first.GetTreeView().GetSplitter().SetColumnInfo(0, 230, 100);
    first.GetTreeView().GetSplitter().RecalcLayout();
    ClosePage();
    // Read after closing, which is when the width must have reached the profile. The default of 0
    // tells a missing entry from a stored one.
    EXPECT_EQ(GetPrivateProfileInt("CCATreeViewWnd", "m_SPWndWidthInitial", 0,
                                   GetProfileWriter().Path().toStdString()),
              230);

    OpenPage();
    EXPECT_EQ(PairPaneWidth(), 230);
}

TEST_F(AssetViewWndTest, IOHistoryGoesUpToTheWindowHoldingThePageWhileUseFilterStaysWithThePanel)
{
    CAssetViewWnd& p = OpenPage();
    CSAFilterPanel& panel = p.GetFilterPanel();
    QTest::mouseClick(panel.GetDlgItem(IDC_HISTORY)->GetWidget(), Qt::LeftButton);
    EXPECT_EQ(host.taken, std::vector<UINT>{IDC_HISTORY});
    QTest::mouseClick(panel.GetDlgItem(IDC_USEFILTER)->GetWidget(), Qt::LeftButton);
    DeliverPosts();
    EXPECT_EQ(panel.GetFilter().m_nUseFilter, 1);
    // Still the single entry from the first click; a forwarded filter command would have added a
    // second.
    EXPECT_EQ(host.taken, std::vector<UINT>{IDC_HISTORY});
}

TEST_F(AssetViewWndTest, TheAssetListShowsTheFocusedPairsAssetsAndEmptiesWhenThePairGoes)
{
    const std::uint32_t pair = InsertPair77();
    const std::uint32_t usd = Asset("USD", "", 'M', "10");
    const std::uint32_t korv = Asset("KORV", "KV0000000011");
    OpenPage();
    FocusPair(QStringLiteral("ALF77"));
    ASSERT_TRUE(WaitUntil([&] { return Assets().GetCount() == 2; }));
    // Compares the order as well as the ids: the money row comes before the instrument.
    EXPECT_EQ(Ids(Assets()), (std::vector<int>{static_cast<int>(usd), static_cast<int>(korv)}));

    FocusPair(QStringLiteral("ALF01"));
    EXPECT_EQ(Assets().FindIndexById(static_cast<int>(korv)), -1) << "another pair's assets only";

    FocusPair(QStringLiteral("ALF77"));
    // Every other pair filtered out: the focused pair is the only row, then none.
    CIssueCustomerFilter only;
    only.m_nUseFilter = 0;
    only.m_strDepoAccount = QStringLiteral("D-7701");
    page->GetTreeView().ApplyFilter(only);
    ASSERT_TRUE(WaitUntil([&] { return Pairs().GetCount() == 1 && Assets().GetCount() == 2; }));
    // With one pair left there is no neighbour to take the focus, so the asset list has to empty
    // instead of following another pair.
    Delete("SettlPair", pair);
    ASSERT_TRUE(WaitUntil([&] {
        DeliverPosts();
        return Pairs().GetCount() == 0 && Assets().GetCount() == 0;
    }));
}

TEST_F(AssetViewWndTest, SortingEitherListKeepsTheAssetsInStepAndTheFocusOnTheClickedRecord)
{
    InsertPair77();
    Asset("USD", "", 'M', "10");
    const std::uint32_t a = Asset("KORV", "KV0000000011", 'I', "5");
    Asset("PLMA", "PL0000000019", 'I', "9");
    Asset("ZETO", "ZT0000000015", 'I', "1");
    OpenPage();
    FocusPair(QStringLiteral("ALF77"));
    ASSERT_TRUE(WaitUntil([&] { return Assets().GetCount() == 4; }));

    ClickAsset(Assets().FindIndexById(static_cast<int>(a)));
    // Makes sure the click hit the intended record; otherwise the focus checks after the sorts
    // would follow some other row.
    ASSERT_EQ(AssetList().GetClickedId(), static_cast<int>(a));
    SortBy(page->GetTreeView().GetAssetList(), 3, 1);  // Available, descending
    // Descending by number gives 10, 9, 5, 1, so KORV with 5 lands on row 2. Compared as text the
    // order would be 9, 5, 10, 1 and the row would be 1.
    EXPECT_EQ(Assets().FindIndexById(static_cast<int>(a)), 2);
    EXPECT_EQ(AssetList().GetFocusRow(), 2);
    SortBy(page->GetTreeView().GetAssetList(), 3, 0);
    EXPECT_EQ(AssetList().GetFocusRow(), Assets().FindIndexById(static_cast<int>(a)));

    // SelectItem makes the focused row the current record, which Current then reads. The name only
    // serves the failure message below.
    const QString focused = [&] {
        CSPViewDO& pairs = Pairs();
        pairs.SelectItem(PairList().GetFocusRow());
        return pairs.Current().m_buf.settl_pair;
    }();
    SortBy(page->GetTreeView().GetPairList(), 0, 1);  // customers descending
    // Does not demand that the same pair keeps the focus, only that the asset filter names
    // whichever pair has it after the sort.
    ASSERT_TRUE(WaitUntil([&] {
        DeliverPosts();
        CSPViewDO& pairs = Pairs();
        pairs.SelectItem(PairList().GetFocusRow());
        return Assets().SPFilter().m_buf.settl_pair == pairs.Current().m_buf.settl_pair;
    })) << "was " << focused.toStdString();
}

TEST_F(AssetViewWndTest, OneAssetRowCopiesOneRecordSeveralAndPairsNone)
{
    InsertPair77();
    Asset("USD", "", 'M', "10");
    Asset("KORV", "KV0000000011", 'I', "5");
    OpenPage();
    FocusPair(QStringLiteral("ALF77"));
    ASSERT_TRUE(WaitUntil([&] { return Assets().GetCount() == 2; }));
    RecordingTransfer transfer;

    CopyFrom(AssetList());
    ASSERT_EQ(transfer.blocks.size(), 1u);
    EXPECT_EQ(CDataDriver(transfer.blocks[0]).TableName(), QStringLiteral("Asset"));
    // The list selects one row at a time; its table refuses several all the same.
    EXPECT_FALSE(Assets().CopyRowsToClipboard(RowSet{0, 1}, 0));
    CopyFrom(PairList());
    // Still the one block from the asset list: copying from the pairs added nothing.
    EXPECT_EQ(transfer.blocks.size(), 1u);
}

TEST_F(AssetViewWndTest, AFontChangeChangesTheRowHeightOfBothLists)
{
    OpenPage();
    const int pairRows = PairList().GetRowHeight();
    const int assetRows = AssetList().GetRowHeight();
    LOGFONT big = *page->GetLogFont();
    // A negative height is a character height, so tripling it enlarges the font, for example -12
    // to -36. Zero or a positive value is replaced by -36.
    big.lfHeight = big.lfHeight < 0 ? big.lfHeight * 3 : -36;
    Font font;
    font.CreateFontIndirect(big);
    // The message carries the address of the Font object, not a GDI handle.
    page->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&font), 0);
    EXPECT_GT(PairList().GetRowHeight(), pairRows);
    EXPECT_GT(AssetList().GetRowHeight(), assetRows);
}

TEST_F(AssetViewWndTest, AStoredPairLayoutWithoutANewerColumnShowsIt)
{
    CProfileWriter& writer = GetProfileWriter();
    // Each column is stored under its own name as name, width and alignment, and "Visible" lists
    // the shown ones with a trailing comma. Bank Account appears in neither place, yet must be
    // shown as the third column.
    writer.WriteProfileString(QStringLiteral("OldPairs"), QStringLiteral("Customer"), QStringLiteral("Customer,90,L"));
    writer.WriteProfileString(QStringLiteral("OldPairs"), QStringLiteral("Depo Account"),
                              QStringLiteral("Depo Account,70,L"));
    writer.WriteProfileString(QStringLiteral("OldPairs"), QStringLiteral("Visible"),
                              QStringLiteral("Customer,Depo Account,"));
    auto* layout = new CSPSizeInfo();  // a layout ends with Release
    layout->LoadColumns(QStringLiteral("OldPairs"));
    // Taken before Release, after which the layout must not be used.
    const auto shown = layout->GetShownColumns();
    layout->Release();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].width, 90);
    EXPECT_EQ(shown[2].name, QStringLiteral("Bank Account"));
    EXPECT_EQ(shown[2].format & 0x1000000, 0u);
}

TEST_F(AssetViewWndTest, Screenshot)
{
    InsertPair77();
    Asset("USD", "", 'M', "1250000.00", "50000.00");
    Asset("KORV", "            ", 'I', "3000");
    Asset("KORV", "KV0000000011", 'I', "1000");
    Asset("KORV", "KV0000000029", 'I', "2000");
    Asset("PLMA", "PL0000000019", 'I', "500", "20");
    TradeRow bought;
    Trade(bought);
    TradeRow sold;
    sold.initAction = "S";
    sold.confAction = "P";
    sold.iCode = "KV0000000029";
    sold.qty = "25";
    sold.volume = "2612.50";
    Trade(sold);
    // The global is a plain pointer to this local table, so it is set before the page opens.
    auto colors = std::make_unique<CAppColorTable>();
    g_pAppColorTable = colors.get();
    OpenPage();
    FocusPair(QStringLiteral("ALF77"));
    // Five assets and two trades were inserted above; the picture waits for both to arrive.
    ASSERT_TRUE(WaitUntil([&] { return Assets().GetCount() == 5 && Assets().OwnTradeKeyCount() == 2; }));
    AssetList().Invalidate();
    DeliverPosts();
    QTest::qWait(50);
    SaveScreenshot(page->GetWidget(), QStringLiteral("assets-page.png"));
    // Closed here and not left to TearDown, which runs after `colors` is gone: the page must not
    // paint with a destroyed table.
    ClosePage();
    g_pAppColorTable = nullptr;
}

}  // namespace
