#pragma once

// Helpers shared by the simulator suites: a loopback client socket that sends a datagram and
// waits (on the real readyRead signal) for what comes back, and raw little-endian field
// access so the tests read answers by offset, independently of the record code.

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtEndian>

#include <cstring>

namespace simtest {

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

/// A command datagram of `length` bytes: header (code, length, flags 0, status 0), zeros.
inline QByteArray command(quint16 code, int length)
{
    QByteArray bytes(length, '\0');
    if (length >= 8) {
        putU16(&bytes, 0, code);
        putU16(&bytes, 2, quint16(length));
    }
    return bytes;
}

/// `CMD_*` with one 32-bit integer at offset 8 (level, switch, DAC commands).
inline QByteArray levelCommand(quint16 code, qint32 value, int length = 16)
{
    QByteArray bytes = command(code, length);
    putI32(&bytes, 8, value);
    return bytes;
}

/// The tool's end: one socket on 127.0.0.1 with an ephemeral port.
class Client {
public:
    Client() { m_bound = m_socket.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0); }

    bool isBound() const { return m_bound; }
    quint16 port() const { return m_socket.localPort(); }

    void send(const QHostAddress& to, quint16 port, const QByteArray& datagram)
    {
        m_socket.writeDatagram(datagram, to, port);
    }

    /// The next datagram received, or empty when none arrives within `timeoutMs`.
    QByteArray next(int timeoutMs = 3000)
    {
        if (!m_socket.hasPendingDatagrams()) {
            QSignalSpy spy(&m_socket, &QUdpSocket::readyRead);
            if (!m_socket.hasPendingDatagrams()) {
                spy.wait(timeoutMs);
            }
        }
        if (!m_socket.hasPendingDatagrams()) {
            return QByteArray();
        }
        return m_socket.receiveDatagram().data();
    }

    /// Sends and returns the first answer (empty on time-out).
    QByteArray request(const QHostAddress& to, quint16 port, const QByteArray& datagram,
                       int timeoutMs = 3000)
    {
        send(to, port, datagram);
        return next(timeoutMs);
    }

    bool hasPending() { return m_socket.hasPendingDatagrams(); }

private:
    QUdpSocket m_socket;
    bool m_bound = false;
};

} // namespace simtest
