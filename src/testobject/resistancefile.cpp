// The resistance meter's data file, read for the judgements only. Its layout is the contract: the
// meter program's own code stays out of the test set's build.
#include "testobject/judgement.h"

#include <QtEndian>

#include <bit>
#include <cstdint>

namespace testobject {

namespace {

constexpr char Signature[] = "712r5";
constexpr int SignatureSize = 5;
// The file must be exactly this size: the five signature bytes, then one 4-byte value for each
// grid cell, row by row.
constexpr int FileSize = SignatureSize + ResistanceRows * ResistanceColumns * 4; // 269
constexpr char TestSetSignature[] = "712d5";

} // namespace

std::optional<TResistanceGrid> ReadResistanceFile(const QByteArray& bytes, QString& error)
{
    const QByteArray signature(Signature, SignatureSize);
    if (bytes.isEmpty()) {
        error = QStringLiteral("Файл сопротивлений пуст");
        return std::nullopt;
    }
    // Tested first, so a test set's data file gets its own message rather than the no-signature
    // one.
    if (bytes.startsWith(QByteArray(TestSetSignature, SignatureSize))) {
        error = QStringLiteral("Это файл данных испытаний M712, а не файл сопротивлений M712R (.r5)");
        return std::nullopt;
    }
    // A file shorter than the signature that matches its start, such as "712", passes here and is
    // reported at the size check as damaged.
    if (!bytes.startsWith(signature) && !signature.startsWith(bytes)) {
        error = QStringLiteral("Это не файл сопротивлений M712R (.r5): нет подписи «712r5»");
        return std::nullopt;
    }
    if (bytes.size() != FileSize) {
        error = QStringLiteral("Файл сопротивлений повреждён: %1 байт вместо %2").arg(bytes.size()).arg(FileSize);
        return std::nullopt;
    }
    TResistanceGrid grid;
    const auto* entry = reinterpret_cast<const uchar*>(bytes.constData()) + SignatureSize;
    for (auto& row : grid)
        for (auto& value : row) {
            // Each cell is a little-endian float; ResistanceValue turns a zero, negative or
            // non-finite one into an unmeasured cell.
            value = ResistanceValue(std::bit_cast<float>(qFromLittleEndian<std::uint32_t>(entry)));
            entry += 4;
        }
    error.clear();
    return grid;
}

} // namespace testobject
