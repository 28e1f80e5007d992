// FClient's receive loop against a controller on another thread: bounded work per run, one
// request in flight for tens of thousands of exchanges, and a flood of every kind of datagram
// followed by an answer. A read loop that leaves Qt's readyRead latch set stops receiving for
// good; an unbounded one starves the timers during a flood.

#include "link/fclient.h"
#include "sim/peerthread.h"

#include <QSignalSpy>
#include <QtTest>

#include <array>

using namespace peertest;
using namespace wirebytes;

namespace {

const QHostAddress kController(QStringLiteral("127.0.0.61"));
const QHostAddress kLocal(QStringLiteral("127.0.0.1"));

/// A free controller port in 42000..52000 with a free port above it for the client.
quint16 pickPort()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto port = quint16(42000 + QRandomGenerator::global()->bounded(10000));
        QUdpSocket a;
        QUdpSocket b;
        if (a.bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress) &&
            b.bind(QHostAddress::AnyIPv4, quint16(port + 1), QAbstractSocket::DontShareAddress)) {
            return port;
        }
    }
    return 0;
}

/// The 24-byte control-task answer with `sequence` in its task field.
QByteArray controlTaskAnswer(int sequence)
{
    QByteArray bytes = datagram(0x30, 24);
    putI32(&bytes, 8, sequence);
    return bytes;
}

} // namespace

class FClientFloodTest : public QObject {
    Q_OBJECT

private slots:
    void runReadsAtMostItsShareAndReadyReadBringsTheRest();
    void oneRequestInFlight();
    void mixedFloodThenAnswer();
};

// One run takes at most 64 datagrams; the rest stay in the socket and arrive with the next
// readyRead(), which Qt sends again because the run has read.
void FClientFloodTest::runReadsAtMostItsShareAndReadyReadBringsTheRest()
{
    const quint16 port = pickPort();
    QVERIFY(port != 0);
    QUdpSocket controller;
    QVERIFY(controller.bind(kController, port));
    FClient client(0, kController, port, nullptr);
    QSignalSpy spy(&client, &FClient::datagramReceived);

    constexpr int kWaiting = 200;
    for (int i = 0; i < kWaiting; ++i) {
        QCOMPARE(controller.writeDatagram(controlTaskAnswer(i), kLocal, client.localPort()),
                 qint64(24));
    }
    client.readDatagramFromSocket();
    QCOMPARE(spy.count(), 64);
    QVERIFY(client.socket()->hasPendingDatagrams());

    QTRY_COMPARE(spy.count(), kWaiting);
    for (int i = 0; i < kWaiting; ++i) {
        QCOMPARE(i32At(spy.at(i).at(0).toByteArray(), 8), i); // in arrival order
    }

    // A run with nothing waiting reads nothing and leaves the client receiving.
    client.readDatagramFromSocket();
    controller.writeDatagram(controlTaskAnswer(-1), kLocal, client.localPort());
    QTRY_COMPARE(spy.count(), kWaiting + 1);
}

// The tool's side of a controller that answers at once: every answer triggers the next
// request, 20,000 times.
void FClientFloodTest::oneRequestInFlight()
{
    constexpr int kExchanges = 20000;
    const quint16 port = pickPort();
    QVERIFY(port != 0);
    FClient client(0, kController, port, nullptr);
    QVERIFY(client.isBound());

    std::atomic<bool> ready{false};
    std::atomic<int> served{0};
    PeerThread peer([&](const std::atomic<bool>& stop) {
        QUdpSocket socket;
        if (!socket.bind(kController, port)) {
            return;
        }
        ready = true;
        while (!stop && served < kExchanges) {
            QHostAddress sender;
            quint16 senderPort = 0;
            const QByteArray request = receive(&socket, 3000, &sender, &senderPort);
            if (request.isNull()) {
                return; // no request within 3 s: the client has stopped receiving
            }
            if (request.size() == 24 && u16At(request, 0) == 0x30) {
                socket.writeDatagram(controlTaskAnswer(served), sender, senderPort);
                ++served;
            }
        }
    });
    QTRY_VERIFY(ready);

    int received = 0;
    bool inOrder = true;
    std::array<quint8, 24> request{};
    connect(&client, &FClient::datagramReceived, this, [&](const QByteArray& answer) {
        inOrder = inOrder && i32At(answer, 8) == received;
        ++received;
        if (received < kExchanges) {
            client.send_CMD_CNTRL_TASK(request.data());
        }
    });
    client.send_CMD_CNTRL_TASK(request.data());
    QVERIFY(peer.waitFinished(110000));
    QCOMPARE(served.load(), kExchanges);
    QTRY_COMPARE(received, kExchanges);
    QVERIFY(inOrder);
}

void FClientFloodTest::mixedFloodThenAnswer()
{
    constexpr int kFlood = 10000;
    const quint16 port = pickPort();
    QVERIFY(port != 0);
    FClient client(0, kController, port, nullptr);
    const quint16 clientPort = client.localPort();
    QVERIFY(clientPort != 0);

    const QByteArray marker = controlTaskAnswer(0x5a5a5a5a);
    bool markerSeen = false;
    connect(&client, &FClient::datagramReceived, this,
            [&](const QByteArray& datagram) { markerSeen = markerSeen || datagram == marker; });

    PeerThread peer([&](const std::atomic<bool>& stop) {
        QUdpSocket socket;
        if (!socket.bind(kController, port)) {
            return;
        }
        QRandomGenerator random(99);
        for (int i = 0; i < kFlood && !stop; ++i) {
            QByteArray bytes = mixedDatagram(&random, i);
            if (bytes == marker) {
                continue;
            }
            socket.writeDatagram(bytes, kLocal, clientPort);
        }
        // The flood may have overflowed the client's socket buffer: the answer is repeated
        // until the main thread has seen it (or for 10 s).
        for (int attempt = 0; attempt < 100 && !stop; ++attempt) {
            socket.writeDatagram(marker, kLocal, clientPort);
            QThread::msleep(100);
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(markerSeen, 30000);
    peer.stop();
    QVERIFY(peer.waitFinished(5000));
}

QTEST_GUILESS_MAIN(FClientFloodTest)
#include "tst_fclient_flood.moc"
