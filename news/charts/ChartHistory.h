#pragma once
// A chart's history from the chart server: the request block, the registry of pending requests,
// the reply's rows as ChartRecord values and the statuses posted to the chart window; and the
// trading-day and trading-hours rule that decides which live ticks a chart takes.
//
// Threads: RequestChartHistory runs on the user-interface thread, OnChartHistoryReply on a
// messaging-library thread. Nothing reaches a window but posted messages; ChartRequestLock is taken
// alone, never together with the stream registry's lock.
#include "link/Moment.h"
#include "platform/comm/LarnixMsg.h"
#include "platform/ui/post/Hwnd.h"
#include "platform/ui/post/WinTypes.h"

#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

// The chart window's history: lParam an owned std::vector<ChartRecord>, or no payload and a
// HistoryStatus. wParam names the request answered (ChartHistoryWParam), so that a chart takes only
// the replies of the requests it still waits for.
inline constexpr UINT WM_CHART_HISTORY = 1146;

inline constexpr std::uint16_t MsgChartHistoryRequest = 0x700;
inline constexpr const char* kChartServerAddress = "<.chart";

// The value of a point the chart has no value for.
inline constexpr double MissingValue = 666.6;

// Which values the server puts into each row.
using ChartSeriesFlags = std::uint32_t;
inline constexpr ChartSeriesFlags kChartMoment = 0x2;
inline constexpr ChartSeriesFlags kChartVolume = 0x4;
inline constexpr ChartSeriesFlags kChartOpen = 0x8;
inline constexpr ChartSeriesFlags kChartClose = 0x10;
inline constexpr ChartSeriesFlags kChartHigh = 0x20;
inline constexpr ChartSeriesFlags kChartLow = 0x40;
inline constexpr ChartSeriesFlags kChartMa1 = 0x80;
inline constexpr ChartSeriesFlags kChartMa2 = 0x100;
inline constexpr ChartSeriesFlags kChartBbHigh = 0x200;
inline constexpr ChartSeriesFlags kChartBbLow = 0x400;
inline constexpr ChartSeriesFlags kChartBbMiddle = 0x800;
inline constexpr ChartSeriesFlags kChartRsi9 = 0x1000;
inline constexpr ChartSeriesFlags kChartRsi14 = 0x2000;
inline constexpr ChartSeriesFlags kChartRsi25 = 0x4000;
inline constexpr ChartSeriesFlags kChartMacdFast = 0x8000;
inline constexpr ChartSeriesFlags kChartMacdSignal = 0x10000;

// The flags of a request by the chart's indicator choices.
ChartSeriesFlags ChartSeriesFlagsFor(bool bollinger, bool movingAverages, bool macd, bool rsi);
// Bytes of one reply row with these flags: 4 unread bytes and 8 for each value.
std::uint32_t ChartRowSize(ChartSeriesFlags flags);

// One point of a chart.
struct ChartRecord {
    // The positions of values[].
    enum Value {
        volume, open, close, high, low, ma1, ma2, macdFast, macdSignal, rsi25, rsi14, rsi9, bbMiddle, bbLow, bbHigh,
        kValueCount
    };

    QString text;  // carried, never read
    Moment moment{};
    std::array<double, kValueCount> values{};
    bool data = true;  // clear for the empty records that fill gaps
};

// The 40 bytes of a request, little-endian.
struct ChartRequestBlock {
    std::array<std::uint8_t, 40> bytes{};

    std::uint32_t Flags() const;
    std::uint16_t TypeCode() const;
    std::uint16_t IntervalCode() const;
    double First() const;
    double Second() const;
    std::uint16_t RequestId() const;
};

// What a chart window's request is made of.
struct ChartRequestSettings {
    int graphType = 0;      // 0 ticks, 1 bid and ask, 2 trades
    int graphInterval = 0;  // 0..4: one minute, five minutes, fifteen minutes, one hour, one day
    bool bollinger = false;
    bool movingAverages = false;
    bool macd = false;
    bool rsi = false;
    int clientWidth = 0;    // pixels; a tick chart asks for one tick per 16
};

// The block of a request: the instrument (7 bytes of the exchange's code page at most), type and
// interval codes, the two doubles (OLE dates; a tick chart: end and number of ticks) and the id.
ChartRequestBlock MakeChartRequestBlock(const QString& instrument, const ChartRequestSettings& settings, double start,
                                        double end, std::uint16_t id);

// Sends the request for the chart window's start and end moments (OLE dates) and registers it for
// the window; the send result (nonzero when it went out). requestId, when given, takes the id drawn.
int RequestChartHistory(const QString& instrument, Hwnd window, const ChartRequestSettings& settings, double start,
                        double end, std::uint16_t* requestId = nullptr);

// The completion of a request; user is its request id.
void OnChartHistoryReply(LarnixMsg* reply, std::uint64_t user);

// 0 no message, 1 server unavailable, 2 no data, 3 access denied.
enum HistoryStatus : int { kHistoryNoMessage = 0, kHistoryUnavailable = 1, kHistoryNoData = 2, kHistoryDenied = 3 };

// WM_CHART_HISTORY's wParam: the status (0 with rows) in the low word, the request's id in the high.
constexpr WPARAM ChartHistoryWParam(std::uint16_t id, int status)
{
    return static_cast<WPARAM>(id) << 16 | (static_cast<WPARAM>(status) & 0xFFFF);
}
constexpr std::uint16_t ChartHistoryRequestId(WPARAM wParam) { return static_cast<std::uint16_t>(wParam >> 16); }
constexpr int ChartHistoryStatus(WPARAM wParam) { return static_cast<int>(wParam & 0xFFFF); }
// Posts the status to the window registered for the id (nothing when none).
void PostHistoryStatus(std::uint16_t id, int status);

// The rows of a reply body (behind its 4 header bytes): only the rows lying wholly inside the bytes.
// A zero value reads as MissingValue, and so does one that is no valid number; an invalid moment
// reads as the null moment.
std::vector<ChartRecord> ParseChartRows(const std::uint8_t* rows, std::size_t size, std::uint16_t count,
                                        ChartSeriesFlags flags);

// The pending requests, by id.
struct ChartRequestEntry {
    ChartRequestBlock block;
    Hwnd window;
};
using ChartRequestMap = std::map<std::uint16_t, ChartRequestEntry>;
extern std::mutex ChartRequestLock;
// Drawn by every chart window in turn (its low 16 bits are the next request's id); UI thread.
extern std::uint32_t ChartRequestCounter;
// Enters the request of the id for the window, replacing one of the same id.
void RegisterChartRequest(std::uint16_t id, const ChartRequestBlock& block, Hwnd window);
// A copy of the pending entry of the id (tests and diagnostics).
bool FindChartRequest(std::uint16_t id, ChartRequestEntry& entry);
void ClearChartRequests();

// Trading days and hours of a chart: a date the day-off table holds is a day off unless its flag is
// set; a date it does not hold is a day off on Saturday and Sunday.
bool IsChartDayOff(const Moment& date);
// Outside: on a day off, at or before the start minute, or after the end minute.
bool IsOutsideTradingHours(const Moment& moment, int startHour, int startMinute, int endHour, int endMinute);
