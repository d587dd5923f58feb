/*
 * Fixed captions for the nameplate feature, built once as inline constants.
 */
#pragma once

#include <QString>

namespace features::nameplate::text {

inline const QString Nameplate = QStringLiteral("Паспорт трансформатора");
inline const QString Judgement = QStringLiteral("Оценка");

} // namespace features::nameplate::text
