/*
 * Small builders for widgets both windows share: named labels that always show plain text, tool
 * buttons driven by an action, a pixel-size font setter and the title bar. CreateTitleRow gives
 * `bar` a fixed height and fills it with `rect` through a margin-free column. On `rect` it lays a
 * square menu button as tall as the bar, a title label that takes the spare width and a
 * right-aligned about label. It returns the three widgets so the caller can connect and fill them.
 */
#include "widgets.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace window {

QLabel* NewLabel(QWidget* parent, const char* name, Qt::Alignment alignment)
{
    auto* label = Named(new QLabel(parent), name);
    label->setAlignment(alignment);
    // Labels show what the instrument sends and file names too: never as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QToolButton* NewActionButton(QWidget* parent, const char* name, QAction* action)
{
    auto* button = Named(new QToolButton(parent), name);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void SetFontPixels(QWidget* widget, int pixels)
{
    // The widget's own font is copied, so its family and weight stay and only the size changes.
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
}

TTitleRow CreateTitleRow(QWidget* bar, QWidget* rect, int height, int rightMargin, const QIcon& drawerIcon)
{
    bar->setFixedHeight(height);
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(rect);
    auto* row = new QHBoxLayout(rect);
    // Only the right margin is set, so the menu button sits flush against the left edge.
    row->setContentsMargins(0, 0, rightMargin, 0);
    row->setSpacing(0);
    TTitleRow title;
    title.MenuButton = Named(new QToolButton(rect), "MenuButton");
    // The button is a square with the bar's height as its side: with a height of 40 it is 40 × 40.
    title.MenuButton->setFixedSize(height, height);
    title.MenuButton->setIcon(drawerIcon);
    title.MenuButton->setIconSize({24, 24});
    title.MenuButton->setAutoRaise(true);
    title.MenuButton->setFocusPolicy(Qt::NoFocus);
    title.TitleLabel = NewLabel(rect, "TitleLabel");
    SetFontPixels(title.TitleLabel, 14);
    // However long the instrument's name and version, they never widen the window.
    title.TitleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title.AboutLabel = NewLabel(rect, "AboutLabel", Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(title.MenuButton);
    // Stretch 1 hands the title all the leftover width, which pushes the about label to the right
    // edge.
    row->addWidget(title.TitleLabel, 1);
    row->addWidget(title.AboutLabel);
    return title;
}

} // namespace window
