#pragma once

#include "archiveview.h"
#include "comparing.h"
#include "storing.h"

#include "archive/records.h"
#include "features/protocol/protocolmaker.h"
#include "window/feature.h"

#include <QByteArray>
#include <QPointer>

#include <functional>
#include <memory>

namespace archive {
class TArchive;
}

namespace features::nameplate {
class TNameplateKeeper;
}

namespace features::archive {

// Puts a stored test's data file into the program's window as opening the file would; false when
// refused (the program has said why).
using TImageLoader = std::function<bool(const QByteArray& bytes)>;

// The side menu's test archive: "Сохранить в архив" stores what the window holds with the plate in
// use; "Архив" lists the transformers and their tests and opens a past test into the window. The
// archive is opened at its first use, never at start-up: the first window does not need it.
class TArchiveFeature final : public window::IFeature
{
public:
    // `builder` gives what the program holds, as its protocol takes it; `own` the tests it opens.
    TArchiveFeature(QWidget* window, nameplate::TNameplateKeeper& keeper, protocol::TProtocolBuilder builder,
                    ::archive::TInstrumentKind own);
    ~TArchiveFeature();

    void SetImageLoader(TImageLoader loader) { FLoader = std::move(loader); }
    // The archive to use instead of the user's own (tests); before its first use.
    void SetArchivePath(const QString& path) { FPath = path; }
    // Where the server's settings and password are kept instead of the user's own (tests).
    void SetServerAccess(TServerAccess access) { FAccess = std::move(access); }

    // The menu's command: the window's results with the plate in use, operator and place as the
    // protocol's form keeps them.
    void StoreCurrent();
    // The tests a protocol was made of, as the protocol dated them. Said only when it fails.
    void StoreProtocol(const instruments::TInstrumentData& data, const QDateTime& time,
                       const protocol::TProtocolFields& fields);
    void ShowArchive();
    // Opens a stored test into the window, with the plate it was judged by.
    bool OpenTest(const QString& uuid);

    ::archive::TArchive* Archive();

    // The window's results against the transformer's earlier tests, for the judgement view; the
    // archive is not made for it where there is none. Asked anew each time: the other program may
    // have stored a test meanwhile.
    comparison::TComparisons CompareCurrent(const testobject::TNameplate& nameplate,
                                            const std::optional<testobject::TResistanceGrid>& resistances);
    // A protocol's tests against the earlier ones, before they are stored themselves, and the
    // trends of the items that flag.
    protocol::TProtocolHistory CompareProtocol(const instruments::TInstrumentData& data,
                                               const testobject::TNameplate& nameplate);
    TArchiveView* View() const { return FView; }

    std::vector<window::TFeatureEntry> Entries() override;
    void Added(const std::vector<window::TMenuEntry*>& entries) override;
    void ResultsShown() override;
    void WindowClosing() override;

private:
    // The results stored; what went wrong, empty when all were stored or there already.
    QString Store(const TStoreRequest& request, int& stored);
    QByteArray CurrentBytes() const;
    void SetOpened(const QByteArray& bytes, const QString& note);
    // The archive when it is open or its file is there; never made for a look.
    ::archive::TArchive* ExistingArchive();

    QWidget* FWindow;
    nameplate::TNameplateKeeper& FKeeper;
    protocol::TProtocolBuilder FBuilder;
    ::archive::TInstrumentKind FOwn;
    TImageLoader FLoader;
    QString FPath;
    TServerAccess FAccess;
    std::unique_ptr<::archive::TArchive> FArchive;
    QPointer<TArchiveView> FView;
    window::TMenuEntry* FViewEntry = nullptr;
    // The bytes of the past test the window shows; the note goes once the results differ.
    QByteArray FOpened;
};

} // namespace features::archive
