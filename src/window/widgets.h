#pragma once

#include <QIcon>
#include <QLabel>

class QAction;
class QToolButton;

namespace window {

// Widgets carry the names the tests and the style sheet find them by.
template <class T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* NewLabel(QWidget* parent, const char* name, Qt::Alignment alignment = Qt::AlignCenter);
// A button that shows `action`'s caption, follows its enabled state and never takes the keyboard.
QToolButton* NewActionButton(QWidget* parent, const char* name, QAction* action);
void SetFontPixels(QWidget* widget, int pixels);

struct TTitleRow
{
    QToolButton* MenuButton = nullptr;
    QLabel* TitleLabel = nullptr;
    QLabel* AboutLabel = nullptr;
};

// The title bar `bar` of `height`, filled by `rect`, on which lie the drawer button, the title and,
// `rightMargin` off the right edge, the version.
TTitleRow CreateTitleRow(QWidget* bar, QWidget* rect, int height, int rightMargin, const QIcon& drawerIcon);

} // namespace window
