// Localisation on the paths a trader waits for: a string loaded for the first time in a language (the
// language file read), the same string again from the cache beside a QHash lookup of the same ids (aim:
// within 2x), and a 60-control dialog localised from a 1 MB language file beside setting its texts
// directly (aim: under 5 ms, so no dialog opens with a visible delay).
#include "toolkit/localisation/Localization.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"
#include "bench/OffscreenApp.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr UINT kDialog = 64801;
constexpr int kControls = 60;
constexpr int kFirstControl = 64810;
constexpr UINT kFirstString = 40000;
constexpr int kStrings = 1000;

double g_hashNanoseconds = 0;
double g_directNanoseconds = 0;

// The program's strings and a dialog, with a language file of 1 MB: every string and the dialog in
// RUS, and many other objects' sections around them.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<WinApp> app;
    std::vector<UINT> ids;

    Fixture()
    {
        OffscreenApp();
        app = std::make_unique<WinApp>(QStringLiteral("Bench"));
        app->m_pszProfileName = dir.filePath(QStringLiteral("USER.ini"));

        DialogTemplate d;
        d.id = kDialog;
        d.caption = QStringLiteral("Order");
        d.style = WS_POPUP | WS_CAPTION;
        d.rect = RECT{0, 0, 400, 320};
        for (int i = 0; i < kControls; ++i) {
            const int row = i / 3;
            const int column = i % 3;
            const QString className = i % 3 == 1 ? QStringLiteral("EDIT") : QStringLiteral("STATIC");
            d.items.push_back({kFirstControl + i, {}, className, QStringLiteral("Label %1").arg(i),
                               WS_CHILD | WS_VISIBLE, 0, RECT{5 + column * 130, 5 + row * 15, 125 + column * 130, 17 + row * 15}});
            Resources::AddSymbol(QStringLiteral("IDC_BENCH_%1").arg(i), static_cast<UINT>(kFirstControl + i));
        }
        Resources::AddDialog(d);
        Resources::AddSymbol(QStringLiteral("IDD_BENCH"), kDialog);

        QByteArray file = "[FILEINFO]\nVERSION=0.1.0.0\nLOCALSET=ENG;RUS\n[RUS:STRINGTABLE]\n";
        for (int i = 0; i < kStrings; ++i) {
            const UINT id = kFirstString + static_cast<UINT>(i);
            ids.push_back(id);
            Resources::AddString(id, QStringLiteral("English text number %1").arg(i));
            file += "#" + QByteArray::number(id) + "=Russkii tekst nomer " + QByteArray::number(i) + "\n";
        }
        file += "[RUS:IDD_BENCH]\nCAPTION=Zayavka\n";
        for (int i = 0; i < kControls; ++i)
            file += "IDC_BENCH_" + QByteArray::number(i) + "=Metka " + QByteArray::number(i) + "\n";
        for (int section = 0; file.size() < 1024 * 1024; ++section) {
            file += "[RUS:IDD_OTHER_" + QByteArray::number(section) + "]\nCAPTION=Drugoi dialog\n";
            for (int key = 0; key < 40; ++key)
                file += "IDC_OTHER_" + QByteArray::number(key) + "=Tekst drugogo elementa " + QByteArray::number(key) + "\n";
        }
        QFile out(dir.filePath(QStringLiteral("Resource.ini")));
        out.open(QIODevice::WriteOnly);
        out.write(file);
        out.close();
        CurrentLanguageCode = QStringLiteral("RUS");
        MakeLocalizedString(ids.front());  // the file parsed once, as at start-up
    }
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

// Every load reads the file: the cache is emptied by a language switch whenever the ids run out.
void BM_LoadLocalizedStringCold(benchmark::State& state)
{
    Fixture& f = TheFixture();
    std::size_t next = f.ids.size();
    QString text;
    for (auto _ : state) {
        if (next == f.ids.size()) {
            state.PauseTiming();
            CurrentLanguageCode = QStringLiteral("ENG");
            MakeLocalizedString(0);
            CurrentLanguageCode = QStringLiteral("RUS");
            next = 0;
            state.ResumeTiming();
        }
        LoadLocalizedString(f.ids[next++], text);
        benchmark::DoNotOptimize(text);
    }
}

double NanosecondsPerIteration(std::chrono::steady_clock::time_point start, const benchmark::State& state)
{
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(state.iterations());
}

void BM_QHashLookupOfTheSameIds(benchmark::State& state)
{
    Fixture& f = TheFixture();
    QHash<UINT, QString> hash;
    for (UINT id : f.ids)
        hash.insert(id, Resources::LoadString(id));
    std::size_t next = 0;
    QString text;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        text = hash.value(f.ids[next]);
        benchmark::DoNotOptimize(text);
        next = next + 1 == f.ids.size() ? 0 : next + 1;
    }
    g_hashNanoseconds = NanosecondsPerIteration(start, state);
}

void BM_LoadLocalizedStringCached(benchmark::State& state)
{
    Fixture& f = TheFixture();
    QString text;
    for (UINT id : f.ids)
        LoadLocalizedString(id, text);
    std::size_t next = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        LoadLocalizedString(f.ids[next], text);
        benchmark::DoNotOptimize(text);
        next = next + 1 == f.ids.size() ? 0 : next + 1;
    }
    if (g_hashNanoseconds > 0)
        state.counters["x_QHash"] = NanosecondsPerIteration(start, state) / g_hashNanoseconds;
}

// The floor: the same 60 texts and the caption set without reading any file.
void BM_SetSixtyTextsDirectly(benchmark::State& state)
{
    TheFixture();
    Dialog dialog;
    dialog.Create(kDialog);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        dialog.SetWindowText(QStringLiteral("Zayavka"));
        for (int i = 0; i < kControls; ++i)
            dialog.SetDlgItemText(kFirstControl + i, QStringLiteral("Metka %1").arg(i));
    }
    g_directNanoseconds = NanosecondsPerIteration(start, state);
    dialog.DestroyWindow();
}

void BM_LocalizeDialogSixtyControlsFrom1MbFile(benchmark::State& state)
{
    TheFixture();
    Dialog dialog;
    dialog.Create(kDialog);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(LocalizeDialog(kDialog, &dialog));
    const double ns = NanosecondsPerIteration(start, state);
    state.counters["ms"] = ns / 1e6;
    if (g_directNanoseconds > 0)
        state.counters["x_direct"] = ns / g_directNanoseconds;
    dialog.DestroyWindow();
}

}  // namespace

BENCHMARK(BM_LoadLocalizedStringCold);
BENCHMARK(BM_QHashLookupOfTheSameIds);
BENCHMARK(BM_LoadLocalizedStringCached);
BENCHMARK(BM_SetSixtyTextsDirectly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocalizeDialogSixtyControlsFrom1MbFile)->Unit(benchmark::kMicrosecond);
