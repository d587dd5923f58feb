#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

class QWidget;

namespace shell {

// Captions and button texts of every message dialog of both programs.
namespace DialogText {
inline constexpr QStringView WarningCaption = u"Warning";
inline constexpr QStringView ErrorCaption = u"Ошибка";
inline constexpr QStringView InformationCaption = u"Information";
inline constexpr QStringView PasswordCaption = u"Пароль";
inline constexpr QStringView ConfirmationCaption = u"Подтверждение";
inline constexpr QStringView YesButton = u"Да";
inline constexpr QStringView NoButton = u"Нет";
inline constexpr QStringView OkButton = u"OK";
inline constexpr QStringView CancelButton = u"Отменить";
} // namespace DialogText

enum class TDialogKind { Confirmation, Error, Warning, Information, Password };
enum class TDialogAnswer { Yes, No, Ok };

struct TDialogQuestion
{
    TDialogKind Kind;
    QString Caption;
    QString Text;
    QWidget* Parent;
    // A password question: what the user typed goes here when the answer is Ok.
    QString* Typed = nullptr;
};

// Shows one modal dialog and returns the answer. A confirmation has Yes and No with No the
// default, and any way of closing it other than Yes answers No; a password question answers Ok
// with the text typed, No when cancelled; the others have OK alone.
using TDialogRunner = std::function<TDialogAnswer(const TDialogQuestion&)>;

// The message box the programs show.
TDialogAnswer RunMessageBox(const TDialogQuestion& question);

// Replaces the runner (GUI tests answer the dialogs); an empty runner puts the message box back.
// Returns the runner that was in use.
TDialogRunner SetDialogRunner(TDialogRunner runner);

class ScopedDialogRunner
{
public:
    explicit ScopedDialogRunner(TDialogRunner runner) : FPrevious(SetDialogRunner(std::move(runner))) {}
    ~ScopedDialogRunner() { SetDialogRunner(std::move(FPrevious)); }
    ScopedDialogRunner(const ScopedDialogRunner&) = delete;
    ScopedDialogRunner& operator=(const ScopedDialogRunner&) = delete;

private:
    TDialogRunner FPrevious;
};

// True only when the user answered Yes.
bool Confirm(const QString& question, QWidget* parent = nullptr);
void ShowError(const QString& text, QWidget* parent = nullptr);
void ShowWarning(const QString& text, QWidget* parent = nullptr);
void ShowInformation(const QString& text, QWidget* parent = nullptr);
// A password typed for one use; none when the user cancelled. Nothing of ours keeps it.
std::optional<QString> AskPassword(const QString& text, QWidget* parent = nullptr);

} // namespace shell
