// The simulator as the tool sees it over loopback UDP: answer sizes and headers, stored and
// working records, malformed and random datagrams, and the fault options.

#include "sim/simulator.h"
#include "simtestsupport.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace simtest;

namespace {

// Drives one in-process simulator over loopback UDP from a test client and checks what comes back.
// It covers each command's answer size and eight-byte header, SET records read back unchanged
// through GET, and a temporary update that changes behaviour but not the stored record. It also
// checks that malformed or random datagrams get only status answers or silence, and how the loss,
// silence, delay and injected-error options act. init builds a fresh client and a simulator with
// the manual clock and seed 11 before every slot, and cleanup drops the simulator before the
// client. Tests that need other options reset the simulator and start their own through
// startSimulator, and datagrams that get no answer are paced with sendAndWait, which waits for the
// simulator's logged signal.
const QHostAddress kFirst(QStringLiteral("127.41.1.2"));
const QHostAddress kSecond(QStringLiteral("127.41.1.3"));
// Both controller addresses share this port; kSecond is only reached in the test that starts two
// controllers.
constexpr quint16 kPort = 5000;

// Baseline options for every slot: kFirst is the first controller's address, the fixed seed 11
// makes random choices repeat run to run, and manualClock lets the tests move simulated time
// themselves with advance().
sim::SimOptions testOptions()
{
    sim::SimOptions options;
    options.firstAddress = kFirst;
    options.port = kPort;
    options.seed = 11;
    options.manualClock = true;
    return options;
}

/// Every command of the protocol: code, datagram length, length of its answer (0: none).
struct CommandRow {
    const char* name;
    quint16 code;
    // Total datagram size in bytes that the tests send for this code, the eight-byte header
    // included.
    int length;
    // Size of the full answer in bytes; 0 marks a command that must stay silent, which
    // answerSizeAndHeader checks by the ADC poll coming first.
    int answer;
};

// One data row of answerSizeAndHeader per entry, and the lookups below scan it linearly; codes
// between 0x11 and 0x1E and from 0x25 to 0x2F are absent, so the random test can use 0x11 and 0x25
// as unknown codes.
const CommandRow kCommands[] = {
    {"CMD_MODEPINS", 0x01, 16, 0},
    {"CMD_DAC", 0x02, 12, 0},
    {"CMD_ADC", 0x03, 1160, 1160},
    {"CMD_STOP_DRIVE", 0x04, 16, 0},
    {"CMD_PWM_DRIVER_CONTROL", 0x05, 16, 0},
    {"CMD_PWM_DAC_CONTROL", 0x06, 16, 0},
    {"CMD_PWM_ADC_EMULATE", 0x07, 16, 0},
    {"CMD_RESET_DIVIDER", 0x08, 16, 0},
    {"CMD_PWM_DAC_TEST", 0x09, 16, 0},
    {"CMD_PID_START_TEST", 0x0A, 8, 0},
    {"CMD_PWM_CONTROL", 0x0B, 16, 16},
    {"CMD_SET_ZOZIDE_SETTINGS", 0x0C, 320, 0},
    {"CMD_GET_ZOZIDE_SETTINGS", 0x0D, 320, 320},
    {"CMD_TEMP_UPD_ZOZIDE_SETTINGS", 0x0E, 320, 0},
    {"CMD_TEST_DYNAMIC", 0x0F, 36, 0},
    {"CMD_RESISTOR", 0x10, 16, 0},
    {"CMD_SET_CORRECTION_LINE", 0x1F, 500, 0},
    {"CMD_GET_CORRECTION_LINE", 0x20, 500, 500},
    {"CMD_SET_TIMERS_CONFIG", 0x21, 736, 0},
    {"CMD_GET_TIMERS_CONFIG", 0x22, 736, 736},
    {"CMD_GET_DEVICE_PARAMETRS", 0x23, 38, 38},
    {"CMD_IP_ADDRESS", 0x24, 22, 22},
    {"CMD_CNTRL_TASK", 0x30, 24, 24},
    {"CMD_CNTRL_DOS", 0x31, 24, 0},
};

// Returns the answer size for a known code, 0 for a known silent command and -1 for an unknown
// code, so a status-0 answer to an unknown code can never match it in the random test.
int expectedAnswerLength(quint16 code)
{
    for (const CommandRow& row : kCommands) {
        if (row.code == code) {
            return row.answer;
        }
    }
    return -1;
}

// Returns 0 for an unknown code, which the random generator takes as having no exact length and
// then picks 8 to 39 bytes or plain 8.
int expectedCommandLength(quint16 code)
{
    for (const CommandRow& row : kCommands) {
        if (row.code == code) {
            return row.length;
        }
    }
    return 0;
}

// An ADC answer is recognised by its full 1160 bytes with code 0x03, length field 1160, and flags
// and status both 0; tests send an ADC poll after a datagram that should go unanswered and expect
// this as the very next answer.
bool isAdcAnswer(const QByteArray& answer)
{
    return answer.size() == 1160 && u16At(answer, 0) == 0x03 && u16At(answer, 2) == 1160 &&
           u16At(answer, 4) == 0 && u16At(answer, 6) == 0;
}

// Each byte comes from the given generator, so a fixed seed rebuilds the same datagram every run;
// size 0 gives an empty array.
QByteArray randomBytes(QRandomGenerator* random, int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        bytes[i] = char(random->bounded(256));
    }
    return bytes;
}

} // namespace

class SimProtocolTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void answerSizeAndHeader_data();
    void answerSizeAndHeader();
    void setThenGetIsByteForByte_data();
    void setThenGetIsByteForByte();
    void temporaryUpdateChangesBehaviourNotStoredRecord();
    void malformedDatagrams_data();
    void malformedDatagrams();
    void randomDatagramsLeaveItAnswering();
    void randomDatagramsOverTheSocket();
    void lossIsRepeatablePerSeed();
    void totalLossAnswersNothing();
    void silentControllerActsButNeverAnswers();
    void delayHoldsAnswersBack();
    void injectedErrorStatus();
    void injectedErrorRefusesCommand();
    void ipAddressAnswer_data();
    void ipAddressAnswer();
    void logHasOneLinePerDatagram();
    void listenerWithoutLogFileGetsCompleteLines();

private:
    bool startSimulator(const sim::SimOptions& options);
    /// Sends a datagram that gets no answer and returns once the simulator has handled it.
    void sendAndWait(const QHostAddress& to, const QByteArray& datagram);

    // Rebuilt for each slot; several tests reset it to start one with other options, and
    // controller(), advance() and the logged spy all need it to exist.
    std::unique_ptr<sim::Simulator> m_simulator;
    // Test side of the exchange, created before the simulator in init so a failed bind stops the
    // slot before anything starts.
    std::unique_ptr<Client> m_client;
};

// Replaces any simulator held with one built from options and starts it; a start failure is
// printed as a warning and returned as false so the caller's QVERIFY stops the slot.
bool SimProtocolTest::startSimulator(const sim::SimOptions& options)
{
    m_simulator = std::make_unique<sim::Simulator>(options);
    QString error;
    const bool started = m_simulator->start(&error);
    if (!started) {
        qWarning() << error;
    }
    return started;
}

// The spy exists before the datagram leaves, so its logged signal is counted; logged stands for
// handled because one line is emitted per datagram, as logHasOneLinePerDatagram checks.
void SimProtocolTest::sendAndWait(const QHostAddress& to, const QByteArray& datagram)
{
    QSignalSpy handled(m_simulator.get(), &sim::Simulator::logged);
    m_client->send(to, kPort, datagram);
    QVERIFY(handled.wait(3000));
}

void SimProtocolTest::init()
{
    m_client = std::make_unique<Client>();
    QVERIFY(m_client->isBound());
    QVERIFY(startSimulator(testOptions()));
}

// Both are dropped after every slot, so each slot begins with factory records and an unused clock.
void SimProtocolTest::cleanup()
{
    m_simulator.reset();
    m_client.reset();
}

// One row per table entry, named after the command so a failure names it.
void SimProtocolTest::answerSizeAndHeader_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("answer");
    for (const CommandRow& row : kCommands) {
        QTest::newRow(row.name) << int(row.code) << row.length << row.answer;
    }
}

void SimProtocolTest::answerSizeAndHeader()
{
    QFETCH(int, code);
    QFETCH(int, length);
    QFETCH(int, answer);

    // A command without an answer is followed by an ADC poll: the simulator handles datagrams
    // in order and answers at once, so the first answer tells whether the command had one.
    m_client->send(kFirst, kPort, command(quint16(code), length));
    m_client->send(kFirst, kPort, command(0x03, 1160));

    const QByteArray first = m_client->next();
    if (answer == 0) {
        QVERIFY2(isAdcAnswer(first), "a command without an answer was answered");
        return;
    }
    // Example: CMD_GET_DEVICE_PARAMETRS must give 38 bytes, with code 0x23 at offset 0 and length
    // field 38 at offset 2.
    QCOMPARE(first.size(), answer);
    QCOMPARE(u16At(first, 0), quint16(code));
    QCOMPARE(u16At(first, 2), quint16(answer));
    QCOMPARE(u16At(first, 4), quint16(0)); // flags
    QCOMPARE(u16At(first, 6), quint16(0)); // status
    // The ADC poll's answer must follow at once, so the command got exactly one answer ahead of
    // it.
    QVERIFY(isAdcAnswer(m_client->next()));
}

void SimProtocolTest::setThenGetIsByteForByte_data()
{
    QTest::addColumn<int>("setCode");
    QTest::addColumn<int>("getCode");
    QTest::addColumn<int>("length");
    // Each row pairs a SET code with its GET code; both use the same record length.
    QTest::newRow("settings") << 0x0C << 0x0D << 320;
    QTest::newRow("correction line") << 0x1F << 0x20 << 500;
    QTest::newRow("timers") << 0x21 << 0x22 << 736;
}

void SimProtocolTest::setThenGetIsByteForByte()
{
    QFETCH(int, setCode);
    QFETCH(int, getCode);
    QFETCH(int, length);

    // This GET precedes any SET, so it holds the factory record, used below to prove the random
    // record differs from it.
    const QByteArray factory = m_client->request(kFirst, kPort, command(quint16(getCode), length));
    QCOMPARE(factory.size(), length);

    // Random bytes everywhere, reserved fields included: a controller keeps what it was given.
    QRandomGenerator random{quint32(setCode)};
    // command() supplies the eight-byte header, and only bytes 8 on are replaced; seeding with
    // setCode makes each row's record repeatable, e.g. seed 0x0C for the settings row.
    QByteArray stored = command(quint16(setCode), length);
    stored.replace(8, length - 8, randomBytes(&random, length - 8));
    // Were the random payload equal to the factory bytes, the final comparison would pass even if
    // the SET did nothing.
    QVERIFY(stored.mid(8) != factory.mid(8));
    // A SET has no answer (table answer 0), so completion is awaited through the log signal.
    sendAndWait(kFirst, stored);

    const QByteArray got = m_client->request(kFirst, kPort, command(quint16(getCode), length));
    QCOMPARE(got.size(), length);
    QCOMPARE(u16At(got, 0), quint16(getCode));
    QCOMPARE(u16At(got, 2), quint16(length));
    QCOMPARE(u16At(got, 4), quint16(0));
    QCOMPARE(u16At(got, 6), quint16(0));
    // Only bytes 8 on are compared, because the header carries the GET code rather than the SET
    // code.
    QCOMPARE(got.mid(8), stored.mid(8));

    // Whatever the record holds, the live answers go on.
    QVERIFY(isAdcAnswer(m_client->request(kFirst, kPort, command(0x03, 1160))));
}

void SimProtocolTest::temporaryUpdateChangesBehaviourNotStoredRecord()
{
    const QByteArray factory = m_client->request(kFirst, kPort, command(0x0D, 320));
    QCOMPARE(factory.size(), 320);
    QCOMPARE(quint8(factory[247]), quint8(1)); // factory: task by Ethernet

    // Working values only: task by the regulator's own TASK of column 1, -0.2 mm.
    QByteArray working = factory;
    // Only the code changes to 0x0E, so apart from the two fields set below the datagram still
    // equals the factory record.
    putU16(&working, 0, 0x0E);
    working[247] = 0;
    putF32(&working, 272, -0.2f);
    sendAndWait(kFirst, working);
    // One hundred clock steps let the simulated spool move toward the new task before it is read.
    m_simulator->advance(100);

    QByteArray task = command(0x30, 24);
    putF32(&task, 8, 0.3f); // ignored: the task source is no longer the network
    const QByteArray answer = m_client->request(kFirst, kPort, task);
    // Bytes 8 and 12 of the answer are read as the task in force and the spool position; the
    // position must come within 0.01 of -0.2.
    QCOMPARE(answer.size(), 24);
    QCOMPARE(f32At(answer, 8), -0.2f);
    QVERIFY2(std::abs(f32At(answer, 12) + 0.2f) < 0.01f, "the spool did not follow the TASK");

    // The stored record is still the factory one, byte for byte.
    QCOMPARE(m_client->request(kFirst, kPort, command(0x0D, 320)).mid(8), factory.mid(8));

    // Storing the same values makes them the record.
    QByteArray stored = working;
    // The same bytes under code 0x0C, which the next GET must then return.
    putU16(&stored, 0, 0x0C);
    sendAndWait(kFirst, stored);
    QCOMPARE(m_client->request(kFirst, kPort, command(0x0D, 320)).mid(8), stored.mid(8));
}

void SimProtocolTest::malformedDatagrams_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<int>("status"); // -1: no answer

    // Datagrams shorter than the eight-byte header get no answer at all, the seven-byte one
    // included.
    QTest::newRow("empty") << QByteArray() << -1;
    QTest::newRow("7 bytes") << QByteArray::fromHex("03008804000000") << -1;
    // Status 1 answers an unknown code, 0x0103 included, whose low byte alone would be the ADC
    // code, so the whole 16-bit code has to match.
    QTest::newRow("unknown code") << command(0x77, 8) << 1;
    QTest::newRow("unknown high byte") << command(0x0103, 1160) << 1;
    // Status 2 answers a known code of the wrong length: too short, too long, a length field that
    // disagrees with the size, or a GET with only a header.
    QTest::newRow("ADC short") << command(0x03, 100) << 2;
    QTest::newRow("ADC long") << command(0x03, 1161) << 2;
    QByteArray lying = command(0x03, 1160);
    putU16(&lying, 2, 1000);
    QTest::newRow("header length differs") << lying << 2;
    QTest::newRow("GET header only") << command(0x0D, 8) << 2;
    // A nonzero flags field, or a nonzero status field as in an error report, gets silence instead
    // of a status answer.
    QByteArray flagged = command(0x03, 1160);
    putU16(&flagged, 4, 1);
    QTest::newRow("flags set") << flagged << -1;
    QByteArray errorReport = command(0x03, 8);
    putU16(&errorReport, 6, 2);
    QTest::newRow("an error report") << errorReport << -1;
}

void SimProtocolTest::malformedDatagrams()
{
    QFETCH(QByteArray, datagram);
    QFETCH(int, status);

    m_client->send(kFirst, kPort, datagram);
    m_client->send(kFirst, kPort, command(0x03, 1160));
    // The first answer is either the status answer or, if the datagram got none, the ADC poll's
    // answer.
    const QByteArray first = m_client->next();
    if (status < 0) {
        QVERIFY2(isAdcAnswer(first), "a malformed datagram was answered");
        return;
    }
    // A status answer is header only: 8 bytes, length field 8, flags 0 and the status from the
    // data row.
    QCOMPARE(first.size(), 8);
    // The raw code bytes are compared, so the status answer to 0x77 starts with exactly the bytes
    // that were sent.
    QCOMPARE(first.left(2), datagram.left(2)); // the code as sent
    QCOMPARE(u16At(first, 2), quint16(8));
    QCOMPARE(u16At(first, 4), quint16(0));
    QCOMPARE(u16At(first, 6), quint16(status));
    QVERIFY(isAdcAnswer(m_client->next()));
}

void SimProtocolTest::randomDatagramsLeaveItAnswering()
{
    // Datagrams go straight to controller 0's handleDatagram without the socket, so 10000 of them
    // run unpaced and each answer comes back in the returned Handling.
    sim::SimController* controller = m_simulator->controller(0);
    const QByteArray factorySettings = m_client->request(kFirst, kPort, command(0x0D, 320));
    const QByteArray factoryTimers = m_client->request(kFirst, kPort, command(0x22, 736));
    QCOMPARE(factorySettings.size(), 320);
    QCOMPARE(factoryTimers.size(), 736);

    // A fixed seed makes the same 10000 datagrams each run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    const quint16 codes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                             0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x1F, 0x20, 0x21, 0x22,
                             0x23, 0x24, 0x30, 0x31, 0x00, 0x11, 0x25, 0x32, 0xFF, 0x1234};
    for (int n = 0; n < 10000; ++n) {
        // Twenty-four known codes and six unknown ones, the last six of the array, drawn with
        // equal odds.
        const quint16 code = codes[random.bounded(int(sizeof codes / sizeof codes[0]))];
        const int exact = expectedCommandLength(code);
        int length = 0;
        // One in four takes any length from 0 to 1299, one in four the exact length plus -3 to +3
        // (8 to 39 bytes for an unknown code), and two in four the exact length, or 8 for an
        // unknown code.
        switch (random.bounded(4)) {
        case 0:
            length = random.bounded(1300);
            break;
        case 1:
            length = exact > 0 ? exact + random.bounded(-3, 4) : random.bounded(8, 40);
            break;
        default:
            length = exact > 0 ? exact : 8;
            break;
        }
        length = std::max(0, length);
        QByteArray datagram = randomBytes(&random, length);
        // Nine in ten datagrams of 8 bytes or more get a plausible header: the chosen code, the
        // true length nine times in ten, and one time in twenty each flags 1 or status 5, which
        // must stay silent.
        if (length >= 8 && random.bounded(10) < 9) {
            putU16(&datagram, 0, code);
            putU16(&datagram, 2,
                   random.bounded(10) < 9 ? quint16(length) : quint16(random.generate()));
            putU16(&datagram, 4, random.bounded(20) == 0 ? 1 : 0);
            putU16(&datagram, 6, random.bounded(20) == 0 ? 5 : 0);
        }

        const sim::Handling handling = controller->handleDatagram(datagram);
        // An empty answer is silence and always allowed; any answer must carry the code bytes as
        // sent and a length field equal to its size.
        if (!handling.answer.isEmpty()) {
            const QByteArray& a = handling.answer;
            QVERIFY(a.size() >= 8);
            QCOMPARE(a.left(2), datagram.left(2));
            QCOMPARE(int(u16At(a, 2)), a.size());
            QCOMPARE(u16At(a, 4), quint16(0));
            const quint16 status = u16At(a, 6);
            QVERIFY2(status <= 2, qPrintable(QStringLiteral("status %1").arg(status)));
            // Only status 0, 1 or 2 may appear; a full answer must have the table size for the
            // sent code, and a status answer is 8 bytes.
            if (status == 0) {
                QCOMPARE(a.size(), expectedAnswerLength(u16At(datagram, 0)));
            } else {
                QCOMPARE(a.size(), 8);
            }
        }
        // Every 50th datagram the clock runs one step, and position and demand must stay finite
        // whatever records the random SETs stored.
        if (n % 50 == 0) {
            m_simulator->advance(1);
            QVERIFY(std::isfinite(controller->truePosition()));
            QVERIFY(std::isfinite(controller->demand()));
        }
    }

    // Back to factory records and levels: the valve regulates again, over the socket.
    QByteArray settings = factorySettings;
    putU16(&settings, 0, 0x0C);
    sendAndWait(kFirst, settings);
    QByteArray timers = factoryTimers;
    putU16(&timers, 0, 0x21);
    sendAndWait(kFirst, timers);
    // Level command 0x07 with value 0 is sent too, since random datagrams of that code may have
    // changed it.
    sendAndWait(kFirst, levelCommand(0x07, 0));
    QByteArray task = command(0x30, 24);
    putF32(&task, 8, 0.25f);
    // The first task request only sets the demand; after 200 clock steps the second must report
    // task 0.25 and a spool within 0.01 of it.
    QCOMPARE(m_client->request(kFirst, kPort, task).size(), 24);
    m_simulator->advance(200);
    const QByteArray answer = m_client->request(kFirst, kPort, task);
    QCOMPARE(answer.size(), 24);
    QCOMPARE(f32At(answer, 8), 0.25f);
    QVERIFY2(std::abs(f32At(answer, 12) - 0.25f) < 0.01f, "the valve no longer regulates");
    QVERIFY(isAdcAnswer(m_client->request(kFirst, kPort, command(0x03, 1160))));
}

void SimProtocolTest::randomDatagramsOverTheSocket()
{
    // In batches, so that neither socket buffer overflows while the loop is not running.
    QRandomGenerator random(77);
    QSignalSpy handled(m_simulator.get(), &sim::Simulator::logged);
    int sent = 0;
    for (int batch = 0; batch < 20; ++batch) {
        for (int i = 0; i < 25; ++i) {
            // Half the datagrams are 0 to 39 bytes and half 1160; those of 8 bytes or more get
            // their true length, zero flags and status and a code below 0x40, so both known and
            // unknown codes appear.
            const int length = random.bounded(2) == 0 ? random.bounded(40) : 1160;
            QByteArray datagram = randomBytes(&random, length);
            if (length >= 8) {
                putU16(&datagram, 0, quint16(random.bounded(0x40)));
                putU16(&datagram, 2, quint16(length));
                putU16(&datagram, 4, 0);
                putU16(&datagram, 6, 0);
            }
            m_client->send(kFirst, kPort, datagram);
            ++sent;
        }
        // Waits until each datagram sent so far is logged, then drains the answers already
        // waiting; every one must be at least a header whose length field equals its size.
        QTRY_COMPARE_WITH_TIMEOUT(handled.count(), sent, 5000);
        while (m_client->hasPending()) {
            const QByteArray answer = m_client->next(0);
            QVERIFY(answer.size() >= 8);
            QCOMPARE(int(u16At(answer, 2)), answer.size());
        }
    }
    // After 500 random datagrams the simulator still answers ADC and device-parameter requests in
    // full.
    QVERIFY(isAdcAnswer(m_client->request(kFirst, kPort, command(0x03, 1160))));
    QCOMPARE(m_client->request(kFirst, kPort, command(0x23, 38)).size(), 38);
}

void SimProtocolTest::lossIsRepeatablePerSeed()
{
    // Restarts with 30% loss and the given seed, sends 200 parameter requests in ten batches of
    // 20, and returns one character per logged line: x where it mentions loss, a dot otherwise; an
    // empty string means a start or wait failed, and the mismatch message fails the 200-character
    // check.
    const auto lossPattern = [this](quint64 seed) {
        m_simulator.reset();
        sim::SimOptions options = testOptions();
        options.loss = 0.3;
        options.seed = seed;
        if (!startSimulator(options)) {
            return QString();
        }
        QSignalSpy handled(m_simulator.get(), &sim::Simulator::logged);
        QString pattern;
        int answers = 0;
        for (int batch = 0; batch < 10; ++batch) {
            for (int i = 0; i < 20; ++i) {
                m_client->send(kFirst, kPort, command(0x23, 38));
            }
            // Waiting out each batch keeps at most 20 answers in the client's buffer at a time.
            if (!QTest::qWaitFor([&] { return handled.count() == 20 * (batch + 1); }, 5000)) {
                return QString();
            }
            while (m_client->hasPending()) {
                answers += m_client->next(0).size() == 38 ? 1 : 0;
            }
        }
        for (const QList<QVariant>& line : handled) {
            pattern += line.at(0).toString().contains(QLatin1String("lost")) ? 'x' : '.';
        }
        // Each request that was not lost gives exactly one 38-byte answer, so the dots and the
        // answer count must agree.
        if (pattern.count(QLatin1Char('.')) != answers) {
            return QStringLiteral("answers do not match the log");
        }
        return pattern;
    };

    const QString first = lossPattern(5);
    QCOMPARE(first.size(), 200);
    const int lost = first.count(QLatin1Char('x'));
    // Loss 0.3 of 200 averages 60; the bounds 31 to 99 leave room for random spread while still
    // catching no loss or total loss.
    QVERIFY2(lost > 30 && lost < 100, qPrintable(QStringLiteral("%1 of 200 lost").arg(lost)));
    // The same seed must reproduce the pattern exactly, and another seed must change it.
    QCOMPARE(lossPattern(5), first);
    QVERIFY(lossPattern(6) != first);
}

void SimProtocolTest::totalLossAnswersNothing()
{
    m_simulator.reset();
    sim::SimOptions options = testOptions();
    options.loss = 1.0;
    QVERIFY(startSimulator(options));
    QSignalSpy handled(m_simulator.get(), &sim::Simulator::logged);
    QByteArray set = command(0x21, 736); // not even acted on: the datagram never arrived
    const QByteArray before = m_simulator->controller(0)->storedRecords().timers;
    m_client->send(kFirst, kPort, set);
    for (int i = 0; i < 5; ++i) {
        m_client->send(kFirst, kPort, command(0x03, 1160));
    }
    // All six datagrams are logged though none is acted on or answered, so the log count marks
    // when the check can be made.
    QTRY_COMPARE_WITH_TIMEOUT(handled.count(), 6, 5000);
    QVERIFY(!m_client->hasPending());
    // Unchanged stored timers show that the lost SET was never applied.
    QCOMPARE(m_simulator->controller(0)->storedRecords().timers, before);
}

void SimProtocolTest::silentControllerActsButNeverAnswers()
{
    m_simulator.reset();
    sim::SimOptions options = testOptions();
    // Two controllers, of which index 1, at kSecond, is silent.
    options.count = 2;
    options.silent = {1};
    QVERIFY(startSimulator(options));

    // Controller 1 first: if it answered, its answer would come first.
    m_client->send(kSecond, kPort, command(0x23, 38));
    m_client->send(kFirst, kPort, command(0x23, 38));
    const QByteArray answer = m_client->next();
    QCOMPARE(answer.size(), 38);
    // The 12 bytes from offset 8 end in 0001, the first controller's name, so this answer came
    // from kFirst and not from the silent controller sent to first.
    QCOMPARE(answer.mid(8, 12), QByteArray("ZS-SIM-0001\0", 12));

    // It still carries out commands.
    QByteArray timers = command(0x21, 736);
    // Offset 16 + 144 + 16 + 24 = 200 within the timers record.
    putI32(&timers, 16 + 144 + 16 + 24, 1234); // timer 1, channel 0, "Delay"
    QSignalSpy handled(m_simulator.get(), &sim::Simulator::logged);
    m_client->send(kSecond, kPort, timers);
    QVERIFY(handled.wait(3000));
    QCOMPARE(m_simulator->controller(1)->storedRecords().timers.mid(8), timers.mid(8));
    // workingTimers shows that the SET also reached the working copy, not only the stored record.
    QCOMPARE(m_simulator->controller(1)->workingTimers().timers[1].channels[0].delay, 1234);
    // The next answer to arrive must be the ADC answer from controller 0, so controller 1 queued
    // nothing ahead of it.
    m_client->send(kFirst, kPort, command(0x03, 1160));
    QVERIFY(isAdcAnswer(m_client->next()));
}

void SimProtocolTest::delayHoldsAnswersBack()
{
    m_simulator.reset();
    sim::SimOptions options = testOptions();
    options.delayMs = 300;
    QVERIFY(startSimulator(options));
    QSignalSpy handled(m_simulator.get(), &sim::Simulator::logged);
    m_client->send(kFirst, kPort, command(0x23, 38));
    // The datagram is logged as handled before its answer leaves, so the check below runs inside
    // the 300 ms delay.
    QVERIFY(handled.wait(3000));
    // Handled, but the answer cannot leave before its delay has run.
    QVERIFY(!m_client->hasPending());
    // Five seconds leave ample time for the 300 ms delay to run out.
    QCOMPARE(m_client->next(5000).size(), 38);
}

void SimProtocolTest::injectedErrorStatus()
{
    m_simulator.reset();
    sim::SimOptions options = testOptions();
    // The map goes from command code to injected status: 3 for the settings GET, 7 for DAC and 9
    // for ADC.
    options.errors = {{0x0D, 3}, {0x02, 7}, {0x03, 9}};
    QVERIFY(startSimulator(options));

    const QByteArray settings = m_client->request(kFirst, kPort, command(0x0D, 320));
    // The settings GET still answers its full 320 bytes; the injected status appears in its
    // header.
    QCOMPARE(settings.size(), 320);
    QCOMPARE(settings.left(8), QByteArray::fromHex("0d00400100000300"));

    const QByteArray dac = m_client->request(kFirst, kPort, levelCommand(0x02, 1000, 12));
    // DAC, silent by the table, answers with an eight-byte header once an error is injected for
    // it.
    QCOMPARE(dac, QByteArray::fromHex("02000800"
                                      "00000700"));

    const QByteArray adc = m_client->request(kFirst, kPort, command(0x03, 1160));
    // ADC keeps its full 1160-byte answer as well.
    QCOMPARE(adc.size(), 1160);
    QCOMPARE(adc.left(8), QByteArray::fromHex("0300880400000900"));

    // A code with no injected error keeps its normal header.
    const QByteArray parameters = m_client->request(kFirst, kPort, command(0x23, 38));
    QCOMPARE(parameters.left(8), QByteArray::fromHex("2300260000000000"));
}

void SimProtocolTest::injectedErrorRefusesCommand()
{
    m_simulator.reset();
    sim::SimOptions options = testOptions();
    options.errors = {{0x0C, 5}};
    QVERIFY(startSimulator(options));
    const QByteArray factory = m_client->request(kFirst, kPort, command(0x0D, 320));

    // The refused SET gets an eight-byte status answer and is not stored: the following GET must
    // equal the factory answer in full.
    const QByteArray refused = m_client->request(kFirst, kPort, command(0x0C, 320));
    QCOMPARE(refused, QByteArray::fromHex("0c000800"
                                          "00000500"));
    QCOMPARE(m_client->request(kFirst, kPort, command(0x0D, 320)), factory);
}

void SimProtocolTest::ipAddressAnswer_data()
{
    QTest::addColumn<QByteArray>("payload"); // bytes 8..21
    QTest::addColumn<int>("result");
    // port 5677 (2D 16), 192.168.1.10, 00:1A:2B:3C:4D:5E
    QTest::newRow("accepted") << QByteArray::fromHex("2d16c0a8010a001a2b3c4d5e0000") << 0;
    // Each refused row changes one field of the accepted payload and leaves the rest as it is.
    QTest::newRow("port 0") << QByteArray::fromHex("0000c0a8010a001a2b3c4d5e0000") << 1;
    QTest::newRow("address 0.x") << QByteArray::fromHex("2d1600a8010a001a2b3c4d5e0000") << 1;
    QTest::newRow("multicast address") << QByteArray::fromHex("2d16e000000a001a2b3c4d5e0000") << 1;
    QTest::newRow("multicast MAC") << QByteArray::fromHex("2d16c0a8010a011a2b3c4d5e0000") << 1;
    QTest::newRow("MAC zero") << QByteArray::fromHex("2d16c0a8010a0000000000000000") << 1;
}

void SimProtocolTest::ipAddressAnswer()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, result);
    QByteArray datagram = command(0x24, 22);
    // The 14 payload bytes fill bytes 8 to 21 of the 22-byte datagram.
    datagram.replace(8, 14, payload);
    const QByteArray before = m_simulator->controller(0)->storedRecords().network;

    const QByteArray answer = m_client->request(kFirst, kPort, datagram);
    QCOMPARE(answer.size(), 22);
    QCOMPARE(answer.left(8), QByteArray::fromHex("2400160000000000"));
    QCOMPARE(answer.mid(8, 12), payload.left(12)); // port, address and MAC echoed
    // Byte 20 carries the result: 0 when accepted, 1 when refused.
    QCOMPARE(int(quint8(answer[20])), result);
    const QByteArray after = m_simulator->controller(0)->storedRecords().network;
    // Only an accepted address reaches the stored network record; a refused one leaves it exactly
    // as it was.
    if (result == 0) {
        QCOMPARE(after.mid(8, 12), payload.left(12));
    } else {
        QCOMPARE(after, before);
    }
}

void SimProtocolTest::logHasOneLinePerDatagram()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    m_simulator.reset();
    sim::SimOptions options = testOptions();
    // The log file goes in a temporary folder removed when dir goes out of scope.
    options.logPath = dir.filePath(QStringLiteral("sim.log"));
    QVERIFY(startSimulator(options));

    QSignalSpy handled(m_simulator.get(), &sim::Simulator::logged);
    m_client->send(kFirst, kPort, command(0x03, 1160));
    m_client->send(kFirst, kPort, command(0x77, 8));
    // Five bytes, shorter than a header.
    m_client->send(kFirst, kPort, QByteArray(5, '\1'));
    QTRY_COMPARE_WITH_TIMEOUT(handled.count(), 3, 5000);

    QFile log(options.logPath);
    QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
    // SkipEmptyParts drops the empty piece after the final newline, so three datagrams must give
    // exactly three lines.
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].contains(QLatin1String("CMD_ADC")));
    QVERIFY(lines[0].contains(QStringLiteral("127.0.0.1:%1").arg(m_client->port())));
    QVERIFY(lines[0].contains(QLatin1String("answered 1160 bytes")));
    QVERIFY(lines[1].contains(QLatin1String("unknown command")));
    QVERIFY(lines[2].contains(QLatin1String("shorter than a header")));
}

// Without --log the lines are only formatted for a listener, and then in full.
void SimProtocolTest::listenerWithoutLogFileGetsCompleteLines()
{
    QSignalSpy handled(m_simulator.get(), &sim::Simulator::logged);
    m_client->send(kFirst, kPort, command(0x03, 1160));
    QTRY_COMPARE_WITH_TIMEOUT(handled.count(), 1, 5000);
    // The first argument of the first logged signal is the formatted line.
    const QString line = handled.at(0).at(0).toString();
    QVERIFY2(line.contains(QLatin1String("CMD_ADC")), qPrintable(line));
    QVERIFY2(line.contains(QLatin1String("answered 1160 bytes")), qPrintable(line));
}

// Runs the slots without a GUI application; the moc include supplies the meta-object code for the
// Q_OBJECT class declared in this source file.
QTEST_GUILESS_MAIN(SimProtocolTest)
#include "tst_sim_protocol.moc"
