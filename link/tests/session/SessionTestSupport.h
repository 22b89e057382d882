#pragma once
// Windows, peers and files for the session tests: windows are plain handles of the posting layer
// that record what reaches them; peers record what the workstation sends them.
#include "link/Link.h"
#include "platform/comm/LarnixPeer.h"
#include "platform/ui/post/HandleTable.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PostTarget.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace session_test {

using namespace std::chrono_literals;
inline constexpr auto kPatience = 20s;

// The posting layer delivers on the thread of the one application object: the test's thread.
inline QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "link_session_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

// Runs the user-interface thread's posts until the condition holds.
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience = kPatience)
{
    App();
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        QCoreApplication::processEvents();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
}

// Gives posts already queued a chance to arrive (used before checking that nothing came).
inline void DrainPosts()
{
    WaitUntil([] { return PendingPostCount() == 0; }, 5s);
    QCoreApplication::processEvents();
}

// What reached a window: the numbers, and the payload read while the handler ran.
struct Received {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool payload = false;    // a text or a message copy came
    QString text;            // a posted text
    std::uint16_t type = 0;  // a posted message copy: its type, sender and body
    std::string sender;
    std::string body;
};

inline bool CarriesText(UINT message)
{
    return message == WM_FE_NOTIFY || message == WM_LOGIN_FAILED || message == WM_LOGIN_STATUS;
}

inline bool CarriesCopy(UINT message)
{
    return message == WM_LINK_USERINFO || message == WM_LINK_CHATTEXT || message == WM_LINK_CHATCALL ||
           message == WM_LINK_CHATHOLD || message == WM_LINK_CHATHANGUP || message == WM_LINK_COMMANDERS ||
           message == WM_LINK_MMSTAT;
}

class TestWindow final : public PostTarget {
public:
    TestWindow() { hwnd = HandleTable::Register(this); }
    ~TestWindow() { Destroy(); }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    void Destroy()
    {
        if (hwnd)
            HandleTable::Retire(hwnd);
        hwnd = {};
    }

    LRESULT DeliverMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        Received r;
        r.message = message;
        r.wParam = wParam;
        r.lParam = lParam;
        if (CarriesText(message) && lParam) {
            r.payload = true;
            r.text = *reinterpret_cast<const QString*>(lParam);
        }
        if (CarriesCopy(message) && lParam) {
            auto* copy = reinterpret_cast<LarnixMsg*>(lParam);
            r.payload = true;
            r.type = copy->type;
            r.sender = copy->sender ? copy->sender : "";
            r.body.assign(reinterpret_cast<const char*>(copy->body), copy->body ? copy->length : 0);
            if (onCopy)
                onCopy(message, copy);
        }
        received.push_back(r);
        return 0;
    }
    void DeliverInvalidate() override {}

    std::vector<Received> Of(UINT message) const
    {
        std::vector<Received> found;
        for (const Received& r : received)
            if (r.message == message)
                found.push_back(r);
        return found;
    }
    bool Got(UINT message) const { return !Of(message).empty(); }
    bool WaitFor(UINT message, std::size_t count = 1)
    {
        return WaitUntil([&] { return Of(message).size() >= count; });
    }

    Hwnd hwnd;
    std::vector<Received> received;
    std::function<void(UINT, LarnixMsg*)> onCopy;  // runs while the copy is still alive
};

// What a peer got.
struct PeerMessage {
    std::uint8_t msgClass = 0;
    std::uint16_t type = 0;
    std::uint8_t flags = 0;
    std::string sender;
    std::string body;
};

// A peer on the bus holding one address, recording what it receives.
class RecordingPeer {
public:
    explicit RecordingPeer(const std::string& address)
        : peer_([this](LarnixMsg* msg, LarnixMsg* reply) { return OnMessage(msg, reply); })
    {
        registered = peer_.Register(address);
    }
    ~RecordingPeer() { peer_.Close(); }

    std::vector<PeerMessage> Messages() const
    {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    bool WaitForCount(std::size_t count) const
    {
        return WaitUntil([&] { return Messages().size() >= count; });
    }
    LarnixPeer& Peer() { return peer_; }

    // Posts a message of the class and type with a body of 8-bit texts.
    int PostTexts(const std::string& to, std::uint8_t msgClass, std::uint16_t type, const std::vector<std::string>& texts)
    {
        LarnixMsg msg;
        msg.msgClass = msgClass;
        msg.type = type;
        LarnixSetMsgToAddress(&msg, to.c_str());
        for (const std::string& text : texts)
            LarnixMsgCompose(&msg, "c", text.c_str());
        return peer_.Post(&msg);
    }
    int PostBody(const std::string& to, std::uint8_t msgClass, std::uint16_t type, const std::string& body)
    {
        LarnixMsg msg;
        msg.msgClass = msgClass;
        msg.type = type;
        LarnixSetMsgToAddress(&msg, to.c_str());
        LarnixSetMsgBody(&msg, body.data(), static_cast<std::uint32_t>(body.size()));
        return peer_.Post(&msg);
    }

    bool registered = false;

private:
    std::uint32_t OnMessage(LarnixMsg* msg, LarnixMsg*)
    {
        if (!msg)
            return kLarnixReplyNow;
        PeerMessage m;
        m.msgClass = msg->msgClass;
        m.type = msg->type;
        m.flags = msg->flags;
        m.sender = msg->sender ? msg->sender : "";
        m.body.assign(reinterpret_cast<const char*>(msg->body), msg->body ? msg->length : 0);
        std::lock_guard lock(mutex_);
        messages_.push_back(m);
        return kLarnixReplyNow;
    }

    mutable std::mutex mutex_;
    std::vector<PeerMessage> messages_;
    LarnixPeer peer_;
};

// 8-bit texts of a body, in order.
inline std::vector<std::string> Texts(const std::string& body)
{
    std::vector<std::string> texts;
    std::size_t at = 0;
    while (at < body.size()) {
        const std::size_t end = body.find('\0', at);
        if (end == std::string::npos)
            break;
        texts.push_back(body.substr(at, end - at));
        at = end + 1;
    }
    return texts;
}

// The files of one session in a folder of their own.
class SessionFiles {
public:
    explicit SessionFiles(const std::string& profileText = {})
    {
        files.libraryIni = dir_.filePath("VAZUZO.ini").toStdString();
        files.profile = dir_.filePath("USER.ini").toStdString();
        log = dir_.filePath("larnix.log").toStdString();
        std::ofstream(files.libraryIni) << "[ROOT]\nDS=.ds\nBackServ=ROOT.BackServ\n[Root]\nChatServ=ROOT.ChatServ\n"
                                        << "[LARNIX]\nTransport=inproc\nSendTimeout=20000\nLOGFILE=" << log
                                        << "\n[GROUPS]\nCommanders=ROOT\n";
        std::ofstream(files.profile) << profileText;
    }
    std::string Log() const
    {
        std::ifstream in(log);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string Profile() const
    {
        std::ifstream in(files.profile);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    LinkFiles files;
    std::string log;

private:
    QTemporaryDir dir_;
};

} // namespace session_test
