#include "platform/ui/ModalHook.h"

#include <utility>
#include <vector>

namespace {

struct Entry {
    int token;
    ModalHookFunction hook;
};

std::vector<Entry>& Hooks()
{
    static std::vector<Entry> hooks;
    return hooks;
}

int g_nextToken = 1;

}  // namespace

ScopedModalHook::ScopedModalHook(ModalHookFunction hook) : m_token(g_nextToken++)
{
    Hooks().push_back({m_token, std::move(hook)});
}

ScopedModalHook::~ScopedModalHook()
{
    auto& hooks = Hooks();
    for (auto it = hooks.begin(); it != hooks.end(); ++it) {
        if (it->token == m_token) {
            hooks.erase(it);
            return;
        }
    }
}

ModalAnswer AskModalHook(ModalRequest& request)
{
    // A copy: a hook may install or remove hooks while it runs.
    const std::vector<Entry> hooks = Hooks();
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
        if (!it->hook)
            continue;
        if (ModalAnswer answer = it->hook(request))
            return answer;
    }
    return std::nullopt;
}

bool IsModalHookInstalled()
{
    return !Hooks().empty();
}
