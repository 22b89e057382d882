/*
 * Packs values into a growing body and reads them back, both driven by a layout string that is
 * walked letter by letter alongside a va_list. Compose asks the caller's extend function for room
 * field by field, so it owns no buffer and knows nothing of how the body grows; NextCapacity gives
 * the size such a buffer may grow to. Parse walks a finished body with a position, checks each
 * field against the bytes left before touching it, and hands out places inside the body for texts
 * and blocks. Both must take the same arguments per letter as the caller passed, or all later
 * fields are misread.
 */
#include "platform/comm/LayoutCodec.h"

#include <cstring>

namespace layout_codec {

namespace {

constexpr std::uint16_t kMark = 0xFFFE;
// What kMark reads as when its two bytes were written in the other order.
constexpr std::uint16_t kSwappedMark = 0xFEFF;
constexpr std::uint32_t kMomentSize = 8;

bool Append(ExtendFn extend, void* context, const void* bytes, std::uint32_t n)
{
    // extend is never asked for 0 bytes, so an empty block succeeds here without a call.
    if (n == 0)
        return true;
    std::uint8_t* place = extend(context, n);
    if (!place)
        return false;
    if (bytes)
        std::memcpy(place, bytes, n);
    else
        std::memset(place, 0, n);
    return true;
}

// A fixed-size number: the size is known here, so the copy is a plain store.
template <typename T>
bool AppendValue(ExtendFn extend, void* context, T value)
{
    std::uint8_t* place = extend(context, sizeof(T));
    if (!place)
        return false;
    std::memcpy(place, &value, sizeof(T));
    return true;
}

std::size_t Length16(const char16_t* text)
{
    std::size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

bool ComposeText16(ExtendFn extend, void* context, const char16_t* text)
{
    const std::uint64_t units = text ? Length16(text) : 0;
    // Mark, units and zero unit: "AB" takes 2 + 2 * (2 + 1) = 8 bytes, a null text 4. Counted in
    // 64 bits so that the check below sees a size too large for 32.
    const std::uint64_t size = 2 + 2 * (units + 1);
    if (size > UINT32_MAX)
        return false;
    std::uint8_t* place = extend(context, static_cast<std::uint32_t>(size));
    if (!place)
        return false;
    std::memcpy(place, &kMark, 2);
    if (units)
        std::memcpy(place + 2, text, 2 * units);
    std::memset(place + 2 + 2 * units, 0, 2);
    return true;
}

} // namespace

std::uint32_t NextCapacity(std::uint64_t needed)
{
    // Strictly above what is needed, even on a multiple: 0 and 255 give 256, 256 gives 512.
    const std::uint64_t capacity = (needed / 256 + 1) * 256;
    return capacity > UINT32_MAX ? 0 : static_cast<std::uint32_t>(capacity);
}

bool Compose(ExtendFn extend, void* context, const char* layout, va_list args)
{
    if (!layout)
        return true;
    for (const char* p = layout; *p; ++p) {
        bool ok = true;
        switch (*p) {
        case '1':
            // Arguments narrower than int arrive promoted to int in a variable argument list, so
            // they are read as int and cut down afterwards; reading them as uint8_t would be
            // undefined.
            ok = AppendValue(extend, context, static_cast<std::uint8_t>(va_arg(args, int)));
            break;
        case '2':
            ok = AppendValue(extend, context, static_cast<std::uint16_t>(va_arg(args, int)));
            break;
        case '4':
            ok = AppendValue(extend, context, static_cast<std::uint32_t>(va_arg(args, unsigned int)));
            break;
        case 'c': {
            const char* text = va_arg(args, const char*);
            const std::size_t n = text ? std::strlen(text) : 0;
            // Keeps n + 1, the text with its NUL, within 32 bits.
            if (n >= UINT32_MAX)
                return false;
            std::uint8_t* place = extend(context, static_cast<std::uint32_t>(n + 1));
            if (!place)
                return false;
            if (n)
                std::memcpy(place, text, n);
            place[n] = 0;
            break;
        }
        case 'o':
            ok = ComposeText16(extend, context, va_arg(args, const char16_t*));
            break;
        case 't':
            ok = Append(extend, context, va_arg(args, const void*), kMomentSize);
            break;
        case '%': {
            const void* bytes = va_arg(args, const void*);
            const auto size = static_cast<std::uint32_t>(va_arg(args, unsigned int));
            ok = Append(extend, context, bytes, size);
            break;
        }
        case 'd': {
            const void* bytes = va_arg(args, const void*);
            const auto size = static_cast<std::uint32_t>(va_arg(args, unsigned int));
            // The length is written even for a null block: null with size 3 gives the number 3 and
            // three zero bytes, so that Parse finds as many bytes as the length says.
            ok = AppendValue(extend, context, size) && Append(extend, context, bytes, size);
            break;
        }
        default:
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

bool Parse(std::uint8_t* body, std::uint32_t length, std::uint32_t* position, const char* layout, va_list args)
{
    if (!layout)
        return true;
    std::uint32_t pos = *position;
    // With pos at most length, the subtraction below cannot wrap; a null body passes only when its
    // length is 0.
    if (pos > length || (!body && length))
        return false;
    for (const char* p = layout; *p; ++p) {
        const std::uint32_t left = length - pos;
        switch (*p) {
        case '1':
        case '2':
        case '4': {
            const std::uint32_t size = *p == '1' ? 1 : *p == '2' ? 2 : 4;
            void* out = va_arg(args, void*);
            // Sizes are compared with what is left, never as pos + size against length, a sum that
            // could wrap past 32 bits.
            if (left < size)
                return false;
            if (out)
                std::memcpy(out, body + pos, size);
            pos += size;
            break;
        }
        case 'c': {
            auto** out = va_arg(args, const char**);
            // The search stops at the end of the body, so a text without its NUL fails instead of
            // running on. With nothing left, memchr is not called, as body may be null then.
            const void* end = left ? std::memchr(body + pos, 0, left) : nullptr;
            if (!end)
                return false;
            if (out)
                *out = reinterpret_cast<const char*>(body + pos);
            pos = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(end) - body) + 1;
            break;
        }
        case 'o': {
            auto** out = va_arg(args, const char16_t**);
            // The shortest text is the mark and the zero unit, 4 bytes.
            if (left < 4)
                return false;
            std::uint32_t unit = pos + 2;
            bool terminated = false;
            // Steps by whole units from the mark, so two zero bytes that belong to neighbouring
            // units do not end the text. The zero unit looks the same in both byte orders, which
            // lets the end be found before any swapping.
            for (; unit + 2 <= length; unit += 2) {
                if (body[unit] == 0 && body[unit + 1] == 0) {
                    terminated = true;
                    break;
                }
            }
            if (!terminated)
                return false;
            std::uint16_t mark;
            std::memcpy(&mark, body + pos, 2);
            if (mark == kSwappedMark) {
                // Starts at the mark, so it reads 0xFFFE afterwards and parsing the same body
                // again does not swap the text back. The zero unit needs no swap.
                for (std::uint32_t i = pos; i < unit; i += 2) {
                    const std::uint8_t b = body[i];
                    body[i] = body[i + 1];
                    body[i + 1] = b;
                }
            }
            if (out)
                *out = reinterpret_cast<const char16_t*>(body + pos + 2);
            pos = unit + 2;
            break;
        }
        case 't': {
            void* out = va_arg(args, void*);
            if (left < kMomentSize)
                return false;
            if (out)
                std::memcpy(out, body + pos, kMomentSize);
            pos += kMomentSize;
            break;
        }
        case '%': {
            auto** out = va_arg(args, const std::uint8_t**);
            const auto size = static_cast<std::uint32_t>(va_arg(args, unsigned int));
            if (left < size)
                return false;
            // A block of size 0 in a null body gets a null place.
            if (out)
                *out = body ? body + pos : nullptr;
            pos += size;
            break;
        }
        case 'd': {
            auto** out = va_arg(args, const std::uint8_t**);
            auto* outLength = va_arg(args, std::uint32_t*);
            if (left < 4)
                return false;
            std::uint32_t size;
            std::memcpy(&size, body + pos, 4);
            // The length comes from the body itself and must fit in what follows it: with 10 bytes
            // left, a size of 6 passes and 7 fails. left is at least 4 here, so the subtraction
            // cannot wrap.
            if (left - 4 < size)
                return false;
            if (out)
                *out = body + pos + 4;
            if (outLength)
                *outLength = size;
            pos += 4 + size;
            break;
        }
        default:
            break;
        }
        *position = pos;
    }
    return true;
}

} // namespace layout_codec
