// Tests to store: the protocol tests' records of a 630 kVA transformer, each made different by a
// number so that every one has bytes of its own.
#pragma once

#include "protocoltests/recordsfixture.h"

#include "archive/records.h"
#include "meter/fileimage.h"
#include "testset/fileimage.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

namespace fixture {

template <std::size_t N> QByteArray Bytes(const std::array<std::uint8_t, N>& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(N));
}

// The test set's file, its no-load loss on AB moved by `variant` milliwatts.
inline QByteArray TestSetBytes(int variant = 0)
{
    testset::TResults r = records::TestSet();
    r.NoLoadData.Power[0] += float(variant) / 1000;
    return Bytes(testset::FileImage(r));
}

inline QByteArray MeterBytes(int variant = 0)
{
    meter::TResistanceTable t = records::Meter();
    t[0] += float(variant) * 1e-7f;
    return Bytes(meter::FileImage(t));
}

inline archive::TNewTest NewTest(archive::TInstrumentKind kind, int variant = 0,
                                 const QString& serial = QStringLiteral("ТМ-2718"))
{
    archive::TNewTest t;
    t.Kind = kind;
    t.Data = kind == archive::TInstrumentKind::TestSet ? TestSetBytes(variant) : MeterBytes(variant);
    t.Nameplate = records::Plate();
    t.Nameplate.SerialNumber = serial;
    t.Nameplate.Description = QStringLiteral("ТМГ-630/10");
    t.Maker = QStringLiteral("МЭТЗ");
    t.Time = QDateTime(QDate(2026, 3, 14), QTime(10, 42), QTimeZone(3 * 3600)).addDays(variant);
    t.Operator = QStringLiteral("Иванов И. И.");
    t.Place = QStringLiteral("ПС «Северная»");
    return t;
}

} // namespace fixture
