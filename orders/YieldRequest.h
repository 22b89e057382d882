#pragma once
// The yield request: the order dialogs ask the exchange's yield service to turn a bond's price into its
// yield or its yield into a price, and the answer comes back to the asking window as WM_FE_YIELDREPLY.
// Nothing waits for it: a lost answer leaves the dialog's fields as they were. The message and its
// block are order entry's own; the link carries them as any other body. Free of windows: the window is
// a handle, the answer a post.
#include "link/Moment.h"
#include "platform/comm/LarnixMsg.h"
#include "platform/ui/post/Hwnd.h"

#include <QString>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>

// The request's message type; its body is one "d" block: a 32-bit length 48 and the block (52 bytes).
// The reply has the same form.
inline constexpr std::uint16_t MsgYieldRequest = 1793;
inline constexpr std::uint32_t kYieldBodyLength = 52;

// What the request asks for (and the answer fills).
inline constexpr std::uint16_t kYieldWantPrice = 1;  // a price for the given yield
inline constexpr std::uint16_t kYieldWantYield = 2;  // a yield for the given price

// The 48 bytes that travel, little-endian, byte for byte as the yield service reads and writes them.
#pragma pack(push, 1)
struct YieldRequestBlock {
    std::uint16_t line;            // the dialog's price/yield pair: 0 the order's, 1 the stop's
    char issueName[8];             // code page text, at most 7 bytes, zero-filled
    std::uint8_t reserved1[6];
    double requestTime;            // local time, whole seconds, as an OLE automation date; 0: none
    std::uint16_t direction;       // kYieldWantPrice or kYieldWantYield
    std::uint8_t price[8];         // unsigned 16.5
    std::uint8_t yield[8];         // signed 16.5
    std::uint8_t reserved2[6];
};
#pragma pack(pop)
static_assert(sizeof(YieldRequestBlock) == 48, "the yield block is 48 bytes");
static_assert(std::endian::native == std::endian::little, "the yield block is written as it lies in memory");

// Reads [ROOT] YieldServ (default "<.yield") of the messaging configuration, once at program start
// before the library is opened: VAZUZO.ini in the current directory, or the given file.
void LoadYieldServer(const std::string& libraryIni = {});
const char* GetYieldServerAddress();

// The local clock the request time is read from; null restores the real one. For tests.
using YieldClock = void (*)(Moment& now);
void SetYieldClock(YieldClock clock);

// The block's request time of a moment: days since 30 December 1899 and the fraction of the day, whole
// seconds (an OLE automation date); 0 for a moment that is not a valid date and time.
double YieldRequestTime(const Moment& moment);

// Fills the block for the line, instrument and direction; the value is the yield (signed 16.5) for
// kYieldWantPrice, the price (unsigned 16.5) for kYieldWantYield. False, and nothing to send, for
// another direction or a name that does not fit 7 bytes of the code page (a shorter name would be
// another instrument's).
bool FillYieldRequestBlock(YieldRequestBlock& block, std::uint16_t line, const void* value, const QString& issueName,
                           std::uint16_t direction);

// Sends the request to the yield server without waiting; the answer is posted to the window. The
// result of the asynchronous send; 0 when nothing was sent (see FillYieldRequestBlock).
int RequestYield(std::uint16_t line, const void* value, Hwnd window, const QString& issueName,
                 std::uint16_t direction);

// The completion of RequestYield, on the messaging library's thread: an answer of the request's form
// is posted to the window (user: Hwnd::ToParam) as WM_FE_YIELDREPLY with its block in lParam, owned by
// the window layer (the handler reads it and never frees it; a window that is gone frees it unread).
// An error reply, or a body of any other form, posts nothing.
void OnYieldReply(LarnixMsg* reply, std::uint64_t user);
// The answer's block when the reply is of the request's form (no error, 52 bytes, length 48), else
// null.
std::unique_ptr<YieldRequestBlock> TakeYieldReplyBlock(const LarnixMsg* reply);
