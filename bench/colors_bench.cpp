// GetAppColor runs for every painted cell: a mix of (folder, colour) pairs of the application's scheme
// (every colour of every folder, the currency folder's too, and pairs that are absent) looked up through
// GetAppColor, beside a QHash of the same pairs to the same values (aim: within 2x of the QHash).
#include "toolkit/colours/AppColorTable.h"
#include "toolkit/ProfileWriter.h"

#include "link/DSDataSource.h"
#include "platform/comm/Larnix.h"
#include "platform/ui/WinApp.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "bench/OffscreenApp.h"

#include <QApplication>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

namespace {

// Times GetAppColor against a QHash holding the same answers, both walking one shuffled list of
// pairs. The first benchmark to run builds the shared fixture: a sandbox with a logged-in trader,
// the colour table, and the list taken from that table. The QHash benchmark leaves its time per
// look-up in this variable and the GetAppColor benchmark divides by it, so the QHash one has to
// run first. While it is zero no ratio is reported.
double g_hashNanoseconds = 0;

// The scheme as the application has it, its currency folder filled from the sandbox's currency list.
struct Fixture {
    QTemporaryDir dir;
    WinApp* app = nullptr;
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    std::vector<std::pair<int, int>> pairs;

    Fixture()
    {
        OffscreenApp();
        app = new WinApp(QStringLiteral("Bench"));
        app->m_pszProfileName = dir.filePath(QStringLiteral("USER.ini"));
        GetProfileWriter().Reset(app->m_pszProfileName);

        const std::string ini = dir.filePath(QStringLiteral("VAZUZO.ini")).toStdString();
        if (FILE* file = std::fopen(ini.c_str(), "w")) {
            std::fputs("[ROOT]\nDS=.ds\n[LARNIX]\nTransport=inproc\nSendTimeout=20000\n", file);
            std::fclose(file);
        }
        std::string error;
        if (!sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error))
            std::fprintf(stderr, "sandbox: %s\n", error.c_str());
        LarnixOpenPath(ini.c_str());
        LarnixIdentify("ALFA@trader1", nullptr, nullptr);
        // Passes the messages that arrive for this callback on to the stream registry. It is
        // registered before the login and before the colour table is made.
        LarnixRegisterCallback("GUI3", [](LarnixMsg* msg, LarnixMsg* reply) -> std::uint32_t {
            return TheStreamRegistry().DispatchLinkMessage(msg, reply);
        });
        if (!LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"))
            std::fprintf(stderr, "sandbox: the login was refused\n");
        g_pAppColorTable = new CAppColorTable;  // lives to the end of the program, as the bus does

        // The pairs are read from the table itself, so the list follows the scheme when folders or
        // colours are added.
        for (std::size_t f = 0; f < g_pAppColorTable->m_CurrentFolders.Size(); ++f) {
            const CColorTable::CColorsFolder& folder = g_pAppColorTable->m_CurrentFolders[f];
            for (std::size_t c = 0; c < folder.m_Colors.Size(); ++c)
                pairs.emplace_back(folder.m_nId, folder.m_Colors[c].m_nId);
        }
        // These seven also keep the list from ever being empty, which the benchmarks rely on when
        // they read the first pair without a check.
        for (const auto& absent : {std::pair{9, 2}, {11, 1}, {72, 5}, {73, 5}, {0, 5}, {71, 18}, {42, 200}})
            pairs.push_back(absent);
        // The fixed seed gives the same order in every run with the same library. Sixteen copies
        // of the list are shuffled together so that look-ups do not go through a folder in
        // sequence: 100 pairs in the table would give (100 + 7) * 16 = 1712 look-ups.
        std::mt19937 random(175);
        std::vector<std::pair<int, int>> mix;
        for (int i = 0; i < 16; ++i)
            mix.insert(mix.end(), pairs.begin(), pairs.end());
        std::shuffle(mix.begin(), mix.end(), random);
        pairs = std::move(mix);
        std::fprintf(stderr, "%zu look-ups over %zu folders\n", pairs.size(),
                     g_pAppColorTable->m_CurrentFolders.Size());
    }
};

// Built on the first call and never destroyed. Both benchmarks call it before they start their
// clock, so the set-up is not measured.
Fixture& TheFixture()
{
    static Fixture* fixture = new Fixture;
    return *fixture;
}

// Folder in the high 32 bits, colour in the low ones: (9, 2) becomes 0x0000000900000002. The casts
// to quint32 keep a negative colour from spreading its sign into the folder's half.
quint64 Key(int folder, int colour)
{
    return (static_cast<quint64>(static_cast<quint32>(folder)) << 32) | static_cast<quint32>(colour);
}

// Call it only after the loop, when iterations() is the full count: 2 ms over 1,000,000 iterations
// gives 2 ns.
double NanosecondsPerIteration(std::chrono::steady_clock::time_point start, const benchmark::State& state)
{
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(state.iterations());
}

void BM_QHashOfTheSamePairs(benchmark::State& state)
{
    const Fixture& f = TheFixture();
    QHash<quint64, COLORREF> hash;
    // The repeated pairs just overwrite themselves with the same value. The absent pairs are
    // stored as well, with whatever GetAppColor returns for them, so the loop below always finds
    // its key and never falls back to kGreyColor.
    for (const auto& [folder, colour] : f.pairs)
        hash.insert(Key(folder, colour), GetAppColor(folder, colour));
    std::size_t next = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto& [folder, colour] = f.pairs[next];
        benchmark::DoNotOptimize(hash.value(Key(folder, colour), kGreyColor));
        // Wraps with a comparison, which spares the timed loop a division. The GetAppColor loop
        // steps the same way, so this cost is equal on both sides.
        next = next + 1 == f.pairs.size() ? 0 : next + 1;
    }
    // The library may call this function several times while it settles the iteration count; the
    // last call's value is the one that stays.
    g_hashNanoseconds = NanosecondsPerIteration(start, state);
}

void BM_GetAppColor(benchmark::State& state)
{
    const Fixture& f = TheFixture();
    std::size_t next = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto& [folder, colour] = f.pairs[next];
        benchmark::DoNotOptimize(GetAppColor(folder, colour));
        next = next + 1 == f.pairs.size() ? 0 : next + 1;
    }
    // With 12 ns here and 8 ns for the QHash the counter shows 1.5.
    if (g_hashNanoseconds > 0)
        state.counters["x_QHash"] = NanosecondsPerIteration(start, state) / g_hashNanoseconds;
}

}  // namespace

// Registration order is the run order, and the ratio depends on it.
BENCHMARK(BM_QHashOfTheSamePairs);
BENCHMARK(BM_GetAppColor);
