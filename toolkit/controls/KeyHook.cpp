#include "toolkit/controls/KeyHook.h"

#include "platform/ui/Window.h"

#include <cstdint>

namespace {

// Global to the user-interface thread, the one thread that has keys.
CKeyboardHook::Handler* g_pKeyHandler = nullptr;
int g_hKeyHook = 0;

// A release made without Alt: the key flags' top four bits are 1100.
bool IsPlainRelease(LPARAM keyFlags)
{
    return ((static_cast<std::uint64_t>(keyFlags) >> 28) & 0xF) == 0xC;
}

bool KeyHookProc(UINT virtualKey, LPARAM keyFlags)
{
    if (IsPlainRelease(keyFlags) || !g_pKeyHandler)
        return true;
    return g_pKeyHandler->OnKey(virtualKey, keyFlags);
}

}  // namespace

int InstallKeyHook(CKeyboardHook::Handler* handler)
{
    if (!handler)
        return 0;
    // A second install without a remove would leave the first hook asking the handler too.
    if (g_hKeyHook)
        RemoveKeyboardHook(g_hKeyHook);
    g_pKeyHandler = handler;
    g_hKeyHook = InstallKeyboardHook(KeyHookProc);
    return g_hKeyHook;
}

int RemoveKeyHook()
{
    g_pKeyHandler = nullptr;
    if (!g_hKeyHook)
        return 0;
    const bool removed = RemoveKeyboardHook(g_hKeyHook);
    g_hKeyHook = 0;
    return removed ? 1 : 0;
}
