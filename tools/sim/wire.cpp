/*
 * Packet helpers shared by the simulated instruments. Requests are read for their packet number
 * and command letter. Values are written little-endian into arrays already sized for them, and
 * 16-bit values are read back the same way. Text is encoded to code page 1251, and identify and
 * status replies are built on top of these writers.
 */
#include "wire.h"

#include <bit>

namespace sim {

// Any request shorter than two bytes gives 0, which matches no command constant.
char CommandOf(const QByteArray& request)
{
    return request.size() >= 2 ? request[1] : char(0);
}

// An empty request is treated as packet 0.
std::uint8_t PacketIdOf(const QByteArray& request)
{
    return request.isEmpty() ? 0 : static_cast<std::uint8_t>(request[0]);
}

// Low byte first: 0x1234 becomes bytes 34 12.
void PutU16(QByteArray& bytes, qsizetype offset, std::uint16_t value)
{
    Q_ASSERT(offset + 2 <= bytes.size());
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char(value >> 8);
}

void PutU32(QByteArray& bytes, qsizetype offset, std::uint32_t value)
{
    Q_ASSERT(offset + 4 <= bytes.size());
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

// Stores the float's IEEE bit pattern little-endian, so 1.0f (0x3F800000) becomes 00 00 80 3F.
void PutF32(QByteArray& bytes, qsizetype offset, float value)
{
    static_assert(sizeof(float) == 4);
    PutU32(bytes, offset, std::bit_cast<std::uint32_t>(value));
}

std::int16_t ReadI16(const QByteArray& bytes, qsizetype offset)
{
    Q_ASSERT(offset + 2 <= bytes.size());
    // Each byte is made unsigned first, so a signed char cannot sign-extend into the high bits;
    // bytes FF FF still read as -1.
    const auto low = static_cast<std::uint8_t>(bytes[offset]);
    const auto high = static_cast<std::uint8_t>(bytes[offset + 1]);
    return static_cast<std::int16_t>(std::uint16_t(low | (high << 8)));
}

QByteArray EncodeCp1251(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            bytes.append(char(u));
        else if (u >= 0x0410 && u <= 0x044F) // А..я
            bytes.append(char(0xC0 + (u - 0x0410)));
        else if (u == 0x0401) // Ё
            bytes.append(char(0xA8));
        else if (u == 0x0451) // ё
            bytes.append(char(0xB8));
        else
            bytes.append('?');
    }
    return bytes;
}

namespace {
void AppendCounted(QByteArray& reply, const QString& text)
{
    // Truncating to 255 bytes keeps the length within its single prefix byte.
    const QByteArray bytes = EncodeCp1251(text).left(255);
    reply.append(char(bytes.size()));
    reply.append(bytes);
}
} // namespace

QByteArray IdentifyReply(std::uint8_t packetId, const QString& name, const QString& version,
                         std::uint32_t serial)
{
    QByteArray reply(1, char(packetId));
    AppendCounted(reply, name);
    AppendCounted(reply, version);
    // The reply must grow before PutU32, which writes only inside the existing size.
    const qsizetype at = reply.size();
    reply.resize(at + 4);
    PutU32(reply, at, serial);
    return reply;
}

QByteArray ShortReply(std::uint8_t packetId, std::uint8_t status)
{
    QByteArray reply(2, 0);
    reply[0] = char(packetId);
    reply[1] = char(status);
    return reply;
}

} // namespace sim
