#pragma once

#include "testset/measurement.h"

#include <array>
#include <bit>
#include <cstdint>

namespace testing {

// A poll reply's 74-byte measurement block written field by field, little-endian.
struct TBlockBytes
{
    std::array<std::uint8_t, testset::TMeasurementBlock::Size> Bytes{};

    TBlockBytes& U32(std::size_t at, std::uint32_t v)
    {
        for (std::size_t i = 0; i < 4; ++i)
            Bytes[at + i] = std::uint8_t(v >> (8 * i));
        return *this;
    }
    TBlockBytes& F32(std::size_t at, float v) { return U32(at, std::bit_cast<std::uint32_t>(v)); }
    TBlockBytes& Triple(std::size_t at, float a, float b, float c) { return F32(at, a).F32(at + 4, b).F32(at + 8, c); }
    TBlockBytes& U16(std::size_t at, std::uint16_t v)
    {
        Bytes[at] = std::uint8_t(v);
        Bytes[at + 1] = std::uint8_t(v >> 8);
        return *this;
    }

    testset::TMeasurementBlock Decoded() const { return testset::DecodeMeasurement(Bytes); }
};

// A signalling NaN with a payload: any arithmetic or FPU load on the way would quiet it.
inline float PayloadNaN() { return std::bit_cast<float>(std::uint32_t(0x7F80ABCD)); }

inline std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

} // namespace testing
