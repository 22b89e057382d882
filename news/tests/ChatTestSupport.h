/*
 * Lets a test drive a chat controller with real bus messages while deciding itself when they are
 * handled. Incoming messages reach the peer's handler, which replies where needed and puts a copy
 * in a locked inbox. Outcomes of sent texts go into a second locked queue, inside the transport.
 * Pump empties both on the calling thread and passes each entry to the controller, which writes to
 * a recording view. A test therefore sends, pumps, then reads the view's fields and the calls
 * table.
 */
#pragma once
// A workstation's chat controller over a bus peer of its own: the peer holds the workstation's
// address, answers a call with its id as the link does, keeps texts for a later answer, and queues
// every incoming copy; the test thread plays the user-interface thread and hands them on (Pump).
#include "news/ChatCalls.h"

#include "link/Link.h"
#include "platform/comm/Larnix.h"
#include "platform/comm/LarnixPeer.h"
#include "tables/WholeTable.h"

#include <QStringList>

#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace chat_test {

// A number as it stands on the wire (little-endian), and a text with its terminating zero.
inline std::string Le4(std::uint32_t value)
{
    std::string bytes(4, '\0');
    // Copies the host's own byte order, so the result is little-endian on a little-endian machine:
    // 0x01020304 becomes 04 03 02 01.
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}
inline std::string Text(const char* text)
{
    // The added zero counts in the string's size, so "ab" gives three bytes. The text must not be
    // null.
    return std::string(text) + '\0';
}

class PeerChatTransport final : public IChatTransport {
public:
    // Only a reference is kept, so the peer has to outlive the transport.
    explicit PeerChatTransport(LarnixPeer& peer) : peer_(peer) {}
    int Post(LarnixMsg* msg) override { return peer_.Post(msg); }
    int Send(LarnixMsg* request, LarnixMsg* reply) override { return peer_.Send(request, reply); }
    int AsynchSend(LarnixMsg* request, std::function<void(LarnixMsg*)> completion) override
    {
        return peer_.AsynchSend(request, std::move(completion));
    }
    QString LastError() override { return QString::fromLocal8Bit(LarnixGetLastError()); }
    // Takes ownership and only queues the outcome under the lock; the controller hears of it at
    // the next Pump.
    void DeliverTextSent(std::unique_ptr<ChatTextResult> result) override
    {
        std::lock_guard lock(mutex_);
        sent_.push_back(std::move(result));
    }
    void WatchChatServer() override { ++watches; }
    std::string ChatServer() override { return chatServer; }
    // A fixed 9:05 keeps any text built from the clock the same on every run.
    void ClockTime(int& hours, int& minutes) override
    {
        hours = 9;
        minutes = 5;
    }
    // Hands over the oldest outcome, or null when none waits. The lock is released on return, so
    // the controller can deliver another outcome while it handles this one.
    std::unique_ptr<ChatTextResult> TakeSent()
    {
        std::lock_guard lock(mutex_);
        if (sent_.empty())
            return nullptr;
        auto result = std::move(sent_.front());
        sent_.pop_front();
        return result;
    }

    std::string chatServer = kDefaultChatServer;
    int watches = 0;

private:
    LarnixPeer& peer_;
    std::mutex mutex_;
    std::deque<std::unique_ptr<ChatTextResult>> sent_;
};

// Records what the controller shows.
class RecordingChatView final : public IChatView {
public:
    void ShowConversation(const QString& text) override { view = text; }
    void AppendToView(const QString& text) override { view += text; }
    void ShowStatus(const QString& text) override { status = text; }
    void ShowCallUser(const QString& user) override { callUser = user; }
    // Also sets sendEnabled, as both follow the call; a later EnableSend can still change that one
    // alone.
    void EnableCallControls(bool active) override
    {
        callControls = active;
        sendEnabled = active;
    }
    void EnableSend(bool enable) override { sendEnabled = enable; }
    // An inactive firm is recorded as an empty string, so a test needs to look at one field only.
    void ShowCallFirm(const QString& firm, bool active) override { callFirm = active ? firm : QString(); }
    void ClearUsers() override { users.clear(); }
    // Keeps the first spelling of a name: "bob" after "Bob" is dropped. The sort itself is
    // case-sensitive, so "Zoe" stands before "adam".
    void AddUser(const QString& user) override
    {
        for (const QString& listed : users)
            if (listed.compare(user, Qt::CaseInsensitive) == 0)
                return;
        users.push_back(user);
        users.sort();
    }
    void ShowUnknownCaller() override { ++unknownCallers; }
    void FocusInput() override { ++inputFocused; }
    bool HasFocus() const override { return focus; }

    QString view, status, callUser, callFirm;
    QStringList users;
    bool callControls = false;
    bool sendEnabled = false;
    int unknownCallers = 0;
    int inputFocused = 0;
    bool focus = true;
};

// A workstation: its peer at firm "@" user ".GUI3", its own calls table and controller.
class ChatStation {
public:
    ChatStation(const std::string& firmName, const std::string& userName)
        : firm(firmName), user(userName), address(firmName + "@" + userName + ".GUI3"),
          transport(std::make_shared<PeerChatTransport>(peer)),
          calls(std::make_unique<WholeTable<CCallsDataObject>>()),
          controller(transport, *calls, view)
    {
        // Set before Register, so that a message arriving right after registration already finds
        // its handler.
        peer.SetHandler([this](LarnixMsg* msg, LarnixMsg* reply) { return OnMessage(msg, reply); });
        registered = peer.Register(address);
    }
    // The inbox and its mutex are destroyed before the peer, and the handler uses both, so the
    // peer is closed first.
    ~ChatStation() { peer.Close(); }

    // Hands every queued message and sent text's outcome to the controller, as the page would.
    void Pump()
    {
        for (;;) {
            // Outcomes go first, and are looked for again after each handled message; the loop
            // ends only when both queues were found empty.
            if (auto sent = transport->TakeSent()) {
                controller.OnTextSent(*sent);
                continue;
            }
            std::unique_ptr<LarnixMsg> msg;
            {
                // Held just for the removal, so the handler can queue more while the controller
                // works.
                std::lock_guard lock(mutex_);
                if (inbox_.empty())
                    return;
                msg = std::move(inbox_.front());
                inbox_.pop_front();
            }
            // The message is freed at the end of this pass, so its pointer holds only during the
            // controller's call.
            switch (msg->type) {
            case link_msg::UserInfo: controller.OnUserInfo(msg.get()); break;
            case link_msg::ChatText:
            case link_msg::ChatTextIn: controller.OnChatText(msg.get()); break;
            case link_msg::ChatCall: controller.OnChatCall(msg.get(), autoAnswer); break;
            case link_msg::ChatHold: controller.OnChatHold(msg.get()); break;
            case link_msg::ChatHangup: controller.OnChatHangup(msg.get()); break;
            // Other types are dropped, such as UserInfoRequest, which OnMessage has already
            // answered.
            default: break;
            }
        }
    }
    // Pumps until the condition holds (bounded).
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            Pump();
            // Tested after each Pump and before the deadline, so a condition met on the last pass
            // still counts.
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Counts incoming messages only, not the outcomes waiting in the transport.
    std::size_t Queued()
    {
        std::lock_guard lock(mutex_);
        return inbox_.size();
    }
    CCallsItem Call(int index) const
    {
        CCallsItem call;
        calls->GetCall(index, call);
        return call;
    }

    std::string firm;
    std::string user;
    std::string address;
    LarnixPeer peer;
    std::shared_ptr<PeerChatTransport> transport;
    std::unique_ptr<WholeTable<CCallsDataObject>> calls;
    RecordingChatView view;
    CChatCalls controller;
    bool registered = false;
    // Read when Pump handles a ChatCall, not when the call arrives, so set it before pumping.
    bool autoAnswer = false;

private:
    // Runs as the peer's handler and never touches the controller. The result tells the peer
    // whether the reply is complete now or follows later.
    std::uint32_t OnMessage(LarnixMsg* msg, LarnixMsg* reply)
    {
        if (!msg)
            return kLarnixReplyNow;
        if (msg->type == link_msg::UserInfoRequest && msg->sender) {
            // Answered as the link answers it.
            LarnixMsg answer;
            answer.type = link_msg::UserInfo;
            answer.flags = kLinkNoticeFlags;
            LarnixSetMsgToAddress(&answer, msg->sender);
            LarnixMsgCompose(&answer, "ccc", firm.c_str(), user.c_str(), "");
            peer.Post(&answer);
        }
        // The queue outlives this call, so it needs a message of its own.
        auto copy = std::make_unique<LarnixMsg>();
        LarnixConstructMsgCopy(copy.get(), msg);
        std::uint32_t result = kLarnixReplyNow;
        if (msg->type == link_msg::ChatCall && reply) {
            std::uint32_t callId = 0;
            const char* from = nullptr;
            // The call id is sent back as the whole reply; a call that does not parse leaves the
            // reply as it was but is still queued.
            if (LarnixMsgParse(msg, "4c", &callId, &from))
                LarnixMsgCompose(reply, "4", callId);
        } else if ((msg->type == link_msg::ChatText || msg->type == link_msg::ChatTextIn) && reply) {
            // Leaves the sender's request open after the handler returns. A text that came without
            // a reply message keeps kLarnixReplyNow.
            result = kLarnixReplyLater;
        }
        // Taken only here, after the answer has been posted, so the mutex is never held during a
        // call into the peer.
        std::lock_guard lock(mutex_);
        inbox_.push_back(std::move(copy));
        return result;
    }

    std::mutex mutex_;
    std::deque<std::unique_ptr<LarnixMsg>> inbox_;
};

} // namespace chat_test
