#include "platform/ui/InputState.h"

#include <vector>

namespace {

std::vector<std::function<bool()>>& Hooks()
{
    static std::vector<std::function<bool()>> hooks;
    return hooks;
}

}  // namespace

BOOL GetInputState()
{
    if (!Hooks().empty())
        return Hooks().back()() ? TRUE : FALSE;
    return TRUE;
}

ScopedInputStateHook::ScopedInputStateHook(std::function<bool()> answer)
{
    Hooks().push_back(std::move(answer));
}

ScopedInputStateHook::~ScopedInputStateHook()
{
    Hooks().pop_back();
}
