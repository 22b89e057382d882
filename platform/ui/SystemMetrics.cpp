/*
 * Answers window sizes, dialog units and the fonts of the window frame by asking Qt at each call,
 * with nothing cached. The helpers at the top hide whether a QApplication, a plain QGuiApplication
 * or no application is running, and give fixed fallbacks for what Qt cannot answer.
 * GetSystemMetrics maps an index to one of them or to a constant. GetNonClientMetrics takes its
 * sizes from GetSystemMetrics, so the two agree.
 */
#include "platform/ui/SystemMetrics.h"

#include "platform/ui/Font.h"
#include "platform/ui/GdiTypes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>

#include <algorithm>

namespace {

// Null unless the application is a QApplication, since widget styles belong to that class; Pixel
// then uses its fallback.
QStyle* Style()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style() : nullptr;
}

int Pixel(QStyle::PixelMetric metric, int fallback)
{
    const QStyle* style = Style();
    const int value = style ? style->pixelMetric(metric) : -1;
    // A metric of 0 counts as unknown too. Callers that add margins pass 0 as the fallback, so a
    // missing margin adds nothing.
    return value > 0 ? value : fallback;
}

// The font Qt uses for that widget class; without a QApplication the class name is ignored.
QFont WidgetFont(const char* className)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QApplication::font(className);
    return qGuiApp ? QGuiApplication::font() : QFont();
}

int TextHeight(const char* className)
{
    return QFontMetrics(WidgetFont(className)).height();
}

int MenuBarHeight()
{
    return TextHeight("QMenuBar") + 2 * Pixel(QStyle::PM_MenuBarVMargin, 0) + 2 * Pixel(QStyle::PM_MenuBarPanelWidth, 0) +
           2 * Pixel(QStyle::PM_MenuBarItemSpacing, 0) + 4;
}

// The menu bar's buttons: the dialog face's cell and its margins where that face is there (19 pixels
// for Tahoma 8 at 96 dpi, as on the desktop the layouts were drawn on), else one less than Qt's menu bar.
int MenuButtonHeight()
{
    if (qGuiApp && UseDesignedFaces()) {
        QFont face(QStringLiteral("Tahoma"));
        // 8 points in pixels: at 96 dpi 8 * 96 / 72 is 10.67, which rounds to 11.
        face.setPixelSize(MulDiv(8, DeviceDpiY(nullptr), 72));
        return CellOfFont(face).Height() + 6;
    }
    return MenuBarHeight() - 1;
}

int CaptionHeight()
{
    // The text height plus 6 is the lower limit, so a caption fits its text even when the style
    // reports a small title bar or none.
    return std::max(Pixel(QStyle::PM_TitleBarHeight, 0), TextHeight("QMdiSubWindowTitleBar") + 6);
}

QRect ScreenGeometry(bool available)
{
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    // Without a screen the answers still have to be usable for layout, hence a fixed size.
    if (!screen)
        return QRect(0, 0, 1024, 768);
    return available ? screen->availableGeometry() : screen->geometry();
}

}  // namespace

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN: return ScreenGeometry(false).width();
    case SM_CYSCREEN: return ScreenGeometry(false).height();
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED: return ScreenGeometry(true).width();
    // The available height less the caption, which is the client height of a maximized window;
    // SM_CYMAXIMIZED keeps the caption in.
    case SM_CYFULLSCREEN: return ScreenGeometry(true).height() - (index == SM_CYFULLSCREEN ? CaptionHeight() : 0);
    case SM_CYMAXIMIZED: return ScreenGeometry(true).height();
    case SM_CXVIRTUALSCREEN:
    case SM_CYVIRTUALSCREEN: {
        const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
        // The virtual geometry spans the screens that form one desktop with the primary one.
        const QRect all = screen ? screen->virtualGeometry() : ScreenGeometry(false);
        return index == SM_CXVIRTUALSCREEN ? all.width() : all.height();
    }
    case SM_CMONITORS: return qGuiApp ? static_cast<int>(QGuiApplication::screens().size()) : 1;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL: return Pixel(QStyle::PM_ScrollBarExtent, 17);
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return Pixel(QStyle::PM_ScrollBarSliderMin, 17);
    case SM_CYCAPTION: return CaptionHeight();
    // Three quarters of the caption, but enough for the text: a caption of 24 with text 14 high
    // gives max(18, 16) = 18. SM_CYSMSIZE repeats this formula less 2, here 16, so change both
    // together.
    case SM_CYSMCAPTION: return std::max(CaptionHeight() * 3 / 4, TextHeight("QMdiSubWindowTitleBar") + 2);
    case SM_CXSIZE:
    case SM_CYSIZE: return CaptionHeight() - 2;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE: return std::max(CaptionHeight() * 3 / 4, TextHeight("QMdiSubWindowTitleBar") + 2) - 2;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER: return 1;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return Pixel(QStyle::PM_LargeIconSize, 32);
    case SM_CXSMICON:
    case SM_CYSMICON: return Pixel(QStyle::PM_SmallIconSize, 16);
    // One pixel more than the buttons in the bar: 20 where MenuButtonHeight gives 19.
    case SM_CYMENU: return MenuButtonHeight() + 1;
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE: return MenuButtonHeight();
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return Pixel(QStyle::PM_IndicatorWidth, 13);
    case SM_CXMIN: return 136;
    case SM_CYMIN: return CaptionHeight() + 2 * 4;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG:
    case SM_CYDRAG: return qGuiApp ? QGuiApplication::styleHints()->startDragDistance() : 4;
    case SM_MOUSEPRESENT: return 1;
    case SM_SWAPBUTTON: return 0;
    default: return 0;
    }
}

std::int32_t GetDialogBaseUnits()
{
    const QFontMetrics fm(WidgetFont("QDialog"));
    // The average width of the Latin letters, as the dialog units are measured.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The string holds 52 letters, so dividing by 26 gives twice the average, and adding 1 before
    // halving rounds to the nearest pixel. A width of 340 gives 13, then 14 / 2 = 7, for an
    // average of 6.5.
    const int width = (fm.horizontalAdvance(letters) / 26 + 1) / 2;
    const int height = CellOfFont(WidgetFont("QDialog")).Height();
    // A height of 13 and a width of 6 pack into 0x000D0006.
    return static_cast<std::int32_t>((height & 0xFFFF) << 16 | (width & 0xFFFF));
}

NONCLIENTMETRICS GetNonClientMetrics()
{
    const int dpi = DeviceDpiY(nullptr);
    // iBorderWidth is not assigned below and keeps its default of 1.
    NONCLIENTMETRICS m;
    m.iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    m.iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    m.iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
    m.iCaptionHeight = GetSystemMetrics(SM_CYSIZE);
    m.iSmCaptionWidth = GetSystemMetrics(SM_CXSMSIZE);
    m.iSmCaptionHeight = GetSystemMetrics(SM_CYSMSIZE);
    m.iMenuWidth = GetSystemMetrics(SM_CXMENUSIZE);
    m.iMenuHeight = GetSystemMetrics(SM_CYMENUSIZE);
    QFont caption = WidgetFont("QMdiSubWindowTitleBar");
    caption.setBold(true);
    m.lfCaptionFont = QFontToLogFont(caption, dpi);
    // Both captions share one bold font, although their heights differ.
    m.lfSmCaptionFont = m.lfCaptionFont;
    m.lfMenuFont = QFontToLogFont(WidgetFont("QMenu"), dpi);
    m.lfStatusFont = QFontToLogFont(WidgetFont("QStatusBar"), dpi);
    // Status lines and column captions were drawn in Tahoma 8 pt on the desktop the layouts were made on.
    if (UseDesignedFaces()) {
        // Replaces the status font taken from Qt above. The height is passed in tenths of a point,
        // so 80 means 8 points, and the fields not set here keep the defaults of LOGFONT.
        LOGFONT status;
        status.lfHeight = PointSize10ToHeight(80, dpi);
        status.lfWeight = FW_NORMAL;
        SetFaceName(status, QStringLiteral("Tahoma"));
        m.lfStatusFont = status;
    }
    m.lfMessageFont = QFontToLogFont(WidgetFont("QMessageBox"), dpi);
    return m;
}
