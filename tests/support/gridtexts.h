#pragma once

// What a grid or a widget shows, read back in the terms the tests compare.
#include <QStringList>
#include <QTableWidget>

namespace testing {

inline QStringList Row(const QTableWidget* grid, int row)
{
    QStringList texts;
    for (int c = 0; c < grid->columnCount(); ++c)
        texts << grid->item(row, c)->text();
    return texts;
}

inline QStringList Column(const QTableWidget* grid, int column)
{
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << grid->item(r, column)->text();
    return texts;
}

inline int RightEdge(const QWidget* widget)
{
    return widget->x() + widget->width();
}

} // namespace testing
