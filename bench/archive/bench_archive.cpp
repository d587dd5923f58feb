// The archive as a busy laboratory's would be after years: 10,000 transformers, 8 tests each (four
// of the test set, four of the resistance meter, a year or more apart), each test's data file made
// from the protocol tests' records with figures of its own. The archive is made once, by Store,
// in shared memory (where the disk's flushes cost nothing), and kept beside the benchmark; every
// run measures a copy of it on the disk.
//   bench_archive [--archive FILE] [benchmark options]
#include "archive/archivefixture.h"

#include "archive/archive.h"
#include "archive/exchange.h"
#include "history/history.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int Transformers = 10000;
constexpr int TestsEach = 8;
const QStringList Types{"ТМГ-630/10",    "ТМ-1000/10", "ТМН-2500/35",
                        "ТДН-16000/110", "ТМГ-250/6",  "ТРДН-25000/110"};
const QStringList Makers{"МЭТЗ", "Уралэлектротяжмаш", "Алттранс", "Электрозавод"};

QString Serial(int transformer)
{
    return QStringLiteral("%1-%2")
        .arg(transformer % 3 ? QStringLiteral("ТМ") : QStringLiteral("T"))
        .arg(100000 + transformer * 7);
}

archive::TNewTest GeneratedTest(int transformer, int test)
{
    const bool meter = test % 2 != 0;
    archive::TNewTest t =
        fixture::NewTest(meter ? archive::TInstrumentKind::Meter : archive::TInstrumentKind::TestSet,
                         transformer * TestsEach + test, Serial(transformer));
    t.Nameplate.Description = Types[transformer % Types.size()];
    t.Maker = Makers[transformer % Makers.size()];
    t.Place = QStringLiteral("ПС «Подстанция %1»").arg(transformer % 700);
    t.Operator = QStringLiteral("Инженер %1").arg(transformer % 40);
    t.Time = QDateTime(QDate(2010 + 2 * (test / 2), 1 + transformer % 12, 1 + transformer % 28),
                       QTime(9, test), QTimeZone(3 * 3600));
    t.Factory = test < 2;
    return t;
}

QString Generate(const QString& target)
{
    const QString shm =
        QStringLiteral("/dev/shm/m712-bench-archive-%1.sqlite").arg(QCoreApplication::applicationPid());
    QElapsedTimer timer;
    timer.start();
    {
        archive::TArchive archive(QFileInfo::exists(QStringLiteral("/dev/shm")) ? shm : target);
        for (int transformer = 0; transformer < Transformers; ++transformer)
            for (int test = 0; test < TestsEach; ++test)
                if (archive.Store(GeneratedTest(transformer, test)).Outcome != archive::TStoreOutcome::Stored)
                    return QStringLiteral("storing failed");
    }
    if (QFileInfo::exists(shm) && !(QFile::copy(shm, target) && QFile::remove(shm)))
        return QStringLiteral("the archive could not be copied from shared memory");
    std::fprintf(stderr, "made %s in %.0f s\n", qPrintable(target), double(timer.elapsed()) / 1000);
    return {};
}

QString Path; // the copy measured

void BM_OpenAndFirstList(benchmark::State& state)
{
    for (auto _ : state) {
        archive::TArchive archive(Path);
        benchmark::DoNotOptimize(archive.Transformers({}, int(state.range(0))));
    }
}
BENCHMARK(BM_OpenAndFirstList)->Arg(200)->Arg(-1)->ArgName("limit")->Unit(benchmark::kMillisecond);

// Typed one letter after the other: "Т", "ТМ", "ТМ-", "ТМ-1", "ТМ-10", "ТМ-100", "ТМ-1003", and a place.
const QStringList Typed{"т", "тм", "тм-", "тм-1", "тм-10", "тм-100", "тм-1003", "подстанция 12"};

void BM_SearchAsYouType(benchmark::State& state)
{
    archive::TArchive archive(Path);
    const QString text = Typed[int(state.range(0))];
    std::size_t found = 0;
    for (auto _ : state)
        found = archive.Transformers(text, 200).size();
    state.SetLabel(text.toStdString());
    state.counters["found"] = double(found);
}
BENCHMARK(BM_SearchAsYouType)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// The archive window's "Сервер" column for a search's transformers: each one's last
// synchronisation and its tests no server holds, asked once a row as the list is filled.
void BM_ServerColumn(benchmark::State& state)
{
    archive::TArchive archive(Path);
    const auto listed = archive.Transformers({}, int(state.range(0)));
    const archive::TExchange exchange(archive);
    int unsent = 0;
    for (auto _ : state) {
        unsent = 0;
        for (const archive::TTransformer& t : listed)
            unsent += exchange.State(t.Uuid).Unsent;
    }
    state.counters["unsent"] = double(unsent);
}
BENCHMARK(BM_ServerColumn)->Arg(200)->Arg(500)->ArgName("rows")->Unit(benchmark::kMillisecond);

void BM_History(benchmark::State& state)
{
    archive::TArchive archive(Path);
    const auto found = archive.TransformersBySerial(Serial(4321));
    if (found.empty()) {
        state.SkipWithError("no such transformer");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(archive.History(found.front().Uuid));
}
BENCHMARK(BM_History)->Unit(benchmark::kMillisecond);

// What the judgement view asks at each refresh: the window's test set results, not stored, against
// the transformer's factory test and previous test, the load loss corrected with its meter tests.
void BM_HistoryWithComparison(benchmark::State& state)
{
    archive::TArchive archive(Path);
    const archive::TNewTest today = GeneratedTest(4321, TestsEach);
    const history::TToday t{today.Kind, today.Data, today.Nameplate, today.Maker, QDateTime::currentDateTime(), {}, std::nullopt};
    std::size_t compared = 0;
    for (auto _ : state)
        compared = history::CompareWithEarlier(archive, t).Earlier.size();
    state.counters["compared"] = double(compared);
}
BENCHMARK(BM_HistoryWithComparison)->Unit(benchmark::kMillisecond);

void BM_StoreOneTest(benchmark::State& state)
{
    archive::TArchive archive(Path);
    static int variant = 0; // the benchmark runs this more than once on the same archive
    for (auto _ : state) {
        // New bytes for a known transformer each time, as a program's next test would be.
        archive::TNewTest test = GeneratedTest(77, 0);
        test.Data = fixture::TestSetBytes(1000000 + variant++);
        if (const archive::TStored stored = archive.Store(test);
            stored.Outcome != archive::TStoreOutcome::Stored) {
            state.SkipWithError(qPrintable(stored.Message));
            break;
        }
    }
}
BENCHMARK(BM_StoreOneTest)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString master =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("archive-10000x8.sqlite"));
    QStringList rest;
    for (int i = 0; i < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--archive") && i + 1 < argc)
            master = QString::fromLocal8Bit(argv[++i]);
    if (!QFileInfo::exists(master))
        if (const QString failure = Generate(master); !failure.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(failure));
            return 1;
        }
    QTemporaryDir dir;
    Path = dir.filePath(QStringLiteral("archive.sqlite"));
    if (!QFile::copy(master, Path))
        return 1;
    {
        archive::TArchive archive(Path);
        const int tests = archive.Check().Tests;
        std::printf("archive: %d transformers, %d tests, %.1f MB, %.0f bytes per test\n",
                    int(archive.Transformers().size()), tests, double(QFileInfo(Path).size()) / 1e6,
                    double(QFileInfo(Path).size()) / tests);
    }
    int benchmarkArgc = 0;
    std::vector<char*> benchmarkArgv;
    for (int i = 0; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--archive")) {
            ++i;
            continue;
        }
        benchmarkArgv.push_back(argv[i]);
        ++benchmarkArgc;
    }
    benchmark::Initialize(&benchmarkArgc, benchmarkArgv.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
