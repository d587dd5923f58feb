#pragma once

#include "window/datafilefield.h"
#include "files/fileform.h"
#include "meter/resistance.h"
#include "protocol/protocol.h"
#include "testset/results.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <optional>

class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace features::protocol {

// What the protocol's form keeps for the next protocol.
struct TProtocolFields
{
    QString Number;
    QString Place;
    QString Operator;
    QString Customer = {};
    QString Object = {};
    QString TestSetVerification = {}; // поверка: date and certificate number
    QString MeterVerification = {};

    bool operator==(const TProtocolFields&) const = default;
};

// Kept in a file of their own in the settings folder; empty when none are kept or the file is
// unreadable.
TProtocolFields RememberedProtocolFields();
void RememberProtocolFields(const TProtocolFields& fields);

// "Протокол <serial> <yyyy-MM-dd>.pdf", with what a file name may not hold in the serial replaced.
QString DefaultProtocolName(const QString& serialNumber, const QDate& date);

// What the form shows besides the fields.
struct TProtocolFormSetup
{
    // The other program's data file of the same transformer, which one protocol takes in besides
    // what this program holds; none when the program offers none.
    std::optional<window::TDataFileKind> OtherFile;
    QString OtherFileName; // offered at first
    bool NoNameplate = false;
};

// The short form before a protocol: its number, date and time, place and operator, and the other
// program's data file of the same transformer.
class TProtocolForm : public QDialog
{
    Q_OBJECT

public:
    TProtocolForm(const TProtocolFields& fields, const QDateTime& dateTime, const TProtocolFormSetup& setup,
                  QWidget* parent = nullptr);

    // Tests choose the files without a screen; empty puts the real dialog back.
    void SetFileDialogRunner(files::TFileDialogRunner runner) { FRunner = std::move(runner); }

    TProtocolFields Fields() const;
    QDateTime DateTime() const;
    // The protocol's header as typed; the instruments are the program's to add.
    ::protocol::THeader Header() const;
    // What the other program's file held when the form was accepted; none when no file was given.
    const std::optional<testset::TResults>& TestSetFromFile() const { return FTestSet; }
    const std::optional<meter::TResistanceTable>& MeterFromFile() const { return FMeter; }

    // Reads the other program's file first; one that cannot be read is reported and the form stays.
    void accept() override;

    QLineEdit* NumberEdit = nullptr;
    QDateTimeEdit* DateTimeEdit = nullptr;
    QLineEdit* CustomerEdit = nullptr;
    QLineEdit* ObjectEdit = nullptr;
    QLineEdit* PlaceEdit = nullptr;
    QDateEdit* TestDateEdit = nullptr;
    QLineEdit* MakerEdit = nullptr;
    QLineEdit* YearEdit = nullptr;
    QLineEdit* AmbientEdit = nullptr;
    QLineEdit* HumidityEdit = nullptr;
    QLineEdit* OperatorEdit = nullptr;
    QLineEdit* TestSetVerificationEdit = nullptr;
    QLineEdit* MeterVerificationEdit = nullptr;
    QLineEdit* DataFileEdit = nullptr;
    QToolButton* DataBrowseButton = nullptr;
    QLabel* HintLabel = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    bool ReadOtherFile(const QString& fileName);

    std::optional<window::TDataFileKind> FOtherFile;
    std::optional<testset::TResults> FTestSet;
    std::optional<meter::TResistanceTable> FMeter;
    files::TFileDialogRunner FRunner;
};

} // namespace features::protocol
