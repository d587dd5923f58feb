// Any bytes as the resistance data file the test set program reads for its judgements: taken only
// when they are one whole image, and then every value is a positive, finite resistance; the
// judgements of whatever was taken are finite numbers.
#include "testobject/judgement.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr qsizetype FileSize = 269;

void CheckFinite(const std::optional<double>& value)
{
    if (value && !std::isfinite(*value))
        std::abort();
}

void Check(const QByteArray& bytes)
{
    QString error;
    const auto grid = testobject::ReadResistanceFile(bytes, error);
    const bool whole = bytes.size() == FileSize && bytes.startsWith("712r5");
    if (bool(grid) != whole || error.isEmpty() == !grid)
        std::abort();
    if (!grid)
        return;
    for (const auto& row : *grid)
        for (const auto& value : row)
            if (value && !(*value > 0 && std::isfinite(*value)))
                std::abort();
    testobject::TNameplate plate;
    plate.HighMaterial = plate.LowMaterial = testobject::TMaterial::Copper;
    plate.WindingTemperature = 20;
    for (const auto& test : testobject::JudgeResistances(plate, *grid))
        for (const auto& item : test.Items) {
            CheckFinite(item.Measured);
            CheckFinite(item.Declared);
            CheckFinite(item.Deviation);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Check(bytes);
    // The same bytes behind the signature, cut or padded to the file's length, so the values are
    // reached without the fuzzer having to guess the signature and the length first.
    QByteArray sized = QByteArray("712r5") + bytes.left(FileSize - 5);
    sized.resize(FileSize, '\0');
    Check(sized);
    return 0;
}
