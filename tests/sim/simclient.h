#pragma once

// A client of the simulator on loopback, and short readings of its replies.
#include "support/simprocess.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

#include <cstring>

namespace testing {

// A client socket that numbers its requests like the programs do and collects what comes back.
class TClient
{
public:
    explicit TClient(quint16 simPort) : FSimPort(simPort) { FSocket.bind(QHostAddress::LocalHost, 0); }

    quint8 Send(QByteArray request)
    {
        request.prepend(char(++FPacketId));
        FSocket.writeDatagram(request, QHostAddress::LocalHost, FSimPort);
        return FPacketId;
    }

    void SendRaw(const QByteArray& bytes) { FSocket.writeDatagram(bytes, QHostAddress::LocalHost, FSimPort); }

    // Waits for count replies, then a little longer for any the test did not expect. Waits with the event
    // loop running, so that the simulator's output is read and its pipe never fills.
    QList<QByteArray> Receive(int count, int graceMs = 150)
    {
        QList<QByteArray> replies;
        QDeadlineTimer deadline(count > 0 ? 3000 : graceMs);
        while (!deadline.hasExpired()) {
            while (FSocket.hasPendingDatagrams())
                replies << FSocket.receiveDatagram().data();
            if (count > 0 && replies.size() >= count) {
                count = 0;
                deadline.setRemainingTime(graceMs);
            }
            QTest::qWait(5);
        }
        return replies;
    }

private:
    QUdpSocket FSocket;
    quint16 FSimPort;
    quint8 FPacketId = 0;
};

inline quint8 ByteAt(const QByteArray& bytes, int index)
{
    return index < bytes.size() ? quint8(bytes.at(index)) : 0;
}

// "id/<length>/<byte 1>" for a reply to the given request number, "prev/..." for one carrying the number
// before it.
inline QString Summary(const QByteArray& reply, quint8 id)
{
    const quint8 echo = ByteAt(reply, 0);
    const QString who = echo == id ? "id" : echo == quint8(id - 1) ? "prev" : QString::number(echo);
    return QStringLiteral("%1/%2/%3").arg(who).arg(reply.size()).arg(ByteAt(reply, 1));
}

inline float FloatAt(const QByteArray& bytes, int offset)
{
    const quint32 bits = qFromLittleEndian<quint32>(bytes.constData() + offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace testing
