#include "comparing.h"

#include "storing.h"

#include "archive/archive.h"
#include "history/history.h"

namespace features::archive {

using ::archive::TInstrumentKind;

comparison::TComparisons CompareWithArchive(const ::archive::TArchive* archive, const instruments::TInstrumentData& data,
                                            const testobject::TNameplate& nameplate,
                                            const std::optional<testobject::TResistanceGrid>& resistances,
                                            const QDateTime& time)
{
    comparison::TComparisons all;
    for (const TInstrumentKind kind : {TInstrumentKind::TestSet, TInstrumentKind::Meter}) {
        const bool testSet = kind == TInstrumentKind::TestSet;
        QByteArray bytes = testSet ? TestSetBytes(data.TestSet) : MeterBytes(data.Meter);
        if (bytes.isEmpty())
            continue;
        if (!archive) {
            all.Absent = comparison::NoEarlierTests;
            continue;
        }
        comparison::TComparisons one = history::CompareWithEarlier(
            *archive, {kind, std::move(bytes), nameplate, {}, time, {}, testSet ? resistances : std::nullopt});
        for (comparison::TEarlierComparison& earlier : one.Earlier)
            all.Earlier.push_back(std::move(earlier));
        if (all.Absent.isEmpty())
            all.Absent = one.Absent;
    }
    if (!all.Earlier.empty())
        all.Absent.clear();
    else if (all.Absent.isEmpty())
        all.Absent = NoResultsToCompare;
    return all;
}

} // namespace features::archive
