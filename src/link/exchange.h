#pragma once

#include "clock.h"
#include "endpoint.h"
#include "socket.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace iolink {

// One request/reply at a time with the instrument: numbered requests, 8 attempts of 375 ms each.
class TDatagramLink
{
public:
    static constexpr int BufferSize = 8192;
    static constexpr int ReceiveTimeoutMs = 50;
    static constexpr std::uint32_t ReplyWindowMs = 375;
    static constexpr int Attempts = 8;

    TDatagramLink(TEndpoint endpoint, std::unique_ptr<IDatagramSocket> socket, IClock& clock);

    // Binds the local port. A failure is not reported here: the first exchange then fails with NetError.
    void Open();

    // Sends OutBuf (byte 0 becomes the next PacketID) until a matching reply lands in InBuf.
    bool Exchange();
    void DrainInput();

    std::span<const std::uint8_t> Reply() const { return {InBuf.data(), static_cast<std::size_t>(InSize)}; }
    void SetRequest(std::initializer_list<std::uint8_t> bytes) { OutBuf.assign(bytes); }

    bool NetError = false;
    bool IOError = false;
    std::uint8_t PacketID = 0;
    std::vector<std::uint8_t> InBuf;
    std::vector<std::uint8_t> OutBuf;
    int InSize = 0;

private:
    bool Fail(bool net);

    TEndpoint FEndpoint;
    std::unique_ptr<IDatagramSocket> FSocket;
    IClock& FClock;
    bool FBound = false;
};

} // namespace iolink
