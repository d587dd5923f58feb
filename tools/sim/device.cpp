#include "device.h"

#include "testset.h"

namespace sim {

std::unique_ptr<TDevice> CreateDevice(const QString& kind, const TFaults& faults)
{
    if (kind == QLatin1String("test-set"))
        return std::make_unique<TTestSet>(faults);
    return nullptr;
}

} // namespace sim
