#pragma once

#include "resistance.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The resistance data file (".r5"): the signature, then the table's 264 bytes as they are.
namespace meter {

inline constexpr std::array<std::uint8_t, 5> DataFileSignature{'7', '1', '2', 'r', '5'};
inline constexpr std::size_t TableOffset = DataFileSignature.size();
inline constexpr std::size_t DataFileSize = TableOffset + TableBytesSize;
static_assert(DataFileSize == 269);

using TFileImage = std::array<std::uint8_t, DataFileSize>;

// The file's bytes for the table; the undo copy and the selected cell are not kept.
TFileImage FileImage(const TResistanceTable& table);

// Takes the table from a file's bytes. False, with the table untouched, unless the bytes are
// exactly one image starting with the signature; the values are taken as they are.
bool TakeFileImage(TResistanceTable& table, std::span<const std::uint8_t> bytes);

} // namespace meter
