#pragma once

#include "platform/ui/WinDefs.h"

#include <functional>

// Whether mouse or keyboard input waits for the user-interface thread (GetInputState), asked by long
// pieces of work that make way for the user. Qt keeps the window system's queue to itself, so the
// layer cannot look into it: it answers TRUE, and work that asks always continues in a later message,
// after whatever input came meanwhile. UI thread.
BOOL GetInputState();

// Tests: answers instead of the layer for its lifetime; hooks nest, the innermost answers.
class ScopedInputStateHook {
public:
    explicit ScopedInputStateHook(std::function<bool()> answer);
    ~ScopedInputStateHook();
    ScopedInputStateHook(const ScopedInputStateHook&) = delete;
    ScopedInputStateHook& operator=(const ScopedInputStateHook&) = delete;
};
