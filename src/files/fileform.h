#pragma once

#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

class QWidget;

// The file window of both programs: the open, save and export dialogs and the guarded write
// of a data file. It is never shown; only its dialogs appear, modal over the main window.
namespace files {

// What a program plugs into the file window.
struct TFileCommands
{
    QString DataExtension;                                   // "d5" (M712) or "r5" (M712R)
    std::function<bool(const QString& fileName)> LoadData;   // reports its own failure
    std::function<void(const QString& fileName)> SaveData;   // builds the image, calls SaveFile
    std::function<void(const QString& fileName)> SaveReport; // writes the export
};

// Shows a configured dialog modally and returns the path the user chose, or nothing when the
// dialog was cancelled. Tests replace it to choose a path without a screen; the path it returns
// gets the dialog's default suffix like a typed name does.
using TFileDialogRunner = std::function<std::optional<QString>(QFileDialog& dialog)>;

// The real runner: QFileDialog::exec.
std::optional<QString> RunFileDialog(QFileDialog& dialog);

// `fileName` with ".suffix" appended when its last component has no extension.
QString WithDefaultSuffix(const QString& fileName, const QString& suffix);

// A file dialog as both programs show them: any name may be typed, and Qt's own dialog where the
// system's would not let a test or the style reach it.
std::unique_ptr<QFileDialog> NewFileDialog(QFileDialog::AcceptMode mode);

// Shows `dialog` modal over `parent` (if any) with `title`, `suffix` and name filter `filter` and
// returns the path chosen, with the suffix when it has no extension; nothing when cancelled.
// `runner` stands in for the dialog when set.
std::optional<QString> ChooseFile(QFileDialog& dialog, QWidget* parent, const TFileDialogRunner& runner,
                                  const QString& title, const QString& suffix, const QString& filter);

class TFileForm : public QObject
{
    Q_OBJECT

public:
    explicit TFileForm(TFileCommands commands, QObject* parent = nullptr);
    ~TFileForm() override;

    void SetDialogParent(QWidget* parent); // dialogs are modal over the main window
    // An empty runner puts the real dialogs back.
    void SetDialogRunner(TFileDialogRunner runner);

    void OpenDataFile();
    void SaveDataFile();
    void ExportFile();

    // Writes `data`, asking first when the file exists; nothing is written unless the answer is
    // Yes. `data` is not copied: it must stay valid until the call returns. True when written.
    bool SaveFile(const QString& fileName, std::span<const std::uint8_t> data);
    // Writes without asking: the old file is replaced only once the new one is complete.
    // Reports its own failure; true when the file was written.
    bool DoSaveFile(const QString& fileName, std::span<const std::uint8_t> data);

    // The three dialogs, configured once when first needed (building them costs start-up
    // time); each command sets title, default suffix and filter before every show.
    QFileDialog& OpenDialog1();
    QFileDialog& SaveDialog1();
    QFileDialog& SaveDialog2();

private:
    std::optional<QString> Run(QFileDialog& dialog, const QString& title, const QString& suffix);

    TFileCommands FCommands;
    QPointer<QWidget> FDialogParent;
    TFileDialogRunner FRunner;
    std::unique_ptr<QFileDialog> FOpenDialog1;
    std::unique_ptr<QFileDialog> FSaveDialog1;
    std::unique_ptr<QFileDialog> FSaveDialog2;
};

} // namespace files
