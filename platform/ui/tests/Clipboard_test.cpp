/*
 * Checks the clipboard functions, which use Windows-style format numbers, against what ends up on
 * Qt's clipboard. Successful writes and reads happen between an open and a close, mostly held by a
 * scoped guard whose block ends before the next step looks at the result. The clipboard and the
 * code page functions are shared by the whole process, so tests that depend on exact content empty
 * the clipboard or replace its text first, and the code page test installs a Latin-1 pair when it
 * is done.
 */
#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

// Opens the clipboard for one test and closes it on every path.
struct OpenedClipboard {
    OpenedClipboard() { opened = OpenClipboard() != FALSE; }
    // Closes only what this guard opened: a guard whose opening was refused must leave the other
    // holder's clipboard open.
    ~OpenedClipboard()
    {
        if (opened)
            CloseClipboard();
    }
    bool opened = false;
};

}  // namespace

TEST(Clipboard, RegisteredFormatsGetOneIdPerNameWhateverTheCase)
{
    const UINT universal = RegisterClipboardFormat(QStringLiteral("KVZ Universal Format"));
    // Windows hands out registered formats from 0xC000 up, clear of predefined ones such as
    // CF_TEXT.
    EXPECT_GE(universal, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat(QStringLiteral("kvz universal format")), universal);
    const UINT tabs = RegisterClipboardFormat(QStringLiteral("KVZTabOrderFormat"));
    EXPECT_NE(tabs, universal);
    EXPECT_EQ(GetClipboardFormatName(universal), QStringLiteral("KVZ Universal Format"));
    // An empty name registers nothing; 0 stands for no format.
    EXPECT_EQ(RegisterClipboardFormat(QString()), 0u);
    EXPECT_EQ(ClipboardFormatMimeType(universal),
              QStringLiteral("application/x-vantor-clipformat;name=\"KVZ Universal Format\""));
    // The name a"b\c appears as a\"b\\c, so a quote inside it does not end the quoted MIME
    // parameter early.
    EXPECT_EQ(ClipboardFormatMimeType(RegisterClipboardFormat(QStringLiteral("a\"b\\c"))),
              QStringLiteral("application/x-vantor-clipformat;name=\"a\\\"b\\\\c\""));
}

TEST(Clipboard, ABlockInARegisteredFormatComesBackByteForByte)
{
    const UINT format = RegisterClipboardFormat(QStringLiteral("KVZ Universal Format"));
    // The length is explicit because the block holds a zero byte: 3 bytes, 13 characters and the
    // literal's closing zero make 17.
    QByteArray block("\x01\x00\xff record block", 17);
    {
        OpenedClipboard clip;
        ASSERT_TRUE(clip.opened);
        ASSERT_TRUE(EmptyClipboard());
        ASSERT_TRUE(SetClipboardData(format, block));
    }
    EXPECT_TRUE(IsClipboardFormatAvailable(format));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    // The block travels under its MIME type, so other programs that know the name find it.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(ClipboardFormatMimeType(format)), block);

    OpenedClipboard clip;
    ASSERT_TRUE(clip.opened);
    const auto back = GetClipboardData(format);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, block);
}

TEST(Clipboard, ReadingAndWritingNeedTheClipboardOpenAndOnlyOneOpenerAtATime)
{
    const UINT format = RegisterClipboardFormat(QStringLiteral("KVZ Universal Format"));
    // With the clipboard closed, writing, emptying, reading and even closing must report failure.
    EXPECT_FALSE(SetClipboardData(format, "x"));
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(GetClipboardData(format).has_value());
    EXPECT_FALSE(CloseClipboard());

    ASSERT_TRUE(OpenClipboard());
    EXPECT_FALSE(OpenClipboard());  // held: a second opener is refused
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(OpenClipboard());
    EXPECT_TRUE(CloseClipboard());
}

TEST(Clipboard, EmptyingRemovesEveryFormatAndPuttingWithoutEmptyingAdds)
{
    const UINT a = RegisterClipboardFormat(QStringLiteral("Format A"));
    const UINT b = RegisterClipboardFormat(QStringLiteral("Format B"));
    {
        OpenedClipboard clip;
        EmptyClipboard();
        SetClipboardData(a, "first");
    }
    {
        // Without EmptyClipboard the second format must join the first, not replace it.
        OpenedClipboard clip;
        SetClipboardData(b, "second");
    }
    EXPECT_TRUE(IsClipboardFormatAvailable(a));
    EXPECT_TRUE(IsClipboardFormatAvailable(b));
    {
        OpenedClipboard clip;
        EmptyClipboard();
        SetClipboardData(b, "third");
    }
    EXPECT_FALSE(IsClipboardFormatAvailable(a));
    OpenedClipboard clip;
    EXPECT_EQ(GetClipboardData(b).value_or(QByteArray()), QByteArray("third"));
}

TEST(Clipboard, TextBlocksAreTheDesktopsPlainTextInBothEncodings)
{
    {
        OpenedClipboard clip;
        EmptyClipboard();
        ASSERT_TRUE(SetClipboardData(CF_TEXT, QByteArray("$ListViewCount$$42$", 20)));  // with its zero
    }
    // The closing zero belongs to the CF_TEXT block only; Qt's text must come without it.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("$ListViewCount$$42$"));
    {
        OpenedClipboard clip;
        const auto ansi = GetClipboardData(CF_TEXT);
        ASSERT_TRUE(ansi.has_value());
        EXPECT_EQ(*ansi, QByteArray("$ListViewCount$$42$", 20));
        const auto wide = GetClipboardData(CF_UNICODETEXT);
        ASSERT_TRUE(wide.has_value());
        EXPECT_EQ(wide->size(), 40);  // 19 characters and the zero, two bytes each
        EXPECT_EQ(wide->at(0), '$');
        EXPECT_EQ(wide->at(1), '\0');
    }

    // Text that other programs put is read as both.
    QGuiApplication::clipboard()->setText(QStringLiteral("Zürich €"));
    OpenedClipboard clip;
    // The euro sign is character 7, counted from 0, so its two bytes lie at 14 and 15; U+20AC
    // gives 0xAC first.
    const auto wide = GetClipboardData(CF_UNICODETEXT);
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(static_cast<unsigned char>(wide->at(14)), 0xAC);  // the euro sign, little-endian
    EXPECT_EQ(static_cast<unsigned char>(wide->at(15)), 0x20);
}

TEST(Clipboard, EightBitTextUsesTheProgramsCodePage)
{
    // A code page where byte 0x80 is the euro sign, as in the exchange's default.
    SetClipboardCodePage(
        [](const QByteArray& bytes) {
            QString s;
            for (const char c : bytes)
                s += static_cast<unsigned char>(c) == 0x80 ? QChar(0x20AC) : QChar::fromLatin1(c);
            return s;
        },
        [](const QString& text) {
            QByteArray bytes;
            // Characters above 0xFF, apart from the euro sign, become a question mark.
            for (const QChar c : text)
                bytes += c.unicode() == 0x20AC ? '\x80' : (c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?');
            return bytes;
        });
    {
        OpenedClipboard clip;
        EmptyClipboard();
        SetClipboardData(CF_TEXT, QByteArray("10 \x80"));
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("10 €"));
    {
        OpenedClipboard clip;
        // Four bytes went in without a zero; reading gives five, because a text block comes back
        // with its zero.
        EXPECT_EQ(GetClipboardData(CF_TEXT).value_or(QByteArray()), QByteArray("10 \x80", 5));
    }
    SetClipboardCodePage([](const QByteArray& b) { return QString::fromLatin1(b); },
                         [](const QString& t) { return t.toLatin1(); });
}
