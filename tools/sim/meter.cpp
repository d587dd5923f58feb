#include "meter.h"

#include "wire.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {
constexpr qsizetype SetupRequestSize = 3;
constexpr qsizetype SetupBlockSize = 12;
constexpr int PreparingPolls = 2;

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

TMeter::TMeter(const TFaults& faults, std::unique_ptr<TMeterLoad> load)
    : TCommandDevice(faults), FLoad(std::move(load)), FWinding(WindingOf(0))
{
}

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
    FConfigured = true;
    QByteArray reply(2 + SetupBlockSize, 0);
    reply[0] = char(id);
    reply[1] = char(FFaults.SetupError || !known ? 1 : 0);
    // The block's meaning belongs to the meter; it shows the connection and the test current in mA.
    reply[2] = char(FChannel);
    PutU32(reply, 3, std::uint32_t(std::lround(FLoad->Preview(FChannel).Current * 1000)));
    return reply;
}

QByteArray TMeter::Start(std::uint8_t id)
{
    // A start whose reply went astray comes again; only the first after a configure begins a run.
    if (FConfigured || !FBegun)
        FWinding = FLoad->BeginRun(FChannel);
    FConfigured = false;
    FBegun = true;
    FState = MeterPreparing;
    FFlags = FWinding.Mode;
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
    const TWinding& w = FWinding;
    ++FPolls;
    FFlags = w.Mode;
    if (FPolls <= PreparingPolls) {
        FState = MeterPreparing;
        return;
    }
    const int raised = FPolls - PreparingPolls;
    // No current flows into a connection without terminals: the meter finds no voltage to measure.
    const std::optional<std::uint8_t> fault =
        w.Connected ? FFaults.SelfStopFlags
                    : std::optional<std::uint8_t>(FFaults.SelfStopFlags.value_or(0) | VoltageInputFlag);
    if (raised <= w.SettingPolls) {
        FState = MeterSettingCurrent;
        FCurrent = w.Connected ? float(w.Current * raised / (w.SettingPolls + 1)) : 0.0f;
        FVoltage = float(FCurrent * w.Resistance);
        // An overload shows while the meter still tries to reach its current.
        if (fault && raised == w.SettingPolls)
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
    const double settling = 1 + w.SettleExcess * std::pow(w.SettleFactor, raised - w.SettingPolls - 1);
    const double reading = w.Resistance * settling * (1 + FLoad->Jitter());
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
    const int delay = FFaults.StopDelayMs.value_or(FWinding.StopDelayMs);
    const qint64 elapsed = FStopAsked.elapsed();
    if (elapsed >= delay) {
        FState = MeterStopped;
        FCurrent = FVoltage = 0;
        return;
    }
    const double left = 1.0 - double(elapsed) / delay;
    FCurrent = float(FStopCurrent * left);
    FVoltage = float(FCurrent * FWinding.Resistance);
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
