#pragma once

#include <cstdint>

// The plain value types of the drawing layer, kept as the Windows code knows them so that
// geometry and colours read one-to-one: a COLORREF is 0x00BBGGRR, a RECT excludes its right and
// bottom edges. No Qt here: headers of every layer may use these.

using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

// Returned by colour reads that fail (GetPixel outside the surface, SetTextColor before any colour).
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

struct POINT {
    int x = 0;
    int y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const SIZE&, const SIZE&) = default;
};

// left/top inclusive, right/bottom exclusive.
struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    constexpr void Offset(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    constexpr void Inflate(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
    friend bool operator==(const RECT&, const RECT&) = default;
};

// a * b / c rounded to the nearest integer (halves away from zero); -1 when c is 0, as the
// Windows helper answers. Font sizes convert between points and pixels with it.
constexpr int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t n = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = (c < 0 ? -static_cast<std::int64_t>(c) : c) / 2;
    const bool negative = (n < 0) != (c < 0);
    const std::int64_t magnitude = ((n < 0 ? -n : n) + half) / (c < 0 ? -static_cast<std::int64_t>(c) : c);
    const std::int64_t r = negative ? -magnitude : magnitude;
    if (r > INT32_MAX || r < INT32_MIN)
        return -1;
    return static_cast<int>(r);
}
