/*
 * Builds the fetch dialog's three radio choices, two of them with edits, and turns the checked one
 * into a server sync request. Typing into an edit checks its choice, so the request follows the
 * field the user last typed in. OK runs Problem on that request and keeps the dialog open, with an
 * error shown, while the chosen scope is empty.
 */
#include "fetchdialog.h"

#include "texts.h"

#include "shell/dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

namespace features::archive {

namespace {

QLineEdit* NewEdit(QWidget* parent, const char* name, QRadioButton* choice)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 32); // a few serial numbers in view
    // Typing into a field means its choice.
    QObject::connect(edit, &QLineEdit::textEdited, choice, [choice] { choice->setChecked(true); });
    return edit;
}

QRadioButton* NewChoice(QWidget* parent, const char* name, const QString& text)
{
    auto* choice = new QRadioButton(text, parent);
    choice->setObjectName(QLatin1String(name));
    return choice;
}

} // namespace

TFetchDialog::TFetchDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FetchDialog"));
    setWindowTitle(text::FetchCaption);
    SerialsChoice = NewChoice(this, "SerialsChoice", text::FetchSerials);
    // Serials is the default; the buttons share a parent and so exclude each other under Qt's
    // auto-exclusive rule.
    SerialsChoice->setChecked(true);
    SerialsEdit = NewEdit(this, "SerialsEdit", SerialsChoice);
    PlaceChoice = NewChoice(this, "PlaceChoice", text::FetchPlace);
    PlaceEdit = NewEdit(this, "PlaceEdit", PlaceChoice);
    AllChoice = NewChoice(this, "AllChoice", text::FetchAll);

    auto* form = new QFormLayout(this);
    form->addRow(SerialsChoice, SerialsEdit);
    form->addRow(PlaceChoice, PlaceEdit);
    form->addRow(AllChoice);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(text::FetchButton);
    buttons->button(QDialogButtonBox::Cancel)->setText(shell::DialogText::CancelButton.toString());
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Problem builds the request anew from the widgets, the same one Request gives the caller
        // after accept.
        if (const QString problem = Problem(); !problem.isEmpty())
            return shell::ShowError(problem, this);
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

server::TSyncRequest TFetchDialog::Request() const
{
    server::TSyncRequest request;
    if (SerialsChoice->isChecked()) {
        // Commas, semicolons and any whitespace split the serials, and SkipEmptyParts drops the
        // empty pieces from doubled or trailing separators: "A1, B2;;C3 " gives A1, B2 and C3.
        static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
        request.Scope = server::TScope::Serials;
        request.Serials = SerialsEdit->text().split(separators, Qt::SkipEmptyParts);
    } else if (PlaceChoice->isChecked()) {
        request.Scope = server::TScope::Place;
        // Only the place is trimmed; serials need no trimming because whitespace already separates
        // them.
        request.Place = PlaceEdit->text().trimmed();
    } else {
        // All is also the result when no choice is checked.
        request.Scope = server::TScope::All;
    }
    return request;
}

QString TFetchDialog::Problem() const
{
    const server::TSyncRequest request = Request();
    // Serials text made only of separators splits into an empty list, so it counts as none.
    if (request.Scope == server::TScope::Serials && request.Serials.isEmpty())
        return text::NoSerials;
    if (request.Scope == server::TScope::Place && request.Place.isEmpty())
        return text::NoPlace;
    return {};
}

} // namespace features::archive
