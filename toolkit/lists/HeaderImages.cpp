/*
 * Draws the header's cursors and its drop arrow from character grids, one character per pixel. The
 * cursors get an alpha channel for their transparent parts, while the arrow is an opaque picture
 * with its background painted in the key colour. A static registrar enters the ids, names, kinds
 * and sizes of the three pictures.
 */
#include "toolkit/lists/HeaderImages.h"

#include "toolkit/controls/TransBmp.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/Resources.h"

#include <QBitmap>
#include <QImage>
#include <QPixmap>

#include <array>

namespace {

// '#' black, '.' white, ' ' transparent; 16 x 16.
constexpr std::array<const char*, 16> kResizeCursor = {
    "                ", "       ##       ", "       ##       ", "       ##       ",
    "   #   ##   #   ", "  ##   ##   ##  ", " #.#########.#  ", "#..............#",
    " #.#########.#  ", "  ##   ##   ##  ", "   #   ##   #   ", "       ##       ",
    "       ##       ", "       ##       ", "                ", "                ",
};

// A pointer with a cross at its lower right. Each string needs all 16 characters, because
// MakeCursor indexes them without a length check.
constexpr std::array<const char*, 16> kHideCursor = {
    "#               ", "##              ", "#.#             ", "#..#            ",
    "#...#           ", "#....#          ", "#.....#         ", "#......#        ",
    "#...####        ", "#..#    #   #   ", "#.#      # #    ", "##        #     ",
    "#        # #    ", "         #   #  ", "                ", "                ",
};

// 'o' the arrow's face, '#' its outline, ' ' the key colour; 9 x 6, the point at the top.
constexpr std::array<const char*, 6> kArrow = {
    "    #    ", "   #o#   ", "  #ooo#  ", " #ooooo# ", "#ooooooo#", "#########",
};

// Must differ from the colours of the arrow itself, black and yellow, or parts of it would count
// as background.
constexpr QRgb kKey = qRgb(255, 0, 255);

QCursor MakeCursor(const std::array<const char*, 16>& rows, int hotX, int hotY)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    // Blank characters are skipped below, so this fill is what makes them transparent; qRgb gives
    // the drawn pixels full opacity.
    image.fill(Qt::transparent);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const char c = rows[static_cast<std::size_t>(y)][x];
            if (c == '#')
                image.setPixel(x, y, qRgb(0, 0, 0));
            else if (c == '.')
                image.setPixel(x, y, qRgb(255, 255, 255));
        }
    // QPixmap needs the GUI application to exist, so cursors are built on request and not as
    // static objects.
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

// The sizes repeat those of the grids and of the drawing loops; a picture of another size needs
// all three changed.
const ResourceRegistrar kImages([] {
    Resources::AddImage({IDC_HDRRESIZE, QStringLiteral("IDC_HDRRESIZE"), ImageKind::Cursor, {}, 16, 16});
    Resources::AddImage({IDB_HDRARROW, QStringLiteral("IDB_HDRARROW"), ImageKind::Bitmap, {}, 9, 6});
    Resources::AddImage({IDC_HDRHIDE, QStringLiteral("IDC_HDRHIDE"), ImageKind::Cursor, {}, 16, 16});
});

}  // namespace

QCursor HeaderCursor(UINT id)
{
    // The hot spot (7, 7) lies in the middle of the cross.
    if (id == IDC_HDRRESIZE)
        return MakeCursor(kResizeCursor, 7, 7);
    // The hot spot (0, 0) is the pointer's tip.
    if (id == IDC_HDRHIDE)
        return MakeCursor(kHideCursor, 0, 0);
    return QCursor(Qt::ArrowCursor);
}

bool LoadHeaderArrow(CTransBmp& arrow)
{
    QImage image(9, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x) {
            const char c = kArrow[static_cast<std::size_t>(y)][x];
            // In the second row, "   #o#   ", pixels 3 and 5 become black, 4 yellow and the rest
            // the key colour.
            image.setPixel(x, y, c == '#' ? qRgb(0, 0, 0) : c == 'o' ? qRgb(255, 255, 0) : kKey);
        }
    return arrow.LoadFromImage(image);
}
