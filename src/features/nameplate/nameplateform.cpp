/*
 * Builds the nameplate dialog as one scrolling form of sections. Each box is registered as a
 * binding: a Show lambda fills the box from a plate, and a Read lambda writes the box back into a
 * plate and returns an error text. ShowNameplate stores the shown plate as FBase. ReadNameplate
 * starts from a copy of FBase, runs every Read in creation order and stops at the first error. It
 * then runs CheckNameplate and focuses the box whose label leads that check's message. OK, Open
 * and Save all go through these two steps, and Save updates FBase and the file name, so a later OK
 * sees the plate as saved.
 */
#include "nameplateform.h"

#include "window/datafilefield.h"
#include "window/fieldtext.h"
#include "files/filetexts.h"
#include "nameplatefiles.h"
#include "shell/dialogs.h"
#include "shell/regularfile.h"
#include "shell/shellvalues.h"
#include "testobject/nameplatefile.h"
#include "window/widgets.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace features::nameplate {

using namespace window;

using testobject::TJudgementSettings;
using testobject::TMaterial;
using testobject::TNameplate;
using testobject::TSide;

namespace {

// Starting size of the dialog in pixels; the scroll area takes whatever the form does not fit.
constexpr int FormWidth = 620;
constexpr int FormHeight = 640;
// Extra top margin, in pixels, above every section heading except the first.
constexpr int SectionGap = 10;

// Placeholder of number boxes and first choice of the material boxes, standing for no value.
const QString NotKnown = QStringLiteral("неизвестно");

// Reads a number box into `value`, none when it is empty; an error text when it holds no number.
QString ReadBox(const QLineEdit* edit, const QString& label, std::optional<double>& value)
{
    const TNumberField field = ReadNumberField(edit->text());
    // For example, label "Шаг ступеней, %" with text " abc " gives "Шаг ступеней, %: «abc» — не
    // число"; the text is trimmed only in the message.
    if (!field.Valid)
        return QStringLiteral("%1: «%2» — не число").arg(label, edit->text().trimmed());
    // On an invalid field the function returns before this line, so `value` keeps what it held
    // before.
    value = field.Value;
    return {};
}

QString NotWhole(const QString& label, const QString& text)
{
    return QStringLiteral("%1: нужно целое число, а не «%2»").arg(label, text.trimmed());
}

QComboBox* NewChoice(QWidget* parent, const char* name, std::initializer_list<std::pair<QString, int>> items)
{
    auto* box = Named(new QComboBox(parent), name);
    // Each item carries its int value as item data, which Select and the Read lambdas look up
    // instead of the index.
    for (const auto& [text, value] : items)
        box->addItem(text, value);
    return box;
}

void Select(QComboBox* box, int value)
{
    // findData gives -1 for a value that is not in the list; max turns that into 0, so such a
    // value shows as the first choice and not as an empty box.
    box->setCurrentIndex(std::max(0, box->findData(value)));
}

// A whole number within the range the plate's checks can speak of without overflowing.
std::optional<int> WholeNumber(double value)
{
    constexpr double Limit = 1e6;
    // For example, 12.0 gives 12, while 12.5 and 2e6 give none. NaN fails the first test and
    // infinities fail the second, and the bound keeps the int cast in range.
    if (value != std::trunc(value) || std::abs(value) > Limit)
        return std::nullopt;
    return int(value);
}

} // namespace

TNameplateForm::TNameplateForm(const TNameplate& nameplate, const QString& fileName, bool resistanceFile,
                               QWidget* parent)
    : QDialog(parent), FNameplate(nameplate)
{
    setObjectName(QStringLiteral("NameplateForm"));
    setWindowTitle(QStringLiteral("Паспорт трансформатора"));
    resize(FormWidth, FormHeight);
    auto* column = new QVBoxLayout(this);
    FileLabel = NewLabel(this, "FileLabel", Qt::AlignLeft | Qt::AlignVCenter);
    FileLabel->setWordWrap(true);
    column->addWidget(FileLabel);

    auto* scroll = new QScrollArea(this);
    // With horizontal scrolling off, the page is sized to the area's width and scrolls only
    // vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(scroll);
    // FFields must exist before the sections are made, because every Add helper adds its rows to
    // FFields and parents its widgets to FFields->parentWidget(), which is `page`.
    FFields = new QFormLayout(page);
    CreatePlateSections();
    CreateJudgementSections(resistanceFile);
    scroll->setWidget(page);
    column->addWidget(scroll, 1);
    column->addLayout(CreateButtons());

    // The boxes are filled only after all bindings exist, because ShowNameplate goes through
    // FBindings. SetFileName needs FileLabel, which is made at the top.
    ShowNameplate(nameplate);
    SetFileName(fileName);
}

void TNameplateForm::CreatePlateSections()
{
    AddSection(QStringLiteral("Трансформатор"));
    // The order of the Add calls sets the order of the rows and the order of ReadNameplate's
    // reads, so the first wrong box from the top is the one reported.
    AddText("SerialEdit", QStringLiteral("Заводской номер"), &TNameplate::SerialNumber);
    AddText("DescriptionEdit", QStringLiteral("Описание"), &TNameplate::Description);
    AddNumber("PowerEdit", QStringLiteral("Номинальная мощность, кВА"), &TNameplate::RatedPowerKva);
    AddNumber("HighVoltageEdit", QStringLiteral("Напряжение ВН, В"), &TNameplate::HighVoltage);
    AddNumber("LowVoltageEdit", QStringLiteral("Напряжение НН, В"), &TNameplate::LowVoltage);
    AddNumber("FrequencyEdit", QStringLiteral("Номинальная частота, Гц"), &TNameplate::FrequencyHz);
    AddGroupBox();
    AddMaterial("HighMaterialBox", QStringLiteral("Материал обмотки ВН"), &TNameplate::HighMaterial);
    AddMaterial("LowMaterialBox", QStringLiteral("Материал обмотки НН"), &TNameplate::LowMaterial);

    AddSection(QStringLiteral("Ступени регулирования"));
    // The count is reached through a capture-less lambda because AddCount takes a plain function
    // pointer that returns a reference, and only such lambdas convert to one.
    AddCount(
        "TapCountEdit", QStringLiteral("Число ступеней"),
        [](TNameplate& n) -> std::optional<int>& { return n.TapCount; }, NotKnown);
    AddNumber("Tap1OffsetEdit", QStringLiteral("Отклонение ступени 1, %"), &TNameplate::Tap1OffsetPercent);
    AddNumber("TapStepEdit", QStringLiteral("Шаг ступеней, %"), &TNameplate::TapStepPercent);

    AddSection(QStringLiteral("Гарантированные значения"));
    AddNumber("NoLoadLossEdit", QStringLiteral("Потери холостого хода P0, Вт"), &TNameplate::NoLoadLossW);
    AddNumber("NoLoadCurrentEdit", QStringLiteral("Ток холостого хода i0, %"),
              &TNameplate::NoLoadCurrentPercent);
    AddNumber("LoadLossEdit", QStringLiteral("Потери короткого замыкания Pк, Вт"), &TNameplate::LoadLossW);
    AddNumber("ImpedanceEdit", QStringLiteral("Напряжение короткого замыкания uк, %"),
              &TNameplate::ImpedancePercent);
    AddNumber("ReferenceTemperatureEdit", QStringLiteral("Расчётная температура, °C"),
              &TNameplate::ReferenceTemperature);
}

void TNameplateForm::CreateJudgementSections(bool resistanceFile)
{
    AddSection(QStringLiteral("Условия испытаний"));
    AddNumber("WindingTemperatureEdit", QStringLiteral("Температура обмоток при испытании, °C"),
              &TNameplate::WindingTemperature);
    AddSide("NoLoadSideBox", QStringLiteral("Опыт холостого хода: питание со стороны"),
            &TJudgementSettings::NoLoadSide);
    AddSide("LoadSideBox", QStringLiteral("Опыт короткого замыкания: питание со стороны"),
            &TJudgementSettings::LoadSide);
    AddCount(
        "LoadTapEdit", QStringLiteral("Ступень опыта короткого замыкания"),
        [](TNameplate& n) -> std::optional<int>& { return n.Judgement.LoadTap; },
        QStringLiteral("ближайшая к 0 %"));
    // Its own setting: the load test's tap must never move the no-load test's rated voltage.
    AddCount(
        "NoLoadTapEdit", QStringLiteral("Ступень опыта холостого хода"),
        [](TNameplate& n) -> std::optional<int>& { return n.Judgement.NoLoadTap; },
        QStringLiteral("ближайшая к 0 %"));
    // Without this row, the form neither shows nor changes the plate's ResistanceFile, and that
    // field keeps FBase's value on reading.
    if (resistanceFile)
        AddResistanceFile();

    AddSection(QStringLiteral("Допуски"));
    // Turns a pointer to a TJudgementSettings member into a function that reaches that member
    // inside a plate's Judgement, which is the form AddTolerance reads and writes through.
    const auto judgement = [](double TJudgementSettings::*member) {
        return [member](TNameplate& n) -> double& { return n.Judgement.*member; };
    };
    AddTolerance("RatioToleranceEdit", QStringLiteral("Допуск коэффициента трансформации, %"),
                 judgement(&TJudgementSettings::RatioTolerancePercent));
    AddTolerance("NoLoadLossToleranceEdit", QStringLiteral("Допуск потерь холостого хода, %"),
                 judgement(&TJudgementSettings::NoLoadLossTolerancePercent));
    AddTolerance("NoLoadCurrentToleranceEdit", QStringLiteral("Допуск тока холостого хода, %"),
                 judgement(&TJudgementSettings::NoLoadCurrentTolerancePercent));
    AddTolerance("LoadLossToleranceEdit", QStringLiteral("Допуск потерь короткого замыкания, %"),
                 judgement(&TJudgementSettings::LoadLossTolerancePercent));
    AddTolerance("ImpedanceToleranceEdit", QStringLiteral("Допуск напряжения короткого замыкания, %"),
                 judgement(&TJudgementSettings::ImpedanceTolerancePercent));
    AddTolerance("ImbalanceToleranceEdit", QStringLiteral("Допуск небаланса сопротивлений, %"),
                 judgement(&TJudgementSettings::ImbalanceTolerancePercent));

    AddSection(QStringLiteral("Сравнение с предыдущими испытаниями"));
    // The same for the plate's Comparison limits, so the limits share AddTolerance's rule that a
    // value is required.
    const auto limit = [](double testobject::TComparisonLimits::*member) {
        return [member](TNameplate& n) -> double& { return n.Comparison.*member; };
    };
    using testobject::TComparisonLimits;
    AddTolerance("ResistanceLimitEdit", QStringLiteral("Предел изменения сопротивления обмоток, %"),
                 limit(&TComparisonLimits::ResistancePercent));
    AddTolerance("RatioLimitEdit", QStringLiteral("Предел изменения коэффициента трансформации, %"),
                 limit(&TComparisonLimits::RatioPercent));
    AddTolerance("NoLoadLossLimitEdit", QStringLiteral("Предел роста потерь холостого хода, %"),
                 limit(&TComparisonLimits::NoLoadLossPercent));
    AddTolerance("NoLoadCurrentLimitEdit", QStringLiteral("Предел роста тока холостого хода, %"),
                 limit(&TComparisonLimits::NoLoadCurrentPercent));
    AddTolerance("LoadLossLimitEdit", QStringLiteral("Предел роста потерь короткого замыкания, %"),
                 limit(&TComparisonLimits::LoadLossPercent));
    AddTolerance("ImpedanceLimitEdit", QStringLiteral("Предел изменения напряжения короткого замыкания, %"),
                 limit(&TComparisonLimits::ImpedancePercent));
}

QHBoxLayout* TNameplateForm::CreateButtons()
{
    const auto button = [this](const char* name, const QString& text, void (TNameplateForm::*clicked)()) {
        auto* b = Named(new QPushButton(text, this), name);
        // With autoDefault off, focus on Open or Save does not make that button the one Enter
        // presses.
        b->setAutoDefault(false);
        // For OK, &TNameplateForm::accept names the override below, so OK goes through reading,
        // checking and the offer to save.
        connect(b, &QPushButton::clicked, this, clicked);
        return b;
    };
    OpenButton = button("OpenButton", QStringLiteral("Открыть..."), &TNameplateForm::OpenFile);
    SaveButton = button("SaveButton", QStringLiteral("Сохранить..."), &TNameplateForm::SaveFile);
    OkButton = button("OkButton", QStringLiteral("OK"), &TNameplateForm::accept);
    CancelButton = button("CancelButton", QStringLiteral("Отмена"), &TNameplateForm::reject);
    // Enter in a box takes the form as it stands, as OK does.
    OkButton->setDefault(true);
    auto* row = new QHBoxLayout;
    // Open and Save sit left of the stretch, OK and Cancel right of it.
    for (QPushButton* b : {OpenButton, SaveButton})
        row->addWidget(b);
    row->addStretch();
    for (QPushButton* b : {OkButton, CancelButton})
        row->addWidget(b);
    return row;
}

// One form for all sections, so that every box lines up; each section opens with its title.
void TNameplateForm::AddSection(const QString& title)
{
    auto* heading = new QLabel(title, FFields->parentWidget());
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    // For example, the first heading sees rowCount 0 and gets no gap; every later one gets
    // SectionGap pixels above it.
    heading->setContentsMargins(0, FFields->rowCount() > 0 ? SectionGap : 0, 0, 0);
    FFields->addRow(heading);
}

QLineEdit* TNameplateForm::NewEdit(const char* name, const QString& label)
{
    auto* edit = Named(new QLineEdit(FFields->parentWidget()), name);
    // The edit becomes one labelled row of the shared form; the caller adds its binding.
    FFields->addRow(label, edit);
    return edit;
}

void TNameplateForm::AddText(const char* name, const QString& label, QString TNameplate::*member)
{
    QLineEdit* edit = NewEdit(name, label);
    // Text fields never fail: Read stores the trimmed text and returns an empty error.
    FBindings.push_back({edit, label, [edit, member](TNameplate& n) { edit->setText(n.*member); },
                         [edit, member](TNameplate& n) {
                             n.*member = edit->text().trimmed();
                             return QString();
                         }});
}

void TNameplateForm::AddNumber(const char* name, const QString& label,
                               std::optional<double> TNameplate::*member)
{
    QLineEdit* edit = NewEdit(name, label);
    edit->setPlaceholderText(NotKnown);
    // An empty box reads as no value, and anything that is not a number returns ReadBox's error
    // without touching the member.
    FBindings.push_back({edit, label,
                         [edit, member](TNameplate& n) { edit->setText(NumberFieldText(n.*member)); },
                         [edit, member, label](TNameplate& n) { return ReadBox(edit, label, n.*member); }});
}

void TNameplateForm::AddCount(const char* name, const QString& label,
                              std::optional<int>& (*access)(TNameplate&), const QString& placeholder)
{
    QLineEdit* edit = NewEdit(name, label);
    edit->setPlaceholderText(placeholder);
    FBindings.push_back({edit, label,
                         [edit, access](TNameplate& n) {
                             const std::optional<int> count = access(n);
                             edit->setText(count ? QString::number(*count) : QString());
                         },
                         [edit, access, label](TNameplate& n) {
                             std::optional<double> value;
                             // A non-number and a non-whole number give the same message, so "x"
                             // and "2.5" both give NotWhole's text. An empty box passes and clears
                             // the count.
                             if (!ReadBox(edit, label, value).isEmpty() || (value && !WholeNumber(*value)))
                                 return NotWhole(label, edit->text());
                             // WholeNumber runs again only to convert the value, since the check
                             // above already proved it succeeds.
                             access(n) = value ? WholeNumber(*value) : std::nullopt;
                             return QString();
                         }});
}

void TNameplateForm::AddTolerance(const char* name, const QString& label, std::function<double&(TNameplate&)> field)
{
    QLineEdit* edit = NewEdit(name, label);
    FBindings.push_back(
        {edit, label, [edit, field](TNameplate& n) { edit->setText(NumberFieldText(field(n))); },
         [edit, field, label](TNameplate& n) {
             std::optional<double> value;
             QString error = ReadBox(edit, label, value);
             // Unlike the plate's numbers, a tolerance or limit cannot be left empty, and the
             // member is written only when a number was read.
             if (error.isEmpty() && !value)
                 error = QStringLiteral("%1: нужно ввести значение").arg(label);
             if (error.isEmpty())
                 field(n) = *value;
             return error;
         }});
}

void TNameplateForm::AddGroupBox()
{
    QLineEdit* edit = NewEdit("VectorGroupEdit", QStringLiteral("Группа соединения обмоток"));
    edit->setPlaceholderText(QStringLiteral("например, Dyn11"));
    // Show puts VectorGroupText in the box, while Read hands the untrimmed text to SetVectorGroup,
    // which fills in its own error.
    FBindings.push_back({edit, QStringLiteral("Группа соединения обмоток"),
                         [edit](TNameplate& n) { edit->setText(n.VectorGroupText); },
                         [edit](TNameplate& n) {
                             QString error;
                             testobject::SetVectorGroup(n, edit->text(), error);
                             return error;
                         }});
}

void TNameplateForm::AddMaterial(const char* name, const QString& label,
                                 std::optional<TMaterial> TNameplate::*member)
{
    constexpr int Unknown = -1;
    // Unknown must differ from both TMaterial values cast to int, or choosing it would read back
    // as a material.
    QComboBox* box = NewChoice(FFields->parentWidget(), name,
                               {{NotKnown, Unknown},
                                {QStringLiteral("медь"), int(TMaterial::Copper)},
                                {QStringLiteral("алюминий"), int(TMaterial::Aluminium)}});
    FFields->addRow(label, box);
    FBindings.push_back(
        {box, label, [box, member](TNameplate& n) { Select(box, n.*member ? int(*(n.*member)) : Unknown); },
         [box, member](TNameplate& n) {
             const int value = box->currentData().toInt();
             // The box holds only these three items, so any data other than Unknown converts back
             // to Copper or Aluminium.
             n.*member = value == Unknown ? std::nullopt : std::optional(TMaterial(value));
             return QString();
         }});
}

void TNameplateForm::AddSide(const char* name, const QString& label, TSide TJudgementSettings::*member)
{
    // There is no unknown item here because a side always has a value; Select falls back to the
    // first item, НН, for a value that is not listed.
    QComboBox* box =
        NewChoice(FFields->parentWidget(), name,
                  {{QStringLiteral("НН"), int(TSide::Low)}, {QStringLiteral("ВН"), int(TSide::High)}});
    FFields->addRow(label, box);
    FBindings.push_back({box, label, [box, member](TNameplate& n) { Select(box, int(n.Judgement.*member)); },
                         [box, member](TNameplate& n) {
                             n.Judgement.*member = TSide(box->currentData().toInt());
                             return QString();
                         }});
}

void TNameplateForm::AddResistanceFile()
{
    const TDataFileField field = NewDataFileField(FFields->parentWidget(), TDataFileKind::Meter,
                                                  QStringLiteral("файл .r5 программы M712R"), FRunner);
    ResistanceFileEdit = field.Edit;
    ResistanceBrowseButton = field.Browse;
    const QString label = QStringLiteral("Сопротивления обмоток (файл M712R)");
    // The binding's Box is the edit, so a check error that starts with this label puts focus in
    // the edit and not on the browse button.
    FFields->addRow(label, field.Row);
    QLineEdit* edit = ResistanceFileEdit;
    FBindings.push_back({edit, label, [edit](TNameplate& n) { edit->setText(n.Judgement.ResistanceFile); },
                         [edit](TNameplate& n) {
                             n.Judgement.ResistanceFile = edit->text().trimmed();
                             return QString();
                         }});
}

void TNameplateForm::ShowNameplate(const TNameplate& nameplate)
{
    // FBase is what ReadNameplate starts from and what accept compares against, so showing a plate
    // also makes it the unchanged state.
    FBase = nameplate;
    // The Show lambdas take a non-const plate because the count accessors return references; the
    // copy leaves FBase untouched.
    TNameplate shown = nameplate;
    for (const TBinding& binding : FBindings)
        binding.Show(shown);
}

std::optional<TNameplate> TNameplateForm::ReadNameplate()
{
    TNameplate nameplate = FBase;
    QString error;
    QWidget* wrong = nullptr;
    // Boxes are read in creation order and the first error stops the loop; boxes after it are not
    // read, and the partly read plate is then dropped.
    for (const TBinding& binding : FBindings) {
        error = binding.Read(nameplate);
        if (!error.isEmpty()) {
            wrong = binding.Box;
            break;
        }
    }
    if (error.isEmpty()) {
        // The whole-plate check runs only when every box read. Its message is matched to the first
        // binding whose label begins it, so an error starting with "Шаг ступеней, %" focuses
        // TapStepEdit. With no match, nothing gets focus.
        error = testobject::CheckNameplate(nameplate);
        for (const TBinding& binding : FBindings)
            if (!error.isEmpty() && !wrong && error.startsWith(binding.Label))
                wrong = binding.Box;
    }
    if (error.isEmpty())
        return nameplate;
    shell::ShowError(error, this);
    if (wrong)
        wrong->setFocus();
    return std::nullopt;
}

// A plate that is in no file yet would be gone at the next start: the form offers to save it.
void TNameplateForm::accept()
{
    const std::optional<TNameplate> nameplate = ReadNameplate();
    if (!nameplate)
        return;
    // A plate with no file counts as unsaved only if it differs from a default plate. A plate with
    // a file counts as unsaved only if it differs from FBase, the plate last shown or saved.
    const bool unsaved = FFileName.isEmpty() ? *nameplate != TNameplate{} : *nameplate != FBase;
    // Declining the offer still accepts the plate; only a cancelled or failed save keeps the
    // dialog open.
    if (unsaved && shell::Confirm(QStringLiteral("Сохранить паспорт трансформатора в файл?"), this) &&
        !Save(*nameplate))
        return;
    // This is the only place FNameplate changes after construction, and only for a plate that
    // passed every check.
    FNameplate = *nameplate;
    QDialog::accept();
}

std::optional<QString> TNameplateForm::Choose(QFileDialog::AcceptMode mode, const QString& title,
                                              const QString& suffix, const QString& filter)
{
    const std::unique_ptr<QFileDialog> dialog = files::NewFileDialog(mode);
    // OpenFile uses this helper; Save builds its own dialog because it presets the folder or the
    // file name first.
    return files::ChooseFile(*dialog, this, FRunner, title, suffix, filter);
}

void TNameplateForm::OpenFile()
{
    const auto fileName =
        Choose(QFileDialog::AcceptOpen, QStringLiteral("Открыть паспорт трансформатора"), NameplateExtension,
               QStringLiteral("Паспорт трансформатора (*.%1 *.txt)").arg(NameplateExtension));
    if (!fileName)
        return;
    QString error;
    // A failed read leaves the boxes, FBase and the file name as they were.
    const std::optional<TNameplate> nameplate = ReadNameplateFile(*fileName, error);
    if (!nameplate) {
        shell::ShowError(error, this);
        return;
    }
    // The plate read from the file replaces every box and FBase, so accepting it unchanged
    // afterwards offers no save.
    ShowNameplate(*nameplate);
    SetFileName(*fileName);
}

void TNameplateForm::SaveFile()
{
    // Save runs only when every box read and passed CheckNameplate, so an invalid plate is never
    // written.
    if (const std::optional<TNameplate> nameplate = ReadNameplate())
        Save(*nameplate);
}

bool TNameplateForm::Save(const TNameplate& nameplate)
{
    const std::unique_ptr<QFileDialog> dialog = files::NewFileDialog(QFileDialog::AcceptSave);
    // Where the plate came from; a new one goes to the program's documents, named by its serial.
    if (!FFileName.isEmpty()) {
        dialog->selectFile(FFileName);
    } else {
        if (!shell::DataDir().isEmpty())
            dialog->setDirectory(shell::DataDir());
        // The serial's file-name part is used only when it is not empty; for example, a part
        // "12345" proposes "12345.tpj".
        if (const QString serial = shell::FileNamePart(nameplate.SerialNumber); !serial.isEmpty())
            dialog->selectFile(serial + QLatin1Char('.') + NameplateExtension);
    }
    const auto fileName = files::ChooseFile(
        *dialog, this, FRunner, QStringLiteral("Сохранить паспорт трансформатора"), NameplateExtension,
        QStringLiteral("Паспорт трансформатора (*.%1)").arg(NameplateExtension));
    if (!fileName)
        return false;
    // After a failed write, FBase and FFileName keep their old values, so accept still counts the
    // plate as unsaved.
    if (!WriteNameplateFile(*fileName, nameplate)) {
        shell::ShowError(files::FileText::WriteError.toString(), this);
        return false;
    }
    // FBase now equals the written plate, so the plate counts as unchanged until the boxes are
    // edited again.
    FBase = nameplate;
    SetFileName(*fileName);
    return true;
}

void TNameplateForm::SetFileName(const QString& fileName)
{
    FFileName = fileName;
    // The label shows native separators, which are backslashes on Windows, while FFileName keeps
    // the path as it was given.
    FileLabel->setText(fileName.isEmpty()
                           ? QStringLiteral("Файл: не сохранён")
                           : QStringLiteral("Файл: %1").arg(QDir::toNativeSeparators(fileName)));
}

} // namespace features::nameplate
