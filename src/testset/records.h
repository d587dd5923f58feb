#pragma once

#include "measurement.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>

// The result records of the four test modes. Their bytes are the body of the data file, so the
// layouts below are fixed: packed, little-endian, 32-bit floats.
namespace testset {

static_assert(std::endian::native == std::endian::little, "records are byte images of a little-endian file");
static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);

// Mode "no-load loss at low voltage": one entry per winding AB, BC, CA.
struct TLowVoltageResult
{
    std::array<std::uint32_t, 3> Status;
    TTriple Voltage;    // V
    TTriple FormFactor;
    TTriple Current;    // A, corrected
    TTriple Power;      // W, corrected
    TTriple Frequency;  // Hz
};

// Modes "no-load loss" and "short-circuit loss" at nominal voltage; values after the
// external transformers' ratios.
struct TThreePhaseResult
{
    std::uint32_t Status;
    float Frequency;
    TTriple PhaseVoltage; // A, B, C
    TTriple FormFactor;
    TTriple LineVoltage;  // AB, BC, CA
    TTriple Current;
    TTriple Power;
};

// Mode "turns ratio and group", one record per tap.
struct TRatioResult
{
    std::uint32_t Status;
    float Frequency;
    TTriple LowPhaseVoltage;
    TTriple FormFactor;
    TTriple LowLineVoltage;
    TTriple HighLineVoltage; // stored before the phase voltages
    TTriple HighPhaseVoltage;
    std::array<std::uint16_t, 3> Angle; // degrees
    std::array<std::uint8_t, 2> Reserved;
};

template <class T>
concept ResultRecord = std::is_same_v<T, TLowVoltageResult> || std::is_same_v<T, TThreePhaseResult> ||
                       std::is_same_v<T, TRatioResult>;

static_assert(std::is_trivially_copyable_v<TLowVoltageResult> && std::is_standard_layout_v<TLowVoltageResult>);
static_assert(sizeof(TLowVoltageResult) == 72);
static_assert(offsetof(TLowVoltageResult, Status) == 0);
static_assert(offsetof(TLowVoltageResult, Voltage) == 12);
static_assert(offsetof(TLowVoltageResult, FormFactor) == 24);
static_assert(offsetof(TLowVoltageResult, Current) == 36);
static_assert(offsetof(TLowVoltageResult, Power) == 48);
static_assert(offsetof(TLowVoltageResult, Frequency) == 60);

static_assert(std::is_trivially_copyable_v<TThreePhaseResult> && std::is_standard_layout_v<TThreePhaseResult>);
static_assert(sizeof(TThreePhaseResult) == 68);
static_assert(offsetof(TThreePhaseResult, Status) == 0);
static_assert(offsetof(TThreePhaseResult, Frequency) == 4);
static_assert(offsetof(TThreePhaseResult, PhaseVoltage) == 8);
static_assert(offsetof(TThreePhaseResult, FormFactor) == 20);
static_assert(offsetof(TThreePhaseResult, LineVoltage) == 32);
static_assert(offsetof(TThreePhaseResult, Current) == 44);
static_assert(offsetof(TThreePhaseResult, Power) == 56);

static_assert(std::is_trivially_copyable_v<TRatioResult> && std::is_standard_layout_v<TRatioResult>);
static_assert(sizeof(TRatioResult) == 76);
static_assert(offsetof(TRatioResult, Status) == 0);
static_assert(offsetof(TRatioResult, Frequency) == 4);
static_assert(offsetof(TRatioResult, LowPhaseVoltage) == 8);
static_assert(offsetof(TRatioResult, FormFactor) == 20);
static_assert(offsetof(TRatioResult, LowLineVoltage) == 32);
static_assert(offsetof(TRatioResult, HighLineVoltage) == 44);
static_assert(offsetof(TRatioResult, HighPhaseVoltage) == 56);
static_assert(offsetof(TRatioResult, Angle) == 68);
static_assert(offsetof(TRatioResult, Reserved) == 74);

// Records move as raw bytes, so NaN payloads and the reserved bytes survive bit for bit.
template <ResultRecord T>
void CopyRecord(T& destination, const T& source)
{
    std::memcpy(&destination, &source, sizeof(T));
}

template <ResultRecord T>
std::array<std::uint8_t, sizeof(T)> RecordBytes(const T& record)
{
    std::array<std::uint8_t, sizeof(T)> bytes;
    std::memcpy(bytes.data(), &record, sizeof(T));
    return bytes;
}

template <ResultRecord T>
void LoadRecordBytes(T& record, std::span<const std::uint8_t, sizeof(T)> bytes)
{
    std::memcpy(&record, bytes.data(), sizeof(T));
}

// Zero-fill the whole record, status included.
void ClearLowVoltageResult(TLowVoltageResult& record);
void ClearThreePhaseResult(TThreePhaseResult& record);
void ClearRatioResult(TRatioResult& record);

} // namespace testset
