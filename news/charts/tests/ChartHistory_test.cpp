// Chart history requests: the request block, the reply rows and where they go, the statuses, and
// the trading days and hours of live ticks.
#include "news/charts/ChartHistory.h"
#include "news/charts/tests/ChartTestSupport.h"

#include "link/OleDate.h"
#include "tables/DayOffDataObject.h"
#include "tables/WholeTable.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// The tests take a history request along its path: a block is built from the settings and
// registered for a window under an id, a reply goes into OnChartHistoryReply, and statuses and
// rows are posted to that window. Because delivery is by post, a test has to wait before it reads
// what a RecordingChartWindow received. A second fixture checks trading days and hours against a
// day-off table that the code reaches through a global pointer. Dates are written as text, and a
// text that cannot be read is reported without ending the test.
Moment At(const char* text)
{
    Moment m{};
    EXPECT_EQ(MomentFromText(m, text), kResultOk) << text;
    return m;
}

// Replies as the messaging library hands them to the completion.
struct Reply {
    LarnixMsg msg;
    // The size is passed along because a body is binary and may hold zero bytes, at which a C
    // string would end.
    explicit Reply(const std::string& body) { LarnixSetMsgBody(&msg, body.data(), static_cast<std::uint32_t>(body.size())); }
};
struct ErrorReply {
    LarnixMsg msg;
    // The message gets its own heap copy of the text rather than a pointer to a literal.
    explicit ErrorReply(const char* text) { msg.error = strdup(text); }
};

class ChartHistoryTest : public ::testing::Test {
protected:
    // The registered requests are global and would outlive a test. Clearing them on both sides
    // keeps an id used in one test from being found in another.
    void SetUp() override { ClearChartRequests(); }
    void TearDown() override { ClearChartRequests(); }

    // Registers a request of the window under the id with the indicator choices' flags.
    void Register(std::uint16_t id, RecordingChartWindow& window, ChartRequestSettings settings = {})
    {
        // The type is fixed to trade bars, so a test's settings matter only for the indicators.
        // The times are day counts with a fraction: .375 is 09:00 and .75 is 18:00. The id goes
        // into the block and into the registration, and both must be the same.
        settings.graphType = 2;
        RegisterChartRequest(id, MakeChartRequestBlock(QStringLiteral("NWND"), settings, 46370.375, 46370.75, id),
                             window.hwnd);
    }
    // Lets every post queued so far reach its window.
    static void Deliver() { QTest::qWait(0); QCoreApplication::processEvents(); }
};

// The first two fields are the chart's own settings, the last two the values expected in the
// block, at bytes 12 and 14.
struct BlockCase {
    int graphType;
    int graphInterval;
    std::uint16_t type;
    std::uint16_t interval;
};

TEST_F(ChartHistoryTest, BuildsTheFortyByteBlockForEveryTypeAndInterval)
{
    const double start = MomentToOleDate(At("2026/12/14 09:00:00"));
    const double end = MomentToOleDate(At("2026/12/14 18:00:00"));
    EXPECT_DOUBLE_EQ(start, 46370.375);
    EXPECT_DOUBLE_EQ(end, 46370.75);
    // Types 0, 1 and 2 become 1, 3 and 2 in the block. Intervals 0 to 4 are sent one higher, and a
    // value outside that range, such as 5 or -1, is sent as 0.
    const BlockCase cases[] = {
        {0, 0, 1, 1}, {0, 4, 1, 5}, {1, 0, 3, 1}, {1, 1, 3, 2}, {1, 2, 3, 3}, {2, 3, 2, 4},
        {2, 4, 2, 5}, {2, 5, 2, 0}, {2, -1, 2, 0},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "graphType " << c.graphType << " interval " << c.graphInterval);
        ChartRequestSettings settings;
        settings.graphType = c.graphType;
        settings.graphInterval = c.graphInterval;
        settings.clientWidth = 655;
        // The two bytes of 0x1234 differ, so the checks at bytes 32 and 33 show that the low byte
        // comes first.
        const ChartRequestBlock block = MakeChartRequestBlock(QStringLiteral("LONGNAME9"), settings, start, end, 0x1234);
        const auto& b = block.bytes;
        // The name field has eight bytes and keeps the last for a zero, so the nine letters are
        // cut to seven. The expected string is given its length, because it contains that zero.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 8), std::string("LONGNAM\0", 8));
        EXPECT_EQ((std::vector<std::uint8_t>(b.begin() + 8, b.begin() + 16)),
                  (std::vector<std::uint8_t>{0x7E, 0, 0, 0, std::uint8_t(c.type), 0, std::uint8_t(c.interval), 0}));
        // A tick block carries no start: its first value is the end time and its second a count
        // taken from the window's width.
        if (c.type == 1) {
            EXPECT_DOUBLE_EQ(block.First(), end);
            EXPECT_DOUBLE_EQ(block.Second(), 40.0);  // 655 / 16, toward zero
        } else {
            EXPECT_DOUBLE_EQ(block.First(), start);
            EXPECT_DOUBLE_EQ(block.Second(), end);
        }
        double first = 0;
        // memcpy reads the double without relying on the alignment of the bytes. The fields add up
        // to forty: 8 for the name, 4 for the flags, 2 each for type and interval, 16 for two
        // doubles, 2 for the id and 6 zeros.
        std::memcpy(&first, b.data() + 16, 8);
        EXPECT_EQ(first, block.First());
        EXPECT_EQ(b[32], 0x34);
        EXPECT_EQ(b[33], 0x12);
        EXPECT_EQ((std::vector<std::uint8_t>(b.begin() + 34, b.end())), std::vector<std::uint8_t>(6, 0));
    }
    const ChartRequestBlock shortName = MakeChartRequestBlock(QStringLiteral("AB"), {}, start, end, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(shortName.bytes.data()), 8), std::string("AB\0\0\0\0\0\0", 8));
}

TEST_F(ChartHistoryTest, AsksForTheValuesOfTheChosenIndicators)
{
    struct FlagsCase {
        bool bollinger, movingAverages, macd, rsi;
        ChartSeriesFlags flags;
    };
    // 0x7E is asked for in every case. Moving averages add 0x180, Bollinger 0xE00, RSI 0x7000 and
    // MACD 0x18000; these bits do not overlap, so all four together give 0x1FFFE.
    const FlagsCase cases[] = {
        {false, false, false, false, 0x7E}, {true, false, false, false, 0xE7E},  {false, true, false, false, 0x1FE},
        {false, false, true, false, 0x1807E}, {false, false, false, true, 0x707E}, {true, false, true, false, 0x18E7E},
        {true, true, true, true, 0x1FFFE},
    };
    for (const FlagsCase& c : cases)
        EXPECT_EQ(ChartSeriesFlagsFor(c.bollinger, c.movingAverages, c.macd, c.rsi), c.flags) << std::hex << c.flags;
    // A plain row takes 44 bytes; Bollinger's three values and MACD's two add 48.
    EXPECT_EQ(ChartRowSize(0x18E7E), 92u);
}

TEST_F(ChartHistoryTest, ReadsTheRowsOfBollingerAndMacdInTheServersOrder)
{
    RecordingChartWindow window;
    ChartRequestSettings settings;
    settings.bollinger = true;
    settings.macd = true;
    Register(7, window, settings);
    ChartReplyWriter writer(7, 2);
    for (int row = 0; row < 2; ++row) {
        writer.BeginRow();
        // The indicators come before the prices: MACD signal and fast, Bollinger middle, low and
        // high, then low, high, close and open. Nine different numbers make a swapped pair show up
        // below.
        for (const char* v : {"1.1", "2.2", "30.3", "29.4", "31.5", "99.6", "101.7", "100.8", "99.9"})
            writer.Price(v);
        writer.Quantity(row == 0 ? "1500" : "0");
        writer.At(row == 0 ? "2026/12/14 10:15:00" : "2026/12/14 10:30:00");
    }
    // Checks the written body first, 4 bytes of header and two rows of 92, so that a wrong layout
    // in the test is not taken for a parsing error.
    ASSERT_EQ(writer.bytes.size(), 4u + 2 * 92);
    Reply reply(writer.bytes);
    OnChartHistoryReply(&reply.msg, 7);
    ASSERT_TRUE(window.WaitForRows());
    // A status comes first and the rows second, even when there is nothing to report.
    ASSERT_EQ(window.deliveries.size(), 2u);
    EXPECT_EQ(window.deliveries[0].status, kHistoryNoMessage);
    const std::vector<ChartRecord>& rows = *window.deliveries[1].rows;
    ASSERT_EQ(rows.size(), 2u);
    const ChartRecord& r = rows[0];
    EXPECT_DOUBLE_EQ(r.values[ChartRecord::macdSignal], 1.1);
    EXPECT_DOUBLE_EQ(r.values[ChartRecord::macdFast], 2.2);
    EXPECT_DOUBLE_EQ(r.values[ChartRecord::bbMiddle], 30.3);
    EXPECT_DOUBLE_EQ(r.values[ChartRecord::bbLow], 29.4);
    EXPECT_DOUBLE_EQ(r.values[ChartRecord::bbHigh], 31.5);
    EXPECT_DOUBLE_EQ(r.values[ChartRecord::low], 99.6);
    EXPECT_DOUBLE_EQ(r.values[ChartRecord::high], 101.7);
    EXPECT_DOUBLE_EQ(r.values[ChartRecord::close], 100.8);
    EXPECT_DOUBLE_EQ(r.values[ChartRecord::open], 99.9);
    EXPECT_DOUBLE_EQ(r.values[ChartRecord::volume], 1500);
    // Values that were not asked for stay 0.0, unlike a value that was sent as zero, which becomes
    // MissingValue.
    EXPECT_EQ(r.values[ChartRecord::ma1], 0.0);
    EXPECT_EQ(r.values[ChartRecord::rsi9], 0.0);
    EXPECT_EQ(r.moment.minute, 15);
    EXPECT_TRUE(r.data);
    EXPECT_TRUE(r.text.isEmpty());
    // A zero volume is no volume.
    EXPECT_DOUBLE_EQ(rows[1].values[ChartRecord::volume], MissingValue);
    // The reply has ended the request, so its id is no longer found. The entry is an output
    // argument that nobody reads here.
    EXPECT_FALSE(FindChartRequest(7, *std::make_unique<ChartRequestEntry>()));
}

TEST_F(ChartHistoryTest, ReadsAZeroOrMalformedPriceAsMissing)
{
    ChartReplyWriter writer(0, 0);
    writer.BeginRow();
    for (const char* v : {"0", "101.5", "0", "100"})
        writer.Price(v);  // low, high, close, open
    writer.bytes.append(8, '\xFF');  // volume: no packed decimal
    writer.At("2026/12/14 10:15:00");
    // The parser is called directly, past the 4 bytes of header. The row count comes from the
    // argument 1, so the count of 0 given to the writer plays no part.
    const std::vector<ChartRecord> rows =
        ParseChartRows(reinterpret_cast<const std::uint8_t*>(writer.bytes.data()) + 4, writer.bytes.size() - 4, 1, 0x7E);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].values[ChartRecord::low], MissingValue);
    EXPECT_DOUBLE_EQ(rows[0].values[ChartRecord::high], 101.5);
    EXPECT_DOUBLE_EQ(rows[0].values[ChartRecord::close], MissingValue);
    EXPECT_DOUBLE_EQ(rows[0].values[ChartRecord::open], 100);
    EXPECT_DOUBLE_EQ(rows[0].values[ChartRecord::volume], MissingValue);
}

TEST_F(ChartHistoryTest, AnEmptyReplyShowsNoDataThenDeliversAnEmptyVector)
{
    RecordingChartWindow window;
    Register(3, window);
    Reply reply(ChartReplyWriter(3, 0).bytes);
    OnChartHistoryReply(&reply.msg, 3);
    ASSERT_TRUE(window.WaitForRows());
    ASSERT_EQ(window.deliveries.size(), 2u);
    EXPECT_EQ(window.deliveries[0].status, kHistoryNoData);
    // The vector is there but empty, so the window is told in both ways that there are no bars.
    EXPECT_TRUE(window.deliveries[1].rows->empty());
}

TEST_F(ChartHistoryTest, ErrorTextsPostTheStatusesTheirWordsName)
{
    struct ErrorCase {
        const char* text;
        std::vector<int> statuses;
    };
    // One text can name two statuses, which are then posted in the order unavailable, denied. The
    // match is case-sensitive: "Address not found" gives a status and "address not found" gives
    // none.
    const ErrorCase cases[] = {
        {"Request timeout", {kHistoryUnavailable}},
        {"Address not found", {kHistoryUnavailable}},
        {"Access denied", {kHistoryDenied}},
        {"timeout; Access denied", {kHistoryUnavailable, kHistoryDenied}},
        {"Request not answered", {}},
        {"address not found", {}},
    };
    std::uint16_t id = 20;
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingChartWindow window;
        Register(id, window);
        ErrorReply reply(c.text);
        OnChartHistoryReply(&reply.msg, id);
        // A later status of its own shows that every earlier post has arrived.
        PostMessage(window.hwnd, WM_CHART_HISTORY, 99, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.deliveries.empty() && window.deliveries.back().status == 99; }));
        std::vector<int> statuses;
        // Leaves out the last delivery, the 99 posted by the test itself.
        for (std::size_t i = 0; i + 1 < window.deliveries.size(); ++i)
            statuses.push_back(*window.deliveries[i].status);
        EXPECT_EQ(statuses, c.statuses);
        // A failed request is ended too.
        EXPECT_FALSE(FindChartRequest(id, *std::make_unique<ChartRequestEntry>()));
        ++id;
    }
}

TEST_F(ChartHistoryTest, ALaterRequestWithTheSameIdTakesItsReply)
{
    RecordingChartWindow first;
    RecordingChartWindow second;
    Register(9, first);
    // The second registration under the same id replaces the first, so the reply has one receiver.
    Register(9, second);
    ChartRequestEntry entry;
    ASSERT_TRUE(FindChartRequest(9, entry));
    EXPECT_EQ(entry.window, second.hwnd);
    Reply reply(ChartReplyWriter(9, 0).bytes);
    OnChartHistoryReply(&reply.msg, 9);
    ASSERT_TRUE(second.WaitForRows());
    EXPECT_TRUE(first.deliveries.empty());
}

TEST_F(ChartHistoryTest, AReplyNamingAnotherRequestFeedsNoChart)
{
    RecordingChartWindow asked;
    RecordingChartWindow other;
    Register(11, asked);
    Register(12, other);
    // The header names request 12 while the reply is handed over for request 11. Rows are passed
    // on only when the two agree.
    ChartReplyWriter writer(12, 1);
    writer.PlainRow("1", "2", "3", "4", "5", "2026/12/14 10:15:00");
    Reply reply(writer.bytes);
    OnChartHistoryReply(&reply.msg, 11);
    // Each window gets a status of the test's own. If 99 is the only thing to arrive, nothing was
    // posted before it.
    PostMessage(asked.hwnd, WM_CHART_HISTORY, 99, 0);
    PostMessage(other.hwnd, WM_CHART_HISTORY, 99, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.deliveries.size() == 1 && other.deliveries.size() == 1; }));
    EXPECT_EQ(asked.deliveries[0].status, 99);
    EXPECT_EQ(other.deliveries[0].status, 99);
    // The other chart's request still waits for its own reply.
    ChartRequestEntry entry;
    EXPECT_TRUE(FindChartRequest(12, entry));
    EXPECT_FALSE(FindChartRequest(11, entry));
}

TEST_F(ChartHistoryTest, RowsForADestroyedWindowAreFreed)
{
    RecordingChartWindow window;
    Register(13, window);
    ChartReplyWriter writer(13, 1);
    writer.PlainRow("1", "2", "3", "4", "5", "2026/12/14 10:15:00");
    Reply reply(writer.bytes);
    // Gone before the reply comes, and gone between the post and its delivery.
    window.Destroy();
    OnChartHistoryReply(&reply.msg, 13);
    RecordingChartWindow later;
    Register(14, later);
    ChartReplyWriter laterWriter(14, 1);
    // Puts the row of the first body behind a header of its own: substr(4) drops the old header,
    // which names request 13.
    laterWriter.bytes += writer.bytes.substr(4);
    Reply laterReply(laterWriter.bytes);
    OnChartHistoryReply(&laterReply.msg, 14);
    later.Destroy();
    Deliver();
    EXPECT_TRUE(window.deliveries.empty());
    EXPECT_TRUE(later.deliveries.empty());
    // No post may remain queued, since one with rows would still hold their memory.
    EXPECT_EQ(PendingPostCount(), 0u);
}

TEST_F(ChartHistoryTest, AShortBodyYieldsOnlyItsWholeRows)
{
    RecordingChartWindow window;
    Register(15, window);
    ChartReplyWriter writer(15, 5);  // promises five rows of 44 bytes
    for (int row = 0; row < 2; ++row)
        writer.PlainRow("1", "2", "3", "4", "5", "2026/12/14 10:15:00");
    // Behind the header there are now 2 * 44 + 30 = 118 bytes. That makes two whole rows with 30
    // bytes over, whatever count the header promises.
    writer.bytes.append(30, '\x11');  // part of a third
    Reply reply(writer.bytes);
    OnChartHistoryReply(&reply.msg, 15);
    ASSERT_TRUE(window.WaitForRows());
    EXPECT_EQ(window.deliveries.back().rows->size(), 2u);

    // A body too short for its header posts nothing.
    RecordingChartWindow headerless;
    Register(16, headerless);
    // One byte, where the header needs four.
    Reply stub(std::string("\x10", 1));
    OnChartHistoryReply(&stub.msg, 16);
    PostMessage(headerless.hwnd, WM_CHART_HISTORY, 99, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !headerless.deliveries.empty(); }));
    EXPECT_EQ(headerless.deliveries[0].status, 99);
}

// The trading hours of a chart, 10:00 to 18:45; 2026/12/14 is a Monday.
class TradingHoursTest : public ::testing::Test {
protected:
    // The functions under test take no table as an argument, so the fixture sets the global
    // pointer. It is reset in TearDown, before the table is destroyed with the fixture.
    void SetUp() override { g_pDayOffDataObject = &days; }
    void TearDown() override { g_pDayOffDataObject = nullptr; }
    // The listed dates: a trading day when its flag is set.
    void List(const std::vector<std::pair<const char*, bool>>& dates)
    {
        {
            // The inner block releases the lock before OnSynchronized is called.
            TableLock lock(days.Lock());
            days.OnStreamBegin();
            int id = 0;
            for (const auto& [date, trading] : dates) {
                CDayOffItem item;
                item.id = ++id;
                item.date = At(date);
                // The flag reads the other way round from its name: 1 marks a date that trades.
                item.off = trading ? 1 : 0;
                days.InsertItem(item);
            }
        }
        days.OnSynchronized();
    }
    // The order of these members matters. The registry takes the watch and the table takes the
    // registry, and destruction runs in reverse, so each outlives what uses it.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CDayOffDataObject> days{registry};
};

TEST_F(TradingHoursTest, TakesTheEndMinuteButNotTheStartMinute)
{
    struct HoursCase {
        const char* moment;
        bool outside;
    };
    // Only hour and minute count, not the seconds: 10:00:59 is still outside and 18:45:59 still
    // inside. The trading minutes are thus 10:01 to 18:45. The last two dates are a Saturday and a
    // Sunday, outside at noon even with no dates listed.
    const HoursCase cases[] = {
        {"2026/12/14 09:59:59", true},  {"2026/12/14 10:00:00", true},  {"2026/12/14 10:00:59", true},
        {"2026/12/14 10:01:00", false}, {"2026/12/14 18:45:00", false}, {"2026/12/14 18:45:59", false},
        {"2026/12/14 18:46:00", true},  {"2026/12/19 12:00:00", true},  {"2026/12/20 12:00:00", true},
    };
    for (const HoursCase& c : cases)
        EXPECT_EQ(IsOutsideTradingHours(At(c.moment), 10, 0, 18, 45), c.outside) << c.moment;
}

TEST_F(TradingHoursTest, AHeldDateWithItsFlagSetTradesOnASaturday)
{
    // A listed date overrides the weekday in both directions. Dates not listed follow the week:
    // Sunday the 20th is off and Thursday the 17th trades.
    List({{"2026/12/19", true}, {"2026/12/16", false}});  // a Saturday that trades, a Wednesday off
    EXPECT_FALSE(IsChartDayOff(At("2026/12/19")));
    EXPECT_FALSE(IsOutsideTradingHours(At("2026/12/19 12:00:00"), 10, 0, 18, 45));
    EXPECT_TRUE(IsChartDayOff(At("2026/12/16")));
    EXPECT_TRUE(IsOutsideTradingHours(At("2026/12/16 12:00:00"), 10, 0, 18, 45));
    EXPECT_TRUE(IsChartDayOff(At("2026/12/20")));
    EXPECT_FALSE(IsChartDayOff(At("2026/12/17")));
}

}  // namespace
