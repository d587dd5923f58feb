#pragma once

#include "files/fileform.h"
#include "mainform.h"
#include "results.h"
#include "shell/application.h"

#include <QPointer>

#include <memory>

namespace m712 {

// What M712 brings to the shared start-up sequence. The result records live as long as this
// object; the link values, the test window and the file window are made by the sequence through
// Parts() and destroyed by it in reverse order.
class TProgram
{
public:
    explicit TProgram(TFormSeams seams = {});

    shell::TProgramParts Parts();

    TResults Results;
    // The windows while the sequence runs.
    TMainForm* MainForm() const { return FMainForm; }
    files::TFileForm* FileForm() const { return FFileForm; }

private:
    files::TFileCommands FileCommands();

    TFormSeams FSeams;
    std::weak_ptr<TLinkValues> FLink;
    QPointer<TMainForm> FMainForm;
    QPointer<files::TFileForm> FFileForm;
};

} // namespace m712
