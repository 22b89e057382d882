// The Quote Retrieval page made at 8 x 8 over the sandbox's live books, as the trader's settings ask:
// the 64 quote windows created, each loading its settings (its instrument among the sandbox's books),
// until every window's two sides are synchronized and show their rows. Aim: under 1 s.
// Anchor: the same 128 book sides opened as table objects without windows, until synchronized, in the
// same run; the ratio is printed.
#include "bench/Anchors.h"
#include "bench/OffscreenApp.h"
#include "bench/SandboxSession.h"
#include "quotes/QuoteContainer.h"
#include "quotes/resources/QuoteOrderSymbols.h"

#include "toolkit/ProfileWriter.h"

#include "platform/ui/WinApp.h"
#include "platform/ui/Window.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/QuoteDataSource.h"
#include "tables/WholeTable.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Must equal the product of the X and Y settings that Session writes, 8 * 8. The page benchmark
// checks this before it asks for windows 0 to 63.
constexpr int kWindows = 64;
// Dealt out by n % 4, so each book is opened by 16 of the 64 windows; window 5 gets "ACME". The
// benchmark without windows deals them the same way, which keeps the load equal.
const char* const kBooks[] = {"NWND", "ACME", "BOND26", "GULD28"};

// Runs the Qt event loop in slices of about 5 ms until ready() holds, and gives up after 120
// seconds. The condition is tested first, so one that already holds costs no event processing.
// Whatever it waits for has to be brought about by work that proceeds while events are handled
// here.
template <class Ready>
bool WaitFor(Ready&& ready)
{
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (!ready()) {
        if (Clock::now() > deadline)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The sandbox, the instrument lists and a settings file asking for 8 x 8 with a book in each window.
struct Session {
    SandboxQuoteSession sandbox{0, [](std::size_t) { return std::string("1.00000"); }};
    QTemporaryDir dir;
    WinApp app{QStringLiteral("Bench")};
    std::unique_ptr<WholeTable<CIssuesWideDataObject>> issues;
    std::unique_ptr<WholeTable<CNonIPOIssuesDataObject>> names;

    Session()
    {
        OffscreenApp();
        RegisterQuoteOrderResources();
        app.m_pszProfileName = dir.filePath(QStringLiteral("USER.ini"));
        GetProfileWriter().Reset(app.m_pszProfileName);
        // The settings are written before any page exists, because each window loads its own
        // section, CQuotesWnd0 to CQuotesWnd63, when it is created.
        CProfileWriter& writer = GetProfileWriter();
        writer.WriteProfileInt(QStringLiteral("Quotes"), QStringLiteral("X"), 8);
        writer.WriteProfileInt(QStringLiteral("Quotes"), QStringLiteral("Y"), 8);
        for (int n = 0; n < kWindows; ++n)
            writer.WriteProfileString(QStringLiteral("CQuotesWnd%1").arg(n), QStringLiteral("Issue"),
                                      QString::fromLatin1(kBooks[n % 4]));
        issues = std::make_unique<WholeTable<CIssuesWideDataObject>>(true, TheStreamRegistry());
        names = std::make_unique<WholeTable<CNonIPOIssuesDataObject>>(TheStreamRegistry());
        // Reopened only if the constructor left it closed, so a table that is already opening is
        // not started a second time.
        if (names->State() == kDsClosed)
            names->Reopen();
        // Without both lists nothing can be measured, and there is no benchmark state here to
        // report an error to, so the program stops.
        if (!WaitFor([&] { return issues->IsSynchronized() && names->IsSynchronized(); }))
            std::abort();
        // Set only once both lists are complete, so that windows created later find every
        // instrument. The globals just borrow the tables; the session owns them.
        g_pIssuesWideDataObject = issues.get();
        g_pNonIPOIssuesDataObject = names.get();
    }
};

// Created on first use and kept to the end of the process, so both benchmarks share one sandbox.
// They call it before their loops, which keeps the set-up out of the timing.
Session& TheSession()
{
    static Session* session = new Session;
    return *session;
}

// The rows of both sides are added, so a book with orders on one side only counts as shown: 3 bids
// and 0 asks will do. A book that is synchronized but empty does not count, and waiting for it
// would run into the deadline.
bool Shows(CQuotesWnd& window)
{
    return window.m_bid.GetDataObject()->IsSynchronized() && window.m_ask.GetDataObject()->IsSynchronized() &&
           window.m_bid.GetDataObject()->GetCount() + window.m_ask.GetDataObject()->GetCount() > 0;
}

void BM_QuoteRetrievalPageEightByEight(benchmark::State& state)
{
    TheSession();
    // Declared outside the loop, so the parent window outlives every page made in it and its own
    // creation is not timed.
    Window host;
    host.Create(QString(), QStringLiteral("host"), WS_OVERLAPPED, RECT{0, 0, 4200, 3200}, nullptr, 0);
    for (auto _ : state) {
        CQuoteContainer page;
        page.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 4000, 3000}, &host, 1);
        page.ApplyGrid();
        if (page.Columns() * page.Rows() != kWindows) {
            // SkipWithError does not leave the function by itself, so the return has to follow.
            state.SkipWithError("the page does not hold 8 x 8");
            return;
        }
        const bool shown = WaitFor([&] {
            for (int n = 0; n < kWindows; ++n)
                if (!Shows(page.QuoteWindow(n)))
                    return false;
            return true;
        });
        if (!shown) {
            state.SkipWithError("a book did not show");
            return;
        }
        // The windows are destroyed while the clock is stopped, so a round measures opening. Only
        // the destructor of the already destroyed page falls into the timed part.
        state.PauseTiming();
        page.DestroyWindow();
        state.ResumeTiming();
    }
}

void BM_BookSidesWithoutWindows(benchmark::State& state)
{
    TheSession();
    for (auto _ : state) {
        // The tables are WholeTable objects held through their base classes, so clearing the
        // vectors deletes them through the base, which needs a virtual destructor there.
        std::vector<std::unique_ptr<CQuoteBidDataSource>> bids;
        std::vector<std::unique_ptr<CQuoteAskDataSource>> asks;
        for (int n = 0; n < kWindows; ++n) {
            bids.push_back(std::make_unique<WholeTable<CQuoteBidDataSource>>(TheStreamRegistry()));
            asks.push_back(std::make_unique<WholeTable<CQuoteAskDataSource>>(TheStreamRegistry()));
            // The issue is set before Reopen, so that each side opens for its own book.
            bids.back()->m_strIssue = QString::fromLatin1(kBooks[n % 4]);
            asks.back()->m_strIssue = QString::fromLatin1(kBooks[n % 4]);
            bids.back()->Reopen();
            asks.back()->Reopen();
        }
        const bool synchronized = WaitFor([&] {
            for (int n = 0; n < kWindows; ++n)
                if (!bids[static_cast<std::size_t>(n)]->IsSynchronized() || !asks[static_cast<std::size_t>(n)]->IsSynchronized())
                    return false;
            return true;
        });
        if (!synchronized) {
            state.SkipWithError("a side did not synchronize");
            return;
        }
        state.PauseTiming();
        // Cleared by hand while the clock is stopped; left to the end of the scope, closing 128
        // tables would be counted.
        bids.clear();
        asks.clear();
        state.ResumeTiming();
    }
}

}  // namespace

// Both run exactly 5 rounds, so the library does not search for an iteration count with rounds
// this heavy, and the ratio compares equal numbers of rounds.
BENCHMARK(BM_QuoteRetrievalPageEightByEight)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BookSidesWithoutWindows)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The pair is matched by name, so renaming either benchmark function means changing these
    // strings and the one given to SecondsPerIteration below.
    AnchorReporter reporter(std::vector<AnchorPair>{{"BM_QuoteRetrievalPageEightByEight", "BM_BookSidesWithoutWindows"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    // The line is left out when there is no time above zero for the page. A result of 0.45 seconds
    // prints as 450 ms. The aim is only printed beside it and does not change the exit code.
    if (const double seconds = reporter.SecondsPerIteration("BM_QuoteRetrievalPageEightByEight"); seconds > 0)
        std::printf("the 8 x 8 Quote Retrieval page until every book shows: %.0f ms (aim: under 1000 ms)\n",
                    seconds * 1e3);
    return 0;
}
