// `m712-archive compare`: a stored test against the earlier tests of its transformer, as text lines
// or as JSON whose form is kept from one version to the next.
#pragma once

#include "archive/records.h"
#include "comparison/earlier.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace archive {
class TArchive;
}

namespace archivetool {

struct TComparedTest
{
    archive::TTest Test;
    comparison::TComparisons Comparisons;
};

// The stored test as the window would show it, against its partners.
comparison::TComparisons CompareStored(const archive::TArchive& archive, const archive::TTest& test);

// A header line per test, then a line per item led by the earlier test's title and the test's.
QString ComparisonText(const std::vector<TComparedTest>& tests);
QByteArray ComparisonJson(const std::vector<TComparedTest>& tests);

// The command: `id` a test's UUID, or a transformer's UUID or serial number for its latest test of
// each instrument; the tool's exit code.
int Compare(const archive::TArchive& archive, const QString& id, bool json);

} // namespace archivetool
