/*
 * Keeps a stack of hooks, each tied to a ScopedModalHook by a token, and asks them from the newest
 * to the oldest until one answers.
 */
#include "platform/ui/ModalHook.h"

#include <utility>
#include <vector>

namespace {

struct Entry {
    int token;
    ModalHookFunction hook;
};

std::vector<Entry>& ModalHooks()
{
    static std::vector<Entry> hooks;
    return hooks;
}

int g_nextToken = 1;

}  // namespace

ScopedModalHook::ScopedModalHook(ModalHookFunction hook) : m_token(g_nextToken++)
{
    ModalHooks().push_back({m_token, std::move(hook)});
}

// Searches by token, not from the top, so hooks may be removed in any order.
ScopedModalHook::~ScopedModalHook()
{
    auto& hooks = ModalHooks();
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
    const std::vector<Entry> hooks = ModalHooks();
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
        // An empty std::function would throw when called.
        if (!it->hook)
            continue;
        if (ModalAnswer answer = it->hook(request))
            return answer;
    }
    return std::nullopt;
}

bool IsModalHookInstalled()
{
    return !ModalHooks().empty();
}
