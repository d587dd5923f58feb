/*
 * Builds the row for choosing the resistance data file: a line edit and a "..." tool button, both
 * children of one row widget with no margins, returned together so the form can place the row and
 * read the edit. Clicking the button opens a file-open dialog through files::ChooseFile, parented
 * to the edit's top-level window. The chosen path is written into the edit with native separators;
 * when no file comes back, the text stays as it was.
 */
#include "resistancefilefield.h"

#include "widgets.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace window {

TResistanceFileField NewResistanceFileField(QWidget* parent, const QString& placeholder,
                                            const files::TFileDialogRunner& runner)
{
    TResistanceFileField field;
    field.Row = new QWidget(parent);
    auto* line = new QHBoxLayout(field.Row);
    line->setContentsMargins(0, 0, 0, 0);
    field.Edit = Named(new QLineEdit(field.Row), "ResistanceFileEdit");
    field.Edit->setPlaceholderText(placeholder);
    field.Browse = Named(new QToolButton(field.Row), "ResistanceBrowseButton");
    field.Browse->setText(QStringLiteral("..."));
    // Stretch 1 gives the edit all the spare width, so the button keeps its own size at the right.
    line->addWidget(field.Edit, 1);
    line->addWidget(field.Browse);
    // The runner is the form's own member, so one set after the form was made still counts.
    QObject::connect(field.Browse, &QToolButton::clicked, field.Edit, [edit = field.Edit, &runner] {
        // The dialog lives only for this click: the unique_ptr deletes it when the lambda returns,
        // whichever way ChooseFile ends.
        const std::unique_ptr<QFileDialog> dialog = files::NewFileDialog(QFileDialog::AcceptOpen);
        const auto fileName = files::ChooseFile(*dialog, edit->window(), runner, QStringLiteral("Файл сопротивлений обмоток"),
                                                QStringLiteral("r5"), QStringLiteral("Данные M712R (*.r5)"));
        if (fileName)
            edit->setText(QDir::toNativeSeparators(*fileName));
    });
    return field;
}

} // namespace window
