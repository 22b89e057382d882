// A data key combo refilled from its table of 5,000 and 20,000 rows (every table notice refills it),
// beside a stock QComboBox given the same distinct keys with clear() and addItems() in the same run.
// Aim: the refill within 1.5x of addItems, so that a refill on every table notice never stalls typing.
#include "toolkit/controls/DataKeyCombo.h"

#include "toolkit/tests/TextTable.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Window.h"
#include "bench/OffscreenApp.h"

#include <QApplication>
#include <QComboBox>
#include <QSet>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace {

// The keys of a customers' table: codes in table order, one in ten a repeat of an earlier one.
struct Keys {
    std::unique_ptr<list_output_test::TextTable> table = list_output_test::MakeTable(QStringLiteral("Client"));
    QStringList distinct;

    explicit Keys(int rows)
    {
        QSet<QString> seen;
        for (int r = 0; r < rows; ++r) {
            const int code = r % 10 == 9 ? r / 2 : r;
            const QString key = QStringLiteral("CL%1").arg(code, 6, 10, QLatin1Char('0'));
            table->Add({key, QStringLiteral("Customer %1").arg(code)});
            if (!seen.contains(key)) {
                seen.insert(key);
                distinct << key;
            }
        }
    }
};

struct Fixture {
    Window parent;
    std::map<int, std::unique_ptr<Keys>> keys;

    Fixture()
    {
        OffscreenApp();
        parent.Create(QStringLiteral("TestWindow"), QStringLiteral("bench"), WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 100},
                      nullptr, 0);
    }
    Keys& Of(int rows)
    {
        auto& k = keys[rows];
        if (!k)
            k = std::make_unique<Keys>(rows);
        return *k;
    }
};

Fixture& TheFixture()
{
    static Fixture* fixture = new Fixture;  // never destroyed: the application's devices go first
    return *fixture;
}

std::map<int, double> g_addItemsMs;

double Milliseconds(std::chrono::steady_clock::duration elapsed)
{
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

void BM_QComboBoxAddItems(benchmark::State& state)
{
    Fixture& f = TheFixture();
    const int rows = static_cast<int>(state.range(0));
    const QStringList& distinct = f.Of(rows).distinct;
    QComboBox combo(f.parent.GetWidget());
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        combo.clear();
        combo.addItems(distinct);
        total += std::chrono::steady_clock::now() - start;
    }
    g_addItemsMs[rows] = Milliseconds(total) / static_cast<double>(state.iterations());
    state.counters["ms"] = g_addItemsMs[rows];
    state.counters["items"] = combo.count();
}

void BM_DataKeyComboRefill(benchmark::State& state)
{
    Fixture& f = TheFixture();
    const int rows = static_cast<int>(state.range(0));
    Keys& keys = f.Of(rows);
    CDataKeyCombo combo(keys.table.get(), 0, 1);
    combo.SetAnyItem(false);
    if (!combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{0, 0, 200, 200}, &f.parent, 1)) {
        state.SkipWithError("the combo could not be created");
        return;
    }
    combo.Refill(0);
    combo.SetCurSel(combo.GetCount() / 2);  // a refill keeps the selected key
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        combo.Refill(0);
        total += std::chrono::steady_clock::now() - start;
    }
    const double ms = Milliseconds(total) / static_cast<double>(state.iterations());
    state.counters["ms"] = ms;
    state.counters["items"] = combo.GetCount();
    if (g_addItemsMs[rows] > 0)
        state.counters["x_addItems"] = ms / g_addItemsMs[rows];
    if (combo.GetCount() != keys.distinct.size())
        state.SkipWithError(("the refill lost or repeated keys: " + std::to_string(combo.GetCount()) + " of " + std::to_string(keys.distinct.size())).c_str());
}

}  // namespace

BENCHMARK(BM_QComboBoxAddItems)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DataKeyComboRefill)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(20);
