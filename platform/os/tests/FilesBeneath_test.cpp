/*
 * Exercises opening, making and removing directories below a root descriptor, and replacing files
 * there, on a real temporary tree. The fixture builds a root with links in it and a second folder
 * outside that must stay untouched. The directory tests run twice, once for each way of walking a
 * path, while the replacement tests run once on the plain fixture. Results are checked through
 * ordinary path calls, independently of the functions under test.
 */
#include "platform/os/FilesBeneath.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string MakeTempDir()
{
    // mkdtemp overwrites the six X in place, hence the writable data(). The path is made canonical
    // because the temporary folder may itself be reached through a link. An empty result means
    // failure, which SetUp asserts on.
    std::string pattern = (fs::temp_directory_path() / "files-beneath-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return {};
    return fs::canonical(pattern).string();
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A root with folders, links and a file in it, and a folder outside that nothing may reach.
class ReplaceFileAtTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = MakeTempDir();
        outside = MakeTempDir();
        ASSERT_FALSE(root.empty());
        ASSERT_FALSE(outside.empty());
        fs::create_directories(root + "/a/b");
        fs::create_symlink(outside, root + "/out");
        fs::create_symlink(root + "/a/b", root + "/a/in");
        WriteText(root + "/file", "file");
        // An O_PATH descriptor serves as a starting point for relative opens but cannot be used to
        // read the folder's contents.
        rootFd.Reset(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(rootFd.Valid());
    }
    void TearDown() override
    {
        // The choice of walk outlives the fixture object, so it is put back for the tests that
        // follow.
        UseStepByStepWalkForTesting(false);
        std::error_code ec;
        // The overload with an error code does not throw, so a failed removal cannot stop the
        // second one.
        fs::remove_all(root, ec);
        fs::remove_all(outside, ec);
    }
    bool OutsideEmpty() const { return fs::is_empty(outside); }

    std::string root, outside;
    UniqueFd rootFd;
};

// The same, run once with openat2 and once walking one component at a time.
class FilesBeneathTest : public ReplaceFileAtTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        UseStepByStepWalkForTesting(GetParam());
        ReplaceFileAtTest::SetUp();
    }
};

TEST_P(FilesBeneathTest, OpensOnlyDirectoriesBelowTheRootAndNeverThroughALink)
{
    // The empty path opens the root itself. Dot components, doubled slashes and a leading or
    // trailing slash are refused as malformed, even where the path would stay inside, as "a/../a"
    // does.
    struct Case {
        const char* relative;
        int error;   // 0: opens
    } cases[] = {
        {"", 0},
        {"a", 0},
        {"a/b", 0},
        {"out", ELOOP},
        {"out/x", ELOOP},
        {"a/in", ELOOP},   // a link that stays inside is not followed either
        {"missing", ENOENT},
        {"a/missing/deeper", ENOENT},
        {"file", ENOTDIR},
        {"../x", EINVAL},
        {"a/../a", EINVAL},
        {"./a", EINVAL},
        {"a//b", EINVAL},
        {"/a", EINVAL},
        {"a/", EINVAL},
    };
    for (const Case& c : cases) {
        // Cleared so that a value left by the previous case cannot satisfy the check.
        errno = 0;
        const UniqueFd fd = OpenDirectoryBeneath(rootFd.Get(), c.relative);
        EXPECT_EQ(fd.Valid(), c.error == 0) << c.relative;
        if (c.error != 0) {
            // A link met on the way may read as "not a directory" as well.
            if (c.error == ELOOP)
                EXPECT_TRUE(errno == ELOOP || errno == ENOTDIR) << c.relative << ": " << errno;
            else
                EXPECT_EQ(errno, c.error) << c.relative;
        }
    }
}

TEST_P(FilesBeneathTest, MakesMissingDirectoriesAndRemovesExactlyThose)
{
    CreatedDirectories created;
    const UniqueFd fd = OpenDirectoryBeneath(rootFd.Get(), "a/b/new1/new2", &created);
    ASSERT_TRUE(fd.Valid());
    // Only what the call made is listed, outermost first; a and b existed before. Removal has to
    // go from the back, as a directory must be empty to be removed.
    EXPECT_EQ(created.paths, (std::vector<std::string>{"a/b/new1", "a/b/new1/new2"}));
    EXPECT_TRUE(fs::is_directory(root + "/a/b/new1/new2"));
    RemoveCreatedDirectories(rootFd.Get(), created);
    EXPECT_FALSE(fs::exists(root + "/a/b/new1"));
    EXPECT_TRUE(fs::is_directory(root + "/a/b"));
    // The list is emptied, so using it a second time would remove nothing.
    EXPECT_TRUE(created.paths.empty());

    CreatedDirectories none;
    EXPECT_TRUE(OpenDirectoryBeneath(rootFd.Get(), "a/b", &none).Valid());
    EXPECT_TRUE(none.paths.empty());

    // Nothing is made through a link or past a file.
    CreatedDirectories refused;
    EXPECT_FALSE(OpenDirectoryBeneath(rootFd.Get(), "out/new", &refused).Valid());
    EXPECT_FALSE(OpenDirectoryBeneath(rootFd.Get(), "file/new", &refused).Valid());
    // One list serves both refused calls, so an entry left by either would show here.
    EXPECT_TRUE(refused.paths.empty());
    EXPECT_TRUE(OutsideEmpty());

    // A directory that is no longer empty stays.
    CreatedDirectories kept;
    // The call makes both k1 and k2. The file then put into k1 must keep that folder, while the
    // empty k2 still goes.
    ASSERT_TRUE(OpenDirectoryBeneath(rootFd.Get(), "k1/k2", &kept).Valid());
    WriteText(root + "/k1/other", "x");
    RemoveCreatedDirectories(rootFd.Get(), kept);
    EXPECT_FALSE(fs::exists(root + "/k1/k2"));
    EXPECT_TRUE(fs::exists(root + "/k1/other"));
}

INSTANTIATE_TEST_SUITE_P(Walks, FilesBeneathTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Names the two runs in the test output; false is the walk with
                             // openat2.
                             return info.param ? "StepByStep" : "Openat2";
                         });

TEST_F(ReplaceFileAtTest, AHardLinkToAFileOutsideKeepsItsContent)
{
    WriteText(outside + "/victim", "safe");
    // Both names now share one inode, so writing into the existing file would change the one
    // outside too. Only a new file put in place of the name leaves it alone.
    ASSERT_EQ(::link((outside + "/victim").c_str(), (root + "/app").c_str()), 0);
    EXPECT_EQ(ReplaceFileAt(rootFd.Get(), "app", "new", 3), 0);
    EXPECT_EQ(ReadText(root + "/app"), "new");
    EXPECT_EQ(ReadText(outside + "/victim"), "safe");
}

TEST_F(ReplaceFileAtTest, ALinkIsReplacedNotWrittenThrough)
{
    WriteText(outside + "/victim", "safe");
    fs::create_symlink(outside + "/victim", root + "/app");
    EXPECT_EQ(ReplaceFileAt(rootFd.Get(), "app", "new", 3), 0);
    // Reading the new text back would also succeed through a link, so the kind of the entry is
    // checked separately.
    EXPECT_FALSE(fs::is_symlink(root + "/app"));
    EXPECT_EQ(ReadText(root + "/app"), "new");
    EXPECT_EQ(ReadText(outside + "/victim"), "safe");
}

TEST_F(ReplaceFileAtTest, KeepsTheOldFilesPermissionsAndSetsTheWriteTime)
{
    WriteText(root + "/prog", "old");
    ASSERT_EQ(::chmod((root + "/prog").c_str(), 0750), 0);
    ReplaceOptions options;
    options.writeTime = 1600000000;
    // No mode is set here, so 0750 has to come from the old file. The next call has no old file
    // and takes its mode from the options.
    ASSERT_EQ(ReplaceFileAt(rootFd.Get(), "prog", "new", 3, options), 0);
    struct stat st {};
    ASSERT_EQ(::stat((root + "/prog").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);
    EXPECT_EQ(st.st_mtime, 1600000000);

    options.mode = 0640;
    // Zero bytes are valid content and leave an empty file.
    ASSERT_EQ(ReplaceFileAt(rootFd.Get(), "fresh", "", 0, options), 0);
    ASSERT_EQ(::stat((root + "/fresh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(st.st_size, 0);
}

TEST_F(ReplaceFileAtTest, AFailedReplaceLeavesTheOldStateAndNoTemporaryFile)
{
    fs::create_directories(root + "/adir/inside");
    EXPECT_EQ(ReplaceFileAt(rootFd.Get(), "adir", "x", 1), EISDIR);
    EXPECT_TRUE(fs::is_directory(root + "/adir/inside"));
    // 300 characters exceed the usual limit of 255 for a file name, so the call has to fail
    // without leaving anything behind.
    EXPECT_NE(ReplaceFileAt(rootFd.Get(), std::string(300, 'x'), "x", 1), 0);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root))
        names.push_back(e.path().filename().string());
    // Directory order is unspecified, hence the sort. The list holds the fixture's three entries
    // and adir; a leftover temporary file would appear as a fifth.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "adir", "file", "out"}));
    EXPECT_EQ(ReadText(root + "/file"), "file");
}

} // namespace
