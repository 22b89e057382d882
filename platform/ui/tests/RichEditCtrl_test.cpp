// The rich edit's search, lines, positions, wrapping by style and plain-text contents.
#include "platform/ui/RichEditCtrl.h"

#include "UiTestSupport.h"

#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Each test gets a shown parent with a read-only, multi-line edit in it. The parent is created
// first, since the edit is made as its child, and declared first, so the edit is destroyed before
// it. ES_READONLY stops typing, not SetWindowText.
struct RichEdit : ::testing::Test {
    RecordingWindow parent;
    RichEditCtrl edit;
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreatePlain());
        parent.GetWidget()->resize(400, 300);
        ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, RECT{0, 0, 380, 280}, &parent, 1));
        parent.ShowWindow(SW_SHOW);
    }
    QTextEdit* Text() { return qobject_cast<QTextEdit*>(edit.GetWidget()); }
};

TEST_F(RichEdit, FindsTheFirstMatchDownwardsAsTheFlagsSay)
{
    edit.SetWindowText(QStringLiteral("ACMEX acme ACME_1 ACME. ACME"));
    // Offsets: ACMEX at 0, acme at 6, ACME_1 at 11, ACME at 18 and 24. The underscore belongs to
    // the word, so a whole-word search passes over 11. The range's end is exclusive: the match at
    // 18 fills 18 to 21, so a range to 22 holds it and one to 21 does not. An end of -1 or one far
    // past the text means the text's end.
    const struct {
        const char* why;
        DWORD flags;
        LONG from;
        LONG to;
        long found;
    } cases[] = {
        {"any case, any word", FR_DOWN, 0, -1, 0},
        {"case-sensitive whole word", FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD, 0, -1, 18},
        {"whole word any case", FR_DOWN | FR_WHOLEWORD, 0, -1, 6},
        {"from inside the range", FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD, 19, 0xFFFFFF, 24},
        {"a range that just holds the match", FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD, 0, 22, 18},
        {"a range that ends inside it", FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD, 0, 21, -1},
        {"nothing left", FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD, 25, -1, -1},
    };
    for (const auto& c : cases) {
        FINDTEXTEX find;
        find.chrg = CHARRANGE{c.from, c.to};
        find.lpstrText = QStringLiteral("ACME");
        EXPECT_EQ(edit.FindText(c.flags, &find), c.found) << c.why;
        if (c.found >= 0) {
            EXPECT_EQ(find.chrgText.cpMin, c.found) << c.why;
            EXPECT_EQ(find.chrgText.cpMax, c.found + 4) << c.why;
        }
    }
    FINDTEXTEX empty;
    EXPECT_EQ(edit.FindText(FR_DOWN, &empty), -1);
}

TEST_F(RichEdit, GivesEachLineWithItsLineEndAndTheLastWithout)
{
    // Lines are set with a bare line feed and read back with a carriage return before it. An index
    // outside 0 to 2 gives an empty string.
    edit.SetWindowText(QStringLiteral("one\ntwo\n<b>three</b>"));
    ASSERT_EQ(edit.GetLineCount(), 3);
    EXPECT_EQ(edit.GetLine(0), QStringLiteral("one\r\n"));
    EXPECT_EQ(edit.GetLine(2), QStringLiteral("<b>three</b>")) << "plain text, never markup";
    EXPECT_TRUE(edit.GetLine(3).isEmpty());
    EXPECT_TRUE(edit.GetLine(-1).isEmpty());
}

TEST_F(RichEdit, FindsTheCharacterAtAPoint)
{
    edit.SetWindowText(QStringLiteral("abcdef"));
    QTextCursor cursor(Text()->document());
    cursor.setPosition(3);
    // cursorRect counts from the viewport, CharFromPos from the whole control, hence the shift.
    // One pixel right of the caret lies in the left half of the d, so the nearest position is
    // still 3.
    const QRect r = Text()->cursorRect(cursor).translated(Text()->viewport()->pos());
    EXPECT_EQ(edit.CharFromPos(POINT{r.left() + 1, r.center().y()}), 3);
}

TEST_F(RichEdit, WrapsWithoutAHorizontalBarAndKeepsLinesWithOne)
{
    EXPECT_EQ(Text()->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_EQ(Text()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The fixture's edit has no WS_HSCROLL and so wraps; this one differs in having it.
    RichEditCtrl table;
    ASSERT_TRUE(table.Create(WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE, RECT{0, 0, 100, 100}, &parent, 2));
    auto* text = qobject_cast<QTextEdit*>(table.GetWidget());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

TEST_F(RichEdit, KeepsTheDefaultFormatItWasGivenAndSetsParagraphIndents)
{
    CHARFORMAT format;
    format.dwMask = CFM_FACE | CFM_BOLD | CFM_COLOR | CFM_CHARSET;
    format.dwEffects = CFE_BOLD;
    format.szFaceName = QStringLiteral("Courier New");
    format.crTextColor = RGB(10, 20, 30);
    format.bCharSet = 204;
    ASSERT_TRUE(edit.SetDefaultCharFormat(format));
    CHARFORMAT read;
    edit.GetDefaultCharFormat(read);
    EXPECT_EQ(read.szFaceName, QStringLiteral("Courier New"));
    EXPECT_TRUE(read.dwEffects & CFE_BOLD);
    EXPECT_FALSE(read.dwEffects & CFE_ITALIC);
    EXPECT_EQ(read.crTextColor, RGB(10, 20, 30));
    EXPECT_EQ(read.bCharSet, 204);

    edit.SetWindowText(QStringLiteral("a\nb"));
    edit.SetSel(0, -1);
    PARAFORMAT indents;
    indents.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT;
    indents.dxStartIndent = 300;
    ASSERT_TRUE(edit.SetParaFormat(indents));
    // Indents are in twips, 1440 to the inch: 300 twips at 96 pixels to the inch are 300 / 15 = 20
    // pixels. The last block is read to show that the whole selection was formatted, not just its
    // first paragraph.
    EXPECT_EQ(Text()->document()->lastBlock().blockFormat().leftMargin(), 20.0);
}

}  // namespace
