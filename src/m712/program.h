#pragma once

#include "files/fileform.h"
#include "mainform.h"
#include "testset/results.h"
#include "shell/application.h"

namespace m712 {

inline const QString Product = QStringLiteral("M712");

// M712 put together. The members are created in the order they are declared and destroyed in the
// reverse order: the shell's session, the result records, the link values, the test window and
// the file window that serves its side menu.
struct TProgram
{
    explicit TProgram(TFormSeams formSeams = {}, shell::TSessionSeams sessionSeams = {});

    int Run() { return Session.Run(MainForm); }

    shell::TSession Session;
    testset::TResults Results;
    TLinkValues Link;
    TMainForm MainForm;
    files::TFileForm FileForm;
};

} // namespace m712
