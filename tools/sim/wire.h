#pragma once

// Framing and encoding shared by every simulated instrument: byte 0 of a request and of its reply is
// the packet number, byte 1 of a request the command letter; values are little-endian.
#include <QByteArray>
#include <QString>

#include <cstdint>

namespace sim {

constexpr char IdentifyCommand = 'I';
constexpr char ConfigureCommand = 'L';
constexpr char StartCommand = 'R';
constexpr char StopCommand = 'Q';
constexpr char PollCommand = 'D';

// The command letter of a request, 0 when the request is too short to carry one.
char CommandOf(const QByteArray& request);
std::uint8_t PacketIdOf(const QByteArray& request);

// Writers at a fixed offset; the array must already be long enough.
void PutU16(QByteArray& bytes, qsizetype offset, std::uint16_t value);
void PutU32(QByteArray& bytes, qsizetype offset, std::uint32_t value);
void PutF32(QByteArray& bytes, qsizetype offset, float value);
std::int16_t ReadI16(const QByteArray& bytes, qsizetype offset);

// Code page 1251 covers what an instrument name needs: ASCII and the Russian letters; anything else
// becomes '?'.
QByteArray EncodeCp1251(const QString& text);

// Identification reply: length-prefixed name and version (at most 255 bytes each), then the serial
// number.
QByteArray IdentifyReply(std::uint8_t packetId, const QString& name, const QString& version,
                         std::uint32_t serial);

// A reply of just the packet number and one status byte.
QByteArray ShortReply(std::uint8_t packetId, std::uint8_t status);

} // namespace sim
