/*
 * Tells callers whether input waits, asking the hook added last, or answering TRUE without hooks;
 * hooks must end in reverse order, since each destructor removes the last.
 */
#include "platform/ui/InputState.h"

#include <vector>

namespace {

std::vector<std::function<bool()>>& InputHooks()
{
    static std::vector<std::function<bool()>> hooks;
    return hooks;
}

}  // namespace

BOOL GetInputState()
{
    if (!InputHooks().empty())
        return InputHooks().back()() ? TRUE : FALSE;
    return TRUE;
}

ScopedInputStateHook::ScopedInputStateHook(std::function<bool()> answer)
{
    InputHooks().push_back(std::move(answer));
}

ScopedInputStateHook::~ScopedInputStateHook()
{
    InputHooks().pop_back();
}
