#pragma once

#include "files/fileform.h"
#include "files/recovery.h"
#include "features.h"
#include "mainform.h"
#include "meter/resistance.h"
#include "shell/application.h"

namespace m712r {

inline const QString Product = QStringLiteral("M712R");

// M712R put together. The members are created in the order they are declared and destroyed in
// the reverse order: the shell's session, the resistance table, the link values, the resistance
// window, its side menu's features, the file window that serves the menu's file entries and the
// recovery file of results not yet saved.
struct TProgram
{
    explicit TProgram(TFormSeams formSeams = {}, shell::TSessionSeams sessionSeams = {});

    // Shows the window, offers the results a previous session left unsaved, and runs.
    // With a file named (its command line's), that file is opened instead: the unsaved results wait
    // for a start without one.
    int Run(const QString& namedFile = {});
    // Opens a data file as the side menu does: a failure is reported, a success shown.
    bool LoadData(const QString& fileName);
    // Puts a data file's bytes kept elsewhere (the archive) into the window; false when they are
    // not a data file of this program.
    bool LoadImage(const QByteArray& bytes);

    shell::TSession Session;
    meter::TResistanceData Data;
    TLinkValues Link;
    TMainForm MainForm;
    features::TMenuFeatures Features;
    files::TFileForm FileForm;
    files::TRecovery Recovery;
};

} // namespace m712r
