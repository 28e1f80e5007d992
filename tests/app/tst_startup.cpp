// Network list parsing and the command line of the program.
#include "app/globaldata.h"
#include "app/networklist.h"
#include "app/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QtTest>

class StartupTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    void writeNetworkIni(const QByteArray& contents)
    {
        QFile file(m_dir.filePath(QStringLiteral("network.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }

private slots:
    void countsLines_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("lines");
        QTest::newRow("no file") << QByteArray() << false << 0 << 0;
        QTest::newRow("empty file") << QByteArray() << true << 0 << 0;
        QByteArray three;
        for (int i = 0; i < 3; ++i) {
            three += "127.0.0.4" + QByteArray::number(i) + "      00:00:00:00:00:0" +
                     QByteArray::number(i) + " 5000\n";
        }
        QTest::newRow("three") << three << true << 3 << 3;
        QByteArray twelve;
        for (int i = 0; i < 12; ++i) {
            twelve += "127.0.0.1\n";
        }
        QTest::newRow("twelve lines give ten") << twelve << true << 10 << 12;
        QTest::newRow("empty lines count too") << QByteArray("\n\n") << true << 2 << 2;
    }

    void countsLines()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, exists);
        QFETCH(int, count);
        QFETCH(int, lines);
        QFile::remove(m_dir.filePath(QStringLiteral("network.ini")));
        if (exists) {
            writeNetworkIni(contents);
        }
        cGlobalData data;
        data.dataDir = m_dir.path() + QStringLiteral("//");
        QCOMPARE(loadNetworkList(&data), count);
        QCOMPARE(data.controllerCount, count);
        QCOMPARE(data.networkList.size(), lines);
    }

    void parsesFixedColumns_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("validAddress");
        QTest::newRow("padded address") << QStringLiteral("192.168.0.10    00:1A:2B:3C:4D:5E 5000")
                                        << QStringLiteral("192.168.0.10")
                                        << QStringLiteral("00:1A:2B:3C:4D:5E") << 5000 << true;
        QTest::newRow("full-width address")
            << QStringLiteral("192.168.100.200 00:1A:2B:3C:4D:5E 77  trailing text")
            << QStringLiteral("192.168.100.200") << QStringLiteral("00:1A:2B:3C:4D:5E") << 77
            << true;
        QTest::newRow("port cut to four digits")
            << QStringLiteral("10.0.0.1        00:1A:2B:3C:4D:5E 123456")
            << QStringLiteral("10.0.0.1") << QStringLiteral("00:1A:2B:3C:4D:5E") << 1234 << true;
        QTest::newRow("short line has no port")
            << QStringLiteral("10.0.0.1        00:1A:2B") << QStringLiteral("10.0.0.1")
            << QStringLiteral("00:1A:2B") << 0 << true;
        QTest::newRow("address only")
            << QStringLiteral("10.0.0.1") << QStringLiteral("10.0.0.1") << QString() << 0 << true;
        QTest::newRow("invalid address, port not a number")
            << QStringLiteral("controller-one  00:1A:2B:3C:4D:5E abcd")
            << QStringLiteral("controller-one") << QStringLiteral("00:1A:2B:3C:4D:5E") << 0
            << false;
        QTest::newRow("empty line") << QString() << QString() << QString() << 0 << false;
    }

    void parsesFixedColumns()
    {
        QFETCH(QString, line);
        QFETCH(QString, ip);
        QFETCH(QString, mac);
        QFETCH(int, port);
        QFETCH(bool, validAddress);
        NetworkEntry entry;
        QVERIFY(parseNetworkEntry(0, QStringList{line}, &entry));
        QCOMPARE(entry.ip.trimmed(), ip);
        QCOMPARE(entry.mac, mac);
        QCOMPARE(int(entry.portNumber()), port);
        QCOMPARE(!QHostAddress(entry.ip.trimmed()).isNull(), validAddress);
    }

    void indexOutOfRangeGivesNothing()
    {
        NetworkEntry entry{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
        QVERIFY(!parseNetworkEntry(1, QStringList{QStringLiteral("10.0.0.1")}, &entry));
        QVERIFY(!parseNetworkEntry(-1, QStringList{QStringLiteral("10.0.0.1")}, &entry));
        QCOMPARE(entry.ip, QStringLiteral("x"));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("exitNow");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("dataDir");
        const QString program = QStringLiteral("zozide-settings");
        QTest::newRow("no options") << QStringList{program} << false << 0 << QString();
        QTest::newRow("data dir") << QStringList{program, QStringLiteral("--data-dir"),
                                                 QStringLiteral("/tmp/zz")}
                                  << false << 0 << QStringLiteral("/tmp/zz");
        QTest::newRow("version") << QStringList{program, QStringLiteral("--version")} << true << 0
                                 << QString();
        QTest::newRow("unknown option")
            << QStringList{program, QStringLiteral("--bogus")} << true << 1 << QString();
        QTest::newRow("data dir without value")
            << QStringList{program, QStringLiteral("--data-dir")} << true << 1 << QString();
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, exitNow);
        QFETCH(int, exitCode);
        QFETCH(QString, dataDir);
        const StartupOptions options = parseStartupOptions(arguments);
        QCOMPARE(options.exitNow, exitNow);
        QCOMPARE(options.exitCode, exitCode);
        QCOMPARE(options.dataDir, dataDir);
    }

    void dataDirIsCreatedAndUsed()
    {
        const QString folder = m_dir.filePath(QStringLiteral("nested/data"));
        StartupOptions options;
        options.dataDir = folder;
        cGlobalData data;
        applyStartupOptions(options, &data);
        QVERIFY(QDir(folder).exists());
        QCOMPARE(data.dataFilePath(QStringLiteral("network.ini")),
                 QDir(folder).absolutePath() + QStringLiteral("/network.ini"));
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
