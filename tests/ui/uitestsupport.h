#pragma once

// A real MainWindow on a real network list whose controllers are plain loopback sockets: the
// tests read exactly what the window sends and answer with hand-made datagrams. Codes, lengths
// and offsets are restated here, never taken from the code under test.

#include "app/globaldata.h"
#include "app/networklist.h"
#include "link/clients.h"
#include "link/fclient.h"
#include "ui/mainwindow.h"

#include "support/wirebytes.h"

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <memory>
#include <vector>

namespace uitest {

using namespace wirebytes;

/// An answer datagram: header (code, length, flags 0, status 0) and zeros.
inline QByteArray answer(quint16 code, int length)
{
    return datagram(code, length);
}

/// The codes of a list of datagrams, in order.
inline QList<quint16> codesOf(const QList<QByteArray>& datagrams)
{
    QList<quint16> codes;
    for (const QByteArray& d : datagrams) {
        codes << u16At(d, 0);
    }
    return codes;
}

/// Debug lines captured while a DebugCapture lives.
class DebugCapture {
public:
    DebugCapture()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(&DebugCapture::handler);
    }
    ~DebugCapture() { qInstallMessageHandler(m_previous); }
    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtDebugMsg) {
            lines() << message;
        }
    }
    QtMessageHandler m_previous = nullptr;
};

/// The window, its shared data and clients, and one stand-in controller socket per line of
/// the network list, on `subnet` + 1, + 2, ...
class Harness {
public:
    explicit Harness(const QString& subnet)
        : m_subnet(subnet)
    {
    }
    ~Harness()
    {
        window.reset();
        if (data) {
            destroyClients(data.get());
        }
        data.reset();
    }

    QString address(int i) const { return m_subnet + QString::number(i + 1); }
    static QString mac(int i)
    {
        return QStringLiteral("02:5A:00:00:00:%1").arg(i + 10, 2, 16, QLatin1Char('0')).toUpper();
    }

    /// Writes network.ini, creates data, clients and the window. With `buildPages` the page
    /// builder runs at once and the traffic timers are stopped, so that only the test's own
    /// actions send anything.
    bool start(int count, bool buildPages = true)
    {
        if (!dir.isValid() || !pickPort(count)) {
            return false;
        }
        QFile list(dir.path() + QStringLiteral("/network.ini"));
        if (!list.open(QIODevice::WriteOnly | QIODevice::Text)) {
            return false;
        }
        for (int i = 0; i < count; ++i) {
            const QString line = address(i).leftJustified(15, QLatin1Char(' ')) + QLatin1Char(' ') +
                                 mac(i) + QLatin1Char(' ') + QString::number(port) +
                                 QLatin1Char('\n');
            list.write(line.toLatin1());
        }
        list.close();

        data = std::make_unique<cGlobalData>();
        data->dataDir = dir.path() + QLatin1Char('/');
        loadNetworkList(data.get());
        createClients(data.get());
        window = std::make_unique<MainWindow>(nullptr, data.get());
        if (buildPages) {
            window->slot_CreateGraphicsWithoutNet();
            stopTimers();
            drainAll();
        }
        return true;
    }

    void stopTimers()
    {
        for (QTimer* t : {data->timerAdcPoll, data->timerSettingsPush, data->timerControlTask}) {
            if (t != nullptr) {
                t->stop();
            }
        }
    }

    /// Every datagram controller i has received so far (loopback delivery is immediate).
    QList<QByteArray> take(int i)
    {
        QList<QByteArray> datagrams;
        QUdpSocket* socket = controllers[size_t(i)].get();
        while (socket->hasPendingDatagrams()) {
            QByteArray d(int(qMax<qint64>(socket->pendingDatagramSize(), 0)), '\0');
            socket->readDatagram(d.data(), d.size());
            datagrams << d;
        }
        return datagrams;
    }

    void drainAll()
    {
        for (size_t i = 0; i < controllers.size(); ++i) {
            take(int(i));
        }
    }

    /// Controller i answers the tool: the datagram goes to its client's port from the
    /// controller's own address.
    bool reply(int i, const QByteArray& datagram)
    {
        const FClient* client = data->clients[size_t(i)];
        return controllers[size_t(i)]->writeDatagram(datagram, QHostAddress::LocalHost,
                                                     client->localPort()) == datagram.size();
    }

    QTemporaryDir dir;
    quint16 port = 0;
    std::vector<std::unique_ptr<QUdpSocket>> controllers;
    std::unique_ptr<cGlobalData> data;
    std::unique_ptr<MainWindow> window;

private:
    bool pickPort(int count)
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            // network.ini holds at most four port digits.
            const auto candidate = quint16(3000 + QRandomGenerator::global()->bounded(6900));
            std::vector<std::unique_ptr<QUdpSocket>> sockets;
            bool ok = true;
            for (int i = 0; i < count && ok; ++i) {
                auto socket = std::make_unique<QUdpSocket>();
                ok = socket->bind(QHostAddress(address(i)), candidate,
                                  QAbstractSocket::DontShareAddress);
                sockets.push_back(std::move(socket));
            }
            if (ok) {
                port = candidate;
                controllers = std::move(sockets);
                return true;
            }
        }
        return false;
    }

    QString m_subnet;
};

} // namespace uitest
