// The session's callback over messages from outside: any class, type, sender and body, with and
// without a waiting sender, with every kind of window registered.
// Input: byte 0 picks the class (system, control, other), bytes 1-2 the type (a known one when
// byte 1 is below 0x80, else the raw value), byte 3 the sender, byte 4 bit 0 a waiting sender,
// bit 1 a local login and bit 2 the library's mark; the rest is the body.
// Checks: nothing crashes or reads outside the body, and a composed reply is well formed.
#include "link/Link.h"
#include "platform/ui/post/HandleTable.h"
#include "platform/ui/post/PostTarget.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

class NullWindow final : public PostTarget {
public:
    LRESULT DeliverMessage(UINT, WPARAM, LPARAM) override { return 0; }
    void DeliverInvalidate() override {}
};

const std::uint16_t kTypes[] = {
    kSysMsgIdentity, kSysMsgRefused, kSysMsgDisconnected, kSysMsgConnected, kSysMsgAddressList, kSysMsgDropped,
    kSysMsgAddressGone, kCtlMsgText, kCtlMsgStatus, link_msg::MMStat, link_msg::UserInfoRequest,
    link_msg::UserInfo, link_msg::VoiceEcho, link_msg::ChatCall, link_msg::ChatText, link_msg::ChatHold,
    link_msg::ChatHangup, link_msg::ChatTextIn, link_msg::CommandersNotice, link_msg::ServerTime,
    link_msg::ServerError, link_msg::ServerStatus, link_msg::ReplProgress};
const char* const kSenders[] = {"", ".ds", ".Voice", "ROOT.ChatServ", "BETA@trader2.GUI3", nullptr};

void Setup()
{
    static NullWindow window;
    const Hwnd hwnd = HandleTable::Register(&window);
    SetLinkMainWindow(hwnd);
    SetReplProgressWindow(hwnd);
    SetMarketMakingWindow(hwnd);
    AddChatWindow(hwnd);
    AddCommandersWindow(hwnd);
    AddLinkStateWindow(hwnd);
    g_LoginDlgLink.hwnd.store(hwnd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (Setup(), true);
    (void)ready;
    if (size < 5)
        return 0;
    LarnixMsg msg;
    const std::uint8_t classes[] = {kLarnixClassSystem, kLarnixClassControl, 0, 252};
    msg.msgClass = classes[data[0] % 4];
    const std::uint16_t raw = static_cast<std::uint16_t>(data[1] << 8 | data[2]);
    msg.type = data[1] < 0x80 ? kTypes[raw % std::size(kTypes)] : raw;
    const char* sender = kSenders[data[3] % std::size(kSenders)];
    msg.sender = sender ? static_cast<char*>(std::malloc(std::strlen(sender) + 1)) : nullptr;
    if (msg.sender)
        std::strcpy(msg.sender, sender);
    msg.fromLibrary = (data[4] & 4) != 0;
    LarnixSetMsgBody(&msg, data + 5, static_cast<std::uint32_t>(size - 5));
    g_bLocalLogin.store(data[4] & 2 ? 1 : 0);
    LarnixMsg reply;
    const std::uint32_t result = OnLinkMessage(&msg, data[4] & 1 ? &reply : nullptr);
    if (result != kLarnixReplyNow && result != kLarnixReplyLater)
        std::abort();
    if (reply.length > reply.capacity)
        std::abort();
    return 0;
}
