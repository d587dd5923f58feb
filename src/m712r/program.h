#pragma once

#include "files/fileform.h"
#include "mainform.h"
#include "meter/resistance.h"
#include "shell/application.h"

namespace m712r {

inline const QString Product = QStringLiteral("M712R");

// M712R put together. The members are created in the order they are declared and destroyed in
// the reverse order: the shell's session, the resistance table, the link values, the resistance
// window and the file window that serves its side menu.
struct TProgram
{
    explicit TProgram(TFormSeams formSeams = {}, shell::TSessionSeams sessionSeams = {});

    int Run() { return Session.Run(MainForm); }

    shell::TSession Session;
    meter::TResistanceData Data;
    TLinkValues Link;
    TMainForm MainForm;
    files::TFileForm FileForm;
};

} // namespace m712r
