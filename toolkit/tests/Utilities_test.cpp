// The toolkit's small shared routines.
#include "toolkit/ByteEscaping.h"
#include "toolkit/dialogs/DecimalExchange.h"
#include "toolkit/FileVersion.h"
#include "toolkit/localisation/TextSplitting.h"
#include "toolkit/ToolkitUtilities.h"
#include "toolkit/localisation/WideText.h"

#include "tables/TokenLists.h"

#include "platform/os/CodePage.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// --- byte escaping ------------------------------------------------------------------------------

TEST(ByteEscaping, EscapesEachByteByItsRuleAndUnescapesBack)
{
    // The first row shows the rules at work: 0x00 becomes ".", 0x04 "_", 0xFE "`" and 0xFF "~",
    // while 0x41 stays "A". A character that stands for another byte is itself written as a
    // backslash and two hex digits (0x2E as "\2e"); otherwise "." could mean two different bytes
    // and the way back would be ambiguous.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        QString text;
    } cases[] = {
        {"the example", {0x00, 0x04, 0x2E, 0x5C, 0xFE, 0xFF, 0x41}, QStringLiteral("._\\2e\\5c`~A")},
        {"escape characters themselves", {'_', '`', '~', 0x7F, 0x7E}, QStringLiteral("\\5f\\60\\7e\\7f\\7e")},
        {"edges of the plain ranges", {0x1F, 0x20, 0x2D, 0x2F, 0x5B, 0x5D, 0x5E, 0x61, 0x7D},
         QStringLiteral("\\1f -/[]^a}")},
        {"high bytes in lowercase hex", {0x80, 0xAB, 0xFD}, QStringLiteral("\\80\\ab\\fd")},
        {"nothing", {}, QString()},
    };
    for (const auto& c : cases) {
        QByteArray data(reinterpret_cast<const char*>(c.bytes.data()), static_cast<qsizetype>(c.bytes.size()));
        QBuffer file(&data);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        file.seek(data.size());  // read from the start whatever the position
        // The stale text here and the three bytes below show that both routines replace their
        // output, even in the row with no bytes.
        QString text = QStringLiteral("stale");
        EscapeFileToText(file, text);
        EXPECT_EQ(text, c.text) << c.name;
        std::vector<std::uint8_t> back{1, 2, 3};
        UnescapeTextToBytes(back, text);
        EXPECT_EQ(back, c.bytes) << c.name;
    }
}

TEST(ByteEscaping, EveryByteRoundTrips)
{
    std::vector<std::uint8_t> all;
    // The run starts with byte 0, so the length is passed beside the pointer; a length found by
    // looking for the NUL would be 0.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<std::uint8_t>(b));
    const QString text = EscapeBytesToText(reinterpret_cast<const char*>(all.data()), all.size());
    std::vector<std::uint8_t> back;
    UnescapeTextToBytes(back, text);
    EXPECT_EQ(back, all);
}

TEST(ByteEscaping, OddTextsUnescapeWithoutLosingCharacters)
{
    // A backslash is an escape only with two hex digits after it, of either case. Otherwise it
    // stands for itself and the characters after it are plain: "\zz" gives 0x5C and twice 0x7A. A
    // character above 0xFF keeps only its low byte.
    const struct {
        const char* name;
        QString text;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"uppercase hex", QStringLiteral("\\4A"), {0x4A}},
        {"backslash at the end", QStringLiteral("a\\"), {'a', '\\'}},
        {"backslash and one character", QStringLiteral("a\\4"), {'a', '\\', '4'}},
        {"backslash before non-hex", QStringLiteral("\\zz"), {'\\', 'z', 'z'}},
        {"wide character gives its low byte", QStringLiteral("\u0416"), {0x16}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> out;
        UnescapeTextToBytes(out, c.text);
        EXPECT_EQ(out, c.bytes) << c.name;
    }
}

// --- splitting and item lists -------------------------------------------------------------------

TEST(TextLists, SplitStringCutsAtUnescapedSeparatorsAndTrimsOnlySeparatorCharacters)
{
    // In the first row "a;b\;c;" is cut at the first and last semicolon; the middle one loses its
    // backslash and stays in "b;c", and the end after the last cut counts as an empty piece. The
    // separator is matched as a whole: with ", " the text "a, b,,c" is cut once. An empty text
    // gives no piece at all, though ";;" gives three.
    const struct {
        const char* name;
        QString text;
        QString separator;
        std::vector<QString> pieces;
    } cases[] = {
        {"escaped separator and empty last piece", QStringLiteral("a;b\\;c;"), QStringLiteral(";"),
         {QStringLiteral("a"), QStringLiteral("b;c"), QString()}},
        {"blanks stay", QStringLiteral(" a ; b "), QStringLiteral(";"), {QStringLiteral(" a "), QStringLiteral(" b ")}},
        {"separator characters trimmed", QStringLiteral("a, b,,c"), QStringLiteral(", "),
         {QStringLiteral("a"), QStringLiteral("b,,c")}},
        {"empty pieces kept", QStringLiteral(";;"), QStringLiteral(";"), {QString(), QString(), QString()}},
        {"no separator in the text", QStringLiteral("abc"), QStringLiteral(";"), {QStringLiteral("abc")}},
        {"empty text", QString(), QStringLiteral(";"), {}},
        {"empty separator", QStringLiteral("a;b"), QString(), {QStringLiteral("a;b")}},
        {"version", QStringLiteral("7.1.0.0"), QStringLiteral("."),
         {QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")}},
    };
    for (const auto& c : cases) {
        // SplitString adds to the vector without clearing it, so the piece put in beforehand must
        // still stand first.
        std::vector<QString> pieces{QStringLiteral("kept")};
        SplitString(pieces, c.text, c.separator);
        std::vector<QString> expected{QStringLiteral("kept")};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(pieces, expected) << c.name;
    }
}

TEST(TextLists, ItemInListComparesPiecesTrimmedOfTheSeparatorOnly)
{
    const struct {
        const char* list;
        const char* item;
        const char* separator;
        bool found;
    } cases[] = {
        {"RUB,USD", "USD", ",", true},
        {"RUB, USD", "USD", ",", false},  // the piece keeps its leading blank
        {"RUB, USD", " USD", ",", true},
        {"RUB,USD", "usd", ",", false},
        {"RUB,,USD,", "RUB", ",", true},
        {"", "RUB", ",", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsItemInList(QString::fromLatin1(c.list), QString::fromLatin1(c.item), QString::fromLatin1(c.separator)),
                  c.found)
            << c.list << " / " << c.item;
}

TEST(TextLists, TrimTrailingCharsCutsOnlyTheTrailingRunOfTheSet)
{
    // The set is a collection of characters, not a suffix: with "0." the text "12.500" loses both
    // zeros and stops at the 5, so the point before it stays. An empty set cuts nothing.
    const struct {
        QString set;
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral(" \t"), QStringLiteral(" a b \t "), QStringLiteral(" a b")},
        {QStringLiteral("0."), QStringLiteral("12.500"), QStringLiteral("12.5")},
        {QStringLiteral("x"), QStringLiteral("xxx"), QString()},
        {QString(), QStringLiteral("a  "), QStringLiteral("a  ")},
        {QStringLiteral(" "), QString(), QString()},
    };
    for (const auto& c : cases) {
        QString text = c.text;
        EXPECT_EQ(TrimTrailingChars(c.set, text), c.expected);
        EXPECT_EQ(text, c.expected);
    }
}

// --- code pages ---------------------------------------------------------------------------------

TEST(WideText, ConvertsByTheCodePageWithTheKazakhTableFor1253)
{
    // The row with code page 0 depends on the program's code page, so that is fixed here and put
    // back at the end for the tests that follow. The checks in between use EXPECT, which does not
    // leave the test, so the restoring line is reached.
    const std::string saved = GetCodePage();
    ASSERT_TRUE(SetCodePage("CP1252"));
    // The byte 0xBD shows the choice of table: U+04D8 under 1253, U+0405 under 1251, U+00BD under
    // the program's CP1252. Byte 0x98 under 1253 gives U+FFFF, so a converted text can contain
    // that value.
    const struct {
        const char* text;
        UINT codePage;
        QString expected;
    } cases[] = {
        {"\xBD", 1253, QString(QChar(0x04D8))},
        {"\xBD", 1251, QString(QChar(0x0405))},
        {"\xBD", 0, QString(QChar(0x00BD))},  // the program's code page
        {"A\xC0\xFF", 1253, QStringLiteral("A\u0410\u044F")},
        {"\x98", 1253, QString(QChar(0xFFFF))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConvertToWide(c.text, c.codePage), c.expected) << c.codePage;
    }
    QString out = QStringLiteral("stale");
    EXPECT_EQ(ConvertToWide(nullptr, 1253, out), QString());
    SetCodePage(saved);
}

TEST(WideText, TheKazakhTableIsCode1251ExceptAtItsTwentyOneLetters)
{
    // The bytes run from 1 to 255, so all[i] is byte i + 1; NUL is left to the last check.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    const std::u16string kazakh = ConvertCp1253ToWide(all);
    const std::u16string cyrillic = CodePageNumberToUtf16(1251, all);
    // The comparison by index below relies on one UTF-16 unit for each byte.
    ASSERT_EQ(kazakh.size(), all.size());
    ASSERT_EQ(cyrillic.size(), all.size());
    std::vector<int> differing;
    // The cast to unsigned char matters where char is signed: 0x80 would otherwise be listed as
    // -128.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (kazakh[i] != cyrillic[i])
            differing.push_back(static_cast<unsigned char>(all[i]));
    const std::vector<int> expected = {0x80, 0x81, 0x83, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x98, 0x9A,
                                       0x9C, 0x9D, 0x9E, 0x9F, 0xA3, 0xA5, 0xB4, 0xBC, 0xBD, 0xBE};
    EXPECT_EQ(differing, expected);
    // The length 3 is passed because a string built from the literal alone would end at the NUL
    // after "a".
    EXPECT_EQ(ConvertCp1253ToWide(std::string("a\0b", 3)).size(), 3u) << "same length, NUL included";
}

// --- file version -------------------------------------------------------------------------------

TEST(FileVersion, ABuiltProgramCarriesTheProjectVersion)
{
    VS_FIXEDFILEINFO info;
    ASSERT_TRUE(GetFileVersion(ProgramFilePath(), &info));
    EXPECT_EQ(info.dwSignature, VS_FFI_SIGNATURE);
    EXPECT_EQ(FormatFileVersion(info), QStringLiteral(VANTOR_PROJECT_VERSION));
    EXPECT_EQ(info.dwProductVersionMS, info.dwFileVersionMS);
    EXPECT_EQ(info.dwProductVersionLS, info.dwFileVersionLS);
}

TEST(FileVersion, FilesWithoutTheMarkerHaveNoVersionAndLeaveTheBlockAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Put together at run time: a whole marker written here would be one of this program's own.
    const QByteArray prefix = QByteArray("Vantor") + QByteArray("FileVersion=");
    const QByteArray zero(1, '\0');
    // A marker counts only with the prefix, four numbers and a closing NUL. 70000 is refused
    // because each number has to fit the 16 bits it gets in VS_FIXEDFILEINFO, 65535 at most. A bad
    // marker does not end the search: in the last row the reader goes on past "x" and finds
    // 9.8.7.6.
    const struct {
        const char* name;
        QByteArray content;
        const char* version;  // null: none
    } cases[] = {
        {"plain text", "no version here", nullptr},
        {"empty", "", nullptr},
        {"prefix alone", prefix, nullptr},
        {"three numbers", prefix + "1.2.3" + zero, nullptr},
        {"number too large", prefix + "1.2.3.70000" + zero, nullptr},
        {"unterminated", prefix + "1.2.3.4", nullptr},
        {"a bad marker then a good one", prefix + "x" + zero + prefix + "9.8.7.6" + zero + "tail", "9.8.7.6"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        VS_FIXEDFILEINFO info;
        // This mark must still be there after a failure: the block may be written only once a
        // valid version is found.
        info.dwFileVersionMS = 0x12345678;
        EXPECT_EQ(GetFileVersion(path, &info), c.version != nullptr) << c.name;
        if (c.version) {
            EXPECT_EQ(FormatFileVersion(info), QString::fromLatin1(c.version)) << c.name;
        }
        else
            EXPECT_EQ(info.dwFileVersionMS, 0x12345678u) << c.name;
    }
    VS_FIXEDFILEINFO info;
    EXPECT_FALSE(GetFileVersion(dir.filePath(QStringLiteral("missing")), &info));
    EXPECT_FALSE(GetFileVersion(dir.path(), &info)) << "a directory";
}

// --- menus, decimals, clipboard, files ----------------------------------------------------------

TEST(ToolkitUtilities, PrintItemIsFoundByItsCommand)
{
    Menu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    EXPECT_EQ(FindPrintMenuPos(menu), -1);
    menu.AppendMenu(MF_STRING, 5476, QStringLiteral("Export"));
    menu.AppendMenu(MF_SEPARATOR);
    Menu sub;
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, 0xE107, QStringLiteral("Print in a popup"));
    menu.AppendMenu(MF_POPUP, sub, QStringLiteral("More"));
    EXPECT_EQ(FindPrintMenuPos(menu), -1) << "only the menu's own items";
    menu.AppendMenu(MF_STRING, 0xE107, QStringLiteral("Print"));
    menu.AppendMenu(MF_STRING, 0xE107, QStringLiteral("Print again"));
    // Positions count from 0 and include the separator and the popup: Export 0, separator 1, More
    // 2, so the first Print is at 3. Of two items with the same command the first one wins.
    EXPECT_EQ(FindPrintMenuPos(menu), 3);
}

// A dialog with one edit control, id 100, tied to an eight-byte decimal. The test sets value or
// the control's text and calls UpdateData, which reaches DoDataExchange: FALSE carries value into
// the control, TRUE carries the text back into value.
class DecimalDialog : public Dialog {
public:
    DecimalDialog()
    {
        DialogTemplate t;
        t.style = WS_POPUP | WS_CAPTION;
        t.rect = RECT{0, 0, 100, 40};
        t.items = {{100, {}, QStringLiteral("EDIT"), {}, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, RECT{5, 5, 90, 17}}};
        EXPECT_TRUE(CreateIndirect(t));
    }
    std::uint8_t value[8] = {};
    // Null selects the plain conversion. Otherwise the dialog keeps just the pointer, so the
    // converter must live through each UpdateData call.
    const BcdTextConverter* converter = nullptr;

protected:
    void DoDataExchange(DataExchange* dx) override { DDX_TextWithConverter(dx, converter, value, 100, 0x100005); }
};

TEST(ToolkitUtilities, DecimalGoesThroughTheControlWithOrWithoutAConverter)
{
    DecimalDialog d;
    ASSERT_EQ(BcdFromTextA(d.value, 0x100005, "1234.5"), 0u);
    ASSERT_TRUE(d.UpdateData(FALSE));
    EXPECT_EQ(d.GetDlgItemText(100), QStringLiteral("1234.50000"));
    d.SetDlgItemText(100, QStringLiteral("17.25"));
    ASSERT_TRUE(d.UpdateData(TRUE));
    char text[32] = {};
    BcdToTextA(text, d.value, 0x100005);
    EXPECT_STREQ(text, "17.25000");

    std::vector<int> directions;
    // On load the converter writes the value with two decimals and adds "%", so 17.25 shows as
    // "17.25%". On save it first removes that last character, then parses the rest into value:
    // "3.5%" is stored as 3.5.
    const BcdTextConverter percent = [&](QString& t, std::uint8_t* value, BcdFormat format, int direction) {
        directions.push_back(direction);
        if (direction == kBcdTextLoad) {
            char buffer[32] = {};
            BcdToTextA(buffer, value, format, 2);
            t = QString::fromLatin1(buffer) + QLatin1Char('%');
        } else {
            t.chop(1);
            BcdFromTextA(value, format, t.toLatin1().constData());
        }
    };
    d.converter = &percent;
    ASSERT_TRUE(d.UpdateData(FALSE));
    EXPECT_EQ(d.GetDlgItemText(100), QStringLiteral("17.25%"));
    d.SetDlgItemText(100, QStringLiteral("3.5%"));
    ASSERT_TRUE(d.UpdateData(TRUE));
    BcdToTextA(text, d.value, 0x100005, 1);
    EXPECT_STREQ(text, "3.5");
    // The exchange calls the converter once for each UpdateData, in that order.
    EXPECT_EQ(directions, (std::vector<int>{kBcdTextLoad, kBcdTextSave}));
    d.DestroyWindow();
}

TEST(ToolkitUtilities, ClipboardGuardClosesOnceWhenOpen)
{
    ClipboardGuard guard;
    CloseClipboardGuard(guard);
    ASSERT_TRUE(OpenClipboard());
    guard.open = TRUE;
    EXPECT_FALSE(OpenClipboard()) << "open already";
    // Closing also clears the flag. That keeps a second close, as at the end of the test, from
    // closing a clipboard that has been opened elsewhere since.
    CloseClipboardGuard(guard);
    EXPECT_FALSE(guard.open);
    EXPECT_TRUE(OpenClipboard()) << "closed by the guard";
    CloseClipboard();
    CloseClipboardGuard(guard);
}

TEST(ToolkitUtilities, RewindSeeksToTheStart)
{
    QByteArray data("abc");
    QBuffer file(&data);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Reading two bytes moves the position to 2, so the check for 0 cannot pass without the
    // rewind.
    file.read(2);
    RewindFile(file);
    EXPECT_EQ(file.pos(), 0);
    EXPECT_EQ(file.readAll(), QByteArray("abc"));
}

}  // namespace
