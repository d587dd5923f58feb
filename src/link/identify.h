#pragma once

#include <QString>

#include <cstdint>
#include <span>

namespace iolink {

struct TDeviceIdentity
{
    QString DeviceName;
    QString DeviceVersion;
    QString DeviceNumber; // 8 lower-case hex digits
};

// Takes the identification fields in order as far as the reply reaches; true only for a whole reply
// from the instrument named exactly expectedName. DeviceName is emptied first.
bool ParseIdentify(std::span<const std::uint8_t> reply, const QString& expectedName, TDeviceIdentity& identity);

} // namespace iolink
