#pragma once

#include "options.h"

#include <QByteArray>

#include <memory>
#include <optional>

namespace sim {

// One instrument behind the socket: answers request datagrams and keeps its state between them. How
// replies are delivered (withheld, delayed, duplicated, cut short) is the server's business.
class TDevice
{
public:
    virtual ~TDevice() = default;

    // The reply to a request, or nothing for a request that is unknown or too short.
    virtual std::optional<QByteArray> Answer(const QByteArray& request) = 0;
};

// The instrument named on the command line (--device), or null for an unknown kind.
std::unique_ptr<TDevice> CreateDevice(const QString& kind, const TFaults& faults);

} // namespace sim
