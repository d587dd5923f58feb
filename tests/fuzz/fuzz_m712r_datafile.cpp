// Any bytes as a resistance data file: taken only when they are one whole image, and then the
// table gives back exactly those bytes; refused, the table stays as it was. Every value taken,
// NaN and infinities included, turns into a grid text without fault.
#include "m712r/datafile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Check(std::span<const std::uint8_t> bytes)
{
    meter::TResistanceTable table = meter::TResistanceData::EmptyTable();
    const meter::TFileImage before = meter::FileImage(table);
    const bool taken = meter::TakeFileImage(table, bytes);
    const meter::TFileImage after = meter::FileImage(table);
    const bool whole =
        bytes.size() == meter::DataFileSize &&
        std::equal(meter::DataFileSignature.begin(), meter::DataFileSignature.end(), bytes.begin());
    if (taken != whole)
        std::abort();
    if (taken ? !std::equal(after.begin(), after.end(), bytes.begin()) : after != before)
        std::abort();
    for (int row = 0; row < meter::RowCount; ++row)
        for (int column = 0; column < meter::ColumnCount; ++column)
            if (meter::ResistanceText(table, row, column).contains(QLatin1String("nan")))
                std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Check({data, size});
    // The same bytes cut or padded to the file's length behind the signature, so the values are
    // reached without the fuzzer having to guess the signature and the length first.
    std::vector<std::uint8_t> sized(meter::DataFileSignature.begin(), meter::DataFileSignature.end());
    sized.insert(sized.end(), data, data + std::min(size, meter::TableBytesSize));
    sized.resize(meter::DataFileSize);
    Check(sized);
    return 0;
}
