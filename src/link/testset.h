#pragma once

#include "iothread.h"

#include <array>
#include <cstdint>
#include <span>

namespace iolink {

// The test set's link values. TargetLevel is changed by the window during a run, under CommLock;
// the reply values are written by the thread and read by the window inside the synchronised calls.
struct TTestSetValues
{
    static constexpr qint16 NoLevel = -1; // 0xFFFF on the wire: no setpoint requested
    static constexpr int FullLevel = 16384;

    std::array<std::uint8_t, 4> TestConfig{};
    qint16 TargetLevel = NoLevel;
    bool SetupError = false;
    std::array<std::uint8_t, 68> SetupBlock{};
    bool PollHasData = false;
    quint16 DeviceLevel = 0;
    float SupplyCurrent = 0;
    std::array<std::uint8_t, 74> Measurement{};
};

// Reply checks of the test set's commands; each stores what the reply carries as far as it reaches.
bool ParseConfigureReply(std::span<const std::uint8_t> reply, TTestSetValues& values);
bool IsAcknowledged(std::span<const std::uint8_t> reply); // start and stop
bool ParsePollReply(std::span<const std::uint8_t> reply, TTestSetValues& values);

std::array<std::uint8_t, 6> ConfigureRequest(const TTestSetValues& values);
std::array<std::uint8_t, 4> PollRequest(qint16 targetLevel);

// A run of the transformer test set: configure, start, poll every 250 ms with the level setpoint,
// and stop, retrying a refused stop for up to 10 s.
class TTestSetThread final : public TIOThread
{
    Q_OBJECT

public:
    TTestSetThread(const TRunSetup& setup, TTestSetValues& values);

protected:
    QString InstrumentName() const override { return QStringLiteral("M712"); }
    void RunDevice() override;
    void StopProcedure() override;

private:
    bool Configure();
    bool StartDevice();
    bool StopDevice();
    bool Poll();

    TTestSetValues& FValues;
};

} // namespace iolink
