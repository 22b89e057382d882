// The CSV export of a list of 100,000 rows in 20 columns, read through its table object and written as
// UTF-16LE, beside the floor of the same text put into a file by QTextStream in UTF-16 from rows already
// in memory. Aims: within 1.5x of the floor's time, and a peak of memory during the export (growth of
// the resident set over the export) under twice the file's size, so that a long list never needs its
// text whole beside its file.
#include "toolkit/lists/ListContents.h"
#include "toolkit/output/ListExport.h"
#include "toolkit/lists/SizeInfoEx.h"

#include "toolkit/tests/TextTable.h"

#include "platform/ui/ModalHook.h"
#include "platform/ui/WinApp.h"
#include "bench/OffscreenApp.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Measures the time and the memory growth of ExportCsv against a plain QTextStream writer. Both
// draw on one fixture, built on first use, which holds the same cells twice: as string lists for
// the plain writer and in a table for the export. The plain writer leaves its mean time in
// g_floorMilliseconds, and the export divides its own by it, so the plain writer has to run first.
// Memory figures come from Linux's /proc, with the peak reset before each export.
constexpr int kRows = 100000;
constexpr int kColumns = 20;

double g_floorMilliseconds = 0;

// Resident memory of the process now and at its peak since the last reset, in bytes.
long long StatusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    // The colon in the key keeps a longer field name from matching. The number is followed by kB,
    // where stoll stops, so "VmRSS: 2048 kB" gives 2097152. A field that is not found gives -1.
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stoll(line.substr(key.size())) * 1024;
    return -1;
}

// Writing 5 to clear_refs makes Linux set VmHWM back to the present resident size. Without it the
// peak could be one reached earlier, such as while the fixture was built. If the file cannot be
// opened the result is false, and the caller leaves out its memory counters.
bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear);
}

// A day's trades list: instrument, side, prices, quantities, moments, firms, accounts.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<WinApp> app;
    // The table and the layout are made by these initialisers, before the constructor's body calls
    // OffscreenApp; app stays null until after that call.
    std::unique_ptr<list_output_test::TextTable> table = list_output_test::MakeTable(QStringLiteral("Trade"));
    std::unique_ptr<CSizeInfoEx> layout = std::make_unique<CSizeInfoEx>();
    std::vector<QStringList> rows;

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

        rows.reserve(kRows);
        for (int r = 0; r < kRows; ++r) {
            QStringList cells;
            for (int c = 0; c < kColumns; ++c) {
                switch (c % 5) {
                case 0: cells << QStringLiteral("ZQX%1").arg(r % 977); break;
                // Prices run from 100.00 to 189.99: for r = 1500 and c = 1, 10501 % 9000 is 1501,
                // which gives 115.01.
                case 1: cells << QString::number(100 + (r * 7 + c) % 9000 / 100.0, 'f', 2); break;
                case 2: cells << QString::number((r * 13 + c) % 25000); break;
                case 3: cells << QStringLiteral("06/01/31 %1:%2:07").arg(9 + r % 8).arg(r % 60, 2, 10, QLatin1Char('0')); break;
                default: cells << (r % 2 ? QStringLiteral("ALFA") : QStringLiteral("BETA-2")); break;
                }
            }
            rows.push_back(cells);
            table->Add(cells);
        }
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Passes bare pointers to objects the fixture owns, so the result must not be used after the
    // fixture is gone.
    ListContents List() const { return ListContents{table.get(), layout.get(), nullptr, nullptr}; }
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

double Milliseconds(std::chrono::steady_clock::duration elapsed)
{
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

void BM_SameTextByQTextStreamUtf16(benchmark::State& state)
{
    Fixture& f = TheFixture();
    const QString path = f.Path("floor.csv");
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            state.SkipWithError("the file could not be written");
            break;
        }
        QTextStream out(&file);
        out.setEncoding(QStringConverter::Utf16LE);
        out.setGenerateByteOrderMark(false);
        for (int c = 0; c < kColumns; ++c)
            out << f.layout->GetCaption(c) << u';';
        out << u'\n';
        for (const QStringList& row : f.rows) {
            for (const QString& cell : row)
                out << cell << u';';
            out << u'\n';
        }
        // Pushes the stream's buffered text into the file while it is still open, and within the
        // timed span.
        out.flush();
        file.close();
        total += std::chrono::steady_clock::now() - start;
    }
    g_floorMilliseconds = Milliseconds(total) / static_cast<double>(state.iterations());
    state.counters["ms"] = g_floorMilliseconds;
    state.counters["file_MB"] = static_cast<double>(QFileInfo(path).size()) / (1024 * 1024);
}

void BM_CsvExportOfTheList(benchmark::State& state)
{
    Fixture& f = TheFixture();
    const QString path = f.Path("export.csv");
    // Answers the export's request for a file name with this benchmark's path, so no user is
    // needed; other requests get no answer from here. The hook holds path by reference and stays
    // in place until the function ends.
    ScopedModalHook answer([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::CommonDialog || r.name != u"FileSave")
            return std::nullopt;
        r.reply = path;
        return IDOK;
    });
    std::chrono::steady_clock::duration total{};
    long long peakGrowth = 0;
    bool peakKnown = true;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        // Free heap pages go back to the system first. If they stayed resident, the export could
        // reuse them and its memory would not show as growth. The peak is reset after the trim, or
        // it would start from the higher level before it.
        malloc_trim(0);
        peakKnown = peakKnown && ResetPeak();
        const long long before = StatusBytes("VmRSS");
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!ExportCsv(f.List())) {
            state.SkipWithError("the export failed");
            break;
        }
        total += std::chrono::steady_clock::now() - start;
        // Growth is the peak less the resident size just before the export: 900 MB after 860 MB
        // counts as 40 MB. The worst of the iterations is kept, and the reading falls outside the
        // time added to total.
        peakGrowth = std::max(peakGrowth, StatusBytes("VmHWM") - before);
    }
    const double ms = Milliseconds(total) / static_cast<double>(state.iterations());
    const double fileBytes = static_cast<double>(QFileInfo(path).size());
    state.counters["ms"] = ms;
    state.counters["file_MB"] = fileBytes / (1024 * 1024);
    // Zero means the plain writer has not run, for example when a filter left it out; the ratio is
    // then omitted.
    if (g_floorMilliseconds > 0)
        state.counters["x_QTextStream"] = ms / g_floorMilliseconds;
    if (peakKnown) {
        state.counters["peak_MB"] = static_cast<double>(peakGrowth) / (1024 * 1024);
        state.counters["x_file_size"] = static_cast<double>(peakGrowth) / fileBytes;
    }
}

}  // namespace

// Registration order is the default running order, so the floor is known before the export needs
// it.
BENCHMARK(BM_SameTextByQTextStreamUtf16)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CsvExportOfTheList)->Unit(benchmark::kMillisecond)->Iterations(5);
