/*
 * Holds the test window's fixed texts as inline constants, so every file that includes this one
 * shares a single definition of each. The window uses them for its captions, menu commands,
 * questions and units.
 */
#pragma once

#include <QString>

// The test window's own texts.
namespace m712::text {

inline const QString Title = QStringLiteral("M712");
inline const QString Version = QStringLiteral("v1.6.1");
inline const QString Export = QStringLiteral("Экпорт");
inline const QString ClearAllData = QStringLiteral("Очистить все данные");
inline const QString ClearModeData = QStringLiteral("Очистить данные режима");
inline const QString VoltageRatio = QStringLiteral("тр-р напр.");
inline const QString CurrentRatio = QStringLiteral("тр-р тока");
inline const QString RatioPrompt = QStringLiteral("1");
inline const QString NumberError = QStringLiteral("Число введено с ошибкой");
inline const QString AskClearModeData = QStringLiteral("Очистить данные режима?");
inline const QString AskClearAllData = QStringLiteral("Очистить все данные?");
inline const QString AskQuit = QStringLiteral("Выйти из программы?");
inline const QString InputCurrent = QStringLiteral("вход I");
inline const QString InputVoltage = QStringLiteral("вход U");
inline const QString InputHigh = QStringLiteral("вход Uв");
inline const QString InputLow = QStringLiteral("вход Uн");
inline const QString OrderABC = QStringLiteral("A-B-C");
inline const QString OrderACB = QStringLiteral("A-C-B");
// Hertz and Ampere begin with a space so they can follow a number directly: "50" followed by Hertz
// gives "50 Гц".
inline const QString Hertz = QStringLiteral(" Гц");
inline const QString Ampere = QStringLiteral(" А");

} // namespace m712::text
