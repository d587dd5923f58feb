#include "placement.h"

#include "inifile.h"
#include "shellvalues.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace shell {
namespace {

// How much of the window's top edge must lie on a screen for the user to reach it and drag it.
constexpr int GrabStripHeight = 24;
constexpr int GrabStripWidth = 48;

QString SectionOf(const QWidget& form)
{
    return form.objectName();
}

// The largest available width (or height) over all screens; 0 when there is no screen.
int LargestAvailable(Qt::Orientation orientation)
{
    int largest = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        largest = std::max(largest, orientation == Qt::Horizontal ? area.width() : area.height());
    }
    return largest;
}

bool UsableSize(int size, int minimum, Qt::Orientation orientation)
{
    const int largest = LargestAvailable(orientation);
    return size >= std::max(MinimumPlacementSize, minimum) && (largest == 0 || size <= largest);
}

bool Reachable(const QWidget& form)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return true;
    const QRect strip(form.pos(), QSize(form.width(), GrabStripHeight));
    const int needed = std::min(GrabStripWidth, form.width());
    for (const QScreen* screen : screens) {
        const QRect shared = strip & screen->availableGeometry();
        if (shared.width() >= needed && shared.height() > 0)
            return true;
    }
    return false;
}

} // namespace

void LoadFormPlacement(QWidget& form, const TIniFile& settings)
{
    const QString section = SectionOf(form);
    const int width = settings.ReadInteger(section, u"Width", form.width());
    if (UsableSize(width, form.minimumWidth(), Qt::Horizontal))
        form.resize(width, form.height());
    const int height = settings.ReadInteger(section, u"Height", form.height());
    if (UsableSize(height, form.minimumHeight(), Qt::Vertical))
        form.resize(form.width(), height);

    const QPoint designed = form.pos();
    form.move(settings.ReadInteger(section, u"Left", form.x()), form.y());
    form.move(form.x(), settings.ReadInteger(section, u"Top", form.y()));
    // A position saved on a screen that is gone would leave the window out of reach.
    if (!Reachable(form))
        form.move(designed);
}

void SaveFormPlacement(const QWidget& form, TIniFile& settings)
{
    const QString section = SectionOf(form);
    settings.WriteInteger(section, u"Left", form.x());
    settings.WriteInteger(section, u"Top", form.y());
    settings.WriteInteger(section, u"Width", form.width());
    settings.WriteInteger(section, u"Height", form.height());
}

void LoadFormPlacement(QWidget& form)
{
    if (const TIniFile* settings = Settings())
        LoadFormPlacement(form, *settings);
}

void SaveFormPlacement(const QWidget& form)
{
    if (TIniFile* settings = Settings())
        SaveFormPlacement(form, *settings);
}

} // namespace shell
