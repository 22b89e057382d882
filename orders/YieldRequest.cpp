/*
 * Builds a yield or price request, sends it to the configured server without waiting, and turns
 * the reply into a window message. RequestYield fills the block, composes the message and passes
 * the window handle along as the completion's user value. OnYieldReply gets that value back,
 * checks the reply's form and posts the block to the window. The server address is plain shared
 * memory, so LoadYieldServer must run before requests start.
 */
#include "orders/YieldRequest.h"

#include "link/Bcd.h"
#include "link/MsgRecord.h"
#include "link/OleDate.h"
#include "platform/comm/Larnix.h"
#include "platform/os/CodePage.h"
#include "platform/os/Profile.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// Written once at start-up, before the library runs a completion; read on the user-interface thread.
char g_szYieldServer[128] = "<.yield";
std::atomic<YieldClock> g_yieldClock{nullptr};

}  // namespace

void LoadYieldServer(const std::string& libraryIni)
{
    std::error_code error;
    const std::filesystem::path given(libraryIni.empty() ? std::string("VAZUZO.ini") : libraryIni);
    // A relative name is resolved against the current directory; if that fails, the name is used
    // as given.
    const std::filesystem::path absolute = std::filesystem::absolute(given, error);
    const std::string path = error ? given.string() : absolute.string();
    const std::string address = GetPrivateProfileString("ROOT", "YieldServ", "<.yield", path);
    // An address longer than 127 bytes is cut to fit, with its closing zero kept.
    std::snprintf(g_szYieldServer, sizeof g_szYieldServer, "%s", address.c_str());
}

const char* GetYieldServerAddress() { return g_szYieldServer; }

void SetYieldClock(YieldClock clock) { g_yieldClock.store(clock); }

double YieldRequestTime(const Moment& moment)
{
    if (IsMomentNull(moment) || ValidateMoment(moment) != 0)
        return 0;
    // Hundredths are dropped, not rounded: noon and 75 hundredths on 1 January 1900 gives 2.5, the
    // same as noon exactly.
    Moment wholeSeconds = moment;
    wholeSeconds.hundredths = 0;
    return MomentToOleDate(wholeSeconds);
}

bool FillYieldRequestBlock(YieldRequestBlock& block, std::uint16_t line, const void* value, const QString& issueName,
                           std::uint16_t direction)
{
    // Cleared before the checks, so a refused request leaves all zeros, and the reserved bytes and
    // the field being asked for go out as zero.
    std::memset(&block, 0, sizeof block);
    if (direction != kYieldWantPrice && direction != kYieldWantYield)
        return false;
    const std::string name = Utf16ToCodePage(issueName.toStdU16String());
    // Counted in code page bytes, not characters: 7 bytes pass and leave one zero at the end, 8
    // are refused.
    if (name.size() > sizeof block.issueName - 1 || name.find('\0') != std::string::npos)
        return false;
    block.line = line;
    std::memcpy(block.issueName, name.data(), name.size());
    Moment now{};
    if (const YieldClock clock = g_yieldClock.load())
        clock(now);
    else
        GetCurrentMoment(now);
    now.hundredths = 0;
    block.requestTime = YieldRequestTime(now);
    block.direction = direction;
    if (direction == kYieldWantPrice)
        CopyBcd(block.yield, value, kBcdSignedPrice);
    else
        CopyBcd(block.price, value, kBcdPrice);
    return true;
}

int RequestYield(std::uint16_t line, const void* value, Hwnd window, const QString& issueName,
                 std::uint16_t direction)
{
    YieldRequestBlock block;
    if (!FillYieldRequestBlock(block, line, value, issueName, direction))
        return 0;
    LarnixMsg msg;
    LarnixConstructMsg(&msg);
    msg.type = MsgYieldRequest;
    LarnixSetMsgToAddress(&msg, g_szYieldServer);
    int result = 0;
    // When composing fails the send is skipped and the result stays 0; the message is destructed
    // either way.
    if (ComposeMessage(&msg, "d", &block, static_cast<unsigned>(sizeof block)))
        result = LarnixAsynchSendMsg(&msg, &OnYieldReply, static_cast<std::uint64_t>(window.ToParam()));
    LarnixDestructMsg(&msg);
    return result;
}

std::unique_ptr<YieldRequestBlock> TakeYieldReplyBlock(const LarnixMsg* reply)
{
    // The exact length makes both copies below stay inside the body: 4 bytes of length and 48 of
    // block are 52.
    if (!reply || LarnixGetReplyError(reply) || reply->length != kYieldBodyLength || !reply->body)
        return nullptr;
    std::uint32_t length = 0;
    std::memcpy(&length, reply->body, sizeof length);
    if (length != sizeof(YieldRequestBlock))
        return nullptr;
    auto block = std::make_unique<YieldRequestBlock>();
    std::memcpy(block.get(), reply->body + sizeof length, sizeof(YieldRequestBlock));
    return block;
}

void OnYieldReply(LarnixMsg* reply, std::uint64_t user)
{
    if (std::unique_ptr<YieldRequestBlock> block = TakeYieldReplyBlock(reply))
        PostOwned(Hwnd::FromParam(user), WM_FE_YIELDREPLY, 0, std::move(block));
}
