#pragma once

#include "archive/records.h"

#include <QDialog>
#include <QString>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace archive {
class TArchive;
}

namespace features::archive {

// The archive in a window of its own: transformers searched as the user types (serial number, type
// or place), the chosen one's tests by date with the instrument and the overall verdict, and the
// chosen test opened into the program's window; "Тренд" shows the transformer's trend over this program's
// tests in a window of its own. Escape closes it.
class TArchiveView : public QDialog
{
    Q_OBJECT

public:
    // `own`: the tests this program can open; the other program's are listed, not opened.
    TArchiveView(::archive::TArchive& archive, ::archive::TInstrumentKind own, QWidget* parent = nullptr);

    // Lists again what the archive holds, the search and the choices kept where they still exist.
    void Reload();

    QLineEdit* SearchEdit = nullptr;
    QTableWidget* TransformerList = nullptr;
    QTableWidget* TestList = nullptr;
    QPushButton* OpenButton = nullptr;
    QPushButton* TrendButton = nullptr; // the chosen transformer's trend over this program's tests
    QLabel* StatusLabel = nullptr;

signals:
    void OpenRequested(const QString& testUuid);

protected:
    // The trend windows go with it: the program's window closing hides the archive's.
    void hideEvent(QHideEvent* event) override;

private:
    void ListTransformers();
    void ListTests();
    void UpdateOpen();
    void OpenTrend();
    QString ChosenTransformer() const;
    const ::archive::THistoryEntry* ChosenTest() const;

    ::archive::TArchive& FArchive;
    ::archive::TInstrumentKind FOwn;
    std::vector<::archive::TTransformer> FTransformers;
    std::vector<::archive::THistoryEntry> FTests;
};

// "M712" or "M712R", the program a test's instrument belongs to.
QString InstrumentName(::archive::TInstrumentKind kind);
// A test's time where it was made: "12.03.2021 10:15".
QString TestTimeText(const QDateTime& time);

} // namespace features::archive
