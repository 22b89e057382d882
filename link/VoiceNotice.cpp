/*
 * Composes each notice in a local message, addresses it to the voice service, posts it and
 * destroys it before returning. The public functions differ only in type, layout and arguments and
 * share one template. The last mode is kept in an atomic, so that announcing a new peer can send
 * that mode again after the name.
 */
#include "link/VoiceNotice.h"

#include "link/Link.h"
#include "platform/comm/Larnix.h"

#include <atomic>

namespace {

std::atomic<int> g_lastVoiceMode{0};

// Composes a notice to the voice service by the layout and posts it.
template <class... Args>
void PostVoiceNotice(std::uint16_t type, const char* layout, Args... args)
{
    LarnixMsg msg;
    LarnixConstructMsg(&msg);
    msg.type = type;
    msg.flags = kLinkNoticeFlags;
    // Posting needs both the address and the body; if either fails, the notice is dropped
    // silently.
    if (LarnixSetMsgToAddress(&msg, kVoiceAddress) && LarnixMsgCompose(&msg, layout, args...))
        LarnixPostMsg(&msg);
    LarnixDestructMsg(&msg);
}

} // namespace

void PostVoiceBeep()
{
    PostVoiceNotice(link_msg::VoiceBeep, "4", std::uint32_t{16});
}

void PostVoiceCallState(VoiceCallId callId, std::uint8_t state, std::uint8_t flag)
{
    PostVoiceNotice(link_msg::VoiceCallState, "1144", int{state}, int{flag}, callId.first, callId.second);
}

void PostVoicePeer(bool flag, const char* name)
{
    if (flag)
        return;
    PostVoiceNotice(link_msg::VoicePeer, "c", name ? name : "");
    PostVoiceMode(static_cast<std::uint8_t>(g_lastVoiceMode.load()));
}

void PostVoiceMode(std::uint8_t mode)
{
    g_lastVoiceMode.store(mode);
    PostVoiceNotice(link_msg::VoiceMode, "1", int{mode});
}

void PostVoiceControl(std::uint32_t ringMode)
{
    PostVoiceNotice(link_msg::VoiceControl, "4", ringMode);
}
