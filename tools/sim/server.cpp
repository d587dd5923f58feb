/*
 * Serves the simulator over UDP. Each received datagram is logged, checked against the blackout
 * window and handed to the device. The device's reply then passes through the delivery faults
 * before it is written back to the sender. FFaults is a private copy whose Drop count and Late
 * letters are used up as replies go out. FPollReplies counts poll replies and drives both
 * LoseAfterPolls and the start of the blackout.
 */
#include "server.h"

#include "wire.h"

#include <QDateTime>
#include <QNetworkDatagram>
#include <QTimer>

#include <cstdio>

namespace sim {

namespace {

// Past the client's 375 ms reply window, so the client has already sent its next attempt.
constexpr int LateReplyMs = 450;

// Tests read these lines while the simulator runs, so each goes out at once.
void PrintLine(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

QByteArray WithWrongLength(QByteArray reply)
{
    if (reply.size() > 2)
        reply.chop(1);
    else
        reply.append('\0');
    return reply;
}

TSimServer::TSimServer(std::unique_ptr<TDevice> device, const TSimOptions& options, QObject* parent)
    : QObject(parent), FSocket(this), FDevice(std::move(device)), FFaults(options.Faults),
      FQuiet(options.Quiet), FTimestamps(options.Timestamps)
{
    connect(&FSocket, &QUdpSocket::readyRead, this, &TSimServer::ReadPending);
}

bool TSimServer::Listen(const QHostAddress& address, quint16 port, QString& error)
{
    if (!FSocket.bind(address, port)) {
        error = FSocket.errorString();
        return false;
    }
    PrintLine("LISTENING " + FSocket.localAddress().toString().toLatin1() + ' ' +
              QByteArray::number(FSocket.localPort()));
    return true;
}

void TSimServer::ReadPending()
{
    while (FSocket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = FSocket.receiveDatagram();
        if (!datagram.isValid())
            break;
        const QByteArray request = datagram.data();
        const QByteArray hex = request.toHex();
        // While the link is down the request never reaches the device, so it changes no device
        // state.
        if (LinkDown()) {
            Log("LOST " + QByteArray::number(datagram.senderPort()) + (hex.isEmpty() ? "" : " " + hex));
            continue;
        }
        Log("RX " + QByteArray::number(datagram.senderPort()) + (hex.isEmpty() ? "" : " " + hex));
        Respond(request, datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}

void TSimServer::Respond(const QByteArray& request, const QHostAddress& sender, quint16 senderPort)
{
    // These faults return before Answer runs, so unlike the faults below they also leave the
    // device untouched.
    if (FFaults.Silent || (FFaults.LoseAfterPolls && FPollReplies >= *FFaults.LoseAfterPolls))
        return;
    // The instrument acts on the request even when its reply then goes astray.
    std::optional<QByteArray> reply = FDevice->Answer(request);
    if (!reply)
        return;
    const char command = CommandOf(request);
    if (FFaults.BadLength.contains(command))
        reply = WithWrongLength(*reply);
    // Drop counts only requests the device answered. With Drop 2, the first two answered requests
    // get no reply, though the device has acted on both.
    if (FFaults.Drop > 0) {
        --FFaults.Drop;
        return;
    }
    // A poll reply is counted before the late fault is applied, so a reply that goes out after
    // LateReplyMs already counts toward LoseAfterPolls and the blackout.
    if (command == PollCommand)
        ++FPollReplies;
    if (command == StartCommand && FFaults.DropStartAcks)
        return;
    // The lambda keeps its own copy of the reply, since the local is gone when the timer fires;
    // with this as context, Qt drops the call if the server is destroyed first.
    if (TakeLate(command)) {
        QTimer::singleShot(LateReplyMs, this,
                           [this, r = *reply, sender, senderPort] { Deliver(r, sender, senderPort); });
        return;
    }
    Deliver(*reply, sender, senderPort);
}

bool TSimServer::LinkDown()
{
    if (!FFaults.Blackout)
        return false;
    // FBlackout is started once and never reset, so there is at most one blackout. It begins at
    // the first request seen after AfterPolls poll replies.
    if (!FBlackout.isValid()) {
        if (FPollReplies < FFaults.Blackout->AfterPolls)
            return false;
        FBlackout.start();
        Log("LINK DOWN " + QByteArray::number(FFaults.Blackout->Ms) + " ms");
    }
    return FBlackout.elapsed() < FFaults.Blackout->Ms;
}

bool TSimServer::TakeLate(char command)
{
    // Each letter is one late reply: "PP" delays the first two poll replies.
    const qsizetype at = FFaults.Late.indexOf(command);
    if (at < 0)
        return false;
    FFaults.Late.remove(at, 1);
    return true;
}

void TSimServer::Deliver(const QByteArray& reply, const QHostAddress& to, quint16 port)
{
    if (FFaults.Stale) {
        QByteArray stale = reply;
        // The copy's packet number is one lower, wrapping 0 to 255. It is sent first, ahead of the
        // real reply.
        stale[0] = char(std::uint8_t(reply[0]) - 1);
        Send(stale, to, port);
    }
    Send(reply, to, port);
}

void TSimServer::Send(const QByteArray& reply, const QHostAddress& to, quint16 port)
{
    FSocket.writeDatagram(reply, to, port);
    Log("TX " + reply.toHex());
}

void TSimServer::Log(const QByteArray& line)
{
    if (FQuiet)
        return;
    // Milliseconds since the epoch, comparable with the times a test driver notes for its key presses.
    PrintLine(FTimestamps ? line + " @" + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) : line);
}

} // namespace sim
