#include "testobject/judgement.h"

#include "testobject/judgementtext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace testobject {

using detail::Judge;
using detail::Mean;
using detail::Number;
using detail::TLimit;

namespace {

const QString NoMeasurement = QStringLiteral("нет измерения");
const QString GroupTolerance = QStringLiteral("0"); // the clock number is exact or wrong

// The one item of a test none of whose taps was measured.
TJudgement NotMeasured(const QString& quantity, const QString& tolerance)
{
    TJudgement item = detail::Item(QStringLiteral("Все отводы"), quantity);
    item.Tolerance = tolerance;
    item.Note = NoMeasurement;
    return item;
}

QString TapItem(int tap)
{
    return QStringLiteral("Отв. %1").arg(tap);
}

QString PairName(int pair)
{
    static const char* const names[] = {"AB", "BC", "CA"};
    return QLatin1String(names[pair]);
}

// The plate's taps with nothing measured on them; none when the plate does not say how many.
template <class TMeasured> std::vector<int> MissingTaps(const TNameplate& plate, TMeasured measured)
{
    std::vector<int> missing;
    for (int tap = 1; tap <= plate.TapCount.value_or(0); ++tap)
        if (!measured(tap))
            missing.push_back(tap);
    return missing;
}

// The rated line voltage of a side, and its name in the notes: the high-voltage side at the tap
// the test was made on ("Uотв.7"), "Uном" on the low side or at 0 % offset.
struct TRatedVoltage
{
    std::optional<double> Volts;
    QString Name = QStringLiteral("Uном");
};

TRatedVoltage SideVoltage(const TNameplate& plate, TSide side, std::optional<int> (*testTap)(const TNameplate&))
{
    if (side == TSide::Low)
        return {plate.LowVoltage};
    if (!plate.Tap1OffsetPercent || !plate.TapStepPercent)
        return {plate.HighVoltage}; // no taps on the plate: the principal voltage
    const auto tap = testTap(plate);
    if (!tap)
        return {};
    const double offset = *plate.Tap1OffsetPercent - *plate.TapStepPercent * (*tap - 1);
    TRatedVoltage rated{TapHighVoltage(plate, *tap)};
    if (std::fabs(offset) > 1e-9)
        rated.Name = QStringLiteral("Uотв.%1").arg(*tap);
    return rated;
}

std::optional<double> RatedLineCurrent(const TNameplate& plate, std::optional<double> lineVoltage)
{
    if (!plate.RatedPowerKva || !lineVoltage || *lineVoltage <= 0 || *plate.RatedPowerKva <= 0)
        return std::nullopt;
    return *plate.RatedPowerKva * 1000 / (std::numbers::sqrt3 * *lineVoltage);
}

// ---- readings that cannot be ---------------------------------------------------------------------

// A reading at or below zero: how to say so, and what the engineer checks first.
struct TQuantity
{
    QString Name;
    QString Negative;
    QString Zero;
    QString Check;
};

const TQuantity PowerQuantity{QStringLiteral("мощность"), QStringLiteral("отрицательна"), QStringLiteral("равна нулю"),
                              QStringLiteral("проверьте подключение трансформаторов тока")};
const TQuantity CurrentQuantity{QStringLiteral("ток"), QStringLiteral("отрицателен"), QStringLiteral("равен нулю"),
                                QStringLiteral("проверьте подключение трансформаторов тока")};
const TQuantity VoltageQuantity{QStringLiteral("напряжение"), QStringLiteral("отрицательно"),
                                QStringLiteral("равно нулю"),
                                QStringLiteral("проверьте подключение трансформаторов напряжения")};
const QStringList LineParts{QStringLiteral(" AB"), QStringLiteral(" BC"), QStringLiteral(" CA")};
const QStringList PhaseParts{QStringLiteral(" фазы A"), QStringLiteral(" фазы B"), QStringLiteral(" фазы C")};
const QStringList PairParts{QStringLiteral(" пары AB"), QStringLiteral(" пары BC"), QStringLiteral(" пары CA")};

// Why a value cannot be what the instrument measured on a transformer, or empty. part: whose value,
// e.g. " фазы B"; empty for a total.
QString SignFault(const std::optional<double>& value, const TQuantity& q, const QString& part = {})
{
    if (!value || *value > 0)
        return {};
    return QStringLiteral("%1%2 %3: %4").arg(q.Name, part, *value < 0 ? q.Negative : q.Zero, q.Check);
}

QString SignFault(const TOptionalTriple& values, const TQuantity& q, const QStringList& parts)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        if (QString fault = SignFault(values[i], q, parts[qsizetype(i)]); !fault.isEmpty())
            return fault;
    return {};
}

// The first fault found, or empty.
QString FirstFault(std::initializer_list<QString> faults)
{
    for (const QString& fault : faults)
        if (!fault.isEmpty())
            return fault;
    return {};
}

// Why a figure lies beyond what any transformer of the plate's rating gives, or empty. what: the
// figure as the note names it, e.g. "P0 = 0.002 % Sном".
QString RangeFault(const std::optional<double>& percent, const TPlausibleRange& range, const QString& what)
{
    if (!percent || (*percent >= range.Low && *percent <= range.High))
        return {};
    const bool low = *percent < range.Low;
    return QStringLiteral("%1 = %2 %%3: у силового трансформатора не бывает %4 %5 % — проверьте "
                          "коэффициенты трансформаторов тока и напряжения")
        .arg(what, detail::Significant(*percent), what.startsWith(QLatin1Char('P')) ? QStringLiteral(" Sном") : QString(),
             low ? QStringLiteral("меньше") : QStringLiteral("больше"), Number(low ? range.Low : range.High, 2));
}

// A loss as percent of the rated power, when the plate gives it.
std::optional<double> PercentOfRating(const TNameplate& plate, const std::optional<double>& watts)
{
    if (!watts || !plate.RatedPowerKva || !(*plate.RatedPowerKva > 0))
        return std::nullopt;
    return *watts / (*plate.RatedPowerKva * 10);
}

// An item whose reading cannot be a transformer's: shown as computed, without a verdict.
void Refuse(TJudgement& item, const QString& fault, double tolerancePercent, TLimit limit)
{
    item.Note = fault;
    item.Implausible = true;
    item.Verdict = TVerdict::NotJudged;
    item.Deviation.reset();
    item.Tolerance = detail::ToleranceText(tolerancePercent, limit);
}

// The three line voltages and currents averaged, the three powers summed; and why any of them
// cannot be.
struct TThreePhaseReading
{
    double Voltage;
    double Current;
    double Power;
    QString VoltageFault;
    QString CurrentFault;
    QString PowerFault;
};

std::optional<TThreePhaseReading> Reading(const std::optional<TThreePhaseValues>& values)
{
    if (!values)
        return std::nullopt;
    const auto voltage = Mean(values->LineVoltage);
    const auto current = Mean(values->Current);
    if (!voltage || !current || !values->TotalPower)
        return std::nullopt;
    return TThreePhaseReading{*voltage,
                              *current,
                              *values->TotalPower,
                              SignFault(values->LineVoltage, VoltageQuantity, LineParts),
                              SignFault(values->Current, CurrentQuantity, PhaseParts),
                              SignFault(values->TotalPower, PowerQuantity)};
}

// ---- no-load ------------------------------------------------------------------------------------

// The factor from the measured to the rated voltage, or why the readings are not corrected.
struct TVoltageCorrection
{
    std::optional<double> Factor; // U_r / U
    QString Note;
};

// law: the correction's formula, %1 standing for the rated voltage's name.
TVoltageCorrection NoLoadVoltageCorrection(const TRatedVoltage& ratedVoltage,
                                           const std::optional<double>& measured, const QString& law)
{
    const auto& rated = ratedVoltage.Volts;
    if (!rated)
        return {std::nullopt, QStringLiteral("нет номинального напряжения на табличке")};
    if (!measured || *measured <= 0)
        return {std::nullopt, QStringLiteral("нет измеренного напряжения")};
    const double factor = *rated / *measured;
    const double offPercent = std::fabs(*measured / *rated - 1) * 100;
    if (offPercent > NoLoadVoltageBandPercent + detail::Slack)
        return {std::nullopt, QStringLiteral("измерено при %1 В, %2 = %3 В: отличие больше %4 %, "
                                             "пересчёт к номинальному напряжению недостоверен")
                                  .arg(Number(*measured, 1), ratedVoltage.Name, Number(*rated, 1),
                                       Number(NoLoadVoltageBandPercent))};
    if (offPercent < 0.01)
        return {factor, QString()};
    return {factor, QStringLiteral("приведено к %1 = %2 В (измерено %3 В): %4")
                        .arg(ratedVoltage.Name, Number(*rated, 1), Number(*measured, 1), law.arg(ratedVoltage.Name))};
}

// fault: why the reading cannot be, checked before anything else.
TJudgement NoLoadLossItem(const TNameplate& plate, std::optional<double> loss, const TVoltageCorrection& c,
                          const QString& fault)
{
    TJudgement item =
        detail::Item(QStringLiteral("Потери ХХ"), QStringLiteral("P0, Вт"), loss, plate.NoLoadLossW);
    const double tolerance = plate.Judgement.NoLoadLossTolerancePercent;
    if (loss && !fault.isEmpty()) {
        Refuse(item, fault, tolerance, TLimit::Above);
        return item;
    }
    if (loss)
        item.Note = c.Note;
    if (loss && !c.Factor) { // shown as measured, never judged uncorrected
        item.Tolerance = detail::ToleranceText(tolerance, TLimit::Above);
        item.AsMeasured = true;
        return item;
    }
    if (loss)
        item.Measured = *loss * *c.Factor * *c.Factor;
    if (const QString range = RangeFault(PercentOfRating(plate, item.Measured), PlausibleLossPercent,
                                         QStringLiteral("P0"));
        !range.isEmpty())
        Refuse(item, range, tolerance, TLimit::Above);
    else
        Judge(item, tolerance, TLimit::Above);
    return item;
}

TJudgedTest JudgeLowVoltage(const TNameplate& plate, const std::optional<TLowVoltageValues>& values)
{
    std::optional<double> loss;
    std::optional<double> voltage;
    QString fault;
    if (values) {
        voltage = Mean(values->Voltage);
        if (voltage)
            loss = LowVoltageLoss(*values);
        // Each pair is excited on its own: each must take power, at a voltage, with a current.
        fault = FirstFault({SignFault(values->Voltage, VoltageQuantity, PairParts),
                            SignFault(values->Current, CurrentQuantity, PairParts),
                            SignFault(values->Power, PowerQuantity, PairParts)});
    }
    const auto correction = NoLoadVoltageCorrection(
        SideVoltage(plate, plate.Judgement.NoLoadSide, NoLoadTestTap), voltage, QStringLiteral("P × (%1/U)²"));
    // The pair current is not a line current: this test has no i0 to judge. Nor does the plate call
    // for it when the test at rated voltage was made; its NotMade is the no-load test's.
    TJudgedTest test{QStringLiteral("Холостой ход при малом напряжении"),
                     {NoLoadLossItem(plate, loss, correction, fault)}};
    test.Made = values.has_value();
    return test;
}

// lowVoltageMade: the no-load loss was measured at low voltage instead.
TJudgedTest JudgeNoLoad(const TNameplate& plate, const std::optional<TThreePhaseValues>& values,
                        bool lowVoltageMade)
{
    const auto reading = Reading(values);
    std::optional<double> voltage;
    std::optional<double> loss;
    QString lossFault;
    QString currentFault;
    if (reading) {
        voltage = reading->Voltage;
        loss = reading->Power;
        // A phase without current is a phase whose power is missing from the total.
        lossFault = FirstFault({reading->VoltageFault, reading->CurrentFault, reading->PowerFault});
        currentFault = FirstFault({reading->VoltageFault, reading->CurrentFault});
    }
    const auto ratedVoltage = SideVoltage(plate, plate.Judgement.NoLoadSide, NoLoadTestTap);
    const auto ratedCurrent = RatedLineCurrent(plate, ratedVoltage.Volts);

    TJudgement current =
        detail::Item(QStringLiteral("Ток ХХ"), QStringLiteral("i0, %"), {}, plate.NoLoadCurrentPercent);
    const double tolerance = plate.Judgement.NoLoadCurrentTolerancePercent;
    const auto c = NoLoadVoltageCorrection(ratedVoltage, voltage, QStringLiteral("I × %1/U"));
    if (reading && !ratedCurrent)
        current.Note = QStringLiteral("нет номинального тока: нужны мощность и напряжение");
    else if (reading) {
        current.Measured = reading->Current * c.Factor.value_or(1) / *ratedCurrent * 100;
        current.Note = c.Note;
    }
    if (current.Measured && !currentFault.isEmpty())
        Refuse(current, currentFault, tolerance, TLimit::Above);
    else if (current.Measured && !c.Factor) { // shown as measured, never judged uncorrected
        current.Tolerance = detail::ToleranceText(tolerance, TLimit::Above);
        current.AsMeasured = true;
    }
    else if (const QString range = RangeFault(current.Measured, PlausibleNoLoadCurrentPercent, QStringLiteral("i0"));
             !range.isEmpty())
        Refuse(current, range, tolerance, TLimit::Above);
    else
        Judge(current, tolerance, TLimit::Above);

    const auto lossCorrection = NoLoadVoltageCorrection(ratedVoltage, voltage, QStringLiteral("P × (%1/U)²"));
    TJudgedTest test{QStringLiteral("Холостой ход"), {NoLoadLossItem(plate, loss, lossCorrection, lossFault), current}};
    test.Made = values.has_value();
    if (!test.Made && !lowVoltageMade && (plate.NoLoadLossW || plate.NoLoadCurrentPercent))
        test.NotMade << QStringLiteral("холостой ход");
    else if (!test.Made && plate.NoLoadCurrentPercent)
        test.NotMade << QStringLiteral("ток холостого хода при номинальном напряжении");
    return test;
}

// ---- load ---------------------------------------------------------------------------------------

// The mean line-to-line resistance of a row: the three pairs, else twice the three phases.
std::optional<double> LineToLineResistance(const TResistanceGrid& grid, int row)
{
    const auto& r = grid[std::size_t(row)];
    if (const auto pairs = Mean({r[0], r[1], r[2]}))
        return pairs;
    if (const auto phases = Mean({r[3], r[4], r[5]}))
        return *phases * 2;
    return std::nullopt;
}

// The load loss at rated current and reference temperature, IEC 60076-1 Annex E; or why not.
struct TLoadLoss
{
    std::optional<double> Reference; // W
    QString Note;
};

TLoadLoss ReferenceLoadLoss(const TNameplate& plate, double lossAtRated,
                            const std::optional<TResistanceGrid>& grid)
{
    const auto& theta = plate.WindingTemperature;
    const auto& thetaRef = plate.ReferenceTemperature;
    if (!thetaRef)
        return {std::nullopt, QStringLiteral("нет температуры приведения")};
    const QString atRef = QStringLiteral("%1 °C").arg(Number(*thetaRef, 1));
    if (!theta)
        return {std::nullopt, QStringLiteral("не приведено к %1: нет температуры обмоток при испытании").arg(atRef)};
    if (std::fabs(*theta - *thetaRef) < 0.05)
        return {lossAtRated, QStringLiteral("измерено при температуре приведения %1").arg(atRef)};
    if (!grid)
        return {std::nullopt, QStringLiteral("не приведено к %1: нет сопротивлений обмоток").arg(atRef)};
    if (!plate.HighMaterial || !plate.LowMaterial)
        return {std::nullopt, QStringLiteral("не приведено к %1: не указан материал обмоток").arg(atRef)};
    const auto tap = LoadTestTap(plate).value_or(1);
    const auto rHigh = LineToLineResistance(*grid, tap);
    const auto rLow = LineToLineResistance(*grid, 0);
    if (!rHigh || !rLow)
        return {std::nullopt, QStringLiteral("не приведено к %1: нет сопротивлений %2")
                                  .arg(atRef, rLow ? QStringLiteral("ВН отв. %1").arg(tap) : QStringLiteral("НН"))};
    const auto iHigh = RatedLineCurrent(plate, SideVoltage(plate, TSide::High, LoadTestTap).Volts);
    const auto iLow = RatedLineCurrent(plate, plate.LowVoltage);
    if (!iHigh || !iLow)
        return {std::nullopt, QStringLiteral("не приведено к %1: нет номинальных токов обеих обмоток").arg(atRef)};
    const auto kHigh = detail::TemperatureFactor(*plate.HighMaterial, *theta, *thetaRef);
    const auto kLow = detail::TemperatureFactor(*plate.LowMaterial, *theta, *thetaRef);
    if (!kHigh || !kLow)
        return {std::nullopt, QStringLiteral("не приведено к %1: неверная температура обмоток").arg(atRef)};
    // 1.5 I² R with line currents and line-to-line resistances holds for star and delta alike.
    const double highI2R = 1.5 * *iHigh * *iHigh * *rHigh;
    const double lowI2R = 1.5 * *iLow * *iLow * *rLow;
    const double i2r = highI2R + lowI2R;
    const double additional = lossAtRated - i2r;
    if (additional < 0)
        return {std::nullopt, QStringLiteral("не приведено к %1: I²R = %2 Вт больше измеренных потерь — "
                                             "сопротивления не от этого трансформатора или отвода?")
                                  .arg(atRef, Number(i2r, 0))};
    const double i2rRef = highI2R * *kHigh + lowI2R * *kLow;
    const double kEffective = i2rRef / i2r; // k itself when both windings are of one material
    return {i2rRef + additional / kEffective,
            QStringLiteral("приведено к %1 (IEC 60076-1, прил. E): I²R %2 Вт × k, добавочные %3 Вт / k, k = %4")
                .arg(atRef, Number(i2r, 0), Number(additional, 0), Number(kEffective, 4))};
}

// The windings' temperature at the test, when the plate does not give it, lies between this and the
// reference temperature: transformers are tested above freezing, and a colder one needs its
// temperature written down.
constexpr double LowestTestTemperature = 0;

// k = (C + θ_ref) / (C + θ) over every temperature and material the plate leaves possible: θ as given,
// else from LowestTestTemperature to θ_ref; C of the windings' materials, either where not given.
struct TFactorRange
{
    double Low;
    double High;
};

std::optional<TFactorRange> TemperatureFactorRange(const TNameplate& plate)
{
    if (!plate.ReferenceTemperature)
        return std::nullopt;
    const double reference = *plate.ReferenceTemperature;
    const auto& theta = plate.WindingTemperature;
    const std::array temperatures{theta.value_or(std::min(LowestTestTemperature, reference)), theta.value_or(reference)};
    std::vector<TMaterial> materials;
    for (const auto& material : {plate.HighMaterial, plate.LowMaterial})
        if (material)
            materials.push_back(*material);
        else
            materials.insert(materials.end(), {TMaterial::Copper, TMaterial::Aluminium});
    std::optional<TFactorRange> range;
    for (const TMaterial material : materials)
        for (const double temperature : temperatures) { // k is monotonic in θ: the ends are enough
            const auto k = detail::TemperatureFactor(material, temperature, reference);
            if (!k)
                return std::nullopt;
            range = range ? TFactorRange{std::min(range->Low, *k), std::max(range->High, *k)} : TFactorRange{*k, *k};
        }
    return range;
}

QString SignedNumber(double value)
{
    const QString text = Number(value, 2);
    return value > 0 && text != QLatin1String("0") ? QLatin1Char('+') + text : text;
}

// uk at the reference temperature when the load loss could not be brought there: the reactive part
// stays, the resistive part ur = P_k / (10 S_r) becomes ur·k when all of P_k is I²R and ur/k when all
// of it is additional loss, for every k the plate leaves possible. A verdict only where the whole
// range of uk lies on one side of the limit.
void JudgeImpedanceRange(const TNameplate& plate, double ukAtTest, double urAtTest, TJudgement& impedance)
{
    const double tolerance = plate.Judgement.ImpedanceTolerancePercent;
    impedance.Tolerance = detail::ToleranceText(tolerance, TLimit::Both);
    const auto k = TemperatureFactorRange(plate);
    if (!k) {
        impedance.Note = QStringLiteral("при температуре испытания: поправка к температуре приведения неизвестна");
        return;
    }
    const double ux2 = ukAtTest * ukAtTest - urAtTest * urAtTest;
    const double low = std::sqrt(ux2 + std::pow(urAtTest * std::min(k->Low, 1 / k->High), 2));
    const double high = std::sqrt(ux2 + std::pow(urAtTest * std::max(k->High, 1 / k->Low), 2));
    impedance.Lowest = low;
    impedance.Highest = high;
    QString range = QStringLiteral("при %1 °C от %2 до %3 %")
                        .arg(Number(*plate.ReferenceTemperature, 1), Number(low, 3), Number(high, 3));
    if (!impedance.Declared || !(*impedance.Declared > 0)) {
        impedance.Tolerance.clear(); // the verdict's own rule says what is missing
        return;
    }
    const double declared = *impedance.Declared;
    const double lowDeviation = (low / declared - 1) * 100;
    const double highDeviation = (high / declared - 1) * 100;
    range += QStringLiteral(" (%1 … %2 %)").arg(SignedNumber(lowDeviation), SignedNumber(highDeviation));
    const bool inside = std::fabs(lowDeviation) <= tolerance + detail::Slack &&
                        std::fabs(highDeviation) <= tolerance + detail::Slack;
    const bool outside = lowDeviation > tolerance + detail::Slack || highDeviation < -tolerance - detail::Slack;
    if (!inside && !outside) {
        impedance.Note = range + QStringLiteral(": граница допуска внутри, оценка зависит от неизвестной "
                                                "поправки к температуре приведения (см. Pк)");
        return;
    }
    impedance.Deviation = (ukAtTest / declared - 1) * 100;
    impedance.Verdict = inside ? TVerdict::Pass : TVerdict::Fail;
    impedance.Note = range + (inside ? QStringLiteral(": в допуске при любой поправке к температуре приведения")
                                     : QStringLiteral(": вне допуска при любой поправке к температуре приведения"));
}

// P_k(I_r) = P (I_r / I)², uk = U (I_r / I) / U_r; the loss judged only at reference temperature.
void JudgeLoadReading(const TNameplate& plate, const TThreePhaseReading& reading, double ratedVoltage,
                      double ratedCurrent, const std::optional<TResistanceGrid>& grid, TJudgement& loss,
                      TJudgement& impedance)
{
    const double scale = ratedCurrent / reading.Current;
    const double lossAtRated = reading.Power * scale * scale;
    const double ukAtTest = reading.Voltage * scale / ratedVoltage * 100;
    const TLoadLoss reference = ReferenceLoadLoss(plate, lossAtRated, grid);
    loss.Note = reference.Note;
    impedance.Measured = ukAtTest;
    const double urAtTest = lossAtRated / (*plate.RatedPowerKva * 10);
    const double ux2 = ukAtTest * ukAtTest - urAtTest * urAtTest;
    const bool noReactance = ux2 < 0; // more active power than apparent: no measurement of a transformer
    if (noReactance)
        Refuse(impedance,
               QStringLiteral("активная составляющая %1 % больше самого uк: проверьте подключение "
                              "трансформаторов тока и напряжения")
                   .arg(Number(urAtTest, 3)),
               plate.Judgement.ImpedanceTolerancePercent, TLimit::Both);
    if (!reference.Reference) {
        // Shown at rated current but not judged: the missing correction may well exceed the tolerance.
        loss.Measured = lossAtRated;
        loss.AsMeasured = true;
        loss.Tolerance = detail::ToleranceText(plate.Judgement.LoadLossTolerancePercent, TLimit::Above);
        impedance.AsMeasured = true;
        if (!noReactance)
            JudgeImpedanceRange(plate, ukAtTest, urAtTest, impedance);
        return;
    }
    loss.Measured = reference.Reference;
    Judge(loss, plate.Judgement.LoadLossTolerancePercent, TLimit::Above);
    // The reactance stays, the resistive part follows the load loss (IEC 60076-1, 11.4).
    const double urRef = *reference.Reference / (*plate.RatedPowerKva * 10);
    if (!noReactance && urRef != urAtTest) {
        impedance.Measured = std::sqrt(ux2 + urRef * urRef);
        impedance.Note = QStringLiteral("приведено к температуре приведения: реактивная часть неизменна");
    }
}

// The tolerance of one item and where it comes from.
struct TTolerance
{
    double Percent;
    QString Basis;
};

// A setting left at the standard's figure is the standard's rule; any other is the user's.
TTolerance SettingTolerance(double setting, double standard)
{
    return {setting, setting == standard ? StandardTolerances : OwnTolerance};
}

// uk on the principal tap: ±7.5 % where the declared uk is 10 % or more, ±10 % below.
TTolerance ImpedanceTolerance(const TNameplate& plate)
{
    const double setting = plate.Judgement.ImpedanceTolerancePercent;
    if (setting != StandardImpedanceTolerancePercent)
        return {setting, OwnTolerance};
    const bool large = plate.ImpedancePercent && *plate.ImpedancePercent >= 10;
    return {large ? 7.5 : 10, StandardTolerances};
}

// The load test made on a tap other than the principal one, or none. The plate guarantees Pk and uk
// for the principal tap; another tap has guarantees (and tolerances) of its own that the plate does
// not give.
std::optional<int> OffPrincipalLoadTap(const TNameplate& plate)
{
    const auto principal = PrincipalTap(plate);
    const auto tap = LoadTestTap(plate);
    if (!principal || !tap || *tap == *principal)
        return std::nullopt;
    return tap;
}

void NotOnPrincipalTap(TJudgement& item, int tap, const QString& quantity)
{
    if (item.Implausible || !item.Measured)
        return;
    item.Verdict = TVerdict::NotJudged;
    item.Deviation.reset();
    item.Note = QStringLiteral("испытание на отв. %1, не на основном: на табличке нет %2 этого отвода%3")
                    .arg(tap)
                    .arg(quantity, item.Note.isEmpty() ? QString() : QStringLiteral("; ") + item.Note);
}

TJudgedTest JudgeShortCircuit(const TNameplate& givenPlate, const std::optional<TThreePhaseValues>& values,
                              const std::optional<TResistanceGrid>& grid)
{
    const TTolerance ukTolerance = ImpedanceTolerance(givenPlate);
    TNameplate plate = givenPlate; // judged with uk's tolerance as the standard words it
    plate.Judgement.ImpedanceTolerancePercent = ukTolerance.Percent;
    const auto offTap = OffPrincipalLoadTap(plate);
    if (offTap && givenPlate.Judgement.ImpedanceTolerancePercent == StandardImpedanceTolerancePercent)
        plate.Judgement.ImpedanceTolerancePercent = ukTolerance.Percent == 7.5 ? 10 : 15; // other taps
    const auto reading = Reading(values);
    const auto ratedVoltage = SideVoltage(plate, plate.Judgement.LoadSide, LoadTestTap).Volts;
    const auto ratedCurrent = RatedLineCurrent(plate, ratedVoltage);
    TJudgement loss = detail::Item(QStringLiteral("Потери КЗ"), QStringLiteral("Pк, Вт"), {}, plate.LoadLossW);
    TJudgement impedance =
        detail::Item(QStringLiteral("Напряжение КЗ"), QStringLiteral("uк, %"), {}, plate.ImpedancePercent);
    const double lossTolerance = plate.Judgement.LoadLossTolerancePercent;
    const double impedanceTolerance = plate.Judgement.ImpedanceTolerancePercent;
    if (reading && !(reading->Current > 0)) { // nothing to bring to rated current
        Refuse(loss, reading->CurrentFault, lossTolerance, TLimit::Above);
        Refuse(impedance, reading->CurrentFault, impedanceTolerance, TLimit::Both);
    } else if (reading && ratedCurrent) {
        JudgeLoadReading(plate, *reading, *ratedVoltage, *ratedCurrent, grid, loss, impedance);
        const QString lossFault = FirstFault({reading->CurrentFault, reading->PowerFault,
                                              RangeFault(PercentOfRating(plate, loss.Measured), PlausibleLossPercent,
                                                         QStringLiteral("Pк"))});
        // uk is brought to the reference temperature with the power: a miswired power spoils it too.
        const QString impedanceFault =
            FirstFault({reading->VoltageFault, reading->CurrentFault, reading->PowerFault,
                        RangeFault(impedance.Measured, PlausibleImpedancePercent, QStringLiteral("uк"))});
        if (!lossFault.isEmpty())
            Refuse(loss, lossFault, lossTolerance, TLimit::Above);
        if (!impedanceFault.isEmpty())
            Refuse(impedance, impedanceFault, impedanceTolerance, TLimit::Both);
    } else if (reading)
        loss.Note = impedance.Note = QStringLiteral("нет номинального тока: нужны мощность и напряжение");
    if (loss.Tolerance.isEmpty()) // not already shown as not judged
        Judge(loss, lossTolerance, TLimit::Above);
    if (impedance.Tolerance.isEmpty())
        Judge(impedance, impedanceTolerance, TLimit::Both);
    if (offTap) {
        NotOnPrincipalTap(loss, *offTap, QStringLiteral("Pк"));
        NotOnPrincipalTap(impedance, *offTap, QStringLiteral("uк"));
    }
    loss.Basis = SettingTolerance(lossTolerance, TJudgementSettings{}.LoadLossTolerancePercent).Basis;
    impedance.Basis = ukTolerance.Basis;
    if (offTap && ukTolerance.Basis != OwnTolerance)
        impedance.Basis = StandardTolerances + QStringLiteral(", другой отвод");
    TJudgedTest test{QStringLiteral("Короткое замыкание"), {loss, impedance}};
    test.Made = values.has_value();
    if (!test.Made && (plate.LoadLossW || plate.ImpedancePercent))
        test.NotMade << QStringLiteral("короткое замыкание");
    return test;
}

// ---- ratio and group ----------------------------------------------------------------------------

// The ratio on the principal tap: the lesser of the setting and 1/10 of uk (measured, else the
// plate's); other taps the setting. A setting other than the standard's is the user's, everywhere.
TTolerance RatioTolerance(const TNameplate& plate, int tap, std::optional<double> uk)
{
    const double setting = plate.Judgement.RatioTolerancePercent;
    if (setting != StandardRatioTolerancePercent)
        return {setting, OwnTolerance};
    const auto principal = PrincipalTap(plate);
    if ((!principal || tap == *principal) && uk && *uk > 0 && *uk / 10 < setting)
        return {*uk / 10, StandardTolerances + QStringLiteral(", uк/10")};
    return {setting, StandardTolerances};
}

// uk as the ratio's tolerance takes it: the measured one when the load test was judgeable on the
// principal tap, else the plate's.
std::optional<double> RatioImpedance(const TNameplate& plate, const TJudgedTest& shortCircuit)
{
    for (const TJudgement& item : shortCircuit.Items)
        if (item.Quantity == QStringLiteral("uк, %") && item.Measured && !item.Implausible &&
            !OffPrincipalLoadTap(plate))
            return item.Measured;
    return plate.ImpedancePercent;
}

TJudgedTest JudgeRatio(const TNameplate& plate, const TTestSetValues& values, std::optional<double> uk)
{
    TJudgedTest test{QStringLiteral("Коэффициент трансформации"), {}};
    for (int tap = 1; tap <= MaxTapCount; ++tap) {
        const auto& record = values.Ratio[std::size_t(tap - 1)];
        if (!record)
            continue;
        const auto declared = DeclaredRatio(plate, tap);
        for (int pair = 0; pair < 3; ++pair) {
            TJudgement item = detail::Item(TapItem(tap) + QStringLiteral(", ") + PairName(pair),
                                           QStringLiteral("Кт"), record->Ratio[std::size_t(pair)], declared);
            if (!declared && plate.TapCount && tap > *plate.TapCount)
                item.Note = QStringLiteral("на табличке нет такого отвода");
            const TTolerance tolerance = RatioTolerance(plate, tap, uk);
            Judge(item, tolerance.Percent, TLimit::Both);
            item.Basis = tolerance.Basis;
            test.Items.push_back(item);
        }
    }
    test.Made = !test.Items.empty();
    const bool declared = plate.HighVoltage && plate.LowVoltage;
    const auto missing = MissingTaps(plate, [&](int tap) { return values.Ratio[std::size_t(tap - 1)].has_value(); });
    if (!test.Made && declared)
        test.NotMade << QStringLiteral("коэффициент трансформации");
    else if (!missing.empty() && declared)
        test.NotMade << QStringLiteral("коэффициент трансформации на отв. %1").arg(detail::TapList(missing));
    if (!test.Made)
        test.Items.push_back(NotMeasured(
            QStringLiteral("Кт"), detail::ToleranceText(plate.Judgement.RatioTolerancePercent, TLimit::Both)));
    return test;
}

TJudgement GroupItem(const TNameplate& plate, int tap, const TRatioValues& record)
{
    TJudgement item = detail::Item(TapItem(tap), QStringLiteral("Группа"));
    item.Tolerance = GroupTolerance;
    std::optional<int> shown;
    bool differs = false;
    QStringList pairs;
    for (int pair = 0; pair < 3; ++pair) {
        const auto clock = record.Clock[std::size_t(pair)];
        pairs << PairName(pair) + QLatin1Char(' ') + (clock ? QString::number(*clock) : QStringLiteral("—"));
        if (!clock)
            continue;
        const bool off = plate.VectorGroup && *clock != plate.VectorGroup->Clock;
        if (!shown || (off && !differs))
            shown = clock;
        differs = differs || off;
    }
    if (plate.VectorGroup)
        item.Declared = plate.VectorGroup->Clock;
    if (shown)
        item.Measured = *shown;
    if (!shown)
        item.Note = NoMeasurement;
    else if (!plate.VectorGroup)
        item.Note = QStringLiteral("нет группы на табличке");
    else if (plate.TapCount && tap > *plate.TapCount) // as the ratio there: the plate may be another's
        item.Note = QStringLiteral("на табличке нет такого отвода; ") + pairs.join(QStringLiteral(", "));
    else {
        item.Verdict = differs ? TVerdict::Fail : TVerdict::Pass;
        item.Note = pairs.join(QStringLiteral(", "));
    }
    return item;
}

TJudgedTest JudgeGroup(const TNameplate& plate, const TTestSetValues& values)
{
    TJudgedTest test{QStringLiteral("Группа соединения"), {}};
    for (int tap = 1; tap <= MaxTapCount; ++tap)
        if (const auto& record = values.Ratio[std::size_t(tap - 1)])
            test.Items.push_back(GroupItem(plate, tap, *record));
    test.Made = !test.Items.empty();
    if (!test.Made && plate.VectorGroup)
        test.NotMade << QStringLiteral("группа соединения");
    if (!test.Made)
        test.Items.push_back(NotMeasured(QStringLiteral("Группа"), GroupTolerance));
    return test;
}

} // namespace

std::optional<double> LowVoltageLoss(const TLowVoltageValues& values)
{
    const auto power = Mean(values.Power);
    return power ? std::optional(*power * 3 / 2) : std::nullopt;
}

TVerdict Overall(const TJudgementSheet& sheet)
{
    TVerdict overall = TVerdict::NotJudged;
    for (const TJudgedTest& test : sheet)
        for (const TJudgement& item : test.Items) {
            if (item.Verdict == TVerdict::Fail)
                return TVerdict::Fail;
            if (item.Verdict == TVerdict::Pass)
                overall = TVerdict::Pass;
        }
    return overall;
}

TConclusion Conclude(const TJudgementSheet& sheet, const QStringList& notMade)
{
    TConclusion conclusion;
    conclusion.Verdict = Overall(sheet);
    for (const TJudgedTest& test : sheet) {
        conclusion.NotMade += test.NotMade;
        if (!test.Made)
            continue;
        for (const TJudgement& item : test.Items) {
            if (item.Verdict != TVerdict::NotJudged)
                continue;
            ++conclusion.NotJudged;
            if (item.Implausible)
                conclusion.Implausible << QStringLiteral("%1: %2 (%3)").arg(test.Title, item.Item, item.Quantity);
        }
    }
    conclusion.NotMade += notMade;
    return conclusion;
}

std::optional<int> PrincipalTap(const TNameplate& nameplate)
{
    if (!nameplate.Tap1OffsetPercent || !nameplate.TapStepPercent)
        return std::nullopt;
    const int count = nameplate.TapCount.value_or(MaxTapCount);
    int best = 1;
    double bestOffset = std::fabs(*nameplate.Tap1OffsetPercent);
    for (int tap = 2; tap <= count; ++tap) {
        const double offset = std::fabs(*nameplate.Tap1OffsetPercent - *nameplate.TapStepPercent * (tap - 1));
        if (offset < bestOffset - 1e-9) { // a tie keeps the lower-numbered tap
            best = tap;
            bestOffset = offset;
        }
    }
    return best;
}

namespace {

std::optional<int> ChosenTap(const TNameplate& nameplate, const std::optional<int>& chosen)
{
    if (!chosen)
        return PrincipalTap(nameplate);
    return *chosen >= 1 && *chosen <= nameplate.TapCount.value_or(MaxTapCount) ? chosen : std::nullopt;
}

} // namespace

std::optional<int> LoadTestTap(const TNameplate& nameplate)
{
    return ChosenTap(nameplate, nameplate.Judgement.LoadTap);
}

std::optional<int> NoLoadTestTap(const TNameplate& nameplate)
{
    return ChosenTap(nameplate, nameplate.Judgement.NoLoadTap);
}

TJudgementSheet JudgeTestSet(const TNameplate& nameplate, const TTestSetValues& values,
                             const std::optional<TResistanceGrid>& resistances)
{
    TJudgedTest lowVoltage = JudgeLowVoltage(nameplate, values.LowVoltage);
    TJudgedTest noLoad = JudgeNoLoad(nameplate, values.NoLoad, values.LowVoltage.has_value());
    const TJudgementSettings standard;
    const QString lossBasis =
        SettingTolerance(nameplate.Judgement.NoLoadLossTolerancePercent, standard.NoLoadLossTolerancePercent).Basis;
    for (TJudgedTest* test : {&lowVoltage, &noLoad})
        for (TJudgement& item : test->Items)
            item.Basis = item.Quantity.startsWith(QLatin1String("P0"))
                             ? lossBasis
                             : SettingTolerance(nameplate.Judgement.NoLoadCurrentTolerancePercent,
                                                standard.NoLoadCurrentTolerancePercent)
                                   .Basis;
    TJudgedTest shortCircuit = JudgeShortCircuit(nameplate, values.ShortCircuit, resistances);
    TJudgedTest ratio = JudgeRatio(nameplate, values, RatioImpedance(nameplate, shortCircuit));
    return {std::move(lowVoltage), std::move(noLoad), std::move(shortCircuit), std::move(ratio),
            JudgeGroup(nameplate, values)};
}

} // namespace testobject
