#pragma once

#include "files/fileform.h"
#include "testobject/judgement.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <optional>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace window {

// What the protocol's form keeps for the next protocol.
struct TProtocolFields
{
    QString Number;
    QString Place;
    QString Operator;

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
    // The meter's data file offered: only the test set's program takes one in.
    bool ResistanceField = false;
    QString ResistanceFile;
    // A line under the fields, e.g. what this program cannot put into the protocol.
    QString Hint;
    bool NoNameplate = false;
};

// The short form before a protocol: its number, date and time, place and operator, and in the test
// set's program the meter's data file of the same transformer.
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
    // The meter's grid read when the form was accepted; none when no file was given.
    const std::optional<testobject::TResistanceGrid>& Resistances() const { return FResistances; }

    // Reads the meter's file first; one that cannot be read is reported and the form stays.
    void accept() override;

    QLineEdit* NumberEdit = nullptr;
    QDateTimeEdit* DateTimeEdit = nullptr;
    QLineEdit* PlaceEdit = nullptr;
    QLineEdit* OperatorEdit = nullptr;
    QLineEdit* ResistanceFileEdit = nullptr;
    QToolButton* ResistanceBrowseButton = nullptr;
    QLabel* HintLabel = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    std::optional<testobject::TResistanceGrid> FResistances;
    files::TFileDialogRunner FRunner;
};

} // namespace window
