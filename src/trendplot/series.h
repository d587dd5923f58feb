// One item's values over a transformer's tests, as the trend plots them: plain values, no archive.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace trendplot {

struct TPoint
{
    QDateTime Time;              // when the test was made, with its offset
    std::optional<double> Value; // empty: the test did not give it, or it could not be corrected
    bool Factory = false;        // the maker's test
};

// The comparison's limit drawn as a band around the reference value (the factory test's, else the
// first value): what a later test may show before the comparison flags it.
struct TBand
{
    double Low = 0;
    double High = 0;
    QString Text; // "±2 % от заводского испытания"
};

struct TSeries
{
    QString Group;              // "Сопротивление обмоток"
    QString Item;               // "ВН отв. 3, AB"
    QString Quantity;           // with its unit: "R, мОм", "δКт, %"
    std::vector<TPoint> Points; // in date order
    std::optional<TBand> Band;

    QString Title() const { return Group + QStringLiteral(": ") + Item; }
};

} // namespace trendplot
