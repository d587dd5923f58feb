// The trend's plot on an image: it draws for any number of points, equal dates, gaps and equal
// values, each point's mark where the frame puts it, inside the plot, and nothing outside its
// rectangle.
#include "trendplot/plot.h"

#include <QImage>
#include <QtTest>

using trendplot::TPoint;
using trendplot::TSeries;

// Lets TSeries be a QTest data column, which QFETCH reads through QVariant.
Q_DECLARE_METATYPE(TSeries)

namespace {

// The margins around the area let the last check confirm that the drawing stays inside it; (20,
// 200) lies left of its edge at x = 40.
const QRectF Area(40, 30, 560, 360); // inside a 640 x 420 image

QDateTime At(int year, int month, int day = 1)
{
    // Noon at a fixed UTC+3 offset keeps dates away from day boundaries.
    return QDateTime(QDate(year, month, day), QTime(12, 0), Qt::OffsetFromUTC, 3 * 3600);
}

TSeries Series(std::vector<TPoint> points, std::optional<trendplot::TBand> band = std::nullopt)
{
    // The fields are title, item, quantity, points and optional band, in that order.
    return {QStringLiteral("Сопротивление обмоток"), QStringLiteral("ВН отв. 3, AB"), QStringLiteral("R, Ом"),
            std::move(points), std::move(band)};
}

// Allows up to 23 per channel, since antialiasing blends mark edges with the background.
bool Near(QRgb pixel, const QColor& colour)
{
    const QColor c(pixel);
    return std::abs(c.red() - colour.red()) < 24 && std::abs(c.green() - colour.green()) < 24 &&
           std::abs(c.blue() - colour.blue()) < 24;
}

} // namespace

class TTrendPlotTest : public QObject
{
    Q_OBJECT

private slots:
    void Draws_data()
    {
        QTest::addColumn<TSeries>("series");
        QTest::newRow("one point") << Series({{At(2021, 3), 2.48, false}});
        QTest::newRow("two points, the factory test first")
            << Series({{At(2012, 6), 2.48, true}, {At(2021, 3), 2.51, false}},
                      trendplot::TBand{2.48 * 0.98, 2.48 * 1.02,
                                   QStringLiteral("граница сравнения ±2 % от заводского испытания")});
        std::vector<TPoint> many;
        for (int i = 0; i < 60; ++i)
            many.push_back({At(1990 + i / 2, 1 + (i % 2) * 6), 2.4 + 0.01 * (i % 7), i == 0});
        QTest::newRow("sixty tests over thirty years") << Series(many);
        QTest::newRow("equal dates") << Series(
            {{At(2021, 3), 1.0, false}, {At(2021, 3), 2.0, false}, {At(2021, 3), 3.0, false}});
        QTest::newRow("a gap between") << Series(
            {{At(2015, 1), 2.4, false}, {At(2018, 1), std::nullopt, false}, {At(2021, 1), 2.5, false}});
        QTest::newRow("all values equal")
            << Series({{At(2015, 1), 0.0, false}, {At(2018, 1), 0.0, false}, {At(2021, 1), 0.0, false}});
        // Both points lie inside the band from -0.7 to 0.3, so a flat value range must still keep
        // the band visible.
        QTest::newRow("equal negative deviations in a band") << Series(
            {{At(2015, 1), -0.2, false}, {At(2018, 1), -0.2, false}},
            trendplot::TBand{-0.7, 0.3, QStringLiteral("граница сравнения ±0.5 % Кт от первого испытания")});
        QTest::newRow("no value at all") << Series({{At(2015, 1), std::nullopt, false}});
        QTest::newRow("no test") << Series({});
    }

    void Draws()
    {
        QFETCH(TSeries, series);
        QImage image(640, 420, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font = painter.font();
        // The font is fixed so the frame built after drawing, with the same area, series and
        // metrics, lays out exactly as DrawTrend did.
        font.setPixelSize(12);
        painter.setFont(font);
        const trendplot::TPlotStyle style;
        trendplot::DrawTrend(painter, Area, series, style);
        const trendplot::TPlotFrame frame(Area, series, QFontMetricsF(font));
        painter.end();

        QVERIFY(Area.contains(frame.Plot()));
        double lastX = -1;
        for (const TPoint& p : series.Points) {
            const double x = frame.X(p.Time);
            QVERIFY(x >= frame.Plot().left() && x <= frame.Plot().right());
            // Equal dates share an x, so the order is only non-decreasing.
            QVERIFY(x >= lastX); // in date order
            lastX = x;
            if (!p.Value)
                continue;
            const QPointF at = frame.At(p.Time, *p.Value);
            QVERIFY2(frame.Plot().contains(at), qPrintable(QStringLiteral("%1, %2").arg(at.x()).arg(at.y())));
            // The pixel at a point's centre must match the factory mark colour or the line colour.
            const QColor expected = p.Factory ? style.FactoryMark : style.Line;
            QVERIFY2(Near(image.pixel(at.toPoint()), expected),
                     qPrintable(QColor(image.pixel(at.toPoint())).name() + QStringLiteral(" at ") +
                                QString::number(at.x()) + QStringLiteral(", ") + QString::number(at.y())));
        }
        if (series.Band) {
            // Scans one pixel column 2 px inside the plot's left edge, 2 px inside the band's top
            // and bottom, for the exact band fill. The high edge maps to the smaller y.
            const double x = frame.Plot().left() + 2;
            bool filled = false;
            for (double y = frame.Y(series.Band->High) + 2; y < frame.Y(series.Band->Low) - 2; ++y)
                filled = filled || image.pixel(QPoint(int(x), int(y))) == style.BandFill.rgb();
            QVERIFY(filled);
        }
        // Nothing outside the rectangle it was given.
        for (const QPoint corner :
             {QPoint(5, 5), QPoint(634, 5), QPoint(5, 414), QPoint(634, 414), QPoint(20, 200)})
            QCOMPARE(QColor(image.pixel(corner)), QColor(Qt::white));
    }

    // A test without a value is shown as a cross at the plot's foot, and the line crosses it.
    void GapMarked()
    {
        const TSeries series = Series(
            {{At(2015, 1), 2.4, false}, {At(2018, 1), std::nullopt, false}, {At(2021, 1), 2.4, false}});
        QImage image(640, 420, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        const trendplot::TPlotStyle style;
        trendplot::DrawTrend(painter, Area, series, style);
        const trendplot::TPlotFrame frame(Area, series, QFontMetricsF(painter.font()));
        painter.end();
        // Setting this variable saves the image to the named file for a look by eye.
        if (qEnvironmentVariableIsSet("M712_TREND_IMAGE"))
            image.save(qEnvironmentVariable("M712_TREND_IMAGE"));
        // The cross sits at the gap's date, half a mark plus one pixel above the plot's bottom. A
        // lightness under 200 means something dark was drawn there.
        const QPoint cross(int(frame.X(series.Points[1].Time)),
                           int(frame.Plot().bottom() - style.MarkSize / 2 - 1));
        QVERIFY(QColor(image.pixel(cross)).lightness() < 200);
        // Dashed: some of the way between the two values, not all of it.
        const int y = int(std::lround(frame.Y(2.4)));
        int drawn = 0;
        int across = 0;
        // The scan stays 10 px clear of both marks. A pixel counts as line when its blue exceeds
        // its red by more than 60. Between a fifth and nine tenths drawn means dashes with gaps.
        for (int x = int(frame.X(series.Points[0].Time)) + 10; x < int(frame.X(series.Points[2].Time)) - 10;
             ++x, ++across)
            for (int dy : {-1, 0, 1}) { // the line's blue, antialiased across rows
                const QColor c(image.pixel(x, y + dy));
                if (c.blue() - c.red() > 60) {
                    ++drawn;
                    break;
                }
            }
        QVERIFY2(drawn > across / 5 && drawn < across * 9 / 10,
                 qPrintable(QStringLiteral("%1 of %2").arg(drawn).arg(across)));
    }

    // The step grows from months to quarters, years and decades as the span grows against the most
    // ticks allowed. Ticks start at the first whole step at or after the first date, so Feb 10
    // gives March. Year steps are labelled with the year alone, and one date gives no ticks.
    void TimeTicks_data()
    {
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<QDateTime>("last");
        QTest::addColumn<int>("most");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("months") << At(2021, 2, 10) << At(2021, 6, 20) << 10
                                << QStringList{"03.2021", "04.2021", "05.2021", "06.2021"};
        QTest::newRow("quarters") << At(2020, 11) << At(2021, 12) << 6
                                  << QStringList{"01.2021", "04.2021", "07.2021", "10.2021"};
        QTest::newRow("years") << At(2012, 5) << At(2016, 8) << 8
                               << QStringList{"2013", "2014", "2015", "2016"};
        QTest::newRow("decades") << At(1971, 5) << At(2019, 8) << 6
                                 << QStringList{"1980", "1990", "2000", "2010"};
        QTest::newRow("one date") << At(2021, 3) << At(2021, 3) << 5 << QStringList{};
    }

    void TimeTicks()
    {
        QFETCH(QDateTime, first);
        QFETCH(QDateTime, last);
        QFETCH(int, most);
        QFETCH(QStringList, labels);
        QStringList got;
        for (const trendplot::TTimeTick& tick :
             trendplot::TimeTicks(first.toMSecsSinceEpoch(), last.toMSecsSinceEpoch(), most)) {
            QVERIFY(tick.Time.toMSecsSinceEpoch() >= first.toMSecsSinceEpoch());
            got << tick.Label;
        }
        QCOMPARE(got, labels);
    }
};

// Draws text onto images, so it needs a GUI application, unlike the guiless table tests.
QTEST_MAIN(TTrendPlotTest)
#include "tst_trendplot.moc"
