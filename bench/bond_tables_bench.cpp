// Bond tables over 5,000 instruments: a bonds window of 1,000 rows (250 instruments, four dates
// each) re-sorted by the instrument-name column and by the date column, and lookups in a global
// bond table of 20,000 rows by instrument and delivery date. Anchors: std::sort of the same rows
// with the names in a std::unordered_map (two look-ups for every comparison, as the window does),
// std::sort by date, and std::set::find on the same 20,000 rows.
#include "bench/Anchors.h"
#include "tables/Bond.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/WholeTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <set>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kIssues = 5000;
constexpr int kWindowRows = 1000;
// Four rows for each of the 5,000 instruments; the fill and the look-ups both rely on this through
// i / 4.
constexpr int kGlobalRows = 20000;

// Day(0) is 1 January 2026 and Day(3) is 4 January.
Moment Day(int offset)
{
    Moment m{};
    MomentFromText(m, "2026/01/01");
    AddToMoment(m, kMomentDays, offset);
    return m;
}

// Member order matters: the registry takes the address of watch, and the tables take the registry,
// so each must be constructed after what it uses.
struct Fixture {
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CIssuesWideDataObject> issues{false, registry};
    CAdminBondFilteredDataObject* window = nullptr;
    WholeTable<CAdminBondDataObject> global{registry};
    // The anchors' copies of the same rows and names.
    std::vector<CAdminBondItem> windowRows;
    std::unordered_map<std::uint32_t, QString> names;
    std::set<CAdminBondItem> globalRows;

    Fixture()
    {
        for (int id = 1; id <= kIssues; ++id) {
            // 7919 shares no factor with 5000, so the names are all different but out of step with
            // the ids: id 1 is I2919 and id 2 is I0838.
            CIssuesWideItem issue(QString::asprintf("I%04d", (id * 7919) % kIssues));
            issue.id = id;
            names.emplace(static_cast<std::uint32_t>(id), issue.name);
            issue.deleted = ' ';
            issues.InsertItem(issue);
        }
        issues.OnSynchronized();
        // Set before the window is created, so whatever reaches instruments through this pointer
        // finds the filled table.
        g_pIssuesWideDataObject = &issues;

        window = new WholeTable<CAdminBondFilteredDataObject>(registry);
        window->Close();
        std::mt19937 random(11);
        for (int i = 0; i < kWindowRows; ++i) {
            // Instruments are drawn at random from 1 to 5,000, all present in names, while the
            // date cycles through four days. The fixed seed gives the same rows on every run.
            CAdminBondFilteredItem row(static_cast<std::uint32_t>(1 + random() % kIssues), Day(i % 4));
            row.id = i + 1;
            window->InsertItem(row);
            windowRows.push_back(row);
        }
        window->OnSynchronized();
        for (int i = 0; i < kGlobalRows; ++i) {
            // Rows 0 to 3 are instrument 1 on four days and row 19999 is instrument 5000 on the
            // last, so no pair of instrument and date repeats.
            CAdminBondItem row(static_cast<std::uint32_t>(1 + i / 4), Day(i % 4));
            row.id = i + 1;
            global.InsertItem(row);
            globalRows.insert(row);
        }
        global.OnSynchronized();
    }
    static Fixture& Get()
    {
        // Built on first use and never deleted, so the tables and the global pointer to the
        // instruments stay valid until the process ends. The benchmarks share it, including the
        // order the last one left the window in.
        static Fixture* fixture = new Fixture;
        return *fixture;
    }
};

void BM_ResortWindowByName(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    int direction = 1;
    for (auto _ : state) {
        // The direction flips each time; otherwise every pass after the first would sort rows
        // already in order.
        BondSortOrder = {0, direction};
        direction = -direction;
        f.window->Resort();
    }
    state.SetItemsProcessed(state.iterations() * kWindowRows);
}
BENCHMARK(BM_ResortWindowByName)->Unit(benchmark::kMillisecond);

// The window's order by hand: the greater name first, then the earlier date; reversed every time.
void BM_StdSortByName(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    // Copied before the timed loop, which leaves the shared rows untouched and the copy
    // unmeasured.
    std::vector<CAdminBondItem> rows = f.windowRows;
    int direction = 1;
    for (auto _ : state) {
        std::sort(rows.begin(), rows.end(), [&](const CAdminBondItem& a, const CAdminBondItem& b) {
            // The operands are swapped to put the greater name first: with a as I0900 and b as
            // I0100 the result is negative, so a comes first.
            int c = QString::compare(f.names.at(b.issueID), f.names.at(a.issueID), Qt::CaseSensitive);
            if (c == 0)
                c = CompareMoments(a.delivery_date, b.delivery_date);
            // Reversing flips the date order within a name as well. Equal rows give false in both
            // directions, as std::sort requires.
            return direction > 0 ? c < 0 : c > 0;
        });
        direction = -direction;
    }
    benchmark::DoNotOptimize(rows.data());
    state.SetItemsProcessed(state.iterations() * kWindowRows);
}
BENCHMARK(BM_StdSortByName)->Unit(benchmark::kMillisecond);

void BM_ResortWindowByDate(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    int direction = 1;
    for (auto _ : state) {
        BondSortOrder = {1, direction};
        direction = -direction;
        f.window->Resort();
    }
    state.SetItemsProcessed(state.iterations() * kWindowRows);
}
BENCHMARK(BM_ResortWindowByDate)->Unit(benchmark::kMicrosecond);

void BM_StdSortByDate(benchmark::State& state)
{
    std::vector<CAdminBondItem> rows = Fixture::Get().windowRows;
    int direction = 1;
    for (auto _ : state) {
        // With 250 rows on each of four dates most comparisons tie, and std::sort leaves the order
        // within a date unspecified.
        std::sort(rows.begin(), rows.end(), [&](const CAdminBondItem& a, const CAdminBondItem& b) {
            const int c = CompareMoments(a.delivery_date, b.delivery_date);
            return direction > 0 ? c < 0 : c > 0;
        });
        direction = -direction;
    }
    benchmark::DoNotOptimize(rows.data());
    state.SetItemsProcessed(state.iterations() * kWindowRows);
}
BENCHMARK(BM_StdSortByDate)->Unit(benchmark::kMicrosecond);

void BM_FindByInstrumentAndDate(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    // The same seed as in BM_StdSetFind, so both look up the same sequence of keys.
    std::mt19937 random(5);
    for (auto _ : state) {
        const int i = static_cast<int>(random() % kGlobalRows);
        // Uses the formula of the fill, so each key exists and only hits are timed: i = 4001 is
        // instrument 1001 on 2 January. Building the key, date parsing included, is timed on both
        // sides.
        CAdminBondItem key(static_cast<std::uint32_t>(1 + i / 4), Day(i % 4));
        benchmark::DoNotOptimize(f.global.Find(key));
    }
}
BENCHMARK(BM_FindByInstrumentAndDate);

void BM_StdSetFind(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    std::mt19937 random(5);
    for (auto _ : state) {
        const int i = static_cast<int>(random() % kGlobalRows);
        const CAdminBondItem key(static_cast<std::uint32_t>(1 + i / 4), Day(i % 4));
        benchmark::DoNotOptimize(f.globalRows.find(key) != f.globalRows.end());
    }
}
BENCHMARK(BM_StdSetFind);

}  // namespace

int main(int argc, char** argv)
{
    // Each pair names a benchmark and then its anchor, spelled exactly as registered above.
    return RunBesideAnchors(argc, argv,
                            {{"BM_ResortWindowByName", "BM_StdSortByName"},
                             {"BM_ResortWindowByDate", "BM_StdSortByDate"},
                             {"BM_FindByInstrumentAndDate", "BM_StdSetFind"}});
}
