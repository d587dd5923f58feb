/*
 * Reads the identification reply field by field: byte 1 holds the name length k, then come the
 * name, a version length m, the version, and a four-byte number.
 */
#include "identify.h"

#include "bytes.h"
#include "cp1251.h"

namespace iolink {

bool ParseIdentify(std::span<const std::uint8_t> reply, const QString& expectedName, TDeviceIdentity& identity)
{
    identity.DeviceName.clear();
    const std::size_t size = reply.size();
    if (size < 2)
        return false;
    const std::size_t k = reply[1];
    if (size < 2 + k)
        return false;
    identity.DeviceName = DecodeCp1251(reply.subspan(2, k));
    if (size < 3 + k)
        return false;
    const std::size_t m = reply[2 + k];
    if (size < 3 + k + m)
        return false;
    identity.DeviceVersion = DecodeCp1251(reply.subspan(3 + k, m));
    if (size < 7 + k + m)
        return false;
    // Printed as 8 hex digits with leading zeros, so 10 becomes "0000000a".
    identity.DeviceNumber = QStringLiteral("%1").arg(ReadU32(reply, 3 + k + m), 8, 16, QLatin1Char('0'));
    return identity.DeviceName == expectedName;
}

} // namespace iolink
