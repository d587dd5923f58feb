#pragma once

// What the start-up benchmarks share: probes launched with their spawn time, under the offscreen
// platform and with settings in a folder of their own.
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace benchcommon {

// The number of launches asked for on the command line, or `fallback`.
inline int Launches(int argc, char** argv, int fallback)
{
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback;
}

inline QProcessEnvironment ProbeEnvironment(const QTemporaryDir& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    return environment;
}

// What the probe prints: milliseconds from its spawn to its first painted window; -1 when it
// did not finish.
inline double LaunchProbe(const QString& program, const QStringList& arguments,
                          const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    const long long spawn = std::chrono::steady_clock::now().time_since_epoch().count();
    process.start(program, arguments + QStringList{QString::number(spawn)});
    if (!process.waitForFinished(30000))
        return -1;
    return process.readAllStandardOutput().trimmed().toDouble();
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace benchcommon
