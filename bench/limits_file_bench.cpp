// Reading and checking a 10,000-line limits file (the import's pass before anything is sent), beside
// reading the same file into lines with QTextStream.
#include "Anchors.h"

#include "assets/LimitsFile.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <string>

namespace {

// Times CheckLimitsFile on a generated file against a plain split of the same file into lines. The
// fixture, built on the first call of Fixture() and so outside the timed loops, writes the file
// and keeps its path and the known names. Both benchmarks reopen and reread the file in each
// iteration, so file access counts in both times.
constexpr int kLines = 10000;
constexpr int kFirms = 500;

struct LimitsFileFixture {
    QTemporaryDir dir;
    QString path;
    LimitsFileNames names;

    LimitsFileFixture()
    {
        std::vector<QString> members;
        for (int i = 0; i < kFirms; ++i) {
            const QString firm = QStringLiteral("FRM%1").arg(i, 4, 10, QLatin1Char('0'));
            // The key is the case-folded name and the value the name as written, frm0007 for
            // FRM0007; the file's lines use the lower-case form.
            names.firms.emplace(firm.toCaseFolded(), firm);
            if (i % 10 == 0)
                members.push_back(firm);
        }
        names.groups.emplace(QStringLiteral("Tenth"), members);
        std::string text = "'Limits file for firm ALFA\r\n'Created: Wednesday, December 16, 2026, 09:30\r\n"
                           "'Format: Firm name, MTL, MSL, MSBADL, MBL, MRL, MRBAL\r\n";
        for (int i = 0; i < kLines; ++i) {
            char line[160];
            // Ten of the 10,000 lines name the group; the rest cycle through the 500 firms, so
            // names repeat. With i = 1234 the line is for frm0234, with 45658.34 and 234000.00.
            if (i % 1000 == 999)
                std::snprintf(line, sizeof line, "#Tenth,U,U,+++,U,U,++\r\n");
            else
                std::snprintf(line, sizeof line, "frm%04d,%d.%02d,U,+-+,%d000.00,0.00,-+\r\n", i % kFirms, i * 37,
                              i % 100, i % 1000);
            text += line;
        }
        path = dir.filePath(QStringLiteral("Limits.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0)
            std::fprintf(stderr, "cannot write the sample file\n");
    }
};

LimitsFileFixture& Fixture()
{
    static LimitsFileFixture fixture;
    return fixture;
}

void BM_ReadAndCheckLimitsFile(benchmark::State& state)
{
    LimitsFileFixture& f = Fixture();
    for (auto _ : state) {
        QFile file(f.path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("no sample file");
            return;
        }
        const QByteArray bytes = file.readAll();
        const LimitsFileCheck check =
            CheckLimitsFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), f.names);
        // A check that stopped early would look fast, so the run is given up unless there is one
        // entry per line. The three heading lines must give none, and a group line one, not one
        // for each of its 50 firms.
        if (check.readError || !check.failedLines.empty() || check.entries.size() != kLines) {
            state.SkipWithError("the sample file does not check");
            return;
        }
        benchmark::DoNotOptimize(check.entries.data());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ReadAndCheckLimitsFile)->Unit(benchmark::kMillisecond);

void BM_ReadLinesWithTextStream(benchmark::State& state)
{
    LimitsFileFixture& f = Fixture();
    for (auto _ : state) {
        QFile file(f.path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            state.SkipWithError("no sample file");
            return;
        }
        QTextStream in(&file);
        QStringList lines;
        while (!in.atEnd())
            lines << in.readLine();
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ReadLinesWithTextStream)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // These strings must match the names of the functions registered with BENCHMARK; renaming a
    // function means changing its string here.
    return RunBesideAnchors(argc, argv, {{"BM_ReadAndCheckLimitsFile", "BM_ReadLinesWithTextStream"}});
}
