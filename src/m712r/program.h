#pragma once

#include "files/programwindows.h"
#include "mainform.h"
#include "resistance.h"
#include "shell/application.h"

#include <memory>

namespace m712r {

// What M712R brings to the shared start-up sequence. The resistance table lives as long as this
// object; the link values, the window and the file window are made by the sequence through
// Parts() and destroyed by it in reverse order.
class TProgram : public files::TProgramWindows<TMainForm, TLinkValues>
{
public:
    explicit TProgram(TFormSeams seams = {});

    shell::TProgramParts Parts();

    TResistanceData Data;

private:
    files::TFileCommands FileCommands();

    TFormSeams FSeams;
};

} // namespace m712r
