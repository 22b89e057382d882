#pragma once
// The exchange's 8-bit texts are in one single-byte code page, a setting for the whole program
// (an iconv name, default "CP1252"). These convert them at the edge to and from UTF-16 and UTF-8.
//
// Every byte converts to one character and back: a byte the code page leaves undefined (CP1252:
// 0x81, 0x8D, 0x8F, 0x90, 0x9D) becomes the control character of the same number (U+0081, ...),
// as Windows does, and returns to the same byte. A character the code page cannot hold becomes '?'.
// Multi-byte code pages (UTF-8, CP932, ...) are refused.
#include <string>
#include <string_view>

// Sets the code page; false (and the old one kept) when iconv does not know the name or it is not
// a single-byte code page. Thread-safe; conversions already running finish with the old table.
bool SetCodePage(const std::string& iconvName);
std::string GetCodePage();

std::u16string CodePageToUtf16(std::string_view bytes);
// The same into storage of bytes.size() units (a text made at its final size, with no copy).
void CodePageToUtf16(std::string_view bytes, char16_t* out);
std::string Utf16ToCodePage(std::u16string_view text);
std::string CodePageToUtf8(std::string_view bytes);
std::string Utf8ToCodePage(std::string_view text);

// Text in a Windows code page given by its number, to UTF-16 (as MultiByteToWideChar): 0 (CP_ACP),
// 1 (CP_OEMCP) and 3 (CP_THREAD_ACP) are the program's code page, 65001 is UTF-8, any other number
// the single-byte code page "CP<number>". A number that names no single-byte code page converts with
// the program's code page, so that no text is lost.
std::u16string CodePageNumberToUtf16(unsigned codePage, std::string_view bytes);

// UTF-8 <-> UTF-16 without a code page. Invalid sequences and lone surrogates become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// The same, but a lone surrogate is carried as the three bytes UTF-8 would give it (WTF-8), so any
// sequence of units converts to a text and back unchanged. For editing UTF-16 files line by line;
// a WTF-8 text is no valid UTF-8 where it carries a lone surrogate.
std::string Utf16ToWtf8(std::u16string_view text);
std::u16string Wtf8ToUtf16(std::string_view text);

// Appends one code point to a UTF-8 text.
void AppendUtf8(std::string& out, char32_t c);
