#pragma once

#include <QString>

namespace iolink {

// Why a run ended, as the window shows it.
inline QString NetworkInterfaceError() { return QStringLiteral("Ошибка сетевого интерфейса"); }
inline QString ConnectError() { return QStringLiteral("Ошибка при подключении к прибору"); }
inline QString SettingsError() { return QStringLiteral("Ошибка чтения настроек прибора"); }
inline QString CommandError() { return QStringLiteral("Ошибка при выполнении команды"); }
inline QString ConnectionLost() { return QStringLiteral("Подключение к прибору потеряно"); }
// Shown after the run's own error when the instrument could not be made to confirm its stop.
inline QString StopUnconfirmedWarning()
{
    return QStringLiteral("Остановка прибора не подтверждена: прибор может оставаться включённым, "
                          "выключите его на самом приборе.");
}

} // namespace iolink
