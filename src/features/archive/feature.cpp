/*
 * Connects the window's side menu to the test archive. The two menu commands either store the
 * builder's current data or open the archive's view, and the view's open request loads a stored
 * test back through the loader. Archive() makes the archive object on its first call.
 * ExistingArchive() returns it for comparisons only when it is already open or its file exists, so
 * just looking never creates one. FOpened holds the bytes of an opened past test, and ResultsShown
 * uses it to drop the "from archive" note once the window's results change.
 */
#include "feature.h"

#include "archiveview.h"
#include "texts.h"

#include "archive/archive.h"
#include "archive/location.h"
#include "features/nameplate/nameplatekeeper.h"
#include "meter/judging.h"
#include "shell/dialogs.h"
#include "testobject/nameplatefile.h"
#include "window/menuentry.h"

#include <QFileInfo>

namespace features::archive {

TArchiveFeature::TArchiveFeature(QWidget* window, nameplate::TNameplateKeeper& keeper,
                                 protocol::TProtocolBuilder builder, ::archive::TInstrumentKind own)
    : FWindow(window), FKeeper(keeper), FBuilder(std::move(builder)), FOwn(own)
{
}

TArchiveFeature::~TArchiveFeature() = default;

::archive::TArchive* TArchiveFeature::Archive()
{
    // FPath is read only here, on the first call; a path set after the archive exists has no
    // effect.
    if (!FArchive)
        FArchive =
            std::make_unique<::archive::TArchive>(FPath.isEmpty() ? ::archive::DefaultArchivePath() : FPath);
    return FArchive.get();
}

::archive::TArchive* TArchiveFeature::ExistingArchive()
{
    // An archive already made is returned even if its file has gone since; otherwise a missing
    // file gives null, which CompareWithArchive takes as nothing earlier.
    if (!FArchive && !QFileInfo::exists(FPath.isEmpty() ? ::archive::DefaultArchivePath() : FPath))
        return nullptr;
    return Archive();
}

comparison::TComparisons TArchiveFeature::CompareCurrent(const testobject::TNameplate& nameplate,
                                                         const std::optional<testobject::TResistanceGrid>& resistances)
{
    // Without a builder the data is default-constructed.
    instruments::TInstrumentData data = FBuilder ? FBuilder() : instruments::TInstrumentData{};
    // Only the program's own instrument: the view judges no other.
    if (FOwn == ::archive::TInstrumentKind::TestSet)
        data.Meter = nullptr;
    else
        data.TestSet = nullptr;
    return CompareWithArchive(ExistingArchive(), data, nameplate, resistances, QDateTime::currentDateTime());
}

protocol::TProtocolHistory TArchiveFeature::CompareProtocol(const instruments::TInstrumentData& data,
                                                            const testobject::TNameplate& nameplate)
{
    // Resistances come only from the meter's table; without a meter the optional stays empty and
    // is passed as such to both comparison calls.
    std::optional<testobject::TResistanceGrid> resistances;
    if (data.Meter)
        resistances = meter::ResistanceGrid(*data.Meter);
    // One time for both calls, so the comparisons and the trends place the protocol's tests at the
    // same moment.
    const QDateTime now = QDateTime::currentDateTime();
    ::archive::TArchive* archive = ExistingArchive();
    protocol::TProtocolHistory history{CompareWithArchive(archive, data, nameplate, resistances, now), {}};
    // Trends need an archive; without one the history carries the comparisons only, with its
    // trends left empty.
    if (archive)
        history.Trends = FlaggedTrendsWithArchive(*archive, data, nameplate, resistances, now, history.Comparisons);
    return history;
}

std::vector<window::TFeatureEntry> TArchiveFeature::Entries()
{
    // Store comes first and View second; Added relies on this order to take the last entry as the
    // view's.
    return {{"AArchiveStore", text::StoreCaption, [this] { StoreCurrent(); }},
            {"AArchive", text::ViewCaption, [this] { ShowArchive(); }}};
}

void TArchiveFeature::Added(const std::vector<window::TMenuEntry*>& entries)
{
    // The last entry is the view's, by the order in Entries; SetOpened puts its note on it.
    FViewEntry = entries.back();
}

void TArchiveFeature::StoreCurrent()
{
    TStoreRequest request;
    request.Data = FBuilder ? FBuilder() : instruments::TInstrumentData{};
    request.Nameplate = FKeeper.Nameplate();
    request.Time = QDateTime::currentDateTime();
    // Operator and place come from the protocol form's remembered fields, not from the window.
    const protocol::TProtocolFields fields = protocol::RememberedProtocolFields();
    request.Operator = fields.Operator;
    request.Place = fields.Place;
    // NewTests is run here only to see whether anything was measured; Store builds the list again.
    if (NewTests(request).empty())
        return shell::ShowError(text::NoResults, FWindow);
    // A test without its transformer could never be found again.
    if (request.Nameplate.SerialNumber.trimmed().isEmpty())
        return shell::ShowError(text::NoNameplate, FWindow);
    // Only new tests are counted; zero without an error means each test was already stored, which
    // AlreadyStored says.
    int stored = 0;
    const QString error = Store(request, stored);
    if (!error.isEmpty())
        return shell::ShowError(error, FWindow);
    shell::ShowInformation(stored > 0 ? text::Stored : text::AlreadyStored, FWindow);
}

void TArchiveFeature::StoreProtocol(const instruments::TInstrumentData& data, const QDateTime& time,
                                    const protocol::TProtocolFields& fields)
{
    // There is no empty-results check here: with nothing to store, Store's loop does nothing and
    // it returns empty.
    TStoreRequest request{data, FKeeper.Nameplate(), time, fields.Operator, fields.Place};
    // A protocol made without a plate names no transformer to keep its tests under.
    if (request.Nameplate.SerialNumber.trimmed().isEmpty())
        return;
    // The count is unused, because a protocol's store is reported only when it fails.
    int stored = 0;
    const QString error = Store(request, stored);
    if (!error.isEmpty())
        shell::ShowError(error, FWindow);
}

// Adds to `stored` rather than resetting it, so callers start it at zero. It stops at the first
// failed test; tests stored before that one stay stored and are counted.
QString TArchiveFeature::Store(const TStoreRequest& request, int& stored)
{
    ::archive::TArchive& archive = *Archive();
    // Why the archive cannot take tests says more than the store's refusal would.
    if (archive.Status().Access != ::archive::TAccess::ReadWrite)
        return archive.Status().Message;
    for (const ::archive::TNewTest& test : NewTests(request)) {
        const ::archive::TStored result = archive.Store(test);
        // A failure without its own message falls back on the archive's status message.
        if (result.Outcome == ::archive::TStoreOutcome::Failed)
            return result.Message.isEmpty() ? archive.Status().Message : result.Message;
        stored += result.Outcome == ::archive::TStoreOutcome::Stored ? 1 : 0;
    }
    // An open view is reloaded so that it lists the new tests; the QPointer is null once the view
    // has been deleted.
    if (FView)
        FView->Reload();
    return {};
}

void TArchiveFeature::ShowArchive()
{
    // The view is made once, at its first showing, and given the server access then; later calls
    // only reload it, so a later SetServerAccess does not reach it.
    if (!FView) {
        FView = new TArchiveView(*Archive(), FOwn, FWindow);
        FView->SetServerAccess(FAccess);
        // A test that opens hides the view so the window shows it; a refused one leaves the view
        // up.
        QObject::connect(FView, &TArchiveView::OpenRequested, FView, [this](const QString& uuid) {
            if (OpenTest(uuid))
                FView->hide();
        });
    } else {
        FView->Reload();
    }
    // Raising and activating also bring an already open view to the front.
    FView->show();
    FView->raise();
    FView->activateWindow();
}

bool TArchiveFeature::OpenTest(const QString& uuid)
{
    // Returns false without a message when the uuid is unknown or no loader is set; only another
    // instrument's test is reported.
    const std::optional<::archive::TTest> test = Archive()->Test(uuid);
    if (!test || !FLoader)
        return false;
    if (test->Entry.Kind != FOwn) {
        shell::ShowError(text::OtherInstrument, FWindow);
        return false;
    }
    // The plate the test was judged by comes with it, so the judgement reads as it did then.
    QString why;
    // A plate that fails to load leaves the kept plate as it is, and the test still opens.
    if (const auto plate = testobject::LoadNameplate(test->NameplateJson, why))
        FKeeper.SetNameplate(*plate, {});
    // The plate is set before loading and is not put back if the loader refuses.
    if (!FLoader(test->Data))
        return false;
    // FOpened takes the test's exact bytes, which CurrentBytes is later compared with.
    SetOpened(test->Data, text::FromArchive(TestTimeText(test->Entry.Time)));
    return true;
}

void TArchiveFeature::ResultsShown()
{
    // The note stays while the window's own instrument bytes match the opened test's, and goes at
    // the first difference.
    if (!FOpened.isEmpty() && CurrentBytes() != FOpened)
        SetOpened({}, {});
}

void TArchiveFeature::WindowClosing()
{
    // The view is hidden, not deleted, so FView stays valid for the next showing.
    if (FView)
        FView->hide();
}

QByteArray TArchiveFeature::CurrentBytes() const
{
    const instruments::TInstrumentData data = FBuilder ? FBuilder() : instruments::TInstrumentData{};
    // Only the own instrument's bytes, in the form TestSetBytes and MeterBytes give, so a test
    // just opened compares equal.
    return FOwn == ::archive::TInstrumentKind::TestSet ? TestSetBytes(data.TestSet) : MeterBytes(data.Meter);
}

void TArchiveFeature::SetOpened(const QByteArray& bytes, const QString& note)
{
    // Empty bytes and an empty note mean no past test is shown.
    FOpened = bytes;
    if (FViewEntry)
        FViewEntry->SetNote(note);
    FKeeper.SetResultsNote(note);
}

} // namespace features::archive
