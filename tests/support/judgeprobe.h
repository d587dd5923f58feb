#pragma once

// A judge that shows one value read from a window's data and counts how often it was asked.
#include "features/nameplate/judgementview.h"
#include "features/nameplate/nameplatekeeper.h"

#include <QTableWidget>

#include <functional>

namespace testing {

struct TJudgeProbe
{
    int Calls = 0;

    features::nameplate::TJudge Judge(std::function<double()> measured)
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
    static QString Shown(features::nameplate::TNameplateKeeper& keeper)
    {
        const features::nameplate::TJudgementView* view = keeper.View();
        if (!view || view->Tables.empty())
            return {};
        return view->Tables.front()->item(0, features::nameplate::TJudgementView::MeasuredColumn)->text();
    }
};

} // namespace testing
