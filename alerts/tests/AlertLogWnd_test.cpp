// The alert log page: the engine's log newest first in nine columns, the selected flags the right
// button toggles, the bold Alert cell of alerts with an action, opening an alert, and the repaints a
// burst of firings costs.
#include "alerts/AlertLogWnd.h"

#include "alerts/AlertEvaluation.h"
#include "alerts/AlertsList.h"
#include "alerts/tests/AlertTestSupport.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "trades/resources/TradeAssetAlertSymbols.h"

#include "platform/ui/post/PrivateMessages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

using alert_test::ScopedUserSettings;

// The tests vary kind, texts, action and minute; the rest is fixed. With minute 3 the moment reads
// 14/12/26 10:03:09.
CAlertRecord LogEntry(int kind, const char* alert, const char* firm, const char* price, int action, int minute)
{
    CAlertRecord record;
    record.m_nType = kind;
    record.m_nObjectId = 1;
    record.m_strAlert = QString::fromUtf8(alert);
    record.m_strFirm = QString::fromUtf8(firm);
    record.m_strPrice = QString::fromUtf8(price);
    record.m_strCurrency = QStringLiteral("USD");
    record.m_strQuantity = QStringLiteral("1,500");
    record.m_nAction = action;
    record.m_moment = Moment{2026, 12, 14, 10, static_cast<std::uint8_t>(minute), 9, 0};
    return record;
}

// Alerts of several kinds, oldest first.
std::vector<CAlertRecord> AlertsOfSeveralKinds()
{
    std::vector<CAlertRecord> alerts = {
        LogEntry(kAlertPriceChange, "ZBK1 Best Bid rose to 12.40", "", "12.40", 1, 2),
        LogEntry(kAlertTargetPrice, "ZBK2 Last Trade decreased to 9.75", "", "9.75", 0, 5),
        LogEntry(kAlertNews, "merger", "ALFA", "", 1, 11),
        LogEntry(kAlertFirmActivity, "ALFA added a quote", "ALFA", "54.10", 0, 17),
        LogEntry(kAlertMarketMakerRule, "MM requirements are not fulfiled", "", "", 1, 25),
    };
    // The line break in this note lets a test see how the Note column shows it. Alert 1 of five
    // appears in row 3, because the list runs newest first: 4 - 1 = 3.
    alerts[1].m_strNote = QStringLiteral("take profit\r\nat once");
    alerts[3].m_strNote = QStringLiteral("watch ALFA");
    return alerts;
}

// Counts the paints of a widget.
class LogPaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Returning false passes the event on, so the widget still paints while it is being
        // counted.
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

int g_logOpened = 0;
// Stands in for the program's action handler: it notes the number it was given and returns 1
// without opening a page.
int LogRecordOpened(int kind, void*, CDataDriver*)
{
    g_logOpened = kind;
    return 1;
}

class AlertLogWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTradeAssetAlertResources();
        // The engine is ready but the window is not attached to it here. Each test attaches it, or
        // leaves it without an engine, before firing.
        engine.Create();
        ASSERT_TRUE(window.Create(QString(), QStringLiteral("Alert Log"), WS_OVERLAPPED, RECT{0, 0, 900, 260}, nullptr, 0));
        window.ShowWindow(SW_SHOW);
    }

    void Fire(const std::vector<CAlertRecord>& alerts)
    {
        // The window hears of a firing later, through the event loop, so tests wait for the row
        // count before they read cells.
        for (const CAlertRecord& alert : alerts)
            engine.FireAlert(alert);
    }
    CAlertLogInnerList& List() { return window.GetInner().GetListWindow(); }
    // Reads through the data object and not from painted pixels. A row that cannot be selected
    // gives an empty text, the same as an empty cell, so tests check the row count or SelectItem
    // separately.
    QString Cell(int row, int column)
    {
        QString text;
        CAlertLogDataObject& data = window.GetDataObject();
        if (data.SelectItem(row))
            data.GetDisplayText(column, text);
        return text;
    }
    std::vector<std::uint32_t> Flags()
    {
        // The flags come in firing order, oldest first, the reverse of the rows. The gate is held
        // while the records are walked because alerts may be filed from another thread.
        std::vector<std::uint32_t> flags;
        CAlertsDataLock log(engine.Log());
        for (const CFiledAlert& alert : engine.Log().records)
            flags.push_back(alert.m_bSelected);
        return flags;
    }
    // The middle of the row in the client area, where row 0 starts at the top. With a row height
    // of 20, row 1 is hit at 20 + 10 = 30. The list must not be scrolled.
    QPoint RowPoint(int row) { return QPoint(40, row * List().GetRowHeight() + List().GetRowHeight() / 2); }
    void Press(int row, Qt::MouseButton button, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mousePress(List().GetClientWidget(), button, keys, RowPoint(row));
        QTest::mouseRelease(List().GetClientWidget(), button, keys, RowPoint(row));
        QCoreApplication::processEvents();
    }

    ScopedUserSettings settings;
    CAlertsList list;
    // This reference needs list to be declared before it. The window comes last, so it is
    // destroyed first, while the engine it was attached to still exists.
    CAlertsListImpl& engine = list.GetImpl();
    CAlertLogWnd window{TheStreamRegistry()};
};

TEST_F(AlertLogWndTest, TheNewestAlertIsRowZeroAndEveryColumnShowsItsText)
{
    window.Attach(&engine);
    Fire({LogEntry(kAlertPriceChange, "first", "", "1.00", 0, 1), LogEntry(kAlertNews, "second", "BETA", "", 0, 2),
          LogEntry(kAlertTargetPrice, "third", "ALFA", "12.50", 0, 3)});
    EXPECT_TRUE(WaitUntil([&] { return List().GetRowCount() == 3; }));
    EXPECT_EQ(Cell(0, 2), QStringLiteral("third"));
    EXPECT_EQ(Cell(2, 2), QStringLiteral("first"));
    const std::vector<QString> row0 = {QStringLiteral("14/12/26 10:03:09"), QString(), QStringLiteral("third"),
                                       QStringLiteral("ALFA"), QStringLiteral("12.50"), QStringLiteral("USD"),
                                       QStringLiteral("1,500"), engine.GetKinds()[1].first, QString()};
    for (int column = 0; column < kAlertLogColumns; ++column)
        EXPECT_EQ(Cell(0, column), row0[static_cast<std::size_t>(column)]) << "column " << column;
    // Three alerts fill rows 0 to 2, so 3 is the first row that must be refused.
    EXPECT_FALSE(window.GetDataObject().SelectItem(3));

    const CSizeInfoEx& layout = *window.GetInner().GetSizeInfo();
    ASSERT_EQ(layout.GetColumnCount(), kAlertLogColumns);
    EXPECT_EQ(layout.GetCaption(0), QStringLiteral("Moment"));
    EXPECT_EQ(layout.GetCaption(8), QStringLiteral("Note"));
    EXPECT_EQ(layout.GetColumnFormat(4), ColumnFormat(DT_RIGHT));
    EXPECT_EQ(window.GetNewWindowCommand(), UINT(117));
    EXPECT_EQ(window.GetNewWindowText(), QStringLiteral("Alert log"));
}

TEST_F(AlertLogWndTest, ANoteWithLineBreaksShowsOnOneLineAndAlertsWithAnActionAreBold)
{
    window.Attach(&engine);
    Fire(AlertsOfSeveralKinds());
    ASSERT_TRUE(WaitUntil([&] { return List().GetRowCount() == 5; }));
    // Row 3 is alert 4 - 3 = 1. The CR and the LF turn into one blank each, so two blanks stand
    // between the words.
    EXPECT_EQ(Cell(3, 8), QStringLiteral("take profit  at once"));
    CAlertLogDataObject& data = window.GetDataObject();
    // The marks follow m_nAction, which is 1, 0, 1, 0, 1 in the sample alerts, and concern the
    // Alert column, number 2. The firm column beside it stays unmarked.
    const bool bold[] = {true, false, true, false, true};  // newest first
    for (int row = 0; row < 5; ++row) {
        ASSERT_TRUE(data.SelectItem(row));
        EXPECT_EQ(data.IsCurrentMarked(2), bold[row]) << "row " << row;
        EXPECT_FALSE(data.IsCurrentMarked(3));
    }
}

TEST_F(AlertLogWndTest, ARightPressTogglesOneFlagAndWithShiftSetsOrClearsThemAll)
{
    window.Attach(&engine);
    Fire(AlertsOfSeveralKinds());
    ASSERT_TRUE(WaitUntil([&] { return List().GetRowCount() == 5; }));
    Press(1, Qt::RightButton);
    EXPECT_EQ(Flags(), (std::vector<std::uint32_t>{0, 0, 0, 1, 0})) << "row 1 is the fourth alert";
    // The flag of the pressed row decides for the whole log. Row 3 is alert 1, whose flag was
    // clear, so they are all set, including alert 3, which was set already.
    Press(3, Qt::RightButton, Qt::ShiftModifier);
    EXPECT_EQ(Flags(), (std::vector<std::uint32_t>{1, 1, 1, 1, 1})) << "the row's flag was clear";
    // Row 0 is alert 4, so this clears the last flag and leaves 1, 1, 1, 1, 0. The next press, on
    // row 1, finds alert 3 set and therefore clears the lot.
    Press(0, Qt::RightButton);
    Press(1, Qt::RightButton, Qt::ShiftModifier);
    EXPECT_EQ(Flags(), (std::vector<std::uint32_t>{0, 0, 0, 0, 0})) << "the row's flag was set";
}

TEST_F(AlertLogWndTest, AWindowWithoutAnEngineStaysEmpty)
{
    window.Attach(nullptr);
    // The engine still files these alerts although no window listens, which is why Flags() has
    // five entries below. The presses must leave them unchanged.
    Fire(AlertsOfSeveralKinds());
    QCoreApplication::processEvents();
    EXPECT_EQ(List().CountShownRows(), 0);
    EXPECT_FALSE(window.GetDataObject().SelectItem(0));
    Press(0, Qt::RightButton, Qt::ShiftModifier);
    Press(0, Qt::LeftButton);
    EXPECT_EQ(Flags(), (std::vector<std::uint32_t>{0, 0, 0, 0, 0}));
}

TEST_F(AlertLogWndTest, ADoubleClickOpensTheAlertThroughTheEnginesHandler)
{
    engine.SetActionHandler(&LogRecordOpened, nullptr);
    window.Attach(&engine);
    Fire(AlertsOfSeveralKinds());
    ASSERT_TRUE(WaitUntil([&] { return List().GetRowCount() == 5; }));
    g_logOpened = 0;
    QTest::mouseDClick(List().GetClientWidget(), Qt::LeftButton, Qt::NoModifier, RowPoint(0));
    // Row 0 holds the newest alert, the market-maker one, whose action is 1. The handler is given
    // 7, and g_logOpened was set to 0 before so that an earlier value cannot pass for it.
    EXPECT_TRUE(WaitUntil([] { return g_logOpened == 7; })) << "the market-maker alert opens the market-making page";
}

TEST_F(AlertLogWndTest, ABurstOfFiringsRepaintsTheListAFewTimesNotOncePerAlert)
{
    window.Attach(&engine);
    LogPaintCounter counter;
    List().GetClientWidget()->installEventFilter(&counter);
    QCoreApplication::processEvents();
    // Paints still pending from showing and attaching the window were handled just above, so the
    // count starts with the burst.
    counter.paints = 0;
    constexpr int kBurst = 400;
    std::thread stream([&] {
        const CAlertRecord alert = LogEntry(kAlertPriceChange, "ZBK1 Best Bid rose", "", "12.40", 0, 30);
        for (int i = 0; i < kBurst; ++i)
            engine.FireAlert(alert);
    });
    stream.join();
    EXPECT_TRUE(WaitUntil([&] { return List().GetRowCount() == kBurst; }));
    // The row count can be right before the last repaint has come, so paints that arrive late are
    // given time to be counted. The limit is 400 / 10, so 40 paints would already fail.
    QTest::qWait(100);
    EXPECT_GE(counter.paints, 1);
    EXPECT_LT(counter.paints, kBurst / 10);
    // The counter is local to this test and the window outlives it, so the filter is taken off
    // while both exist.
    List().GetClientWidget()->removeEventFilter(&counter);
}

TEST_F(AlertLogWndTest, AlertsFiredBetweenTwoTurnsOfTheLoopReachTheListTogetherEveryOneInOrder)
{
    window.Attach(&engine);
    QCoreApplication::processEvents();
    int resets = 0;
    // The first routine counts resets through the context pointer; the others are left null. The
    // table is static, so it outlasts the listener that is registered with it.
    static const ListenerRoutines counting{[](void* c) { ++*static_cast<int*>(c); }, nullptr, nullptr, nullptr, nullptr};
    window.GetDataObject().AddListener(&counting, &resets);
    constexpr int kBurst = 300;
    std::thread stream([&] {
        for (int i = 0; i < kBurst; ++i) {
            CAlertRecord alert = LogEntry(kAlertFirmActivity, "", "ALFA", "54.10", 0, 30);
            alert.m_strAlert = QStringLiteral("alert %1").arg(i);
            engine.FireAlert(alert);
        }
    });
    stream.join();
    // The firing thread has ended, but this thread's event loop has not turned since, so the list
    // cannot have been told. WaitUntil then lets the loop run.
    EXPECT_EQ(List().GetRowCount(), 0) << "the list hears of the firings on its own thread";
    EXPECT_TRUE(WaitUntil([&] { return List().GetRowCount() == kBurst; }));
    EXPECT_EQ(resets, 1) << "once for the whole burst";
    // Row 0 must be "alert 299" and row 299 "alert 0", so a lost, doubled or swapped alert shows
    // up at its row.
    for (int row = 0; row < kBurst; ++row)
        ASSERT_EQ(Cell(row, 2), QStringLiteral("alert %1").arg(kBurst - 1 - row)) << "row " << row;

    // A firing after the list was told is told again, within a frame or so.
    engine.FireAlert(LogEntry(kAlertNews, "late", "BETA", "", 0, 31));
    EXPECT_TRUE(WaitUntil([&] { return List().GetRowCount() == kBurst + 1; }));
    EXPECT_EQ(Cell(0, 2), QStringLiteral("late"));
    EXPECT_EQ(resets, 2);
    // The listener is found by its context pointer, and has to go before resets leaves scope,
    // since a later reset would write through that pointer.
    window.GetDataObject().RemoveListener(&resets);
}

TEST_F(AlertLogWndTest, ANewViewRateRelaysTheListOutInPlaceAndLeavesAnUnsetCurrencyUnset)
{
    window.Attach(&engine);
    Fire(AlertsOfSeveralKinds());
    RECT before{};
    List().GetWindowRect(&before);
    // SendMessage returns after the message is handled, so the rectangle can be read straight
    // afterwards without waiting.
    EXPECT_EQ(window.SendMessage(WM_FE_SETVIEWRATEIFSET, 0, 0), 0);
    RECT after{};
    List().GetWindowRect(&after);
    EXPECT_EQ(after.right - after.left, before.right - before.left) << "one pixel larger and back";
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_TRUE(window.GetViewRate().currency.isEmpty());
}

TEST_F(AlertLogWndTest, ScreenshotOfTheLogWithAlertsOfSeveralKinds)
{
    // In the program's colours.
    const auto colors = std::make_unique<CAppColorTable>();
    // The colours are in place before the window below is created. The inner block destroys that
    // window before the pointer is cleared and the table is freed.
    g_pAppColorTable = colors.get();
    {
        CAlertLogWnd shown(TheStreamRegistry());
        ASSERT_TRUE(shown.Create(QString(), QStringLiteral("Alert Log"), WS_OVERLAPPED, RECT{0, 0, 1000, 180}, nullptr, 0));
        shown.ShowWindow(SW_SHOW);
        // A window of its own is used here; the fixture's window was created before the colours
        // were set and stays unattached.
        shown.Attach(&engine);
        Fire(AlertsOfSeveralKinds());
        CFEListWnd& list = shown.GetInner().GetListWindow();
        ASSERT_TRUE(WaitUntil([&] { return list.GetRowCount() == 5; }));
        QImage shot;
        SaveScreenshot(shown.GetWidget(), QStringLiteral("alert-log.png"), &shot);
        EXPECT_TRUE(HasInk(shot, QRect(0, 0, shot.width(), shot.height() / 2)));
    }
    g_pAppColorTable = nullptr;
}

}  // namespace
