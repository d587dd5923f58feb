#pragma once

#include "server/sync.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QRadioButton;

namespace features::archive {

// What to fetch from the server that the laptop may not hold: transformers by serial number (one
// or several), those tested at a place (a substation, a region: part of the place's text, in any
// case), or all of them.
class TFetchDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TFetchDialog(QWidget* parent = nullptr);

    // The chosen set as a request's scope.
    server::TSyncRequest Request() const;
    // Why the choice cannot be fetched; empty when it can.
    QString Problem() const;

    QRadioButton* SerialsChoice = nullptr;
    QLineEdit* SerialsEdit = nullptr; // separated by commas or spaces
    QRadioButton* PlaceChoice = nullptr;
    QLineEdit* PlaceEdit = nullptr;
    QRadioButton* AllChoice = nullptr;
};

// Runs the dialog modally; true when the user chose "OK". GUI tests replace it to fill the dialog.
using TFetchDialogRunner = std::function<bool(TFetchDialog& dialog)>;

} // namespace features::archive
