#include "menuentry.h"

#include <QAction>
#include <QPainter>

namespace window {

namespace {
constexpr int EntryHeight = 48;
constexpr int TextPadding = 4;
} // namespace

TMenuEntry::TMenuEntry(QAction* action, QWidget* parent) : QAbstractButton(parent), FAction(action)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    FollowAction();
    connect(action, &QAction::changed, this, &TMenuEntry::FollowAction);
    connect(this, &QAbstractButton::clicked, action, &QAction::trigger);
}

void TMenuEntry::FollowAction()
{
    setText(FAction->text());
    setEnabled(FAction->isEnabled());
}

QSize TMenuEntry::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()), EntryHeight};
}

void TMenuEntry::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor background = Qt::white;
    if (isDown())
        background = QColor(0xD0, 0xD0, 0xD0);
    else if (underMouse() && isEnabled())
        background = QColor(0xEE, 0xEE, 0xEE);
    painter.fillRect(rect(), background);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(rect().adjusted(TextPadding, 0, -TextPadding, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
}

} // namespace window
