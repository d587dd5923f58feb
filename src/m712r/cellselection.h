#pragma once

#include <QItemSelectionModel>

#include <functional>

namespace m712r {

// The grid's selection: a cell the window does not allow is never selected nor made current,
// whether by mouse, keys or code, and only the code can leave no cell selected.
class TCellSelection : public QItemSelectionModel
{
    Q_OBJECT

public:
    using TAllowed = std::function<bool(int row, int column)>;

    TCellSelection(QAbstractItemModel* model, TAllowed allowed, QObject* parent = nullptr);

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    using QItemSelectionModel::select;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;

private:
    bool Allowed(const QModelIndex& index) const;

    TAllowed FAllowed;
};

} // namespace m712r
