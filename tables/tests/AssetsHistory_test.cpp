// The asset history: status and cell texts, newest-first order, the name filter, and the clearing
// warning (own firm only, changes after synchronization only, each shown in turn) over the sandbox.
#include "tables/AssetsHistory.h"
#include "tables/ExchangeClock.h"
#include "tables/IssueCode.h"

#include "link/Link.h"
#include "platform/ui/post/HandleTable.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PostTarget.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/TableServices.h"
#include "tables/WholeTable.h"

#include "tables/tests/AppSupport.h"
#include "tables/tests/RegistryTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks the asset history records in memory, then the live tables against rows inserted or
// changed in the sandbox exchange. In the warning tests a change reaches CAssetsHistoryWarning,
// which posts a message to WarningWindow; handling it leads to RunDialog, which notes the account
// and name in g_dialogs. Posted messages wait until Pump or RunDialog runs the Qt event loop, and
// the tests use that to hold a post back while rows arrive. The dialog globals and the registered
// table pointers are shared by the whole program, so the fixture resets them around each test.
Moment MomentOf(const char* text)
{
    Moment m{};
    EXPECT_EQ(MomentFromText(m, text), kResultOk) << text;
    return m;
}

// Gives the year-first text that InsertOperation sends in the moment column, for example
// 2026/12/14 09:05:07.00. That is 22 characters and a terminator, well within the 32 bytes. The
// braces in unsigned{...} match each field to %u and would refuse a type that narrows.
std::string MomentText(const Moment& m)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04u/%02u/%02u %02u:%02u:%02u.%02u", unsigned{m.year}, unsigned{m.month},
                  unsigned{m.day}, unsigned{m.hour}, unsigned{m.minute}, unsigned{m.second}, unsigned{m.hundredths});
    return text;
}

// Read from the exchange clock at each call, because the warning only accepts a movement of the
// current day; a fixed date in the test would stop being due.
std::string Today() { return MomentText(ExchangeClockNow()); }
std::string Yesterday()
{
    Moment m = ExchangeClockNow();
    AddToMoment(m, kMomentDays, -1);
    return MomentText(m);
}

// Builds a record without any table, so its id is not set here. The status is cut to one byte: 255
// survives, 256 would become 0.
CAssetsHistoryItem HistoryRecord(const char* firm, int status, const Moment& moment)
{
    CAssetsHistoryItem r;
    r.firm_name = QString::fromLatin1(firm);
    r.status = static_cast<std::uint8_t>(status);
    r.moment = moment;
    r.name = QStringLiteral("NWND");
    r.acct_num = QStringLiteral("D-0001");
    return r;
}

// AssetStatusText takes an int although a record's status is one byte, so -1 and 255 are separate
// inputs and both must give an empty text rather than run past the known range.
TEST(AssetsHistoryTexts, StatusTextsWithEmptyCellsForThirteenAndAboveFifteen)
{
    const std::map<int, const char*> cases = {
        {0, "ASS_TS"},      {1, "ASS_CC"},      {2, "ASS_TS_CC"},   {3, "ASS_CC_WAC"},  {4, "ASS_CC_WFB"},
        {5, "ASS_CC_NFB"},  {6, "ASS_CC_NTB"},  {7, "ASS_CC_WMC"},  {8, "ASS_CC_DVP"},  {9, "ASS_CC_WCN"},
        {10, "ASS_CC_DCN"}, {11, "ASS_CC_DWI"}, {12, "ASS_CC_WFI"}, {13, ""},           {14, "DF"},
        {15, "RF"},         {16, ""},           {255, ""},          {-1, ""}};
    for (const auto& [status, text] : cases)
        EXPECT_EQ(AssetStatusText(status), QString::fromLatin1(text)) << status;
}

TEST(AssetsHistoryTexts, CellsOfOneOperation)
{
    CAssetsHistoryItem r = HistoryRecord("ALFA", 14, MomentOf("2026/12/14 09:05:07"));
    r.opcode = 'o';
    r.settl_pair = QStringLiteral("ALF01");
    r.depo_accounts = QStringLiteral("A");
    r.active_type = 'L';
    // Column 5 is left out because the instrument code comes from the issue codes table and has
    // its own test. The opcode 'o' is shown in upper case, the active type 'L' adds "-CL" to the
    // name, and an amount never set still reads 0.00.
    const std::map<int, const char*> cases = {{0, "14/12/26 09:05:07"}, {1, "O"},        {2, "ALF01"},
                                              {3, "A"},                 {4, "NWND-CL"}, {6, "0.00"},
                                              {7, "D-0001"},            {8, "DF"},       {9, ""}};
    for (const auto& [column, text] : cases)
        EXPECT_EQ(r.GetCellText(column), QString::fromLatin1(text)) << column;
    BcdFromTextA(r.free, kBcdMoney, "-1250.5");
    EXPECT_EQ(r.GetCellText(6), QStringLiteral("-1250.50"));
    // An unset moment must give an empty cell, not a date made of zeros.
    r.moment = Moment{};
    EXPECT_EQ(r.GetCellText(0), QString());
    r.active_type = 'S';
    EXPECT_EQ(r.GetCellText(4), QStringLiteral("NWND"));

    // The export numbers its columns differently from the cells: the name is column 5 here but
    // column 4 in GetCellText. A change to one numbering must not be carried over to the other.
    CDataDriver c;
    r.ExportRecord(c, 0);
    EXPECT_EQ(c.ClassTag(), QStringLiteral("class_CAssetsHistoryItem"));
    EXPECT_EQ(c.TableName(), QStringLiteral("AssetIO"));
    ASSERT_EQ(c.GetColumnCount(), 10);
    QString name;
    c.GetColumnName(5, name);
    EXPECT_EQ(name, QStringLiteral("issue_name"));
    EXPECT_EQ(c.GetCellText(0, 5), QStringLiteral("NWND"));
    EXPECT_EQ(c.GetColumnProperty(1, 1), kColMoment);
    EXPECT_EQ(c.GetColumnProperty(1, 9), kColUint);
}

// The comparison is turned round on purpose: "less" means later, so an ordinary ascending sort
// lists the newest first. A record must not be less than itself, or sorting would have no valid
// order.
TEST(AssetsHistoryOrder, NewestFirst)
{
    const CAssetsHistoryItem older = HistoryRecord("ALFA", 0, MomentOf("2026/12/14 09:00"));
    const CAssetsHistoryItem newer = HistoryRecord("ALFA", 0, MomentOf("2026/12/14 09:01"));
    EXPECT_TRUE(newer < older);
    EXPECT_FALSE(older < newer);
    EXPECT_FALSE(older < older);
}

// Settings the warning reads, and the dialog it would show.
class ProfileServices : public TableServices {
public:
    // Section and key are joined with a slash, as in "ClearingWarning/ShowWarning". A key that was
    // not written gives the caller's default, so with an empty map the warning runs on its own
    // default setting.
    int GetProfileInt(const char* section, const char* key, int defaultValue) override
    {
        const auto it = values.find(std::string(section) + "/" + key);
        return it == values.end() ? defaultValue : std::atoi(it->second.c_str());
    }
    // Kept in memory only, where GetProfileInt reads it back; this is how a "0" written by one
    // check silences the next one in the same test.
    bool WriteProfileString(const char* section, const char* key, const char* value) override
    {
        values[std::string(section) + "/" + key] = value;
        return true;
    }
    std::map<std::string, std::string> values;
};
// One "account/name" entry for each dialog, added when it opens, so the order is that of opening
// and not of closing.
std::vector<QString> g_dialogs;
// What RunDialog returns, standing for the user's choice to see no more warnings.
bool g_doNotShowAgain = false;
// What happens while the first dialog is on screen, and how many were on screen at once at most.
std::function<void()> g_whileShown;
int g_openDialogs = 0;
int g_deepestDialog = 0;

// Stands in for the modal dialog: its own loop runs the posted messages while it is up.
bool RunDialog(const QString& account, const QString& name)
{
    g_dialogs.push_back(account + QLatin1Char('/') + name);
    // The count is raised before it is compared, so a single dialog gives 1. A second one opened
    // from the nested loop below would give 2, which is what the test on overlapping warnings
    // looks for.
    g_deepestDialog = std::max(g_deepestDialog, ++g_openDialogs);
    // Once: the first dialog only.
    if (const std::function<void()> whileShown = std::exchange(g_whileShown, nullptr))
        whileShown();
    QElapsedTimer shown;
    shown.start();
    // Runs for the full 100 ms even when nothing is queued, so a message posted in the meantime
    // gets its chance to arrive while this dialog still counts as open.
    while (shown.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    --g_openDialogs;
    return g_doNotShowAgain;
}

// The window the warnings are posted to, standing in for the main window.
class WarningWindow : public PostTarget {
public:
    WarningWindow() : hwnd(HandleTable::Register(this)) {}
    // The destructor body runs before the members are destroyed, so the handle is withdrawn while
    // received still exists.
    ~WarningWindow() { HandleTable::Retire(hwnd); }
    LRESULT DeliverMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MAIN_ASSETWARNING) {
            // lParam carries the address of a record, so the record is copied for later checks.
            // The copy comes before the handler because a dialog opened there runs its own loop,
            // and a message delivered inside it could otherwise be listed ahead of this one.
            received.push_back(*reinterpret_cast<const CAssetsHistoryItem*>(lParam));
            OnAssetWarningMessage(wParam, lParam);
        }
        return 0;
    }
    void DeliverInvalidate() override {}

    Hwnd hwnd;
    std::vector<CAssetsHistoryItem> received;
};

// Runs the posted messages until the condition holds (or 20 s), then a little longer so that a
// message that should not come has had its chance.
bool Pump(const std::function<bool()>& done, int settleMs = 200)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    // Tested once more after the loop, so a condition that came true during the last pass is not
    // reported as a timeout.
    const bool ok = done();
    QElapsedTimer settle;
    settle.start();
    // Also runs after a timeout. With settleMs 0 it is skipped, which suits waits that do not have
    // to show that something stays away.
    while (settle.elapsed() < settleMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return ok;
}

// Each test starts logged in as ALFA with the link up, an empty profile and RunDialog in place of
// the real dialog. ALFA is therefore the "own" firm in all the cases below, and BETA a foreign
// one.
class AssetsHistoryTableTest : public registry_test::RegistrySandboxTest {
protected:
    void SetUp() override
    {
        // The application object has to exist before Pump or RunDialog can process Qt events.
        app_test::EnsureApp();
        RegistrySandboxTest::SetUp();
        g_strLoginName1.Set(QStringLiteral("ALFA"));
        g_bLinkConnected = 1;
        SetTableServices(&profile);
        SetClearingWarningHooks({&RunDialog});
        g_dialogs.clear();
        g_doNotShowAgain = false;
        // A test that stopped before its dialog opened would leave a function here that refers to
        // its dead local variables; the next dialog would then call it.
        g_whileShown = nullptr;
        g_openDialogs = 0;
        g_deepestDialog = 0;
    }
    void TearDown() override
    {
        // The tables are local variables of the test body and are already gone at this point, so
        // the pointers must not survive it.
        g_pAssetsHistoryWarning = nullptr;
        g_pIssueCodeDataObject = nullptr;
        SetClearingWarningHooks({});
        // The services point to the profile member, which is destroyed with the fixture after
        // this.
        SetTableServices(nullptr);
        g_bLinkConnected = 0;
        g_strLoginName1.Clear();
        RegistrySandboxTest::TearDown();
    }
    // Writes to the exchange, not to a table, so the row arrives through the stream and the caller
    // has to wait for it. The fixed account is why the dialogs read "D-0007/" followed by the
    // name. The returned id is the one the table rows carry.
    std::uint32_t InsertOperation(const std::string& moment, const char* firm, const char* name, int status,
                                  char activeType = 'S')
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow("AssetIO",
                                         {{"moment", moment},
                                          {"firm_name", firm},
                                          {"settl_pair", "ALF01"},
                                          {"depo_accounts", "A"},
                                          {"name", name},
                                          {"i_code", ""},
                                          {"active_type", std::string(1, activeType)},
                                          {"code", "DEPO"},
                                          {"acct_num", "D-0007"},
                                          {"free", "10.00"},
                                          {"opcode", "i"},
                                          {"ext_id", "0"},
                                          {"status", std::to_string(status)}},
                                         &id, &error))
            << error;
        return id;
    }
    void SetStatus(std::uint32_t id, int status)
    {
        std::string error;
        // Names the status alone, so the update leaves the other columns out and the row can still
        // be followed by its id.
        EXPECT_TRUE(Exchange().ChangeRow("AssetIO", id, {{"status", std::to_string(status)}}, &error)) << error;
    }
    static bool WaitSynchronized(const CAssetsHistoryDataObject& table)
    {
        return Pump([&] { return table.IsSynchronized(); }, 0);
    }
    // Waits without running posted messages (so that none is handled meanwhile).
    static bool WaitQuietly(const std::function<bool()>& done)
    {
        QElapsedTimer timer;
        timer.start();
        // This thread only sleeps, so the condition has to come true through work on another
        // thread. Do not use it to wait for a dialog or a received message: those need the event
        // loop.
        while (!done() && timer.elapsed() < 20000)
            QThread::msleep(5);
        return done();
    }
    // Returns -1 for a row that is not in the table. A stored status is an unsigned byte and
    // cannot be -1, so waiting for a given status covers both a missing row and one not yet
    // updated.
    static int StatusOf(const CAssetsHistoryDataObject& table, std::uint32_t id)
    {
        for (const auto& r : table.Rows())
            if (r.id == static_cast<int>(id))
                return r.status;
        return -1;
    }

    // Google Test builds a new fixture for each test, so a setting written by one test does not
    // reach another.
    ProfileServices profile;
};

TEST_F(AssetsHistoryTableTest, ListsNewestFirstAndFiltersOnTheDisplayName)
{
    WholeTable<CAssetsHistoryDataObject> all(registry);
    ASSERT_TRUE(WaitSynchronized(all));
    ASSERT_EQ(all.GetCount(), 2);
    EXPECT_EQ(all.Rows()[0].name, QStringLiteral("NWND"));  // 09:20 before 09:10

    // Attached after the first load, so the "ins:" events counted below belong to the rows
    // inserted here.
    table_test::RecordingListener listener(all);
    listener.Attach();
    const std::uint32_t first = InsertOperation("2026/12/14 09:20:00.00", "ALFA", "ACME", 0);
    const std::uint32_t second = InsertOperation("2026/12/14 09:20:00.00", "ALFA", "GULD28", 0);
    InsertOperation("2026/12/14 09:30:00.00", "ALFA", "", 0);  // no name: never listed
    // Two and not three: the row without a name must not produce an insert.
    ASSERT_TRUE(listener.WaitCount("ins:", 2));
    std::vector<int> ids;
    for (const auto& r : all.Rows())
        ids.push_back(r.id);
    // The same moment as a listed row: the later arrival is listed above it.
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[0], static_cast<int>(second));
    EXPECT_EQ(ids[1], static_cast<int>(first));

    WholeTable<CAssetsHistoryDataObject> credit(registry);
    // The filter is set while the table is closed, so the whole load that Open starts passes
    // through it.
    credit.Close();
    credit.m_strNameFilter = QStringLiteral("NWND");
    // The active type 'L' makes the display name "NWND-CL". The filter compares the display name,
    // so this row must stay out although its stored name is NWND.
    InsertOperation("2026/12/14 10:00:00.00", "ALFA", "NWND", 0, 'L');
    credit.Open(1);
    ASSERT_TRUE(WaitSynchronized(credit));
    QStringList names;
    for (const auto& r : credit.Rows())
        names << r.GetDisplayName();
    EXPECT_EQ(names, (QStringList{"NWND"}));  // "NWND-CL" is not the bare name
    EXPECT_EQ(credit.GetTableName(), QStringLiteral("AssetIO"));
}

TEST_F(AssetsHistoryTableTest, InstrumentCodeColumnShowsTheIssueCodesSecondForm)
{
    WholeTable<CAdminIssueCodeDataObject> codes(registry);
    codes.Open(1);
    ASSERT_TRUE(codes.WaitSynchronized(20000));
    WholeTable<CAssetsHistoryDataObject> all(registry);
    ASSERT_TRUE(WaitSynchronized(all));
    ASSERT_EQ(all.GetCount(), 2);
    // Newest first: the NWND operation with a listed code, then the money one without a code.
    const char* expected[] = {"NWND-US", ""};
    for (int row = 0; row < 2; ++row) {
        // The text calls below take a column but no row: they read the selected item.
        ASSERT_TRUE(all.SelectItem(row));
        // Filled beforehand, so an empty result proves that the call cleared the text and did not
        // just leave it alone.
        QString text = QStringLiteral("stale");
        all.GetDisplayText(5, text);
        EXPECT_EQ(text, QString()) << "no issue codes table: " << row;
        // Set after the history was loaded: the code is looked up when the text is asked for, not
        // stored with the row. It is cleared again below so that the next row also starts without
        // the table.
        g_pIssueCodeDataObject = &codes;
        all.GetDisplayText(5, text);
        EXPECT_EQ(text, QString::fromLatin1(expected[row])) << row;
        all.GetCellText(5, text);
        EXPECT_EQ(text, QString::fromLatin1(expected[row])) << row;
        g_pIssueCodeDataObject = nullptr;
    }
}

TEST_F(AssetsHistoryTableTest, WarnsOnceForAnOwnFirmChangeAfterSynchronizationAndNeverForTheInitialLoad)
{
    // Already due when the table loads: the user had it before, no warning.
    InsertOperation(Today(), "ALFA", "NWND", 3);
    // Starts at status 0, so the later step to 3 is a real change and not part of the load.
    const std::uint32_t own = InsertOperation(Today(), "ALFA", "BOND26", 0);
    const std::uint32_t other = InsertOperation(Today(), "BETA", "EUR", 0);
    InsertOperation(Today(), "", "USD", 3);
    WarningWindow window;
    WholeTable<CAssetsHistoryWarning> warning(registry);
    warning.SetWarningWindow(window.hwnd);
    g_pAssetsHistoryWarning = &warning;
    ASSERT_TRUE(WaitSynchronized(warning));
    // Two rows from the sandbox and three of the four inserted ones.
    EXPECT_EQ(warning.GetCount(), 5);  // the row without a firm is not kept
    // The condition holds at once; the call is there for its 300 ms of message handling, in which
    // an unwanted warning would show up.
    Pump([] { return true; }, 300);
    EXPECT_TRUE(window.received.empty());

    // Another firm's change: none.
    SetStatus(other, 3);
    // Waits for the change to reach the table first. Without this the empty list would prove
    // nothing, since the change might simply not have arrived.
    ASSERT_TRUE(Pump([&] { return StatusOf(warning, other) == 3; }));
    EXPECT_TRUE(window.received.empty());

    // The own firm's change: one warning, shown once.
    SetStatus(own, 3);
    // The time Pump runs on after the first message is what would reveal a second one for the same
    // change.
    ASSERT_TRUE(Pump([&] { return window.received.size() >= 1; }));
    ASSERT_EQ(window.received.size(), 1u);
    EXPECT_EQ(window.received[0].id, static_cast<int>(own));
    EXPECT_EQ(g_dialogs, (std::vector<QString>{"D-0007/BOND26"}));
    EXPECT_FALSE(warning.IsWarningPending());

    // Two movements in a row, both in the table before the first post is handled: both are shown, in
    // the order they came.
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    {
        // Both inserts go out under one batch, which ends with the block and before the wait.
        SandboxExchange::Batch batch(Exchange());
        first = InsertOperation(Today(), "ALFA", "GULD28", 3);
        second = InsertOperation(Today(), "ALFA", "ACME", 3);
    }
    // A quiet wait, so both rows are in the table while the first post is still unhandled. Pump
    // would already have shown the first warning here, and the pending check would fail.
    ASSERT_TRUE(WaitQuietly([&] { return StatusOf(warning, first) == 3 && StatusOf(warning, second) == 3; }));
    EXPECT_TRUE(warning.IsWarningPending());
    // The list still holds the earlier warning, so two more make three.
    ASSERT_TRUE(Pump([&] { return window.received.size() >= 3; }, 500));
    ASSERT_EQ(window.received.size(), 3u);
    EXPECT_EQ(window.received[1].id, static_cast<int>(first));
    EXPECT_EQ(window.received[2].id, static_cast<int>(second));
    EXPECT_EQ(g_dialogs, (std::vector<QString>{"D-0007/BOND26", "D-0007/GULD28", "D-0007/ACME"}));
    EXPECT_FALSE(warning.IsWarningPending());
}

// A movement that arrives while a warning is on screen waits for it to close, then has its own.
TEST_F(AssetsHistoryTableTest, AWarningArrivingWhileAnotherIsShownIsShownAfterIt)
{
    WarningWindow window;
    WholeTable<CAssetsHistoryWarning> warning(registry);
    warning.SetWarningWindow(window.hwnd);
    g_pAssetsHistoryWarning = &warning;
    ASSERT_TRUE(WaitSynchronized(warning));

    std::uint32_t later = 0;
    // Runs inside the first RunDialog, while that dialog counts as open. The references stay valid
    // because the Pump that leads here is in the same scope.
    g_whileShown = [&] {
        later = InsertOperation(Today(), "ALFA", "ACME", 3);
        ASSERT_TRUE(WaitQuietly([&] { return StatusOf(warning, later) == 3; }));
    };
    const std::uint32_t shown = InsertOperation(Today(), "ALFA", "GULD28", 3);
    ASSERT_TRUE(Pump([&] { return g_dialogs.size() >= 2; }, 500));
    EXPECT_EQ(g_dialogs, (std::vector<QString>{"D-0007/GULD28", "D-0007/ACME"}));
    ASSERT_EQ(window.received.size(), 2u);
    EXPECT_EQ(window.received[0].id, static_cast<int>(shown));
    EXPECT_EQ(window.received[1].id, static_cast<int>(later));
    // Had the second movement opened its dialog from the first one's loop, the depth would be 2.
    EXPECT_EQ(g_deepestDialog, 1) << "one warning on screen at a time";
    EXPECT_FALSE(warning.IsWarningPending());
}

TEST_F(AssetsHistoryTableTest, AWarningThatCannotBeDeliveredDoesNotBlockTheNext)
{
    const std::uint32_t own = InsertOperation(Today(), "ALFA", "NWND", 0);
    WholeTable<CAssetsHistoryWarning> warning(registry);
    ASSERT_TRUE(WaitSynchronized(warning));
    // No window registered: the post fails and nothing stays pending.
    SetStatus(own, 3);
    ASSERT_TRUE(WaitQuietly([&] { return StatusOf(warning, own) == 3; }));
    EXPECT_FALSE(warning.IsWarningPending());

    WarningWindow window;
    warning.SetWarningWindow(window.hwnd);
    // Goes back to 0 first, because the row already has status 3 and a new warning needs a change
    // into it.
    SetStatus(own, 0);
    SetStatus(own, 3);
    ASSERT_TRUE(Pump([&] { return window.received.size() >= 1; }));
    // Rests on the post alone: received is filled before the handler runs, and this test does not
    // set g_pAssetsHistoryWarning.
    EXPECT_EQ(window.received.size(), 1u);
}

TEST_F(AssetsHistoryTableTest, ChecksLoginFirmStatusSettingAndTodayBeforeShowingTheDialog)
{
    const Moment today = ExchangeClockNow();
    Moment yesterday = today;
    AddToMoment(yesterday, kMomentDays, -1);
    struct Case {
        const char* what;
        CAssetsHistoryItem record;
        bool shown;
    };
    // Each refused record differs from the first in one field, so a failure points to the check
    // that let it through.
    const Case cases[] = {
        {"own, waiting, today", HistoryRecord("ALFA", 3, today), true},
        {"yesterday", HistoryRecord("ALFA", 3, yesterday), false},
        {"another firm", HistoryRecord("BETA", 3, today), false},
        {"no firm", HistoryRecord("", 3, today), false},
        {"another status", HistoryRecord("ALFA", 2, today), false},
        {"no moment", HistoryRecord("ALFA", 3, Moment{}), false},
    };
    for (const Case& c : cases) {
        g_dialogs.clear();
        // Called directly, without table or post, so the dialog has opened and closed by the time
        // it returns.
        CheckClearingWarning(c.record);
        EXPECT_EQ(g_dialogs.size(), c.shown ? 1u : 0u) << c.what;
    }

    g_bLinkConnected = 0;
    g_dialogs.clear();
    CheckClearingWarning(HistoryRecord("ALFA", 3, today));
    EXPECT_TRUE(g_dialogs.empty()) << "not logged in";
    // Restored at once, or the checks below would stay silent because of the link and not because
    // of the setting.
    g_bLinkConnected = 1;

    // "Do not show me this message again" turns the warning off for good.
    g_doNotShowAgain = true;
    // This dialog is still shown; its answer is what writes the "0" that keeps the next call
    // silent.
    CheckClearingWarning(HistoryRecord("ALFA", 3, today));
    EXPECT_EQ(profile.values["ClearingWarning/ShowWarning"], "0");
    g_dialogs.clear();
    CheckClearingWarning(HistoryRecord("ALFA", 3, today));
    EXPECT_TRUE(g_dialogs.empty());
}

TEST_F(AssetsHistoryTableTest, ShowsTheDueWarningsOfEveryRowOnRequest)
{
    InsertOperation(Today(), "ALFA", "NWND", 3);
    InsertOperation(Yesterday(), "ALFA", "BOND26", 3);
    InsertOperation(Today(), "ALFA", "GULD28", 3);
    WholeTable<CAssetsHistoryWarning> warning(registry);
    ASSERT_TRUE(WaitSynchronized(warning));
    ShowClearingWarnings();
    EXPECT_TRUE(g_dialogs.empty()) << "no warning table registered";
    g_pAssetsHistoryWarning = &warning;
    // These rows came with the first load, which raises no warning by itself; on request they are
    // checked all the same. Yesterday's row drops out and the sandbox's own rows add none, which
    // leaves two.
    ShowClearingWarnings();
    EXPECT_EQ(g_dialogs.size(), 2u);
}

}  // namespace
