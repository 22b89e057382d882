/*
 * Converts between LOGFONT records and Qt fonts, and measures the cell height of a face. A Font
 * here holds only the record; LogFontToQFont builds the QFont when asked, looking in a memo before
 * calling MakeQFont. A positive height makes MakeQFont call CellOfFont on a probe font, so
 * measuring is part of making. The GUI thread keeps its results in a memo without locks, while
 * measured cells are also cached per thread.
 */
#include "platform/ui/Font.h"

#include "platform/ui/GdiTypes.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QRawFont>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kDefaultPointSize10 = 100;  // lfHeight 0: a 10-point font

QFont::Weight ToQtWeight(int lfWeight)
{
    // Zero or less means no weight was asked for; other values are held within 1 to 1000, the
    // range Qt accepts.
    if (lfWeight <= 0)
        return QFont::Normal;
    return static_cast<QFont::Weight>(std::clamp(lfWeight, 1, 1000));
}

}  // namespace

QString FaceName(const LOGFONT& lf)
{
    int n = 0;
    // The length test lets a name that fills the whole array without a terminator be read without
    // running past its end.
    while (n < LF_FACESIZE && lf.lfFaceName[n] != 0)
        ++n;
    return QString::fromUtf16(lf.lfFaceName, n);
}

void SetFaceName(LOGFONT& lf, const QString& face)
{
    // Clearing the array first removes the tail of a longer earlier name. At most LF_FACESIZE - 1
    // units are copied after it, so the last one stays zero as the terminator.
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), char16_t{0});
    const int n = std::min<int>(static_cast<int>(face.size()), LF_FACESIZE - 1);
    for (int i = 0; i < n; ++i)
        lf.lfFaceName[i] = face.at(i).unicode();
}

int DeviceDpiY(const QPaintDevice* device)
{
    // The device's own resolution comes first, then the primary screen's, then 96. A value of zero
    // or less counts as unknown and falls through to the next source.
    if (device) {
        const int dpi = device->logicalDpiY();
        if (dpi > 0)
            return dpi;
    }
    if (qGuiApp) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const int dpi = qRound(screen->logicalDotsPerInchY());
            if (dpi > 0)
                return dpi;
        }
    }
    return 96;
}

int PointSize10ToHeight(int pointSize10, int dpiY)
{
    // Sizes are in tenths of a point, 720 to the inch: 90 (9 points) at 96 dpi gives 90 * 96 / 720
    // = 12, returned as -12. The minus sign marks an em height, as opposed to a cell height.
    return -MulDiv(pointSize10, dpiY, 720);
}

int HeightToPointSize10(int lfHeight, int dpiY)
{
    if (dpiY <= 0)
        return 0;
    // The sign is ignored, so both -12 and 12 at 96 dpi give 90.
    return MulDiv(std::abs(lfHeight), 720, dpiY);
}

QStringList DesignedFaceFolders()
{
    return {QStringLiteral("/usr/share/wine/fonts"), QStringLiteral("/usr/local/share/wine/fonts")};
}

bool UseDesignedFaces()
{
    static bool done = false;
    static bool found = false;
    // Fonts cannot be loaded before the application exists. Such an early call answers false
    // without setting done, so a later call still does the search.
    if (done || !qGuiApp)
        return found;
    done = true;
    const QString tahoma = QStringLiteral("Tahoma");
    found = QFontDatabase::hasFamily(tahoma);
    for (const QString& folder : DesignedFaceFolders()) {
        if (found)
            break;
        // The regular and bold files are both tried, and loading either one counts as found. The
        // folder loop then stops before the next folder.
        for (const char* file : {"tahoma.ttf", "tahomabd.ttf"}) {
            const QString path = folder + QLatin1Char('/') + QLatin1String(file);
            if (QFileInfo::exists(path) && QFontDatabase::addApplicationFont(path) >= 0)
                found = true;
        }
    }
    // The older dialogs name "MS Sans Serif": Wine's outline of it, where the system has none.
    if (!QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))) {
        for (const QString& folder : DesignedFaceFolders()) {
            const QString path = folder + QStringLiteral("/ms_sans_serif.ttf");
            if (QFileInfo::exists(path) && QFontDatabase::addApplicationFont(path) >= 0)
                break;
        }
    }
    if (found) {
        // The substitutions are made only when Tahoma is available; otherwise these names are left
        // to Qt's own font matching.
        QFont::insertSubstitution(QStringLiteral("MS Shell Dlg"), tahoma);
        QFont::insertSubstitution(QStringLiteral("MS Shell Dlg 2"), tahoma);
    }
    return found;
}

namespace {

// What the GUI thread measured of its few faces and sizes, asked for over and over: kept until the
// application goes (the fonts hold its font engines). Other threads measure again.
struct GuiFontMemo {
    struct Cell {
        QFont font;
        FontCell cell;
    };
    struct Made {
        LOGFONT lf;
        int dpi;
        QFont font;
    };
    std::vector<Cell> cells;
    std::vector<Made> fonts;
};

GuiFontMemo* g_guiFontMemo = nullptr;

// Returns null when there is no application or the caller is on another thread, which tells
// callers to work without the memo. Since only the GUI thread gets it, no lock is needed.
GuiFontMemo* GuiMemo()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    if (!g_guiFontMemo) {
        g_guiFontMemo = new GuiFontMemo;
        // Runs while the application is being destroyed, so the kept fonts go with it. Resetting
        // the pointer lets a later application start a new memo.
        qAddPostRoutine([] {
            delete g_guiFontMemo;
            g_guiFontMemo = nullptr;
        });
    }
    return g_guiFontMemo;
}

template <class T>
void KeepFew(std::vector<T>& kept, T&& item)
{
    // The cap keeps the linear searches short. The entry dropped is the oldest one added, even if
    // it was used recently.
    if (kept.size() >= 64)
        kept.erase(kept.begin());
    kept.push_back(std::move(item));
}

FontCell MeasureCell(const QFont& font);

}  // namespace

FontCell CellOfFont(const QFont& font)
{
    if (GuiFontMemo* memo = GuiMemo()) {
        // Compared as fonts, not by their key: making the key costs more than the comparison.
        for (const GuiFontMemo::Cell& c : memo->cells)
            if (c.font == font)
                return c.cell;
        const FontCell cell = MeasureCell(font);
        KeepFew(memo->cells, GuiFontMemo::Cell{font, cell});
        return cell;
    }
    return MeasureCell(font);
}

namespace {

// Starts from Qt's ascent and descent and raises them to the values in the face's OS/2 table,
// scaled from font units to pixels. With 2048 units per em at 16 pixels, an ascent of 1920 units
// becomes 1920 * 16 / 2048 = 15. If a table is missing or too short, Qt's metrics stand.
FontCell MeasureCell(const QFont& font)
{
    struct Cached {
        QString key;
        FontCell cell;
    };
    // Per thread, as devices are painted on several.
    thread_local std::vector<Cached> cache;
    const QString key = font.key();
    for (const Cached& c : cache) {
        if (c.key == key)
            return c.cell;
    }
    const QFontMetrics fm(font);
    FontCell cell{fm.ascent(), fm.descent()};
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.isValid() ? raw.fontTable("OS/2") : QByteArray();
    const QByteArray head = raw.isValid() ? raw.fontTable("head") : QByteArray();
    // Font tables store numbers high byte first. The unsigned casts keep bytes of 0x80 and above
    // from turning negative. The lambda does not check bounds; the size tests at its uses do, with
    // 78 bytes covering the word at 76 and 20 covering the one at 18.
    const auto word = [](const QByteArray& table, int at) {
        return static_cast<int>(static_cast<unsigned char>(table[at]) << 8 | static_cast<unsigned char>(table[at + 1]));
    };
    // The em from the face's own header: a face with bitmaps in it reports its strike's size instead.
    const int unitsPerEm = head.size() >= 20 ? word(head, 18) : 0;
    const int pixels = QFontInfo(font).pixelSize();
    if (os2.size() >= 78 && unitsPerEm > 0 && pixels > 0) {
        const qreal scale = static_cast<qreal>(pixels) / unitsPerEm;
        const int ascent = static_cast<int>(std::lround(word(os2, 74) * scale));
        const int descent = static_cast<int>(std::lround(word(os2, 76) * scale));
        // Tables that do not describe the face as drawn are left alone.
        if (ascent + descent <= 2 * fm.height()) {
            // Taking the larger value means the tables can only enlarge the cell, never shrink it
            // below Qt's metrics.
            cell.ascent = std::max(cell.ascent, ascent);
            cell.descent = std::max(cell.descent, descent);
        }
    }
    if (cache.size() >= 64)
        cache.erase(cache.begin());
    cache.push_back({key, cell});
    return cell;
}

QFont MakeQFont(const LOGFONT& lf, int dpiY);

}  // namespace

QFont LogFontToQFont(const LOGFONT& lf, int dpiY)
{
    GuiFontMemo* memo = GuiMemo();
    if (!memo)
        return MakeQFont(lf, dpiY);
    // The resolution is part of the match because a zero height gets its pixel size from it.
    for (const GuiFontMemo::Made& m : memo->fonts)
        if (m.dpi == dpiY && m.lf == lf)
            return m.font;
    QFont font = MakeQFont(lf, dpiY);
    KeepFew(memo->fonts, GuiFontMemo::Made{lf, dpiY, font});
    return font;
}

namespace {

QFont MakeQFont(const LOGFONT& lf, int dpiY)
{
    // Has to run before the face is resolved, so that the loaded files and the substitutions are
    // already in place.
    UseDesignedFaces();
    QFont font;
    const QString face = FaceName(lf);
    if (!face.isEmpty())
        font.setFamilies({face});
    // Only the low two bits are the pitch; the rest of the byte describes the family and is masked
    // off.
    if ((lf.lfPitchAndFamily & 0x3) == FIXED_PITCH)
        font.setStyleHint(QFont::Monospace);
    font.setWeight(ToQtWeight(lf.lfWeight));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    font.setKerning(false);  // widths add up character by character, as the windows measure them

    int em = 0;
    // The sign selects the meaning: negative is the em height in pixels, positive is the height of
    // the whole cell, and zero asks for the default size.
    if (lf.lfHeight < 0) {
        em = -lf.lfHeight;
    } else if (lf.lfHeight > 0) {
        // A cell height: scale the em so that the face's cell (its own ascent and descent where it
        // tells them, as the desktop the layouts were drawn on measures it) comes to the height asked for.
        QFont probe = font;
        // A probe of 100 pixels makes its cell height a percentage of the em. If the probe's cell
        // is 120, a requested height of 24 gives 24 * 100 / 120 = 20 pixels.
        probe.setPixelSize(100);
        const qreal cell = CellOfFont(probe).Height();
        em = cell > 0 ? static_cast<int>(std::lround(lf.lfHeight * 100.0 / cell)) : lf.lfHeight;
    } else {
        em = MulDiv(kDefaultPointSize10, dpiY, 720);
    }
    // Qt needs a pixel size above zero, and a tiny cell height can round down to it.
    font.setPixelSize(std::max(1, em));
    if (lf.lfWidth > 0) {
        // An average character width asked for: stretch the glyphs towards it.
        const QFontMetricsF fm(font);
        // Measured only after the pixel size is set, as the average depends on it. Stretch is a
        // percentage: a width of 9 against an average of 6 gives 150.
        const qreal average = fm.averageCharWidth();
        if (average > 0)
            font.setStretch(std::clamp(static_cast<int>(std::lround(lf.lfWidth * 100.0 / average)), 1, 4000));
    }
    return font;
}

}  // namespace

LOGFONT QFontToLogFont(const QFont& font, int dpiY)
{
    LOGFONT lf;
    // Qt reports -1 here for a font set in points, so the size is then worked out from the
    // resolution: 9 points at 96 dpi is 12 pixels.
    int pixels = font.pixelSize();
    if (pixels <= 0)
        pixels = static_cast<int>(std::lround(font.pointSizeF() * dpiY / 72.0));
    lf.lfHeight = -std::max(1, pixels);
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (font.fixedPitch() || font.styleHint() == QFont::Monospace)
        lf.lfPitchAndFamily = FIXED_PITCH;
    // The first listed family is used, with family() standing in when the list is empty.
    SetFaceName(lf, font.families().value(0, font.family()));
    return lf;
}

bool Font::CreateFontIndirect(const LOGFONT& lf)
{
    m_lf = lf;
    // The caller's record may lack a terminator, so one is forced. No QFont is made here, so an
    // unknown face does not make the call fail.
    m_lf.lfFaceName[LF_FACESIZE - 1] = 0;
    m_valid = true;
    return true;
}

bool Font::CreateFont(int height, int width, int escapement, int orientation, int weight, bool italic,
                      bool underline, bool strikeOut, int charSet, int outPrecision, int clipPrecision,
                      int quality, int pitchAndFamily, const QString& face)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    lf.lfStrikeOut = strikeOut ? 1 : 0;
    lf.lfCharSet = static_cast<std::uint8_t>(charSet);
    lf.lfOutPrecision = static_cast<std::uint8_t>(outPrecision);
    lf.lfClipPrecision = static_cast<std::uint8_t>(clipPrecision);
    lf.lfQuality = static_cast<std::uint8_t>(quality);
    lf.lfPitchAndFamily = static_cast<std::uint8_t>(pitchAndFamily);
    SetFaceName(lf, face);
    return CreateFontIndirect(lf);
}

bool Font::CreatePointFont(int pointSize10, const QString& face, const QPaintDevice* device)
{
    LOGFONT lf;
    // Holds tenths of a point for now; CreatePointFontIndirect replaces it with a pixel height in
    // its own copy.
    lf.lfHeight = pointSize10;
    lf.lfCharSet = DEFAULT_CHARSET;
    SetFaceName(lf, face);
    return CreatePointFontIndirect(lf, device);
}

bool Font::CreatePointFontIndirect(const LOGFONT& lf, const QPaintDevice* device)
{
    LOGFONT converted = lf;
    converted.lfHeight = PointSize10ToHeight(lf.lfHeight, DeviceDpiY(device));
    return CreateFontIndirect(converted);
}

int Font::GetLogFont(LOGFONT* lf) const
{
    // Zero means no font was created or no destination was given, and in that case nothing is
    // written.
    if (!m_valid || !lf)
        return 0;
    *lf = m_lf;
    return static_cast<int>(sizeof(LOGFONT));
}

Font GetStockFont(int stockId)
{
    QFont qfont;
    switch (stockId) {
    case ANSI_FIXED_FONT:
    case OEM_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        // The system font lookup needs an application, so before there is one a plain family name
        // is used.
        qfont = qGuiApp ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont(QStringLiteral("Monospace"));
        qfont.setStyleHint(QFont::Monospace);
        break;
    case SYSTEM_FONT:
        // The system font is the bold one of the old dialogs.
        qfont = qGuiApp ? QGuiApplication::font() : QFont();
        qfont.setWeight(QFont::Bold);
        break;
    case DEFAULT_GUI_FONT:
    case ANSI_VAR_FONT:
        // The dialog face at 8 points, as on the desktop the layouts were drawn on: the controls that
        // take their font from it (folder tabs, bands measured by it) are sized for it.
        if (qGuiApp && UseDesignedFaces()) {
            LOGFONT lf;
            lf.lfHeight = PointSize10ToHeight(80, DeviceDpiY(nullptr));
            lf.lfWeight = FW_NORMAL;
            lf.lfCharSet = DEFAULT_CHARSET;
            SetFaceName(lf, stockId == ANSI_VAR_FONT ? QStringLiteral("MS Sans Serif") : QStringLiteral("MS Shell Dlg"));
            Font font;
            font.CreateFontIndirect(lf);
            return font;
        }
        // Reached when the dialog face could not be found or there is no application yet.
        qfont = qGuiApp ? QGuiApplication::font() : QFont();
        break;
    default:
        qfont = qGuiApp ? QGuiApplication::font() : QFont();
        break;
    }
    Font font;
    // The Qt font is reduced to a record, so a stock font is resolved again through LogFontToQFont
    // like any other.
    font.CreateFontIndirect(QFontToLogFont(qfont, DeviceDpiY(nullptr)));
    return font;
}
