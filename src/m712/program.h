#pragma once

#include "files/programwindows.h"
#include "mainform.h"
#include "results.h"
#include "shell/application.h"

#include <memory>

namespace m712 {

// What M712 brings to the shared start-up sequence. The result records live as long as this
// object; the link values, the test window and the file window are made by the sequence through
// Parts() and destroyed by it in reverse order.
class TProgram : public files::TProgramWindows<TMainForm, TLinkValues>
{
public:
    explicit TProgram(TFormSeams seams = {});

    shell::TProgramParts Parts();

    TResults Results;

private:
    files::TFileCommands FileCommands();

    TFormSeams FSeams;
};

} // namespace m712
