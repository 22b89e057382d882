/*
 * Implements the drawing objects as values over Qt types, with conversions between Windows and Qt
 * colours and rectangles. The create methods check their arguments before touching the object, so
 * a refused call leaves the earlier content in place. Bitmaps keep their pixels as 32-bit RGB even
 * when monochrome; a flag remembers the difference and decides what GetBitmap reports. Pattern
 * brushes and masks are built from such bitmaps, and the stock functions return ready-made pens
 * and brushes by id.
 */
#include "platform/ui/GdiObjects.h"

#include <QString>

#include <algorithm>

// A COLORREF holds red in its lowest byte, so 0x000000FF is red; QRgb has red and blue the other
// way round, and the channels must be moved one by one.
QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF ToColorRef(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return RGB(rgb.red(), rgb.green(), rgb.blue());
}

QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// RECT excludes its right and bottom edges, while QRect::right() is left + width - 1. The RECT 10,
// 20, 110, 70 becomes a QRect 100 wide whose right() is 109; adding the width gives 110 back.
RECT ToRect(const QRect& r)
{
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool Pen::CreatePen(int style, int width, COLORREF color)
{
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return false;
    m_style = style;
    // A negative width becomes 0.
    m_width = std::max(0, width);
    m_color = color & 0x00FFFFFF;
    m_valid = true;
    return true;
}

bool Brush::CreateSolidBrush(COLORREF color)
{
    *this = Brush();
    m_style = BS_SOLID;
    // Only the three colour bytes are kept, so brushes of the same colour compare alike whatever
    // the top byte held.
    m_color = color & 0x00FFFFFF;
    m_valid = true;
    return true;
}

bool Brush::CreateHatchBrush(int hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return false;
    *this = Brush();
    m_style = BS_HATCHED;
    m_hatch = hatch;
    m_color = color & 0x00FFFFFF;
    m_valid = true;
    return true;
}

bool Brush::CreatePatternBrush(const Bitmap& pattern)
{
    if (!pattern.IsValid())
        return false;
    *this = Brush();
    m_style = BS_PATTERN;
    // Takes at most the top left 8 by 8 pixels, so a 16 by 4 bitmap gives an 8 by 4 pattern. The
    // copy is separate from the bitmap, and later drawing into that does not alter the brush.
    m_pattern = pattern.Image().copy(0, 0, std::min(8, pattern.Image().width()), std::min(8, pattern.Image().height()));
    m_patternMono = pattern.IsMonochrome();
    m_valid = true;
    return true;
}

bool Brush::CreateHollowBrush()
{
    *this = Brush();
    m_style = BS_NULL;
    // A hollow brush is valid though it paints nothing, which sets it apart from one never
    // created.
    m_valid = true;
    return true;
}

bool Bitmap::CreateCompatibleBitmap(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    auto image = std::make_shared<QImage>(width, height, QImage::Format_RGB32);
    if (image->isNull())
        return false;
    // A new QImage has undefined pixels, so it must be filled before use.
    image->fill(Qt::black);
    m_image = std::move(image);
    m_monochrome = false;
    return true;
}

bool Bitmap::CreateBitmap(int width, int height, int planes, int bitsPerPixel, const void* bits)
{
    if (width <= 0 || height <= 0 || planes != 1)
        return false;
    if (bitsPerPixel != 1)
        return CreateCompatibleBitmap(width, height);
    auto image = std::make_shared<QImage>(width, height, QImage::Format_RGB32);
    if (image->isNull())
        return false;
    image->fill(Qt::black);
    if (bits) {
        const auto* data = static_cast<const unsigned char*>(bits);
        // Monochrome rows are padded to 16 bits: 10 pixels take 2 bytes and 17 take 4.
        const int stride = ((width + 15) / 16) * 2;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The leftmost pixel is the highest bit: x = 10 reads byte 1 of the row, shifted
                // right by 5. A set bit is white.
                const bool white = (data[y * stride + x / 8] >> (7 - x % 8)) & 1;
                if (white)
                    image->setPixel(x, y, qRgb(255, 255, 255));
            }
        }
    }
    m_image = std::move(image);
    m_monochrome = true;
    return true;
}

bool Bitmap::LoadFromImage(const QImage& image)
{
    if (image.isNull())
        return false;
    QImage converted = image;
    if (image.hasAlphaChannel()) {
        // Bitmaps have no alpha: see-through pixels become the dialog face they would show on.
        converted = QImage(image.size(), QImage::Format_RGB32);
        converted.fill(Qt::white);
        QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        // There is no blending: alpha 128 and above keeps the pixel's colour, made opaque, and 127
        // and below leaves the fill colour.
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x)
                if (qAlpha(argb.pixel(x, y)) >= 128)
                    converted.setPixel(x, y, argb.pixel(x, y) | 0xFF000000u);
    } else {
        converted = image.convertToFormat(QImage::Format_RGB32);
    }
    m_image = std::make_shared<QImage>(std::move(converted));
    // The depth is read from the image passed in, because the converted one always has 32 bits.
    m_monochrome = image.depth() == 1;
    return true;
}

bool Bitmap::LoadFromFile(const QString& path)
{
    QImage image;
    if (!image.load(path))
        return false;
    return LoadFromImage(image);
}

int Bitmap::GetBitmap(BITMAP* bm) const
{
    if (!m_image || !bm)
        return 0;
    bm->bmType = 0;
    bm->bmWidth = m_image->width();
    bm->bmHeight = m_image->height();
    bm->bmPlanes = 1;
    bm->bmBitsPixel = m_monochrome ? 1 : 32;
    // Describes the row size of the Windows layout, not of the stored QImage: 10 pixels wide gives
    // 2 bytes for monochrome and 40 for colour.
    bm->bmWidthBytes = m_monochrome ? ((bm->bmWidth + 15) / 16) * 2 : bm->bmWidth * 4;
    return static_cast<int>(sizeof(BITMAP));
}

SIZE Bitmap::GetSize() const
{
    if (!m_image)
        return {};
    return SIZE{m_image->width(), m_image->height()};
}

const QImage& Bitmap::Image() const
{
    // Static, so the reference returned for a bitmap without pixels stays valid.
    static const QImage empty;
    return m_image ? *m_image : empty;
}

Bitmap Bitmap::CreateMask(COLORREF transparent) const
{
    Bitmap mask;
    if (!m_image)
        return mask;
    // Without bits the mask starts all black; pixels equal to the given colour, compared without
    // the top byte, then turn white.
    mask.CreateBitmap(m_image->width(), m_image->height(), 1, 1, nullptr);
    const QRgb key = qRgb(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent));
    QImage* out = mask.Surface();
    for (int y = 0; y < m_image->height(); ++y)
        for (int x = 0; x < m_image->width(); ++x)
            if ((m_image->pixel(x, y) & 0x00FFFFFFu) == (key & 0x00FFFFFFu))
                out->setPixel(x, y, qRgb(255, 255, 255));
    return mask;
}

Pen StockPen(int stockId)
{
    switch (stockId) {
    case WHITE_PEN:
        return Pen(PS_SOLID, 0, RGB(255, 255, 255));
    case NULL_PEN:
        return Pen(PS_NULL, 0, 0);
    // BLACK_PEN and unknown ids both end here as a solid black pen.
    default:
        return Pen(PS_SOLID, 0, 0);
    }
}

Brush StockBrush(int stockId)
{
    Brush brush;
    switch (stockId) {
    case LTGRAY_BRUSH:
        brush.CreateSolidBrush(RGB(192, 192, 192));
        break;
    case GRAY_BRUSH:
        brush.CreateSolidBrush(RGB(128, 128, 128));
        break;
    case DKGRAY_BRUSH:
        brush.CreateSolidBrush(RGB(64, 64, 64));
        break;
    case BLACK_BRUSH:
        brush.CreateSolidBrush(0);
        break;
    // HOLLOW_BRUSH is the same number and needs no case of its own.
    case NULL_BRUSH:
        brush.CreateHollowBrush();
        break;
    // Covers WHITE_BRUSH and every id not listed.
    default:
        brush.CreateSolidBrush(RGB(255, 255, 255));
        break;
    }
    return brush;
}
