#include "device.h"

#include "meter.h"
#include "testset.h"
#include "wire.h"

namespace sim {

std::optional<QByteArray> TCommandDevice::Answer(const QByteArray& request)
{
    const char command = CommandOf(request);
    const std::uint8_t id = PacketIdOf(request);
    if (request.size() < RequestSize(command))
        return std::nullopt;
    QByteArray reply;
    switch (command) {
    case IdentifyCommand: {
        const TIdentity own = Identity();
        reply = IdentifyReply(id, FFaults.Name.value_or(own.Name), own.Version, own.Serial);
        break;
    }
    case ConfigureCommand:
        reply = Configure(id, request);
        break;
    case StartCommand:
        reply = Start(id);
        break;
    case StopCommand:
        reply = Stop(id);
        break;
    case PollCommand:
        reply = Poll(id, request);
        break;
    default:
        return std::nullopt;
    }
    Spoil(command, reply);
    return reply;
}

std::unique_ptr<TDevice> CreateDevice(const QString& kind, const TFaults& faults)
{
    if (kind == QLatin1String("test-set"))
        return std::make_unique<TTestSet>(faults);
    if (kind == QLatin1String("meter"))
        return std::make_unique<TMeter>(faults);
    return nullptr;
}

} // namespace sim
