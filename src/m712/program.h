#pragma once

#include "mainform.h"
#include "results.h"
#include "shell/application.h"

#include <QPointer>

#include <memory>

namespace m712 {

// What M712 brings to the shared start-up sequence: the result records live as long as this
// object; the link values, the test window and the file window are made by the sequence through
// Parts() and destroyed by it in reverse order.
class TProgram
{
public:
    explicit TProgram(TFormSeams seams = {});

    shell::TProgramParts Parts();

    TResults Results;
    // The window while the sequence runs.
    TMainForm* MainForm() const { return FMainForm; }

private:
    TFormSeams FSeams;
    std::weak_ptr<TLinkValues> FLink;
    QPointer<TMainForm> FMainForm;
};

} // namespace m712
