/*
 * Converts the four result records to the fixed-size data file image and back, at the offsets
 * declared with the image type. FileImage writes the signature and then each record's bytes.
 * TakeFileImage first checks the whole input with shell::IsFileImage and only then overwrites the
 * records. Both place the ratio records back to back, one per tap, through RatioRecordOffset.
 */
#include "fileimage.h"

#include "shell/regularfile.h"

#include <algorithm>
#include <cstring>

namespace testset {

namespace {

template <ResultRecord T> void PutRecord(TFileImage& image, std::size_t offset, const T& record)
{
    const auto bytes = RecordBytes(record);
    // The header's static_asserts make each offset plus its record size end inside DataFileSize,
    // which keeps this copy inside the image.
    std::memcpy(image.data() + offset, bytes.data(), bytes.size());
}

template <ResultRecord T> void TakeRecord(T& record, std::span<const std::uint8_t> bytes, std::size_t offset)
{
    // The fixed-extent span of sizeof(T) bytes means a record is only ever loaded from exactly its
    // own size.
    LoadRecordBytes(record, bytes.subspan(offset).first<sizeof(T)>());
}

std::size_t RatioRecordOffset(std::size_t tap)
{
    // Tap records follow one another: tap 2 starts at 213 + 2 * sizeof(TRatioResult).
    return RatioOffset + tap * sizeof(TRatioResult);
}

} // namespace

TFileImage FileImage(const TResults& results)
{
    TFileImage image{};
    std::copy(DataFileSignature.begin(), DataFileSignature.end(), image.begin());
    PutRecord(image, LowVoltageOffset, results.LowVoltageData);
    PutRecord(image, NoLoadOffset, results.NoLoadData);
    PutRecord(image, ShortCircuitOffset, results.ShortCircuitData);
    for (std::size_t tap = 0; tap < results.RatioData.size(); ++tap)
        PutRecord(image, RatioRecordOffset(tap), results.RatioData[tap]);
    return image;
}

bool TakeFileImage(TResults& results, std::span<const std::uint8_t> bytes)
{
    // The check comes before any record is taken, so a rejected input leaves every record as it
    // was.
    if (!shell::IsFileImage(bytes, DataFileSignature, DataFileSize))
        return false;
    TakeRecord(results.LowVoltageData, bytes, LowVoltageOffset);
    TakeRecord(results.NoLoadData, bytes, NoLoadOffset);
    TakeRecord(results.ShortCircuitData, bytes, ShortCircuitOffset);
    // The loop runs over RatioData's size, which the header ties to TapCount through the file size
    // assert.
    for (std::size_t tap = 0; tap < results.RatioData.size(); ++tap)
        TakeRecord(results.RatioData[tap], bytes, RatioRecordOffset(tap));
    return true;
}

} // namespace testset
