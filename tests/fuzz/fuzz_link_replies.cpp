// Any reply of any length through every reply parser of the link.
#include "link/identify.h"
#include "link/meter.h"
#include "link/testset.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Every parser gets the same span of any length. Results are ignored, so only crashes and
    // sanitizer reports count. The values and identity objects are reused, so later parsers also
    // start from state left by earlier ones, and ParseIdentify runs with both model names.
    const std::span<const std::uint8_t> reply(data, size);
    iolink::TDeviceIdentity identity;
    iolink::ParseIdentify(reply, QStringLiteral("M712"), identity);
    iolink::TTestSetValues values;
    iolink::ParseConfigureReply(reply, values);
    iolink::IsAcknowledged(reply);
    iolink::ParsePollReply(reply, values);
    iolink::ParseIdentify(reply, QStringLiteral("M712R"), identity);
    iolink::TMeterValues meter;
    iolink::ParseMeterSetupReply(reply, meter);
    iolink::ParseMeterStartReply(reply, meter);
    iolink::ParseStatusReply(reply, meter);
    return 0;
}
