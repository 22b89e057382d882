#pragma once

#include "platform/ui/WinDefs.h"

// The thread keyboard hook through which a focused control sees keys before any window does (the
// custom combo's edit takes the arrows, Enter and Esc this way). One handler at a time: installing
// replaces the handler and the hook of an earlier install.
class CKeyboardHook {
public:
    // Asked about each key press, and about releases made with Alt held; a key release without Alt
    // (the top four bits of the key flags 1100) is never offered. False swallows the key.
    class Handler {
    public:
        virtual bool OnKey(UINT virtualKey, LPARAM keyFlags) = 0;

    protected:
        ~Handler() = default;
    };
};

// Stores the handler and hooks the keyboard of the user-interface thread; the hook handle, 0 when
// no handler was given.
int InstallKeyHook(CKeyboardHook::Handler* handler);
// Forgets the handler and unhooks; the result of the unhook, 0 when no hook was installed.
int RemoveKeyHook();
