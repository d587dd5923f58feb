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

// Has the simulator compare an export with the true values of the transformer `arguments` name, and
// prints its verdict per value; true when all of it matched.
bool CheckExport(const QString& path, const QStringList& arguments, const QString& file);

} // namespace shots
