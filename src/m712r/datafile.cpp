#include "datafile.h"

#include "files/fileform.h"
#include "files/fileio.h"
#include "files/filetexts.h"
#include "shell/dialogs.h"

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
    if (bytes.size() != DataFileSize ||
        !std::equal(DataFileSignature.begin(), DataFileSignature.end(), bytes.begin()))
        return false;
    LoadTableBytes(table, bytes.subspan<TableOffset, TableBytesSize>());
    return true;
}

bool LoadData(TResistanceTable& table, const QString& fileName)
{
    const std::optional<QByteArray> content = files::ReadRegularFile(fileName, qint64(DataFileSize));
    if (content) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(content->constData());
        if (TakeFileImage(table, std::span(data, std::size_t(content->size()))))
            return true;
    }
    shell::ShowError(files::FileText::ReadError.toString());
    return false;
}

void SaveData(const TResistanceTable& table, files::TFileForm& fileForm, const QString& fileName)
{
    // Complete before the overwrite question: the file holds the table as it was when asked.
    const TFileImage image = FileImage(table);
    fileForm.SaveFile(fileName, image);
}

} // namespace m712r
