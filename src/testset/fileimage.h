#pragma once

#include "results.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The transformer data file (".d5"): the signature and the byte images of the four current
// records, ten taps of the ratio mode included.
namespace testset {

inline constexpr std::array<std::uint8_t, 5> DataFileSignature{'7', '1', '2', 'd', '5'};
inline constexpr std::size_t DataFileSize = 973;
using TFileImage = std::array<std::uint8_t, DataFileSize>;

inline constexpr std::size_t LowVoltageOffset = 5;
inline constexpr std::size_t NoLoadOffset = 77;
inline constexpr std::size_t ShortCircuitOffset = 145;
inline constexpr std::size_t RatioOffset = 213;

static_assert(LowVoltageOffset == DataFileSignature.size());
static_assert(NoLoadOffset == LowVoltageOffset + sizeof(TLowVoltageResult));
static_assert(ShortCircuitOffset == NoLoadOffset + sizeof(TThreePhaseResult));
static_assert(RatioOffset == ShortCircuitOffset + sizeof(TThreePhaseResult));
static_assert(DataFileSize == RatioOffset + TapCount * sizeof(TRatioResult));

// The file's bytes for the current records.
TFileImage FileImage(const TResults& results);

// Takes the records from a file's bytes. False, with the records untouched, unless the bytes
// are exactly one image starting with the signature; the body is taken as it is.
bool TakeFileImage(TResults& results, std::span<const std::uint8_t> bytes);

} // namespace testset
