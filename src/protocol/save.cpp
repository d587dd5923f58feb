/*
 * Renders a protocol to PDF and writes it to the file atomically. Every failure comes back as one
 * fixed Russian headline plus a reason when there is one; success returns an empty result.
 */
#include "protocol/protocol.h"

#include "shell/regularfile.h"

#include <QFileInfo>

namespace protocol {

TSaveResult SaveProtocol(const QString& fileName, const TProtocol& protocol)
{
    const QString failed = QStringLiteral("Ошибка при записи файла");
    const QByteArray pdf = RenderProtocol(protocol);
    // An empty render counts as a failure with no reason, so the write is never attempted and no
    // empty file appears.
    if (pdf.isEmpty())
        return {failed, {}};
    const auto result = shell::WriteFileAtomically(
        fileName, {reinterpret_cast<const std::uint8_t*>(pdf.constData()), std::size_t(pdf.size())});
    if (result.Outcome == shell::TWriteOutcome::Written)
        return {};
    // Refused before the system was asked, so there is no system's text to pass on.
    if (result.Outcome == shell::TWriteOutcome::NotRegular && result.Reason.isEmpty())
        return {failed, QFileInfo(fileName).isDir() ? QStringLiteral("это папка, а не файл")
                                                    : QStringLiteral("это не обычный файл")};
    return {failed, result.Reason};
}

} // namespace protocol
