// The list grid over a table of 100,000 rows in 20 columns.
// - A full repaint of a 1000 x 600 list (every visible row and column drawn) beside a stock QTableView over
//   a model of the same texts repainting a viewport of the same size. Aim: at most 0.2x its time.
// - A one-line scroll and its paint beside the same QTableView's. Aim: within 1.5x its time.
// - A burst of 10,000 row changes a second for 3 s from another thread into the visible list: repaints a
//   second (aim: at most one per 16 ms frame), the longest stall of the user-interface thread (aim: none
//   over 16 ms), the time from a change to its pixels (aim: within 100 ms) and the time one change holds
//   the table's lock with the list's notice in it, waiting for the lock included (aim: none over 1 ms;
//   worst_lock_hold_x_aim is the worst against it). Beside it: the longest wait for the lock, and the
//   longest copy of a paint's lines, the one thing a paint does under the lock; the holds' median, 99th
//   and 99.9th percentiles, the longest a change held the lock itself, and how many waited over 100 us.
//   On a loaded machine a wait far above the copy is the changing thread woken late, not the list
//   holding the lock.
#include "bench/OffscreenApp.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/SizeInfoEx.h"

#include "toolkit/tests/TextTable.h"

#include "platform/ui/WinApp.h"
#include "platform/ui/Window.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 100000;
constexpr int kColumns = 20;
constexpr int kColumnWidth = 50;
constexpr int kWidth = 1000;
constexpr int kHeight = 600;
// The longest a change may hold (or wait for) the table's lock.
constexpr double kLockHoldAimUs = 1000;

// Per iteration: the mean, and the fastest (on a loaded machine the fastest iteration shows the work
// itself; the ratios are given for both).
struct Timing {
    double mean = 0;
    double fastest = 0;
};

Timing g_tableViewRepaint;
Timing g_tableViewScroll;

double Milliseconds(Clock::duration elapsed)
{
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

// Times `work` once per iteration.
template <typename Work>
Timing Measure(benchmark::State& state, Work work)
{
    Clock::duration total{};
    Clock::duration fastest = Clock::duration::max();
    for (auto _ : state) {
        const auto start = Clock::now();
        work();
        const auto elapsed = Clock::now() - start;
        total += elapsed;
        fastest = std::min(fastest, elapsed);
    }
    return Timing{Milliseconds(total) / static_cast<double>(state.iterations()), Milliseconds(fastest)};
}

void Report(benchmark::State& state, const Timing& ours, const Timing* anchor)
{
    state.counters["ms"] = ours.mean;
    state.counters["fastest_ms"] = ours.fastest;
    if (anchor && anchor->mean > 0) {
        state.counters["x_QTableView"] = ours.mean / anchor->mean;
        state.counters["x_QTableView_fastest"] = ours.fastest / anchor->fastest;
    }
}

QString Cell(int r, int c)
{
    switch (c % 5) {
    case 0: return QStringLiteral("ZQX%1").arg(r % 977);
    case 1: return QString::number(100 + (r * 7 + c) % 9000 / 100.0, 'f', 2);
    case 2: return QString::number((r * 13 + c) % 25000);
    case 3: return QStringLiteral("%1:%2:07").arg(9 + r % 8).arg(r % 60, 2, 10, QLatin1Char('0'));
    default: return r % 2 ? QStringLiteral("ALFA") : QStringLiteral("BETA-2");
    }
}

class TextModel : public QAbstractTableModel {
public:
    explicit TextModel(const std::vector<QStringList>& rows) : m_rows(rows) {}
    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(m_rows.size()); }
    int columnCount(const QModelIndex& = {}) const override { return kColumns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return m_rows[static_cast<std::size_t>(index.row())].value(index.column());
    }

private:
    const std::vector<QStringList>& m_rows;
};

// The table of the list: its rows change as a stream's would, under the table's lock.
class LiveTable : public list_output_test::TextTable {
public:
    void Synchronize() { OnSynchronized(); }
    // The time spent waiting for the lock.
    Clock::duration ChangeRow(int id, QStringList cells)
    {
        const auto start = Clock::now();
        TableLock lock(Lock());
        const auto waited = Clock::now() - start;
        UpdateItem(list_output_test::TextRow(id, std::move(cells)));
        return waited;
    }
};

// Counts its paints and times the copy of their lines, which a paint makes under the table's lock; the
// first change not yet on the screen is stamped by the changing thread.
class BenchGrid : public CFEListWnd {
public:
    BenchGrid() : CFEListWnd(0) {}
    void CopyLine(int line, const RECT& rect, ListLineCopy& copy) override
    {
        const auto start = Clock::now();
        if (copyStart == Clock::time_point{})
            copyStart = start;
        CFEListWnd::CopyLine(line, rect, copy);
        copyEnd = Clock::now();
        copyReleased = copyEnd.time_since_epoch().count();
    }
    BOOL PaintWindow() override
    {
        copyStart = copyEnd = Clock::time_point{};
        const BOOL result = CFEListWnd::PaintWindow();
        worstCopy = std::max(worstCopy, copyEnd - copyStart);
        if (copyStart != Clock::time_point{})
            copies.push_back(copyEnd - copyStart);
        ++paints;
        const long long since = pendingSince.exchange(0);
        if (since != 0)
            worstLatency = std::max(worstLatency, Clock::now().time_since_epoch().count() - since);
        return result;
    }
    std::atomic<long long> pendingSince{0};
    long long worstLatency = 0;
    int paints = 0;
    Clock::time_point copyStart;
    Clock::time_point copyEnd;
    Clock::duration worstCopy{};
    // Every paint's copy, for its median.
    std::vector<Clock::duration> copies;
    // The end of the last line copied: about when a paint lets the lock go.
    std::atomic<long long> copyReleased{0};
};

class Host : public Window {
public:
    BOOL CreateHost()
    {
        return Create(QStringLiteral("BenchHost"), QStringLiteral("bench"), WS_OVERLAPPEDWINDOW,
                      RECT{0, 0, kWidth + 40, kHeight + 40}, nullptr);
    }
};

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<WinApp> app;
    std::vector<QStringList> rows;
    std::unique_ptr<LiveTable> table = std::make_unique<WholeTable<LiveTable>>();
    std::unique_ptr<CSizeInfoEx> layout = std::make_unique<CSizeInfoEx>();
    Host host;
    BenchGrid grid;

    Fixture()
    {
        OffscreenApp();
        app = std::make_unique<WinApp>(QStringLiteral("Bench"));
        app->m_pszProfileName = dir.filePath(QStringLiteral("USER.ini"));
        std::vector<QString> names;
        for (int c = 0; c < kColumns; ++c)
            names.push_back(QStringLiteral("Column %1").arg(c));
        layout->InitColumns(names, std::vector<int>(kColumns, 100), std::vector<ColumnFormat>(kColumns, 0), names);
        layout->ResetVisibleColumns();
        for (int c = 0; c < kColumns; ++c)
            layout->SetColumnWidth(c, kColumnWidth);
        rows.reserve(kRows);
        for (int r = 0; r < kRows; ++r) {
            QStringList cells;
            for (int c = 0; c < kColumns; ++c)
                cells << Cell(r, c);
            rows.push_back(cells);
            table->Add(cells);
        }
        table->Synchronize();
        host.CreateHost();
        host.ShowWindow(SW_SHOW);
        grid.AttachSizeInfo(layout.get());
        grid.AttachData(table.get());
        grid.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, kWidth, kHeight}, &host, 1002);
        QApplication::processEvents();
    }
    // The windows go before the application does.
    ~Fixture()
    {
        grid.DestroyWindow();
        host.DestroyWindow();
    }
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

// A stock QTableView over the same texts, in a viewport of the list's size.
struct StockView {
    TextModel model;
    QTableView view;

    explicit StockView(const Fixture& f) : model(f.rows)
    {
        view.setModel(&model);
        view.horizontalHeader()->hide();
        view.verticalHeader()->hide();
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(f.grid.GetRowHeight());
        view.horizontalHeader()->setDefaultSectionSize(kColumnWidth);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setFrameShape(QFrame::NoFrame);
        view.resize(kWidth, kHeight);
        view.show();
        QApplication::processEvents();
    }
};

void BM_QTableViewFullRepaint(benchmark::State& state)
{
    Fixture& f = TheFixture();
    StockView stock(f);
    g_tableViewRepaint = Measure(state, [&] { stock.view.viewport()->repaint(); });
    Report(state, g_tableViewRepaint, nullptr);
}

// One line down (or up, on the way back) and the paint that follows, as the arrow of a scroll bar does.
template <typename Scroll>
Timing OneLineScrolls(benchmark::State& state, Scroll scroll)
{
    int step = 0;
    return Measure(state, [&] {
        scroll(step++ % 400 < 200);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    });
}

void BM_QTableViewOneLineScroll(benchmark::State& state)
{
    Fixture& f = TheFixture();
    StockView stock(f);
    QScrollBar* bar = stock.view.verticalScrollBar();
    g_tableViewScroll = OneLineScrolls(state, [&](bool down) { bar->setValue(bar->value() + (down ? 1 : -1)); });
    Report(state, g_tableViewScroll, nullptr);
}

void BM_ListGridOneLineScroll(benchmark::State& state)
{
    Fixture& f = TheFixture();
    QApplication::processEvents();
    const int paintsBefore = f.grid.paints;
    const Timing ours = OneLineScrolls(
        state, [&](bool down) { f.grid.SendMessage(WM_VSCROLL, MAKEWPARAM(down ? SB_LINEDOWN : SB_LINEUP, 0), 0); });
    Report(state, ours, &g_tableViewScroll);
    state.counters["paints_per_scroll"] =
        static_cast<double>(f.grid.paints - paintsBefore) / static_cast<double>(state.iterations());
}

void BM_ListGridFullRepaint(benchmark::State& state)
{
    Fixture& f = TheFixture();
    QWidget* client = f.grid.GetClientWidget();
    Report(state, Measure(state, [&] { client->repaint(); }), &g_tableViewRepaint);
    state.counters["rows"] = f.grid.GetPageRows();
}

void BM_ListGridUnderTenThousandChangesASecond(benchmark::State& state)
{
    Fixture& f = TheFixture();
    constexpr auto kBurst = std::chrono::seconds(3);
    constexpr int kPerSecond = 10000;
    for (auto _ : state) {
        const int page = f.grid.GetPageRows();
        std::atomic<bool> stop{false};
        std::atomic<long long> worstHold{0};
        std::atomic<long long> worstWait{0};
        std::atomic<long long> totalHold{0};
        std::atomic<long long> changes{0};
        // Every hold, and the worst time a change held the lock itself (its hold less its wait).
        std::vector<long long> holds;
        holds.reserve(static_cast<std::size_t>(kPerSecond) * 4);
        long long worstOwnHold = 0;
        long long longWaits = 0;
        long long worstLateWake = 0;
        f.grid.paints = 0;
        f.grid.worstLatency = 0;
        f.grid.worstCopy = {};
        f.grid.copies.clear();
        QApplication::processEvents();
        std::thread feeder([&] {
            const auto begin = Clock::now();
            long long n = 0;
            while (!stop) {
                // Changes in steps of 1 ms, each to a visible row.
                const auto due = begin + std::chrono::microseconds(n * 1000000 / kPerSecond);
                if (Clock::now() < due) {
                    std::this_thread::sleep_until(due);
                    continue;
                }
                const int row = static_cast<int>(n % page);
                QStringList cells = f.rows[static_cast<std::size_t>(row)];
                cells[1] = QString::number(n);
                const auto start = Clock::now();
                long long expected = 0;
                f.grid.pendingSince.compare_exchange_strong(expected, start.time_since_epoch().count());
                const long long wait = f.table->ChangeRow(row + 1, std::move(cells)).count();
                const long long hold = (Clock::now() - start).count();
                long long worstWaited = worstWait;
                while (wait > worstWaited && !worstWait.compare_exchange_weak(worstWaited, wait)) {
                }
                totalHold += hold;
                holds.push_back(hold);
                worstOwnHold = std::max(worstOwnHold, hold - wait);
                // A wait that outlasted a paint's copy: how long after the copy the change got the lock.
                const long long acquired = start.time_since_epoch().count() + wait;
                const long long released = f.grid.copyReleased;
                if (wait > 20000 && released > start.time_since_epoch().count() && released < acquired)
                    worstLateWake = std::max(worstLateWake, acquired - released);
                if (wait > 100000)
                    ++longWaits;
                long long worst = worstHold;
                while (hold > worst && !worstHold.compare_exchange_weak(worst, hold)) {
                }
                ++n;
                ++changes;
            }
        });
        Clock::duration worstStall{};
        const auto begin = Clock::now();
        while (Clock::now() - begin < kBurst) {
            const auto start = Clock::now();
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            worstStall = std::max(worstStall, Clock::now() - start);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        stop = true;
        feeder.join();
        const double seconds = std::chrono::duration<double>(kBurst).count();
        state.counters["changes_per_s"] = static_cast<double>(changes) / seconds;
        state.counters["paints_per_s"] = f.grid.paints / seconds;
        state.counters["worst_stall_ms"] = Milliseconds(worstStall);
        state.counters["worst_change_to_pixels_ms"] = Milliseconds(Clock::duration(f.grid.worstLatency));
        state.counters["mean_lock_hold_us"] =
            changes > 0 ? static_cast<double>(totalHold) / static_cast<double>(changes) / 1000.0 : 0;
        state.counters["worst_lock_hold_us"] = static_cast<double>(worstHold) / 1000.0;
        state.counters["worst_lock_hold_x_aim"] = static_cast<double>(worstHold) / 1000.0 / kLockHoldAimUs;
        // Of it: the longest wait for the lock; and the longest copy of a paint's lines, under the lock.
        state.counters["worst_lock_wait_us"] = static_cast<double>(worstWait) / 1000.0;
        state.counters["worst_paint_lock_hold_us"] =
            std::chrono::duration<double, std::micro>(f.grid.worstCopy).count();
        // The spread of the holds, the worst a change spent with the lock in hand, and how many changes
        // waited over 100 us for it.
        std::sort(holds.begin(), holds.end());
        const auto percentile = [&](double p) {
            return holds.empty() ? 0.0
                                 : static_cast<double>(holds[static_cast<std::size_t>(
                                       p * static_cast<double>(holds.size() - 1))]) / 1000.0;
        };
        state.counters["lock_hold_p50_us"] = percentile(0.5);
        state.counters["lock_hold_p99_us"] = percentile(0.99);
        state.counters["lock_hold_p999_us"] = percentile(0.999);
        state.counters["worst_own_lock_hold_us"] = static_cast<double>(worstOwnHold) / 1000.0;
        state.counters["waits_over_100us"] = static_cast<double>(longWaits);
        state.counters["worst_lock_after_copy_us"] = static_cast<double>(worstLateWake) / 1000.0;
        // The usual copy of a paint's lines beside its worst: far apart, the worst is the thread interrupted.
        std::vector<Clock::duration>& copies = f.grid.copies;
        std::sort(copies.begin(), copies.end());
        state.counters["paint_lock_hold_p50_us"] =
            copies.empty() ? 0.0 : std::chrono::duration<double, std::micro>(copies[copies.size() / 2]).count();
    }
}

}  // namespace

BENCHMARK(BM_QTableViewFullRepaint)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_ListGridFullRepaint)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_QTableViewOneLineScroll)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BM_ListGridOneLineScroll)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BM_ListGridUnderTenThousandChangesASecond)->Unit(benchmark::kMillisecond)->Iterations(1);
