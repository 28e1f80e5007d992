// The simulator's setup: command line, the "network.ini" it writes, the state file that keeps
// the controllers' memory across restarts, and the zozide-sim program itself.

#include "sim/networkini.h"
#include "sim/simoptions.h"
#include "sim/simulator.h"
#include "simtestsupport.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace simtest;

namespace {

// Checks the simulator's setup: how parseSimArguments fills SimOptions or refuses a command line
// while leaving the options untouched, how --error specs are parsed, and the fixed-column lines of
// the network.ini file. It also checks that a state file carries stored records across restarts,
// falls back to factory records when damaged, and keeps the records of controllers not started
// this time. Each test builds its own Simulator or Client, and blocks around a simulator end it
// before the next one starts on the same addresses. The last test runs the real program as a child
// process, reads the network.ini it wrote and asks each listed controller for its parameters.
const QHostAddress kFirst(QStringLiteral("127.41.3.2"));
const QHostAddress kSecond(QStringLiteral("127.41.3.3"));
constexpr quint16 kPort = 5000;

// An empty statePath is what stateDamaged relies on to get a simulator holding factory records.
sim::SimOptions testOptions(const QString& statePath = QString())
{
    sim::SimOptions options;
    options.firstAddress = kFirst;
    options.port = kPort;
    options.manualClock = true;
    options.statePath = statePath;
    return options;
}

// Bytes 8 on are random from seed, so a test can rebuild the very same record later for
// comparison, as stateDamaged does with seed 9.
QByteArray randomRecord(quint16 code, int length, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes = command(code, length);
    for (int i = 8; i < length; ++i) {
        bytes[i] = char(random.bounded(256));
    }
    return bytes;
}

} // namespace

class SimSetupTest : public QObject {
    Q_OBJECT

private slots:
    void parseAccepts_data();
    void parseAccepts();
    void parseRefuses_data();
    void parseRefuses();
    void errorSpec_data();
    void errorSpec();

    void networkIniHasFixedColumns();
    void networkIniAddressesCarryOver();
    void networkIniRefusesWidePort();

    void stateSurvivesRestart();
    void stateDamaged_data();
    void stateDamaged();
    void stateKeepsControllersNotInUse();

    void programAnswersAndWritesNetworkIni();
};

void SimSetupTest::parseAccepts_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("check"); // what to look at, below
    // Each row names the group of options that parseAccepts checks; fields outside that group are
    // not compared.
    QTest::newRow("defaults") << QStringList{} << "defaults";
    QTest::newRow("count, address, port")
        << QStringList{"--count", "3", "--address", "127.0.0.20", "--port", "6000"} << "network";
    QTest::newRow("faults") << QStringList{"--loss",   "0.25",      "--delay-ms", "40",
                                           "--error",  "CMD_ADC:9", "--error",    "0x0d:3",
                                           "--silent", "0",         "--seed",     "12"}
                            << "faults";
    QTest::newRow("model") << QStringList{"--strobe-optimum", "900",  "--sensor-fault", "negative",
                                          "--input",          "-0.5", "--sample-rate",  "400"}
                           << "model";
    QTest::newRow("files") << QStringList{"--state",    "/tmp/s.json",         "--log",
                                          "/tmp/s.log", "--write-network-ini", "/tmp/n/network.ini"}
                           << "files";
}

void SimSetupTest::parseAccepts()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, check);
    sim::SimOptions options;
    QString message;
    // The program name is prepended because the first argument is taken as the program, as in
    // argv.
    QCOMPARE(sim::parseSimArguments(QStringList{"zozide-sim"} + arguments, &options, &message),
             sim::ParseResult::Ok);
    if (check == QLatin1String("defaults")) {
        QCOMPARE(options.count, 1);
        QCOMPARE(options.firstAddress, QHostAddress(QStringLiteral("127.0.0.2")));
        QCOMPARE(options.port, quint16(5000));
        QCOMPARE(options.loss, 0.0);
        QCOMPARE(options.delayMs, 0);
        QVERIFY(options.errors.isEmpty());
        QVERIFY(options.silent.isEmpty());
        QCOMPARE(options.strobeOptimum, 1080.0);
        QCOMPARE(options.sensorFault, sim::SensorFault::None);
        QCOMPARE(options.sampleRate, 20000);
    } else if (check == QLatin1String("network")) {
        QCOMPARE(options.count, 3);
        QCOMPARE(options.addressOf(2), QHostAddress(QStringLiteral("127.0.0.22")));
        QCOMPARE(options.port, quint16(6000));
    } else if (check == QLatin1String("faults")) {
        QCOMPARE(options.loss, 0.25);
        QCOMPARE(options.delayMs, 40);
        // --error takes a command name or a hex code, and both end up in the errors map keyed by
        // code.
        QCOMPARE(options.errors.value(0x03), quint16(9));
        QCOMPARE(options.errors.value(0x0D), quint16(3));
        QCOMPARE(options.silent, QSet<int>{0});
        QCOMPARE(options.seed, quint64(12));
    } else if (check == QLatin1String("model")) {
        QCOMPARE(options.strobeOptimum, 900.0);
        QCOMPARE(options.sensorFault, sim::SensorFault::Negative);
        QCOMPARE(options.inputSignal, -0.5);
        QCOMPARE(options.sampleRate, 400);
    } else {
        QCOMPARE(options.statePath, QStringLiteral("/tmp/s.json"));
        QCOMPARE(options.logPath, QStringLiteral("/tmp/s.log"));
        QCOMPARE(options.networkIniPath, QStringLiteral("/tmp/n/network.ini"));
    }
}

void SimSetupTest::parseRefuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("count 0") << QStringList{"--count", "0"};
    QTest::newRow("count 11") << QStringList{"--count", "11"};
    QTest::newRow("address text") << QStringList{"--address", "valve"};
    QTest::newRow("address IPv6") << QStringList{"--address", "::1"};
    QTest::newRow("addresses run out")
        << QStringList{"--address", "255.255.255.254", "--count", "3"};
    QTest::newRow("port 0") << QStringList{"--port", "0"};
    QTest::newRow("port 70000") << QStringList{"--port", "70000"};
    QTest::newRow("loss above 1") << QStringList{"--loss", "1.5"};
    QTest::newRow("loss not a number") << QStringList{"--loss", "nan"};
    QTest::newRow("negative delay") << QStringList{"--delay-ms", "-1"};
    QTest::newRow("error status 0") << QStringList{"--error", "CMD_ADC:0"};
    QTest::newRow("error unknown name") << QStringList{"--error", "CMD_NOPE:3"};
    QTest::newRow("silent beyond count") << QStringList{"--count", "2", "--silent", "2"};
    QTest::newRow("unknown fault") << QStringList{"--sensor-fault", "smoke"};
    QTest::newRow("input above 1") << QStringList{"--input", "2"};
    QTest::newRow("strobe optimum negative") << QStringList{"--strobe-optimum", "-5"};
    QTest::newRow("sample rate too low") << QStringList{"--sample-rate", "100"};
    QTest::newRow("unknown option") << QStringList{"--colour", "red"};
    QTest::newRow("positional") << QStringList{"extra"};
}

void SimSetupTest::parseRefuses()
{
    QFETCH(QStringList, arguments);
    sim::SimOptions options;
    options.count = 7; // untouched on error
    QString message;
    QCOMPARE(sim::parseSimArguments(QStringList{"zozide-sim"} + arguments, &options, &message),
             sim::ParseResult::Error);
    // Every refusal must come with a message for the user.
    QVERIFY(!message.isEmpty());
    QCOMPARE(options.count, 7);
}

void SimSetupTest::errorSpec_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("status");
    QTest::newRow("name") << "CMD_ADC:5" << true << 0x03 << 5;
    // Command names match in any case.
    QTest::newRow("name, any case") << "cmd_get_zozide_settings:2" << true << 0x0D << 2;
    QTest::newRow("hexadecimal") << "0x30:4" << true << 0x30 << 4;
    // Decimal 35 is 0x23; a status may use the full 16-bit range up to 65535, while 65536 and the
    // code 70000 are refused.
    QTest::newRow("decimal") << "35:65535" << true << 0x23 << 65535;
    QTest::newRow("no status") << "CMD_ADC" << false << 0 << 0;
    QTest::newRow("status too big") << "CMD_ADC:65536" << false << 0 << 0;
    QTest::newRow("code too big") << "70000:1" << false << 0 << 0;
    QTest::newRow("empty code") << ":1" << false << 0 << 0;
}

void SimSetupTest::errorSpec()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, code);
    QFETCH(int, status);
    quint16 parsedCode = 0;
    quint16 parsedStatus = 0;
    QCOMPARE(sim::parseErrorOption(text, &parsedCode, &parsedStatus), valid);
    if (valid) {
        QCOMPARE(int(parsedCode), code);
        QCOMPARE(int(parsedStatus), status);
    }
}

void SimSetupTest::networkIniHasFixedColumns()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folders in the path do not exist yet, so writing the file must create them.
    const QString path = dir.filePath(QStringLiteral("new/folder/network.ini"));
    sim::SimOptions options = testOptions();
    options.count = 3;
    QString error;
    QVERIFY2(sim::writeNetworkIni(path, options, &error), qPrintable(error));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    const QRegularExpression mac(QStringLiteral("^([0-9A-F]{2}:){5}[0-9A-F]{2}$"));
    QSet<QString> macs;
    for (int i = 0; i < 3; ++i) {
        const QString& line = lines[i];
        QCOMPARE(line.mid(0, 15), QStringLiteral("127.41.3.%1").arg(2 + i).leftJustified(15));
        QCOMPARE(line.mid(15, 1), QStringLiteral(" "));
        QVERIFY2(mac.match(line.mid(16, 17)).hasMatch(), qPrintable(line));
        QCOMPARE(line.mid(33, 1), QStringLiteral(" "));
        QCOMPARE(line.mid(34, 4), QStringLiteral("5000"));
        QCOMPARE(line.size(), 38);
        macs.insert(line.mid(16, 17));
    }
    // Three different MACs, one for each controller.
    QCOMPARE(macs.size(), 3);
}

void SimSetupTest::networkIniAddressesCarryOver()
{
    sim::SimOptions options = testOptions();
    options.firstAddress = QHostAddress(QStringLiteral("127.0.0.254"));
    QCOMPARE(options.addressOf(3), QHostAddress(QStringLiteral("127.0.1.1")));
    QCOMPARE(sim::networkIniLine(options.addressOf(3), sim::simulatedMac(3), 80),
             QStringLiteral("127.0.1.1       02:5A:4F:5A:00:03 80"));
    // The widest address, 15 characters, fills its column with no padding and is still followed by
    // the separator space.
    QCOMPARE(sim::networkIniLine(QHostAddress(QStringLiteral("255.255.255.255")),
                                 sim::simulatedMac(9), 9999)
                 .mid(0, 16),
             QStringLiteral("255.255.255.255 "));
}

void SimSetupTest::networkIniRefusesWidePort()
{
    QTemporaryDir dir;
    sim::SimOptions options = testOptions();
    options.port = 10000; // the file's port field holds 4 digits
    QString error;
    const QString path = dir.filePath(QStringLiteral("network.ini"));
    QVERIFY(!sim::writeNetworkIni(path, options, &error));
    QVERIFY(!error.isEmpty());
    // A refused write leaves no file behind, and the line builder returns an empty line for the
    // same port.
    QVERIFY(!QFile::exists(path));
    QVERIFY(sim::networkIniLine(kFirst, sim::simulatedMac(0), 10000).isEmpty());
}

void SimSetupTest::stateSurvivesRestart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString statePath = dir.filePath(QStringLiteral("state.json"));
    Client client;
    QVERIFY(client.isBound());

    QByteArray settings = randomRecord(0x0C, 320, 1);
    settings[208] = 0; // feedback rows off: the valve must come back without regulation
    settings[209] = 0;
    settings[210] = 0;
    const QByteArray line = randomRecord(0x1F, 500, 2);
    const QByteArray timers = randomRecord(0x21, 736, 3);
    QByteArray network = command(0x24, 22);
    // Bytes 8 to 19 get a port, an address and a MAC, the same as the accepted row of the protocol
    // tests.
    network.replace(8, 12, QByteArray::fromHex("2d16c0a8010a001a2b3c4d5e"));

    {
        sim::Simulator simulator(testOptions(statePath));
        QVERIFY(simulator.start(nullptr));
        QSignalSpy handled(&simulator, &sim::Simulator::logged);
        // The three SETs get no answer; the network command's answer is awaited after them.
        for (const QByteArray& datagram : {settings, line, timers}) {
            client.send(kFirst, kPort, datagram);
        }
        QCOMPARE(client.request(kFirst, kPort, network).size(), 22);
        // A working-only update is not memory.
        client.send(kFirst, kPort, randomRecord(0x0E, 320, 4));
        // Five logged lines: three SETs, the network command and the update; the block then ends,
        // so the first simulator is gone before the restart uses the same address.
        QTRY_COMPARE_WITH_TIMEOUT(handled.count(), 5, 5000);
    }

    sim::Simulator restarted(testOptions(statePath));
    QVERIFY(restarted.start(nullptr));
    // A readable state file gives no warnings.
    QVERIFY(restarted.warnings().isEmpty());
    QCOMPARE(client.request(kFirst, kPort, command(0x0D, 320)).mid(8), settings.mid(8));
    QCOMPARE(client.request(kFirst, kPort, command(0x20, 500)).mid(8), line.mid(8));
    QCOMPARE(client.request(kFirst, kPort, command(0x22, 736)).mid(8), timers.mid(8));
    QCOMPARE(restarted.controller(0)->storedRecords().network.mid(8, 12), network.mid(8, 12));
    // Stored records are the working ones at power-up.
    QCOMPARE(restarted.controller(0)->activeChannel(), -1);
    // The restarted controller still answers ADC polls in full.
    QCOMPARE(client.request(kFirst, kPort, command(0x03, 1160)).size(), 1160);
}

void SimSetupTest::stateDamaged_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("timersKept");
    // The first three rows make the whole file unusable; the last is well formed but its settings
    // record is too short, so only the settings fall back while the timers are kept.
    QTest::newRow("not JSON") << QByteArray("\x01\x02 garbage {") << false;
    QTest::newRow("another format") << QByteArray(R"({"format":"x","version":1})") << false;
    QTest::newRow("newer version")
        << QByteArray(R"({"format":"zozide-sim state","version":2,"controllers":[]})") << false;
    // stateDamaged rebuilds the same record from seed 9 to check whether the timers were kept.
    const QByteArray timers = randomRecord(0x21, 736, 9).toBase64();
    QTest::newRow("short settings record")
        << QByteArray(R"({"format":"zozide-sim state","version":1,"controllers":[{"index":0,)"
                      R"("settings":"AAAA","timers":")" +
                      timers + R"("}]})")
        << true;
}

void SimSetupTest::stateDamaged()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, timersKept);
    QTemporaryDir dir;
    const QString statePath = dir.filePath(QStringLiteral("state.json"));
    {
        QFile file(statePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    Client client;
    // A simulator without a state file gives the factory settings for comparison; it is destroyed
    // at the end of the lambda, before the real one starts on the same address.
    const QByteArray factorySettings = [&] {
        sim::Simulator fresh(testOptions());
        fresh.start(nullptr);
        return client.request(kFirst, kPort, command(0x0D, 320));
    }();
    QCOMPARE(factorySettings.size(), 320);

    sim::Simulator simulator(testOptions(statePath));
    QVERIFY(simulator.start(nullptr));
    // Every damaged file must produce a warning, and in every row the settings fall back to
    // factory.
    QVERIFY(!simulator.warnings().isEmpty());
    QCOMPARE(client.request(kFirst, kPort, command(0x0D, 320)), factorySettings);
    const QByteArray timers = client.request(kFirst, kPort, command(0x22, 736));
    // The timers match the seed-9 record only in the row where timersKept is true.
    QCOMPARE(timers.mid(8) == randomRecord(0x21, 736, 9).mid(8), timersKept);
}

void SimSetupTest::stateKeepsControllersNotInUse()
{
    QTemporaryDir dir;
    const QString statePath = dir.filePath(QStringLiteral("state.json"));
    Client client;
    const QByteArray second = randomRecord(0x1F, 500, 21);
    const QByteArray first = randomRecord(0x1F, 500, 22);
    {
        sim::SimOptions options = testOptions(statePath);
        options.count = 2;
        sim::Simulator simulator(options);
        QVERIFY(simulator.start(nullptr));
        QSignalSpy handled(&simulator, &sim::Simulator::logged);
        // The first run stores a correction line only for the second controller.
        client.send(kSecond, kPort, second);
        QVERIFY(handled.wait(3000));
    }
    {
        sim::Simulator simulator(testOptions(statePath)); // one controller this time
        QVERIFY(simulator.start(nullptr));
        QSignalSpy handled(&simulator, &sim::Simulator::logged);
        client.send(kFirst, kPort, first);
        QVERIFY(handled.wait(3000));
    }
    // The third run has two controllers again: the second one's record, untouched by the
    // one-controller run, must still be in the state file.
    sim::SimOptions options = testOptions(statePath);
    options.count = 2;
    sim::Simulator simulator(options);
    QVERIFY(simulator.start(nullptr));
    QCOMPARE(client.request(kFirst, kPort, command(0x20, 500)).mid(8), first.mid(8));
    QCOMPARE(client.request(kSecond, kPort, command(0x20, 500)).mid(8), second.mid(8));
}

void SimSetupTest::programAnswersAndWritesNetworkIni()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("x/network.ini"));
    QProcess program;
    // The macro holds the path of the program to run.
    program.setProgram(QStringLiteral(ZOZIDE_SIM_PROGRAM));
    program.setArguments(
        {"--count", "3", "--address", "127.41.4.2", "--write-network-ini", ini, "--seed", "1"});
    program.start();
    QVERIFY(program.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine(), 10000); // the banner: it is listening
    QVERIFY(program.readLine().contains("3 controllers on 127.41.4.2..127.41.4.4 port 5000"));

    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);

    Client client;
    for (int i = 0; i < 3; ++i) {
        // Address and port are read from the fixed columns checked in networkIniHasFixedColumns:
        // characters 0 to 14 and 34 to 37.
        const QHostAddress address(lines[i].mid(0, 15).trimmed());
        const quint16 port = quint16(lines[i].mid(34, 4).trimmed().toUInt());
        const QByteArray answer = client.request(address, port, command(0x23, 38), 10000);
        QCOMPARE(answer.size(), 38);
        // Controller i answers with a name ending in i + 1, so each line's address reaches the
        // matching controller.
        QCOMPARE(answer.mid(8, 12), QStringLiteral("ZS-SIM-000%1").arg(i + 1).toLatin1() + '\0');
    }
    // terminate asks the program to stop, and the wait confirms it ended within five seconds.
    program.terminate();
    QVERIFY(program.waitForFinished(5000));
}

QTEST_GUILESS_MAIN(SimSetupTest)
#include "tst_sim_setup.moc"
