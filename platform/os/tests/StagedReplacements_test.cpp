/*
 * Exercises replacing many files as one batch: Stage writes new content beside its target, and
 * Commit puts all of it in place and returns one result per staged file, in stage order. Until
 * then the targets keep their old content, and Discard or destruction drops the batch. The tests
 * compare file contents, the count of leftover new files and the steps reported to the observer.
 * The fixture supplies a fresh folder tree for each test.
 */
#include "platform/os/StagedReplacements.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file that can't be opened reads as an empty string, so a missing target fails the comparison
// with "old" or "new" instead of throwing.
std::string ReadStagedText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A root with three folders held open, each with a few old files.
class StagedReplacementsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the XXXXXX in place, so root may be taken from pattern only after the
        // call.
        std::string pattern = (fs::temp_directory_path() / "staged-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        for (int f = 0; f < 3; ++f) {
            fs::create_directories(root / Folder(f));
            // O_PATH gives a descriptor that can serve as the base for openat or renameat but
            // can't itself be read or fsynced. The index in folders matches Folder(f).
            folders.emplace_back(::open((root / Folder(f)).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            ASSERT_TRUE(folders.back().Valid());
            for (int i = 0; i < 10; ++i)
                std::ofstream(root / Folder(f) / Name(i)) << "old";
        }
    }
    void TearDown() override
    {
        // With the error_code overload a failed removal doesn't throw out of TearDown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    static std::string Folder(int f) { return "d" + std::to_string(f); }
    static std::string Name(int i) { return "f" + std::to_string(i); }

    // Files of the tree whose names show a new file that was never put in place.
    int LeftoverNewFiles() const
    {
        // rfind with position 0 can match only at the start of the name, so ".~x" adds 1 and "f0"
        // adds 0.
        int n = 0;
        for (const auto& e : fs::recursive_directory_iterator(root))
            n += e.path().filename().string().rfind(".~", 0) == 0;
        return n;
    }

    fs::path root;
    std::vector<UniqueFd> folders;
};

TEST_F(StagedReplacementsTest, NoTargetIsRenamedBeforeAllDataIsSyncedAndFoldersAreSyncedLast)
{
    StagedReplacements staged;
    std::vector<std::pair<StagedReplacements::Step, std::string>> steps;
    // Set before the first Stage so that no step is missed. The vector is filled without a lock,
    // so the observer must not be called from two threads at once.
    staged.observer = [&](StagedReplacements::Step step, const std::string& name) { steps.emplace_back(step, name); };
    // Enough files for the renames to run on several threads; old and new targets mixed.
    constexpr int kFiles = 900;
    // Each i gives a distinct name, which lets the order check below use the name alone as its
    // key. Only f0 to f9 exist beforehand, so 10 targets are replaced and 890 are created.
    for (int i = 0; i < kFiles; ++i)
        ASSERT_EQ(staged.Stage(folders[i % 3].Get(), Name(i), "new", 3), 0);
    EXPECT_EQ(staged.Count(), size_t(kFiles));
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(ReadStagedText(root / Folder(f) / Name(f)), "old") << "nothing is in place before the commit";

    const std::vector<int> results = staged.Commit();
    ASSERT_EQ(results.size(), size_t(kFiles));
    for (int r : results)
        EXPECT_EQ(r, 0);
    for (int i = 0; i < kFiles; ++i)
        EXPECT_EQ(ReadStagedText(root / Folder(i % 3) / Name(i)), "new") << i;
    EXPECT_EQ(LeftoverNewFiles(), 0);
    EXPECT_EQ(staged.Count(), 0u);

    // Every step of every file in order, and each step of the batch wholly after the one before.
    using Step = StagedReplacements::Step;
    // With 900 files reporting each step once, Written spans positions 0 to 899 and DataSynced 900
    // to 1799.
    std::map<Step, std::pair<size_t, size_t>> span;   // first and last position of each step
    std::map<std::string, Step> last;
    for (size_t at = 0; at < steps.size(); ++at) {
        const auto [step, name] = steps[at];
        // try_emplace leaves an existing entry alone, so the first position stays while the second
        // moves on with each report.
        auto [it, fresh] = span.try_emplace(step, at, at);
        it->second.second = at;
        // Written must be a file's first report, and any later step must follow its direct
        // predecessor. This relies on the enumerators being consecutive in the order Written,
        // DataSynced, Renamed, FolderSynced, and it also rejects a step reported twice.
        const auto before = last.find(name);
        if (step == Step::Written)
            EXPECT_TRUE(before == last.end()) << name;
        else
            ASSERT_TRUE(before != last.end() && int(before->second) == int(step) - 1) << name;
        last[name] = step;
    }
    ASSERT_EQ(span.size(), 4u);
    // Renaming before the data is synced could leave a target with incomplete content after a
    // crash. The folders come last because syncing them is what makes the renames themselves
    // durable.
    EXPECT_LT(span[Step::Written].second, span[Step::DataSynced].first);
    EXPECT_LT(span[Step::DataSynced].second, span[Step::Renamed].first);
    EXPECT_LT(span[Step::Renamed].second, span[Step::FolderSynced].first);
    for (const auto& [name, step] : last)
        EXPECT_EQ(step, Step::FolderSynced) << name;
}

// Covers both ways to drop a batch: leaving the scope without Commit, and Discard. One target
// exists and the other doesn't, so the old content must survive and "fresh" must not appear.
TEST_F(StagedReplacementsTest, WhatIsNotCommittedLeavesTheTargetsAndNoNewFile)
{
    {
        StagedReplacements staged;
        ASSERT_EQ(staged.Stage(folders[0].Get(), Name(0), "new", 3), 0);
        ASSERT_EQ(staged.Stage(folders[1].Get(), "fresh", "new", 3), 0);
        EXPECT_EQ(LeftoverNewFiles(), 2);
    }
    EXPECT_EQ(ReadStagedText(root / Folder(0) / Name(0)), "old");
    EXPECT_FALSE(fs::exists(root / Folder(1) / "fresh"));
    EXPECT_EQ(LeftoverNewFiles(), 0);

    StagedReplacements staged;
    ASSERT_EQ(staged.Stage(folders[0].Get(), Name(0), "new", 3), 0);
    staged.Discard();
    // After Discard the batch is empty, so Commit has no file to report on.
    EXPECT_TRUE(staged.Commit().empty());
    EXPECT_EQ(ReadStagedText(root / Folder(0) / Name(0)), "old");
    EXPECT_EQ(LeftoverNewFiles(), 0);
}

TEST_F(StagedReplacementsTest, TheLastStageOfATargetWinsAsIfEachWereWrittenInTurn)
{
    StagedReplacements staged;
    ASSERT_EQ(staged.Stage(folders[0].Get(), Name(0), "first", 5), 0);
    ASSERT_EQ(staged.Stage(folders[1].Get(), Name(0), "other", 5), 0);
    // The same folder reached through another descriptor is the same target.
    UniqueFd again(::open((root / Folder(0)).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_EQ(staged.Stage(again.Get(), Name(0), "second", 6), 0);
    // The superseded first stage still has its own entry, so three stages give three results
    // although only two targets change.
    EXPECT_EQ(staged.Commit(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(ReadStagedText(root / Folder(0) / Name(0)), "second");
    EXPECT_EQ(ReadStagedText(root / Folder(1) / Name(0)), "other");
    EXPECT_EQ(LeftoverNewFiles(), 0);
}

TEST_F(StagedReplacementsTest, ARenameThatFailsLeavesItsTargetAndNoNewFileAndTheOthersApply)
{
    StagedReplacements staged;
    ASSERT_EQ(staged.Stage(folders[0].Get(), "becomes-a-folder", "new", 3), 0);
    // Staged after the entry that will fail, to show that Commit carries on past a failure.
    ASSERT_EQ(staged.Stage(folders[0].Get(), Name(1), "new", 3), 0);
    // A folder that is not empty appears where the file is to go.
    fs::create_directories(root / Folder(0) / "becomes-a-folder" / "inner");
    const std::vector<int> results = staged.Commit();
    ASSERT_EQ(results.size(), 2u);
    // Only a nonzero code is required, since the error a rename reports for a folder in the way
    // isn't the point here.
    EXPECT_NE(results[0], 0);
    EXPECT_EQ(results[1], 0);
    EXPECT_TRUE(fs::is_directory(root / Folder(0) / "becomes-a-folder" / "inner"));
    EXPECT_EQ(ReadStagedText(root / Folder(0) / Name(1)), "new");
    EXPECT_EQ(LeftoverNewFiles(), 0);
}

TEST_F(StagedReplacementsTest, AStageThatFailsKeepsWhatWasStagedBefore)
{
    StagedReplacements staged;
    ASSERT_EQ(staged.Stage(folders[0].Get(), Name(0), "new", 3), 0);
    fs::create_directories(root / Folder(0) / "adir");
    // Here the folder is already there at staging time, so Stage itself refuses. The refused file
    // adds neither to Count nor to the results of Commit.
    EXPECT_EQ(staged.Stage(folders[0].Get(), "adir", "x", 1), EISDIR);
    EXPECT_EQ(staged.Count(), 1u);
    EXPECT_EQ(staged.Commit(), std::vector<int>{0});
    EXPECT_EQ(ReadStagedText(root / Folder(0) / Name(0)), "new");
    EXPECT_EQ(LeftoverNewFiles(), 0);
}

} // namespace
