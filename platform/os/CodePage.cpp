#include "platform/os/CodePage.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// The code page as two tables built once with iconv when it is set: byte -> UTF-16 unit, and the
// characters it holds -> byte. Conversions then need no iconv state and can run on any thread.
struct CodePageTable {
    std::string name;
    std::array<char16_t, 256> toUnicode{};
    std::unordered_map<char16_t, unsigned char> fromUnicode;
};

// Tables are never freed once built (the program sets its code page once or twice), so a
// conversion reads the current one without a lock.
std::mutex g_codePageMutex;
std::vector<std::unique_ptr<const CodePageTable>> g_tables;
std::atomic<const CodePageTable*> g_codePage{nullptr};

// One byte through iconv: the UTF-16 unit it stands for, 0 when undefined, -1 when the code page
// is not single-byte (the byte only begins a sequence) or the output is not one unit.
int32_t ConvertOneByte(iconv_t cd, unsigned char byte)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[1] = {static_cast<char>(byte)};
    char out[16];
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    if (rc == static_cast<size_t>(-1)) {
        if (errno == EILSEQ)
            return 0;
        return -1;  // EINVAL: an incomplete sequence, so bytes are not characters of their own
    }
    // Flush any shift state.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    const size_t produced = sizeof out - outLeft;
    if (produced != 2)
        return -1;  // not one UTF-16 unit per byte
    return static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8);
}

std::unique_ptr<const CodePageTable> BuildTable(const std::string& name)
{
    iconv_t cd = iconv_open("UTF-16LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    auto table = std::make_unique<CodePageTable>();
    table->name = name;
    bool ok = true;
    for (int b = 0; b < 256 && ok; ++b) {
        const int32_t unit = ConvertOneByte(cd, static_cast<unsigned char>(b));
        if (unit < 0) {
            ok = false;
            break;
        }
        // Undefined bytes (and a byte that would stand for a surrogate) keep their own number.
        char16_t c = unit == 0 && b != 0 ? static_cast<char16_t>(b) : static_cast<char16_t>(unit);
        if (c >= 0xD800 && c <= 0xDFFF)
            c = static_cast<char16_t>(b);
        table->toUnicode[b] = c;
    }
    iconv_close(cd);
    if (!ok)
        return nullptr;
    for (int b = 0; b < 256; ++b)
        table->fromUnicode.emplace(table->toUnicode[b], static_cast<unsigned char>(b));
    return table;
}

const CodePageTable* Install(std::unique_ptr<const CodePageTable> table)
{
    g_tables.push_back(std::move(table));
    g_codePage.store(g_tables.back().get(), std::memory_order_release);
    return g_tables.back().get();
}

const CodePageTable* CurrentTable()
{
    if (const CodePageTable* table = g_codePage.load(std::memory_order_acquire))
        return table;
    std::lock_guard lock(g_codePageMutex);
    if (const CodePageTable* table = g_codePage.load(std::memory_order_acquire))
        return table;
    if (auto table = BuildTable("CP1252"))
        return Install(std::move(table));
    // No CP1252 in this iconv: Latin-1 by hand, so that conversions still round-trip.
    auto table = std::make_unique<CodePageTable>();
    table->name = "ISO-8859-1";
    for (int b = 0; b < 256; ++b) {
        table->toUnicode[b] = static_cast<char16_t>(b);
        table->fromUnicode.emplace(static_cast<char16_t>(b), static_cast<unsigned char>(b));
    }
    return Install(std::move(table));
}

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i], advancing i; an invalid sequence yields U+FFFD and one byte.
// One code point; a lone surrogate's three bytes are one only when allowed (WTF-8).
char32_t DecodeUtf8(std::string_view text, size_t& i, bool allowSurrogates = false)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1;
        c = b0 & 0x1F;
        minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2;
        c = b0 & 0x0F;
        minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3;
        c = b0 & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    if (text.size() - i <= static_cast<size_t>(extra)) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (b & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (!allowSurrogates && c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return c;
}

} // namespace

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool SetCodePage(const std::string& iconvName)
{
    if (iconvName.empty())
        return false;
    auto table = BuildTable(iconvName);
    if (!table)
        return false;
    std::lock_guard lock(g_codePageMutex);
    for (const auto& built : g_tables)
        if (built->name == iconvName) {
            g_codePage.store(built.get(), std::memory_order_release);
            return true;
        }
    Install(std::move(table));
    return true;
}

std::string GetCodePage() { return CurrentTable()->name; }

void CodePageToUtf16(std::string_view bytes, char16_t* out)
{
    const CodePageTable* table = CurrentTable();
    for (const char b : bytes)
        *out++ = table->toUnicode[static_cast<unsigned char>(b)];
}

std::u16string CodePageToUtf16(std::string_view bytes)
{
    std::u16string out(bytes.size(), u'\0');
    CodePageToUtf16(bytes, out.data());
    return out;
}

std::string Utf16ToCodePage(std::u16string_view text)
{
    const CodePageTable* table = CurrentTable();
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;  // a character outside the BMP: no single-byte code page holds it
        const auto it = table->fromUnicode.find(c);
        out += it != table->fromUnicode.end() && !(c >= 0xD800 && c <= 0xDFFF) ? static_cast<char>(it->second) : '?';
    }
    return out;
}

std::string CodePageToUtf8(std::string_view bytes)
{
    const CodePageTable* table = CurrentTable();
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char b : bytes)
        AppendUtf8(out, table->toUnicode[static_cast<unsigned char>(b)]);
    return out;
}

std::string Utf8ToCodePage(std::string_view text)
{
    const CodePageTable* table = CurrentTable();
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t c = DecodeUtf8(text, i);
        const auto it = c <= 0xFFFF && c != kReplacement ? table->fromUnicode.find(static_cast<char16_t>(c))
                                                         : table->fromUnicode.end();
        out += it != table->fromUnicode.end() ? static_cast<char>(it->second) : '?';
    }
    return out;
}

std::u16string CodePageNumberToUtf16(unsigned codePage, std::string_view bytes)
{
    constexpr unsigned kAnsi = 0, kOem = 1, kThreadAnsi = 3, kUtf8 = 65001;
    if (codePage == kUtf8)
        return Utf8ToUtf16(bytes);
    if (codePage == kAnsi || codePage == kOem || codePage == kThreadAnsi)
        return CodePageToUtf16(bytes);
    // Tables of numbered code pages are built once and kept, as the program's own. The number comes from
    // the exchange's replies, so only so many are kept: a peer naming ever new numbers cannot grow the map.
    constexpr size_t kMaxKeptTables = 64;
    static std::mutex mutex;
    static std::unordered_map<unsigned, std::unique_ptr<const CodePageTable>> numbered;
    const CodePageTable* table = nullptr;
    std::unique_ptr<const CodePageTable> unkept;
    {
        std::lock_guard lock(mutex);
        if (auto it = numbered.find(codePage); it != numbered.end()) {
            table = it->second.get();
        } else {
            auto built = BuildTable("CP" + std::to_string(codePage));
            table = built.get();
            if (numbered.size() < kMaxKeptTables)
                numbered.emplace(codePage, std::move(built));
            else
                unkept = std::move(built);
        }
    }
    if (!table)
        return CodePageToUtf16(bytes);
    std::u16string out;
    out.reserve(bytes.size());
    for (const char b : bytes)
        out += table->toUnicode[static_cast<unsigned char>(b)];
    return out;
}

namespace {

std::u16string Utf8ToUnits(std::string_view text, bool allowSurrogates)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t c = DecodeUtf8(text, i, allowSurrogates);
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string UnitsToUtf8(std::u16string_view text, bool keepLoneSurrogates)
{
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF && !keepLoneSurrogates) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view text) { return Utf8ToUnits(text, false); }
std::string Utf16ToUtf8(std::u16string_view text) { return UnitsToUtf8(text, false); }
std::string Utf16ToWtf8(std::u16string_view text) { return UnitsToUtf8(text, true); }
std::u16string Wtf8ToUtf16(std::string_view text) { return Utf8ToUnits(text, true); }
