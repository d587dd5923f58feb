/*
 * Converts between the resistance table and the 269-byte data-file image. The signature fills
 * bytes 0 to 4, and the table's raw bytes follow from TableOffset.
 */
#include "fileimage.h"

#include "shell/regularfile.h"

#include <algorithm>

namespace meter {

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
    if (!shell::IsFileImage(bytes, DataFileSignature, DataFileSize))
        return false;
    // The fixed-extent subspan covers bytes 5 to 268, the exact span LoadTableBytes requires.
    LoadTableBytes(table, bytes.subspan<TableOffset, TableBytesSize>());
    return true;
}

} // namespace meter
