/*
 * Turns bytes into Base64 text through one shared encoder that hands each character to a callable:
 * one caller appends to a string, the other fills a given buffer and inserts line breaks. Capacity
 * is tested once, before writing, so StandardBase64Length must count exactly what the encoder and
 * the break logic put out.
 */
#include "link/Base64.h"

namespace {

constexpr char kSignerAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";
constexpr char kStandardAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kLineLength = 76;

// Calls put(c) for each character of the encoding, with or without the fill.
template <typename Put>
void Base64Encode(const std::uint8_t* p, std::size_t n, const char* alphabet, bool fill, Put put)
{
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const std::uint32_t v = (std::uint32_t(p[i]) << 16) | (std::uint32_t(p[i + 1]) << 8) | p[i + 2];
        // v has 24 bits, so the top six need no mask. The bytes 4D 61 6E give the indexes 19, 22,
        // 5, 46: "TWFu".
        put(alphabet[v >> 18]);
        put(alphabet[(v >> 12) & 63]);
        put(alphabet[(v >> 6) & 63]);
        put(alphabet[v & 63]);
    }
    const std::size_t left = n - i;
    if (!left)
        return;
    // Missing bytes count as zero and are not read: a lone 4D gives the indexes 19 and 16, "TQ",
    // then "==" as fill.
    const std::uint32_t v = (std::uint32_t(p[i]) << 16) | (left == 2 ? std::uint32_t(p[i + 1]) << 8 : 0);
    put(alphabet[v >> 18]);
    put(alphabet[(v >> 12) & 63]);
    if (left == 2)
        put(alphabet[(v >> 6) & 63]);
    if (fill) {
        put('=');
        if (left == 1)
            put('=');
    }
}

std::size_t CharactersOf(std::size_t n, bool fill)
{
    // A rest of one byte takes two characters, a rest of two takes three: 4 bytes need 6 without
    // fill, 8 with it.
    return fill ? Base64Length(n) : n / 3 * 4 + (n % 3 ? n % 3 + 1 : 0);
}

} // namespace

std::string EncodeSignerBase64(const void* bytes, std::size_t n)
{
    std::string text;
    text.reserve(Base64Length(n));
    Base64Encode(static_cast<const std::uint8_t*>(bytes), n, kSignerAlphabet, true, [&](char c) { text.push_back(c); });
    return text;
}

std::size_t StandardBase64Length(std::size_t n, unsigned options)
{
    const std::size_t characters = CharactersOf(n, !(options & kBase64NoFill));
    // The zero test also keeps characters - 1 below from wrapping around.
    if ((options & kBase64NoLineBreaks) || characters == 0)
        return characters;
    // 76 characters need no break; 77 need one, giving 79.
    return characters + (characters - 1) / kLineLength * 2;
}

bool EncodeStandardBase64(const void* bytes, std::size_t n, unsigned options, char* output, std::size_t capacity,
                          std::size_t* written)
{
    const std::size_t needed = StandardBase64Length(n, options);
    if (!output || capacity < needed)
        return false;
    const bool breaks = !(options & kBase64NoLineBreaks);
    std::size_t at = 0, onLine = 0;
    Base64Encode(static_cast<const std::uint8_t*>(bytes), n, kStandardAlphabet, !(options & kBase64NoFill), [&](char c) {
        // Breaking before the next character, not after the 76th, leaves no break at the end.
        if (breaks && onLine == kLineLength) {
            output[at++] = '\r';
            output[at++] = '\n';
            onLine = 0;
        }
        output[at++] = c;
        ++onLine;
    });
    if (written)
        *written = at;
    return true;
}
