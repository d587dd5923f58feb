/*
 * Filters the grid's selection requests through a cell test given at construction, and passes on
 * to the base model only the requests it accepts.
 */
#include "cellselection.h"

#include <algorithm>

namespace m712r {

TCellSelection::TCellSelection(QAbstractItemModel* model, TAllowed allowed, QObject* parent)
    : QItemSelectionModel(model, parent), FAllowed(std::move(allowed))
{
}

bool TCellSelection::Allowed(const QModelIndex& index) const
{
    return index.isValid() && FAllowed(index.row(), index.column());
}

void TCellSelection::setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    // A refused cell is ignored silently, so the current cell stays where it was.
    if (Allowed(index))
        QItemSelectionModel::setCurrentIndex(index, command);
}

void TCellSelection::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    // Ctrl+click would deselect the one cell selected; only the code's clearSelection() may.
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return;
    const QModelIndexList cells = selection.indexes();
    // An empty selection passes only with a plain Clear, which is how the code clears; any other
    // empty request is dropped.
    if (cells.isEmpty() && command != QItemSelectionModel::Clear)
        return;
    const auto allowed = [this](const QModelIndex& index) { return Allowed(index); };
    // One refused cell rejects the whole request, not just that cell.
    if (!std::all_of(cells.begin(), cells.end(), allowed))
        return;
    QItemSelectionModel::select(selection, command);
}

} // namespace m712r
