#pragma once

#include <QAbstractButton>

class QAction;

namespace window {

// An entry of the side menu: shows its action's caption left-aligned and wrapped, follows the
// action's enabled state and triggers it when clicked. A note, when there is one, shows in a
// smaller grey line under the caption.
class TMenuEntry : public QAbstractButton
{
    Q_OBJECT

public:
    TMenuEntry(QAction* action, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    QAction* Action() const { return FAction; }
    void SetNote(const QString& note);
    const QString& Note() const { return FNote; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void FollowAction();

    QAction* FAction;
    QString FNote;
};

} // namespace window
