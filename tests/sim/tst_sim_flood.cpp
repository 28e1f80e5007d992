// The simulator's receive loop against a peer on another thread, the way the tool and other
// programs reach it: one request in flight for tens of thousands of exchanges, and a flood of
// every kind of datagram followed by a request. Both must be answered: a read loop that leaves
// Qt's readyRead latch set stops answering for good after a few thousand exchanges.

#include "peerthread.h"
#include "sim/simulator.h"
#include "simtestsupport.h"

#include <QtTest>

#include <memory>

using namespace simtest;
using namespace peertest;

namespace {

const QHostAddress kController(QStringLiteral("127.41.2.2"));
const QHostAddress kPeer(QStringLiteral("127.0.0.1"));
constexpr quint16 kPort = 5010;

} // namespace

class SimFloodTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void oneRequestInFlight();
    void mixedFloodThenRequest();

private:
    std::unique_ptr<sim::Simulator> m_simulator;
};

void SimFloodTest::init()
{
    sim::SimOptions options;
    options.firstAddress = kController;
    options.port = kPort;
    options.seed = 5;
    options.manualClock = true;
    m_simulator = std::make_unique<sim::Simulator>(options);
    QString error;
    QVERIFY2(m_simulator->start(&error), qPrintable(error));
}

void SimFloodTest::cleanup()
{
    m_simulator.reset();
}

// The next request leaves as soon as the answer to the previous one has arrived.
void SimFloodTest::oneRequestInFlight()
{
    constexpr int kExchanges = 20000;
    std::atomic<int> answered{0};
    PeerThread peer([&answered](const std::atomic<bool>& stop) {
        QUdpSocket socket;
        if (!socket.bind(kPeer, 0)) {
            return;
        }
        const QByteArray request = command(0x30, 24);
        while (!stop && answered < kExchanges) {
            socket.writeDatagram(request, kController, kPort);
            const QByteArray answer = receive(&socket, 3000);
            if (answer.size() != 24 || u16At(answer, 0) != 0x30) {
                return; // no answer within 3 s: the controller has stopped answering
            }
            ++answered;
        }
    });
    QVERIFY(peer.waitFinished(110000));
    QCOMPARE(answered.load(), kExchanges);
}

void SimFloodTest::mixedFloodThenRequest()
{
    constexpr int kFlood = 10000;
    std::atomic<bool> finalAnswered{false};
    PeerThread peer([&finalAnswered](const std::atomic<bool>& stop) {
        QUdpSocket socket;
        if (!socket.bind(kPeer, 0)) {
            return;
        }
        QRandomGenerator random(2024);
        for (int i = 0; i < kFlood && !stop; ++i) {
            socket.writeDatagram(mixedDatagram(&random, i), kController, kPort);
        }
        // The flood may have overflowed a socket buffer, so the request is repeated until its
        // answer comes (or for 10 s); a controller that has stopped answering never sends it.
        const QByteArray request = command(0x23, 38);
        for (int attempt = 0; attempt < 100 && !stop && !finalAnswered; ++attempt) {
            drain(&socket);
            socket.writeDatagram(request, kController, kPort);
            for (QByteArray answer = receive(&socket, 100); !answer.isNull();
                 answer = receive(&socket, 100)) {
                if (answer.size() == 38 && u16At(answer, 0) == 0x23) {
                    finalAnswered = true;
                    break;
                }
            }
        }
    });
    QVERIFY(peer.waitFinished(60000));
    QVERIFY(finalAnswered);

    // And it goes on answering the plain way.
    Client client;
    QVERIFY(client.isBound());
    QCOMPARE(client.request(kController, kPort, command(0x30, 24)).size(), 24);
}

QTEST_GUILESS_MAIN(SimFloodTest)
#include "tst_sim_flood.moc"
