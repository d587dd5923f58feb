#pragma once

#include "files/fileform.h"
#include "mainform.h"
#include "resistance.h"
#include "shell/application.h"

#include <QPointer>

#include <memory>

namespace m712r {

// What M712R brings to the shared start-up sequence. The resistance table lives as long as this
// object; the link values, the window and the file window are made by the sequence through
// Parts() and destroyed by it in reverse order.
class TProgram
{
public:
    explicit TProgram(TFormSeams seams = {});

    shell::TProgramParts Parts();

    TResistanceData Data;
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

} // namespace m712r
