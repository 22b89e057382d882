// Applying a signed update archive of 5,000 to 20,000 small files in 100 folders on this machine's
// disk: the driver's whole path (the archive read and verified once, every name checked, the in-use
// check, the files written beside their targets, their data made durable with one sync per batch,
// then renamed over their targets and their folders synced), into an empty installation and over an
// installed one; beside each, writing the same files (not durably) with plain std::ofstream. The figures
// and their ratios are printed at the end. Before each run over installed files their data is
// synced (untimed), so both sides replace files that are on the disk, not only in its cache.
#include "launcher/ArchiveSignature.h"
#include "launcher/ArchiveWriter.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherUi.h"
#include "launcher/MemoryRegistry.h"
#include "launcher/UpdateDriver.h"
#include "platform/os/Profile.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kFolders = 100;

std::string FileName(int i)
{
  return "data\\d" + std::to_string(i % kFolders) + "\\file" + std::to_string(i) + ".dat";
}

std::string Content(int i)
{
  return "record " + std::to_string(i) + " of the update, " + std::string(64 + i % 128, char('a' + i % 26)) + "\n";
}

class QuietUi : public LauncherUi {
 public:
  int ShowMessageBox(const std::string& text, const std::string&, unsigned) override
  {
    std::fprintf(stderr, "launcher bench: unexpected message: %s\n", text.c_str());
    return kIdOk;
  }
  int ShowFailureDialog(FailureDialog, const std::string& message) override
  {
    std::fprintf(stderr, "launcher bench: unexpected failure: %s\n", message.c_str());
    return kButtonAbort;
  }
};

// A work folder with a publisher key and, per size, a signed archive "<n>.qzp".
class Workspace {
 public:
  Workspace()
  {
    std::string pattern = (fs::temp_directory_path() / "bench-launcher-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      std::abort();
    root_ = fs::canonical(pattern).string();
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    std::FILE* f = std::fopen((root_ + "/publisher.key").c_str(), "wb");
    PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    f = std::fopen((root_ + "/publisher.pem").c_str(), "wb");
    PEM_write_PUBKEY(f, key);
    std::fclose(f);
    EVP_PKEY_free(key);
    SetLauncherLogSink([](const std::string&) {});
  }
  ~Workspace()
  {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  const std::string& Archive(int n)
  {
    std::string& path = archives_[n];
    if (!path.empty())
      return path;
    path = root_ + "/" + std::to_string(n) + ".qzp";
    ArchiveWriter writer;
    for (int i = 0; i < n; ++i) {
      const std::string content = Content(i);
      ArchiveWriterEntry e;
      e.name = FileName(i);
      e.data.assign(content.begin(), content.end());
      e.writeTime = 1700000000;
      writer.Add(std::move(e));
    }
    std::string error;
    if (!writer.WriteFile(path, error) || !SignArchiveFile(path, root_ + "/publisher.key", error))
      std::abort();
    return path;
  }

  // An empty installation that trusts the publisher key.
  std::string FreshInstallation()
  {
    const std::string dir = root_ + "/install";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    WritePrivateProfileString("Update", "PublicKey", root_ + "/publisher.pem", dir + "/Launcher.ini");
    return dir;
  }

 private:
  std::string root_;
  std::map<int, std::string> archives_;
};

Workspace& Work()
{
  static Workspace work;
  return work;
}

std::map<std::string, double> g_seconds;   // "<what>/<entries>" -> seconds per iteration

// Times `work` in each iteration, after an untimed `prepare`, and records the seconds per iteration.
template <typename Prepare, typename Work>
void Timed(benchmark::State& state, const char* what, Prepare prepare, Work work)
{
  double total = 0;
  for (auto _ : state) {
    prepare();
    const auto start = std::chrono::steady_clock::now();
    if (!work())
      state.SkipWithError("the update did not apply");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  if (state.iterations() > 0)
    g_seconds[std::string(what) + "/" + std::to_string(state.range(0))] = total / double(state.iterations());
}

bool WriteWithOfstream(const std::string& install, int n)
{
  for (int i = 0; i < n; ++i) {
    std::string path = install + "/" + FileName(i);
    for (char& c : path)
      if (c == '\\')
        c = '/';
    if (i < kFolders)
      fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << Content(i);
  }
  return true;
}

// The in-use check and the stage, as an unconditional update runs them.
bool ApplyUpdate(const std::string& install, const std::string& archive)
{
  QuietUi ui;
  MemoryRegistry registry;
  UpdateContext context;
  context.installDir = install;
  context.registry = &registry;
  UpdateDriver driver(context, ui, install + "/Launcher.ini", install + "/VerCtrl.ini");
  return driver.CheckArchiveTargets(archive, kUpdateStage, nullptr) == 0 &&
         driver.ApplyArchiveStage(archive, kUpdateStage, nullptr) == kUpdateApplied;
}

void BM_ApplyArchiveToAnEmptyInstallation(benchmark::State& state)
{
  const std::string& archive = Work().Archive(int(state.range(0)));
  std::string install;
  Timed(state, "apply-empty", [&] { install = Work().FreshInstallation(); }, [&] { return ApplyUpdate(install, archive); });
}
BENCHMARK(BM_ApplyArchiveToAnEmptyInstallation)->Arg(5000)->Arg(10000)->Arg(20000)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ApplyArchiveOverTheInstalledFiles(benchmark::State& state)
{
  const std::string& archive = Work().Archive(int(state.range(0)));
  const std::string install = Work().FreshInstallation();
  ApplyUpdate(install, archive);
  Timed(state, "apply-over", [] { ::sync(); }, [&] { return ApplyUpdate(install, archive); });
}
BENCHMARK(BM_ApplyArchiveOverTheInstalledFiles)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The anchors: the same folders and files, the same content, written with std::ofstream.
void BM_WriteTheSameFilesWithOfstream(benchmark::State& state)
{
  const int n = int(state.range(0));
  std::string install;
  Timed(state, "ofstream", [&] { install = Work().FreshInstallation(); }, [&] { return WriteWithOfstream(install, n); });
}
BENCHMARK(BM_WriteTheSameFilesWithOfstream)->Arg(5000)->Arg(10000)->Arg(20000)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OverwriteTheSameFilesWithOfstream(benchmark::State& state)
{
  const int n = int(state.range(0));
  const std::string install = Work().FreshInstallation();
  WriteWithOfstream(install, n);
  Timed(state, "ofstream-over", [] { ::sync(); }, [&] { return WriteWithOfstream(install, n); });
}
BENCHMARK(BM_OverwriteTheSameFilesWithOfstream)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void PrintRatios()
{
  std::printf("\nlauncher: applying a signed archive beside plain std::ofstream of the same files\n");
  for (const int n : {5000, 10000, 20000}) {
    const auto apply = g_seconds.find("apply-empty/" + std::to_string(n));
    const auto anchor = g_seconds.find("ofstream/" + std::to_string(n));
    if (apply == g_seconds.end() || anchor == g_seconds.end())
      continue;
    std::printf("  %6d entries: apply %.3f s (%.1f us per entry), std::ofstream %.3f s, ratio %.2f\n", n,
                apply->second, apply->second * 1e6 / n, anchor->second, apply->second / anchor->second);
  }
  const auto over = g_seconds.find("apply-over/20000");
  const auto overAnchor = g_seconds.find("ofstream-over/20000");
  if (over != g_seconds.end() && overAnchor != g_seconds.end())
    std::printf("  %6d entries over the installed files: apply %.3f s, std::ofstream %.3f s, ratio %.2f\n", 20000,
                over->second, overAnchor->second, over->second / overAnchor->second);
}

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatios();
  return 0;
}
