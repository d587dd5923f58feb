#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace testset {

using TTriple = std::array<float, 3>;

// The measurement block of a poll reply, decoded. What the five value groups hold depends on the
// mode code sent with the configure command; they are named after the three-phase mode (code 2)
// and the ratio mode (code 3) reads them through the accessors below. Each group runs A, B, C
// (pairs AB, BC, CA).
struct TMeasurementBlock
{
    static constexpr std::size_t Size = 74;

    std::uint32_t Status = 0;
    float Frequency = 0;
    TTriple PhaseVoltage{}; // offset 8
    TTriple FormFactor{};   // offset 20
    TTriple LineVoltage{};  // offset 32
    TTriple Current{};      // offset 44
    TTriple Power{};        // offset 56
    std::array<std::uint16_t, 3> Angle{}; // offset 68, mode code 3 only, degrees

    // Mode code 1, one winding: the same bytes read as single values.
    float WindingVoltage = 0;    // offset 8
    float WindingFormFactor = 0; // offset 12
    float WindingCurrent = 0;    // offset 16
    float WindingPower = 0;      // offset 20

    const TTriple& LowPhaseVoltage() const { return PhaseVoltage; }
    const TTriple& LowLineVoltage() const { return LineVoltage; }
    const TTriple& HighPhaseVoltage() const { return Current; }
    const TTriple& HighLineVoltage() const { return Power; }
};

// The link keeps the block as the 74 bytes received.
TMeasurementBlock DecodeMeasurement(std::span<const std::uint8_t, TMeasurementBlock::Size> bytes);

} // namespace testset
