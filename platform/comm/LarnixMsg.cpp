/*
 * Manages the memory of messages and of the reply contexts that requests carry, and moves fields
 * in and out of message bodies. Texts and bodies come from malloc, and one routine, Release, frees
 * them and leaves the message empty, whichever way it ends. A reply context is shared by a request
 * and its copies through a reference count; when the last reference goes, the waiting sender gets
 * an error reply. Composing appends to the body through ExtendBody, while parsing moves a cursor
 * over it, kept either for one call or in a LarnixParseState between calls.
 */
#include "platform/comm/LarnixMsg.h"

#include "platform/comm/Endpoint.h"
#include "platform/comm/LayoutCodec.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace larnix {

// Null comes back both for a null text and when memory runs out, so callers compare the result
// with what they passed in.
char* DupText(const char* text)
{
    if (!text)
        return nullptr;
    const std::size_t n = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (copy)
        std::memcpy(copy, text, n + 1);
    return copy;
}

// Returns null when memory runs out. The context must come from new, because ReleaseReplyContext
// ends it with delete.
LarnixReplyContext* NewReplyContext(std::shared_ptr<Pending> pending, std::string replier, std::uint16_t type)
{
    auto* context = new (std::nothrow) LarnixReplyContext;
    if (!context)
        return nullptr;
    context->pending = std::move(pending);
    context->replier = std::move(replier);
    context->type = type;
    return context;
}

void RetainReplyContext(LarnixReplyContext* context)
{
    // Relaxed order is enough: the caller already holds a reference, so the context cannot vanish
    // meanwhile.
    if (context)
        context->references.fetch_add(1, std::memory_order_relaxed);
}

void ReleaseReplyContext(LarnixReplyContext* context)
{
    // fetch_sub returns the count before the decrement. With two references, the first release
    // sees 2 and leaves; the second sees 1 and goes on to finish and delete. The acq_rel order
    // makes what other threads wrote before their release visible here.
    if (!context || context->references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Nobody can answer any more: a sender still waiting learns it now instead of at its time-out.
    if (context->pending)
        context->pending->Finish(MakeErrorReply(kErrNotAnswered, context->type));
    delete context;
}

MsgPtr CopyMsg(const LarnixMsg& msg)
{
    auto copy = std::make_unique<LarnixMsg>();
    if (!LarnixConstructMsgCopy(copy.get(), &msg))
        return nullptr;
    return copy;
}

MsgPtr MakeErrorReply(const char* text, std::uint16_t type)
{
    auto reply = std::make_unique<LarnixMsg>();
    reply->type = type;
    reply->error = DupText(text);
    return reply;
}

} // namespace larnix

namespace {

// Every pointer is cleared after it is freed, so a second call does no harm; LarnixDestructMsg
// followed by the destructor relies on that. Dropping the reply context may finish a waiting
// request.
void Release(LarnixMsg* msg)
{
    std::free(msg->sender);
    std::free(msg->address);
    std::free(msg->body);
    std::free(msg->error);
    larnix::ReleaseReplyContext(msg->replyContext);
    msg->msgClass = 0;
    msg->type = 0;
    msg->flags = 0;
    msg->fromLibrary = false;
    msg->sender = nullptr;
    msg->address = nullptr;
    msg->body = nullptr;
    msg->length = 0;
    msg->capacity = 0;
    msg->error = nullptr;
    msg->replyContext = nullptr;
}

std::uint8_t* ExtendBody(void* context, std::uint32_t n)
{
    auto* msg = static_cast<LarnixMsg*>(context);
    // Added in 64 bits, so the sum cannot wrap: 0xFFFFFFF0 + 0x20 gives 0x100000010, not 0x10.
    const std::uint64_t needed = std::uint64_t(msg->length) + n;
    if (needed > msg->capacity) {
        const std::uint32_t capacity = layout_codec::NextCapacity(needed);
        if (!capacity)
            return nullptr;
        // The old pointer is kept until realloc succeeds, so a failure leaves the message
        // unchanged. On success the block may have moved, and places returned earlier are no
        // longer valid.
        auto* body = static_cast<std::uint8_t*>(std::realloc(msg->body, capacity));
        if (!body)
            return nullptr;
        msg->body = body;
        msg->capacity = capacity;
    }
    std::uint8_t* place = msg->body + msg->length;
    msg->length = static_cast<std::uint32_t>(needed);
    return place;
}

} // namespace

LarnixMsg::~LarnixMsg()
{
    Release(this);
}

// Releases first, so the argument must already be a constructed LarnixMsg; raw memory would have
// its random pointers freed.
void LarnixConstructMsg(LarnixMsg* msg)
{
    if (msg)
        Release(msg);
}

void LarnixDestructMsg(LarnixMsg* msg)
{
    if (msg)
        Release(msg);
}

int LarnixConstructMsgCopy(LarnixMsg* copy, const LarnixMsg* msg)
{
    // Copying a message onto itself is refused because the Release below would empty the source.
    if (!copy || !msg || copy == msg)
        return 0;
    Release(copy);
    copy->msgClass = msg->msgClass;
    copy->type = msg->type;
    copy->flags = msg->flags;
    copy->fromLibrary = msg->fromLibrary;
    copy->sender = larnix::DupText(msg->sender);
    copy->address = larnix::DupText(msg->address);
    copy->error = larnix::DupText(msg->error);
    // An empty body is left out, as malloc(0) may return null and would look like a failure. The
    // copy gets only the bytes in use, not the source's spare capacity.
    if (msg->length) {
        copy->body = static_cast<std::uint8_t*>(std::malloc(msg->length));
        if (copy->body) {
            std::memcpy(copy->body, msg->body, msg->length);
            copy->length = copy->capacity = msg->length;
        }
    }
    if ((msg->sender && !copy->sender) || (msg->address && !copy->address) || (msg->error && !copy->error) ||
        (msg->length && !copy->body)) {
        Release(copy);
        larnix::SetThreadError("Out of memory");
        return 0;
    }
    // Taken only once nothing can fail any more, so the error path has no reference to give back.
    // Both messages now share the context, and a request stays answerable until both have let go
    // of it.
    larnix::RetainReplyContext(msg->replyContext);
    copy->replyContext = msg->replyContext;
    return 1;
}

int LarnixSetMsgToAddress(LarnixMsg* msg, const char* address)
{
    if (!msg)
        return 0;
    // Copied before the old address is freed, so the argument may be the message's own address,
    // and a failure keeps the old one. Null clears it.
    char* copy = larnix::DupText(address);
    if (address && !copy)
        return 0;
    std::free(msg->address);
    msg->address = copy;
    return 1;
}

int LarnixSetMsgBody(LarnixMsg* msg, const void* bytes, std::uint32_t length)
{
    if (!msg)
        return 0;
    if (!bytes || !length) {
        std::free(msg->body);
        msg->body = nullptr;
        msg->length = msg->capacity = 0;
        return 1;
    }
    // Capacity is left alone here: 10 bytes put into a 64-byte buffer give length 10 and capacity
    // 64.
    if (msg->body && msg->capacity >= length) {
        // The buffer serves; the bytes may be its own.
        std::memmove(msg->body, bytes, length);
        msg->length = length;
        return 1;
    }
    auto* body = static_cast<std::uint8_t*>(std::malloc(length));
    if (!body)
        return 0;
    // The old body is freed only after the copy, since the bytes may lie inside it.
    std::memcpy(body, bytes, length);
    std::free(msg->body);
    msg->body = body;
    msg->length = msg->capacity = length;
    return 1;
}

int LarnixSetReplyError(LarnixMsg* reply, const char* text)
{
    if (!reply)
        return 0;
    char* copy = larnix::DupText(text);
    if (text && !copy)
        return 0;
    std::free(reply->error);
    reply->error = copy;
    return 1;
}

int LarnixMsgVCompose(LarnixMsg* msg, const char* layout, va_list args)
{
    if (!msg)
        return 0;
    // Fields go behind what the body already holds, so several calls build one body.
    return layout_codec::Compose(ExtendBody, msg, layout, args) ? 1 : 0;
}

int LarnixMsgCompose(LarnixMsg* msg, const char* layout, ...)
{
    va_list args;
    va_start(args, layout);
    const int result = LarnixMsgVCompose(msg, layout, args);
    va_end(args);
    return result;
}

int LarnixMsgVParse(LarnixMsg* msg, const char* layout, va_list args)
{
    if (!msg)
        return 0;
    // A fresh cursor for each call, so parsing again reads the same fields from the start.
    std::uint32_t position = 0;
    return layout_codec::Parse(msg->body, msg->length, &position, layout, args) ? 1 : 0;
}

int LarnixMsgParse(LarnixMsg* msg, const char* layout, ...)
{
    va_list args;
    va_start(args, layout);
    const int result = LarnixMsgVParse(msg, layout, args);
    va_end(args);
    return result;
}

int LarnixMsgBeginPartialParse(LarnixMsg* msg, LarnixParseState* state)
{
    if (!msg || !state)
        return 0;
    state->position = 0;
    state->msg = msg;
    return 1;
}

int LarnixMsgVPartialParse(LarnixMsg* msg, LarnixParseState* state, const char* layout, va_list args)
{
    // The state must have been begun on this very message; one that was ended or belongs to
    // another message is refused, as its position would mean nothing here.
    if (!msg || !state || state->msg != msg)
        return 0;
    return layout_codec::Parse(msg->body, msg->length, &state->position, layout, args) ? 1 : 0;
}

int LarnixMsgPartialParse(LarnixMsg* msg, LarnixParseState* state, const char* layout, ...)
{
    va_list args;
    va_start(args, layout);
    const int result = LarnixMsgVPartialParse(msg, state, layout, args);
    va_end(args);
    return result;
}

int LarnixMsgEndPartialParse(LarnixMsg* msg, LarnixParseState* state)
{
    if (!msg || !state || state->msg != msg)
        return 0;
    // Unbinds the state, so further partial parsing fails until LarnixMsgBeginPartialParse is
    // called again.
    state->msg = nullptr;
    state->position = 0;
    return 1;
}
