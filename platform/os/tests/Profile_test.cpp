#include "platform/os/Profile.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "profile_test_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    std::string Make(const std::string& name, const std::string& content) const
    {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    static std::string Slurp(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static std::string Read(const std::string& path, const char* section, const char* key, const char* def = "")
    {
        char buffer[256];
        const uint32_t n = GetPrivateProfileStringA(section, key, def, buffer, sizeof buffer, path.c_str());
        return std::string(buffer, n);
    }

    // A double-NUL list as its items.
    template <typename Char>
    static std::vector<std::basic_string<Char>> Items(const Char* buffer, uint32_t length)
    {
        std::vector<std::basic_string<Char>> items;
        for (uint32_t pos = 0; pos < length;) {
            std::basic_string<Char> item(buffer + pos);
            pos += static_cast<uint32_t>(item.size()) + 1;
            items.push_back(item);
        }
        return items;
    }

    size_t FilesInDir() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }

    fs::path dir_;
};

const char* const kSample = "; settings\n"
                            "orphan=before any section\n"
                            "[Main]\n"
                            "  Name  =  Value with blanks   \n"
                            "Quoted=\"  keep inner blanks  \"\n"
                            "Single='x'\n"
                            "Mismatched=\"abc'\n"
                            "Lone=\"\n"
                            "Empty=\n"
                            "Dup=first\n"
                            "dup=second\n"
                            ";Commented=1\n"
                            "   ; Indented=1\n"
                            "no equals sign here\n"
                            "Eq=a=b\n"
                            "\t Tabbed\t=\tt \t\n"
                            "[ Other ]\n"
                            "key=o\n"
                            "[MAIN]\n"
                            "Late=merged\n"
                            "Dup=third\n"
                            "[Группа]\n"
                            "Ключ=значение\n";

struct ReadCase {
    const char* section;
    const char* key;
    const char* def;
    std::string expected;
};

TEST_F(ProfileTest, ReadsValuesWithTheWindowsRules)
{
    const std::string path = Make("sample.ini", kSample);
    const ReadCase cases[] = {
        {"Main", "Name", "d", "Value with blanks"},
        {"main", "NAME", "d", "Value with blanks"},
        {"MAIN", "name", "d", "Value with blanks"},
        {"Main", "Quoted", "d", "  keep inner blanks  "},
        {"Main", "Single", "d", "x"},
        {"Main", "Mismatched", "d", "\"abc'"},
        {"Main", "Lone", "d", "\""},
        {"Main", "Empty", "d", ""},
        {"Main", "Dup", "d", "first"},
        {"Main", "Commented", "d", "d"},
        {"Main", "Indented", "d", "d"},
        {"Main", "no equals sign here", "d", "d"},
        {"Main", "Eq", "d", "a=b"},
        {"Main", "Tabbed", "d", "t"},
        {"Main", "Late", "d", "merged"},
        {"Main", "orphan", "d", "d"},
        {"other", "KEY", "d", "o"},
        {"Main", "Missing", "default  \t", "default"},
        {"Missing", "Name", "  lead kept", "  lead kept"},
        {"Main", "Missing", nullptr, ""},
        {"группа", "КЛЮЧ", "d", "значение"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(path, c.section, c.key, c.def), c.expected) << c.section << " / " << c.key;
}

TEST_F(ProfileTest, MissingFileReadsAsDefaults)
{
    const std::string path = Path("absent.ini");
    EXPECT_EQ(Read(path, "A", "k", "def"), "def");
    EXPECT_EQ(GetPrivateProfileIntA("A", "k", -3, path.c_str()), -3);
    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(GetPrivateProfileSectionA("A", buffer, sizeof buffer, path.c_str()), 0u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(GetPrivateProfileString("A"s, "k"s, "d"s, Path("dir-does-not-exist/x.ini")), "d");
}

struct TruncationCase {
    uint32_t size;
    std::string expected;
    uint32_t returned;
};

TEST_F(ProfileTest, CutsAValueThatDoesNotFitAndReturnsSizeMinusOne)
{
    const std::string path = Make("t.ini", "[A]\nk=abcdef\n");
    const TruncationCase cases[] = {
        {1, "", 0}, {2, "a", 1}, {3, "ab", 2}, {6, "abcde", 5}, {7, "abcdef", 6}, {20, "abcdef", 6},
    };
    for (const auto& c : cases) {
        std::vector<char> buffer(c.size + 1, 'X');
        EXPECT_EQ(GetPrivateProfileStringA("A", "k", "", buffer.data(), c.size, path.c_str()), c.returned) << c.size;
        EXPECT_EQ(std::string(buffer.data()), c.expected) << c.size;
        EXPECT_EQ(buffer[c.size], 'X') << "wrote past the buffer, size " << c.size;
    }
}

TEST_F(ProfileTest, WideFormsCountAndCutInUtf16Units)
{
    const std::string path = Make("w.ini", "[Язык]\nКод=Русский\n");
    const std::u16string file(path.begin(), path.end());
    char16_t buffer[5] = {u'X', u'X', u'X', u'X', u'X'};
    EXPECT_EQ(GetPrivateProfileStringW(u"язык", u"код", u"", buffer, 4, file.c_str()), 3u);
    EXPECT_EQ(std::u16string(buffer), u"Рус");
    EXPECT_EQ(buffer[4], u'X');
    EXPECT_EQ(GetPrivateProfileString(u"ЯЗЫК"s, u"КОД"s, u""s, file), u"Русский");
}

TEST_F(ProfileTest, ListsSectionsKeysAndLinesAsDoubleNulLists)
{
    const std::string path = Make("l.ini", "[A]\nk1 = \"v 1\" \nK1=dup\nk2=2\n[b]\nx=1\n[a]\nk3=3\n");
    char buffer[128];
    uint32_t n = GetPrivateProfileSectionA("a", buffer, sizeof buffer, path.c_str());
    EXPECT_EQ(Items(buffer, n), (std::vector<std::string>{"k1=\"v 1\"", "K1=dup", "k2=2", "k3=3"}));
    EXPECT_EQ(buffer[n], '\0');
    EXPECT_EQ(buffer[n - 1], '\0');

    n = GetPrivateProfileStringA(nullptr, "ignored", "", buffer, sizeof buffer, path.c_str());
    EXPECT_EQ(Items(buffer, n), (std::vector<std::string>{"A", "b"}));
    n = GetPrivateProfileSectionNamesA(buffer, sizeof buffer, path.c_str());
    EXPECT_EQ(Items(buffer, n), (std::vector<std::string>{"A", "b"}));
    n = GetPrivateProfileStringA("A", nullptr, "", buffer, sizeof buffer, path.c_str());
    EXPECT_EQ(Items(buffer, n), (std::vector<std::string>{"k1", "k2", "k3"}));

    EXPECT_EQ(GetPrivateProfileSectionLines("A", path), (std::vector<std::string>{"k1=\"v 1\"", "K1=dup", "k2=2", "k3=3"}));
    EXPECT_EQ(GetPrivateProfileKeyNames("A", path), (std::vector<std::string>{"k1", "k2", "k3"}));
    EXPECT_EQ(GetPrivateProfileSectionNames(path), (std::vector<std::string>{"A", "b"}));

    char16_t wide[64];
    const std::u16string file(path.begin(), path.end());
    n = GetPrivateProfileSectionW(u"B", wide, 64, file.c_str());
    EXPECT_EQ(Items(wide, n), (std::vector<std::u16string>{u"x=1"}));
}

struct ListCutCase {
    uint32_t size;
    std::string expected;  // the buffer's start: items, NULs
    uint32_t returned;
};

TEST_F(ProfileTest, CutsAListThatDoesNotFitAndEndsItInTwoNuls)
{
    const std::string path = Make("l.ini", "[a]\n[bb]\n[ccc]\n");
    const ListCutCase cases[] = {
        {11, "a\0bb\0ccc\0\0"s, 9}, {10, "a\0bb\0ccc\0\0"s, 9}, {9, "a\0bb\0cc\0\0"s, 7},
        {6, "a\0bb\0\0"s, 4},       {5, "a\0b\0\0"s, 3},           {2, "\0\0"s, 0},
    };
    for (const auto& c : cases) {
        std::vector<char> buffer(c.size + 1, 'X');
        const uint32_t n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer.data(), c.size, path.c_str());
        EXPECT_EQ(n, c.returned) << c.size;
        EXPECT_EQ(std::string(buffer.data(), c.expected.size()), c.expected) << c.size;
        EXPECT_EQ(buffer[c.size], 'X') << "wrote past the buffer, size " << c.size;
    }
}

struct IntCase {
    const char* value;
    int expected;
};

TEST_F(ProfileTest, ReadsSignedDecimalIntegers)
{
    const IntCase cases[] = {
        {"42", 42},   {"-17", -17},         {"  +8", 8},           {"12abc", 12},
        {"abc", 0},   {"\"-5\"", -5},       {"0", 0},              {"99999999999", INT_MAX},
        {"-2147483648", INT_MIN}, {"-99999999999", INT_MIN}, {"2147483647", INT_MAX}, {"- 3", 0},
    };
    std::string content = "[N]\nempty=\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        content += "k" + std::to_string(i) + "=" + cases[i].value + "\n";
    const std::string path = Make("n.ini", content);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(GetPrivateProfileIntA("n", ("K" + std::to_string(i)).c_str(), 77, path.c_str()), cases[i].expected)
            << cases[i].value;
    EXPECT_EQ(GetPrivateProfileIntA("N", "empty", 77, path.c_str()), 77);
    EXPECT_EQ(GetPrivateProfileIntA("N", "absent", -77, path.c_str()), -77);
    EXPECT_EQ(GetPrivateProfileInt("N", "k1", 0, path), -17);
}

struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

TEST_F(ProfileTest, WritesChangeOnlyTheLinesConcerned)
{
    const WriteCase cases[] = {
        {"replace keeps comments and order", "; c\n[A]\n; note\nk=1\nz=2\n", "A", "k", "9",
         "; c\n[A]\n; note\nk=9\nz=2\n"},
        {"key keeps its spelling", "[A]\n  Key = 1 \n", "a", "KEY", "2", "[A]\nKey=2\n"},
        {"first duplicate is replaced", "[A]\nk=1\nK=2\n", "A", "k", "3", "[A]\nk=3\nK=2\n"},
        {"new key ends the section's block", "[A]\nk=1\n\n[B]\nx=1\n", "A", "n", "5", "[A]\nk=1\nn=5\n\n[B]\nx=1\n"},
        {"new key into the first block", "[A]\nk=1\n[B]\n[a]\nm=1\n", "A", "n", "5", "[A]\nk=1\nn=5\n[B]\n[a]\nm=1\n"},
        {"new section at the end", "[A]\nk=1", "B", "x", "1", "[A]\nk=1\n[B]\nx=1\n"},
        {"last line gains a line end", "[A]\nk=1", "A", "n", "2", "[A]\nk=1\nn=2\n"},
        {"line ends of the file kept", "[A]\r\nk=1\r\n", "A", "n", "2", "[A]\r\nk=1\r\nn=2\r\n"},
        {"value kept verbatim", "[A]\n", "A", "k", " \"q\" ", "[A]\nk= \"q\" \n"},
        {"empty value", "[A]\nk=1\n", "A", "k", "", "[A]\nk=\n"},
        {"delete every occurrence of a key", "[A]\nk=1\nz=3\n[a]\nK=2\n", "A", "k", nullptr, "[A]\nz=3\n[a]\n"},
        {"delete key of another section untouched", "[A]\nk=1\n[B]\nk=2\n", "B", "k", nullptr, "[A]\nk=1\n[B]\n"},
        {"delete section with its comments and blocks", "[A]\nk=1\n;c\n\n[B]\nx=1\n[a]\nm=2\n", "A", nullptr, nullptr,
         "[B]\nx=1\n"},
        {"missing file is created", "", "A", "k", "v", "[A]\nk=v\n"},
        {"UTF-8 mark kept", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "2", "\xEF\xBB\xBF[A]\nk=2\n"},
    };
    for (const auto& c : cases) {
        const std::string path = Path("w.ini");
        fs::remove(path);
        if (!c.before.empty())
            Make("w.ini", c.before);
        EXPECT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, path.c_str())) << c.name;
        EXPECT_EQ(Slurp(path), c.after) << c.name;
        EXPECT_EQ(FilesInDir(), 1u) << c.name << ": a temporary file was left behind";
    }
}

TEST_F(ProfileTest, WrittenValuesReadBack)
{
    const std::string path = Path("rw.ini");
    ASSERT_TRUE(WritePrivateProfileString("Time"s, "Delta"s, "-120"s, path));
    ASSERT_TRUE(WritePrivateProfileString(u"Login"s, u"Name1"s, u"Фирма"s, std::u16string(path.begin(), path.end())));
    EXPECT_EQ(GetPrivateProfileInt("time", "delta", 0, path.c_str()), -120);
    EXPECT_EQ(GetPrivateProfileString("LOGIN"s, "name1"s, ""s, path), "Фирма");
    ASSERT_TRUE(DeletePrivateProfileKey("Time", "Delta", path));
    EXPECT_EQ(GetPrivateProfileInt("Time", "Delta", 5, path.c_str()), 5);
    ASSERT_TRUE(DeletePrivateProfileSection("login", path));
    EXPECT_TRUE(GetPrivateProfileSectionNames(path) == std::vector<std::string>{"Time"});
}

TEST_F(ProfileTest, ABatchOfWritesLandsInOneReplacementOrNotAtAll)
{
    const std::string path = Make("batch.ini", "; kept\n[RUS:STRINGTABLE]\nIDS_A=A ru\n[ENG:STRINGTABLE]\nIDS_A=old\nIDS_GONE=x\n");
    const std::vector<PrivateProfileWrite> writes = {
        {"ENG:STRINGTABLE", "IDS_A", "new"},
        {"ENG:STRINGTABLE", "IDS_B", "added"},
        {"ENG:STRINGTABLE", "IDS_GONE", std::nullopt},
        {"ENG:IDD_LOGIN", "CAPTION", "Login"},
        {"Old", std::nullopt, std::nullopt},
    };
    ASSERT_TRUE(WritePrivateProfileStrings(writes, path));
    EXPECT_EQ(Slurp(path), "; kept\n[RUS:STRINGTABLE]\nIDS_A=A ru\n[ENG:STRINGTABLE]\nIDS_A=new\nIDS_B=added\n"
                           "[ENG:IDD_LOGIN]\nCAPTION=Login\n");
    EXPECT_EQ(GetPrivateProfileString("eng:stringtable"s, "ids_b"s, ""s, path), "added");

    const std::string before = Slurp(path);
    EXPECT_FALSE(WritePrivateProfileStrings({{"ENG:STRINGTABLE", "IDS_C", "c"}, {"ENG:STRINGTABLE", "IDS_D", "1\n[X]"}},
                                            path));
    EXPECT_EQ(Slurp(path), before) << "one refused write refuses the batch";
    EXPECT_TRUE(WritePrivateProfileStrings({}, Path("none.ini")));
    EXPECT_FALSE(fs::exists(Path("none.ini")));
}

TEST_F(ProfileTest, DeletingWhatIsAbsentLeavesTheFileAlone)
{
    const std::string path = Make("d.ini", "[A]\nk=1\n");
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    EXPECT_TRUE(WritePrivateProfileStringA("A", "absent", nullptr, path.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("Absent", nullptr, nullptr, path.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("A", "k", "1", path.c_str()));
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_FALSE(fs::exists(Path("d2.ini")));
    EXPECT_TRUE(WritePrivateProfileStringA("A", "k", nullptr, Path("d2.ini").c_str()));
    EXPECT_FALSE(fs::exists(Path("d2.ini")));
}

struct RefusedCase {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
};

TEST_F(ProfileTest, RefusesNamesAndValuesThatWouldMakeLinesOfTheirOwn)
{
    const std::string content = "[A]\nk=1\n";
    const std::string path = Make("r.ini", content);
    const RefusedCase cases[] = {
        {"line break in value", "A", "k", "1\n[Admin]\nRights=all"},
        {"carriage return in value", "A", "k", "1\rx=2"},
        {"line break in key", "A", "k\nz", "1"},
        {"'=' in key", "A", "a=b", "1"},
        {"key that is a section", "A", "[B]", "1"},
        {"key that is a comment", "A", ";k", "1"},
        {"empty key", "A", " ", "1"},
        {"']' in section", "A]x", "k", "1"},
        {"line break in section", "A\nB", "k", "1"},
        {"empty section", "", "k", "1"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, c.value, path.c_str())) << c.name;
        EXPECT_EQ(Slurp(path), content) << c.name;
    }
    EXPECT_FALSE(WritePrivateProfileString("A"s, "k"s, "a\0b"s, path));
    EXPECT_EQ(Slurp(path), content);
}

TEST_F(ProfileTest, WriteFailsWithoutTouchingAnythingWhenTheFileCannotBeReplaced)
{
    // Failures that hold for root as well.
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "v", Path("no-such-dir/x.ini").c_str()));
    EXPECT_FALSE(fs::exists(Path("no-such-dir")));

    fs::create_directory(Path("adir.ini"));
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "v", Path("adir.ini").c_str()));
    EXPECT_TRUE(fs::is_directory(Path("adir.ini")));
    EXPECT_TRUE(fs::is_empty(Path("adir.ini")));

    // The disk "fills up" in the middle of the new content: the old file stays whole.
    std::string content = "[A]\nk=1\n";
    const std::string path = Make("full.ini", content);
    struct sigaction ignore {}, old{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &old), 0);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WritePrivateProfileStringA("A", "big", std::string(200, 'x').c_str(), path.c_str());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(Slurp(path), content);
    EXPECT_EQ(Read(path, "A", "big", "none"), "none");
    EXPECT_EQ(FilesInDir(), 2u) << "a temporary file was left behind";
}

TEST_F(ProfileTest, WriteToAReadOnlyFileFailsForAnOrdinaryUser)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    const std::string content = "[A]\nk=1\n";
    const std::string path = Make("ro.ini", content);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "2", path.c_str()));
    EXPECT_EQ(Slurp(path), content);
}

TEST_F(ProfileTest, WriteKeepsTheFilesModeAndGoesThroughASymbolicLink)
{
    const std::string path = Make("real.ini", "[A]\nk=1\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(path, Path("link.ini"));
    ASSERT_TRUE(WritePrivateProfileStringA("A", "k", "2", Path("link.ini").c_str()));
    EXPECT_TRUE(fs::is_symlink(Path("link.ini")));
    EXPECT_EQ(Slurp(path), "[A]\nk=2\n");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

std::string Utf16Le(const std::u16string& text)
{
    std::string out = "\xFF\xFE";
    for (const char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

TEST_F(ProfileTest, ReadsAUtf16FileAndKeepsItUtf16WhenWriting)
{
    const std::string path = Make("u16.ini", Utf16Le(u"; комментарий\r\n[LANG]\r\nCode = 'RUS'\r\nИмя=Значение\r\n"));
    const std::u16string file(path.begin(), path.end());
    EXPECT_EQ(Read(path, "lang", "code"), "RUS");
    EXPECT_EQ(Read(path, "LANG", "имя"), "Значение");
    char16_t buffer[32];
    const uint32_t n = GetPrivateProfileStringW(u"Lang", u"ИМЯ", u"", buffer, 32, file.c_str());
    EXPECT_EQ(std::u16string(buffer, n), u"Значение");

    ASSERT_TRUE(WritePrivateProfileStringW(u"LANG", u"Code", u"ENG", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Новый", "Ключ", "Да", path.c_str()));
    EXPECT_EQ(Slurp(path),
              Utf16Le(u"; комментарий\r\n[LANG]\r\nCode=ENG\r\nИмя=Значение\r\n[Новый]\r\nКлюч=Да\r\n"));
    EXPECT_EQ(Read(path, "новый", "ключ"), "Да");
}

TEST_F(ProfileTest, ConcurrentWritersOfDifferentKeysLoseNothing)
{
    const std::string path = Make("mt.ini", "[Shared]\nseed=1\n");
    constexpr int kThreads = 8;
    constexpr int kKeys = 12;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < kKeys; ++k) {
                const std::string key = "t" + std::to_string(t) + "k" + std::to_string(k);
                if (!WritePrivateProfileStringA(k % 2 ? "Shared" : ("Own" + std::to_string(t)).c_str(), key.c_str(),
                                                std::to_string(t * 100 + k).c_str(), path.c_str()))
                    ++failures[t];
                // Readers run beside the writers.
                (void)GetPrivateProfileIntA("Shared", "seed", 0, path.c_str());
            }
        });
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[t], 0);
        for (int k = 0; k < kKeys; ++k) {
            const std::string key = "t" + std::to_string(t) + "k" + std::to_string(k);
            EXPECT_EQ(GetPrivateProfileInt(k % 2 ? "Shared"s : "Own" + std::to_string(t), key, -1, path), t * 100 + k)
                << key;
        }
    }
    EXPECT_EQ(GetPrivateProfileIntA("Shared", "seed", 0, path.c_str()), 1);
}

TEST_F(ProfileTest, ReadsTheFileAgainWhenItChangesOnDisk)
{
    const std::string path = Make("c.ini", "[A]\nk=old\n");
    EXPECT_EQ(Read(path, "A", "k"), "old");
    // Rewritten in place by another program.
    Make("c.ini", "[A]\nk=newer\n");
    EXPECT_EQ(Read(path, "A", "k"), "newer");
    // Replaced by another file of the same size.
    Make("c2.ini", "[A]\nk=other\n");
    fs::rename(Path("c2.ini"), path);
    EXPECT_EQ(Read(path, "A", "k"), "other");
    // Removed.
    fs::remove(path);
    EXPECT_EQ(Read(path, "A", "k", "gone"), "gone");
}

} // namespace
