// The Market Minder over the sandbox: its tabs from the settings (count, captions), records dragged over
// a background tab's caption land in that tab, a paste stops at an unknown instrument, the sort is the
// Market View's, changed bids and asks are coloured while recent, only the shown tab follows the
// exchange and is repainted only after a change, and the tabs' lists, currencies and flags survive a
// close and a rebuild with fewer tabs.
#include "quotes/MarketMinder.h"

#include "quotes/tests/MinderTestSupport.h"

#include "toolkit/colours/FontText.h"

#include "tables/MarketView.h"

#include <QEvent>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using minder_test::DragAndDrop;
using minder_test::Records;
using minder_test::TabCentre;
using quote_test::At;
using quote_test::TestClock;
using quote_test::WaitUntil;

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Returns false so the event goes on to the widget, which still paints. The counter only
    // watches.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

// Builds a drop of the "Issue" table with one text column, issue_name, and one row per name in the
// order given.
CDataDriver Instruments(std::initializer_list<const char*> names)
{
    // Records takes its rows as nested braced lists, which cannot be made from a list known only
    // at run time. It is asked for the column alone, and the rows are added and filled below.
    CDataDriver c = Records("Issue", "", {"issue_name"}, {});
    c.AddRows(static_cast<int>(names.size()));
    int row = 0;
    for (const char* name : names)
        c.SetString(row++, 0, QString::fromLatin1(name));
    return c;
}

class MarketMinderTest : public minder_test::MinderTest {
protected:
    // The sort state and the colour time are globals shared by every market list, so both are set
    // to known values before a minder exists. Otherwise a sort or ColorTime from an earlier test
    // would change the row order or the colours here.
    void SetUp() override
    {
        MinderTest::SetUp();
        MarketSortState = {0, 1};
        MarketColorTime = 300;
    }
    void TearDown() override
    {
        // The minder goes first: it is a child of the host window and writes its settings as it
        // closes, so the host, the services and the profile that the base tears down must still be
        // there.
        minder.reset();
        MarketSortState = {0, 1};
        MarketColorTime = 300;
        MinderTest::TearDown();
    }

    // An ASSERT leaves only the function it stands in, so a failed Create returns from here and
    // the test would run on. That is why callers check HasFatalFailure straight after. Call
    // Settings before Open and reset an older minder first, because the new one is constructed
    // before the assignment destroys the old.
    void Open()
    {
        minder = std::make_unique<CMarketMinder>(registry);
        ASSERT_TRUE(minder->Create(QString(), QString(), WS_CHILD | WS_VISIBLE | TCS_FOCUSNEVER,
                                   RECT{0, 0, 500, 280}, &host, 100));
    }
    QString Caption(int i) const { return MinderTest::Caption(*minder, i); }
    // The names in row order, so a comparison checks the sort as well as the contents.
    static std::vector<QString> Names(CMarketMinderWnd& tab)
    {
        std::vector<QString> names;
        for (const CMMItem& row : tab.GetDataObject().Rows())
            names.push_back(row.name);
        return names;
    }
    static QString Cell(CMarketMinderWnd& tab, const QString& issue, int column)
    {
        for (const CMMItem& row : tab.GetDataObject().Rows())
            if (row.name == issue)
                return FormatMarketCell(row, column, nullptr);
        return QStringLiteral("<none>");
    }
    // Sends the refresh timer's message by hand, so a test decides when a refresh happens and need
    // not wait for the interval. The refresh is done when the call returns.
    void Tick() { minder->SendMessage(WM_TIMER, CMarketMinder::kRefreshTimer); }

    std::unique_ptr<CMarketMinder> minder;
};

TEST_F(MarketMinderTest, TheNumberOfTabsIsAtLeastOneAndFourWithoutASetting)
{
    // A count below one is raised to one, so 0 and -3 both give a single tab. Four applies only
    // where the key is absent.
    const struct {
        const char* settings;
        int tabs;
    } cases[] = {
        {"", 4},
        {"[MMinder]\nNumTabs=0\n", 1},
        {"[MMinder]\nNumTabs=-3\n", 1},
        {"[MMinder]\nNumTabs=2\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        Settings(c.settings);
        Open();
        ASSERT_FALSE(HasFatalFailure());
        // The minder's own count and the tab control's item count are checked separately, since
        // they must stay equal.
        EXPECT_EQ(minder->GetTabCount(), c.tabs);
        EXPECT_EQ(minder->GetItemCount(), c.tabs);
        EXPECT_EQ(minder->GetCurSel(), 0);
        EXPECT_EQ(minder->GetHelpContext(), CMarketMinder::kHelpContext);
        EXPECT_EQ(minder->GetShownTab()->GetHelpContext(), CMarketMinder::kHelpContext);
        // Closing writes settings, so the minder has to be gone before the next round's Settings
        // overwrites the file. Left alive, it would save its own tabs over the next case.
        minder.reset();
    }
}

TEST_F(MarketMinderTest, ANameOfThirtyTwoCharactersOrMoreShowsTheTabNumber)
{
    // The three names sit on both sides of the limit: 31 characters are kept, 32 are replaced, and
    // an empty name is replaced too. The number counts from one while the sections count from
    // zero, so MM1 shows "2" and MM2 shows "3".
    Settings("[MMinder]\nNumTabs=3\n[MM0]\nName=" + std::string(31, 'A') + "\n[MM1]\nName=" + std::string(32, 'B') +
             "\n[MM2]\nName=\n");
    Open();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Caption(0), QString(31, u'A'));
    EXPECT_EQ(Caption(1), QStringLiteral("2"));
    EXPECT_EQ(Caption(2), QStringLiteral("3"));
}

TEST_F(MarketMinderTest, InstrumentsDraggedOverABackgroundTabsCaptionLandInThatTab)
{
    Settings("[MMinder]\nNumTabs=3\n");
    Open();
    ASSERT_FALSE(HasFatalFailure());
    // The drop is aimed at the caption of tab 2 while tab 0 is shown. The drag has to bring tab 2
    // forward by itself, as nothing here selects it.
    EXPECT_EQ(DragAndDrop(minder->GetWidget(), TabCentre(*minder, 2), Instruments({"NWND", "ACME"})),
              DROPEFFECT_COPY);
    EXPECT_EQ(minder->GetCurSel(), 2);
    EXPECT_TRUE(minder->GetTab(2)->IsWindowVisible());
    EXPECT_FALSE(minder->GetTab(0)->IsWindowVisible());
    // Dropped as NWND, ACME but listed as ACME, NWND: a drop leaves the tab sorted by the shared
    // sort, here by name ascending.
    EXPECT_EQ(Names(*minder->GetTab(2)), (std::vector<QString>{"ACME", "NWND"}));
    EXPECT_TRUE(Names(*minder->GetTab(0)).empty());
}

TEST_F(MarketMinderTest, APasteStopsAtTheFirstUnknownInstrument)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    CMarketMinderWnd& tab = *minder->GetShownTab();
    CDataDriver records = Instruments({"NWND", "NOPE", "ACME"});
    // NWND is added, NOPE is not found and ends the paste, so ACME is not reached although it
    // exists. This drop goes through the list window and the next one through the tab, which
    // covers both entries.
    tab.GetList().OnDataDropped(&records, 10, 30);
    EXPECT_EQ(Names(tab), std::vector<QString>{"NWND"});
    CDataDriver again = Instruments({"BOND26", "NWND"});
    EXPECT_NE(tab.OnDataDropped(&again, 10, 30), 0);
    EXPECT_EQ(Names(tab), (std::vector<QString>{"BOND26", "NWND"})) << "an instrument listed already is not repeated";
}

TEST_F(MarketMinderTest, ASortHereIsTheMarketViewsAndIsSavedWithIt)
{
    Settings("[MM0]\nItem0=ACME\nItem1=NWND\nItem2=BOND26\n");
    Open();
    ASSERT_FALSE(HasFatalFailure());
    CMarketMinderWnd& tab = *minder->GetShownTab();
    // Rows read from the settings keep the order of their Item keys, even though the sort state
    // already says name ascending. The sort is applied at a drop or a header sort.
    EXPECT_EQ(Names(tab), (std::vector<QString>{"ACME", "NWND", "BOND26"})) << "as listed";
    // Code 1 on column 0 takes the direction from 1 to -1, giving NWND, BOND26, ACME. Code 5 below
    // leaves it at -1.
    tab.GetHeader().SetSort(0, 1);
    EXPECT_EQ(MarketSortState.column, 0);
    EXPECT_EQ(MarketSortState.direction, -1);
    EXPECT_EQ(Names(tab), (std::vector<QString>{"NWND", "BOND26", "ACME"}));
    tab.GetHeader().SetSort(0, 5);
    EXPECT_EQ(MarketSortState.direction, -1) << "another code keeps the direction";

    // This Market View was never sorted itself. That it saves "0,-1", column then direction, shows
    // that the minder's header changed the shared state and not a copy.
    WholeTable<CMVDataObject> marketView(registry);
    marketView.SaveList();
    EXPECT_EQ(Read("Market View", "MVISort"), "0,-1");

    // The tab is saved as it is shown, not in the order its instruments were added.
    minder.reset();
    EXPECT_EQ(Read("MM0", "Item0"), "NWND");
    EXPECT_EQ(Read("MM0", "Item1"), "BOND26");
    EXPECT_EQ(Read("MM0", "Item2"), "ACME");
}

TEST_F(MarketMinderTest, BidAndAskAreColouredByTheirChangeUntilTheColourTimeHasPassed)
{
    Settings("[MMinder]\nColorTime=600\n[MM0]\nItem0=NWND\n");
    Open();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(MarketColorTime, 600);
    CMarketMinderWnd& tab = *minder->GetShownTab();
    CMMDataObject& data = tab.GetDataObject();
    const auto color = [&](int column) { return data.GetCellTextColor(0, column); };
    // The fixture's services number a colour as folder * 1000 + id, so 53005 is folder 53, colour
    // 5. Each expected colour can then be told from the others by its value.
    constexpr COLORREF kText = 53005, kUp = 53013, kDown = 53014;
    // A side that did not move carries a blank marker.
    ASSERT_TRUE(Exchange().ChangeRow("Issue", 1, {{"bid_change", " "}}, nullptr));
    // The exchange's change arrives through the event loop and reaches the row only at a tick, so
    // each try has to tick before it looks.
    EXPECT_TRUE(WaitUntil([&] {
        Tick();
        return color(5) == kText;
    })) << "a change marker other than U or D";

    // The bid moves up now, the ask moved down a minute ago; the clock reads 10:10.
    ASSERT_TRUE(Exchange().ChangeRow("Issue", 1,
                                     {{"bid_inside_price", "101.00000"}, {"bid_changed", "2026/12/14 10:10:00.00"},
                                      {"bid_change", "U"}, {"ask_changed", "2026/12/14 10:09:00.00"},
                                      {"ask_change", "D"}},
                                     nullptr));
    EXPECT_TRUE(WaitUntil([&] {
        Tick();
        return color(5) == kUp;
    }));
    // The ask needs no wait of its own, since its fields came in the same row change as the bid's.
    // Column 2 is neither bid nor ask and keeps the text colour.
    EXPECT_EQ(color(6), kDown);
    EXPECT_EQ(color(2), kText);

    TestClock() = At(10, 19, 1);  // ten minutes and a second after the ask's change
    Tick();
    // At 10:19:01 the bid's change of 10:10:00 is 541 seconds old, within the 600 set above, while
    // the ask's of 10:09:00 is 601 and has run out. At 10:20:01 the bid's reaches 601 as well.
    EXPECT_EQ(color(5), kUp);
    EXPECT_EQ(color(6), kText);
    TestClock() = At(10, 20, 1);
    Tick();
    EXPECT_EQ(color(5), kText);
}

TEST_F(MarketMinderTest, OnlyTheShownTabFollowsTheExchangeAndItIsRepaintedOnlyAfterAChange)
{
    // Both tabs list the same instrument, so any difference between their cells comes from one
    // being shown and the other not.
    Settings("[MMinder]\nNumTabs=2\n[MM0]\nItem0=ACME\n[MM1]\nItem0=ACME\n");
    Open();
    ASSERT_FALSE(HasFatalFailure());
    CMarketMinderWnd& shown = *minder->GetTab(0);
    CMarketMinderWnd& hidden = *minder->GetTab(1);
    const QString before = Cell(hidden, QStringLiteral("ACME"), 2);
    // The rows' quote lists loaded: from here a tick changes nothing until the exchange does.
    ASSERT_TRUE(WaitUntil([&] {
        for (const CMMItem& row : shown.GetDataObject().Rows())
            if (!row.BidSource() || !row.BidSource()->IsSynchronized() || !row.AskSource() ||
                !row.AskSource()->IsSynchronized())
                return false;
        return true;
    }));
    PaintCounter counter;
    shown.GetList().GetClientWidget()->installEventFilter(&counter);
    // One tick and a run of the event loop use up the paints still due from opening and loading.
    // Only then is the count set to zero, so the second tick is measured alone.
    Tick();
    Settle();
    counter.paints = 0;
    Tick();
    Settle();
    EXPECT_EQ(counter.paints, 0) << "nothing changed, nothing repainted";

    ASSERT_TRUE(Exchange().ChangeRow("Issue", 2, {{"trade_price", "55.00000"}}, nullptr));
    ASSERT_TRUE(WaitUntil([&] {
        Tick();
        return Cell(shown, QStringLiteral("ACME"), 2) == QStringLiteral("55.0000");
    }));
    // A repaint is only requested at the tick and the paint event comes later through the event
    // loop, hence the wait.
    EXPECT_TRUE(WaitUntil([&] { return counter.paints > 0; }));
    EXPECT_EQ(Cell(hidden, QStringLiteral("ACME"), 2), before) << "a background tab is not refreshed";

    minder_test::ClickTab(*minder, 1);
    EXPECT_EQ(Cell(hidden, QStringLiteral("ACME"), 2), before) << "brought forward, it shows its last refresh";
    Tick();
    EXPECT_EQ(Cell(hidden, QStringLiteral("ACME"), 2), QStringLiteral("55.0000"));
    // The counter is a local of this test while the list lives until TearDown, so the filter is
    // taken off while both exist.
    shown.GetList().GetClientWidget()->removeEventFilter(&counter);
}

TEST_F(MarketMinderTest, ListsCurrenciesAndFlagsSurviveACloseAndARebuildWithFewerTabs)
{
    // Each tab finds its settings by its index from zero: MM0 for the name and items,
    // CMarketMinderWnd0 for the currency key and the flag's section. Tab 1 is left without any, to
    // show the defaults.
    Settings("[MMinder]\nNumTabs=3\n[MM0]\nName=Banks\nItem0=NWND\n[MM2]\nName=Bonds\nItem0=BOND26\n"
             "[ViewRate]\nCMarketMinderWnd0=EUR\n[CMarketMinderWnd0]\nViewStop=1\n");
    Open();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Caption(0), QStringLiteral("Banks"));
    EXPECT_EQ(minder->GetTab(0)->GetViewRate().currency, QStringLiteral("EUR"));
    EXPECT_TRUE(minder->GetTab(0)->GetViewStop());
    EXPECT_FALSE(minder->GetTab(1)->GetViewStop());
    CDataDriver more = Instruments({"ACME"});
    ASSERT_NE(minder->GetTab(0)->OnDataDropped(&more, 0, 0), 0);
    CDataDriver second = Instruments({"GULD28"});
    ASSERT_NE(minder->GetTab(1)->OnDataDropped(&second, 0, 0), 0);
    // Tab 1 brought forward and CHF picked from its list's menu.
    const QString chf = QStringLiteral("CHF");
    // The right click below goes through the window, so the tab has to be in front first.
    minder_test::ClickTab(*minder, 1);
    ASSERT_EQ(minder->GetShownTab(), minder->GetTab(1));
    // Had tab 1 started in CHF, the later checks would pass without the menu doing anything.
    ASSERT_NE(minder->GetTab(1)->GetViewRate().currency, chf);
    const std::optional<user_input::ShownMenu> menu = user_input::RightClickRow(minder->GetTab(1)->GetList(), 0, chf);
    ASSERT_TRUE(menu);
    ASSERT_NE(menu->IdOf(chf), 0u) << menu->Text();
    ASSERT_EQ(minder->GetTab(1)->GetViewRate().currency, chf);

    // Options applied: two tabs now; every tab was saved first.
    GetProfileWriter().WriteProfileInt(QStringLiteral("MMinder"), QStringLiteral("NumTabs"), 2);
    // Tab 2 disappears and the selection returns from 1 to 0. The checks below ask GetTab again
    // instead of keeping a tab from before the rebuild.
    minder->SendMessage(WM_FE_SETTINGSCHANGED, CMarketMinder::kWindowCommand);
    ASSERT_EQ(minder->GetTabCount(), 2);
    EXPECT_EQ(minder->GetItemCount(), 2);
    EXPECT_EQ(minder->GetCurSel(), 0);
    // Tab 0 was shown sorted by name when it was saved for the rebuild: it comes back so.
    EXPECT_EQ(Names(*minder->GetTab(0)), (std::vector<QString>{"ACME", "NWND"})) << "in the order shown";
    EXPECT_EQ(Names(*minder->GetTab(1)), std::vector<QString>{"GULD28"});
    EXPECT_EQ(minder->GetTab(1)->GetViewRate().currency, chf);
    EXPECT_TRUE(minder->GetTab(0)->GetViewStop());
    EXPECT_EQ(Read("MM2", "Item0"), "BOND26") << "the removed tab's section stays";

    minder.reset();
    EXPECT_EQ(Read("MM0", "Item0"), "ACME");
    EXPECT_EQ(Read("MM0", "Item1"), "NWND");
    EXPECT_EQ(Read("MM1", "Item0"), "GULD28");
    EXPECT_EQ(Read("ViewRate", "CMarketMinderWnd0"), "EUR");
    EXPECT_EQ(Read("ViewRate", "CMarketMinderWnd1"), "CHF");
    EXPECT_EQ(Read("CMarketMinderWnd0", "ViewStop"), "1");
    EXPECT_EQ(Read("CMarketMinderWnd1", "ViewStop"), "0");
    EXPECT_EQ(Read("MMinder", "Curcode1"), "");
    EXPECT_NE(Read("Font", "MMinder"), "<none>");

    // Settings is not called again, so this minder reads just what the last one wrote on closing.
    Open();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(minder->GetTabCount(), 2);
    EXPECT_EQ(Names(*minder->GetTab(0)), (std::vector<QString>{"ACME", "NWND"}));
    EXPECT_EQ(minder->GetTab(1)->GetViewRate().currency, chf);
}

TEST_F(MarketMinderTest, AFontSetOnItsCarrierReachesEveryTabAndItsList)
{
    Settings("[MMinder]\nNumTabs=2\n");
    Open();
    ASSERT_FALSE(HasFatalFailure());
    LOGFONT larger = *minder->GetFontHelper().GetLogFont();
    // A LOGFONT height may be negative (character height) or positive (cell height). Moving it
    // away from zero enlarges the font either way: -12 becomes -18 and 12 becomes 18.
    larger.lfHeight = larger.lfHeight < 0 ? larger.lfHeight - 6 : larger.lfHeight + 6;
    Font font;
    font.CreateFontIndirect(larger);
    const int rowHeight = minder->GetTab(1)->GetList().GetRowHeight();
    // The message carries the address of the Font object, not a handle, so the object must live
    // through the call.
    minder->GetFontHelper().SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&font), FALSE);
    EXPECT_EQ(minder->GetLogFont()->lfHeight, larger.lfHeight) << "the Market Minder's own font";
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(minder->GetTab(i)->GetList().GetLogFont()->lfHeight, larger.lfHeight) << "tab " << i;
    // Tab 1 is in the background, so its taller rows show that the font reaches tabs that are not
    // shown.
    EXPECT_GT(minder->GetTab(1)->GetList().GetRowHeight(), rowHeight);
    minder.reset();
    LOGFONT saved{};
    ASSERT_TRUE(StringToFont(QString::fromStdString(Read("Font", "MMinder")), &saved));
    EXPECT_EQ(saved.lfHeight, larger.lfHeight);
}

}  // namespace
