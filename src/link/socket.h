#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace iolink {

// Who sent a datagram: dotted IPv4 address and port.
struct TSender
{
    QString Address;
    quint16 Port = 0;
};

// The narrow datagram interface the exchange needs. Used from one thread only, without an event loop.
class IDatagramSocket
{
public:
    virtual ~IDatagramSocket() = default;

    // Binds the local port on every IPv4 interface.
    virtual bool Bind(quint16 localPort) = 0;
    virtual bool Send(std::span<const std::uint8_t> data, const QString& host, quint16 port) = 0;
    // Waits up to timeoutMs for one datagram. Returns its size (0 when nothing arrived) and its
    // sender, or -1 when the socket layer failed.
    virtual int Receive(std::span<std::uint8_t> buffer, int timeoutMs, TSender& sender) = 0;
};

using TSocketFactory = std::function<std::unique_ptr<IDatagramSocket>()>;

// The production socket: QUdpSocket bound to AnyIPv4 so senders read as "a.b.c.d", not "::ffff:a.b.c.d".
std::unique_ptr<IDatagramSocket> CreateUdpSocket();

} // namespace iolink
