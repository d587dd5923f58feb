// Any bytes as a transformer data file: taken only when they are one whole image, and then the
// records give back exactly those bytes; refused, the records stay as they were.
#include "m712/datafile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Check(std::span<const std::uint8_t> bytes)
{
    m712::TResults results;
    const m712::TFileImage before = m712::FileImage(results);
    const bool taken = m712::TakeFileImage(results, bytes);
    const m712::TFileImage after = m712::FileImage(results);
    const bool whole =
        bytes.size() == m712::DataFileSize &&
        std::equal(m712::DataFileSignature.begin(), m712::DataFileSignature.end(), bytes.begin());
    if (taken != whole)
        std::abort();
    if (taken ? !std::equal(after.begin(), after.end(), bytes.begin()) : after != before)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Check({data, size});
    // The same bytes cut or padded to the file's length, so the signature and the body are
    // reached without the fuzzer having to guess the length first.
    std::vector<std::uint8_t> sized(data, data + std::min(size, m712::DataFileSize));
    sized.resize(m712::DataFileSize);
    Check(sized);
    return 0;
}
