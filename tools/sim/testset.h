#pragma once

// The transformer test set: identify, configure, start, stop and poll with a level setpoint.
#include "device.h"
#include "measurement.h"

#include <QElapsedTimer>

namespace sim {

class TTestSet : public TCommandDevice
{
public:
    explicit TTestSet(const TFaults& faults);

protected:
    TIdentity Identity() const override;
    qsizetype RequestSize(char command) const override;
    QByteArray Configure(std::uint8_t id, const QByteArray& request) override;
    QByteArray Start(std::uint8_t id) override;
    QByteArray Stop(std::uint8_t id) override;
    QByteArray Poll(std::uint8_t id, const QByteArray& request) override;
    void Spoil(char command, QByteArray& reply) const override;

private:
    TTestConfig FConfig{ThreePhaseMode, 0, 0, 0};
    bool FRunning = false;
    int FLevel = 0;           // 0..FullLevel
    QElapsedTimer FStopAsked; // since the first stop of the current run
};

// The source level after one poll: a ramp toward the target. A target of -1 (0xFFFF) asks for no
// level; the source then heads for full output on its own.
int NextLevel(int level, std::int16_t target);

} // namespace sim
