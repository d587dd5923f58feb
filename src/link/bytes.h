/*
 * Readers for little-endian 16- and 32-bit integers and floats that build values by shifting
 * bytes, so the result is the same on either host byte order.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <span>

namespace iolink {

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

// Little-endian readers; the caller has checked that the bytes are there.
inline std::uint16_t ReadU16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

inline std::uint32_t ReadU32(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}

// The four bytes' bits become the float: 00 00 80 3F reads as 0x3F800000, which is 1.0.
inline float ReadF32(std::span<const std::uint8_t> b, std::size_t at) { return std::bit_cast<float>(ReadU32(b, at)); }

} // namespace iolink
