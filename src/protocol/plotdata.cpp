/*
 * Builds the two tap plots the protocol carries and gathers every test's verdicts for the overall
 * conclusion. RatioPlot turns each tap's measured ratio per pair into a percentage deviation from
 * the plate's declared ratio. ResistancePlot reads the high-voltage resistance grid, takes the
 * pairs or else the phases, and scales to the reference temperature when the plate gives the
 * material and both temperatures. Both plot as many taps as PlateTaps allows and leave a gap
 * wherever a value is missing or not finite. AllJudgements joins the verdicts in test order, and
 * Conclusion passes them with NotMade to Conclude.
 */
#include "protocol/numbertext.h"
#include "protocol/protocol.h"
#include "testobject/judgementtext.h"

#include <algorithm>
#include <cmath>

namespace protocol {

using testobject::MaxTapCount;
using testobject::TNameplate;

namespace {

// Index i names column i: the pair in each ratio record and in the grid's first three columns.
const QString PairNames[3] = {QStringLiteral("AB"), QStringLiteral("BC"), QStringLiteral("CA")};
// Used when no pair was measured; index i then names grid column 3 + i.
const QString PhaseNames[3] = {QStringLiteral("AN"), QStringLiteral("BN"), QStringLiteral("CN")};

int PlateTaps(const TNameplate& nameplate)
{
    // A plate without a tap count plots MaxTapCount taps; a count of 0 or below plots one tap, and
    // one above the maximum plots MaxTapCount.
    return std::clamp(nameplate.TapCount.value_or(MaxTapCount), 1, MaxTapCount);
}

std::optional<double> Finite(const std::optional<double>& value)
{
    // NaN and infinities become nullopt, so later code only ever sees usable numbers or a gap.
    return value && std::isfinite(*value) ? value : std::nullopt;
}

std::optional<double> DeviationPercent(const std::optional<double>& measured, const std::optional<double>& declared)
{
    // A zero declared ratio would divide by zero, so it gives a gap. Example: measured 25.2
    // against declared 25 gives (25.2 − 25) / 25 × 100 = 0.8 %.
    if (!Finite(measured) || !Finite(declared) || *declared == 0)
        return std::nullopt;
    return (*measured - *declared) / *declared * 100.0;
}

bool AnyPairMeasured(const testobject::TResistanceGrid& grid)
{
    // Row 0 is not a tap (ResistancePlot reads grid[tap] from tap 1 on), so only tap rows count,
    // and only the pair columns 0 to 2.
    for (int row = 1; row < testobject::ResistanceRows; ++row)
        for (int column = 0; column < 3; ++column)
            if (Finite(grid[std::size_t(row)][std::size_t(column)]))
                return true;
    return false;
}

} // namespace

TPlot RatioPlot(const TNameplate& nameplate, const testobject::TTestSetValues& values)
{
    // The plate's ratio tolerance becomes the ± band around zero.
    TPlot plot{QStringLiteral("Отклонение коэффициента трансформации по отводам"), QStringLiteral("ΔКт, %"), {},
               nameplate.Judgement.RatioTolerancePercent};
    const int taps = PlateTaps(nameplate);
    for (int pair = 0; pair < 3; ++pair) {
        TSeries series{PairNames[pair], {}};
        for (int tap = 1; tap <= taps; ++tap) {
            // Taps are counted from 1 and records from 0; a tap without a record is a gap in every
            // pair.
            const auto& record = values.Ratio[std::size_t(tap - 1)];
            series.Values.push_back(record ? DeviationPercent(record->Ratio[std::size_t(pair)],
                                                              testobject::DeclaredRatio(nameplate, tap))
                                           : std::nullopt);
        }
        plot.Series.push_back(series);
    }
    return plot;
}

TPlot ResistancePlot(const TNameplate& nameplate, const testobject::TResistanceGrid& grid)
{
    // At the reference temperature where the tables are, so that the plot and the tables agree.
    std::optional<double> factor;
    // All three plate values must be there; otherwise the values stay at the measuring temperature
    // and the title says so.
    if (nameplate.HighMaterial && nameplate.WindingTemperature && nameplate.ReferenceTemperature)
        factor = testobject::detail::TemperatureFactor(*nameplate.HighMaterial, *nameplate.WindingTemperature,
                                                       *nameplate.ReferenceTemperature);
    const QString at = factor ? QStringLiteral("при %1 °C").arg(PlateNumber(nameplate.ReferenceTemperature))
                              : QStringLiteral("при температуре измерения");
    TPlot plot{QStringLiteral("Сопротивление обмотки ВН по отводам, %1").arg(at), QStringLiteral("R, Ом"), {},
               std::nullopt};
    const bool pairs = AnyPairMeasured(grid);
    // Columns 3 to 5 hold the phases, so the same loop reads either group.
    const int firstColumn = pairs ? 0 : 3;
    const int taps = PlateTaps(nameplate);
    for (int i = 0; i < 3; ++i) {
        TSeries series{pairs ? PairNames[i] : PhaseNames[i], {}};
        for (int tap = 1; tap <= taps; ++tap) {
            const auto r = Finite(grid[std::size_t(tap)][std::size_t(firstColumn + i)]);
            // Example: 1.20 Ω with a factor of 0.95 plots 1.14 Ω; without a factor it plots 1.20
            // Ω.
            series.Values.push_back(r ? std::optional(*r * factor.value_or(1)) : std::nullopt);
        }
        plot.Series.push_back(series);
    }
    return plot;
}

testobject::TJudgementSheet AllJudgements(const TProtocol& protocol)
{
    testobject::TJudgementSheet sheet;
    for (const TTest& test : protocol.Tests)
        sheet.insert(sheet.end(), test.Judgements.begin(), test.Judgements.end());
    return sheet;
}

testobject::TConclusion Conclusion(const TProtocol& protocol)
{
    return testobject::Conclude(AllJudgements(protocol), protocol.NotMade);
}

} // namespace protocol
