#pragma once

// A peer on a thread of its own, for the receive-loop tests: it sends while the event loop
// under test is busy, as another program on the network would, so the races between a
// datagram's arrival and the receiver's read loop really happen. Its sockets are made on its
// thread and use the blocking waitFor... calls; the main thread keeps running its event loop
// (QTRY_...) until the peer has finished.

#include "support/wirebytes.h"

#include <QByteArray>
#include <QEventLoop>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <atomic>
#include <functional>
#include <memory>

namespace peertest {

class PeerThread {
public:
    using Body = std::function<void(const std::atomic<bool>& stop)>;

    explicit PeerThread(Body body)
        : m_thread(QThread::create([this, body] { body(m_stop); }))
    {
        m_thread->start();
    }
    ~PeerThread()
    {
        m_stop = true;
        m_thread->wait();
    }
    PeerThread(const PeerThread&) = delete;
    PeerThread& operator=(const PeerThread&) = delete;

    bool isFinished() const { return m_thread->isFinished(); }

    /// Runs the event loop until the peer has finished or `timeoutMs` have passed; true when
    /// it has finished. (QTRY_... would sleep 10 ms between rounds of events, which makes a
    /// back-and-forth exchange crawl.)
    bool waitFinished(int timeoutMs)
    {
        if (m_thread->isFinished()) {
            return true;
        }
        QEventLoop loop;
        QObject::connect(m_thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        if (!m_thread->isFinished()) {
            loop.exec();
        }
        return m_thread->isFinished();
    }
    void stop() { m_stop = true; }

private:
    std::atomic<bool> m_stop{false};
    std::unique_ptr<QThread> m_thread;
};

/// Reads one datagram; empty when none arrives within `timeoutMs`.
inline QByteArray receive(QUdpSocket* socket, int timeoutMs, QHostAddress* sender = nullptr,
                          quint16* senderPort = nullptr)
{
    if (!socket->hasPendingDatagrams() && !socket->waitForReadyRead(timeoutMs)) {
        return QByteArray();
    }
    QByteArray data(65536, '\0');
    const qint64 read = socket->readDatagram(data.data(), data.size(), sender, senderPort);
    data.resize(int(qMax<qint64>(read, 0)));
    return data;
}

/// Throws away whatever the socket holds now.
inline void drain(QUdpSocket* socket)
{
    QByteArray sink(65536, '\0');
    while (socket->hasPendingDatagrams()) {
        socket->readDatagram(sink.data(), sink.size());
    }
}

/// One datagram of a flood of every kind a receiver may meet: empty, one byte, valid
/// requests or answers, headers with flags or status set, a length field that lies, random
/// bytes of random length.
inline QByteArray mixedDatagram(QRandomGenerator* random, int i)
{
    using namespace wirebytes;
    switch (i % 8) {
    case 0:
        return QByteArray();
    case 1:
        return QByteArray(1, char(random->bounded(256)));
    case 2:
        return datagram(0x30, 24); // control task
    case 3: {
        QByteArray bytes = datagram(0x0D, 320); // settings with flags 1
        putU16(&bytes, 4, 1);
        return bytes;
    }
    case 4: {
        QByteArray bytes = datagram(0x22, 8); // header only with a status
        putU16(&bytes, 6, quint16(random->bounded(1, 100)));
        return bytes;
    }
    case 5: {
        QByteArray bytes = datagram(0x03, 1160);
        putU16(&bytes, 2, 7); // a length field that lies
        return bytes;
    }
    case 6:
        return datagram(0x03, 1160);
    default: {
        QByteArray bytes(random->bounded(1, 1500), '\0');
        for (char& c : bytes) {
            c = char(random->bounded(256));
        }
        return bytes;
    }
    }
}

} // namespace peertest
