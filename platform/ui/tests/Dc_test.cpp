/*
 * Checks GDI-style drawing, text measuring, fonts, bitmaps and saved state by making real calls
 * and reading the results back. A typical test paints a white in-memory image through a Dc, then
 * reduces the image to the bounding box of its changed pixels or reads single pixels, and compares
 * those with the edges of a RECT. Expected text sizes come from the same Dc's own measurements or
 * from Qt's font metrics, so few pixel sizes of glyphs are written down. Placement checks allow a
 * few pixels because glyphs seldom fill their advance exactly, while fills, copies and repeated
 * draws are compared exactly.
 */
#include "platform/ui/Dc.h"
#include "platform/ui/Font.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/SystemMetrics.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

// The default background of InkBox and the fill of Canvas are the same white, so a pixel equal to
// kWhite on a fresh canvas counts as untouched.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The bounding box of every pixel that differs from the background.
QRect InkBox(const QImage& image, QRgb background = qRgb(255, 255, 255))
{
    // Starts as a null QRect, and uniting a null rectangle with a pixel gives just that pixel, so
    // an image without ink returns an empty box. QRect's right() and bottom() are inclusive: ink
    // filling a RECT from 40 to 260 has right() equal to 259, which is why the tests compare with
    // right - 1.
    QRect box;
    // Only the low 24 bits are compared, so a difference in alpha alone is not ink. Each pixel
    // adds a 1x1 rectangle, and the union grows to cover them all.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The fill is needed because a new QImage holds uninitialised pixels, which InkBox would report as
// ink.
QImage Canvas(int w = 300, int h = 60)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Gives the tests one face, so that widths and heights differ only by the height and weight passed
// in. A negative height asks for a character height and a positive one for a cell height.
Font TestFont(int height = -14, int weight = FW_NORMAL)
{
    Font font;
    font.CreateFont(height, 0, 0, 0, weight, false, false, false, DEFAULT_CHARSET, 0, 0, 0, 0, QStringLiteral("DejaVu Sans"));
    return font;
}

// The list grid draws every cell with its alignment plus these.
constexpr unsigned kCellFlags = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_MODIFYSTRING;

}  // namespace

// Draws the same number left, right and centred in one cell and finds out from the ink where it
// landed. The cell is 220 wide and 40 high, well inside the canvas, so misplaced ink would still
// be seen.
TEST(Dc, DrawTextPlacesTheInkByTheAlignmentFlags)
{
    const RECT cell{40, 10, 260, 50};
    struct Case {
        const char* name;
        unsigned format;
    };
    const Case cases[] = {{"left", kCellFlags}, {"right", kCellFlags | DT_RIGHT}, {"centre", kCellFlags | DT_CENTER}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = Canvas();
        Dc dc(&image);
        dc.SelectObject(TestFont());
        dc.SetBkMode(TRANSPARENT);
        // Set anew for every case, because kCellFlags contains DT_MODIFYSTRING and the call may
        // rewrite the string it is given.
        QString text = QStringLiteral("12345.67");
        RECT r = cell;
        dc.DrawTextEx(&text, &r, c.format);
        const QRect ink = InkBox(image);
        ASSERT_FALSE(ink.isEmpty());
        const int width = dc.GetTextExtent(QStringLiteral("12345.67")).cx;
        if (c.format & DT_RIGHT) {
            // The cell's right edge is exclusive, so the last column is 259. The 3 pixels allow
            // for the blank margin a glyph keeps inside its advance.
            EXPECT_NEAR(ink.right(), cell.right - 1, 3);
        } else if (c.format & DT_CENTER) {
            // The middle of 40 and 260 is 150.
            EXPECT_NEAR(ink.center().x(), (cell.left + cell.right) / 2, 3);
        } else {
            // Left-aligned text is checked at both ends: it starts near 40 and ends near 40 plus
            // the measured advance, which also ties the drawing to GetTextExtent.
            EXPECT_NEAR(ink.left(), cell.left, 3);
            EXPECT_NEAR(ink.right(), cell.left + width, 3);
        }
        // Single line, vertical centre: the ink sits in the middle of the cell.
        EXPECT_NEAR(ink.center().y(), (cell.top + cell.bottom) / 2, 4);
        EXPECT_EQ(text, QStringLiteral("12345.67"));  // it fits: nothing changed
    }
}

// Draws one line at the top and one at the bottom of the same 50-pixel-high cell. "Hy" has a tall
// letter and a descender, so its ink comes close to both edges of the text line and the tolerance
// of 5 can stay small.
TEST(Dc, DrawTextBottomAndTopPlaceTheLineAtTheEdges)
{
    const RECT cell{10, 5, 200, 55};
    QImage top = Canvas();
    QImage bottom = Canvas();
    {
        Dc dc(&top);
        dc.SelectObject(TestFont());
        RECT r = cell;
        dc.DrawText(QStringLiteral("Hy"), &r, DT_SINGLELINE);
    }
    {
        Dc dc(&bottom);
        dc.SelectObject(TestFont());
        RECT r = cell;
        TEXTMETRIC tm;
        dc.GetTextMetrics(&tm);
        // With DT_BOTTOM the result is the distance from the top of the rectangle to the text's bottom.
        EXPECT_EQ(dc.DrawText(QStringLiteral("Hy"), &r, DT_SINGLELINE | DT_BOTTOM), cell.bottom - cell.top);
    }
    EXPECT_NEAR(InkBox(top).top(), cell.top, 5);
    EXPECT_NEAR(InkBox(bottom).bottom(), cell.bottom - 1, 5);
    // The two inks must not share a row, which would fail if DT_BOTTOM were ignored and both lines
    // were drawn at the top.
    EXPECT_GT(InkBox(bottom).top(), InkBox(top).bottom());
}

TEST(Dc, EndEllipsisShortensTextThatDoesNotFitAndStaysInsideTheCell)
{
    QImage image = Canvas();
    Dc dc(&image);
    dc.SelectObject(TestFont());
    const RECT cell{20, 10, 120, 40};
    const QString longText = QStringLiteral("Instrument with a very long name");
    // The rest of the test means something only if the full text is wider than the 100-pixel cell,
    // so this is asserted first.
    ASSERT_GT(dc.GetTextExtent(longText).cx, cell.right - cell.left);

    QString text = longText;
    RECT r = cell;
    dc.DrawTextEx(&text, &r, kCellFlags);
    EXPECT_TRUE(text.endsWith(QStringLiteral("...")));
    // Without its three dots the shortened text must be a plain prefix of the long one: characters
    // are dropped from the end and none are altered.
    EXPECT_TRUE(longText.startsWith(text.chopped(3)));
    EXPECT_LE(dc.GetTextExtent(text).cx, cell.right - cell.left);
    const QRect ink = InkBox(image);
    // The ink is checked as well as the returned string, since the string could be cut correctly
    // while the full text was still painted.
    EXPECT_GE(ink.left(), cell.left);
    EXPECT_LE(ink.right(), cell.right - 1);
    EXPECT_LT(ink.width(), dc.GetTextExtent(longText).cx);
}

TEST(Dc, EllipsisLeavesTheCallersTextAloneWithoutModifyString)
{
    QImage image = Canvas();
    Dc dc(&image);
    dc.SelectObject(TestFont());
    QString text = QStringLiteral("Instrument with a very long name");
    // At 60 pixels wide the text has to be shortened for drawing, yet without DT_MODIFYSTRING that
    // shortening must not reach the caller's string.
    RECT r{0, 0, 60, 30};
    dc.DrawTextEx(&text, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(text, QStringLiteral("Instrument with a very long name"));
}

TEST(Dc, TextIsClippedToTheRectangleUnlessNoClip)
{
    // Twenty wide letters run far past the 60-pixel cell, so clipped and unclipped drawing cannot
    // be mistaken for each other.
    const QString longText = QStringLiteral("WWWWWWWWWWWWWWWWWWWW");
    const RECT cell{20, 10, 80, 40};
    QImage clipped = Canvas();
    QImage free = Canvas();
    {
        Dc dc(&clipped);
        dc.SelectObject(TestFont());
        RECT r = cell;
        dc.DrawText(longText, &r, DT_SINGLELINE);
    }
    {
        Dc dc(&free);
        dc.SelectObject(TestFont());
        RECT r = cell;
        dc.DrawText(longText, &r, DT_SINGLELINE | DT_NOCLIP);
    }
    EXPECT_LE(InkBox(clipped).right(), cell.right - 1);
    // Ink must pass column 100, 20 beyond the cell, to prove that DT_NOCLIP really let the text
    // run on and that the clipped case had something to cut.
    EXPECT_GT(InkBox(free).right(), cell.right + 20);
}

TEST(Dc, CalcRectMeasuresWithoutDrawing)
{
    QImage image = Canvas(300, 200);
    Dc dc(&image);
    dc.SelectObject(TestFont());
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));

    // The starting rectangle is a single pixel, so the size found afterwards can only come from
    // the measurement. The left and top edges stay where they are while right and bottom move.
    RECT one{10, 10, 11, 11};
    EXPECT_EQ(dc.DrawText(QStringLiteral("Caption"), &one, DT_CALCRECT | DT_SINGLELINE | DT_NOCLIP), tm.tmHeight);
    EXPECT_EQ(one.right - one.left, dc.GetTextExtent(QStringLiteral("Caption")).cx);
    EXPECT_EQ(one.bottom - one.top, tm.tmHeight);

    // Word breaking keeps the width and grows the height by whole lines.
    const int width = dc.GetTextExtent(QStringLiteral("alpha beta")).cx + 2;
    // The width holds "alpha beta" with 2 pixels to spare but not a third word, so the four words
    // break into exactly two lines.
    RECT wrapped{0, 0, width, 1};
    const int height = dc.DrawText(QStringLiteral("alpha beta alpha beta"), &wrapped, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    EXPECT_EQ(height, 2 * tm.tmHeight);
    EXPECT_EQ(wrapped.right, width);
    EXPECT_EQ(wrapped.bottom, 2 * tm.tmHeight);

    // An empty caption adds nothing.
    RECT empty{5, 5, 50, 50};
    // With no text the height is 0, and the rectangle collapses onto its top left corner (5, 5)
    // instead of keeping its former size.
    EXPECT_EQ(dc.DrawText(QString(), &empty, DT_CALCRECT | DT_NOCLIP), 0);
    EXPECT_EQ(empty, (RECT{5, 5, 5, 5}));

    // Line breaks in the text start new lines.
    RECT lines{0, 0, 200, 1};
    // The pair \r\n counts as one break and the lone \n as another, so the text has three lines,
    // not four.
    EXPECT_EQ(dc.DrawText(QStringLiteral("a\r\nb\nc"), &lines, DT_CALCRECT), 3 * tm.tmHeight);
    // Nothing may have been painted by any of the measuring calls above, so the canvas is still
    // blank.
    EXPECT_TRUE(InkBox(image).isEmpty());
}

// Works by width alone, without a target image: a single & takes no room, "&&" measures as one &
// character, and with DT_NOPREFIX every & counts as ordinary text. The underline itself is checked
// in APrefixedCharacterIsUnderlined.
TEST(Dc, AmpersandUnderlinesTheNextCharacterUnlessNoPrefix)
{
    Dc dc;
    dc.SelectObject(TestFont());
    RECT r{0, 0, 1, 1};
    dc.DrawText(QStringLiteral("&File"), &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.right, dc.GetTextExtent(QStringLiteral("File")).cx);
    RECT raw{0, 0, 1, 1};
    dc.DrawText(QStringLiteral("&File"), &raw, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(raw.right, dc.GetTextExtent(QStringLiteral("&File")).cx);
    RECT doubled{0, 0, 1, 1};
    dc.DrawText(QStringLiteral("A&&B"), &doubled, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(doubled.right, dc.GetTextExtent(QStringLiteral("A&B")).cx);
}

TEST(Dc, OpaqueBackgroundFillsBehindTheTextOnly)
{
    QImage image = Canvas();
    Dc dc(&image);
    dc.SelectObject(TestFont());
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(255, 0, 0));
    dc.SetTextColor(kBlack);
    RECT r{10, 10, 290, 50};
    dc.DrawText(QStringLiteral("abc"), &r, DT_SINGLELINE);
    // The corner of the rectangle belongs to the text's cell and takes the background colour.
    // Column 280 is inside the rectangle but far beyond three letters, so it must stay white.
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(280, 10), kWhite);
}

TEST(Dc, FontHeightsFollowTheLogFontRules)
{
    Dc dc;
    TEXTMETRIC tm;

    // Negative: character height; the cell is taller by the internal leading.
    dc.SelectObject(TestFont(-20));
    dc.GetTextMetrics(&tm);
    // With a height of -20 the 20 pixels are the character height, so the internal leading comes
    // on top of them in tmHeight.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);

    // Positive: cell height.
    dc.SelectObject(TestFont(20));
    dc.GetTextMetrics(&tm);
    // For a positive height the leading is included in the 20. One pixel either way is allowed
    // because a whole-pixel font size need not give exactly that cell.
    EXPECT_NEAR(tm.tmHeight, 20, 1);

    // Bold is wider.
    dc.SelectObject(TestFont(-14, FW_NORMAL));
    const int normal = dc.GetTextExtent(QStringLiteral("Market Minder")).cx;
    dc.SelectObject(TestFont(-14, FW_BOLD));
    EXPECT_GT(dc.GetTextExtent(QStringLiteral("Market Minder")).cx, normal);
    dc.GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
}

// Widths, fonts and cells are kept per font: measuring again after other fonts gives each font's own.
TEST(Dc, TheSameTextMeasuredAgainInFontsTakenInTurnHasEachFontsWidth)
{
    const QString text = QStringLiteral("Quote 1234.50");
    Dc dc;
    const struct {
        int height;
        int weight;
    } fonts[] = {{-12, FW_NORMAL}, {-20, FW_NORMAL}, {-12, FW_BOLD}, {16, FW_NORMAL}};
    // The second round asks for each font again after the others have been used, which would show
    // a width kept under the text alone.
    for (int round = 0; round < 2; ++round) {
        for (const auto& f : fonts) {
            SCOPED_TRACE(std::to_string(f.height) + " " + std::to_string(f.weight));
            dc.SelectObject(TestFont(f.height, f.weight));
            // The expected values bypass the Dc and come from Qt's metrics. As the Dc has no
            // target, the comparison font is made at the resolution that DeviceDpiY gives for a
            // null device.
            const QFont made = TestFont(f.height, f.weight).ToQFont(DeviceDpiY(nullptr));
            EXPECT_EQ(dc.GetTextExtent(text).cx, QFontMetrics(made).horizontalAdvance(text));
            EXPECT_EQ(dc.GetTextExtent(text).cy, CellOfFont(made).Height());
        }
    }
}

TEST(Dc, PointFontsTurnTenthsOfAPointIntoANegativePixelHeight)
{
    QImage image(10, 10, QImage::Format_RGB32);
    // 3780 dots per metre times 0.0254 metres per inch is 96.01. The resolution is set on the
    // image itself so that the result does not depend on the machine's screen.
    image.setDotsPerMeterY(3780);  // 96 dpi
    image.setDotsPerMeterX(3780);
    Font font;
    font.CreatePointFont(85, QStringLiteral("Tahoma"), &image);
    LOGFONT lf;
    ASSERT_EQ(font.GetLogFont(&lf), static_cast<int>(sizeof(LOGFONT)));
    EXPECT_EQ(lf.lfHeight, -11);  // 8.5 pt at 96 dpi
    EXPECT_EQ(FaceName(lf), QStringLiteral("Tahoma"));
    // 100 * 1200 / 720 is 166.67, which rounds to 167 and gets the minus sign. Back again, 167 *
    // 720 / 1200 is 100.2, which rounds to 100, so the size survives the round trip.
    EXPECT_EQ(PointSize10ToHeight(100, 1200), -167);
    EXPECT_EQ(HeightToPointSize10(-167, 1200), 100);
}

TEST(Dc, ListsAndDialogsAreDrawnInTheTahomaTheyAreSizedFor)
{
    // The test runs if the face is installed or if its file lies in one of the designed-face
    // folders. Otherwise it is skipped, since the result would depend on the machine and not on
    // the code.
    bool available = QFontDatabase::hasFamily(QStringLiteral("Tahoma"));
    for (const QString& folder : DesignedFaceFolders())
        available = available || QFileInfo::exists(folder + QStringLiteral("/tahoma.ttf"));
    if (!available)
        GTEST_SKIP() << "neither Tahoma nor Wine's fonts (fonts-wine) on this machine";
    ASSERT_TRUE(UseDesignedFaces());
    // The list font: Tahoma itself, not the nearest face; the dialogs' face is drawn in it too.
    LOGFONT list;
    list.lfHeight = -11;
    list.lfCharSet = 204;
    SetFaceName(list, QStringLiteral("Tahoma"));
    // QFontInfo reports the font that was actually matched, while QFont::family() would only
    // repeat the name asked for.
    EXPECT_EQ(QFontInfo(LogFontToQFont(list, 96)).family(), QStringLiteral("Tahoma"));
    QFont dialog(QStringLiteral("MS Shell Dlg"));
    dialog.setPointSize(8);
    EXPECT_EQ(QFontInfo(dialog).family(), QStringLiteral("Tahoma"));
    // The faces differ in width: a column sized for Tahoma holds in Tahoma what a wider face cuts.
    Dc dc;
    Font tahoma;
    tahoma.CreateFontIndirect(list);
    dc.SelectObject(tahoma);
    const int inTahoma = dc.GetTextExtent(QStringLiteral("Settle")).cx;
    dc.SelectObject(TestFont(-11));
    // Both fonts have the height -11, so the difference in width comes from the face alone.
    EXPECT_LT(inTahoma, dc.GetTextExtent(QStringLiteral("Settle")).cx);
    // The status lines and column captions are written in it.
    EXPECT_EQ(FaceName(GetNonClientMetrics().lfStatusFont), QStringLiteral("Tahoma"));
}

// A LOGFONT face name has room for 32 characters including the terminating zero. Of the 40
// characters given, 31 are kept and index 31 holds the terminator.
TEST(Dc, FaceNamesAreCutAtThirtyOneCharacters)
{
    LOGFONT lf;
    SetFaceName(lf, QString(40, QLatin1Char('x')));
    EXPECT_EQ(FaceName(lf).size(), 31);
    EXPECT_EQ(lf.lfFaceName[31], 0);
    Font font;
    EXPECT_EQ(font.GetLogFont(&lf), 0);  // never created
}

TEST(Dc, MulDivRoundsHalvesAwayFromZero)
{
    // 85 * 96 / 720 is 11.33 and rounds down to 11. The next two are exact halves, 1.5 and -1.5,
    // which go to 2 and -2, and a zero divisor gives -1 instead of a division fault.
    EXPECT_EQ(MulDiv(85, 96, 720), 11);
    EXPECT_EQ(MulDiv(3, 1, 2), 2);
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(Dc, RowsDrawnIntoAMemoryBitmapAreCopiedToTheTarget)
{
    QImage window = Canvas(100, 40);
    Dc target(&window);
    Dc memory;
    memory.CreateCompatibleDC(&target);
    Bitmap row;
    ASSERT_TRUE(row.CreateCompatibleBitmap(100, 10));
    // Nothing was selected into this memory Dc before, so the object handed back is an invalid
    // Bitmap.
    const Bitmap old = memory.SelectObject(row);
    EXPECT_FALSE(old.IsValid());
    memory.FillSolidRect(RECT{0, 0, 100, 10}, RGB(10, 20, 30));
    memory.FillSolidRect(RECT{50, 0, 60, 10}, RGB(200, 0, 0));
    // The 10-pixel-high row lands on target rows 20 to 29, so target pixel (55, 29) is pixel (55,
    // 9) of the bitmap, inside the red block from 50 to 59.
    ASSERT_TRUE(target.BitBlt(0, 20, 100, 10, &memory, 0, 0, SRCCOPY));
    EXPECT_EQ(target.GetPixel(0, 20), RGB(10, 20, 30));
    EXPECT_EQ(target.GetPixel(55, 29), RGB(200, 0, 0));
    // Rows 19 and 30 are the direct neighbours of the copied band and would show a copy that was
    // one row too high or too tall.
    EXPECT_EQ(target.GetPixel(0, 19), kWhite);
    EXPECT_EQ(target.GetPixel(0, 30), kWhite);
}

TEST(Dc, TransparentBitmapFlippedVerticallyShowsTheBackgroundThroughItsKeyColour)
{
    Bitmap picture;
    ASSERT_TRUE(picture.CreateCompatibleBitmap(4, 4));
    {
        Dc memory;
        memory.CreateCompatibleDC(nullptr);
        memory.SelectObject(picture);
        memory.FillSolidRect(RECT{0, 0, 4, 4}, RGB(255, 0, 255));   // the key colour
        memory.FillSolidRect(RECT{0, 0, 4, 1}, RGB(0, 0, 255));     // top row blue
        // Selecting an empty Bitmap takes the picture out of the memory Dc before it is drawn from
        // below.
        memory.SelectObject(Bitmap());
    }
    QImage image = Canvas(10, 10);
    Dc dc(&image);
    // The 4x4 picture covers target rows 2 to 5. Flipped, source row 0 lands on row 5 and source
    // row 3 on row 2, so blue is expected at (2, 5) and the key colour's gap at (2, 2).
    dc.DrawTransparent(2, 2, picture, RGB(255, 0, 255), false, true);
    EXPECT_EQ(dc.GetPixel(2, 5), RGB(0, 0, 255));  // the top row is now at the bottom
    EXPECT_EQ(dc.GetPixel(2, 2), kWhite);          // key colour: background shows
    EXPECT_EQ(dc.GetPixel(5, 3), kWhite);
}

TEST(Dc, MaskAndPictureCombineWithRasterOperations)
{
    // The classic transparent draw: a monochrome mask made by copying onto a mono bitmap with the
    // key colour as background, then mask with SRCAND and the picture (key blacked out) with SRCPAINT.
    Bitmap picture;
    picture.CreateCompatibleBitmap(2, 1);
    Dc pic;
    pic.CreateCompatibleDC(nullptr);
    pic.SelectObject(picture);
    pic.SetPixel(0, 0, RGB(255, 0, 255));  // key
    pic.SetPixel(1, 0, RGB(0, 128, 0));

    Bitmap mask;
    ASSERT_TRUE(mask.CreateBitmap(2, 1, 1, 1, nullptr));
    Dc maskDc;
    maskDc.CreateCompatibleDC(nullptr);
    maskDc.SelectObject(mask);
    // When a colour source is copied onto a monochrome bitmap, pixels equal to the source's
    // background colour become white and the others black. The key colour therefore has to be set
    // on pic, and before the copy.
    pic.SetBkColor(RGB(255, 0, 255));
    ASSERT_TRUE(maskDc.BitBlt(0, 0, 2, 1, &pic, 0, 0, SRCCOPY));
    EXPECT_EQ(maskDc.GetPixel(0, 0), kWhite);
    EXPECT_EQ(maskDc.GetPixel(1, 0), kBlack);

    QImage image(2, 1, QImage::Format_RGB32);
    image.fill(QColor(200, 100, 50));
    Dc target(&image);
    // In the opposite direction, mono to colour, black bits take the target's text colour and
    // white bits its background colour. Black and white here let the mask through unchanged.
    target.SetTextColor(kBlack);
    target.SetBkColor(kWhite);
    // ANDing with white keeps the target's (200, 100, 50) in pixel 0, and ANDing with black clears
    // pixel 1 to make room for the picture.
    ASSERT_TRUE(target.BitBlt(0, 0, 2, 1, &maskDc, 0, 0, SRCAND));
    // The key pixel may be blacked out only after the mask was made from it. Black then adds
    // nothing under the OR of SRCPAINT, so pixel 0 keeps the target's colour and pixel 1 becomes 0
    // | (0, 128, 0).
    pic.SetPixel(0, 0, kBlack);
    ASSERT_TRUE(target.BitBlt(0, 0, 2, 1, &pic, 0, 0, SRCPAINT));
    EXPECT_EQ(target.GetPixel(0, 0), RGB(200, 100, 50));
    EXPECT_EQ(target.GetPixel(1, 0), RGB(0, 128, 0));
}

TEST(Dc, FocusRectangleAndInversionUndoThemselves)
{
    QImage image = Canvas(50, 20);
    Dc dc(&image);
    // Half of the image is dark blue and half white, so the frame crosses two backgrounds and has
    // to restore both when it is drawn a second time.
    dc.FillSolidRect(RECT{0, 0, 25, 20}, RGB(0, 0, 128));
    const QImage before = image.copy();
    dc.DrawFocusRect(RECT{2, 2, 40, 15});
    EXPECT_NE(image, before);
    EXPECT_NE(dc.GetPixel(2, 2), RGB(0, 0, 128));
    dc.DrawFocusRect(RECT{2, 2, 40, 15});
    EXPECT_EQ(image, before);

    ASSERT_TRUE(dc.InvertRect(RECT{0, 0, 50, 20}));
    EXPECT_EQ(dc.GetPixel(30, 5), kBlack);
    dc.InvertRect(RECT{0, 0, 50, 20});
    EXPECT_EQ(image, before);
}

TEST(Dc, RaisedEdgeUsesTheThreeDimensionalSystemColoursAndAdjustsTheRectangle)
{
    QImage image = Canvas(20, 20);
    Dc dc(&image);
    RECT r{0, 0, 20, 20};
    // An unusual colour, so that any change to it is noticed. FillSolidRect leaves its colour
    // behind as the background colour, and an edge built from such fills must put the old one
    // back.
    dc.SetBkColor(RGB(1, 1, 1));
    ASSERT_TRUE(dc.DrawEdge(&r, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE));
    EXPECT_EQ(dc.GetBkColor(), RGB(1, 1, 1));  // an edge changes no state of the DC
    // A raised edge is two lines thick, one outer and one inner, so BF_ADJUST moves each side in
    // by 2, from 0..20 to 2..18.
    EXPECT_EQ(r, (RECT{2, 2, 18, 18}));
    // On the left the outer line is column 0 and the inner one column 1. On the right the outer
    // line is column 19 and the inner one column 18.
    EXPECT_EQ(dc.GetPixel(0, 5), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(dc.GetPixel(1, 5), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(dc.GetPixel(19, 5), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(dc.GetPixel(18, 5), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(dc.GetPixel(10, 10), GetSysColor(COLOR_3DFACE));
}

TEST(Dc, LinesLeaveOutTheirEndPointAndRectanglesTheirRightAndBottomEdges)
{
    QImage image = Canvas(30, 30);
    Dc dc(&image);
    dc.SelectObject(Pen(PS_SOLID, 0, kBlack));
    dc.MoveTo(0, 0);
    // Paints columns 0 to 9. The current position still moves to (10, 0), so a following LineTo
    // would begin on the pixel left out here and a chain of lines has no gap.
    dc.LineTo(10, 0);
    EXPECT_EQ(dc.GetPixel(9, 0), kBlack);
    EXPECT_EQ(dc.GetPixel(10, 0), kWhite);
    EXPECT_EQ(dc.GetCurrentPosition(), (POINT{10, 0}));

    dc.SelectObject(Brush(RGB(0, 255, 0)));
    // Covers pixels 5 to 14 both ways: the outline is drawn with the selected pen and the inside
    // filled with the selected brush.
    dc.Rectangle(RECT{5, 5, 15, 15});
    EXPECT_EQ(dc.GetPixel(5, 5), kBlack);
    EXPECT_EQ(dc.GetPixel(14, 14), kBlack);
    EXPECT_EQ(dc.GetPixel(15, 15), kWhite);
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(0, 255, 0));
}

TEST(Dc, SelectObjectHandsBackThePreviousObjectAndRestoreDcReturnsTheState)
{
    Dc dc;
    const Font first = TestFont(-10);
    const Font second = TestFont(-30);
    dc.SelectObject(first);
    const Font old = dc.SelectObject(second);
    EXPECT_EQ(old, first);

    // Everything changed between here and RestoreDC has to be undone: the colour and mode go back
    // to their initial black and OPAQUE, and the font to the second one, which was selected at the
    // time of the save.
    const int saved = dc.SaveDC();
    dc.SetTextColor(RGB(1, 2, 3));
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(first);
    ASSERT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(dc.GetTextColor(), kBlack);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetCurrentFont(), second);
    // -1 asks for the most recently saved state. The only one was used up by the restore above, so
    // the call must fail.
    EXPECT_FALSE(dc.RestoreDC(-1));
}

TEST(Dc, FillSolidRectLeavesItsColourAsTheBackgroundColour)
{
    QImage image = Canvas(10, 10);
    Dc dc(&image);
    dc.FillSolidRect(RECT{0, 0, 5, 5}, RGB(0, 0, 255));
    EXPECT_EQ(dc.GetBkColor(), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(4, 4), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(5, 5), kWhite);
}

TEST(Dc, ViewportOriginMovesDrawing)
{
    QImage image = Canvas(20, 20);
    Dc dc(&image);
    dc.SetViewportOrg(5, 5);
    dc.FillSolidRect(RECT{0, 0, 1, 1}, kBlack);
    // Put back before reading, so that the coordinates in the checks are those of the image. The
    // fill at logical (0, 0) must be found at (5, 5).
    dc.SetViewportOrg(0, 0);
    EXPECT_EQ(dc.GetPixel(5, 5), kBlack);
    EXPECT_EQ(dc.GetPixel(0, 0), kWhite);
}

// Without a target, drawing calls report failure and reading a pixel gives CLR_INVALID, while text
// sizes and device values are still available for layout.
TEST(Dc, AMeasuringDcDrawsNothingButMeasures)
{
    Dc dc;
    EXPECT_FALSE(dc.CanDraw());
    dc.SelectObject(TestFont());
    EXPECT_GT(dc.GetTextExtent(QStringLiteral("X")).cx, 0);
    EXPECT_FALSE(dc.Rectangle(RECT{0, 0, 5, 5}));
    EXPECT_EQ(dc.GetPixel(0, 0), CLR_INVALID);
    EXPECT_GT(dc.GetDeviceCaps(LOGPIXELSY), 0);
}

namespace {

// A window that paints a right-aligned cell through a PaintDc in its paint event.
class CellWidget : public QWidget {
public:
    // Holds the update rectangle of the last paint event, so that the test can check it after the
    // grab.
    RECT painted{};

protected:
    void paintEvent(QPaintEvent* event) override
    {
        PaintDc dc(this, event->region());
        painted = dc.rcPaint;
        // Painted before the text, over the whole widget, so that InkBox sees only the text as ink
        // on the grabbed picture.
        dc.FillSolidRect(RECT{0, 0, width(), height()}, kWhite);
        dc.SelectObject(TestFont());
        dc.SetBkMode(TRANSPARENT);
        RECT cell{0, 0, width(), height()};
        dc.DrawText(QStringLiteral("1 234"), &cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
};

}  // namespace

TEST(Dc, AWindowPaintsThroughAPaintDcInItsPaintEvent)
{
    CellWidget window;
    window.resize(120, 30);
    // Calling grab() renders the widget and so runs paintEvent without a window on the screen. The
    // conversion gives the pixels the same format as the other test images.
    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(window.painted, (RECT{0, 0, 120, 30}));
    const QRect ink = InkBox(shot);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.right(), 119, 3);
    // The text is short, so ink left of the middle at 60 would mean that it was not right-aligned.
    EXPECT_GT(ink.left(), 60);

    // Outside its paint a window's DC measures and reads what the window shows.
    Dc measure(&window, Dc::Mode::Measure);
    EXPECT_FALSE(measure.CanDraw());
    EXPECT_EQ(measure.GetPixel(2, 2), kWhite);
    // Column 500 is outside the 120-pixel window, so there is no colour to return.
    EXPECT_EQ(measure.GetPixel(500, 2), CLR_INVALID);
}

TEST(Dc, MonochromePatternBrushesPaintInTheTextAndBackgroundColours)
{
    // Rows of alternating bits, each row padded to 16 bits: 0xAA = 10101010 (first pixel white).
    const unsigned char bits[16] = {0xAA, 0, 0xAA, 0, 0xAA, 0, 0xAA, 0, 0xAA, 0, 0xAA, 0, 0xAA, 0, 0xAA, 0};
    Bitmap pattern;
    ASSERT_TRUE(pattern.CreateBitmap(8, 8, 1, 1, bits));
    EXPECT_TRUE(pattern.IsMonochrome());
    Brush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(pattern));
    QImage image = Canvas(8, 1);
    Dc dc(&image);
    // The pattern carries no colours of its own: they come from the Dc that is filled, so they are
    // set there before FillRect and the brush itself stays unchanged.
    dc.SetTextColor(RGB(255, 0, 0));
    dc.SetBkColor(RGB(0, 255, 0));
    dc.FillRect(RECT{0, 0, 8, 1}, brush);
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 255, 0));  // a set bit: background colour
    EXPECT_EQ(dc.GetPixel(1, 0), RGB(255, 0, 0));  // a clear bit: text colour
    EXPECT_EQ(dc.GetPixel(2, 0), RGB(0, 255, 0));
}

TEST(Dc, ClippingKeepsDrawingInsideTheClipRectangle)
{
    QImage image = Canvas(20, 20);
    Dc dc(&image);
    // Intersecting can only make the clip smaller, so the state is saved first, and restoring it
    // is what opens the full area again for the fill at (15, 15).
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(RECT{5, 5, 10, 10});
    EXPECT_EQ(dc.GetClipBox(), (RECT{5, 5, 10, 10}));
    dc.FillSolidRect(RECT{0, 0, 20, 20}, kBlack);
    // QRect takes a position and a size, RECT takes edges: the clip from 5 to 10 is a box of 5 by
    // 5 pixels at (5, 5).
    EXPECT_EQ(InkBox(image), QRect(5, 5, 5, 5));
    dc.RestoreDC(saved);
    dc.FillSolidRect(RECT{15, 15, 16, 16}, kBlack);
    EXPECT_EQ(dc.GetPixel(15, 15), kBlack);
}

TEST(Dc, TextOutInOpaqueModeFillsTheTextCell)
{
    QImage image = Canvas(100, 30);
    Dc dc(&image);
    dc.SelectObject(TestFont());
    dc.SetBkColor(RGB(0, 0, 255));
    ASSERT_TRUE(dc.TextOut(10, 5, QStringLiteral("AB")));
    const SIZE size = dc.GetTextExtent(QStringLiteral("AB"));
    // The background mode is left at its initial OPAQUE, so the blue fill makes the whole text
    // cell count as ink and its size can be compared exactly with the measured extent.
    EXPECT_EQ(InkBox(image), QRect(10, 5, size.cx, size.cy));
    EXPECT_EQ(dc.GetPixel(10, 5), RGB(0, 0, 255));
}

TEST(Dc, WordBrokenTextIsCentredLineByLine)
{
    QImage image = Canvas(200, 100);
    Dc dc(&image);
    dc.SelectObject(TestFont());
    dc.SetBkMode(TRANSPARENT);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // The 4 spare pixels are enough for the first two words but not for "now", which must
    // therefore go to a second line.
    const int width = dc.GetTextExtent(QStringLiteral("core shutdown")).cx + 4;
    RECT r{10, 10, 10 + width, 90};
    // Two lines: "core shutdown" and the shorter "now", which sits in the middle.
    EXPECT_EQ(dc.DrawText(QStringLiteral("core shutdown now"), &r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX), 2 * tm.tmHeight);
    // Cuts out the band of the second line. The copy starts at column 0, so horizontal positions
    // are still those of the image.
    QImage secondLine = image.copy(0, 10 + tm.tmHeight, 200, tm.tmHeight);
    const QRect ink = InkBox(secondLine);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), 10 + width / 2, 3);
    // Shows that the band holds only the short word and nothing of the first line.
    EXPECT_LT(ink.width(), width / 2);
}

TEST(Dc, APrefixedCharacterIsUnderlined)
{
    QImage plain = Canvas(100, 30);
    QImage prefixed = Canvas(100, 30);
    for (QImage* image : {&plain, &prefixed}) {
        Dc dc(image);
        dc.SelectObject(TestFont());
        RECT r{0, 0, 100, 30};
        if (image == &plain)
            dc.DrawText(QStringLiteral("File"), &r, DT_SINGLELINE | DT_NOPREFIX);
        else
            dc.DrawText(QStringLiteral("&File"), &r, DT_SINGLELINE);
    }
    // No letter of "File" goes below the baseline, so ink lower than in the plain drawing can only
    // be the underline.
    EXPECT_GT(InkBox(prefixed).bottom(), InkBox(plain).bottom());
    EXPECT_NEAR(InkBox(prefixed).left(), InkBox(plain).left(), 1);  // the F, not a shifted text
}

TEST(Dc, TextAlignMovesTheReferencePointOfTextOut)
{
    struct Case {
        unsigned align;
        // Stored in half widths, so that the expected edge is 100 + expectLeft * cx / 2: for a
        // text 17 wide, -2 gives 83 and -1 gives 92, as integer division drops the half.
        int expectLeft;    // relative to x, in text widths: 0, -1/2, -1
        int expectTop;     // 0 top, 1 bottom
    };
    const Case cases[] = {{TA_LEFT | TA_TOP, 0, 0}, {TA_RIGHT | TA_TOP, -2, 0}, {TA_CENTER | TA_TOP, -1, 0},
                          {TA_LEFT | TA_BOTTOM, 0, 1}};
    for (const Case& c : cases) {
        QImage image = Canvas(200, 80);
        Dc dc(&image);
        dc.SelectObject(TestFont());
        dc.SetBkColor(RGB(0, 0, 255));  // opaque: the ink is the whole text cell
        dc.SetTextAlign(c.align);
        dc.TextOut(100, 40, QStringLiteral("Ab"));
        const SIZE size = dc.GetTextExtent(QStringLiteral("Ab"));
        const QRect ink = InkBox(image);
        EXPECT_EQ(ink.left(), 100 + c.expectLeft * size.cx / 2) << c.align;
        EXPECT_EQ(ink.top(), 40 - c.expectTop * size.cy) << c.align;
    }
    // Updating the current position: each text starts where the last ended.
    Dc dc;
    dc.SelectObject(TestFont());
    // In this mode TextOut starts from the current position and not from the coordinates passed to
    // it, so the text begins at 10 although (0, 0) is given.
    dc.SetTextAlign(TA_UPDATECP);
    dc.MoveTo(10, 0);
    dc.TextOut(0, 0, QStringLiteral("Ab"));
    EXPECT_EQ(dc.GetCurrentPosition().x, 10 + dc.GetTextExtent(QStringLiteral("Ab")).cx);
}

TEST(Dc, TransparentBitmapDrawnWithMasksAndMirroredStretchesAsTheToolkitDoes)
{
    // A 3x2 picture: top row red, bottom row key colour except one blue pixel at the right.
    Bitmap picture;
    picture.CreateCompatibleBitmap(3, 2);
    Dc pic;
    pic.CreateCompatibleDC(nullptr);
    pic.SelectObject(picture);
    const COLORREF key = RGB(255, 0, 255);
    pic.FillSolidRect(RECT{0, 0, 3, 1}, RGB(255, 0, 0));
    pic.FillSolidRect(RECT{0, 1, 3, 2}, key);
    pic.SetPixel(2, 1, RGB(0, 0, 255));
    // The mask: white where the picture has the key colour.
    Bitmap mask;
    mask.CreateBitmap(3, 2, 1, 1, nullptr);
    Dc maskDc;
    maskDc.CreateCompatibleDC(nullptr);
    maskDc.SelectObject(mask);
    pic.SetBkColor(key);
    maskDc.BitBlt(0, 0, 3, 2, &pic, 0, 0, SRCCOPY);

    QImage image = Canvas(10, 10);
    Dc target(&image);
    const int x = 4, y = 4, w = 3, h = 2;
    // Flipped vertically: copy the target area out upside down, combine, copy it back the same way.
    Bitmap work;
    work.CreateCompatibleBitmap(w, h);
    Dc workDc;
    workDc.CreateCompatibleDC(&target);
    workDc.SelectObject(work);
    // A negative source height reads upwards: starting at row 5, work row 0 receives target row 5
    // and work row 1 receives target row 4.
    ASSERT_TRUE(workDc.StretchBlt(0, 0, w, h, &target, x, y + h - 1, w, -h, SRCCOPY));
    workDc.SetBkColor(RGB(255, 255, 255));
    workDc.SetTextColor(RGB(0, 0, 0));
    // XOR, AND, XOR picks one of two colours per pixel. Where the mask is white, target ^ picture
    // ^ picture leaves the target. Where it is black, the AND gives 0 and the last XOR puts the
    // picture in. The order matters, since the mask has to act between the two XORs.
    workDc.BitBlt(0, 0, w, h, &pic, 0, 0, SRCINVERT);
    workDc.BitBlt(0, 0, w, h, &maskDc, 0, 0, SRCAND);
    workDc.BitBlt(0, 0, w, h, &pic, 0, 0, SRCINVERT);
    // Writes the rows back upside down, undoing the flip of the background while flipping the
    // picture. Its red top row ends on row 5, and the blue pixel from (2, 1) ends at (6, 4).
    ASSERT_TRUE(target.StretchBlt(x, y + h - 1, w, -h, &workDc, 0, 0, w, h, SRCCOPY));

    EXPECT_EQ(target.GetPixel(4, 5), RGB(255, 0, 0));  // the top row is now the bottom one
    EXPECT_EQ(target.GetPixel(6, 5), RGB(255, 0, 0));
    EXPECT_EQ(target.GetPixel(6, 4), RGB(0, 0, 255));
    EXPECT_EQ(target.GetPixel(4, 4), kWhite);  // key colour: the background shows
    EXPECT_EQ(InkBox(image), QRect(4, 4, 3, 2));
}

// Texts are laid out once and their glyphs reused: what is drawn must be what the painter itself draws,
// for every alignment, on the first draw and on every draw after it.
TEST(Dc, DrawTextInksThePixelsThePainterDrawsForTheSameTextTimeAfterTime)
{
    struct Case {
        QString text;
        unsigned format;
        bool underlined = false;
    };
    // The texts differ in what makes reuse of glyphs hard: accented letters, letter groups that
    // may form ligatures, pairs that may be kerned, and an underline.
    const Case cases[] = {
        {QStringLiteral("ZQX417"), DT_LEFT | DT_SINGLELINE | DT_NOPREFIX},
        {QStringLiteral("1 234.50"), DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX},
        {QStringLiteral("Grüße ÄÖ"), DT_CENTER | DT_VCENTER | DT_SINGLELINE},
        {QStringLiteral("fi ffl AV To"), DT_LEFT | DT_SINGLELINE},
        {QStringLiteral("Nordbank 12"), DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, true},
    };
    auto fontOf = [](const Case& c) {
        Font font;
        font.CreateFont(-14, 0, 0, 0, FW_NORMAL, false, c.underlined, false, DEFAULT_CHARSET, 0, 0, 0, 0, QStringLiteral("DejaVu Sans"));
        return font;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const RECT cell{10, 5, 250, 45};
        QImage reference = Canvas();
        int x = 0;
        int baseline = 0;
        {
            // Used only to measure. It is gone before the QPainter opens on the same image, since
            // Qt allows one active painter per device at a time.
            Dc dc(&reference);
            dc.SelectObject(fontOf(c));
            TEXTMETRIC tm{};
            dc.GetTextMetrics(&tm);
            const int width = dc.GetTextExtent(c.text).cx;
            // Works out the alignment independently of DrawText: right is 250 - width, centre is
            // 10 + (240 - width) / 2 and left is 10.
            x = (c.format & DT_RIGHT) ? cell.right - width : (c.format & DT_CENTER) ? cell.left + (cell.right - cell.left - width) / 2 : cell.left;
            const int top = (c.format & DT_VCENTER) ? cell.top + (cell.bottom - cell.top - tm.tmHeight) / 2 : cell.top;
            // QPainter::drawText with a point takes the baseline, while the cell is placed by its
            // top, so the ascent is added.
            baseline = top + tm.tmAscent;
        }
        {
            QPainter painter(&reference);
            painter.setFont(fontOf(c).ToQFont(96));
            painter.setPen(Qt::black);
            painter.drawText(QPoint(x, baseline), c.text);
        }
        ASSERT_FALSE(InkBox(reference).isEmpty());
        // The second round draws with a new Dc on a blank canvas, so a layout kept from the first
        // round has to give the same image down to the pixel.
        for (int round = 0; round < 2; ++round) {
            QImage drawn = Canvas();
            Dc dc(&drawn);
            dc.SelectObject(fontOf(c));
            RECT r = cell;
            dc.DrawText(c.text, &r, c.format);
            EXPECT_EQ(drawn, reference) << "round " << round;
        }
    }
}

TEST(Dc, TheSameTextInAnotherFontIsLaidOutInThatFont)
{
    const QString text = QStringLiteral("BETA-2");
    // With warm set, the same text is first drawn at height -10 on another canvas. The image
    // returned must not depend on that, which it would if a layout were found by its text alone.
    auto draw = [&](const Font& font, bool warm) {
        if (warm) {  // the text drawn first in another font
            QImage other = Canvas();
            Dc dc(&other);
            dc.SelectObject(TestFont(-10));
            RECT r{0, 0, 300, 60};
            dc.DrawText(text, &r, DT_SINGLELINE | DT_NOPREFIX);
        }
        QImage image = Canvas();
        Dc dc(&image);
        dc.SelectObject(font);
        RECT r{0, 0, 300, 60};
        dc.DrawText(text, &r, DT_SINGLELINE | DT_NOPREFIX);
        return image;
    };
    const QImage big = draw(TestFont(-24), true);
    const QImage bold = draw(TestFont(-10, FW_BOLD), true);
    EXPECT_GT(InkBox(big).height(), InkBox(draw(TestFont(-10), false)).height());
    EXPECT_EQ(big, draw(TestFont(-24), false));
    EXPECT_EQ(bold, draw(TestFont(-10, FW_BOLD), false));
    // The bold and the normal font share the height -10, so telling fonts apart by height would
    // not be enough.
    EXPECT_NE(bold, draw(TestFont(-10), false));
}

// A column cuts its cells to one width; the same text in a narrower column is cut again, not taken
// from the wider one.
TEST(Dc, EllipsisFollowsTheWidthAndKindOfEveryDraw)
{
    QImage image = Canvas();
    Dc dc(&image);
    dc.SelectObject(TestFont());
    const QString path = QStringLiteral("C:\\Data\\Sandbox\\Lists\\Positions.lst");
    // Returns the text as it was shortened for the given width and kind of ellipsis, and checks on
    // each call that the result fits.
    auto cut = [&](int width, unsigned kind) {
        QString text = path;
        RECT r{0, 0, width, 30};
        dc.DrawTextEx(&text, &r, DT_SINGLELINE | DT_NOPREFIX | DT_MODIFYSTRING | kind);
        EXPECT_LE(dc.GetTextExtent(text).cx, width) << text.toStdString();
        return text;
    };
    const QString wide = cut(200, DT_END_ELLIPSIS);
    const QString narrow = cut(90, DT_END_ELLIPSIS);
    const QString pathCut = cut(200, DT_PATH_ELLIPSIS);
    EXPECT_LT(narrow.size(), wide.size());
    // DT_PATH_ELLIPSIS shortens the middle and keeps the last part of the path, so at the same 200
    // pixels it must differ from the cut at the end.
    EXPECT_TRUE(pathCut.endsWith(QStringLiteral("\\Positions.lst"))) << pathCut.toStdString();
    EXPECT_NE(pathCut, wide);
    // Asked for again after other widths and kinds, each cut must come out as it did the first
    // time.
    EXPECT_EQ(cut(200, DT_END_ELLIPSIS), wide);
    EXPECT_EQ(cut(90, DT_END_ELLIPSIS), narrow);
}

// A text whose glyphs reach past its rectangle is clipped there, even when it fits by its advance.
TEST(Dc, InkReachingPastTheRectangleIsClipped)
{
    Font italic;
    italic.CreateFont(-28, 0, 0, 0, FW_BOLD, true, false, false, DEFAULT_CHARSET, 0, 0, 0, 0, QStringLiteral("DejaVu Sans"));
    const QString text = QStringLiteral("jfff");
    QImage image = Canvas();
    Dc dc(&image);
    dc.SelectObject(italic);
    // An empty rectangle that DT_CALCRECT extends to the text's advance and height. By its
    // measured width the text then fits exactly, so only clipping of the actual ink can hold it
    // inside.
    RECT r{40, 10, 40, 10};
    dc.DrawText(text, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    QImage free = Canvas();
    {
        Dc unclipped(&free);
        unclipped.SelectObject(italic);
        RECT same = r;
        unclipped.DrawText(text, &same, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    }
    // The hook of the j reaches left of the text's start, the slant of the f right of its advance.
    ASSERT_LT(InkBox(free).left(), r.left);
    // Together with the check on the left this proves that the glyphs do overhang on both sides.
    // Without overhang the clipped drawing below would prove nothing.
    ASSERT_GT(InkBox(free).right(), r.right - 1);
    dc.DrawText(text, &r, DT_SINGLELINE | DT_NOPREFIX);
    const QRect ink = InkBox(image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), r.left);
    EXPECT_LE(ink.right(), r.right - 1);
    EXPECT_GE(ink.top(), r.top);
    EXPECT_LE(ink.bottom(), r.bottom - 1);
}

TEST(Dc, FocusRectangleOnePixelHighOrWideUndoesItself)
{
    // The sizes are 38x1, 1x18, 1x1 and 2x2. In the thin ones opposite sides of the frame are the
    // same pixels, and inverting those twice would cancel out and leave nothing to see.
    const RECT rects[] = {{2, 2, 40, 3}, {5, 2, 6, 20}, {3, 3, 4, 4}, {2, 2, 4, 4}};
    for (const RECT& rect : rects) {
        QImage image = Canvas(60, 30);
        // Shares its pixels with image until image is painted on. Qt then detaches the two, so
        // this copy stays blank.
        const QImage before = image;
        Dc dc(&image);
        dc.DrawFocusRect(rect);
        const QRect ink = InkBox(image);
        EXPECT_FALSE(ink.isEmpty());
        EXPECT_TRUE(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top).contains(ink));
        dc.DrawFocusRect(rect);
        EXPECT_EQ(image, before) << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
    }
}
