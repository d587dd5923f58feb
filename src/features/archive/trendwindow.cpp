/*
 * Builds a dialog that lists each series in a combo box and draws the chosen one in a TTrendPlot.
 * The plot holds only a pointer into the dialog's vector, which is never resized after the
 * constructor, and repaints when the pointer changes. With no series the box is hidden and a note
 * takes its place.
 */
#include "trendwindow.h"

#include "texts.h"

#include "trendplot/plot.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace features::archive {

namespace {

constexpr QSize WindowSize{820, 560};

} // namespace

TTrendPlot::TTrendPlot(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TrendPlot"));
    setMinimumSize(320, 220);
}

void TTrendPlot::SetSeries(const trendplot::TSeries* series)
{
    FSeries = series;
    update();
}

void TTrendPlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (FSeries)
        trendplot::DrawTrend(painter, QRectF(rect()).adjusted(6, 6, -6, -6), *FSeries);
}

TTrendWindow::TTrendWindow(const QString& caption, std::vector<trendplot::TSeries> series, QWidget* parent)
    : QDialog(parent), FSeries(std::move(series))
{
    setObjectName(QStringLiteral("TrendWindow"));
    setWindowTitle(caption);
    resize(WindowSize);
    ItemBox = new QComboBox(this);
    ItemBox->setObjectName(QStringLiteral("ItemBox"));
    for (const trendplot::TSeries& s : FSeries)
        ItemBox->addItem(s.Title() + QStringLiteral(" (") + s.Quantity + QLatin1Char(')'));
    Plot = new TTrendPlot(this);
    EmptyLabel = new QLabel(text::NoTrend, this);
    EmptyLabel->setObjectName(QStringLiteral("EmptyLabel"));
    EmptyLabel->setVisible(FSeries.empty());
    ItemBox->setVisible(!FSeries.empty());
    auto* close = new QPushButton(text::Close, this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(text::TrendItem, this));
    top->addWidget(ItemBox, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(EmptyLabel);
    column->addWidget(Plot, 1);
    column->addLayout(buttons);

    connect(ItemBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1, as when the box is emptied, leaves the plot blank instead of reading
        // past the vector.
        Plot->SetSeries(index >= 0 && index < int(FSeries.size()) ? &FSeries[std::size_t(index)] : nullptr);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // addItem already moved the index to 0 before the connection existed, so the first series is
    // set here by hand.
    Plot->SetSeries(FSeries.empty() ? nullptr : &FSeries.front());
}

} // namespace features::archive
