#pragma once

#include "platform/ui/post/WinTypes.h"

// The thread's keyboard hook through which a focused control sees keys before any window does (the custom
// combo's edit, while it has the focus). One handler at a time: installing again replaces the handler and
// keeps the one hook. Key releases are offered only while Alt is down. User-interface thread only.
class CKeyboardHook {
public:
    class Handler {
    public:
        virtual ~Handler() = default;
        // vk: the virtual-key code; keyFlags: repeat count, bit 29 Alt, bits 30 and 31 set for a release.
        // True lets the key go on, false swallows it.
        virtual bool OnKey(UINT vk, LPARAM keyFlags) = 0;
    };
};

// Installs the hook with the handler (null: nothing); the hook's handle, 0 when none was installed.
int InstallKeyHook(CKeyboardHook::Handler* handler);
// Forgets the handler and removes the hook: non-zero when one was removed, 0 when none was installed.
int RemoveKeyHook();
