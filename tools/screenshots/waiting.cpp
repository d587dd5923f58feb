/*
 * WaitSettled samples the shown texts every quarter second, waiting between samples through
 * WaitFor so the Qt event loop keeps running. ShownNumbers turns each sample into values, each
 * with the unit of its last digit. Still then compares, for every number, the means of the last
 * two ten-sample windows. The history lasts for one call, so a change in how many numbers are
 * shown holds the check off until twenty samples of one count follow.
 */
#include "waiting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <cmath>

namespace shots {

namespace {

constexpr int SampleMs = 250;
constexpr int WindowSamples = 10; // 2.5 s: longer than the programs' refresh, short against a drift

// Mean of the number at index over count samples starting at from; the caller has checked that
// each of these samples has that index.
double Mean(const QList<QList<TShownNumber>>& samples, qsizetype from, qsizetype count, qsizetype index)
{
    double sum = 0;
    for (qsizetype s = from; s < from + count; ++s)
        sum += samples[s][index].Value;
    return sum / double(count);
}

// Needs twenty samples, the last ten being the window now and the ten before it the window then;
// fewer samples, or a different count anywhere in those twenty, report moving.
bool Still(const QList<QList<TShownNumber>>& samples, double tolerance)
{
    if (samples.size() < 2 * WindowSamples)
        return false;
    const qsizetype last = samples.size() - WindowSamples;
    const qsizetype before = last - WindowSamples;
    const qsizetype count = samples.back().size();
    for (qsizetype s = before; s < samples.size(); ++s)
        if (samples[s].size() != count)
            return false;
    for (qsizetype i = 0; i < count; ++i) {
        const double now = Mean(samples, last, WindowSamples, i);
        const double then = Mean(samples, before, WindowSamples, i);
        // The allowed gap is the larger of the tolerance share of the mean now and one unit of the
        // newest last digit; e.g. tolerance 0.001, mean 230.4 shown to one decimal: max(0.2304,
        // 0.1) = 0.2304.
        const double allowed = std::max(tolerance * std::fabs(now), samples.back()[i].Unit);
        if (std::fabs(now - then) > allowed)
            return false;
    }
    return true;
}

} // namespace

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // done is checked before the deadline, so a condition already true returns true even with a
    // zero time-out.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

QList<TShownNumber> ShownNumbers(const QStringList& texts)
{
    QList<TShownNumber> numbers;
    for (QString text : texts) {
        // A decimal comma becomes a point so both styles parse; the unit is ten to the minus count
        // of characters after the point, so "12,35" gives 12.35 with unit 0.01 and "400" unit 1.
        text = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok)
            continue;
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        const qsizetype decimals = point < 0 ? 0 : text.size() - point - 1;
        numbers << TShownNumber{value, std::pow(10.0, -double(decimals))};
    }
    return numbers;
}

bool WaitSettled(const std::function<QStringList()>& sample, double tolerance, int timeoutMs)
{
    QList<QList<TShownNumber>> samples;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        samples << ShownNumbers(sample());
        // A sample with no numbers never counts as settled, though it stays in the history.
        if (!samples.back().isEmpty() && Still(samples, tolerance))
            return true;
        QDeadlineTimer next(SampleMs);
        // Waits out the sampling interval with events processed; the extra second only bounds the
        // wait itself.
        WaitFor([&next] { return next.hasExpired(); }, SampleMs + 1000);
    }
    return false;
}

} // namespace shots
