// The archive on real SQLite files: what is stored comes back byte for byte, a test is never changed
// (not even by SQL from outside), damaged and foreign files are refused untouched, and a killed
// process, a full disk, a read-only medium and two processes storing at once lose nothing.
#include "archivefixture.h"
#include "support/privatemount.h"

#include "archive/archive.h"
#include "archive/fileheader.h"
#include "archive/location.h"
#include "archive/schema.h"
#include "testobject/nameplatefile.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

// These declarations let addColumn and QFETCH carry TNewTest and TAccess in data-driven rows.
Q_DECLARE_METATYPE(archive::TNewTest)
Q_DECLARE_METATYPE(archive::TAccess)

using namespace archive;

namespace {

// The same executable also serves as the child process: main runs RunChild instead of the test
// suite whenever ChildVariable is set.
const char* const ChildVariable = "M712_ARCHIVE_TEST_CHILD"; // what the child does
const char* const FirstVariable = "M712_ARCHIVE_TEST_FIRST"; // its first test's variant
const char* const CountVariable = "M712_ARCHIVE_TEST_COUNT"; // how many; 0: until it fails

// A missing or unreadable file reads as an empty array, including a folder at the path.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opened and the whole buffer was written; a short write counts as
    // failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString Sha256(const QByteArray& bytes)
{
    // Hex text of the digest, the form the test compares with the stored DataSha256.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// SQL from outside the archive, as another tool would send it; the error text, empty when it ran.
QStringList RawSql(const QString& path, const QStringList& statements)
{
    // There is one entry per statement, so callers compare the whole list, e.g. {"", ""} for two
    // statements that ran; a file that fails to open gives a single entry with its error.
    QStringList errors;
    {
        // A separately named connection keeps these statements off any other connection. The inner
        // block ends every QSqlDatabase handle before removeDatabase runs, which Qt otherwise
        // warns about while the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(path);
        if (!db.open())
            return {db.lastError().text()};
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            errors << (query.exec(statement) ? QString() : query.lastError().text());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return errors;
}

TNewTest ChildTest(int variant)
{
    // Odd variants are the meter's: the two programs' tests of one transformer side by side.
    return fixture::NewTest(variant % 2 ? TInstrumentKind::Meter : TInstrumentKind::TestSet, variant);
}

void Say(const QString& line)
{
    // The flush after each line lets the parent read progress while the child runs, and lines
    // already written survive a kill.
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Stores tests one after the other, saying each one stored; stops at the count or the first failure.
QStringList StoreLoop(TArchive& archive, int first, int count)
{
    QStringList stored;
    // With count 0 the loop has no upper bound and ends only at a failure; first 1000 and count 30
    // store the variants 1000 to 1029.
    for (int variant = first; count == 0 || variant < first + count; ++variant) {
        const TStored result = archive.Store(ChildTest(variant));
        if (result.Outcome != TStoreOutcome::Stored) {
            Say(QStringLiteral("failed: ") + result.Message);
            // The program goes on: a smaller store may still fit, and nothing breaks.
            for (int next = variant + 1; next < variant + 4; ++next) {
                const TStored again = archive.Store(ChildTest(next));
                if (again.Outcome == TStoreOutcome::Stored)
                    stored << again.Uuid;
                Say(QStringLiteral("again: %1 %2").arg(int(again.Outcome)).arg(again.Message));
            }
            break;
        }
        stored << result.Uuid;
        Say(QStringLiteral("stored ") + result.Uuid);
    }
    return stored;
}

// The child's part; its output is what the test reads.
int RunChild()
{
    // qEnvironmentVariableIntValue gives 0 for an unset or unparsable variable, so a missing count
    // means no bound.
    const QString what = qEnvironmentVariable(ChildVariable);
    const int first = qEnvironmentVariableIntValue(FirstVariable);
    const int count = qEnvironmentVariableIntValue(CountVariable);
    const QString path = qEnvironmentVariable("M712_ARCHIVE");
    QStringList stored;
    {
        // The archive lives in this block so it is closed before the "fill" check below opens the
        // file again.
        TArchive archive(path);
        // readOnlyMedium looks for this exact line, with the access given as its int.
        Say(QStringLiteral("access %1: %2").arg(int(archive.Status().Access)).arg(archive.Status().Message));
        // In the read-only role the child tries one store and then reports the first transformer's
        // history size, or -1 when none is listed.
        if (what == QLatin1String("read-only")) {
            Say(QStringLiteral("store: ") + archive.Store(ChildTest(1000)).Message);
            const auto transformers = archive.Transformers();
            Say(QStringLiteral("history: %1")
                    .arg(transformers.empty() ? -1 : int(archive.History(transformers[0].Uuid).size())));
            return 0;
        }
        stored = StoreLoop(archive, first, count);
    }
    // The fill role opens the file afresh to see that every test reported as stored can still be
    // read and that Check finds nothing wrong.
    if (what == QLatin1String("fill")) {
        // The tiny disk is gone with this process: look at what is left before it ends.
        TArchive again(path);
        int whole = 0;
        for (const QString& uuid : stored)
            whole += again.Test(uuid).has_value();
        Say(QStringLiteral("after: %1 of %2 stored tests there, check %3")
                .arg(whole)
                .arg(stored.size())
                .arg(again.Check().Clean() ? QStringLiteral("clean") : again.Check().Problems.join(';')));
    }
    return 0;
}

QProcessEnvironment ChildEnvironment(const QString& what, const QString& path, int first = 0, int count = 0)
{
    // The child inherits the parent's whole environment, with only the role, the path and the two
    // counts set over it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(ChildVariable, what);
    environment.insert(QStringLiteral("M712_ARCHIVE"), path);
    environment.insert(FirstVariable, QString::number(first));
    environment.insert(CountVariable, QString::number(count));
    return environment;
}

} // namespace

class TestArchive : public QObject
{
    Q_OBJECT

private:
    // One temporary directory serves the whole test object; each case gets its own subfolder
    // inside it.
    QTemporaryDir FDir;
    QString FPath;

    // An archive of `count` tests, closed again.
    void MakeArchive(int count)
    {
        // A failing QCOMPARE returns only from this helper, and the caller goes on with a failed
        // test; the archive is closed when the helper returns.
        TArchive archive(FPath);
        for (int variant = 0; variant < count; ++variant)
            QCOMPARE(archive.Store(ChildTest(variant)).Outcome, TStoreOutcome::Stored);
    }

private slots:
    void init()
    {
        QVERIFY(FDir.isValid());
        FPath = FDir.filePath(
            QStringLiteral("case%1/archive.sqlite").arg(QRandomGenerator::global()->generate()));
    }

    // The user's one archive for both programs, and the variable that names another.
    void location()
    {
        const QByteArray chosen = qgetenv("M712_ARCHIVE");
        const QByteArray data = qgetenv("XDG_DATA_HOME");
        // Both variables are put back before any QCOMPARE, so a failed comparison cannot leave the
        // changed environment to later tests.
        qunsetenv("M712_ARCHIVE");
        qputenv("XDG_DATA_HOME", FDir.path().toUtf8());
        const QString usual = DefaultArchivePath();
        qputenv("M712_ARCHIVE", "/elsewhere/archive.sqlite");
        const QString other = DefaultArchivePath();
        qputenv("M712_ARCHIVE", chosen);
        qputenv("XDG_DATA_HOME", data);
        QCOMPARE(usual, FDir.filePath(QStringLiteral("m712/archive.sqlite")));
        QCOMPARE(other, QStringLiteral("/elsewhere/archive.sqlite"));
    }

    void storedComesBackWhole()
    {
        TArchive archive(FPath);
        QCOMPARE(archive.Status().Access, TAccess::ReadWrite);
        // The test set test is stored first, but the meter's factory test, dated years earlier,
        // must come first in the history.
        TNewTest later = fixture::NewTest(TInstrumentKind::TestSet, 400);
        later.Factory = false;
        later.AmbientTemperature = 12.5;
        TNewTest factory = fixture::NewTest(TInstrumentKind::Meter, 0);
        factory.Factory = true;
        factory.Instrument = QStringLiteral("M712R № 17, v2.1");
        factory.Time = QDateTime(QDate(2019, 6, 1), QTime(9, 5), QTimeZone(5 * 3600));
        const TStored stored = archive.Store(later);
        const TStored first = archive.Store(factory);
        QCOMPARE(stored.Outcome, TStoreOutcome::Stored);
        QCOMPARE(first.Outcome, TStoreOutcome::Stored);

        const auto transformers = archive.Transformers();
        QCOMPARE(transformers.size(), std::size_t(1));
        QCOMPARE(transformers[0].Tests, 2);
        QCOMPARE(transformers[0].Serial, QStringLiteral("ТМ-2718"));
        // LastTest is the newest test's time, compared in UTC.
        QCOMPARE(transformers[0].LastTest, later.Time.toUTC());
        const auto history = archive.History(transformers[0].Uuid);
        QCOMPARE(history.size(), std::size_t(2));
        QCOMPARE(history[0].Uuid, first.Uuid); // by the date the test was made, not stored
        QCOMPARE(history[0].Kind, TInstrumentKind::Meter);
        QVERIFY(history[0].Factory);
        // The time comes back with its own offset of five hours, not turned into UTC.
        QCOMPARE(history[0].Time, factory.Time);
        QCOMPARE(history[0].Time.offsetFromUtc(), 5 * 3600);
        // The fixture's meter table has a row 8.5 % off balance, the test set a ratio 2 % off.
        QCOMPARE(history[0].Verdict, testobject::TVerdict::Fail);
        QCOMPARE(history[1].Verdict, testobject::TVerdict::Fail);

        const auto test = archive.Test(first.Uuid);
        QVERIFY(test);
        QCOMPARE(test->Data, factory.Data);
        QCOMPARE(test->DataSha256, Sha256(factory.Data));
        QCOMPARE(test->NameplateJson, testobject::SaveNameplate(factory.Nameplate));
        QCOMPARE(test->Entry.Instrument, factory.Instrument);
        QCOMPARE(test->WindingTemperature, factory.Nameplate.WindingTemperature);
        // The factory test was stored with no ambient temperature, so none comes back.
        QVERIFY(!test->AmbientTemperature);
        QCOMPARE(archive.Test(stored.Uuid)->AmbientTemperature, std::optional(12.5));
        QVERIFY(test->Verdicts.contains("\"overall\":\"fail\""));
        QVERIFY(archive.Check().Clean());

        // A plate changed later is a new version, and the current one; the old stays.
        TNewTest replated = fixture::NewTest(TInstrumentKind::TestSet, 401);
        // Variant 401 has bytes of its own but the same serial, so it is the same transformer's
        // test with a changed plate.
        replated.Nameplate.LoadLossW = 7700;
        QCOMPARE(archive.Store(replated).Outcome, TStoreOutcome::Stored);
        QCOMPARE(archive.CurrentNameplate(transformers[0].Uuid),
                 testobject::SaveNameplate(replated.Nameplate));
        QCOMPARE(archive.Test(first.Uuid)->NameplateJson, testobject::SaveNameplate(factory.Nameplate));
    }

    void sameBytesStoredOnce()
    {
        TArchive archive(FPath);
        const TNewTest test = fixture::NewTest(TInstrumentKind::TestSet);
        const TStored first = archive.Store(test);
        // Only the note differs, so the bytes match and the first test's uuid comes back as
        // AlreadyThere.
        TNewTest again = test;
        again.Note = QStringLiteral("сохранено ещё раз из протокола");
        const TStored second = archive.Store(again);
        QCOMPARE(second.Outcome, TStoreOutcome::AlreadyThere);
        QCOMPARE(second.Uuid, first.Uuid);
        // Another transformer's test may hold the same bytes.
        QCOMPARE(
            archive.Store(fixture::NewTest(TInstrumentKind::TestSet, 0, QStringLiteral("ТМ-3141"))).Outcome,
            TStoreOutcome::Stored);
        QCOMPARE(archive.Check().Tests, 2);
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("serials");
        // The search case stores three transformers: T-1 tested three years before the fixture's
        // time, ТМ-2718 one day after it (variant 1) and ТМ-3141 two days after it (variant 2), so
        // newest first gives ТМ-3141, ТМ-2718, T-1. "type" matches the fixture's description of
        // the two ТМ units but not T-1's, and "place" matches T-1's place whatever the case.
        QTest::newRow("all") << "" << QStringList{"ТМ-3141", "ТМ-2718", "T-1"};
        QTest::newRow("part of the serial") << "271" << QStringList{"ТМ-2718"};
        QTest::newRow("Cyrillic in another case") << "тм-3" << QStringList{"ТМ-3141"};
        QTest::newRow("type") << "тмг-630" << QStringList{"ТМ-3141", "ТМ-2718"};
        QTest::newRow("place") << "ПОДСТАНЦИЯ" << QStringList{"T-1"};
        QTest::newRow("Latin letters in another case") << "t-1" << QStringList{"T-1"};
        QTest::newRow("nothing") << "ТМ-9" << QStringList{};
        // A percent sign is searched for as a character, so nothing matches it.
        QTest::newRow("a wildcard is a letter") << "%" << QStringList{};
    }

    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, serials);
        TArchive archive(FPath);
        TNewTest other = fixture::NewTest(TInstrumentKind::Meter, 0, QStringLiteral("T-1"));
        other.Nameplate.Description = QStringLiteral("ТДН-16000/110");
        other.Place = QStringLiteral("Подстанция 7");
        other.Time = other.Time.addYears(-3);
        QCOMPARE(archive.Store(other).Outcome, TStoreOutcome::Stored);
        QCOMPARE(archive.Store(fixture::NewTest(TInstrumentKind::Meter, 1)).Outcome, TStoreOutcome::Stored);
        QCOMPARE(
            archive.Store(fixture::NewTest(TInstrumentKind::Meter, 2, QStringLiteral("ТМ-3141"))).Outcome,
            TStoreOutcome::Stored);
        QStringList found;
        for (const TTransformer& transformer : archive.Transformers(text))
            found << transformer.Serial;
        QCOMPARE(found, serials); // the most recently tested first
    }

    void correctionAndTombstone()
    {
        TArchive archive(FPath);
        const TStored original = archive.Store(fixture::NewTest(TInstrumentKind::TestSet));
        TNewTest mended = fixture::NewTest(TInstrumentKind::TestSet);
        mended.Operator = QStringLiteral("Петров П. П.");
        // A correction holds the same bytes as the test it replaces, yet it is stored as a new
        // test with its own uuid.
        mended.Replaces = original.Uuid;
        const TStored correction = archive.Store(mended); // the same bytes, what was said of them mended
        QCOMPARE(correction.Outcome, TStoreOutcome::Stored);
        QVERIFY(correction.Uuid != original.Uuid);
        mended.Operator = QStringLiteral("Сидоров С. С.");
        const TStored twice = archive.Store(mended);
        // A second correction of the same test fails, and its message names the correction already
        // there.
        QCOMPARE(twice.Outcome, TStoreOutcome::Failed);
        QVERIFY2(twice.Message.contains(correction.Uuid), qPrintable(twice.Message));
        // A correction of a uuid the archive does not hold is refused too.
        mended.Replaces = QStringLiteral("00000000-0000-0000-0000-000000000000");
        QCOMPARE(archive.Store(mended).Outcome, TStoreOutcome::Failed);

        const QString transformer = archive.Transformers()[0].Uuid;
        auto history = archive.History(transformer);
        QCOMPARE(history.size(), std::size_t(2));
        QCOMPARE(history[0].ReplacedBy, correction.Uuid);
        QCOMPARE(history[1].Replaces, original.Uuid);

        // Delete gives an empty string on success and error text otherwise, as for deleting a
        // second time or deleting an unknown uuid.
        QCOMPARE(archive.Delete(original.Uuid, QStringLiteral("ошибочный файл")), QString());
        QVERIFY(!archive.Delete(original.Uuid, QString()).isEmpty());
        QVERIFY(!archive.Delete(QStringLiteral("no such test"), QString()).isEmpty());
        history = archive.History(transformer);
        QCOMPARE(history.size(), std::size_t(1));
        QCOMPARE(archive.Transformers()[0].Tests, 1);
        // The second argument takes the deleted tests into the history as well.
        const auto all = archive.History(transformer, true);
        QCOMPARE(all.size(), std::size_t(2));
        QVERIFY(all[0].Deleted);
        const auto deleted = archive.Test(original.Uuid);
        QVERIFY(deleted && deleted->DeletedAt.isValid());
        QCOMPARE(deleted->DeleteReason, QStringLiteral("ошибочный файл"));
        // Deleting puts a reason and a time next to the test; what was recorded of it stays as it
        // was.
        QCOMPARE(deleted->Entry.Operator, QStringLiteral("Иванов И. И."));
        // The deleted bytes stored again are not quietly "already there", hidden.
        const TStored again = archive.Store(fixture::NewTest(TInstrumentKind::TestSet));
        QCOMPARE(again.Outcome, TStoreOutcome::Failed);
        QVERIFY2(again.Message.contains(QStringLiteral("удалён (испытание %1)").arg(original.Uuid)),
                 qPrintable(again.Message));
    }

    // Even SQL from outside cannot change or remove a record.
    void recordsCannotBeChanged()
    {
        QString uuid;
        {
            TArchive archive(FPath);
            uuid = archive.Store(fixture::NewTest(TInstrumentKind::TestSet)).Uuid;
            QCOMPARE(archive.Delete(uuid, QStringLiteral("x")), QString());
        }
        // Each of these updates and deletes must fail, on live and deleted records alike;
        // afterwards the reason and the note are still the ones the archive wrote.
        const QStringList errors =
            RawSql(FPath, {"UPDATE tests SET note = 'x'", "DELETE FROM tests",
                           "UPDATE nameplates SET json = 'x'", "DELETE FROM nameplates",
                           "UPDATE tombstones SET reason = 'y'", "DELETE FROM tombstones"});
        QCOMPARE(errors.size(), 6);
        for (const QString& error : errors)
            QVERIFY2(!error.isEmpty(), "a record was changed");
        TArchive archive(FPath);
        QCOMPARE(archive.Test(uuid)->DeleteReason, QStringLiteral("x"));
        QCOMPARE(archive.Test(uuid)->Entry.Note, QString());
    }

    // Check reads every stored file against its checksum, so a change behind the triggers' back shows.
    void checkFindsChangedBytes()
    {
        MakeArchive(3);
        QCOMPARE(
            RawSql(FPath, {"DROP TRIGGER tests_kept", "UPDATE tests SET data = zeroblob(973) WHERE id = 1"}),
            QStringList({QString(), QString()}));
        TArchive archive(FPath);
        const TCheckReport report = archive.Check();
        QCOMPARE(report.Tests, 3);
        QVERIFY2(report.Problems.join('\n').contains(QStringLiteral("контрольная сумма")),
                 qPrintable(report.Problems.join('\n')));
    }

    void storeRefused_data()
    {
        QTest::addColumn<TNewTest>("test");
        QTest::addColumn<QString>("reason");
        // Each test is the fixture's test with one thing spoilt: one byte fewer, the meter's bytes
        // labelled as the test set's, a serial of spaces only, or no time.
        TNewTest shortFile = fixture::NewTest(TInstrumentKind::TestSet);
        shortFile.Data.chop(1);
        TNewTest otherKind = fixture::NewTest(TInstrumentKind::Meter);
        otherKind.Kind = TInstrumentKind::TestSet;
        TNewTest noSerial = fixture::NewTest(TInstrumentKind::Meter);
        noSerial.Nameplate.SerialNumber = QStringLiteral("  ");
        TNewTest noTime = fixture::NewTest(TInstrumentKind::Meter);
        noTime.Time = {};
        QTest::newRow("a byte short") << shortFile << "файл данных повреждён: нужно 973 байт";
        QTest::newRow("the other instrument's file") << otherKind << "с подписью «712d5», а не 269 байт";
        QTest::newRow("no serial number") << noSerial << "не указан заводской номер";
        QTest::newRow("no time") << noTime << "не указаны дата и время";
    }

    void storeRefused()
    {
        QFETCH(TNewTest, test);
        QFETCH(QString, reason);
        TArchive archive(FPath);
        const TStored stored = archive.Store(test);
        QCOMPARE(stored.Outcome, TStoreOutcome::Failed);
        QVERIFY2(stored.Message.startsWith(QStringLiteral("Ошибка при сохранении в архив: ")),
                 qPrintable(stored.Message));
        QVERIFY2(stored.Message.contains(reason), qPrintable(stored.Message));
        // A refused store leaves no test behind.
        QCOMPARE(archive.Check().Tests, 0);
    }

    // Files that are not a sound archive of ours are refused with a reason and left byte for byte.
    void foreignFilesUntouched_data()
    {
        QTest::addColumn<QString>("make");
        QTest::addColumn<TAccess>("access");
        QTest::addColumn<QString>("message");
        // Only a newer archive is still opened, read-only; every other row is refused outright.
        QTest::newRow("random bytes") << "random" << TAccess::Refused << "это не архив испытаний";
        QTest::newRow("truncated to half") << "half" << TAccess::Refused << "файл повреждён";
        QTest::newRow("truncated inside the header") << "header" << TAccess::Refused << "файл повреждён";
        QTest::newRow("another program's database")
            << "foreign" << TAccess::Refused << "база данных другой программы";
        QTest::newRow("another program's mark")
            << "marked" << TAccess::Refused << "база данных другой программы";
        QTest::newRow("a newer archive")
            << "newer" << TAccess::ReadOnly << "создан более новой версией программы";
        QTest::newRow("a folder") << "folder" << TAccess::Refused << "это не обычный файл";
    }

    void foreignFilesUntouched()
    {
        QFETCH(QString, make);
        QFETCH(TAccess, access);
        QFETCH(QString, message);
        QVERIFY(QDir().mkpath(QFileInfo(FPath).absolutePath()));
        if (make == "random") {
            QByteArray bytes(8192, '\0');
            QRandomGenerator random(712);
            // A fixed seed makes the same bytes on every run.
            for (char& byte : bytes)
                byte = char(random.generate());
            QVERIFY(WriteAll(FPath, bytes));
        } else if (make == "half" || make == "header" || make == "newer") {
            // These rows start from a sound archive of 40 tests: "half" keeps half its bytes,
            // "header" its first 60, and "newer" raises user_version to 99.
            MakeArchive(40);
            const QByteArray whole = ReadAll(FPath);
            if (make == "newer")
                QCOMPARE(RawSql(FPath, {"PRAGMA user_version = 99"}), QStringList{QString()});
            else
                QVERIFY(WriteAll(FPath, whole.left(make == "half" ? whole.size() / 2 : 60)));
        } else if (make == "foreign") {
            // A valid SQLite database holding only a table that is not the archive's.
            QCOMPARE(RawSql(FPath, {"CREATE TABLE contacts (name TEXT)"}), QStringList{QString()});
        } else if (make == "marked") {
            // The mark is set with no tables of the archive's in the file.
            QCOMPARE(
                RawSql(FPath, {"PRAGMA application_id = 305419896", "CREATE TABLE t (x)", "DROP TABLE t"}),
                QStringList({QString(), QString(), QString()}));
        } else {
            // A folder stands at the archive's path.
            QVERIFY(QDir().mkpath(FPath));
        }
        // The file's bytes and the folder's file names are taken before opening, to prove
        // afterwards that nothing was written or added.
        const QByteArray before = ReadAll(FPath);
        const QStringList entries = QDir(QFileInfo(FPath).absolutePath()).entryList(QDir::Files);
        // From here on, any Qt warning fails the case.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        {
            TArchive archive(FPath);
            QCOMPARE(archive.Status().Access, access);
            QVERIFY2(archive.Status().Message.contains(FPath) && archive.Status().Message.contains(message),
                     qPrintable(archive.Status().Message));
            const TStored stored = archive.Store(ChildTest(7));
            QCOMPARE(stored.Outcome, TStoreOutcome::Failed);
            if (access == TAccess::ReadOnly)
                QCOMPARE(archive.Transformers().size(), std::size_t(1)); // still read
            else
                QVERIFY(!archive.Check().Clean() && archive.Transformers().empty() && !archive.Test("x"));
        }
        QCOMPARE(ReadAll(FPath), before);
        if (access == TAccess::Refused)
            QCOMPARE(QDir(QFileInfo(FPath).absolutePath()).entryList(QDir::Files), entries);
    }

    // A new archive goes through every version's step from an empty database in one transaction.
    void emptyDatabaseSetUp_data()
    {
        QTest::addColumn<QStringList>("statements"); // what made the file; none: a file of no bytes
        QTest::newRow("no bytes") << QStringList{};
        // An empty database with no tables left; the other row is a file of no bytes.
        QTest::newRow("an empty SQLite database") << QStringList{"CREATE TABLE t (x)", "DROP TABLE t"};
    }

    void emptyDatabaseSetUp()
    {
        QFETCH(QStringList, statements);
        QVERIFY(QDir().mkpath(QFileInfo(FPath).absolutePath()));
        if (statements.isEmpty())
            QVERIFY(WriteAll(FPath, {}));
        else
            QCOMPARE(RawSql(FPath, statements).join(QString()), QString());
        {
            TArchive archive(FPath);
            QCOMPARE(archive.Status().Access, TAccess::ReadWrite);
            QCOMPARE(archive.Store(ChildTest(0)).Outcome, TStoreOutcome::Stored);
        }
        // The header is read straight from the file: it carries the archive's mark and the current
        // schema version.
        const TFileHeader header = ReadFileHeader(FPath);
        QCOMPARE(header.Kind, TFileKind::Ours);
        QCOMPARE(header.UserVersion, schema::CurrentVersion());
    }

    // An archive of version 1, as the program kept it before it synchronised with a server, opens
    // and is migrated forward with every test kept.
    void versionOneMigrated()
    {
        QStringList stored;
        {
            TArchive archive(FPath);
            for (int variant = 0; variant < 3; ++variant)
                stored << archive.Store(ChildTest(variant)).Uuid;
            // One of the three tests is deleted, so the migration must keep its deletion too.
            QCOMPARE(archive.Delete(stored[1], QStringLiteral("ошибка")), QString());
        }
        // Dropping the two server tables and setting user_version to 1 turns the current file back
        // into version 1.
        QCOMPARE(RawSql(FPath, {"DROP TABLE server_syncs", "DROP TABLE server_known", "PRAGMA user_version = 1"})
                     .join(QString()),
                 QString());
        QCOMPARE(ReadFileHeader(FPath).UserVersion, 1);
        {
            TArchive archive(FPath);
            QVERIFY2(archive.Status().Access == TAccess::ReadWrite, qPrintable(archive.Status().Message));
            QVERIFY(archive.Check().Clean());
            for (const QString& uuid : stored)
                QVERIFY(archive.Test(uuid).has_value());
            QVERIFY(archive.Test(stored[1])->DeletedAt.isValid());
            QCOMPARE(archive.Store(ChildTest(3)).Outcome, TStoreOutcome::Stored);
        }
        QCOMPARE(ReadFileHeader(FPath).UserVersion, schema::CurrentVersion());
        // The query runs only when the migration made the table again.
        QCOMPARE(RawSql(FPath, {"SELECT count(*) FROM server_known"}), QStringList{QString()});
    }

    void killedWhileStoring()
    {
        QProcess child;
        child.setProcessEnvironment(ChildEnvironment(QStringLiteral("store"), FPath));
        child.start(QCoreApplication::applicationFilePath(), QStringList{});
        QVERIFY(child.waitForStarted());
        QStringList reported;
        // The child stores with no bound; the parent collects "stored " lines until 25 are
        // reported, and a 30-second silence also ends the wait.
        while (reported.size() < 25 && child.state() == QProcess::Running) {
            if (!child.canReadLine() && !child.waitForReadyRead(30000))
                break;
            while (child.canReadLine()) {
                const QString line = QString::fromUtf8(child.readLine()).trimmed();
                if (line.startsWith(QStringLiteral("stored ")))
                    reported << line.mid(7);
            }
        }
        // The child must still be running, so the kill lands in the middle of its loop and not
        // after it ended.
        QCOMPARE(child.state(), QProcess::Running);
        child.kill();
        QVERIFY(child.waitForFinished());

        TArchive archive(FPath);
        QVERIFY2(archive.Status().Access == TAccess::ReadWrite, qPrintable(archive.Status().Message));
        const TCheckReport report = archive.Check();
        QVERIFY2(report.Clean(), qPrintable(report.Problems.join('\n')));
        // The archive may hold more than was read: a store can finish just before the kill, with
        // its line not yet read.
        QVERIFY(report.Tests >= reported.size());
        // The child starts at variant 0 and reports in order, so a test's place in the list is its
        // variant.
        for (int variant = 0; variant < reported.size(); ++variant) {
            const auto test = archive.Test(reported[variant]);
            QVERIFY(test);
            QCOMPARE(test->Data, ChildTest(variant).Data);
        }
    }

    void twoProcessesStoringAtOnce()
    {
        constexpr int each = 30;
        QProcess first;
        QProcess second;
        // The two children store variants 0–29 and 1000–1029, so all 60 tests have bytes of their
        // own.
        first.setProcessEnvironment(ChildEnvironment(QStringLiteral("store"), FPath, 0, each));
        second.setProcessEnvironment(ChildEnvironment(QStringLiteral("store"), FPath, 1000, each));
        // Neither finds an archive: both set it up at the same moment too.
        first.start(QCoreApplication::applicationFilePath(), QStringList{});
        second.start(QCoreApplication::applicationFilePath(), QStringList{});
        for (QProcess* child : {&first, &second}) {
            // Each child has up to 120 s to finish, and its whole output is checked afterwards.
            QVERIFY(child->waitForFinished(120000));
            const QString output = QString::fromUtf8(child->readAllStandardOutput());
            QCOMPARE(child->exitCode(), 0);
            QVERIFY2(output.count(QStringLiteral("stored ")) == each, qPrintable(output));
        }
        TArchive archive(FPath);
        QCOMPARE(archive.Check().Tests, 2 * each);
        QVERIFY(archive.Check().Clean());
    }

    void fullDisk()
    {
        // Both media cases are skipped where no private mount can be made.
        if (const QString unavailable = testing::TPrivateMountChild::Unavailable(); !unavailable.isEmpty())
            QSKIP(qPrintable(unavailable));
        const QString folder = QFileInfo(FPath).absolutePath();
        QVERIFY(QDir().mkpath(folder));
        QString output;
        // The child runs with the tiny file system mounted over the case's folder, so the
        // archive's writes fill it.
        QVERIFY2(testing::TPrivateMountChild::Run(testing::TPrivateMountChild::TinyTmpfs(512), {folder},
                                                  ChildEnvironment(QStringLiteral("fill"), FPath), output),
                 qPrintable(output));
        const QString full = QStringLiteral("Ошибка при сохранении в архив: нет места на диске; испытание не "
                                            "сохранено, сохранённые ранее испытания целы");
        // The first failure must carry exactly this message, ending its line.
        QVERIFY2(output.contains(QStringLiteral("failed: ") + full + "\n"), qPrintable(output));
        const int stored =
            int(output.count(QStringLiteral("\nstored ")) + output.count(QStringLiteral("again: 0")));
        // More than five tests stored shows that the disk filled during the run and not at the
        // start.
        QVERIFY2(stored > 5, qPrintable(output));
        QVERIFY2(
            output.contains(QStringLiteral("after: %1 of %1 stored tests there, check clean").arg(stored)),
            qPrintable(output.right(500)));
    }

    void readOnlyMedium()
    {
        if (const QString unavailable = testing::TPrivateMountChild::Unavailable(); !unavailable.isEmpty())
            QSKIP(qPrintable(unavailable));
        // The archive is made here with write access; the child then sees the folder only through
        // a read-only mount.
        MakeArchive(2);
        const QByteArray before = ReadAll(FPath);
        QString output;
        QVERIFY2(testing::TPrivateMountChild::Run(
                     testing::TPrivateMountChild::ReadOnlyBind(), {QFileInfo(FPath).absolutePath()},
                     ChildEnvironment(QStringLiteral("read-only"), FPath), output),
                 qPrintable(output));
        QVERIFY2(
            output.contains(QStringLiteral("access %1: Архив «%2» открыт только для чтения: нет права записи")
                                .arg(int(TAccess::ReadOnly))
                                .arg(FPath)),
            qPrintable(output));
        QVERIFY2(output.contains(
                     QStringLiteral("store: Ошибка при сохранении в архив: архив открыт только для чтения")),
                 qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("history: 2")), qPrintable(output));
        // Neither opening nor the refused store changed a byte of the file.
        QCOMPARE(ReadAll(FPath), before);
    }
};

int main(int argc, char** argv)
{
    // The application object comes first, since QProcess and the SQL driver need it; a child
    // returns before the test runner starts.
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(ChildVariable))
        return RunChild();
    TestArchive test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_archive.moc"
