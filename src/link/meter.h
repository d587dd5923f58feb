#pragma once

#include "iothread.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace iolink {

// The meter's run states as its status reply carries them.
enum TMeterState : std::uint8_t {
    MeterIdle = 0,
    MeterPreparing = 1,
    MeterSettingCurrent = 2,
    MeterMeasuring = 3, // the resistance in the reply is valid
    MeterStopping = 4,
    MeterStopped = 5, // also the meter's refusal when it is the answer to start
};

// Bits of MeterFlags.
enum TMeterFlag : std::uint8_t {
    MeterMode2Flag = 0x02,
    MeterMode1Flag = 0x04, // wins over mode 2
    MeterOverloadFlag = 0x08,
    MeterVoltageInputFlag = 0x10,
};

// The resistance meter's link values. MeasureChannel is written by the window before the run;
// the rest are written by the thread and read by the window inside the synchronised calls.
struct TMeterValues
{
    std::uint8_t MeasureChannel = 0; // 0 AB, 1 BC, 2 CA, 3 AN, 4 BN, 5 CN
    bool SetupError = false;
    std::array<std::uint8_t, 12> SetupBlock{};
    std::uint8_t MeterState = MeterIdle;
    std::uint8_t MeterFlags = 0;
    float MeterCurrent = 0;    // A
    float MeterVoltage = 0;    // V
    float MeterResistance = 0; // as the meter reports it
};

// Why a run ended when the meter stopped on its own.
inline QString OverloadError()
{
    return QStringLiteral("Перегрузка по току");
}
inline QString VoltageInputError()
{
    return QStringLiteral("Ошибка по входу напряжения");
}
inline QString MeterInterrupted()
{
    return QStringLiteral("Подключение прервано");
}

// The text for a meter that reached state 5 by itself, from its flags; overload wins.
QString MeterStopReason(std::uint8_t flags);

// Reply checks of the meter's commands; each stores what the reply carries as far as it reaches.
bool ParseMeterSetupReply(std::span<const std::uint8_t> reply, TMeterValues& values); // 'L'
bool ParseMeterStartReply(std::span<const std::uint8_t> reply, TMeterValues& values); // 'R'
bool ParseStatusReply(std::span<const std::uint8_t> reply, TMeterValues& values);     // 'D' and 'Q'

std::array<std::uint8_t, 3> MeterSetupRequest(std::uint8_t channel);

// A run of the resistance meter: choose the connection, start, poll every 250 ms until the meter
// stops on its own or the window asks to end, then repeat stop until the meter reports state 5,
// refreshing the window after every reply, for as long as it takes.
class TMeterThread final : public TIOThread
{
    Q_OBJECT

public:
    TMeterThread(const TRunSetup& setup, TMeterValues& values);

protected:
    QString InstrumentName() const override { return QStringLiteral("M712R"); }
    void RunDevice() override;
    void StopProcedure() override;

private:
    bool Configure();
    bool StartDevice();
    // Poll ('D') or stop ('Q'): both are answered with the status reply.
    bool Status(char command);
    // From the meter's start to its end: poll until it stops itself or the run is asked to end.
    void Measure();

    TMeterValues& FValues;
};

} // namespace iolink
