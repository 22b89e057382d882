#pragma once
// Which window shows each window kind now, by the kind's internal name ("Market Minder", "Pending Trades",
// "Instruments", ...): the panes and the tab strips enter their windows when they create them, and the
// fonts page reads and sets the fonts of the windows entered. Entries hold window handles, so a window
// destroyed meanwhile never resolves; an owner that destroys a registered window removes its entry.
// User-interface thread only.
#include "platform/ui/Font.h"
#include "platform/ui/post/Hwnd.h"

#include <QString>

#include <map>

class Window;

using FontRegistry = std::map<QString, Hwnd>;

// The entry of the name, inserted empty when missing. Windows register with
// GetFontRegistryEntry(name) = window.GetSafeHwnd().
Hwnd& GetFontRegistryEntry(const QString& name);
// Every entry, in name order.
const FontRegistry& GetFontRegistry();
// Removes the name's entry when it holds that window (a later window of the kind keeps its own).
void RemoveFontRegistryEntry(const QString& name, Hwnd window);

// The font a registered window keeps (a toolkit window's or a toolkit tab control's LOGFONT); null when the
// handle no longer resolves or the window keeps no font of its own.
LOGFONT* RegisteredWindowFont(Hwnd window);
