#pragma once

// Holds an export of M712 or M712R up against the transformer the simulator played: every value the
// file shows is compared with its true value, within what the reading and the shown digits allow.
#include "transformer.h"

#include <QByteArray>
#include <QStringList>

namespace sim {

struct TExportCheck
{
    int Checked = 0;
    int Wrong = 0;
    QStringList Lines; // "ok|WRONG <what> <where> <shown> <true>" per value, in file order

    // Something was compared, and all of it matched.
    bool Passed() const { return Checked > 0 && Wrong == 0; }
};

// Tolerances: turns ratio 0.1 %, clock number exact, resistance 0.5 %, losses 1 %, each at least one
// unit of the last digit shown; a resistance above 1999 must show as ">2k", and every number must carry
// the decimals its program gives a value of its size. Empty fields (nothing measured) are skipped.
// Which program wrote the file is told by its first line.
TExportCheck CheckExport(const TTransformer& transformer, const QByteArray& csv);

// The decimals the programs show of a value of this size, chosen before rounding: the test set's
// readings and ratios, and the meter's resistances by its own bands.
int ValueDecimals(double value);
int ResistanceDecimals(double ohms);

} // namespace sim
