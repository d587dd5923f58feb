/*
 * Converts instrument kinds and verdicts to and from the names the archive stores.
 */
#include "records.h"

namespace archive {

QString KindName(TInstrumentKind kind)
{
    // Any kind other than TestSet is named "meter".
    return kind == TInstrumentKind::TestSet ? QStringLiteral("test-set") : QStringLiteral("meter");
}

std::optional<TInstrumentKind> KindFromName(const QString& name)
{
    if (name == QLatin1String("test-set"))
        return TInstrumentKind::TestSet;
    if (name == QLatin1String("meter"))
        return TInstrumentKind::Meter;
    return std::nullopt;
}

QString VerdictName(testobject::TVerdict verdict)
{
    switch (verdict) {
    case testobject::TVerdict::Pass:
        return QStringLiteral("pass");
    case testobject::TVerdict::Fail:
        return QStringLiteral("fail");
    case testobject::TVerdict::NotJudged:
        break;
    }
    // NotJudged, and any value outside the enum, falls through to "not-judged".
    return QStringLiteral("not-judged");
}

testobject::TVerdict VerdictFromName(const QString& name)
{
    if (name == QLatin1String("pass"))
        return testobject::TVerdict::Pass;
    if (name == QLatin1String("fail"))
        return testobject::TVerdict::Fail;
    // An unknown name reads as NotJudged, where KindFromName gives empty.
    return testobject::TVerdict::NotJudged;
}

} // namespace archive
