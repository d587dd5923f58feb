#pragma once

// The dialogs answered without a screen.
#include "shell/dialogs.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace testing {

// Answers every dialog: confirmations with Answer, messages with OK, a password question with
// Password (none: cancelled). Keeps the text of each in
// Texts and, marked by kind, in Shown ("question: ...", "error: ...", "other: ..."); runs OnShow
// while the dialog would be up.
struct TDialogFake
{
    explicit TDialogFake(shell::TDialogAnswer answer = shell::TDialogAnswer::No) : Answer(answer) {}

    QStringList Texts;
    QStringList Shown;
    shell::TDialogAnswer Answer;
    std::optional<QString> Password;
    std::function<void(const shell::TDialogQuestion&)> OnShow;
    shell::ScopedDialogRunner Runner{[this](const shell::TDialogQuestion& question) {
        const bool confirm = question.Kind == shell::TDialogKind::Confirmation;
        const bool error = question.Kind == shell::TDialogKind::Error;
        Texts << question.Text;
        Shown << (confirm ? QStringLiteral("question: ") : error ? QStringLiteral("error: ") : QStringLiteral("other: ")) +
                     question.Text;
        if (OnShow)
            OnShow(question);
        if (question.Kind == shell::TDialogKind::Password) {
            if (!Password)
                return shell::TDialogAnswer::No;
            if (question.Typed)
                *question.Typed = *Password;
            return shell::TDialogAnswer::Ok;
        }
        return confirm ? Answer : shell::TDialogAnswer::Ok;
    }};
};

} // namespace testing
