#pragma once

// A three-phase transformer as its nameplate describes it: the figures a test engineer reads off the
// tank, from which the simulator's physical model derives every reading.
#include <QString>
#include <QStringList>

#include <optional>

namespace sim {

constexpr int TapCount = 10;

enum class TWindingKind { Star, Delta, Zigzag };

struct TConnection
{
    TWindingKind Kind = TWindingKind::Star;
    bool Neutral = false; // the star point is brought out as a terminal
};

// IEC notation: high-voltage connection in capitals, low-voltage in small letters, then the clock
// number: "Dyn11", "Yd1", "YNyn0", "Yzn11".
struct TVectorGroup
{
    TConnection High;
    TConnection Low;
    int Clock = 0; // 0..11, the low-voltage side lags by 30 degrees per hour
};

// Reads a group; on failure error says why (also for a clock number the two connections cannot give).
std::optional<TVectorGroup> ParseVectorGroup(const QString& text, QString& error);
QString VectorGroupText(const TVectorGroup& group);

// The angle of each phase pair that the test set reports for a clock number.
int PairAngle(int clock);

enum class TMaterial { Copper, Aluminium };

// The temperature at which the material's resistance would fall to nothing, below 0 °C: R grows as
// (constant + t).
double TemperatureConstant(TMaterial material);

struct TNameplate
{
    QString Name;
    double PowerKva = 0;
    double HighKv = 0; // rated line voltages at the principal tap
    double LowKv = 0;
    TVectorGroup Group;
    double TopTapPercent = 11.25; // tap 1; each further tap lowers the high-voltage turns by one step
    double TapStepPercent = 2.5;
    double NoLoadLossKw = 0; // at rated voltage
    double NoLoadCurrentPercent = 0;
    double ImpedancePercent = 0;
    double LoadLossKw = 0; // at rated current and the reference temperature
    // Per phase winding at the principal tap and the reference temperature; derived from the load loss
    // when the nameplate leaves them out.
    std::optional<double> HighResistance;
    std::optional<double> LowResistance;
    TMaterial HighMaterial = TMaterial::Copper;
    TMaterial LowMaterial = TMaterial::Copper;
    double ReferenceTemperature = 75; // °C
};

// The deviation of a tap (1..TapCount) from the principal tap, percent.
double TapPercent(const TNameplate& nameplate, int tap);

// The built-in transformers by name, and the names.
std::optional<TNameplate> BuiltInNameplate(const QString& name);
QStringList BuiltInNames();

// A nameplate from the text of a file of "key = value" lines ('#' starts a comment). On failure error
// names the line and what is wrong with it.
std::optional<TNameplate> ParseNameplate(const QString& text, QString& error);

// What --help tells about the file: one line per key.
QString NameplateKeysHelp();

// A built-in name, or else the path of a nameplate file.
std::optional<TNameplate> LoadNameplate(const QString& nameOrPath, QString& error);

} // namespace sim
