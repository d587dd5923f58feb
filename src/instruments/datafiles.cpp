#include "datafiles.h"

#include "meter/fileimage.h"
#include "shell/regularfile.h"
#include "testobject/nameplatefile.h"
#include "testset/fileimage.h"

#include <QFile>
#include <QFileInfo>

namespace instruments {

namespace {

// Far above any of the three files: a larger one is not one of them, and is not read whole.
constexpr qint64 MaxInputSize = 1 << 20;

const QString ReadError = QStringLiteral("Ошибка при чтении файла");

TFailure Failure(TFault fault, const QString& fileName, const QString& reason)
{
    return {fault, QStringLiteral("%1 «%2»: %3").arg(ReadError, fileName, reason), reason};
}

// Only a regular file is read: a FIFO named by mistake would block the window.
std::optional<QByteArray> ReadBytes(const QString& fileName, TFailure& failure)
{
    const QFileInfo info(fileName);
    if (!info.exists()) {
        failure = Failure(TFault::Missing, fileName, QStringLiteral("файл не найден"));
        return std::nullopt;
    }
    QFile file;
    if (!shell::OpenRegularFile(file, fileName)) {
        failure = Failure(TFault::Missing, fileName,
                          info.isDir()    ? QStringLiteral("это папка, а не файл")
                          : info.isFile() ? QStringLiteral("файл не читается")
                                          : QStringLiteral("это не обычный файл"));
        return std::nullopt;
    }
    QByteArray bytes = file.read(MaxInputSize + 1);
    if (file.error() != QFileDevice::NoError) {
        failure = Failure(TFault::Missing, fileName, file.errorString());
        return std::nullopt;
    }
    return bytes;
}

const QByteArray TestSetSignature("712d5");
const QByteArray MeterSignature("712r5");

// An instrument's data file: its signature and length, and the other instrument's signature.
struct TDataFileKind
{
    QByteArray Signature;
    std::size_t Size;
    QByteArray OtherSignature;
    QString OtherKind; // what a file of the other signature is
};

// Why the bytes are not a data file of the kind; Done when they are.
TFailure CheckDataFile(const QString& fileName, const QByteArray& bytes, const TDataFileKind& kind)
{
    if (bytes.startsWith(kind.OtherSignature))
        return Failure(TFault::WrongKind, fileName, kind.OtherKind);
    if (!bytes.startsWith(kind.Signature))
        return Failure(TFault::Damaged, fileName,
                       QStringLiteral("нет подписи «%1» в начале файла").arg(QString::fromLatin1(kind.Signature)));
    if (std::size_t(bytes.size()) != kind.Size)
        return Failure(TFault::Damaged, fileName,
                       QStringLiteral("файл повреждён: %1 байт вместо %2").arg(bytes.size()).arg(kind.Size));
    return {};
}

std::span<const std::uint8_t> Span(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

// The program's own loader takes the checked bytes into `empty`.
template <class T, class Take>
TRead<T> ReadDataFile(const QString& fileName, const TDataFileKind& kind, T empty, Take take)
{
    TRead<T> read;
    const auto bytes = ReadBytes(fileName, read.Failure);
    if (!bytes)
        return read;
    read.Failure = CheckDataFile(fileName, *bytes, kind);
    if (read.Failure.Fault != TFault::None)
        return read;
    if (!take(empty, Span(*bytes)))
        return {std::nullopt, Failure(TFault::Damaged, fileName, QStringLiteral("файл повреждён"))};
    read.Value = std::move(empty);
    return read;
}

} // namespace

TRead<testobject::TNameplate> ReadNameplate(const QString& fileName)
{
    TRead<testobject::TNameplate> read;
    const auto bytes = ReadBytes(fileName, read.Failure);
    if (!bytes)
        return read;
    QString error;
    const QByteArray text = shell::WithoutUtf8Bom(*bytes);
    const bool json = text.trimmed().startsWith('{');
    read.Value = json ? testobject::LoadNameplate(text, error) : testobject::ReadSimulatorNameplate(text, error);
    if (!read.Value)
        read.Failure = Failure(TFault::Damaged, fileName, error);
    return read;
}

TRead<testset::TResults> ReadTestSetFile(const QString& fileName)
{
    return ReadDataFile<testset::TResults>(
        fileName, {TestSetSignature, testset::DataFileSize, MeterSignature,
                   QStringLiteral("это файл сопротивлений M712R (.r5), а не файл данных M712 (.d5)")},
        {}, testset::TakeFileImage);
}

TRead<meter::TResistanceTable> ReadMeterFile(const QString& fileName)
{
    return ReadDataFile<meter::TResistanceTable>(
        fileName, {MeterSignature, meter::DataFileSize, TestSetSignature,
                   QStringLiteral("это файл данных M712 (.d5), а не файл сопротивлений M712R (.r5)")},
        meter::TResistanceData::EmptyTable(), meter::TakeFileImage);
}

} // namespace instruments
