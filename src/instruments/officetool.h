// What the office tools (m712-protocol, m712-archive) say and return alike: their exit codes,
// one line of their own on the standard error, an option as the user typed it.
#pragma once

#include "datafiles.h"

#include <QCommandLineOption>
#include <QString>

#include <cstdio>

namespace instruments {

// Scripts tell the failures apart by these; a tool uses those that can happen to it.
enum class TExit {
    Done = 0,
    Usage = 1,      // options or arguments wrong or missing
    Missing = 2,    // an input file is not there or cannot be read
    Damaged = 3,    // an input file is not what it should be
    WrongKind = 4,  // one instrument's data file given for the other's
    Unwritable = 5, // the result could not be written or stored
    NotFound = 6,   // what was asked for is not there (m712-archive: no such test)
    Server = 7,     // m712-archive: the shared archive's server not reached, refusing, or not ours
};

struct TToolFailure
{
    TExit Exit;
    QString Message;
};

// An input file's refusal as the tools report it.
TToolFailure ToolFailure(const TFailure& failure);

// The text, ending with one line end.
void Print(FILE* stream, const QString& text);
// "tool: message" on the standard error; returns the exit code.
int Fail(const QString& tool, const TToolFailure& failure);
// "--date", "-o".
QString Dashed(const QCommandLineOption& option);

} // namespace instruments
