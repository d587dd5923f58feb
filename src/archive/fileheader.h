// A look at an archive file's first bytes before SQLite is let near it: a file that is not ours is
// refused without being opened, so nothing (a journal replayed, a page written) can change it.
#pragma once

#include <QString>

#include <cstdint>

namespace archive {

// The archive's mark in the database header, "M712" in ASCII.
constexpr std::uint32_t ApplicationId = 0x4D373132;

enum class TFileKind {
    Missing,  // no such file: a new archive
    Empty,    // a file of no bytes: a new archive
    Ours,     // an SQLite database with our mark
    Unmarked, // an SQLite database without any mark: empty (ours to set up) or another program's
    Foreign,  // an SQLite database of another program
    NotSqlite,
    Truncated,
    Unreadable,
    NotAFile,
};

struct TFileHeader
{
    TFileKind Kind = TFileKind::Missing;
    std::int32_t UserVersion = 0; // as the main file says; a journal may hold a newer one
};

TFileHeader ReadFileHeader(const QString& path);

} // namespace archive
