// The comparison limits in the nameplate's file: optional keys, written only where not the defaults.
#include "support/nameplates.h"
#include "testobject/nameplatefile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace testobject;

namespace {

// Saves the full plate, parses the bytes back as JSON and puts the given value under "comparison",
// replacing any there. The value may be any JSON type, so the refusal rows can also pass a
// non-object, while every other key stays a valid plate.
QByteArray WithLimits(const QJsonValue& limits)
{
    QJsonObject o = QJsonDocument::fromJson(SaveNameplate(testing::FullPlate())).object();
    o.insert(QStringLiteral("comparison"), limits);
    return QJsonDocument(o).toJson();
}

QByteArray Golden()
{
    // A missing or unreadable golden file gives empty bytes, which defaultPlateKeepsItsBytes
    // refuses before comparing.
    QFile file(QStringLiteral(M712_SOURCE_DIR "/tests/comparison/full-plate.tpj"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestComparisonLimits : public QObject
{
    Q_OBJECT

private slots:
    // full-plate.tpj was written before the plate had comparison limits.
    void defaultPlateKeepsItsBytes()
    {
        const QByteArray golden = Golden();
        QVERIFY(!golden.isEmpty());
        // Saving the default plate must give the golden bytes exactly, so default limits must add
        // no key to the file.
        QCOMPARE(SaveNameplate(testing::FullPlate()), golden);
        QString error;
        const auto read = LoadNameplate(golden, error);
        QVERIFY2(read, qPrintable(error));
        // The golden file has no comparison key, and it must load as default-constructed limits.
        QCOMPARE(read->Comparison, TComparisonLimits{});
    }

    void ownLimitsRoundTrip()
    {
        TNameplate plate = testing::FullPlate();
        plate.Comparison.ResistancePercent = 1.5;
        plate.Comparison.ImpedancePercent = 2;
        const QByteArray bytes = SaveNameplate(plate);
        QVERIFY(bytes.contains("\"resistancePercent\": 1.5"));
        QString error;
        const auto read = LoadNameplate(bytes, error);
        QVERIFY2(read, qPrintable(error));
        QCOMPARE(read->Comparison, plate.Comparison);
        // Saving the loaded plate again must give the same bytes, so reading and writing the
        // limits agree.
        QCOMPARE(SaveNameplate(*read), bytes);
    }

    void partLimitsKeepTheOtherDefaults()
    {
        QString error;
        // Only ratioPercent is given, so each other limit must keep its default value.
        const auto read = LoadNameplate(WithLimits(QJsonObject{{QStringLiteral("ratioPercent"), 0.3}}), error);
        QVERIFY2(read, qPrintable(error));
        TComparisonLimits expected;
        expected.RatioPercent = 0.3;
        QCOMPARE(read->Comparison, expected);
    }

    void badLimitsRefused_data()
    {
        QTest::addColumn<QJsonValue>("limits");
        QTest::addColumn<QString>("error");
        // The rows cover a wrong type for the whole key and for one limit, and each end of the
        // range the messages state (above 0, at most 100): 0 and 101 are refused.
        QTest::newRow("not an object") << QJsonValue(5) << "Файл паспорта трансформатора повреждён: поле «comparison» имеет неверный тип";
        QTest::newRow("text") << QJsonValue(QJsonObject{{QStringLiteral("ratioPercent"), QStringLiteral("0.5")}})
                              << "Файл паспорта трансформатора повреждён: поле «ratioPercent» имеет неверный тип";
        QTest::newRow("zero") << QJsonValue(QJsonObject{{QStringLiteral("resistancePercent"), 0}})
                              << "Предел изменения сопротивления обмоток, %: значение 0 недопустимо, нужно больше 0 и не "
                                 "больше 100";
        QTest::newRow("above 100") << QJsonValue(QJsonObject{{QStringLiteral("loadLossPercent"), 101}})
                                   << "Предел роста потерь короткого замыкания, %: значение 101 недопустимо, нужно больше "
                                      "0 и не больше 100";
    }

    void badLimitsRefused()
    {
        QFETCH(QJsonValue, limits);
        QFETCH(QString, error);
        QString given;
        QVERIFY(!LoadNameplate(WithLimits(limits), given));
        QCOMPARE(given, error);
    }
};

QTEST_GUILESS_MAIN(TestComparisonLimits)
#include "tst_comparison_limits.moc"
