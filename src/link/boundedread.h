#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QUdpSocket>

/// The receive loop of every UDP peer of the tool (the controllers' clients and the simulator).
///
/// Qt emits a UDP socket's readyRead() once and then holds it back until the next read: a
/// notification that arrives while no read has happened since the last readyRead() switches the
/// socket's read notifier off for good, and the peer would never hear anything again. So the
/// caller runs this only from readyRead() (never queued or re-run by itself); it reads at least
/// once on every run, whatever it finds, and at most `maxDatagrams` datagrams, so a flood cannot
/// starve the event loop. Qt re-arms the notifier after each read and the rest comes with the
/// next readyRead(), after the timers that are due have run.
///
/// Each datagram goes to `handle(const char* bytes, qint64 length, const QHostAddress& sender,
/// quint16 senderPort)`; `bytes` live in `buffer` (resized to `bufferSize` once) until the next
/// read. A zero-length datagram is a datagram.
template <typename Handler>
void readDatagramsBounded(QUdpSocket* socket, QByteArray* buffer, int bufferSize, int maxDatagrams,
                          Handler&& handle)
{
    if (buffer->size() != bufferSize) {
        buffer->resize(bufferSize);
    }
    for (int count = 0; count < maxDatagrams; ++count) {
        if (count > 0 && !socket->hasPendingDatagrams()) {
            break;
        }
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 read = socket->readDatagram(buffer->data(), bufferSize, &sender, &senderPort);
        if (read < 0) {
            break; // nothing there; the read has re-armed the notifier all the same
        }
        handle(buffer->constData(), read, sender, senderPort);
    }
}
