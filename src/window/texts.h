#pragma once

#include <QString>

// The texts both windows show alike.
namespace window::text {

inline const QString Start = QStringLiteral("Старт");
inline const QString Stop = QStringLiteral("Стоп");
inline const QString Cancel = QStringLiteral("Отмена");
inline const QString FileOpen = QStringLiteral("Открыть файл");
inline const QString FileSave = QStringLiteral("Сохранить файл");
inline const QString Disconnecting = QStringLiteral("Отключение...");
// The side menu's entries are indented by this.
inline const QString MenuIndent = QStringLiteral("   ");

} // namespace window::text
