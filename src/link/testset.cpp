/*
 * Runs the transformer test set through one run over the link: configure with the four TestConfig
 * bytes, start, poll with the window's level setpoint, and stop. The parse helpers store reply
 * fields into TTestSetValues as far as each reply reaches. RunDevice returns with an error text at
 * the first failed step and checks for a stop request before the start and again before polling;
 * the poll loop runs until WaitPollPeriod ends it or a poll fails. StopProcedure retries the stop
 * for up to 10 s whether it was refused or unanswered.
 */
#include "testset.h"

#include "bytes.h"
#include "errortexts.h"

#include <algorithm>

namespace iolink {

namespace {
constexpr std::size_t ConfigureReplySize = 70;
constexpr std::size_t PollReplySize = 82;
constexpr std::uint32_t StopGiveUpMs = 10000;
constexpr std::uint32_t StopRetryMs = 200;
} // namespace

bool ParseConfigureReply(std::span<const std::uint8_t> reply, TTestSetValues& values)
{
    if (reply.size() < 2)
        return false;
    values.SetupError = reply[1] != 0;
    if (reply.size() < ConfigureReplySize)
        return false;
    // 70 = 2 + the 68 bytes of SetupBlock; extra bytes are ignored.
    std::copy_n(reply.begin() + 2, values.SetupBlock.size(), values.SetupBlock.begin());
    return true;
}

// Exactly two bytes with a second byte of 1; {x, 0} or a three-byte reply is a refusal.
bool IsAcknowledged(std::span<const std::uint8_t> reply) { return reply.size() == 2 && reply[1] == 1; }

bool ParsePollReply(std::span<const std::uint8_t> reply, TTestSetValues& values)
{
    // A reply without the data flag would otherwise leave a stale PollHasData to decide.
    if (reply.size() < 2)
        return false;
    values.PollHasData = reply[1] != 0;
    // A no-data reply is a success that leaves DeviceLevel, SupplyCurrent and Measurement at their
    // previous values.
    if (!values.PollHasData)
        return true;
    if (reply.size() >= 4)
        values.DeviceLevel = ReadU16(reply, 2);
    if (reply.size() >= 8)
        values.SupplyCurrent = ReadF32(reply, 4);
    if (reply.size() >= PollReplySize)
        std::copy_n(reply.begin() + 8, values.Measurement.size(), values.Measurement.begin());
    return reply.size() == PollReplySize;
}

std::array<std::uint8_t, 6> ConfigureRequest(const TTestSetValues& values)
{
    const auto& c = values.TestConfig;
    // A leading 0, the command letter, then the four configuration bytes in order.
    return {0, 'L', c[0], c[1], c[2], c[3]};
}

std::array<std::uint8_t, 4> PollRequest(qint16 targetLevel)
{
    // NoLevel (-1) becomes 0xFFFF. The low byte goes first: 16384 = 0x4000 is sent as 0x00, 0x40.
    const auto level = static_cast<std::uint16_t>(targetLevel);
    return {0, 'D', static_cast<std::uint8_t>(level & 0xFF), static_cast<std::uint8_t>(level >> 8)};
}

TTestSetThread::TTestSetThread(const TRunSetup& setup, TTestSetValues& values) : TIOThread(setup), FValues(values)
{
}

bool TTestSetThread::Configure()
{
    const auto request = ConfigureRequest(FValues);
    Link().OutBuf.assign(request.begin(), request.end());
    return Link().Exchange() && ParseConfigureReply(Link().Reply(), FValues);
}

bool TTestSetThread::StartDevice()
{
    Link().SetRequest({0, 'R'});
    return Link().Exchange() && IsAcknowledged(Link().Reply());
}

bool TTestSetThread::StopDevice()
{
    Link().SetRequest({0, 'Q'});
    return Link().Exchange() && IsAcknowledged(Link().Reply());
}

bool TTestSetThread::Poll()
{
    qint16 level;
    {
        // The window changes TargetLevel during the run, so it is copied under CommLock and only
        // the copy is used afterwards.
        QMutexLocker lock(&Values().CommLock);
        level = FValues.TargetLevel;
    }
    const auto request = PollRequest(level);
    Link().OutBuf.assign(request.begin(), request.end());
    return Link().Exchange() && ParsePollReply(Link().Reply(), FValues);
}

void TTestSetThread::RunDevice()
{
    if (!Configure()) {
        Values().ErrorText = ConnectError();
        return;
    }
    if (FValues.SetupError) {
        Values().ErrorText = SettingsError();
        return;
    }
    if (StopRequested())
        return;
    // The start is marked as sent before the request goes out, so it counts even when its reply is
    // lost.
    StartSent();
    if (!StartDevice()) {
        Values().ErrorText = CommandError();
        return;
    }
    if (StopRequested())
        return;
    CallOnDataStart();
    while (WaitPollPeriod()) {
        if (!Poll()) {
            Values().ErrorText = ConnectionLost();
            return;
        }
        CallOnData();
    }
}

void TTestSetThread::StopProcedure()
{
    const auto start = Clock().Tick();
    // Every failed stop sleeps 200 ms and tries again until 10 s have passed since the first try.
    while (!StopDevice()) {
        // Refused or unanswered alike: a silent link says nothing of whether the source is off, and
        // a link that comes back within the 10 s still gets the stop.
        if (Elapsed(start, Clock().Tick()) >= StopGiveUpMs) {
            StopFailed();
            return;
        }
        Clock().Sleep(StopRetryMs);
    }
}

} // namespace iolink
