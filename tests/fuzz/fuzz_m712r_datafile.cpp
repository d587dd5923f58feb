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
    m712r::TResistanceTable table = m712r::TResistanceData::EmptyTable();
    const m712r::TFileImage before = m712r::FileImage(table);
    const bool taken = m712r::TakeFileImage(table, bytes);
    const m712r::TFileImage after = m712r::FileImage(table);
    const bool whole =
        bytes.size() == m712r::DataFileSize &&
        std::equal(m712r::DataFileSignature.begin(), m712r::DataFileSignature.end(), bytes.begin());
    if (taken != whole)
        std::abort();
    if (taken ? !std::equal(after.begin(), after.end(), bytes.begin()) : after != before)
        std::abort();
    for (int row = 0; row < m712r::RowCount; ++row)
        for (int column = 0; column < m712r::ColumnCount; ++column)
            if (m712r::ResistanceText(table, row, column).contains(QLatin1String("nan")))
                std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Check({data, size});
    // The same bytes cut or padded to the file's length behind the signature, so the values are
    // reached without the fuzzer having to guess the signature and the length first.
    std::vector<std::uint8_t> sized(m712r::DataFileSignature.begin(), m712r::DataFileSignature.end());
    sized.insert(sized.end(), data, data + std::min(size, m712r::TableBytesSize));
    sized.resize(m712r::DataFileSize);
    Check(sized);
    return 0;
}
