// Input: one byte choosing the target, then the bytes.
//   even: a chart history reply to request 1 of one chart while request 2 of another waits: four
//      bytes of the request's flags, then the reply body. Rows are read only inside the body (the
//      body is its own allocation), and the other chart gets nothing.
//   odd: an axis number format (UTF-8): parsed, then values written with it; a format that does not
//      parse writes plain numbers.
#include "news/charts/ChartHistory.h"
#include "platform/ui/chart/ChartNumberFormat.h"

#include "platform/ui/post/HandleTable.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PostTarget.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class FuzzChart : public PostTarget {
public:
    FuzzChart() : hwnd(HandleTable::Register(this)) {}
    LRESULT DeliverMessage(UINT message, WPARAM, LPARAM lParam) override
    {
        if (message == WM_CHART_HISTORY) {
            ++posts;
            if (lParam)
                rows += reinterpret_cast<const std::vector<ChartRecord>*>(lParam)->size();
        }
        return 0;
    }
    void DeliverInvalidate() override {}
    Hwnd hwnd;
    int posts = 0;
    std::size_t rows = 0;
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void FuzzReply(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    static FuzzChart* asked = new FuzzChart;
    static FuzzChart* other = new FuzzChart;
    (void)app;
    if (size < 4)
        return;
    ChartSeriesFlags flags = 0;
    std::memcpy(&flags, data, 4);
    const std::vector<std::uint8_t> body(data + 4, data + size);

    ChartRequestBlock block;
    std::memcpy(block.bytes.data() + 8, &flags, 4);
    ClearChartRequests();
    RegisterChartRequest(1, block, asked->hwnd);
    RegisterChartRequest(2, block, other->hwnd);
    asked->posts = other->posts = 0;
    asked->rows = other->rows = 0;

    LarnixMsg reply;
    LarnixSetMsgBody(&reply, body.data(), static_cast<std::uint32_t>(body.size()));
    OnChartHistoryReply(&reply, 1);
    QCoreApplication::processEvents();
    Check(other->posts == 0);
    Check(asked->posts <= 2);
    const std::size_t rowSize = ChartRowSize(flags);
    Check(asked->rows <= (body.size() > 4 ? (body.size() - 4) / rowSize : 0));

    // The rows alone, from a buffer of exactly their size.
    if (body.size() > 4) {
        std::vector<std::uint8_t> rows(body.begin() + 4, body.end());
        std::uint16_t count = 0;
        std::memcpy(&count, body.data() + 2, 2);
        Check(ParseChartRows(rows.data(), rows.size(), count, flags).size() <= rows.size() / rowSize);
    }
}

void FuzzFormat(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ChartNumberFormat format;
    const bool parsed = format.Parse(text);
    Check(parsed || format.IsPlain());
    for (double v : {0.0, -1.5, 0.4, 999.0, 1000.0, 123456789.123, 1e300, -1e-300}) {
        const QString out = format.Format(v);
        if (format.IsPlain())
            Check(out == ChartNumberFormat::Plain(v));
        Check(out.size() < 4 * text.size() + 400);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0)
        FuzzReply(data + 1, size - 1);
    else
        FuzzFormat(data + 1, size - 1);
    return 0;
}
