/*
 * Implements the datagram interface over a QUdpSocket used in blocking style, without an event
 * loop. Bind takes the port exclusively on every IPv4 interface. Receive reads a pending datagram
 * at once, otherwise waits up to the timeout. It tells a quiet link (0) from a socket that left
 * the bound state (-1).
 */
#include "socket.h"

#include <QHostAddress>
#include <QUdpSocket>

namespace iolink {
namespace {

class TUdpSocket final : public IDatagramSocket
{
public:
    bool Bind(quint16 localPort) override
    {
        // No ShareAddress / ReuseAddressHint: a second program on the same port must fail to bind.
        return FSocket.bind(QHostAddress::AnyIPv4, localPort, QAbstractSocket::DontShareAddress);
    }

    bool Send(std::span<const std::uint8_t> data, const QString& host, quint16 port) override
    {
        const auto written = FSocket.writeDatagram(reinterpret_cast<const char*>(data.data()),
                                                   static_cast<qint64>(data.size()), QHostAddress(host), port);
        // A partial write counts as a failure.
        return written == static_cast<qint64>(data.size());
    }

    int Receive(std::span<std::uint8_t> buffer, int timeoutMs, TSender& sender) override
    {
        if (FSocket.state() != QAbstractSocket::BoundState)
            return -1;
        // A timeout of zero or less only checks for a pending datagram and does not wait.
        if (!FSocket.hasPendingDatagrams() && (timeoutMs <= 0 || !FSocket.waitForReadyRead(timeoutMs))) {
            // A socket error during the wait shows as the socket leaving the bound state.
            if (FSocket.state() != QAbstractSocket::BoundState)
                return -1;
            if (!FSocket.hasPendingDatagrams())
                return 0;
        }
        QHostAddress from;
        quint16 port = 0;
        // A datagram longer than the buffer is cut to its size, and the rest of it is lost.
        const auto size = FSocket.readDatagram(reinterpret_cast<char*>(buffer.data()),
                                               static_cast<qint64>(buffer.size()), &from, &port);
        if (size < 0)
            return FSocket.state() == QAbstractSocket::BoundState ? 0 : -1;
        sender = {from.toString(), port};
        return static_cast<int>(size);
    }

private:
    QUdpSocket FSocket;
};

} // namespace

std::unique_ptr<IDatagramSocket> CreateUdpSocket() { return std::make_unique<TUdpSocket>(); }

} // namespace iolink
