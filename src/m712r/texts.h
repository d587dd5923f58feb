#pragma once

#include <QString>

// The resistance window's own texts.
namespace m712r::text {

inline const QString Title = QStringLiteral("M712R");
inline const QString Version = QStringLiteral("v1.0");
inline const QString Export = QStringLiteral("Экспорт в CSV");
inline const QString ClearData = QStringLiteral("Очистить данные");
inline const QString AskClearData = QStringLiteral("Очистить все данные?");
inline const QString AskQuit = QStringLiteral("Выйти из приложения?");
// Between the meter's name and its number or version in the title.
inline const QString NumberMark = QStringLiteral("  #");
inline const QString VersionMark = QStringLiteral("  v");

} // namespace m712r::text
