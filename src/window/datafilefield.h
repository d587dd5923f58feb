#pragma once

#include "files/fileform.h"

class QLineEdit;
class QToolButton;
class QWidget;

namespace window {

// The instrument whose data file a field takes.
enum class TDataFileKind { TestSet, Meter };

// One instrument's data file of this transformer, as the forms take it: a box for its path and
// "..." that picks one through the file dialog (or `runner`, when the form has one set).
struct TDataFileField
{
    QWidget* Row = nullptr;
    QLineEdit* Edit = nullptr;
    QToolButton* Browse = nullptr;
};

TDataFileField NewDataFileField(QWidget* parent, TDataFileKind kind, const QString& placeholder,
                                const files::TFileDialogRunner& runner);

} // namespace window
