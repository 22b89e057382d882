// The alert box on the screen: painting the fired alerts, selecting them, the menu that removes
// them, the close button and the tooltip.
#include "alerts/AlertBox.h"
#include "alerts/AlertEvaluation.h"
#include "alerts/AlertLogDataObject.h"
#include "alerts/AlertsList.h"
#include "alerts/tests/AlertTestSupport.h"

#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/UserInputSupport.h"

#include "tables/WholeTable.h"

#include "trades/resources/TradeAssetAlertSymbols.h"

#include "platform/ui/Button.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/post/Messages.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <atomic>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

namespace {

using alert_test::ScopedUserSettings;

// Drives the alert box as a user would, in a real window with its engine behind it. Alerts go in
// through the engine; painting then lays them out, writes each place into its record and lets go
// of the ones that found none. Clicks and hovers aim at those stored places, so a test has to
// paint after firing and before pointing. Indices count from the oldest alert still in the box.
// The log is a second store, which keeps alerts the box has dropped. Removal and the tooltip are
// waited for while events run.
CAlertRecord Fired(int kind, const char* caption, UINT bitmap, UINT mask, std::uint32_t event, bool rising)
{
    CAlertRecord alert;
    alert.m_nType = kind;
    alert.m_nObjectId = 10;
    alert.m_strCaption = QString::fromUtf8(caption);
    alert.m_nBitmap = bitmap;
    alert.m_nMask = mask;
    alert.m_nEvent = event;
    alert.m_bRising = rising ? 1 : 0;
    alert.m_crCaption = RGB(0, 0, 128);
    return alert;
}

// One alert of every kind and side, oldest first.
std::vector<CAlertRecord> AlertsOfEveryKind()
{
    // The tests address these seven by position, so their order and number are part of the
    // expected results: index 2 is the news alert, for instance, and index 6 has neither note nor
    // action.
    std::vector<CAlertRecord> alerts = {
        Fired(kAlertPriceChange, "ZBK1 12.40", IDB_ALERT_PRICECHANGE_RISE, IDB_ALERT_PRICECHANGE_RISE_MASK, kAlertBestBid, true),
        Fired(kAlertTargetPrice, "ZBK2 9.75", IDB_ALERT_TARGETPRICE_DROP, IDB_ALERT_TARGETPRICE_DROP_MASK, kAlertLastTrade, false),
        Fired(kAlertNews, "merger", IDB_ALERT_NEWS_1, IDB_ALERT_NEWS_MASK, 0, false),
        Fired(kAlertPriceGainLoss, "ZBK1 +5%", IDB_ALERT_PRICE_GAINS, IDB_ALERT_PRICE_GAINS_MASK, kAlertBestAsk, true),
        Fired(kAlertFirmActivity, "ALFA ZBK1", IDB_ALERT_FIRM_ADDQ, IDB_ALERT_FIRM_ADDQ_MASK, kAlertBestAsk, false),
        Fired(kAlertFirmActivity, "BETA ZBK2", IDB_ALERT_FIRM_WITHDRAWQ, IDB_ALERT_FIRM_WITHDRAWQ_MASK, kAlertBestBid, false),
        Fired(kAlertPriceChange, "ZBK3 4.10", IDB_ALERT_PRICECHANGE_DROP, IDB_ALERT_PRICECHANGE_DROP_MASK, kAlertLastTrade, false),
    };
    // This alert alone carries heading lines, a note and an action. The hover test counts on it:
    // three lines, the note and the action make five tooltip cells.
    alerts[0].m_Lines = {CAlertLine{15, kAlertCellCentred, kAlertHeadingColor, 0, QStringLiteral("10:42"), {}},
                         CAlertLine{0, kAlertCellLeft, kAlertHeadingColor, 0, QStringLiteral("Price Change"), {}},
                         CAlertLine{0, kAlertCellLeft, kAlertValueColor, 0, QStringLiteral("ZBK1 Best Bid rose to 12.40"), {}}};
    alerts[0].m_strNote = QStringLiteral("watch the spread");
    alerts[0].m_nAction = 1;
    return alerts;
}

class AlertBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTradeAssetAlertResources();
        // Written before the box is created. The tests that look for the newest alert at the top
        // left depend on order 0.
        settings.Write("[Alerts]\nOrder=0\n");
        ASSERT_TRUE(strip.Create(QString(), QStringLiteral("strip"), WS_OVERLAPPED, RECT{0, 0, 900, 120}, nullptr, 0));
        // The row height is asked of the box object before its window is created, since the
        // arguments are evaluated ahead of the call. Two rows leave room for several alerts but
        // far fewer than the 300 that one test fires.
        ASSERT_TRUE(list.CreateBox(1002, &strip, RECT{0, 0, 900, 2 * box.GetRowHeight()}));
        engine.Create();
        strip.ShowWindow(SW_SHOW);
    }

    void Fire(const std::vector<CAlertRecord>& alerts)
    {
        for (const CAlertRecord& alert : alerts)
            engine.FireAlert(alert);
    }

    // Grabbing the widget runs its paint handler before returning, so the places are stored and
    // the dropped alerts gone from the box by the time the picture is there.
    QImage Paint() { return box.GetClientWidget()->grab().toImage(); }

    std::vector<CAlertRecord> FiredNow()
    {
        // The copy is made while the gate is held, because the return value is built before the
        // lock is destroyed. Callers can then read it without blocking a firing thread, but it
        // does not follow later changes.
        CAlertsDataLock fired(engine.Fired());
        return {engine.Fired().records.begin(), engine.Fired().records.end()};
    }
    std::vector<std::uint32_t> Selection()
    {
        std::vector<std::uint32_t> selected;
        for (const CAlertRecord& alert : FiredNow())
            selected.push_back(alert.m_bSelected);
        return selected;
    }
    QPoint Centre(int index)
    {
        // Uses the place stored by the last paint, in client coordinates. An alert that has not
        // been placed holds -1 there, and an index past the end is not caught.
        const RECT r = FiredNow()[static_cast<std::size_t>(index)].m_rcBox;
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The pointer comes to rest over the box.
    void Hover(int index)
    {
        QWidget* client = box.GetClientWidget();
        const QPoint at = Centre(index);
        // The event alone would not move the system pointer, so both are set to the same spot;
        // code that asks for the cursor position and code that reads the event then agree.
        QCursor::setPos(client->mapToGlobal(at));
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(client->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(client, &move);
    }
    void Click(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(box.GetClientWidget(), button, modifiers, Centre(index));
        // Lets work posted by the click run before the test looks at the selection.
        QCoreApplication::processEvents();
    }

    // The order of these members matters. The two references are bound to objects inside the list,
    // so the list must come before them; on destruction the list goes before the strip that is its
    // parent window, and the settings outlast both.
    ScopedUserSettings settings;
    Window strip;
    CAlertsList list;
    CAlertsListImpl& engine = list.GetImpl();
    CAlertsListWnd& box = engine.GetBox();
};

TEST_F(AlertBoxTest, PaintingPlacesTheNewestTopLeftAndDropsWhatNoLongerFitsFromTheBoxOnly)
{
    Fire(AlertsOfEveryKind());
    Paint();
    std::vector<CAlertRecord> fired = FiredNow();
    ASSERT_EQ(fired.size(), 7u);
    EXPECT_EQ(fired.back().m_rcBox.left, 0) << "order 0: the newest is the top-left box";
    EXPECT_EQ(fired.back().m_rcBox.top, 0);
    EXPECT_GT(fired.front().m_rcBox.left, fired.back().m_rcBox.left);

    std::vector<CAlertRecord> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(AlertsOfEveryKind()[static_cast<std::size_t>(i % 7)]);
    Fire(many);
    Paint();
    fired = FiredNow();
    // Seven and 300 alerts make 307. The upper limit shows that some were dropped, the lower one
    // that the paint did not empty the box.
    EXPECT_LT(fired.size(), 307u) << "the boxes that found no place left the box";
    EXPECT_GT(fired.size(), 10u);
    EXPECT_EQ(engine.Log().records.size(), 307u) << "the log keeps every alert";
    // An unplaced alert has -1 as its left edge, so this shows that whatever stayed in the box
    // also has a place.
    for (const CAlertRecord& alert : fired)
        EXPECT_GE(alert.m_rcBox.left, 0);
}

TEST_F(AlertBoxTest, ABurstFiredFromAnotherThreadWhileTheBoxPaintsKeepsTheLogWholeAndTheBoxTheNewestInOrder)
{
    // The box lays its alerts out under the fired gate and draws and lets go of the dropped ones
    // after it: what a firing thread files in between is neither lost nor reordered.
    constexpr int kBurst = 3000;
    std::atomic<bool> done{false};
    std::thread firing([&] {
        for (int i = 0; i < kBurst; ++i) {
            CAlertRecord alert = AlertsOfEveryKind()[static_cast<std::size_t>(i % 7)];
            // The loop counter serves as a serial number, so a lost or swapped record shows up as
            // a wrong id.
            alert.m_nObjectId = static_cast<std::uint32_t>(i);
            engine.FireAlert(alert);
        }
        done = true;
    });
    // Paints at least once even if the thread has finished before the first check of the flag.
    do
        Paint();
    while (!done);
    firing.join();
    // Alerts may have arrived after the last paint in the loop. This one, with the thread joined,
    // brings the box to its final state before it is compared.
    const QImage last = Paint();
    {
        CAlertsDataLock log(engine.Log());
        ASSERT_EQ(engine.Log().records.size(), static_cast<std::size_t>(kBurst));
        for (int i = 0; i < kBurst; ++i)
            ASSERT_EQ(engine.Log().records[static_cast<std::size_t>(i)]->m_nObjectId, static_cast<std::uint32_t>(i));
    }
    const std::vector<CAlertRecord> fired = FiredNow();
    ASSERT_GT(fired.size(), 5u);
    ASSERT_LT(fired.size(), static_cast<std::size_t>(kBurst)) << "the boxes that found no place left the box";
    // If 40 alerts stay, they must carry the ids 2960 to 2999: index 0 gives 3000 - 40 + 0, the
    // last one 3000 - 40 + 39.
    for (std::size_t i = 0; i < fired.size(); ++i)
        EXPECT_EQ(fired[i].m_nObjectId, static_cast<std::uint32_t>(kBurst - fired.size() + i)) << "the newest, in order";
    EXPECT_EQ(fired.back().m_rcBox.left, 0) << "the newest is the top-left box";
    EXPECT_EQ(fired.back().m_rcBox.top, 0);
    const QRect newest(0, 0, fired.back().m_rcBox.right, fired.back().m_rcBox.bottom);
    EXPECT_TRUE(HasInk(last, newest)) << "the boxes are drawn after the gate";
}

TEST_F(AlertBoxTest, ABoxOnePixelHighDrawsNothingAndDropsNothing)
{
    box.ToggleBox();
    // The test needs a box with no room for a row; without this check a box that stayed open would
    // make the counts below fail for another reason.
    ASSERT_EQ(box.GetFullRowsHeight(), 0);
    std::vector<CAlertRecord> many;
    for (int i = 0; i < 100; ++i)
        many.push_back(AlertsOfEveryKind()[0]);
    Fire(many);
    Paint();
    // Having no row is not the same as having boxes that do not fit: if it were treated so,
    // collapsing the box would throw away all 100 alerts.
    EXPECT_EQ(FiredNow().size(), 100u);
    for (const CAlertRecord& alert : FiredNow())
        EXPECT_EQ(alert.m_rcBox.left, -1) << "no box was placed";
}

TEST_F(AlertBoxTest, ClicksSelectCtrlFlipsOneAndShiftTakesTheLowerBoxState)
{
    Fire(AlertsOfEveryKind());
    Paint();
    Click(2);
    EXPECT_EQ(Selection(), (std::vector<std::uint32_t>{0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(box.GetAnchor(), 2);

    Click(4, Qt::ControlModifier);
    EXPECT_EQ(Selection(), (std::vector<std::uint32_t>{0, 0, 1, 0, 1, 0, 0}));
    Click(2, Qt::ControlModifier);
    EXPECT_EQ(Selection(), (std::vector<std::uint32_t>{0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(box.GetAnchor(), 2);

    // From the anchor (2, unselected) to 5: the lower box is unselected, so the range is.
    Click(5, Qt::ShiftModifier);
    // Box 4 was selected until now, but the range 2 to 5 takes the state of box 2, so it is
    // switched off with the others.
    EXPECT_EQ(Selection(), (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(box.GetAnchor(), 6) << "the box after the higher one";

    // Plain click on 1, then Shift on 3: the lower box (1) is selected, so the range is.
    Click(1);
    Click(3, Qt::ShiftModifier);
    EXPECT_EQ(Selection(), (std::vector<std::uint32_t>{0, 1, 1, 1, 0, 0, 0}));

    // Shift from the anchor 4 back to 0: the lower box (0) is unselected: all deselected.
    Click(4, Qt::ControlModifier);
    // Boxes 1 to 3 are still on from the range before and box 4 has just been switched on, yet all
    // five go off because box 0 decides.
    Click(0, Qt::ShiftModifier);
    EXPECT_EQ(Selection(), (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 0}));
}

// Answers the box's menu with a command and keeps what it offered.
struct MenuAnswer {
    std::vector<std::tuple<UINT, QString, bool>> items;
    QImage picture;
    // Returned as the menu's result; 0 closes the menu without a command, so a test can read the
    // items and change nothing.
    UINT choose = 0;
    // Captures this, so the object must stay where it was built. Being the last member, the hook
    // is set up after the fields it writes to and taken down before them.
    ScopedModalHook hook{[this](ModalRequest& r) -> ModalAnswer {
        // Requests of other kinds are not answered here, so an unexpected dialog is not mistaken
        // for the menu.
        if (r.kind != ModalKind::PopupMenu)
            return std::nullopt;
        auto* menu = static_cast<QMenu*>(r.widget);
        items.clear();
        for (QAction* a : menu->actions())
            items.emplace_back(a->data().toUInt(), a->text(), a->isEnabled());
        menu->adjustSize();
        picture = menu->grab().toImage();
        return static_cast<int>(choose);
    }};
};

TEST_F(AlertBoxTest, TheMenuSelectsTheBoxUnderThePointerAndOffersRemovalOnlyOfWhatIsThere)
{
    MenuAnswer menu;
    // Points at an empty box, so the menu must open without an alert under the pointer. Remove
    // selected is enabled even then; Remove All is the entry that follows the number of boxes.
    QTest::mouseClick(box.GetClientWidget(), Qt::RightButton, Qt::NoModifier, QPoint(300, 5));
    using Item = std::tuple<UINT, QString, bool>;
    EXPECT_EQ(menu.items, (std::vector<Item>{{1190, QStringLiteral("&Alerts Manager..."), true},
                                             {2, QStringLiteral("&Remove selected"), true},
                                             {1, QStringLiteral("Remove A&ll"), false}}))
        << "no boxes: Remove All is greyed";

    Fire(AlertsOfEveryKind());
    Paint();
    Click(1);
    Click(4, Qt::NoModifier, Qt::RightButton);
    // Box 1 had been selected by the click before. The right click replaces that selection, so a
    // following Remove selected acts on the box the user pointed at.
    EXPECT_EQ(Selection(), (std::vector<std::uint32_t>{0, 0, 0, 0, 1, 0, 0})) << "the box under the pointer alone";
    EXPECT_TRUE(std::get<2>(menu.items[2]));
    SavePicture(menu.picture, QStringLiteral("alert-box-menu.png"));

    menu.choose = 1;
    Click(4, Qt::NoModifier, Qt::RightButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return FiredNow().empty(); }, 20000)) << "Remove All empties the box";
    EXPECT_EQ(engine.Log().records.size(), 7u) << "the log keeps them";
}

TEST_F(AlertBoxTest, RemoveSelectedAndTheCloseButtonRemoveTheSelectedBoxesAndTheLogsSelectedEntries)
{
    WholeTable<CAlertLogDataObject> view(engine.GetRegistry());
    view.Attach(&engine);
    Fire(AlertsOfEveryKind());
    Paint();
    {
        CAlertsDataLock log(engine.Log());
        // The log entry has a selected flag of its own, apart from the one in the record it leads
        // to. Entry 6 is marked here while box 6 stays unselected, so the two removals can be told
        // apart.
        engine.Log().records[6].m_bSelected = 1;  // selected in the log window
    }
    Click(1);
    Click(3, Qt::ControlModifier);
    MenuAnswer menu;
    menu.choose = 2;
    Click(3, Qt::NoModifier, Qt::RightButton);  // the menu's click leaves box 3 alone selected
    ASSERT_TRUE(QTest::qWaitFor([&] { return FiredNow().size() == 6; }, 20000));
    std::vector<CAlertRecord> fired = FiredNow();
    // Index 3, the price gain alert, is gone, so the former index 4 moves into its place. The log
    // instead loses its entry 6, which leaves the former entry 5 at its end.
    EXPECT_EQ(fired[3].m_strCaption, QStringLiteral("ALFA ZBK1")) << "the rest keep their order";
    EXPECT_EQ(engine.Log().records.size(), 6u) << "the log loses its own selected entry only";
    EXPECT_EQ(engine.Log().records.back()->m_strCaption, QStringLiteral("BETA ZBK2"));
    EXPECT_EQ(view.GetCount(), 6);

    // The remaining boxes have moved up by one index and need new places before they can be
    // clicked.
    Paint();
    Click(0);
    Click(2, Qt::ControlModifier);
    auto* close = dynamic_cast<Button*>(box.GetDlgItem(2));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetWindowText(), QStringLiteral("X"));
    user_input::ClickButton(close);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FiredNow().size() == 4; }, 20000));
    // Indices 0 and 2 are removed, so the former index 1 comes first. The log stays at six, since
    // its one selected entry went with the first removal.
    EXPECT_EQ(FiredNow()[0].m_strCaption, QStringLiteral("ZBK2 9.75"));
    EXPECT_EQ(engine.Log().records.size(), 6u);
}

TEST_F(AlertBoxTest, ScreenshotsOfTheBoxWithAlertsOfEveryKind)
{
    Fire(AlertsOfEveryKind());
    Paint();
    Click(2);
    Click(5, Qt::ControlModifier);
    QImage shot;
    SaveScreenshot(box.GetWidget(), QStringLiteral("alert-box.png"), &shot);
    const auto padding = [&](int index) {
        const RECT r = FiredNow()[static_cast<std::size_t>(index)].m_rcBox;
        // A point close to the right edge and one pixel below the top, clear of picture and
        // caption, so it shows the background: black if the box is inverted, white if not.
        return shot.pixelColor(r.right - 2, r.top + 1);
    };
    EXPECT_EQ(padding(2), QColor(Qt::black)) << "a selected box is inverted";
    EXPECT_EQ(padding(3), QColor(Qt::white));
}

TEST_F(AlertBoxTest, HoveringABoxShowsItsDetailsAndLeavingTheBoxHidesThem)
{
    Fire(AlertsOfEveryKind());
    Paint();
    Hover(6);
    CAlertToolTip& tip = box.GetToolTip();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip.GetSafeHwnd() && tip.GetCurrent() == 6; }, 20000));
    // Alert 6 has no lines, note or action, but the action cell is added regardless and stays
    // empty.
    ASSERT_EQ(tip.GetCells().size(), 1u) << "no note, no action: the empty action cell alone";
    EXPECT_TRUE(tip.GetCells()[0].m_strText.isEmpty());

    Hover(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip.GetSafeHwnd() && tip.GetCurrent() == 0; }, 20000));
    const std::vector<CAlertLine>& cells = tip.GetCells();
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[3].m_strText, QStringLiteral("watch the spread"));
    EXPECT_EQ(cells[4].m_strText, QStringLiteral("Left btn - Go"));
    EXPECT_EQ(cells[4].m_nWidth, 30);
    RECT tipRect;
    tip.GetWindowRect(&tipRect);
    RECT boxRect = FiredNow()[0].m_rcBox;
    // Converts the local copy in place; the stored place keeps its client coordinates.
    box.ClientToScreen(&boxRect);
    EXPECT_EQ(tipRect.left, boxRect.left);
    EXPECT_EQ(tipRect.top, boxRect.bottom + 2) << "under its box";
    EXPECT_EQ(tipRect.Width(), 250);
    // The tooltip must not take the activation, or moving the pointer over the box would pull the
    // keyboard away from the user's window.
    EXPECT_FALSE(tip.GetWidget()->isActiveWindow());
    SaveScreenshot(tip.GetWidget(), QStringLiteral("alert-tooltip.png"));

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(box.GetClientWidget(), &leave);
    // Both have to be reset: the window is gone, and the index is back at -1, so it no longer
    // names a box.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tip.GetSafeHwnd() && tip.GetCurrent() == -1; }, 20000));
}

TEST_F(AlertBoxTest, AClickOnTheTooltipClosesIt)
{
    Fire(AlertsOfEveryKind());
    Paint();
    QCursor::setPos(box.GetClientWidget()->mapToGlobal(Centre(0)));
    box.GetToolTip().ShowFor(0);
    ASSERT_TRUE(box.GetToolTip().GetSafeHwnd());
    // Asking again for the box already shown must neither close the tooltip nor act as a toggle.
    box.GetToolTip().ShowFor(0);
    ASSERT_TRUE(box.GetToolTip().GetSafeHwnd()) << "the same box keeps its tooltip";
    QTest::mouseClick(box.GetToolTip().GetClientWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box.GetToolTip().GetSafeHwnd(); }, 20000));
    EXPECT_EQ(box.GetToolTip().GetCurrent(), -1);
}

}  // namespace

namespace {

// The handler is a plain function that cannot capture the test's variables, so it leaves its
// result here.
int g_openedKind = 0;

int RecordOpenedKind(int kind, void*, CDataDriver*)
{
    g_openedKind = kind;
    return 1;
}

TEST_F(AlertBoxTest, ADoubleClickOpensTheAlertUnderThePointer)
{
    engine.SetActionHandler(&RecordOpenedKind, nullptr);
    // Cleared first, so that a value left by an earlier run cannot satisfy the wait below.
    g_openedKind = 0;
    std::vector<CAlertRecord> alerts = AlertsOfEveryKind();
    CAlertRecord maker = Fired(kAlertMarketMakerRule, "MM rule", IDB_ALERT_FIRM_ADDQ, IDB_ALERT_FIRM_ADDQ_MASK, 0, false);
    maker.m_nObjectId = 1;
    alerts.push_back(maker);
    Fire(alerts);
    Paint();
    QTest::mouseDClick(box.GetClientWidget(), Qt::LeftButton, Qt::NoModifier, Centre(7));
    // The 7 here is the kind handed to the handler; that it equals the index of the clicked box is
    // chance.
    EXPECT_TRUE(QTest::qWaitFor([] { return g_openedKind == 7; }, 20000)) << "the market-maker rule's page";
    engine.SetActionHandler(nullptr, nullptr);
}

}  // namespace
