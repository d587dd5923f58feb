// Which earlier tests today's is compared with, picked from a transformer's stored tests.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace comparison {

enum class TInstrument { TestSet, Meter };

// A stored test as the archive lists it.
struct TStoredTest
{
    QString Id;
    TInstrument Instrument = TInstrument::TestSet;
    QDateTime When;
    bool Factory = false;  // the maker's test at the factory
    bool Replaced = false; // a correction replaced it
    bool Deleted = false;
};

// Ids of the tests to compare with, each empty where there is none.
struct TPartners
{
    std::optional<QString> Factory;  // the latest factory test before today's
    std::optional<QString> Previous; // the latest test before today's, unless that is the factory test
};

// Only tests of today's instrument made before it count, and none replaced or deleted.
TPartners ComparisonPartners(const std::vector<TStoredTest>& history, const TStoredTest& today);

} // namespace comparison
