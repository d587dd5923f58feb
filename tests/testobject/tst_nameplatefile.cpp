// The nameplate's JSON file and the simulator's nameplate files as the product reads them.
#include "support/nameplates.h"
#include "testobject/nameplatefile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace testobject;

// Registered so that whole plates can be data rows of the round-trip table.
Q_DECLARE_METATYPE(testobject::TNameplate)

namespace {
using testing::FullPlate;

// A fully filled plate, saved and parsed back into a JSON object. Each edited file starts from
// this valid object, so a refused file differs from a loadable one in one place only.
QJsonObject SavedObject()
{
    return QJsonDocument::fromJson(SaveNameplate(FullPlate())).object();
}

// QJsonDocument::toJson writes the indented form by default, the same form the saver's output is
// checked for below.
QByteArray Bytes(const QJsonObject& o)
{
    return QJsonDocument(o).toJson();
}

// Inserting replaces an existing key or adds a new one, so a row can give a field a wrong type or
// value as well as add a key.
QByteArray With(const char* key, const QJsonValue& value)
{
    QJsonObject o = SavedObject();
    o.insert(QLatin1String(key), value);
    return Bytes(o);
}

// The judgement settings are a nested object, so it is taken out, edited and put back. If the key
// held no object, toObject would give an empty one.
QByteArray WithJudgement(const char* key, const QJsonValue& value)
{
    QJsonObject o = SavedObject();
    QJsonObject j = o.value(QStringLiteral("judgement")).toObject();
    j.insert(QLatin1String(key), value);
    o.insert(QStringLiteral("judgement"), j);
    return Bytes(o);
}

// Removes only the named top-level key; the other fields stay valid.
QByteArray Without(const char* key)
{
    QJsonObject o = SavedObject();
    o.remove(QLatin1String(key));
    return Bytes(o);
}

// The example lives in the source tree, located through M712_SOURCE_DIR. If it cannot be opened,
// empty bytes are returned, and the failure then shows in the reader's error message.
QByteArray SimulatorExample()
{
    QFile file(QStringLiteral(M712_SOURCE_DIR "/tools/sim/nameplate-example.txt"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray SimulatorMinimal = "power_kva = 630\nhigh_kv = 10\nlow_kv = 0.4\ngroup = Yzn11\n"
                                    "no_load_loss_kw = 1.05\nno_load_current_percent = 1.8\n"
                                    "impedance_percent = 5.5\nload_loss_kw = 7.6\n";
} // namespace

class TestNameplateFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<TNameplate>("plate");
        QTest::newRow("every field") << FullPlate();
        QTest::newRow("nothing known") << TNameplate{};
        TNameplate partly;
        partly.HighVoltage = 6300;
        // Clearing one optional field checks that an empty value next to set ones still survives
        // the round trip.
        partly.ReferenceTemperature.reset();
        partly.HighMaterial = TMaterial::Aluminium;
        QTest::newRow("partly known") << partly;
    }

    // The loaded plate must equal the saved one, and saving it again must give the same bytes.
    // Writing is therefore repeatable, and the loader keeps everything the saver writes.
    void roundTrip()
    {
        QFETCH(TNameplate, plate);
        const QByteArray bytes = SaveNameplate(plate);
        QString error;
        const auto loaded = LoadNameplate(bytes, error);
        QVERIFY2(loaded, qPrintable(error));
        QVERIFY(*loaded == plate);
        QCOMPARE(SaveNameplate(*loaded), bytes);
    }

    // The indented JSON puts a space after each colon, so the checked substrings match only that
    // layout.
    void fileIsReadableText()
    {
        const QByteArray bytes = SaveNameplate(FullPlate());
        QVERIFY(bytes.contains("\"format\": \"m712-nameplate\""));
        QVERIFY(bytes.contains("\"version\": 1"));
        QVERIFY(bytes.contains(QStringLiteral("Подстанция").toUtf8()));         // UTF-8, not escaped
        QVERIFY(SaveNameplate(TNameplate{}).contains("\"frequencyHz\": null")); // not known is not 0
    }

    // Each row carries one fault in an otherwise valid file. The reason column is a substring the
    // error must contain, not the whole message.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QString damaged = QStringLiteral("повреждён");
        const QByteArray valid = SaveNameplate(FullPlate());
        // Empty, truncated, non-object and binary input all get the generic "damaged" message.
        QTest::newRow("empty") << QByteArray() << damaged;
        QTest::newRow("cut short") << valid.left(valid.size() / 2) << damaged;
        QTest::newRow("array") << QByteArray("[1, 2]") << damaged;
        QTest::newRow("binary") << QByteArray("\x00\xff\x10{", 4) << damaged;
        QTest::newRow("other format") << With("format", QStringLiteral("m712-settings"))
                                      << QStringLiteral("Это не файл паспорта трансформатора");
        QTest::newRow("no format") << Without("format")
                                   << QStringLiteral("Это не файл паспорта трансформатора");
        // Only a higher whole version gets its own message. A missing, textual, zero or fractional
        // version counts as damage.
        QTest::newRow("newer version")
            << With("version", 2) << QStringLiteral("Файл создан более новой версией программы");
        QTest::newRow("no version") << Without("version") << damaged;
        QTest::newRow("version as text") << With("version", QStringLiteral("1")) << damaged;
        QTest::newRow("version 0") << With("version", 0) << damaged;
        QTest::newRow("version 1.5") << With("version", 1.5) << damaged;
        QTest::newRow("field missing") << Without("loadLossW") << QStringLiteral("нет поля «loadLossW»");
        QTest::newRow("number as text") << With("ratedPowerKva", QStringLiteral("630"))
                                        << QStringLiteral("«ratedPowerKva» имеет неверный тип");
        QTest::newRow("text as number")
            << With("description", 5) << QStringLiteral("«description» имеет неверный тип");
        // A whole number written as 2.5 is refused as a field error, not rounded.
        QTest::newRow("fractional tap count") << With("tapCount", 2.5) << QStringLiteral("«tapCount»");
        QTest::newRow("unknown material")
            << With("lowMaterial", QStringLiteral("gold")) << QStringLiteral("«lowMaterial»");
        // 11 and 0 both fall outside the tap range and share one message.
        QTest::newRow("11 taps") << With("tapCount", 11) << QStringLiteral("Число ступеней");
        QTest::newRow("no taps") << With("tapCount", 0) << QStringLiteral("Число ступеней");
        QTest::newRow("zero power") << With("ratedPowerKva", 0) << QStringLiteral("Номинальная мощность");
        QTest::newRow("i0 above 100 %") << With("noLoadCurrentPercent", 150) << QStringLiteral("i0");
        QTest::newRow("negative loss") << With("noLoadLossW", -1) << QStringLiteral("P0");
        QTest::newRow("HV below LV") << With("highVoltageV", 300) << QStringLiteral("больше напряжения НН");
        // Offset and step are checked together through the last tap's voltage, not one by one.
        QJsonObject steep = SavedObject();
        steep.insert(QStringLiteral("tap1OffsetPercent"), -50);
        steep.insert(QStringLiteral("tapStepPercent"), 10); // tap 10 at -140 %
        QTest::newRow("last tap at no voltage") << Bytes(steep) << QStringLiteral("крайней ступени");
        QTest::newRow("bad group") << With("vectorGroup", QStringLiteral("Dyn12"))
                                   << QStringLiteral("от 0 до 11");
        QTest::newRow("judgement as text")
            << With("judgement", QStringLiteral("IEC")) << QStringLiteral("«judgement» имеет неверный тип");
        QTest::newRow("zero tolerance")
            << WithJudgement("ratioTolerancePercent", 0) << QStringLiteral("Допуск коэффициента");
        QTest::newRow("tolerance as text") << WithJudgement("imbalanceTolerancePercent", QStringLiteral("2"))
                                           << QStringLiteral("«imbalanceTolerancePercent»");
        QTest::newRow("unknown side") << WithJudgement("loadSide", QStringLiteral("middle"))
                                      << QStringLiteral("«loadSide»");
        // The judgement's tap numbers are checked against the plate's own taps, so 11 is refused
        // on a ten-tap plate.
        QTest::newRow("load tap beyond the taps")
            << WithJudgement("loadTap", 11) << QStringLiteral("Ступень опыта короткого замыкания");
        QTest::newRow("no-load tap beyond the taps")
            << WithJudgement("noLoadTap", 11) << QStringLiteral("Ступень опыта холостого хода");
        QTest::newRow("fractional no-load tap") << WithJudgement("noLoadTap", 2.5) << QStringLiteral("«noLoadTap»");
    }

    // Files written before the judgement settings existed keep the defaults.
    void judgementSettingsMayBeMissing()
    {
        QJsonObject o = SavedObject();
        o.remove(QStringLiteral("judgement"));
        QString error;
        const auto loaded = LoadNameplate(Bytes(o), error);
        QVERIFY2(loaded, qPrintable(error));
        QVERIFY(loaded->Judgement == TJudgementSettings{});
    }

    // The load must fail, and the error must contain the row's reason; QVERIFY2 prints the whole
    // message when it does not.
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!LoadNameplate(bytes, error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // The simulator's text gives kV and kW. The reader turns them into V and W, which is why 10
    // becomes 10000 V and the ratios come out as in the nameplate tests.
    void simulatorExample()
    {
        QString error;
        const auto n = ReadSimulatorNameplate(SimulatorExample(), error);
        QVERIFY2(n, qPrintable(error));
        QCOMPARE(n->Description, QStringLiteral("1600-dyn11"));
        QCOMPARE(n->RatedPowerKva, 1600.0);
        QCOMPARE(n->HighVoltage, 10000.0);
        QCOMPARE(n->LowVoltage, 400.0); // written with a decimal comma
        QCOMPARE(n->VectorGroupText, QStringLiteral("Dyn11"));
        QCOMPARE(n->VectorGroup->Clock, 11);
        QCOMPARE(n->NoLoadLossW, 2100.0);
        QCOMPARE(n->NoLoadCurrentPercent, 0.5);
        QCOMPARE(n->ImpedancePercent, 6.0);
        QCOMPARE(n->LoadLossW, 16500.0);
        QCOMPARE(n->TapCount, 10);
        QCOMPARE(n->Tap1OffsetPercent, 11.25);
        QCOMPARE(n->TapStepPercent, 2.5);
        QVERIFY(!n->FrequencyHz); // the file does not say
        // 8875 V / 400 V, the same tap 10 ratio as the nameplate's own arithmetic gives.
        QCOMPARE(*DeclaredRatio(*n, 10), 22.1875);
        QCOMPARE(n->HighMaterial, TMaterial::Copper);
        QCOMPARE(n->ReferenceTemperature, 75.0);
    }

    // The minimal text has no tap keys. Tap 1 still gives 10000 × 1.1125 / 400 = 27.8125, so the
    // default taps start at +11.25 %.
    void simulatorDefaultTaps()
    {
        QString error;
        const auto n = ReadSimulatorNameplate(SimulatorMinimal, error);
        QVERIFY2(n, qPrintable(error));
        QCOMPARE(*DeclaredRatio(*n, 1), 27.8125);
        QVERIFY(n->Description.isEmpty());
        QCOMPARE(n->LowMaterial, TMaterial::Copper); // the simulator's own assumption
    }

    // Naming a material for one side leaves the other side at copper. The decimal comma in 115,5
    // is read as 115.5.
    void simulatorMaterials()
    {
        QString error;
        const auto n = ReadSimulatorNameplate(
            SimulatorMinimal + "low_material = Aluminium\nreference_temperature = 115,5\n", error);
        QVERIFY2(n, qPrintable(error));
        QCOMPARE(n->LowMaterial, TMaterial::Aluminium);
        QCOMPARE(n->HighMaterial, TMaterial::Copper);
        QCOMPARE(n->ReferenceTemperature, 115.5);
    }

    void simulatorRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown key") << SimulatorMinimal + "colour = grey\n"
                                     << QStringLiteral("Строка 9: неизвестный ключ «colour»");
        QTest::newRow("no equals sign") << "# a comment\npower_kva 630\n" + SimulatorMinimal
                                        << QStringLiteral("Строка 2: ожидается «ключ = значение»");
        QTest::newRow("not a number") << SimulatorMinimal + "tap1_percent = many\n"
                                      << QStringLiteral("Строка 9: tap1_percent: «many» — не число");
        QTest::newRow("no value") << SimulatorMinimal + "tap_step_percent =\n"
                                  << QStringLiteral("нет значения");
        // A repeated key is refused, and the message points back to the line where it was first
        // given.
        QTest::newRow("given twice") << SimulatorMinimal + "power_kva = 1000\n"
                                     << QStringLiteral("ключ «power_kva» уже задан в строке 1");
        // Replacing "\nload_loss_kw" with "\n#" turns the last line into a comment, so the
        // required key is absent while the line count stays the same.
        QTest::newRow("required key missing") << QByteArray(SimulatorMinimal).replace("\nload_loss_kw", "\n#")
                                              << QStringLiteral("нет ключа «load_loss_kw»");
        QTest::newRow("bad group") << QByteArray(SimulatorMinimal).replace("Yzn11", "Yzn10")
                                   << QStringLiteral("Группа соединения обмоток «Yzn10» невозможна");
        // The simulator reader applies the same range checks as the JSON loader and reports the
        // same message.
        QTest::newRow("out of range")
            << QByteArray(SimulatorMinimal).replace("power_kva = 630", "power_kva = -5")
            << QStringLiteral("Номинальная мощность");
        // An infinite value is refused as not a number, not as out of range.
        QTest::newRow("infinite") << SimulatorMinimal + "high_resistance_ohm = inf\n"
                                  << QStringLiteral("не число");
        QTest::newRow("unknown material") << SimulatorMinimal + "high_material = gold\n"
                                          << QStringLiteral("Строка 9: high_material: «gold»");
    }

    // Same check as for JSON files: the read must fail, and its error must contain the reason.
    void simulatorRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!ReadSimulatorNameplate(bytes, error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }
};

// Only QJson and file reading are used, so no application object is created.
QTEST_APPLESS_MAIN(TestNameplateFile)
#include "tst_nameplatefile.moc"
