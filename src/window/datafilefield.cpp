/*
 * Builds the row through which a form names one instrument's data file: a line edit and a "..."
 * button side by side. The kind picks the widgets' object names and the dialog's title, suffix and
 * filter. Each click opens a new file dialog starting at StartFolder and, when a file is chosen,
 * writes its path into the box with native separators.
 */
#include "datafilefield.h"

#include "shell/folders.h"
#include "shell/shellvalues.h"
#include "widgets.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace window {

namespace {

struct TKindTexts
{
    const char* EditName;
    const char* BrowseName;
    QString DialogTitle;
    QString Suffix;
    QString Filter;
};

TKindTexts KindTexts(TDataFileKind kind)
{
    // Only TestSet gets the d5 texts; any other kind, here Meter, gets the r5 ones.
    if (kind == TDataFileKind::TestSet)
        return {"TestSetFileEdit", "TestSetBrowseButton", QStringLiteral("Файл данных M712"), QStringLiteral("d5"),
                QStringLiteral("Данные M712 (*.d5)")};
    return {"ResistanceFileEdit", "ResistanceBrowseButton", QStringLiteral("Файл сопротивлений обмоток"),
            QStringLiteral("r5"), QStringLiteral("Данные M712R (*.r5)")};
}

// Where the file is looked for first: beside the file already named, else where the other program
// keeps its data files, else where this one does.
QString StartFolder(const QString& named, TDataFileKind kind)
{
    // The typed path is put into forward slashes before QFileInfo reads it. Only its folder must
    // exist, not the file.
    const QFileInfo file(QDir::fromNativeSeparators(named.trimmed()));
    if (!named.trimmed().isEmpty() && file.absoluteDir().exists())
        return file.absolutePath();
    const QString other =
        shell::ProductFolders(kind == TDataFileKind::TestSet ? QStringLiteral("M712") : QStringLiteral("M712R")).Data;
    // Falls back to this program's data folder when the other program has no data folder or it is
    // missing.
    return !other.isEmpty() && QDir(other).exists() ? other : shell::DataDir();
}

} // namespace

TDataFileField NewDataFileField(QWidget* parent, TDataFileKind kind, const QString& placeholder,
                                const files::TFileDialogRunner& runner)
{
    const TKindTexts texts = KindTexts(kind);
    TDataFileField field;
    field.Row = new QWidget(parent);
    auto* line = new QHBoxLayout(field.Row);
    line->setContentsMargins(0, 0, 0, 0);
    field.Edit = Named(new QLineEdit(field.Row), texts.EditName);
    field.Edit->setPlaceholderText(placeholder);
    field.Browse = Named(new QToolButton(field.Row), texts.BrowseName);
    field.Browse->setText(QStringLiteral("..."));
    line->addWidget(field.Edit, 1);
    line->addWidget(field.Browse);
    // The runner is the form's own member, so one set after the form was made still counts.
    QObject::connect(field.Browse, &QToolButton::clicked, field.Edit, [edit = field.Edit, &runner, texts, kind] {
        // A new dialog for each click, destroyed when the handler returns.
        const std::unique_ptr<QFileDialog> dialog = files::NewFileDialog(QFileDialog::AcceptOpen);
        if (const QString folder = StartFolder(edit->text(), kind); !folder.isEmpty())
            dialog->setDirectory(folder);
        const auto fileName = files::ChooseFile(*dialog, edit->window(), runner, texts.DialogTitle, texts.Suffix,
                                                texts.Filter);
        // When no file is chosen, the box keeps its text.
        if (fileName)
            edit->setText(QDir::toNativeSeparators(*fileName));
    });
    return field;
}

} // namespace window
