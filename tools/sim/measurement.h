#pragma once

// What the test set reads from a transformer at a given source level. A simple, steady picture: every
// value scales with the level, the phases differ a little, the ratio is 25 and the vector group Dyn11.
#include <QByteArray>

#include <array>
#include <cstdint>

namespace sim {

constexpr int FullLevel = 16384;
constexpr qsizetype MeasurementBlockSize = 74;

// Bytes of the configure request: mode code, connection scheme, winding, source.
using TTestConfig = std::array<std::uint8_t, 4>;

enum TModeCode : std::uint8_t { LowVoltageMode = 1, ThreePhaseMode = 2, RatioMode = 3 };

// Status bits of the measurement block.
enum TStatusBit : std::uint32_t {
    ReadingPresent = 1u << 0,
    FrequencyValid = 1u << 1,
    FormFactorMissing = 1u << 3,
    PhaseOrderABC = 1u << 12,
    PairFormFactorMissing = 7u << 14, // pairs AB, BC, CA
    PairRatioMissing = 7u << 17,
};

// The 74-byte block at a source level of 0..FullLevel, laid out for the mode of the configuration.
QByteArray MeasurementBlock(const TTestConfig& config, int level);

// Current drawn by the instrument's own source, amperes.
float SupplyCurrent(const TTestConfig& config, int level);

} // namespace sim
