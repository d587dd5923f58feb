#pragma once

#include "identify.h"

namespace iolink {

// The identified instrument as the title bar names it: its name, then the number and the version
// each behind its mark where the instrument gave one.
inline QString DeviceTitle(const TDeviceIdentity& device, const QString& numberMark, const QString& versionMark)
{
    QString title = device.DeviceName;
    if (!device.DeviceNumber.isEmpty())
        title += numberMark + device.DeviceNumber;
    if (!device.DeviceVersion.isEmpty())
        title += versionMark + device.DeviceVersion;
    return title;
}

} // namespace iolink
