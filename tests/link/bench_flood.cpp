// Flood benchmark (not run by ctest): the real window on the "Control" page with its 50 ms
// control-task timer, while a stand-in controller floods its client with answers at full
// speed from another thread: identical error answers, error answers with ever new statuses and
// 1160-byte ADC answers. Reports, per flood, the control-task ticks kept (of those due), the
// longest gap between two ticks, the StatusLog's line count and the resident memory.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_flood [seconds per flood] [floods]

#include "sim/peerthread.h"
#include "ui/uitestsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return -1;
}

void runEvents(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const int floods = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    uitest::Harness h(QStringLiteral("127.0.63."));
    if (!h.start(1)) {
        std::fprintf(stderr, "cannot start the window\n");
        return 1;
    }
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    h.window->show();
    h.data->timerControlTask->setInterval(50);
    h.data->timerControlTask->start();

    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    int ticks = 0;
    QObject::connect(h.data->timerControlTask, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
        ++ticks;
    });

    const QHostAddress controller(h.address(0));
    const quint16 clientPort = h.data->clients[0]->localPort();
    runEvents(1000);
    const double startMegabytes = residentMegabytes();
    std::printf("flood benchmark: %d flood(s) of %d s, control task every 50 ms\n", floods,
                seconds);
    std::printf("RSS before: %.1f MB\n", startMegabytes);

    // The same time without a flood: what this machine keeps of the ticks anyway.
    ticks = 0;
    longestGap = 0;
    lastTick = clock.elapsed();
    const qint64 quietStart = clock.elapsed();
    runEvents(seconds * 1000);
    const int quietDue = int((clock.elapsed() - quietStart) / 50);
    std::printf("no flood: control task %d of %d ticks (%.0f %%), longest gap %lld ms\n", ticks,
                quietDue, 100.0 * ticks / std::max(1, quietDue),
                static_cast<long long>(longestGap));

    for (int flood = 1; flood <= floods; ++flood) {
        std::atomic<long> sent{0};
        ticks = 0;
        longestGap = 0;
        lastTick = clock.elapsed();
        const qint64 floodStart = clock.elapsed();
        {
            peertest::PeerThread peer([&](const std::atomic<bool>& stop) {
                QUdpSocket socket;
                if (!socket.bind(controller, 0)) {
                    return;
                }
                QByteArray sameError = uitest::answer(0x0D, 8);
                uitest::putU16(&sameError, 6, 3);
                QByteArray newError = uitest::answer(0x22, 8);
                const QByteArray adc = uitest::answer(0x03, 1160);
                for (long i = 0; !stop; ++i) {
                    const QByteArray* datagram = &sameError;
                    if (i % 4 == 1) {
                        uitest::putU16(&newError, 6, quint16(1 + i % 60000));
                        datagram = &newError;
                    } else if (i % 4 == 3) {
                        datagram = &adc;
                    }
                    socket.writeDatagram(*datagram, QHostAddress::LocalHost, clientPort);
                    sent = i + 1;
                }
            });
            runEvents(seconds * 1000);
            peer.stop();
            peer.waitFinished(5000);
        }
        const qint64 elapsed = clock.elapsed() - floodStart;
        const int due = int(elapsed / 50);
        std::printf("flood %d: %ld datagrams sent; control task %d of %d ticks (%.0f %%), longest "
                    "gap %lld ms; log %d lines; RSS %.1f MB\n",
                    flood, sent.load(), ticks, due, 100.0 * ticks / std::max(1, due),
                    static_cast<long long>(longestGap), h.data->statusLog->blockCount(),
                    residentMegabytes());
        runEvents(2000); // the socket drains, the status line clears
    }
    std::printf("RSS after: %.1f MB (growth %.1f MB)\n", residentMegabytes(),
                residentMegabytes() - startMegabytes);
    return 0;
}
