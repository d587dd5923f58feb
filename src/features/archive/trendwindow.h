#pragma once

#include "trendplot/series.h"

#include <QDialog>
#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;

namespace features::archive {

// One series' plot, drawn by the same painter a page would use.
class TTrendPlot : public QWidget
{
    Q_OBJECT

public:
    explicit TTrendPlot(QWidget* parent = nullptr);
    void SetSeries(const trendplot::TSeries* series);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const trendplot::TSeries* FSeries = nullptr;
};

// A transformer's trend: the items its tests gave, one chosen at a time, and its plot over the test
// dates. Escape closes it.
class TTrendWindow : public QDialog
{
    Q_OBJECT

public:
    TTrendWindow(const QString& caption, std::vector<trendplot::TSeries> series, QWidget* parent = nullptr);

    QComboBox* ItemBox = nullptr;
    TTrendPlot* Plot = nullptr;
    QLabel* EmptyLabel = nullptr;

    const std::vector<trendplot::TSeries>& Series() const { return FSeries; }

private:
    std::vector<trendplot::TSeries> FSeries;
};

} // namespace features::archive
