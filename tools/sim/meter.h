#pragma once

// The winding-resistance meter: identify, choose the connection, start, poll and stop, each poll and
// stop answered with the 15-byte status reply.
#include "device.h"

#include <QElapsedTimer>

#include <array>
#include <cstdint>
#include <memory>

namespace sim {

enum TMeterState : std::uint8_t {
    MeterIdle = 0,
    MeterPreparing = 1,
    MeterSettingCurrent = 2,
    MeterMeasuring = 3,
    MeterStopping = 4,
    MeterStopped = 5,
};

enum TMeterFlag : std::uint8_t {
    Mode2Flag = 0x02,
    Mode1Flag = 0x04,
    OverloadFlag = 0x08,
    VoltageInputFlag = 0x10,
};

constexpr qsizetype StatusReplySize = 15;
constexpr int MeterChannels = 6; // AB, BC, CA, AN, BN, CN

// What the meter finds on one connection and how it goes about measuring it.
struct TWinding
{
    double Resistance;           // ohms
    double Current;              // A, the test current the meter settles on
    std::uint8_t Mode;           // mode flag the meter reports for it
    bool Connected = true;       // a terminal pair exists: without one no current flows
    int SettingPolls = 2;        // polls spent raising the current
    double SettleExcess = 0.004; // the first reading is this much high,
    double SettleFactor = 0.5;   // and the excess shrinks by this factor every poll
    int StopDelayMs = 1000;      // reporting state 4 for this long after the first stop
};

// The sim's own picture when no transformer is named. It cannot know which winding the operator wired
// up, so the phase pairs play a high-voltage winding (ohms) and the phases a low-voltage one (milliohms).
const TWinding& WindingOf(std::uint8_t channel);

// What the meter is connected to.
class TMeterLoad
{
public:
    virtual ~TMeterLoad() = default;

    // The winding a new run on a channel (0..5) measures; BeginRun commits to it, Preview does not.
    virtual TWinding Preview(std::uint8_t channel) const = 0;
    virtual TWinding BeginRun(std::uint8_t channel) { return Preview(channel); }
    // Relative deviation of one reading.
    virtual double Jitter() { return 0; }
};

class TFixedLoad final : public TMeterLoad
{
public:
    TWinding Preview(std::uint8_t channel) const override { return WindingOf(channel); }
};

class TMeter : public TCommandDevice
{
public:
    TMeter(const TFaults& faults, std::unique_ptr<TMeterLoad> load);

protected:
    TIdentity Identity() const override;
    qsizetype RequestSize(char command) const override;
    QByteArray Configure(std::uint8_t id, const QByteArray& request) override;
    QByteArray Start(std::uint8_t id) override;
    QByteArray Stop(std::uint8_t id) override;
    QByteArray Poll(std::uint8_t id, const QByteArray& request) override;
    void Spoil(char command, QByteArray& reply) const override;

private:
    QByteArray Status(std::uint8_t id) const;
    void Measure();
    void WindDown();

    std::unique_ptr<TMeterLoad> FLoad;
    TWinding FWinding;
    bool FConfigured = false; // since the last start: the next start begins a new run
    bool FBegun = false;
    std::uint8_t FChannel = 0;
    std::uint8_t FState = MeterIdle;
    std::uint8_t FFlags = 0;
    int FPolls = 0; // since the start
    float FCurrent = 0;
    float FVoltage = 0;
    float FResistance = 0;
    float FStopCurrent = 0;   // when the first stop came
    QElapsedTimer FStopAsked; // since the first stop of the current run
};

} // namespace sim
