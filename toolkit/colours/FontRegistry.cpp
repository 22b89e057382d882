/*
 * Keeps one map from window kind names to window handles, and finds a registered window's font by
 * testing for the two classes that hold one.
 */
#include "toolkit/colours/FontRegistry.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/FETabCtrl.h"

namespace {

FontRegistry& Registry()
{
    static FontRegistry registry;
    return registry;
}

}  // namespace

Hwnd& GetFontRegistryEntry(const QString& name)
{
    return Registry()[name];
}

const FontRegistry& GetFontRegistry()
{
    return Registry();
}

void RemoveFontRegistryEntry(const QString& name, Hwnd window)
{
    const auto it = Registry().find(name);
    if (it != Registry().end() && it->second == window)
        Registry().erase(it);
}

LOGFONT* RegisteredWindowFont(Hwnd window)
{
    Window* w = window ? Window::FromHandle(window) : nullptr;
    // A dynamic_cast of null yields null, so an empty or dead handle falls through both tests.
    if (auto* toolkitWindow = dynamic_cast<CFECurWnd*>(w))
        return toolkitWindow->GetLogFont();
    if (auto* tabs = dynamic_cast<CFETabCtrl*>(w))
        return tabs->GetLogFont();
    return nullptr;
}
