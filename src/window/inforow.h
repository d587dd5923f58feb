#pragma once

#include "rectangle.h"

#include <vector>

class QLabel;

namespace window {

// The read-outs under a window's grid: cells of equal width on a white panel between two grey
// lines, a short grey line in the middle of the gap between two cells. The cells are named
// Info1, Info2, … from the left.
class TInfoRow : public TRectangle
{
    Q_OBJECT

public:
    static constexpr int Height = 32;
    static constexpr double Gap = 4;

    TInfoRow(QWidget* parent, int cells);

    const std::vector<QLabel*>& Cells() const { return FCells; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<QLabel*> FCells;
    std::vector<TRectangle*> FSeparators;
};

} // namespace window
