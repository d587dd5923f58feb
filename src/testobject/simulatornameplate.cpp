// The simulator's nameplate files, read by the product's own reader: the file form is what the
// two share, not code.
#include "testobject/nameplatefile.h"

#include <QStringList>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace testobject {

namespace {

constexpr qsizetype MaxFileSize = 1 << 16;

// The taps the simulator assumes when the file does not give them.
constexpr double SimulatorTap1Percent = 11.25;
constexpr double SimulatorTapStepPercent = 2.5;

struct TKey
{
    const char* Name;
    bool Required;
    std::function<bool(TNameplate&, const QString&, QString&)> Read;
};

std::optional<double> ReadNumber(const QString& text)
{
    bool ok = false;
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// A number, multiplied by `scale` on the way in (kV to V, kW to W); `member` may be null for a
// key that is checked but not kept.
auto Number(std::optional<double> TNameplate::*member, double scale = 1)
{
    return [member, scale](TNameplate& n, const QString& text, QString& error) {
        const auto value = ReadNumber(text);
        if (!value) {
            error = QStringLiteral("«%1» — не число").arg(text);
            return false;
        }
        if (member)
            n.*member = *value * scale;
        return true;
    };
}

auto Material(std::optional<TMaterial> TNameplate::*member)
{
    return [member](TNameplate& n, const QString& text, QString& error) {
        const QString name = text.toLower();
        if (name != QLatin1String("copper") && name != QLatin1String("aluminium")) {
            error = QStringLiteral("«%1» — ожидается copper или aluminium").arg(text);
            return false;
        }
        n.*member = name == QLatin1String("copper") ? TMaterial::Copper : TMaterial::Aluminium;
        return true;
    };
}

const std::vector<TKey>& Keys()
{
    static const std::vector<TKey> keys{
        {"name", false,
         [](TNameplate& n, const QString& text, QString&) {
             n.Description = text;
             return true;
         }},
        {"power_kva", true, Number(&TNameplate::RatedPowerKva)},
        {"high_kv", true, Number(&TNameplate::HighVoltage, 1000)},
        {"low_kv", true, Number(&TNameplate::LowVoltage, 1000)},
        {"group", true,
         [](TNameplate& n, const QString& text, QString& error) { return SetVectorGroup(n, text, error); }},
        {"no_load_loss_kw", true, Number(&TNameplate::NoLoadLossW, 1000)},
        {"no_load_current_percent", true, Number(&TNameplate::NoLoadCurrentPercent)},
        {"impedance_percent", true, Number(&TNameplate::ImpedancePercent)},
        {"load_loss_kw", true, Number(&TNameplate::LoadLossW, 1000)},
        {"tap1_percent", false, Number(&TNameplate::Tap1OffsetPercent)},
        {"tap_step_percent", false, Number(&TNameplate::TapStepPercent)},
        // The product takes winding resistances from the meter's data file, not from the plate.
        {"high_resistance_ohm", false, Number(nullptr)},
        {"low_resistance_ohm", false, Number(nullptr)},
        {"high_material", false, Material(&TNameplate::HighMaterial)},
        {"low_material", false, Material(&TNameplate::LowMaterial)},
        {"reference_temperature", false, Number(&TNameplate::ReferenceTemperature)},
    };
    return keys;
}

const TKey* FindKey(const QString& name)
{
    for (const TKey& k : Keys())
        if (name == QLatin1String(k.Name))
            return &k;
    return nullptr;
}

struct TEntry
{
    QString Value;
    int Line = 0;
};
using TEntries = std::map<QString, TEntry>;

QString LineError(int line, const QString& why)
{
    return QStringLiteral("Строка %1: %2").arg(line).arg(why);
}

// The file's lines as known keys with their values; the form of each line is checked here, the
// values by the keys' readers.
std::optional<TEntries> SplitEntries(const QString& text, QString& error)
{
    TEntries entries;
    int number = 0;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        ++number;
        const QString line = raw.left(raw.indexOf(QLatin1Char('#'))).trimmed(); // -1 keeps it whole
        if (line.isEmpty())
            continue;
        const QStringList parts = line.split(QLatin1Char('='));
        const QString name = parts.first().trimmed().toLower();
        if (parts.size() < 2)
            error = LineError(number, QStringLiteral("ожидается «ключ = значение»"));
        else if (!FindKey(name))
            error = LineError(number, QStringLiteral("неизвестный ключ «%1»").arg(name));
        else if (entries.count(name))
            error = LineError(
                number, QStringLiteral("ключ «%1» уже задан в строке %2").arg(name).arg(entries[name].Line));
        else if (line.section(QLatin1Char('='), 1).trimmed().isEmpty())
            error = LineError(number, QStringLiteral("у ключа «%1» нет значения").arg(name));
        if (!error.isEmpty())
            return std::nullopt;
        entries[name] = {line.section(QLatin1Char('='), 1).trimmed(), number};
    }
    return entries;
}

} // namespace

std::optional<TNameplate> ReadSimulatorNameplate(const QByteArray& bytes, QString& error)
{
    if (bytes.size() > MaxFileSize) {
        error = QStringLiteral("Файл слишком велик для паспорта трансформатора");
        return std::nullopt;
    }
    const auto entries = SplitEntries(QString::fromUtf8(bytes), error);
    if (!entries)
        return std::nullopt;
    TNameplate n;
    n.TapCount = MaxTapCount;
    n.Tap1OffsetPercent = SimulatorTap1Percent;
    n.TapStepPercent = SimulatorTapStepPercent;
    n.HighMaterial = n.LowMaterial = TMaterial::Copper; // what the simulator assumes without the keys
    for (const TKey& key : Keys()) {
        const auto entry = entries->find(QLatin1String(key.Name));
        QString why;
        if (entry == entries->end() && key.Required)
            error = QStringLiteral("В файле нет ключа «%1»").arg(QLatin1String(key.Name));
        else if (entry != entries->end() && !key.Read(n, entry->second.Value, why))
            error = LineError(entry->second.Line, QStringLiteral("%1: %2").arg(entry->first, why));
        if (!error.isEmpty())
            return std::nullopt;
    }
    error = CheckNameplate(n);
    if (!error.isEmpty())
        return std::nullopt;
    return n;
}

} // namespace testobject
