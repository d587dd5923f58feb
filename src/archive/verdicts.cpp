/*
 * Checks that raw bytes form a data file of the given instrument kind, then turns a checked file
 * into a compact JSON list of verdicts. Judge gets a judgement sheet from Sheet, which reads the
 * test set's values or the meter's resistance grid from the bytes and judges them against the
 * nameplate. A read that yields nothing gives an empty sheet. Items left NotJudged are dropped
 * from the list, while the overall verdict is both returned and written into the JSON beside them.
 */
#include "verdicts.h"

#include "readback.h"

#include "meter/fileimage.h"
#include "meter/judging.h"
#include "shell/regularfile.h"
#include "testset/fileimage.h"
#include "testset/judging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace archive {

namespace {

// Views the byte array's own buffer without copying, so the span can be used only while bytes
// lives.
std::span<const std::uint8_t> Span(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

// An unknown value becomes JSON null rather than being left out, so every item row keeps all seven
// positions.
QJsonValue Number(const std::optional<double>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

testobject::TJudgementSheet Sheet(TInstrumentKind kind, const QByteArray& data,
                                  const testobject::TNameplate& nameplate)
{
    if (kind == TInstrumentKind::TestSet) {
        const auto values = TestSetValues(data);
        // The load loss is judged as measured: which resistances would correct it is the
        // comparison's business, not the store's.
        return values ? testobject::JudgeTestSet(nameplate, *values, std::nullopt) : testobject::TJudgementSheet{};
    }
    // Every kind other than TestSet is read as the resistance meter's grid.
    const auto grid = ResistanceGrid(data);
    return grid ? testobject::JudgeResistances(nameplate, *grid) : testobject::TJudgementSheet{};
}

} // namespace

QString CheckData(TInstrumentKind kind, const QByteArray& data)
{
    const bool testSet = kind == TInstrumentKind::TestSet;
    const auto signature = testSet ? std::span<const std::uint8_t>(testset::DataFileSignature)
                                   : std::span<const std::uint8_t>(meter::DataFileSignature);
    const std::size_t size = testSet ? testset::DataFileSize : meter::DataFileSize;
    if (shell::IsFileImage(Span(data), signature, size))
        return {};
    // Chained arg calls fill the lowest remaining placeholder, so %1 gets the expected size, %2
    // the signature and %3 the size actually found.
    return QStringLiteral("файл данных повреждён: нужно %1 байт с подписью «%2», а не %3 байт")
        .arg(size)
        .arg(testSet ? QStringLiteral("712d5") : QStringLiteral("712r5"))
        .arg(data.size());
}

TJudged Judge(TInstrumentKind kind, const QByteArray& data, const testobject::TNameplate& nameplate)
{
    const testobject::TJudgementSheet sheet = Sheet(kind, data, nameplate);
    QJsonArray items;
    // Each row is a positional array: test title, item, quantity, measured, declared, deviation,
    // verdict name.
    for (const testobject::TJudgedTest& test : sheet)
        for (const testobject::TJudgement& item : test.Items)
            if (item.Verdict != testobject::TVerdict::NotJudged)
                items.append(QJsonArray{test.Title, item.Item, item.Quantity, Number(item.Measured),
                                        Number(item.Declared), Number(item.Deviation),
                                        VerdictName(item.Verdict)});
    // Overall is taken from the whole sheet, including the NotJudged items that the loop above
    // leaves out of the list.
    const testobject::TVerdict overall = testobject::Overall(sheet);
    const QJsonObject json{{QStringLiteral("overall"), VerdictName(overall)},
                           {QStringLiteral("items"), items}};
    return {overall, QJsonDocument(json).toJson(QJsonDocument::Compact)};
}

} // namespace archive
