#pragma once

#include <QString>

namespace iolink {

// Where the instrument answers and which local port the link binds. The programs always use
// Instrument(); only tests build other endpoints (loopback, free ports).
struct TEndpoint
{
    QString InstrumentAddress;
    quint16 InstrumentPort = 0;
    quint16 LocalPort = 0;

    static TEndpoint Instrument() { return {QStringLiteral("192.168.11.1"), 9700, 9701}; }
};

} // namespace iolink
