/*
 * Drives the resistance meter through one run over the link: a setup request that carries the
 * measuring channel, a start, polling of the status reply, and a stop that repeats until the meter
 * reports itself stopped. The free parse functions fill the shared TMeterValues from each reply as
 * far as its length reaches, so a short reply still updates its leading fields while the call
 * reports failure. RunDevice takes configure, start and Measure in that order, and each step runs
 * only when the one before it succeeded. StopProcedure works on its own loop and judges the meter
 * only by its status replies.
 */
#include "meter.h"

#include "bytes.h"
#include "errortexts.h"

#include <algorithm>

namespace iolink {

namespace {
constexpr std::size_t SetupReplySize = 14;
constexpr std::size_t StartReplySize = 2;
constexpr std::size_t StatusReplySize = 15;
constexpr std::uint32_t StopRetryMs = 200;
// How long the stop procedure keeps asking a meter that no longer answers.
constexpr std::uint32_t StopSilenceMs = 10000;
} // namespace

QString MeterStopReason(std::uint8_t flags)
{
    // Overload is tested first, so flags 0x18, with both bits set, give the overload text.
    if (flags & MeterOverloadFlag)
        return OverloadError();
    if (flags & MeterVoltageInputFlag)
        return VoltageInputError();
    // Neither bit is set, for example flags 0x00 or 0x02.
    return MeterInterrupted();
}

bool ParseMeterSetupReply(std::span<const std::uint8_t> reply, TMeterValues& values)
{
    if (reply.size() < 2)
        return false;
    // The error byte is stored from any reply of two bytes or more, before the length check for
    // the block.
    values.SetupError = reply[1] != 0;
    if (reply.size() < SetupReplySize)
        return false;
    // Copies bytes 2 to 13 into the 12-byte SetupBlock, since 14 = 2 + 12; bytes past 14 in a
    // longer reply are ignored.
    std::copy_n(reply.begin() + 2, values.SetupBlock.size(), values.SetupBlock.begin());
    return true;
}

bool ParseMeterStartReply(std::span<const std::uint8_t> reply, TMeterValues& values)
{
    if (reply.size() < 2)
        return false;
    values.MeterState = reply[1];
    // The state is stored from any reply of two bytes or more, but only a reply of exactly two
    // bytes counts as an answer.
    return reply.size() == StartReplySize;
}

bool ParseStatusReply(std::span<const std::uint8_t> reply, TMeterValues& values)
{
    // Layout: byte 1 state, byte 2 flags, then three 32-bit floats at offsets 3, 7 and 11. A
    // 10-byte reply updates state, flags and current and returns false.
    const std::size_t size = reply.size();
    if (size >= 2)
        values.MeterState = reply[1];
    if (size >= 3)
        values.MeterFlags = reply[2];
    if (size >= 7)
        values.MeterCurrent = ReadF32(reply, 3);
    if (size >= 11)
        values.MeterVoltage = ReadF32(reply, 7);
    if (size >= StatusReplySize)
        values.MeterResistance = ReadF32(reply, 11);
    return size >= StatusReplySize;
}

std::array<std::uint8_t, 3> MeterSetupRequest(std::uint8_t channel)
{
    // A leading 0, the command letter, then the channel index.
    return {0, 'L', channel};
}

TMeterThread::TMeterThread(const TRunSetup& setup, TMeterValues& values) : TIOThread(setup), FValues(values)
{
}

bool TMeterThread::Configure()
{
    const auto request = MeterSetupRequest(FValues.MeasureChannel);
    Link().OutBuf.assign(request.begin(), request.end());
    // The reply is parsed only after a successful exchange.
    return Link().Exchange() && ParseMeterSetupReply(Link().Reply(), FValues);
}

bool TMeterThread::StartDevice()
{
    Link().SetRequest({0, 'R'});
    return Link().Exchange() && ParseMeterStartReply(Link().Reply(), FValues);
}

bool TMeterThread::Status(char command)
{
    Link().SetRequest({0, std::uint8_t(command)});
    return Link().Exchange() && ParseStatusReply(Link().Reply(), FValues);
}

void TMeterThread::RunDevice()
{
    QString& error = Values().ErrorText;
    // Each branch runs only when every test before it failed. StartSent is called in the last
    // branch's init statement, just before the start request goes out, so a stop asked for earlier
    // returns without sending a start.
    if (!Configure())
        error = ConnectionLost();
    else if (FValues.SetupError)
        error = SettingsError();
    else if (StopRequested())
        return;
    else if (StartSent(); !StartDevice())
        error = ConnectionLost();
    else if (FValues.MeterState == MeterStopped) {
        error = ConnectionLost(); // the meter refused to start: there is nothing to stop
        ConfirmedStopped();
    } else
        Measure();
}

void TMeterThread::Measure()
{
    CallOnDataStart();
    // The loop ends when WaitPollPeriod returns false, which is how a requested end leaves it
    // without an error text.
    while (WaitPollPeriod()) {
        if (!Status('D')) {
            Values().ErrorText = ConnectionLost();
            return;
        }
        // The stop is recorded before the window gets this last reply, and the loop ends only
        // after that refresh, so the final values are shown.
        if (FValues.MeterState == MeterStopped)
            ConfirmedStopped();
        CallOnData();
        if (FValues.MeterState == MeterStopped) {
            Values().ErrorText = MeterStopReason(FValues.MeterFlags);
            return;
        }
    }
}

void TMeterThread::StopProcedure()
{
    // The meter may still drive its test current into the winding: stop it however long it takes
    // while it answers, and keep asking a silent one for a while, since the link may come back.
    auto heard = Clock().Tick();
    // Every status reply resets the silence clock; only 10 s without any answer ends the loop. A
    // meter that keeps answering but never reaches state 5 keeps it running.
    for (;;) {
        if (Status('Q')) {
            if (FValues.MeterState == MeterStopped)
                return;
            heard = Clock().Tick();
            try {
                CallOnData(true);
            } catch (const TCallbackFailed&) {
                // A window that failed to show one reply must not keep the meter running.
            }
        } else if (Elapsed(heard, Clock().Tick()) >= StopSilenceMs) {
            StopFailed();
            return;
        }
        // 200 ms between tries, so a silent meter is asked at most about 50 times before
        // StopFailed.
        Clock().Sleep(StopRetryMs);
    }
}

} // namespace iolink
