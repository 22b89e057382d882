// A window's font as its [Font] text: the example of the format both ways, and texts that are not whole.
#include "toolkit/colours/FontText.h"

#include <gtest/gtest.h>

namespace {

// The fields left alone must be zero in a new LOGFONT: the test compares the whole text, zeros
// included.
LOGFONT ArialBold()
{
    LOGFONT lf;
    SetFaceName(lf, QStringLiteral("Arial"));
    lf.lfHeight = -12;
    lf.lfWeight = 700;
    lf.lfCharSet = 204;
    return lf;
}

// After the face and the character set the fields stand in alphabetical order of their names, from
// clip precision to width, each closed by a comma.
TEST(FontText, TheFormatsExampleReadsBackToTheSameFont)
{
    const QString text = QStringLiteral("Arial,204,0,0,-12,0,0,0,0,0,0,0,700,0,");
    EXPECT_EQ(FontToString(ArialBold()), text);
    LOGFONT lf;
    // A leftover value that must be gone after reading.
    lf.lfWidth = 99;
    ASSERT_TRUE(StringToFont(text, &lf));
    EXPECT_EQ(lf, ArialBold()) << "zeroed first, then every field";

    // Each number field gets a different value, so two fields swapped on writing would show in the
    // text.
    LOGFONT every;
    SetFaceName(every, QStringLiteral("Courier New"));
    every.lfCharSet = 1;
    every.lfClipPrecision = 2;
    every.lfEscapement = -3;
    every.lfHeight = 4;
    every.lfItalic = 5;
    every.lfOrientation = 6;
    every.lfOutPrecision = 7;
    every.lfPitchAndFamily = 8;
    every.lfQuality = 9;
    every.lfStrikeOut = 10;
    every.lfUnderline = 11;
    every.lfWeight = 12;
    every.lfWidth = 13;
    EXPECT_EQ(FontToString(every), QStringLiteral("Courier New,1,2,-3,4,5,6,7,8,9,10,11,12,13,"));
    LOGFONT back;
    ASSERT_TRUE(StringToFont(FontToString(every), &back));
    EXPECT_EQ(back, every);
}

// A whole text has exactly 14 fields, each with its comma, and nothing after the last one.
// Otherwise the result is false, but fields already read stay: "Arial,204,0,0,-12," leaves height
// -12 and weight 0. Bad numbers do not make a text less than whole: " -12px" reads as -12, and
// 99999999999 stops at the 32-bit maximum.
TEST(FontText, TextsThatAreNotWholeGiveFalseAndKeepWhatWasRead)
{
    const struct {
        const char* text;
        bool whole;
        std::int32_t height;  // what the height field holds afterwards
        std::int32_t weight;
    } cases[] = {
        {"Arial,204,0,0,-12,0,0,0,0,0,0,0,700,0", false, -12, 700},  // without its last comma
        {"Arial,204,0,0,-12,0,0,0,0,0,0,0,700,0,extra", false, -12, 700},
        {"Arial,204,0,0,-12,0,0,0,0,0,0,0,700,0,,", false, -12, 700},
        {"Arial,204,0,0,-12,", false, -12, 0},
        {"Arial", false, 0, 0},
        {"", false, 0, 0},
        {",0,0,0,0,0,0,0,0,0,0,0,0,0,", true, 0, 0},
        {"Arial,204,0,0,x,0,0,0,0,0,0,0,700,0,", true, 0, 700},  // no digits: 0
        {"Arial,204,0,0, -12px,0,0,0,0,0,0,0,99999999999,0,", true, -12, 2147483647},
    };
    for (const auto& c : cases) {
        LOGFONT lf;
        // Set anew for each case, since even the empty text must clear it.
        lf.lfWidth = 77;
        EXPECT_EQ(StringToFont(QString::fromLatin1(c.text), &lf), c.whole) << c.text;
        EXPECT_EQ(lf.lfHeight, c.height) << c.text;
        EXPECT_EQ(lf.lfWeight, c.weight) << c.text;
        EXPECT_EQ(lf.lfWidth, 0) << c.text << ": the font is zeroed first";
    }
}

// The face array has 32 places, the last for the closing zero, so 31 of the 40 letters stay. 460
// is 256 + 204, and the byte field keeps 204.
TEST(FontText, ALongFaceIsCutTo31AndByteFieldsTakeTheLowByte)
{
    const QString face = QString(40, QLatin1Char('F'));
    LOGFONT lf;
    ASSERT_TRUE(StringToFont(face + QStringLiteral(",460,0,0,-12,1,0,0,0,0,0,0,400,0,"), &lf));
    EXPECT_EQ(FaceName(lf), QString(31, QLatin1Char('F')));
    EXPECT_EQ(lf.lfFaceName[31], u'\0');
    EXPECT_EQ(lf.lfCharSet, 460 & 0xFF);
    EXPECT_EQ(lf.lfItalic, 1);
    // Sections 0 to 1 are the first two fields, so writing shows the cut face and the reduced
    // number.
    EXPECT_EQ(FontToString(lf).section(QLatin1Char(','), 0, 1), QString(31, QLatin1Char('F')) + QStringLiteral(",204"));
}

}  // namespace
