#pragma once

#include <QByteArray>

namespace testing {

// The bytes of an ASCII text as UTF-16 little-endian, spelt out byte by byte, with or without the
// byte-order mark FF FE.
inline QByteArray Utf16Le(const QByteArray& ascii, bool bom = true)
{
    QByteArray bytes;
    if (bom)
        bytes.append(char(0xFF)).append(char(0xFE));
    for (char c : ascii)
        bytes.append(c).append('\0');
    return bytes;
}

// The bytes of a string literal, NULs inside it included, the terminating one not.
template <qsizetype N> QByteArray Raw(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

} // namespace testing
