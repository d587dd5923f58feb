#pragma once

#include "options.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace sim {

// One instrument behind the socket: answers request datagrams and keeps its state between them. How
// replies are delivered (withheld, delayed, duplicated, cut short) is the server's business.
class TDevice
{
public:
    virtual ~TDevice() = default;

    // The reply to a request, or nothing for a request that is unknown or too short.
    virtual std::optional<QByteArray> Answer(const QByteArray& request) = 0;
};

// An instrument of the five commands (I, L, R, Q, D). Answer refuses a request too short for its
// command, hands the rest to the command's own reply and lets the device spoil it (--bad-content).
class TCommandDevice : public TDevice
{
public:
    explicit TCommandDevice(const TFaults& faults) : FFaults(faults) {}

    std::optional<QByteArray> Answer(const QByteArray& request) final;

protected:
    struct TIdentity
    {
        QString Name;
        QString Version;
        std::uint32_t Serial;
    };

    virtual TIdentity Identity() const = 0;
    // Whole request length a command needs, its arguments included.
    virtual qsizetype RequestSize(char command) const = 0;
    virtual QByteArray Configure(std::uint8_t id, const QByteArray& request) = 0;
    virtual QByteArray Start(std::uint8_t id) = 0;
    virtual QByteArray Stop(std::uint8_t id) = 0;
    virtual QByteArray Poll(std::uint8_t id, const QByteArray& request) = 0;
    virtual void Spoil(char command, QByteArray& reply) const = 0;

    TFaults FFaults;
};

// The instrument named on the command line (--device), wired to the transformer of --transformer or
// reading the steady picture; null for an unknown kind.
std::unique_ptr<TDevice> CreateDevice(const TSimOptions& options);

} // namespace sim
