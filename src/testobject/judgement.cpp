#include "testobject/judgement.h"

#include <algorithm>

namespace testobject {

TVerdict Overall(const TJudgementSheet& sheet)
{
    TVerdict overall = TVerdict::NotJudged;
    for (const TJudgedTest& test : sheet)
        for (const TJudgement& item : test.Items) {
            if (item.Verdict == TVerdict::Fail)
                return TVerdict::Fail;
            if (item.Verdict == TVerdict::Pass)
                overall = TVerdict::Pass;
        }
    return overall;
}

// Placeholders until the formulas land: nothing is judged.
TJudgementSheet JudgeTestSet(const TNameplate&, const TTestSetValues&, const std::optional<TResistanceGrid>&)
{
    return {};
}

TJudgementSheet JudgeResistances(const TNameplate&, const TResistanceGrid&)
{
    return {};
}

std::optional<TResistanceGrid> ReadResistanceFile(const QByteArray&, QString& error)
{
    error = QStringLiteral("Чтение файла сопротивлений ещё не поддерживается");
    return std::nullopt;
}

} // namespace testobject
