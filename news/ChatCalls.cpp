/*
 * Handles one user's chat calls, keeping the call table, the view, the chat server and the voice
 * service in step. A call is keyed by its id and an end serial that is 0 while the call lasts, so
 * handlers of incoming messages look calls up with 0. At most one call is current, held in
 * m_CurrentCall, and its contra address must change together with it. SwitchTo and Call first put
 * the old call on hold through SetCurrentCall(false), then replace key and address, then activate
 * the new call. Sent text enters the conversation only when its result comes back through
 * OnTextSent.
 */
#include "news/ChatCalls.h"

#include "link/ChatAddress.h"
#include "link/Link.h"
#include "platform/comm/Larnix.h"
#include "platform/os/CodePage.h"
#include "toolkit/localisation/Localization.h"

#include <cstdio>

namespace {

constexpr int kStrChatHangup = 232;
constexpr int kStrChatOnLine = 233;
constexpr int kStrChatConnectionClosed = 235;
constexpr int kStrChatHold = 236;
constexpr int kStrChatError = 238;
// A received call that ended before anything was said holds only its clock line ("hh:mm\r\n").
constexpr int kChatShortConversation = 10;
// Goes to the voice service in place of a key when a note belongs to no call in the table.
constexpr CallKey kChatNoCallKey{0xFFFFFFFFu, 0xFFFFFFFFu};

std::string ChatToWire(const QString& text)
{
    return Utf16ToCodePage(text.toStdU16String());
}

QString ChatFromWire(const char* text)
{
    // Null is taken as an empty text, so optional strings from a message can be passed straight
    // in.
    return QString::fromStdU16String(CodePageToUtf16(text ? text : ""));
}

// A notice to the voice service: flags 12, no class.
template <class... Args>
void ChatPostVoice(IChatTransport& transport, std::uint16_t type, const char* layout, Args... args)
{
    // The layout needs one character per argument, in order: "1144" goes with event, flag, call id
    // and end serial. If the address or the composing fails, nothing is posted and the caller is
    // not told.
    LarnixMsg msg;
    msg.type = type;
    msg.flags = kLinkNoticeFlags;
    if (LarnixSetMsgToAddress(&msg, kVoiceAddress) && LarnixMsgCompose(&msg, layout, args...))
        transport.Post(&msg);
}

} // namespace

void IChatTransport::PostVoiceCallState(CallKey key, int event, int flag)
{
    ChatPostVoice(*this, link_msg::VoiceCallState, "1144", event, flag, key.callid, key.endSerial);
}

void IChatTransport::PostVoiceLinkOff(const std::string& contra)
{
    ChatPostVoice(*this, link_msg::VoicePeer, "c", contra.c_str());
    // The last mode is repeated after every link-off notice, so the voice service receives it
    // again once the peer is dropped.
    PostVoiceMode(lastVoiceMode_);
}

void IChatTransport::PostVoiceMode(int mode)
{
    // Stored before posting, so a later link-off repeats this mode even if this notice did not go
    // out.
    lastVoiceMode_ = mode;
    ChatPostVoice(*this, link_msg::VoiceMode, "1", mode);
}

void IChatTransport::PostVoiceControl(int ringMode)
{
    ChatPostVoice(*this, link_msg::VoiceControl, "4", static_cast<std::uint32_t>(ringMode));
}

// The reference is bound through the member because the parameter has already been moved from;
// m_pTransport must therefore be declared before m_Transport.
CChatCalls::CChatCalls(std::shared_ptr<IChatTransport> transport, CCallsDataObject& calls, IChatView& view)
    : m_pTransport(std::move(transport)), m_Transport(*m_pTransport), m_Calls(calls), m_View(view)
{
}

void CChatCalls::OnUserInfo(LarnixMsg* msg)
{
    const char* firm = nullptr;
    const char* user = nullptr;
    const char* third = nullptr;
    if (!msg || !LarnixMsgParse(msg, "ccc", &firm, &user, &third))
        return;
    // Answers may arrive after another firm has been chosen. If BETA replaced ALFA in the
    // meantime, late users of ALFA are dropped here.
    if (!m_strFirm.isEmpty() && ChatFromWire(firm) == m_strFirm && user && *user)
        m_View.AddUser(ChatFromWire(user));
}

void CChatCalls::OnChatText(LarnixMsg* msg)
{
    std::uint32_t callId = 0;
    const char* address = nullptr;
    const char* text = nullptr;
    if (!msg || !LarnixMsgParse(msg, "4cc", &callId, &address, &text)) {
        LarnixPrint("OnText: a chat text that does not parse\n");
        return;
    }
    // End serial 0 matches a lasting call only, so text for an id whose call has ended counts as
    // unknown.
    const int index = m_Calls.FindCall(callId, 0);
    CCallsItem call;
    if (index < 0 || !m_Calls.GetCall(index, call)) {
        // Not answered: releasing the copy tells the chat server at once.
        m_View.ShowUnknownCaller();
        return;
    }
    LarnixMsg reply;
    // The answer is 1 while the call is waiting and 0 in any other state.
    if (LarnixMsgCompose(&reply, "1", call.state == kCallWaiting ? 1 : 0))
        LarnixReplyMsg(msg, &reply);
    // The line break goes before the new line rather than after it, so a conversation never ends
    // in an empty line because of this step. The call variable holds the text from before the
    // append, which is why the view is given that text plus the line.
    const QString line = (call.conversation.isEmpty() ? QString() : QStringLiteral("\r\n")) + ChatFromWire(text);
    m_Calls.AppendConversation(index, line);
    const bool current = call.Key() == m_CurrentCall;
    if (current)
        m_View.ShowConversation(call.conversation + line);
    // The voice service is told unless the user is already looking at this call: it must be
    // current and the view must have the focus.
    if (!current || !m_View.HasFocus())
        Voice(call.Key(), 4, HasCurrentCall() ? 1 : 0);
}

void CChatCalls::OnChatCall(LarnixMsg* msg, bool autoAnswer)
{
    m_Transport.WatchChatServer();
    std::uint32_t callId = 0;
    const char* address = nullptr;
    if (!msg || !LarnixMsgParse(msg, "4c", &callId, &address)) {
        LarnixPrint("OnCall: a chat call that does not parse\n");
        return;
    }
    if (m_Calls.FindCall(callId, 0) >= 0) {
        // Two lasting calls never share an id: the first one stays.
        LarnixPrint("OnCall: call %u is already on line\n", callId);
        return;
    }
    std::string trader;
    // A bad address is only logged. The call is still added to the table, so the user can see and
    // answer it.
    if (!ChatTraderOfAddress(address, trader))
        LarnixPrint("OnCall: Bad address '%s'\n", address);
    int hours = 0;
    int minutes = 0;
    m_Transport.ClockTime(hours, minutes);
    char clock[16];
    // The remainders keep both numbers to two digits, so 9:05 becomes "09:05\r\n", 7 characters
    // plus the closing zero, which fits the 16 byte buffer.
    std::snprintf(clock, sizeof clock, "%02u:%02u\r\n", static_cast<unsigned>(hours) % 100u,
                  static_cast<unsigned>(minutes) % 100u);
    CCallsItem call(callId, ChatFromWire(trader.c_str()), ChatFromWire(address), kCallOnLine, 0);
    call.conversation = QString::fromLatin1(clock);
    m_Calls.AddCall(call);
    // The call is only noted here; AutoAnswer takes it up later. A second call arriving before
    // then replaces the first, so just the latest one is answered.
    if (autoAnswer) {
        m_bAutoAnswerPending = true;
        m_strAutoAnswerAddress = call.address;
        m_AutoAnswerCall = call.Key();
    }
    Voice(call.Key(), 2, HasCurrentCall() ? 1 : 0);
}

void CChatCalls::OnChatHold(LarnixMsg* msg)
{
    std::uint32_t callId = 0;
    const char* address = nullptr;
    int hold = 0;
    if (!msg || !LarnixMsgParse(msg, "4c1", &callId, &address, &hold))
        return;
    const int index = m_Calls.FindCall(callId, 0);
    if (index < 0)
        return;
    // The state is stored for any lasting call, but the view and the voice service hear of it only
    // if the call is current.
    m_Calls.SetCallState(index, hold ? kCallWaiting : kCallOnLine);
    const CallKey key{callId, 0};
    if (key != m_CurrentCall)
        return;
    m_View.ShowStatus(MakeLocalizedString(hold ? kStrChatHold : kStrChatOnLine));
    if (hold) {
        m_Transport.PostVoiceLinkOff(ChatContraName(ChatToWire(m_strContraAddress)));
        Voice(key, 6, 0);
    } else {
        Voice(key, 0, 1);
    }
}

void CChatCalls::OnChatHangup(LarnixMsg* msg)
{
    // A null message applies to all calls at once: they are all put on hold, and the current one
    // is shown as hung up.
    if (!msg) {
        // The position is looked up before HoldAllCalls because that step can change a call's key.
        // The key is then read again from the same position, and if the call was not in the table
        // the current call is dropped.
        const int index = HasCurrentCall() ? m_Calls.FindCall(m_CurrentCall->callid, m_CurrentCall->endSerial) : -1;
        m_Calls.HoldAllCalls();
        if (!HasCurrentCall())
            return;
        CCallsItem call;
        if (index >= 0 && m_Calls.GetCall(index, call))
            m_CurrentCall = call.Key();
        else
            m_CurrentCall.reset();
        m_View.ShowStatus(MakeLocalizedString(kStrChatHangup));
        m_View.EnableSend(false);
        m_Transport.PostVoiceLinkOff(ChatContraName(ChatToWire(m_strContraAddress)));
        Voice(m_CurrentCall.value_or(CallKey{}), 5, 1);  // (0, 0): the call was not in the table
        return;
    }
    std::uint32_t callId = 0;
    const char* address = nullptr;
    if (!LarnixMsgParse(msg, "4c", &callId, &address))
        return;
    const int index = m_Calls.FindCall(callId, 0);
    CCallsItem call;
    if (index < 0 || !m_Calls.GetCall(index, call))
        return;
    // Kept from before the state change, because ending a call can give it a new key. The voice
    // service needs the old key to finish with the call, and m_CurrentCall needs the new one to go
    // on finding it.
    const CallKey oldKey = call.Key();
    if (oldKey != m_CurrentCall) {
        // A bare "14:05\r\n" has 7 characters, so that call is removed. With "\r\nHi" added it has
        // 11 and stays in the table as ended.
        if (call.conversation.size() <= kChatShortConversation) {
            m_Calls.RemoveCall(oldKey.callid, oldKey.endSerial);
            Voice(oldKey, 0, 0);
        } else {
            m_Calls.SetCallState(index, kCallEnded);
        }
        return;
    }
    m_Calls.SetCallState(index, kCallEnded);
    // Read again to pick up the key the call has after it ended.
    m_Calls.GetCall(index, call);
    Voice(oldKey, 0, 1);
    m_CurrentCall = call.Key();
    Voice(call.Key(), 5, 0);
    m_View.ShowStatus(MakeLocalizedString(kStrChatHangup));
    m_View.EnableSend(false);
    m_Transport.PostVoiceLinkOff(ChatContraName(ChatToWire(m_strContraAddress)));
}

void CChatCalls::OnTextSent(const ChatTextResult& result)
{
    if (!result.error.isEmpty())
        return AddCallNote(result.error, result.key);
    // The key is the one the call had when the text was sent. If the call has since been removed
    // or has changed its key, the text is not added to any conversation.
    const int index = m_Calls.FindCall(result.key.callid, result.key.endSerial);
    CCallsItem call;
    if (index < 0 || !m_Calls.GetCall(index, call))
        return;
    const QString line =
        (call.conversation.isEmpty() ? QString() : QStringLiteral("\r\n")) + QStringLiteral(" --> ") + result.text;
    m_Calls.AppendConversation(index, line);
    if (result.key == m_CurrentCall)
        m_View.ShowConversation(call.conversation + line);
    m_View.FocusInput();
}

void CChatCalls::ChooseFirm(const QString& firm)
{
    m_View.ClearUsers();
    // The chosen user belongs to the old firm; clearing it keeps Call from pairing that user with
    // the new one.
    m_strUser.clear();
    m_strFirm = firm;
}

void CChatCalls::AskForUsers()
{
    // The list is emptied even when no firm is chosen. Users are then added one at a time as
    // OnUserInfo receives them.
    m_View.ClearUsers();
    if (m_strFirm.isEmpty())
        return;
    LarnixMsg msg;
    msg.type = link_msg::UserInfoRequest;
    msg.flags = kChatFlags;
    if (LarnixSetMsgToAddress(&msg, ChatFirmAddress(ChatToWire(m_strFirm)).c_str()))
        m_Transport.Post(&msg);
}

void CChatCalls::Call(const QString& pending)
{
    if (m_strUser.isEmpty() || m_strFirm.isEmpty())
        return;
    m_Transport.WatchChatServer();
    const QString address = ChatFromWire(ChatWorkstationAddress(ChatToWire(m_strFirm), ChatToWire(m_strUser)).c_str());
    const int found = m_Calls.FindCallByAddress(address);
    CCallsItem lasting;
    // A lasting call to the same address is switched to instead of being placed twice. An ended
    // call found at that address does not count, so a new one is placed.
    if (found >= 0 && m_Calls.GetCall(found, lasting) && lasting.endSerial == 0)
        return SwitchTo(lasting.Key(), address);

    LarnixMsg request;
    LarnixMsg reply;
    // The request carries 0 where a call id goes; the id of the new call comes with the reply.
    LarnixMsgCompose(&request, "4c", std::uint32_t{0}, ChatToWire(address).c_str());
    std::uint32_t callId = 0;
    if (!PostToChatServer(request, &reply) || LarnixGetReplyError(&reply) ||
        !LarnixMsgParse(&reply, "4", &callId)) {
        // An error given in the reply takes precedence; without one, the transport's last error is
        // shown. The note goes to the call that is still current.
        const char* error = LarnixGetReplyError(&reply);
        return AddCallNote(error ? ChatFromWire(error) : m_Transport.LastError(), m_CurrentCall);
    }
    if (m_Calls.FindCall(callId, 0) >= 0) {
        // Two lasting calls never share an id: the one on line stays, and the new one is not placed.
        LarnixPrint("Call: call %u is already on line\n", callId);
        return AddCallNote(QStringLiteral("Call %1 is already on line").arg(callId), m_CurrentCall);
    }
    // The old call is put on hold only now, after the server has accepted the new one, so a failed
    // attempt leaves the current call as it was.
    if (HasCurrentCall()) {
        Voice(*m_CurrentCall, 0, 0);
        SetCurrentCall(false);
    }
    const CallKey placed{callId, 0};
    // Key, address and table entry must all be in place before SetCurrentCall(true), which finds
    // the call by its key and sends the hold message to the contra address.
    m_CurrentCall = placed;
    m_strContraAddress = address;
    m_Calls.AddCall(CCallsItem(callId, m_strUser, address, kCallWaiting, 1));
    SetCurrentCall(true);
    Voice(placed, 0, 0);
    Send(pending);
    Voice(placed, 1, 0);
}

void CChatCalls::Send(const QString& text)
{
    if (text.isEmpty())
        return;
    const int index = HasCurrentCall() ? m_Calls.FindCall(m_CurrentCall->callid, m_CurrentCall->endSerial) : -1;
    CCallsItem call;
    // An ended call stays readable but takes no more text; the user gets the connection closed
    // note instead.
    if (index < 0 || !m_Calls.GetCall(index, call) || call.state == kCallEnded)
        return AddCallNote(MakeLocalizedString(kStrChatConnectionClosed), m_CurrentCall);
    LarnixMsg msg;
    LarnixMsgCompose(&msg, "4cc", call.callid, ChatToWire(m_strContraAddress).c_str(), ChatToWire(text).c_str());
    msg.msgClass = kChatServerClass;
    msg.type = link_msg::ChatText;
    msg.flags = kChatFlags;
    LarnixSetMsgToAddress(&msg, m_Transport.ChatServer().c_str());
    const CallKey key = call.Key();
    // The reply handler captures the transport, the text and the key but not this object, so a
    // reply that arrives after the object is gone touches nothing of it. The shared pointer keeps
    // the transport alive until then.
    std::shared_ptr<IChatTransport> transport = m_pTransport;
    const int sent = m_Transport.AsynchSend(&msg, [transport, text, key](LarnixMsg* reply) {
        auto result = std::make_unique<ChatTextResult>();
        result->text = text;
        result->key = key;
        // A null reply is reported as an error, so the text is not shown as sent.
        const char* error = reply ? LarnixGetReplyError(reply) : "No reply";
        if (error)
            result->error = ChatFromWire(error);
        transport->DeliverTextSent(std::move(result));
    });
    if (!sent)
        AddCallNote(m_Transport.LastError(), key);
}

void CChatCalls::Hold()
{
    if (HasCurrentCall())
        Voice(*m_CurrentCall, 0, 0);
    SetCurrentCall(false);
}

void CChatCalls::HangUpCurrentCall()
{
    if (!HasCurrentCall())
        return;
    // Copied because the current call is reset below, while its key is still needed for the table
    // and the voice service.
    const CallKey current = *m_CurrentCall;
    Voice(current, 0, 0);
    const int index = m_Calls.FindCall(current.callid, current.endSerial);
    CCallsItem call;
    // The server is told only while the call lasts. An ended call is just removed from the table,
    // together with its conversation.
    if (index >= 0 && m_Calls.GetCall(index, call) && call.state != kCallEnded) {
        LarnixMsg msg;
        LarnixMsgCompose(&msg, "4c", call.callid, ChatToWire(m_strContraAddress).c_str());
        PostToChatServer(msg, nullptr, link_msg::ChatHangup);
    }
    m_Calls.RemoveCall(current.callid, current.endSerial);
    m_CurrentCall.reset();
    m_strContraAddress.clear();
    m_View.ShowConversation(QString());
    m_View.ShowCallUser(QString());
    m_View.ShowStatus(QString());
    m_View.EnableCallControls(false);
}

void CChatCalls::MakeCurrent(CallKey key, const QString& address)
{
    // Choosing the call that is already current does nothing; otherwise it would be put on hold
    // and resumed at once.
    if (key != m_CurrentCall)
        SwitchTo(key, address);
}

void CChatCalls::AutoAnswer()
{
    if (!m_bAutoAnswerPending)
        return;
    // Cleared before the lookup, so one noted call leads to one attempt, whether or not it is
    // still there.
    m_bAutoAnswerPending = false;
    // A call that ended or went before the timer fired is not answered.
    if (m_Calls.FindCall(m_AutoAnswerCall.callid, m_AutoAnswerCall.endSerial) < 0)
        return;
    SwitchTo(m_AutoAnswerCall, m_strAutoAnswerAddress);
}

void CChatCalls::SwitchTo(CallKey key, const QString& address)
{
    if (HasCurrentCall()) {
        // The old call must be put on hold while its key and address are still set, because
        // SetCurrentCall(false) uses both for the hold message.
        Voice(*m_CurrentCall, 0, 0);
        SetCurrentCall(false);
    }
    m_strContraAddress = address;
    m_CurrentCall = key;
    SetCurrentCall(true);
    Voice(key, 0, 1);
}

void CChatCalls::SetCurrentCall(bool active)
{
    const int index = HasCurrentCall() ? m_Calls.FindCall(m_CurrentCall->callid, m_CurrentCall->endSerial) : -1;
    CCallsItem call;
    if (index < 0 || !m_Calls.GetCall(index, call)) {
        // If the call is not in the table, activating leaves the key as it is, while deactivating
        // still clears it.
        if (!active)
            m_CurrentCall.reset();
        return;
    }
    if (call.state != kCallEnded) {
        LarnixMsg msg;
        // The last value is the hold flag: 0 resumes the call when it becomes current, and 1 holds
        // it when it is left. Ended calls send neither.
        LarnixMsgCompose(&msg, "4c1", call.callid, ChatToWire(m_strContraAddress).c_str(), active ? 0 : 1);
        PostToChatServer(msg, nullptr, link_msg::ChatHold);
    }
    m_Calls.SetCallCurrent(index, active);
    m_View.EnableCallControls(active);
    // This must follow EnableCallControls: an ended call can be read and closed, but sending stays
    // off.
    if (active && call.state == kCallEnded)
        m_View.EnableSend(false);
    m_View.ShowConversation(active ? call.conversation : QString());
    // The firm is the part before the at sign, so "ALFA@trader1" gives "ALFA". Without the sign,
    // indexOf returns -1 and left() gives the whole address.
    const QString firm = m_strContraAddress.left(m_strContraAddress.indexOf(QLatin1Char('@')));
    m_View.ShowCallFirm(firm, active);
    m_View.ShowCallUser(active ? call.trader : QString());
    m_View.ShowStatus(active && call.state == kCallOnLine ? MakeLocalizedString(kStrChatOnLine) : QString());
    // Reset last, since the lookup and the hold message above still need the key.
    if (!active)
        m_CurrentCall.reset();
}

void CChatCalls::AddCallNote(const QString& text, std::optional<CallKey> key)
{
    // A note without a key, or with a key no longer in the table, goes to the view only and is not
    // stored in any conversation.
    const int index = key ? m_Calls.FindCall(key->callid, key->endSerial) : -1;
    CCallsItem call;
    const int flag = HasCurrentCall() ? 1 : 0;
    if (index >= 0 && m_Calls.GetCall(index, call)) {
        // In an empty conversation the note stands alone; otherwise it starts a new line with the
        // localized error word in front.
        const QString line = call.conversation.isEmpty()
                                 ? text
                                 : QStringLiteral("\r\n") + MakeLocalizedString(kStrChatError) + QStringLiteral(": ") + text;
        m_Calls.AppendConversation(index, line);
        if (key == m_CurrentCall)
            m_View.ShowConversation(call.conversation + line);
        Voice(*key, 7, flag);
        return;
    }
    m_View.AppendToView(QStringLiteral("\r\nERROR: ") + text);
    Voice(kChatNoCallKey, 7, flag);
}

bool CChatCalls::PostToChatServer(LarnixMsg& msg, LarnixMsg* reply, std::uint16_t type)
{
    msg.msgClass = kChatServerClass;
    msg.type = type;
    msg.flags = kChatFlags;
    if (!LarnixSetMsgToAddress(&msg, m_Transport.ChatServer().c_str()))
        return false;
    // With a reply pointer the message goes out through Send, which fills in the reply; with null
    // it is posted and no answer is expected.
    return reply ? m_Transport.Send(&msg, reply) != 0 : m_Transport.Post(&msg) != 0;
}
