#pragma once

#include "resistance.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace files {
class TFileForm;
}

// The resistance data file (".r5"): the signature, then the table's 264 bytes as they are.
namespace m712r {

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

// Reads a data file into the table; shows "Ошибка при чтении файла" and leaves the table as it
// was on any failure. The caller shows the table after a true result.
bool LoadData(TResistanceTable& table, const QString& fileName);

// Writes the table through the file window's guarded write (it asks before replacing a file).
void SaveData(const TResistanceTable& table, files::TFileForm& fileForm, const QString& fileName);

} // namespace m712r
