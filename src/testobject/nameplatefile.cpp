/*
 * Saves a transformer nameplate as an indented JSON object and loads one back with full checking.
 * Static tables give each numeric and percentage field its JSON key, its Russian message name and
 * its bounds, and writing, reading and CheckNameplate all walk the same tables. LoadNameplate
 * checks size, JSON shape, format and version, then ReadFields reads the top fields, the judgement
 * and comparison sub-objects and the vector group, and ends with CheckNameplate on the whole
 * plate. The first failure stops the load and leaves its Russian text in error. SaveNameplate
 * writes every key, null where absent, so its output passes the reader's demand that each key be
 * present.
 */
#include "testobject/nameplatefile.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cmath>

namespace testobject {

namespace {

// Compared exactly with the "format" field, so JSON of another kind gets its own message instead
// of a damaged-file one.
const QString FormatName = QStringLiteral("m712-nameplate");
// Checked before parsing, so an oversized file is refused without building a document; 1 << 20 is
// 1048576 bytes.
constexpr qsizetype MaxFileSize = 1 << 20; // a nameplate is a few hundred bytes

// One optional number of the plate: its JSON key, its name in messages, the member it fills and
// its bounds; Max is inclusive, Min inclusive unless AboveMin.
struct TNumberField
{
    const char* Key;
    const char* Name;
    std::optional<double> TNameplate::*Member;
    double Min;
    double Max;
    bool AboveMin; // the minimum itself is refused
};

// Built once on first call and shared by reading, saving and checking; the order here is the order
// of the checks, so it decides which error is reported when several fields are out of range.
const std::array<TNumberField, 12>& NumberFields()
{
    static const std::array<TNumberField, 12> fields{{
        {"ratedPowerKva", "Номинальная мощность, кВА", &TNameplate::RatedPowerKva, 0, 1e7, true},
        {"highVoltageV", "Напряжение ВН, В", &TNameplate::HighVoltage, 0, 2e6, true},
        {"lowVoltageV", "Напряжение НН, В", &TNameplate::LowVoltage, 0, 2e6, true},
        {"frequencyHz", "Номинальная частота, Гц", &TNameplate::FrequencyHz, 0, 1000, true},
        {"tap1OffsetPercent", "Отклонение ступени 1, %", &TNameplate::Tap1OffsetPercent, -50, 50, false},
        {"tapStepPercent", "Шаг ступеней, %", &TNameplate::TapStepPercent, -10, 10, false},
        {"referenceTemperatureC", "Расчётная температура, °C", &TNameplate::ReferenceTemperature, -60, 250,
         false},
        {"noLoadLossW", "Потери холостого хода P0, Вт", &TNameplate::NoLoadLossW, 0, 1e8, false},
        {"noLoadCurrentPercent", "Ток холостого хода i0, %", &TNameplate::NoLoadCurrentPercent, 0, 100,
         false},
        {"loadLossW", "Потери короткого замыкания Pк, Вт", &TNameplate::LoadLossW, 0, 1e8, false},
        {"impedancePercent", "Напряжение короткого замыкания uк, %", &TNameplate::ImpedancePercent, 0, 100,
         false},
        {"windingTemperatureC", "Температура обмоток при испытании, °C", &TNameplate::WindingTemperature, -60,
         250, false},
    }};
    return fields;
}

// An absent value passes. Example: frequency has (0, 1000] with AboveMin, so 0 is refused, 1000
// accepted and 1000.5 refused; a tap offset of exactly -50 is accepted because its minimum is
// inclusive.
QString CheckNumber(const TNumberField& f, const std::optional<double>& value)
{
    if (!value)
        return {};
    const bool low = f.AboveMin ? *value <= f.Min : *value < f.Min;
    // NaN compares false both ways and would slip past low and Max, so isfinite is what refuses
    // it, and infinities too.
    if (!std::isfinite(*value) || low || *value > f.Max)
        return (f.AboveMin ? QStringLiteral("%1: значение %2 недопустимо, нужно больше %3 и не больше %4")
                           : QStringLiteral("%1: значение %2 недопустимо, нужно от %3 до %4"))
            .arg(QString::fromUtf8(f.Name), QString::number(*value, 'g', 10), QString::number(f.Min, 'g', 10),
                 QString::number(f.Max, 'g', 10));
    return {};
}

QString CheckTaps(const TNameplate& n)
{
    // A count outside 1..MaxTapCount is reported before the taps that depend on it are checked.
    if (n.TapCount && (*n.TapCount < 1 || *n.TapCount > MaxTapCount))
        return QStringLiteral("Число ступеней должно быть от 1 до %1, а не %2")
            .arg(MaxTapCount)
            .arg(*n.TapCount);
    if (n.Tap1OffsetPercent && n.TapStepPercent) {
        // Example: tap 1 at -50 %, step 10 %, 7 taps gives last = -50 - 10 * 6 = -110, at or below
        // -100, so it is refused; with no tap count the largest possible count is assumed.
        const double last = *n.Tap1OffsetPercent - *n.TapStepPercent * (n.TapCount.value_or(MaxTapCount) - 1);
        if (last <= -100) // tap 1 itself is held by its own range
            return QStringLiteral("Напряжение ВН на крайней ступени получается не больше нуля");
    }
    // A test tap that is unset passes; one that is set must lie within the plate's tap count, or
    // MaxTapCount when the plate gives none.
    for (const auto& [tap, name] : {std::pair{n.Judgement.LoadTap, "Ступень опыта короткого замыкания"},
                                    std::pair{n.Judgement.NoLoadTap, "Ступень опыта холостого хода"}})
        if (tap && (*tap < 1 || *tap > n.TapCount.value_or(MaxTapCount)))
            return QStringLiteral("%1 должна быть от 1 до %2, а не %3")
                .arg(QString::fromUtf8(name))
                .arg(n.TapCount.value_or(MaxTapCount))
                .arg(*tap);
    return {};
}

const char* MaterialKey(TMaterial m)
{
    // Any value other than Copper is written as "aluminium"; Material reads both names back.
    return m == TMaterial::Copper ? "copper" : "aluminium";
}

QJsonValue MaterialValue(const std::optional<TMaterial>& m)
{
    return m ? QJsonValue(QLatin1String(MaterialKey(*m))) : QJsonValue();
}

// A percentage of the judgement settings or of the comparison limits: its key, its name in messages.
template <class TSettings> struct TPercentField
{
    const char* Key;
    const char* Name;
    double TSettings::*Member;
};
using TToleranceField = TPercentField<TJudgementSettings>;
using TLimitField = TPercentField<TComparisonLimits>;

// Six settings; the order here is the order in which CheckPercents reports them.
const std::array<TToleranceField, 6>& ToleranceFields()
{
    static const std::array<TToleranceField, 6> fields{{
        {"ratioTolerancePercent", "Допуск коэффициента трансформации, %",
         &TJudgementSettings::RatioTolerancePercent},
        {"noLoadLossTolerancePercent", "Допуск потерь холостого хода, %",
         &TJudgementSettings::NoLoadLossTolerancePercent},
        {"noLoadCurrentTolerancePercent", "Допуск тока холостого хода, %",
         &TJudgementSettings::NoLoadCurrentTolerancePercent},
        {"loadLossTolerancePercent", "Допуск потерь короткого замыкания, %",
         &TJudgementSettings::LoadLossTolerancePercent},
        {"impedanceTolerancePercent", "Допуск напряжения короткого замыкания, %",
         &TJudgementSettings::ImpedanceTolerancePercent},
        {"imbalanceTolerancePercent", "Допуск небаланса сопротивлений, %",
         &TJudgementSettings::ImbalanceTolerancePercent},
    }};
    return fields;
}

const std::array<TLimitField, 6>& LimitFields()
{
    static const std::array<TLimitField, 6> fields{{
        {"resistancePercent", "Предел изменения сопротивления обмоток, %", &TComparisonLimits::ResistancePercent},
        {"ratioPercent", "Предел изменения коэффициента трансформации, %", &TComparisonLimits::RatioPercent},
        {"noLoadLossPercent", "Предел роста потерь холостого хода, %", &TComparisonLimits::NoLoadLossPercent},
        {"noLoadCurrentPercent", "Предел роста тока холостого хода, %", &TComparisonLimits::NoLoadCurrentPercent},
        {"loadLossPercent", "Предел роста потерь короткого замыкания, %", &TComparisonLimits::LoadLossPercent},
        {"impedancePercent", "Предел изменения напряжения короткого замыкания, %",
         &TComparisonLimits::ImpedancePercent},
    }};
    return fields;
}

const char* SideKey(TSide side)
{
    return side == TSide::High ? "high" : "low";
}

// Wraps a reason in the damaged-file message that the user sees.
QString Damaged(const QString& why)
{
    return QStringLiteral("Файл паспорта трансформатора повреждён: %1").arg(why);
}

// For a key that is present but holds the wrong JSON type.
QString IllTyped(const QString& key)
{
    return Damaged(QStringLiteral("поле «%1» имеет неверный тип").arg(key));
}

// Reads the JSON object's fields into a nameplate; each step returns an error text or nothing.
class TJsonReader
{
public:
    explicit TJsonReader(const QJsonObject& o) : Object(o) {}

    // A missing key is damage even where its value may be null, so a plate must name every field;
    // present keys may hold null, which the callers treat as absent.
    QString Field(const char* key, QJsonValue& value) const
    {
        const QString k = QLatin1String(key);
        if (!Object.contains(k))
            return Damaged(QStringLiteral("нет поля «%1»").arg(k));
        value = Object.value(k);
        return {};
    }

    QString Text(const char* key, QString& out) const
    {
        QJsonValue v;
        QString error = Field(key, v);
        // Even on error out is set: QJsonValue::toString gives an empty string for a non-string
        // value.
        if (error.isEmpty() && !v.isString())
            error = IllTyped(QLatin1String(key));
        out = v.toString();
        return error;
    }

    QString Number(const char* key, std::optional<double>& out) const
    {
        QJsonValue v;
        QString error = Field(key, v);
        // Null is accepted and means absent; a string or a boolean is refused.
        if (error.isEmpty() && !v.isNull() && !v.isDouble())
            error = IllTyped(QLatin1String(key));
        out = v.isDouble() ? std::optional(v.toDouble()) : std::nullopt;
        return error;
    }

    QString Count(const char* key, std::optional<int>& out) const
    {
        std::optional<double> number;
        QString error = Number(key, number);
        // Example: 3.5 is refused as not whole and 2000 as beyond ±1000; the bound keeps the int
        // conversion in range. Null gives an unset count without error.
        if (error.isEmpty() && number && (*number != std::trunc(*number) || std::abs(*number) > 1000))
            error = IllTyped(QLatin1String(key));
        out = number ? std::optional(int(*number)) : std::nullopt;
        return error;
    }

    QString Material(const char* key, std::optional<TMaterial>& out) const
    {
        QJsonValue v;
        QString error = Field(key, v);
        out.reset();
        for (TMaterial m : {TMaterial::Copper, TMaterial::Aluminium})
            if (v.toString() == QLatin1String(MaterialKey(m)))
                out = m;
        // A missing key keeps Field's error; null leaves the material unset; only the exact
        // strings "copper" and "aluminium" pass, and any other string or a number is refused.
        if (error.isEmpty() && !v.isNull() && !out)
            error = Damaged(QStringLiteral("поле «%1»: материал должен быть copper или aluminium")
                                .arg(QLatin1String(key)));
        return error;
    }

    // Undefined when the key is missing, which the callers tell apart from a wrong type.
    QJsonValue Value(const char* key) const { return Object.value(QLatin1String(key)); }

private:
    QJsonObject Object;
};

// The judgement settings came after the first files were written: every key may be missing and then
// keeps its default.
template <class TSettings, std::size_t N>
QString ReadPercents(const QJsonObject& o, const std::array<TPercentField<TSettings>, N>& fields, TSettings& settings)
{
    for (const TPercentField<TSettings>& f : fields) {
        const QJsonValue v = o.value(QLatin1String(f.Key));
        // A missing key keeps its default, but a present null is not a double and is refused.
        // Ranges are not checked here; CheckNameplate checks them.
        if (v.isUndefined())
            continue;
        if (!v.isDouble())
            return IllTyped(QLatin1String(f.Key));
        settings.*f.Member = v.toDouble();
    }
    return {};
}

template <class TSettings, std::size_t N>
QString CheckPercents(const std::array<TPercentField<TSettings>, N>& fields, const TSettings& settings)
{
    for (const TPercentField<TSettings>& f : fields) {
        const double value = settings.*f.Member;
        // Each percentage must be above 0 and at most 100: 0 is refused, 100 accepted, NaN refused
        // by isfinite. Only the first failing field is reported.
        if (!std::isfinite(value) || value <= 0 || value > 100)
            return QStringLiteral("%1: значение %2 недопустимо, нужно больше 0 и не больше 100")
                .arg(QString::fromUtf8(f.Name), QString::number(value, 'g', 10));
    }
    return {};
}

QString ReadJudgement(const QJsonObject& o, TJudgementSettings& j)
{
    if (QString error = ReadPercents(o, ToleranceFields(), j); !error.isEmpty())
        return error;
    // A missing judgement object arrives here as an empty one, so every key is undefined and keeps
    // its default.
    for (auto [key, side] : {std::pair{"noLoadSide", &j.NoLoadSide}, std::pair{"loadSide", &j.LoadSide}}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            continue;
        if (v.toString() != QLatin1String("high") && v.toString() != QLatin1String("low"))
            return Damaged(QStringLiteral("поле «%1»: сторона должна быть high или low").arg(QLatin1String(key)));
        *side = v.toString() == QLatin1String("high") ? TSide::High : TSide::Low;
    }
    for (auto [key, member] : {std::pair{"loadTap", &j.LoadTap}, std::pair{"noLoadTap", &j.NoLoadTap}}) {
        const QJsonValue tap = o.value(QLatin1String(key));
        // A null or missing tap leaves the member as it was; a fraction or a value beyond ±1000 is
        // refused, and its range against the tap count is left to CheckTaps.
        if (tap.isUndefined() || tap.isNull())
            continue;
        if (!tap.isDouble() || tap.toDouble() != std::trunc(tap.toDouble()) || std::abs(tap.toDouble()) > 1000)
            return IllTyped(QLatin1String(key));
        *member = int(tap.toDouble());
    }
    const QJsonValue file = o.value(QStringLiteral("resistanceFile"));
    if (!file.isUndefined() && !file.isString())
        return IllTyped(QStringLiteral("resistanceFile"));
    // A missing key gives an empty ResistanceFile, since toString on an undefined value is empty.
    j.ResistanceFile = file.toString();
    return {};
}

std::optional<TNameplate> ReadFields(const TJsonReader& r, QString& error)
{
    TNameplate n;
    QString group;
    // Stores each step's text in error and reports whether it is non-empty; the || chain stops at
    // the first failure, so error keeps that step's text.
    const auto failed = [&](const QString& e) {
        error = e;
        return !e.isEmpty();
    };
    if (failed(r.Text("serialNumber", n.SerialNumber)) || failed(r.Text("description", n.Description)) ||
        failed(r.Count("tapCount", n.TapCount)) || failed(r.Text("vectorGroup", group)) ||
        failed(r.Material("highMaterial", n.HighMaterial)) ||
        failed(r.Material("lowMaterial", n.LowMaterial)))
        return std::nullopt;
    for (const TNumberField& f : NumberFields())
        if (failed(r.Number(f.Key, n.*f.Member)))
            return std::nullopt;
    const QJsonValue judgement = r.Value("judgement");
    // error is set directly here and tested on the next line, so a wrong type and ReadJudgement's
    // own failure leave by the same exit.
    if (!judgement.isUndefined() && !judgement.isObject())
        error = IllTyped(QStringLiteral("judgement"));
    if (!error.isEmpty() || failed(ReadJudgement(judgement.toObject(), n.Judgement)))
        return std::nullopt;
    // The comparison limits came later still, and are written only where they are not the defaults.
    const QJsonValue comparison = r.Value("comparison");
    if (!comparison.isUndefined() && !comparison.isObject())
        error = IllTyped(QStringLiteral("comparison"));
    if (!error.isEmpty() || failed(ReadPercents(comparison.toObject(), LimitFields(), n.Comparison)))
        return std::nullopt;
    // The vector group is parsed after every field is read, and CheckNameplate runs last because
    // its cross-field rules need the complete plate.
    if (!SetVectorGroup(n, group, error) || failed(CheckNameplate(n)))
        return std::nullopt;
    return n;
}

QJsonObject JudgementObject(const TJudgementSettings& j)
{
    QJsonObject o{
        {QStringLiteral("noLoadSide"), QLatin1String(SideKey(j.NoLoadSide))},
        {QStringLiteral("loadSide"), QLatin1String(SideKey(j.LoadSide))},
        {QStringLiteral("loadTap"), j.LoadTap ? QJsonValue(*j.LoadTap) : QJsonValue()},
        {QStringLiteral("noLoadTap"), j.NoLoadTap ? QJsonValue(*j.NoLoadTap) : QJsonValue()},
        {QStringLiteral("resistanceFile"), j.ResistanceFile},
    };
    for (const TToleranceField& f : ToleranceFields())
        o.insert(QLatin1String(f.Key), j.*f.Member);
    return o;
}

} // namespace

QString CheckNameplate(const TNameplate& nameplate)
{
    for (const TNumberField& f : NumberFields()) {
        const QString error = CheckNumber(f, nameplate.*f.Member);
        if (!error.isEmpty())
            return error;
    }
    // Both results are computed before the loop, but only the first non-empty one is returned.
    for (const QString& error : {CheckPercents(ToleranceFields(), nameplate.Judgement),
                                 CheckPercents(LimitFields(), nameplate.Comparison)})
        if (!error.isEmpty())
            return error;
    // Checked only when both voltages are present; equal voltages are refused too.
    if (nameplate.HighVoltage && nameplate.LowVoltage && *nameplate.HighVoltage <= *nameplate.LowVoltage)
        return QStringLiteral("Напряжение ВН должно быть больше напряжения НН");
    // Range checks come first, so CheckTaps sees tap offsets and steps already within their
    // bounds.
    return CheckTaps(nameplate);
}

QByteArray SaveNameplate(const TNameplate& nameplate)
{
    QJsonObject o{
        {QStringLiteral("format"), FormatName},
        {QStringLiteral("version"), NameplateFileVersion},
        {QStringLiteral("serialNumber"), nameplate.SerialNumber},
        {QStringLiteral("description"), nameplate.Description},
        {QStringLiteral("tapCount"), nameplate.TapCount ? QJsonValue(*nameplate.TapCount) : QJsonValue()},
        {QStringLiteral("vectorGroup"), nameplate.VectorGroupText},
        {QStringLiteral("highMaterial"), MaterialValue(nameplate.HighMaterial)},
        {QStringLiteral("lowMaterial"), MaterialValue(nameplate.LowMaterial)},
    };
    // Every numeric key is written, null when absent, so the file passes TJsonReader::Field's
    // presence check when loaded again.
    for (const TNumberField& f : NumberFields()) {
        const std::optional<double>& value = nameplate.*f.Member;
        o.insert(QLatin1String(f.Key), value ? QJsonValue(*value) : QJsonValue());
    }
    o.insert(QStringLiteral("judgement"), JudgementObject(nameplate.Judgement));
    // A plate at the default limits keeps the bytes it had before there were limits.
    if (nameplate.Comparison != TComparisonLimits{}) {
        QJsonObject limits;
        for (const TLimitField& f : LimitFields())
            limits.insert(QLatin1String(f.Key), nameplate.Comparison.*f.Member);
        o.insert(QStringLiteral("comparison"), limits);
    }
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

std::optional<TNameplate> LoadNameplate(const QByteArray& bytes, QString& error)
{
    if (bytes.size() > MaxFileSize) {
        error = QStringLiteral("Файл слишком велик для паспорта трансформатора");
        return std::nullopt;
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
    // A syntax error and a top-level array or scalar both count as damage.
    if (parse.error != QJsonParseError::NoError || !document.isObject()) {
        error = Damaged(QStringLiteral("это не JSON-объект"));
        return std::nullopt;
    }
    const QJsonObject o = document.object();
    // A missing "format" reads as an empty string and is refused the same way.
    if (o.value(QStringLiteral("format")).toString() != FormatName) {
        error = QStringLiteral("Это не файл паспорта трансформатора");
        return std::nullopt;
    }
    const QJsonValue version = o.value(QStringLiteral("version"));
    // Example: 0, 1.5 or a string is damage; 2 is well formed but greater than
    // NameplateFileVersion (1), so it gets the newer-program message instead.
    if (!version.isDouble() || version.toDouble() < 1 ||
        version.toDouble() != std::trunc(version.toDouble())) {
        error = Damaged(QStringLiteral("неверная версия формата"));
        return std::nullopt;
    }
    if (version.toDouble() > NameplateFileVersion) {
        error = QStringLiteral("Файл создан более новой версией программы");
        return std::nullopt;
    }
    // From here every failure message comes from ReadFields.
    return ReadFields(TJsonReader(o), error);
}

} // namespace testobject
