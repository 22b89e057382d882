// The report tables over the sandbox exchange: the Reports list keeps the user's firm's reports, a
// trade report sent through the link is pending, its confirmation moves it to the confirmed trades,
// which the expiry pass colours and removes by the clock, and the watcher follows one report.
#include "tables/ConfirmedTrades.h"
#include "tables/IssueCode.h"
#include "tables/PendingTrades.h"
#include "tables/ReportDataSource.h"
#include "tables/WholeTable.h"

#include "link/MsgRecord.h"
#include "link/Transactions.h"
#include "link/tests/TransactionTestSupport.h"
#include "link/tests/streams/StreamTestSupport.h"
#include "platform/comm/Larnix.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"

#include "tables/tests/BackServTestSupport.h"
#include "tables/tests/TableTestSupport.h"
#include "tables/tests/TradeTestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QThread>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

using trade_test::At;

// Ids come back in the table's row order, so comparing the result checks the sorting as well as
// which rows are held.
std::vector<int> Ids(const CFEDataObject& t)
{
    std::vector<int> ids;
    for (int i = 0; i < t.GetCount(); ++i)
        ids.push_back(t.GetItemId(i));
    return ids;
}

// The sandbox with a session of ALFA@trader1.
class ReportTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old name is saved before the first assertion that can end SetUp. TearDown runs even
        // after such a failure and would otherwise restore an empty name. ALFA is set before the
        // tables are opened, as ownership is worked out against it.
        savedFirm_ = g_strLoginName1.Get();
        g_strLoginName1.Set(QStringLiteral("ALFA"));
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        ASSERT_TRUE(session.Open(registry, "ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
    }
    void TearDown() override
    {
        sandbox.Stop();
        g_strLoginName1.Set(savedFirm_);
    }

    std::uint32_t InsertTrade(const CellTexts& cells)
    {
        // A function that returns a value cannot use ASSERT_TRUE, so a refused row is reported
        // here and the test goes on with whatever id it has.
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(sandbox.Exchange().InsertRow("Trade", cells, &id, &error)) << error;
        return id;
    }
    void ChangeTrade(std::uint32_t id, const CellTexts& cells)
    {
        std::string error;
        EXPECT_TRUE(sandbox.Exchange().ChangeRow("Trade", id, cells, &error)) << error;
    }

    // A trade report of ALFA to BETA (action 'N') or BETA's answer to it, composed by the link and
    // sent to the back server; the reply as the entry pages read it.
    MsgTransactionReply SendTradeReport(char action, std::uint32_t id, std::uint8_t status)
    {
        // The braces zero the whole message, so fields not set below, such as the other firm's
        // name, go out as zeros and not as leftover memory.
        MsgTrade t{};
        t.msg_action = action;
        t.id = id;
        t.type = 'A';
        t.type_ext = ' ';
        t.status = status;
        t.issueID = 1;
        SetText(t.issue_name, "NWND");
        SetText(t.i_code, "US0000000017");
        ::SetDecimal(t.price, kBcdPrice, "101.5");
        ::SetDecimal(t.qty, kBcdQuantity, "10");
        ::SetDecimal(t.volume, kBcdMoney, "1015");
        ::SetDecimal(t.rate, kBcdRate, "1");
        t.repo_action = ' ';
        t.action = 'B';  // the firm's own side, also in its answer
        SetText(t.price_currency, "USD");
        SetText(t.payment_currency, "USD");
        t.myID = 1;
        SetText(t.my_name, "ALFA");
        t.contraID = 2;
        t.delivery_date = At("2026/12/16");
        SetText(t.memo, "negotiated");
        SetText(t.settl_pair, "ALF01");

        MsgTransactionReply reply{};
        // Success is status 0, which an untouched reply would also show; the preset 0xEE makes a
        // reply that was never filled in count as a failure.
        reply.status = 0xEE;
        Record record;
        EXPECT_EQ(ComposeMsgTrade(t, record.r), kResultOk);
        // The type is written after ComposeMsgTrade has filled the record.
        record.r.type = kMsgTypeTrade;
        std::string error;
        EXPECT_TRUE(backserv_test::SendTransaction(record.r, reply, error)) << error;
        return reply;
    }

    // Members are destroyed in reverse order, so the registry, which holds this object's address,
    // goes before it, and the session goes before the sandbox and the registry it was opened on.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
    trade_test::SortOrderScope sortOrders;

private:
    QString savedFirm_;
};

// Drops the reports of one counterparty.
class ContraFilter : public ItfDataFilter {
public:
    bool Accept(const void* record) override
    {
        // The cast holds only for a table whose rows are CReportItem. Returning true keeps the
        // row.
        return static_cast<const CReportItem*>(record)->GetContraName() != QStringLiteral("GAMMA");
    }
    void Reset() override {}
    bool EditDialog() override { return false; }
    QString GetDescription() override { return {}; }
};

TEST_F(ReportTablesTest, ReportsListHoldsOnlyTheUsersFirmsReportsThatTheFilterAccepts)
{
    WholeTable<CReportsDataObject> reports(true, registry);
    reports.Open(1);
    ASSERT_TRUE(reports.WaitSynchronized(20000));
    // 3 (BETA-GAMMA) and 6 (GAMMA-BETA) are between two other firms.
    EXPECT_EQ(Ids(reports), (std::vector<int>{5, 1, 4, 2}));
    EXPECT_EQ(reports.GetColorFolder(), 49);

    table_test::RecordingListener listener(reports);
    listener.Attach();
    // The first row is ALFA's but has no issue name, and the second is between two other firms;
    // neither may show. The accepted row is inserted last, so that its event comes after the other
    // two have been sent.
    InsertTrade({{"issue_name", ""}, {"init_name", "ALFA"}, {"conf_name", "BETA"}, {"status", "1"}});
    InsertTrade({{"issue_name", "ACME"}, {"init_name", "BETA"}, {"conf_name", "GAMMA"}, {"status", "1"}});
    const std::uint32_t both = InsertTrade({{"issue_name", "ACME"}, {"init_name", "ALFA"}, {"conf_name", "ALFA"},
                                            {"init_pair", "ALF01"}, {"conf_pair", "ALF02"}, {"status", "1"},
                                            {"type", "B"}, {"init_action", "B"},
                                            {"trade_moment", "2026/12/14 12:00:00.00"}});
    ASSERT_TRUE(listener.WaitCount("ins", 1));
    EXPECT_EQ(Ids(reports), (std::vector<int>{static_cast<int>(both), 5, 1, 4, 2}));
    // Current and GetDisplayText work on the selected row, so a row has to be selected before its
    // texts are read.
    ASSERT_TRUE(reports.SelectItem(0));
    EXPECT_EQ(reports.Current().ownership, 3);
    QString text;
    reports.GetDisplayText(3, text);
    EXPECT_EQ(text, QStringLiteral("NEW")) << "both sides: the plain status text";
    reports.GetDisplayText(4, text);
    EXPECT_EQ(text, QStringLiteral("ALF01-ALF02"));
    reports.GetDisplayText(2, text);
    EXPECT_EQ(text, QStringLiteral("BB"));
    EXPECT_EQ(reports.GetDefaultCommand(), kCmdTradeReportPage);

    // The Issue cell: the instrument code's second form from the issue codes table.
    WholeTable<CAdminIssueCodeDataObject> codes(registry);
    codes.Open(1);
    ASSERT_TRUE(codes.WaitSynchronized(20000));
    ASSERT_TRUE(reports.SelectItem(reports.FindIndexById(1)));
    // Column 1 finds the codes table through this global. It is set for one call and cleared at
    // once, because codes is a local object and the pointer must not outlive it; the call after
    // that shows the empty text without a table.
    g_pIssueCodeDataObject = &codes;
    reports.GetDisplayText(1, text);
    g_pIssueCodeDataObject = nullptr;
    EXPECT_EQ(text, QStringLiteral("NWND-US"));
    reports.GetDisplayText(1, text);
    EXPECT_EQ(text, QString()) << "no codes table: empty";

    // Under a filter that drops GAMMA's reports, a refilter rebuilds the list without them.
    ContraFilter filter;
    // The filter takes part only with this flag on. Reports 4 and 2 have GAMMA on the other side
    // and go; the one with ALFA on both sides has ALFA as its contra and stays.
    filter.m_nUseFilter = 1;
    reports.m_pFilter = &filter;
    reports.Refilter();
    ASSERT_TRUE(reports.WaitSynchronized(20000));
    EXPECT_EQ(Ids(reports), (std::vector<int>{static_cast<int>(both), 5, 1}));
}

TEST_F(ReportTablesTest, ResortFollowsTheHeaderAndTellsTheListeners)
{
    WholeTable<CReportsDataObject> reports(true, registry);
    reports.Open(1);
    ASSERT_TRUE(reports.WaitSynchronized(20000));
    table_test::RecordingListener listener(reports);
    listener.checkOnReset = false;
    listener.Attach();
    // The click only changes the shared order, here to ascending ids; the rows move when
    // ResortReports runs, and the listeners hear of it as a single reset, not as a row of deletes
    // and inserts.
    ReportSortOrder.OnHeaderClick(11, 0);
    ResortReports(reports);
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"reset"}));
    EXPECT_EQ(Ids(reports), (std::vector<int>{1, 2, 4, 5}));
}

// The real clock, as the sandbox stamps its trades.
Moment Now()
{
    Moment m{};
    GetCurrentMoment(m);
    return m;
}

Moment Plus(Moment m, int seconds)
{
    // The moment is passed by value, so the caller's base moment stays as it was for the next
    // step.
    AddToMoment(m, kMomentSeconds, seconds);
    return m;
}

TEST_F(ReportTablesTest, ReportSentIsPendingItsConfirmationIsConfirmedAndExpiryRemovesIt)
{
    // The sandbox stamps trades with the real time, so the tables' clock starts there too; a fixed
    // date would make the new trade look too old or not yet made.
    trade_test::ClockScope clock(Now());
    struct Colors : TableServices {
        COLORREF GetAppColor(int folder, int colour) override { return folder == 49 ? colour : 0; }
        ~Colors() override { SetTableServices(nullptr); }
    } colours;
    // The colours object is declared before the two tables and so is destroyed after them, which
    // keeps the services valid as long as the tables exist.
    SetTableServices(&colours);
    WholeTable<CGlassDataObject> pending(true, registry);
    WholeTable<CBQDataObject> confirmed(true, registry);
    pending.Open(1);
    confirmed.Open(1);
    ASSERT_TRUE(pending.WaitSynchronized(20000));
    ASSERT_TRUE(confirmed.WaitSynchronized(20000));
    EXPECT_EQ(Ids(pending), (std::vector<int>{5})) << "BETA's report waits for ALFA's answer";
    table_test::RecordingListener pendingEvents(pending);
    pendingEvents.Attach();
    table_test::RecordingListener confirmedEvents(confirmed);
    confirmedEvents.Attach();

    // Action 'N' with id 0 asks for a new report; the id the exchange gave it comes back in the
    // reply and is what the rest of the test looks for.
    const MsgTransactionReply reported = SendTradeReport('N', 0, 1);
    ASSERT_EQ(reported.status, 0) << reported.text1;
    ASSERT_TRUE(pendingEvents.WaitCount("ins", 1));
    const int id = static_cast<int>(reported.id);
    // Both rows are in the same rank of the pending order, where the higher id goes first.
    EXPECT_EQ(Ids(pending), (std::vector<int>{id, 5})) << "higher id first";
    ASSERT_TRUE(pending.SelectItem(0));
    QString text;
    pending.GetDisplayText(0, text);
    EXPECT_EQ(text, QStringLiteral("B"));
    pending.GetDisplayText(1, text);
    EXPECT_EQ(text, QStringLiteral("NWND"));
    EXPECT_EQ(confirmed.FindIndexById(id), -1);

    // BETA, the firm the report names, affirms it: the exchange's row as its answer leaves it.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss.00"));
    std::string error;
    // The answer is written straight into the exchange's row, since the session here is ALFA's and
    // not BETA's. Status 2 is not an open status, so the pending list drops the row, and type 'A'
    // with status 2 is what the confirmed list takes.
    ASSERT_TRUE(sandbox.Exchange().ChangeRow(
        "Trade", reported.id, {{"status", "2"}, {"conf_action", "A"}, {"affirm_moment", now.toStdString()}}, &error))
        << error;
    ASSERT_TRUE(pendingEvents.WaitCount("del", 1));
    ASSERT_TRUE(confirmedEvents.WaitCount("ins", 1));
    // The change comes as a replication batch: its end (a reset) must not fall into the steps below.
    ASSERT_TRUE(confirmedEvents.WaitCount("reset", 1));
    EXPECT_EQ(pending.FindIndexById(id), -1) << "confirmed: no longer pending";
    const int row = confirmed.FindIndexById(id);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(confirmed.SelectItem(row));
    // The row is copied because its affirmation moment is the base for the steps below, and the
    // last of them removes the row from the table.
    const CBQItem trade = confirmed.Current();
    EXPECT_EQ(trade.fresh, 1);
    EXPECT_EQ(confirmed.GetRowTextColor(row), 13u) << "Up";
    confirmed.GetDisplayText(0, text);
    EXPECT_EQ(text, QStringLiteral("BA"));
    ASSERT_FALSE(IsMomentNull(trade.affirm_moment));

    // Fresh for ColorTime seconds after the affirmation, gone RemoveTime seconds after it.
    struct Step {
        int seconds;
        int fresh;  // -1: removed
        const char* event;
    };
    // The steps sit one second either side of 300 and 600 and must run in this order, as each
    // starts from the state the last one left. At 301 the row loses its fresh mark and sends one
    // change; at 599 nothing is left to change, so no event is expected; at 601 it is deleted.
    const Step steps[] = {{299, 1, nullptr}, {301, 0, "chg"}, {599, 0, nullptr}, {601, -1, "del"}};
    for (const Step& s : steps) {
        // Clearing first leaves just this step's events to count. The clock has to be set before
        // AgeRows, which judges the rows by it.
        confirmedEvents.ClearEvents();
        clock.Set(Plus(trade.affirm_moment, s.seconds));
        confirmed.AgeRows();
        const int at = confirmed.FindIndexById(id);
        if (s.fresh < 0) {
            EXPECT_EQ(at, -1) << s.seconds;
        } else {
            ASSERT_GE(at, 0) << s.seconds;
            ASSERT_TRUE(confirmed.SelectItem(at));
            EXPECT_EQ(confirmed.Current().fresh, s.fresh) << s.seconds;
            // A fresh trade has colour 13; once it is no longer fresh the colour falls back to 5.
            EXPECT_EQ(confirmed.GetRowTextColor(at), s.fresh ? 13u : 5u) << s.seconds;
        }
        const std::vector<std::string> events = confirmedEvents.Events();
        EXPECT_EQ(events.size(), s.event ? 1u : 0u) << s.seconds;
        if (s.event && !events.empty()) {
            // The event's text goes on after its kind, so the first three letters are compared.
            EXPECT_EQ(events.front().substr(0, 3), s.event) << s.seconds;
        }
    }
    EXPECT_TRUE(confirmedEvents.Faults().empty());
    EXPECT_TRUE(pendingEvents.Faults().empty());
}

// A watcher that records what its window would hear and how often it opened its stream.
class RecordingSnoopy : public CReportSnoopy {
public:
    explicit RecordingSnoopy(StreamRegistry& registry) : CReportSnoopy(registry) { m_bWaitable = 1; }
    void Open(int mode) override
    {
        // The count goes up before the base class opens the stream, so it shows how often
        // SetObjectIdText led to an open.
        ++opens;
        CReportSnoopy::Open(mode);
    }
    std::vector<int> Changes() const
    {
        // The list is copied under the lock, so the caller can compare it while further
        // notifications arrive.
        std::lock_guard lock(mutex_);
        return changes_;
    }
    bool WaitChanges(std::size_t n) const
    {
        // Up to 4000 waits of 5 ms give a change at least 20 seconds to arrive. The count is read
        // once more after the loop, so a change that came during the last wait still counts.
        for (int i = 0; i < 4000 && Changes().size() < n; ++i)
            QThread::msleep(5);
        return Changes().size() >= n;
    }
    int opens = 0;

protected:
    void NotifyWatcher(int change) override
    {
        // Notifications may come while the test's thread is polling Changes, so the list is
        // guarded on both sides.
        std::lock_guard lock(mutex_);
        changes_.push_back(change);
    }

private:
    mutable std::mutex mutex_;
    std::vector<int> changes_;
};

TEST_F(ReportTablesTest, WatcherFollowsOneReportAndReopensOnlyForAnotherId)
{
    WholeTable<RecordingSnoopy> watcher(registry);
    // Setting the id also opens the stream; the test never calls Open itself. The spaces, the plus
    // sign and the text after the number are passed over, which leaves 4.
    watcher.SetObjectIdText(QStringLiteral("  +4 (BOND26)"), {});
    EXPECT_EQ(watcher.GetObjectId(), 4);
    ASSERT_TRUE(watcher.WaitSynchronized(20000));
    ASSERT_TRUE(watcher.WaitChanges(1));
    CReportItem report;
    ASSERT_TRUE(watcher.GetObject(report));
    EXPECT_EQ(report.issue_name, QStringLiteral("BOND26"));
    EXPECT_EQ(report.ownership, 1);
    char key[1024];
    EXPECT_STREQ(watcher.GetKeyFrom(key), "4");

    // The text differs from the first one but gives the same id; the number is compared, not the
    // text.
    watcher.SetObjectIdText(QStringLiteral("4"), {});
    EXPECT_EQ(watcher.opens, 1) << "the same id does not reopen";
    ChangeTrade(4, {{"status", "11"}});
    ASSERT_TRUE(watcher.WaitChanges(2));
    ChangeTrade(1, {{"status", "11"}});  // another report: nothing
    // The change to report 1 goes out before this deletion. Had the watcher heard it, the list
    // below would hold an extra entry: 0 stands for the first load, 1 for the change of report 4
    // and 2 for its deletion.
    ASSERT_TRUE(sandbox.Exchange().DeleteRow("Trade", 4, nullptr));
    ASSERT_TRUE(watcher.WaitChanges(3));
    EXPECT_EQ(watcher.Changes(), (std::vector<int>{0, 1, 2}));

    // Id 0 means no report: the watcher closes its stream and drops its synchronized state. "-0"
    // also parses to 0 and so leaves the count of opens at 1.
    watcher.SetObjectIdText(QStringLiteral("0"), {});
    EXPECT_EQ(watcher.GetObjectId(), 0);
    EXPECT_EQ(watcher.State(), kDsClosed);
    EXPECT_FALSE(watcher.IsSynchronized());
    watcher.SetObjectIdText(QStringLiteral("-0"), {});
    EXPECT_EQ(watcher.opens, 1) << "id 0 never opens";
}

TEST(ReportWatcherId, ParsesASignedDecimalUpToTheFirstOtherCharacter)
{
    struct Case {
        const char* text;
        int id;
    };
    // Blanks may stand before the sign but not between it and the digits, so " - 5" gives 0.
    // Numbers too large for an int stop at its limits: 99999999999 becomes 2147483647. The lowest
    // value is written as -2147483647 - 1 because 2147483648 alone does not fit an int.
    const Case cases[] = {
        {"17", 17},   {"  17", 17},        {"\t+17x", 17}, {"-5", -5},         {"", 0},
        {"abc", 0},   {" - 5", 0},         {"0009", 9},    {"99999999999", 2147483647},
        {"12 34", 12}, {"-99999999999", -2147483647 - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CReportSnoopy::ParseIdText(QString::fromLatin1(c.text)), c.id) << c.text;
}

}  // namespace

namespace {

std::vector<int> IdsSortedBy(std::vector<CReportItem> rows, SortOrder order)
{
    // The order is handed over explicitly, so the result does not depend on what ReportSortOrder
    // holds at the time. That lets the test work out the old order after the header has been
    // clicked.
    const RowPlacement placement(SortOrders{{}, order});
    std::stable_sort(rows.begin(), rows.end());
    std::vector<int> ids;
    for (const CReportItem& r : rows)
        ids.push_back(r.id);
    return ids;
}

TEST(ReportSortUnderChange, RowsPlacedAfterAHeaderClickFollowTheTablesOrderUntilItsResort)
{
    trade_test::LocalRegistry local;
    WholeTable<trade_test::LocalTable<TReportDataSource<CReportItem>>> reports(local.registry);
    const SortOrder byId{11, 1};
    const SortOrder newestFirst{12, -1};
    // This order is in force when the table synchronizes, and the table keeps it for placing rows
    // until it is sorted again.
    ReportSortOrder.Set(byId);
    reports.Synchronize();
    auto report = [](int id) {
        CReportItem r;
        r.id = id;
        r.issue_name = QStringLiteral("I");
        // Multiplying by 5 scatters the hours: ids 1 to 5 get 5, 10, 15, 20 and 1. As 5 and 24
        // share no factor, the 20 ids have 20 different hours, so the newest-first order has no
        // ties.
        r.trade_moment = Moment{2026, 12, 14, static_cast<std::uint8_t>((id * 5) % 24), 0, 0, 0};
        return r;
    };
    for (int id = 1; id <= 10; ++id)
        reports.Insert(report(id));
    // From here the shared order and the table's own differ. Placing ids 11 to 20 by the new order
    // among rows sorted by the old one would leave the list sorted by neither.
    ReportSortOrder.OnHeaderClick(newestFirst.column, 1);
    for (int id = 11; id <= 20; ++id)
        reports.Insert(report(id));
    std::vector<int> ids = Ids(reports);
    EXPECT_EQ(ids, IdsSortedBy(reports.Rows(), byId)) << "the rows keep the order they were sorted by";
    std::vector<int> missed;
    // Find must search by the same order the rows were placed in; with the clicked order it would
    // look in the wrong place and some ids would turn up in missed.
    for (int id = 1; id <= 20; ++id) {
        CReportItem key = report(id);
        if (!reports.Find(key))
            missed.push_back(id);
    }
    EXPECT_EQ(missed, std::vector<int>{});

    ResortReports(reports);
    EXPECT_EQ(Ids(reports), IdsSortedBy(reports.Rows(), newestFirst));
    // This proves that the two orders really differ: by id the list starts with 1, newest first it
    // starts with 19, whose hour is 95 % 24 = 23.
    EXPECT_NE(Ids(reports), ids);
}

}  // namespace

namespace {

// A report table whose current row the test sets.
template <class Table>
class Selected : public Table {
public:
    explicit Selected(StreamRegistry& registry) : Table(false, registry) {}
    // The row type is a template parameter because the pending list holds CGlassItem while the
    // other two tables hold CReportItem.
    template <class Item>
    int CommandFor(const Item& row)
    {
        // The row is put straight into m_current, so no stream or inserted row is needed. The
        // this-> is required, as the member belongs to a base class that depends on the template
        // parameter.
        this->m_current = row;
        return this->GetDefaultCommand();
    }
};

class PlainReports : public TReportDataSource<CReportItem> {
public:
    // The flag is ignored; it is there so that Selected can build this table with the same
    // arguments as the two lists.
    PlainReports(bool, StreamRegistry& registry) : TReportDataSource<CReportItem>(registry) {}
};

TEST(ReportDefaultCommand, TheReportsAndPendingListsOpenTheEntryPageAndThePlainTableNothing)
{
    trade_test::LocalRegistry local;
    WholeTable<Selected<PlainReports>> plain(local.registry);
    WholeTable<Selected<CReportsDataObject>> reports(local.registry);
    WholeTable<Selected<CGlassDataObject>> pending(local.registry);
    struct Case {
        const char* what;
        int id;
        char typeExt;
        int plain, reports, pending;
    };
    // A row with id 0 counts as no row and opens nothing. Otherwise type_ext decides: 'R' leads to
    // the repo page and a blank to the trade page, while the plain table answers 0 for all three
    // rows.
    const Case cases[] = {
        {"a trade report", 7, ' ', 0, kCmdTradeReportPage, kCmdTradeReportPage},
        {"a repo", 8, 'R', 0, kCmdRepoReportPage, kCmdRepoReportPage},
        {"no row", 0, ' ', 0, 0, 0},
    };
    for (const Case& c : cases) {
        CReportItem row;
        row.id = c.id;
        row.type_ext = c.typeExt;
        EXPECT_EQ(plain.CommandFor(row), c.plain) << c.what;
        EXPECT_EQ(reports.CommandFor(row), c.reports) << c.what;
        EXPECT_EQ(pending.CommandFor(CGlassItem(row)), c.pending) << c.what;
    }
}

}  // namespace
