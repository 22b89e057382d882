/*
 * Hands the chat page's messages to the Larnix calls and its voice notices to the global voice
 * functions, cast to the types those take. The reply to an asynchronous request comes back through
 * one fixed routine, which finds the caller's completion by the 64-bit value sent along with the
 * request. The outcome of a sent text goes to the window given at construction.
 */
#include "news/ChatLinkTransport.h"

#include "link/ChatAddress.h"
#include "link/Link.h"
#include "link/Moment.h"
#include "link/VoiceNotice.h"
#include "platform/comm/Larnix.h"
#include "platform/ui/post/Post.h"

namespace {

using ChatCompletion = std::function<void(LarnixMsg*)>;

// The library's completion routine: runs the completion kept behind `user` once, then frees it.
void ChatLinkCompletion(LarnixMsg* reply, std::uint64_t user)
{
    // Ownership is taken before the call, so the object is freed even if the completion throws. An
    // empty function is skipped, because calling one would throw.
    std::unique_ptr<ChatCompletion> completion(reinterpret_cast<ChatCompletion*>(user));
    if (completion && *completion)
        (*completion)(reply);
}

} // namespace

int CChatLinkTransport::Post(LarnixMsg* msg)
{
    return LarnixPostMsg(msg);
}

int CChatLinkTransport::Send(LarnixMsg* request, LarnixMsg* reply)
{
    return LarnixSendMsg(request, reply);
}

int CChatLinkTransport::AsynchSend(LarnixMsg* request, std::function<void(LarnixMsg*)> completion)
{
    // The completion moves to the heap because it must outlive this call, and the library carries
    // just a number for it.
    auto kept = std::make_unique<ChatCompletion>(std::move(completion));
    const int sent =
        LarnixAsynchSendMsg(request, &ChatLinkCompletion, reinterpret_cast<std::uint64_t>(kept.get()));
    // On a zero return `kept` still owns the completion and frees it. release() does not touch the
    // object, so it may already have run and been freed on another thread.
    if (sent)
        kept.release();  // the completion frees it
    return sent;
}

QString CChatLinkTransport::LastError()
{
    return QString::fromLocal8Bit(LarnixGetLastError());
}

void CChatLinkTransport::DeliverTextSent(std::unique_ptr<ChatTextResult> result)
{
    // A page that is gone by then does not get it; the layer frees the payload.
    PostOwned(m_page, WM_CHAT_TEXTSENT, 0, std::move(result));
}

// The leading :: reaches the global function; without it the method would call itself endlessly.
void CChatLinkTransport::WatchChatServer()
{
    ::WatchChatServer();
}

std::string CChatLinkTransport::ChatServer()
{
    return ChatServerAddress();
}

void CChatLinkTransport::ClockTime(int& hours, int& minutes)
{
    Moment now{};
    GetCurrentMoment(now);
    // The delta in seconds is added before the fields are read, so a carry counts: 10:59:50 with a
    // delta of 20 gives 11:00.
    AddToMoment(now, kMomentSeconds, g_nClockDelta.load());
    hours = now.hour;
    minutes = now.minute;
}

void CChatLinkTransport::PostVoiceCallState(CallKey key, int event, int flag)
{
    ::PostVoiceCallState(VoiceCallId{key.callid, key.endSerial}, static_cast<std::uint8_t>(event),
                         static_cast<std::uint8_t>(flag));
}

void CChatLinkTransport::PostVoiceLinkOff(const std::string& contra)
{
    ::PostVoicePeer(false, contra.c_str());
}

void CChatLinkTransport::PostVoiceMode(int mode)
{
    ::PostVoiceMode(static_cast<std::uint8_t>(mode));
}

void CChatLinkTransport::PostVoiceControl(int ringMode)
{
    ::PostVoiceControl(static_cast<std::uint32_t>(ringMode));
}
