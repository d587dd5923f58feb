#pragma once

// A judge that shows one value read from a window's data and counts how often it was asked.
#include "window/judgementview.h"
#include "window/nameplatekeeper.h"

#include <QTableWidget>

#include <functional>

namespace testing {

struct TJudgeProbe
{
    int Calls = 0;

    window::TJudge Judge(std::function<double()> measured)
    {
        return [this, measured](const testobject::TNameplate&,
                                const std::optional<testobject::TResistanceGrid>&) {
            ++Calls;
            testobject::TJudgement item;
            item.Item = QStringLiteral("x");
            item.Measured = measured();
            return testobject::TJudgementSheet{{QStringLiteral("t"), {item}}};
        };
    }

    // The value the view shows; empty while it shows none.
    static QString Shown(window::TNameplateKeeper& keeper)
    {
        const window::TJudgementView* view = keeper.View();
        if (!view || view->Tables.empty())
            return {};
        return view->Tables.front()->item(0, window::TJudgementView::MeasuredColumn)->text();
    }
};

} // namespace testing
