// Chart history end to end: requests to the sandbox's chart server decode to the rows it computed,
// and its refusals and silence reach the chart as statuses.
#include "news/charts/ChartHistory.h"
#include "news/charts/tests/ChartTestSupport.h"

#include "link/OleDate.h"
#include "platform/comm/Larnix.h"
#include "sandbox/ChartServer.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/TableShapes.h"
#include "sandbox/tests/SandboxLogin.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

// Runs chart history requests against an in-process sandbox exchange and checks what the chart's
// window receives. The fixture enters each trade twice, in the exchange and in a mirror table, so
// a test can compare the rows decoded from a reply with those ChartServer computes straight from
// the mirror. The set-up order matters: the sandbox starts, the link is opened from a generated
// ini, identified and given its callback, and then the login is made. Requests are answered
// through posted messages, so the tests wait in an event loop before they look at the deliveries.
std::uint32_t ChartSessionCallback(LarnixMsg*, LarnixMsg*) { return 0; }

class ChartServerSandboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Request state lives outside the fixture, so it is cleared here and again in TearDown to
        // keep one test's requests out of the next.
        ClearChartRequests();
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        const std::string ini = dir.filePath("VAZUZO.ini").toStdString();
        // The stream is a temporary that is destroyed at the end of this statement, which flushes
        // and closes the file before LarnixOpenPath reads it.
        std::ofstream(ini) << "[ROOT]\nDS=.ds\n[LARNIX]\nTransport=inproc\nSendTimeout=600\nLOGFILE="
                           << dir.filePath("larnix.log").toStdString() << "\n";
        ASSERT_TRUE(LarnixOpenPath(ini.c_str())) << LarnixGetLastError();
        LarnixSetPing(10);
        ASSERT_TRUE(LarnixIdentify("ALFA@trader1", nullptr, nullptr));
        ASSERT_TRUE(LarnixRegisterCallback("GUI3", &ChartSessionCallback)) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
    }
    void TearDown() override
    {
        // Reverse of SetUp: the link closes while its sandbox peer still runs. GoogleTest also
        // calls TearDown after a failed assertion in SetUp, so this can run after a partial start.
        LarnixClose();
        sandbox.Stop();
        ClearChartRequests();
    }

    // A trade of the chart's instrument, in the exchange and in the test's own copy of the table.
    void Trade(const char* moment, const char* price, const char* qty, int status = 2, const char* typeExt = " ")
    {
        // With the defaults, status 2 and a blank type_ext, the trade counts for the chart. Both
        // moments get the same text, so the row falls at one time whichever of them is read.
        const CellTexts cells = {{"type", "B"},          {"type_ext", typeExt},     {"status", std::to_string(status)},
                                 {"issue_name", "CHRT"}, {"price", price},          {"qty", qty},
                                 {"affirm_moment", moment}, {"trade_moment", moment}};
        std::uint32_t id = 0;
        std::string error;
        ASSERT_TRUE(sandbox.Exchange().InsertRow("Trade", cells, &id, &error)) << error;
        SandboxRow row;
        // The mirror row takes the id the exchange assigned, so both tables hold the same row
        // under the same key. A failed ASSERT here leaves this helper but not the test that called
        // it.
        ASSERT_TRUE(mirror.MakeRow(id, cells, row, &error)) << error;
        mirror.Put(row);
    }
    // A morning of trades: every 3 minutes from 10:01, prices wandering around 100.
    void Morning()
    {
        // Trade i falls 1 + 3i minutes after 10:00: i = 0 at 10:01, i = 19 at 10:58, i = 20 at
        // 11:01 and i = 59 at 12:58, which makes twenty trades an hour. Quantities cycle from 100
        // to 160.
        for (int i = 0; i < 60; ++i) {
            char moment[32];
            char price[32];
            std::snprintf(moment, sizeof moment, "2026/12/14 %02d:%02d:%02d.00", 10 + (1 + 3 * i) / 60,
                          (1 + 3 * i) % 60, (i * 7) % 60);
            std::snprintf(price, sizeof price, "%.5f", 100.0 + 3.0 * std::sin(i * 0.4) + 0.01 * i);
            Trade(moment, price, std::to_string(100 + 10 * (i % 7)).c_str());
        }
        // 250 is far above the other prices, so a high shows at once if either of these two rows
        // is counted.
        Trade("2026/12/14 10:30:00.00", "250.00000", "1", 3);        // not confirmed
        Trade("2026/12/14 10:31:00.00", "250.00000", "1", 2, "R");   // repo
    }
    std::vector<ChartRecord> Ask(ChartRequestSettings settings, double start, double end)
    {
        // The window is local and retires its handle on return, so the rows are copied out before
        // that. A timeout is recorded by a non-fatal EXPECT, and the caller then gets an empty
        // vector.
        RecordingChartWindow window;
        RequestChartHistory(QStringLiteral("CHRT"), window.hwnd, settings, start, end);
        EXPECT_TRUE(window.WaitForRows());
        return window.deliveries.empty() || !window.deliveries.back().rows ? std::vector<ChartRecord>{}
                                                                             : *window.deliveries.back().rows;
    }
    // What the server computes for the same request.
    std::vector<ChartServerRow> Expected(const ChartRequestSettings& settings, double start, double end)
    {
        // The request is encoded into a block and read back with the server's own ReadRequest, so
        // ComputeRows works from what the block holds and not from the raw arguments.
        const ChartRequestBlock block = MakeChartRequestBlock(QStringLiteral("CHRT"), settings, start, end, 0);
        // The length is passed explicitly because the zero bytes would otherwise end the string
        // after its first character.
        std::string body("\x28\0\0\0", 4);
        body.append(reinterpret_cast<const char*>(block.bytes.data()), block.bytes.size());
        ChartServerRequest request;
        EXPECT_TRUE(ChartServer::ReadRequest(body, request));
        return ChartServer::ComputeRows(&mirror, request);
    }
    static Moment At(const char* text)
    {
        Moment m{};
        MomentFromText(m, text);
        return m;
    }

    // Members are destroyed in reverse order, so the directory holding the ini and the log goes
    // last, after the sandbox.
    QTemporaryDir dir;
    SandboxPeer sandbox;
    SandboxTable mirror{*FindTableShape("Trade")};
};

// Compares a decoded value with the computed one at five decimals. A value that rounds to zero or
// below is expected as MissingValue, so a computed -0.5 or 0.000004 must arrive as missing.
// Otherwise one unit in the fifth decimal is tolerated: 100.123456 rounds to 100.12346, and a
// decoded 100.12345 still passes.
void ExpectValue(double decoded, double computed, const char* what)
{
    const double rounded = std::round(computed * 1e5) / 1e5;
    if (rounded <= 0)
        EXPECT_DOUBLE_EQ(decoded, MissingValue) << what;
    else
        EXPECT_NEAR(decoded, rounded, 1.1e-5) << what;
}

TEST_F(ChartServerSandboxTest, EveryIntervalDecodesToTheRowsTheServerComputed)
{
    Morning();
    const double start = MomentToOleDate(At("2026/12/14 00:00:00"));
    const double end = MomentToOleDate(At("2026/12/14 23:59:00"));
    for (int interval = 0; interval < 5; ++interval) {
        SCOPED_TRACE(testing::Message() << "interval " << interval);
        ChartRequestSettings settings;
        settings.graphType = 2;
        settings.graphInterval = interval;
        // All four indicator groups are requested, so the value comparisons below also cover the
        // indicator fields.
        settings.bollinger = settings.movingAverages = settings.macd = settings.rsi = true;
        const std::vector<ChartRecord> rows = Ask(settings, start, end);
        const std::vector<ChartServerRow> expected = Expected(settings, start, end);
        // Without this check two empty results would pass. The size check after it keeps
        // expected[i] in range.
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(rows.size(), expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const ChartRecord& r = rows[i];
            const ChartServerRow& e = expected[i];
            EXPECT_EQ(std::memcmp(&r.moment, e.moment.data(), 8), 0) << i;
            ExpectValue(r.values[ChartRecord::volume], e.volume, "volume");
            ExpectValue(r.values[ChartRecord::open], e.open, "open");
            ExpectValue(r.values[ChartRecord::close], e.close, "close");
            ExpectValue(r.values[ChartRecord::high], e.high, "high");
            ExpectValue(r.values[ChartRecord::low], e.low, "low");
            ExpectValue(r.values[ChartRecord::ma1], e.ma1, "ma1");
            ExpectValue(r.values[ChartRecord::ma2], e.ma2, "ma2");
            ExpectValue(r.values[ChartRecord::macdFast], e.macdFast, "macdFast");
            ExpectValue(r.values[ChartRecord::macdSignal], e.macdSignal, "macdSignal");
            ExpectValue(r.values[ChartRecord::rsi9], e.rsi9, "rsi9");
            ExpectValue(r.values[ChartRecord::rsi14], e.rsi14, "rsi14");
            ExpectValue(r.values[ChartRecord::rsi25], e.rsi25, "rsi25");
            ExpectValue(r.values[ChartRecord::bbMiddle], e.bbMiddle, "bbMiddle");
            ExpectValue(r.values[ChartRecord::bbLow], e.bbLow, "bbLow");
            ExpectValue(r.values[ChartRecord::bbHigh], e.bbHigh, "bbHigh");
        }
    }
}

TEST_F(ChartServerSandboxTest, TheServerBucketsTradesAndComputesItsIndicators)
{
    Morning();
    ChartRequestSettings settings;
    settings.graphType = 2;
    settings.graphInterval = 3;  // one hour
    settings.movingAverages = true;
    const std::vector<ChartRecord> hours =
        Ask(settings, MomentToOleDate(At("2026/12/14 00:00:00")), MomentToOleDate(At("2026/12/15 00:00:00")));
    // 10:01 .. 12:58 in three hours; the unconfirmed and the repo trade at 250 are left out.
    ASSERT_EQ(hours.size(), 3u);
    EXPECT_EQ(hours[0].moment.hour, 10);
    EXPECT_EQ(hours[0].moment.minute, 0);
    EXPECT_NEAR(hours[0].values[ChartRecord::open], 100.0, 1e-9);
    EXPECT_LT(hours[0].values[ChartRecord::high], 104.0);
    double volume = 0;
    // The twenty trades from 10:01 to 10:58 add up to 2000 + 10 * 57 = 2570. Counting either
    // excluded trade of quantity 1 would break the equality.
    for (int i = 0; i < 20; ++i)
        volume += 100 + 10 * (i % 7);
    EXPECT_DOUBLE_EQ(hours[0].values[ChartRecord::volume], volume);
    EXPECT_DOUBLE_EQ(hours[0].values[ChartRecord::ma1], MissingValue);  // fewer than 5 rows

    // The last ticks before the end, one per 16 pixels.
    ChartRequestSettings ticks;
    ticks.graphType = 0;
    // 79 pixels hold four whole steps of 16, so the width allows four ticks. The trades up to
    // 10:10:00 are those at 10:01, 10:04 and 10:07, as the next comes at 10:10:21.
    ticks.clientWidth = 16 * 4 + 15;
    const std::vector<ChartRecord> last =
        Ask(ticks, 0, MomentToOleDate(At("2026/12/14 10:10:00")));
    ASSERT_EQ(last.size(), 3u);  // only three trades by then
    EXPECT_EQ(last.back().moment.minute, 7);
    // The instrument has no book: its ticks carry no bid (close) and no ask (high).
    EXPECT_DOUBLE_EQ(last.back().values[ChartRecord::close], MissingValue);
    EXPECT_DOUBLE_EQ(last.back().values[ChartRecord::high], MissingValue);
}

TEST_F(ChartServerSandboxTest, NoTradesAndBidAskChartsGetNoRows)
{
    Morning();
    ChartRequestSettings bidAsk;
    bidAsk.graphType = 1;
    EXPECT_TRUE(Ask(bidAsk, MomentToOleDate(At("2026/12/14 00:00:00")), MomentToOleDate(At("2026/12/15 00:00:00")))
                    .empty());
    RecordingChartWindow window;
    ChartRequestSettings settings;
    settings.graphType = 2;
    // The range runs from OLE date 0 to a day beyond the year 2100, so the empty result comes from
    // the instrument and not from the dates.
    RequestChartHistory(QStringLiteral("NONE"), window.hwnd, settings, 0, 80000);
    ASSERT_TRUE(window.WaitForRows());
    // The status arrives first and the empty row set after it as a delivery of its own.
    ASSERT_EQ(window.deliveries.size(), 2u);
    EXPECT_EQ(window.deliveries[0].status, kHistoryNoData);
    EXPECT_TRUE(window.deliveries[1].rows->empty());
}

TEST_F(ChartServerSandboxTest, ARefusalOrSilenceReachesTheChartAsItsStatus)
{
    struct Case {
        const char* refusal;
        std::uint32_t delay;
        int status;
    };
    const Case cases[] = {{"Access denied", 0, kHistoryDenied}, {"", 2000, kHistoryUnavailable}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        // Both settings are written in each turn, so the second case also replaces the refusal
        // left by the first.
        sandbox.SetRefusal(kChartServerAddress, c.refusal);
        sandbox.SetReplyDelay(kChartServerAddress, c.delay);
        RecordingChartWindow window;
        ChartRequestSettings settings;
        settings.graphType = 2;
        RequestChartHistory(QStringLiteral("CHRT"), window.hwnd, settings, 0, 80000);
        // Waits for the first delivery of any kind. WaitForRows would not do, because a failed
        // request posts a status without rows. The wait runs the event loop, which is what lets
        // the posted message arrive.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.deliveries.empty(); }, 20000));
        EXPECT_EQ(window.deliveries[0].status, c.status);
    }
    sandbox.SetRefusal(kChartServerAddress, "");
    sandbox.SetReplyDelay(kChartServerAddress, 0);
}

}  // namespace
