/*
 * Reads a QTableWidget's cell texts row by row, title cells included, either as one flat list or
 * as tab-separated lines. A cell with no item counts as an empty string, so every row yields every
 * column.
 */
#include "grids.h"

#include <QTableWidget>

namespace shots {

namespace {

QStringList RowTexts(const QTableWidget* grid, int row)
{
    QStringList texts;
    for (int column = 0; column < grid->columnCount(); ++column) {
        const QTableWidgetItem* item = grid->item(row, column);
        texts << (item ? item->text() : QString());
    }
    return texts;
}

} // namespace

QStringList CellTexts(const QTableWidget* grid)
{
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts << RowTexts(grid, row);
    return texts;
}

QString GridText(const QTableWidget* grid)
{
    QString text;
    for (int row = 0; row < grid->rowCount(); ++row)
        text += RowTexts(grid, row).join(QLatin1Char('\t')) + QLatin1Char('\n');
    return text;
}

} // namespace shots
