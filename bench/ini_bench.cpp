// Parse of a 1.5 MB settings file with 50,000 keys and a key lookup in it: the profile functions
// (and their parser alone) beside the inih library on the same file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <ini.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/IniDocument.h"
#include "platform/os/Profile.h"

namespace {

// The lookups below ask for section 250 and key 050, so the section count must stay above 250 and
// the key count above 50, or they would time a miss.
constexpr int kSections = 500;
constexpr int kKeysPerSection = 100;

// Holds the same bytes twice, in memory and on disk, so that the string parsers and the file
// readers work on equal input. The process id in the name keeps two runs at once from sharing a
// file.
struct SampleFile {
    std::string path;
    std::string text;

    SampleFile()
    {
        text.reserve(1600000);
        char line[128];
        for (int s = 0; s < kSections; ++s) {
            std::snprintf(line, sizeof line, "[CQuotesWnd%d]\n", s);
            text += line;
            for (int k = 0; k < kKeysPerSection; ++k) {
                // In section 250, key 50 gives 250 * 7 + 50 = 1800 and 50 % 3 = 2, so the line
                // reads ColumnWidth050 = 1800,2,"Col 50".
                std::snprintf(line, sizeof line, "ColumnWidth%03d = %d,%d,\"Col %d\"\n", k, s * 7 + k, k % 3, k);
                text += line;
            }
        }
        path = (std::filesystem::temp_directory_path() / ("bench_ini_" + std::to_string(::getpid()) + ".ini")).string();
        // The unnamed stream closes at the end of this statement, so the file is complete before a
        // benchmark opens it.
        std::ofstream(path, std::ios::binary) << text;
    }
    ~SampleFile() { std::remove(path.c_str()); }
};

const SampleFile& Sample()
{
    // Built on the first call and removed at normal exit. The benchmarks call this ahead of their
    // loops, so the building is not timed.
    static const SampleFile sample;
    return sample;
}

// Makes the file look changed on disk, so that the next profile read parses it again.
void Touch(const std::string& path)
{
    // Static, so the count goes on when the benchmark function is run again and no file time
    // repeats. Whole seconds, 1000001 and then 1000002, stay distinct even on a file system with
    // coarse time stamps.
    static long tick = 0;
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = 1000000 + (++tick);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// The document is built and destroyed within the iteration, so the time includes freeing it.
void BM_IniDocumentParse(benchmark::State& state)
{
    const auto& sample = Sample();
    for (auto _ : state) {
        IniDocument doc(sample.text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample.text.size()));
    state.counters["keys"] = kSections * kKeysPerSection;
}
BENCHMARK(BM_IniDocumentParse)->Unit(benchmark::kMillisecond);

void BM_ProfileReadChangedFile(benchmark::State& state)
{
    const auto& sample = Sample();
    char buffer[256];
    for (auto _ : state) {
        state.PauseTiming();
        Touch(sample.path);
        state.ResumeTiming();
        const uint32_t n =
            GetPrivateProfileStringA("CQuotesWnd250", "ColumnWidth050", "", buffer, sizeof buffer, sample.path.c_str());
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample.text.size()));
}
BENCHMARK(BM_ProfileReadChangedFile)->Unit(benchmark::kMillisecond);

void BM_ProfileLookupCached(benchmark::State& state)
{
    const auto& sample = Sample();
    char buffer[256];
    // This untimed read takes the parse of the file, which leaves the loop with reads of an
    // unchanged file.
    GetPrivateProfileStringA("CQuotesWnd250", "ColumnWidth050", "", buffer, sizeof buffer, sample.path.c_str());
    for (auto _ : state) {
        // The names differ in case from those in the file, so finding the key depends on a match
        // that ignores case.
        const uint32_t n =
            GetPrivateProfileStringA("cquoteswnd250", "COLUMNWIDTH050", "", buffer, sizeof buffer, sample.path.c_str());
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ProfileLookupCached)->Unit(benchmark::kMicrosecond);

void BM_IniDocumentLookup(benchmark::State& state)
{
    // Parsed once before the loop, so the time is that of the lookup in memory, without the
    // profile functions' work on the file.
    const IniDocument doc(Sample().text);
    for (auto _ : state) {
        auto v = doc.Value("cquoteswnd250", "COLUMNWIDTH050");
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_IniDocumentLookup)->Unit(benchmark::kMicrosecond);

// The names are borrowed pointers and must outlive the parse; the literals passed below do. The
// value stays empty until a match.
struct Search {
    const char* section;
    const char* key;
    std::string value;
    long entries = 0;
};

int Handler(void* user, const char* section, const char* name, const char* value)
{
    auto* s = static_cast<Search*>(user);
    ++s->entries;
    // The first non-empty match wins: once the value is filled, the name compares are skipped for
    // the remaining entries.
    if (s->value.empty() && strcasecmp(section, s->section) == 0 && strcasecmp(name, s->key) == 0)
        s->value = value;
    // inih takes zero as an error at that line, so nonzero is returned even after a match and the
    // parse runs to the end of the file.
    return 1;
}

void BM_InihParseFile(benchmark::State& state)
{
    const auto& sample = Sample();
    for (auto _ : state) {
        // Empty names match nothing here, because the sample's keys stand under named sections.
        // The handler then does little more than count.
        Search search{"", "", {}};
        benchmark::DoNotOptimize(ini_parse(sample.path.c_str(), Handler, &search));
        benchmark::DoNotOptimize(search.entries);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample.text.size()));
}
BENCHMARK(BM_InihParseFile)->Unit(benchmark::kMillisecond);

void BM_InihParseString(benchmark::State& state)
{
    const auto& sample = Sample();
    for (auto _ : state) {
        Search search{"", "", {}};
        benchmark::DoNotOptimize(ini_parse_string(sample.text.c_str(), Handler, &search));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample.text.size()));
}
BENCHMARK(BM_InihParseString)->Unit(benchmark::kMillisecond);

// inih keeps nothing: a lookup is a parse that watches for the key.
void BM_InihLookup(benchmark::State& state)
{
    const auto& sample = Sample();
    for (auto _ : state) {
        // Made afresh in each iteration, since a value left from the round before would make the
        // handler skip its compares.
        Search search{"cquoteswnd250", "COLUMNWIDTH050", {}};
        ini_parse(sample.path.c_str(), Handler, &search);
        benchmark::DoNotOptimize(search.value);
    }
}
BENCHMARK(BM_InihLookup)->Unit(benchmark::kMillisecond);

// One settings write: read, edit, write a temporary file, sync, rename.
void BM_ProfileWriteKey(benchmark::State& state)
{
    // A small file of its own, 10 sections of 10 keys, keeps these writes away from the shared
    // sample.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bench_ini_w_" + std::to_string(::getpid()) + ".ini")).string();
    {
        // The inner block closes the stream, so the file is written out before the first timed
        // edit.
        std::ofstream out(path, std::ios::binary);
        for (int s = 0; s < 10; ++s) {
            out << "[Window" << s << "]\n";
            for (int k = 0; k < 10; ++k)
                out << "Key" << k << "=" << s * k << "\n";
        }
    }
    long i = 0;
    for (auto _ : state) {
        // The number grows with each round, so a write always changes the stored value: Key5
        // starts at 5 * 5 = 25, then becomes 1, 2 and so on.
        const std::string value = std::to_string(++i);
        benchmark::DoNotOptimize(WritePrivateProfileStringA("Window5", "Key5", value.c_str(), path.c_str()));
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ProfileWriteKey)->Unit(benchmark::kMicrosecond);

} // namespace
