// The bare Qt reference of the tool's traffic: one UDP socket per controller of the network
// list, the same commands with the same sizes at the same rates (ADC poll and settings push to
// the first controller, the control task to every one), every answer received and its header
// read, nothing shown. The settings push sends back the record the controller gave at start.
// Prints "FIGURE cpu_percent <value>" over the window.
//
// Run: build-bench/bench/bare_traffic <network.ini> <adc ms> <push ms> <task ms> <seconds>

#include "cpuclock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>
#include <QtEndian>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Command codes used below: 0x03 is polled at the adc interval, 0x0D is sent once at start, 0x0E
// carries the settings push, and 0x30 goes to every controller at the task interval.
constexpr quint16 kCmdAdc = 0x03;
constexpr quint16 kCmdGetSettings = 0x0D;
constexpr quint16 kCmdTempUpdSettings = 0x0E;
constexpr quint16 kCmdControlTask = 0x30;

// Builds a zero-filled datagram of `length` bytes, with the code in bytes 0-1 and the length in
// bytes 2-3, both little-endian; command(0x30, 24) gives 30 00 18 00 followed by 20 zero bytes.
QByteArray command(quint16 code, int length)
{
    QByteArray bytes(length, '\0');
    qToLittleEndian<quint16>(code, bytes.data());
    qToLittleEndian<quint16>(quint16(length), bytes.data() + 2);
    return bytes;
}

// The socket sits behind a unique_ptr, so moving a Controller into the vector keeps the QUdpSocket
// address that its readyRead handler captures.
struct Controller {
    QHostAddress address;
    quint16 port = 0;
    std::unique_ptr<QUdpSocket> socket;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 6) {
        std::fprintf(stderr, "usage: bare_traffic <network.ini> <adc> <push> <task> <seconds>\n");
        return 2;
    }
    QFile list(a.at(1));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return 2;
    }
    std::vector<Controller> controllers;
    while (!list.atEnd() && controllers.size() < 10) {
        const QString line = QString::fromLatin1(list.readLine());
        if (line.size() < 38) {
            continue;
        }
        Controller c;
        c.address = QHostAddress(line.left(15).trimmed());
        c.port = quint16(line.mid(34).trimmed().toUInt());
        c.socket = std::make_unique<QUdpSocket>();
        // Port 0 lets the system pick a local port; each controller answers to it.
        c.socket->bind(QHostAddress(QHostAddress::AnyIPv4), 0);
        controllers.push_back(std::move(c));
    }
    if (controllers.empty()) {
        return 2;
    }
    // Until the controller answers the 0x0D request, pushes send this zero-filled 320-byte record.
    QByteArray settings = command(kCmdTempUpdSettings, 320);
    long received = 0;
    for (Controller& c : controllers) {
        QUdpSocket* socket = c.socket.get();
        // Drains every pending datagram and counts each one of at least 8 bytes. A 320-byte 0x0D
        // answer replaces `settings`, with its code rewritten to 0x0E, so later pushes send the
        // controller's own record back.
        QObject::connect(socket, &QUdpSocket::readyRead, [socket, &received, &settings] {
            while (socket->hasPendingDatagrams()) {
                const QNetworkDatagram d = socket->receiveDatagram();
                const QByteArray bytes = d.data();
                if (bytes.size() >= 8) {
                    ++received;
                    const quint16 code = qFromLittleEndian<quint16>(bytes.constData());
                    if (code == kCmdGetSettings && bytes.size() == 320) {
                        settings = bytes;
                        qToLittleEndian<quint16>(kCmdTempUpdSettings, settings.data());
                    }
                }
            }
        });
    }
    Controller& first = controllers.front();
    // The settings request goes only to the first controller, once, before any timer starts.
    first.socket->writeDatagram(command(kCmdGetSettings, 320), first.address, first.port);

    const QByteArray adc = command(kCmdAdc, 1160);
    const QByteArray task = command(kCmdControlTask, 24);
    QTimer adcTimer;
    QTimer pushTimer;
    QTimer taskTimer;
    QObject::connect(&adcTimer, &QTimer::timeout,
                     [&] { first.socket->writeDatagram(adc, first.address, first.port); });
    QObject::connect(&pushTimer, &QTimer::timeout,
                     [&] { first.socket->writeDatagram(settings, first.address, first.port); });
    QObject::connect(&taskTimer, &QTimer::timeout, [&] {
        for (Controller& c : controllers) {
            c.socket->writeDatagram(task, c.address, c.port);
        }
    });
    // Intervals are in milliseconds; 0 or a non-numeric argument (toInt gives 0) leaves that timer
    // stopped.
    const int rates[] = {a.at(2).toInt(), a.at(3).toInt(), a.at(4).toInt()};
    QTimer* timers[] = {&adcTimer, &pushTimer, &taskTimer};
    for (int i = 0; i < 3; ++i) {
        if (rates[i] > 0) {
            timers[i]->start(rates[i]);
        }
    }
    auto run = [](double s) {
        QEventLoop loop;
        QTimer::singleShot(int(s * 1000), &loop, &QEventLoop::quit);
        loop.exec();
    };
    // The first two seconds are not measured, so the settings answer and the first traffic land
    // outside the window.
    run(2.0);
    const qint64 before = bench::ownCpuNanoseconds();
    QElapsedTimer wall;
    wall.start();
    run(a.at(5).toDouble());
    // Percent is CPU time over wall time: 0.3 s of CPU in a 30 s window prints 1.000. Busy threads
    // can push it above 100.
    const double cpu = double(bench::ownCpuNanoseconds() - before);
    std::printf("FIGURE cpu_percent %.3f\nFIGURE received %ld\n",
                100.0 * cpu / double(wall.nsecsElapsed()), received);
    return 0;
}
