#pragma once

#include <QPushButton>

class QAction;

namespace m712r {

// A side-menu entry: the style's flat button with its action's caption at the left, wrapped when
// long; follows the action's caption and enabled state and triggers it when clicked.
class TMenuButton : public QPushButton
{
    Q_OBJECT

public:
    TMenuButton(QAction* action, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QAction* FAction;
};

} // namespace m712r
