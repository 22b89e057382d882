/*
 * Asks the chart server for a chart's history and turns the binary reply into records for the
 * window that asked. A request is packed into a fixed block, registered under a 16-bit id and
 * sent; the completion takes the entry out again, checks the reply and posts a status followed by
 * the decoded rows. The block stays in the registry because its flags are the only description of
 * the row layout. The registry is shared between threads, so its entries are copied out under the
 * lock and posting happens after it is released.
 */
#include "news/charts/ChartHistory.h"

#include "link/MsgRecord.h"
#include "platform/comm/Larnix.h"
#include "platform/os/CodePage.h"
#include "platform/ui/post/HandleTable.h"
#include "platform/ui/post/Post.h"
#include "tables/DayOffDataObject.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string>

std::mutex ChartRequestLock;
std::uint32_t ChartRequestCounter = 0;

namespace {

// Does no locking itself: callers hold ChartRequestLock for as long as they use the map or an
// iterator into it.
ChartRequestMap& ChartRequests()
{
    static ChartRequestMap requests;
    return requests;
}

constexpr int kChartPriceDecimals = 5;  // prices unsigned 16.5, quantities 16.0
constexpr ChartSeriesFlags kChartAllValues = 0x1FFFE;

// The priced values of a row in the order the server writes them.
struct ChartRowField {
    ChartSeriesFlags flag;
    ChartRecord::Value value;
};
// This is the wire order, from the highest flag bit down to kChartOpen, and differs from the order
// of ChartRecord::Value. Moving an entry would make the parser store values under the wrong
// series.
constexpr ChartRowField kChartPriceOrder[] = {
    {kChartMacdSignal, ChartRecord::macdSignal}, {kChartMacdFast, ChartRecord::macdFast},
    {kChartRsi25, ChartRecord::rsi25},           {kChartRsi14, ChartRecord::rsi14},
    {kChartRsi9, ChartRecord::rsi9},             {kChartBbMiddle, ChartRecord::bbMiddle},
    {kChartBbLow, ChartRecord::bbLow},           {kChartBbHigh, ChartRecord::bbHigh},
    {kChartMa2, ChartRecord::ma2},               {kChartMa1, ChartRecord::ma1},
    {kChartLow, ChartRecord::low},               {kChartHigh, ChartRecord::high},
    {kChartClose, ChartRecord::close},           {kChartOpen, ChartRecord::open},
};

// An unsigned 16-digit packed decimal of the reply, read in one pass (the decoder of every row
// value: 65,535 rows of fifteen values must decode within a frame or two). Zero, and bytes that are
// no decimal, are no value.
double ChartBcdValue(const std::uint8_t* bytes, int decimals)
{
    // Indexed by decimals without a check, so decimals must be 0 to 5.
    static constexpr double kPower[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5};
    std::uint64_t units = 0;
    for (int i = 0; i < 8; ++i) {
        const unsigned high = bytes[i] >> 4, low = bytes[i] & 0x0F;
        if (high > 9 || low > 9)
            return MissingValue;
        // Each byte holds two digits, most significant first. The bytes 00 00 00 00 01 23 45 67
        // give 1234567, which is 12.34567 with five decimals. Sixteen nines still fit in 64 bits,
        // so the sum can't overflow.
        units = units * 100 + high * 10 + low;
    }
    // Divided by an exact power of ten: the nearest double to the decimal, as the text would give.
    return units == 0 ? MissingValue : static_cast<double>(units) / kPower[decimals];
}

template <class T>
T ChartBlockRead(const std::array<std::uint8_t, 40>& bytes, std::size_t offset)
{
    T value;
    // Copying the bytes avoids an unaligned or wrongly typed access. Nothing checks the offset:
    // offset plus the size of T must stay within 40.
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

template <class T>
void ChartBlockWrite(std::array<std::uint8_t, 40>& bytes, std::size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

void PostChartStatus(Hwnd window, std::uint16_t id, int status)
{
    PostMessage(window, WM_CHART_HISTORY, ChartHistoryWParam(id, status), 0);
}

} // namespace

ChartSeriesFlags ChartSeriesFlagsFor(bool bollinger, bool movingAverages, bool macd, bool rsi)
{
    // 0x7E is moment, volume and the four prices, which are requested whatever the indicator
    // choices; 0xE7E adds the three Bollinger series.
    ChartSeriesFlags flags = bollinger ? 0xE7E : 0x7E;
    if (movingAverages)
        flags |= 0x180;
    if (macd)
        flags |= 0x18000;
    if (rsi)
        flags |= 0x7000;
    return flags;
}

std::uint32_t ChartRowSize(ChartSeriesFlags flags)
{
    // The mask drops bits that stand for no value. Flags 0x7E have six bits set, so a row takes 4
    // + 8 * 6 = 52 bytes.
    return 4 + 8 * static_cast<std::uint32_t>(std::popcount(flags & kChartAllValues));
}

std::uint32_t ChartRequestBlock::Flags() const { return ChartBlockRead<std::uint32_t>(bytes, 8); }
std::uint16_t ChartRequestBlock::TypeCode() const { return ChartBlockRead<std::uint16_t>(bytes, 12); }
std::uint16_t ChartRequestBlock::IntervalCode() const { return ChartBlockRead<std::uint16_t>(bytes, 14); }
double ChartRequestBlock::First() const { return ChartBlockRead<double>(bytes, 16); }
double ChartRequestBlock::Second() const { return ChartBlockRead<double>(bytes, 24); }
std::uint16_t ChartRequestBlock::RequestId() const { return ChartBlockRead<std::uint16_t>(bytes, 32); }

ChartRequestBlock MakeChartRequestBlock(const QString& instrument, const ChartRequestSettings& settings, double start,
                                        double end, std::uint16_t id)
{
    static_assert(std::endian::native == std::endian::little, "the block is written in host order");
    ChartRequestBlock block;
    const std::string name = Utf16ToCodePage(instrument.toStdU16String());
    // The block starts zeroed and at most 7 bytes are copied, so byte 7 stays zero and ends even a
    // truncated name.
    std::memcpy(block.bytes.data(), name.data(), std::min<std::size_t>(name.size(), 7));
    ChartBlockWrite<std::uint32_t>(block.bytes, 8,
                                   ChartSeriesFlagsFor(settings.bollinger, settings.movingAverages, settings.macd,
                                                       settings.rsi));
    // The server's codes differ from the settings: 0 becomes 1, 1 becomes 3, and any other graph
    // type becomes 2.
    const std::uint16_t type = settings.graphType == 0 ? 1 : settings.graphType == 1 ? 3 : 2;
    ChartBlockWrite<std::uint16_t>(block.bytes, 12, type);
    // Intervals 0 to 4 are sent as 1 to 5; a value outside that range is sent as 0.
    const std::uint16_t interval =
        settings.graphInterval >= 0 && settings.graphInterval <= 4 ? static_cast<std::uint16_t>(settings.graphInterval + 1)
                                                                   : 0;
    ChartBlockWrite<std::uint16_t>(block.bytes, 14, interval);
    if (type == 1) {
        ChartBlockWrite<double>(block.bytes, 16, end);
        // Integer division comes first, so a width of 810 pixels asks for 50 ticks, not 50.625.
        ChartBlockWrite<double>(block.bytes, 24, static_cast<double>(settings.clientWidth / 16));
    } else {
        ChartBlockWrite<double>(block.bytes, 16, start);
        ChartBlockWrite<double>(block.bytes, 24, end);
    }
    ChartBlockWrite<std::uint16_t>(block.bytes, 32, id);
    return block;
}

int RequestChartHistory(const QString& instrument, Hwnd window, const ChartRequestSettings& settings, double start,
                        double end, std::uint16_t* requestId)
{
    // The id wraps to 0 after 65535. A request still pending when its id comes round again would
    // lose its entry to the new one.
    const auto id = static_cast<std::uint16_t>(ChartRequestCounter++);
    if (requestId)
        *requestId = id;
    const ChartRequestBlock block = MakeChartRequestBlock(instrument, settings, start, end, id);
    LarnixMsg msg;
    LarnixConstructMsg(&msg);
    msg.type = MsgChartHistoryRequest;
    LarnixSetMsgToAddress(&msg, kChartServerAddress);
    ComposeMessage(&msg, "d", block.bytes.data(), static_cast<std::uint32_t>(block.bytes.size()));
    // Registered before sending, because the completion runs on another thread and may arrive
    // before the send call returns; without an entry the reply would be dropped.
    RegisterChartRequest(id, block, window);
    const int sent = LarnixAsynchSendMsg(&msg, &OnChartHistoryReply, id);
    LarnixDestructMsg(&msg);
    if (!sent) {
        // No completion will come for it.
        std::lock_guard lock(ChartRequestLock);
        const auto it = ChartRequests().find(id);
        if (it != ChartRequests().end() && it->second.window == window)
            ChartRequests().erase(it);
    }
    return sent;
}

void PostHistoryStatus(std::uint16_t id, int status)
{
    // Works on a copy and leaves the request pending, unlike the completion, which removes it.
    ChartRequestEntry entry;
    if (FindChartRequest(id, entry))
        PostChartStatus(entry.window, id, status);
}

void OnChartHistoryReply(LarnixMsg* reply, std::uint64_t user)
{
    // Every completion ends its request, a failed one too: whatever comes of it goes to the window
    // that asked under this id.
    const auto id = static_cast<std::uint16_t>(user);
    ChartRequestEntry entry;
    {
        // Finding and erasing under one lock means a second completion for the same id finds
        // nothing and posts nothing.
        std::lock_guard lock(ChartRequestLock);
        const auto it = ChartRequests().find(id);
        if (it == ChartRequests().end())
            return;
        entry = it->second;
        ChartRequests().erase(it);
    }
    if (reply == nullptr || !IsWindow(entry.window))
        return;
    // Only the error texts tested here reach the chart as a status; another error ends the request
    // without a message.
    if (const char* error = LarnixGetReplyError(reply)) {
        const QString text = QString::fromStdU16String(CodePageToUtf16(error));
        if (text.contains(QLatin1String("timeout")) || text.contains(QLatin1String("Address not found")))
            PostChartStatus(entry.window, id, kHistoryUnavailable);
        if (text.contains(QLatin1String("Access denied")))
            PostChartStatus(entry.window, id, kHistoryDenied);
        return;
    }
    LarnixParseState state;
    if (reply->body == nullptr || !LarnixMsgBeginPartialParse(reply, &state))
        return;
    std::uint16_t headerId = 0;
    std::uint16_t count = 0;
    // The header is two 16-bit numbers, the id and the row count. The position check also keeps
    // the remaining length computed below from going negative.
    if (!PartialParseMessage(reply, &state, "22", &headerId, &count) || state.position > reply->length)
        return;
    // A reply that names another request is not this chart's.
    if (headerId != id)
        return;
    // A good reply posts twice: this status without payload, then the rows. With a count of 0 the
    // window gets kHistoryNoData and then an empty vector.
    PostChartStatus(entry.window, id, count == 0 ? kHistoryNoData : kHistoryNoMessage);
    auto rows = std::make_unique<std::vector<ChartRecord>>(
        ParseChartRows(reply->body + state.position, reply->length - state.position, count, entry.block.Flags()));
    PostOwned(entry.window, WM_CHART_HISTORY, ChartHistoryWParam(id, kHistoryNoMessage), std::move(rows));
}

std::vector<ChartRecord> ParseChartRows(const std::uint8_t* rows, std::size_t size, std::uint16_t count,
                                        ChartSeriesFlags flags)
{
    const std::size_t rowSize = ChartRowSize(flags);
    // The count is only an upper limit. With 52-byte rows, 120 bytes and a count of 3 give two
    // records. The row size is at least 4, so the division is defined even for empty flags.
    const std::size_t whole = std::min<std::size_t>(count, rows ? size / rowSize : 0);
    std::vector<ChartRecord> records(whole);
    for (std::size_t i = 0; i < whole; ++i) {
        ChartRecord& record = records[i];
        const std::uint8_t* p = rows + i * rowSize + 4;
        for (const ChartRowField& field : kChartPriceOrder) {
            // The pointer advances only for values that were requested, so the flags must be those
            // sent with the request. A series not requested keeps the record's initial 0, while a
            // zero in the row becomes MissingValue.
            if (flags & field.flag) {
                record.values[field.value] = ChartBcdValue(p, kChartPriceDecimals);
                p += 8;
            }
        }
        if (flags & kChartVolume) {
            record.values[ChartRecord::volume] = ChartBcdValue(p, 0);
            p += 8;
        }
        // The moment comes last; with flags 0x7E the prices start at byte 4, the volume at 36 and
        // the moment at 44. The row size counts 8 bytes for it.
        if (flags & kChartMoment) {
            std::memcpy(&record.moment, p, sizeof record.moment);
            if (ValidateMoment(record.moment) != kResultOk)
                ClearMoment(record.moment);
        }
    }
    return records;
}

void RegisterChartRequest(std::uint16_t id, const ChartRequestBlock& block, Hwnd window)
{
    std::lock_guard lock(ChartRequestLock);
    ChartRequests()[id] = ChartRequestEntry{block, window};
}

bool FindChartRequest(std::uint16_t id, ChartRequestEntry& entry)
{
    std::lock_guard lock(ChartRequestLock);
    const auto it = ChartRequests().find(id);
    if (it == ChartRequests().end())
        return false;
    entry = it->second;
    return true;
}

void ClearChartRequests()
{
    std::lock_guard lock(ChartRequestLock);
    // Requests already sent are not cancelled; their replies find no entry and are dropped.
    ChartRequests().clear();
}

bool IsChartDayOff(const Moment& date) { return IsNonWorkingDay(date, g_pDayOffDataObject); }

bool IsOutsideTradingHours(const Moment& moment, int startHour, int startMinute, int endHour, int endMinute)
{
    if (IsChartDayOff(moment))
        return true;
    const int minute = moment.hour * 60 + moment.minute;
    // Seconds are ignored. With hours 9:00 to 17:30, 9:00 is outside, 9:01 and 17:30 are inside
    // and 17:31 is outside. The end must be later on the same day than the start, otherwise no
    // minute counts as inside.
    return minute <= startHour * 60 + startMinute || minute > endHour * 60 + endMinute;
}
