#include "datafile.h"

#include "files/fileform.h"
#include "files/fileio.h"

namespace m712 {

using namespace testset;

bool LoadData(TResults& results, const QString& fileName)
{
    return files::LoadDataFile(fileName, DataFileSize, [&](std::span<const std::uint8_t> bytes) {
        return TakeFileImage(results, bytes);
    });
}

bool SaveData(const TResults& results, files::TFileForm& fileForm, const QString& fileName)
{
    // Complete before any question is asked: the file holds the records as they were when the
    // command was given.
    const TFileImage image = FileImage(results);
    return fileForm.SaveFile(fileName, image);
}

} // namespace m712
