/*
 * Turns narrow text into UTF-16 by code page. ConvertToWide measures a null-terminated text and
 * sends code page 1253 through a 256-entry table built here, other numbers to
 * CodePageNumberToUtf16. The table is built on first use and then shared by later calls, which
 * only read it.
 */
#include "toolkit/localisation/WideText.h"

#include "platform/os/CodePage.h"

#include <array>
#include <cstring>

namespace {

// Windows gives 1253 to Greek, so ConvertToWide has to catch this number before the platform's
// conversion sees it.
constexpr UINT kKazakhCodePage = 1253;

// The upper half of the Cyrillic code page 1251.
constexpr std::array<char16_t, 64> kCp1251_80_BF = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

struct KazakhLetter {
    unsigned char byte;
    char16_t unit;
};
constexpr KazakhLetter kKazakhLetters[] = {
    {0x80, 0x04B0}, {0x81, 0x0402}, {0x83, 0x0493}, {0x8A, 0x04E8}, {0x8C, 0x04A2}, {0x8D, 0x049A}, {0x8E, 0x04BA},
    {0x8F, 0x04AE}, {0x90, 0x04B1}, {0x98, 0xFFFF}, {0x9A, 0x04E9}, {0x9C, 0x04A3}, {0x9D, 0x049B}, {0x9E, 0x04BB},
    {0x9F, 0x04AF}, {0xA3, 0x0496}, {0xA5, 0x04B2}, {0xB4, 0x04B3}, {0xBC, 0x0497}, {0xBD, 0x04D8}, {0xBE, 0x04D9},
};

std::array<char16_t, 256> BuildKazakhTable()
{
    std::array<char16_t, 256> table{};
    for (unsigned b = 0; b < 0x80; ++b)
        table[b] = static_cast<char16_t>(b);
    for (unsigned b = 0x80; b < 0xC0; ++b)
        table[b] = kCp1251_80_BF[b - 0x80];
    // These letters lie in Unicode order, so an offset is enough: 0xC0 gives 0x0410 and 0xFF gives
    // 0x044F.
    for (unsigned b = 0xC0; b < 0x100; ++b)
        table[b] = static_cast<char16_t>(0x0410 + (b - 0xC0));
    // Has to come last, since it overwrites entries of the 1251 base: byte 0xA3 goes from 0x0408
    // to 0x0496.
    for (const KazakhLetter& k : kKazakhLetters)
        table[k.byte] = k.unit;
    return table;
}

const std::array<char16_t, 256>& KazakhTable()
{
    // The language runs this initialiser once, even when several threads arrive together.
    static const std::array<char16_t, 256> table = BuildKazakhTable();
    return table;
}

}  // namespace

std::u16string ConvertCp1253ToWide(const std::string& narrow)
{
    const auto& table = KazakhTable();
    std::u16string out;
    out.reserve(narrow.size());
    // Where char is signed, byte 0xC0 reads as -64, so it is cast to unsigned char before it
    // indexes the table.
    for (const char c : narrow)
        out += table[static_cast<unsigned char>(c)];
    return out;
}

QString& ConvertToWide(const char* narrow, UINT codePage, QString& out)
{
    if (!narrow) {
        out.clear();
        return out;
    }
    const std::string_view bytes(narrow, std::strlen(narrow));
    const std::u16string wide = codePage == kKazakhCodePage ? ConvertCp1253ToWide(std::string(bytes))
                                                            : CodePageNumberToUtf16(codePage, bytes);
    out = QString::fromStdU16String(wide);
    return out;
}

QString ConvertToWide(const char* narrow, UINT codePage)
{
    QString out;
    return ConvertToWide(narrow, codePage, out);
}
