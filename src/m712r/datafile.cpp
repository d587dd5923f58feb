#include "datafile.h"

#include "files/fileform.h"
#include "files/fileio.h"

namespace m712r {

using namespace meter;

bool LoadData(TResistanceTable& table, const QString& fileName)
{
    return files::LoadDataFile(fileName, DataFileSize, [&](std::span<const std::uint8_t> bytes) {
        return TakeFileImage(table, bytes);
    });
}

bool SaveData(const TResistanceTable& table, files::TFileForm& fileForm, const QString& fileName)
{
    // Complete before the overwrite question: the file holds the table as it was when asked.
    const TFileImage image = FileImage(table);
    return fileForm.SaveFile(fileName, image);
}

} // namespace m712r
