#include "testset.h"

#include "wire.h"

namespace sim {

namespace {
constexpr qsizetype ConfigureRequestSize = 6;
constexpr qsizetype PollRequestSize = 4;
constexpr qsizetype SetupBlockSize = 68;

const QString OwnName = QStringLiteral("M712");
const QString Version = QStringLiteral("1.05");
constexpr std::uint32_t Serial = 0x0001E240; // shows leading zeros: "0001e240"
} // namespace

TTestSet::TTestSet(const TFaults& faults, std::unique_ptr<TReadings> readings)
    : TCommandDevice(faults), FReadings(std::move(readings))
{
}

TCommandDevice::TIdentity TTestSet::Identity() const
{
    return {OwnName, Version, Serial};
}

qsizetype TTestSet::RequestSize(char command) const
{
    return command == ConfigureCommand ? ConfigureRequestSize : command == PollCommand ? PollRequestSize : 2;
}

QByteArray TTestSet::Configure(std::uint8_t id, const QByteArray& request)
{
    for (int i = 0; i < 4; ++i)
        FConfig[i] = static_cast<std::uint8_t>(request[2 + i]);
    FConfigured = true;
    QByteArray reply(2 + SetupBlockSize, 0);
    reply[0] = char(id);
    reply[1] = char(FFaults.SetupError ? 1 : 0);
    // The block's meaning belongs to the instrument; it echoes the configuration so that a dump shows it.
    for (int i = 0; i < 4; ++i)
        reply[2 + i] = char(FConfig[i]);
    return reply;
}

QByteArray TTestSet::Start(std::uint8_t id)
{
    // A start whose reply went astray comes again; only the first after a configure begins a run.
    if (FConfigured)
        FReadings->BeginRun(FConfig);
    FConfigured = false;
    FRunning = true;
    FLevel = 0;
    FStopAsked.invalidate();
    return ShortReply(id, 1);
}

QByteArray TTestSet::Stop(std::uint8_t id)
{
    if (!FStopAsked.isValid())
        FStopAsked.start();
    if (FStopAsked.elapsed() < FFaults.StopNakMs)
        return ShortReply(id, 0);
    FRunning = false;
    FLevel = 0;
    return ShortReply(id, 1);
}

QByteArray TTestSet::Poll(std::uint8_t id, const QByteArray& request)
{
    if (!FRunning)
        return ShortReply(id, 0);
    FLevel = FReadings->NextLevel(FConfig, FLevel, ReadI16(request, 2));
    QByteArray reply(8, 0);
    reply[0] = char(id);
    reply[1] = 1;
    PutU16(reply, 2, std::uint16_t(FLevel));
    PutF32(reply, 4, FReadings->SupplyCurrent(FConfig, FLevel));
    reply.append(FReadings->Block(FConfig, FLevel));
    return reply;
}

// Wrong content that the client must refuse: a status byte of 2 where 1 means success (for 'I' the name
// length becomes 2 and the fields no longer fit), and for a poll a data flag without the data.
void TTestSet::Spoil(char command, QByteArray& reply) const
{
    if (!FFaults.BadContent.contains(command))
        return;
    if (command == PollCommand)
        reply = ShortReply(std::uint8_t(reply[0]), 1);
    else
        reply[1] = 2;
}

} // namespace sim
