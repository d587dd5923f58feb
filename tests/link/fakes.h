#pragma once

#include "link/clock.h"
#include "link/socket.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <functional>
#include <vector>

namespace testing {

// Virtual time: sleeping advances it, so seconds of retries take no real time.
class TVirtualClock final : public iolink::IClock
{
public:
    std::uint32_t Tick() override { return Now; }
    void Sleep(std::uint32_t ms) override { Now += ms; }
    std::uint32_t Now = 0;
};

// A scripted socket on the virtual clock. Replies are queued with an arrival time; a receive that
// waits advances the clock to the arrival or by its whole time-out.
class TFakeSocket final : public iolink::IDatagramSocket
{
public:
    struct TDatagram
    {
        std::uint32_t At;
        QByteArray Bytes;
        iolink::TSender Sender;
    };
    struct TSent
    {
        std::uint32_t At;
        QByteArray Bytes;
    };
    // Called for every request sent; may Queue() replies.
    std::function<void(const QByteArray& request)> Responder;

    explicit TFakeSocket(TVirtualClock& clock) : FClock(clock) {}

    void Queue(QByteArray bytes, std::uint32_t delayMs = 0, QString sender = QStringLiteral("192.168.11.1"),
               quint16 port = 9700)
    {
        FIncoming.push_back({FClock.Now + delayMs, std::move(bytes), {std::move(sender), port}});
    }

    bool Bind(quint16) override { return BindOk; }

    bool Send(std::span<const std::uint8_t> data, const QString&, quint16) override
    {
        if (SendFails)
            return false;
        Sent.push_back({FClock.Now, QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()))});
        if (Responder)
            Responder(Sent.back().Bytes);
        return true;
    }

    int Receive(std::span<std::uint8_t> buffer, int timeoutMs, iolink::TSender& sender) override
    {
        if (ReceiveFails)
            return -1;
        auto next = FIncoming.begin();
        for (auto it = FIncoming.begin(); it != FIncoming.end(); ++it)
            if (it->At < next->At)
                next = it;
        if (next == FIncoming.end() || next->At > FClock.Now + std::uint32_t(timeoutMs)) {
            FClock.Now += std::uint32_t(timeoutMs);
            return 0;
        }
        FClock.Now = std::max(FClock.Now, next->At);
        const auto size = std::min<std::size_t>(buffer.size(), std::size_t(next->Bytes.size()));
        std::copy_n(next->Bytes.begin(), size, buffer.begin());
        sender = next->Sender;
        FIncoming.erase(next);
        return int(size);
    }

    bool BindOk = true;
    bool SendFails = false;
    bool ReceiveFails = false;
    std::vector<TSent> Sent;

private:
    TVirtualClock& FClock;
    std::deque<TDatagram> FIncoming;
};

inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

} // namespace testing
