#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

class QWidget;

namespace files {

// Results not yet in a data file, kept in a recovery file of the program's own data-file format in
// its settings folder, so that closing the window, a crash or a power cut does not lose a day's
// measurements. The file may also be opened by hand like any data file.
class TRecovery
{
public:
    // `image` gives the data-file bytes of the results in memory; `empty` are those of no results.
    TRecovery(QString fileName, std::function<QByteArray()> image, QByteArray empty);

    const QString& FileName() const { return FFileName; }

    // A run ended or results were cleared: results that differ from those last seen are written,
    // through the atomic writer; when none are left, this session's file goes.
    void ResultsChanged();
    // The results were saved to a data file: this session's file goes.
    void Saved();
    // A data file was opened: its results count as seen. A recovery file on disk stays until the
    // next unsaved results replace it: it holds results that were never saved.
    void Loaded();

    // At start, when a recovery file is there: asks "Восстановить несохранённые результаты от
    // <date time>?"; Yes opens it with `load` as the side menu opens a data file. No leaves it.
    void Offer(const std::function<bool(const QString& fileName)>& load, QWidget* parent);

private:
    void Remove();

    QString FFileName;
    std::function<QByteArray()> FImage;
    QByteArray FEmpty;
    QByteArray FSeen;
    // The file on disk holds this session's results, so saving or clearing them takes it away.
    bool FOwned = false;
};

// The recovery file of a program whose data files end in `extension`, in its settings folder.
QString RecoveryFileName(const QString& extension);

template <std::size_t Size>
QByteArray ImageBytes(const std::array<std::uint8_t, Size>& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(Size));
}

} // namespace files
