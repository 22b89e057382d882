// The hot line and the News page, shown offscreen over the sandbox, while the exchange inserts a burst of
// 1,000 news in one replication batch. Measured until the line and the list show the whole burst: the
// updates the line handled, its fills of its buttons and labels, and the longest stall of the
// user-interface thread. Anchor, in the same run: the same burst with the line told once per notice (a
// listener of its own that posts the line's update for every row, as a line without coalescing would).
// Aim: a handful of updates for the burst and no stall over 16 ms.
#include "bench/Anchors.h"
#include "bench/OffscreenApp.h"
#include "news/HotLine.h"
#include "news/NewsWnd.h"
#include "news/resources/NewsChartIpoSymbols.h"

#include "link/DSDataSource.h"
#include "link/Link.h"
#include "platform/comm/Larnix.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/post/Post.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/ExchangeClock.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/WholeTable.h"
#include "toolkit/ProfileWriter.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using HotLineClock = std::chrono::steady_clock;

constexpr int kHotLineBurst = 1000;

Moment g_hotLineBenchNow{2026, 12, 14, 10, 30, 0, 0};
Moment HotLineBenchClock() { return g_hotLineBenchNow; }

// The exchange, the session, the scheme and the instruments the News page reads, and a window that
// holds the line and the page. Lives to the end of the program, as the bus does.
struct HotLineBench {
    QTemporaryDir dir;
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    std::unique_ptr<WinApp> app;
    std::unique_ptr<WholeTable<CIssuesWideDataObject>> issues;
    std::unique_ptr<WholeTable<CNonIPOIssuesDataObject>> nonIpo;
    Window host;
    std::unique_ptr<CNewsWnd> page;

    HotLineBench()
    {
        OffscreenApp();
        app = std::make_unique<WinApp>(QStringLiteral("Bench"));
        app->m_pszProfileName = dir.filePath(QStringLiteral("USER.ini"));
        GetProfileWriter().Reset(app->m_pszProfileName);
        const std::string ini = dir.filePath("VAZUZO.ini").toStdString();
        std::ofstream(ini) << "[ROOT]\nDS=.ds\n[LARNIX]\nTransport=inproc\nLOGFILE="
                           << dir.filePath("larnix.log").toStdString() << "\n";
        std::string error;
        if (!sandbox.Start(VANTOR_SOURCE_DIR "/testdata/sandbox", &error) || !LarnixOpenPath(ini.c_str()) ||
            !LarnixIdentify("ALFA@trader1", nullptr, nullptr) || !LarnixRegisterCallback("GUI3", &OnLinkMessage) ||
            !LogInToSandbox(sandbox.Exchange(), "ALFA@trader1") || !g_SchemeWrapper.Load(false))
            std::abort();
        SetExchangeClock(&HotLineBenchClock);
        issues = std::make_unique<WholeTable<CIssuesWideDataObject>>(true, TheStreamRegistry());
        nonIpo = std::make_unique<WholeTable<CNonIPOIssuesDataObject>>(TheStreamRegistry());
        nonIpo->Open(1);
        g_pIssuesWideDataObject = issues.get();
        g_pNonIPOIssuesDataObject = nonIpo.get();
        if (!host.Create(QStringLiteral("TestWindow"), QStringLiteral("bench"), WS_OVERLAPPEDWINDOW, RECT{0, 0, 900, 600},
                         nullptr))
            std::abort();
        host.ShowWindow(SW_SHOW);
        // The filter panel's dialog layout and the line's texts.
        RegisterNewsChartIpoResources();
        page = std::make_unique<CNewsWnd>(TheStreamRegistry());
        if (!page->Create(QString(), QStringLiteral("News"), WS_CHILD | WS_VISIBLE, RECT{0, 0, 900, 560}, &host, 1010))
            std::abort();
    }
};

HotLineBench& TheHotLineBench()
{
    static auto* bench = new HotLineBench;
    return *bench;
}

double HotLineMs(HotLineClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The line's update posted for every notice, as a line without coalescing posts it.
struct EveryNotice {
    Hwnd line;
    static void Post(void* self) { PostMessage(static_cast<EveryNotice*>(self)->line, WM_HOTLINE_UPDATE, 0, 0); }
    static void Reset(void* self) { Post(self); }
    static void Moved(void* self, int, int) { Post(self); }
    static void Row(void* self, int) { Post(self); }
};

void RunHotLineBurst(benchmark::State& state, bool everyNotice)
{
    HotLineBench& b = TheHotLineBench();
    for (auto _ : state) {
        state.PauseTiming();
        // Each round's line starts after the news of the rounds before.
        g_hotLineBenchNow.hour = static_cast<std::uint8_t>(g_hotLineBenchNow.hour + 2);
        CHotLine line(TheStreamRegistry());
        const int h = line.GetHeight();
        if (!line.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 560, 900, 560 + h}, &b.host, CHotLine::kChildId))
            std::abort();
        while (!line.GetNews().IsSynchronized())
            QCoreApplication::processEvents();
        EveryNotice every{line.GetSafeHwnd()};
        static const ListenerRoutines routines{&EveryNotice::Reset, &EveryNotice::Moved, &EveryNotice::Row,
                                               &EveryNotice::Row, &EveryNotice::Row};
        if (everyNotice)
            line.GetNews().AddListener(&routines, &every);
        QCoreApplication::processEvents();
        const std::uint64_t updates = line.GetUpdatesHandled();
        const std::uint64_t fills = line.GetFills();
        const int listed = b.page->GetHeader().GetDataObject()->GetCount();
        char hour[8];
        std::snprintf(hour, sizeof hour, "%02u", static_cast<unsigned>(g_hotLineBenchNow.hour + 1));
        state.ResumeTiming();

        const auto start = HotLineClock::now();
        {
            SandboxExchange::Batch batch(b.sandbox.Exchange());
            for (int i = 0; i < kHotLineBurst; ++i) {
                char moment[32];
                std::snprintf(moment, sizeof moment, "2026/12/14 %s:%02d:%02d.00", hour, i / 60, i % 60);
                b.sandbox.Exchange().InsertRow("News",
                                               {{"moment", moment}, {"source_id", "WIRE"}, {"priority", "0"},
                                                {"subject", "Burst news"}, {"keywords", ""}, {"body", ""}},
                                               nullptr, nullptr);
            }
        }
        HotLineClock::duration worst{};
        const QString whole = QString::number(kHotLineBurst);
        while (line.GetCountLabel().GetWindowText() != whole ||
               b.page->GetHeader().GetDataObject()->GetCount() < listed + kHotLineBurst || PendingPostCount() > 0) {
            const auto before = HotLineClock::now();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            worst = std::max(worst, HotLineClock::now() - before);
            if (HotLineClock::now() - start > std::chrono::seconds(60)) {
                state.SkipWithError("the burst did not reach the line");
                break;
            }
        }
        state.PauseTiming();
        if (everyNotice)
            line.GetNews().RemoveListener(&every);
        state.counters["updates"] = static_cast<double>(line.GetUpdatesHandled() - updates);
        state.counters["fills"] = static_cast<double>(line.GetFills() - fills);
        state.counters["worst_ui_stall_ms"] = HotLineMs(worst);
        state.counters["burst_ms"] = HotLineMs(HotLineClock::now() - start);
        line.DestroyWindow();
        state.ResumeTiming();
    }
}

void BM_HotLineBurstOnePostPerNotice(benchmark::State& state) { RunHotLineBurst(state, true); }
void BM_HotLineBurstCoalesced(benchmark::State& state) { RunHotLineBurst(state, false); }

}  // namespace

BENCHMARK(BM_HotLineBurstOnePostPerNotice)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HotLineBurstCoalesced)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    AnchorReporter reporter(std::vector<AnchorPair>{{"BM_HotLineBurstCoalesced", "BM_HotLineBurstOnePostPerNotice"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    return 0;
}
