/*
 * Emulates a Windows device context on a QPainter. The selected font, pen, brush, colours, modes,
 * origin and clip live in the Dc and reach the painter when a drawing call, a new painter or
 * RestoreDC() needs them, so they can be set before there is anything to draw on. Text goes
 * through a per-thread cache of measured and laid-out lines, keyed by a font number that Metrics()
 * settles, so Metrics() has to run before the cache is asked. A memory Dc gets its painter when a
 * bitmap is selected, and blits read the source's pixels through its Surface().
 */
#include "platform/ui/Dc.h"

#include "platform/ui/SysColors.h"

#include <QCache>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRawFont>
#include <QRegion>
#include <QScreen>
#include <QTextLayout>
#include <QTextOption>
#include <QThread>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

const QString kEllipsis = QStringLiteral("...");

// One output line of DrawTextImpl(). A width of -1 marks a line not measured yet; the measuring
// loop there fills it from the cache, and eliding replaces text and width together so that
// alignment goes by the shortened text.
struct Line {
    QString text;
    int start = 0;   // offset of the line's first character in the prefix-processed text
    int width = -1;  // measured once: shaping text is the costly part of a cell
};

// The flag is set on both kinds of outcome: an unknown code gives false along with SourceOver, so
// a caller must test the flag and not the mode. SRCCOPY can be SourceOver because SourceImage()
// hands over opaque RGB32 pixels, for which the two are the same.
QPainter::CompositionMode RopMode(std::uint32_t rop, bool* supported)
{
    *supported = true;
    switch (rop) {
    case SRCCOPY: return QPainter::CompositionMode_SourceOver;
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    case SRCERASE: return QPainter::RasterOp_SourceAndNotDestination;
    case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
    case NOTSRCERASE: return QPainter::RasterOp_NotSourceAndNotDestination;
    case MERGEPAINT: return QPainter::RasterOp_NotSourceOrDestination;
    default: *supported = false; return QPainter::CompositionMode_SourceOver;
    }
}

// The RasterOp modes are set only on Qt's raster engine; for other engines the callers draw
// plainly or refuse. A null painter, or one without an engine, counts as not raster.
bool IsRaster(const QPainter* painter)
{
    return painter && painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Raster;
}

Qt::PenStyle ToQtPenStyle(int style)
{
    switch (style) {
    case PS_DASH: return Qt::DashLine;
    case PS_DOT: return Qt::DotLine;
    case PS_DASHDOT: return Qt::DashDotLine;
    case PS_DASHDOTDOT: return Qt::DashDotDotLine;
    case PS_NULL: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

Qt::BrushStyle ToQtHatch(int hatch)
{
    switch (hatch) {
    case HS_HORIZONTAL: return Qt::HorPattern;
    case HS_VERTICAL: return Qt::VerPattern;
    case HS_FDIAGONAL: return Qt::FDiagPattern;
    case HS_BDIAGONAL: return Qt::BDiagPattern;
    case HS_CROSS: return Qt::CrossPattern;
    default: return Qt::DiagCrossPattern;
    }
}

// Monochrome pixels take the colours of the DC they land on: black the text colour, white the
// background colour.
QImage Colorize(const QImage& mono, COLORREF text, COLORREF bk)
{
    QImage out = mono.convertToFormat(QImage::Format_RGB32);
    const QRgb fore = ToQColor(text).rgb();
    const QRgb back = ToQColor(bk).rgb();
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        // The mask drops the top byte, which carries no colour in RGB32: 0xFF000000 compares as 0
        // and takes the text colour. A pixel that is not exactly black takes the background
        // colour.
        for (int x = 0; x < out.width(); ++x)
            row[x] = (row[x] & 0x00FFFFFFu) == 0 ? fore : back;
    }
    return out;
}

// A colour picture landing on a monochrome bitmap: white where it has the background colour of
// its own DC, black elsewhere (how masks are made).
QImage ToMonochrome(const QImage& colour, COLORREF bk)
{
    QImage out = colour.convertToFormat(QImage::Format_RGB32);
    // QColor::rgb() puts 0xFF into the top byte, so the byte is masked off here and in the pixel
    // below; otherwise equal colours could compare as different.
    const QRgb key = ToQColor(bk).rgb() & 0x00FFFFFFu;
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] = (row[x] & 0x00FFFFFFu) == key ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    return out;
}

int Width(const QFontMetrics& fm, const QString& s)
{
    return fm.horizontalAdvance(s);
}

// One line of text as a font lays it out: its width as the font's metrics measure it and, once
// drawn, its glyphs. A list repaints the same cell texts over and over, and laying a text out is
// most of what drawing it costs.
struct ShapedLine {
    // Filled when the entry is made. The glyph fields below stay empty until Shape() runs, so a
    // text that is only measured does not pay for a layout.
    int width = 0;
    bool shaped = false;
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;  // the runs' direction
    QList<QGlyphRun> runs;
    qreal ascent = 0;  // of the laid-out line: where the runs' baseline lies
    QRect ink;         // every pixel the glyphs may touch, from the runs' origin
    // The last ellipsis made of this text, and the width and kind it was made for (a column's
    // cells are cut to one width, paint after paint).
    int elideWidth = -1;
    // Holds the DT_*_ELLIPSIS bits: the same text at the same width is cut differently at its end,
    // at a word or inside a path.
    unsigned elideKind = 0;
    QString elided;
};

// The font number stands for a font on one resolution, so the same text at two resolutions gets
// two entries.
struct ShapeKey {
    int font = 0;
    QString text;
    bool operator==(const ShapeKey&) const = default;
};

// QCache finds this by argument-dependent lookup. Equal keys must hash alike, so it may not use a
// field that the comparison ignores.
size_t qHash(const ShapeKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.font, key.text);
}

// Set when this thread's lines were destroyed (trivially destructible, so readable after that).
thread_local bool t_linesGone = false;

// The lines laid out lately, by font, per thread (a painter draws on one thread, so no lock). It
// keeps the last few thousand: what a window shows, not every text it ever showed.
class ShapedLines {
public:
    ShapedLines() = default;
    ShapedLines(const ShapedLines&) = delete;
    ShapedLines& operator=(const ShapedLines&) = delete;
    // The flag lives outside the object because the object may not be read after this destructor,
    // while the exit routine below can still run later.
    ~ShapedLines() { t_linesGone = true; }

    static ShapedLines& OfThisThread()
    {
        thread_local ShapedLines lines;
        // The glyphs hold the application's fonts: the GUI thread's go before the application does.
        if (!lines.m_forgetsWithApp && QCoreApplication::instance() &&
            QThread::currentThread() == QCoreApplication::instance()->thread()) {
            // Set before registering, so one application object gets one routine. The routine
            // clears the flag again, which lets a later application object register its own.
            lines.m_forgetsWithApp = true;
            qAddPostRoutine([] {
                // An application object that outlives main (a static one) ends after the thread's
                // own objects: the lines are gone already.
                if (t_linesGone)
                    return;
                // The flag is still set here, so this call does not register a second routine.
                ShapedLines& own = OfThisThread();
                own.m_lines.clear();
                own.m_fonts.clear();
                // m_lastFont keeps counting: a Dc may still hold an old number in m_fontId, and
                // that number must not come to mean another font.
                own.m_known.clear();
                own.m_forgetsWithApp = false;
            });
        }
        return lines;
    }

    // A number for the font on its device: never given twice, so forgetting fonts forgets nothing else.
    int FontId(const QFont& font, int dpi)
    {
        // Found by the font itself first: making its key costs more than the look-up.
        const FontOnDevice known{font, dpi};
        if (const auto it = m_known.constFind(known); it != m_known.cend())
            return *it;
        // Fonts that miss in m_known may still share this key, and then share the number and the
        // cached lines. The resolution belongs to the key because a font measures differently at
        // 96 and at 192 dpi.
        const QString key = font.key() + QLatin1Char('@') + QString::number(dpi);
        // Both maps go together as soon as either holds 64 entries. Fonts still in use then get
        // new numbers, and their texts are measured and laid out again.
        if (m_fonts.size() >= kMaxFonts || m_known.size() >= kMaxFonts) {
            m_fonts.clear();  // their lines age out of the cache
            m_known.clear();
        }
        // Looked up only after the possible clearing, which would have left an earlier iterator
        // dangling.
        const auto it = m_fonts.constFind(key);
        const int id = it != m_fonts.cend() ? *it : ++m_lastFont;
        m_fonts.insert(key, id);
        m_known.insert(known, id);
        return id;
    }

    // Valid until the next call: the cache may drop it to make room.
    ShapedLine* Find(int font, const QString& text, const QFontMetrics& fm)
    {
        ShapeKey key{font, text};
        if (ShapedLine* line = m_lines.object(key))
            return line;
        auto line = std::make_unique<ShapedLine>();
        // fm must be the metrics of this font number. The key holds the number alone, so a
        // mismatch would store a wrong width for later callers too.
        line->width = fm.horizontalAdvance(text);
        // The cache owns the line once it is inserted, so the pointer is taken before release().
        // An entry costs 1, far below the limit, so the insertion cannot throw out the new line
        // itself.
        ShapedLine* found = line.get();
        m_lines.insert(std::move(key), line.release());
        return found;
    }

private:
    static constexpr qsizetype kMaxFonts = 64;
    // Entries go in with QCache's default cost of 1, so this limit counts lines; the least
    // recently used ones make room first.
    static constexpr qsizetype kMaxLines = 4096;
    struct FontOnDevice {
        QFont font;
        int dpi = 0;
        bool operator==(const FontOnDevice&) const = default;
    };
    friend size_t qHash(const FontOnDevice& key, size_t seed = 0) { return qHashMulti(seed, key.font, key.dpi); }
    QHash<QString, int> m_fonts;
    QHash<FontOnDevice, int> m_known;  // the same ids, by font
    int m_lastFont = 0;
    bool m_forgetsWithApp = false;
    QCache<ShapeKey, ShapedLine> m_lines{kMaxLines};
};

// Lays the line out as QPainter::drawText does: one line, no wrapping, in the painter's direction (a
// text of its own direction, left or auto), the first glyph at the left.
void Shape(ShapedLine* line, const QString& text, const QFont& font, QPaintDevice* device, Qt::LayoutDirection direction)
{
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine laid = layout.createLine();
    layout.endLayout();
    line->runs = layout.glyphRuns();
    // The glyph positions count from the top of the laid-out line, not from its baseline.
    // DrawTextImpl() needs the ascent to bring this baseline onto that of the font's cell.
    line->ascent = laid.isValid() ? laid.ascent() : 0;
    QRectF ink;
    for (const QGlyphRun& run : line->runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        // Unites the glyph boxes, each moved to its position. A null box leaves the union as it
        // is, so glyphs without ink add nothing.
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
            ink |= font.boundingRect(indexes[i]).translated(positions[i]);
    }
    // The glyph boxes are those of the glyphs' bitmaps at whole-pixel positions; a glyph drawn at a
    // fraction of a pixel reaches at most one pixel further right (and, rounded, down or up).
    line->ink = ink.toAlignedRect().adjusted(0, -1, 1, 1);
    line->shaped = true;
    line->direction = direction;
}

// The longest prefix of s that, followed by "...", fits into width.
QString ElideEnd(const QFontMetrics& fm, const QString& s, int width)
{
    int lo = 0;
    int hi = static_cast<int>(s.size());
    // Binary search on the prefix length: lo is 0 or known to fit, hi is the longest length still
    // possible. Rounding mid up is what ends the loop: with lo = 4 and hi = 5, rounding down would
    // try 4 for ever.
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (Width(fm, s.left(mid) + kEllipsis) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    // If not even one character fits, lo stays 0 and the result is "..." alone, even where that is
    // wider than width.
    return s.left(lo) + kEllipsis;
}

QString ElideWord(const QFontMetrics& fm, const QString& s, int width)
{
    // Tries the full length first and then each blank from the right. "one two three" offers "one
    // two three...", "one two..." and "one...", and the first that fits is taken. A first word
    // that is too wide by itself falls through to ElideEnd(), which cuts inside it.
    for (qsizetype end = s.size(); end > 0; --end) {
        if (end < s.size() && !s.at(end).isSpace())
            continue;
        const QString head = s.left(end).trimmed();
        if (Width(fm, head + kEllipsis) <= width)
            return head + kEllipsis;
    }
    return ElideEnd(fm, s, width);
}

QString ElidePath(const QFontMetrics& fm, const QString& s, int width)
{
    // The last separator of either kind starts the tail, which is kept whole while the head
    // shrinks: "C:\dir\file.txt" is tried as "C:\dir...\file.txt", then "C:\di...\file.txt".
    // Without a separator, or with one only at the very start, there is no head to shorten and the
    // end is cut.
    const qsizetype cut = std::max(s.lastIndexOf(QLatin1Char('\\')), s.lastIndexOf(QLatin1Char('/')));
    if (cut <= 0)
        return ElideEnd(fm, s, width);
    const QString tail = s.mid(cut);
    for (qsizetype keep = cut; keep >= 0; --keep) {
        const QString candidate = s.left(keep) + kEllipsis + tail;
        if (Width(fm, candidate) <= width)
            return candidate;
    }
    // Not even "..." with the whole tail fits, so the tail loses its end as well: "...\fi...".
    return ElideEnd(fm, kEllipsis + tail, width);
}

QString ExpandTabs(const QFontMetrics& fm, const QString& s, bool expand, int tabWidth)
{
    if (!s.contains(QLatin1Char('\t')))
        return s;
    QString out;
    const int space = std::max(1, fm.horizontalAdvance(QLatin1Char(' ')));
    for (const QChar c : s) {
        if (c != QLatin1Char('\t')) {
            out += c;
            continue;
        }
        // Without expansion a tab is drawn as a single blank.
        if (!expand || tabWidth <= 0) {
            out += QLatin1Char(' ');
            continue;
        }
        const int now = Width(fm, out);
        // Fills up to the next tab stop with blanks, rounded up and at least one. At a tab width
        // of 48, with 60 pixels used and a blank of 5, the next stop is 96 and the count is (36 +
        // 4) / 5 = 8.
        const int next = (now / tabWidth + 1) * tabWidth;
        const int count = std::max(1, (next - now + space - 1) / space);
        out += QString(count, QLatin1Char(' '));
    }
    return out;
}

// Breaks one paragraph into lines no wider than width: at blanks, and inside a word that is
// wider than a whole line.
void WrapParagraph(const QFontMetrics& fm, const QString& para, int start, int width, std::vector<Line>* lines)
{
    // An empty paragraph still makes a line, so blank lines in the text keep their height.
    if (para.isEmpty()) {
        lines->push_back({QString(), start, -1});
        return;
    }
    qsizetype pos = 0;
    const qsizetype n = para.size();
    while (pos < n) {
        qsizetype end = pos;
        qsizetype lastBreak = -1;
        // Takes characters while the line from pos still fits. The test end > pos lets the first
        // character through even when it is wider than width, so each round uses up at least one
        // and the outer loop ends.
        while (end < n) {
            if (para.at(end).isSpace()) {
                lastBreak = end;  // trailing blanks never make a line too wide
            } else if (end > pos && Width(fm, para.mid(pos, end - pos + 1)) > width) {
                break;
            }
            ++end;
        }
        // Goes back to the last blank if there was one, else breaks inside the word. "alpha beta"
        // with room for eight characters stops at 8, goes back to the blank at 5 and yields
        // "alpha"; the next line starts at 6. A line that reached the end of the paragraph is left
        // whole.
        if (end < n && lastBreak > pos)
            end = lastBreak;  // the blank ends the line and is not drawn
        QString text = para.mid(pos, end - pos);
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        // The offset counts from the start of the whole text, not of the paragraph, because
        // DrawTextImpl() compares it with the position of the underlined character.
        lines->push_back({text, start + static_cast<int>(pos), -1});
        pos = end;
        while (pos < n && para.at(pos) == QLatin1Char(' '))
            ++pos;
    }
}

// A shape's rectangle: Windows excludes the right and bottom edges, Qt's outline includes them.
QRect ShapeRect(const RECT& rect)
{
    // RECT{0, 0, 10, 10} becomes a QRect 9 by 9, whose one-pixel outline covers columns and rows 0
    // to 9.
    return QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1);
}

QPolygon ToPolygon(const POINT* points, int count)
{
    QPolygon polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    return polygon;
}

}  // namespace

Dc::Dc()
{
    m_font = GetStockFont(DEFAULT_GUI_FONT);
    ApplyFont();
}

// Borrows the painter: the caller keeps it and must let it outlive this Dc, whose destructor
// restores it. Its world transform becomes the base, so viewport origins count from wherever the
// caller had moved it.
Dc::Dc(QPainter* painter) : m_painter(painter)
{
    if (m_painter) {
        m_device = m_painter->device();
        m_painter->save();
        m_baseTransform = m_painter->worldTransform();
    }
    m_font = GetStockFont(DEFAULT_GUI_FONT);
    ApplyFont();
}

Dc::Dc(QPaintDevice* device, Mode mode)
{
    m_font = GetStockFont(DEFAULT_GUI_FONT);
    if (mode == Mode::Paint && device)
        BeginPainter(device);
    else
        m_device = device;
    // BeginPainter() applies the font itself when it succeeds; this call serves the paths where it
    // did not run or failed.
    ApplyFont();
}

Dc::~Dc()
{
    // The order matters: EndPainter() clears m_painter if the Dc owned it, so a painter still set
    // afterwards is an attached one, whose save() from the constructor has to be undone.
    EndPainter();
    if (m_painter)
        m_painter->restore();  // an attached painter goes back as it came
}

// Of the update region only the bounding box is kept, in rcPaint; no clip is set from it here.
PaintDc::PaintDc(QWidget* widget, const QRegion& updateRegion)
    : Dc(static_cast<QPaintDevice*>(widget)), rcPaint(ToRect(updateRegion.boundingRect()))
{
}

bool Dc::CreateCompatibleDC(const Dc* reference)
{
    // Turns this into a memory Dc without a surface, which cannot draw until a bitmap is selected.
    // The reference lends only its resolution, so that fonts come out at the same size as there;
    // without a reference the zeros send DpiX() and DpiY() on to their fallbacks.
    EndPainter();
    m_memory = true;
    m_device = nullptr;
    m_painter = nullptr;
    m_referenceDpiX = reference ? reference->DpiX() : 0;
    m_referenceDpiY = reference ? reference->DpiY() : 0;
    ApplyFont();
    return true;
}

bool Dc::BeginPainter(QPaintDevice* device)
{
    EndPainter();
    m_device = device;
    auto painter = std::make_unique<QPainter>();
    // m_device is already set when this fails. The local painter is then dropped, and false tells
    // the caller that none was opened.
    if (!device || !painter->begin(device))
        return false;
    m_ownPainter = std::move(painter);
    m_painter = m_ownPainter.get();
    // A new painter starts from Qt's defaults, so the font, origin and clip kept in the Dc are
    // applied to it here. The clip comes after the transform because its rectangle is in logical
    // coordinates.
    m_baseTransform = QTransform();
    ApplyFont();
    ApplyTransform();
    if (m_clipping)
        m_painter->setClipRect(ToQRect(m_clip));
    return true;
}

void Dc::EndPainter()
{
    // An attached painter belongs to the caller and is left running.
    if (!m_ownPainter)
        return;
    if (m_ownPainter->isActive())
        m_ownPainter->end();
    m_ownPainter.reset();
    m_painter = nullptr;
    // The metrics were made for the painter's device, so the next use has to build them anew.
    m_metrics.reset();
}

void Dc::SetDevice(QPaintDevice* device)
{
    // Changes what text is measured against but opens no painter. The font is applied again
    // because its pixel size follows the device's resolution.
    m_device = device;
    ApplyFont();
}

bool Dc::IsPrinting() const
{
    return m_device && m_device->devType() == QInternal::Printer;
}

bool Dc::CanDraw() const
{
    return m_painter && m_painter->isActive();
}

int Dc::DpiX() const
{
    // The memory case comes first because BeginPainter() has pointed m_device at the bitmap's
    // surface, whose own resolution must not count. After that come the device, the primary screen
    // and finally 96.
    if (m_memory && m_referenceDpiX > 0)
        return m_referenceDpiX;
    if (m_device && !m_memory && m_device->logicalDpiX() > 0)
        return m_device->logicalDpiX();
    if (qGuiApp && QGuiApplication::primaryScreen())
        return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchX());
    return 96;
}

int Dc::DpiY() const
{
    if (m_memory && m_referenceDpiY > 0)
        return m_referenceDpiY;
    if (m_device && !m_memory && m_device->logicalDpiY() > 0)
        return m_device->logicalDpiY();
    return DeviceDpiY(nullptr);
}

QImage* Dc::Surface() const
{
    // Gives the pixels that can be read directly: a memory Dc's bitmap or an image device. Other
    // devices give null, and that is why a blit from a widget's Dc fails.
    if (m_memory)
        return m_bitmap.Surface();
    if (m_device && m_device->devType() == QInternal::Image)
        return static_cast<QImage*>(m_device);
    return nullptr;
}

const QFontMetrics& Dc::Metrics() const
{
    // Built on first use and kept until ApplyFont() or EndPainter() resets it. m_fontId and m_cell
    // are renewed only here, so code that needs them calls Metrics() first.
    if (!m_metrics) {
        const QPaintDevice* device = (m_painter && m_painter->isActive()) ? m_painter->device()
                                     : m_memory                           ? nullptr
                                                                          : m_device;
        m_metrics.emplace(m_qfont, device);
        // The number is taken for the same device the metrics were made for, with 0 for none, so
        // widths cached for one resolution are not used at another.
        m_fontId = ShapedLines::OfThisThread().FontId(m_qfont, device ? device->logicalDpiY() : 0);
        m_cell = CellOfFont(m_qfont);
    }
    return *m_metrics;
}

void Dc::ApplyFont()
{
    // Has to run after a change of font, device or reference resolution, because the logical font
    // becomes a QFont at the current DpiY(). An invalid font is replaced by the default GUI font
    // in m_qfont only; m_font keeps what was selected, so SelectObject() can hand it back.
    m_metrics.reset();
    m_qfont = m_font.IsValid() ? m_font.ToQFont(DpiY()) : GetStockFont(DEFAULT_GUI_FONT).ToQFont(DpiY());
    if (m_painter)
        m_painter->setFont(m_qfont);
}

void Dc::ApplyTransform()
{
    if (!m_painter)
        return;
    // Starts from the base transform and not from the painter's present one, so calls do not add
    // up: origin 5 followed by origin 8 ends at 8, not 13.
    QTransform t = m_baseTransform;
    t.translate(m_viewportOrg.x, m_viewportOrg.y);
    m_painter->setWorldTransform(t);
}

Font Dc::SelectObject(const Font& font)
{
    Font old = m_font;
    m_font = font;
    ApplyFont();
    return old;
}

// Pens and brushes are only stored. PrepareShapes() turns them into Qt objects for each shape,
// with the colours and modes in force at that moment.
Pen Dc::SelectObject(const Pen& pen)
{
    Pen old = m_pen;
    m_pen = pen;
    return old;
}

Brush Dc::SelectObject(const Brush& brush)
{
    Brush old = m_brush;
    m_brush = brush;
    return old;
}

Bitmap Dc::SelectObject(const Bitmap& bitmap)
{
    Bitmap old = m_bitmap;
    // Only a memory Dc takes a bitmap; elsewhere nothing changes and the bitmap already held is
    // returned.
    if (!m_memory)
        return old;
    // The running painter still works on the old bitmap's surface, so it has to end before
    // m_bitmap is replaced.
    EndPainter();
    m_bitmap = bitmap;
    m_device = nullptr;
    // An invalid bitmap leaves the memory Dc without a painter, so drawing is refused until
    // another one is selected.
    if (m_bitmap.IsValid())
        BeginPainter(m_bitmap.Surface());
    return old;
}

void Dc::SelectStockObject(int stockId)
{
    switch (stockId) {
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
        SelectObject(StockPen(stockId));
        break;
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
        SelectObject(StockBrush(stockId));
        break;
    // An id that is neither a pen nor a brush above is taken for a font. The replaced object is
    // not returned; a caller that must put it back uses SelectObject().
    default:
        SelectObject(GetStockFont(stockId));
        break;
    }
}

COLORREF Dc::SetTextColor(COLORREF color)
{
    // Keeps only the three colour bytes, so a returned colour compares equal to a plain RGB value.
    // The painter is not told: the text calls set their pen from m_textColor each time.
    return std::exchange(m_textColor, color & 0x00FFFFFF);
}

COLORREF Dc::SetBkColor(COLORREF color)
{
    return std::exchange(m_bkColor, color & 0x00FFFFFF);
}

int Dc::SetBkMode(int mode)
{
    // 0 means the mode was refused and the old one stays.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(m_bkMode, mode);
}

unsigned Dc::SetTextAlign(unsigned align)
{
    return std::exchange(m_textAlign, align);
}

int Dc::SetROP2(int mode)
{
    return std::exchange(m_rop2, mode);
}

POINT Dc::SetViewportOrg(int x, int y)
{
    const POINT old = m_viewportOrg;
    m_viewportOrg = POINT{x, y};
    ApplyTransform();
    return old;
}

POINT Dc::OffsetViewportOrg(int dx, int dy)
{
    return SetViewportOrg(m_viewportOrg.x + dx, m_viewportOrg.y + dy);
}

int Dc::SaveDC()
{
    // The result is the depth after the push, counted from 1, and names this state for
    // RestoreDC(). The selected bitmap is not part of the state and stays selected through a
    // restore.
    m_saved.push_back(State{m_font, m_pen, m_brush, m_textColor, m_bkColor, m_bkMode, m_rop2, m_textAlign,
                            m_viewportOrg, m_pos, m_clipping, m_clip});
    return static_cast<int>(m_saved.size());
}

bool Dc::RestoreDC(int savedDc)
{
    const int count = static_cast<int>(m_saved.size());
    // A negative number counts back from the newest state, a positive one is a result of SaveDC().
    // With three states saved, -1 and 3 both give index 2, and 1 gives index 0; 0 gives -1 and
    // fails.
    const int index = savedDc < 0 ? count + savedDc : savedDc - 1;
    if (index < 0 || index >= count)
        return false;
    // Copied before the resize, which drops this state and the newer ones: restoring 1 of 3 leaves
    // none saved.
    const State s = m_saved[static_cast<std::size_t>(index)];
    m_saved.resize(static_cast<std::size_t>(index));
    m_font = s.font;
    m_pen = s.pen;
    m_brush = s.brush;
    m_textColor = s.textColor;
    m_bkColor = s.bkColor;
    m_bkMode = s.bkMode;
    m_rop2 = s.rop2;
    m_textAlign = s.textAlign;
    m_viewportOrg = s.viewportOrg;
    m_pos = s.pos;
    m_clipping = s.clipping;
    m_clip = s.clip;
    ApplyFont();
    // The transform goes back before the clip is set, because the painter reads the clip rectangle
    // through the transform of that moment.
    ApplyTransform();
    if (m_painter) {
        if (m_clipping)
            m_painter->setClipRect(ToQRect(m_clip));
        else
            m_painter->setClipping(false);
    }
    return true;
}

void Dc::IntersectClipRect(const RECT& rect)
{
    if (m_clipping) {
        // {0, 0, 100, 100} and {50, 20, 200, 80} leave {50, 20, 100, 80}. Rectangles that do not
        // meet would give crossed edges, so the result is reset to zeros; m_clipping stays true,
        // which keeps "nothing visible" apart from "no clip".
        m_clip = RECT{std::max(m_clip.left, rect.left), std::max(m_clip.top, rect.top),
                      std::min(m_clip.right, rect.right), std::min(m_clip.bottom, rect.bottom)};
        if (m_clip.IsEmpty())
            m_clip = RECT{};
    } else {
        m_clip = rect;
    }
    m_clipping = true;
    if (m_painter)
        m_painter->setClipRect(ToQRect(m_clip));
}

void Dc::SelectClipRgn(std::nullptr_t)
{
    // m_clip keeps its old value, which has no effect while the flag is false; a later
    // IntersectClipRect() then starts afresh from its own rectangle.
    m_clipping = false;
    if (m_painter)
        m_painter->setClipping(false);
}

RECT Dc::GetClipBox() const
{
    if (m_clipping)
        return m_clip;
    // Without a clip the answer is the whole surface, moved into logical coordinates: a width of
    // 200 with the origin at 30 gives left -30 and right 170.
    RECT r{0, 0, GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES)};
    r.Offset(-m_viewportOrg.x, -m_viewportOrg.y);
    return r;
}

QPen Dc::MakePen() const
{
    if (!m_pen.IsValid())
        return QPen(Qt::black, 0, Qt::SolidLine, Qt::FlatCap);
    QColor color = ToQColor(m_pen.Color());
    // These modes ignore the pen's colour. For R2_NOT the white does not matter on the raster
    // engine, where PrepareShapes() inverts the destination whatever the source is; on other
    // engines the line is drawn white.
    if (m_rop2 == R2_BLACK)
        color = Qt::black;
    else if (m_rop2 == R2_WHITE || m_rop2 == R2_NOT)
        color = Qt::white;
    // Width 0 is Qt's cosmetic pen, one pixel wide under any transform, and it stands for the
    // widths up to 1. Wider pens get round caps and joins.
    QPen pen(color, m_pen.Width() <= 1 ? 0 : m_pen.Width(), ToQtPenStyle(m_pen.Style()),
             m_pen.Width() <= 1 ? Qt::FlatCap : Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

QBrush Dc::MakeBrush(const Brush& brush) const
{
    if (!brush.IsValid())
        return QBrush(Qt::white);
    switch (brush.Style()) {
    case BS_NULL:
        return QBrush(Qt::NoBrush);
    case BS_HATCHED:
        return QBrush(ToQColor(brush.Color()), ToQtHatch(brush.Hatch()));
    case BS_PATTERN:
        // A monochrome pattern takes the text and background colours of this moment, so the result
        // holds only until either of them changes.
        return QBrush(brush.PatternIsMonochrome() ? Colorize(brush.Pattern(), m_textColor, m_bkColor) : brush.Pattern());
    default:
        return QBrush(ToQColor(brush.Color()));
    }
}

void Dc::PrepareShapes()
{
    // DrawShape() has tested CanDraw() before it calls this, so m_painter is used unchecked.
    m_painter->setPen(MakePen());
    m_painter->setBrush(MakeBrush(m_brush));
    // With an opaque background Qt fills the gaps of dashed lines and hatched brushes with the
    // background colour; in transparent mode the surface shows through.
    m_painter->setBackgroundMode(m_bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    m_painter->setBackground(QBrush(ToQColor(m_bkColor)));
    // Inverting and XOR drawing need the raster engine. Elsewhere, and for the other drawing
    // modes, shapes are painted over what is there.
    if (IsRaster(m_painter) && m_rop2 == R2_NOT)
        m_painter->setCompositionMode(QPainter::RasterOp_NotDestination);
    else if (IsRaster(m_painter) && m_rop2 == R2_XORPEN)
        m_painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    else
        m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Dc::FinishShapes()
{
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->setBackgroundMode(Qt::TransparentMode);
}

// Wraps a shape in save() and restore(), so its pen, brush and modes do not leak into later text
// or into an attached painter. Without an active painter draw is not called and the result is
// false.
template <class Draw>
bool Dc::DrawShape(Draw draw)
{
    if (!CanDraw())
        return false;
    m_painter->save();
    PrepareShapes();
    draw(*m_painter);
    FinishShapes();
    m_painter->restore();
    return true;
}

// ---- text -------------------------------------------------------------------------------------

int Dc::DrawText(const QString& text, RECT* rect, unsigned format)
{
    // The work is done on a copy and with modify off, so DT_MODIFYSTRING has no effect on this
    // form.
    QString copy = text;
    return DrawTextImpl(&copy, rect, format, false);
}

int Dc::DrawTextEx(QString* text, RECT* rect, unsigned format)
{
    if (!text)
        return 0;
    return DrawTextImpl(text, rect, format, (format & DT_MODIFYSTRING) != 0);
}

// Works in stages: strip prefixes, expand tabs, split into lines, measure, elide, draw.
// DT_CALCRECT leaves after measuring, before anything is elided. A Dc that cannot draw leaves just
// before drawing, so it still returns the height and the modified text.
int Dc::DrawTextImpl(QString* text, RECT* rect, unsigned format, bool modify)
{
    if (!rect)
        return 0;
    // This call also settles m_cell and m_fontId, which the code below relies on.
    const QFontMetrics& fm = Metrics();
    const int lineHeight = m_cell.Height() + ((format & DT_EXTERNALLEADING) ? std::max(0, fm.leading()) : 0);
    const bool single = (format & DT_SINGLELINE) != 0;
    if (text->isEmpty()) {
        // Nothing to draw: an empty text measures no width (a single line keeps its height).
        if (format & DT_CALCRECT) {
            rect->right = rect->left;
            rect->bottom = rect->top + (single ? lineHeight : 0);
        }
        return 0;
    }
    const int width = rect->Width();

    // Prefix characters: "&x" underlines x, "&&" is one "&".
    QString s;
    // Index into s, the text without its prefixes, and not into *text: "Save &As" gives "Save As"
    // and 5. With several prefixes the last one wins.
    int underline = -1;
    if (format & DT_NOPREFIX) {
        s = *text;
    } else {
        s.reserve(text->size());
        for (qsizetype i = 0; i < text->size(); ++i) {
            const QChar c = text->at(i);
            if (c != QLatin1Char('&')) {
                s += c;
                continue;
            }
            // Skipping the second "&" turns "A && B" into "A & B". A single "&" is dropped, also
            // at the very end of the text, where there is nothing to underline; DT_HIDEPREFIX
            // drops it without noting an underline.
            if (i + 1 < text->size() && text->at(i + 1) == QLatin1Char('&')) {
                s += c;
                ++i;
            } else if (i + 1 < text->size() && !(format & DT_HIDEPREFIX)) {
                underline = static_cast<int>(s.size());
            }
        }
    }
    // Tab stops lie eight average characters apart, 48 pixels at an average width of 6.
    if (s.contains(QLatin1Char('\t')))
        s = ExpandTabs(fm, s, (format & DT_EXPANDTABS) != 0, 8 * std::max(1, fm.averageCharWidth()));

    std::vector<Line> lines;
    if (single) {
        QString one = s;
        // A single line has no breaks: "\r\n" becomes one blank, and a "\r" without "\n"
        // disappears.
        if (one.contains(QLatin1Char('\r')) || one.contains(QLatin1Char('\n'))) {
            one.remove(QLatin1Char('\r'));
            one.replace(QLatin1Char('\n'), QLatin1Char(' '));
        }
        lines.push_back({std::move(one), 0, -1});
    } else {
        int start = 0;
        qsizetype i = 0;
        // The test includes s.size(), so a text that ends with a break gets a last empty line:
        // "a\n" gives "a" and "".
        while (i <= s.size()) {
            qsizetype end = i;
            while (end < s.size() && s.at(end) != QLatin1Char('\r') && s.at(end) != QLatin1Char('\n'))
                ++end;
            const QString para = s.mid(i, end - i);
            if ((format & DT_WORDBREAK) && width > 0)
                WrapParagraph(fm, para, start, width, &lines);
            else
                lines.push_back({para, start, -1});
            if (end >= s.size())
                break;
            qsizetype next = end + 1;
            // "\r\n" is one break, while "\r" or "\n" alone also ends a line.
            if (s.at(end) == QLatin1Char('\r') && next < s.size() && s.at(next) == QLatin1Char('\n'))
                ++next;
            // The break characters are counted too, because underline is an index into s: in
            // "ab\r\ncd" the second line starts at 4.
            start += static_cast<int>(next - i);
            i = next;
        }
    }

    ShapedLines& shaped = ShapedLines::OfThisThread();
    int widest = 0;
    for (Line& line : lines) {
        // Only the width is read from the entry, since its pointer is good just until the next
        // Find().
        if (line.width < 0)
            line.width = shaped.Find(m_fontId, line.text, fm)->width;
        widest = std::max(widest, line.width);
    }
    const int total = static_cast<int>(lines.size()) * lineHeight;

    if (format & DT_CALCRECT) {
        // Wrapped text keeps the width it was given unless some line came out wider; other text
        // sets the width to its widest line. The left and top edges do not move.
        if (single || !(format & DT_WORDBREAK) || widest > width)
            rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }

    // Ellipses, line by line.
    bool elided = false;
    const unsigned ellipsis = format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
    if (ellipsis) {
        for (Line& line : lines) {
            if (line.width <= width)
                continue;
            elided = true;
            if (const ShapedLine* whole = shaped.Find(m_fontId, line.text, fm);
                whole->elideWidth == width && whole->elideKind == ellipsis) {
                // Copied out before the next Find(), which may drop the entry that whole points
                // to.
                line.text = whole->elided;
                line.width = shaped.Find(m_fontId, line.text, fm)->width;
                continue;
            }
            QString cut;
            // With several flags set, the path form goes before the word form, and that before the
            // end form.
            if (format & DT_PATH_ELLIPSIS)
                cut = ElidePath(fm, line.text, width);
            else if (format & DT_WORD_ELLIPSIS)
                cut = ElideWord(fm, line.text, width);
            else
                cut = ElideEnd(fm, line.text, width);
            // The cut is stored with the entry of the full text, and before line.text is replaced,
            // because the next paint comes with the full text again.
            ShapedLine* whole = shaped.Find(m_fontId, line.text, fm);
            whole->elideWidth = width;
            whole->elideKind = ellipsis;
            whole->elided = cut;
            line.text = std::move(cut);
            line.width = shaped.Find(m_fontId, line.text, fm)->width;
        }
    }
    if (modify && elided && lines.size() == 1) {
        *text = lines.front().text;
    } else if (modify && elided) {
        // Wrapped or separate lines come back joined by "\r\n", so the caller's string then also
        // holds the breaks that wrapping made. A text in which nothing was cut is left untouched.
        QStringList drawn;
        for (const Line& line : lines)
            drawn << line.text;
        *text = drawn.join(QStringLiteral("\r\n"));
    }

    int y = rect->top;
    if (single && (format & DT_VCENTER))
        y = rect->top + (rect->Height() - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        y = rect->bottom - lineHeight;
    // For a line placed in the middle or at the bottom, the result runs from rect->top to the
    // lower edge of the text. A rectangle from 0 to 40 with a line of 16 and DT_VCENTER gives y =
    // 12 and the result 28.
    const int result = (single && (format & (DT_VCENTER | DT_BOTTOM))) ? y + total - rect->top : total;

    if (!CanDraw())
        return result;
    // Glyphs laid out once are drawn as they are where the painter would lay them out the same way.
    const bool reuse = m_painter->paintEngine() && m_painter->paintEngine()->type() == QPaintEngine::Raster &&
                       m_painter->layoutDirection() != Qt::RightToLeft;
    // DT_CENTER goes before DT_RIGHT. A line wider than the rectangle gets a negative offset when
    // centred, so it hangs over on both sides, where the clip cuts it unless DT_NOCLIP is set.
    auto lineLeft = [&](const Line& line) {
        if (format & DT_CENTER)
            return rect->left + (width - line.width) / 2;
        if (format & DT_RIGHT)
            return rect->right - line.width;
        return rect->left;
    };
    // Null tells the caller to do without cached glyphs. A layout made for the other direction is
    // redone in the same entry. The pointer lasts until the next Find(), so a line's glyphs are
    // drawn before the next line asks for its own.
    auto glyphsOf = [&](const Line& line) -> const ShapedLine* {
        if (!reuse || (format & DT_PREFIXONLY) || line.text.isEmpty())
            return nullptr;
        ShapedLine* glyphs = shaped.Find(m_fontId, line.text, fm);
        if (!glyphs->shaped || glyphs->direction != m_painter->layoutDirection())
            Shape(glyphs, line.text, m_painter->font(), m_painter->device(), m_painter->layoutDirection());
        return glyphs;
    };
    // Moves the runs by the difference of the two ascents, so that their baseline falls on lineY +
    // m_cell.ascent, the one the drawText() branch uses. A cell ascent of 13 and a line ascent of
    // 12 shift the glyphs down by 1.
    auto originOf = [&](const ShapedLine& glyphs, int x, int lineY) {
        return QPointF(x, lineY + m_cell.ascent - glyphs.ascent);
    };

    // A single line whose ink and background lie inside the rectangle needs no clip: most cells of a
    // list, where setting and lifting a clip per cell costs more than drawing the text.
    if (lines.size() == 1 && underline < 0 && !(format & DT_NOCLIP)) {
        const Line& line = lines.front();
        const int x = lineLeft(line);
        const QRect box = ToQRect(*rect);
        // An opaque background would be filled without a clip here, so it must fit into the
        // rectangle as well; otherwise the clipped path below is taken.
        const bool backInside = m_bkMode != OPAQUE || line.width <= 0 || box.contains(QRect(x, y, line.width, lineHeight));
        const ShapedLine* glyphs = backInside ? glyphsOf(line) : nullptr;
        // The ink is tested and not just the width, because glyphs, slanted ones for instance, can
        // reach beyond their advance.
        if (glyphs && box.contains(glyphs->ink.translated(originOf(*glyphs, x, y).toPoint()))) {
            if (m_bkMode == OPAQUE && line.width > 0)
                m_painter->fillRect(QRect(x, y, line.width, lineHeight), ToQColor(m_bkColor));
            // This path does without save() and restore(), so the pen, the one painter setting it
            // changes, is put back by hand.
            const QPen pen = m_painter->pen();
            m_painter->setPen(ToQColor(m_textColor));
            for (const QGlyphRun& run : glyphs->runs)
                m_painter->drawGlyphRun(originOf(*glyphs, x, y), run);
            m_painter->setPen(pen);
            return result;
        }
    }

    m_painter->save();
    // Narrows a clip that is already set; replacing it would let text escape the clip chosen by
    // IntersectClipRect() or by the painter's owner.
    if (!(format & DT_NOCLIP))
        m_painter->setClipRect(ToQRect(*rect), m_painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    m_painter->setPen(ToQColor(m_textColor));
    int lineY = y;
    for (const Line& line : lines) {
        const int w = line.width;
        const int x = lineLeft(line);
        if (m_bkMode == OPAQUE && w > 0)
            m_painter->fillRect(QRect(x, lineY, w, lineHeight), ToQColor(m_bkColor));
        if (const ShapedLine* glyphs = glyphsOf(line)) {
            for (const QGlyphRun& run : glyphs->runs)
                m_painter->drawGlyphRun(originOf(*glyphs, x, lineY), run);
        } else if (!(format & DT_PREFIXONLY)) {
            m_painter->drawText(QPoint(x, lineY + m_cell.ascent), line.text);
        }
        // Negative when the underlined character lies before this line, and beyond the text when
        // it lies after it. Once a line has been elided no underline is drawn, since positions may
        // no longer match. With DT_PREFIXONLY this is all that gets drawn.
        const int offset = underline - line.start;
        if (underline >= 0 && offset >= 0 && offset < line.text.size() && !elided) {
            const int ux = x + Width(fm, line.text.left(offset));
            const int uw = fm.horizontalAdvance(line.text.at(offset));
            m_painter->fillRect(QRect(ux, lineY + fm.ascent() + 1, uw, 1), ToQColor(m_textColor));
        }
        lineY += lineHeight;
    }
    m_painter->restore();
    return result;
}

bool Dc::TextOut(int x, int y, const QString& text)
{
    return ExtTextOut(x, y, false, false, nullptr, text);
}

bool Dc::ExtTextOut(int x, int y, bool opaque, bool clipped, const RECT* rect, const QString& text)
{
    const QFontMetrics& fm = Metrics();
    const int width = fm.horizontalAdvance(text);
    // With TA_UPDATECP the current position replaces the x and y passed in.
    if (m_textAlign & TA_UPDATECP) {
        x = m_pos.x;
        y = m_pos.y;
    }
    // The reference point of the text: its left, centre or right; top, baseline or bottom.
    int left = x;
    // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM. The full value is
    // therefore compared first; a test for any common bit would take right-aligned text for
    // centred.
    if ((m_textAlign & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if (m_textAlign & TA_RIGHT)
        left = x - width;
    int top = y;
    if ((m_textAlign & TA_BASELINE) == TA_BASELINE)
        top = y - fm.ascent();
    else if (m_textAlign & TA_BOTTOM)
        top = y - fm.height();
    // Done before the painter is tested, so the current position also moves on in a Dc that cannot
    // draw.
    if (m_textAlign & TA_UPDATECP)
        m_pos.x = (m_textAlign & TA_RIGHT) && (m_textAlign & TA_CENTER) != TA_CENTER ? x - width : x + width;
    if (!CanDraw())
        return false;
    m_painter->save();
    // Filled and clipped before the painter is turned, so the rectangle stays upright when the
    // text is slanted.
    if (rect && opaque)
        m_painter->fillRect(ToQRect(*rect), ToQColor(m_bkColor));
    if (rect && clipped)
        m_painter->setClipRect(ToQRect(*rect), m_painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    // The text turns about its reference point, so the painter moves there first, turns, and only
    // then steps to the text's top left corner. lfEscapement counts tenths of a degree
    // anticlockwise while Qt turns clockwise, hence the sign: 900 becomes -90 degrees.
    m_painter->translate(x, y);
    if (m_font.LogFont().lfEscapement != 0)
        m_painter->rotate(-m_font.LogFont().lfEscapement / 10.0);
    m_painter->translate(left - x, top - y);
    // Skipped when the opaque rectangle has already laid down the background.
    if (m_bkMode == OPAQUE && !(rect && opaque))
        m_painter->fillRect(QRect(0, 0, width, fm.height()), ToQColor(m_bkColor));
    m_painter->setPen(ToQColor(m_textColor));
    m_painter->drawText(QPoint(0, fm.ascent()), text);
    m_painter->restore();
    return true;
}

SIZE Dc::GetTextExtent(const QString& text) const
{
    // Windows and lists measure the same few texts in the same few fonts, window after window.
    const QFontMetrics& fm = Metrics();
    // Measures the text as one line, with no meaning given to "&" or line breaks, unlike
    // DrawText(). An empty text has width 0 but the full cell height.
    return SIZE{ShapedLines::OfThisThread().Find(m_fontId, text, fm)->width, m_cell.Height()};
}

bool Dc::GetTextMetrics(TEXTMETRIC* tm) const
{
    if (!tm)
        return false;
    const QFontMetrics& fm = Metrics();
    *tm = TEXTMETRIC{};
    tm->tmAscent = m_cell.ascent;
    tm->tmDescent = m_cell.descent;
    tm->tmHeight = m_cell.Height();
    // pixelSize() is -1 for a font set in points; the em is then taken as the whole height and the
    // internal leading becomes 0. A pixel size of 13 in a height of 16 gives 3.
    const int em = m_qfont.pixelSize() > 0 ? m_qfont.pixelSize() : tm->tmHeight;
    tm->tmInternalLeading = std::max(0, tm->tmHeight - em);
    tm->tmExternalLeading = std::max(0, fm.leading());
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    const LOGFONT& lf = m_font.LogFont();
    // A weight of 0 means "don't care" in a LOGFONT, so it is reported as normal.
    tm->tmWeight = lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL;
    tm->tmItalic = lf.lfItalic;
    tm->tmUnderlined = lf.lfUnderline;
    tm->tmStruckOut = lf.lfStrikeOut;
    tm->tmCharSet = lf.lfCharSet;
    tm->tmPitchAndFamily = lf.lfPitchAndFamily;
    tm->tmDigitizedAspectX = DpiX();
    tm->tmDigitizedAspectY = DpiY();
    return true;
}

int Dc::GetDeviceCaps(int index) const
{
    const QPaintDevice* device = m_device;
    const QImage* surface = Surface();
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    switch (index) {
    case LOGPIXELSX: return DpiX();
    case LOGPIXELSY: return DpiY();
    case HORZRES:
    case PHYSICALWIDTH:
        // Pixels come from the bitmap or image first, then from the device. A memory Dc with no
        // bitmap has neither and reports the size of the primary screen.
        if (surface) return surface->width();
        if (device) return device->width();
        return screen ? screen->geometry().width() : 0;
    case VERTRES:
    case PHYSICALHEIGHT:
        if (surface) return surface->height();
        if (device) return device->height();
        return screen ? screen->geometry().height() : 0;
    case HORZSIZE:
        if (device && !m_memory) return device->widthMM();
        // An inch is 25.4 mm, carried as 254 over 10 to stay in integers: 960 pixels at 96 dpi
        // give 960 * 254 / 960 = 254 mm.
        return MulDiv(GetDeviceCaps(HORZRES), 254, DpiX() * 10);
    case VERTSIZE:
        if (device && !m_memory) return device->heightMM();
        return MulDiv(GetDeviceCaps(VERTRES), 254, DpiY() * 10);
    case BITSPIXEL:
        if (m_memory) return m_bitmap.IsMonochrome() ? 1 : 32;
        return device ? device->depth() : 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case TECHNOLOGY: return IsPrinting() ? DT_RASPRINTER : DT_RASDISPLAY;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    default: return 0;
    }
}

// ---- shapes -----------------------------------------------------------------------------------

void Dc::FillSolidRect(const RECT& rect, COLORREF color)
{
    SetBkColor(color);  // as the class library's fill does: it paints with the background colour
    FillColour(rect, color);
}

void Dc::FillColour(const RECT& rect, COLORREF color)
{
    // Unlike FillSolidRect() this leaves m_bkColor alone, which is why DrawEdge() and
    // DrawFrameControl() fill through it.
    if (!CanDraw())
        return;
    m_painter->fillRect(ToQRect(rect).normalized(), ToQColor(color));
}

void Dc::FillRect(const RECT& rect, const Brush& brush)
{
    if (!CanDraw() || !brush.IsValid() || brush.Style() == BS_NULL)
        return;
    m_painter->save();
    // This matters for hatched brushes: in OPAQUE mode the gaps between the lines take m_bkColor,
    // otherwise they stay as they were.
    m_painter->setBackgroundMode(m_bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    m_painter->setBackground(QBrush(ToQColor(m_bkColor)));
    m_painter->fillRect(ToQRect(rect), MakeBrush(brush));
    m_painter->restore();
}

void Dc::FrameRect(const RECT& rect, const Brush& brush)
{
    if (rect.IsEmpty())
        return;
    // The four strips are one pixel thick and lie inside the rectangle: {0, 0, 10, 10} paints rows
    // 0 and 9 and columns 0 and 9. The selected pen plays no part.
    FillRect(RECT{rect.left, rect.top, rect.right, rect.top + 1}, brush);
    FillRect(RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, brush);
    FillRect(RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, brush);
    FillRect(RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, brush);
}

bool Dc::Rectangle(const RECT& rect)
{
    // With a PS_NULL pen only the inside is filled, one pixel short at the right and bottom, as
    // Windows does. An invalid pen counts as an outline because MakePen() replaces it with a thin
    // black one.
    const bool outlined = !(m_pen.IsValid() && m_pen.Style() == PS_NULL);
    return DrawShape([&](QPainter& painter) {
        const QRect r = ShapeRect(rect);
        if (outlined)
            painter.drawRect(r);
        else
            painter.fillRect(r, painter.brush());
    });
}

bool Dc::RoundRect(const RECT& rect, int ellipseWidth, int ellipseHeight)
{
    return DrawShape([&](QPainter& painter) {
        // Windows passes the full width and height of the corner ellipse, Qt wants its radii,
        // hence the halves.
        painter.drawRoundedRect(ShapeRect(rect), ellipseWidth / 2.0, ellipseHeight / 2.0);
    });
}

bool Dc::Ellipse(const RECT& rect)
{
    return DrawShape([&](QPainter& painter) { painter.drawEllipse(ShapeRect(rect)); });
}

POINT Dc::MoveTo(int x, int y)
{
    return std::exchange(m_pos, POINT{x, y});
}

bool Dc::LineTo(int x, int y)
{
    // The current position moves even when nothing can be drawn, so a chain of LineTo() calls
    // keeps its points.
    const POINT from = std::exchange(m_pos, POINT{x, y});
    return DrawShape([&](QPainter& painter) { painter.drawLine(QPoint(from.x, from.y), QPoint(x, y)); });
}

bool Dc::Polyline(const POINT* points, int count)
{
    if (!points || count < 2)
        return false;
    return DrawShape([&](QPainter& painter) { painter.drawPolyline(ToPolygon(points, count)); });
}

bool Dc::Polygon(const POINT* points, int count)
{
    if (!points || count < 2)
        return false;
    return DrawShape([&](QPainter& painter) { painter.drawPolygon(ToPolygon(points, count)); });
}

void Dc::Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight)
{
    const int x = rect.left;
    const int y = rect.top;
    const int cx = rect.Width();
    const int cy = rect.Height();
    // The top and left strips stop one pixel short, which gives the two shared corners to
    // bottomRight: in a 10 by 10 rectangle the top strip covers columns 0 to 8 and the right strip
    // takes column 9 from row 0. FillSolidRect() also leaves bottomRight behind as the background
    // colour.
    FillSolidRect(RECT{x, y, x + cx - 1, y + 1}, topLeft);
    FillSolidRect(RECT{x, y, x + 1, y + cy - 1}, topLeft);
    FillSolidRect(RECT{x + cx - 1, y, x + cx, y + cy}, bottomRight);
    FillSolidRect(RECT{x, y + cy - 1, x + cx, y + cy}, bottomRight);
}

bool Dc::DrawEdge(RECT* rect, unsigned edge, unsigned flags)
{
    if (!rect)
        return false;
    // Works on a copy, so the caller's rectangle stays as it is unless BF_ADJUST asks for the
    // remaining inside.
    RECT rc = *rect;
    // Bottom and right are painted after top and left, so the shared corners end up in br.
    auto side = [&](const RECT& r, COLORREF tl, COLORREF br) {
        if (flags & BF_TOP)
            FillColour(RECT{r.left, r.top, r.right, r.top + 1}, tl);
        if (flags & BF_LEFT)
            FillColour(RECT{r.left, r.top, r.left + 1, r.bottom}, tl);
        if (flags & BF_BOTTOM)
            FillColour(RECT{r.left, r.bottom - 1, r.right, r.bottom}, br);
        if (flags & BF_RIGHT)
            FillColour(RECT{r.right - 1, r.top, r.right, r.bottom}, br);
    };
    // Only the sides that were asked for move inwards, so the inner edge runs right up to a side
    // that is left out.
    auto shrink = [&](RECT& r) {
        if (flags & BF_LEFT) ++r.left;
        if (flags & BF_TOP) ++r.top;
        if (flags & BF_RIGHT) --r.right;
        if (flags & BF_BOTTOM) --r.bottom;
    };
    const unsigned outer = edge & BDR_OUTER;
    const unsigned inner = edge & BDR_INNER;
    if (outer) {
        COLORREF tl = GetSysColor((outer & BDR_RAISEDOUTER) ? COLOR_3DLIGHT : COLOR_3DSHADOW);
        COLORREF br = GetSysColor((outer & BDR_RAISEDOUTER) ? COLOR_3DDKSHADOW : COLOR_3DHILIGHT);
        if (flags & BF_FLAT)
            tl = br = GetSysColor(COLOR_3DSHADOW);
        // Tested after BF_FLAT, so BF_MONO wins when both flags are set.
        if (flags & BF_MONO)
            tl = br = GetSysColor(COLOR_WINDOWFRAME);
        side(rc, tl, br);
        shrink(rc);
    }
    if (inner) {
        COLORREF tl = GetSysColor((inner & BDR_RAISEDINNER) ? COLOR_3DHILIGHT : COLOR_3DDKSHADOW);
        COLORREF br = GetSysColor((inner & BDR_RAISEDINNER) ? COLOR_3DSHADOW : COLOR_3DLIGHT);
        if (flags & BF_FLAT)
            tl = br = GetSysColor(COLOR_3DFACE);
        if (flags & BF_MONO)
            tl = br = GetSysColor(COLOR_WINDOW);
        side(rc, tl, br);
        shrink(rc);
    }
    if (flags & BF_MIDDLE)
        FillColour(rc, GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE));
    // With both edges and all four sides, a 20 by 20 rectangle has shrunk by two pixels a side and
    // comes back as 16 by 16.
    if (flags & BF_ADJUST)
        *rect = rc;
    return true;
}

void Dc::DrawFocusRect(const RECT& rect)
{
    if (!CanDraw() || rect.IsEmpty())
        return;
    // Every other pixel of the border, each once, inverted: a second call restores the surface. The
    // walk goes round once; a rectangle one pixel high or wide has no second row or column to walk.
    QPolygon dots;
    dots.reserve(rect.Width() + rect.Height());
    int step = 0;
    auto add = [&](int x, int y) {
        // The counter runs on round the corners, so the pattern does not start again on each side.
        // A 5 by 3 rectangle is walked in 5 + 2 + 4 + 1 = 12 steps and gets 6 dots.
        if (step++ % 2 == 0)
            dots << QPoint(x, y);
    };
    for (int x = rect.left; x < rect.right; ++x)
        add(x, rect.top);
    for (int y = rect.top + 1; y < rect.bottom; ++y)
        add(rect.right - 1, y);
    if (rect.Height() >= 2) {
        for (int x = rect.right - 2; x >= rect.left; --x)
            add(x, rect.bottom - 1);
    }
    if (rect.Width() >= 2) {
        for (int y = rect.bottom - 2; y > rect.top; --y)
            add(rect.left, y);
    }
    m_painter->save();
    // Without the raster engine there is no XOR: the dots are plain grey, and a second call does
    // not take them away.
    if (IsRaster(m_painter)) {
        m_painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        m_painter->setPen(QPen(Qt::white, 0));
    } else {
        m_painter->setPen(QPen(Qt::gray, 0));
    }
    m_painter->drawPoints(dots);
    m_painter->restore();
}

bool Dc::InvertRect(const RECT& rect)
{
    // Inverting needs the surface's present pixels through a RasterOp mode, so other engines are
    // refused instead of being painted black.
    if (!CanDraw() || !IsRaster(m_painter))
        return false;
    m_painter->save();
    m_painter->setCompositionMode(QPainter::RasterOp_NotDestination);
    m_painter->fillRect(ToQRect(rect), Qt::black);
    m_painter->restore();
    return true;
}

bool Dc::DrawFrameControl(RECT* rect, unsigned type, unsigned state)
{
    if (!rect)
        return false;
    RECT rc = *rect;
    const bool pushed = (state & DFCS_PUSHED) != 0;
    const bool inactive = (state & DFCS_INACTIVE) != 0;
    if (type == DFC_SCROLL || (type == DFC_BUTTON && (state & 0xFF) == DFCS_BUTTONPUSH)) {
        DrawEdge(&rc, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST | ((state & DFCS_FLAT) ? BF_FLAT : 0));
        if (type == DFC_SCROLL && CanDraw()) {
            // The pushed look shifts the arrow one pixel right and down. h is half the length of
            // the arrow's base: a quarter of the shorter side, at least 2, so an inside of 16 by
            // 16 gives 4.
            const int cx = (rc.left + rc.right) / 2 + (pushed ? 1 : 0);
            const int cy = (rc.top + rc.bottom) / 2 + (pushed ? 1 : 0);
            const int h = std::max(2, std::min(rc.Width(), rc.Height()) / 4);
            QPolygon arrow;
            switch (state & 0xF) {
            case DFCS_SCROLLUP: arrow << QPoint(cx - h, cy + h / 2) << QPoint(cx + h, cy + h / 2) << QPoint(cx, cy - h / 2 - 1); break;
            case DFCS_SCROLLLEFT: arrow << QPoint(cx + h / 2, cy - h) << QPoint(cx + h / 2, cy + h) << QPoint(cx - h / 2 - 1, cy); break;
            case DFCS_SCROLLRIGHT: arrow << QPoint(cx - h / 2, cy - h) << QPoint(cx - h / 2, cy + h) << QPoint(cx + h / 2 + 1, cy); break;
            // Any value that is not up, left or right draws the down arrow.
            default: arrow << QPoint(cx - h, cy - h / 2) << QPoint(cx + h, cy - h / 2) << QPoint(cx, cy + h / 2 + 1); break;
            }
            const QColor c = ToQColor(GetSysColor(inactive ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
            m_painter->save();
            m_painter->setPen(QPen(c, 0));
            m_painter->setBrush(c);
            m_painter->drawPolygon(arrow);
            m_painter->restore();
        }
    } else if (type == DFC_BUTTON) {
        const int size = std::min(rc.Width(), rc.Height());
        // The largest square that fits, at the left and centred vertically: an area 10 wide and 16
        // high gives a box of 10 that starts 3 below the top.
        RECT box{rc.left, rc.top + (rc.Height() - size) / 2, rc.left + size, rc.top + (rc.Height() - size) / 2 + size};
        if ((state & 0xFF) == DFCS_BUTTONRADIO) {
            if (CanDraw()) {
                m_painter->save();
                m_painter->setPen(QPen(ToQColor(GetSysColor(COLOR_3DSHADOW)), 0));
                m_painter->setBrush(ToQColor(GetSysColor(inactive ? COLOR_3DFACE : COLOR_WINDOW)));
                m_painter->drawEllipse(QRect(box.left, box.top, size - 1, size - 1));
                if (state & DFCS_CHECKED) {
                    m_painter->setBrush(ToQColor(GetSysColor(COLOR_WINDOWTEXT)));
                    m_painter->drawEllipse(QRect(box.left + size / 3, box.top + size / 3, size / 3, size / 3));
                }
                m_painter->restore();
            }
        } else {
            DrawEdge(&box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
            FillColour(box, GetSysColor(inactive ? COLOR_3DFACE : COLOR_WINDOW));
            if ((state & DFCS_CHECKED) && CanDraw()) {
                m_painter->save();
                m_painter->setPen(QPen(ToQColor(GetSysColor(COLOR_WINDOWTEXT)), 2));
                const QRect r = ToQRect(box).adjusted(2, 2, -2, -2);
                m_painter->drawPolyline(QPolygon() << QPoint(r.left(), r.center().y()) << QPoint(r.center().x(), r.bottom())
                                                   << QPoint(r.right(), r.top()));
                m_painter->restore();
            }
        }
    } else {
        // Other types get just a raised panel with no symbol on it.
        DrawEdge(&rc, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    }
    // The caller's rectangle changes only here; the DrawEdge() calls above adjusted copies.
    if (state & DFCS_ADJUSTRECT)
        rect->Inflate(-2, -2);
    return true;
}

// ---- pixels and bitmaps -----------------------------------------------------------------------

COLORREF Dc::GetPixel(int x, int y) const
{
    // The pixels are read from the surface and not through the painter, so the viewport origin has
    // to be added by hand.
    const int px = x + m_viewportOrg.x;
    const int py = y + m_viewportOrg.y;
    if (const QImage* image = Surface()) {
        if (px < 0 || py < 0 || px >= image->width() || py >= image->height())
            return CLR_INVALID;
        return ToColorRef(QColor::fromRgb(image->pixel(px, py)));
    }
    // A window outside its paint: read what it shows.
    if (m_device && m_device->devType() == QInternal::Widget && !m_painter) {
        auto* widget = static_cast<QWidget*>(m_device);
        if (px < 0 || py < 0 || px >= widget->width() || py >= widget->height())
            return CLR_INVALID;
        // grab() makes the widget paint itself, so this branch is taken only while the Dc has no
        // painter.
        const QImage shot = widget->grab(QRect(px, py, 1, 1)).toImage();
        if (shot.isNull())
            return CLR_INVALID;
        return ToColorRef(QColor::fromRgb(shot.pixel(0, 0)));
    }
    return CLR_INVALID;
}

COLORREF Dc::SetPixel(int x, int y, COLORREF color)
{
    if (!CanDraw())
        return CLR_INVALID;
    m_painter->fillRect(QRect(x, y, 1, 1), ToQColor(color));
    return color & 0x00FFFFFF;
}

QImage Dc::SourceImage(const Dc* source, int x, int y, int width, int height) const
{
    if (!source)
        return {};
    const QImage* surface = source->Surface();
    if (!surface)
        return {};
    // A negative extent runs back from the start pixel, which it includes.
    const int left = (width < 0 ? x + width + 1 : x) + source->m_viewportOrg.x;
    // A start at 10 with height -4 covers rows 7 to 10, so top is 10 - 4 + 1 = 7. The source's
    // origin is added because copy() counts in surface pixels.
    const int top = (height < 0 ? y + height + 1 : y) + source->m_viewportOrg.y;
    // A deep copy, so a Dc can be blitted onto itself even where the areas overlap. Parts beyond
    // the surface are filled with pixel value 0; the size stays as asked.
    QImage part = surface->copy(left, top, std::abs(width), std::abs(height));
    part = part.convertToFormat(QImage::Format_RGB32);
    const bool sourceMono = source->m_memory && source->m_bitmap.IsMonochrome();
    const bool targetMono = m_memory && m_bitmap.IsMonochrome();
    // Turning monochrome into colour uses the colours of this Dc, the target; making a mask uses
    // the background colour of the source. Two of the same kind pass unchanged.
    if (sourceMono && !targetMono)
        part = Colorize(part, m_textColor, m_bkColor);
    else if (!sourceMono && targetMono)
        part = ToMonochrome(part, source->m_bkColor);
    return part;
}

bool Dc::Blit(int x, int y, int width, int height, const QImage& image, std::uint32_t rop)
{
    if (!CanDraw() || image.isNull())
        return false;
    bool supported = false;
    const QPainter::CompositionMode mode = RopMode(rop, &supported);
    // An unknown code is refused before the painter is touched.
    if (!supported)
        return false;
    m_painter->save();
    if (IsRaster(m_painter))
        m_painter->setCompositionMode(mode);
    m_painter->drawImage(QRect(x, y, width, height), image);
    m_painter->restore();
    return true;
}

bool Dc::BitBlt(int x, int y, int width, int height, const Dc* source, int xSrc, int ySrc, std::uint32_t rop)
{
    // Codes such as PATCOPY or BLACKNESS need no source, so a null one leads to the brush
    // operations.
    if (!source)
        return PatBlt(x, y, width, height, rop);
    return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

bool Dc::StretchBlt(int x, int y, int width, int height, const Dc* source, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, std::uint32_t rop)
{
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0)
        return false;
    QImage image = SourceImage(source, xSrc, ySrc, srcWidth, srcHeight);
    if (image.isNull())
        return false;
    // Mirrors only when the signs differ: a negative extent on both sides turns the picture twice,
    // which changes nothing.
    const bool flipX = (width < 0) != (srcWidth < 0);
    const bool flipY = (height < 0) != (srcHeight < 0);
    if (flipX || flipY)
        image = image.mirrored(flipX, flipY);
    // A negative extent includes its start pixel here too, as in SourceImage(): x = 10 with width
    // -4 fills columns 7 to 10.
    return Blit(width < 0 ? x + width + 1 : x, height < 0 ? y + height + 1 : y, std::abs(width), std::abs(height), image,
                rop);
}

bool Dc::PatBlt(int x, int y, int width, int height, std::uint32_t rop)
{
    if (!CanDraw())
        return false;
    const QRect r = QRect(x, y, width, height).normalized();
    m_painter->save();
    bool done = true;
    switch (rop) {
    case BLACKNESS: m_painter->fillRect(r, Qt::black); break;
    case WHITENESS: m_painter->fillRect(r, Qt::white); break;
    case PATCOPY: m_painter->fillRect(r, MakeBrush(m_brush)); break;
    case PATINVERT:
    case DSTINVERT:
        // Inversion depends on the pixels already there and is refused on other engines. The flag
        // is used in place of a return so that restore() still matches save().
        if (!IsRaster(m_painter)) {
            done = false;
            break;
        }
        m_painter->setCompositionMode(rop == DSTINVERT ? QPainter::RasterOp_NotDestination
                                                       : QPainter::RasterOp_SourceXorDestination);
        // DSTINVERT ignores the source, so any solid brush will do; PATINVERT combines the
        // selected brush with the surface.
        m_painter->fillRect(r, rop == DSTINVERT ? QBrush(Qt::black) : MakeBrush(m_brush));
        break;
    default: done = false; break;
    }
    m_painter->restore();
    return done;
}

void Dc::DrawTransparent(int x, int y, const Bitmap& bitmap, COLORREF transparent, bool flipX, bool flipY)
{
    if (!CanDraw() || !bitmap.IsValid())
        return;
    // Works on a converted copy; writing to its rows detaches it, so the bitmap keeps its pixels.
    // A pixel of the key colour becomes 0, fully transparent in ARGB32, and drawImage() leaves the
    // surface showing there.
    QImage image = bitmap.Image().convertToFormat(QImage::Format_ARGB32);
    const QRgb key = ToQColor(transparent).rgb() & 0x00FFFFFFu;
    for (int py = 0; py < image.height(); ++py) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(py));
        for (int px = 0; px < image.width(); ++px)
            if ((row[px] & 0x00FFFFFFu) == key)
                row[px] = 0;
    }
    if (flipX || flipY)
        image = image.mirrored(flipX, flipY);
    m_painter->drawImage(QPoint(x, y), image);
}

void Dc::DrawImage(int x, int y, const QImage& image)
{
    if (!CanDraw() || image.isNull())
        return;
    m_painter->drawImage(QPoint(x, y), image);
}
