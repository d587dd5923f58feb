// Every result judged against the nameplate: what was measured, what the plate declares, the
// deviation, the tolerance and the verdict. Plain values in, plain values out; no widgets.
#pragma once

#include "testobject/nameplate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace testobject {

enum class TVerdict { NotJudged, Pass, Fail };

// One judged item, e.g. the ratio of tap 3, pair AB. Whatever is not available stays empty, and an
// item without its measured or declared value is never given a verdict. A row's phase imbalance
// declares nothing: its deviation is the imbalance itself, judged against its limit.
struct TJudgement
{
    QString Item;     // what is judged, in Russian: "Отв. 3, AB"
    QString Quantity; // the quantity and its unit: "Кт", "P0, Вт"
    std::optional<double> Measured;  // corrected as the item's note says
    std::optional<double> Declared;
    std::optional<double> Deviation; // percent of the declared value
    QString Tolerance;               // as the user reads it: "±0.5 %", "+15 %", "0"
    TVerdict Verdict = TVerdict::NotJudged;
    QString Note; // why it is not judged, or which correction was applied
    // The reading cannot be a transformer's (a power at or below zero, a figure no transformer of
    // the rating gives): a fault of the connections or the ratios typed, never judged.
    bool Implausible = false;
    QString Basis = {}; // where the tolerance comes from: the standard's clause, or the plate's setting
    // Shown as measured: the correction the item needs could not be made (the note says why), so the
    // value is neither judged nor comparable with another test's corrected one.
    bool AsMeasured = false;
    // Where only the bounds of the correction are known (uk without the windings' temperature): the
    // lowest and the highest value the item may have once corrected.
    std::optional<double> Lowest = {};
    std::optional<double> Highest = {};

    bool operator==(const TJudgement&) const = default;
};

// The judged items of one test, e.g. "Коэффициент трансформации и группа".
struct TJudgedTest
{
    QString Title;
    std::vector<TJudgement> Items;
    // What of this test the plate calls for and nothing measured, as the overall verdict lists it:
    // "коэффициент трансформации на отв. 4–9", "короткое замыкание".
    QStringList NotMade = {};
    // False when nothing of this test was measured: its items only say so, and do not count as
    // items left without a verdict.
    bool Made = true;
    // What the declared column holds, where it is not the plate's value: the trend's fitted line.
    QString DeclaredTitle = QStringLiteral("Норма");

    bool operator==(const TJudgedTest&) const = default;
};

using TJudgementSheet = std::vector<TJudgedTest>;

// Fail when any item fails, Pass when at least one passes and none fails, otherwise NotJudged.
TVerdict Overall(const TJudgementSheet& sheet);

// The overall verdict as a document may state it: a pass only counts as complete when every test
// the plate calls for was made and every item of them judged.
struct TConclusion
{
    TVerdict Verdict = TVerdict::NotJudged; // Overall of the items
    QStringList NotMade;                    // the tests' NotMade, in order
    int NotJudged = 0;                      // items of the tests made left without a verdict
    QStringList Implausible;                // of those, the readings no transformer gives

    bool Complete() const { return NotMade.isEmpty() && NotJudged == 0; }
    bool operator==(const TConclusion&) const = default;
};

// notMade: tests the plate calls for that the sheet leaves out altogether (a protocol shows only
// the tests made).
TConclusion Conclude(const TJudgementSheet& sheet, const QStringList& notMade = {});

// What the test set measured, already in physical units; every value the instrument did not give
// (no data, an invalid pair, a NaN from a file) is empty.
using TOptionalTriple = std::array<std::optional<double>, 3>;

struct TLowVoltageValues // per winding pair AB, BC, CA, excited one at a time
{
    TOptionalTriple Voltage; // V
    TOptionalTriple Current; // A
    TOptionalTriple Power;   // W
};

// The three-phase loss the window shows for the low-voltage test, W: half the sum of the three pairs;
// empty unless all three were measured.
std::optional<double> LowVoltageLoss(const TLowVoltageValues& values);

struct TThreePhaseValues
{
    TOptionalTriple LineVoltage; // V, AB, BC, CA
    TOptionalTriple Current;     // A
    std::optional<double> TotalPower; // W
};

struct TRatioValues // one tap
{
    TOptionalTriple Ratio;                    // high over low line voltage, per pair
    std::array<std::optional<int>, 3> Clock;  // 0..11, per pair
};

struct TTestSetValues
{
    std::optional<TLowVoltageValues> LowVoltage;
    std::optional<TThreePhaseValues> NoLoad;
    std::optional<TThreePhaseValues> ShortCircuit;
    std::array<std::optional<TRatioValues>, MaxTapCount> Ratio; // index tap - 1
};

// The resistance meter's grid, ohms: row 0 the low-voltage winding, rows 1..10 the high-voltage
// winding at taps 1..10; columns AB, BC, CA, AN, BN, CN.
constexpr int ResistanceRows = 1 + MaxTapCount;
constexpr int ResistanceColumns = 6;
using TResistanceGrid = std::array<std::array<std::optional<double>, ResistanceColumns>, ResistanceRows>;

// The test set's results; the resistances, when given, correct the load loss to the reference
// temperature.
TJudgementSheet JudgeTestSet(const TNameplate& nameplate, const TTestSetValues& values,
                             const std::optional<TResistanceGrid>& resistances);
// The resistance meter's results.
TJudgementSheet JudgeResistances(const TNameplate& nameplate, const TResistanceGrid& grid);

// The factor that brings a resistance of a grid row to the reference temperature,
// R (C + θ_ref) / (C + θ) with the row's winding material, or why the row stays as measured.
struct TTemperatureCorrection
{
    std::optional<double> Factor;
    QString Note;    // how the row's values are given: "при 75 °C", "при температуре измерения (...)"
    QString Missing; // what the plate lacks for the correction, empty when it is made
};
TTemperatureCorrection ResistanceCorrection(const TNameplate& nameplate, int row);

// A resistance as the meter's table stores it: -1 (or any negative, zero or non-finite number) is
// no value.
std::optional<double> ResistanceValue(float stored);

// The principal tap: the one nearest 0 % offset (the lower-numbered on a tie); empty when the plate
// gives no taps.
std::optional<int> PrincipalTap(const TNameplate& nameplate);
// The tap the load test was made on: the plate's choice, else the principal tap; empty when the
// plate gives no taps or its choice is not on it.
std::optional<int> LoadTestTap(const TNameplate& nameplate);
// The tap a no-load test on the high side was made on, the same way: its own choice, else the
// principal tap. The load test's tap never moves it.
std::optional<int> NoLoadTestTap(const TNameplate& nameplate);

// A high-voltage tap whose resistance lies farther than this off the straight line through all
// taps is flagged: well above a meter's scatter, well below a bad contact's few milliohms.
constexpr double TrendTolerancePercent = 0.5;
// What any power transformer gives, whatever its rating and design, in percent: the losses of the
// rated power, the no-load current of the rated current, uk of the rated voltage. A figure beyond
// these is a fault of the connections or of the ratios typed, never a verdict on the transformer.
struct TPlausibleRange
{
    double Low;
    double High;
};
constexpr TPlausibleRange PlausibleLossPercent{0.01, 10};
constexpr TPlausibleRange PlausibleNoLoadCurrentPercent{0.01, 100};
constexpr TPlausibleRange PlausibleImpedancePercent{0.5, 50};

// Where the tolerances come from, as an item names it; the protocol names the standard in full
// (StandardTolerancesInFull).
inline const QString StandardTolerances = QStringLiteral("ГОСТ 30830, табл. 1");
inline const QString StandardTolerancesInFull =
    QStringLiteral("ГОСТ 30830-2002 (IEC 60076-1:1993) «Трансформаторы силовые. Часть 1. Общие положения», таблица 1");
// A tolerance the user typed into the plate's form instead of the standard's.
inline const QString OwnTolerance = QStringLiteral("задан в паспорте");

// The no-load readings are corrected to rated voltage only this close to it; farther off the core
// is not linear enough for the square law.
constexpr double NoLoadVoltageBandPercent = 10;

} // namespace testobject
