#pragma once

#include "files/fileform.h"
#include "instruments/protocolparts.h"
#include "protocolform.h"

#include "comparison/earlier.h"
#include "trendplot/series.h"

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace features::nameplate {
class TNameplateKeeper;
}

namespace features::protocol {

// Shows the form modally; true when it was accepted. Tests answer it without a modal loop.
using TProtocolFormRunner = std::function<bool(TProtocolForm& form)>;

// What a program puts into its protocol: its own instrument's data and identification. The other
// program's file, when the form took one in, joins it.
using TProtocolBuilder = std::function<instruments::TInstrumentData()>;

// Told of every protocol written: the instruments' data it was made of, its date and time, and the
// form's fields.
using TProtocolMade = std::function<void(const instruments::TInstrumentData& data, const QDateTime& time,
                                         const TProtocolFields& fields)>;

// The protocol's tests against the transformer's earlier ones, and the trends of what flags.
struct TProtocolHistory
{
    comparison::TComparisons Comparisons;
    std::vector<trendplot::TSeries> Trends;
};

// Them for the plate in use; the program's assembly knows where earlier tests are kept.
using TProtocolCompare = std::function<TProtocolHistory(const instruments::TInstrumentData& data,
                                                        const testobject::TNameplate& nameplate)>;

// The side menu's test protocol: the short form, the file to write, the protocol made from what
// the program holds and written as one PDF.
class TProtocolMaker
{
public:
    TProtocolMaker(QWidget* window, const nameplate::TNameplateKeeper& keeper) : FWindow(window), FKeeper(keeper) {}

    // `otherFile`: the other program's data file the form offers.
    void SetBuilder(TProtocolBuilder builder, window::TDataFileKind otherFile);
    void SetFormRunner(TProtocolFormRunner runner) { FFormRunner = std::move(runner); }
    void SetFileDialogRunner(files::TFileDialogRunner runner) { FFileRunner = std::move(runner); }
    void WhenMade(TProtocolMade made) { FMade = std::move(made); }
    void SetCompare(TProtocolCompare compare) { FCompare = std::move(compare); }

    void MakeProtocol();

private:
    std::optional<QString> ChooseOutput(const QDate& date);

    QWidget* FWindow;
    const nameplate::TNameplateKeeper& FKeeper;
    TProtocolBuilder FBuilder;
    std::optional<window::TDataFileKind> FOtherFile;
    TProtocolFormRunner FFormRunner;
    files::TFileDialogRunner FFileRunner;
    TProtocolMade FMade;
    TProtocolCompare FCompare;
};

} // namespace features::protocol
