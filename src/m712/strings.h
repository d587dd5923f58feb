#pragma once

#include <QString>
#include <QStringList>

// The window's constant texts: list items and grid titles. In them A, B, C, I, P, U and Y are
// Latin letters, Δ is the Greek capital delta, the rest is Cyrillic.
namespace m712 {

// The mode index everywhere in the program is the position in this list.
const QStringList& ModeNames();
const QStringList& SourceNames();
const QStringList& SchemeNames();
const QStringList& WindingNames();
const QStringList& PairColumnTitles();
const QStringList& PhaseColumnTitles();

// Captions of the grids' column 0, from row 1 down.
const QStringList& LowVoltageCaptions();
const QStringList& ThreePhaseCaptions();
const QStringList& RatioCaptions();

// "Отвод 1" … "Отвод 10".
QString TapName(int tap);

namespace text {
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
inline const QString Hertz = QStringLiteral(" Гц");
inline const QString Ampere = QStringLiteral(" А");
} // namespace text

} // namespace m712
