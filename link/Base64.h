#pragma once
// The signing module's two Base64 encodings: its own variant (alphabet ending in '+' and '-', for
// unique ids and the placeholder signature) and the standard one of RFC 4648 (for signatures).
// Both encode groups of three bytes as four characters with '=' fill at the end.
#include <cstddef>
#include <cstdint>
#include <string>

// Characters needed for n bytes: with the fill, and without line breaks.
constexpr std::size_t Base64Length(std::size_t n) { return (n + 2) / 3 * 4; }

// The module's variant, '=' fill, no line breaks.
std::string EncodeSignerBase64(const void* bytes, std::size_t n);

enum Base64Options : unsigned {
    kBase64Plain = 0,
    kBase64NoFill = 1,        // leave out the '=' fill
    kBase64NoLineBreaks = 2,  // otherwise CR LF after every 76 characters, none after the last line
};

// Size of the standard encoding of n bytes with the options (no terminator).
std::size_t StandardBase64Length(std::size_t n, unsigned options);
// Writes the standard encoding into output; false (nothing written) when capacity is smaller than
// StandardBase64Length. *written gets the characters written.
bool EncodeStandardBase64(const void* bytes, std::size_t n, unsigned options, char* output, std::size_t capacity,
                          std::size_t* written);
