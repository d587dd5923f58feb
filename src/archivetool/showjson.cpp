/*
 * Turns archive records into indented JSON documents. HistoryJson writes one transformer with its
 * list of history entries. TestJson writes one test with its transformer, a size and SHA-256
 * digest of its data, its nameplate and its verdicts. Small helpers turn absent values (empty
 * text, an invalid time, an empty optional) into JSON null, so a reader sees null rather than an
 * empty string or a made-up number. Document stamps each top-level object with a "format" name and
 * FormatVersion just before it serialises. The two public functions share no state.
 */
#include "showjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace archivetool {

namespace {

// Document writes this as "version" into both kinds of output, next to the "format" name.
constexpr int FormatVersion = 1;

QJsonValue Text(const QString& text)
{
    // An empty string becomes null, so a reader cannot tell empty text from text that was never
    // set.
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QJsonValue Time(const QDateTime& time)
{
    // An invalid QDateTime becomes null, for example a test that was never deleted. A valid one
    // becomes ISO 8601 text through Qt::ISODate.
    return time.isValid() ? QJsonValue(time.toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null);
}

QJsonValue Number(const std::optional<double>& value)
{
    // An empty optional becomes null. A present value becomes a JSON number.
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// Only last_test goes through a helper, so a transformer never tested gets null there. The other
// fields are written as they stand.
QJsonObject Transformer(const archive::TTransformer& t)
{
    return {{"uuid", t.Uuid},
            {"serial", t.Serial},
            {"maker", t.Maker},
            {"type", t.Type},
            {"place", t.Place},
            {"tests", t.Tests},
            {"last_test", Time(t.LastTest)}};
}

// Kind and verdict are written by the names that archive::KindName and archive::VerdictName give,
// not as enum numbers. The replacement links are null when empty, but note stays a string even
// when empty.
QJsonObject Entry(const archive::THistoryEntry& e)
{
    return {{"uuid", e.Uuid},
            {"instrument_kind", archive::KindName(e.Kind)},
            {"instrument", e.Instrument},
            {"time", Time(e.Time)},
            {"operator", e.Operator},
            {"place", e.Place},
            {"factory", e.Factory},
            {"verdict", archive::VerdictName(e.Verdict)},
            {"replaces", Text(e.Replaces)},
            {"replaced_by", Text(e.ReplacedBy)},
            {"deleted", e.Deleted},
            {"note", e.Note}};
}

// The stored items, [test, item, quantity, measured, declared, deviation, verdict], named.
QJsonObject Verdicts(const QByteArray& stored)
{
    // Bytes that are malformed or are not a JSON object parse to an empty object, so items comes
    // out as an empty array.
    const QJsonObject compact = QJsonDocument::fromJson(stored).object();
    QJsonArray items;
    for (const QJsonValue& value : compact.value(QStringLiteral("items")).toArray()) {
        const QJsonArray item = value.toArray();
        // Positions 0 to 6 follow the order in the comment above. QJsonArray::at gives Undefined
        // for a position that a shorter stored array lacks.
        items.append(QJsonObject{{"test", item.at(0)},
                                 {"item", item.at(1)},
                                 {"quantity", item.at(2)},
                                 {"measured", item.at(3)},
                                 {"declared", item.at(4)},
                                 {"deviation_percent", item.at(5)},
                                 {"verdict", item.at(6)}});
    }
    return {{"overall", compact.value(QStringLiteral("overall"))}, {"items", items}};
}

// The object is taken by value so the caller's temporary can be extended. "format" and "version"
// are inserted last, so they overwrite any keys of the same names.
QByteArray Document(QJsonObject object, const QString& format)
{
    object.insert(QStringLiteral("format"), format);
    object.insert(QStringLiteral("version"), FormatVersion);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

} // namespace

// The entries keep the order of tests.
QByteArray HistoryJson(const archive::TTransformer& transformer,
                       const std::vector<archive::THistoryEntry>& tests)
{
    QJsonArray entries;
    for (const archive::THistoryEntry& entry : tests)
        entries.append(Entry(entry));
    return Document({{"transformer", Transformer(transformer)}, {"tests", entries}},
                    QStringLiteral("m712-archive-history"));
}

// Starts from the fields that the history entry shares and adds those only a full test record has.
// The raw data is never written, only its size and digest.
QByteArray TestJson(const archive::TTest& t)
{
    QJsonObject test = Entry(t.Entry);
    test.insert(QStringLiteral("winding_temperature"), Number(t.WindingTemperature));
    test.insert(QStringLiteral("ambient_temperature"), Number(t.AmbientTemperature));
    test.insert(QStringLiteral("stored"), Time(t.Stored));
    test.insert(QStringLiteral("deleted_at"), Time(t.DeletedAt));
    test.insert(QStringLiteral("delete_reason"), Text(t.DeleteReason));
    const QJsonObject data{{"size", int(t.Data.size())}, {"sha256", t.DataSha256}};
    // The stored nameplate JSON is parsed back into an object. Malformed bytes give an empty
    // object.
    const QJsonObject nameplate{{"uuid", t.NameplateUuid},
                                {"sha256", t.NameplateSha256},
                                {"plate", QJsonDocument::fromJson(t.NameplateJson).object()}};
    return Document({{"test", test},
                     {"transformer", Transformer(t.Transformer)},
                     {"data", data},
                     {"nameplate", nameplate},
                     {"verdicts", Verdicts(t.Verdicts)}},
                    QStringLiteral("m712-archive-test"));
}

} // namespace archivetool
