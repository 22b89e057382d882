// The reports filter as a reload of the Reports page meets it on the stream thread: 100,000 reports of
// 500 instruments, ten firms and forty customers, each judged by a filter with all nine sections in use
// (an instrument group of 50, the trade moment and the settlement day in intervals, the own side's kinds,
// a counterparty, its workstation, a customer group of 10, the repo legs). The anchor is the page's own
// admission of the same reports with no filter in use (a name, and the firm as one of the parties). The
// aim: under 1 us a report, so that the reload spends under 0.1 s in the filter.
#include "bench/Anchors.h"
#include "trades/ReportsFilter.h"

#include "link/Link.h"
#include "tables/ReportItem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int kReports = 100000;

QString Code(const char* prefix, int n) { return QString::fromLatin1(prefix) + QString::number(n); }

std::vector<CReportItem> MakeReports()
{
    std::mt19937 random{23};
    std::vector<CReportItem> reports(kReports);
    const char repoActions[] = {' ', ' ', ' ', ' ', '1', '2', '5', '6', '7', '3'};
    const char kinds[] = {'B', 'Q', 'C', 'A', 'I'};
    for (CReportItem& r : reports) {
        r.issue_name = Code("I", static_cast<int>(random() % 500));
        const int day = 1 + static_cast<int>(random() % 28);
        r.trade_moment = Moment{2026, 12, static_cast<std::uint8_t>(day), 10, 0, 0, 0};
        r.delivery_date = Moment{2026, 12, static_cast<std::uint8_t>(std::min(day + 2, 31)), 0, 0, 0, 0};
        r.type = kinds[random() % 5];
        r.repo_action = repoActions[random() % 10];
        r.type_ext = r.repo_action == ' ' ? ' ' : 'R';
        r.ownership = 1 + static_cast<int>(random() % 2);
        CReportOwnerData& own = r.ownership == 1 ? r.init : r.conf;
        CReportOwnerData& other = r.ownership == 1 ? r.conf : r.init;
        own.name = QStringLiteral("ALFA");
        own.action = random() % 2 ? 'P' : 'S';
        own.wks = QStringLiteral("trader1");
        own.pair = Code("ALF", static_cast<int>(random() % 20));
        other.name = Code("FIRM", static_cast<int>(random() % 10));
        other.action = own.action == 'P' ? 'S' : 'P';
        other.wks = Code("wks", static_cast<int>(random() % 20));
        other.pair = Code("CUS", static_cast<int>(random() % 20));
    }
    return reports;
}

const std::vector<CReportItem>& Reports()
{
    static const std::vector<CReportItem> reports = [] {
        g_strLoginName1.Set(QStringLiteral("ALFA"));
        return MakeReports();
    }();
    return reports;
}

void FillFilter(CReportsFilter& f)
{
    f.m_nUseFilter = 1;
    f.m_instrument.m_nMode = 3;
    f.m_instrument.m_strGroupStr = QStringLiteral("Fifty");
    for (int i = 0; i < 50; ++i)
        f.m_instrument.m_members.push_back(Code("I", i * 10));
    f.m_moment.m_nMode = 2;
    f.m_moment.m_from = QDate(2026, 12, 3);
    f.m_moment.m_to = QDate(2026, 12, 27);
    f.m_settle.m_nMode = 2;
    f.m_settle.m_from = QDate(2026, 12, 4);
    f.m_settle.m_to = QDate();
    f.m_purchase.m_nI = 0;
    f.m_sale.m_nA = 0;
    f.m_contra.m_nMode = 1;
    f.m_contra.m_strStr = QStringLiteral("FIRM3");
    f.m_wks.m_nMode = 1;
    f.m_wks.m_strStr = QStringLiteral("wks7");
    f.m_customer.m_nMode = 2;
    f.m_customer.m_strGroupStr = QStringLiteral("Ten");
    for (int i = 0; i < 10; ++i)
        f.m_customer.m_members.push_back(Code("CUS", i * 2));
    f.m_repo.m_nFlags[2] = 0;
}

void BM_ReportsFilterAllSections(benchmark::State& state)
{
    const std::vector<CReportItem>& reports = Reports();
    CReportsFilter filter;
    FillFilter(filter);
    std::int64_t passed = 0;
    for (auto _ : state) {
        for (const CReportItem& r : reports)
            passed += filter.Accept(&r) ? 1 : 0;
        benchmark::DoNotOptimize(passed);
    }
    state.SetItemsProcessed(state.iterations() * kReports);
    // Reports the filter admits of the 100,000: all but these are turned away.
    state.counters["admitted"] = static_cast<double>(passed) / static_cast<double>(state.iterations());
    // Seconds a report (the aim: under 1u).
    state.counters["per_report"] =
        benchmark::Counter(kReports, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReportsFilterAllSections)->Unit(benchmark::kMillisecond);

// The page's admission with no filter in use.
void BM_ReportsAdmittedWithoutFilter(benchmark::State& state)
{
    const std::vector<CReportItem>& reports = Reports();
    std::int64_t passed = 0;
    for (auto _ : state) {
        for (const CReportItem& r : reports) {
            const QString firm = g_strLoginName1.Get();
            passed += !r.issue_name.isEmpty() && (r.init.name == firm || r.conf.name == firm) ? 1 : 0;
        }
        benchmark::DoNotOptimize(passed);
    }
    state.SetItemsProcessed(state.iterations() * kReports);
}
BENCHMARK(BM_ReportsAdmittedWithoutFilter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBesideAnchors(argc, argv, {{"BM_ReportsFilterAllSections", "BM_ReportsAdmittedWithoutFilter"}});
}
