#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/GdiConstants.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/GdiTypes.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QTransform>

#include <memory>
#include <optional>
#include <vector>

class QImage;
class QPaintDevice;
class QBrush;
class QPainter;
class QPen;
class QRegion;
class QWidget;

// A device context (CDC) over QPainter: the windows draw their rows, cells, edges and printed
// pages through it with the Windows drawing calls and numbers.
//
// What it draws on:
//  - a widget while it paints (Dc(painter) with the painter of the paint event, or Dc(widget)
//    inside the paint event);
//  - an image (tests, icons): Dc(&image);
//  - a bitmap: a memory DC (CreateCompatibleDC) with a Bitmap selected, for double buffering;
//  - a printer: PrinterDc (Print.h).
// A Dc made with Measure over a widget outside its paint event, or a default-constructed one,
// measures text (extents, metrics) at the device's resolution and draws nothing.
//
// Selected objects are values: SelectObject stores a copy and returns the one it replaces, so
// "select, draw, select the old one back" reads as in the Windows code and nothing dangles.
// Coordinates are device pixels (the MM_TEXT mapping); other mapping modes are not provided.
// Raster operations other than copy (SRCAND, SRCINVERT, DSTINVERT, XOR lines, focus rectangles)
// need a raster surface: images, bitmaps and widgets have one, a printer copies instead.
class Dc {
public:
    enum class Mode { Paint, Measure };

    Dc();                                                    // measures at the screen's resolution
    explicit Dc(QPainter* painter);                          // draws through a painter that is active
    explicit Dc(QPaintDevice* device, Mode mode = Mode::Paint);
    virtual ~Dc();
    Dc(const Dc&) = delete;
    Dc& operator=(const Dc&) = delete;

    // A memory DC: draws on the bitmap selected into it (none yet: nothing is drawn).
    bool CreateCompatibleDC(const Dc* reference);
    bool IsMemoryDc() const { return m_memory; }
    bool IsPrinting() const;
    bool CanDraw() const;

    // Selection. Each returns the object it replaces.
    Font SelectObject(const Font& font);
    Pen SelectObject(const Pen& pen);
    Brush SelectObject(const Brush& brush);
    Bitmap SelectObject(const Bitmap& bitmap);  // memory DCs only
    void SelectStockObject(int stockId);
    const Font& GetCurrentFont() const { return m_font; }
    const Pen& GetCurrentPen() const { return m_pen; }
    const Brush& GetCurrentBrush() const { return m_brush; }
    const Bitmap& GetCurrentBitmap() const { return m_bitmap; }

    // State. Each setter returns the previous value.
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_bkColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_bkMode; }
    // TextOut's reference point (TA_*); TA_UPDATECP draws at the current position and moves it.
    unsigned SetTextAlign(unsigned align);
    unsigned GetTextAlign() const { return m_textAlign; }
    int SetROP2(int mode);
    int GetROP2() const { return m_rop2; }
    POINT SetViewportOrg(int x, int y);
    POINT OffsetViewportOrg(int dx, int dy);
    POINT GetViewportOrg() const { return m_viewportOrg; }
    // Pushes the whole state; RestoreDC(-1) pops the latest, RestoreDC(n) returns to the n-th saved.
    int SaveDC();
    bool RestoreDC(int savedDc);

    // Clipping, in logical coordinates.
    void IntersectClipRect(const RECT& rect);
    void SelectClipRgn(std::nullptr_t);  // no clipping beyond the surface
    RECT GetClipBox() const;

    // Text.
    int DrawText(const QString& text, RECT* rect, unsigned format);
    // DrawTextEx: with DT_MODIFYSTRING the text becomes what was drawn (the ellipsis included).
    int DrawTextEx(QString* text, RECT* rect, unsigned format);
    bool TextOut(int x, int y, const QString& text);
    bool ExtTextOut(int x, int y, bool opaque, bool clipped, const RECT* rect, const QString& text);
    SIZE GetTextExtent(const QString& text) const;
    SIZE GetOutputTextExtent(const QString& text) const { return GetTextExtent(text); }
    bool GetTextMetrics(TEXTMETRIC* tm) const;
    virtual int GetDeviceCaps(int index) const;

    // Shapes. Rectangles exclude their right and bottom edges, as the Windows ones.
    // FillSolidRect and Draw3dRect leave the fill colour as the background colour, as the class
    // library's do; DrawEdge and DrawFrameControl change no state.
    void FillSolidRect(const RECT& rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color) { FillSolidRect(RECT{x, y, x + cx, y + cy}, color); }
    void FillRect(const RECT& rect, const Brush& brush);
    void FrameRect(const RECT& rect, const Brush& brush);
    bool Rectangle(const RECT& rect);
    bool Rectangle(int l, int t, int r, int b) { return Rectangle(RECT{l, t, r, b}); }
    bool RoundRect(const RECT& rect, int ellipseWidth, int ellipseHeight);
    bool Ellipse(const RECT& rect);
    POINT MoveTo(int x, int y);
    POINT GetCurrentPosition() const { return m_pos; }
    bool LineTo(int x, int y);  // the end point is not drawn
    bool Polyline(const POINT* points, int count);
    bool Polygon(const POINT* points, int count);
    void Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight);
    bool DrawEdge(RECT* rect, unsigned edge, unsigned flags);
    void DrawFocusRect(const RECT& rect);  // drawing it twice restores the surface
    bool InvertRect(const RECT& rect);
    bool DrawFrameControl(RECT* rect, unsigned type, unsigned state);

    // Pixels and bitmaps.
    COLORREF GetPixel(int x, int y) const;  // CLR_INVALID where it cannot be read
    COLORREF SetPixel(int x, int y, COLORREF color);
    bool BitBlt(int x, int y, int width, int height, const Dc* source, int xSrc, int ySrc, std::uint32_t rop);
    // A negative width or height mirrors, as the Windows call does; the rectangle then runs back
    // from x (or y), which it includes: (w - 1, 0, -w, h) covers columns 0 .. w - 1.
    bool StretchBlt(int x, int y, int width, int height, const Dc* source, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, std::uint32_t rop);
    bool PatBlt(int x, int y, int width, int height, std::uint32_t rop);
    // Draws a bitmap, leaving the surface visible where the bitmap has the transparent colour.
    void DrawTransparent(int x, int y, const Bitmap& bitmap, COLORREF transparent, bool flipX = false,
                         bool flipY = false);
    // Draws an image with its own alpha (icons).
    void DrawImage(int x, int y, const QImage& image);

    // The painter for calls this class does not wrap; null while the DC cannot draw.
    QPainter* Painter() const { return m_painter; }
    QPaintDevice* Device() const { return m_device; }
    const QFont& CurrentQFont() const { return m_qfont; }

protected:
    // Printing DCs begin and end their painter with the document.
    bool BeginPainter(QPaintDevice* device);
    void EndPainter();
    void SetDevice(QPaintDevice* device);

private:
    struct State {
        Font font;
        Pen pen;
        Brush brush;
        COLORREF textColor;
        COLORREF bkColor;
        int bkMode;
        int rop2;
        unsigned textAlign;
        POINT viewportOrg;
        POINT pos;
        bool clipping;
        RECT clip;
    };

    int DrawTextImpl(QString* text, RECT* rect, unsigned format, bool modify);
    void ApplyFont();
    void ApplyTransform();
    QImage* Surface() const;
    int DpiX() const;
    int DpiY() const;
    QImage SourceImage(const Dc* source, int x, int y, int width, int height) const;
    bool Blit(int x, int y, int width, int height, const QImage& image, std::uint32_t rop);
    void FillColour(const RECT& rect, COLORREF color);
    const QFontMetrics& Metrics() const;
    QPen MakePen() const;
    QBrush MakeBrush(const Brush& brush) const;
    void PrepareShapes();
    void FinishShapes();
    // Draws one shape with the current pen, brush, background and mix mode; false when nothing can draw.
    template <class Draw>
    bool DrawShape(Draw draw);

    QPaintDevice* m_device = nullptr;
    std::unique_ptr<QPainter> m_ownPainter;
    QPainter* m_painter = nullptr;
    bool m_memory = false;
    QTransform m_baseTransform;
    int m_referenceDpiX = 0;
    int m_referenceDpiY = 0;

    Font m_font;
    QFont m_qfont;
    mutable std::optional<QFontMetrics> m_metrics;  // of m_qfont on the device; reset with either
    mutable int m_fontId = 0;                       // m_qfont's in the cache of laid-out lines; set with m_metrics
    mutable FontCell m_cell;                        // m_qfont's character cell; set with m_metrics
    Pen m_pen;
    Brush m_brush;
    Bitmap m_bitmap;
    COLORREF m_textColor = 0;
    COLORREF m_bkColor = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
    int m_rop2 = R2_COPYPEN;
    unsigned m_textAlign = TA_LEFT | TA_TOP;
    POINT m_viewportOrg;
    POINT m_pos;
    bool m_clipping = false;
    RECT m_clip;
    std::vector<State> m_saved;
};

// The DC of a window's paint (CPaintDC): made inside the window's paint event, it draws on the
// widget, clipped to the region being painted; rcPaint is that region's bounding rectangle.
class PaintDc : public Dc {
public:
    PaintDc(QWidget* widget, const QRegion& updateRegion);

    RECT rcPaint;
};
