/*
 * Turns a transformer's nameplate into a TNameplate, either from one of three built-in figure sets
 * or from a "key = value" file. LoadNameplate tries the built-in names first, then reads the file
 * and passes its text to ParseNameplate. ParseNameplate looks each key up in the Keys table, whose
 * entries check and store one field each, so that table fixes the accepted keys, their ranges,
 * which are required and the --help listing. Once all lines are read, missing required keys are
 * reported and Inconsistency refuses figures that cannot go together. ParseVectorGroup, used for
 * the group key and the built-ins, also checks that a clock number suits the two windings.
 */
#include "nameplate.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <map>

namespace sim {

namespace {

// ParseNameplate never sees more than this: LoadNameplate refuses larger files and reads at most
// this many bytes.
constexpr qint64 MaxFileSize = 64 * 1024; // a nameplate is a dozen lines

// Star and delta (or zigzag) windings shift the phase by 30 degrees against each other, so a pair of
// like windings gives an even clock number and a mixed pair an odd one.
int ShiftClass(TWindingKind kind)
{
    // Delta and zigzag share class 1, so ParseVectorGroup tests only parity: Dyn11 gives 1 + 0 =
    // 1, odd like 11, and passes; Dyn0 would need an odd clock and fails.
    return kind == TWindingKind::Star ? 0 : 1;
}

// Upper-casing lets the small low-voltage letters captured by the pattern read like the capitals;
// a two-letter form marks the brought-out neutral, and any other text gives nullopt.
std::optional<TConnection> ReadConnection(const QString& letters)
{
    const QString l = letters.toUpper();
    if (l == "Y" || l == "YN")
        return TConnection{TWindingKind::Star, l.size() == 2};
    if (l == "Z" || l == "ZN")
        return TConnection{TWindingKind::Zigzag, l.size() == 2};
    if (l == "D")
        return TConnection{TWindingKind::Delta, false};
    return std::nullopt;
}

QString ConnectionText(const TConnection& c)
{
    const QString kind = c.Kind == TWindingKind::Star ? "Y" : c.Kind == TWindingKind::Delta ? "D" : "Z";
    return kind + (c.Neutral ? "N" : "");
}

// The three group texts below all satisfy ParseVectorGroup, which is why its result is
// dereferenced directly; taps, resistances, materials and reference temperature keep the
// TNameplate defaults.
TNameplate Make(const char* name, double kva, double highKv, double lowKv, const char* group, double p0Kw,
                double i0Percent, double ukPercent, double pkKw)
{
    TNameplate n;
    n.Name = QString::fromLatin1(name);
    n.PowerKva = kva;
    n.HighKv = highKv;
    n.LowKv = lowKv;
    QString error;
    n.Group = *ParseVectorGroup(QString::fromLatin1(group), error);
    n.NoLoadLossKw = p0Kw;
    n.NoLoadCurrentPercent = i0Percent;
    n.ImpedancePercent = ukPercent;
    n.LoadLossKw = pkKw;
    return n;
}

// Figures of common Russian oil-immersed transformers of these ratings.
const std::vector<TNameplate>& BuiltIns()
{
    // Built once on the first call; BuiltInNameplate returns copies of these entries.
    static const std::vector<TNameplate> list{
        Make("630-dyn11", 630, 10, 0.4, "Dyn11", 1.05, 0.6, 5.5, 7.6),
        Make("4000-yd11", 4000, 35, 10.5, "Yd11", 5.2, 0.9, 7.5, 33.5),
        Make("250-yyn0", 250, 6, 0.4, "Yyn0", 0.55, 1.0, 4.5, 3.7),
    };
    return list;
}

bool ReadNumber(QString text, double& value)
{
    text.replace(',', '.'); // nameplates written on a Russian desk use a decimal comma
    bool ok = false;
    value = text.toDouble(&ok);
    // Besides text that is not a number, infinite and NaN results are refused, so the range checks
    // after it compare real numbers.
    return ok && std::isfinite(value);
}

// One key of the file: where its value goes and which values make sense.
struct TKey
{
    const char* Name;
    // Printed after the key by NameplateKeysHelp.
    const char* Help;
    bool Required;
    // Checks the value text and stores it; when it returns false with error left empty,
    // ParseNameplate reports "no value".
    std::function<bool(TNameplate&, const QString&, QString&)> Read;
};

// A number within (minimum, maximum), both exclusive.
std::function<bool(TNameplate&, const QString&, QString&)> Number(double TNameplate::*field, double minimum,
                                                                  double maximum)
{
    // Both bounds are exclusive: for power_kva (0, 1e7) the text "0" fails while "630" or "0,63"
    // is stored, and the error names both bounds.
    return [=](TNameplate& n, const QString& text, QString& error) {
        double v = 0;
        if (!ReadNumber(text, v) || v <= minimum || v >= maximum) {
            error = QStringLiteral("expected a number above %1 and below %2").arg(minimum).arg(maximum);
            return false;
        }
        n.*field = v;
        return true;
    };
}

std::function<bool(TNameplate&, const QString&, QString&)>
Resistance(std::optional<double> TNameplate::*field)
{
    return [=](TNameplate& n, const QString& text, QString& error) {
        double v = 0;
        if (!ReadNumber(text, v) || v <= 0 || v >= 1e6) {
            error = QStringLiteral("expected ohms above 0 and below 1000000");
            return false;
        }
        // Set only on success, so a resistance the file leaves out stays empty.
        n.*field = v;
        return true;
    };
}

std::function<bool(TNameplate&, const QString&, QString&)> Material(TMaterial TNameplate::*field)
{
    return [=](TNameplate& n, const QString& text, QString& error) {
        // Case-insensitive, so "Copper" works; only the spelling "aluminium" is accepted.
        const QString name = text.toLower();
        if (name != QLatin1String("copper") && name != QLatin1String("aluminium")) {
            error = QStringLiteral("expected copper or aluminium");
            return false;
        }
        n.*field = name == QLatin1String("copper") ? TMaterial::Copper : TMaterial::Aluminium;
        return true;
    };
}

const std::vector<TKey>& Keys()
{
    // This order is the order of the --help listing and of the missing-key check, so the first
    // missing required key in this order is the one reported.
    static const std::vector<TKey> keys{
        {"name", "name shown in the truth listing", false,
         [](TNameplate& n, const QString& text, QString&) {
             // Any text is accepted; when the key is absent, LoadNameplate names the nameplate
             // after its path.
             n.Name = text;
             return true;
         }},
        {"power_kva", "rated power, kVA", true, Number(&TNameplate::PowerKva, 0, 1e7)},
        {"high_kv", "rated line voltage of the high-voltage winding at the principal tap, kV", true,
         Number(&TNameplate::HighKv, 0, 2000)},
        {"low_kv", "rated line voltage of the low-voltage winding, kV", true,
         Number(&TNameplate::LowKv, 0, 2000)},
        {"group", "vector group in IEC letters, e.g. Dyn11, Yd11, Yyn0, YNd1", true,
         [](TNameplate& n, const QString& text, QString& error) {
             // ParseVectorGroup's own reason goes out through error, and the group is left
             // unchanged on failure.
             const auto group = ParseVectorGroup(text, error);
             if (group)
                 n.Group = *group;
             return group.has_value();
         }},
        {"tap1_percent", "turns of tap 1 above the principal tap, % (default 11.25)", false,
         Number(&TNameplate::TopTapPercent, -50, 50)},
        {"tap_step_percent", "step between neighbouring taps, % (default 2.5)", false,
         Number(&TNameplate::TapStepPercent, -10, 10)},
        {"no_load_loss_kw", "no-load loss at rated voltage, kW", true,
         Number(&TNameplate::NoLoadLossKw, 0, 1e5)},
        {"no_load_current_percent", "no-load current at rated voltage, % of rated current", true,
         Number(&TNameplate::NoLoadCurrentPercent, 0, 100)},
        {"impedance_percent", "short-circuit impedance, %", true,
         Number(&TNameplate::ImpedancePercent, 0, 100)},
        {"load_loss_kw", "load loss at rated current and the reference temperature, kW", true,
         Number(&TNameplate::LoadLossKw, 0, 1e5)},
        {"high_resistance_ohm",
         "resistance of one high-voltage phase winding at the principal tap and the reference "
         "temperature, ohms (default: from the load loss)",
         false, Resistance(&TNameplate::HighResistance)},
        {"low_resistance_ohm",
         "resistance of one low-voltage phase winding at the reference temperature, ohms (default: "
         "from the load loss)",
         false, Resistance(&TNameplate::LowResistance)},
        {"high_material", "high-voltage winding: copper (default) or aluminium", false,
         Material(&TNameplate::HighMaterial)},
        {"low_material", "low-voltage winding: copper (default) or aluminium", false,
         Material(&TNameplate::LowMaterial)},
        {"reference_temperature", "temperature of the load loss and the resistances, degrees C (default 75)",
         false, Number(&TNameplate::ReferenceTemperature, -50, 200)},
    };
    return keys;
}

// What a set of figures cannot be, whatever each figure alone: the losses are part of the apparent
// powers that the no-load current and the impedance stand for.
QString Inconsistency(const TNameplate& n)
{
    if (n.HighKv <= n.LowKv)
        return QStringLiteral("high_kv must be above low_kv");
    // Each tap key passes its own range, yet the taps together can still run past 50 %:
    // tap1_percent 20 with tap_step_percent -5 puts tap 10 at 20 - 9 × (-5) = 65 %.
    for (int tap = 1; tap <= TapCount; ++tap)
        if (std::abs(TapPercent(n, tap)) >= 50)
            return QStringLiteral("tap %1 lies %2 % off the principal tap").arg(tap).arg(TapPercent(n, tap));
    // For 630 kVA at 0.6 % no-load current the apparent power is 3.78 kVA, so a no-load loss of
    // 1.05 kW passes and one of 3.78 kW or more is refused.
    if (n.NoLoadLossKw >= n.PowerKva * n.NoLoadCurrentPercent / 100)
        return QStringLiteral("no_load_loss_kw must be below power_kva x no_load_current_percent / 100");
    if (n.LoadLossKw >= n.PowerKva * n.ImpedancePercent / 100)
        return QStringLiteral("load_loss_kw must be below power_kva x impedance_percent / 100");
    return {};
}

} // namespace

std::optional<TVectorGroup> ParseVectorGroup(const QString& text, QString& error)
{
    // Case-sensitive: the high side must be capitals and the low side small letters, so "dyn11"
    // and "DYN11" fail; the anchors require the whole trimmed text to match.
    static const QRegularExpression pattern(QStringLiteral("^(YN|Y|D|ZN|Z)(yn|y|d|zn|z)(\\d{1,2})$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch()) {
        error = QStringLiteral("\"%1\" is not a vector group such as Dyn11, Yd11 or Yyn0").arg(text);
        return std::nullopt;
    }
    // The pattern captures only letters ReadConnection knows, so both dereferences hold; two
    // digits allow 12..99, which the next check refuses.
    TVectorGroup group{*ReadConnection(m.captured(1)), *ReadConnection(m.captured(2)), m.captured(3).toInt()};
    if (group.Clock > 11) {
        error = QStringLiteral("clock number %1 is not between 0 and 11").arg(group.Clock);
        return std::nullopt;
    }
    // Yd0 fails here: Y is class 0 and d class 1, an odd sum, while 0 is even, and the message
    // says these windings give only odd clock numbers.
    if ((ShiftClass(group.High.Kind) + ShiftClass(group.Low.Kind)) % 2 != group.Clock % 2) {
        error = QStringLiteral("%1: these windings give only %2 clock numbers")
                    .arg(text.trimmed(), group.Clock % 2 ? "even" : "odd");
        return std::nullopt;
    }
    return group;
}

QString VectorGroupText(const TVectorGroup& group)
{
    return ConnectionText(group.High) + ConnectionText(group.Low).toLower() + QString::number(group.Clock);
}

int PairAngle(int clock)
{
    // Each hour is 30 degrees of lag, reported as a positive angle: clock 11 gives 360 - 330 = 30,
    // clock 1 gives 330, and clock 0 gives 360 % 360 = 0.
    return (360 - 30 * clock) % 360;
}

double TemperatureConstant(TMaterial material)
{
    return material == TMaterial::Copper ? 235 : 225;
}

double TapPercent(const TNameplate& nameplate, int tap)
{
    // With the defaults, tap 5 is 11.25 - 4 × 2.5 = 1.25 % and tap 10 is -11.25 %; taps outside
    // 1..TapCount are not checked.
    return nameplate.TopTapPercent - (tap - 1) * nameplate.TapStepPercent;
}

std::optional<TNameplate> BuiltInNameplate(const QString& name)
{
    // The name matches case-insensitively, so "630-DYN11" finds the first built-in.
    for (const TNameplate& n : BuiltIns())
        if (n.Name.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return std::nullopt;
}

QStringList BuiltInNames()
{
    QStringList names;
    for (const TNameplate& n : BuiltIns())
        names << n.Name;
    return names;
}

std::optional<TNameplate> ParseNameplate(const QString& text, QString& error)
{
    TNameplate n;
    // Keeps each key's 1-based line so a repeated key can name where it first appeared.
    std::map<QString, int> seen; // key -> line
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        // Everything from the first '#' on is a comment, so a value cannot contain '#'; trimming
        // also drops the CR of CRLF line ends.
        const QString line = lines[i].section('#', 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        // Prefixes the reason with the 1-based line number; the parse stops at the first fault.
        const auto fail = [&](const QString& why) {
            error = QStringLiteral("line %1: %2").arg(i + 1).arg(why);
            return std::nullopt;
        };
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            return fail(QStringLiteral("expected key = value"));
        // Keys are case-insensitive with blanks allowed around the first '='; later '=' signs stay
        // in the value.
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        const auto known = std::find_if(Keys().begin(), Keys().end(),
                                        [&](const TKey& k) { return key == QLatin1String(k.Name); });
        if (known == Keys().end())
            return fail(QStringLiteral("unknown key \"%1\"").arg(key));
        // A repeated key is refused even with the same value.
        if (seen.count(key))
            return fail(QStringLiteral("%1 given again (first on line %2)").arg(key).arg(seen[key]));
        seen[key] = i + 1;
        QString why;
        // An empty value is refused before Read runs.
        if (value.isEmpty() || !known->Read(n, value, why))
            return fail(QStringLiteral("%1: %2").arg(key, why.isEmpty() ? QStringLiteral("no value") : why));
    }
    for (const TKey& k : Keys())
        if (k.Required && !seen.count(QLatin1String(k.Name))) {
            error = QStringLiteral("%1 is missing").arg(QLatin1String(k.Name));
            return std::nullopt;
        }
    // Reached only when every required key is present, so all figures it compares are set.
    error = Inconsistency(n);
    if (!error.isEmpty())
        return std::nullopt;
    return n;
}

QString NameplateKeysHelp()
{
    QString help;
    // Negative field widths left-align: the key is padded to 24 characters and the optional mark
    // to 11, so the help texts line up.
    for (const TKey& k : Keys())
        help += QStringLiteral("  %1%2 %3\n")
                    .arg(QLatin1String(k.Name), -24)
                    .arg(k.Required ? "" : "(optional)", -11)
                    .arg(QLatin1String(k.Help));
    return help;
}

std::optional<TNameplate> LoadNameplate(const QString& nameOrPath, QString& error)
{
    // A built-in name wins over a file of the same name.
    if (auto builtIn = BuiltInNameplate(nameOrPath))
        return builtIn;
    QFile file(nameOrPath);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("\"%1\" is neither a built-in transformer (%2) nor a readable file")
                    .arg(nameOrPath, BuiltInNames().join(", "));
        return std::nullopt;
    }
    if (file.size() > MaxFileSize) {
        error = QStringLiteral("%1: larger than a nameplate can be").arg(nameOrPath);
        return std::nullopt;
    }
    QString text = QString::fromUtf8(file.read(MaxFileSize));
    if (text.startsWith(QChar(0xFEFF))) // the byte-order mark Notepad writes
        text.remove(0, 1);
    auto nameplate = ParseNameplate(text, error);
    if (!nameplate) {
        // The path prefix makes ParseNameplate's line-numbered reason point at the file.
        error = nameOrPath + ": " + error;
        return std::nullopt;
    }
    if (nameplate->Name.isEmpty())
        nameplate->Name = nameOrPath;
    return nameplate;
}

} // namespace sim
