#pragma once

#include "files/fileform.h"
#include "testobject/nameplate.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace features::nameplate {

// The form that enters, opens and saves the nameplate of the transformer under test, with the
// settings its results are judged by. Every box may stay empty when the value is not known; the
// tolerances alone must be given. Nothing is taken over unless the whole form reads sound.
class TNameplateForm : public QDialog
{
    Q_OBJECT

public:
    // `resistanceFile`: the form offers the resistance meter's data file, which only the test
    // set's program reads; otherwise the plate keeps the one it has.
    TNameplateForm(const testobject::TNameplate& nameplate, const QString& fileName, bool resistanceFile,
                   QWidget* parent = nullptr);

    // Tests choose the files without a screen; empty puts the real dialogs back.
    void SetFileDialogRunner(files::TFileDialogRunner runner) { FRunner = std::move(runner); }

    // The plate as the boxes hold it; when a box is wrong, shows why, puts the cursor there and
    // gives nothing.
    std::optional<testobject::TNameplate> ReadNameplate();
    void ShowNameplate(const testobject::TNameplate& nameplate);

    // The plate taken over by OK, and the file last opened or saved here.
    const testobject::TNameplate& Nameplate() const { return FNameplate; }
    const QString& FileName() const { return FFileName; }

    void OpenFile();
    void SaveFile();
    // Takes the plate when it reads sound, offering first to save one that is in no file.
    void accept() override;

    QLabel* FileLabel = nullptr;
    QLineEdit* ResistanceFileEdit = nullptr;
    QToolButton* ResistanceBrowseButton = nullptr;
    QPushButton* OpenButton = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    // One box of the form: how it shows a plate and how it reads into one (an error text, or
    // nothing). `Show` only reads the plate.
    struct TBinding
    {
        QWidget* Box;
        QString Label;
        std::function<void(testobject::TNameplate&)> Show;
        std::function<QString(testobject::TNameplate&)> Read;
    };

    void CreatePlateSections();
    void CreateJudgementSections(bool resistanceFile);
    QHBoxLayout* CreateButtons();

    // The rows of the form, each bound to the plate.
    void AddSection(const QString& title);
    void AddText(const char* name, const QString& label, QString testobject::TNameplate::*member);
    void AddNumber(const char* name, const QString& label,
                   std::optional<double> testobject::TNameplate::*member);
    // A whole number; `access` leads to it inside the plate.
    void AddCount(const char* name, const QString& label,
                  std::optional<int>& (*access)(testobject::TNameplate&), const QString& placeholder);
    // A percentage that must be given: a judgement tolerance or a comparison limit.
    void AddTolerance(const char* name, const QString& label, std::function<double&(testobject::TNameplate&)> field);
    void AddGroupBox();
    void AddMaterial(const char* name, const QString& label,
                     std::optional<testobject::TMaterial> testobject::TNameplate::*member);
    void AddSide(const char* name, const QString& label,
                 testobject::TSide testobject::TJudgementSettings::*member);
    void AddResistanceFile();
    QLineEdit* NewEdit(const char* name, const QString& label);

    std::optional<QString> Choose(QFileDialog::AcceptMode mode, const QString& title, const QString& suffix,
                                  const QString& filter);
    void SetFileName(const QString& fileName);
    // Asks where and writes; false when cancelled or the file could not be written.
    bool Save(const testobject::TNameplate& nameplate);

    QFormLayout* FFields = nullptr;
    std::vector<TBinding> FBindings;
    // The plate last shown: what the boxes do not hold comes from it.
    testobject::TNameplate FBase;
    testobject::TNameplate FNameplate;
    QString FFileName;
    files::TFileDialogRunner FRunner;
};

} // namespace features::nameplate
