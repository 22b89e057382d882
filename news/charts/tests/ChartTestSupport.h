#pragma once
// A chart window for the history tests: records what reaches it, and reply rows written as the
// chart server writes them.
#include "news/charts/ChartHistory.h"

#include "link/Bcd.h"
#include "link/Moment.h"
#include "platform/ui/post/HandleTable.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PostTarget.h"

#include <QTest>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

// What one WM_CHART_HISTORY brought: a status, or rows.
struct ChartDelivery {
    std::optional<int> status;
    std::optional<std::vector<ChartRecord>> rows;
    std::uint16_t requestId = 0;  // the request answered
};

class RecordingChartWindow : public PostTarget {
public:
    RecordingChartWindow() : hwnd(HandleTable::Register(this)) {}
    ~RecordingChartWindow() { Destroy(); }
    void Destroy()
    {
        if (hwnd != Hwnd{})
            HandleTable::Retire(hwnd);
        hwnd = Hwnd{};
    }
    LRESULT DeliverMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_CHART_HISTORY)
            return 0;
        ChartDelivery delivery;
        if (lParam != 0)
            delivery.rows = *reinterpret_cast<const std::vector<ChartRecord>*>(lParam);
        else
            delivery.status = ChartHistoryStatus(wParam);
        delivery.requestId = ChartHistoryRequestId(wParam);
        deliveries.push_back(std::move(delivery));
        return 0;
    }
    void DeliverInvalidate() override {}
    bool WaitForRows(int timeoutMs = 20000)
    {
        return QTest::qWaitFor([this] { return !deliveries.empty() && deliveries.back().rows.has_value(); },
                               timeoutMs);
    }

    Hwnd hwnd;
    std::vector<ChartDelivery> deliveries;
};

// Reply bytes: the header, then rows appended one value at a time in the server's order.
class ChartReplyWriter {
public:
    ChartReplyWriter(std::uint16_t id, std::uint16_t count)
    {
        Put(&id, 2);
        Put(&count, 2);
    }
    void BeginRow() { bytes.append(4, '\xEE'); }
    // A row of a plain request (flags 0x7E): low, high, close, open, volume, moment.
    void PlainRow(const char* low, const char* high, const char* close, const char* open, const char* volume,
                  const char* moment)
    {
        BeginRow();
        for (const char* v : {low, high, close, open})
            Price(v);
        Quantity(volume);
        At(moment);
    }
    void Price(const char* text) { Bcd(text, MakeBcdFormat(16, 5, false)); }
    void Quantity(const char* text) { Bcd(text, MakeBcdFormat(16, 0, false)); }
    void At(const char* text)
    {
        Moment m{};
        MomentFromText(m, text);
        Put(&m, sizeof m);
    }
    void Bcd(const char* text, BcdFormat format)
    {
        std::uint8_t value[8]{};
        BcdFromTextA(value, format, text);
        Put(value, sizeof value);
    }
    void Put(const void* p, std::size_t n) { bytes.append(static_cast<const char*>(p), n); }

    std::string bytes;
};
