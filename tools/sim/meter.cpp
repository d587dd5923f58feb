#include "meter.h"

#include "wire.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {
constexpr qsizetype SetupRequestSize = 3;
constexpr qsizetype SetupBlockSize = 12;
constexpr int PreparingPolls = 2;
constexpr int SettingPolls = 2;
constexpr double SettleStep = 0.004; // the first reading is this much high, halving every poll

const QString OwnName = QStringLiteral("M712R");
const QString Version = QStringLiteral("1.02");
constexpr std::uint32_t Serial = 0x00A1B2C3;

constexpr std::array<TWinding, MeterChannels> Windings{{
    {2.4615, 2.0, Mode1Flag},
    {2.4702, 2.0, Mode1Flag},
    {2.4588, 2.0, Mode1Flag},
    {0.012346, 10.0, Mode2Flag},
    {0.012391, 10.0, Mode2Flag},
    {0.012307, 10.0, Mode2Flag},
}};
} // namespace

const TWinding& WindingOf(std::uint8_t channel)
{
    return Windings[std::min<std::size_t>(channel, MeterChannels - 1)];
}

TMeter::TMeter(const TFaults& faults) : TCommandDevice(faults) {}

TCommandDevice::TIdentity TMeter::Identity() const
{
    return {OwnName, Version, Serial};
}

qsizetype TMeter::RequestSize(char command) const
{
    return command == ConfigureCommand ? SetupRequestSize : 2;
}

QByteArray TMeter::Configure(std::uint8_t id, const QByteArray& request)
{
    const auto channel = static_cast<std::uint8_t>(request[2]);
    // A connection the meter does not have is its settings error too.
    const bool known = channel < MeterChannels;
    if (known)
        FChannel = channel;
    QByteArray reply(2 + SetupBlockSize, 0);
    reply[0] = char(id);
    reply[1] = char(FFaults.SetupError || !known ? 1 : 0);
    // The block's meaning belongs to the meter; it shows the connection and the test current in mA.
    reply[2] = char(FChannel);
    PutU32(reply, 3, std::uint32_t(std::lround(WindingOf(FChannel).Current * 1000)));
    return reply;
}

QByteArray TMeter::Start(std::uint8_t id)
{
    FState = MeterPreparing;
    FFlags = WindingOf(FChannel).Mode;
    FPolls = 0;
    FCurrent = FVoltage = FResistance = 0;
    FStopAsked.invalidate();
    return ShortReply(id, FState);
}

QByteArray TMeter::Poll(std::uint8_t id, const QByteArray&)
{
    if (FState >= MeterPreparing && FState <= MeterMeasuring)
        Measure();
    else if (FState == MeterStopping)
        WindDown();
    return Status(id);
}

QByteArray TMeter::Stop(std::uint8_t id)
{
    if (FState >= MeterPreparing && FState <= MeterStopping)
        WindDown();
    else
        FState = MeterStopped;
    return Status(id);
}

// One poll of a run: prepare, raise the current, then measure a value that settles.
void TMeter::Measure()
{
    const TWinding& w = WindingOf(FChannel);
    ++FPolls;
    FFlags = w.Mode;
    if (FPolls <= PreparingPolls) {
        FState = MeterPreparing;
        return;
    }
    const int raised = FPolls - PreparingPolls;
    const auto& fault = FFaults.SelfStopFlags;
    if (raised <= SettingPolls) {
        FState = MeterSettingCurrent;
        FCurrent = float(w.Current * raised / (SettingPolls + 1));
        FVoltage = float(FCurrent * w.Resistance);
        // An overload shows while the meter still tries to reach its current.
        if (fault && raised == SettingPolls)
            FFlags |= *fault & OverloadFlag;
        return;
    }
    if (fault) {
        FState = MeterStopped;
        FFlags |= *fault;
        FCurrent = FVoltage = 0;
        return;
    }
    FState = MeterMeasuring;
    const double reading = w.Resistance * (1 + SettleStep * std::pow(0.5, raised - SettingPolls - 1));
    FCurrent = float(w.Current);
    FVoltage = float(w.Current * reading);
    FResistance = float(reading);
}

// After a stop: the current falls to zero over the stop delay, then the meter reports state 5.
void TMeter::WindDown()
{
    if (!FStopAsked.isValid()) {
        FStopAsked.start();
        FState = MeterStopping;
        FStopCurrent = FCurrent;
    }
    const qint64 elapsed = FStopAsked.elapsed();
    if (elapsed >= FFaults.StopDelayMs) {
        FState = MeterStopped;
        FCurrent = FVoltage = 0;
        return;
    }
    const double left = 1.0 - double(elapsed) / FFaults.StopDelayMs;
    FCurrent = float(FStopCurrent * left);
    FVoltage = float(FCurrent * WindingOf(FChannel).Resistance);
}

QByteArray TMeter::Status(std::uint8_t id) const
{
    QByteArray reply(StatusReplySize, 0);
    reply[0] = char(id);
    reply[1] = char(FState);
    reply[2] = char(FFlags);
    PutF32(reply, 3, FCurrent);
    PutF32(reply, 7, FVoltage);
    PutF32(reply, 11, FResistance);
    return reply;
}

// Wrong content that the client must refuse: a garbled name, a settings error, a start answered with
// state 5, and status replies that end after the current.
void TMeter::Spoil(char command, QByteArray& reply) const
{
    if (!FFaults.BadContent.contains(command))
        return;
    if (command == StartCommand)
        reply[1] = char(MeterStopped);
    else if (command == PollCommand || command == StopCommand)
        reply.truncate(7);
    else
        reply[1] = 2;
}

} // namespace sim
