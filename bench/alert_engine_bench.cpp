// What the alert rules add to a row under the stream registry's lock: each row applied to the
// engine's table and then checked against the rules, beside the same row applied with no rule
// (the anchor, in the same run). Instrument rows with 0, 50 and 500 rules of kinds 1, 2 and 5; news
// items with 1 KB, 4,095-character and 64 KB bodies and 100 news rules, beside one case-insensitive search
// of one word in the same body; quote changes with 100 and 1,000 rules of
// every kind; and a quote change that fires one alert through 1,000 rules. Aim: under 20 us per quote
// change with 1,000 rules, so a burst of 10,000 changes a second takes under a fifth of one stream thread.
// Then the burst: 10,000 quote changes a second for ten seconds from the sandbox through the real
// stream, 1,000 rules of every kind (one firm-activity rule matching the changes of half the quotes,
// about 5,000 alerts a second, every one kept in the fired and log lists), while the
// user-interface thread shows the alert box and an open alert log window. Printed: evaluation time
// per change, the waits for the gates included (mean, median, 90th and 99th percentile and the longest;
// and the 99th percentile of the stream thread's processor time, which a busy machine does not inflate;
// and the changes that fired an alert apart from those that fired none, and the firing walks that began a
// batch of changes, after the stream thread waited for it on cold caches), alerts a second, the longest stall of the user-interface
// thread (aim: 16 ms) with the processor time that turn of its loop took (what the turn did, not
// how long the machine kept it waiting) and the longest such time of any turn, the longest the
// user-interface thread waited for the registry's lock (which the log window's painting takes while the
// stream thread applies and fires under it), the longest alerts filed in the log waited for the log
// window's list to count them (aim: a frame or so), the longest wait for the rules', fired and log gates
// (aim on a stream thread: 1 ms), how long the stream took to catch up, and the page
// faults the walks took per 1,000 changes (memory new to the process faults on its first touch, which
// on a virtual machine can cost far more than the walk itself). The burst runs twice: /0 reads only the
// wall clock around each walk; /1 also reads the thread's processor clock and page faults, two system
// calls beside every walk, which on this virtual machine cost over a microsecond each and leave the walk
// that follows them on cold caches. The mean and the wall percentiles are /0's, the processor-time
// percentile and the faults /1's.
#include "Anchors.h"
#include "OffscreenApp.h"

#include "SandboxSession.h"

#include "alerts/AlertLogDataObject.h"
#include "alerts/AlertLogWnd.h"
#include "alerts/AlertsList.h"

#include "tables/WholeTable.h"

#include "link/Bcd.h"
#include "platform/ui/post/Post.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <QApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

CItemGroup AlertBenchSelection(const QString& name)
{
    CItemGroup group;
    group.name = name;
    return group;
}

// Rules of the kinds given on instruments of their own (none matches the row: the walk is timed,
// not the filing of alerts), every third one on a firm group.
std::vector<CAlertRecord> AlertBenchRules(int count, std::initializer_list<std::int32_t> kinds)
{
    std::vector<CAlertRecord> rules;
    const std::vector<std::int32_t> k(kinds);
    for (int i = 0; i < count; ++i) {
        CAlertRecord rule;
        rule.m_nType = k[std::size_t(i) % k.size()];
        rule.m_bEnabled = 1;
        rule.m_Issue = AlertBenchSelection(QStringLiteral("ZQX%1").arg(i));
        rule.m_Firm = AlertBenchSelection(QStringLiteral("FIRM%1").arg(i % 40));
        rule.m_NewsTapes.kind = 2;
        rule.m_nPriceTypes = 7;
        rule.m_nActivity = 63;
        rule.m_Rise.m_strValue = QStringLiteral("100");
        rule.m_Drop.m_strValue = QStringLiteral("90");
        rule.m_Words = {QStringLiteral("ZQW%1").arg(i)};
        rules.push_back(rule);
    }
    return rules;
}

// 999 rules of every kind that match nothing, and one firm-activity rule on the quotes of `firm` in
// `issue` that changed their quantity.
std::vector<CAlertRecord> AlertBenchRulesFiringOn(const QString& issue, const QString& firm)
{
    std::vector<CAlertRecord> rules = AlertBenchRules(999, {1, 2, 3, 4, 5, 6});
    CAlertRecord matching;
    matching.m_nType = kAlertFirmActivity;
    matching.m_bEnabled = 1;
    matching.m_Issue = AlertBenchSelection(issue);
    matching.m_Firm = AlertBenchSelection(firm);
    matching.m_nActivity = 2;
    rules.push_back(matching);
    return rules;
}

void AlertBenchPrice(CAlertPriceState& state, const char* price, char change)
{
    state.priceFormat = static_cast<std::int32_t>(kBcdPrice);
    state.sizeFormat = static_cast<std::int32_t>(kBcdQuantity);
    BcdFromTextA(state.price, kBcdPrice, price);
    BcdFromTextA(state.size, kBcdQuantity, "500");
    state.change = change;
}

// On a registry of its own, which no session feeds: only the rows the cases hand it.
struct AlertBenchEngine {
    AlertBenchEngine() { list.GetImpl().Create(); }
    void SetRules(std::vector<CAlertRecord> rules)
    {
        CAlertsDataLock lock(list.GetImpl().Rules());
        list.GetImpl().Rules().records = std::move(rules);
    }
    QApplication& application = OffscreenApp();  // the box measures its font: first
    StreamRegistry registry;
    CAlertsList list{registry};
};

// Left to the end of the process: the messaging library's statics go before a static engine would.
AlertBenchEngine& TheAlertBenchEngine()
{
    static AlertBenchEngine* engine = new AlertBenchEngine;
    return *engine;
}

void BM_IssueRowChecked(benchmark::State& state, bool check)
{
    AlertBenchEngine& bench = TheAlertBenchEngine();
    bench.SetRules(AlertBenchRules(static_cast<int>(state.range(0)), {1, 2, 5}));
    CAlertsListImpl& engine = bench.list.GetImpl();
    CAlertIssueItem issue(QStringLiteral("ZQB1"));
    issue.id = 1;
    AlertBenchPrice(issue.bid, "95.00000", 'U');
    AlertBenchPrice(issue.ask, "96.00000", 'D');
    AlertBenchPrice(issue.trade, "95.50000", 'U');
    engine.Prices().InsertItem(issue);
    for (auto _ : state) {
        TableLock lock(engine.Prices().Lock());
        engine.Prices().UpdateItem(issue);
        if (check)
            engine.CheckPriceRules(issue);
    }
}
void BM_IssueRowWithRules(benchmark::State& state) { BM_IssueRowChecked(state, true); }
void BM_IssueRowApplied(benchmark::State& state) { BM_IssueRowChecked(state, false); }

// A news item as the news benchmarks give it: a subject and a body of that many characters, naming none
// of the rules' instruments, firms or words.
CAlertNewsItem AlertBenchNews(std::int64_t characters)
{
    CAlertNewsItem news;
    news.id = 1;
    news.source_id = QStringLiteral("WIRE");
    news.subject = QStringLiteral("Northwind raises its outlook for the coming year");
    while (news.body.size() < characters)
        news.body += QStringLiteral("The company expects revenue to grow by eight percent next year. ");
    news.body.truncate(characters);
    return news;
}

void BM_NewsItemChecked(benchmark::State& state, int rules)
{
    AlertBenchEngine& bench = TheAlertBenchEngine();
    bench.SetRules(AlertBenchRules(rules, {3}));
    CAlertsListImpl& engine = bench.list.GetImpl();
    const CAlertNewsItem news = AlertBenchNews(state.range(0));
    for (auto _ : state) {
        TableLock lock(engine.News().Lock());
        engine.CheckNewsRules(news);
    }
}
void BM_NewsItemWithRules(benchmark::State& state) { BM_NewsItemChecked(state, 100); }
void BM_NewsItemNoRules(benchmark::State& state) { BM_NewsItemChecked(state, 0); }

// The anchor of the news rules: one plain case-insensitive search of one word (absent, so the whole
// body is read) in the same body.
void BM_NewsOneWordSearch(benchmark::State& state)
{
    const CAlertNewsItem news = AlertBenchNews(state.range(0));
    const QString word = QStringLiteral("ZQW7");
    for (auto _ : state)
        benchmark::DoNotOptimize(news.body.contains(word, Qt::CaseInsensitive));
}

// The one quote the single-change benchmarks change: FIRM1's on ZQB1 at 95, with the price flag given.
CAlertQuoteItem AlertBenchQuote(char flag)
{
    CAlertQuoteItem quote;
    quote.id = 1;
    quote.issue_name = QStringLiteral("ZQB1");
    quote.firm_name = QStringLiteral("FIRM1");
    AlertBenchPrice(quote.price, "95.00000", flag);
    return quote;
}

void BM_QuoteChangeChecked(benchmark::State& state, bool check)
{
    AlertBenchEngine& bench = TheAlertBenchEngine();
    bench.SetRules(AlertBenchRules(static_cast<int>(state.range(0)), {1, 2, 3, 4, 5, 6}));
    CAlertsListImpl& engine = bench.list.GetImpl();
    CAlertQuoteItem quote = AlertBenchQuote('U');
    engine.Quotes().InsertItem(quote);
    CAlertQuoteItem previous = quote;
    for (auto _ : state) {
        TableLock lock(engine.Quotes().Lock());
        engine.Quotes().UpdateItem(quote);
        if (check)
            engine.CheckQuoteRules(kAlertQuoteChanged, quote, previous);
    }
}
void BM_QuoteChangeWithRules(benchmark::State& state) { BM_QuoteChangeChecked(state, true); }
void BM_QuoteChangeApplied(benchmark::State& state) { BM_QuoteChangeChecked(state, false); }

// A quote change that fires: 1,000 rules of every kind, one of them a firm-activity rule on the
// quote, whose alert is filed in the fired and log lists with its texts (the quantity moves by a
// different amount each time, so its texts are new). Beside BM_QuoteChangeApplied.
void BM_QuoteChangeFiring(benchmark::State& state)
{
    AlertBenchEngine& bench = TheAlertBenchEngine();
    bench.SetRules(AlertBenchRulesFiringOn(QStringLiteral("ZQB1"), QStringLiteral("FIRM1")));
    CAlertsListImpl& engine = bench.list.GetImpl();
    CAlertIssueItem issue(QStringLiteral("ZQB1"));
    issue.id = 1;
    issue.price_currency = QStringLiteral("EUR");
    engine.Prices().InsertItem(issue);
    CAlertQuoteItem quote = AlertBenchQuote(' ');
    engine.Quotes().InsertItem(quote);
    CAlertQuoteItem previous = quote;
    std::size_t change = 0;
    for (auto _ : state) {
        const std::string size = std::to_string(1000 + (change * 7919) % 100000);
        BcdFromTextA(quote.price.size, kBcdQuantity, size.c_str());
        ++change;
        TableLock lock(engine.Quotes().Lock());
        engine.Quotes().UpdateItem(quote);
        engine.CheckQuoteRules(kAlertQuoteChanged, quote, previous);
    }
    CAlertsDataLock fired(engine.Fired());
    CAlertsDataLock log(engine.Log());
    state.counters["filed"] = static_cast<double>(engine.Log().records.size());
    engine.Fired().records.clear();
    engine.Log().records.clear();
}


using AlertBenchClock = std::chrono::steady_clock;

// What the burst printed, for the summary after the runs.
struct AlertBenchBurstSummary {
    bool ran = false;
    double meanMicros = 0;
    double p99Micros = 0;
    double cpuP99Micros = 0;
    double worstStallMs = 0;
    double catchUpMs = 0;
    double unseen = 0;
};
AlertBenchBurstSummary g_burst[2];  // without and with the processor clock read around each walk

// The stream thread's own processor time: on a busy machine the wall time of a walk includes the
// time the thread waited for a processor.
double AlertBenchThreadCpuMicros()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The stream thread's page faults so far: memory new to the process costs one on its first touch.
long AlertBenchThreadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Hands the quote table's changes to the engine, timing each evaluation as the stream thread spends it
// (the waits for the gates included; each gate keeps its longest wait itself).
class AlertBenchTimingSink : public IAlertRuleSink {
public:
    // changes: how many the burst sends. The figures' own lists are made present before it starts: a
    // list growing on the stream thread would fault there as it grows, on the stream's time.
    // processorClock: the thread's processor time and page faults are read around each walk too.
    AlertBenchTimingSink(CAlertsListImpl& engine, std::size_t changes, bool processorClock)
        : engine_(engine), processorClock_(processorClock)
    {
        for (std::vector<double>* figures : {&figures_.walks, &figures_.cpu, &figures_.firingWalks, &figures_.firingCpu,
                                             &figures_.quietWalks, &figures_.quietCpu, &figures_.firstFiringWalks}) {
            figures->assign(changes + changes / 10, 0.0);
            figures->clear();
        }
    }
    void CheckPriceRules(const CAlertIssueItem&) override {}
    void CheckNewsRules(const CAlertNewsItem&) override {}
    void CheckQuoteRules(int code, const CAlertQuoteItem& quote, const CAlertQuoteItem& previous) override
    {
        const std::size_t loggedBefore = Logged();
        const long faultsBefore = processorClock_ ? AlertBenchThreadFaults() : 0;
        // The clocks' own reads stay outside each other's window: the thread's processor clock is a
        // system call, which a virtual machine makes slow.
        const double cpuBefore = processorClock_ ? AlertBenchThreadCpuMicros() : 0;
        const auto start = AlertBenchClock::now();
        engine_.CheckQuoteRules(code, quote, previous);
        const auto end = AlertBenchClock::now();
        const double cpu = processorClock_ ? AlertBenchThreadCpuMicros() - cpuBefore : 0;
        if (processorClock_)
            faults_.fetch_add(AlertBenchThreadFaults() - faultsBefore);
        const std::size_t loggedAfter = Logged();
        const bool fired = loggedAfter != loggedBefore;
        logged_.store(loggedAfter);
        std::lock_guard lock(mutex_);
        const double wall = std::chrono::duration<double, std::micro>(end - start).count();
        // The first walk after the thread waited for the next batch of changes runs on cold caches.
        const bool firstOfBatch = start - lastEnd_ > kBatchGap;
        lastEnd_ = end;
        if (fired && firstOfBatch)
            figures_.firstFiringWalks.push_back(wall);
        figures_.walks.push_back(wall);
        figures_.cpu.push_back(cpu);
        (fired ? figures_.firingWalks : figures_.quietWalks).push_back(wall);
        (fired ? figures_.firingCpu : figures_.quietCpu).push_back(cpu);
        seen_.fetch_add(1);
    }
    // The figures so far: every change, and the changes that fired an alert and those that fired
    // none apart; wall and processor times.
    struct Figures {
        std::vector<double> walks;
        std::vector<double> cpu;
        std::vector<double> firingWalks;
        std::vector<double> firingCpu;
        std::vector<double> quietWalks;
        std::vector<double> quietCpu;
        std::vector<double> firstFiringWalks;  // firing walks that began a batch of changes
    };
    Figures Taken()
    {
        std::lock_guard lock(mutex_);
        return figures_;
    }
    std::atomic<std::size_t> seen_{0};
    std::atomic<std::size_t> logged_{0};  // the log's alerts after the last change
    std::atomic<long> faults_{0};  // pages the walks touched for the first time

private:
    std::size_t Logged()
    {
        CAlertsDataLock log(engine_.Log());
        return engine_.Log().records.size();
    }

    // Longer than the gaps between the changes of one batch, shorter than the feeder's millisecond.
    static constexpr auto kBatchGap = std::chrono::microseconds(200);

    CAlertsListImpl& engine_;
    const bool processorClock_;
    std::mutex mutex_;
    Figures figures_;
    AlertBenchClock::time_point lastEnd_{};
};

void BM_QuoteBurstThroughTheStream(benchmark::State& state)
{
    constexpr int kChangesPerSecond = 10000;
    constexpr int kSeconds = 10;
    constexpr std::size_t kQuotes = 1000;
    OffscreenApp();
    SandboxQuoteSession session(kQuotes, [](std::size_t i) { return std::to_string(50 + i % 50) + ".00000"; });
    SandboxExchange& exchange = session.Sandbox().Exchange();
    for (auto _ : state) {
        CAlertsList list;
        CAlertsListImpl& engine = list.GetImpl();
        Window strip;
        strip.Create(QString(), QStringLiteral("strip"), WS_OVERLAPPED, RECT{0, 0, 600, 400}, nullptr, 0);
        list.CreateBox(7, &strip, RECT{0, 300, 600, 400});
        engine.Create();
        std::vector<CAlertRecord> rules = AlertBenchRulesFiringOn(QStringLiteral("ACME"), QStringLiteral("ALFA"));
        {
            CAlertsDataLock lock(engine.Rules());
            engine.Rules().records = std::move(rules);
        }
        // The engine's own quote table leaves the stream to the timed one.
        engine.Quotes().Close();
        const bool processorClock = state.range(0) != 0;
        AlertBenchTimingSink sink(engine, static_cast<std::size_t>(kChangesPerSecond) * kSeconds, processorClock);
        WholeTable<CAlertQuoteDataObject> quotes(&sink, TheStreamRegistry());
        quotes.Open(1);
        if (!quotes.WaitSynchronized(60000) || !engine.Prices().WaitSynchronized(60000)) {
            state.SkipWithError("the quote table did not synchronize");
            return;
        }
        strip.ShowWindow(SW_SHOW);
        CAlertLogWnd logWindow(TheStreamRegistry());
        logWindow.Create(QString(), QStringLiteral("Alert Log"), WS_OVERLAPPED, RECT{0, 0, 1000, 400}, nullptr, 0);
        logWindow.ShowWindow(SW_SHOW);
        logWindow.Attach(&engine);

        // The windows' first layout and fonts are not the burst's.
        QApplication::processEvents();
        std::atomic<bool> stop{false};
        std::size_t sent = 0;
        std::thread feeder([&] {
            const auto begin = AlertBenchClock::now();
            for (int tick = 0; tick < kSeconds * 1000; ++tick) {
                std::this_thread::sleep_until(begin + std::chrono::milliseconds(tick));
                SandboxExchange::Batch batch(exchange);
                for (int k = 0; k < kChangesPerSecond / 1000; ++k, ++sent) {
                    const std::uint32_t id = static_cast<std::uint32_t>(1 + sent % kQuotes);
                    const bool rise = sent % 10 == 0;
                    exchange.ChangeRow("Quote", id,
                                       {{"qty", std::to_string(100 + sent % 997)}, {"change", rise ? "U" : " "}},
                                       nullptr);
                }
            }
            stop = true;
        });
        AlertBenchClock::duration worstStall{};
        double worstStallCpu = 0;  // the processor time of the longest turn
        double worstTurnCpu = 0;
        AlertBenchClock::duration worstRegistryWait{};  // the user-interface thread's wait for the registry lock
        // How long alerts filed in the log waited for the log window's list to count them, from the turn
        // that first saw them filed and not counted.
        AlertBenchClock::duration worstLogLag{};
        std::size_t lagging = 0;  // the log's count that the list did not show yet, 0 for none
        AlertBenchClock::time_point laggingSince{};
        CFEListWnd& logList = logWindow.GetInner().GetListWindow();
        const auto begin = AlertBenchClock::now();
        while (!stop) {
            const auto start = AlertBenchClock::now();
            const double cpuBefore = AlertBenchThreadCpuMicros();
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            const double cpu = AlertBenchThreadCpuMicros() - cpuBefore;
            const auto stall = AlertBenchClock::now() - start;
            if (stall > worstStall) {
                worstStall = stall;
                worstStallCpu = cpu;
            }
            worstTurnCpu = std::max(worstTurnCpu, cpu);
            {
                const auto asked = AlertBenchClock::now();
                TableLock registry(quotes.Lock());
                const auto now = AlertBenchClock::now();
                worstRegistryWait = std::max(worstRegistryWait, now - asked);
                const std::size_t logged = sink.logged_.load();
                const auto shown = static_cast<std::size_t>(std::max(logList.GetRowCount(), 0));
                if (lagging != 0 && shown >= lagging) {
                    worstLogLag = std::max(worstLogLag, now - laggingSince);
                    lagging = 0;
                }
                if (lagging == 0 && shown < logged) {
                    lagging = logged;
                    laggingSince = now;
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        feeder.join();
        const auto burstEnd = AlertBenchClock::now();
        while (sink.seen_.load() < sent && AlertBenchClock::now() - burstEnd < std::chrono::seconds(60))
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        const double catchUp = std::chrono::duration<double, std::milli>(AlertBenchClock::now() - burstEnd).count();
        const double seconds = std::chrono::duration<double>(burstEnd - begin).count();

        AlertBenchTimingSink::Figures figures = sink.Taken();
        std::vector<double>& walks = figures.walks;
        std::sort(walks.begin(), walks.end());
        double total = 0;
        for (const double w : walks)
            total += w;
        std::size_t fired = 0;
        {
            CAlertsDataLock lock(engine.Log());
            fired = engine.Log().records.size();
        }
        state.counters["changes_per_s"] = static_cast<double>(sent) / seconds;
        state.counters["eval_mean_us"] = walks.empty() ? 0 : total / static_cast<double>(walks.size());
        state.counters["eval_p99_us"] = walks.empty() ? 0 : walks[walks.size() * 99 / 100];
        state.counters["eval_p90_us"] = walks.empty() ? 0 : walks[walks.size() * 90 / 100];
        state.counters["eval_p50_us"] = walks.empty() ? 0 : walks[walks.size() * 50 / 100];
        const auto percentile = [](std::vector<double> figures, std::size_t percent) {
            std::sort(figures.begin(), figures.end());
            return figures.empty() ? 0.0 : figures[figures.size() * percent / 100];
        };
        const auto mean = [](const std::vector<double>& figures) {
            double sum = 0;
            for (const double f : figures)
                sum += f;
            return figures.empty() ? 0.0 : sum / static_cast<double>(figures.size());
        };
        if (processorClock) {
            // Wall beside processor time: what a walk waited for (gates, a processor) is the difference.
            state.counters["eval_cpu_p99_us"] = percentile(figures.cpu, 99);
            state.counters["eval_cpu_mean_us"] = mean(figures.cpu);
            state.counters["eval_firing_cpu_mean_us"] = mean(figures.firingCpu);
            state.counters["eval_firing_cpu_p50_us"] = percentile(figures.firingCpu, 50);
            state.counters["eval_firing_cpu_p99_us"] = percentile(figures.firingCpu, 99);
            state.counters["faults_per_1k_changes"] =
                sent == 0 ? 0 : static_cast<double>(sink.faults_.load()) * 1000.0 / static_cast<double>(sent);
        }
        state.counters["eval_firing_mean_us"] = mean(figures.firingWalks);
        state.counters["eval_quiet_mean_us"] = mean(figures.quietWalks);
        state.counters["eval_firing_p50_us"] = percentile(figures.firingWalks, 50);
        state.counters["eval_firing_p90_us"] = percentile(figures.firingWalks, 90);
        state.counters["eval_firing_p99_us"] = percentile(figures.firingWalks, 99);
        state.counters["eval_quiet_p99_us"] = percentile(figures.quietWalks, 99);
        state.counters["eval_first_firing_p50_us"] = percentile(figures.firstFiringWalks, 50);
        state.counters["eval_first_firing_p90_us"] = percentile(figures.firstFiringWalks, 90);
        state.counters["alerts_per_s"] = static_cast<double>(fired) / seconds;
        state.counters["worst_ui_stall_ms"] = std::chrono::duration<double, std::milli>(worstStall).count();
        state.counters["worst_ui_stall_cpu_ms"] = worstStallCpu / 1000.0;
        state.counters["worst_ui_turn_cpu_ms"] = worstTurnCpu / 1000.0;
        state.counters["worst_ui_registry_wait_ms"] =
            std::chrono::duration<double, std::milli>(worstRegistryWait).count();
        state.counters["worst_log_lag_ms"] = std::chrono::duration<double, std::milli>(worstLogLag).count();
        // Every gate a firing takes, whoever waited: at most what a stream thread waited.
        state.counters["worst_gate_wait_us"] = std::max(
            {engine.Rules().LongestWaitMicros(), engine.Fired().LongestWaitMicros(), engine.Log().LongestWaitMicros()});
        // The thread's first firing also makes its own lasting storage.
        state.counters["eval_max_us"] = walks.empty() ? 0 : walks.back();
        state.counters["catch_up_ms"] = catchUp;
        state.counters["unseen_changes"] = static_cast<double>(sent - std::min(sent, sink.seen_.load()));
        g_burst[processorClock ? 1 : 0] = {true,
                                           state.counters["eval_mean_us"],
                                           state.counters["eval_p99_us"],
                                           processorClock ? state.counters["eval_cpu_p99_us"].value : 0.0,
                                           state.counters["worst_ui_stall_ms"],
                                           catchUp,
                                           state.counters["unseen_changes"]};
        quotes.Close();
    }
}

}  // namespace

BENCHMARK(BM_IssueRowWithRules)->Arg(0)->Arg(50)->Arg(500);
BENCHMARK(BM_IssueRowApplied)->Arg(0);
BENCHMARK(BM_NewsItemWithRules)->Arg(1024)->Arg(4095)->Arg(65536);
BENCHMARK(BM_NewsItemNoRules)->Arg(1024)->Arg(4095)->Arg(65536);
BENCHMARK(BM_NewsOneWordSearch)->Arg(1024)->Arg(4095)->Arg(65536);
BENCHMARK(BM_QuoteChangeWithRules)->Arg(100)->Arg(1000);
BENCHMARK(BM_QuoteChangeApplied)->Arg(100);
BENCHMARK(BM_QuoteChangeFiring)->Iterations(20000);
BENCHMARK(BM_QuoteBurstThroughTheStream)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    AnchorReporter reporter({{"BM_IssueRowWithRules/0", "BM_IssueRowApplied"},
                             {"BM_IssueRowWithRules/50", "BM_IssueRowApplied"},
                             {"BM_IssueRowWithRules/500", "BM_IssueRowApplied"},
                             {"BM_NewsItemWithRules/1024", "BM_NewsOneWordSearch/1024"},
                             {"BM_NewsItemWithRules/4095", "BM_NewsOneWordSearch/4095"},
                             {"BM_NewsItemWithRules/65536", "BM_NewsOneWordSearch/65536"},
                             {"BM_NewsItemWithRules/1024", "BM_NewsItemNoRules/1024"},
                             {"BM_NewsItemWithRules/4095", "BM_NewsItemNoRules/4095"},
                             {"BM_QuoteChangeWithRules/100", "BM_QuoteChangeApplied"},
                             {"BM_QuoteChangeWithRules/1000", "BM_QuoteChangeApplied"},
                             {"BM_QuoteChangeFiring/iterations:20000", "BM_QuoteChangeApplied"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    const auto aim = [&](const char* name, const char* what, double aimMicros) {
        if (const double seconds = reporter.SecondsPerIteration(name); seconds > 0)
            std::printf("%-52s %8.2f us  (aim: under %.0f us)%s\n", what, seconds * 1e6, aimMicros,
                        seconds * 1e6 < aimMicros ? "" : "  MISSED");
    };
    aim("BM_QuoteChangeWithRules/1000", "one quote change with 1,000 rules", 20);
    aim("BM_NewsItemWithRules/1024", "a 1 KB news item with 100 news rules", 20);
    aim("BM_NewsItemWithRules/4095", "a 4,095-character news item with 100 news rules", 60);
    aim("BM_QuoteChangeFiring", "a quote change that fires, 1,000 rules", 2);
    const AlertBenchBurstSummary& wall = g_burst[0];
    const AlertBenchBurstSummary& clocked = g_burst[1];
    if (wall.ran || clocked.ran) {
        std::printf("burst of 10,000 quote changes a second, 1,000 rules:\n");
        if (wall.ran)
            std::printf("  mean evaluation %.2f us a change (aim: under 2 us)%s\n", wall.meanMicros,
                        wall.meanMicros < 2 ? "" : "  MISSED");
        for (const AlertBenchBurstSummary* run : {&wall, &clocked}) {
            if (!run->ran)
                continue;
            const char* which = run == &wall ? "" : ", processor clock read";
            std::printf("  changes not evaluated when the burst ended %.0f, caught up %.1f ms after it%s (aim: no backlog)%s\n",
                        run->unseen, run->catchUpMs, which, run->unseen == 0 ? "" : "  MISSED");
            std::printf("  the user-interface thread's longest stall %.2f ms%s (aim: under 16 ms)%s\n",
                        run->worstStallMs, which, run->worstStallMs < 16 ? "" : "  MISSED");
        }
        if (wall.ran)
            std::printf("  99th percentile of an evaluation: %.2f us wall (no aim)\n", wall.p99Micros);
        if (clocked.ran)
            std::printf("  99th percentile of an evaluation with the processor clock read: %.2f us wall, %.2f us thread processor time (no aim)\n",
                        clocked.p99Micros, clocked.cpuP99Micros);
    }
    return 0;
}
