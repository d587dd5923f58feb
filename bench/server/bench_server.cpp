// The shared archive on a PostgreSQL server on this machine (started by the benchmark in a
// temporary folder, as the tests start theirs): a laptop's 1,000 new tests (125 transformers, 8
// each) pushed to an empty server; a synchronisation with nothing new; one transformer's history
// fetched by a new laptop from a server holding 100,000 tests, and the transformers of a place (each
// copy's place its own). Each figure is the median of its runs, with the fastest and slowest.
//   bench_server [runs]
#include "archive/archivefixture.h"
#include "server/pgserver.h"

#include "archive/archive.h"
#include "server/serverschema.h"
#include "server/sync.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

// With TestsEach, this gives the laptop 125 × 8 = 1,000 tests, the count the push and fetch runs
// expect.
constexpr int Transformers = 125;
constexpr int TestsEach = 8;
// Multiply adds Copies - 1 = 99 duplicates of every transformer, so the server holds 1,000 × 100
// tests and 125 × 100 transformers.
constexpr int Copies = 100; // the server's 100,000 tests: the laptop's 1,000 and 99 copies

// A distinct serial for each index, 7 apart. For example, transformer 3 gives "ТМ-100021".
QString Serial(int transformer)
{
    return QStringLiteral("ТМ-%1").arg(100000 + transformer * 7);
}

// Builds the master laptop archive once. It returns empty on success or a reason, and every run
// then works on a copy of it.
QString MakeLaptop(const QString& path)
{
    archive::TArchive laptop(path);
    for (int transformer = 0; transformer < Transformers; ++transformer)
        for (int test = 0; test < TestsEach; ++test) {
            // Even test numbers are test-set tests and odd ones meter tests. The second argument
            // is distinct for each of the 1,000 tests.
            archive::TNewTest t = fixture::NewTest(test % 2 ? archive::TInstrumentKind::Meter
                                                            : archive::TInstrumentKind::TestSet,
                                                   transformer * TestsEach + test, Serial(transformer));
            // The years run from 2012 to 2019. The day is kept from 1 to 28, so it is valid in
            // every month. For example, transformer 30 and test 5 give 2017-07-03 09:00.
            t.Time = QDateTime(QDate(2012 + test, 1 + transformer % 12, 1 + transformer % 28), QTime(9, 0));
            // Any other outcome, AlreadyThere included, stops the build, so every test must be
            // new.
            if (laptop.Store(t).Outcome != archive::TStoreOutcome::Stored)
                return QStringLiteral("storing failed");
        }
    return {};
}

// In milliseconds. All zero when a run failed.
struct TFigure
{
    double Median = 0;
    double Min = 0;
    double Max = 0;
};

// `prepare` runs before each timed run, untimed; `run` returns false when it failed.
TFigure Measure(int runs, const std::function<void(int)>& prepare, const std::function<bool(int)>& run)
{
    // Only `run` is inside the timer. A failure ends the measurement at once with an all-zero
    // figure, which Print still shows.
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        prepare(i);
        QElapsedTimer timer;
        timer.start();
        if (!run(i)) {
            std::fprintf(stderr, "run %d failed\n", i);
            return {};
        }
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // The middle of the sorted times, or the upper middle for an even count. With 20 runs this is
    // the 11th fastest. `runs` is at least 1 here, so the list is never empty.
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

void Print(const char* what, const TFigure& f)
{
    std::printf("%-62s median %8.1f ms  (min %.1f, max %.1f)\n", what, f.Median, f.Min, f.Max);
    std::fflush(stdout);
}

// A default request unless one is given. Only the fetches below pass their own.
server::TSyncReport Sync(archive::TArchive& laptop, const server::TServerSettings& settings,
                         server::TSyncRequest request = {})
{
    return server::Synchronise(laptop, settings, request);
}

// The server's tests made 100-fold by SQL: 99 copies of every transformer, its plates and tests,
// each copy at a place of its own ("ПС «Северная» 42").
const QStringList Multiply{
    QStringLiteral("CREATE TEMP TABLE copies AS SELECT t.id AS origin, k FROM m712.transformers t, "
                   "generate_series(1, %1) k")
        .arg(Copies - 1),
    QStringLiteral("INSERT INTO m712.transformers (serial, maker, type) SELECT t.serial || '/' || c.k, t.maker, "
                   "t.type FROM copies c JOIN m712.transformers t ON t.id = c.origin"),
    QStringLiteral("INSERT INTO m712.nameplates (uuid, transformer_id, json, sha256, stored_utc) SELECT "
                   "gen_random_uuid(), ct.id, n.json, n.sha256, n.stored_utc FROM m712.nameplates n JOIN "
                   "m712.transformers t ON t.id = n.transformer_id JOIN copies c ON c.origin = t.id JOIN "
                   "m712.transformers ct ON ct.serial = t.serial || '/' || c.k AND ct.maker = t.maker AND "
                   "ct.type = t.type"),
    QStringLiteral("INSERT INTO m712.tests (uuid, transformer_id, kind, instrument, test_utc, utc_offset, operator, "
                   "place, winding_temperature, ambient_temperature, data, data_sha256, nameplate_id, note, factory, "
                   "verdict, verdicts, stored_utc) SELECT gen_random_uuid(), ct.id, s.kind, s.instrument, s.test_utc, "
                   "s.utc_offset, s.operator, s.place || ' ' || c.k, s.winding_temperature, s.ambient_temperature, s.data, "
                   "s.data_sha256, cn.id, s.note, s.factory, s.verdict, s.verdicts, s.stored_utc FROM m712.tests s "
                   "JOIN m712.transformers t ON t.id = s.transformer_id JOIN copies c ON c.origin = t.id JOIN "
                   "m712.transformers ct ON ct.serial = t.serial || '/' || c.k AND ct.maker = t.maker AND "
                   "ct.type = t.type JOIN m712.nameplates n ON n.id = s.nameplate_id JOIN m712.nameplates cn ON "
                   "cn.transformer_id = ct.id AND cn.sha256 = n.sha256"),
    QStringLiteral("ANALYZE"),
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument reads as 0 and so becomes 1 run.
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    // An empty folder means the PostgreSQL programs were not found, so no server can be started.
    if (fixture::TPgServer::BinDir().isEmpty()) {
        std::fprintf(stderr, "PostgreSQL's programs are not installed (Debian: postgresql)\n");
        return 1;
    }
    fixture::TPgServer pg;
    pg.Durable = true;
    // Start returns an empty text on success or the reason otherwise.
    if (const QString failed = pg.Start(); !failed.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failed));
        return 1;
    }
    QTemporaryDir dir;
    const QString master = dir.filePath(QStringLiteral("laptop.sqlite"));
    if (const QString failed = MakeLaptop(master); !failed.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failed));
        return 1;
    }
    // Roles belong to the whole PostgreSQL cluster, so the role is made once here before any
    // database exists.
    pg.CreateRole(QStringLiteral("crew"), QString()); // joins the group once server-init has made it
    std::printf("PostgreSQL in %s, laptop: %d transformers, %d tests\n", qPrintable(fixture::TPgServer::BinDir()),
                Transformers, Transformers * TestsEach);

    // Each run: an empty server and a fresh copy of the laptop.
    QString database;
    std::unique_ptr<archive::TArchive> laptop;
    bool granted = false;
    // Prepares one push run: a new empty database set up by ServerInit and a fresh copy of the
    // master laptop.
    const auto freshServer = [&] {
        // The previous copy's archive is closed first, since its connection still holds
        // copy.sqlite, which is replaced next.
        laptop.reset();
        database = pg.CreateDatabase();
        server::ServerInit(pg.Settings(database));
        // std::exchange returns the old value and sets true, so the grant runs only on the first
        // call, after the first ServerInit has made the group.
        if (!std::exchange(granted, true))
            pg.Sql(QStringLiteral("postgres"), {QStringLiteral("GRANT m712_crew TO crew")});
        const QString copy = dir.filePath(QStringLiteral("copy.sqlite"));
        // QFile::copy does not overwrite an existing file, so the old copy is removed first.
        QFile::remove(copy);
        QFile::copy(master, copy);
        laptop = std::make_unique<archive::TArchive>(copy);
    };
    Print("push 1,000 new tests (batches of 200)",
          Measure(runs, [&](int) { freshServer(); },
                  [&](int) {
                      // Run as the crew role. It succeeds only when all 1,000 tests were sent.
                      const auto report = Sync(*laptop, pg.Settings(database, QStringLiteral("crew")));
                      return report.Outcome == server::TSyncOutcome::Done && report.Sent == Transformers * TestsEach;
                  }));
    // No preparation: the server and laptop left by the last push run are synchronised again, so
    // nothing should move either way.
    Print("synchronise with nothing new (1,000 tests on each side)",
          Measure(runs * 4, [](int) {},
                  [&](int) {
                      const auto report = Sync(*laptop, pg.Settings(database, QStringLiteral("crew")));
                      return report.Outcome == server::TSyncOutcome::Done && report.Sent + report.Received == 0;
                  }));

    // The statements' results, joined, must be empty. Any text means one of them failed.
    if (!pg.Sql(database, Multiply).join(QString()).isEmpty()) {
        std::fprintf(stderr, "the server's tests could not be multiplied\n");
        return 1;
    }
    // With the copies in place, the counts should read 100,000 tests and 12,500 transformers.
    std::printf("server: %s tests, %s transformers\n",
                qPrintable(pg.Value(database, QStringLiteral("SELECT count(*) FROM m712.tests"))),
                qPrintable(pg.Value(database, QStringLiteral("SELECT count(*) FROM m712.transformers"))));
    Print("synchronise with nothing new, 100,000 tests on the server",
          Measure(runs * 4, [](int) {},
                  [&](int) {
                      const auto report = Sync(*laptop, pg.Settings(database, QStringLiteral("crew")));
                      return report.Outcome == server::TSyncOutcome::Done && report.Sent + report.Received == 0;
                  }));
    // A new, empty archive for each fetch run, so every run starts with nothing on the laptop.
    std::unique_ptr<archive::TArchive> newLaptop;
    Print("one transformer's history (8 tests) fetched by a new laptop",
          Measure(runs * 4,
                  [&](int i) {
                      // The previous run's archive is closed before the next one opens, and each
                      // run uses its own file.
                      newLaptop.reset();
                      newLaptop = std::make_unique<archive::TArchive>(dir.filePath(QStringLiteral("new%1.sqlite").arg(i)));
                  },
                  [&](int i) {
                      server::TSyncRequest request;
                      request.Scope = server::TScope::Serials;
                      // Copy 42 of one of the 125 transformers, named by Multiply's serial || '/'
                      // || k. It must bring exactly its 8 tests.
                      request.Serials = QStringList{Serial(i % Transformers) + QStringLiteral("/42")};
                      const auto report = Sync(*newLaptop, pg.Settings(database, QStringLiteral("crew")), request);
                      return report.Outcome == server::TSyncOutcome::Done && report.Received == TestsEach;
                  }));
    // A place's transformers: the server's 100 places compared here, then 125 transformers' 1,000 tests.
    const auto fetchPlace = [&](const QString& place, int tests) {
        // The place and the count are captured by value because fetchPlace's parameters end when
        // it returns. The rest is captured by reference and outlives the measurements.
        return [&, place, tests](int) {
            server::TSyncRequest request;
            request.Scope = server::TScope::Place;
            request.Place = place;
            const auto report = Sync(*newLaptop, pg.Settings(database, QStringLiteral("crew")), request);
            return report.Outcome == server::TSyncOutcome::Done && report.Received == tests;
        };
    };
    // A fresh archive file for each run i, kept apart from the serial fetches' files.
    const auto emptyLaptop = [&](int i) {
        newLaptop.reset();
        newLaptop = std::make_unique<archive::TArchive>(dir.filePath(QStringLiteral("place%1.sqlite").arg(i)));
    };
    // No place should match this name, so nothing is received and the figure shows the cost of the
    // comparison alone.
    Print("a place matching nothing, 100,000 tests on the server",
          Measure(runs * 4, emptyLaptop, fetchPlace(QStringLiteral("Заречная"), 0)));
    // The expected 1,000 tests are those of the 125 copies numbered 42, whose places end in " 42".
    // Copy numbers stop at 99, so no other suffix contains it.
    Print("a place's 125 transformers (1,000 tests) fetched anew",
          Measure(runs, emptyLaptop, fetchPlace(QStringLiteral("северная» 42"), Transformers * TestsEach)));
    // The archives are closed before the server stops.
    laptop.reset();
    newLaptop.reset();
    pg.Stop();
    return 0;
}
