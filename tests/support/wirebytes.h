#pragma once

// Raw little-endian field access for test datagrams, so that tests read and write records by
// offset, independently of the record code under test. Reads outside the buffer give 0.

#include <QByteArray>
#include <QtEndian>

#include <cstring>

namespace wirebytes {

inline quint16 u16At(const QByteArray& bytes, int offset)
{
    if (offset < 0 || offset + 2 > bytes.size()) {
        return 0;
    }
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

inline qint32 i32At(const QByteArray& bytes, int offset)
{
    if (offset < 0 || offset + 4 > bytes.size()) {
        return 0;
    }
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

inline float f32At(const QByteArray& bytes, int offset)
{
    if (offset < 0 || offset + 4 > bytes.size()) {
        return 0;
    }
    const quint32 raw = qFromLittleEndian<quint32>(bytes.constData() + offset);
    float value;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

inline void putU16(QByteArray* bytes, int offset, quint16 value)
{
    qToLittleEndian(value, bytes->data() + offset);
}

inline void putI32(QByteArray* bytes, int offset, qint32 value)
{
    qToLittleEndian(value, bytes->data() + offset);
}

inline void putF32(QByteArray* bytes, int offset, float value)
{
    quint32 raw;
    std::memcpy(&raw, &value, sizeof raw);
    qToLittleEndian(raw, bytes->data() + offset);
}

/// A datagram of `length` bytes: header (code, length, flags 0, status 0), then zeros.
inline QByteArray datagram(quint16 code, int length)
{
    QByteArray bytes(length, '\0');
    if (length >= 8) {
        putU16(&bytes, 0, code);
        putU16(&bytes, 2, quint16(length));
    }
    return bytes;
}

} // namespace wirebytes
