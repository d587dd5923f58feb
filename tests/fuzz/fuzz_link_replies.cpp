// Any reply of any length through every reply parser of the link.
#include "link/identify.h"
#include "link/testset.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> reply(data, size);
    iolink::TDeviceIdentity identity;
    iolink::ParseIdentify(reply, QStringLiteral("M712"), identity);
    iolink::TTestSetValues values;
    iolink::ParseConfigureReply(reply, values);
    iolink::IsAcknowledged(reply);
    iolink::ParsePollReply(reply, values);
    return 0;
}
