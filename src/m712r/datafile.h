#pragma once

#include "meter/fileimage.h"

#include <QString>

namespace files {
class TFileForm;
}

// Loading and saving the resistance data file (".r5").
namespace m712r {

// Reads a data file into the table; shows "Ошибка при чтении файла" and leaves the table as it
// was on any failure. The caller shows the table after a true result.
bool LoadData(meter::TResistanceTable& table, const QString& fileName);

// Writes the table through the file window's guarded write (it asks before replacing a file).
// True when the file was written.
bool SaveData(const meter::TResistanceTable& table, files::TFileForm& fileForm, const QString& fileName);

} // namespace m712r
