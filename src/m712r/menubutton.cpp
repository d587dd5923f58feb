/*
 * A flat push button that stands for a QAction: it copies the action's text and enabled state
 * whenever the action changes, triggers the action when clicked, and paints its own text.
 */
#include "menubutton.h"

#include <QAction>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace m712r {

namespace {
constexpr int TextInset = 4;
} // namespace

TMenuButton::TMenuButton(QAction* action, QWidget* parent) : QPushButton(parent), FAction(action)
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    const auto follow = [this] {
        setText(FAction->text());
        setEnabled(FAction->isEnabled());
    };
    // follow runs once here, because changed only covers later edits.
    follow();
    connect(action, &QAction::changed, this, follow);
    connect(this, &QPushButton::clicked, action, &QAction::trigger);
}

void TMenuButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws the button without its text, so the text can be drawn inset by 4 on each
    // side, left-aligned and wrapped.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.drawItemText(rect().adjusted(TextInset, 0, -TextInset, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, palette(), isEnabled(), text(),
                         QPalette::ButtonText);
}

} // namespace m712r
