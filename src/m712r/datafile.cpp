#include "datafile.h"

#include "files/fileform.h"
#include "files/fileio.h"

#include <algorithm>

namespace m712r {

TFileImage FileImage(const TResistanceTable& table)
{
    TFileImage image{};
    std::copy(DataFileSignature.begin(), DataFileSignature.end(), image.begin());
    const auto body = TableBytes(table);
    std::copy(body.begin(), body.end(), image.begin() + TableOffset);
    return image;
}

bool TakeFileImage(TResistanceTable& table, std::span<const std::uint8_t> bytes)
{
    if (!files::IsFileImage(bytes, DataFileSignature, DataFileSize))
        return false;
    LoadTableBytes(table, bytes.subspan<TableOffset, TableBytesSize>());
    return true;
}

bool LoadData(TResistanceTable& table, const QString& fileName)
{
    return files::LoadDataFile(fileName, DataFileSize, [&](std::span<const std::uint8_t> bytes) {
        return TakeFileImage(table, bytes);
    });
}

void SaveData(const TResistanceTable& table, files::TFileForm& fileForm, const QString& fileName)
{
    // Complete before the overwrite question: the file holds the table as it was when asked.
    const TFileImage image = FileImage(table);
    fileForm.SaveFile(fileName, image);
}

} // namespace m712r
