// The bar over an aggregated-orders pane: the depth strip's geometry, the currency and the "A" button by
// instrument, the instrument handed to the pane by value, the last-trades pop-up (its rows, its place on
// the screen, how it closes) and the bar's settings; with screenshots of a bar and of a pop-up.
#include "quotes/AggDetailDlg.h"

#include "quotes/AggDataObject.h"
#include "quotes/tests/QuoteWindowSupport.h"
#include "toolkit/tests/UserInputSupport.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Menu.h"
#include "tables/TradeItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace quote_window_test;

// Plays the pane that owns the bar and records what the bar asks of it: a letter for each change
// of mode, a count of the centrings and, through IssueRecorder, the instruments chosen. The table
// is only pointed to; the fixture owns it.
class AggPane : public IssueRecorder, public IAggDetailOwner {
public:
    CAggDataObject* GetAggDataObject() override { return data; }
    void OnViewAsQuote() override { modes.push_back('Q'); }
    void OnViewAsAggregate() override { modes.push_back('A'); }
    void CenterBook() override { ++centred; }
    void AddMenuItems(Menu&) override {}

    CAggDataObject* data = nullptr;
    std::vector<char> modes;
    int centred = 0;
};

// The defaults make a trade that the pop-up shows. Trades differ in the minute, which alone sets
// their age, and a test passes another status or type to have one skipped.
CTradeItem AggTrade(int id, const char* price, int minute, int status = 2, char type = 'B')
{
    CTradeItem t;
    t.id = id;
    t.issue_name = QStringLiteral("NWND");
    BcdFromTextA(t.price, kBcdPrice, price);
    BcdFromTextA(t.qty, kBcdQuantity, "100");
    BcdFromTextA(t.price_rate, kBcdRate, "1");
    t.affirm_moment = Moment{2026, 12, 14, 10, static_cast<std::uint8_t>(minute), 0, 0};
    t.status = status;
    t.type = type;
    return t;
}

// Ignores the instrument asked for and returns the trades oldest first, so the pop-up has to turn
// the order round itself. Two of the eight are skipped, which leaves six for five places: trade 1
// is the one that drops out. Trade 5 stays in with status 18.
std::vector<CTradeItem> AggTestTrades(const QString&)
{
    return {
        AggTrade(1, "100.00", 1),
        AggTrade(2, "100.50", 2),
        AggTrade(3, "100.50", 3),
        AggTrade(4, "101.00", 4),
        AggTrade(5, "100.75", 5, 18, 'A'),
        AggTrade(6, "99.00", 6, 3),        // deleted: skipped
        AggTrade(7, "98.00", 7, 2, 'C'),   // kind C: skipped
        AggTrade(8, "101.25", 8),
    };
}

class AggDetailBarTest : public QuoteWindowTest {
protected:
    void SetUp() override
    {
        QuoteWindowTest::SetUp();
        FillAggIssues(aggIssues);
        g_pAggIssuesDataObject = &aggIssues;
        data = std::make_unique<WholeTable<CAggDataObject>>(registry);
        // The pane must know the table before the bar is created, because the bar reaches the
        // ladder through its owner.
        pane.data = data.get();
        ASSERT_TRUE(pane.Create(QStringLiteral("Aggs"), QStringLiteral("Aggs"), WS_OVERLAPPEDWINDOW,
                                RECT{40, 40, 440, 140}, nullptr));
        bar = std::make_unique<CAggDetailDlg>();
        bar->SetOwner(&pane);
        data->SetDetailBar(bar.get());
        ASSERT_TRUE(bar->Create(&pane));
        bar->MoveWindow(0, 0, 300, 34);
        bar->ShowWindow(SW_SHOW);
        pane.ShowWindow(SW_SHOW);
        // Comes after the global pointer has been set to the filled instruments, since the tests
        // below choose BOND26, NWND and SHRX from this list.
        bar->FillIssueCombo();
    }
    // The pop-up is destroyed first, in case a failed check left it open, and pending messages are
    // handled while the bar and the pane still exist. The table then lets go of the bar before the
    // bar is freed; otherwise it would keep a pointer to a deleted window.
    void TearDown() override
    {
        SetAggTradesSource(nullptr);
        if (g_pAggDetailList)
            g_pAggDetailList->DestroyWindow();
        Pump();
        data->SetDetailBar(nullptr);
        bar.reset();
        pane.DestroyWindow();
        data.reset();
        g_pAggIssuesDataObject = nullptr;
        QuoteWindowTest::TearDown();
    }

    void LoadLadder()
    {
        data->SetInstrument(QStringLiteral("NWND"));
        TableLock lock(data->Lock());
        data->OnStreamBegin();
        // The asks add up to 1000 and the bids to 1400. Measured from 101.75 the asks fall into
        // bands 0, 1 and 2, and from 101.25 the bids fall into bands 0, 0 and 3, so no volume
        // lands in band 5 and all 2400 count for the strip.
        const struct {
            int id;
            char type;
            const char* price;
            const char* qty;
        } rows[] = {{1, 'A', "101.75", "300"}, {2, 'A', "101.90", "500"}, {3, 'A', "102.00", "200"},
                    {4, 'B', "101.25", "500"}, {5, 'B', "101.20", "800"}, {6, 'B', "100.90", "100"}};
        for (const auto& r : rows) {
            CAggItem row;
            row.id = r.id;
            row.type = r.type;
            row.issueID = 1;
            row.issue_name = QStringLiteral("NWND");
            BcdFromTextA(row.price, kBcdPrice, r.price);
            BcdFromTextA(row.qty, kBcdQuantity, r.qty);
            data->InsertItem(row);
        }
        data->OnSynchronized();
    }

    WholeTable<CAggIssuesDataObject> aggIssues{registry};
    std::unique_ptr<WholeTable<CAggDataObject>> data;
    AggPane pane;
    std::unique_ptr<CAggDetailDlg> bar;
};

TEST(AggDepthStrip, DrawsEachBandInProportionAroundTheCentreMark)
{
    const RECT strip{5, 20, 112, 27};  // 107 pixels: 100 for the volume, 7 for the mark
    using Bands = std::array<std::int64_t, 6>;
    struct Case {
        const char* what;
        Bands asks, bids;
        bool mark;
        int markLeft;
        std::vector<RECT> segments;
    };
    // With 50 asks and 50 bids each unit is one pixel: the bids take 5 to 55, the mark 55 to 62,
    // the asks 62 to 112. Segments come band by band, bid before ask, and grow away from the mark.
    // In the last case the large band is cut down to 99 pixels, leaving one for the volume of 1.
    const Case cases[] = {
        {"no volume: nothing, no mark", {}, {}, false, 0, {}},
        {"band 5 is not drawn", {0, 0, 0, 0, 0, 50}, {0, 0, 0, 0, 0, 50}, false, 0, {}},
        {"only bids: the mark at the right end", {}, {60, 40}, true, 105, {{45, 20, 105, 27}, {5, 20, 45, 27}}},
        {"both sides, best bands nearest the mark",
         {50},
         {25, 0, 25},
         true,
         55,
         {{30, 20, 55, 27}, {62, 20, 112, 27}, {5, 20, 30, 27}}},
        {"a tiny volume still one pixel", {1000000, 1}, {}, true, 5, {{12, 20, 111, 27}, {111, 20, 112, 27}}},
    };
    for (const Case& c : cases) {
        const DepthStrip s = ComputeDepthStrip(c.asks, c.bids, strip);
        EXPECT_EQ(s.hasMark, c.mark) << c.what;
        // Without volume there is no mark, and its position has no meaning to compare.
        if (c.mark) {
            EXPECT_EQ(s.mark.left, c.markLeft) << c.what;
        }
        // Must stop the test on a mismatch, as the loop below indexes both lists by the expected
        // length.
        ASSERT_EQ(s.segments.size(), c.segments.size()) << c.what;
        for (std::size_t i = 0; i < c.segments.size(); ++i) {
            EXPECT_EQ(s.segments[i].rect.left, c.segments[i].left) << c.what << " segment " << i;
            EXPECT_EQ(s.segments[i].rect.right, c.segments[i].right) << c.what << " segment " << i;
        }
    }
    // A strip no wider than the mark draws nothing.
    EXPECT_FALSE(ComputeDepthStrip({10}, {10}, RECT{5, 0, 12, 7}).hasMark);
}

TEST(AggLastTradesPlace, StaysOnTheScreen)
{
    struct Case {
        const char* what;
        RECT button;
        RECT expected;
    };
    // The pop-up is 350 by 110 and opens 5 pixels below the button. Centred on 406 it starts at
    // 406 - 175 = 231. Centred on 1016 it would end at 1191, so it is moved to end at 1024. At the
    // bottom it would end at 827 and is moved up to end at 768, even though it then covers the
    // button.
    const Case cases[] = {
        {"centred under the button", {400, 100, 412, 112}, {231, 117, 581, 227}},
        {"at the right edge: shifted left", {1010, 100, 1022, 112}, {674, 117, 1024, 227}},
        {"at the left edge: shifted right", {0, 100, 12, 112}, {0, 117, 350, 227}},
        {"at the bottom: shifted up", {400, 700, 412, 712}, {231, 658, 581, 768}},
    };
    for (const Case& c : cases) {
        const RECT r = LastTradesRect(c.button, 1024, 768);
        EXPECT_EQ(r.left, c.expected.left) << c.what;
        EXPECT_EQ(r.top, c.expected.top) << c.what;
        EXPECT_EQ(r.right, c.expected.right) << c.what;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.what;
    }
}

TEST_F(AggDetailBarTest, APercentPricedInstrumentShowsPctAndNoCurrencyChoices)
{
    bar->SelectInstrument(QStringLiteral("BOND26"));
    // The currency field is read after the refresh, which brings the bar in line with the
    // instrument just selected.
    bar->RefreshStale();
    EXPECT_EQ(bar->GetDlgItemText(IDC_CURRENCY), QStringLiteral("PCT"));
    EXPECT_EQ(bar->GetMenuFlags() & 0x80, 0x80);
    bar->SelectInstrument(QStringLiteral("NWND"));
    bar->RefreshStale();
    EXPECT_EQ(bar->GetDlgItemText(IDC_CURRENCY), QStringLiteral("USD"));
    EXPECT_EQ(bar->GetMenuFlags() & 0x80, 0);
    // The same flag is given when no instrument is chosen, while a name that is not in the table
    // gives 0.
    EXPECT_EQ(GetIssueCurrencyFlags(QString()), 0x80);
    EXPECT_EQ(GetIssueCurrencyFlags(QStringLiteral("UNKNOWN")), 0);
}

TEST_F(AggDetailBarTest, TheAggregateButtonFollowsTheAggregatedInstruments)
{
    // The button is greyed for an instrument without aggregated levels but stays enabled with no
    // instrument at all, so a click can still arrive in that state and has to be undone by the
    // handler.
    Window* aggregate = bar->GetDlgItem(IDC_AGG_AGGREGATE);
    ASSERT_NE(aggregate, nullptr);
    bar->SelectInstrument(QStringLiteral("SHRX"));
    EXPECT_FALSE(aggregate->IsWindowEnabled());
    bar->SelectInstrument(QString());
    EXPECT_TRUE(aggregate->IsWindowEnabled());
    bar->SelectInstrument(QStringLiteral("NWND"));
    EXPECT_TRUE(aggregate->IsWindowEnabled());

    // Clicked without an instrument: unchecked again, the pane not told.
    bar->SelectInstrument(QString());
    ASSERT_TRUE(user_input::ClickButton(aggregate));
    EXPECT_EQ(bar->IsDlgButtonChecked(IDC_AGG_AGGREGATE), 0u);
    EXPECT_TRUE(pane.modes.empty());
    // On an aggregated instrument a click checks it (aggregate) and the next unchecks it (quotes).
    bar->SelectInstrument(QStringLiteral("NWND"));
    ASSERT_TRUE(user_input::ClickButton(aggregate));
    EXPECT_EQ(bar->IsDlgButtonChecked(IDC_AGG_AGGREGATE), 1u);
    ASSERT_TRUE(user_input::ClickButton(aggregate));
    EXPECT_EQ(bar->IsDlgButtonChecked(IDC_AGG_AGGREGATE), 0u);
    EXPECT_EQ(pane.modes, (std::vector<char>{'A', 'Q'}));

    // Checked on an instrument without levels (no click reaches the greyed button): unchecked, not told.
    pane.modes.clear();
    bar->SelectInstrument(QStringLiteral("SHRX"));
    // The mark is set by hand because sending the message directly, unlike a real click, does not
    // toggle the button; the handler must then take it away.
    bar->CheckDlgButton(IDC_AGG_AGGREGATE, 1);
    bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_AGG_AGGREGATE, BN_CLICKED), aggregate->GetSafeHwnd().ToParam());
    EXPECT_EQ(bar->IsDlgButtonChecked(IDC_AGG_AGGREGATE), 0u);
    EXPECT_TRUE(pane.modes.empty());
}

TEST_F(AggDetailBarTest, HandsTheChosenInstrumentToThePaneByValue)
{
    ASSERT_TRUE(user_input::ChooseComboItem(bar->IssueCombo(), QStringLiteral("BOND26")));
    // The bar posts the choice instead of calling the pane, so nothing is recorded until the
    // messages are pumped.
    Pump();
    EXPECT_EQ(pane.issues, std::vector<QString>{QStringLiteral("BOND26")});
    pane.issues.clear();
    const int at = bar->IssueCombo().FindStringExact(-1, QStringLiteral("NWND"));
    ASSERT_GE(at, 0);
    bar->IssueCombo().SetCurSel(at);
    // Setting the selection from code sends no notification, so the message a user's choice would
    // cause is sent by hand.
    bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ISSUE_COMBO, CBN_SELCHANGE), bar->IssueCombo().GetSafeHwnd().ToParam());
    // The bar's own text changes before the post arrives: the pane still gets the name chosen.
    bar->IssueCombo().SetCurSel(bar->IssueCombo().FindStringExact(-1, QStringLiteral("SHRX")));
    bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ISSUE_COMBO, CBN_SELCHANGE), bar->IssueCombo().GetSafeHwnd().ToParam());
    Pump();
    // Both posts were waiting when the pump ran. Had the pane read the bar's text on arrival, it
    // would have recorded SHRX twice.
    EXPECT_EQ(pane.issues, (std::vector<QString>{QStringLiteral("NWND"), QStringLiteral("SHRX")}));
}

TEST_F(AggDetailBarTest, ThePopUpShowsTheDayVolumeAndTheFiveNewestTrades)
{
    SetAggTradesSource(&AggTestTrades);
    bar->SelectInstrument(QStringLiteral("NWND"));
    Window* button = bar->GetDlgItem(IDC_AGG_LAST_TOTAL);
    ASSERT_TRUE(user_input::ClickButton(button));
    ASSERT_NE(g_pAggDetailList, nullptr);
    CAggDetailList& list = *g_pAggDetailList;
    // One row for the day's volume and five for trades.
    ASSERT_EQ(list.GetItemCount(), 6);
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("Today's vol"));
    // The eight trades of 100 could not add up to 4200, so the figure comes from the instrument
    // and not from the list of trades.
    EXPECT_EQ(list.GetItemText(0, 2), QStringLiteral("4200"));
    // Newest first: 8 (101.25), 5 (100.75), 4 (101.00), 3 (100.50), 2 (100.50).
    const char* prices[] = {"101.250", "100.750", "101.000", "100.500", "100.500"};
    // Each change is measured against the next older trade shown: 101.25 - 100.75 is +0.5 and
    // 100.75 - 101.00 is -0.25. An equal price leaves the cell empty. So does the oldest row,
    // although trade 1 at 100.00 came before it.
    const char* deltas[] = {"+0.50000", "-0.25000", "+0.50000", "", ""};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.GetItemText(i + 1, 1), QString::fromLatin1(prices[i])) << i;
        EXPECT_EQ(list.GetItemText(i + 1, 0), QString::fromLatin1(deltas[i])) << i;
        EXPECT_EQ(list.GetItemText(i + 1, 2), QStringLiteral("100")) << i;
    }
    EXPECT_EQ(list.GetItemText(1, 3), QStringLiteral("14/12/26 10:08"));
    SaveScreenshot(list.GetWidget(), QStringLiteral("aggregate-last-trades.png"));

    // A second press of the same button leaves it open; a key closes it and it goes.
    bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_AGG_LAST_TOTAL, BN_CLICKED));
    // Comparing addresses shows that the same window is still open, not a new one in its place.
    // After the key closes it, the reference list must not be used again.
    EXPECT_EQ(g_pAggDetailList, &list);
    user_input::PressKey(Qt::Key_Escape);
    Pump();
    EXPECT_EQ(g_pAggDetailList, nullptr);

    // Any key the user presses next closes it, the focus having been in the bar when it opened.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_X, Qt::NoModifier}, {Qt::Key_Down, Qt::NoModifier},
                {Qt::Key_F, Qt::AltModifier}};
    for (const auto& k : keys) {
        bar->SetFocus();
        ASSERT_TRUE(user_input::ClickButton(button));
        ASSERT_NE(g_pAggDetailList, nullptr) << k.key;
        user_input::PressKey(k.key, k.modifiers);
        // The pop-up goes away while messages are being handled, so the pointer is checked after
        // the pump.
        Pump();
        EXPECT_EQ(g_pAggDetailList, nullptr) << "key " << k.key;
    }

    // A click anywhere closes it too.
    ASSERT_TRUE(user_input::ClickButton(button));
    ASSERT_NE(g_pAggDetailList, nullptr);
    user_input::ClickAt(g_pAggDetailList->GetClientWidget(), QPoint(5, 5));
    Pump();
    EXPECT_EQ(g_pAggDetailList, nullptr);

    // No instrument: no pop-up.
    bar->SelectInstrument(QString());
    ASSERT_TRUE(user_input::ClickButton(button));
    EXPECT_EQ(g_pAggDetailList, nullptr);
}

TEST_F(AggDetailBarTest, ShowsTheDepthStripOnceTheSettingsAreLoaded)
{
    EXPECT_FALSE(bar->IsIndicatorOn());
    // Loading switches the strip on when nothing was stored for this pane. The number becomes part
    // of the section name, CAggsWnd3, so each pane keeps its own setting.
    bar->LoadSettings(3);
    EXPECT_TRUE(bar->IsIndicatorOn());
    bar->SendMessage(WM_COMMAND, ID_AGG_SHOWINDICATOR);
    EXPECT_FALSE(bar->IsIndicatorOn());
    bar->SaveSettings(3);
    EXPECT_EQ(ReadProfileString(QStringLiteral("CAggsWnd3"), QStringLiteral("fIndicator")), QStringLiteral("0"));
    // A second bar that gets no window: loading needs just the stored settings, and the saved 0
    // must win over the default.
    CAggDetailDlg again;
    again.LoadSettings(3);
    EXPECT_FALSE(again.IsIndicatorOn());
}

TEST_F(AggDetailBarTest, DrawsTheDepthOfTheLadder)
{
    // The strip is off until settings have been loaded, so without this call the screenshot would
    // show a bar without it.
    bar->LoadSettings(0);
    LoadLadder();
    bar->SelectInstrument(QStringLiteral("NWND"));
    const RECT strip = bar->GetIndicatorRect();
    EXPECT_EQ(strip.bottom - strip.top, 7);
    Pump();
    QImage picture;
    SaveScreenshot(bar->GetWidget(), QStringLiteral("aggregate-detail-bar.png"), &picture);
    // The centre mark sits where the bid volume ends: 1400 of 2400 in bands 0..4.
    const DepthStrip expected = ComputeDepthStrip(data->AskBands(), data->BidBands(), strip);
    ASSERT_TRUE(expected.hasMark);
    const int total = static_cast<int>(strip.right - strip.left - 7);
    // Repeats the calculation with the known sums. If 100 pixels remain beside the mark, one pixel
    // stands for 24 units and 1400 units give 58.3, cut to 58 pixels from the left edge.
    EXPECT_EQ(expected.mark.left, static_cast<int>(1400.0 / (2400.0 / total) + strip.left));
    // Synchronization asked the pane to centre its book.
    Pump();
    EXPECT_EQ(pane.centred, 1);
}

}  // namespace
