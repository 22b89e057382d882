#pragma once

#include <cstdarg>

// The system's formatted printing into 8-bit text: C's directive syntax (flags - 0 + blank #, width and
// precision with '*', size letters h and l) with the conversions d i u o x X p c s w f and four of its
// own: %b a packed BCD number (pointer, then its BcdFormat word; precision = decimals, '#' forces the
// point), %t a Moment (pointer; precision counts parts from the year, or with '#' from the hour),
// %z / %Z a dump of precision bytes (default 16; with '#' as hexadecimal pairs).
//
// Never writes beyond the size given and always terminates (size -1: no limit); what does not fit is
// dropped, the rest of the format is still walked. Allocates nothing and keeps no state.
// A null pointer for %s, %w, %b, %t, %z or %Z prints "(null)". 'l' changes nothing: %ld takes an int.

// Returns the number of characters stored, without the terminator. size >= 1, or -1.
int FormatText(char* output, int size, const char* format, ...);
int FormatTextV(char* output, int size, const char* format, va_list arguments);
// Stores at most room characters and no terminator; returns how many were stored.
int FormatTextCore(char* output, int room, const char* format, va_list arguments);
