/*
 * Shows the archive in a dialog with three linked steps. The search text drives ListTransformers,
 * the chosen transformer drives ListTests, and the chosen test drives UpdateOpen. While a list is
 * refilled its signals are blocked, and the next step is then called once by hand. FTransformers
 * and FTests hold the rows in table order, and ChosenTransformer and ChosenTest read them through
 * the selected row. Synchronise and Fetch each start at most one TSyncRun through StartRun;
 * SyncEnded disposes of it, enables the buttons again, reloads the lists and reports the outcome.
 */
#include "archiveview.h"

#include "serverdialog.h"
#include "syncing.h"
#include "texts.h"
#include "trendwindow.h"

#include "archive/archive.h"
#include "archive/exchange.h"
#include "shell/dialogs.h"
#include "testobject/verdicttexts.h"
#include "trend/archivetrend.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace features::archive {

namespace {

constexpr QSize ViewSize{760, 560};
// Enough for any one search as the user types; a longer list is narrowed by typing more.
constexpr int ListedTransformers = 500;

QTableWidget* NewList(QWidget* parent, const char* name, const QStringList& columns)
{
    // Starts with no rows; the column count is taken from the header texts.
    auto* list = new QTableWidget(0, int(columns.size()), parent);
    list->setObjectName(QLatin1String(name));
    list->setHorizontalHeaderLabels(columns);
    list->verticalHeader()->hide();
    // One whole row at a time and no editing, so the Chosen… lookups read a single row.
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every column as wide as its texts (a serial number is never cut), the last one takes the rest.
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->horizontalHeader()->setStretchLastSection(true);
    list->setWordWrap(false);
    return list;
}

void SetRow(QTableWidget& list, int row, const QStringList& texts)
{
    // The table takes ownership of each new item and deletes any item it replaces.
    for (int column = 0; column < texts.size(); ++column)
        list.setItem(row, column, new QTableWidgetItem(texts[column]));
}

// Marks beside a test: the factory test, a correction, one replaced by its correction.
QString Marks(const ::archive::THistoryEntry& test)
{
    // Several marks can show together, for example a correction that was itself replaced. The
    // test's own note always comes last.
    QStringList marks;
    if (test.Factory)
        marks << text::Factory;
    if (!test.Replaces.isEmpty())
        marks << text::Correction;
    if (!test.ReplacedBy.isEmpty())
        marks << text::Replaced;
    if (!test.Note.isEmpty())
        marks << test.Note;
    return marks.join(QStringLiteral("; "));
}

} // namespace

QString InstrumentName(::archive::TInstrumentKind kind)
{
    // Any kind other than TestSet gets the meter's name.
    return kind == ::archive::TInstrumentKind::TestSet ? text::TestSetName : text::MeterName;
}

QString TestTimeText(const QDateTime& time)
{
    return time.toString(text::DateTimeFormat);
}

TArchiveView::TArchiveView(::archive::TArchive& archive, ::archive::TInstrumentKind own, QWidget* parent)
    : QDialog(parent), FArchive(archive), FOwn(own)
{
    setObjectName(QStringLiteral("ArchiveView"));
    setWindowTitle(InstrumentName(own) + QStringLiteral(" — ") + text::ViewCaption);
    resize(ViewSize);
    SearchEdit = new QLineEdit(this);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setPlaceholderText(text::Search);
    SearchEdit->setClearButtonEnabled(true);
    TransformerList =
        NewList(this, "TransformerList",
                {QStringLiteral("Заводской номер"), QStringLiteral("Тип"), QStringLiteral("Место"),
                 QStringLiteral("Испытаний"), QStringLiteral("Последнее"), text::ServerColumn});
    TestList = NewList(this, "TestList",
                       {QStringLiteral("Дата"), QStringLiteral("Программа"), QStringLiteral("Прибор"),
                        QStringLiteral("Оператор"), QStringLiteral("Оценка"), QStringLiteral("Отметки")});
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setWordWrap(true);
    OpenButton = new QPushButton(text::Open, this);
    OpenButton->setObjectName(QStringLiteral("OpenButton"));
    TrendButton = new QPushButton(text::Trend, this);
    TrendButton->setObjectName(QStringLiteral("TrendButton"));
    ServerButton = new QPushButton(text::ServerButton, this);
    ServerButton->setObjectName(QStringLiteral("ServerButton"));
    SyncButton = new QPushButton(text::Sync, this);
    SyncButton->setObjectName(QStringLiteral("SyncButton"));
    FetchButton = new QPushButton(text::Fetch, this);
    FetchButton->setObjectName(QStringLiteral("FetchButton"));
    auto* close = new QPushButton(text::Close, this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(StatusLabel, 1);
    buttons->addWidget(ServerButton);
    buttons->addWidget(SyncButton);
    buttons->addWidget(FetchButton);
    buttons->addWidget(TrendButton);
    buttons->addWidget(OpenButton);
    buttons->addWidget(close);
    auto* column = new QVBoxLayout(this);
    column->addWidget(SearchEdit);
    column->addWidget(new QLabel(text::Transformers, this));
    column->addWidget(TransformerList, 1);
    column->addWidget(new QLabel(text::Tests, this));
    column->addWidget(TestList, 1);
    column->addLayout(buttons);

    connect(SearchEdit, &QLineEdit::textChanged, this, [this] { ListTransformers(); });
    connect(TransformerList, &QTableWidget::itemSelectionChanged, this, [this] { ListTests(); });
    connect(TestList, &QTableWidget::itemSelectionChanged, this, [this] { UpdateOpen(); });
    // A double click does only what the enabled Open button would, so a test of the other program
    // is never opened this way.
    connect(TestList, &QTableWidget::cellDoubleClicked, this, [this] {
        if (OpenButton->isEnabled())
            OpenButton->click();
    });
    connect(OpenButton, &QPushButton::clicked, this, [this] {
        // Nothing happens when no test is selected.
        if (const auto* test = ChosenTest())
            emit OpenRequested(test->Uuid);
    });
    connect(TrendButton, &QPushButton::clicked, this, [this] { OpenTrend(); });
    connect(ServerButton, &QPushButton::clicked, this, [this] { EditServer(); });
    connect(SyncButton, &QPushButton::clicked, this, [this] { Synchronise(); });
    connect(FetchButton, &QPushButton::clicked, this, [this] { Fetch(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Fills both lists and chooses their first rows.
    Reload();
}

void TArchiveView::Reload()
{
    StatusLabel->setText(FArchive.Status().Message);
    ListTransformers();
}

void TArchiveView::ListTransformers()
{
    // Read before the refill, because the refill changes what the selected row points at.
    const QString chosen = ChosenTransformer();
    FTransformers = FArchive.Transformers(SearchEdit->text().trimmed(), ListedTransformers);
    // Blocked so that setRowCount and selectRow do not set off ListTests several times; it is
    // called once at the end instead.
    const QSignalBlocker quiet(TransformerList);
    TransformerList->setRowCount(int(FTransformers.size()));
    // The transformer chosen before is chosen again if the new search still lists it. Otherwise
    // the first row is chosen, or none on an empty list.
    int chosenRow = FTransformers.empty() ? -1 : 0;
    for (int row = 0; row < int(FTransformers.size()); ++row) {
        const ::archive::TTransformer& t = FTransformers[std::size_t(row)];
        SetRow(*TransformerList, row,
               {t.Serial, t.Type, t.Place, QString::number(t.Tests), TestTimeText(t.LastTest.toLocalTime()),
                ServerText(t.Uuid)});
        if (t.Uuid == chosen)
            chosenRow = row;
    }
    TransformerList->clearSelection();
    if (chosenRow >= 0)
        TransformerList->selectRow(chosenRow);
    ListTests();
}

void TArchiveView::ListTests()
{
    const QString transformer = ChosenTransformer();
    // With no transformer chosen, the test list is emptied.
    FTests = transformer.isEmpty() ? std::vector<::archive::THistoryEntry>{} : FArchive.History(transformer);
    // The newest first: the test the user most often comes for.
    std::reverse(FTests.begin(), FTests.end());
    const QSignalBlocker quiet(TestList);
    TestList->setRowCount(int(FTests.size()));
    for (int row = 0; row < int(FTests.size()); ++row) {
        const ::archive::THistoryEntry& test = FTests[std::size_t(row)];
        SetRow(*TestList, row,
               {TestTimeText(test.Time), InstrumentName(test.Kind), test.Instrument, test.Operator,
                testobject::VerdictText(test.Verdict), Marks(test)});
    }
    TestList->clearSelection();
    // The newest test is chosen after each refill; an earlier choice of test is not kept.
    if (!FTests.empty())
        TestList->selectRow(0);
    UpdateOpen();
}

void TArchiveView::UpdateOpen()
{
    const auto* test = ChosenTest();
    // Only tests of this program's instrument can be opened. A test of the other program gets a
    // tooltip saying why it cannot.
    OpenButton->setEnabled(test && test->Kind == FOwn);
    OpenButton->setToolTip(test && test->Kind != FOwn ? text::OtherInstrument : QString());
    // The trend is of the transformer, whichever of its tests is chosen.
    const bool plottable = trend::HasTests(FTests, FOwn);
    TrendButton->setEnabled(plottable);
    // The tooltip shows only when the transformer has tests but none of this program's.
    TrendButton->setToolTip(!plottable && !FTests.empty() ? text::NoTestsOfOwn : QString());
}

void TArchiveView::OpenTrend()
{
    const QString uuid = ChosenTransformer();
    const auto chosen = std::find_if(FTransformers.begin(), FTransformers.end(),
                                     [&](const ::archive::TTransformer& t) { return t.Uuid == uuid; });
    // The chosen uuid may not be among the listed transformers; nothing opens then.
    if (chosen == FTransformers.end())
        return;
    auto* window = new TTrendWindow(InstrumentName(FOwn) + QStringLiteral(" — ") + text::TrendCaption +
                                        QStringLiteral(": ") + chosen->Serial,
                                    trend::TransformerTrend(FArchive, uuid, FOwn), this);
    // The window is freed when it is closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

QString TArchiveView::ServerText(const QString& transformerUuid) const
{
    ::archive::TSyncState state;
    try {
        // When State throws, the default-constructed state is used.
        state = ::archive::TExchange(FArchive).State(transformerUuid);
    } catch (const ::archive::TExchangeError&) {
        // An archive too old to hold the notes is one never synchronised.
    }
    // Either part may be missing. With neither last sync nor unsent tests the column is empty.
    QStringList parts;
    if (state.LastSync.isValid())
        parts << TestTimeText(state.LastSync.toLocalTime());
    if (state.Unsent > 0)
        parts << text::NotSent(state.Unsent);
    return parts.join(QStringLiteral("; "));
}

void TArchiveView::EditServer()
{
    TServerDialog dialog(FAccess, this);
    dialog.exec();
}

bool TArchiveView::Synchronising() const
{
    return FRun != nullptr;
}

void TArchiveView::Synchronise()
{
    // Only one run at a time; a click while one runs is ignored.
    if (FRun)
        return;
    // Without a named server nothing starts; the user is shown an error.
    if (!ServerNamed(FAccess.SettingsPath))
        return shell::ShowError(text::NoServer, this);
    // An empty request for a plain synchronisation.
    StartRun({});
}

void TArchiveView::Fetch()
{
    if (FRun)
        return;
    if (!ServerNamed(FAccess.SettingsPath))
        return shell::ShowError(text::NoServer, this);
    TFetchDialog dialog(this);
    // A runner set through SetFetchRunner stands in for exec and reports whether the dialog was
    // accepted.
    if (!(FFetchRunner ? FFetchRunner(dialog) : dialog.exec() == QDialog::Accepted))
        return;
    if (const QString problem = dialog.Problem(); !problem.isEmpty())
        return shell::ShowError(problem, this);
    const server::TSyncRequest request = dialog.Request();
    // In a large archive the fetched transformers may be past the list's first rows: the list is
    // searched for them where one text names them.
    FFetched = request.Scope == server::TScope::Place ? request.Place
               : request.Serials.size() == 1          ? request.Serials.front()
                                                      : QString();
    StartRun(request);
}

void TArchiveView::StartRun(server::TSyncRequest request)
{
    server::TServerSettings settings = LoadServerSettings(FAccess.SettingsPath);
    const QString account = PasswordAccount(settings);
    std::optional<QString> password = FAccess.Keyring ? FAccess.Keyring->Read(account) : std::nullopt;
    // No keyring: asked each time and kept nowhere. An empty answer leaves it to .pgpass.
    if (!password)
        password = shell::AskPassword(text::AskPassword(account), this);
    // A refused password starts nothing and drops the pending search, so a later run does not pick
    // it up.
    if (!password) {
        FFetched.clear();
        return;
    }
    settings.Password = *password;
    request.BatchSize = SyncBatchSize;
    // Parented to the view; SyncEnded disposes of it, and FRun is also the marker that a run is
    // under way.
    FRun = new TSyncRun(FArchive.Path(), settings, std::move(request), this);
    // A 0 to 0 range shows a busy bar until the first progress report sets the range.
    SyncProgress = new QProgressDialog(text::Syncing, shell::DialogText::CancelButton.toString(), 0, 0, this);
    SyncProgress->setObjectName(QStringLiteral("SyncProgress"));
    // Not modal: the crew goes on measuring while the archive travels.
    SyncProgress->setMinimumDuration(0);
    // With both off, reaching the maximum neither resets nor closes the dialog; it goes only in
    // SyncEnded.
    SyncProgress->setAutoReset(false);
    SyncProgress->setAutoClose(false);
    // The cancel goes to the run, which finishes the batch under way before it stops.
    connect(SyncProgress, &QProgressDialog::canceled, FRun, &TSyncRun::Cancel);
    // With the dialog as context, the connection ends if the dialog is destroyed first.
    connect(FRun, &TSyncRun::Progress, SyncProgress, [this](const server::TSyncProgress& progress) {
        SyncProgress->setMaximum(progress.Total);
        SyncProgress->setValue(progress.Done);
    });
    connect(FRun, &TSyncRun::Finished, this, &TArchiveView::SyncEnded);
    SyncButton->setEnabled(false);
    FetchButton->setEnabled(false);
    FRun->Start();
}

void TArchiveView::SyncEnded(const server::TSyncReport& report)
{
    // Deleted later, because this slot runs from the run's own Finished signal.
    FRun->deleteLater();
    FRun = nullptr;
    // SyncProgress is guarded, since the dialog may already be gone.
    if (SyncProgress)
        SyncProgress->deleteLater();
    SyncButton->setEnabled(true);
    FetchButton->setEnabled(true);
    // The fetched text is searched for only if the run finished or received tests. Setting it
    // refills the lists through textChanged before Reload refills them again.
    if (!FFetched.isEmpty() && (report.Outcome == server::TSyncOutcome::Done || report.Received > 0))
        SearchEdit->setText(FFetched);
    FFetched.clear();
    Reload();
    // Batches committed before a stop are kept on both sides: the user is told what went through.
    const QString passed = report.Sent + report.Received > 0 ? text::Passed(server::Summary(report)) : QString();
    switch (report.Outcome) {
    case server::TSyncOutcome::Done:
        shell::ShowInformation(text::Synced(server::Summary(report)), this);
        break;
    case server::TSyncOutcome::Cancelled:
        shell::ShowInformation(text::SyncCancelled + passed, this);
        break;
    case server::TSyncOutcome::Unwritable:
    case server::TSyncOutcome::Failed:
        shell::ShowError(text::SyncFailed(report.Message) + passed, this);
        break;
    }
    // Emitted only after the message box has been dismissed.
    emit Synchronised(report);
}

void TArchiveView::hideEvent(QHideEvent* event)
{
    // Trend windows are children of this dialog, so any still open are found and closed here.
    for (TTrendWindow* window : findChildren<TTrendWindow*>())
        window->close();
    QDialog::hideEvent(event);
}

QString TArchiveView::ChosenTransformer() const
{
    const auto selected = TransformerList->selectionModel()->selectedRows();
    // A selected row beyond the stored rows counts as no choice.
    if (selected.isEmpty() || selected.front().row() >= int(FTransformers.size()))
        return {};
    return FTransformers[std::size_t(selected.front().row())].Uuid;
}

const ::archive::THistoryEntry* TArchiveView::ChosenTest() const
{
    const auto selected = TestList->selectionModel()->selectedRows();
    if (selected.isEmpty() || selected.front().row() >= int(FTests.size()))
        return nullptr;
    return &FTests[std::size_t(selected.front().row())];
}

} // namespace features::archive
