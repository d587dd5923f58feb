/*
 * Builds the form shown before a protocol and keeps the protocol's recurring fields between runs
 * in a JSON file in the settings folder. The form fills its boxes from remembered fields and the
 * given date and time. It adds a data-file row only when the setup names another program's file,
 * and on OK it reads that file, staying open if the file cannot be read. Fields and Header read
 * the boxes back trimmed, and the caller fetches what the file held through TestSetFromFile or
 * MeterFromFile.
 */
#include "protocolform.h"

#include "instruments/datafiles.h"
#include "features/nameplate/nameplatefiles.h"
#include "protocol/protocol.h"
#include "shell/dialogs.h"
#include "shell/regularfile.h"
#include "shell/shellvalues.h"
#include "window/widgets.h"

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <cstdint>

namespace features::protocol {

using namespace window;

namespace {

constexpr int FormWidth = 520;
// Size limit of 65536 bytes, passed to ReadRegularFile for the remembered-fields file.
constexpr qint64 MaxFieldsSize = 1 << 16;

QString FieldsFileName()
{
    // Without a settings folder the name is empty, and the fields are neither read nor written.
    const QString folder = shell::SettingsDir();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("protocol.txt"));
}

QLineEdit* NewEdit(QWidget* parent, const char* name, const QString& text, int maxLength)
{
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setMaxLength(maxLength);
    edit->setText(text);
    return edit;
}

// Tab leaves a date field in one step, as it leaves every other field of the form; the arrow keys
// still move between the day, month and time.
template <class TEdit> class TTabbedOut : public TEdit
{
public:
    using TEdit::TEdit;

protected:
    // Calls QWidget's version directly, passing over TEdit's own override.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

// Keys pairs with KeptMembers by index: the i-th key names the i-th member in the JSON file, so
// both lists must keep the same order and the same count of seven.
const QLatin1String Keys[] = {QLatin1String("number"), QLatin1String("place"), QLatin1String("operator"),
                              QLatin1String("customer"), QLatin1String("object"),
                              QLatin1String("testSetVerification"), QLatin1String("meterVerification")};

// Pointers to members let the read and write loops share one list instead of naming each field
// twice.
std::array<QString TProtocolFields::*, 7> KeptMembers()
{
    return {&TProtocolFields::Number, &TProtocolFields::Place, &TProtocolFields::Operator, &TProtocolFields::Customer,
            &TProtocolFields::Object, &TProtocolFields::TestSetVerification, &TProtocolFields::MeterVerification};
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = Named(new QPushButton(text, parent), name);
    // Not auto-default, so Enter in a box presses only the default OK button rather than whichever
    // button last had focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TProtocolFields RememberedProtocolFields()
{
    const QString fileName = FieldsFileName();
    const std::optional<QByteArray> bytes =
        fileName.isEmpty() ? std::nullopt : shell::ReadRegularFile(fileName, MaxFieldsSize);
    if (!bytes)
        return {};
    // A leading UTF-8 BOM is stripped before parsing; text that is not a JSON object gives an
    // empty object, so every field, like any missing key, reads as empty.
    const QJsonObject kept = QJsonDocument::fromJson(shell::WithoutUtf8Bom(*bytes)).object();
    TProtocolFields fields;
    for (std::size_t i = 0; i < KeptMembers().size(); ++i)
        fields.*KeptMembers()[i] = kept.value(Keys[i]).toString();
    return fields;
}

// Losing them costs only some typing next time; the user is not troubled with it.
void RememberProtocolFields(const TProtocolFields& fields)
{
    const QString fileName = FieldsFileName();
    // Writes only when the fields differ from what the file already holds, so an unchanged form
    // leaves the file untouched.
    if (fileName.isEmpty() || RememberedProtocolFields() == fields)
        return;
    QJsonObject kept;
    for (std::size_t i = 0; i < KeptMembers().size(); ++i)
        kept.insert(Keys[i], fields.*KeptMembers()[i]);
    const QByteArray bytes = QJsonDocument(kept).toJson();
    // The JSON text is passed as a view of unsigned bytes over the buffer of bytes, which lives
    // until the call returns.
    shell::WriteFileAtomically(
        fileName, {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())});
}

// The serial's "/" would make a folder of part of it, and a file name has at most 255 bytes (ext4)
// or characters (NTFS): 64 characters keep any real serial number whole and the name well inside.
QString DefaultProtocolName(const QString& serialNumber, const QDate& date)
{
    // When FileNamePart leaves nothing, the name is just "Протокол " followed by the date, with no
    // double space.
    const QString serial = shell::FileNamePart(serialNumber);
    QString name = QStringLiteral("Протокол ");
    if (!serial.isEmpty())
        name += serial + QLatin1Char(' ');
    return name + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}

TProtocolForm::TProtocolForm(const TProtocolFields& fields, const QDateTime& dateTime,
                             const TProtocolFormSetup& setup, QWidget* parent)
    : QDialog(parent), FOtherFile(setup.OtherFile)
{
    setObjectName(QStringLiteral("ProtocolForm"));
    setWindowTitle(QStringLiteral("Протокол испытаний"));
    setMinimumWidth(FormWidth);
    auto* column = new QVBoxLayout(this);
    auto* rows = new QFormLayout;
    column->addLayout(rows);

    using ::protocol::MaxPlaceLength;
    using ::protocol::MaxShortTextLength;
    NumberEdit = NewEdit(this, "NumberEdit", fields.Number, ::protocol::MaxNumberLength);
    rows->addRow(QStringLiteral("Номер протокола"), NumberEdit);
    // The protocol's date and time start at the given moment, and the test date starts at its date
    // part; the user may change the two separately.
    DateTimeEdit = Named(new TTabbedOut<QDateTimeEdit>(dateTime, this), "DateTimeEdit");
    DateTimeEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
    DateTimeEdit->setCalendarPopup(true);
    rows->addRow(QStringLiteral("Дата и время протокола"), DateTimeEdit);
    CustomerEdit = NewEdit(this, "CustomerEdit", fields.Customer, MaxPlaceLength);
    rows->addRow(QStringLiteral("Заказчик"), CustomerEdit);
    ObjectEdit = NewEdit(this, "ObjectEdit", fields.Object, MaxPlaceLength);
    rows->addRow(QStringLiteral("Объект"), ObjectEdit);
    PlaceEdit = NewEdit(this, "PlaceEdit", fields.Place, MaxPlaceLength);
    rows->addRow(QStringLiteral("Место испытаний"), PlaceEdit);
    TestDateEdit = Named(new TTabbedOut<QDateEdit>(dateTime.date(), this), "TestDateEdit");
    TestDateEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    TestDateEdit->setCalendarPopup(true);
    rows->addRow(QStringLiteral("Дата испытаний"), TestDateEdit);
    // Maker, year, ambient temperature and humidity start empty each time, since they are not
    // among the remembered fields.
    MakerEdit = NewEdit(this, "MakerEdit", {}, ::protocol::MaxPlateTextLength);
    rows->addRow(QStringLiteral("Изготовитель трансформатора"), MakerEdit);
    YearEdit = NewEdit(this, "YearEdit", {}, MaxShortTextLength);
    rows->addRow(QStringLiteral("Год выпуска"), YearEdit);
    AmbientEdit = NewEdit(this, "AmbientEdit", {}, MaxShortTextLength);
    rows->addRow(QStringLiteral("Температура воздуха, °C"), AmbientEdit);
    HumidityEdit = NewEdit(this, "HumidityEdit", {}, MaxShortTextLength);
    rows->addRow(QStringLiteral("Влажность воздуха, %"), HumidityEdit);
    OperatorEdit = NewEdit(this, "OperatorEdit", fields.Operator, ::protocol::MaxOperatorLength);
    rows->addRow(QStringLiteral("Испытания провёл"), OperatorEdit);
    TestSetVerificationEdit =
        NewEdit(this, "TestSetVerificationEdit", fields.TestSetVerification, MaxPlaceLength);
    TestSetVerificationEdit->setPlaceholderText(QStringLiteral("дата поверки, № свидетельства"));
    rows->addRow(QStringLiteral("Поверка M712"), TestSetVerificationEdit);
    MeterVerificationEdit = NewEdit(this, "MeterVerificationEdit", fields.MeterVerification, MaxPlaceLength);
    MeterVerificationEdit->setPlaceholderText(QStringLiteral("дата поверки, № свидетельства"));
    rows->addRow(QStringLiteral("Поверка M712R"), MeterVerificationEdit);

    // The data-file row exists only when the setup names a kind; otherwise DataFileEdit stays
    // null, which accept checks before reading.
    if (setup.OtherFile) {
        const bool testSet = *setup.OtherFile == TDataFileKind::TestSet;
        const TDataFileField field =
            NewDataFileField(this, *setup.OtherFile,
                             testSet ? QStringLiteral("файл .d5 программы M712, если есть")
                                     : QStringLiteral("файл .r5 программы M712R, если есть"),
                             FRunner);
        DataFileEdit = field.Edit;
        DataFileEdit->setText(setup.OtherFileName);
        DataBrowseButton = field.Browse;
        rows->addRow(testSet ? QStringLiteral("Результаты испытаний (файл M712)")
                             : QStringLiteral("Сопротивления обмоток (файл M712R)"),
                     field.Row);
    }

    HintLabel = NewLabel(this, "HintLabel", Qt::AlignLeft | Qt::AlignVCenter);
    HintLabel->setWordWrap(true);
    HintLabel->setText(
        setup.NoNameplate
            ? QStringLiteral(
                  "Паспорт трансформатора не задан: протокол будет составлен без оценки результатов.")
            : QString());
    HintLabel->setVisible(setup.NoNameplate);
    column->addWidget(HintLabel);

    OkButton = NewButton(this, "OkButton", QStringLiteral("OK"));
    CancelButton = NewButton(this, "CancelButton", QStringLiteral("Отмена"));
    // OK is the default button, so Enter in any line edit accepts the form.
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &TProtocolForm::accept);
    connect(CancelButton, &QPushButton::clicked, this, &TProtocolForm::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    column->addLayout(buttons);
}

TProtocolFields TProtocolForm::Fields() const
{
    // The order must follow the member order of TProtocolFields, since aggregate initialization
    // fills them by position: number, place, operator, customer, object, then the two
    // verifications.
    return {NumberEdit->text().trimmed(),         PlaceEdit->text().trimmed(),
            OperatorEdit->text().trimmed(),       CustomerEdit->text().trimmed(),
            ObjectEdit->text().trimmed(),         TestSetVerificationEdit->text().trimmed(),
            MeterVerificationEdit->text().trimmed()};
}

::protocol::THeader TProtocolForm::Header() const
{
    const TProtocolFields fields = Fields();
    ::protocol::THeader header{fields.Number, DateTime(), fields.Place, fields.Operator, {}};
    header.TestDate = TestDateEdit->date();
    header.Customer = fields.Customer;
    header.Object = fields.Object;
    header.Maker = MakerEdit->text().trimmed();
    header.Year = YearEdit->text().trimmed();
    header.AmbientTemperature = AmbientEdit->text().trimmed();
    header.Humidity = HumidityEdit->text().trimmed();
    return header;
}

QDateTime TProtocolForm::DateTime() const
{
    return DateTimeEdit->dateTime();
}

void TProtocolForm::accept()
{
    // Cleared first, so results from an earlier accept never outlive a later one; with an empty
    // box both stay empty.
    FTestSet.reset();
    FMeter.reset();
    const QString fileName = DataFileEdit ? DataFileEdit->text().trimmed() : QString();
    // The path is converted from native separators before reading; a failed read keeps the dialog
    // open with the cursor in the box.
    if (!fileName.isEmpty() && !ReadOtherFile(QDir::fromNativeSeparators(fileName))) {
        DataFileEdit->setFocus();
        return;
    }
    QDialog::accept();
}

bool TProtocolForm::ReadOtherFile(const QString& fileName)
{
    instruments::TFailure failure;
    // Reached only with a non-empty data-file box, which exists only when the setup gave a kind,
    // so FOtherFile holds a value here; only the matching result is filled.
    if (*FOtherFile == TDataFileKind::TestSet) {
        auto read = instruments::ReadTestSetFile(fileName);
        FTestSet = std::move(read.Value);
        failure = read.Failure;
    } else {
        auto read = instruments::ReadMeterFile(fileName);
        FMeter = std::move(read.Value);
        failure = read.Failure;
    }
    // Success is judged by the fault being None; any other fault is shown with its reason, and the
    // form stays open.
    if (failure.Fault == instruments::TFault::None)
        return true;
    shell::ShowError(nameplate::ReadErrorText(fileName, failure.Reason), this);
    return false;
}

} // namespace features::protocol
