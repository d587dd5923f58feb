#pragma once

// The programs' judgements in the simulator's truth form, "judge <item> <arguments...> pass|fail", so
// that the two can be compared line by line. Items that are not judged give no line; the trend of a
// tap is one verdict over all its connections, as the simulator gives it.
#include "testobject/judgement.h"

#include <QRegularExpression>
#include <QStringList>

#include <map>

namespace testing {

inline QString VerdictWord(testobject::TVerdict verdict)
{
    return verdict == testobject::TVerdict::Pass ? QStringLiteral("pass") : QStringLiteral("fail");
}

// "ВН отв. 3, AB/BC/CA" -> "3 pairs"; "НН, AN/BN/CN" -> "0 phases".
inline QString ImbalanceKey(const QString& item)
{
    static const QRegularExpression tap(QStringLiteral("отв\\. (\\d+)"));
    const auto match = tap.match(item);
    const QString row = match.hasMatch() ? match.captured(1) : QStringLiteral("0");
    return row + (item.contains(QStringLiteral("AB/")) ? QStringLiteral(" pairs") : QStringLiteral(" phases"));
}

// "Отв. 3, AB" -> "3 AB"; "Отв. 3" -> "3".
inline QString TapKey(const QString& item)
{
    return QString(item).remove(QStringLiteral("Отв. ")).remove(QLatin1Char(','));
}

inline QStringList JudgementLines(const testobject::TJudgementSheet& sheet)
{
    using testobject::TVerdict;
    QStringList lines;
    std::map<int, TVerdict> trend;
    for (const testobject::TJudgedTest& test : sheet)
        for (const testobject::TJudgement& j : test.Items) {
            if (j.Verdict == TVerdict::NotJudged)
                continue;
            QString key;
            if (test.Title == QStringLiteral("Коэффициент трансформации"))
                key = QStringLiteral("ratio ") + TapKey(j.Item);
            else if (test.Title == QStringLiteral("Группа соединения"))
                key = QStringLiteral("group ") + TapKey(j.Item);
            else if (test.Title == QStringLiteral("Холостой ход"))
                key = j.Quantity.startsWith(QStringLiteral("P0")) ? QStringLiteral("no-load-loss")
                                                                  : QStringLiteral("no-load-current");
            else if (test.Title == QStringLiteral("Короткое замыкание"))
                key = j.Quantity.startsWith(QStringLiteral("Pк")) ? QStringLiteral("load-loss")
                                                                  : QStringLiteral("impedance");
            else if (test.Title == QStringLiteral("Сопротивление обмоток"))
                key = QStringLiteral("imbalance ") + ImbalanceKey(j.Item);
            else if (test.Title == QStringLiteral("Сопротивление ВН по отводам")) {
                TVerdict& v = trend[TapKey(j.Item).section(QLatin1Char(' '), 0, 0).toInt()];
                v = v == TVerdict::Fail || j.Verdict == TVerdict::Fail ? TVerdict::Fail : TVerdict::Pass;
                continue;
            } else
                continue; // the low-voltage no-load test has no line of its own in the truth
            lines << QStringLiteral("judge %1 %2").arg(key, VerdictWord(j.Verdict));
        }
    for (const auto& [tap, verdict] : trend)
        lines << QStringLiteral("judge trend %1 %2").arg(tap).arg(VerdictWord(verdict));
    return lines;
}

} // namespace testing
