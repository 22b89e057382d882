/*
 * Checks the functions that read and write INI settings files in the manner of the Windows profile
 * functions, in 8-bit (UTF-8) and wide (UTF-16) forms. Each test works in a temporary folder: it
 * puts a file there byte by byte, calls the functions, and compares either the results or the
 * bytes on disk. Later tests cover batches of writes, which have to replace the file in one step,
 * seen by other readers, by threads and after a killed process. The last ones cover read scopes,
 * in which a thread keeps what it has read until the scope ends or our own code writes.
 */
#include "platform/os/Profile.h"

#include "platform/os/CodePage.h"
#include "platform/os/ProfileReadScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Gives each test an empty folder and removes it afterwards. Since the folder starts empty, a test
// can count its files to find temporaries that a write left behind.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in this string with a unique ending, so the string is
        // the folder's real name only after the call.
        std::string pattern = (fs::temp_directory_path() / "profile_test_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Creates the file or overwrites it in place, keeping the same inode. The stream is closed at
    // the end of its statement, so the bytes are in the file on return. Several tests use this on
    // an existing file to play another program that edits the settings.
    std::string Make(const std::string& name, const std::string& content) const
    {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Reads the raw bytes without the profile functions, so line ends, marks and NULs can be
    // compared exactly. A missing file gives an empty string.
    static std::string Slurp(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Reads through the 8-bit form and builds the string from the returned count. A value longer
    // than 255 bytes would come back cut, so tests with long values should not use this.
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
        // The length counts the items with their own NULs but not the last NUL of the list. For
        // k1, NUL, k2, NUL it is 6, and the position goes 0, 3, 6 and stops. An empty list has
        // length 0 and gives no items.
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

// Nearly every line stands for one reading rule, and ReadsValuesWithTheWindowsRules looks them up
// one by one. The section Main comes back as MAIN after another section, with a third Dup, to
// check that both blocks count as one section and the first key still wins.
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

// Some years of settings: a comment, then sections Wnd0.. of keys Col0.. all "0", lines ending in eol.
std::string WindowSettings(int sections, int keys, const std::string& eol)
{
    // The comment in front gives later checks a first line that no write may lose. For example,
    // 200 sections of 20 keys make 4000 key lines.
    std::string text = "; kept comment" + eol;
    for (int s = 0; s < sections; ++s) {
        text += "[Wnd" + std::to_string(s) + "]" + eol;
        for (int k = 0; k < keys; ++k)
            text += "Col" + std::to_string(k) + "=0" + eol;
    }
    return text;
}

// One lookup and its result. A null default is allowed and reads as an empty string.
struct ReadCase {
    const char* section;
    const char* key;
    const char* def;
    std::string expected;
};

TEST_F(ProfileTest, ReadsValuesWithTheWindowsRules)
{
    const std::string path = Make("sample.ini", kSample);
    // Quotes come off only as a matching pair around the value, so Mismatched and Lone keep theirs
    // while Quoted keeps its inner blanks. Lines before the first section belong to none, which
    // makes orphan unknown. A default loses its trailing blanks but keeps its leading ones. Names
    // are compared without case in Cyrillic as well.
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
    // The buffer starts full, so the NUL found in it afterwards was written by the call.
    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(GetPrivateProfileSectionA("A", buffer, sizeof buffer, path.c_str()), 0u);
    EXPECT_EQ(buffer[0], '\0');
    // A missing folder is treated like a missing file: the default comes back.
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
    // The value has six characters and needs seven with its NUL. A buffer of 6 therefore gets five
    // characters and returns 5, while 7 is the first size that holds it all and returns 6.
    const TruncationCase cases[] = {
        {1, "", 0}, {2, "a", 1}, {3, "ab", 2}, {6, "abcde", 5}, {7, "abcdef", 6}, {20, "abcdef", 6},
    };
    for (const auto& c : cases) {
        // One character more than the call is told about, as a guard: it has to stay X.
        std::vector<char> buffer(c.size + 1, 'X');
        EXPECT_EQ(GetPrivateProfileStringA("A", "k", "", buffer.data(), c.size, path.c_str()), c.returned) << c.size;
        EXPECT_EQ(std::string(buffer.data()), c.expected) << c.size;
        EXPECT_EQ(buffer[c.size], 'X') << "wrote past the buffer, size " << c.size;
    }
}

TEST_F(ProfileTest, WideFormsCountAndCutInUtf16Units)
{
    const std::string path = Make("w.ini", "[Язык]\nКод=Русский\n");
    // Widens the path one byte to one unit, which is correct as long as the path is plain ASCII.
    const std::u16string file(path.begin(), path.end());
    char16_t buffer[5] = {u'X', u'X', u'X', u'X', u'X'};
    // The size of 4 counts UTF-16 units: three letters and the NUL. In UTF-8 the same three
    // letters take six bytes, so counting bytes would cut elsewhere.
    EXPECT_EQ(GetPrivateProfileStringW(u"язык", u"код", u"", buffer, 4, file.c_str()), 3u);
    EXPECT_EQ(std::u16string(buffer), u"Рус");
    EXPECT_EQ(buffer[4], u'X');
    EXPECT_EQ(GetPrivateProfileString(u"ЯЗЫК"s, u"КОД"s, u""s, file), u"Русский");
}

TEST_F(ProfileTest, ListsSectionsKeysAndLinesAsDoubleNulLists)
{
    // Section A comes in two blocks and has a key twice in different case, which separates the
    // calls: the section call gives every line, the key list names each key once.
    const std::string path = Make("l.ini", "[A]\nk1 = \"v 1\" \nK1=dup\nk2=2\n[b]\nx=1\n[a]\nk3=3\n");
    char buffer[128];
    uint32_t n = GetPrivateProfileSectionA("a", buffer, sizeof buffer, path.c_str());
    EXPECT_EQ(Items(buffer, n), (std::vector<std::string>{"k1=\"v 1\"", "K1=dup", "k2=2", "k3=3"}));
    // The returned count ends just after the last item's own NUL, so the positions on both sides
    // of it have to be NUL.
    EXPECT_EQ(buffer[n], '\0');
    EXPECT_EQ(buffer[n - 1], '\0');

    // A null section asks for the list of sections, and the key is then ignored. A null key,
    // further down, asks for the keys of the section.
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
    // The size of 64 is in characters, not bytes, and section B is found under its lower-case
    // name.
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
    // The three names with their NULs take 9 characters, 10 with the final NUL. Size 11 returns 9.
    // Size 10 holds all of it too but returns 8, size minus 2, as a cut list does. Size 5 keeps
    // three characters, a, NUL, b, followed by two NULs.
    const ListCutCase cases[] = {
        {11, "a\0bb\0ccc\0\0"s, 9}, {10, "a\0bb\0ccc\0\0"s, 8}, {9, "a\0bb\0cc\0\0"s, 7},
        {6, "a\0bb\0\0"s, 4},       {5, "a\0b\0\0"s, 3},           {2, "\0\0"s, 0},
    };
    for (const auto& c : cases) {
        std::vector<char> buffer(c.size + 1, 'X');
        const uint32_t n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer.data(), c.size, path.c_str());
        EXPECT_EQ(n, c.returned) << c.size;
        // Compared by length, since a comparison that stops at the first NUL would see only the
        // first name.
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
    // Reading stops at the first character that is no digit, so 12abc gives 12 and abc gives 0. A
    // sign has to touch its digits, which is why "- 3" gives 0. Quotes come off before the number
    // is read, and values outside the int range stop at its ends.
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
    // A key with an empty value gives the default, unlike one with text that is no number, which
    // gives 0.
    EXPECT_EQ(GetPrivateProfileIntA("N", "empty", 77, path.c_str()), 77);
    EXPECT_EQ(GetPrivateProfileIntA("N", "absent", -77, path.c_str()), -77);
    EXPECT_EQ(GetPrivateProfileInt("N", "k1", 0, path), -17);
}

// ---- the Windows functions' published behaviour, through both forms -----------------------------

enum class Call { Value, Section, Names, Int };

// One call with its expected result, run in both character forms by RunWindowsCase. All texts are
// UTF-8 here and are converted for the wide form. For Int cases the size and the returned count
// are not used.
struct WindowsCase {
    const char* what;
    const char* file;
    Call call;
    const char* section;   // null: the section list (Value)
    const char* key;       // null: the key list (Value)
    const char* def;       // the default; for Int a number
    uint32_t size;         // the buffer's size in characters
    std::string expected;  // the buffer's first characters, NULs included; for Int the number
    uint32_t returned;     // kWhole: the expected text's length without its final NUL
};

// Stands for a length that differs between the forms and so cannot be written into the table.
// Seven Cyrillic letters return 14 in UTF-8 and 7 in UTF-16.
constexpr uint32_t kWhole = UINT32_MAX;

// Holds the awkward lines: a key with an empty name, a line without an equals sign, a comment that
// looks like a key, a section without a name, and a section that returns under another case with
// one more key.
const char* const kKeys = "; comment before the sections\n"
                          "[Sec]\n"
                          " = empty key's value \n"
                          "k=v\n"
                          "  a line without equals  \n"
                          ";k2=commented\n"
                          "\n"
                          "  spaced  =  \"quoted\"  \n"
                          "single='x'\n"
                          "lone=\"\n"
                          "Dup=1\n"
                          "dup=2\n"
                          "[Other]\n"
                          "x=1\n"
                          "[]\n"
                          "nameless=1\n"
                          "[SEC]\n"
                          "late=3\n";
const char* const kCut = "[a]\n[bb]\n[ccc]\n[S]\nk1=x\nk22=y\n[T]\nv=abc\n";
// The first three values lie just outside or far beyond 32 bits: wrap is 2 to the power of 32 plus
// 1, which would turn into 1 if it wrapped, and low is one below the smallest int.
const char* const kInts = "[N]\nbig=99999999999\nwrap=4294967297\nlow=-2147483649\nmax=2147483647\nmin=-2147483648\n"
                          "hex=0x1F\nlead=  42abc\nplus=+7\nsigns=+-7\nq=\"-5\"\nempty=\nblank=   \nfrac=3.9\n"
                          "zero=-0\nword=abc\n";
// Letters outside ASCII, to show that case is ignored for them too and that lengths follow the
// character form.
const char* const kWide = "[Язык]\nКод = Русский\n";

// The expected strings carry the s suffix because they contain NULs, at which a plain literal
// would end. A buffer of size 0 gets nothing, of size 1 a single NUL, and a list of size 2 just
// its two NULs. A cut list keeps size minus 2 characters and then two NULs: size 7 keeps a, NUL,
// bb, NUL, so three NULs stand at the end.
const WindowsCase kWindowsCases[] = {
    // Values: trimmed, quotes stripped, first duplicate, duplicate sections read as one.
    {"value", kKeys, Call::Value, "Sec", "k", "d", 64, "v\0"s, kWhole},
    {"section and key ignore case", kKeys, Call::Value, "sEC", "K", "d", 64, "v\0"s, kWhole},
    {"empty key", kKeys, Call::Value, "Sec", "", "d", 64, "empty key's value\0"s, kWhole},
    {"blank key is the empty key", kKeys, Call::Value, "Sec", "  ", "d", 64, "empty key's value\0"s, kWhole},
    {"line without '=' is no key", kKeys, Call::Value, "Sec", "a line without equals", "d", 64, "d\0"s, kWhole},
    {"comment is no key", kKeys, Call::Value, "Sec", ";k2", "d", 64, "d\0"s, kWhole},
    {"blanks and quotes", kKeys, Call::Value, "Sec", "spaced", "d", 64, "quoted\0"s, kWhole},
    {"single quotes", kKeys, Call::Value, "Sec", "single", "d", 64, "x\0"s, kWhole},
    {"a lone quote stays", kKeys, Call::Value, "Sec", "lone", "d", 64, "\"\0"s, kWhole},
    {"first duplicate wins", kKeys, Call::Value, "Sec", "DUP", "d", 64, "1\0"s, kWhole},
    {"repeated section is one", kKeys, Call::Value, "Sec", "late", "d", 64, "3\0"s, kWhole},
    {"a comment before the sections is nothing", kKeys, Call::Value, "", "; comment before the sections", "d", 64,
     "d\0"s, kWhole},
    {"missing key: the default without trailing blanks", kKeys, Call::Value, "Sec", "none", " dflt \t ", 64,
     " dflt\0"s, kWhole},
    {"null default", kKeys, Call::Value, "Sec", "none", nullptr, 64, "\0"s, 0},
    {"letters beyond ASCII", kWide, Call::Value, "язык", "КОД", "d", 64, "Русский\0"s, kWhole},
    // Values cut to size - 1.
    {"value, size 0", kCut, Call::Value, "T", "v", "d", 0, ""s, 0},
    {"value, size 1", kCut, Call::Value, "T", "v", "d", 1, "\0"s, 0},
    {"value, size 2", kCut, Call::Value, "T", "v", "d", 2, "a\0"s, 1},
    {"value, size 3", kCut, Call::Value, "T", "v", "d", 3, "ab\0"s, 2},
    {"value, size 4", kCut, Call::Value, "T", "v", "d", 4, "abc\0"s, 3},
    {"default, size 3", kCut, Call::Value, "T", "none", "dflt", 3, "df\0"s, 2},
    // Name lists: an empty name left out; cut to size - 2 when the final NUL and one more do not fit.
    {"key names", kKeys, Call::Value, "Sec", nullptr, "d", 64, "k\0spaced\0single\0lone\0Dup\0late\0\0"s, kWhole},
    {"section names", kKeys, Call::Names, nullptr, nullptr, nullptr, 64, "Sec\0Other\0\0"s, kWhole},
    {"section names by a null section", kKeys, Call::Value, nullptr, "k", "d", 64, "Sec\0Other\0\0"s, kWhole},
    {"keys of a missing section", kKeys, Call::Value, "None", nullptr, "d", 64, "\0\0"s, 0},
    {"names, size 0", kCut, Call::Names, nullptr, nullptr, nullptr, 0, ""s, 0},
    {"names, size 1", kCut, Call::Names, nullptr, nullptr, nullptr, 1, "\0"s, 0},
    {"names, size 2", kCut, Call::Names, nullptr, nullptr, nullptr, 2, "\0\0"s, 0},
    {"names, size 3", kCut, Call::Names, nullptr, nullptr, nullptr, 3, "a\0\0"s, 1},
    {"names cut inside a name", kCut, Call::Names, nullptr, nullptr, nullptr, 9, "a\0bb\0cc\0\0"s, 7},
    {"names cut after a name", kCut, Call::Names, nullptr, nullptr, nullptr, 7, "a\0bb\0\0\0"s, 5},
    {"names filling the buffer exactly", kCut, Call::Names, nullptr, nullptr, nullptr, 14,
     "a\0bb\0ccc\0S\0T\0\0"s, 12},
    {"names with room to spare", kCut, Call::Names, nullptr, nullptr, nullptr, 15, "a\0bb\0ccc\0S\0T\0\0"s, 13},
    {"keys, size 2", kCut, Call::Value, "S", nullptr, "d", 2, "\0\0"s, 0},
    {"keys, size 3", kCut, Call::Value, "S", nullptr, "d", 3, "k\0\0"s, 1},
    {"keys filling the buffer exactly", kCut, Call::Value, "S", nullptr, "d", 8, "k1\0k22\0\0"s, 6},
    {"keys with room to spare", kCut, Call::Value, "S", nullptr, "d", 9, "k1\0k22\0\0"s, 7},
    // A whole section: every line as written, lines without '=' and the empty key included.
    {"section", kKeys, Call::Section, "sec", nullptr, nullptr, 128,
     "=empty key's value\0k=v\0a line without equals\0spaced=\"quoted\"\0single='x'\0lone=\"\0Dup=1\0dup=2\0"
     "late=3\0\0"s,
     kWhole},
    {"missing section", kKeys, Call::Section, "None", nullptr, nullptr, 8, "\0\0"s, 0},
    {"section, size 0", kCut, Call::Section, "S", nullptr, nullptr, 0, ""s, 0},
    {"section, size 1", kCut, Call::Section, "S", nullptr, nullptr, 1, "\0"s, 0},
    {"section, size 2", kCut, Call::Section, "S", nullptr, nullptr, 2, "\0\0"s, 0},
    {"section, size 3", kCut, Call::Section, "S", nullptr, nullptr, 3, "k\0\0"s, 1},
    {"section cut after a line", kCut, Call::Section, "S", nullptr, nullptr, 7, "k1=x\0\0\0"s, 5},
    {"section filling the buffer exactly", kCut, Call::Section, "S", nullptr, nullptr, 12, "k1=x\0k22=y\0\0"s, 10},
    {"section with room to spare", kCut, Call::Section, "S", nullptr, nullptr, 13, "k1=x\0k22=y\0\0"s, 11},
    // Integers: blanks, a sign and the digits up to the first other character; beyond 32 bits
    // they saturate (Windows wraps); an empty value gives the default.
    {"int beyond 32 bits", kInts, Call::Int, "N", "big", "77", 0, "2147483647", 0},
    {"int that Windows would wrap", kInts, Call::Int, "N", "wrap", "77", 0, "2147483647", 0},
    {"int below 32 bits", kInts, Call::Int, "N", "low", "77", 0, "-2147483648", 0},
    {"largest int", kInts, Call::Int, "N", "max", "77", 0, "2147483647", 0},
    {"smallest int", kInts, Call::Int, "N", "min", "77", 0, "-2147483648", 0},
    {"no hexadecimal", kInts, Call::Int, "N", "hex", "77", 0, "0", 0},
    {"digits up to the first other character", kInts, Call::Int, "N", "lead", "77", 0, "42", 0},
    {"plus sign", kInts, Call::Int, "N", "plus", "77", 0, "7", 0},
    {"two signs", kInts, Call::Int, "N", "signs", "77", 0, "0", 0},
    {"quoted int", kInts, Call::Int, "N", "q", "77", 0, "-5", 0},
    {"empty int", kInts, Call::Int, "N", "empty", "77", 0, "77", 0},
    {"blank int", kInts, Call::Int, "N", "blank", "77", 0, "77", 0},
    {"fraction", kInts, Call::Int, "N", "frac", "77", 0, "3", 0},
    {"minus zero", kInts, Call::Int, "N", "zero", "77", 0, "0", 0},
    {"no digits", kInts, Call::Int, "N", "word", "77", 0, "0", 0},
    {"missing int", kInts, Call::Int, "N", "none", "-77", 0, "-77", 0},
};

// The UTF-8 text in the form's characters.
template <typename Char>
std::basic_string<Char> InForm(std::string_view text)
{
    // The two branches return different types, so the choice has to be made at compile time.
    // Because the text comes with its length, NULs inside expected lists survive the conversion.
    if constexpr (sizeof(Char) == 1)
        return std::string(text);
    else
        return Utf8ToUtf16(text);
}

// Runs one table row through the 8-bit or the wide functions. It converts the row's texts, calls
// the function the row names, and compares the count, the buffer's start and the guard character
// behind the buffer.
template <typename Char>
void RunWindowsCase(const WindowsCase& c, const std::string& path)
{
    using Text = std::basic_string<Char>;
    const Text file = InForm<Char>(path);
    // The optionals own the converted texts for the whole function, and the pointers below lead
    // into them. An absent text has to stay a null pointer, since null asks for a list while an
    // empty string is a real name.
    const std::optional<Text> section = c.section ? std::optional<Text>(InForm<Char>(c.section)) : std::nullopt;
    const std::optional<Text> key = c.key ? std::optional<Text>(InForm<Char>(c.key)) : std::nullopt;
    const std::optional<Text> def = c.def ? std::optional<Text>(InForm<Char>(c.def)) : std::nullopt;
    const Char* s = section ? section->c_str() : nullptr;
    const Char* k = key ? key->c_str() : nullptr;
    const Char* d = def ? def->c_str() : nullptr;
    const char* form = sizeof(Char) == 1 ? " (8-bit)" : " (wide)";

    if (c.call == Call::Int) {
        int result = 0;
        if constexpr (sizeof(Char) == 1)
            result = GetPrivateProfileIntA(s, k, std::atoi(c.def), file.c_str());
        else
            result = GetPrivateProfileIntW(s, k, std::atoi(c.def), file.c_str());
        // The number is compared as text because the table keeps the expected result of each call
        // in one string field.
        EXPECT_EQ(std::to_string(result), c.expected) << c.what << form;
        return;
    }
    // This character is in none of the expected texts, so finding it shows a place the call did
    // not write.
    constexpr Char kUntouched = static_cast<Char>('#');
    // The element past the stated size is the guard, and it also means the vector is not empty
    // when the size is 0.
    std::vector<Char> buffer(c.size + 1, kUntouched);
    uint32_t n = 0;
    if constexpr (sizeof(Char) == 1) {
        switch (c.call) {
        case Call::Value: n = GetPrivateProfileStringA(s, k, d, buffer.data(), c.size, file.c_str()); break;
        case Call::Section: n = GetPrivateProfileSectionA(s, buffer.data(), c.size, file.c_str()); break;
        default: n = GetPrivateProfileSectionNamesA(buffer.data(), c.size, file.c_str()); break;
        }
    } else {
        switch (c.call) {
        case Call::Value: n = GetPrivateProfileStringW(s, k, d, buffer.data(), c.size, file.c_str()); break;
        case Call::Section: n = GetPrivateProfileSectionW(s, buffer.data(), c.size, file.c_str()); break;
        default: n = GetPrivateProfileSectionNamesW(buffer.data(), c.size, file.c_str()); break;
        }
    }
    const Text expected = InForm<Char>(c.expected);
    // The expected text ends in one NUL that the functions do not count. A value v with its NUL
    // gives 1, and a list keeps the NUL of its last item in the count. The size is taken after
    // conversion, so it is right for either form.
    const uint32_t returned = c.returned == kWhole ? static_cast<uint32_t>(expected.size()) - 1 : c.returned;
    EXPECT_EQ(n, returned) << c.what << form;
    EXPECT_TRUE(Text(buffer.data(), expected.size()) == expected) << c.what << form;
    EXPECT_EQ(buffer[c.size], kUntouched) << c.what << form << ": wrote past the buffer";
}

TEST_F(ProfileTest, BehavesAsTheWindowsFunctionsInBothForms)
{
    std::vector<std::string> paths;
    for (const auto& c : kWindowsCases) {
        // The name comes from a hash of the content, so rows with the same text share one file,
        // which is written only for the first of them.
        const std::string path = Path(std::to_string(std::hash<std::string_view>{}(c.file)) + ".ini");
        if (!fs::exists(path))
            Make(fs::path(path).filename().string(), c.file);
        RunWindowsCase<char>(c, path);
        RunWindowsCase<char16_t>(c, path);
    }
}

// One write with the file before and after it. A null value deletes the key, a null key the whole
// section, and an empty "before" means that the file does not exist.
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
    // A changed line is written anew as key=value: the key keeps its old spelling, but the blanks
    // around it go. A new key follows the last line of the section's first block, ahead of the
    // blank line that separates the sections. Deleting a key removes all its duplicates in every
    // block, whereas replacing changes only the first. Deleting a section takes its comments and
    // blank lines along.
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
        {"empty key is a key", "[A]\n = 1\nk=1\n", "A", "", "2", "[A]\n=2\nk=1\n"},
        {"empty key deleted", "[A]\n=1\nk=1\n", "A", " ", nullptr, "[A]\nk=1\n"},
    };
    for (const auto& c : cases) {
        const std::string path = Path("w.ini");
        // Each case starts without the file of the one before; otherwise the case that creates a
        // missing file would find one.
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
    // The wide form writes into a file the 8-bit form has created, and the text is read back
    // through the 8-bit form below.
    ASSERT_TRUE(WritePrivateProfileString(u"Login"s, u"Name1"s, u"Фирма"s, std::u16string(path.begin(), path.end())));
    EXPECT_EQ(GetPrivateProfileInt("time", "delta", 0, path.c_str()), -120);
    EXPECT_EQ(GetPrivateProfileString("LOGIN"s, "name1"s, ""s, path), "Фирма");
    ASSERT_TRUE(DeletePrivateProfileKey("Time", "Delta", path));
    EXPECT_EQ(GetPrivateProfileInt("Time", "Delta", 5, path.c_str()), 5);
    ASSERT_TRUE(DeletePrivateProfileSection("login", path));
    // Time has lost its only key but stays as an empty section, while login is gone altogether.
    EXPECT_TRUE(GetPrivateProfileSectionNames(path) == std::vector<std::string>{"Time"});
}

TEST_F(ProfileTest, ABatchOfWritesLandsInOneReplacementOrNotAtAll)
{
    const std::string path = Make("batch.ini", "; kept\n[RUS:STRINGTABLE]\nIDS_A=A ru\n[ENG:STRINGTABLE]\nIDS_A=old\nIDS_GONE=x\n");
    // Without a value an entry deletes its key, and without key and value its section. The section
    // Old does not exist, and deleting it must not make the batch fail.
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

    // The first write of the next batch is valid by itself. The second has a line break that would
    // begin a section of its own, and it has to keep the first from reaching the file.
    const std::string before = Slurp(path);
    EXPECT_FALSE(WritePrivateProfileStrings({{"ENG:STRINGTABLE", "IDS_C", "c"}, {"ENG:STRINGTABLE", "IDS_D", "1\n[X]"}},
                                            path));
    EXPECT_EQ(Slurp(path), before) << "one refused write refuses the batch";
    // An empty batch succeeds without creating the file.
    EXPECT_TRUE(WritePrivateProfileStrings({}, Path("none.ini")));
    EXPECT_FALSE(fs::exists(Path("none.ini")));
}

// How many times the file was put in place (renamed over) while `act` ran.
template <typename Act>
int Replacements(const std::string& path, Act act)
{
    // Watches the folder rather than the file, because a rename puts a new file under the name and
    // is reported to the folder as IN_MOVED_TO. The events queue up while the action runs and are
    // read afterwards. The descriptor does not block, so the read fails and ends the loop once the
    // queue is empty.
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_GE(::inotify_add_watch(fd, fs::path(path).parent_path().c_str(), IN_MOVED_TO), 0);
    act();
    int count = 0;
    // The records are read in place through a cast, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // Other names in the same folder are not counted.
            if (e->len > 0 && fs::path(path).filename() == e->name)
                ++count;
            // Records differ in length: the name follows the fixed part, and len gives its size
            // with padding.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    ::close(fd);
    return count;
}

struct BatchCase {
    const char* name;
    std::string before;
};

TEST_F(ProfileTest, ABatchReplacesTheFileOnceWithWhatTheWritesOneByOneWouldLeave)
{
    // The order of the entries matters. The key k of Main is written twice and the later value
    // stays, while a in Added is created and then deleted again, so that only b is left of that
    // section. Main is also addressed in lower case and must not become a second section.
    const std::vector<PrivateProfileWrite> writes = {
        {"Main", "k", "1"},          {"main", "New", "n"},      {"Second", "x", std::nullopt},
        {"Added", "a", "1"},         {"Added", "b", "2"},       {"Main", "k", "again"},
        {"Gone", std::nullopt, std::nullopt}, {"Второй", "Ключ", "значение"}, {"Added", "a", std::nullopt},
    };
    // The contents differ in what a rewrite could disturb: comments and blank lines, CRLF with an
    // unfinished last line, a section in two blocks, nothing at all, and UTF-16. The last is given
    // with its length, 24 bytes, because it contains NULs; its value is half of a surrogate pair.
    const BatchCase cases[] = {
        {"comments, blanks and order", "; head\n[Main]\n; note\nk=0\n\n[Second]\nx=1\n; tail\n[Gone]\ng=1\n"},
        {"CRLF and no last line end", "[Main]\r\nk=0\r\n[Second]\r\nx=1"},
        {"a section in two blocks", "[Main]\nk=0\n[Other]\no=1\n[MAIN]\nk=late\nNew=old\n"},
        {"empty", ""},
        {"UTF-16", std::string("\xFF\xFE[\0M\0a\0i\0n\0]\0\n\0k\0=\0\x3D\xD8\n\0", 24)},
    };
    for (const auto& c : cases) {
        const std::string batched = Make("batched.ini", c.before);
        const std::string single = Make("single.ini", c.before);
        // Makes the reference: the same writes, each a batch of one, on a copy of the same
        // content.
        for (const PrivateProfileWrite& w : writes)
            ASSERT_TRUE(WritePrivateProfileStrings({w}, single)) << c.name;
        // The many writes must put the file in place exactly once, so no reader can meet a state
        // between two of them.
        EXPECT_EQ(Replacements(batched, [&] { ASSERT_TRUE(WritePrivateProfileStrings(writes, batched)); }), 1)
            << c.name;
        EXPECT_EQ(Slurp(batched), Slurp(single)) << c.name;
        EXPECT_EQ(GetPrivateProfileString("main"s, "k"s, ""s, batched), "again") << c.name;
        EXPECT_EQ(GetPrivateProfileString("Added"s, "b"s, ""s, batched), "2") << c.name;
        EXPECT_EQ(GetPrivateProfileString("Второй"s, "ключ"s, ""s, batched), "значение") << c.name;
        // The two copies are the only files that may be in the folder.
        EXPECT_EQ(FilesInDir(), 2u) << c.name << ": a temporary file was left behind";
    }
    const std::string path = Make("kept.ini", "; head\n[Main]\n; note\nk=0\n\n[Second]\nx=1\n; tail\n[Gone]\ng=1\n");
    ASSERT_TRUE(WritePrivateProfileStrings(writes, path));
    // The result spelled out, so that the test does not rest only on comparing the two ways of
    // writing. New stands after k and before the blank line, Second keeps its header and comment
    // without its key, and the new sections follow at the end.
    EXPECT_EQ(Slurp(path), "; head\n[Main]\n; note\nk=again\nNew=n\n\n[Second]\n; tail\n[Added]\nb=2\n"
                           "[Второй]\nКлюч=значение\n");
}

TEST_F(ProfileTest, AWriteKeepsWhatAnotherProgramChangedSinceTheLastWrite)
{
    const std::string path = Make("shared.ini", "[A]\nk=1\n");
    ASSERT_TRUE(WritePrivateProfileStringA("A", "mine", "1", path.c_str()));
    // Rewritten in place, same size, then replaced by another file.
    Make("shared.ini", "[A]\nk=2\nmine=1\n");
    // The edit has the same length as the text our first write left, so size alone does not reveal
    // it. The write has to start from what is on disk now; from remembered text it would bring
    // back k=1.
    ASSERT_TRUE(WritePrivateProfileStringA("A", "second", "2", path.c_str()));
    EXPECT_EQ(Slurp(path), "[A]\nk=2\nmine=1\nsecond=2\n");
    Make("other.ini", "[B]\nx=1\n");
    fs::rename(Path("other.ini"), path);
    ASSERT_TRUE(WritePrivateProfileStringA("A", "third", "3", path.c_str()));
    // The file now under this name never had a section A, so the write adds one and revives none
    // of the earlier keys.
    EXPECT_EQ(Slurp(path), "[B]\nx=1\n[A]\nthird=3\n");
    fs::remove(path);
    ASSERT_TRUE(WritePrivateProfileStringA("A", "fourth", "4", path.c_str()));
    // After the removal the write starts from nothing, and only its own key is in the new file.
    EXPECT_EQ(Slurp(path), "[A]\nfourth=4\n");
}

TEST_F(ProfileTest, AProcessKilledWhileWritingLeavesOneWholeBatchOnDisk)
{
    // Some years of settings, so that a batch takes a while to write.
    const std::string text = WindowSettings(200, 20, "\n");
    const std::string path = Make("crash.ini", text);
    // A batch writes its run number into one key of every seventh section, 29 keys from Wnd0 to
    // Wnd196. Whole batches can be recognized by this: all 29 values have to agree.
    auto batch = [](int run) {
        std::vector<PrivateProfileWrite> writes;
        for (int s = 0; s < 200; s += 7)
            writes.push_back({"Wnd" + std::to_string(s), "Col" + std::to_string(s % 20), std::to_string(run)});
        return writes;
    };
    struct stat start {};
    ASSERT_EQ(::stat(path.c_str(), &start), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child writes batch after batch until it is killed. It leaves through _exit, so that
    // neither the test framework nor the fixture's removal of the folder runs a second time in the
    // child.
    if (child == 0) {
        for (int run = 1;; ++run)
            if (!WritePrivateProfileStrings(batch(run), path))
                ::_exit(1);
    }
    // Killed once it has replaced the file several times, most likely in the middle of a write.
    int replaced = 0;
    // Each replacement brings a new file under the name, so a change of inode number shows that a
    // batch has landed. Five are awaited, with a limit of 60 seconds.
    ino_t last = start.st_ino;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         replaced < 5 && std::chrono::steady_clock::now() < until;) {
        struct stat now {};
        if (::stat(path.c_str(), &now) == 0 && now.st_ino != last) {
            last = now.st_ino;
            ++replaced;
        }
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own: a batch failed";
    ASSERT_GE(replaced, 5);

    // Wnd0 tells which batch was the last to land. The same batch is then built again, and each of
    // its keys has to hold that run's number. A 0 would mean that the file is still the original.
    const std::string run = GetPrivateProfileString("Wnd0"s, "Col0"s, ""s, path);
    ASSERT_NE(run, "0");
    for (const PrivateProfileWrite& w : batch(std::stoi(run)))
        EXPECT_EQ(GetPrivateProfileString(w.section, *w.key, ""s, path), *w.value) << "a batch is on disk in part";
    // A search from the end that may only match at position 0 tests whether the text begins this
    // way.
    EXPECT_EQ(Slurp(path).rfind("; kept comment\n[Wnd0]\n", 0), 0u);
    EXPECT_EQ(GetPrivateProfileSectionNames(path).size(), 200u);
    // The bytes were written into an unnamed file: at most one named between its naming and its rename
    // (a kill there) is left, and the next start removes it.
    EXPECT_LE(FilesInDir(), 2u);
    RemoveStaleProfileTemporaries(path);
    EXPECT_EQ(FilesInDir(), 1u) << "a temporary file was left behind";
    // Writing has to work as before after the crash and the removal. The next line reads Col7 of
    // Wnd7, one of the 29 keys, with the new number 0.
    EXPECT_TRUE(WritePrivateProfileStrings(batch(0), path));
    EXPECT_EQ(GetPrivateProfileString("Wnd7"s, "Col7"s, ""s, path), "0");
}

TEST_F(ProfileTest, TheTemporaryFilesOfReplacementsByProcessesGoneAreRemovedAndNoOthers)
{
    const std::string path = Make("USER.ini", "[A]\nk=1\n");
    // A process that has ended: its number names no process now.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        ::_exit(0);
    // Waiting for the child also frees its number, since until then it would still exist as a
    // zombie.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone);
    const std::string mine = std::to_string(::getpid());
    // A temporary is named after its file, then .tmp, the writer's process id, an underscore and a
    // number. Only names that match in full, with the id of a process that is gone, may be
    // removed. The others each differ in one point.
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {"USER.ini.tmp" + dead + "_0", true},
        {"USER.ini.tmp" + dead + "_17", true},
        {"USER.ini.tmp" + mine + "_2", false},   // this process may be renaming it now
        {"USER.ini.tmp" + dead, false},          // not a name the writes give
        {"USER.ini.tmp" + dead + "_x", false},
        {"OTHER.ini.tmp" + dead + "_0", false},  // another file's
        {"USER.ini.bak", false},
    };
    for (const auto& c : cases)
        Make(c.name, "[A]\nk=2\n");
    // The result is the number of files removed, here the first two of the table.
    EXPECT_EQ(RemoveStaleProfileTemporaries(path), 2);
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(Path(c.name)), !c.removed) << c.name;
    EXPECT_EQ(Slurp(path), "[A]\nk=1\n");
}

// A reader of the file's bytes between writes (another program, or this one reading) finds the whole file
// of one write or of the next: every line kept, every key of a batch at the same run, never a part.
TEST_F(ProfileTest, AReaderBesideTheWritesSeesOneWholeFileOrTheNext)
{
    // CRLF line ends and a last line without one give each end of the file a form that a partial
    // or rewritten file would not show.
    const std::string text = WindowSettings(100, 10, "\r\n") + "; last line";
    const std::string path = Make("readers.ini", text);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int run = 1; run <= 60; ++run) {
            std::vector<PrivateProfileWrite> writes;
            // The batches touch the sections 0, 3, 6 up to 99. The single write goes to Wnd1,
            // which is not among them, so it cannot disturb the check that all batch keys hold the
            // same run.
            for (int s = 0; s < 100; s += 3)
                writes.push_back({"Wnd" + std::to_string(s), "Col" + std::to_string(s % 10), std::to_string(run)});
            // Single writes between the batches, each a replacement of its own.
            if (!WritePrivateProfileStrings(writes, path) ||
                !WritePrivateProfileStringA("Wnd1", "Col1", std::to_string(run).c_str(), path.c_str()))
                ADD_FAILURE() << "write " << run << " failed";
        }
        done = true;
    });
    int reads = 0;
    std::string torn;
    // Reads at least ten times even if the writer is done early.
    while (!done || reads < 10) {
        // A rename does not touch a file that is already open, so a read that began before it
        // still gets the whole older content.
        const std::string bytes = Slurp(path);
        ++reads;
        // One run in every key the batches write, and the file's first and last lines as they were.
        const auto value = [&](int s) {
            const std::string section = "[Wnd" + std::to_string(s) + "]\r\n";
            const std::string key = "Col" + std::to_string(s % 10) + "=";
            // Looks for the key only after its section's header, since other sections have keys of
            // the same name. A missing header or key gives a question mark.
            const size_t at = bytes.find(key, bytes.find(section));
            if (at == std::string::npos)
                return std::string("?");
            return bytes.substr(at + key.size(), bytes.find('\r', at) - at - key.size());
        };
        // The first section's value is the reference for the rest. The original content passes as
        // well, with 0 in every key.
        const std::string run = value(0);
        bool whole = bytes.rfind("; kept comment\r\n[Wnd0]\r\n", 0) == 0 && bytes.ends_with("\r\n; last line");
        for (int s = 3; s < 100 && whole; s += 3)
            whole = value(s) == run;
        if (!whole) {
            // The content is kept and checked after the join, because the writer thread has to be
            // joined before the test may leave.
            torn = bytes;
            break;
        }
    }
    writer.join();
    EXPECT_TRUE(torn.empty()) << "a reader found a file of no one write (" << torn.size() << " bytes)";
    EXPECT_EQ(GetPrivateProfileString("Wnd99"s, "Col9"s, ""s, path), "60");
    EXPECT_EQ(GetPrivateProfileString("Wnd1"s, "Col1"s, ""s, path), "60");
    EXPECT_EQ(GetPrivateProfileSectionNames(path).size(), 100u);
}

TEST_F(ProfileTest, DeletingWhatIsAbsentLeavesTheFileAlone)
{
    const std::string path = Make("d.ini", "[A]\nk=1\n");
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    EXPECT_TRUE(WritePrivateProfileStringA("A", "absent", nullptr, path.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("Absent", nullptr, nullptr, path.c_str()));
    // Writing the value that is already there counts as no change as well. The inode comparison
    // below covers all three calls: a replacement would have given the file a new number.
    EXPECT_TRUE(WritePrivateProfileStringA("A", "k", "1", path.c_str()));
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_FALSE(fs::exists(Path("d2.ini")));
    // Deleting from a missing file succeeds, since the key is absent either way, and the file must
    // not be created for it.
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
    // Each text would be read back as something else. The first value would add a section Admin
    // with a key Rights, a key a=b would come back as the key a with the value b=1, and ;k would
    // turn into a comment.
    const RefusedCase cases[] = {
        {"line break in value", "A", "k", "1\n[Admin]\nRights=all"},
        {"carriage return in value", "A", "k", "1\rx=2"},
        {"line break in key", "A", "k\nz", "1"},
        {"'=' in key", "A", "a=b", "1"},
        {"key that is a section", "A", "[B]", "1"},
        {"key that is a comment", "A", ";k", "1"},
        {"']' in section", "A]x", "k", "1"},
        {"line break in section", "A\nB", "k", "1"},
        {"empty section", "", "k", "1"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, c.value, path.c_str())) << c.name;
        EXPECT_EQ(Slurp(path), content) << c.name;
    }
    // A NUL inside a value can only be passed through the string form, as the pointer form ends at
    // the first one.
    EXPECT_FALSE(WritePrivateProfileString("A"s, "k"s, "a\0b"s, path));
    EXPECT_EQ(Slurp(path), content);
}

TEST_F(ProfileTest, WriteFailsWithoutTouchingAnythingWhenTheFileCannotBeReplaced)
{
    // Failures that hold for root as well.
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "v", Path("no-such-dir/x.ini").c_str()));
    EXPECT_FALSE(fs::exists(Path("no-such-dir")));

    fs::create_directory(Path("adir.ini"));
    // A folder stands where the file should be. The write has to fail and leave it as it is,
    // empty.
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "v", Path("adir.ini").c_str()));
    EXPECT_TRUE(fs::is_directory(Path("adir.ini")));
    EXPECT_TRUE(fs::is_empty(Path("adir.ini")));

    // The disk "fills up" in the middle of the new content: the old file stays whole.
    std::string content = "[A]\nk=1\n";
    const std::string path = Make("full.ini", content);
    struct sigaction ignore {}, old{};
    // Going beyond the file size limit normally ends the process with SIGXFSZ. With the signal
    // ignored, the write returns an error instead, which looks to the code like a full disk.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &old), 0);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // The new content would be 213 bytes: the old 8, then big= with 200 characters and a line end.
    // It passes the limit of 64 part of the way. Only the soft limit is lowered, so it can be
    // raised again without privileges.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is only stored here and checked once limit and signal are restored, because the
    // limit holds for the whole process, including output the test framework may write to a file.
    const bool written = WritePrivateProfileStringA("A", "big", std::string(200, 'x').c_str(), path.c_str());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(Slurp(path), content);
    EXPECT_EQ(Read(path, "A", "big", "none"), "none");
    // The two are the folder adir.ini and full.ini itself.
    EXPECT_EQ(FilesInDir(), 2u) << "a temporary file was left behind";
    // The failed write is in no later one.
    ASSERT_TRUE(WritePrivateProfileStringA("A", "k", "2", path.c_str()));
    EXPECT_EQ(Slurp(path), "[A]\nk=2\n");
}

TEST_F(ProfileTest, WriteToAReadOnlyFileFailsForAnOrdinaryUser)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    const std::string content = "[A]\nk=1\n";
    const std::string path = Make("ro.ini", content);
    // The folder stays writable, so a rename over the file would succeed. The refusal has to come
    // from the file's own permissions.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "2", path.c_str()));
    EXPECT_EQ(Slurp(path), content);
}

TEST_F(ProfileTest, WriteKeepsTheFilesModeAndGoesThroughASymbolicLink)
{
    const std::string path = Make("real.ini", "[A]\nk=1\n");
    // Mode 0640, unlikely to be what a new file gets by default. A replacement is a new file, so
    // the mode has to be carried over to it.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(path, Path("link.ini"));
    // Renaming over the link's own name would turn the link into a plain file and leave real.ini
    // old. The target has to be found first and replaced there.
    ASSERT_TRUE(WritePrivateProfileStringA("A", "k", "2", Path("link.ini").c_str()));
    EXPECT_TRUE(fs::is_symlink(Path("link.ini")));
    EXPECT_EQ(Slurp(path), "[A]\nk=2\n");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Encodes the text as a UTF-16 file: the byte order mark FF FE, then each unit with its low byte
// first, so that A, U+0041, becomes 41 00.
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
    // The 8-bit forms give UTF-8 whatever the file's own encoding is.
    EXPECT_EQ(Read(path, "lang", "code"), "RUS");
    EXPECT_EQ(Read(path, "LANG", "имя"), "Значение");
    char16_t buffer[32];
    const uint32_t n = GetPrivateProfileStringW(u"Lang", u"ИМЯ", u"", buffer, 32, file.c_str());
    EXPECT_EQ(std::u16string(buffer, n), u"Значение");

    ASSERT_TRUE(WritePrivateProfileStringW(u"LANG", u"Code", u"ENG", file.c_str()));
    // UTF-8 arguments have to be turned into the file's encoding, and the new section takes over
    // its CRLF line ends.
    ASSERT_TRUE(WritePrivateProfileStringA("Новый", "Ключ", "Да", path.c_str()));
    EXPECT_EQ(Slurp(path),
              Utf16Le(u"; комментарий\r\n[LANG]\r\nCode=ENG\r\nИмя=Значение\r\n[Новый]\r\nКлюч=Да\r\n"));
    EXPECT_EQ(Read(path, "новый", "ключ"), "Да");
}

// A write reads the whole file, changes it and replaces it. If two of them overlapped, the later
// replacement would drop the earlier one's key, so all 96 keys can only survive when the writes
// take turns.
TEST_F(ProfileTest, ConcurrentWritersOfDifferentKeysLoseNothing)
{
    const std::string path = Make("mt.ini", "[Shared]\nseed=1\n");
    constexpr int kThreads = 8;
    constexpr int kKeys = 12;
    std::vector<std::thread> threads;
    // Each thread counts in an element of its own, so the counters need no lock. They are read
    // after the join.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < kKeys; ++k) {
                const std::string key = "t" + std::to_string(t) + "k" + std::to_string(k);
                // Odd numbers go into the section all threads share, even ones into the thread's
                // own. The value t * 100 + k is different for each write, for example 305 for
                // thread 3 and key 5, so a mixed-up key would be noticed.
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

// Each read has to notice what happened to the file since the one before, even though our own
// functions had no part in the change.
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

// ---- settings paths that are no regular file -------------------------------------------------------

struct NotAFileCase {
    const char* what;
    std::string path;
    // The errno value the refused write has to leave behind.
    int error;
};

TEST_F(ProfileTest, RefusesADirectoryAFifoAndADeviceAtOnceWithoutHoldingUpOtherWrites)
{
    ASSERT_TRUE(fs::create_directory(Path("dir.ini")));
    ASSERT_EQ(::mkfifo(Path("fifo.ini").c_str(), 0600), 0);
    // The link checks that the kind of file is judged by the link's target and not by the link
    // itself.
    fs::create_symlink(Path("fifo.ini"), Path("link-to-fifo.ini"));
    const NotAFileCase cases[] = {
        {"directory", Path("dir.ini"), EISDIR},
        {"FIFO", Path("fifo.ini"), EINVAL},
        {"link to a FIFO", Path("link-to-fifo.ini"), EINVAL},
        {"device", "/dev/null", EINVAL},
    };
    const std::string other = Path("other.ini");
    for (const auto& c : cases) {
        // The refused write runs on a thread of its own; were it to wait on the FIFO, the write
        // of another file below would wait with it.
        auto refused = std::async(std::launch::async, [&c] {
            // errno belongs to the thread, so it has to be picked up here, right after the call,
            // and handed over with the result.
            const bool written = WritePrivateProfileStringA("A", "k", "v", c.path.c_str());
            return std::make_pair(written, errno);
        });
        auto elsewhere = std::async(std::launch::async, [&other, &c] {
            return WritePrivateProfileStringA("Other", c.what, "written", other.c_str());
        });
        // The waits have a limit, so a write that blocks is reported by the checks below.
        const bool refusedInTime = refused.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        const bool elsewhereInTime = elsewhere.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        if (!refusedInTime) {
            // Let a reader stuck on the FIFO go, so that the test ends.
            const int fd = ::open(Path("fifo.ini").c_str(), O_WRONLY | O_NONBLOCK);
            // Without a reader, this non-blocking open fails instead of waiting, and there is
            // nothing to close.
            if (fd >= 0)
                ::close(fd);
        }
        EXPECT_TRUE(refusedInTime) << c.what << ": the write waited";
        EXPECT_TRUE(elsewhereInTime) << c.what << ": another file's write waited on it";
        const auto [written, error] = refused.get();
        EXPECT_FALSE(written) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_TRUE(elsewhere.get()) << c.what;
        EXPECT_EQ(Read(other, "Other", c.what), "written") << c.what;
        EXPECT_EQ(Read(c.path, "A", "k", "none"), "none") << c.what << ": reading does not wait either";
    }
    // Replacing by rename could have put a plain file in the place of each of these, so their
    // kinds are checked again at the end.
    EXPECT_TRUE(fs::is_empty(Path("dir.ini")));
    EXPECT_TRUE(fs::is_fifo(Path("fifo.ini")));
    EXPECT_TRUE(fs::is_symlink(Path("link-to-fifo.ini")));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// ---- UTF-16 files: what a write does not touch keeps its bytes --------------------------------------

std::string Utf16LeUnits(const std::u16string& units)
{
    // The same byte order as Utf16Le but without the mark in front, so that pieces can be joined
    // and odd bytes added after them.
    std::string out;
    for (const char16_t c : units) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

TEST_F(ProfileTest, WriteToAUtf16FileKeepsEveryOtherLineByteForByte)
{
    // A lone high surrogate in a comment, a lone low one in a value, U+FEFF inside a line, and an
    // odd last byte.
    const std::u16string head = u"; note \xD800 lone\r\n[A]\r\nk=1\r\n";
    const std::u16string tail = u"; \xDC00x\r\nz=\xFEFF\xDBFF\r\n[Other]\r\nq=2";
    const std::string odd = "\x41";
    // The single byte at the end makes the file's length odd, so it cannot be half of a complete
    // unit.
    const std::string path = Make("odd.ini", "\xFF\xFE" + Utf16LeUnits(head + tail) + odd);
    const std::u16string file(path.begin(), path.end());

    char16_t wide[8];
    // The value is two units, the U+FEFF inside the line and the lone surrogate after it. Only at
    // the start of the file is U+FEFF a mark.
    EXPECT_EQ(GetPrivateProfileStringW(u"a", u"Z", u"", wide, 8, file.c_str()), 2u);
    EXPECT_EQ(std::u16string(wide), u"\xFEFF\xDBFF") << "the wide forms give the units as they are";

    ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"k", u"9", file.c_str()));
    std::u16string changed = head;
    // The expected text is the original with just these three units exchanged, so a change
    // anywhere else makes the comparison fail.
    changed.replace(changed.find(u"k=1"), 3, u"k=9");
    EXPECT_EQ(Slurp(path), "\xFF\xFE" + Utf16LeUnits(changed + tail) + odd);

    ASSERT_TRUE(WritePrivateProfileStringA("New", "n", "1", path.c_str()));
    // The last line q=2 had no line end, so one is put before the new section, in the file's CRLF
    // form.
    EXPECT_EQ(Slurp(path), "\xFF\xFE" + Utf16LeUnits(changed + tail + u"\r\n[New]\r\nn=1\r\n") + odd)
        << "the odd byte stays last, where no unit after it is misread";

    ASSERT_TRUE(WritePrivateProfileStringA("A", "k", nullptr, path.c_str()));
    // Five units go: the three of k=9 and its CR and LF.
    changed.erase(changed.find(u"k=9"), 5);
    EXPECT_EQ(Slurp(path), "\xFF\xFE" + Utf16LeUnits(changed + tail + u"\r\n[New]\r\nn=1\r\n") + odd);
    EXPECT_EQ(Read(path, "other", "q"), "2");
}

} // namespace

// --- read scopes

namespace {

// Another program's edit: the file's bytes replaced in place, not through the profile functions.
void EditOnDisk(const std::string& path, const std::string& content)
{
    // The file keeps its inode, unlike with our own writes, which put a new file under the name.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

}  // namespace

// Inside a scope each of our writes is read back at once, whichever form or thread wrote it; another
// program's edit made meanwhile shows once the scope ends, and at once outside any scope.
TEST_F(ProfileTest, AScopeReadsOurOwnWritesAtOnceAndAnotherProgramsEditAfterItEnds)
{
    const std::string path = Make("scoped.ini", "[A]\nk=1\nn=5\n");
    {
        // The scope ends with this block. The reads after the block have to look at the file
        // again.
        ProfileReadScope scope;
        EXPECT_EQ(Read(path, "A", "k"), "1");
        ASSERT_TRUE(WritePrivateProfileString("A", "k", "2", path));
        EXPECT_EQ(Read(path, "A", "k"), "2") << "our write";
        ASSERT_TRUE(WritePrivateProfileStrings({{"A", "k", "3"}, {"B", "m", "x"}}, path));
        EXPECT_EQ(GetPrivateProfileString("A", "k", "", path), "3") << "a batch";
        // The lists of sections have to show our writes at once too, not only single values.
        EXPECT_EQ(GetPrivateProfileSectionNames(path), (std::vector<std::string>{"A", "B"}));
        ASSERT_TRUE(DeletePrivateProfileKey("A", "n", path));
        EXPECT_EQ(GetPrivateProfileInt("A", "n", -1, path), -1) << "a deletion";
        // The scope belongs to this thread but has to learn of a write made on another one. The
        // join ensures that the write is finished before the next read.
        std::thread([&] { EXPECT_TRUE(WritePrivateProfileString("A", "k", "4", path)); }).join();
        EXPECT_EQ(Read(path, "A", "k"), "4") << "a write on another thread";

        EditOnDisk(path, "[A]\nk=other program\n");
        EXPECT_EQ(Read(path, "A", "k"), "4") << "looked at once in the scope";
        {
            // Ending an inner scope must not end the outer one, so the edit on disk still has to
            // stay hidden after this block.
            ProfileReadScope nested;
            EXPECT_EQ(Read(path, "A", "k"), "4");
        }
        EXPECT_EQ(Read(path, "A", "k"), "4") << "the outer scope is still open";
    }
    EXPECT_EQ(Read(path, "A", "k"), "other program") << "the scope ended";
    EditOnDisk(path, "[A]\nk=again\n");
    EXPECT_EQ(Read(path, "A", "k"), "again") << "outside a scope every read looks";
}

// A scope belongs to its thread: the reads of another thread meanwhile look at the file every time;
// a file missing when the scope first looked is seen once our write creates it.
TEST_F(ProfileTest, AScopeLeavesOtherThreadsReadsAndSeesAFileOurWriteCreates)
{
    const std::string path = Make("threads.ini", "[A]\nk=1\n");
    const std::string missing = Path("later.ini");
    // Stays open to the end of the test, so all the reads on this thread below are made inside it.
    ProfileReadScope scope;
    EXPECT_EQ(Read(path, "A", "k"), "1");
    EXPECT_EQ(Read(missing, "A", "k", "none"), "none");
    EditOnDisk(path, "[A]\nk=2\n");
    std::string seen;
    // This thread has no scope of its own and so has to see the edit. The join also makes it right
    // to read the variable afterwards.
    std::thread([&] { seen = Read(path, "A", "k"); }).join();
    EXPECT_EQ(seen, "2");
    ASSERT_TRUE(WritePrivateProfileString("A", "k", "made", missing));
    // The scope has already found this file missing. Our own write has to replace that finding, or
    // the default would come back here.
    EXPECT_EQ(Read(missing, "A", "k", "none"), "made");
}
