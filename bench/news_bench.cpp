// The news text view marking the instruments of a news: a 4,095-character body with 20 keyword lines
// through MarkInstrumentNames (lookups, whole-word searches, bold marks), beside a plain loop of
// QTextDocument::find over the same text for the same names in the same run.
// Aim: under 5 ms a news, since it runs on the user-interface thread for every news shown.
#include "news/NewsEdit.h"

#include "link/AddressWatch.h"
#include "link/DSDataSource.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Window.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/WholeTable.h"
#include "bench/OffscreenApp.h"

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// Times two ways of finding the same 20 names in the same text and relates them. Both benchmarks
// draw on one fixture, built at first use, which holds the instrument table, the body, the names
// and a parent window. The find loop runs first and leaves its mean time in a global, which the
// marking benchmark divides its own mean by.
constexpr int kNewsBenchKeywords = 20;
constexpr int kNewsBenchBody = 4095;

struct NewsBenchFixture {
    AddressWatch watch;
    // Takes the address of watch, so watch must stay declared above it.
    StreamRegistry registry{{}, &watch};
    std::unique_ptr<WholeTable<CIssuesWideDataObject>> issues;
    Window parent;
    QString body;
    QString keywords;
    QStringList names;

    NewsBenchFixture()
    {
        OffscreenApp();
        issues = std::make_unique<WholeTable<CIssuesWideDataObject>>(false, registry);
        {
            TableLock lock(issues->Lock());
            issues->OnStreamBegin();
            for (int i = 0; i < 500; ++i) {
                CIssuesWideItem item;
                item.id = i + 1;
                item.name = QStringLiteral("INS%1").arg(i, 3, 10, QLatin1Char('0'));
                item.deleted = ' ';
                issues->InsertItem(item);
            }
        }
        issues->OnSynchronized();
        // A plain pointer to a table that the fixture owns; it stays valid because the fixture is
        // never destroyed.
        g_pIssuesWideDataObject = issues.get();
        for (int i = 0; i < kNewsBenchKeywords; ++i) {
            // Every twentieth instrument, INS000, INS020 up to INS380, so each name is among the
            // 500 rows inserted above.
            names << QStringLiteral("INS%1").arg(i * 20, 3, 10, QLatin1Char('0'));
            keywords += names.back() + QLatin1Char('\n');
        }
        // Words of a news, the named instruments near the end, where the search finds them last.
        int n = 0;
        // The 200 characters kept free take the last sentence's overshoot and the names. Here 76
        // sentences give 3,942 characters and 20 names of 7 with their spaces add 140, so the body
        // ends at 4,082 and the cut below loses no name.
        while (body.size() < kNewsBenchBody - 200)
            body += QStringLiteral("The market word%1 moved as traders read the report. ").arg(n++);
        for (const QString& name : names)
            body += name + QLatin1Char(' ');
        body = body.left(kNewsBenchBody);
        parent.Create(QStringLiteral("TestWindow"), QStringLiteral("bench"), WS_OVERLAPPEDWINDOW, RECT{0, 0, 500, 300},
                      nullptr, 0);
    }
};

NewsBenchFixture& TheNewsBenchFixture()
{
    static NewsBenchFixture* fixture = new NewsBenchFixture;  // never destroyed: the application's devices go first
    return *fixture;
}

// Mean milliseconds of one find pass; zero means the loop has not run, for instance when filtered
// out, and then no ratio is reported.
double g_findLoopMs = 0;

double NewsBenchMilliseconds(std::chrono::steady_clock::duration elapsed)
{
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

void BM_QTextDocumentFindLoop(benchmark::State& state)
{
    NewsBenchFixture& f = TheNewsBenchFixture();
    QTextDocument document;
    document.setPlainText(f.body);
    std::chrono::steady_clock::duration total{};
    int found = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Reset in each pass, so the counter shows the names found in one pass, not the sum over
        // all iterations.
        found = 0;
        for (const QString& name : f.names)
            found += document.find(name, 0, QTextDocument::FindCaseSensitively | QTextDocument::FindWholeWords).isNull() ? 0 : 1;
        total += std::chrono::steady_clock::now() - start;
    }
    g_findLoopMs = NewsBenchMilliseconds(total) / static_cast<double>(state.iterations());
    state.counters["ms"] = g_findLoopMs;
    state.counters["found"] = found;
}

void BM_MarkInstrumentNames(benchmark::State& state)
{
    NewsBenchFixture& f = TheNewsBenchFixture();
    CNewsEdit view;
    if (!view.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_READONLY | ES_MULTILINE, RECT{0, 0, 480, 280}, &f.parent, 1)) {
        state.SkipWithError("the view could not be created");
        return;
    }
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        state.PauseTiming();
        // Sets the text anew with the timer paused, so each pass marks a fresh body and the cost
        // of loading it is not counted.
        view.SetWindowText(f.body);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        view.MarkInstrumentNames(f.keywords);
        total += std::chrono::steady_clock::now() - start;
    }
    const double ms = NewsBenchMilliseconds(total) / static_cast<double>(state.iterations());
    state.counters["ms"] = ms;
    state.counters["marks"] = static_cast<double>(view.GetMarks().size());
    if (g_findLoopMs > 0)
        state.counters["x_find_loop"] = ms / g_findLoopMs;
    // Checked after the loop, on the marks of the last pass, so it adds nothing to the measured
    // time.
    for (const CNewsEdit::Mark& mark : view.GetMarks())
        if (mark.start < 0)
            state.SkipWithError("a named instrument was not marked");
}

}  // namespace

// Registered first because benchmarks run in this order by default and the next one needs its
// result.
BENCHMARK(BM_QTextDocumentFindLoop)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_MarkInstrumentNames)->Unit(benchmark::kMillisecond)->Iterations(50);
