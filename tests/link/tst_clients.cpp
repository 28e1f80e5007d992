// One client per listed controller, at most ten, each on its own local port.
#include "app/globaldata.h"
#include "link/clients.h"
#include "link/fclient.h"

#include <QSet>
#include <QtTest>

class ClientsTest : public QObject {
    Q_OBJECT

private slots:
    // Twelve lines are listed but only ten controllers are counted, so createClients must stop at
    // ten. Entry 3 cannot be parsed, yet it must still get a client.
    void oneClientPerListedControllerAtMostTen()
    {
        cGlobalData data;
        for (int i = 0; i < 12; ++i) {
            data.networkList << QStringLiteral("127.0.0.%1       02:00:00:00:00:00 9411")
                                        .arg(50 + i)
                                        .left(15)
                                        .leftJustified(34, QLatin1Char(' ')) +
                                    QStringLiteral("9411");
        }
        // This line uses the same column layout, but neither the address nor the port "abcd"
        // parses. Its client must still bind, with a null address and port 0.
        data.networkList[3] = QStringLiteral("not-an-address  02:00:00:00:00:03 abcd");
        data.controllerCount = 10;

        QCOMPARE(createClients(&data), 10);
        QSet<quint16> ports;
        for (int i = 0; i < 10; ++i) {
            const FClient* client = data.clients[size_t(i)];
            QVERIFY(client != nullptr);
            QCOMPARE(int(client->index()), i);
            QVERIFY(client->isBound());
            ports.insert(client->localPort());
        }
        // Ten distinct local ports mean no two clients share a socket port.
        QCOMPARE(ports.size(), 10);
        QCOMPARE(data.clients[0]->controllerAddress(), QHostAddress(QStringLiteral("127.0.0.50")));
        QCOMPARE(int(data.clients[0]->remotePort()), 9411);
        QVERIFY(data.clients[3]->controllerAddress().isNull());
        QCOMPARE(int(data.clients[3]->remotePort()), 0);

        // After destroyClients every slot of clients must be null, including the unused ones.
        destroyClients(&data);
        for (const FClient* client : data.clients) {
            QVERIFY(client == nullptr);
        }
    }

    // With an empty network list no client is made, so none can be selected.
    void noListNoClients()
    {
        cGlobalData data;
        QCOMPARE(createClients(&data), 0);
        QVERIFY(data.selectedClient() == nullptr);
    }
};

QTEST_MAIN(ClientsTest)
#include "tst_clients.moc"
