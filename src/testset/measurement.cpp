/*
 * Decodes the 74 received bytes of a poll reply into a TMeasurementBlock at fixed offsets through
 * the iolink readers. Bytes 8 to 23 are read twice: once as the phase-voltage and form-factor
 * triples, and once as the four single winding values of mode code 1. One decode therefore serves
 * every mode, and the fold for the running mode picks the fields it needs.
 */
#include "measurement.h"

#include "link/bytes.h"

namespace testset {
namespace {

using iolink::ReadF32;

TTriple TripleAt(std::span<const std::uint8_t> b, std::size_t at)
{
    // Three consecutive 4-byte floats: a triple at offset 8 reads offsets 8, 12 and 16.
    return {ReadF32(b, at), ReadF32(b, at + 4), ReadF32(b, at + 8)};
}

} // namespace

// Floats are taken as their 32 bits, so NaN payloads reach the records unchanged.
TMeasurementBlock DecodeMeasurement(std::span<const std::uint8_t, TMeasurementBlock::Size> bytes)
{
    TMeasurementBlock block;
    block.Status = iolink::ReadU32(bytes, 0);
    block.Frequency = ReadF32(bytes, 4);
    block.PhaseVoltage = TripleAt(bytes, 8);
    block.FormFactor = TripleAt(bytes, 20);
    block.LineVoltage = TripleAt(bytes, 32);
    block.Current = TripleAt(bytes, 44);
    block.Power = TripleAt(bytes, 56);
    block.Angle = {iolink::ReadU16(bytes, 68), iolink::ReadU16(bytes, 70), iolink::ReadU16(bytes, 72)};
    // These reads overlap PhaseVoltage (8 to 19) and the first FormFactor element (20), as the
    // header's offset notes show.
    block.WindingVoltage = ReadF32(bytes, 8);
    block.WindingFormFactor = ReadF32(bytes, 12);
    block.WindingCurrent = ReadF32(bytes, 16);
    block.WindingPower = ReadF32(bytes, 20);
    return block;
}

} // namespace testset
