#pragma once

// Helpers shared by the simulator suites: a loopback client socket that sends a datagram and
// waits (on the real readyRead signal) for what comes back; answers are read by offset with
// the little-endian helpers of support/wirebytes.h.

#include "support/wirebytes.h"

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QUdpSocket>

namespace simtest {

using namespace wirebytes;

/// A command datagram of `length` bytes: header (code, length, flags 0, status 0), zeros.
inline QByteArray command(quint16 code, int length)
{
    return datagram(code, length);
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
