// The archive's tables, version by version.
#pragma once

#include <QStringList>

#include <vector>

namespace archive::schema {

// Step i takes an archive from version i to version i + 1; version 0 is a database with nothing
// in it. A new version adds a step and never changes an earlier one: archives of every earlier
// version are out there.
const std::vector<QStringList>& Steps();

inline int CurrentVersion()
{
    return int(Steps().size());
}

} // namespace archive::schema
