#pragma once

// The texts a window's grid shows.
#include <QStringList>

class QTableWidget;

namespace shots {

// Row by row, titles included.
QStringList CellTexts(const QTableWidget* grid);
// A line per row, the cells apart by tabs: for comparing with the transformer's true values.
QString GridText(const QTableWidget* grid);

} // namespace shots
