/*
 * Keeps a growable, malloc-owned byte buffer and moves its contents to and from library messages.
 * Composing appends at length through the Extend callback, and parsing starts at readPosition,
 * which replacing the body sets back to 0. The rule that length never exceeds capacity carries the
 * room calculations, and each function that changes one keeps the other in step. The rest are
 * helpers for fixed-size text fields, rolling hashes and byte order, which work on the caller's
 * memory alone.
 */
#include "link/MsgRecord.h"

#include "platform/comm/LayoutCodec.h"

#include <cstdlib>
#include <cstring>

namespace {

// ExtendMsgRecordBody for n == 0 on an empty record: a valid place to write nothing.
std::uint8_t g_noRoom;

// The growth callback handed to the codec; context is the record given to Compose. The subtraction
// cannot wrap because length never exceeds capacity.
std::uint8_t* Extend(void* context, std::uint32_t n)
{
    auto& record = *static_cast<MsgRecord*>(context);
    if (record.capacity - record.length >= n) { // room left: no call, no growth
        std::uint8_t* place = record.body + record.length;
        record.length += n;
        return place;
    }
    return ExtendMsgRecordBody(record, n);
}

} // namespace

// Forgets the pointers without freeing them, so it suits a record that owns nothing yet. One that
// owns an address or a body goes through FreeMsgRecord first.
void ClearMsgRecord(MsgRecord& record)
{
    record = MsgRecord{};
}

// Type and flags keep their values; with the pointers nulled, a second call does no harm and the
// record can be filled again.
void FreeMsgRecord(MsgRecord& record)
{
    std::free(record.address);
    std::free(record.body);
    record.address = nullptr;
    record.body = nullptr;
    record.length = 0;
    record.capacity = 0;
    record.readPosition = 0;
}

ResultCode SetMsgRecordAddress(MsgRecord& record, const char* address)
{
    // The old address goes before the new one is read, so the argument must not point into it. If
    // the allocation fails, the record is left with no address.
    std::free(record.address);
    record.address = nullptr;
    if (!address || !*address)
        return kResultOk;
    const std::size_t n = std::strlen(address);
    record.address = static_cast<char*>(std::malloc(n + 1));
    if (!record.address)
        return kResultOutOfMemory;
    std::memcpy(record.address, address, n + 1);
    return kResultOk;
}

ResultCode SetMsgRecordBody(MsgRecord& record, const void* bytes, std::uint32_t length)
{
    record.readPosition = 0;
    if (!bytes || !length) {
        std::free(record.body);
        record.body = nullptr;
        record.length = record.capacity = 0;
        return kResultOk;
    }
    // The block is reused when at most 1024 bytes would stay idle: a capacity of 4096 serves
    // lengths 3072..4096, while 3000 gets a new block of exactly that size.
    if (record.body && record.capacity >= length && record.capacity - length <= 1024) {
        std::memmove(record.body, bytes, length); // the bytes may lie in the body itself
        record.length = length;
        return kResultOk;
    }
    // A new block first: the bytes may lie in the old one.
    auto* body = static_cast<std::uint8_t*>(std::malloc(length));
    if (body)
        std::memcpy(body, bytes, length);
    std::free(record.body);
    record.body = body;
    // When memory runs out the old body is gone too, and the record is left empty and consistent.
    record.length = record.capacity = body ? length : 0;
    return body ? kResultOk : kResultOutOfMemory;
}

// Growth may move the body, so places handed out earlier are stale after a call. The new bytes are
// not initialised; the caller must write all n.
std::uint8_t* ExtendMsgRecordBody(MsgRecord& record, std::uint32_t n)
{
    // Summed in 64 bits so that a total beyond 32 bits is seen instead of wrapping. That failure
    // leaves the record as it was.
    const std::uint64_t needed = std::uint64_t(record.length) + n;
    if (needed > UINT32_MAX)
        return nullptr;
    if (needed > record.capacity) {
        const std::uint32_t capacity = layout_codec::NextCapacity(needed);
        auto* body = capacity ? static_cast<std::uint8_t*>(std::realloc(record.body, capacity)) : nullptr;
        // A failed realloc keeps the old block alive, so it is freed here. Unlike the overflow
        // case above, this loses everything composed so far.
        if (!body) {
            std::free(record.body);
            record.body = nullptr;
            record.length = record.capacity = 0;
            record.readPosition = 0;
            return nullptr;
        }
        record.body = body;
        record.capacity = capacity;
    }
    std::uint8_t* place = record.body ? record.body + record.length : &g_noRoom;
    record.length = static_cast<std::uint32_t>(needed);
    return place;
}

// Appends to what the body already holds, so several calls can build one message. Any codec
// failure is reported as out of memory.
ResultCode ComposeMsgRecordV(MsgRecord& record, const char* layout, va_list args)
{
    return layout_codec::Compose(Extend, &record, layout, args) ? kResultOk : kResultOutOfMemory;
}

ResultCode ComposeMsgRecord(MsgRecord& record, const char* layout, ...)
{
    va_list args;
    va_start(args, layout);
    const ResultCode rc = ComposeMsgRecordV(record, layout, args);
    va_end(args);
    return rc;
}

// The codec gets the address of readPosition, which lets one call continue where the previous one
// ended.
ResultCode ParseMsgRecordV(MsgRecord& record, const char* layout, va_list args)
{
    return layout_codec::Parse(record.body, record.length, &record.readPosition, layout, args) ? kResultOk
                                                                                                  : kResultBodyTooShort;
}

ResultCode ParseMsgRecord(MsgRecord& record, const char* layout, ...)
{
    va_list args;
    va_start(args, layout);
    const ResultCode rc = ParseMsgRecordV(record, layout, args);
    va_end(args);
    return rc;
}

// Returns an offset and not a pointer because later growth may move the body. With 10 bytes in
// use, '2' returns 10 and makes the length 12; the two bytes hold nothing meaningful until
// PatchMsgRecordField fills them.
std::int32_t ReserveMsgRecordField(MsgRecord& record, char letter)
{
    const std::uint32_t size = letter == '1' ? 1 : letter == '2' ? 2 : letter == '4' ? 4 : 0;
    // The offset is signed, with -1 for failure, so a length beyond INT32_MAX could not be
    // returned.
    if (!size || record.length > INT32_MAX)
        return -1;
    const std::int32_t offset = static_cast<std::int32_t>(record.length);
    return ExtendMsgRecordBody(record, size) ? offset : -1;
}

void PatchMsgRecordField(MsgRecord& record, std::int32_t offset, char letter, std::uint32_t value)
{
    const std::uint32_t size = letter == '1' ? 1 : letter == '2' ? 2 : letter == '4' ? 4 : 0;
    // A place outside the body is not written: a stale offset must not corrupt memory.
    if (!size || offset < 0 || std::uint64_t(offset) + size > record.length)
        return;
    // Narrowing by value picks the low bytes whatever the machine's byte order: 0x12345678 patched
    // as '2' stores 0x5678. memcpy then allows an offset of any alignment.
    const auto v8 = static_cast<std::uint8_t>(value);
    const auto v16 = static_cast<std::uint16_t>(value);
    const void* bytes = size == 1 ? static_cast<const void*>(&v8) : size == 2 ? static_cast<const void*>(&v16) : &value;
    std::memcpy(record.body + offset, bytes, size);
}

// Not all-or-nothing: type and flags are already replaced when an allocation fails, and a failed
// address leaves the previous body in place.
ResultCode CopyMessageToRecord(MsgRecord& record, const LarnixMsg* msg)
{
    if (!msg)
        return kResultInvalidValue;
    record.type = msg->type;
    record.flags = msg->flags;
    ResultCode rc = SetMsgRecordAddress(record, msg->sender);
    if (rc != kResultOk)
        return rc;
    rc = SetMsgRecordBody(record, msg->body, msg->length);
    return rc;
}

ResultCode CopyRecordToMessage(LarnixMsg* msg, const MsgRecord& record)
{
    if (!msg)
        return kResultInvalidValue;
    msg->type = record.type;
    msg->flags = record.flags;
    if (!LarnixSetMsgToAddress(msg, record.address) || !LarnixSetMsgBody(msg, record.body, record.length))
        return kResultOutOfMemory;
    return kResultOk;
}

int ComposeMessage(LarnixMsg* msg, const char* layout, ...)
{
    va_list args;
    va_start(args, layout);
    const int result = LarnixMsgVCompose(msg, layout, args);
    va_end(args);
    return result;
}

// Passes on the library's int, where nonzero is success, the reverse of ResultCode; IsResultOk
// must not be applied to it.
int ParseMessage(LarnixMsg* msg, const char* layout, ...)
{
    va_list args;
    va_start(args, layout);
    const int result = LarnixMsgVParse(msg, layout, args);
    va_end(args);
    return result;
}

int PartialParseMessage(LarnixMsg* msg, LarnixParseState* state, const char* layout, ...)
{
    va_list args;
    va_start(args, layout);
    const int result = LarnixMsgVPartialParse(msg, state, layout, args);
    va_end(args);
    return result;
}

void DestroyMessage(LarnixMsg* msg)
{
    LarnixDestructMsg(msg);
}

// Keeps at most size - 1 characters and zeroes the rest, so the field ends in a zero and holds no
// earlier content. For size 4, "ABCDE" becomes "ABC" and one zero; a null text gives four zeros.
void CopyFixedText(char* field, const char* text, std::uint32_t size)
{
    if (!field || !size)
        return;
    std::uint32_t i = 0;
    if (text)
        for (; i + 1 < size && text[i]; ++i)
            field[i] = text[i];
    std::memset(field + i, 0, size - i);
}

// As CopyFixedText, but size counts char16_t units, not bytes.
void CopyFixedTextW(char16_t* field, const char16_t* text, std::uint32_t size)
{
    if (!field || !size)
        return;
    std::uint32_t i = 0;
    if (text)
        for (; i + 1 < size && text[i]; ++i)
            field[i] = text[i];
    for (; i < size; ++i)
        field[i] = 0;
}

namespace {

// Requires a terminator within size units, then clears whatever follows it, so equal texts also
// match byte for byte. "AB", a zero and "xy" in five units becomes "AB" and three zeros. A
// rejected field is left unchanged, and size 0 is rejected.
template <typename Unit>
ResultCode ValidateFixed(Unit* field, std::uint32_t size, bool asciiOnly)
{
    if (!field)
        return kResultInvalidValue;
    std::uint32_t end = 0;
    // The cast keeps only the low byte of a char16_t, so asciiOnly suits char fields; the wide
    // caller passes false.
    for (; end < size && field[end] != 0; ++end)
        if (asciiOnly && !IsPrintableChar(static_cast<std::uint8_t>(field[end])))
            return kResultInvalidValue;
    if (end == size)
        return kResultInvalidValue;
    for (std::uint32_t i = end + 1; i < size; ++i)
        field[i] = 0;
    return kResultOk;
}

} // namespace

ResultCode ValidateFixedText(char* field, std::uint32_t size)
{
    return ValidateFixed(field, size, false);
}

ResultCode ValidateFixedAscii(char* field, std::uint32_t size)
{
    return ValidateFixed(field, size, true);
}

ResultCode ValidateFixedTextW(char16_t* field, std::uint32_t size)
{
    return ValidateFixed(field, size, false);
}

bool IsPrintableChar(std::uint8_t c)
{
    return c >= 32 && c <= 126;
}

// Orders by code unit value, not by language rules: "Z" (90) comes before "a" (97). A null text
// counts as empty.
int CompareTextW(const char16_t* a, const char16_t* b)
{
    if (!a)
        a = u"";
    if (!b)
        b = u"";
    for (;; ++a, ++b) {
        if (*a != *b)
            return *a < *b ? -1 : 1; // char16_t compares unsigned; a shorter text has 0 there
        if (!*a)
            return 0;
    }
}

// Continues from the hash passed in, so hashing a buffer in pieces equals hashing it at once.
// Order matters: from 0, the bytes 1, 2 give 1 and then 8 ^ 2 = 10, while 2, 1 give 17.
void HashBytes(std::uint32_t& hash, const void* bytes, std::uint32_t count)
{
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    for (std::uint32_t i = 0; i < count; ++i)
        hash = ((hash << 3) | (hash >> 29)) ^ p[i];
}

std::uint16_t SwapBytes16(std::uint16_t value)
{
    // The shift is done in int and leaves extra high bits: 0x1234 gives 0x123412, which the cast
    // cuts to 0x3412.
    return static_cast<std::uint16_t>((value << 8) | (value >> 8));
}

std::uint32_t SwapBytes32(std::uint32_t value)
{
    return (value << 24) | ((value << 8) & 0x00FF0000u) | ((value >> 8) & 0x0000FF00u) | (value >> 24);
}
