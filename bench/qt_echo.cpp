// The Qt reference of the simulator's event loop: `count` UDP sockets on consecutive addresses,
// each answering every datagram with itself from its readyRead() slot, reading as the simulator
// does (at least once per run, at most 64 datagrams). It shows what a Qt event loop costs per
// request before any controller is modelled. Prints "ready" once bound.
//
// Run: qt_echo <first address> <port> <count>

#include <QCoreApplication>
#include <QHostAddress>
#include <QUdpSocket>

#include <cstdio>
#include <vector>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 4) {
        std::fprintf(stderr, "usage: qt_echo <first address> <port> <count>\n");
        return 2;
    }
    const quint32 first = QHostAddress(a.at(1)).toIPv4Address();
    const auto port = quint16(a.at(2).toUInt());
    const int count = a.at(3).toInt();
    QByteArray buffer(65536, '\0');
    std::vector<QUdpSocket*> sockets;
    for (int i = 0; i < count; ++i) {
        auto* socket = new QUdpSocket(&app);
        if (!socket->bind(QHostAddress(first + quint32(i)), port)) {
            std::fprintf(stderr, "qt_echo: cannot bind\n");
            return 1;
        }
        QObject::connect(socket, &QUdpSocket::readyRead, socket, [socket, &buffer] {
            for (int n = 0; n < 64; ++n) {
                if (n > 0 && !socket->hasPendingDatagrams()) {
                    break;
                }
                QHostAddress sender;
                quint16 senderPort = 0;
                const qint64 read =
                    socket->readDatagram(buffer.data(), buffer.size(), &sender, &senderPort);
                if (read < 0) {
                    break;
                }
                socket->writeDatagram(buffer.constData(), read, sender, senderPort);
            }
        });
        sockets.push_back(socket);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
