#pragma once

#include "testset/fileimage.h"

#include <QString>

namespace files {
class TFileForm;
}

// Loading and saving the transformer data file (".d5").
namespace m712 {

// Reads a data file into the current records; shows "Ошибка при чтении файла" and leaves the
// records as they were on any failure. The caller refreshes the display after a true result.
bool LoadData(testset::TResults& results, const QString& fileName);

// Writes the current records through the file window's guarded write (it asks before
// replacing a file). True when the file was written.
bool SaveData(const testset::TResults& results, files::TFileForm& fileForm, const QString& fileName);

} // namespace m712
