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
    testset::TResults results;
    const testset::TFileImage before = testset::FileImage(results);
    const bool taken = testset::TakeFileImage(results, bytes);
    const testset::TFileImage after = testset::FileImage(results);
    const bool whole =
        bytes.size() == testset::DataFileSize &&
        std::equal(testset::DataFileSignature.begin(), testset::DataFileSignature.end(), bytes.begin());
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
    std::vector<std::uint8_t> sized(data, data + std::min(size, testset::DataFileSize));
    sized.resize(testset::DataFileSize);
    Check(sized);
    return 0;
}
