// The transformer under test as its nameplate declares it.
#pragma once

#include <QString>

#include <optional>

namespace testobject {

enum class TConnectionKind { Star, Delta, Zigzag };

struct TConnection
{
    TConnectionKind Kind = TConnectionKind::Star;
    bool Neutral = false;

    bool operator==(const TConnection&) const = default;
};

// The vector group as IEC letters give it, e.g. Dyn11: high side, low side, clock number 0..11.
struct TVectorGroup
{
    TConnection High;
    TConnection Low;
    int Clock = 0;

    bool operator==(const TVectorGroup&) const = default;
};

enum class TMaterial { Copper, Aluminium };

constexpr int MaxTapCount = 10;

enum class TSide { High, Low };

// The standard's own figures for the two tolerances it words by more than one number: left at these,
// the ratio's tolerance on the principal tap is the lesser of this and 1/10 of uk, and uk's is ±7.5 %
// where uk >= 10 %; any other figure is the user's and is taken as it is.
constexpr double StandardRatioTolerancePercent = 0.5;
constexpr double StandardImpedanceTolerancePercent = 10;

// How the results are judged against the plate: the tolerances (IEC 60076-1 by default) and how the
// tests were made. Kept in the nameplate's file, since they belong to this transformer's tests.
struct TJudgementSettings
{
    double RatioTolerancePercent = StandardRatioTolerancePercent; // ± of the declared ratio
    double NoLoadLossTolerancePercent = 15;  // above the guaranteed P0
    double NoLoadCurrentTolerancePercent = 30; // above the guaranteed i0
    double LoadLossTolerancePercent = 15;    // above the guaranteed Pk
    double ImpedanceTolerancePercent = StandardImpedanceTolerancePercent; // ± of the guaranteed uk
    double ImbalanceTolerancePercent = 2;    // phase imbalance of a row of resistances
    TSide NoLoadSide = TSide::Low;           // the side the no-load tests energise
    TSide LoadSide = TSide::High;            // the side the load test energises
    std::optional<int> LoadTap;              // the tap of the load test; empty: the principal tap
    std::optional<int> NoLoadTap;            // the tap of a no-load test on the high side; empty: the principal tap
    QString ResistanceFile;                  // the resistance meter's data file of this transformer

    bool operator==(const TJudgementSettings&) const = default;
};

// How far a result may move from an earlier test of the same transformer before the comparison flags
// it, percent of the earlier value. No standard sets most of these for a change since an earlier test:
// they are the figures of field practice (the README says where each comes from). Kept in the
// nameplate's file, since they belong to this transformer.
struct TComparisonLimits
{
    double ResistancePercent = 2;      // ± at the reference temperature, cell by cell
    double RatioPercent = 0.5;         // ± per tap and pair
    double NoLoadLossPercent = 10;     // an increase of P0
    double NoLoadCurrentPercent = 30;  // an increase of i0 (residual magnetism alone moves it a lot)
    double LoadLossPercent = 5;        // an increase of Pk at the reference temperature
    double ImpedancePercent = 3;       // ± of uk

    bool operator==(const TComparisonLimits&) const = default;
};

// Every number that the plate does not give stays empty: "not known", never 0.
struct TNameplate
{
    QString SerialNumber;
    QString Description;
    std::optional<double> RatedPowerKva;
    std::optional<double> HighVoltage; // line voltages, V, at 0 % tap offset
    std::optional<double> LowVoltage;
    std::optional<double> FrequencyHz;
    std::optional<int> TapCount;             // 1..MaxTapCount
    std::optional<double> Tap1OffsetPercent; // tap 1 above the principal tap
    std::optional<double> TapStepPercent;    // down from one tap to the next
    QString VectorGroupText;                 // as written on the plate
    std::optional<TVectorGroup> VectorGroup; // parsed from the text, empty when there is none
    std::optional<TMaterial> HighMaterial;
    std::optional<TMaterial> LowMaterial;
    std::optional<double> ReferenceTemperature = 75.0; // °C
    std::optional<double> NoLoadLossW;                 // P0
    std::optional<double> NoLoadCurrentPercent;        // i0
    std::optional<double> LoadLossW;                   // Pk at rated current and reference temperature
    std::optional<double> ImpedancePercent;            // uk
    std::optional<double> WindingTemperature;          // °C at the time of the test
    TJudgementSettings Judgement;
    TComparisonLimits Comparison;

    bool operator==(const TNameplate&) const = default;
};

// The high-voltage line voltage of tap n (1-based), V; empty when unknown or no such tap.
std::optional<double> TapHighVoltage(const TNameplate& nameplate, int tap);
// The declared turns ratio of tap n: its high voltage over the low voltage.
std::optional<double> DeclaredRatio(const TNameplate& nameplate, int tap);

// Reads IEC letters such as "Dyn11", "YNd11", "Yzn11"; on failure `error` says why, in Russian.
std::optional<TVectorGroup> ParseVectorGroup(const QString& text, QString& error);
QString VectorGroupText(const TVectorGroup& group);

// Sets the plate's group text and its parsed form together; an empty text clears both.
bool SetVectorGroup(TNameplate& nameplate, const QString& text, QString& error);

} // namespace testobject
