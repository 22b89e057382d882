#pragma once

#include "platform/ui/post/WinTypes.h"

#include <cstdint>
#include <functional>

// A window handle: a slot of the handle table and the generation the slot had when the window was
// made. Destroying the window bumps the slot's generation, so an old handle never reaches a later
// window in the same slot. A value: copy it, post it, keep it; test it with IsWindow. Aligned as one
// 8-byte word so that a shared std::atomic<Hwnd> is lock-free with every compiler.
struct alignas(8) Hwnd {
    std::uint32_t slot = 0;  // 0: no window
    std::uint32_t generation = 0;

    constexpr bool IsNull() const { return slot == 0; }
    constexpr explicit operator bool() const { return slot != 0; }
    friend constexpr bool operator==(const Hwnd&, const Hwnd&) = default;

    // A handle travels in a WPARAM/LPARAM (WM_COMMAND's control, WM_SETFOCUS's other window).
    constexpr LPARAM ToParam() const
    {
        return static_cast<LPARAM>((static_cast<std::uint64_t>(generation) << 32) | slot);
    }
    static constexpr Hwnd FromParam(std::uint64_t v)
    {
        return Hwnd{static_cast<std::uint32_t>(v & 0xFFFFFFFFu), static_cast<std::uint32_t>(v >> 32)};
    }
};

static_assert(sizeof(LPARAM) == 8, "a handle travels in a 64-bit parameter");

template <>
struct std::hash<Hwnd> {
    std::size_t operator()(const Hwnd& h) const noexcept
    {
        return std::hash<std::uint64_t>{}(static_cast<std::uint64_t>(h.ToParam()));
    }
};
