// Start-up to the main window with live Instruments rows on the default data set, the login answered by
// the demo user, the fixed pause after the login taken as zero (aim: under 1 s); beside it, the anchor: a
// stock QMainWindow with a QTableWidget filled with the same instruments. The ratio is printed.
#include "app/EmbeddedExchange.h"
#include "app/tests/DemoLogin.h"

#include "shell/frame/SDITestApp.h"

#include "platform/ui/FrameWnd.h"
#include "tables/IssuesWideDataObject.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <fstream>

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_startup";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void WriteRunFolder(const QTemporaryDir& dir)
{
    std::ofstream(dir.filePath(QStringLiteral("VAZUZO.ini")).toStdString())
        << "[ROOT]\nDS=.ds\n[SIGN]\nVERBA=0\n[LARNIX]\nTransport=inproc\nLOGFILE="
        << dir.filePath(QStringLiteral("vantor.log")).toStdString() << "\n";
    std::ofstream(dir.filePath(QStringLiteral("USER.ini")).toStdString())
        << "[Login]\nName1=ALFA\nName3=trader1\n[TabUpWnd]\nVisibleTabs='Instruments,Info'\n";
}

double g_workstationSeconds = 0;

void BM_StartupToLiveInstruments(benchmark::State& state)
{
    App();
    QTemporaryDir dir;
    WriteRunFolder(dir);
    const QString saved = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const DemoLogin login;
    StartupHooks hooks;
    hooks.sleep = [](std::uint32_t) {};
    QElapsedTimer total;
    std::int64_t runs = 0;
    for (auto _ : state) {
        total.start();
        EmbeddedExchange exchange;
        std::string reason;
        if (!exchange.Start(dir.filePath(QStringLiteral("VAZUZO.ini")).toStdString(), &reason)) {
            state.SkipWithError(reason.c_str());
            break;
        }
        {
            CSDITestApp app({QStringLiteral("VantorGui")}, hooks);
            if (!app.InitInstance()) {
                state.SkipWithError(("start-up failed at step " + std::to_string(app.m_nFailedStep) + " in run " + std::to_string(runs + 1)).c_str());
                break;
            }
            QElapsedTimer waited;
            waited.start();
            while (!(g_pIssuesWideDataObject && g_pIssuesWideDataObject->GetCount() > 0) && waited.elapsed() < 20000) {
                QApplication::processEvents();
                QThread::msleep(1);
            }
            g_workstationSeconds += total.nsecsElapsed() / 1e9;
            ++runs;
            state.PauseTiming();
            app.m_pMainWnd->DestroyWindow();
            app.ExitInstance();
            exchange.Stop();
            state.ResumeTiming();
        }
    }
    if (runs)
        g_workstationSeconds /= static_cast<double>(runs);
    QDir::setCurrent(saved);
}
// One start-up per process, as the program makes it (the login dialog is the program's one object).
BENCHMARK(BM_StartupToLiveInstruments)->Unit(benchmark::kMillisecond)->Iterations(1);

// The anchor: the same number of instruments in a stock Qt table in a main window, shown.
void BM_StockTableWindow(benchmark::State& state)
{
    App();
    QElapsedTimer total;
    double seconds = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        total.start();
        QMainWindow window;
        auto* table = new QTableWidget(7, 40, &window);
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 40; ++column)
                table->setItem(row, column, new QTableWidgetItem(QStringLiteral("NWND %1").arg(column)));
        window.setCentralWidget(table);
        window.showMaximized();
        QApplication::processEvents();
        seconds += total.nsecsElapsed() / 1e9;
        ++runs;
    }
    if (runs && g_workstationSeconds > 0)
        state.counters["workstation_to_anchor"] = g_workstationSeconds / (seconds / static_cast<double>(runs));
}
BENCHMARK(BM_StockTableWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
