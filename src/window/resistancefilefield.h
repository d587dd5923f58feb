#pragma once

#include "files/fileform.h"

class QLineEdit;
class QToolButton;
class QWidget;

namespace window {

// The resistance meter's data file of this transformer, as both forms take it: a box for its path
// and "..." that picks one through the file dialog (or `runner`, when the form has one set).
struct TResistanceFileField
{
    QWidget* Row = nullptr;
    QLineEdit* Edit = nullptr;
    QToolButton* Browse = nullptr;
};

TResistanceFileField NewResistanceFileField(QWidget* parent, const QString& placeholder,
                                            const files::TFileDialogRunner& runner);

} // namespace window
