// Whole procedure runs against the in-process simulator over loopback, with delays scaled
// down: real sliders (whose slots here send the commands as the "Modes" tab does), the real
// client and reply dispatcher writing the live tile, the timer table filled by the applier.
// Codes are restated here.

#include "app/globaldata.h"
#include "link/fclient.h"
#include "link/pagefixture.h"
#include "procedures/delays.h"
#include "procedures/sensorcalibration.h"
#include "procedures/strobetuning.h"
#include "sim/simulator.h"
#include "support/wirebytes.h"
#include "ui/page_procedures.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace procedures;
using namespace wirebytes;

namespace {

// Drives whole sensor-calibration and strobe-tuning runs against a simulator on loopback, then
// checks outcomes, page values, the stored file, log lines and the datagrams the simulator logged.
// Each test builds a Rig, which starts the simulator on a random port, ties one client and the
// page widgets to the global data, and wires the sliders so that moving one sends its command.
// Tests read the controller records first, so the pages hold the controller's timers, settings and
// correction line. Where datagrams are counted, the simulator log is then cleared so the counts
// cover only the run. A run starts the poll, which requests ADC readings, and waits until the
// procedure stops or times out.
const QString kAddress = QStringLiteral("127.41.14.2");
// Factor for the ScaleScope each test opens: a 2000 ms procedure delay becomes 40 ms, and the 300
// ms poll interval becomes 6 ms.
constexpr double kScale = 0.02;

/// The simulator, the tool's data with real page widgets, one client, the poll, and the
/// procedures' host over the pages.
class Rig {
public:
    // Tries up to 30 random ports from 3000 to 9899 until a simulator starts. If none starts,
    // simulator stays null and port stays 0, yet the rest of the rig is still built, so each test
    // checks rig.simulator first.
    explicit Rig(sim::SimOptions options)
    {
        for (int attempt = 0; attempt < 30 && !simulator; ++attempt) {
            options.firstAddress = QHostAddress(kAddress);
            options.port = quint16(3000 + QRandomGenerator::global()->bounded(6900));
            options.manualClock = true;
            // A fixed seed is set on every attempt, so each run starts the simulator with the same
            // options.
            options.seed = 14;
            auto candidate = std::make_unique<sim::Simulator>(options);
            QString error;
            if (candidate->start(&error)) {
                simulator = std::move(candidate);
                port = options.port;
            }
        }
        // The trailing slash matters because file names are appended directly; "settings.ini"
        // lands in the temporary directory and goes with it.
        data->dataDir = dir.path() + QLatin1Char('/');
        fixture = std::make_unique<PageFixture>(data.get());
        // The client is registered as controller 0, the only and selected one; the rig owns the
        // raw pointer and deletes it in the destructor.
        client = new FClient(0, QHostAddress(kAddress), port, data.get());
        data->clients[0] = client;
        data->controllerCount = 1;
        data->selectedController = 0;
        wireSliders();
        // The host is built after the poll is set in the data, and the destructor clears it only
        // after the host is gone.
        data->timerAdcPoll = &poll;
        host = std::make_unique<PageProcedureHost>(data.get());
        // Each simulator line is kept for received(). The simulator is the connection's context,
        // so destroying it (as the lost-controller test does) also ends this connection.
        QObject::connect(simulator.get(), &sim::Simulator::logged, simulator.get(),
                         [this](const QString& line) { simLog << line; });

        poll.setInterval(delays::scaled(300));
        // Each tick sends one ADC request from a zeroed 1160-byte buffer; the replies are what the
        // procedures read.
        QObject::connect(&poll, &QTimer::timeout, &poll, [this] {
            std::array<quint8, 1160> buffer{};
            client->send_CMD_ADC(buffer.data());
        });
    }

    // Teardown order: the poll stops first so no tick sends through a deleted client, host and
    // fixture go before the client, and the client slot is cleared before the delete.
    ~Rig()
    {
        poll.stop();
        host.reset();
        data->timerAdcPoll = nullptr;
        fixture.reset();
        data->clients[0] = nullptr;
        delete client;
    }

    /// The controller's timers and settings in the pages, as after start-up.
    bool readControllerRecords()
    {
        // The spy counts every datagram the client receives, whatever its kind. Three requests go
        // out, and up to 20 waits of 200 ms (4 s in all) wait for three answers; success means at
        // least three arrived, not that each request was answered.
        QSignalSpy answers(client, &FClient::datagramReceived);
        std::array<quint8, 736> timers{};
        client->send_CMD_GET_TIMERS_CONFIG(timers.data());
        std::array<quint8, 320> settings{};
        client->send_CMD_GET_ZOZIDE_SETTINGS(settings.data());
        // The correction line too: a calibration stores it back, and a line never received
        // from this controller is not sent over its own.
        std::array<quint8, 500> line{};
        client->send_CMD_GET_CORRECTION_LINE(line.data());
        for (int i = 0; i < 20 && answers.count() < 3; ++i) {
            answers.wait(200);
        }
        return answers.count() >= 3;
    }

    /// Runs `procedure` to its end, the poll running; false on a time-out.
    bool run(Procedure& procedure, int timeoutMs = 60000)
    {
        // The host's beginRun comes before the poll and runner start. The 5 ms waits keep the
        // event loop turning so replies and timer steps are handled. The poll stops whether the
        // procedure ended or the time ran out.
        ProcedureRunner runner(&poll, procedure);
        host->beginRun();
        poll.start();
        runner.start();
        QElapsedTimer clock;
        clock.start();
        while (procedure.running() && clock.elapsed() < timeoutMs) {
            QTest::qWait(5);
        }
        poll.stop();
        return !procedure.running();
    }

    /// Datagrams of `code` the simulator received since the last clear.
    int received(int code) const
    {
        // For code 0x0C the tag is "  0x000c " with two leading spaces and one trailing space; the
        // match ignores case, so "0x000C" counts too. A line holding the tag twice counts once.
        const QString tag = QStringLiteral("  0x%1 ").arg(code, 4, 16, QLatin1Char('0'));
        int n = 0;
        for (const QString& line : simLog) {
            n += line.contains(tag, Qt::CaseInsensitive) ? 1 : 0;
        }
        return n;
    }

    QString log() const { return fixture->log(); }

    // Declared first, so the directory is destroyed last, after every member that writes into it.
    QTemporaryDir dir;
    std::unique_ptr<sim::Simulator> simulator;
    quint16 port = 0;
    std::unique_ptr<cGlobalData> data = std::make_unique<cGlobalData>();
    std::unique_ptr<PageFixture> fixture;
    FClient* client = nullptr;
    std::unique_ptr<PageProcedureHost> host;
    QTimer poll;
    QStringList simLog;

private:
    /// The sliders' slots of the "Modes" tab: store the level and send its command.
    void wireSliders()
    {
        // The level lambda builds a 16-byte datagram for the code, puts the value as a 32-bit
        // integer at offset 8 and picks the send: 0x09 DAC test, 0x10 resistor, any other code PWM
        // emulation.
        PageWidgets& p = data->pages;
        LocalSettings& local = data->localSettings;
        const auto level = [this](quint16 code, qint32 value) {
            QByteArray bytes = datagram(code, 16);
            putI32(&bytes, 8, value);
            auto* raw = reinterpret_cast<quint8*>(bytes.data());
            if (code == 0x09) {
                client->send_CMD_PWM_DAC_TEST(raw);
            } else if (code == 0x10) {
                client->send_CMD_RESISTOR(raw);
            } else {
                client->send_CMD_PWM_ADC_EMULATE(raw);
            }
        };
        // level is copied into each slot; the local settings are captured by reference, so each
        // slot sees the other slots' later changes.
        QObject::connect(p.sliderDosOffset, &QSlider::valueChanged, p.sliderDosOffset,
                         [=, &local](int v) {
                             local.dacTestLevel = float(v);
                             level(0x09, v);
                         });
        // Both resistor sliders send the same 0x10 command holding both levels: resistor 2 in the
        // high byte, resistor 1 in the low byte. With resistor 1 at 243 and resistor 2 at 5, the
        // value is (5 << 8) | 243 = 1523. Each slot stores its own level first and reads the other
        // from the local settings.
        QObject::connect(p.sliderResistor1, &QSlider::valueChanged, p.sliderResistor1,
                         [=, &local](int v) {
                             local.resistor1 = float(v);
                             level(0x10, (int(local.resistor2) << 8) | (v & 0xFF));
                         });
        QObject::connect(p.sliderResistor2, &QSlider::valueChanged, p.sliderResistor2,
                         [=, &local](int v) {
                             local.resistor2 = float(v);
                             level(0x10, ((v & 0xFF) << 8) | int(local.resistor1));
                         });
        // The emulation slider sends its value under 0x07 and stores nothing.
        QObject::connect(p.sliderPwmEmulate, &QSlider::valueChanged, p.sliderPwmEmulate,
                         [=](int v) { level(0x07, v); });
    }
};

// Defaults are no sensor fault and a strobe optimum of 1080; the Rig overwrites the address, port,
// clock and seed.
sim::SimOptions options(sim::SensorFault fault = sim::SensorFault::None, double optimum = 1080)
{
    sim::SimOptions o;
    o.sensorFault = fault;
    o.strobeOptimum = optimum;
    return o;
}

} // namespace

class ProceduresSimTest : public QObject {
    Q_OBJECT

private slots:
    void healthySensorCalibrates();
    void sensorFaultFails_data();
    void sensorFaultFails();
    void strobeFindsOptimum_data();
    void strobeFindsOptimum();
    void strobeRangeEndFails();
    void lostControllerEndsCalibration();
    void cancelRestoresController();
    void secondStartIsRefused();
};

// A full calibration on a healthy sensor must succeed. It checks the zero, upper and lower
// captures against ranges, the reading counts against the simulator's, the sliders' final levels
// and the stored file. It also checks for one settings (0x0C) and one correction-line (0x1F)
// datagram, and that no error line appears in the log.
void ProceduresSimTest::healthySensorCalibrates()
{
    delays::ScaleScope scale(kScale);
    Rig rig(options());
    QVERIFY(rig.simulator);
    QVERIFY(rig.readControllerRecords());
    // Cleared after the records are read, so received() counts only the run's datagrams.
    rig.simLog.clear();
    SensorCalibration calibration(*rig.host);
    QVERIFY(rig.run(calibration));

    QCOMPARE(calibration.outcome(), Outcome::Succeeded);
    PageWidgets& p = rig.data->pages;
    const double zero = p.nolAdc[0]->value();
    const double upper = p.adcPlus[0]->value();
    const double lower = p.adcMinus[0]->value();
    QVERIFY2(zero >= 2046 && zero <= 2050, qPrintable(QString::number(zero)));
    QVERIFY2(upper >= 3750 && upper <= 3950, qPrintable(QString::number(upper)));
    QVERIFY2(lower >= 100 && lower <= 300, qPrintable(QString::number(lower)));
    // The simulator's counts: about 33 offset readings (offset near 2111), gain step 243
    // after about 68 readings.
    QVERIFY2(std::abs(calibration.offsetReadings() - 33) <= 4,
             qPrintable(QString::number(calibration.offsetReadings())));
    QVERIFY2(std::abs(calibration.gainReadings() - 68) <= 6,
             qPrintable(QString::number(calibration.gainReadings())));
    QVERIFY(std::abs(p.sliderDosOffset->value() - 2111) <= 3);
    QVERIFY(std::abs(p.sliderResistor1->value() - 243) <= 1);
    QCOMPARE(p.sliderPwmEmulate->value(), 0);

    // Stored: "settings.ini" holds the captures; one settings and one correction-line
    // datagram went to the controller.
    QFile file(rig.dir.path() + QStringLiteral("/settings.ini"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The stored file has a fixed size of 544 bytes.
    QCOMPARE(file.size(), qint64(544));
    QCOMPARE(rig.data->localSettings.nolAdc[0], float(zero));
    QCOMPARE(rig.data->localSettings.adcPlus[0][0], float(upper));
    QCOMPARE(rig.data->localSettings.adcMinus[0][0], float(lower));
    // The simulator logs datagrams as it handles them, so the count is retried until it reaches 1
    // or the wait ends.
    QTRY_COMPARE(rig.received(0x0C), 1);
    QTRY_COMPARE(rig.received(0x1F), 1);
    QCOMPARE(p.autoCalibrate->styleSheet(), PageProcedureHost::doneStyle());
    QCOMPARE(p.tileResistor1->colorName(), PageProcedureHost::goodTileStyle());
    // "\tE\t" marks error lines in the fixture log.
    QVERIFY(!rig.log().contains(QStringLiteral("\tE\t")));
    qInfo("calibration: %d offset, %d gain, %d negative readings; %lld ms at real delays",
          calibration.offsetReadings(), calibration.gainReadings(), calibration.negativeReadings(),
          calibration.totalDelayMs());
}

// A value of -1 means the count is not checked. The offset fault stops after 51 offset readings,
// before any gain reading; the gain and dead faults stop after 256 gain readings.
void ProceduresSimTest::sensorFaultFails_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("offsetReadings");
    QTest::addColumn<int>("gainReadings");
    QTest::newRow("offset") << int(sim::SensorFault::Offset) << "CAL_AUTO_DOS_OFFSET_ERR_CNT" << 51
                            << 0;
    QTest::newRow("gain") << int(sim::SensorFault::Gain) << "CAL_AUTO_DOS_AMPLIFY_1_ERR_CNT" << -1
                          << 256;
    QTest::newRow("negative") << int(sim::SensorFault::Negative) << "CAL_AUTO_DOS_AMPLIFY_1_ERR_CNT"
                              << -1 << -1;
    QTest::newRow("dead") << int(sim::SensorFault::Dead) << "CAL_AUTO_DOS_AMPLIFY_1_ERR_CNT" << -1
                          << 256;
}

// A failed calibration keeps the zero capture read before the run, leaves emulation at 0 and sends
// neither a settings nor a correction-line datagram. The negative fault also turns the resistor
// tile bad after one negative reading.
void ProceduresSimTest::sensorFaultFails()
{
    QFETCH(int, fault);
    QFETCH(QString, error);
    QFETCH(int, offsetReadings);
    QFETCH(int, gainReadings);
    delays::ScaleScope scale(kScale);
    Rig rig(options(sim::SensorFault(fault)));
    QVERIFY(rig.simulator);
    QVERIFY(rig.readControllerRecords());
    const double zeroBefore = rig.data->pages.nolAdc[0]->value();
    rig.simLog.clear();
    SensorCalibration calibration(*rig.host);
    QVERIFY(rig.run(calibration));

    QCOMPARE(calibration.outcome(), Outcome::Failed);
    QVERIFY2(rig.log().contains(QStringLiteral("\tE\t") + error), qPrintable(rig.log()));
    if (offsetReadings >= 0) {
        QCOMPARE(calibration.offsetReadings(), offsetReadings);
    }
    if (gainReadings >= 0) {
        QCOMPARE(calibration.gainReadings(), gainReadings);
    }
    if (fault == int(sim::SensorFault::Negative)) {
        QCOMPARE(calibration.negativeReadings(), 1);
        QCOMPARE(rig.data->pages.tileResistor1->colorName(), PageProcedureHost::badTileStyle());
    }
    QCOMPARE(rig.data->pages.autoCalibrate->styleSheet(), PageProcedureHost::failedStyle());
    QCOMPARE(rig.data->pages.sliderPwmEmulate->value(), 0);
    QCOMPARE(rig.data->pages.nolAdc[0]->value(), zeroBefore);
    QCOMPARE(rig.received(0x0C), 0);
    QCOMPARE(rig.received(0x1F), 0);
}

// The first row equals the default optimum; the second moves it.
void ProceduresSimTest::strobeFindsOptimum_data()
{
    QTest::addColumn<double>("optimum");
    QTest::newRow("1080") << 1080.0;
    QTest::newRow("700") << 700.0;
}

void ProceduresSimTest::strobeFindsOptimum()
{
    QFETCH(double, optimum);
    delays::ScaleScope scale(kScale);
    Rig rig(options(sim::SensorFault::None, optimum));
    QVERIFY(rig.simulator);
    QVERIFY(rig.readControllerRecords());
    cParameter* delay = rig.data->pages.channelDelay[1][0];
    QCOMPARE(delay->value(), optimum); // the factory timers hold the optimum
    StrobeTuning strobe(*rig.host);
    QVERIFY(rig.run(strobe));

    QCOMPARE(strobe.outcome(), Outcome::Succeeded);
    const int found = int(delay->value());
    // The found delay must lie within 80 of the optimum, and exactly one success line must be
    // logged.
    QVERIFY2(std::abs(found - int(optimum)) <= 80, qPrintable(QString::number(found)));
    QCOMPARE(rig.log().count(QStringLiteral("\tI\tStrobAuto is OK!")), 1);
    QCOMPARE(rig.data->pages.autoStrob->styleSheet(), PageProcedureHost::doneStyle());
    // The final delay is the controller's: read back, the table shows it.
    delay->setValue(0);
    QVERIFY(rig.readControllerRecords());
    QCOMPARE(int(delay->value()), found);
    qInfo("strobe at %g: delay %d, %d coarse and %d fine readings; %lld ms at real delays", optimum,
          found, strobe.coarseReadings(), strobe.fineReadings(), strobe.totalDelayMs());
}

// The range is cut to 600 and the delay starts at 300, below the default optimum of 1080. The
// search must end at 600, fail and put the delay back to 300 with no success line.
void ProceduresSimTest::strobeRangeEndFails()
{
    delays::ScaleScope scale(kScale);
    Rig rig(options());
    QVERIFY(rig.simulator);
    QVERIFY(rig.readControllerRecords());
    cParameter* delay = rig.data->pages.channelDelay[1][0];
    delay->setMaximum(600);
    delay->setValue(300);
    StrobeTuning strobe(*rig.host);
    QVERIFY(rig.run(strobe));
    QCOMPARE(strobe.outcome(), Outcome::Failed);
    QVERIFY2(rig.log().contains(QStringLiteral("delay 600, the end of the delay's range")),
             qPrintable(rig.log()));
    QCOMPARE(int(delay->value()), 300);
    QCOMPARE(rig.data->pages.autoStrob->styleSheet(), PageProcedureHost::failedStyle());
    QVERIFY(!rig.log().contains(QStringLiteral("StrobAuto is OK!")));
}

// After at least 5 offset readings the simulator is destroyed. The calibration must then fail with
// the no-reading error before 15 offset readings, with the offset slider back at its old level and
// emulation at 0.
void ProceduresSimTest::lostControllerEndsCalibration()
{
    delays::ScaleScope scale(kScale);
    Rig rig(options());
    QVERIFY(rig.simulator);
    QVERIFY(rig.readControllerRecords());
    PageWidgets& p = rig.data->pages;
    const int offsetBefore = p.sliderDosOffset->value();
    SensorCalibration calibration(*rig.host);
    ProcedureRunner runner(&rig.poll, calibration);
    rig.host->beginRun();
    rig.poll.start();
    runner.start();
    QTRY_VERIFY_WITH_TIMEOUT(calibration.offsetReadings() >= 5, 20000);
    rig.simulator.reset(); // the controller falls silent
    QTRY_VERIFY_WITH_TIMEOUT(!calibration.running(), 20000);
    QCOMPARE(calibration.outcome(), Outcome::Failed);
    QVERIFY(
        rig.log().contains(QStringLiteral("\tE\tAuto Calibrate: no reading from the controller")));
    QVERIFY(calibration.offsetReadings() < 15);
    QCOMPARE(p.sliderDosOffset->value(), offsetBefore);
    QCOMPARE(p.sliderPwmEmulate->value(), 0);
}

// The cancel is checked at once: the outcome is Cancelled and the offset, gain and delay are back
// at their old values as soon as cancel() returns.
void ProceduresSimTest::cancelRestoresController()
{
    delays::ScaleScope scale(kScale);
    Rig rig(options());
    QVERIFY(rig.simulator);
    QVERIFY(rig.readControllerRecords());
    PageWidgets& p = rig.data->pages;
    const int offsetBefore = p.sliderDosOffset->value();
    const int gainBefore = p.sliderResistor1->value();
    const int delayBefore = int(p.channelDelay[1][0]->value());
    StrobeTuning strobe(*rig.host);
    ProcedureRunner runner(&rig.poll, strobe);
    rig.host->beginRun();
    rig.poll.start();
    runner.start();
    QTRY_VERIFY_WITH_TIMEOUT(strobe.coarseReadings() >= 3, 20000);
    runner.cancel(QStringLiteral("Auto Strob cancelled"));
    QCOMPARE(strobe.outcome(), Outcome::Cancelled);
    QCOMPARE(p.sliderDosOffset->value(), offsetBefore);
    QCOMPARE(p.sliderResistor1->value(), gainBefore);
    QCOMPARE(p.sliderPwmEmulate->value(), 0);
    QCOMPARE(int(p.channelDelay[1][0]->value()), delayBefore);
    // No step runs after the cancel, and the controller holds the original delay again.
    QTest::qWait(delays::scaled(3 * 2000));
    QCOMPARE(strobe.outcome(), Outcome::Cancelled);
    p.channelDelay[1][0]->setValue(0);
    QVERIFY(rig.readControllerRecords());
    QCOMPARE(int(p.channelDelay[1][0]->value()), delayBefore);
    QVERIFY(rig.log().contains(QStringLiteral("\tW\tAuto Strob cancelled")));
}

// A second start while the run is going returns false and leaves the try count intact. The first
// run still succeeds and sends exactly one settings datagram.
void ProceduresSimTest::secondStartIsRefused()
{
    delays::ScaleScope scale(kScale);
    Rig rig(options());
    QVERIFY(rig.simulator);
    QVERIFY(rig.readControllerRecords());
    rig.simLog.clear();
    SensorCalibration calibration(*rig.host);
    ProcedureRunner runner(&rig.poll, calibration);
    rig.host->beginRun();
    rig.poll.start();
    QVERIFY(runner.start());
    QTRY_VERIFY_WITH_TIMEOUT(calibration.offsetReadings() >= 3, 20000);
    const int tries = calibration.offsetTries();
    // The runner is already running, so this start is refused.
    QVERIFY(!runner.start());
    QVERIFY(calibration.offsetTries() >= tries); // not reset
    QTRY_VERIFY_WITH_TIMEOUT(!calibration.running(), 60000);
    QVERIFY2(calibration.outcome() == Outcome::Succeeded, qPrintable(rig.log()));
    // The simulator log was cleared before the run, so this count covers only the run's settings
    // datagrams.
    QTRY_COMPARE(rig.received(0x0C), 1);
}

QTEST_MAIN(ProceduresSimTest)
#include "tst_procedures_sim.moc"
