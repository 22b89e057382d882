// The chat controller fed what the link hands the communications page: user information answers,
// texts, calls, holds and hang-ups with any body, the chat server's loss, the outcomes of sent texts,
// and the user's own steps in between.
// Input: a run of steps, each an operation byte, a length byte and that many body bytes.
// Checks: nothing crashes, and the calls table stays whole: at most one current call, and it is the
// controller's current call (whatever its id, 0 too); no two calls with the same key.
#include "news/ChatCalls.h"

#include "link/Link.h"
#include "platform/comm/LarnixMsg.h"
#include "tables/WholeTable.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

namespace {

class ChatFuzzTransport final : public IChatTransport {
public:
    int Post(LarnixMsg*) override { return 1; }
    int Send(LarnixMsg*, LarnixMsg* reply) override
    {
        LarnixSetMsgBody(reply, answer.data(), static_cast<std::uint32_t>(answer.size()));
        return 1;
    }
    int AsynchSend(LarnixMsg*, std::function<void(LarnixMsg*)>) override { return 1; }
    QString LastError() override { return QStringLiteral("failed"); }
    void DeliverTextSent(std::unique_ptr<ChatTextResult>) override {}
    void WatchChatServer() override {}
    std::string ChatServer() override { return kDefaultChatServer; }
    void ClockTime(int& hours, int& minutes) override { hours = minutes = 0; }
    std::string answer;
};

class ChatFuzzView final : public IChatView {
public:
    void ShowConversation(const QString&) override {}
    void AppendToView(const QString&) override {}
    void ShowStatus(const QString&) override {}
    void ShowCallUser(const QString&) override {}
    void EnableCallControls(bool) override {}
    void EnableSend(bool) override {}
    void ShowCallFirm(const QString&, bool) override {}
    void ClearUsers() override {}
    void AddUser(const QString&) override {}
    void ShowUnknownCaller() override {}
    void FocusInput() override {}
    bool HasFocus() const override { return false; }
};

std::uint32_t ChatFuzzWord(const std::string& body, std::size_t at)
{
    std::uint32_t value = 0;
    if (body.size() >= at + 4)
        std::memcpy(&value, body.data() + at, 4);
    return value % 8;  // few ids, so that they meet
}

void ChatFuzzCheck(const CCallsDataObject& calls, const CChatCalls& chat)
{
    std::set<std::pair<std::uint32_t, std::uint32_t>> keys;
    int current = 0;
    for (int i = 0; i < calls.GetCount(); ++i) {
        CCallsItem call;
        if (!calls.GetCall(i, call))
            std::abort();
        if (!keys.insert({call.callid, call.endSerial}).second)
            std::abort();
        if (call.current && chat.CurrentCall() != call.Key())
            std::abort();
        current += call.current ? 1 : 0;
    }
    if (current > 1)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto transport = std::make_shared<ChatFuzzTransport>();
    WholeTable<CCallsDataObject> calls;
    ChatFuzzView view;
    CChatCalls chat(transport, calls, view);
    chat.ChooseFirm(QStringLiteral("BETA"));
    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::uint8_t op = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        const std::string body(reinterpret_cast<const char*>(data + at + 2), length);
        at += 2 + length;
        LarnixMsg msg;
        LarnixSetMsgBody(&msg, body.data(), static_cast<std::uint32_t>(body.size()));
        switch (op % 14) {
        case 0: chat.OnUserInfo(&msg); break;
        case 1: chat.OnChatText(&msg); break;
        case 2: chat.OnChatCall(&msg, (op & 0x80) != 0); break;
        case 3: chat.OnChatHold(&msg); break;
        case 4: chat.OnChatHangup(&msg); break;
        case 5: chat.OnChatHangup(nullptr); break;
        case 6:
            chat.OnTextSent(ChatTextResult{QString::fromLatin1(body), CallKey{ChatFuzzWord(body, 0), ChatFuzzWord(body, 4)},
                                           (op & 0x80) ? QStringLiteral("refused") : QString()});
            break;
        case 7: chat.Send(QString::fromLatin1(body)); break;
        case 8: chat.Hold(); break;
        case 9: chat.HangUpCurrentCall(); break;
        case 10: chat.AutoAnswer(); break;
        case 11:
            chat.MakeCurrent(CallKey{ChatFuzzWord(body, 0), ChatFuzzWord(body, 4)}, QString::fromLatin1(body));
            break;
        case 12:
            transport->answer = body;
            chat.ChooseUser(QString::fromLatin1(body.substr(0, 8)));
            chat.Call(QString());
            break;
        default: chat.AskForUsers(); break;
        }
        ChatFuzzCheck(calls, chat);
    }
    return 0;
}
