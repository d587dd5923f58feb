/*
 * Lays out a panel of labels with a thin separator in each gap. The constructor makes the cells
 * and one separator fewer than cells; resizeEvent splits the width and converts it to whole pixels
 * through PixelSpans.
 */
#include "inforow.h"

#include "look.h"
#include "pixelspans.h"
#include "widgets.h"

#include <QLabel>

namespace window {

namespace {
constexpr int SeparatorInset = 6;
} // namespace

TInfoRow::TInfoRow(QWidget* parent, int cells) : TRectangle(parent)
{
    setObjectName(QStringLiteral("InfoRect"));
    setFixedHeight(Height);
    SetFill(look::Panel);
    SetStroke(look::Line, 1, Qt::TopEdge | Qt::BottomEdge);
    for (int i = 0; i < cells; ++i)
        FCells.push_back(NewLabel(this, ("Info" + QByteArray::number(i + 1)).constData()));
    for (int i = 1; i < cells; ++i) {
        FSeparators.push_back(new TRectangle(this));
        FSeparators.back()->SetFill(look::Separator);
    }
}

// Each cell takes an equal share of the width less the gaps; the last one ends at the right edge.
void TInfoRow::resizeEvent(QResizeEvent* event)
{
    TRectangle::resizeEvent(event);
    const auto count = double(FCells.size());
    // Example: width 400, 3 cells and gap 4 give cells of (400 − 8) / 3 ≈ 130.67.
    const double cell = (width() - (count - 1) * Gap) / count;
    std::vector<double> row;
    for (std::size_t i = 0; i < FCells.size(); ++i) {
        if (i > 0)
            row.push_back(Gap);
        row.push_back(i + 1 < FCells.size() ? cell : width() - (count - 1) * (cell + Gap));
    }
    // The widths alternate cell, gap, cell…, so even spans are cells and odd spans are gaps; each
    // separator is centred in its gap.
    const auto spans = PixelSpans(row);
    for (std::size_t i = 0; i < FCells.size(); ++i)
        Place(FCells[i], spans[2 * i], 1, height() - 2);
    for (std::size_t i = 0; i < FSeparators.size(); ++i)
        FSeparators[i]->setGeometry(spans[2 * i + 1].Left + spans[2 * i + 1].Width / 2, SeparatorInset, 1,
                                    height() - 2 * SeparatorInset);
}

} // namespace window
