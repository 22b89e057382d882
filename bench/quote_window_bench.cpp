// The order book window of one instrument with 10,000 quotes a side, shown offscreen, while another
// thread feeds 10,000 row events a second as a stream would (under the registry lock): 70 % quantity
// changes in place, 20 % price changes that move a row, 10 % a delete with an insert at the best
// price. The user-interface thread handles its posts and repaints both lists once a frame.
// Measured: the events a second the feeding thread sustains, the share of time the registry lock is
// held, the longest stall of the user-interface thread (aim: none over 16 ms), the 99th-percentile
// repaint of both lists and the longest time from a change to the next paint (aim: within 100 ms).
// Anchor: the same feed into the two sides without a window, in the same run; the ratios are printed.
// The same measures for an aggregated-orders pane over a ladder 10,000 levels deep (half asks, half
// bids), in aggregate and in quote mode, beside the same feed into its table object without a window.
#include "bench/OffscreenApp.h"
#include "quotes/AggsWnd.h"
#include "quotes/QuotesWnd.h"
#include "quotes/resources/QuoteOrderSymbols.h"

#include "link/AddressWatch.h"
#include "link/DSDataSource.h"
#include "link/Link.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Window.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/WholeTable.h"

#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLevels = 10000;
constexpr int kEventsPerSecond = 10000;
constexpr auto kBurst = std::chrono::seconds(3);

double g_anchorEventsPerSecond = 0;
double g_anchorLockShare = 0;

double Milliseconds(Clock::duration elapsed) { return std::chrono::duration<double, std::milli>(elapsed).count(); }

template <class Item>
Item BookQuote(int id, unsigned cents, unsigned second)
{
    Item q;
    q.id = id;
    q.issue_name = QStringLiteral("NWND");
    q.firm_name = id % 3 ? QStringLiteral("BETA") : QStringLiteral("GAMMA");
    q.settl_pair = QStringLiteral("BET01");
    q.paycond = 'U';
    q.delivery_days = 2;
    q.catalyst = 1;
    q.moment = Moment{2026, 12, 14, static_cast<std::uint8_t>(9 + second / 3600 % 8),
                      static_cast<std::uint8_t>(second / 60 % 60), static_cast<std::uint8_t>(second % 60), 0};
    const std::string price = std::to_string(cents / 100) + "." + std::to_string(cents % 100);
    BcdFromTextA(q.price, kBcdPrice, price.c_str());
    BcdFromTextA(q.qty, kBcdQuantity, "500");
    return q;
}

// One side of the feed: the rows as the stream last sent them, and the next event.
template <class Item>
class SideFeed {
public:
    SideFeed(int firstId, bool ask) : m_nextId(firstId + kLevels), m_ask(ask)
    {
        for (int i = 0; i < kLevels; ++i)
            m_rows.push_back(BookQuote<Item>(firstId + i, Cents(i), static_cast<unsigned>(i)));
    }
    void Load(TQuoteDataSource<Item>& side) const
    {
        {
            TableLock lock(side.Lock());
            side.OnStreamBegin();
            for (const Item& q : m_rows)
                side.InsertItem(q);
        }
        side.OnSynchronized();
    }
    // One event, under the registry lock as a stream applies it.
    void Next(TQuoteDataSource<Item>& side)
    {
        const unsigned kind = m_random() % 10;
        const std::size_t at = m_random() % m_rows.size();
        Item& q = m_rows[at];
        TableLock lock(side.Lock());
        if (kind < 7) {
            BcdFromTextA(q.qty, kBcdQuantity, std::to_string(1 + m_random() % 9000).c_str());
            side.UpdateItem(q);
        } else if (kind < 9) {
            q = BookQuote<Item>(q.id, Cents(static_cast<int>(m_random() % kLevels)), m_second++);
            side.UpdateItem(q);
        } else {
            side.DeleteItem(q);
            q = BookQuote<Item>(m_nextId++, m_ask ? 10000 - 1 : 10000 + kLevels, m_second++);
            side.InsertItem(q);
        }
    }

private:
    unsigned Cents(int level) const { return m_ask ? 10000u + kLevels + 1u + level : 10000u + kLevels - 1u - level; }

    std::vector<Item> m_rows;
    std::mt19937 m_random{11};
    int m_nextId;
    unsigned m_second = 20000;
    bool m_ask;
};

struct FeedResult {
    double eventsPerSecond = 0;
    double lockShare = 0;
};

// Runs `next` (one event, taking the registry lock itself) for the burst at the aimed rate from another
// thread while `ui` runs on this one.
template <class Next, class Ui>
FeedResult FeedAtRate(Next&& next, std::atomic<long long>& pendingSince, Ui&& ui)
{
    std::atomic<bool> stop{false};
    std::atomic<long long> held{0};
    std::atomic<long long> events{0};
    const auto begin = Clock::now();
    std::thread feeder([&] {
        long long n = 0;
        while (!stop) {
            const auto due = begin + std::chrono::microseconds(n * 1000000 / kEventsPerSecond);
            if (Clock::now() < due) {
                std::this_thread::sleep_until(due);
                continue;
            }
            const auto start = Clock::now();
            long long expected = 0;
            pendingSince.compare_exchange_strong(expected, start.time_since_epoch().count());
            next(n);
            held += (Clock::now() - start).count();
            ++n;
            ++events;
        }
    });
    while (Clock::now() - begin < kBurst)
        ui();
    stop = true;
    feeder.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    return {static_cast<double>(events) / seconds,
            static_cast<double>(held) / 1e9 / seconds};
}

// Feeds both sides for the burst at the aimed rate from another thread while `ui` runs on this one.
template <class Ui>
FeedResult Feed(CQuoteBidDataSource& bids, CQuoteAskDataSource& asks, std::atomic<long long>& pendingSince, Ui&& ui)
{
    SideFeed<CQuoteBidItem> bidFeed(1, false);
    SideFeed<CQuoteAskItem> askFeed(1 + 2 * kLevels, true);
    bidFeed.Load(bids);
    askFeed.Load(asks);
    return FeedAtRate(
        [&](long long n) {
            if (n % 2)
                askFeed.Next(asks);
            else
                bidFeed.Next(bids);
        },
        pendingSince, std::forward<Ui>(ui));
}

// The aggregated ladder of one pane, 10,000 levels deep (half asks, half bids), as its stream changes
// it: the same mix of events on both sides of one table object.
class LadderFeed {
public:
    explicit LadderFeed(bool quote) : m_quote(quote)
    {
        for (int i = 0; i < kLevels / 2; ++i) {
            m_rows.push_back(Level(1 + 2 * i, 'A', Cents('A', i), static_cast<unsigned>(i)));
            m_rows.push_back(Level(2 + 2 * i, 'B', Cents('B', i), static_cast<unsigned>(i)));
        }
    }
    void Load(CAggDataObject& agg) const
    {
        TableLock lock(agg.Lock());
        agg.OnStreamBegin();
        for (const CAggItem& row : m_rows)
            agg.InsertItem(row);
        agg.OnSynchronized();
    }
    void Next(CAggDataObject& agg)
    {
        const unsigned kind = m_random() % 10;
        const std::size_t at = m_random() % m_rows.size();
        CAggItem& row = m_rows[at];
        TableLock lock(agg.Lock());
        if (kind < 7) {
            BcdFromTextA(row.qty, kBcdQuantity, std::to_string(1 + m_random() % 9000).c_str());
            agg.UpdateItem(row);
        } else if (kind < 9) {
            row = Level(row.id, row.type, Cents(row.type, static_cast<int>(m_random() % (kLevels / 2))), m_second++);
            agg.UpdateItem(row);
        } else {
            agg.DeleteItem(row);
            row = Level(m_nextId++, row.type, row.type == 'A' ? 10000 - 1 : 10000 - 3, m_second++);
            agg.InsertItem(row);
        }
    }

private:
    // Asks from 100.00 up, bids from 99.98 down, one level a cent.
    static unsigned Cents(char type, int level) { return type == 'A' ? 10000u + level : 9998u - level; }
    CAggItem Level(int id, char type, unsigned cents, unsigned second) const
    {
        CAggItem row;
        row.id = id;
        row.type = type;
        row.issueID = 1;
        row.issue_name = QStringLiteral("NWND");
        if (m_quote)
            row.firm_name = id % 3 ? QStringLiteral("BETA") : QStringLiteral("GAMMA");
        row.catalyst = 1;
        row.moment = Moment{2026, 12, 14, static_cast<std::uint8_t>(9 + second / 3600 % 8),
                            static_cast<std::uint8_t>(second / 60 % 60), static_cast<std::uint8_t>(second % 60), 0};
        const std::string price = std::to_string(cents / 100) + "." + std::to_string(cents % 100);
        BcdFromTextA(row.price, kBcdPrice, price.c_str());
        BcdFromTextA(row.qty, kBcdQuantity, "500");
        return row;
    }

    bool m_quote;
    std::vector<CAggItem> m_rows;
    std::mt19937 m_random{11};
    int m_nextId = kLevels + 1;
    unsigned m_second = 20000;
};

// Stamps the first paint of a list after a change: the change-to-screen latency.
class PaintWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const long long since = pendingSince.exchange(0);
            if (since != 0)
                worstLatency = std::max(worstLatency, Clock::now().time_since_epoch().count() - since);
        }
        return false;
    }
    std::atomic<long long> pendingSince{0};
    long long worstLatency = 0;
};

class BenchHost : public Window {};

struct QuoteWindowFixture {
    QTemporaryDir dir;
    std::unique_ptr<WinApp> app;
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    std::unique_ptr<WholeTable<CIssuesWideDataObject>> issues;
    BenchHost host;
    std::unique_ptr<CQuotesWnd> wnd;
    std::unique_ptr<WholeTable<CAggIssuesDataObject>> aggIssues;
    std::unique_ptr<WholeTable<CNonIPOIssuesDataObject>> names;
    std::unique_ptr<CAggsWnd> pane;

    QuoteWindowFixture()
    {
        OffscreenApp();
        app = std::make_unique<WinApp>(QStringLiteral("Bench"));
        app->m_pszProfileName = dir.filePath(QStringLiteral("USER.ini"));
        RegisterQuoteOrderResources();
        g_strLoginName1.Set(QStringLiteral("ALFA"));
        issues = std::make_unique<WholeTable<CIssuesWideDataObject>>(false, registry);
        CIssuesWideItem issue(QStringLiteral("NWND"));
        issue.id = 1;
        issue.deleted = ' ';
        issue.type = 0x10000800;
        issue.prec = 6;
        issue.frac = -1;
        issue.price_currency = issue.settl_currency = issue.currency = QStringLiteral("USD");
        issues->InsertItem(issue);
        issues->OnSynchronized();
        g_pIssuesWideDataObject = issues.get();
        host.Create(QStringLiteral("BenchHost"), QStringLiteral("bench"), WS_OVERLAPPEDWINDOW, RECT{0, 0, 840, 640},
                    nullptr);
        host.ShowWindow(SW_SHOW);
        wnd = std::make_unique<CQuotesWnd>(registry);
        wnd->Create(RECT{0, 0, 800, 600}, &host, 100);
        wnd->SelectIssue(QStringLiteral("NWND"));
        // The aggregated-orders pane beside it: the instrument is in both instrument lists.
        aggIssues = std::make_unique<WholeTable<CAggIssuesDataObject>>(registry);
        names = std::make_unique<WholeTable<CNonIPOIssuesDataObject>>(registry);
        CIssuesSmallItem small(QStringLiteral("NWND"));
        small.id = 1;
        small.type = issue.type;
        {
            TableLock lock(aggIssues->Lock());
            aggIssues->InsertItem(small);
            names->InsertItem(small);
        }
        aggIssues->OnSynchronized();
        names->OnSynchronized();
        g_pAggIssuesDataObject = aggIssues.get();
        g_pNonIPOIssuesDataObject = names.get();
        pane = std::make_unique<CAggsWnd>(registry);
        pane->Create(RECT{0, 0, 400, 600}, &host, 101);
        QApplication::processEvents();
    }
    void ShowQuoteWindow()
    {
        pane->ShowWindow(SW_HIDE);
        wnd->ShowWindow(SW_SHOW);
        QApplication::processEvents();
    }
    // The pane on top, showing NWND in the mode asked for.
    CAggsWnd& Pane(bool quote)
    {
        wnd->ShowWindow(SW_HIDE);
        pane->GetAggDataObject()->SetViewAsQuote(quote);
        pane->OnSetIssue(QStringLiteral("NWND"));
        pane->ShowWindow(SW_SHOW);
        QApplication::processEvents();
        return *pane;
    }
};

// Left to the end of the process, as the application is: its streams would close after the messaging
// library's statics are gone.
QuoteWindowFixture& TheQuoteWindow()
{
    static QuoteWindowFixture* fixture = new QuoteWindowFixture;
    return *fixture;
}

// The anchor's figures for the window runs that follow it.
void RecordAnchor(benchmark::State& state, const FeedResult& r)
{
    g_anchorEventsPerSecond = r.eventsPerSecond;
    g_anchorLockShare = r.lockShare;
    state.counters["events_per_s"] = r.eventsPerSecond;
    state.counters["lock_share_pct"] = 100 * r.lockShare;
}

void BM_QuoteSidesFedWithoutAWindow(benchmark::State& state)
{
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    for (auto _ : state) {
        WholeTable<CQuoteBidDataSource> bids(registry);
        WholeTable<CQuoteAskDataSource> asks(registry);
        std::atomic<long long> pending{0};
        RecordAnchor(state, Feed(bids, asks, pending, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }));
    }
}

// Runs the burst while this thread handles the posts and draws the lists once a frame, as the screen
// would, and puts the measures into the benchmark's counters beside the anchor's.
template <class RunFeed>
void MeasureOnScreen(benchmark::State& state, std::vector<QWidget*> clients, RunFeed&& runFeed)
{
    PaintWatch watch;
    for (QWidget* client : clients)
        client->installEventFilter(&watch);
    std::vector<double> repaints;
    Clock::duration worstStall{};
    auto nextFrame = Clock::now();
    const FeedResult r = runFeed(watch.pendingSince, [&] {
        const auto start = Clock::now();
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (start >= nextFrame) {
            const auto paint = Clock::now();
            for (QWidget* client : clients)
                client->repaint();
            repaints.push_back(Milliseconds(Clock::now() - paint));
            nextFrame = start + std::chrono::milliseconds(16);
        }
        worstStall = std::max(worstStall, Clock::now() - start);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
    for (QWidget* client : clients)
        client->removeEventFilter(&watch);
    std::sort(repaints.begin(), repaints.end());
    const double p99 = repaints.empty() ? 0 : repaints[repaints.size() * 99 / 100];
    state.counters["events_per_s"] = r.eventsPerSecond;
    state.counters["lock_share_pct"] = 100 * r.lockShare;
    state.counters["worst_ui_stall_ms"] = Milliseconds(worstStall);
    state.counters["p99_repaint_ms"] = p99;
    state.counters["worst_change_to_paint_ms"] = Milliseconds(Clock::duration(watch.worstLatency));
    if (g_anchorEventsPerSecond > 0)
        state.counters["x_events_vs_no_window"] = r.eventsPerSecond / g_anchorEventsPerSecond;
    if (g_anchorLockShare > 0)
        state.counters["x_lock_share_vs_no_window"] = r.lockShare / g_anchorLockShare;
}

void BM_QuoteWindowUnderTenThousandEventsASecond(benchmark::State& state)
{
    QuoteWindowFixture& f = TheQuoteWindow();
    f.ShowQuoteWindow();
    for (auto _ : state) {
        // Both lists drawn once a frame.
        MeasureOnScreen(state,
                        {f.wnd->m_bid.GetListWindow().GetClientWidget(), f.wnd->m_ask.GetListWindow().GetClientWidget()},
                        [&](std::atomic<long long>& pending, auto&& ui) {
                            return Feed(*f.wnd->m_bid.GetDataObject(), *f.wnd->m_ask.GetDataObject(), pending, ui);
                        });
    }
}

void BM_AggregatedLadderFedWithoutAWindow(benchmark::State& state)
{
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    for (auto _ : state) {
        WholeTable<CAggDataObject> agg(registry);
        agg.SetViewAsQuote(state.range(0) != 0);
        LadderFeed feed(state.range(0) != 0);
        feed.Load(agg);
        std::atomic<long long> pending{0};
        RecordAnchor(state, FeedAtRate([&](long long) { feed.Next(agg); }, pending,
                                       [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }));
    }
}

// The pane's ladder under the feed: its list re-lays out and repaints once a frame at most.
void BM_AggregatedPaneUnderTenThousandEventsASecond(benchmark::State& state)
{
    QuoteWindowFixture& f = TheQuoteWindow();
    CAggsWnd& pane = f.Pane(state.range(0) != 0);
    CAggDataObject& agg = *pane.GetAggDataObject();
    for (auto _ : state) {
        LadderFeed feed(state.range(0) != 0);
        feed.Load(agg);
        QApplication::processEvents();
        MeasureOnScreen(state, {pane.List().GetClientWidget()}, [&](std::atomic<long long>& pending, auto&& ui) {
            return FeedAtRate([&](long long) { feed.Next(agg); }, pending, ui);
        });
    }
}

}  // namespace

BENCHMARK(BM_QuoteSidesFedWithoutAWindow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_QuoteWindowUnderTenThousandEventsASecond)->Unit(benchmark::kMillisecond)->Iterations(1);
// Argument 0: aggregate mode; 1: quote mode. Each pane run follows its anchor without a window.
BENCHMARK(BM_AggregatedLadderFedWithoutAWindow)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AggregatedPaneUnderTenThousandEventsASecond)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AggregatedLadderFedWithoutAWindow)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AggregatedPaneUnderTenThousandEventsASecond)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
