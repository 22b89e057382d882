// What the alert rules add to a row under the stream registry's lock: each row applied to the
// engine's table and then checked against the rules, beside the same row applied with no rule
// (the anchor, in the same run). Instrument rows with 0, 50 and 500 rules of kinds 1, 2 and 5; news
// items with 1 KB and 64 KB bodies and 100 news rules; quote changes with 100 and 1,000 rules of
// every kind. Aim: under 20 us per quote change with 1,000 rules, so a burst of 10,000 changes a
// second takes under a fifth of one stream thread.
#include "Anchors.h"
#include "OffscreenApp.h"

#include "alerts/AlertsList.h"

#include "tables/WholeTable.h"

#include "link/Bcd.h"

#include <benchmark/benchmark.h>

#include <cstdio>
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

void AlertBenchPrice(CAlertPriceState& state, const char* price, char change)
{
    state.priceFormat = static_cast<std::int32_t>(kBcdPrice);
    state.sizeFormat = static_cast<std::int32_t>(kBcdQuantity);
    BcdFromTextA(state.price, kBcdPrice, price);
    BcdFromTextA(state.size, kBcdQuantity, "500");
    state.change = change;
}

struct AlertBenchEngine {
    AlertBenchEngine()
    {
        OffscreenApp();
        list.GetImpl().Create();
    }
    void SetRules(std::vector<CAlertRecord> rules)
    {
        CAlertsDataLock lock(list.GetImpl().Rules());
        list.GetImpl().Rules().records = std::move(rules);
    }
    CAlertsList list;
};

AlertBenchEngine& TheAlertBenchEngine()
{
    static AlertBenchEngine engine;
    return engine;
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

void BM_NewsItemChecked(benchmark::State& state, int rules)
{
    AlertBenchEngine& bench = TheAlertBenchEngine();
    bench.SetRules(AlertBenchRules(rules, {3}));
    CAlertsListImpl& engine = bench.list.GetImpl();
    CAlertNewsItem news;
    news.id = 1;
    news.source_id = QStringLiteral("WIRE");
    news.subject = QStringLiteral("Northwind raises its outlook for the coming year");
    while (news.body.size() < state.range(0))
        news.body += QStringLiteral("The company expects revenue to grow by eight percent next year. ");
    news.body.truncate(state.range(0));
    for (auto _ : state) {
        TableLock lock(engine.News().Lock());
        engine.CheckNewsRules(news);
    }
}
void BM_NewsItemWithRules(benchmark::State& state) { BM_NewsItemChecked(state, 100); }
void BM_NewsItemNoRules(benchmark::State& state) { BM_NewsItemChecked(state, 0); }

void BM_QuoteChangeChecked(benchmark::State& state, bool check)
{
    AlertBenchEngine& bench = TheAlertBenchEngine();
    bench.SetRules(AlertBenchRules(static_cast<int>(state.range(0)), {1, 2, 3, 4, 5, 6}));
    CAlertsListImpl& engine = bench.list.GetImpl();
    CAlertQuoteItem quote;
    quote.id = 1;
    quote.issue_name = QStringLiteral("ZQB1");
    quote.firm_name = QStringLiteral("FIRM1");
    AlertBenchPrice(quote.price, "95.00000", 'U');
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

}  // namespace

BENCHMARK(BM_IssueRowWithRules)->Arg(0)->Arg(50)->Arg(500);
BENCHMARK(BM_IssueRowApplied)->Arg(0);
BENCHMARK(BM_NewsItemWithRules)->Arg(1024)->Arg(65536);
BENCHMARK(BM_NewsItemNoRules)->Arg(1024)->Arg(65536);
BENCHMARK(BM_QuoteChangeWithRules)->Arg(100)->Arg(1000);
BENCHMARK(BM_QuoteChangeApplied)->Arg(100);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    AnchorReporter reporter({{"BM_IssueRowWithRules/0", "BM_IssueRowApplied"},
                             {"BM_IssueRowWithRules/50", "BM_IssueRowApplied"},
                             {"BM_IssueRowWithRules/500", "BM_IssueRowApplied"},
                             {"BM_NewsItemWithRules/1024", "BM_NewsItemNoRules/1024"},
                             {"BM_NewsItemWithRules/65536", "BM_NewsItemNoRules/65536"},
                             {"BM_QuoteChangeWithRules/100", "BM_QuoteChangeApplied"},
                             {"BM_QuoteChangeWithRules/1000", "BM_QuoteChangeApplied"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    if (const double seconds = reporter.SecondsPerIteration("BM_QuoteChangeWithRules/1000"); seconds > 0)
        std::printf("one quote change with 1,000 rules: %.2f us (aim: under 20 us)\n", seconds * 1e6);
    return 0;
}
