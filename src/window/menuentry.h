#pragma once

#include <QAbstractButton>

class QAction;

namespace window {

// An entry of the side menu: shows its action's caption left-aligned and wrapped, follows the
// action's enabled state and triggers it when clicked.
class TMenuEntry : public QAbstractButton
{
    Q_OBJECT

public:
    TMenuEntry(QAction* action, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void FollowAction();

    QAction* FAction;
};

} // namespace window
