#pragma once

#include "platform/ui/GdiConstants.h"
#include "platform/ui/GdiTypes.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <memory>

class QString;

// COLORREF and RECT to Qt and back. A RECT's right and bottom edges are outside it.
QColor ToQColor(COLORREF c);
COLORREF ToColorRef(const QColor& c);
QRect ToQRect(const RECT& r);
RECT ToRect(const QRect& r);

// A pen (CPen): style, width in pixels (0 = one pixel whatever the device), colour. A value.
class Pen {
public:
    Pen() = default;
    Pen(int style, int width, COLORREF color) { CreatePen(style, width, color); }

    bool CreatePen(int style, int width, COLORREF color);
    void DeleteObject() { *this = Pen(); }
    bool IsValid() const { return m_valid; }
    int Style() const { return m_style; }
    int Width() const { return m_width; }
    COLORREF Color() const { return m_color; }

    friend bool operator==(const Pen&, const Pen&) = default;

private:
    int m_style = PS_SOLID;
    int m_width = 0;
    COLORREF m_color = 0;
    bool m_valid = false;
};

class Bitmap;

// A brush (CBrush): solid, hollow, hatched or an 8x8 pattern. A monochrome pattern paints its
// black pixels in the text colour and its white ones in the background colour of the DC.
class Brush {
public:
    Brush() = default;
    explicit Brush(COLORREF color) { CreateSolidBrush(color); }

    bool CreateSolidBrush(COLORREF color);
    bool CreateHatchBrush(int hatch, COLORREF color);
    bool CreatePatternBrush(const Bitmap& pattern);
    bool CreateHollowBrush();
    void DeleteObject() { *this = Brush(); }
    bool IsValid() const { return m_valid; }
    int Style() const { return m_style; }
    int Hatch() const { return m_hatch; }
    COLORREF Color() const { return m_color; }
    const QImage& Pattern() const { return m_pattern; }
    bool PatternIsMonochrome() const { return m_patternMono; }

private:
    int m_style = BS_SOLID;
    int m_hatch = 0;
    COLORREF m_color = 0;
    QImage m_pattern;
    bool m_patternMono = false;
    bool m_valid = false;
};

struct BITMAP {
    int bmType = 0;
    int bmWidth = 0;
    int bmHeight = 0;
    int bmWidthBytes = 0;
    int bmPlanes = 1;
    int bmBitsPixel = 0;
};

// A bitmap (CBitmap): pixels that a memory DC draws on and that BitBlt copies. Colour bitmaps
// have no alpha (as the Windows ones); monochrome ones hold only black (0) and white (1).
// Copies share the pixels, like two handles of one bitmap.
class Bitmap {
public:
    Bitmap() = default;

    bool CreateCompatibleBitmap(int width, int height);
    // Monochrome when bitsPerPixel is 1: bits are rows of bits, each row padded to 16 bits, the
    // first pixel in the high bit (the Windows layout); null bits leave it black.
    bool CreateBitmap(int width, int height, int planes, int bitsPerPixel, const void* bits);
    bool LoadFromImage(const QImage& image);
    bool LoadFromFile(const QString& path);
    void DeleteObject() { m_image.reset(); m_monochrome = false; }

    bool IsValid() const { return m_image != nullptr; }
    bool IsMonochrome() const { return m_monochrome; }
    int GetBitmap(BITMAP* bm) const;
    SIZE GetSize() const;
    const QImage& Image() const;
    // A monochrome mask: white where the bitmap has the given colour, black elsewhere.
    Bitmap CreateMask(COLORREF transparent) const;

    // Pixels a DC paints on; the same for every copy of this bitmap.
    QImage* Surface() const { return m_image.get(); }

private:
    std::shared_ptr<QImage> m_image;
    bool m_monochrome = false;
};

Pen StockPen(int stockId);
Brush StockBrush(int stockId);
