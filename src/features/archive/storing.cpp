/*
 * Turns the window's instrument data into archive tests, one per instrument with results. Each
 * test carries the instrument's exact data-file bytes and the request's plate, time, operator and
 * place. An instrument counts as having results when its file image differs from the image of
 * empty results; CurrentBytes in the feature uses the same check.
 */
#include "storing.h"

#include "meter/fileimage.h"
#include "testset/fileimage.h"

namespace features::archive {

namespace {

template <class TImage> QByteArray Bytes(const TImage& image)
{
    // Copies the image's bytes as they are, for any image with data() and size().
    return QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()));
}

::archive::TNewTest NewTest(const TStoreRequest& request, ::archive::TInstrumentKind kind, QByteArray bytes,
                            const QString& name, const QString& number)
{
    ::archive::TNewTest test;
    test.Kind = kind;
    test.Data = std::move(bytes);
    test.Nameplate = request.Nameplate;
    // Name and number are joined by a space and trimmed, so name "X" with an empty number gives
    // "X".
    test.Instrument = QStringList{name, number}.join(QLatin1Char(' ')).trimmed();
    test.Time = request.Time;
    test.Operator = request.Operator;
    test.Place = request.Place;
    // The winding temperature is taken from the plate, not from the instrument data.
    test.WindingTemperature = request.Nameplate.WindingTemperature;
    return test;
}

} // namespace

QByteArray TestSetBytes(const testset::TResults* results)
{
    if (!results)
        return {};
    const QByteArray bytes = Bytes(testset::FileImage(*results));
    // An image of default results is built on each call only for comparison; an equal image means
    // nothing was measured and gives empty bytes.
    return bytes == Bytes(testset::FileImage(testset::TResults{})) ? QByteArray() : bytes;
}

QByteArray MeterBytes(const meter::TResistanceTable* table)
{
    if (!table)
        return {};
    const QByteArray bytes = Bytes(meter::FileImage(*table));
    return bytes == Bytes(meter::FileImage(meter::TResistanceData::EmptyTable())) ? QByteArray() : bytes;
}

std::vector<::archive::TNewTest> NewTests(const TStoreRequest& request)
{
    std::vector<::archive::TNewTest> tests;
    const instruments::TInstrumentData& data = request.Data;
    // The test set's test comes first, then the meter's.
    if (QByteArray bytes = TestSetBytes(data.TestSet); !bytes.isEmpty())
        tests.push_back(NewTest(request, ::archive::TInstrumentKind::TestSet, std::move(bytes),
                                data.TestSetName, data.TestSetNumber));
    if (QByteArray bytes = MeterBytes(data.Meter); !bytes.isEmpty())
        tests.push_back(NewTest(request, ::archive::TInstrumentKind::Meter, std::move(bytes), data.MeterName,
                                data.MeterNumber));
    return tests;
}

} // namespace features::archive
