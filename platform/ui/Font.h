#pragma once

#include "platform/ui/GdiConstants.h"

#include <QFont>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <cstdint>

class QPaintDevice;

inline constexpr int LF_FACESIZE = 32;

// A font description as the windows store it: in [Font] settings, per window, for the printer.
// lfHeight < 0: character height (em) in device pixels; > 0: cell height (ascent + descent) in
// device pixels; 0: the default size. The face holds at most 31 characters and a terminator.
struct LOGFONT {
    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;   // tenths of a degree, counter-clockwise (TextOut only)
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;       // FW_*; 0 = normal
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;      // kept, not used: Qt draws Unicode
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char16_t lfFaceName[LF_FACESIZE] = {};

    friend bool operator==(const LOGFONT&, const LOGFONT&) = default;
};
Q_DECLARE_METATYPE(LOGFONT)

// The face as text, and set from text (cut at 31 characters, always terminated).
QString FaceName(const LOGFONT& lf);
void SetFaceName(LOGFONT& lf, const QString& face);

// Font measures of a device context, in device pixels.
struct TEXTMETRIC {
    int tmHeight = 0;            // ascent + descent
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;   // tmHeight - em height
    int tmExternalLeading = 0;   // extra space the font asks for between lines
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmWeight = 0;
    int tmOverhang = 0;
    int tmDigitizedAspectX = 0;
    int tmDigitizedAspectY = 0;
    std::uint8_t tmItalic = 0;
    std::uint8_t tmUnderlined = 0;
    std::uint8_t tmStruckOut = 0;
    std::uint8_t tmPitchAndFamily = 0;
    std::uint8_t tmCharSet = 0;
};

// The faces the program's lists and dialogs are sized for, made available once a GUI application
// exists: Tahoma, from Wine's font folder (Debian's fonts-wine, metric-compatible) where the system has
// none; and the dialog face "MS Shell Dlg" drawn in it, as the Windows the layouts were drawn on does.
// Without either, the system's nearest face stands in. Called by every font creation of the layer;
// UI thread. True when Tahoma is there.
bool UseDesignedFaces();
// Where the layer looks for Tahoma when the system has none.
QStringList DesignedFaceFolders();

// The character cell of a font as the layouts were measured in it: ascent and descent from the face's
// Windows metrics (OS/2 usWinAscent and usWinDescent), which give Tahoma 8 pt a cell of 13 pixels where
// Qt's own line metrics give 11. Qt's metrics stand in for a face without those tables.
struct FontCell {
    int ascent = 0;
    int descent = 0;
    int Height() const { return ascent + descent; }
};
FontCell CellOfFont(const QFont& font);

// The Qt font for a LOGFONT on a device of the given vertical resolution (pixels per inch).
QFont LogFontToQFont(const LOGFONT& lf, int dpiY);
// The LOGFONT of a Qt font, with a negative pixel height for a device of the given resolution.
LOGFONT QFontToLogFont(const QFont& font, int dpiY);
// The vertical resolution of a device; the screen's (or 96) for none.
int DeviceDpiY(const QPaintDevice* device);

// A font object (CFont): a LOGFONT once created. A value: copying copies the description.
class Font {
public:
    Font() = default;

    bool CreateFontIndirect(const LOGFONT& lf);
    bool CreateFont(int height, int width, int escapement, int orientation, int weight, bool italic,
                    bool underline, bool strikeOut, int charSet, int outPrecision, int clipPrecision,
                    int quality, int pitchAndFamily, const QString& face);
    // Height in tenths of a point, turned into a negative pixel height for the device (the
    // screen for none), as the point-font helpers of the class library do.
    bool CreatePointFont(int pointSize10, const QString& face, const QPaintDevice* device = nullptr);
    bool CreatePointFontIndirect(const LOGFONT& lf, const QPaintDevice* device = nullptr);
    void DeleteObject() { m_valid = false; m_lf = LOGFONT{}; }

    bool IsValid() const { return m_valid; }
    // Copies the description; 0 for a font never created, else the size of a LOGFONT.
    int GetLogFont(LOGFONT* lf) const;
    const LOGFONT& LogFont() const { return m_lf; }
    QFont ToQFont(int dpiY) const { return LogFontToQFont(m_lf, dpiY); }

    friend bool operator==(const Font&, const Font&) = default;

private:
    LOGFONT m_lf;
    bool m_valid = false;
};

// The stock fonts (SYSTEM_FONT, DEFAULT_GUI_FONT, ANSI_VAR_FONT, ANSI_FIXED_FONT, ...) from the
// desktop's fonts at the screen's resolution.
Font GetStockFont(int stockId);

// lfHeight for a size in tenths of a point on a device of the given resolution: -MulDiv(pt10, dpi, 720).
int PointSize10ToHeight(int pointSize10, int dpiY);
// Size in tenths of a point of a LOGFONT height on a device of the given resolution.
int HeightToPointSize10(int lfHeight, int dpiY);
