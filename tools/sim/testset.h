#pragma once

// The transformer test set: identify, configure, start, stop and poll with a level setpoint.
#include "device.h"
#include "measurement.h"

#include <QElapsedTimer>

#include <memory>

namespace sim {

class TTestSet : public TCommandDevice
{
public:
    TTestSet(const TFaults& faults, std::unique_ptr<TReadings> readings);

protected:
    TIdentity Identity() const override;
    qsizetype RequestSize(char command) const override;
    QByteArray Configure(std::uint8_t id, const QByteArray& request) override;
    QByteArray Start(std::uint8_t id) override;
    QByteArray Stop(std::uint8_t id) override;
    QByteArray Poll(std::uint8_t id, const QByteArray& request) override;
    void Spoil(char command, QByteArray& reply) const override;

private:
    std::unique_ptr<TReadings> FReadings;
    TTestConfig FConfig{ThreePhaseMode, 0, 0, 0};
    bool FConfigured = false; // since the last start: the next start begins a new run
    bool FRunning = false;
    int FLevel = 0;           // 0..FullLevel
    QElapsedTimer FStopAsked; // since the first stop of the current run
};

} // namespace sim
