// FClient over real UDP sockets on loopback: port binding, the bytes every send slot puts on
// the wire, and which received datagrams reach the dispatcher. Controllers are plain sockets
// on distinct 127.0.0.x addresses. Codes, lengths and header bytes are restated here.

#include "link/fclient.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Each controller gets its own loopback address, so several controllers can listen on the same
// port and a client can still tell them apart by sender address.
const QHostAddress kController1(QStringLiteral("127.0.0.41"));
const QHostAddress kController2(QStringLiteral("127.0.0.42"));
const QHostAddress kController3(QStringLiteral("127.0.0.43"));
// Controllers always send to this address at the client's local port, so a reply only reaches the
// client whose port it names.
const QHostAddress kLocal(QStringLiteral("127.0.0.1"));

// The probe binds with DontShareAddress, so success means no socket holds the port on any address.
// The probe is destroyed on return, which frees the port again.
bool portIsFree(quint16 port)
{
    QUdpSocket probe;
    return probe.bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress);
}

/// A base port in 40000..50000 with `span` free ports from it on, so that parallel test runs
/// and other programs are unlikely to collide with the ports a test expects.
quint16 pickBasePort(int span)
{
    // Up to 100 random tries. If every try hits a busy port, 0 comes back, and each caller fails
    // on QVERIFY(base != 0).
    for (int attempt = 0; attempt < 100; ++attempt) {
        // bounded(10000) yields 0..9999, so base is 40000..49999. Even with span 10 the highest
        // port probed is 50009, well inside quint16.
        const auto base = quint16(40000 + QRandomGenerator::global()->bounded(10000));
        bool free = true;
        // The test is i <= span, so span + 1 ports are checked: base itself plus span ports above
        // it. For example, span 2 checks base, base+1 and base+2.
        for (int i = 0; i <= span && free; ++i) {
            free = portIsFree(quint16(base + i));
        }
        if (free) {
            return base;
        }
    }
    return 0;
}

/// A stand-in controller: a socket bound to one loopback address and port.
std::unique_ptr<QUdpSocket> controllerAt(const QHostAddress& address, quint16 port)
{
    auto socket = std::make_unique<QUdpSocket>();
    // Returns null when the address or port cannot be bound. Every caller checks the result with
    // QVERIFY before use.
    if (!socket->bind(address, port, QAbstractSocket::DontShareAddress)) {
        return nullptr;
    }
    return socket;
}

// When nothing is pending, pendingDatagramSize() returns -1. qMax turns that into an empty buffer
// instead of a negative size. The sender port is written out only when the caller asks for it.
QByteArray readOne(QUdpSocket* socket, quint16* senderPort = nullptr)
{
    QByteArray data(int(qMax<qint64>(socket->pendingDatagramSize(), 0)), '\0');
    quint16 port = 0;
    socket->readDatagram(data.data(), data.size(), nullptr, &port);
    if (senderPort != nullptr) {
        *senderPort = port;
    }
    return data;
}

// Builds a reply with an 8-byte header: byte 0 is the code, bytes 2-3 hold the total length
// (header included) in little-endian, and the other header bytes stay zero. A 16-byte payload
// gives length 24, stored as 0x18 0x00.
QByteArray answer(quint8 code, const QByteArray& payload)
{
    QByteArray bytes(8, '\0');
    bytes[0] = char(code);
    qToLittleEndian<quint16>(quint16(8 + payload.size()), bytes.data() + 2);
    return bytes + payload;
}

} // namespace

// Each private slot is run as a test. A slot with the _data suffix supplies the rows for the test
// of the same name.
class tst_FClient : public QObject {
    Q_OBJECT

private slots:
    void construction();
    void bindsFirstFreePort_data();
    void bindsFirstFreePort();
    void topPortEdges();
    void threeClientsOnOneControllerPort();
    void sendSlots_data();
    void sendSlots();
    void nullBufferSendsNothing();
    void addressFiltering_data();
    void addressFiltering();
    void invalidControllerAddressMatchesNothing();
    void shortAndEmptyDatagramsIgnored();
    void twoDatagramsInOneRun();
};

void tst_FClient::construction()
{
    // Span 2 keeps base (the controller's port) and base+1 (where the client is expected to bind)
    // free.
    const quint16 base = pickBasePort(2);
    QVERIFY(base != 0);
    FClient client(7, kController1, base, nullptr);
    QCOMPARE(client.index(), quint16(7));
    QCOMPARE(client.controllerAddress(), kController1);
    QCOMPARE(client.remotePort(), base);
    // The client searches upward from the port just above the controller's, so with nothing held
    // it lands on base+1.
    QCOMPARE(client.localPort(), quint16(base + 1));
    QVERIFY(client.isBound());
    QCOMPARE(client.socket()->localPort(), quint16(base + 1));
    // The socket is a child of the client, so it is destroyed with the client.
    QCOMPARE(client.socket()->parent(), &client);
    QVERIFY(client.globalData() == nullptr);
    QCOMPARE(client.displayToggle(), 0);
    QCOMPARE(client.rangeCounter(), 0);
}

void tst_FClient::bindsFirstFreePort_data()
{
    QTest::addColumn<int>("blocker");  // 0 none, 1 any address, 2 loopback only, 3 shared
    QTest::addColumn<int>("taken");    // ports held from base + 1 on
    QTest::addColumn<int>("expected"); // expected local port - base
    QTest::newRow("free") << 0 << 0 << 1;
    QTest::newRow("held on any address") << 1 << 1 << 2;
    QTest::newRow("held on loopback only") << 2 << 1 << 2;
    QTest::newRow("held by a sharing program") << 3 << 1 << 2;
    // With base+1 and base+2 both held, the search skips both and lands on base+3.
    QTest::newRow("two held") << 1 << 2 << 3;
}

void tst_FClient::bindsFirstFreePort()
{
    QFETCH(int, blocker);
    QFETCH(int, taken);
    QFETCH(int, expected);
    // Span 4 covers base+3, the highest port any row expects.
    const quint16 base = pickBasePort(4);
    QVERIFY(base != 0);

    std::vector<std::unique_ptr<QUdpSocket>> held;
    for (int i = 1; i <= taken; ++i) {
        auto socket = std::make_unique<QUdpSocket>();
        const auto port = quint16(base + i);
        bool bound = false;
        switch (blocker) {
        case 1:
            bound = socket->bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress);
            break;
        case 2:
            bound = socket->bind(kLocal, port, QAbstractSocket::DontShareAddress);
            break;
        // Reached only by blocker 3, since the blocker 0 row holds no ports. The row's expected
        // port shows that a port held by a sharing socket still counts as taken.
        default:
            bound = socket->bind(QHostAddress::AnyIPv4, port,
                                 QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
            break;
        }
        QVERIFY(bound);
        held.push_back(std::move(socket));
    }

    // The client is built only after the holders are bound, so the ports they hold are already
    // taken when it searches.
    FClient client(0, kController1, base, nullptr);
    QVERIFY(client.isBound());
    QCOMPARE(int(client.localPort()) - int(base), expected);
    QCOMPARE(client.socket()->localPort(), client.localPort());
}

// The search ends at 65535; a controller on 65535 leaves no port above it, and the client
// stays unbound instead of letting the system pick a random port.
void tst_FClient::topPortEdges()
{
    {
        FClient client(0, kController1, 65535, nullptr);
        QVERIFY(!client.isBound());
        QCOMPARE(client.localPort(), quint16(0));
        // The socket of a client that found no port is never bound, so it stays unconnected.
        QCOMPARE(client.socket()->state(), QAbstractSocket::UnconnectedState);
    }
    // The two cases below need port 65535 itself, so the test is skipped when something else holds
    // it.
    if (!portIsFree(65535)) {
        QSKIP("port 65535 is in use on this machine");
    }
    {
        FClient client(0, kController1, 65534, nullptr);
        QVERIFY(client.isBound());
        QCOMPARE(client.localPort(), quint16(65535));
    }
    // Holding 65535 leaves a client for 65534 with no candidate port, so it ends unbound with
    // localPort 0.
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress::AnyIPv4, 65535, QAbstractSocket::DontShareAddress));
    FClient client(0, kController1, 65534, nullptr);
    QVERIFY(!client.isBound());
    QCOMPARE(client.localPort(), quint16(0));
}

// Three controllers listening on the same port get clients on three distinct local ports,
// and each client keeps only its own controller's answers even when every controller
// answers to every client port.
void tst_FClient::threeClientsOnOneControllerPort()
{
    const quint16 base = pickBasePort(4);
    QVERIFY(base != 0);
    const QHostAddress addresses[3] = {kController1, kController2, kController3};
    std::unique_ptr<QUdpSocket> controllers[3];
    std::unique_ptr<FClient> clients[3];
    std::unique_ptr<QSignalSpy> spies[3];
    for (int i = 0; i < 3; ++i) {
        controllers[i] = controllerAt(addresses[i], base);
        QVERIFY(controllers[i]);
        // Clients are created in order, and each one's lower ports are already held by the clients
        // before it. That places client i on base+1+i.
        clients[i] = std::make_unique<FClient>(quint16(i), addresses[i], base, nullptr);
        QCOMPARE(clients[i]->localPort(), quint16(base + 1 + i));
        spies[i] = std::make_unique<QSignalSpy>(clients[i].get(), &FClient::datagramReceived);
    }

    for (int i = 0; i < 3; ++i) {
        // The buffer is zeroed and 24 bytes long, the length listed for CNTRL_TASK in
        // sendSlots_data.
        quint8 buffer[24] = {};
        clients[i]->send_CMD_CNTRL_TASK(buffer);
    }
    for (int i = 0; i < 3; ++i) {
        QTRY_VERIFY(controllers[i]->hasPendingDatagrams());
        quint16 from = 0;
        const QByteArray command = readOne(controllers[i].get(), &from);
        QCOMPARE(command.size(), 24);
        QCOMPARE(from, clients[i]->localPort());
        // An empty queue here shows that each client sends only to its own controller's address,
        // not to every socket on the port.
        QVERIFY(!controllers[i]->hasPendingDatagrams()); // nothing from the other clients
    }

    for (int i = 0; i < 3; ++i) {
        // Controller i's payload is 16 copies of 'A'+i ('A', 'B', 'C'), so the receiver can tell
        // which controller the reply came from.
        const QByteArray reply = answer(0x30, QByteArray(16, char('A' + i)));
        for (int j = 0; j < 3; ++j) {
            // Every client receives all three replies and must keep exactly one.
            controllers[i]->writeDatagram(reply, kLocal, clients[j]->localPort());
        }
    }
    for (int i = 0; i < 3; ++i) {
        QTRY_COMPARE(spies[i]->count(), 1);
        // Waiting for the socket to drain ensures the two foreign replies were read and dropped,
        // not just still pending, before the counts are checked.
        QTRY_VERIFY(!clients[i]->socket()->hasPendingDatagrams());
    }
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(spies[i]->count(), 1);
        const QByteArray got = spies[i]->at(0).at(0).toByteArray();
        QCOMPARE(got.mid(8), QByteArray(16, char('A' + i)));
    }
}

void tst_FClient::sendSlots_data()
{
    // The slot is invoked by name. Code and length give the expected header fields, and length is
    // also the exact size of the datagram.
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("length");
    QTest::newRow("MODEPINS") << "send_CMD_MODEPINS" << 0x01 << 16;
    QTest::newRow("DAC") << "send_CMD_DAC" << 0x02 << 12;
    QTest::newRow("ADC") << "send_CMD_ADC" << 0x03 << 1160;
    QTest::newRow("STOP_DRIVE") << "send_CMD_STOP_DRIVE" << 0x04 << 16;
    QTest::newRow("PWM_DRIVER_CONTROL") << "send_CMD_PWM_DRIVER_CONTROL" << 0x05 << 16;
    QTest::newRow("PWM_DAC_CONTROL") << "send_CMD_PWM_DAC_CONTROL" << 0x06 << 16;
    QTest::newRow("PWM_ADC_EMULATE") << "send_CMD_PWM_ADC_EMULATE" << 0x07 << 16;
    QTest::newRow("RESET_DIVIDER") << "send_CMD_RESET_DIVIDER" << 0x08 << 16;
    QTest::newRow("PWM_DAC_TEST") << "send_CMD_PWM_DAC_TEST" << 0x09 << 16;
    QTest::newRow("PID_START_TEST") << "send_CMD_PID_START_TEST" << 0x0A << 8;
    QTest::newRow("PWM_CONTROL") << "send_CMD_PWM_CONTROL" << 0x0B << 16;
    QTest::newRow("SET_ZOZIDE_SETTINGS") << "send_CMD_SET_ZOZIDE_SETTINGS" << 0x0C << 320;
    QTest::newRow("GET_ZOZIDE_SETTINGS") << "send_CMD_GET_ZOZIDE_SETTINGS" << 0x0D << 320;
    QTest::newRow("TEMP_UPD_ZOZIDE_SETTINGS") << "send_CMD_TEMP_UPD_ZOZIDE_SETTINGS" << 0x0E << 320;
    QTest::newRow("TEST_DYNAMIC") << "send_CMD_TEST_DYNAMIC" << 0x0F << 36;
    QTest::newRow("RESISTOR") << "send_CMD_RESISTOR" << 0x10 << 16;
    QTest::newRow("SET_CORRECTION_LINE") << "send_CMD_SET_CORRECTION_LINE" << 0x1F << 500;
    QTest::newRow("GET_CORRECTION_LINE") << "send_CMD_GET_CORRECTION_LINE" << 0x20 << 500;
    QTest::newRow("SET_TIMERS_CONFIG") << "send_CMD_SET_TIMERS_CONFIG" << 0x21 << 736;
    QTest::newRow("GET_TIMERS_CONFIG") << "send_CMD_GET_TIMERS_CONFIG" << 0x22 << 736;
    QTest::newRow("GET_DEVICE_PARAMETRS") << "send_CMD_GET_DEVICE_PARAMETRS" << 0x23 << 38;
    QTest::newRow("IP_ADDRESS") << "send_CMD_IP_ADDRESS" << 0x24 << 22;
    QTest::newRow("CNTRL_TASK") << "send_CMD_CNTRL_TASK" << 0x30 << 24;
    QTest::newRow("CNTRL_DOS") << "send_CMD_CNTRL_DOS" << 0x31 << 24;
}

// Each slot writes the header into the caller's buffer and sends exactly the command's
// length, payload untouched, to the controller's address and port.
void tst_FClient::sendSlots()
{
    QFETCH(QString, slot);
    QFETCH(int, code);
    QFETCH(int, length);
    const quint16 base = pickBasePort(2);
    QVERIFY(base != 0);
    auto controller = controllerAt(kController1, base);
    QVERIFY(controller);
    FClient client(0, kController1, base, nullptr);

    // The buffer is 32 bytes longer than the command, so the test can show that only length bytes
    // go out and the tail is left alone.
    QByteArray buffer(length + 32, '\0');
    for (int i = 0; i < buffer.size(); ++i) {
        // A varying pattern (3, 10, 17, ... wrapping as char) makes any overwrite or shifted copy
        // visible. A zero-filled buffer would hide both.
        buffer[i] = char(i * 7 + 3);
    }
    const QByteArray before = buffer;
    auto* data = reinterpret_cast<quint8*>(buffer.data());
    // A direct connection runs the slot synchronously. invokeMethod returns false if no slot with
    // that name takes a quint8* argument.
    QVERIFY(QMetaObject::invokeMethod(&client, slot.toLatin1().constData(), Qt::DirectConnection,
                                      Q_ARG(quint8*, data)));

    // The code is a 16-bit little-endian value in bytes 0-1, the length is in bytes 2-3, and bytes
    // 4-7 are zero. For ADC the header is 03 00 88 04 00 00 00 00, since 1160 = 0x0488.
    QByteArray header(8, '\0');
    header[0] = char(code & 0xFF);
    header[1] = char(code >> 8);
    header[2] = char(length & 0xFF);
    header[3] = char(length >> 8);
    QCOMPARE(buffer.left(8), header);       // written into the caller's buffer
    QCOMPARE(buffer.mid(8), before.mid(8)); // payload and the rest untouched

    QTRY_VERIFY(controller->hasPendingDatagrams());
    quint16 from = 0;
    const QByteArray sent = readOne(controller.get(), &from);
    QCOMPARE(sent.size(), length);
    // The datagram must match the header just written plus the untouched payload, byte for byte.
    QCOMPARE(sent, buffer.left(length));
    QCOMPARE(from, client.localPort());
    QVERIFY(!controller->hasPendingDatagrams());
}

void tst_FClient::nullBufferSendsNothing()
{
    const quint16 base = pickBasePort(2);
    QVERIFY(base != 0);
    auto controller = controllerAt(kController1, base);
    QVERIFY(controller);
    FClient client(0, kController1, base, nullptr);

    // The DAC send after the null ADC send acts as a marker. If the first datagram read is the
    // 12-byte DAC command and nothing follows it, the ADC call sent nothing.
    client.send_CMD_ADC(nullptr);
    quint8 dac[12] = {};
    client.send_CMD_DAC(dac);
    QTRY_VERIFY(controller->hasPendingDatagrams());
    QCOMPARE(readOne(controller.get()).size(), 12);
    QVERIFY(!controller->hasPendingDatagrams());
}

void tst_FClient::addressFiltering_data()
{
    QTest::addColumn<QString>("senderText");
    QTest::addColumn<int>("portOffset"); // sender port - controller port
    QTest::addColumn<bool>("processed");
    // Only the sender's address decides: the controller's address is accepted from any port, while
    // other addresses are dropped even when they send from the controller's port.
    QTest::newRow("controller, its port") << "127.0.0.41" << 0 << true;
    QTest::newRow("controller, another port") << "127.0.0.41" << 7 << true;
    QTest::newRow("another address, controller's port") << "127.0.0.44" << 0 << false;
    QTest::newRow("another controller") << "127.0.0.42" << 0 << false;
    QTest::newRow("the tool's own host") << "127.0.0.1" << 0 << false;
}

// A marked datagram from the sender under test, then a sentinel from the controller: when
// the sentinel has been dispatched, the marked one has been either dispatched or dropped.
void tst_FClient::addressFiltering()
{
    QFETCH(QString, senderText);
    const QHostAddress sender(senderText);
    QFETCH(int, portOffset);
    QFETCH(bool, processed);
    // Span 10 keeps base+7 free for the "another port" row.
    const quint16 base = pickBasePort(10);
    QVERIFY(base != 0);
    auto controller = controllerAt(kController1, base);
    QVERIFY(controller);
    std::unique_ptr<QUdpSocket> other;
    QUdpSocket* from = controller.get();
    // The first row reuses the controller socket, because a second socket could not bind the same
    // address and port with DontShareAddress.
    if (!(sender == kController1 && portOffset == 0)) {
        other = controllerAt(sender, quint16(base + portOffset));
        QVERIFY(other);
        from = other.get();
    }
    FClient client(0, kController1, base, nullptr);
    QSignalSpy spy(&client, &FClient::datagramReceived);

    const QByteArray marked = answer(0x30, QByteArray(16, 'M'));
    const QByteArray sentinel = answer(0x30, QByteArray(16, 'S'));
    from->writeDatagram(marked, kLocal, client.localPort());
    controller->writeDatagram(sentinel, kLocal, client.localPort());

    // The sentinel is sent last and always accepted, so the spy's last entry being the sentinel
    // means the marked datagram has already been handled.
    QTRY_VERIFY(!spy.isEmpty() && spy.last().at(0).toByteArray() == sentinel);
    QCOMPARE(spy.count(), processed ? 2 : 1);
    if (processed) {
        QCOMPARE(spy.at(0).at(0).toByteArray(), marked);
    }
}

void tst_FClient::invalidControllerAddressMatchesNothing()
{
    const quint16 base = pickBasePort(2);
    QVERIFY(base != 0);
    // The string does not parse, so the controller address is null. Binding does not depend on it,
    // so the client still gets a port.
    FClient client(0, QHostAddress(QStringLiteral("not an address")), base, nullptr);
    QVERIFY(client.isBound());
    QSignalSpy spy(&client, &FClient::datagramReceived);
    quint8 buffer[24] = {};
    client.send_CMD_CNTRL_TASK(buffer); // goes nowhere, must not crash

    QUdpSocket stranger;
    // Port 0 lets the system pick any free port for the stranger.
    QVERIFY(stranger.bind(kLocal, 0));
    stranger.writeDatagram(answer(0x30, QByteArray(16, 'x')), kLocal, client.localPort());
    // Waiting until the socket is drained ensures a count of 0 means the datagram was read and
    // dropped, not just left unread.
    QTRY_VERIFY(!client.socket()->hasPendingDatagrams());
    QCOMPARE(spy.count(), 0);
}

// Datagrams too short for a header, the empty one included, neither stall the read loop nor
// reach the dispatcher's consumers.
void tst_FClient::shortAndEmptyDatagramsIgnored()
{
    const quint16 base = pickBasePort(2);
    QVERIFY(base != 0);
    auto controller = controllerAt(kController1, base);
    QVERIFY(controller);
    FClient client(0, kController1, base, nullptr);
    QSignalSpy spy(&client, &FClient::datagramReceived);

    // An empty datagram, a 7-byte one (one byte short of a header) and an exact 8-byte header are
    // sent in that order. Only the last one should be dispatched.
    controller->writeDatagram(QByteArray(), kLocal, client.localPort());
    controller->writeDatagram(QByteArray(7, '\x03'), kLocal, client.localPort());
    // The header has code 03 00 and length 08 00, so its declared length of 8 is just the header,
    // with no payload.
    const QByteArray headerOnly = QByteArray::fromHex("0300080000000000");
    controller->writeDatagram(headerOnly, kLocal, client.localPort());

    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toByteArray(), headerOnly);
    // A drained socket shows the two short datagrams were read, not left blocking the loop.
    QVERIFY(!client.socket()->hasPendingDatagrams());
}

// Two datagrams waiting in the socket are both dispatched by one run of the slot, in the
// order they arrived. Loopback delivery is complete when writeDatagram returns.
void tst_FClient::twoDatagramsInOneRun()
{
    const quint16 base = pickBasePort(2);
    QVERIFY(base != 0);
    auto controller = controllerAt(kController1, base);
    QVERIFY(controller);
    FClient client(0, kController1, base, nullptr);
    QSignalSpy spy(&client, &FClient::datagramReceived);

    // 1152 payload bytes plus the 8-byte header make 1160, the ADC command length from
    // sendSlots_data.
    const QByteArray first = answer(0x03, QByteArray(1152, '1'));
    const QByteArray second = answer(0x30, QByteArray(16, '2'));
    // writeDatagram returns the number of bytes sent. Checking it confirms both datagrams went out
    // whole before the direct read.
    QCOMPARE(controller->writeDatagram(first, kLocal, client.localPort()), qint64(1160));
    QCOMPARE(controller->writeDatagram(second, kLocal, client.localPort()), qint64(24));

    // Calling the slot directly, with no event loop, means both results must come from a single
    // call that keeps reading while datagrams are pending.
    client.readDatagramFromSocket(); // no event loop in between
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toByteArray(), first);
    QCOMPARE(spy.at(1).at(0).toByteArray(), second);
    QVERIFY(!client.socket()->hasPendingDatagrams());
}

// Runs the tests under a QCoreApplication without a GUI. Its event loop is what lets the QTRY
// macros wait for socket activity.
QTEST_GUILESS_MAIN(tst_FClient)
#include "tst_fclient.moc"
