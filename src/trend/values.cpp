/*
 * Turns judged tests into plot series with comparison bands. The samples are sorted by time and
 * become one shared list of points. TCollector creates a series for each new group, item and
 * quantity, with a point for every test, and fills in that test's value. Once all values are in,
 * Finish gives each series a band from its rule around a reference point: the first factory test
 * holding a value, or else the first test holding one. The limits come from the latest test's
 * nameplate.
 */
#include "trend/values.h"

#include <QCollator>

#include <algorithm>
#include <cmath>

namespace trend {

using trendplot::TBand;
using trendplot::TPoint;
using trendplot::TSeries;

namespace {

using testobject::TComparisonLimits;
using testobject::TJudgement;

// Both spans the limit below and above the reference; Above reaches only upward from it.
enum class TLimitKind { Both, Above };

// How an item's comparison limit becomes a band around its reference value.
struct TRule
{
    // Zero, negative or NaN gives no band.
    double Percent = 0;
    TLimitKind Kind = TLimitKind::Both;
    bool OfDeclared = false; // the value is a deviation from the plate in %: the limit is of the ratio
};

// One item's values, gathered test by test.
struct TGathered
{
    TSeries Series;
    TRule Rule;
};

class TCollector
{
public:
    // Each new series copies these points, so all series share the same times and factory marks,
    // with their values empty.
    explicit TCollector(std::vector<TPoint> tests) : FTests(std::move(tests)) {}

    void Add(std::size_t test, const QString& group, const QString& item, const QString& quantity,
             double value, const TRule& rule)
    {
        // The rule from the first Add for a key is kept; rules passed later for the same key are
        // not used.
        auto found = std::find_if(FItems.begin(), FItems.end(), [&](const TGathered& g) {
            return g.Series.Group == group && g.Series.Item == item && g.Series.Quantity == quantity;
        });
        if (found == FItems.end()) {
            TGathered g{{group, item, quantity, FTests, std::nullopt}, rule};
            FItems.push_back(std::move(g));
            found = std::prev(FItems.end());
        }
        // test must be below the number of points; a second value for the same test and key
        // overwrites the first.
        found->Series.Points[test].Value = value;
    }

    std::vector<TGathered>& Items() { return FItems; }

private:
    std::vector<TPoint> FTests; // the points without values
    std::vector<TGathered> FItems;
};

const TPoint* Reference(const TSeries& series)
{
    const auto has = [](const TPoint& p) { return p.Value.has_value(); };
    // A factory point with a value wins even if a non-factory value comes earlier in time.
    auto factory = std::find_if(series.Points.begin(), series.Points.end(),
                                [&](const TPoint& p) { return p.Factory && has(p); });
    if (factory != series.Points.end())
        return &*factory;
    auto first = std::find_if(series.Points.begin(), series.Points.end(), has);
    return first == series.Points.end() ? nullptr : &*first;
}

QString LimitText(const TRule& rule, bool factory)
{
    const QString sign = rule.Kind == TLimitKind::Both ? QStringLiteral("±") : QStringLiteral("+");
    const QString of = factory ? QStringLiteral("заводского испытания") : QStringLiteral("первого испытания");
    // The first % of %%3 stays literal and %3 takes the optional ratio marker; the other arguments
    // are the sign, the percent and the reference test.
    return QStringLiteral("граница сравнения %1%2 %%3 от %4")
        .arg(sign, QString::number(rule.Percent), rule.OfDeclared ? QStringLiteral(" Кт") : QString(), of);
}

std::optional<TBand> Band(const TSeries& series, const TRule& rule)
{
    const TPoint* reference = Reference(series);
    if (!reference || !(rule.Percent > 0))
        return std::nullopt;
    // With a 5 % limit, up is 1.05 and down is 0.95 for Both or 1 for Above, so an Above band
    // starts at the reference.
    const double up = 1 + rule.Percent / 100;
    const double down = rule.Kind == TLimitKind::Both ? 1 - rule.Percent / 100 : 1;
    const double v = *reference->Value;
    TBand band;
    if (rule.OfDeclared) { // the ratio may move by the limit: its deviation moves with it
        // The limit scales the ratio, not the deviation. Reference 0.5 % with a 0.5 % limit gives
        // (1.005 · 0.995 − 1) · 100 ≈ −0.0025 up to (1.005 · 1.005 − 1) · 100 ≈ 1.0025.
        band.Low = ((1 + v / 100) * down - 1) * 100;
        band.High = ((1 + v / 100) * up - 1) * 100;
    } else {
        // min and max keep Low below High for a negative reference, where multiplying flips the
        // order.
        band.Low = std::min(v * down, v * up);
        band.High = std::max(v * down, v * up);
    }
    band.Text = LimitText(rule, reference->Factory);
    return band;
}

std::vector<TSeries> Finish(std::vector<TGathered>& items)
{
    std::vector<TSeries> series;
    for (TGathered& g : items) {
        // Bands are set only after all tests are in, so the reference can be any of them.
        g.Series.Band = Band(g.Series, g.Rule);
        series.push_back(std::move(g.Series));
    }
    return series;
}

template <class TSample> std::vector<TPoint> Points(std::vector<TSample>& tests)
{
    // Sorts the caller's vector in place, stable for equal times, so sample i and point i stay the
    // same test.
    std::stable_sort(tests.begin(), tests.end(),
                     [](const TSample& a, const TSample& b) { return a.Time < b.Time; });
    std::vector<TPoint> points;
    for (const TSample& t : tests)
        points.push_back({t.Time, std::nullopt, t.Factory});
    return points;
}

// A value the comparison would take: corrected as its note says, a reading a transformer can give.
std::optional<double> Usable(const TJudgement& item)
{
    // Items flagged Implausible or AsMeasured, and missing, NaN or infinite values, leave a gap at
    // that test.
    if (item.Implausible || item.AsMeasured || !item.Measured || !std::isfinite(*item.Measured))
        return std::nullopt;
    return item.Measured;
}

// The judgement's deviation from the plate's ratio, per tap and pair.
void AddRatios(TCollector& collector, std::size_t test, const testobject::TJudgementSheet& sheet,
               const TRule& rule)
{
    for (const auto& judged : sheet) {
        // Entries not made add nothing, leaving gaps.
        if (!judged.Made)
            continue;
        for (const TJudgement& item : judged.Items)
            if (judged.Title == QStringLiteral("Коэффициент трансформации") &&
                item.Quantity == QStringLiteral("Кт") && item.Deviation && std::isfinite(*item.Deviation))
                collector.Add(test, QStringLiteral("Отклонение Кт от паспорта"), item.Item,
                              QStringLiteral("δКт, %"), *item.Deviation, rule);
    }
}

void AddCorrected(TCollector& collector, std::size_t test, const testobject::TJudgementSheet& sheet,
                  const TTestSetSample& sample, const TComparisonLimits& limits)
{
    // Pk and uk differ from tap to tap: a test on another tap is another item.
    const auto tap = testobject::LoadTestTap(sample.Nameplate);
    // Tap 3 appends ", отв. 3", so tests on different taps form separate series; with no tap the
    // name stays bare.
    const QString onTap = tap ? QStringLiteral(", отв. %1").arg(*tap) : QString();
    struct TWanted
    {
        QString Title;
        QString Quantity;
        TRule Rule;
        bool OnTap;
    };
    // P0, i0 and Pк are banded upward only and uк both ways; only the Pк and uк items take the tap
    // suffix.
    const TWanted wanted[] = {
        {QStringLiteral("Холостой ход"),
         QStringLiteral("P0, Вт"),
         {limits.NoLoadLossPercent, TLimitKind::Above},
         false},
        {QStringLiteral("Холостой ход"),
         QStringLiteral("i0, %"),
         {limits.NoLoadCurrentPercent, TLimitKind::Above},
         false},
        {QStringLiteral("Короткое замыкание"),
         QStringLiteral("Pк, Вт"),
         {limits.LoadLossPercent, TLimitKind::Above},
         true},
        {QStringLiteral("Короткое замыкание"),
         QStringLiteral("uк, %"),
         {limits.ImpedancePercent, TLimitKind::Both},
         true},
    };
    // Every made entry is matched against all four wanted titles and quantities.
    for (const auto& judged : sheet)
        for (const TWanted& w : wanted) {
            if (judged.Title != w.Title || !judged.Made)
                continue;
            for (const TJudgement& item : judged.Items)
                if (item.Quantity == w.Quantity)
                    if (const auto value = Usable(item))
                        collector.Add(test, judged.Title, item.Item + (w.OnTap ? onTap : QString()),
                                      w.Quantity, *value, w.Rule);
        }
}

// Names in the resistance grid's column order, used in each item's label.
const char* const ColumnNames[testobject::ResistanceColumns] = {"AB", "BC", "CA", "AN", "BN", "CN"};

QString RowName(int row)
{
    // Row 0 gets the НН label and row n the ВН label with number n: row 2 gives "ВН отв. 2".
    return row == 0 ? QStringLiteral("НН") : QStringLiteral("ВН отв. %1").arg(row);
}

// A low-voltage winding's few milliohms in mΩ, so that a change of a few percent shows.
void ResistanceUnits(std::vector<TSeries>& series)
{
    for (TSeries& s : series) {
        // Switches a series to mΩ only if every value is below 1 Ω; a single value of 1 Ω or more
        // keeps it in Ω. So 0.0042 Ω becomes 4.2 mΩ.
        const bool small = std::all_of(s.Points.begin(), s.Points.end(),
                                       [](const TPoint& p) { return !p.Value || *p.Value < 1; });
        if (!small)
            continue;
        s.Quantity = QStringLiteral("R, мОм");
        for (TPoint& p : s.Points)
            if (p.Value)
                *p.Value *= 1000;
        // Finish computed the band in Ω, so it is scaled along with the points.
        if (s.Band) {
            s.Band->Low *= 1000;
            s.Band->High *= 1000;
        }
    }
}

} // namespace

std::vector<TSeries> TestSetTrend(std::vector<TTestSetSample> tests)
{
    TCollector collector(Points(tests));
    // Points has already sorted the samples; an empty input gives no series.
    if (tests.empty())
        return {};
    const TComparisonLimits& limits = tests.back().Nameplate.Comparison;
    const TRule ratio{limits.RatioPercent, TLimitKind::Both, true};
    std::vector<testobject::TJudgementSheet> sheets;
    for (const TTestSetSample& t : tests)
        sheets.push_back(testobject::JudgeTestSet(t.Nameplate, t.Values, t.Resistances));
    // Ratios first, the items the test set gives most of, by tap and pair whichever test gave a
    // tap first ("Отв. 2" before "Отв. 10"); then the losses.
    for (std::size_t i = 0; i < tests.size(); ++i)
        AddRatios(collector, i, sheets[i], ratio);
    QCollator natural;
    natural.setNumericMode(true);
    // Stable, so items that compare equal keep their order of first appearance; the loss series
    // are added after this and stay behind every ratio series.
    std::stable_sort(collector.Items().begin(), collector.Items().end(),
                     [&](const TGathered& a, const TGathered& b) {
                         return natural.compare(a.Series.Item, b.Series.Item) < 0;
                     });
    for (std::size_t i = 0; i < tests.size(); ++i)
        AddCorrected(collector, i, sheets[i], tests[i], limits);
    return Finish(collector.Items());
}

std::vector<TSeries> MeterTrend(std::vector<TMeterSample> tests)
{
    TCollector collector(Points(tests));
    if (tests.empty())
        return {};
    // One rule for every cell, taken from the latest test's plate.
    const TRule rule{tests.back().Nameplate.Comparison.ResistancePercent, TLimitKind::Both};
    const QString group = QStringLiteral("Сопротивление обмоток");
    // Loops run row, column and then test, so the series come out in grid order, with all columns
    // of row 0 first.
    for (int row = 0; row < testobject::ResistanceRows; ++row)
        for (int column = 0; column < testobject::ResistanceColumns; ++column)
            for (std::size_t i = 0; i < tests.size(); ++i) {
                const auto value = tests[i].Grid[std::size_t(row)][std::size_t(column)];
                // The same correction the judgement and the comparison make; none, none plotted.
                const auto correction = testobject::ResistanceCorrection(tests[i].Nameplate, row);
                // A cell with no reading or no correction factor leaves that test's point empty; a
                // series exists only if some test gave it a value.
                if (value && correction.Factor)
                    collector.Add(i, group,
                                  RowName(row) + QStringLiteral(", ") + QLatin1String(ColumnNames[column]),
                                  QStringLiteral("R, Ом"), *value * *correction.Factor, rule);
            }
    // ResistanceUnits runs after Finish, so it rescales the bands as well as the points.
    std::vector<TSeries> series = Finish(collector.Items());
    ResistanceUnits(series);
    return series;
}

} // namespace trend
