#pragma once

#include "files/fileform.h"
#include "protocol/protocol.h"
#include "protocolform.h"

#include <functional>
#include <optional>

class QWidget;

namespace window {

class TNameplateKeeper;

// Shows the form modally; true when it was accepted. Tests answer it without a modal loop.
using TProtocolFormRunner = std::function<bool(TProtocolForm& form)>;

// What a program puts into its protocol: the instruments and the tests from what it holds, with
// the meter's grid when the form took one in. The header's typed fields and the nameplate are in.
using TProtocolBuilder = std::function<void(protocol::TProtocol& protocol,
                                            const std::optional<testobject::TResistanceGrid>& resistances)>;

// The side menu's test protocol: the short form, the file to write, the protocol made from what
// the program holds and written as one PDF.
class TProtocolMaker
{
public:
    TProtocolMaker(QWidget* window, const TNameplateKeeper& keeper) : FWindow(window), FKeeper(keeper) {}

    // `setup`: what the form offers besides the fields (the meter's file, a hint).
    void SetBuilder(TProtocolBuilder builder, TProtocolFormSetup setup);
    void SetFormRunner(TProtocolFormRunner runner) { FFormRunner = std::move(runner); }
    void SetFileDialogRunner(files::TFileDialogRunner runner) { FFileRunner = std::move(runner); }

    void MakeProtocol();

private:
    std::optional<QString> ChooseOutput(const QDate& date);

    QWidget* FWindow;
    const TNameplateKeeper& FKeeper;
    TProtocolBuilder FBuilder;
    TProtocolFormSetup FSetup;
    TProtocolFormRunner FFormRunner;
    files::TFileDialogRunner FFileRunner;
};

} // namespace window
