/*
 * Paints a side-menu entry as a flat button that mirrors a QAction. The constructor copies the
 * action's text and enabled state and copies them again on every change of the action, and a click
 * triggers the action. Painting fills a shade for pressed or hovered, then draws the caption
 * wrapped, or, when a note is set, the caption elided above and the note smaller below.
 */
#include "menuentry.h"

#include <QAction>
#include <QFontInfo>
#include <QPainter>

#include <algorithm>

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

void TMenuEntry::SetNote(const QString& note)
{
    if (note == FNote)
        return;
    FNote = note;
    update();
}

QSize TMenuEntry::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()), EntryHeight};
}

void TMenuEntry::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor background = Qt::white;
    // The pressed shade wins over hover, and a disabled entry shows no hover shade.
    if (isDown())
        background = QColor(0xD0, 0xD0, 0xD0);
    else if (underMouse() && isEnabled())
        background = QColor(0xEE, 0xEE, 0xEE);
    painter.fillRect(rect(), background);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const QRect area = rect().adjusted(TextPadding, 0, -TextPadding, 0);
    if (FNote.isEmpty()) {
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
        return;
    }
    // The caption takes the upper three fifths; e.g. a height of 48 loses 96/5 = 19, so top is 29
    // high and the note's rect starts at 31.
    const QRect top = area.adjusted(0, 0, 0, -area.height() * 2 / 5);
    painter.drawText(top, Qt::AlignLeft | Qt::AlignBottom,
                     fontMetrics().elidedText(text(), Qt::ElideRight, top.width()));
    QFont small = font();
    // Four fifths of the caption's pixel size, never below 8; e.g. 15 becomes 12.
    small.setPixelSize(std::max(8, QFontInfo(font()).pixelSize() * 4 / 5));
    painter.setFont(small);
    painter.setPen(QColor(0x70, 0x70, 0x70));
    const QRect bottom = area.adjusted(0, top.height() + 2, 0, 0);
    // The caption's indent, so the note lines up under its words.
    const int indent =
        fontMetrics().horizontalAdvance(text()) - fontMetrics().horizontalAdvance(text().trimmed());
    painter.drawText(bottom.adjusted(indent, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                     QFontMetrics(small).elidedText(FNote, Qt::ElideMiddle, bottom.width() - indent));
}

} // namespace window
