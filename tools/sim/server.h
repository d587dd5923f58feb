#pragma once

// The socket side of the simulator: answers each request datagram to its sender, applies the delivery
// faults and prints one line per event on stdout.
#include "device.h"
#include "options.h"

#include <QElapsedTimer>
#include <QObject>
#include <QUdpSocket>

#include <memory>

namespace sim {

class TSimServer : public QObject
{
    Q_OBJECT

public:
    TSimServer(std::unique_ptr<TDevice> device, const TSimOptions& options, QObject* parent = nullptr);

    // Binds the socket and prints "LISTENING <address> <port>"; on failure error says why.
    bool Listen(const QHostAddress& address, quint16 port, QString& error);

private:
    void ReadPending();
    void Respond(const QByteArray& request, const QHostAddress& sender, quint16 senderPort);
    bool TakeLate(char command);
    // The link is down (--blackout): nothing is heard or answered.
    bool LinkDown();
    void Deliver(const QByteArray& reply, const QHostAddress& to, quint16 port);
    void Send(const QByteArray& reply, const QHostAddress& to, quint16 port);
    void Log(const QByteArray& line);

    QUdpSocket FSocket;
    std::unique_ptr<TDevice> FDevice;
    TFaults FFaults;
    bool FQuiet;
    bool FTimestamps;
    int FPollReplies = 0;
    QElapsedTimer FBlackout; // started when the link went down
};

// The reply made one byte short; a two-byte reply gains a byte instead, since one byte would carry no
// answer at all.
QByteArray WithWrongLength(QByteArray reply);

} // namespace sim
