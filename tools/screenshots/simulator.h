#pragma once

// The simulator as a child process on a free loopback port, stopped when this object goes.
#include <QProcess>

namespace shots {

class TSimulator
{
public:
    TSimulator() = default;
    TSimulator(const TSimulator&) = delete;
    TSimulator& operator=(const TSimulator&) = delete;
    ~TSimulator();

    // Starts `path` with `arguments` after the loopback ones; returns the port it listens on, or 0.
    quint16 Start(const QString& path, const QStringList& arguments);

private:
    QProcess FProcess;
};

} // namespace shots
