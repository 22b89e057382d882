#pragma once

#include <cstdint>

// Result codes shared by the exchange link's value types, codec and session.
// 0 is success; every failure has the top bit set.
using ResultCode = std::uint32_t;

inline constexpr ResultCode kResultOk = 0;
inline constexpr ResultCode kResultInvalidValue = 0x80000003u;
inline constexpr ResultCode kResultOverflow = 0x80000005u;
inline constexpr ResultCode kResultOutOfMemory = 0x8000000Bu;
inline constexpr ResultCode kResultBodyTooShort = 0x80000203u;

constexpr bool IsResultOk(ResultCode rc) { return rc == kResultOk; }
