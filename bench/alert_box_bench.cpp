// Painting the alert box after a burst of 1,000 firings (most are dropped, as they do not fit),
// beside drawing the same pictures and captions straight into a QImage with QPainter in the same run.
// Aim: under 5 ms a paint, so that the 500 ms repaint after a burst never stalls the user interface.
#include "alerts/AlertEvaluation.h"
#include "alerts/AlertsList.h"
#include "alerts/resources/AlertBoxImages.h"

#include "toolkit/FECurWnd.h"
#include "trades/resources/TradeAssetAlertSymbols.h"

#include "platform/ui/BitmapResources.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Font.h"

#include "Anchors.h"
#include "OffscreenApp.h"

#include <QImage>
#include <QPainter>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFirings = 1000;
constexpr RECT kClient{0, 0, 1400, 36};

CAlertRecord Burst(int i)
{
    CAlertRecord alert;
    alert.m_nType = kAlertPriceChange;
    alert.m_nObjectId = i + 1;
    alert.m_strCaption = QStringLiteral("ZB%1 %2.40").arg(i % 97).arg(10 + i % 13);
    const bool up = i % 2 == 0;
    alert.m_nBitmap = up ? IDB_ALERT_PRICECHANGE_RISE : IDB_ALERT_PRICECHANGE_DROP;
    alert.m_nMask = up ? IDB_ALERT_PRICECHANGE_RISE_MASK : IDB_ALERT_PRICECHANGE_DROP_MASK;
    alert.m_nEvent = up ? kAlertBestBid : kAlertBestAsk;
    alert.m_bRising = up ? 1 : 0;
    alert.m_bSelected = i % 5 == 0 ? 1 : 0;
    return alert;
}

// A box under a strip, with its engine; no settings file and no streams reach it.
struct BoxFixture {
    BoxFixture()
    {
        strip.Create(QString(), QStringLiteral("strip"), WS_OVERLAPPED, RECT{0, 0, kClient.right, 100}, nullptr, 0);
        list.CreateBox(1002, &strip, kClient);
    }
    Window strip;
    CAlertsList list;
};

// Made by the first run, ended by main while the messaging library's statics still live.
std::unique_ptr<BoxFixture> g_fixture;

void BM_AlertBoxPaint(benchmark::State& state)
{
    if (!g_fixture)
        g_fixture = std::make_unique<BoxFixture>();
    BoxFixture& fixture = *g_fixture;
    CAlertsListImpl& engine = fixture.list.GetImpl();
    QImage surface(kClient.right, kClient.bottom, QImage::Format_RGB32);
    for (auto _ : state) {
        state.PauseTiming();
        {
            CAlertsDataLock fired(engine.Fired());
            engine.Fired().records.clear();
            for (int i = 0; i < kFirings; ++i)
                engine.Fired().records.push_back(Burst(i));
        }
        surface.fill(Qt::white);
        state.ResumeTiming();
        Dc dc(&surface);
        CAlertsDataLock fired(engine.Fired());
        benchmark::DoNotOptimize(engine.GetBox().PaintBoxes(dc, kClient));
    }
    CAlertsDataLock fired(engine.Fired());
    state.counters["kept"] = static_cast<double>(engine.Fired().records.size());
}
BENCHMARK(BM_AlertBoxPaint)->Unit(benchmark::kMillisecond);

// Anchor: the same 1,000 captions measured and the kept boxes' pictures and captions drawn with
// QPainter alone.
void BM_QPainterBoxes(benchmark::State& state)
{
    OffscreenApp();
    RegisterAlertBoxImages();
    Bitmap rise;
    Bitmap drop;
    LoadBitmapResource(rise, IDB_ALERT_PRICECHANGE_RISE);
    LoadBitmapResource(drop, IDB_ALERT_PRICECHANGE_DROP);
    QImage surface(kClient.right, kClient.bottom, QImage::Format_RGB32);
    std::vector<CAlertRecord> alerts;
    for (int i = 0; i < kFirings; ++i)
        alerts.push_back(Burst(i));
    const QFont font = CFECurWnd::CListFont().ToQFont(96);
    for (auto _ : state) {
        surface.fill(Qt::white);
        QPainter painter(&surface);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        int x = 0;
        for (auto it = alerts.rbegin(); it != alerts.rend(); ++it) {
            const int width = 16 + metrics.horizontalAdvance(it->m_strCaption) + 4;
            if (x + width > kClient.right)
                continue;
            painter.drawImage(x, 1, (it->m_bRising ? rise : drop).Image());
            painter.drawText(x + 19, 13, it->m_strCaption);
            x += width + 4;
        }
    }
}
BENCHMARK(BM_QPainterBoxes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    OffscreenApp();  // before any window object: the box measures its font when it is made
    RegisterTradeAssetAlertResources();
    const int result = RunBesideAnchors(argc, argv, {{"BM_AlertBoxPaint", "BM_QPainterBoxes"}});
    g_fixture.reset();
    return result;
}
