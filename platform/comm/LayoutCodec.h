#pragma once
// The layout codec shared by the library's messages and the link's message records: one letter
// per field, fields packed with no alignment, numbers in the machine's byte order.
//
//   '1' byte           compose: int (low byte)          parse: uint8_t*
//   '2' 16-bit         compose: int (low 16 bits)       parse: uint16_t*
//   '4' 32-bit         compose: uint32_t                parse: uint32_t*
//   'c' 8-bit text+NUL compose: const char*             parse: const char** (place in the body)
//   'o' mark 0xFFFE, UTF-16 units, zero unit
//                      compose: const char16_t*         parse: const char16_t** (place after the mark)
//   't' moment, 8 bytes compose: const Moment*          parse: Moment* (a copy)
//   '%' raw block      compose: const void*, uint32_t   parse: const uint8_t**, uint32_t size
//   'd' 32-bit length + bytes
//                      compose: const void*, uint32_t   parse: const uint8_t**, uint32_t*
// Sizes and 32-bit values are read as 32-bit unsigned arguments: pass uint32_t (or unsigned), not
// size_t. Any other letter is skipped and takes no argument. A null text composes as the empty text, a null
// block or moment as zero bytes; a null out-pointer reads the field without storing it.
//
// Places handed out by parsing point into the body and may be unaligned: read UTF-16 texts with
// memcpy or unit by unit through bytes, not through a dereferenced char16_t* on strict targets.
// An 'o' text whose mark reads 0xFEFF was written in the other byte order; it is swapped in place
// (mark included) before its place is handed out, so the body must be writable.
#include <cstdarg>
#include <cstdint>

namespace layout_codec {

// Room for n more bytes at the end of a body: returns where to write them, or null when the body
// cannot grow. n is never 0.
using ExtendFn = std::uint8_t* (*)(void* context, std::uint32_t n);

// Appends one field per letter. False at the first field that gets no room (the fields before
// it stay appended).
bool Compose(ExtendFn extend, void* context, const char* layout, va_list args);

// Reads one field per letter from *position on and moves *position past each field read.
// False at the first field the body cannot hold; *position then stays behind the last field read
// and the out-arguments of that field and later ones are untouched.
bool Parse(std::uint8_t* body, std::uint32_t length, std::uint32_t* position, const char* layout, va_list args);

// Size of the next capacity for a body that must hold `needed` bytes: the next multiple of 256
// strictly above it. 0 when that does not fit 32 bits.
std::uint32_t NextCapacity(std::uint64_t needed);

} // namespace layout_codec
