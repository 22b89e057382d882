#include "toolkit/KeyboardHook.h"

#include "platform/ui/Window.h"

namespace {

int g_hook = 0;
CKeyboardHook::Handler* g_handler = nullptr;

// The top four bits of the flags of a key release without Alt: released, was down, no Alt.
constexpr LPARAM kReleaseWithoutAlt = 0xC;

bool AskHandler(UINT vk, LPARAM keyFlags)
{
    if (((keyFlags >> 28) & 0xF) == kReleaseWithoutAlt || !g_handler)
        return true;
    return g_handler->OnKey(vk, keyFlags);
}

}  // namespace

int InstallKeyHook(CKeyboardHook::Handler* handler)
{
    if (!handler)
        return 0;
    g_handler = handler;
    if (g_hook == 0)
        g_hook = InstallKeyboardHook(&AskHandler);
    return g_hook;
}

int RemoveKeyHook()
{
    g_handler = nullptr;
    if (g_hook == 0)
        return 0;
    const bool removed = RemoveKeyboardHook(g_hook);
    g_hook = 0;
    return removed ? 1 : 0;
}
