/*
 * Routes every dialog through one replaceable runner, which starts as RunMessageBox. Confirm,
 * ShowError, ShowWarning, ShowInformation and AskPassword each build a question with its kind and
 * caption and hand it to the current runner. RunMessageBox shows an input box for a password, an
 * OK box for a notice and a Yes/No box for a confirmation. SetDialogRunner swaps the runner and
 * returns the old one, which ScopedDialogRunner puts back when it goes.
 */
#include "dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace shell {
namespace {

TDialogRunner& CurrentRunner()
{
    // A function-local static is made on first use, so a call from another file's static setup
    // still finds a runner.
    static TDialogRunner runner = &RunMessageBox;
    return runner;
}

QMessageBox::Icon IconOf(TDialogKind kind)
{
    switch (kind) {
    case TDialogKind::Confirmation:
        return QMessageBox::Question;
    case TDialogKind::Error:
        return QMessageBox::Critical;
    case TDialogKind::Warning:
        return QMessageBox::Warning;
    case TDialogKind::Information:
    case TDialogKind::Password:
        return QMessageBox::Information;
    }
    // Reached only by a value outside the listed kinds.
    return QMessageBox::NoIcon;
}

TDialogAnswer Ask(TDialogKind kind, QStringView caption, const QString& text, QWidget* parent)
{
    return CurrentRunner()({kind, caption.toString(), text, parent});
}

} // namespace

TDialogAnswer RunMessageBox(const TDialogQuestion& question)
{
    QWidget* parent = question.Parent != nullptr ? question.Parent : QApplication::activeWindow();
    if (question.Kind == TDialogKind::Password) {
        bool ok = false;
        const QString typed =
            QInputDialog::getText(parent, question.Caption, question.Text, QLineEdit::Password, {}, &ok);
        // A cancelled dialog or a null Typed leaves the caller's string untouched.
        if (ok && question.Typed)
            *question.Typed = typed;
        return ok ? TDialogAnswer::Ok : TDialogAnswer::No;
    }
    QMessageBox box(IconOf(question.Kind), question.Caption, question.Text, QMessageBox::NoButton, parent);
    // Texts such as file paths or the instrument's name are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    if (question.Kind != TDialogKind::Confirmation) {
        box.addButton(QMessageBox::Ok)->setText(DialogText::OkButton.toString());
        box.exec();
        return TDialogAnswer::Ok;
    }
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    yes->setText(DialogText::YesButton.toString());
    QPushButton* no = box.addButton(QMessageBox::No);
    no->setText(DialogText::NoButton.toString());
    // Enter and Escape both choose No, so only a click on Yes answers Yes.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes ? TDialogAnswer::Yes : TDialogAnswer::No;
}

TDialogRunner SetDialogRunner(TDialogRunner runner)
{
    TDialogRunner previous = std::move(CurrentRunner());
    // An empty runner falls back to RunMessageBox, so the current runner is never empty when
    // called.
    CurrentRunner() = runner ? std::move(runner) : TDialogRunner(&RunMessageBox);
    return previous;
}

bool Confirm(const QString& question, QWidget* parent)
{
    return Ask(TDialogKind::Confirmation, DialogText::ConfirmationCaption, question, parent) ==
           TDialogAnswer::Yes;
}

void ShowError(const QString& text, QWidget* parent)
{
    Ask(TDialogKind::Error, DialogText::ErrorCaption, text, parent);
}

void ShowWarning(const QString& text, QWidget* parent)
{
    Ask(TDialogKind::Warning, DialogText::WarningCaption, text, parent);
}

void ShowInformation(const QString& text, QWidget* parent)
{
    Ask(TDialogKind::Information, DialogText::InformationCaption, text, parent);
}

std::optional<QString> AskPassword(const QString& text, QWidget* parent)
{
    QString typed;
    // The runner writes into the local typed only when it answers Ok.
    const TDialogQuestion question{TDialogKind::Password, DialogText::PasswordCaption.toString(), text, parent, &typed};
    if (CurrentRunner()(question) != TDialogAnswer::Ok)
        return std::nullopt;
    return typed;
}

} // namespace shell
