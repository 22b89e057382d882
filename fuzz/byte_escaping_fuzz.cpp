// Alert rules and groups are kept as escaped text in USER.ini, which users and tools edit: unescape
// any text, and check that bytes escaped and unescaped come back as they were.
#include "toolkit/ByteEscaping.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "byte escaping fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    // The input as a settings value (UTF-8), unescaped; its bytes escaped again read back the same.
    std::vector<std::uint8_t> unescaped;
    UnescapeTextToBytes(unescaped, QString::fromUtf8(bytes, static_cast<qsizetype>(size)));
    const QString again = EscapeBytesToText(reinterpret_cast<const char*>(unescaped.data()), unescaped.size());
    std::vector<std::uint8_t> back;
    UnescapeTextToBytes(back, again);
    Check(back == unescaped, "unescaped bytes escaped again do not read back");

    // The input as bytes: escaped text holds only safe characters and reads back whole.
    const QString text = EscapeBytesToText(bytes, size);
    for (const QChar c : text)
        Check(c.unicode() >= 0x20 && c.unicode() <= 0x7E, "escaped text holds an unsafe character");
    std::vector<std::uint8_t> original;
    UnescapeTextToBytes(original, text);
    Check(original == std::vector<std::uint8_t>(data, data + size), "escaped bytes do not read back");
    return 0;
}
