// The yield service's answer arrives as any bytes, with or without a reply error. Input: one byte whose
// lowest bit marks a reply error, then the body. A reply gives one block of the body's bytes 4..51 when it
// is of the request's form (no error, 52 bytes, a length of 48), and nothing otherwise; handing it to a
// window that is gone frees it.
#include "orders/YieldRequest.h"

#include "FuzzSupport.h"

#include "platform/comm/LarnixMsg.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using fuzz_support::Check;
    if (size < 1)
        return 0;
    const bool error = (data[0] & 1) != 0;
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    LarnixMsg reply;
    LarnixConstructMsg(&reply);
    LarnixSetMsgBody(&reply, body, static_cast<std::uint32_t>(length));
    if (error)
        LarnixSetReplyError(&reply, "Request timeout");
    std::uint32_t declared = 0;
    if (length >= 4)
        std::memcpy(&declared, body, 4);
    const bool form = !error && length == kYieldBodyLength && declared == sizeof(YieldRequestBlock);
    const auto block = TakeYieldReplyBlock(&reply);
    Check((block != nullptr) == form, "a block exactly for a reply of the request's form");
    if (block)
        Check(std::memcmp(block.get(), body + 4, sizeof(YieldRequestBlock)) == 0,
              "the block is the body's bytes 4..51");
    OnYieldReply(&reply, 0);
    LarnixDestructMsg(&reply);
    return 0;
}
