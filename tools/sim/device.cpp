/*
 * TCommandDevice::Answer reads the command letter and packet id of a request and drops any request
 * shorter than the subclass's RequestSize for that command. It hands the rest to the subclass's
 * reply builders, and every built reply passes through Spoil before it goes back. CreateDevice
 * picks the test set or the meter by --device, giving it readings or a load drawn from the model
 * transformer when one was given.
 */
#include "device.h"

#include "meter.h"
#include "modelmeter.h"
#include "modelset.h"
#include "testset.h"
#include "wire.h"

namespace sim {

std::optional<QByteArray> TCommandDevice::Answer(const QByteArray& request)
{
    const char command = CommandOf(request);
    const std::uint8_t id = PacketIdOf(request);
    // The length check comes first, so no builder is reached with fewer bytes than its command
    // needs.
    if (request.size() < RequestSize(command))
        return std::nullopt;
    QByteArray reply;
    switch (command) {
    case IdentifyCommand: {
        const TIdentity own = Identity();
        // The faults may replace the name or version; the serial is always the device's own.
        reply = IdentifyReply(id, FFaults.Name.value_or(own.Name), FFaults.Version.value_or(own.Version), own.Serial);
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
        // Unknown commands get no reply and are never spoiled.
        return std::nullopt;
    }
    Spoil(command, reply);
    return reply;
}

std::unique_ptr<TDevice> CreateDevice(const TSimOptions& options)
{
    const auto& model = options.Model;
    if (options.Device == QLatin1String("test-set")) {
        std::unique_ptr<TReadings> readings;
        if (model)
            readings = std::make_unique<TTransformerReadings>(*model);
        else
            readings = std::make_unique<TSteadyReadings>();
        return std::make_unique<TTestSet>(options.Faults, std::move(readings));
    }
    if (options.Device == QLatin1String("meter")) {
        std::unique_ptr<TMeterLoad> load;
        if (model)
            load = std::make_unique<TTransformerLoad>(*model);
        else
            load = std::make_unique<TFixedLoad>();
        return std::make_unique<TMeter>(options.Faults, std::move(load));
    }
    return nullptr;
}

} // namespace sim
