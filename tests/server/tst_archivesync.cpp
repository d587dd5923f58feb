// The archive's window synchronising through a real PostgreSQL server: two laptops' views, a
// cancel mid-way, a server not reached, and the password where no keyring answers.
#include "archive/archivefixture.h"
#include "pgserver.h"
#include "support/dialogfake.h"

#include "archive/archive.h"
#include "features/archive/archiveview.h"
#include "features/archive/fetchdialog.h"
#include "features/archive/serverdialog.h"
#include "features/archive/texts.h"
#include "history/history.h"
#include "server/connection.h"
#include "shell/inifile.h"

#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

using namespace archive;
using features::archive::TArchiveView;

namespace {

// A keyring that answers from memory, or, unavailable, answers nothing as where none runs.
class TFakeKeyring final : public features::archive::IKeyring
{
public:
    explicit TFakeKeyring(bool available) : FAvailable(available) {}
    std::optional<QString> Read(const QString& account) override
    {
        if (!FAvailable)
            return std::nullopt;
        const auto kept = Kept.find(account);
        return kept == Kept.end() ? QString() : kept->second;
    }
    bool Write(const QString& account, const QString& password) override
    {
        if (FAvailable)
            Kept[account] = password;
        return FAvailable;
    }
    std::map<QString, QString> Kept;

private:
    bool FAvailable;
};

TNewTest Test(int variant)
{
    return fixture::NewTest(variant % 2 ? TInstrumentKind::Meter : TInstrumentKind::TestSet, variant);
}

QString Stored(TArchive& archive, const TNewTest& test)
{
    const TStored stored = archive.Store(test);
    return stored.Outcome == TStoreOutcome::Stored ? stored.Uuid : stored.Message;
}

QStringList AllTests(const TArchive& archive)
{
    QStringList uuids;
    for (const TTransformer& t : archive.Transformers())
        for (const THistoryEntry& e : archive.History(t.Uuid, true))
            uuids << e.Uuid;
    uuids.sort();
    return uuids;
}

QString ServerCell(const TArchiveView& view, int row = 0)
{
    return view.TransformerList->item(row, view.TransformerList->columnCount() - 1)->text();
}

// An environment variable set (empty: unset) for a scope, then put back as it was.
class TScopedVariable
{
public:
    TScopedVariable(const char* name, const QByteArray& value)
        : FName(name), FWas(qEnvironmentVariableIsSet(name)), FValue(qgetenv(name))
    {
        Set(value, !value.isEmpty());
    }
    ~TScopedVariable() { Set(FValue, FWas); }
    TScopedVariable(const TScopedVariable&) = delete;
    TScopedVariable& operator=(const TScopedVariable&) = delete;

private:
    void Set(const QByteArray& value, bool set)
    {
        if (set)
            qputenv(FName, value);
        else
            qunsetenv(FName);
    }
    const char* FName;
    bool FWas;
    QByteArray FValue;
};

// Typed key by key as the user would; QTest::keyClicks takes Latin-1 alone.
void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A minute from `since` until now as the column shows it, at the start of `cell`: the clock may
// pass a minute while the test runs.
bool SyncedSince(const QDateTime& since, const QString& cell)
{
    for (QDateTime minute = since; minute <= QDateTime::currentDateTime().addSecs(60); minute = minute.addSecs(60))
        if (cell.startsWith(features::archive::TestTimeText(minute)))
            return true;
    return false;
}

} // namespace

class TArchiveSyncTest : public QObject
{
    Q_OBJECT

    fixture::TPgServer FServer;
    QString FDatabase;
    std::unique_ptr<QTemporaryDir> FDir;

    // A laptop's view: its archive, its settings file pointing at the test's server as `user`.
    struct TLaptop
    {
        std::unique_ptr<TArchive> Archive;
        std::unique_ptr<TArchiveView> View;
        std::shared_ptr<TFakeKeyring> Keyring;
    };

    TLaptop Laptop(const QString& name, const server::TServerSettings& settings, bool keyring = true)
    {
        TLaptop laptop;
        laptop.Archive = std::make_unique<TArchive>(FDir->filePath(name + QStringLiteral(".sqlite")));
        laptop.Keyring = std::make_shared<TFakeKeyring>(keyring);
        const QString settingsPath = FDir->filePath(name + QStringLiteral("/server.ini"));
        if (!features::archive::SaveServerSettings(settingsPath, settings))
            qWarning("settings not written");
        laptop.View = std::make_unique<TArchiveView>(*laptop.Archive, TInstrumentKind::TestSet);
        laptop.View->SetServerAccess({settingsPath, laptop.Keyring});
        return laptop;
    }

    TLaptop Laptop(const QString& name) { return Laptop(name, FServer.Settings(FDatabase, QStringLiteral("crew"))); }

    // Presses one of the view's server buttons and waits for the run's end; the message it showed.
    static QString Synchronise(TArchiveView& view, QPushButton* button = nullptr)
    {
        testing::TDialogFake dialogs;
        (button ? button : view.SyncButton)->click();
        if (!view.Synchronising())
            return {};
        QSignalSpy ended(&view, &TArchiveView::Synchronised);
        if (!ended.wait(60000))
            return QStringLiteral("no end");
        return dialogs.Texts.join(QLatin1Char('\n'));
    }

    int ServerTests() const { return FServer.Value(FDatabase, QStringLiteral("SELECT count(*) FROM m712.tests")).toInt(); }

private slots:
    void initTestCase()
    {
        if (fixture::TPgServer::BinDir().isEmpty())
            QSKIP("PostgreSQL's programs (initdb, pg_ctl) are not installed: Debian's package postgresql");
        const QString failed = FServer.Start();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void init()
    {
        FDir = std::make_unique<QTemporaryDir>();
        const QString failed = FServer.CreateArchive(FDatabase);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    // Laptop A stores a test and synchronises; laptop B, holding its own new test of the same
    // transformer, synchronises, lists A's test beside its own and compares its own with it.
    void twoLaptopsThroughTheViews()
    {
        TLaptop a = Laptop(QStringLiteral("a"));
        const QString earlier = Stored(*a.Archive, Test(0));
        a.View->Reload();
        QCOMPARE(ServerCell(*a.View), features::archive::text::NotSent(1));
        const QDateTime start = QDateTime::currentDateTime();
        QCOMPARE(Synchronise(*a.View), features::archive::text::Synced(QStringLiteral("отправлено испытаний: 1; получено: 0")));
        QVERIFY2(SyncedSince(start, ServerCell(*a.View)), qPrintable(ServerCell(*a.View)));
        QVERIFY(!ServerCell(*a.View).contains(features::archive::text::NotSent(1)));

        TLaptop b = Laptop(QStringLiteral("b"));
        const TNewTest today = Test(2);
        const QString own = Stored(*b.Archive, today);
        b.View->Reload();
        QCOMPARE(Synchronise(*b.View), features::archive::text::Synced(QStringLiteral("отправлено испытаний: 1; получено: 1")));
        QCOMPARE(b.View->TransformerList->rowCount(), 1);
        QCOMPARE(b.View->TestList->rowCount(), 2);
        QVERIFY(!ServerCell(*b.View).contains(features::archive::text::NotSent(1)));

        const history::TToday t{today.Kind, today.Data, today.Nameplate, today.Maker, today.Time, {}, std::nullopt};
        const comparison::TComparisons compared = history::CompareWithEarlier(*b.Archive, t);
        QVERIFY2(!compared.Earlier.empty(), qPrintable(compared.Absent));
        QCOMPARE(compared.Earlier.front().EarlierUuid, earlier);
        QVERIFY(compared.Earlier.front().EarlierUuid != own);

        // A sees B's test at its next synchronisation, and a second round changes nothing.
        QCOMPARE(Synchronise(*a.View), features::archive::text::Synced(QStringLiteral("отправлено испытаний: 0; получено: 1")));
        QCOMPARE(AllTests(*a.Archive), AllTests(*b.Archive));
        QCOMPARE(Synchronise(*b.View), features::archive::text::Synced(QStringLiteral("отправлено испытаний: 0; получено: 0")));
    }

    // Laptop B, holding nothing of A's transformer, fetches it by the serial number or by part of
    // the place in another case, lists it with A's test (one text fetched: searched for, B's own
    // transformer out of the list), and the column says it is synchronised.
    void fetchedByTheView_data()
    {
        QTest::addColumn<bool>("byPlace");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("listed");
        QTest::newRow("serial numbers") << false << "ТМ-1, ТМ-2718" << 2;
        QTest::newRow("one serial number") << false << " ТМ-2718 " << 1;
        QTest::newRow("place") << true << "сЕВЕРН" << 1;
    }

    void fetchedByTheView()
    {
        QFETCH(bool, byPlace);
        QFETCH(QString, typed);
        QFETCH(int, listed);
        TLaptop a = Laptop(QStringLiteral("a"));
        const QString uuid = Stored(*a.Archive, Test(0));
        QVERIFY(!Synchronise(*a.View).isEmpty());
        QCOMPARE(ServerTests(), 1);

        TLaptop b = Laptop(QStringLiteral("b"));
        // Its own test of another transformer: "Синхронизировать" alone would not bring A's.
        TNewTest own = fixture::NewTest(TInstrumentKind::Meter, 1, QStringLiteral("ТМ-1"));
        own.Place = QStringLiteral("ПС «Южная»");
        QVERIFY(!Stored(*b.Archive, own).isEmpty());
        b.View->Reload();
        b.View->SetFetchRunner([&](features::archive::TFetchDialog& dialog) {
            Type(byPlace ? dialog.PlaceEdit : dialog.SerialsEdit, typed);
            return true;
        });
        const QDateTime start = QDateTime::currentDateTime();
        const QString shown = Synchronise(*b.View, b.View->FetchButton);
        QVERIFY2(shown.contains(QStringLiteral("получено: 1")), qPrintable(shown));
        QVERIFY(b.View->FetchButton->isEnabled());
        QCOMPARE(b.Archive->TransformersBySerial(QStringLiteral("ТМ-2718")).size(), std::size_t(1));
        QCOMPARE(b.View->TransformerList->rowCount(), listed);
        const auto rows = b.View->TransformerList->findItems(QStringLiteral("ТМ-2718"), Qt::MatchExactly);
        QCOMPARE(rows.size(), 1);
        b.View->TransformerList->selectRow(rows.front()->row());
        QCOMPARE(b.View->TestList->rowCount(), 1);
        QVERIFY(b.Archive->Test(uuid).has_value());
        const QString cell = ServerCell(*b.View, rows.front()->row());
        QVERIFY2(SyncedSince(start, cell), qPrintable(cell));
    }

    // Nothing chosen to fetch: said, and no run.
    void fetchNothingChosen_data()
    {
        QTest::addColumn<bool>("byPlace");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("said");
        QTest::newRow("no serial number") << false << " , " << features::archive::text::NoSerials;
        QTest::newRow("no place") << true << "  " << features::archive::text::NoPlace;
    }

    void fetchNothingChosen()
    {
        QFETCH(bool, byPlace);
        QFETCH(QString, typed);
        QFETCH(QString, said);
        TLaptop b = Laptop(QStringLiteral("b"));
        b.View->SetFetchRunner([&](features::archive::TFetchDialog& dialog) {
            Type(byPlace ? dialog.PlaceEdit : dialog.SerialsEdit, typed);
            return true;
        });
        testing::TDialogFake dialogs;
        b.View->FetchButton->click();
        QVERIFY(!b.View->Synchronising());
        QCOMPARE(dialogs.Shown, QStringList{QStringLiteral("error: ") + said});
    }

    // Cancelled while the server holds the run up: the batch under way ends, the archive is whole,
    // the window answered meanwhile, and the next synchronisation completes.
    void cancelledMidWay()
    {
        TLaptop a = Laptop(QStringLiteral("a"));
        for (int i = 0; i < 12; ++i)
            QVERIFY(!Stored(*a.Archive, Test(i)).isEmpty());
        a.View->SyncBatchSize = 4;
        QStringList shown;
        {
            // Another session's lock on the tests keeps the run waiting on the server.
            server::TConnection admin(FServer.Settings(FDatabase));
            QVERIFY2(admin.Failure().isEmpty(), qPrintable(admin.Failure()));
            server::TTransaction locked(admin.Db());
            server::Exec(admin.Db(), QStringLiteral("LOCK TABLE m712.tests IN ACCESS EXCLUSIVE MODE"));
            testing::TDialogFake dialogs;
            QSignalSpy ended(a.View.get(), &TArchiveView::Synchronised);
            a.View->SyncButton->click();
            QVERIFY(a.View->Synchronising());
            QVERIFY(a.View->SyncProgress);
            QVERIFY(!a.View->SyncButton->isEnabled());
            a.View->SearchEdit->setText(QStringLiteral("ТМ"));
            QCOMPARE(a.View->TransformerList->rowCount(), 1);
            a.View->SyncProgress->findChild<QPushButton*>()->click(); // "Отменить", as the user would
            QVERIFY(ended.isEmpty());
            locked.Commit(); // the lock goes with the transaction
            QVERIFY(ended.wait(60000));
            shown = dialogs.Texts;
        }
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.front().startsWith(features::archive::text::SyncCancelled), qPrintable(shown.front()));
        QVERIFY(ServerTests() <= 4);
        QVERIFY(a.View->SyncButton->isEnabled());
        QCOMPARE(a.Archive->Check().Problems, QStringList());
        QCOMPARE(AllTests(*a.Archive).size(), 12);
        const QDateTime start = QDateTime::currentDateTime();
        QCOMPARE(Synchronise(*a.View).isEmpty(), false);
        QCOMPARE(ServerTests(), 12);
        QVERIFY2(SyncedSince(start, ServerCell(*a.View)), qPrintable(ServerCell(*a.View)));
        QVERIFY(!ServerCell(*a.View).contains(features::archive::text::NotSent(1)));
    }

    // No server at the address, or a viewer's login: the reason shown, the archive's own tests as
    // they were and still unsent (the viewer's run is noted: it fetched what there was).
    void notSent_data()
    {
        QTest::addColumn<bool>("reached");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("reason");
        QTest::newRow("server not reached") << false << "crew" << "нет связи с сервером";
        QTest::newRow("viewer") << true << "viewer" << "у пользователя нет права добавлять испытания";
    }

    void notSent()
    {
        QFETCH(bool, reached);
        QFETCH(QString, user);
        QFETCH(QString, reason);
        server::TServerSettings settings = FServer.Settings(FDatabase, user);
        if (!reached)
            settings.Port = FServer.Port() == 65535 ? 65534 : FServer.Port() + 1;
        TLaptop a = Laptop(QStringLiteral("a"), settings);
        QVERIFY(!Stored(*a.Archive, Test(0)).isEmpty());
        const QStringList before = AllTests(*a.Archive);
        a.View->Reload();
        const QDateTime start = QDateTime::currentDateTime();
        const QString shown = Synchronise(*a.View);
        QVERIFY2(shown.startsWith(features::archive::text::SyncFailed(reason)), qPrintable(shown));
        QCOMPARE(AllTests(*a.Archive), before);
        QVERIFY(ServerCell(*a.View).endsWith(features::archive::text::NotSent(1)));
        QCOMPARE(SyncedSince(start, ServerCell(*a.View)), reached);
        QCOMPARE(ServerTests(), 0);
    }

    // Nothing names a server: the window says where to name one and tries nothing.
    void noServerNamed()
    {
        const TScopedVariable service("PGSERVICE", {}), host("PGHOST", {});
        TLaptop a = Laptop(QStringLiteral("a"));
        a.View->SetServerAccess({FDir->filePath(QStringLiteral("none/server.ini")), a.Keyring});
        testing::TDialogFake dialogs;
        a.View->SyncButton->click();
        QVERIFY(!a.View->Synchronising());
        QCOMPARE(dialogs.Shown, QStringList{QStringLiteral("error: ") + features::archive::text::NoServer});
    }

    // Where no keyring answers the password is asked at each synchronisation and kept nowhere;
    // cancelling the question synchronises nothing. A keyring's password is used without asking.
    void password_data()
    {
        QTest::addColumn<bool>("keyring");
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<int>("sent");
        QTest::newRow("no keyring, typed") << false << std::optional<QString>(QStringLiteral("пароль")) << 1;
        QTest::newRow("no keyring, cancelled") << false << std::optional<QString>() << 0;
        QTest::newRow("keyring") << true << std::optional<QString>() << 1;
    }

    void password()
    {
        QFETCH(bool, keyring);
        QFETCH(std::optional<QString>, typed);
        QFETCH(int, sent);
        TLaptop a = Laptop(QStringLiteral("a"), FServer.Settings(FDatabase, QStringLiteral("crew")), keyring);
        QVERIFY(!Stored(*a.Archive, Test(0)).isEmpty());
        testing::TDialogFake dialogs;
        dialogs.Password = typed;
        QSignalSpy ended(a.View.get(), &TArchiveView::Synchronised);
        a.View->SyncButton->click();
        QCOMPARE(a.View->Synchronising(), sent > 0);
        if (sent > 0)
            QVERIFY(ended.wait(60000));
        const QString asked = QStringLiteral("other: ") +
                              features::archive::text::AskPassword(QStringLiteral("crew@127.0.0.1:%1/%2").arg(FServer.Port()).arg(FDatabase));
        QCOMPARE(dialogs.Shown.contains(asked), !keyring);
        QCOMPARE(ServerTests(), sent);
        QVERIFY(a.View->SyncButton->isEnabled());
    }

    // The server's dialog keeps the settings in the file and the password in the keyring only; with
    // no keyring it says the password will be asked.
    void serverDialog_data()
    {
        QTest::addColumn<bool>("keyring");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("keyring") << true << QStringList{};
        QTest::newRow("no keyring") << false << QStringList{QStringLiteral("other: ") + features::archive::text::NoKeyring};
    }

    void serverDialog()
    {
        QFETCH(bool, keyring);
        QFETCH(QStringList, shown);
        auto fake = std::make_shared<TFakeKeyring>(keyring);
        const QString path = FDir->filePath(QStringLiteral("config/m712/server.ini"));
        features::archive::TServerDialog dialog({path, fake});
        QVERIFY(dialog.TlsCheck->isChecked()); // required unless turned off
        dialog.HostEdit->setText(QStringLiteral(" archive.example "));
        dialog.DatabaseEdit->setText(QStringLiteral("m712"));
        dialog.UserEdit->setText(QStringLiteral("crew"));
        dialog.PasswordEdit->setText(QStringLiteral("секрет-7"));
        dialog.TlsCheck->setChecked(false);
        testing::TDialogFake dialogs;
        QVERIFY(dialog.Save());
        QCOMPARE(dialogs.Shown, shown);
        const server::TServerSettings saved = features::archive::LoadServerSettings(path);
        QCOMPARE(saved.Host, QStringLiteral("archive.example"));
        QCOMPARE(saved.Database, QStringLiteral("m712"));
        QCOMPARE(saved.User, QStringLiteral("crew"));
        QVERIFY(!saved.Tls);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = shell::DecodeSettingsText(file.readAll());
        QVERIFY(!text.contains(QStringLiteral("секрет-7")));
        QCOMPARE(fake->Kept.size(), keyring ? 1u : 0u);
        if (keyring)
            QCOMPARE(fake->Kept.at(QStringLiteral("crew@archive.example/m712")), QStringLiteral("секрет-7"));
    }

    // The system's keyring where no session bus answers: nothing kept, nothing read back, so the
    // password is asked; never a plain-text file in its place.
    void systemKeyringAbsent()
    {
        const TScopedVariable bus("DBUS_SESSION_BUS_ADDRESS",
                                  "unix:path=" + FDir->filePath(QStringLiteral("no-bus")).toLocal8Bit());
        const auto keyring = features::archive::SystemKeyring();
        const QString account = QStringLiteral("crew@127.0.0.1/nowhere");
        QVERIFY(!keyring->Write(account, QStringLiteral("секрет-7")));
        QVERIFY(!keyring->Read(account));
    }

    // A keyring of the test's own (a private session bus and gnome-keyring's secret service, where
    // installed): the password kept there is read back, replaced, and forgotten.
    void systemKeyringKeeps()
    {
        const QString bus = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        const QString keyringDaemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        if (bus.isEmpty() || keyringDaemon.isEmpty())
            QSKIP("no dbus-daemon or gnome-keyring-daemon to give the test a keyring of its own");
        const QString socket = FDir->filePath(QStringLiteral("bus"));
        QProcess busProcess;
        busProcess.start(bus, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                               QStringLiteral("--address=unix:path=") + socket});
        QVERIFY(busProcess.waitForStarted());
        QTRY_VERIFY(QFileInfo::exists(socket));
        const TScopedVariable address("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket.toLocal8Bit());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + socket);
        // Its keyrings and sockets in the test's folder, never the user's.
        for (const char* variable : {"HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME"})
            environment.insert(QLatin1String(variable), FDir->path());
        QProcess keyringProcess;
        keyringProcess.setProcessEnvironment(environment);
        keyringProcess.start(keyringDaemon, {QStringLiteral("--unlock"), QStringLiteral("--components=secrets"),
                                             QStringLiteral("--foreground")});
        QVERIFY(keyringProcess.waitForStarted());
        keyringProcess.write("login");
        keyringProcess.closeWriteChannel();
        const auto stop = qScopeGuard([&] {
            for (QProcess* process : {&keyringProcess, &busProcess}) {
                process->kill();
                process->waitForFinished();
            }
        });
        // The keyring's library keeps the first answer of the bus: it is asked once the service is on it.
        {
            QDBusConnection watch = QDBusConnection::connectToBus(QStringLiteral("unix:path=") + socket, QStringLiteral("watch"));
            QTRY_VERIFY_WITH_TIMEOUT(watch.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")), 20000);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("watch"));

        const auto keyring = features::archive::SystemKeyring();
        const QString account = QStringLiteral("crew@db.utility.local/m712");
        QVERIFY(keyring->Write(account, QStringLiteral("секрет-7")));
        QCOMPARE(keyring->Read(account), std::optional<QString>(QStringLiteral("секрет-7")));
        QVERIFY(keyring->Write(account, QStringLiteral("новый")));
        QCOMPARE(keyring->Read(account), std::optional<QString>(QStringLiteral("новый")));
        QVERIFY(keyring->Write(account, {}));
        QCOMPARE(keyring->Read(account), std::optional<QString>(QString()));
    }

    void cleanupTestCase() { FServer.Stop(); }
};

QTEST_MAIN(TArchiveSyncTest)
#include "tst_archivesync.moc"
