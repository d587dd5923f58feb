#pragma once

#include "results.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace files {
class TFileForm;
}

// The transformer data file (".d5"): the signature and the byte images of the four current
// records, ten taps of the ratio mode included.
namespace m712 {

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

// Reads a data file into the current records; shows "Ошибка при чтении файла" and leaves the
// records as they were on any failure. The caller refreshes the display after a true result.
bool LoadData(TResults& results, const QString& fileName);

// Writes the current records through the file window's guarded write (it asks before
// replacing a file).
void SaveData(const TResults& results, files::TFileForm& fileForm, const QString& fileName);

} // namespace m712
