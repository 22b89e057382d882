/*
 * Checks the Windows colour and metric calls against what Qt's palette, fonts and screen say. The
 * colour tests change the application's palette, which is shared by the whole process, and put the
 * old one back at the end. Calls on the user interface thread see a new palette at once, while
 * another thread gets the value last read there. The rest covers the byte order of colour values,
 * unknown indexes and the packing of dialog units.
 */
#include "platform/ui/SysColors.h"
#include "platform/ui/SystemMetrics.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <gtest/gtest.h>

#include <thread>

TEST(SysColors, ColoursFollowTheApplicationsPaletteAtTheMomentOfTheCall)
{
    const QPalette before = QApplication::palette();
    QPalette palette = before;
    // Only the Active group is changed, since that is the one the system colours are taken from.
    palette.setColor(QPalette::Active, QPalette::Button, QColor(11, 22, 33));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 0, 200));
    palette.setColor(QPalette::Active, QPalette::Text, QColor(1, 2, 3));
    QApplication::setPalette(palette);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(11, 22, 33));
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), RGB(11, 22, 33));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 200));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(1, 2, 3));
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE).Color(), RGB(11, 22, 33));
    QApplication::setPalette(before);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), ToColorRef(before.color(QPalette::Active, QPalette::Button)));
}

TEST(SysColors, EveryColourTheWindowsReadIsDefinedAndUnknownOnesAreBlack)
{
    for (const int index : {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_BTNFACE,
                            COLOR_BTNTEXT, COLOR_3DSHADOW, COLOR_3DHILIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT,
                            COLOR_INFOTEXT, COLOR_INFOBK, COLOR_GRAYTEXT}) {
        // A colour value uses the low three bytes; the top one must be 0.
        EXPECT_EQ(GetSysColor(index) & 0xFF000000u, 0u) << index;
    }
    // A raised edge needs light above and dark below.
    EXPECT_NE(GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColor(99), 0u);
}

TEST(SysColors, ColourRefsKeepBlueInTheHighByte)
{
    // Red is the low byte: 255 is 0xFF, green 128 gives 0x8000 and blue 0 adds nothing, so the sum
    // is 0x80FF.
    EXPECT_EQ(RGB(255, 128, 0), 0x000080FFu);
    EXPECT_EQ(GetRValue(0x00CEDFCE), 0xCE);
    EXPECT_EQ(GetGValue(0x00CEDFCE), 0xDF);
    EXPECT_EQ(GetBValue(0x00ADDBF7), 0xAD);
    // Blue 0xC0 and red 0x80 differ, so a swap of the two in either conversion alone would show.
    EXPECT_EQ(ToColorRef(ToQColor(0x00C08080)), 0x00C08080u);
    EXPECT_EQ(ToQColor(RGB(255, 0, 0)), QColor(Qt::red));
}

TEST(SystemMetrics, TheSizesTheWindowsLayOutWithArePositive)
{
    for (const int index : {SM_CXVSCROLL, SM_CXDLGFRAME, SM_CYDLGFRAME, SM_CYSMCAPTION, SM_CYCAPTION, SM_CYMENU,
                            SM_CYMENUSIZE, SM_CYBORDER, SM_CXEDGE, SM_CXDRAG})
        EXPECT_GT(GetSystemMetrics(index), 0) << index;
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), QGuiApplication::primaryScreen()->geometry().width());
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), QGuiApplication::primaryScreen()->geometry().height());
    EXPECT_EQ(GetSystemMetrics(-5), 0);
    // A menu bar holds a line of menu text.
    EXPECT_GE(GetSystemMetrics(SM_CYMENU), QFontMetrics(QApplication::font("QMenuBar")).height());
}

TEST(SystemMetrics, DialogBaseUnitsAndFrameFontsComeFromTheApplicationsFonts)
{
    const std::int32_t units = GetDialogBaseUnits();
    // The width is in the low 16 bits and the height in the high 16: 7 by 15 would be 0x000F0007.
    const int width = units & 0xFFFF;
    const int height = (units >> 16) & 0xFFFF;
    EXPECT_GT(width, 0);
    EXPECT_GT(height, width);
    EXPECT_EQ(height, QFontMetrics(QApplication::font("QDialog")).height());

    const NONCLIENTMETRICS m = GetNonClientMetrics();
    // A negative height in a LOGFONT means the height of the characters, not of the whole line
    // cell.
    EXPECT_LT(m.lfStatusFont.lfHeight, 0);
    EXPECT_FALSE(FaceName(m.lfStatusFont).isEmpty());
    EXPECT_GE(m.lfCaptionFont.lfWeight, FW_BOLD);
    EXPECT_EQ(m.iScrollWidth, GetSystemMetrics(SM_CXVSCROLL));
}

TEST(SysColors, OtherThreadsGetWhatTheUserInterfaceThreadLastRead)
{
    const QPalette before = QApplication::palette();
    QPalette palette = before;
    palette.setColor(QPalette::Active, QPalette::Button, QColor(44, 55, 66));
    QApplication::setPalette(palette);
    // This read is more than a check: it is the one that makes the new colour known to other
    // threads, so it must come before the reader starts.
    ASSERT_EQ(GetSysColor(COLOR_BTNFACE), RGB(44, 55, 66));
    COLORREF seen = 0;
    std::thread reader([&] { seen = GetSysColor(COLOR_BTNFACE); });
    // After the join, seen can be read without a race.
    reader.join();
    EXPECT_EQ(seen, RGB(44, 55, 66));
    QApplication::setPalette(before);
    // Read once more after the old palette is back, so that other threads are not left with this
    // test's colour.
    GetSysColor(COLOR_BTNFACE);
}
