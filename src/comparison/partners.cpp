#include "comparison/partners.h"

namespace comparison {

namespace {

bool Candidate(const TStoredTest& test, const TStoredTest& today)
{
    return test.Id != today.Id && test.Instrument == today.Instrument && !test.Replaced && !test.Deleted &&
           test.When.isValid() && test.When < today.When;
}

// The later of two, the first found on a tie.
const TStoredTest* Later(const TStoredTest* best, const TStoredTest& test)
{
    return !best || best->When < test.When ? &test : best;
}

} // namespace

TPartners ComparisonPartners(const std::vector<TStoredTest>& history, const TStoredTest& today)
{
    const TStoredTest* factory = nullptr;
    const TStoredTest* previous = nullptr;
    for (const TStoredTest& test : history) {
        if (!Candidate(test, today))
            continue;
        previous = Later(previous, test);
        if (test.Factory)
            factory = Later(factory, test);
    }
    TPartners partners;
    if (factory)
        partners.Factory = factory->Id;
    if (previous && previous != factory) // the same test twice would say the same twice
        partners.Previous = previous->Id;
    return partners;
}

} // namespace comparison
