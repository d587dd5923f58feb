// The shared archive on a real PostgreSQL server: two laptops' archives made one through it, the
// roles' rights held by the server itself, a server lost in the middle of a push, and servers that
// are not ours or are newer refused untouched.
#include "archive/archivefixture.h"
#include "pgserver.h"
#include "support/officetool.h"

#include "archive/archive.h"
#include "archive/exchange.h"
#include "history/history.h"
#include "server/serverschema.h"
#include "server/sync.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace archive;
using server::TSyncOutcome;
using server::TSyncReport;

namespace {

TNewTest Test(int variant, const QString& serial = QStringLiteral("ТМ-2718"))
{
    return fixture::NewTest(variant % 2 ? TInstrumentKind::Meter : TInstrumentKind::TestSet, variant, serial);
}

QStringList Uuids(const std::vector<THistoryEntry>& history)
{
    QStringList uuids;
    for (const THistoryEntry& e : history)
        uuids << e.Uuid;
    uuids.sort();
    return uuids;
}

// Every test the archive holds, deleted ones too.
QStringList AllTests(const TArchive& archive)
{
    QStringList uuids;
    for (const TTransformer& t : archive.Transformers())
        uuids << Uuids(archive.History(t.Uuid, true));
    uuids.sort();
    return uuids;
}

// Waits out the clock's millisecond, so that what is stored next is stored later.
void NextMillisecond()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    while (QDateTime::currentMSecsSinceEpoch() == now) {
    }
}

QString Stored(TArchive& archive, const TNewTest& test)
{
    const TStored stored = archive.Store(test);
    return stored.Outcome == TStoreOutcome::Stored ? stored.Uuid : stored.Message;
}

} // namespace

class TServerTest : public QObject
{
    Q_OBJECT

    fixture::TPgServer FServer;
    QString FDatabase;
    std::unique_ptr<QTemporaryDir> FDir;

    QString Laptop(const QString& name) const { return FDir->filePath(name + QStringLiteral(".sqlite")); }

    TSyncReport Sync(TArchive& laptop, const QString& user = QStringLiteral("crew"), server::TSyncRequest request = {})
    {
        return server::Synchronise(laptop, FServer.Settings(FDatabase, user), request);
    }

    int ServerCount(const QString& table) const
    {
        return FServer.Value(FDatabase, QStringLiteral("SELECT count(*) FROM m712.") + table).toInt();
    }

private slots:
    void initTestCase()
    {
        if (fixture::TPgServer::BinDir().isEmpty())
            QSKIP("PostgreSQL's programs (initdb, pg_ctl) are not installed: Debian's package postgresql");
        const QString failed = FServer.Start();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    // Every case on a database of its own, made ours by server-init, with a crew, a viewer and a
    // login in neither group.
    void init()
    {
        FDir = std::make_unique<QTemporaryDir>();
        const QString failed = FServer.CreateArchive(FDatabase);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    // Two crews registered the same transformer independently; after synchronising, each laptop
    // holds both histories under one transformer, with the correction and the deletion made on
    // one of them, and a second round changes nothing anywhere.
    void twoLaptopsMadeOne()
    {
        TArchive a(Laptop("a")), b(Laptop("b"));
        const QString first = Stored(a, Test(0));
        const QString deleted = Stored(a, Test(2));
        TNewTest correction = Test(4);
        correction.Replaces = first;
        const QString corrected = Stored(a, correction);
        QCOMPARE(a.Delete(deleted, QStringLiteral("ошибка оператора")), QString());
        TNewTest other = Test(1);
        other.Nameplate.Description = QStringLiteral("ТМГ-630/10"); // the same identity, typed again
        other.Nameplate.RatedPowerKva = 640;                       // a plate that differs: a version
        NextMillisecond();
        const QString fromB = Stored(b, other);
        const QString elsewhere = Stored(b, Test(3, QStringLiteral("ТМ-9000")));
        QCOMPARE(TExchange(a).State(a.Transformers().front().Uuid).Unsent, 3);

        TSyncReport report = Sync(a);
        QVERIFY2(report.Outcome == TSyncOutcome::Done, qPrintable(report.Message));
        QCOMPARE(report.Sent, 3);
        QCOMPARE(report.TombstonesSent, 1);
        report = Sync(b);
        QVERIFY2(report.Outcome == TSyncOutcome::Done, qPrintable(report.Message));
        QCOMPARE(report.Sent, 2);
        QCOMPARE(report.Received, 3);
        QCOMPARE(report.TombstonesReceived, 1);
        QCOMPARE(Sync(a).Received, 1); // B's test of the shared transformer, not the other one

        QStringList wanted{first, deleted, corrected, fromB};
        wanted.sort();
        for (TArchive* laptop : {&a, &b}) {
            const auto found = laptop->TransformersBySerial(QStringLiteral("ТМ-2718"));
            QCOMPARE(found.size(), std::size_t(1));
            const auto history = laptop->History(found.front().Uuid, true);
            QCOMPARE(Uuids(history), wanted);
            for (const THistoryEntry& e : history) {
                QCOMPARE(e.Deleted, e.Uuid == deleted);
                QCOMPARE(e.ReplacedBy, e.Uuid == first ? corrected : QString());
            }
            const TSyncState state = TExchange(*laptop).State(found.front().Uuid);
            QCOMPARE(state.Unsent, 0);
            QVERIFY(state.LastSync.isValid());
            QVERIFY(laptop->Check().Clean());
        }
        QCOMPARE(a.Test(fromB)->Data, other.Data);
        // B's plate is the newer version on both, though B received A's older one last.
        QCOMPARE(b.CurrentNameplate(b.TransformersBySerial(QStringLiteral("ТМ-2718")).front().Uuid),
                 b.Test(fromB)->NameplateJson);
        QCOMPARE(a.CurrentNameplate(a.TransformersBySerial(QStringLiteral("ТМ-2718")).front().Uuid),
                 b.Test(fromB)->NameplateJson);
        QCOMPARE(a.Test(fromB)->NameplateSha256, b.Test(fromB)->NameplateSha256);
        QVERIFY(a.TransformersBySerial(QStringLiteral("ТМ-9000")).empty());
        QCOMPARE(FServer.Value(FDatabase, "SELECT count(*) FROM m712.transformers WHERE serial = 'ТМ-2718'"), "1");
        QCOMPARE(FServer.Value(FDatabase, "SELECT count(*) FROM m712.nameplates n JOIN m712.transformers t "
                                          "ON t.id = n.transformer_id WHERE t.serial = 'ТМ-2718'"),
                 "2");

        // Twice is nothing: no row more on either side.
        const int tests = ServerCount("tests");
        const QStringList onA = AllTests(a), onB = AllTests(b);
        for (TArchive* laptop : {&a, &b}) {
            report = Sync(*laptop);
            QVERIFY2(report.Outcome == TSyncOutcome::Done, qPrintable(report.Message));
            QCOMPARE(report.Sent + report.Received + report.TombstonesSent + report.TombstonesReceived, 0);
        }
        QCOMPARE(ServerCount("tests"), tests);
        QCOMPARE(ServerCount("tombstones"), 1);
        QCOMPARE(AllTests(a), onA);
        QCOMPARE(AllTests(b), onB);

        // A chosen serial number brings a transformer the laptop never had.
        server::TSyncRequest request;
        request.Scope = server::TScope::Serials;
        request.Serials = QStringList{QStringLiteral("ТМ-9000")};
        QCOMPARE(Sync(a, QStringLiteral("crew"), request).Received, 1);
        QVERIFY(a.Test(elsewhere).has_value());
    }

    // A crew's new test on one laptop is compared with the factory test another laptop stored, once
    // both have synchronised.
    void comparedWithAnotherLaptopsTest()
    {
        TArchive a(Laptop("a")), b(Laptop("b"));
        TNewTest factory = Test(0);
        factory.Factory = true;
        const QString stored = Stored(a, factory);
        const TNewTest today = Test(2);
        const history::TToday t{today.Kind, today.Data, today.Nameplate, today.Maker, today.Time, {}, std::nullopt};
        QVERIFY(history::CompareWithEarlier(b, t).Earlier.empty());
        QCOMPARE(Sync(a).Sent, 1);
        QCOMPARE(Sync(b).Received, 0); // B knows no transformer yet: it asks by serial number
        server::TSyncRequest request;
        request.Scope = server::TScope::Serials;
        request.Serials = QStringList{today.Nameplate.SerialNumber};
        QCOMPARE(Sync(b, QStringLiteral("crew"), request).Received, 1);
        const comparison::TComparisons compared = history::CompareWithEarlier(b, t);
        QVERIFY2(!compared.Earlier.empty(), qPrintable(compared.Absent));
        QCOMPARE(compared.Earlier.front().EarlierUuid, stored);
        QVERIFY(compared.Earlier.front().Factory);
    }

    // What a laptop fetches for each scope and which of its transformers count as synchronised:
    // a place is matched capitals or not, Cyrillic too, whatever the server's locale (the test's has
    // none), its "%" and "_" are characters, and a matching test brings its transformer's whole history.
    void scopes_data()
    {
        QTest::addColumn<server::TScope>("scope");
        QTest::addColumn<QStringList>("chosen"); // serial numbers, or the place text
        QTest::addColumn<QStringList>("held");   // "serial: tests" on the laptop afterwards
        QTest::addColumn<QStringList>("synced");
        const QString one = QStringLiteral("ТМ-1: 1"), two = QStringLiteral("ТМ-2: 2"),
                      three = QStringLiteral("ТМ-3: 1"), four = QStringLiteral("ТМ-4: 1");
        QTest::newRow("local") << server::TScope::Local << QStringList{} << QStringList{"ТМ-1: 2"}
                               << QStringList{"ТМ-1"};
        QTest::newRow("serials") << server::TScope::Serials << QStringList{"ТМ-2", " ТМ-3 "}
                                 << QStringList{one, two, three} << QStringList{"ТМ-2", "ТМ-3"};
        QTest::newRow("place in another case") << server::TScope::Place << QStringList{"сЕВЕРНАЯ"}
                                               << QStringList{"ТМ-1: 2"} << QStringList{"ТМ-1"};
        QTest::newRow("place of an earlier test") << server::TScope::Place << QStringList{" склад "}
                                                  << QStringList{one, two} << QStringList{"ТМ-2"};
        QTest::newRow("place with % and _") << server::TScope::Place << QStringList{"100%_а"}
                                            << QStringList{one, three} << QStringList{"ТМ-3"};
        QTest::newRow("place nowhere") << server::TScope::Place << QStringList{"Заречная"} << QStringList{one}
                                       << QStringList{};
        QTest::newRow("all") << server::TScope::All << QStringList{} << QStringList{"ТМ-1: 2", two, three, four}
                             << QStringList{"ТМ-1", "ТМ-2", "ТМ-3", "ТМ-4"};
    }

    void scopes()
    {
        QFETCH(server::TScope, scope);
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, held);
        QFETCH(QStringList, synced);
        {
            TArchive office(Laptop("office"));
            const std::vector<std::tuple<int, QString, QString>> tests{
                {0, "ТМ-1", "ПС «Северная» 110 кВ"}, {2, "ТМ-2", "Южный РЭС"}, {4, "ТМ-2", "Склад РЭС"},
                {6, "ТМ-3", "ПС 100%_А"}, {8, "ТМ-4", "ПС 1005 А"}};
            for (const auto& [variant, serial, place] : tests) {
                TNewTest test = Test(variant, serial);
                test.Place = place;
                QVERIFY(!Stored(office, test).isEmpty());
            }
            QCOMPARE(Sync(office).Sent, 5);
        }
        TArchive laptop(Laptop("a"));
        QVERIFY(!Stored(laptop, Test(1, QStringLiteral("ТМ-1"))).isEmpty()); // its own, "ПС «Северная»"
        server::TSyncRequest request;
        request.Scope = scope;
        if (scope == server::TScope::Place)
            request.Place = chosen.value(0);
        else
            request.Serials = chosen;
        const TSyncReport report = Sync(laptop, QStringLiteral("crew"), request);
        QVERIFY2(report.Outcome == TSyncOutcome::Done, qPrintable(report.Message));
        QStringList holding, noted;
        for (const TTransformer& t : laptop.Transformers()) {
            holding << QStringLiteral("%1: %2").arg(t.Serial).arg(laptop.History(t.Uuid, true).size());
            if (TExchange(laptop).State(t.Uuid).LastSync.isValid())
                noted << t.Serial;
        }
        holding.sort();
        noted.sort();
        QCOMPARE(holding, held);
        QCOMPARE(noted, synced);
    }

    // Texts with quotes, backslashes, line ends and characters beyond Cyrillic reach the other
    // laptop as they were typed: bound values, never SQL made of text.
    void textsTravelAsTyped()
    {
        TArchive a(Laptop("a")), b(Laptop("b"));
        TNewTest test = Test(0, QStringLiteral("O'Brien\\2718"));
        test.Maker = QStringLiteral("Завод \"Ижора\"; DROP TABLE m712.tests; --");
        test.Operator = QStringLiteral("Иванов\\n И. И. 'старший'");
        test.Note = QStringLiteral("строка 1\nстрока 2\t$1 ?::json \\x00 ⚡ 𝔐");
        test.Place = QStringLiteral("ПС «Северная» \\\\");
        const QString uuid = Stored(a, test);
        QCOMPARE(Sync(a).Sent, 1);
        server::TSyncRequest request;
        request.Scope = server::TScope::Serials;
        request.Serials = QStringList{test.Nameplate.SerialNumber};
        QCOMPARE(Sync(b, QStringLiteral("crew"), request).Received, 1);
        const auto there = b.Test(uuid);
        QVERIFY(there.has_value());
        QCOMPARE(there->Transformer.Serial, test.Nameplate.SerialNumber);
        QCOMPARE(there->Transformer.Maker, test.Maker);
        QCOMPARE(there->Entry.Operator, test.Operator);
        QCOMPARE(there->Entry.Note, test.Note);
        QCOMPARE(there->Entry.Place, test.Place);
        QCOMPARE(there->Data, test.Data);
        QCOMPARE(there->Verdicts, a.Test(uuid)->Verdicts);
        QCOMPARE(ServerCount("tests"), 1);
    }

    // Two laptops synchronising at the same moment, each on its own thread and connection, with
    // tests of the same transformer registered on both: the server ends with each test once.
    void atTheSameMoment()
    {
        constexpr int Each = 60;
        {
            TArchive a(Laptop("a")), b(Laptop("b"));
            for (int i = 0; i < Each; ++i) {
                QVERIFY(!Stored(a, Test(2 * i)).isEmpty());
                QVERIFY(!Stored(b, Test(2 * i + 1)).isEmpty());
            }
        }
        std::array<TSyncReport, 2> reports;
        std::array<QThread*, 2> threads{};
        const auto settings = FServer.Settings(FDatabase, QStringLiteral("crew"));
        for (int i = 0; i < 2; ++i) {
            threads[std::size_t(i)] = QThread::create([&, i] {
                TArchive laptop(Laptop(i ? "b" : "a"));
                server::TSyncRequest request;
                request.BatchSize = 10;
                reports[std::size_t(i)] = server::Synchronise(laptop, settings, request);
            });
            threads[std::size_t(i)]->start();
        }
        for (QThread* thread : threads) {
            QVERIFY(thread->wait(120000));
            delete thread;
        }
        for (const TSyncReport& report : reports)
            QVERIFY2(report.Outcome == TSyncOutcome::Done, qPrintable(report.Message));
        QCOMPARE(reports[0].Sent + reports[1].Sent, 2 * Each);
        QCOMPARE(ServerCount("tests"), 2 * Each);
        QCOMPARE(ServerCount("transformers"), 1);
        TArchive a(Laptop("a")), b(Laptop("b"));
        QVERIFY(Sync(a).Outcome == TSyncOutcome::Done && Sync(b).Outcome == TSyncOutcome::Done);
        QCOMPARE(AllTests(a).size(), 2 * Each);
        QCOMPARE(AllTests(a), AllTests(b));
    }

    // The server stopped at once after the first batch: the local archive is whole, the server
    // holds whole batches only, and the next synchronisation completes the push.
    void serverKilledInPush()
    {
        constexpr int Count = 30;
        TArchive laptop(Laptop("a"));
        for (int i = 0; i < Count; ++i)
            QVERIFY(!Stored(laptop, Test(i)).isEmpty());
        const QStringList before = AllTests(laptop);
        server::TSyncRequest request;
        request.BatchSize = 5;
        int batches = 0;
        request.Progress = [&](const server::TSyncProgress& progress) {
            if (progress.Phase == server::TSyncProgress::Sending && ++batches == 1)
                QVERIFY(FServer.Stop(true));
        };
        const TSyncReport broken = Sync(laptop, QStringLiteral("crew"), request);
        QCOMPARE(broken.Outcome, TSyncOutcome::Failed);
        QVERIFY2(broken.Message.contains(QStringLiteral("следующая синхронизация продолжит")),
                 qPrintable(broken.Message));
        QCOMPARE(AllTests(laptop), before);
        QVERIFY(laptop.Check().Clean());
        QCOMPARE(TExchange(laptop).State(laptop.Transformers().front().Uuid).Unsent, Count - 5);

        const QString restarted = FServer.Start();
        QVERIFY2(restarted.isEmpty(), qPrintable(restarted));
        QCOMPARE(ServerCount("tests"), 5);
        request.Progress = {};
        const TSyncReport completed = Sync(laptop, QStringLiteral("crew"), request);
        QVERIFY2(completed.Outcome == TSyncOutcome::Done, qPrintable(completed.Message));
        QCOMPARE(completed.Sent, Count - 5);
        QCOMPARE(ServerCount("tests"), Count);
        QCOMPARE(AllTests(laptop), before);
    }

    // A cancelled synchronisation stops between batches and the next one completes it.
    void cancelled()
    {
        TArchive laptop(Laptop("a"));
        for (int i = 0; i < 12; ++i)
            QVERIFY(!Stored(laptop, Test(i)).isEmpty());
        std::atomic_bool cancel{false};
        server::TSyncRequest request;
        request.BatchSize = 4;
        request.Cancel = &cancel;
        request.Progress = [&](const server::TSyncProgress&) { cancel = true; };
        QCOMPARE(Sync(laptop, QStringLiteral("crew"), request).Outcome, TSyncOutcome::Cancelled);
        QCOMPARE(ServerCount("tests"), 4);
        cancel = false;
        request.Progress = {};
        QCOMPARE(Sync(laptop, QStringLiteral("crew"), request).Sent, 8);
    }

    // What each role may do: the crew sends and receives, the viewer receives only, a login in
    // neither group is refused; the server holds the line, not the client.
    void roles_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<TSyncOutcome>("outcome");
        QTest::addColumn<int>("serverTests"); // after the laptop's synchronisation
        QTest::addColumn<int>("received");
        QTest::addColumn<QString>("message");
        QTest::newRow("crew") << "crew" << TSyncOutcome::Done << 2 << 1 << "";
        QTest::newRow("viewer") << "viewer" << TSyncOutcome::Unwritable << 1 << 1 << "нет права добавлять";
        QTest::newRow("no group") << "outsider" << TSyncOutcome::Failed << 1 << 0 << "m712_crew";
    }

    void roles()
    {
        QFETCH(QString, user);
        QFETCH(TSyncOutcome, outcome);
        QFETCH(int, serverTests);
        QFETCH(int, received);
        QFETCH(QString, message);
        {
            TArchive office(Laptop("office"));
            QVERIFY(!Stored(office, Test(0)).isEmpty());
            QCOMPARE(Sync(office).Sent, 1);
        }
        TArchive laptop(Laptop("a"));
        QVERIFY(!Stored(laptop, Test(1)).isEmpty());
        const TSyncReport report = Sync(laptop, user);
        QCOMPARE(report.Outcome, outcome);
        QVERIFY2(report.Message.contains(message), qPrintable(report.Message));
        QCOMPARE(report.Received, received);
        QCOMPARE(ServerCount("tests"), serverTests);
        QCOMPARE(AllTests(laptop).size(), 1 + received);
    }

    // Raw SQL as each role: no one changes or removes a stored record, not even the owner.
    void recordsKeptByServer_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("statement");
        for (const char* user : {"crew", "viewer", "m712admin"})
            for (const char* statement :
                 {"UPDATE m712.tests SET note = 'другое'", "DELETE FROM m712.tests", "DELETE FROM m712.tombstones",
                  "UPDATE m712.nameplates SET json = 'x'", "UPDATE m712.transformers SET serial = 'X'",
                  "TRUNCATE m712.tests CASCADE"})
                QTest::addRow("%s: %s", user, statement) << user << statement;
        QTest::newRow("viewer: insert") << "viewer"
                                        << "INSERT INTO m712.transformers (serial, maker, type) VALUES ('1', '', '')";
    }

    void recordsKeptByServer()
    {
        QFETCH(QString, user);
        QFETCH(QString, statement);
        TArchive laptop(Laptop("a"));
        const QString uuid = Stored(laptop, Test(0));
        QCOMPARE(laptop.Delete(uuid, QStringLiteral("ошибка")), QString());
        QCOMPARE(Sync(laptop).Outcome, TSyncOutcome::Done);
        const QString before = FServer.Value(FDatabase, "SELECT string_agg(uuid || note || serial || "
                                                        "encode(n.json, 'hex'), ',') FROM m712.tests s JOIN "
                                                        "m712.transformers t ON t.id = s.transformer_id JOIN "
                                                        "m712.nameplates n ON n.id = s.nameplate_id");
        const QStringList errors = FServer.Sql(FDatabase, {statement}, user);
        QVERIFY2(!errors.join(QString()).isEmpty(), "the server let it through");
        QCOMPARE(FServer.Value(FDatabase, "SELECT string_agg(uuid || note || serial || encode(n.json, 'hex'), "
                                          "',') FROM m712.tests s JOIN m712.transformers t ON t.id = "
                                          "s.transformer_id JOIN m712.nameplates n ON n.id = s.nameplate_id"),
                 before);
        QCOMPARE(ServerCount("tombstones"), 1);
        QCOMPARE(ServerCount("transformers"), 1);
    }

    // Servers that are not ours, or newer, are refused by both commands and keep what they hold;
    // an empty one is made ours by server-init only.
    void refusedServers_data()
    {
        QTest::addColumn<QStringList>("make"); // as the administrator, on a fresh database
        QTest::addColumn<bool>("ours");        // server-init has run on it
        QTest::addColumn<bool>("initRefused");
        QTest::addColumn<QString>("message");     // the crew's synchronisation's
        QTest::addColumn<QString>("initMessage"); // the administrator's server-init's
        QTest::newRow("newer schema") << QStringList{"UPDATE m712.schema_info SET version = 99"} << true << true
                                      << "более новой версии" << "более новой версии";
        QTest::newRow("another application")
            << QStringList{"CREATE TABLE contacts (name text)", "INSERT INTO contacts VALUES ('Пётр')"} << false
            << true << "другой программы" << "другой программы";
        // The crew cannot even read a schema someone else made under our name.
        QTest::newRow("another application's marker")
            << QStringList{"CREATE SCHEMA m712", "CREATE TABLE m712.schema_info (application text)",
                           "INSERT INTO m712.schema_info VALUES ('other')"}
            << false << true << "нет доступа к архиву" << "другой программы";
        QTest::newRow("empty") << QStringList{} << false << false << "база данных пуста" << "";
    }

    void refusedServers()
    {
        QFETCH(QStringList, make);
        QFETCH(bool, ours);
        QFETCH(bool, initRefused);
        QFETCH(QString, message);
        QFETCH(QString, initMessage);
        const QString database = FServer.CreateDatabase();
        if (ours) {
            QVERIFY(server::ServerInit(FServer.Settings(database)).Done);
            // Something of ours there already, to see that nothing is written.
            TArchive office(Laptop("office"));
            QVERIFY(!Stored(office, Test(0)).isEmpty());
            QCOMPARE(server::Synchronise(office, FServer.Settings(database, "crew"), {}).Sent, 1);
        }
        QCOMPARE(FServer.Sql(database, make).join(QString()), QString());
        const auto dump = [&] {
            return FServer.Value(database, "SELECT string_agg(table_schema || '.' || table_name, ',' ORDER BY "
                                           "table_schema, table_name) FROM information_schema.tables WHERE "
                                           "table_schema NOT IN ('pg_catalog', 'information_schema')") +
                   FServer.Value(database, ours ? "SELECT count(*) || version::text FROM m712.tests, "
                                                  "m712.schema_info GROUP BY version"
                                                : "SELECT 1");
        };
        const QString before = dump();

        TArchive laptop(Laptop("a"));
        QVERIFY(!Stored(laptop, Test(1)).isEmpty());
        const QStringList local = AllTests(laptop);
        const TSyncReport report = server::Synchronise(laptop, FServer.Settings(database, "crew"), {});
        QCOMPARE(report.Outcome, TSyncOutcome::Failed);
        QVERIFY2(report.Message.contains(message), qPrintable(report.Message));
        QCOMPARE(report.Sent + report.Received, 0);
        QCOMPARE(AllTests(laptop), local);
        QVERIFY(TExchange(laptop).UnsentTests(QString()).size() == 1);

        const server::TInitResult init = server::ServerInit(FServer.Settings(database));
        QCOMPARE(init.Done, !initRefused);
        if (initRefused) {
            QVERIFY2(init.Message.contains(initMessage), qPrintable(init.Message));
            QCOMPARE(dump(), before);
        } else {
            QCOMPARE(server::ServerInit(FServer.Settings(database)).From, server::schema::CurrentVersion());
        }
    }

    // TLS is asked for unless turned off: a server without it is not talked to in the clear.
    void tlsRequiredByDefault()
    {
        TArchive laptop(Laptop("a"));
        auto settings = FServer.Settings(FDatabase, QStringLiteral("crew"));
        settings.Tls = true;
        const TSyncReport report = server::Synchronise(laptop, settings, {});
        QCOMPARE(report.Outcome, TSyncOutcome::Failed);
        QVERIFY2(report.Message.contains(QStringLiteral("нет связи с сервером")), qPrintable(report.Message));
    }

    // A row on the server whose bytes do not match their checksum never enters a laptop's history.
    void damagedServerRowRefused()
    {
        TArchive office(Laptop("office"));
        const QString uuid = Stored(office, Test(0));
        QCOMPARE(Sync(office).Sent, 1);
        QCOMPARE(FServer.Sql(FDatabase, {"ALTER TABLE m712.tests DISABLE TRIGGER kept",
                                         "UPDATE m712.tests SET data = overlay(data placing '\\xff'::bytea from 100)"})
                     .join(QString()),
                 QString());
        TArchive laptop(Laptop("a"));
        server::TSyncRequest request;
        request.Scope = server::TScope::All;
        const TSyncReport report = Sync(laptop, QStringLiteral("crew"), request);
        QCOMPARE(report.Refused, 1);
        QVERIFY(!laptop.Test(uuid));
        QVERIFY(laptop.Check().Clean());
    }

    // m712-archive as the administrator and the crews run it: server-init, sync of a laptop, a new
    // laptop fetching one transformer, and each refusal with its exit code.
    void tool_data()
    {
        QTest::addColumn<QString>("arguments"); // "@db": this case's database; "@port": the server's
        // The laptop: "a" holds one test not yet on the server, "new" none ("foreign": and the
        // database holds another application's table)
        QTest::addColumn<QString>("archive");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said"); // on the standard output or error
        const QString at = QStringLiteral("--host 127.0.0.1 --port @port --dbname @db --no-tls --user ");
        QTest::newRow("server-init again") << "server-init " + at + "m712admin" << "a" << 0 << "уже текущей версии";
        QTest::newRow("crew sends") << "sync " + at + "crew" << "a" << 0 << "отправлено испытаний: 1";
        QTest::newRow("a new laptop fetches a serial number")
            << "sync --serial ТМ-2718 --serial ТМ-1 " + at + "crew" << "new" << 0 << "получено: 1";
        QTest::newRow("viewer may not send") << "sync " + at + "viewer" << "a" << 5 << "нет права добавлять";
        QTest::newRow("outsider") << "sync " + at + "outsider" << "a" << 7 << "m712_crew";
        QTest::newRow("TLS by default")
            << "sync --host 127.0.0.1 --port @port --dbname @db --user crew" << "a" << 7 << "нет связи";
        QTest::newRow("no such database") << "sync --host 127.0.0.1 --port @port --dbname nothing --no-tls --user crew"
                                          << "a" << 7 << "нет связи";
        QTest::newRow("foreign database") << "server-init " + at + "m712admin" << "foreign" << 7
                                          << "другой программы";
        QTest::newRow("a new laptop fetches a place")
            << "sync --place северная " + at + "crew" << "new" << 0 << "получено: 1";
        QTest::newRow("serial and all") << "sync --serial 1 --all " + at + "crew" << "a" << 1 << "что-то одно";
        QTest::newRow("place and serial") << "sync --place ПС --serial 1 " + at + "crew" << "a" << 1
                                          << "что-то одно";
        QTest::newRow("empty place") << "sync --place \" \" " + at + "crew" << "a" << 1 << "пустое место";
        QTest::newRow("port") << "sync --host 127.0.0.1 --port 70000 --dbname @db --user crew" << "a" << 1
                              << "неверный порт";
        QTest::newRow("service name") << "sync --service \"a b\"" << "a" << 7 << "имя службы";
        QTest::newRow("not for import") << "import x --nameplate y --date 01.01.2026 --all" << "a" << 1
                                        << "не относится к команде";
    }

    void tool()
    {
        QFETCH(QString, arguments);
        QFETCH(QString, archive);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QString database = FDatabase;
        if (archive == QLatin1String("foreign")) {
            database = FServer.CreateDatabase();
            QCOMPARE(FServer.Sql(database, {"CREATE TABLE contacts (name text)"}), QStringList{QString()});
        } else if (archive == QLatin1String("a")) {
            TArchive laptop(Laptop("a"));
            QVERIFY(!Stored(laptop, Test(0)).isEmpty());
        } else {
            TArchive office(Laptop("office"));
            QVERIFY(!Stored(office, Test(0)).isEmpty());
            QCOMPARE(Sync(office).Sent, 1);
        }
        QStringList words = QProcess::splitCommand(arguments);
        for (QString& word : words)
            word.replace(QStringLiteral("@port"), QString::number(FServer.Port()))
                .replace(QStringLiteral("@db"), database);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("M712_ARCHIVE"), Laptop(archive));
        environment.remove(QStringLiteral("PGSSLMODE"));
        const testing::TToolRun run = testing::RunOfficeTool(QStringLiteral(M712_ARCHIVE_TOOL), words, environment);
        QVERIFY2(run.ExitCode == exitCode, qPrintable(run.Output + run.Errors));
        QVERIFY2((run.Output + run.Errors).contains(said), qPrintable(run.Output + run.Errors));
        if (archive == QLatin1String("new") && exitCode == 0) {
            TArchive laptop(Laptop("new"));
            QCOMPARE(laptop.TransformersBySerial(QStringLiteral("ТМ-2718")).size(), std::size_t(1));
        }
    }

    void cleanupTestCase() { FServer.Stop(); }
};

QTEST_GUILESS_MAIN(TServerTest)
#include "tst_server.moc"
