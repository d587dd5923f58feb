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

// The length two half-open ranges share, in 64 bits: a saved coordinate near the limits of int
// must not wrap an edge round to the other side of the screen.
qint64 Overlap(qint64 from, qint64 length, qint64 otherFrom, qint64 otherLength)
{
    return std::max<qint64>(0, std::min(from + length, otherFrom + otherLength) - std::max(from, otherFrom));
}

// Whether enough of the top edge of a window of `width` at (left, top) lies on one screen.
bool Reachable(qint64 left, qint64 top, int width)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return true;
    const qint64 needed = std::min(GrabStripWidth, width);
    for (const QScreen* screen : screens) {
        const QRect area = screen->availableGeometry();
        if (Overlap(left, width, area.x(), area.width()) >= needed &&
            Overlap(top, GrabStripHeight, area.y(), area.height()) > 0)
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

    // Checked before the window is moved: a position saved on a screen that is gone would leave
    // the window out of reach, and one near the limits of int would overflow its rectangle.
    const int left = settings.ReadInteger(section, u"Left", form.x());
    const int top = settings.ReadInteger(section, u"Top", form.y());
    if (Reachable(left, top, form.width()))
        form.move(left, top);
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
