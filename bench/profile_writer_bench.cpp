// The settings writes of a shutdown: 500 keys written one by one through the profile writer into a
// 200 KB settings file, as the windows, lists and option pages write them when the program closes,
// beside the same 500 keys put into the file by one write, and beside the floor of any write that is
// on disk when it returns: the file's bytes replaced 500 times (temporary file, data synced, renamed)
// with no settings work at all. The shutdown writes inside one batch of the writer (one replacement of
// the file); the same writes unbatched show what each write's own replacement costs (anchor: the floor;
// QSettings synced after each key takes minutes here, re-reading the file at each sync). The batched
// shutdown's anchor is QSettings putting the same 500 keys into a copy of the same file: its own parse,
// 500 setValue and one sync. Aim: the whole shutdown under 1 s, so that closing never keeps a trader
// waiting, and no slower than QSettings.
// The exit save: the 739 keys of a trader's layout written as the shell's close writes them (the exit
// save opened by the main window's close and ended by the application's exit), beside one durable write
// of the very bytes it leaves (temporary file, data synced, renamed): the settings work on top of the one
// replacement the disk needs anyway.
#include "toolkit/ProfileWriter.h"

#include "platform/os/Profile.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kShutdownKeys = 500;
constexpr int kExitSaveKeys = 739;
constexpr std::size_t kFileBytes = 200 * 1024;

double g_onceMilliseconds = 0;
double g_floorMilliseconds = 0;
double g_qsettingsMilliseconds = 0;
double g_oneWriteMilliseconds = 0;

struct Key {
    std::string section;
    std::string key;
};

// A trader's settings file of some years: fonts and view currencies of many windows, the column
// layouts of every list, quote and chart panes, market minder lists, filters and input histories.
struct Fixture {
    QTemporaryDir dir;
    std::string path;
    std::vector<Key> keys;  // every key of the file, in file order

    Fixture()
    {
        path = QDir(dir.path()).filePath(QStringLiteral("USER.ini")).toStdString();
        std::string text;
        auto add = [&](const std::string& section, const std::string& key, const std::string& value) {
            if (keys.empty() || keys.back().section != section)
                text += "[" + section + "]\n";
            text += key + "=" + value + "\n";
            keys.push_back({section, key});
        };
        for (int w = 0; w < 60; ++w)
            add("Font", "Wnd" + std::to_string(w), "-11,0,0,0,400,0,0,0,204,0,0,0,0,Tahoma");
        for (int w = 0; w < 60; ++w)
            add("ViewRate", "Wnd" + std::to_string(w), w % 3 ? "USD" : "EUR");
        for (int pane = 0; text.size() < kFileBytes; ++pane) {
            const std::string list = "CListWnd" + std::to_string(pane) + "Hdr";
            for (int c = 0; c < 24; ++c)
                add(list, "Col" + std::to_string(c), std::to_string(40 + c * 3) + "," + std::to_string(c) + ",1");
            add(list, "SortColumn", "3");
            const std::string quotes = "CQuotesWnd" + std::to_string(pane);
            add(quotes, "Issue", "ZQX" + std::to_string(pane));
            add(quotes, "Currency", "USD");
            add(quotes, "ViewStop", "0");
            const std::string minder = "MM" + std::to_string(pane);
            for (int i = 0; i < 12; ++i)
                add(minder, "Item" + std::to_string(i), "ZQX" + std::to_string(pane * 12 + i));
            add("Filter" + std::to_string(pane), "UseFilter", "1");
        }
        std::ofstream(path, std::ios::binary) << text;
        GetProfileWriter().Reset(QString::fromStdString(path));
    }

    // The shutdown's keys spread over the whole file, with values that differ from the last run's.
    std::vector<PrivateProfileWrite> ShutdownWrites(int run, int count = kShutdownKeys) const
    {
        std::vector<PrivateProfileWrite> writes;
        const std::size_t step = keys.size() / static_cast<std::size_t>(count);
        for (int i = 0; i < count; ++i) {
            const Key& k = keys[static_cast<std::size_t>(i) * step];
            writes.push_back({k.section, k.key, std::to_string(run) + "," + std::to_string(i)});
        }
        return writes;
    }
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

void BM_SameKeysWrittenOnce(benchmark::State& state)
{
    Fixture& f = TheFixture();
    int run = 0;
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        state.PauseTiming();
        const auto writes = f.ShutdownWrites(++run);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!WritePrivateProfileStrings(writes, f.path))
            state.SkipWithError("the settings file could not be written");
        total += std::chrono::steady_clock::now() - start;
    }
    g_onceMilliseconds = Milliseconds(total) / static_cast<double>(state.iterations());
    state.counters["ms"] = g_onceMilliseconds;
}

void BM_FileReplacedDurably500Times(benchmark::State& state)
{
    Fixture& f = TheFixture();
    std::ifstream in(f.path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string copy = f.path + ".floor";
    const std::string temp = copy + ".tmp";
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kShutdownKeys; ++i) {
            const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            const bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                            ::fdatasync(fd) == 0;
            if (fd >= 0)
                ::close(fd);
            if (!ok || ::rename(temp.c_str(), copy.c_str()) != 0) {
                state.SkipWithError("the copy could not be written");
                break;
            }
        }
        total += std::chrono::steady_clock::now() - start;
    }
    g_floorMilliseconds = Milliseconds(total) / static_cast<double>(state.iterations());
    state.counters["ms"] = g_floorMilliseconds;
    std::remove(copy.c_str());
}

// QSettings over a copy of the same file: parsed when opened, the 500 keys set, the file written once at
// the sync (QSaveFile: a temporary file renamed over the old one).
void BM_QSettingsShutdownWrites(benchmark::State& state)
{
    Fixture& f = TheFixture();
    const QString copy = QString::fromStdString(f.path + ".qsettings.ini");
    int run = 2000;
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(copy);
        QFile::copy(QString::fromStdString(f.path), copy);
        std::vector<QString> texts;
        for (const PrivateProfileWrite& w : f.ShutdownWrites(++run)) {
            texts.push_back(QString::fromStdString(w.section + "/" + *w.key));
            texts.push_back(QString::fromStdString(*w.value));
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        {
            QSettings settings(copy, QSettings::IniFormat);
            for (std::size_t i = 0; i < texts.size(); i += 2)
                settings.setValue(texts[i], texts[i + 1]);
            settings.sync();
            if (settings.status() != QSettings::NoError)
                state.SkipWithError("QSettings could not write the copy");
        }
        total += std::chrono::steady_clock::now() - start;
    }
    QFile::remove(copy);
    g_qsettingsMilliseconds = Milliseconds(total) / static_cast<double>(state.iterations());
    state.counters["ms"] = g_qsettingsMilliseconds;
}

// The writes as the shutdown makes them: one by one through the writer, inside the shutdown's batch
// (batched) or each on its own (unbatched, the floor's 500 replacements).
void ShutdownWrites(benchmark::State& state, bool batched)
{
    Fixture& f = TheFixture();
    CProfileWriter& writer = GetProfileWriter();
    int run = 1000;
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<QString> texts;
        const auto writes = f.ShutdownWrites(++run);
        for (const PrivateProfileWrite& w : writes) {
            texts.push_back(QString::fromStdString(w.section));
            texts.push_back(QString::fromStdString(*w.key));
            texts.push_back(QString::fromStdString(*w.value));
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (batched)
            writer.BeginBatch();
        for (std::size_t i = 0; i < texts.size(); i += 3)
            writer.WriteProfileString(texts[i], texts[i + 1], texts[i + 2]);
        if (batched)
            writer.EndBatch();
        total += std::chrono::steady_clock::now() - start;
        if (writer.IsFailed())
            state.SkipWithError("the settings file could not be written");
    }
    const double ms = Milliseconds(total) / static_cast<double>(state.iterations());
    state.counters["ms"] = ms;
    state.counters["file_KB"] = static_cast<double>(std::ifstream(f.path, std::ios::ate | std::ios::binary).tellg()) / 1024;
    if (g_onceMilliseconds > 0)
        state.counters["x_once"] = ms / g_onceMilliseconds;
    if (g_floorMilliseconds > 0)
        state.counters["x_floor"] = ms / g_floorMilliseconds;
    if (batched && g_qsettingsMilliseconds > 0)
        state.counters["x_QSettings"] = ms / g_qsettingsMilliseconds;
}

void BM_ShutdownWritesThroughTheWriter(benchmark::State& state)
{
    ShutdownWrites(state, true);
}

void BM_UnbatchedWritesThroughTheWriter(benchmark::State& state)
{
    ShutdownWrites(state, false);
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The anchor: the bytes an exit save leaves, put on disk by one durable replacement of a copy.
void BM_ExitSaveBytesWrittenOnce(benchmark::State& state)
{
    Fixture& f = TheFixture();
    GetProfileWriter().BeginExitSave();
    for (const PrivateProfileWrite& w : f.ShutdownWrites(3000, kExitSaveKeys))
        GetProfileWriter().WriteProfileString(QString::fromStdString(w.section), QString::fromStdString(*w.key),
                                              QString::fromStdString(*w.value));
    GetProfileWriter().EndExitSave();
    const std::string bytes = FileBytes(f.path);
    const std::string copy = f.path + ".once";
    const std::string temp = copy + ".tmp";
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                        ::fdatasync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!ok || ::rename(temp.c_str(), copy.c_str()) != 0) {
            state.SkipWithError("the copy could not be written");
            break;
        }
        total += std::chrono::steady_clock::now() - start;
    }
    g_oneWriteMilliseconds = Milliseconds(total) / static_cast<double>(state.iterations());
    state.counters["ms"] = g_oneWriteMilliseconds;
    state.counters["file_KB"] = static_cast<double>(bytes.size()) / 1024;
    std::remove(copy.c_str());
}

// The exit save: the main window's close opens it, the windows and the application's exit write their
// keys one by one, the application's exit ends it.
void BM_ExitSave(benchmark::State& state)
{
    Fixture& f = TheFixture();
    CProfileWriter& writer = GetProfileWriter();
    int run = 4000;
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<QString> texts;
        for (const PrivateProfileWrite& w : f.ShutdownWrites(++run, kExitSaveKeys)) {
            texts.push_back(QString::fromStdString(w.section));
            texts.push_back(QString::fromStdString(*w.key));
            texts.push_back(QString::fromStdString(*w.value));
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        writer.BeginExitSave();
        for (std::size_t i = 0; i < texts.size(); i += 3)
            writer.WriteProfileString(texts[i], texts[i + 1], texts[i + 2]);
        writer.EndExitSave();
        total += std::chrono::steady_clock::now() - start;
        if (writer.IsFailed())
            state.SkipWithError("the settings file could not be written");
    }
    const double ms = Milliseconds(total) / static_cast<double>(state.iterations());
    state.counters["ms"] = ms;
    if (g_oneWriteMilliseconds > 0)
        state.counters["x_one_write"] = ms / g_oneWriteMilliseconds;
}

}  // namespace

BENCHMARK(BM_ExitSaveBytesWrittenOnce)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ExitSave)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SameKeysWrittenOnce)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FileReplacedDurably500Times)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QSettingsShutdownWrites)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ShutdownWritesThroughTheWriter)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_UnbatchedWritesThroughTheWriter)->Unit(benchmark::kMillisecond)->Iterations(3);
