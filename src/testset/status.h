#pragma once

#include <cstdint>

// The only readers of a block's or record's 32-bit status word.
namespace testset {

namespace statusbit {
inline constexpr std::uint32_t Data = 1u << 0;
inline constexpr std::uint32_t FrequencyValid = 1u << 1;
inline constexpr std::uint32_t NoFormFactor = 1u << 3;
inline constexpr std::uint32_t Input1First = 1u << 5;
inline constexpr std::uint32_t Input1Second = 1u << 6;
inline constexpr std::uint32_t Input2First = 1u << 9;
inline constexpr std::uint32_t Input2Second = 1u << 10;
inline constexpr std::uint32_t PhaseOrderABC = 1u << 12;
inline constexpr int NoPairFormFactor = 14; // + pair
inline constexpr int NoPairRatio = 17;      // + pair
} // namespace statusbit

constexpr bool HasData(std::uint32_t status) { return status & statusbit::Data; }

constexpr bool FrequencyValid(std::uint32_t status) { return status & statusbit::FrequencyValid; }

constexpr bool FormFactorValid(std::uint32_t status)
{
    return HasData(status) && !(status & statusbit::NoFormFactor);
}

constexpr bool PhaseOrderABC(std::uint32_t status) { return status & statusbit::PhaseOrderABC; }

namespace detail {
// 0 no reading, 1 first flag, 3 second flag (shown in red), 2 neither.
constexpr int InputState(std::uint32_t status, std::uint32_t first, std::uint32_t second)
{
    if (!HasData(status))
        return 0;
    if (status & first)
        return 1;
    return (status & second) ? 3 : 2;
}

constexpr bool PairBitClear(std::uint32_t status, int pair, int firstBit)
{
    return pair >= 0 && pair <= 2 && HasData(status) && !(status & (1u << (firstBit + pair)));
}
} // namespace detail

constexpr int Input1State(std::uint32_t status)
{
    return detail::InputState(status, statusbit::Input1First, statusbit::Input1Second);
}

constexpr int Input2State(std::uint32_t status)
{
    return detail::InputState(status, statusbit::Input2First, statusbit::Input2Second);
}

// Pairs AB, BC, CA are 0, 1, 2; any other pair number is not valid.
constexpr bool PhaseFormFactorValid(std::uint32_t status, int pair)
{
    return detail::PairBitClear(status, pair, statusbit::NoPairFormFactor);
}

constexpr bool PhaseRatioValid(std::uint32_t status, int pair)
{
    return detail::PairBitClear(status, pair, statusbit::NoPairRatio);
}

} // namespace testset
