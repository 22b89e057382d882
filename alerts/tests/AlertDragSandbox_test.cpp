// Opening and dragging fired alerts against the sandbox: which page the action handler is asked
// for, the record the instrument's or news item's row becomes, and a fetch that never completes.
#include "alerts/AlertDrag.h"
#include "alerts/AlertLogWnd.h"
#include "alerts/tests/AlertSandboxSupport.h"

#include "platform/ui/DragDrop.h"

#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>

#include <chrono>
#include <optional>
#include <thread>

namespace {

// What the handler was told on one call. isAsk starts at -1, so a row without an is_Ask column
// stays distinct from a bid, which writes 0.
struct Opened {
    int kind = 0;
    QString table;
    QString classTag;
    QString issueName;
    std::int32_t isAsk = -1;
};

// A global because the handler is a plain function; its address also travels as the handler's
// datum. It is a vector so that a second call for one alert shows in its size.
std::vector<Opened> g_opened;

// The drag's source window: counts the releases it is sent.
class SourceWindow : public Window {
public:
    int releases = 0;

protected:
    void OnLButtonUp(UINT, POINT) override { ++releases; }
};

// Reads the first row. A column that does not exist gives an empty string, the same as a blank
// cell, so an empty result does not prove the column is there.
QString StringCell(const CDataDriver& records, const char* column)
{
    QString text;
    const int index = records.FindColumn(QString::fromLatin1(column));
    if (index >= 0)
        records.GetCellText(0, index, text);
    return text;
}

// Copies what it needs out of the records during the call and keeps no pointer to them. Null
// records leave the table, tag and name empty and isAsk at -1.
int RecordOpened(int kind, void* datum, CDataDriver* records)
{
    // The pointer registered with SetActionHandler has to come back unchanged.
    EXPECT_EQ(datum, &g_opened);
    Opened opened;
    opened.kind = kind;
    if (records) {
        opened.table = records->TableName();
        opened.classTag = records->ClassTag();
        opened.issueName = StringCell(*records, "issue_name");
        const int isAsk = records->FindColumn(QStringLiteral("is_Ask"));
        if (isAsk >= 0)
            records->GetInt(0, isAsk, opened.isAsk);
    }
    g_opened.push_back(opened);
    return 1;
}

// Fills the fields that choose the page and the row to fetch; the rest of the record keeps its
// defaults.
CAlertRecord Alert(int kind, int objectId, std::uint32_t hvn, std::uint32_t event, int action, int action2)
{
    CAlertRecord alert;
    alert.m_nType = kind;
    alert.m_nObjectId = objectId;
    alert.m_bHVN = hvn;
    alert.m_nEvent = event;
    alert.m_nAction = action;
    alert.m_nAction2 = action2;
    return alert;
}

class AlertDragOverSandbox : public AlertEngineOverSandbox {
protected:
    void SetUp() override
    {
        AlertEngineOverSandbox::SetUp();
        // Registered after the base SetUp, which has to have made the engine. The list is emptied
        // as well because it outlives a single test.
        engine().SetActionHandler(&RecordOpened, &g_opened);
        g_opened.clear();
    }

    // Takes the double-click path of DragAlert, with true and no source window. The result is read
    // as soon as DragAlert returns, so the handler has to be called before that. No value means it
    // was not called.
    std::optional<Opened> Open(const CAlertRecord& alert)
    {
        g_opened.clear();
        DragAlert(alert, engine(), true, nullptr);
        if (g_opened.empty())
            return std::nullopt;
        EXPECT_EQ(g_opened.size(), 1u);
        return g_opened.front();
    }
};

// With hvn 1 the first action must be set and the event picks the page: bid 3, ask 4; action 0
// opens nothing even when the second action is 1. With hvn 0 the second action picks it: 1 gives
// 1, 2 gives 2, 0 gives nothing although the first action is 1. News needs its first action for 6,
// while the market maker kind gives 7 with both actions 0.
TEST_F(AlertDragOverSandbox, ADoubleClickAsksTheHandlerForThePageOfTheAlertsKindSideAndAction)
{
    const struct {
        CAlertRecord alert;
        int kind;  // 0: the handler is not called
        const char* table;
    } cases[] = {
        {Alert(kAlertPriceChange, 1, 1, kAlertBestBid, 1, 0), 3, "Issue"},
        {Alert(kAlertTargetPrice, 1, 1, kAlertBestAsk, 1, 0), 4, "Issue"},
        {Alert(kAlertPriceGainLoss, 1, 1, kAlertLastTrade, 1, 2), 4, "Issue"},
        {Alert(kAlertPriceChange, 1, 1, kAlertBestBid, 0, 1), 0, ""},
        {Alert(kAlertPriceChange, 2, 0, kAlertBestBid, 1, 1), 1, "Issue"},
        {Alert(kAlertFirmActivity, 2, 0, kAlertBestAsk, 0, 2), 2, "Issue"},
        {Alert(kAlertTargetPrice, 2, 0, kAlertBestAsk, 1, 0), 0, ""},
        {Alert(kAlertNews, 2, 0, 0, 1, 0), 6, "News"},
        {Alert(kAlertNews, 2, 0, 0, 0, 0), 0, ""},
        {Alert(kAlertMarketMakerRule, 1, 0, 0, 0, 0), 7, ""},
    };
    for (const auto& c : cases) {
        const std::string where = "kind " + std::to_string(c.alert.m_nType) + " hvn " + std::to_string(c.alert.m_bHVN) +
                                  " event " + std::to_string(c.alert.m_nEvent) + " actions " +
                                  std::to_string(c.alert.m_nAction) + "/" + std::to_string(c.alert.m_nAction2);
        // The choice is tested alone first, then through DragAlert, so a failure shows whether the
        // choice or the fetch and call behind it went wrong.
        EXPECT_EQ(AlertOpenAction(c.alert), c.kind) << where;
        const std::optional<Opened> opened = Open(c.alert);
        if (c.kind == 0) {
            EXPECT_FALSE(opened) << where;
            continue;
        }
        ASSERT_TRUE(opened) << where;
        EXPECT_EQ(opened->kind, c.kind) << where;
        EXPECT_EQ(opened->table, QString::fromLatin1(c.table)) << where;
        // The market maker row expects an empty table name and has no tag to compare.
        if (*c.table) {
            EXPECT_EQ(opened->classTag, QStringLiteral("Alert")) << where;
        }
    }
}

TEST_F(AlertDragOverSandbox, TheRecordCarriesTheInstrumentsNameAndTheSide)
{
    std::optional<Opened> opened = Open(Alert(kAlertTargetPrice, 1, 1, kAlertBestAsk, 1, 0));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->issueName, QStringLiteral("NWND"));
    EXPECT_EQ(opened->isAsk, 1);
    // Another instrument and the other side, so neither the name nor the flag can be a constant:
    // ACME with 0 after NWND with 1.
    opened = Open(Alert(kAlertTargetPrice, 2, 1, kAlertBestBid, 1, 0));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->issueName, QStringLiteral("ACME"));
    EXPECT_EQ(opened->isAsk, 0);
    opened = Open(Alert(kAlertNews, 2, 0, 0, 1, 0));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->issueName.isEmpty()) << "a news item names no instrument";
}

TEST_F(AlertDragOverSandbox, NoHandlerOrNoObjectIdDoesNothing)
{
    EXPECT_FALSE(Open(Alert(kAlertPriceChange, 0, 1, kAlertBestBid, 1, 0)));
    // Object id 0 was tried while the handler was set; from here on the id is good and the handler
    // is gone.
    engine().SetActionHandler(nullptr, nullptr);
    EXPECT_FALSE(Open(Alert(kAlertPriceChange, 1, 1, kAlertBestBid, 1, 0)));
    bool dragged = false;
    ScopedDragHook hook([&](const QMimeData&, DROPEFFECT, QWidget*) {
        dragged = true;
        return DROPEFFECT_NONE;
    });
    // The drag path with a null source window, the handler still cleared: the hook must not be
    // reached.
    DragAlert(Alert(kAlertPriceChange, 1, 1, kAlertBestBid, 1, 0), engine(), false, nullptr);
    EXPECT_FALSE(dragged);
}

TEST_F(AlertDragOverSandbox, ADragCarriesTheRowAndOneEndingWithoutADropLetsTheBoxSeeTheRelease)
{
    std::optional<CDataDriver> carried;
    // Captured by reference, so the second half of the test can change how the drag ends without a
    // new hook.
    DROPEFFECT answer = DROPEFFECT_COPY;
    ScopedDragHook hook([&](const QMimeData& data, DROPEFFECT allowed, QWidget*) {
        EXPECT_EQ(allowed, DROPEFFECT_COPY);
        DataObject object;
        object.Attach(&data);
        // The payload is unpacked inside the hook, where the mime data is lent by reference;
        // carried keeps the result for the checks after DragAlert returns.
        if (std::optional<DataBlock> block = CToolkitRecordDataObject(object).GetRecordBlock())
            carried.emplace(*block);
        return answer;
    });
    SourceWindow source;
    ASSERT_TRUE(source.Create(QString(), QStringLiteral("box"), WS_OVERLAPPED, RECT{0, 0, 200, 40}, nullptr, 0));

    DragAlert(Alert(kAlertPriceChange, 1, 1, kAlertBestAsk, 1, 0), engine(), false, &source);
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->TableName(), QStringLiteral("Issue"));
    EXPECT_EQ(carried->ClassTag(), QStringLiteral("Alert"));
    EXPECT_EQ(carried->GetRowCount(), 1);
    EXPECT_EQ(StringCell(*carried, "name"), QStringLiteral("NWND"));
    EXPECT_EQ(StringCell(*carried, "issue_name"), QStringLiteral("NWND"));
    EXPECT_EQ(StringCell(*carried, "full_name"), QStringLiteral("Northwind Traders Inc."));
    EXPECT_TRUE(g_opened.empty()) << "a drag opens nothing";
    // Gives a posted release the chance to arrive; without this turn of the loop the count of 0
    // would prove little.
    QCoreApplication::processEvents();
    EXPECT_EQ(source.releases, 0) << "the drop took the release";

    // Emptied so that the next ASSERT can be met by the second drag alone and not by the row left
    // from the first.
    carried.reset();
    answer = DROPEFFECT_NONE;
    DragAlert(Alert(kAlertNews, 2, 0, 0, 1, 0), engine(), false, &source);
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->TableName(), QStringLiteral("News"));
    EXPECT_EQ(StringCell(*carried, "subject"), QStringLiteral("Northwind Traders raises its outlook"));
    // A drag answered with DROPEFFECT_NONE has not used up the button release, so the source gets
    // one. It may come through the message loop, hence the wait.
    EXPECT_TRUE(WaitUntil([&] { return source.releases == 1; }));
}

TEST_F(AlertDragOverSandbox, AFetchThatNeverCompletesEndsSilentlyWhileTheStreamsKeepApplyingRows)
{
    sandbox.Exchange().HoldLoads(0);
    // The insert needs its own thread because Open blocks this one. The 300 ms let the fetch begin
    // waiting first, so the new row arrives in the middle of the wait.
    std::thread exchange([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(sandbox.Exchange().InsertRow("Issue", {{"name", "ZNEW"}, {"full_name", "Zeta New Ltd."}}, &id, &error))
            << error;
    });
    QElapsedTimer timer;
    timer.start();
    const std::optional<Opened> opened = Open(Alert(kAlertPriceChange, 1, 1, kAlertBestBid, 1, 0));
    const qint64 waited = timer.elapsed();
    exchange.join();
    EXPECT_FALSE(opened);
    // The fetch gives up by itself after about five seconds; 4900 ms leaves room for timer
    // rounding. There is no upper bound, so a slow machine does not fail the test.
    EXPECT_GE(waited, 4900);
    CAlertIssueItem fresh(QStringLiteral("ZNEW"));
    EXPECT_TRUE(WaitUntil([&] { return engine().Issues().Find(fresh); }))
        << "the stream threads applied the new row while the fetch waited";
    // Loads stay held until the new row has been found, which shows that the row did not need a
    // load to complete.
    sandbox.Exchange().ReleaseLoads();
}

}  // namespace

namespace {

TEST_F(AlertDragOverSandbox, TheLogWindowDragsTheRowPressedAndOpensTheRowDoubleClicked)
{
    std::optional<CDataDriver> carried;
    ScopedDragHook hook([&](const QMimeData& data, DROPEFFECT, QWidget*) {
        DataObject object;
        object.Attach(&data);
        if (std::optional<DataBlock> block = CToolkitRecordDataObject(object).GetRecordBlock())
            carried.emplace(*block);
        return DROPEFFECT_COPY;
    });
    CAlertLogWnd window(registry);
    ASSERT_TRUE(window.Create(QString(), QStringLiteral("Alert Log"), WS_OVERLAPPED, RECT{0, 0, 700, 200}, nullptr, 0));
    window.ShowWindow(SW_SHOW);
    window.Attach(&engine());
    engine().FireAlert(Alert(kAlertTargetPrice, 1, 1, kAlertBestAsk, 1, 0));
    CFEListWnd& list = window.GetInner().GetListWindow();
    // The row reaches the list through the message loop, and it must be there before the mouse is
    // pressed on it.
    ASSERT_TRUE(WaitUntil([&] { return list.GetRowCount() == 1; }));
    // Half a row height down is the middle of the first row.
    const QPoint row0(30, list.GetRowHeight() / 2);

    QTest::mousePress(list.GetClientWidget(), Qt::LeftButton, Qt::NoModifier, row0);
    QTest::mouseRelease(list.GetClientWidget(), Qt::LeftButton, Qt::NoModifier, row0);
    ASSERT_TRUE(carried) << "the press started the drag";
    EXPECT_EQ(carried->TableName(), QStringLiteral("Issue"));
    EXPECT_EQ(StringCell(*carried, "name"), QStringLiteral("NWND"));
    EXPECT_TRUE(g_opened.empty());

    QTest::mouseDClick(list.GetClientWidget(), Qt::LeftButton, Qt::NoModifier, row0);
    // The list is not required to open the page within the mouse event itself, so the handler's
    // call is waited for.
    ASSERT_TRUE(WaitUntil([] { return !g_opened.empty(); }));
    EXPECT_EQ(g_opened.front().kind, 4) << "an ask's alert opens the buy order page";
    EXPECT_EQ(g_opened.front().issueName, QStringLiteral("NWND"));
}

}  // namespace
