#pragma once

// What the test set reads from a transformer: the 74-byte measurement block, its status bits, and the
// steady picture the simulator plays when no transformer is named. In that picture every value scales
// with the level, the phases differ a little, the ratio is 25 and the vector group Dyn11.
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
    Input1Weak = 1u << 5,
    Input1Overload = 1u << 6,
    Input2Weak = 1u << 9,
    Input2Overload = 1u << 10,
    PhaseOrderABC = 1u << 12,
    PairFormFactorMissing = 7u << 14, // pairs AB, BC, CA
    PairRatioMissing = 7u << 17,
};

// The values of one block. Each group holds three values, phase A (pair AB) first; what a group means
// depends on the mode code:
//   group  mode code 2         mode code 3                       mode code 1
//   0      phase voltages      low-voltage phase voltages        U, form factor, I
//   1      form factors        form factors                      P (first value only)
//   2      line voltages       low-voltage line voltages         -
//   3      currents            high-voltage phase voltages       -
//   4      powers              high-voltage line voltages        -
struct TBlock
{
    std::uint32_t Status = 0;
    float Frequency = 0;
    std::array<std::array<float, 3>, 5> Groups{};
    std::array<std::uint16_t, 3> Angles{}; // mode code 3: pairs AB, BC, CA, degrees
};

QByteArray Encode(const TBlock& block);

// What the test set measures while it runs: how its source follows the setpoint and what the inputs
// read at the source's level.
class TReadings
{
public:
    virtual ~TReadings() = default;

    // A new run begins: the first start after a configure.
    virtual void BeginRun(const TTestConfig&) {}
    // The source level after one poll, 0..FullLevel. A target of -1 (0xFFFF) asks for no level.
    virtual int NextLevel(const TTestConfig& config, int level, std::int16_t target) = 0;
    // The 74-byte block at a source level, laid out for the mode of the configuration.
    virtual QByteArray Block(const TTestConfig& config, int level) = 0;
    // Current drawn from the instrument's own source, amperes.
    virtual float SupplyCurrent(const TTestConfig& config, int level) = 0;
};

// The steady picture. Its source ramps by an eighth of full output per poll and, asked for no level,
// heads for full output on its own.
class TSteadyReadings final : public TReadings
{
public:
    int NextLevel(const TTestConfig& config, int level, std::int16_t target) override;
    QByteArray Block(const TTestConfig& config, int level) override;
    float SupplyCurrent(const TTestConfig& config, int level) override;
};

} // namespace sim
