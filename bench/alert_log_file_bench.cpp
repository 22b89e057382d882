// The alert log written at exit: 100,000 alerts of a long run, newest first, into the log file with
// its generations moved (aim: under 0.5 s, within the one-second budget of the whole shutdown). The
// anchor writes the same bytes, already made, with one buffered write in the same run.
#include "Anchors.h"
#include "OffscreenApp.h"

#include "alerts/AlertLogFile.h"
#include "alerts/AlertsList.h"

#include "trades/resources/TradeAssetAlertSymbols.h"

#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int kBenchAlerts = 100000;

// An engine whose log holds a long run's alerts of every kind.
struct LogFixture {
    LogFixture()
    {
        list.GetImpl().Create();
        CAlertsListImpl& engine = list.GetImpl();
        for (int i = 0; i < kBenchAlerts; ++i) {
            CAlertRecord alert;
            alert.m_nType = 1 + i % 6;
            alert.m_moment = Moment{2026, 12, 14, static_cast<std::uint8_t>(9 + i / 12000),
                                    static_cast<std::uint8_t>(i / 200 % 60), static_cast<std::uint8_t>(i % 60), 0};
            alert.m_strAlert = QStringLiteral("ZQX%1 Best Bid rose to 12.%2").arg(i % 500).arg(i % 100, 2, 10, QLatin1Char('0'));
            alert.m_strFirm = i % 3 ? QStringLiteral("ALFA") : QString();
            alert.m_strPrice = QStringLiteral("12.%1").arg(i % 100, 2, 10, QLatin1Char('0'));
            alert.m_strCurrency = QStringLiteral("USD");
            alert.m_strQuantity = QStringLiteral("1,%1").arg(i % 1000, 3, 10, QLatin1Char('0'));
            engine.FireAlert(alert);
        }
        path = dir.filePath(QStringLiteral("vantor.log.alerts"));
        bytes = AlertLogBytes(engine);
    }
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
    CAlertsList list;
};

std::unique_ptr<LogFixture> g_fixture;

LogFixture& Fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<LogFixture>();
    return *g_fixture;
}

void BM_AlertLogFileAtExit(benchmark::State& state)
{
    LogFixture& fixture = Fixture();
    for (auto _ : state) {
        if (!WriteAlertLogFile(fixture.list.GetImpl(), fixture.path))
            state.SkipWithError("the log was not written");
    }
    state.counters["alerts"] = kBenchAlerts;
    state.counters["MB"] = static_cast<double>(fixture.bytes.size()) / 1e6;
}
BENCHMARK(BM_AlertLogFileAtExit)->Unit(benchmark::kMillisecond);

void BM_OneBufferedWrite(benchmark::State& state)
{
    LogFixture& fixture = Fixture();
    const std::string name = (fixture.path + QStringLiteral(".raw")).toStdString();
    for (auto _ : state) {
        std::FILE* file = std::fopen(name.c_str(), "wb");
        if (!file) {
            state.SkipWithError("no file");
            break;
        }
        std::fwrite(fixture.bytes.constData(), 1, static_cast<std::size_t>(fixture.bytes.size()), file);
        std::fclose(file);
    }
}
BENCHMARK(BM_OneBufferedWrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    OffscreenApp();
    RegisterTradeAssetAlertResources();
    const int result = RunBesideAnchors(argc, argv, {{"BM_AlertLogFileAtExit", "BM_OneBufferedWrite"}});
    g_fixture.reset();
    return result;
}
