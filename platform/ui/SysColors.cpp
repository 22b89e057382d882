/*
 * Answers system colours by index from three sources. PaletteRole translates an index into a
 * palette group and role; where it cannot, or without an application, the kClassic table answers.
 * On the application's thread GetSysColor reads the palette and leaves the result in the cache,
 * and on other threads it reads that cache. The table and the cache are both indexed by the COLOR_
 * value, so their sizes must stay the same.
 */
#include "platform/ui/SysColors.h"

#include <QGuiApplication>
#include <QPalette>
#include <QThread>

#include <array>
#include <atomic>

namespace {

// The classic Windows scheme, for a process without a running application.
constexpr std::array<COLORREF, 31> kClassic = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
    RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
    RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234), RGB(215, 228, 242), RGB(0, 120, 215),
    RGB(240, 240, 240)};

// Returns false for an index without a palette counterpart, such as COLOR_DESKTOP or the gradient
// captions, and then leaves role unset, so the caller must not read it.
bool PaletteRole(int index, QPalette::ColorGroup* group, QPalette::ColorRole* role)
{
    *group = QPalette::Active;
    switch (index) {
    case COLOR_WINDOW: *role = QPalette::Base; return true;
    case COLOR_WINDOWTEXT: *role = QPalette::Text; return true;
    case COLOR_MENU:
    case COLOR_MENUBAR:
    case COLOR_ACTIVEBORDER:
    case COLOR_INACTIVEBORDER: *role = QPalette::Window; return true;
    case COLOR_MENUTEXT: *role = QPalette::WindowText; return true;
    case COLOR_HIGHLIGHT:
    case COLOR_MENUHILIGHT:
    case COLOR_ACTIVECAPTION: *role = QPalette::Highlight; return true;
    case COLOR_HIGHLIGHTTEXT:
    case COLOR_CAPTIONTEXT: *role = QPalette::HighlightedText; return true;
    case COLOR_BTNFACE: *role = QPalette::Button; return true;
    case COLOR_BTNTEXT: *role = QPalette::ButtonText; return true;
    case COLOR_BTNSHADOW:
    case COLOR_APPWORKSPACE: *role = QPalette::Dark; return true;
    case COLOR_3DDKSHADOW:
    case COLOR_WINDOWFRAME: *role = QPalette::Shadow; return true;
    case COLOR_BTNHIGHLIGHT: *role = QPalette::Light; return true;
    case COLOR_3DLIGHT: *role = QPalette::Midlight; return true;
    case COLOR_SCROLLBAR: *role = QPalette::Mid; return true;
    case COLOR_INFOTEXT: *role = QPalette::ToolTipText; return true;
    case COLOR_INFOBK: *role = QPalette::ToolTipBase; return true;
    case COLOR_HOTLIGHT: *role = QPalette::Link; return true;
    case COLOR_GRAYTEXT:
        *group = QPalette::Disabled;
        *role = QPalette::Text;
        return true;
    case COLOR_INACTIVECAPTION:
        *group = QPalette::Inactive;
        *role = QPalette::Highlight;
        return true;
    case COLOR_INACTIVECAPTIONTEXT:
        *group = QPalette::Inactive;
        *role = QPalette::HighlightedText;
        return true;
    default: return false;
    }
}

// What the UI thread last read of each colour, for the other threads: they must not touch the
// application's palette. CLR_INVALID: not read yet.
struct ColourCache {
    // The slots need an explicit start value: 0 would pass for a black that had been read.
    ColourCache()
    {
        for (auto& v : values)
            v.store(CLR_INVALID, std::memory_order_relaxed);
    }
    std::array<std::atomic<COLORREF>, kClassic.size()> values;
};

std::array<std::atomic<COLORREF>, kClassic.size()>& Cache()
{
    // Built on the first call from whichever thread comes first; the language makes that
    // initialization thread-safe.
    static ColourCache cache;
    return cache.values;
}

}  // namespace

COLORREF GetSysColor(int index)
{
    // This test guards the indexing of both kClassic and the cache below.
    if (index < 0 || index >= static_cast<int>(kClassic.size()))
        return 0;
    const auto i = static_cast<std::size_t>(index);
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    if (!qGuiApp || !PaletteRole(index, &group, &role))
        return kClassic[i];
    // A worker asking for COLOR_WINDOW before the UI thread has read it gets the classic RGB(255,
    // 255, 255). After a theme change it keeps getting the old colour until the UI thread asks for
    // that index again.
    if (QThread::currentThread() != qGuiApp->thread()) {
        const COLORREF cached = Cache()[i].load(std::memory_order_acquire);
        return cached == CLR_INVALID ? kClassic[i] : cached;
    }
    const COLORREF value = ToColorRef(QGuiApplication::palette().color(group, role));
    // The release store pairs with the acquire load of the other threads.
    Cache()[i].store(value, std::memory_order_release);
    return value;
}

Brush GetSysColorBrush(int index)
{
    return Brush(GetSysColor(index));
}
