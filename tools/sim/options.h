#pragma once

#include "transformer.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace sim {

// Ways to misbehave, each usable alone or together. Command sets hold command letters (I, L, R, Q, D).
struct TFaults
{
    bool Silent = false;               // never answer
    std::optional<QString> Name;       // identify with this name instead of the device's own
    std::optional<QString> Version;    // and with this version text
    bool SetupError = false;           // configure reply reports a settings error
    QByteArray BadLength;              // replies to these commands have a wrong length
    QByteArray BadContent;             // replies to these commands carry a wrong status byte
    QByteArray Late;                   // the first reply to each of these comes after the reply window
    bool Stale = false;                // every reply is preceded by a copy with the previous packet number
    int Drop = 0;                      // the first replies withheld
    int StopNakMs = 0;                 // stop refused for this long after the first stop of a run
    std::optional<int> LoseAfterPolls; // nothing answered once this many poll replies went out
    // Once this many poll replies went out, the link is down both ways for a while, then back.
    struct TBlackout
    {
        int AfterPolls = 0;
        int Ms = 0;
    };
    std::optional<TBlackout> Blackout;
    bool DropStartAcks = false; // every start is carried out, its reply lost
    // The meter only:
    std::optional<int> StopDelayMs;            // state 4 for this long after the first stop, then 5
    std::optional<std::uint8_t> SelfStopFlags; // stops itself instead of measuring, with these flags
};

// The physical model: a transformer and how the operator wires it up from run to run. Neither
// instrument is told the tap or the winding, so each new run (the first start after a configure)
// takes the next entry of its list, starting over after the last.
struct TModelOptions
{
    TNameplate Nameplate;
    std::uint32_t Seed = 712;
    QList<int> Taps{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}; // ratio runs of the test set
    QList<TNominalTest> NominalTests{TNominalTest::NoLoad, TNominalTest::ShortCircuit}; // mode code 2 runs
    // Meter runs: the row (0 the low-voltage winding, 1..10 the high-voltage winding at that tap). Empty:
    // the grid is filled row by row, so a run whose channel is not right of the previous one starts
    // the next row.
    QList<int> Rows;
    bool ReversedPhases = false; // the supply runs A-C-B
    TTransformerFaults TransformerFaults;
};

struct TSimOptions
{
    QHostAddress Bind{QStringLiteral("192.168.11.1")};
    quint16 Port = 9700;
    QString Device = QStringLiteral("test-set");
    bool Quiet = false;      // no RX/TX lines
    bool Timestamps = false; // RX/TX lines end with " @<milliseconds since the epoch>"
    TFaults Faults;
    std::optional<TModelOptions> Model; // --transformer; without it the steady picture of old
    bool PrintTruth = false;
    QString CheckExportFile; // compare this export with the transformer instead of playing
};

enum class TParseResult { Run, Help, Error };

// Reads the command line (program name first). On Help or Error, text holds what to print.
TParseResult ParseOptions(const QStringList& arguments, TSimOptions& options, QString& text);

} // namespace sim
