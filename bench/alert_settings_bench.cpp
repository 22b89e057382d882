// A trader's [Alerts] section of some size: 1,000 rules of every kind and a firm group of 10,000
// members. Loading it is part of the start-up (aim: under 50 ms, a small share of the one-second
// start-up); saving it part of the shutdown. The archive form is timed beside QDataStream writing and
// reading the same strings in the same run (aim: within 2x of it; x_qdatastream prints the ratio).
#include "alerts/AlertRecord.h"
#include "alerts/AlertSettings.h"

#include "toolkit/GroupSettings.h"
#include "toolkit/ObjectArchive.h"
#include "toolkit/ProfileWriter.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int kBenchRules = 1000;
constexpr int kBenchMembers = 10000;

// Mean time of one pass of the QDataStream benchmark, left here for the archive benchmark to
// divide by. Zero means that no such pass has run in this process, for instance when a filter left
// it out.
double g_qdatastreamMicroseconds = 0;

// The index is padded to five digits, so member 7 is ZQX00007 and 10,000 members are distinct
// strings of equal length. With members at 0 the group has a name alone.
CItemGroup BenchGroup(const QString& name, int members)
{
    CItemGroup group;
    group.name = name;
    group.kind = 1;
    for (int i = 0; i < members; ++i)
        group.members.push_back(QStringLiteral("ZQX%1").arg(i, 5, 10, QLatin1Char('0')));
    return group;
}

// Every value is derived from the index, so each run measures the same rules. Types cycle through
// 1 to 6: rule 5 has type 6 and rule 6 has type 1 again.
std::vector<CAlertRecord> BenchRules()
{
    std::vector<CAlertRecord> rules(kBenchRules);
    for (int i = 0; i < kBenchRules; ++i) {
        CAlertRecord& r = rules[std::size_t(i)];
        r.m_nType = 1 + i % 6;
        r.m_bEnabled = 1;
        // Every tenth rule gets a group of eight members and the others a bare name: rule 20 has
        // Group20, rule 21 has ZQX21. Market maker rules keep the default issue instead.
        if (r.m_nType != kAlertMarketMakerRule)
            r.m_Issue = i % 10 ? BenchGroup(QStringLiteral("ZQX%1").arg(i), 0) : BenchGroup(QStringLiteral("Group%1").arg(i), 8);
        r.m_Firm.name = QStringLiteral("FIRM%1").arg(i % 40);
        r.m_NewsTapes = BenchGroup(QString(), r.m_nType == kAlertNews ? 2 : 0);
        r.m_nPriceTypes = 7;
        r.m_nActivity = r.m_nType == kAlertFirmActivity ? 0x15 : 0;
        r.m_strSound = QStringLiteral("alert%1.wav").arg(i % 5);
        r.m_strNote = QStringLiteral("Call the desk about rule %1 before the close").arg(i);
        if (r.m_nType == kAlertNews)
            r.m_Words = {QStringLiteral("merger"), QStringLiteral("dividend"), QStringLiteral("default")};
        r.m_Rise.m_strValue = QStringLiteral("12.50");
        r.m_Rise.m_strCurrency = QStringLiteral("USD");
        r.m_Drop.m_strValue = QStringLiteral("9.75");
        r.m_Drop.m_strCurrency = QStringLiteral("USD");
    }
    return rules;
}

// The strings of each entry (each rule, then the group), in archive order: what QDataStream writes and
// reads for comparison, entry by entry as the settings keep them.
std::vector<std::vector<QString>> BenchStrings(const std::vector<CAlertRecord>& rules, const CItemGroup& group)
{
    std::vector<std::vector<QString>> entries;
    const auto addGroup = [](std::vector<QString>& strings, const CItemGroup& g) {
        strings.push_back(g.name);
        strings.insert(strings.end(), g.members.begin(), g.members.end());
    };
    for (const CAlertRecord& r : rules) {
        // The reference stays valid because nothing is added to entries until this rule is
        // finished. A rule with no members, tapes or words gives 11 strings; two tapes and three
        // words raise that to 16.
        std::vector<QString>& strings = entries.emplace_back();
        addGroup(strings, r.m_Issue);
        addGroup(strings, r.m_Firm);
        addGroup(strings, r.m_NewsTapes);
        strings.push_back(r.m_strSound);
        strings.push_back(r.m_strNote);
        strings.insert(strings.end(), r.m_Words.begin(), r.m_Words.end());
        for (const CAlertLevel* level : {&r.m_Rise, &r.m_Drop}) {
            strings.push_back(level->m_strValue);
            strings.push_back(level->m_strCurrency);
            strings.push_back(level->m_strRefValue);
        }
    }
    addGroup(entries.emplace_back(), group);
    return entries;
}

// Members are initialised in the order they are declared, and entries is built from rules and
// groups, so it must stay below both.
struct BenchFixture {
    QTemporaryDir dir;
    std::vector<CAlertRecord> rules = BenchRules();
    std::vector<CItemGroup> groups = {BenchGroup(QStringLiteral("All firms"), kBenchMembers)};
    std::vector<std::vector<QString>> entries = BenchStrings(rules, groups[0]);

    BenchFixture()
    {
        // The writer is pointed at the temporary directory before the first save, since the save
        // calls name no file. The saves then give the load benchmark a section to read.
        GetProfileWriter().Reset(QDir(dir.path()).filePath(QStringLiteral("USER.ini")));
        SaveAlerts(rules);
        SaveGroups(QStringLiteral("FirmGroup"), groups);
    }
};

// Built at the first call, by whichever benchmark runs first. Each benchmark calls it ahead of its
// loop, so the building and first save stay out of the measured times.
BenchFixture& TheBenchFixture()
{
    static BenchFixture fixture;
    return fixture;
}

double Microseconds(std::chrono::steady_clock::duration elapsed)
{
    return std::chrono::duration<double, std::micro>(elapsed).count();
}

// Both write each entry into one buffer kept for the run (as the settings save does) and read it back.
void BM_QDataStreamWritesAndReadsTheStrings(benchmark::State& state)
{
    BenchFixture& f = TheBenchFixture();
    std::chrono::steady_clock::duration total{};
    QByteArray bytes;
    QString s;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t read = 0;
        for (const std::vector<QString>& entry : f.entries) {
            // The buffer holds one entry at a time.
            bytes.resize(0);
            {
                QDataStream out(&bytes, QIODevice::WriteOnly);
                // QDataStream is big-endian by default, so the reader below must be given the same
                // order or it would misread the string lengths.
                out.setByteOrder(QDataStream::LittleEndian);
                for (const QString& text : entry)
                    out << text;
            }
            QDataStream in(bytes);
            in.setByteOrder(QDataStream::LittleEndian);
            // The stream holds no count of its strings, so the number to read back comes from the
            // entry.
            for (std::size_t i = 0; i < entry.size(); ++i) {
                in >> s;
                ++read;
            }
        }
        benchmark::DoNotOptimize(read);
        total += std::chrono::steady_clock::now() - start;
    }
    // The library may call this function several times with growing iteration counts; the last
    // call's mean is the one that remains.
    g_qdatastreamMicroseconds = Microseconds(total) / double(state.iterations());
    state.counters["us"] = g_qdatastreamMicroseconds;
}

void BM_ArchiveWritesAndReadsTheRulesAndTheGroup(benchmark::State& state)
{
    BenchFixture& f = TheBenchFixture();
    std::chrono::steady_clock::duration total{};
    ObjectArchiveWriter out;
    CAlertRecord rule;
    CItemGroup group;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t read = 0;
        for (const CAlertRecord& r : f.rules) {
            out.Clear();
            WriteAlertRecord(out, r);
            ObjectArchiveReader in(out.Bytes());
            read += ReadAlertRecord(in, rule);
        }
        out.Clear();
        WriteItemGroup(out, f.groups[0]);
        ObjectArchiveReader in(out.Bytes());
        read += ReadItemGroup(in, group);
        total += std::chrono::steady_clock::now() - start;
        // Each successful read adds one, so a whole pass gives 1,000 rules plus the group, 1,001.
        if (read != kBenchRules + 1)
            state.SkipWithError("the archive did not read back");
    }
    const double us = Microseconds(total) / double(state.iterations());
    state.counters["us"] = us;
    // For example, 3,000 us against 2,000 us prints 1.5, within the aim of 2. Without a baseline
    // the counter is omitted, which also avoids a division by zero.
    if (g_qdatastreamMicroseconds > 0)
        state.counters["x_qdatastream"] = us / g_qdatastreamMicroseconds;
}

void BM_LoadTheAlertsSection(benchmark::State& state)
{
    BenchFixture& f = TheBenchFixture();
    std::vector<CAlertRecord> rules;
    std::vector<CItemGroup> groups;
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        LoadAlerts(rules);
        LoadGroups(QStringLiteral("FirmGroup"), groups);
        total += std::chrono::steady_clock::now() - start;
        // The vectors are kept between passes, so this also requires a load to replace their
        // contents: appending would give 2,000 rules on the second pass. The check runs after the
        // clock has stopped.
        if (rules.size() != f.rules.size() || groups.size() != 1 || groups[0].members.size() != kBenchMembers)
            state.SkipWithError("the section did not load whole");
    }
    state.counters["ms"] = Microseconds(total) / 1000 / double(state.iterations());
    state.counters["aim_ms"] = 50;
}

// The edits stay in the shared fixture and lengthen notes, but the number of rules does not
// change. The edit is made before the clock starts, so only the saving is timed.
void BM_SaveTheAlertsSection(benchmark::State& state)
{
    BenchFixture& f = TheBenchFixture();
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        // Each save changes one rule, as a trader's edit does.
        f.rules[std::size_t(state.iterations()) % f.rules.size()].m_strNote += QLatin1Char('.');
        const auto start = std::chrono::steady_clock::now();
        // If the rules fail to save, the group is not attempted.
        const bool saved = SaveAlerts(f.rules) && SaveGroups(QStringLiteral("FirmGroup"), f.groups);
        total += std::chrono::steady_clock::now() - start;
        if (!saved)
            state.SkipWithError("the section was not saved");
    }
    state.counters["ms"] = Microseconds(total) / 1000 / double(state.iterations());
}

}  // namespace

// Benchmarks run in the order registered here, so this one must stay ahead of the archive
// benchmark, which needs its result for the ratio.
BENCHMARK(BM_QDataStreamWritesAndReadsTheStrings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveWritesAndReadsTheRulesAndTheGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTheAlertsSection)->Unit(benchmark::kMillisecond);
// The fixed count limits a run to five edits and saves, instead of letting the library choose how
// many. Being last, it changes the shared rules only after the other benchmarks have used them.
BENCHMARK(BM_SaveTheAlertsSection)->Unit(benchmark::kMillisecond)->Iterations(5);
