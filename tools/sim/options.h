#pragma once

#include <QByteArray>
#include <QHostAddress>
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
    bool SetupError = false;           // configure reply reports a settings error
    QByteArray BadLength;              // replies to these commands have a wrong length
    QByteArray BadContent;             // replies to these commands carry a wrong status byte
    QByteArray Late;                   // the first reply to each of these comes after the reply window
    bool Stale = false;                // every reply is preceded by a copy with the previous packet number
    int Drop = 0;                      // the first replies withheld
    int StopNakMs = 0;                 // stop refused for this long after the first stop of a run
    std::optional<int> LoseAfterPolls; // nothing answered once this many poll replies went out
    // The meter only:
    int StopDelayMs = 1000;                    // state 4 for this long after the first stop, then 5
    std::optional<std::uint8_t> SelfStopFlags; // stops itself instead of measuring, with these flags
};

struct TSimOptions
{
    QHostAddress Bind{QStringLiteral("192.168.11.1")};
    quint16 Port = 9700;
    QString Device = QStringLiteral("test-set");
    bool Quiet = false; // no RX/TX lines
    TFaults Faults;
};

enum class TParseResult { Run, Help, Error };

// Reads the command line (program name first). On Help or Error, text holds what to print.
TParseResult ParseOptions(const QStringList& arguments, TSimOptions& options, QString& text);

} // namespace sim
