#include "exchange.h"

namespace iolink {

TDatagramLink::TDatagramLink(TEndpoint endpoint, std::unique_ptr<IDatagramSocket> socket, IClock& clock)
    : InBuf(BufferSize), FEndpoint(std::move(endpoint)), FSocket(std::move(socket)), FClock(clock)
{
}

void TDatagramLink::Open() { FBound = FSocket && FSocket->Bind(FEndpoint.LocalPort); }

void TDatagramLink::DrainInput()
{
    TSender sender;
    while (FSocket->Receive(InBuf, 0, sender) > 0) {
    }
}

bool TDatagramLink::Fail(bool net)
{
    NetError = net;
    IOError = true;
    return false;
}

bool TDatagramLink::Exchange()
{
    NetError = false;
    IOError = false;
    if (!FBound || OutBuf.empty())
        return Fail(true);
    DrainInput();
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        OutBuf[0] = ++PacketID;
        if (!FSocket->Send(OutBuf, FEndpoint.InstrumentAddress, FEndpoint.InstrumentPort))
            return Fail(true);
        const auto sent = FClock.Tick();
        do {
            TSender sender;
            InSize = FSocket->Receive(InBuf, ReceiveTimeoutMs, sender);
            if (InSize < 0) {
                InSize = 0;
                return Fail(true);
            }
            // Late replies to earlier attempts, strangers and empty datagrams do not end the wait.
            // The instrument answers from its own port only: another port of its address is a stranger.
            if (InSize > 0 && InBuf[0] == PacketID && sender.Address == FEndpoint.InstrumentAddress &&
                sender.Port == FEndpoint.InstrumentPort)
                return true;
        } while (Elapsed(sent, FClock.Tick()) < ReplyWindowMs);
    }
    InSize = 0;
    return Fail(false);
}

} // namespace iolink
