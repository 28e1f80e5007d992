// The simulated valve behind the protocol: the sensor code reacts to the front end the way the
// automatic procedures expect, the spool follows its demand, and the dynamic test delivers its
// record. The procedures are replayed here step by step (as the tool's main window runs them)
// against the simulator over loopback, with a manual clock.

#include "sim/simulator.h"
#include "simtestsupport.h"

#include <QtTest>

#include <cmath>
#include <memory>

using namespace simtest;

namespace {

// Controller 0 of the simulator answers at this loopback address and port, because rigOptions
// makes it the simulator's first address; every Rig request goes here.
const QHostAddress kAddress(QStringLiteral("127.41.2.2"));
constexpr quint16 kPort = 5000;
// Used only to rebuild the expected sine demand of the dynamic test.
constexpr double kPi = 3.14159265358979323846;

// Offsets restated from the record layouts.
constexpr int kSettingsFeedback = 208; // u8[3]
// The pages hold the amplifier steps as floats, mirrored from the integer level commands the
// procedures send.
constexpr int kSettingsResistor1 = 248;
constexpr int kSettingsResistor2 = 252;
// The offset DAC value, mirrored into the pages the same way as the amplifier steps.
constexpr int kSettingsDacTest = 260;
// Three floats; demandSources writes only the first, the one the regulator TASK source uses.
constexpr int kSettingsTask = 272; // float[3]
constexpr int kSettingsKp = 100;
constexpr int kSettingsKd = 112;
constexpr int kSettingsPwmPlus = 92;
// Single bytes, set to 0 or 1 as switches; the zone's two limits are the floats that follow.
constexpr int kSettingsTaskByInput = 244;
constexpr int kSettingsInverted = 246;
constexpr int kSettingsTaskByEthernet = 247;
constexpr int kSettingsZonePlus = 288;
constexpr int kSettingsZoneMinus = 292;
constexpr int kSettingsZoneOn = 296;
// 16 + 144 + 16 + 24 = 200, read and written as a 32-bit integer with i32At and putI32.
constexpr int kTimersStrobeDelay = 16 + 144 + 16 + 24; // timer 1, channel 0, "Delay"

// With the manual clock, simulated time moves only through Rig::advance, so the waits in the
// replayed procedures are exact.
sim::SimOptions rigOptions()
{
    sim::SimOptions options;
    options.firstAddress = kAddress;
    options.port = kPort;
    options.seed = 3;
    options.manualClock = true;
    return options;
}

/// One simulated controller, a client socket, and the tool's habits in a few calls.
class Rig {
public:
    // started stays false if the client socket did not bind or the simulator did not start; the
    // error text is dropped, so each test checks started first.
    explicit Rig(const sim::SimOptions& options = rigOptions())
        : simulator(options)
    {
        QString error;
        started = client.isBound() && simulator.start(&error);
    }

    // Index 0 is the controller at kAddress, the one all requests reach.
    sim::SimController* controller() { return simulator.controller(0); }

    // Uses Client's default 3000 ms wait; an empty array means no answer came.
    QByteArray request(const QByteArray& datagram)
    {
        return client.request(kAddress, kPort, datagram);
    }

    /// A command without an answer; returns once the controller has handled it.
    bool send(const QByteArray& datagram)
    {
        // The spy exists before the datagram leaves, so a logged signal emitted while the command
        // is handled is caught; false when nothing is logged within 3 s.
        QSignalSpy handled(&simulator, &sim::Simulator::logged);
        client.send(kAddress, kPort, datagram);
        return handled.wait(3000);
    }

    // A 1160-byte record; offsets 10 and 12 hold the codes of sensor 0 and 1, and each call is a
    // fresh request.
    QByteArray adc() { return request(command(0x03, 1160)); }
    int dos0() { return u16At(adc(), 10); }
    int dos1() { return u16At(adc(), 12); }
    // The mean of `readings` separate requests, so one reading's scatter weighs less against the
    // thresholds; `readings` must be above zero.
    double averageDos(int sensor, int readings = 8)
    {
        double sum = 0;
        for (int i = 0; i < readings; ++i) {
            sum += sensor == 0 ? dos0() : dos1();
        }
        return sum / readings;
    }

    QByteArray settings() { return request(command(0x0D, 320)); }
    QByteArray timers() { return request(command(0x22, 736)); }

    /// The tool's periodic settings push (working values only).
    bool push(QByteArray settingsImage)
    {
        // The image is taken by value and its header rewritten, so a record read with settings()
        // can be pushed as it is and the caller's copy keeps its own header.
        putU16(&settingsImage, 0, 0x0E);
        putU16(&settingsImage, 2, 320);
        return send(settingsImage);
    }
    // The same rewriting as push, with code 0x0C.
    bool store(QByteArray settingsImage)
    {
        putU16(&settingsImage, 0, 0x0C);
        putU16(&settingsImage, 2, 320);
        return send(settingsImage);
    }
    // Same pattern for the 736-byte timers record, with code 0x21.
    bool storeTimers(QByteArray timersImage)
    {
        putU16(&timersImage, 0, 0x21);
        putU16(&timersImage, 2, 736);
        return send(timersImage);
    }
    // Reads the whole timers record first, so every other field goes back unchanged and only the
    // delay at offset 200 differs.
    bool setStrobeDelay(qint32 delay)
    {
        QByteArray image = timers();
        putI32(&image, kTimersStrobeDelay, delay);
        return storeTimers(image);
    }

    /// `CMD_CNTRL_TASK` with a task; the answer.
    QByteArray controlTask(float task)
    {
        // The task float sits at offset 8; the answer carries the applied task, the measured
        // position and the two stroke sides at 8, 12, 16 and 20.
        QByteArray datagram = command(0x30, 24);
        putF32(&datagram, 8, task);
        return request(datagram);
    }

    // Moves the manual clock forward by `ms` of simulated time.
    void advance(double ms) { simulator.advance(ms); }

    sim::Simulator simulator;
    Client client;
    bool started = false;
};

// ---------------------------------------------------------------------------------------------
// The automatic feedback sensor calibration, replayed as the tool runs it.
// ---------------------------------------------------------------------------------------------

struct CalibrationRun {
    // The stage that ran out of tries, or where the negative reading fell outside 100..300.
    QString failedAt; ///< empty, "offset", "gain" or "negative"
    int offsetReadings = 0;
    int gainReadings = 0;
    // Each stays -1 unless its stage reached its window.
    int zero = -1;
    int upper = -1;
    int lower = -1;
};

// Three stages in order: offset search, gain search with +800 emulated, then one reading at -800.
// Each slider move sends its level command and also writes the value into `pages` and pushes them,
// so the periodic push carries the value the command just set.
CalibrationRun runAutoCalibration(Rig& rig)
{
    CalibrationRun run;
    QByteArray pages = rig.settings(); // what the tool's pages hold and push
    int offset = 0;
    int gain1 = 0;
    int gain2 = 0;
    const auto moveOffset = [&](int value) {
        // Offset is capped at 5250 and gain1 at 255; gain1 is one byte because it goes into the
        // low byte of the 0x10 value.
        offset = std::min(value, 5250);
        rig.send(levelCommand(0x09, offset));
        putF32(&pages, kSettingsDacTest, float(offset));
        rig.push(pages);
    };
    const auto moveGain1 = [&](int value) {
        gain1 = std::min(value, 255);
        // Sensor 1's step goes in the high byte: gain2 0 with gain1 5 sends 5, gain2 1 with gain1
        // 5 would send 261.
        rig.send(levelCommand(0x10, (gain2 << 8) | gain1));
        putF32(&pages, kSettingsResistor1, float(gain1));
        rig.push(pages);
    };
    const auto emulate = [&](int value) { rig.send(levelCommand(0x07, value)); };

    // Start: feedback switches off, sliders to 0.
    for (int row = 0; row < 3; ++row) {
        // Clears the three feedback switch bytes at 208..210 in the pages the pushes carry.
        pages[kSettingsFeedback + row] = 0;
    }
    emulate(0);
    moveOffset(0);
    moveGain1(0);
    // gain2 is zeroed after moveGain1 has sent it, so the combined 0x10 value is sent once more
    // with both bytes known to be 0, and resistor 2 is cleared in the pages.
    gain2 = 0;
    rig.send(levelCommand(0x10, (gain2 << 8) | gain1));
    putF32(&pages, kSettingsResistor2, 0);
    rig.push(pages);
    // 500 ms of simulated time pass between a change and the reading that follows, here and in
    // each round below.
    rig.advance(500);

    // Offset search.
    for (int tries = 0;; ++tries) {
        const int x = rig.dos0();
        ++run.offsetReadings;
        // Only codes 2046..2050 end the search.
        if (x >= 2046 && x <= 2050) {
            run.zero = x;
            break;
        }
        // The step shrinks near the target: x = 1500 steps by 100, x = 2030 by 10, x = 2045 by 1.
        const int step = (x >= 2040 && x <= 2060) ? 1 : (x >= 1900 && x <= 2200) ? 10 : 100;
        // Tries 0..49 each move the offset (50 moves); try 50 fails without moving, so a failed
        // search has made exactly 51 readings.
        if (tries <= 49) {
            moveOffset(offset + step);
        }
        if (tries == 50) {
            run.failedAt = QStringLiteral("offset");
            return run;
        }
        rig.advance(500);
    }
    // With the zero found, a positive displacement is emulated and the gain is raised until the
    // code reaches 3750..3950.
    emulate(800);
    rig.advance(500);

    // Gain search.
    for (int tries = 0;; ++tries) {
        const int x = rig.dos0();
        ++run.gainReadings;
        if (x >= 3750 && x <= 3950) {
            run.upper = x;
            break;
        }
        // Between 3000 and 3950 the gain moves by 1 with a 1000 ms wait; below that by 5 with 500
        // ms.
        const bool fine = x >= 3000 && x <= 3950;
        // 255 moves, then the check at try 255 gives 256 readings in a failed run; once the cap is
        // reached, further moves resend 255.
        if (tries < 255) {
            moveGain1(gain1 + (fine ? 1 : 5));
        }
        if (tries == 255) {
            // Emulation is reset before reporting, so a failed gain search leaves no displacement
            // applied.
            emulate(0);
            run.failedAt = QStringLiteral("gain");
            return run;
        }
        rig.advance(fine ? 1000 : 500);
    }
    // A 3000 ms wait before the single reading of the negative side.
    emulate(-800);
    rig.advance(3000);

    // Negative check.
    const int x = rig.dos0();
    // Emulation is cleared before the verdict, so both outcomes leave it at 0.
    emulate(0);
    if (x < 100 || x > 300) {
        run.failedAt = QStringLiteral("negative");
        return run;
    }
    run.lower = x;
    return run;
}

// ---------------------------------------------------------------------------------------------
// The automatic strobe, replayed as the tool runs it.
// ---------------------------------------------------------------------------------------------

struct StrobeRun {
    // trials counts measurements only; passes that just reset a nonzero starting delay do not
    // count.
    bool finished = false;
    // Stays -1 unless the fine climb finished.
    int delay = -1;
    int trials = 0;
};

// A hill climb on sensor 0's code over the strobe delay: coarse steps of 150 while readings rise,
// then a step back of 148 and steps of 2 until a reading no longer rises. If readings rise up to
// 1050 and fall at 1200, the fine climb starts at 1052; should 1082 read no higher than 1080, the
// run ends at 1080.
StrobeRun runAutoStrobe(Rig& rig)
{
    StrobeRun run;
    int best = 0;
    int step = 150;
    QByteArray timers = rig.timers();
    QByteArray pages = rig.settings();
    // Every delay change also sends emulation 0, so the next prepare starts from no displacement.
    const auto writeDelay = [&](int delay) {
        putI32(&timers, kTimersStrobeDelay, delay);
        rig.storeTimers(timers);
        rig.send(levelCommand(0x07, 0));
    };
    // After each improving reading the offset, both amplifier steps and their page copies go back
    // to 0.
    const auto frontEndToZero = [&] {
        rig.send(levelCommand(0x09, 0));
        rig.send(levelCommand(0x10, 0));
        putF32(&pages, kSettingsDacTest, 0);
        putF32(&pages, kSettingsResistor1, 0);
        putF32(&pages, kSettingsResistor2, 0);
        rig.push(pages);
    };
    rig.advance(2000);

    // Gives up after 200 measurements, returning with finished false.
    while (run.trials < 200) {
        // Re-read: the pages take the controller's records, and the push carries them.
        timers = rig.timers();
        pages = rig.settings();
        rig.push(pages);
        rig.advance(2000);
        // The delay comes from the controller's timers record, not a local counter, so the walk
        // follows what the controller holds.
        const int delay = i32At(timers, kTimersStrobeDelay);

        // Prepare.
        if (delay > 0 && best == 0) {
            // A starting delay above 0 is first reset to 0; the loop re-reads without measuring.
            writeDelay(0);
            rig.advance(2000);
            continue;
        }
        for (int row = 0; row < 3; ++row) {
            pages[kSettingsFeedback + row] = 0;
        }
        // The measurement front end: offset 2100, amplifier step 247 for sensor 0 only, +800
        // emulated, mirrored into the pages before the push.
        rig.send(levelCommand(0x09, 2100));
        rig.send(levelCommand(0x10, 247));
        rig.send(levelCommand(0x10, 247)); // "DOS 1 Amplify" to 0 keeps the low byte
        rig.send(levelCommand(0x07, 800));
        putF32(&pages, kSettingsDacTest, 2100);
        putF32(&pages, kSettingsResistor1, 247);
        putF32(&pages, kSettingsResistor2, 0);
        rig.push(pages);
        rig.advance(2000);

        // Measure.
        ++run.trials;
        const int reading = rig.dos0();
        if (reading > best) {
            best = reading;
            // A rise moves on by the current step, 150 or 2.
            writeDelay(delay + step);
            frontEndToZero();
        } else if (step != 150) {
            // In the fine climb, the first reading that does not rise ends the run one fine step
            // back.
            writeDelay(delay - step);
            run.finished = true;
            run.delay = delay - step;
            return run;
        } else {
            // The first coarse non-rise goes back 148 from the delay just measured and switches to
            // fine steps.
            writeDelay(delay - 150 + 2);
            frontEndToZero();
            // best becomes 1, so the first fine reading above 1 counts as a rise and the climb
            // restarts from that point.
            best = 1;
            step = 2;
        }
        rig.advance(2000);
    }
    return run;
}

} // namespace

// Three groups of slots: the sensor front end and the replayed procedures, the spool's motion
// under each demand source, and the dynamic and step test records.
class SimModelTest : public QObject {
    Q_OBJECT

private slots:
    void sensorCodeFollowsFrontEnd_data();
    void sensorCodeFollowsFrontEnd();
    void autoCalibrationSucceeds();
    void autoCalibrationFailsWithFault_data();
    void autoCalibrationFailsWithFault();
    void autoStrobeEndsNearOptimum_data();
    void autoStrobeEndsNearOptimum();
    void autoStrobeFindsNothingOnDeadSensor();

    void spoolFollowsNetworkDemandWithinStroke_data();
    void spoolFollowsNetworkDemandWithinStroke();
    void stepResponseIsSecondOrder();
    void demandSources_data();
    void demandSources();
    void stopDriveFreezesSpool();
    void noFeedbackCentresSpool();
    void pwmLimitBoundsTravel();
    void deadSensorLoopRunsIntoStop();
    void liveValuesArePlausible();

    void dynamicTestDeliversEachBlockOnce();
    void newDynamicTestRestartsDelivery();
    void stepTestRecordsResponse();

private:
    /// Feedback off and the spool centred: the sensor reads only the front end.
    static bool openLoop(Rig& rig);
};

// Returns whether the push was handled; the 200 ms advance lets the spool settle before any
// reading.
bool SimModelTest::openLoop(Rig& rig)
{
    QByteArray pages = rig.settings();
    for (int row = 0; row < 3; ++row) {
        pages[kSettingsFeedback + row] = 0;
    }
    const bool pushed = rig.push(pages);
    rig.advance(200);
    return pushed;
}

void SimModelTest::sensorCodeFollowsFrontEnd_data()
{
    // Each row: the front end before and after (offset DAC, amplifier steps of sensor 0 and 1,
    // emulated displacement, strobe delay), the sensor read and the direction it must move.
    QTest::addColumn<QVector<int>>("before");
    // direction is +1 or -1; otherSteady asks that the other sensor's mean move by less than 3.
    QTest::addColumn<QVector<int>>("after");
    QTest::addColumn<int>("sensor");
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("otherSteady");

    //                                       offset gain0 gain1 emulate delay
    QTest::newRow("offset up") << QVector<int>{2114, 244, 244, 0, 1080}
                               << QVector<int>{2300, 244, 244, 0, 1080} << 0 << 1 << false;
    QTest::newRow("offset down") << QVector<int>{2114, 244, 244, 0, 1080}
                                 << QVector<int>{1900, 244, 244, 0, 1080} << 0 << -1 << false;
    QTest::newRow("gain up, positive") << QVector<int>{2114, 230, 244, 800, 1080}
                                       << QVector<int>{2114, 247, 244, 800, 1080} << 0 << 1 << true;
    QTest::newRow("gain up, negative")
        << QVector<int>{2114, 230, 244, -800, 1080} << QVector<int>{2114, 247, 244, -800, 1080} << 0
        << -1 << true;
    QTest::newRow("emulation up") << QVector<int>{2114, 244, 244, 0, 1080}
                                  << QVector<int>{2114, 244, 244, 400, 1080} << 0 << 1 << false;
    QTest::newRow("emulation down") << QVector<int>{2114, 244, 244, 0, 1080}
                                    << QVector<int>{2114, 244, 244, -400, 1080} << 0 << -1 << false;
    // With 800 emulated, a delay of 600 moving to 1000 must raise the code, and 1080 moving to
    // 1500 must lower it.
    QTest::newRow("delay towards optimum")
        << QVector<int>{2114, 244, 244, 800, 600} << QVector<int>{2114, 244, 244, 800, 1000} << 0
        << 1 << false;
    QTest::newRow("delay past optimum")
        << QVector<int>{2114, 244, 244, 800, 1080} << QVector<int>{2114, 244, 244, 800, 1500} << 0
        << -1 << false;
    // Only the high byte changes (200 to 240), so sensor 1 must rise while sensor 0 holds.
    QTest::newRow("sensor 1 gain in the high byte")
        << QVector<int>{2114, 244, 200, 800, 1080} << QVector<int>{2114, 244, 240, 800, 1080} << 1
        << 1 << true;
}

void SimModelTest::sensorCodeFollowsFrontEnd()
{
    QFETCH(QVector<int>, before);
    QFETCH(QVector<int>, after);
    QFETCH(int, sensor);
    QFETCH(int, direction);
    QFETCH(bool, otherSteady);

    Rig rig;
    QVERIFY(rig.started);
    QVERIFY(openLoop(rig));
    // The && chain stops at the first command not handled; the 0x10 value packs sensor 1 high and
    // sensor 0 low: 244 and 244 give 62708.
    const auto apply = [&rig](const QVector<int>& frontEnd) {
        return rig.send(levelCommand(0x09, frontEnd[0])) &&
               rig.send(levelCommand(0x10, (frontEnd[2] << 8) | frontEnd[1])) &&
               rig.send(levelCommand(0x07, frontEnd[3])) && rig.setStrobeDelay(frontEnd[4]);
    };
    QVERIFY(apply(before));
    // Both sensors are averaged before and after, so the otherSteady check compares like with
    // like.
    const double first = rig.averageDos(sensor);
    const double otherFirst = rig.averageDos(1 - sensor);
    QVERIFY(apply(after));
    const double second = rig.averageDos(sensor);
    const double otherSecond = rig.averageDos(1 - sensor);

    // Multiplying by direction makes one test serve both ways: 2100 to 1900 with direction -1
    // gives 200, which passes.
    QVERIFY2((second - first) * direction > 50,
             qPrintable(QStringLiteral("%1 -> %2").arg(first).arg(second)));
    if (otherSteady) {
        // Each amplifier step belongs to one sensor only.
        QVERIFY2(std::abs(otherSecond - otherFirst) < 3,
                 qPrintable(QStringLiteral("%1 -> %2").arg(otherFirst).arg(otherSecond)));
    }
}

// The bounds 51 and 256 are the largest reading counts the two search loops can make.
void SimModelTest::autoCalibrationSucceeds()
{
    Rig rig;
    QVERIFY(rig.started);
    const CalibrationRun run = runAutoCalibration(rig);
    QVERIFY2(run.failedAt.isEmpty(), qPrintable(run.failedAt));
    QVERIFY(run.offsetReadings <= 51);
    QVERIFY(run.gainReadings <= 256);
    QVERIFY(run.zero >= 2046 && run.zero <= 2050);
    QVERIFY(run.upper >= 3750 && run.upper <= 3950);
    QVERIFY(run.lower >= 100 && run.lower <= 300);
}

void SimModelTest::autoCalibrationFailsWithFault_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("failedAt");
    // The first column names the fault for sensorFaultFromName, the second the stage expected to
    // fail; a dead sensor fails at the gain stage.
    QTest::newRow("offset DAC dead") << "offset"
                                     << "offset";
    QTest::newRow("amplifier stuck low") << "gain"
                                         << "gain";
    QTest::newRow("negative half clipped") << "negative"
                                           << "negative";
    QTest::newRow("sensor dead") << "dead"
                                 << "gain";
}

void SimModelTest::autoCalibrationFailsWithFault()
{
    QFETCH(QString, fault);
    QFETCH(QString, failedAt);
    sim::SimOptions options = rigOptions();
    // Fails the row if the name is not recognised.
    QVERIFY(sim::sensorFaultFromName(fault.toLatin1().constData(), &options.sensorFault));
    Rig rig(options);
    QVERIFY(rig.started);
    const CalibrationRun run = runAutoCalibration(rig);
    QCOMPARE(run.failedAt, failedAt);
    if (failedAt == QLatin1String("offset")) {
        // A failed stage must have used all its tries: 51 offset readings or 256 gain readings.
        QCOMPARE(run.offsetReadings, 51);
    }
    if (failedAt == QLatin1String("gain")) {
        QCOMPARE(run.gainReadings, 256);
    }
}

void SimModelTest::autoStrobeEndsNearOptimum_data()
{
    QTest::addColumn<int>("optimum");
    QTest::newRow("default 1080") << 1080;
    QTest::newRow("700") << 700;
    QTest::newRow("1300") << 1300;
}

void SimModelTest::autoStrobeEndsNearOptimum()
{
    QFETCH(int, optimum);
    sim::SimOptions options = rigOptions();
    // The simulator places the strobe optimum at this delay, so the climb should end near it.
    options.strobeOptimum = optimum;
    Rig rig(options);
    QVERIFY(rig.started);
    const StrobeRun run = runAutoStrobe(rig);
    QVERIFY(run.finished);
    // The coarse scan brackets the peak within one step of 150; the fine climb then ends
    // within a few fine steps of it, or on the coarse point nearest to it.
    QVERIFY2(std::abs(run.delay - optimum) <= 80,
             qPrintable(QStringLiteral("ended at %1").arg(run.delay)));
    // The controller's working timers hold the same delay, at timer 1 channel 0, the field behind
    // offset 200.
    QCOMPARE(rig.controller()->workingTimers().timers[1].channels[0].delay, run.delay);
}

// With a dead sensor the readings give the climb nothing to follow, yet it still reports finished.
void SimModelTest::autoStrobeFindsNothingOnDeadSensor()
{
    sim::SimOptions options = rigOptions();
    options.sensorFault = sim::SensorFault::Dead;
    Rig rig(options);
    QVERIFY(rig.started);
    const StrobeRun run = runAutoStrobe(rig);
    // No failure state: it "succeeds" after a few trials at a delay that means nothing.
    QVERIFY(run.finished);
    // At most 6 measurements, and an end delay more than 500 away from 1080.
    QVERIFY(run.trials <= 6);
    QVERIFY2(std::abs(run.delay - 1080) > 500, qPrintable(QString::number(run.delay)));
}

void SimModelTest::spoolFollowsNetworkDemandWithinStroke_data()
{
    // Demands beyond the stroke are clamped to ±0.5, the factory stroke the answer reports on each
    // side.
    QTest::addColumn<float>("task");
    QTest::addColumn<float>("expected");
    QTest::newRow("0.3") << 0.3f << 0.3f;
    QTest::newRow("-0.45") << -0.45f << -0.45f;
    QTest::newRow("beyond the upper point") << 2.0f << 0.5f;
    QTest::newRow("beyond the lower point") << -7.0f << -0.5f;
}

void SimModelTest::spoolFollowsNetworkDemandWithinStroke()
{
    QFETCH(float, task);
    QFETCH(float, expected);
    Rig rig;
    QVERIFY(rig.started);
    // The first request sets the demand; after 100 ms the second one's answer carries the settled
    // position.
    rig.controlTask(task);
    rig.advance(100);
    const QByteArray answer = rig.controlTask(task);
    QCOMPARE(answer.size(), 24);
    QCOMPARE(f32At(answer, 8), expected); // the task as the controller applies it
    QVERIFY(std::abs(f32At(answer, 12) - expected) < 0.01f); // measured position
    QCOMPARE(f32At(answer, 16), 0.5f);                       // factory stroke, negative side
    QCOMPARE(f32At(answer, 20), 0.5f);                       // positive side
    // The ADC record's offset 16 holds the same measured position.
    QVERIFY(std::abs(f32At(rig.adc(), 16) - expected) < 0.01f);
}

void SimModelTest::stepResponseIsSecondOrder()
{
    // Kd is scaled from the settings value: 100 % gives 0.02, 0 % gives 0. The spool is sampled
    // every 0.5 ms for 100 steps (50 ms) after a 0.4 task; a peak of 0.43 gives an overshoot of
    // 0.075.
    const auto overshoot = [](int kdPercent, double* settledAt20ms) {
        Rig rig;
        if (!rig.started) {
            // -1 marks a rig that did not start, which fails the checks below.
            return -1.0;
        }
        QByteArray pages = rig.settings();
        putF32(&pages, kSettingsKd, 0.02f * kdPercent / 100);
        rig.push(pages);
        rig.controlTask(0.4f);
        double peak = 0;
        double early = 1;
        for (int i = 1; i <= 100; ++i) {
            rig.advance(0.5);
            const double position = rig.controller()->measuredPosition(0);
            peak = std::max(peak, position);
            if (i == 1) {
                early = position;
            }
        }
        *settledAt20ms = rig.controller()->measuredPosition(0);
        // If the first 0.5 ms sample is already at 0.2 or more, the result is -1, since the move
        // must be gradual.
        return early < 0.2 ? (peak - 0.4) / 0.4 : -1.0; // not a jump, a motion
    };
    double settled = 0;
    const double factory = overshoot(100, &settled);
    // With factory damping, under 10 % overshoot and within 0.005 of 0.4 at the end; without Kd,
    // over 30 %.
    QVERIFY2(factory >= 0 && factory < 0.10, qPrintable(QString::number(factory)));
    QVERIFY(std::abs(settled - 0.4) < 0.005);
    const double undamped = overshoot(0, &settled);
    QVERIFY2(undamped > 0.3, qPrintable(QString::number(undamped)));
}

void SimModelTest::demandSources_data()
{
    QTest::addColumn<int>("source"); // 0 regulator TASK, 1 input signal
    QTest::addColumn<double>("input");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<float>("zone");
    QTest::addColumn<float>("expected");
    // Expected values are half the input (0.5 gives 0.25, -0.8 gives -0.4), negated when inverted;
    // zone 5 gives 0 and zone 3 leaves 0.25, while the TASK row takes the -0.2 written into the
    // pages.
    QTest::newRow("TASK") << 0 << 0.0 << false << 0.0f << -0.2f;
    QTest::newRow("input half scale") << 1 << 0.5 << false << 0.0f << 0.25f;
    QTest::newRow("input inverted") << 1 << 0.5 << true << 0.0f << -0.25f;
    QTest::newRow("input below zero") << 1 << -0.8 << false << 0.0f << -0.4f;
    QTest::newRow("input inside no-sensing zone") << 1 << 0.5 << false << 5.0f << 0.0f;
    QTest::newRow("input outside no-sensing zone") << 1 << 0.5 << false << 3.0f << 0.25f;
}

void SimModelTest::demandSources()
{
    QFETCH(int, source);
    QFETCH(double, input);
    QFETCH(bool, inverted);
    QFETCH(float, zone);
    QFETCH(float, expected);
    sim::SimOptions options = rigOptions();
    options.inputSignal = input;
    Rig rig(options);
    QVERIFY(rig.started);

    QByteArray pages = rig.settings();
    // Ethernet tasks are switched off, so the 0.33 control tasks below must not move the spool.
    pages[kSettingsTaskByEthernet] = 0;
    pages[kSettingsTaskByInput] = char(source == 1 ? 1 : 0);
    pages[kSettingsInverted] = char(inverted ? 1 : 0);
    pages[kSettingsZoneOn] = char(zone > 0 ? 1 : 0);
    putF32(&pages, kSettingsZonePlus, zone);
    putF32(&pages, kSettingsZoneMinus, zone);
    putF32(&pages, kSettingsTask, -0.2f);
    QVERIFY(rig.push(pages));
    rig.controlTask(0.33f); // not the task source: ignored
    rig.advance(100);

    const QByteArray answer = rig.controlTask(0.33f);
    // The applied task must match within 1e-3 and the measured position within 0.01.
    QVERIFY2(std::abs(f32At(answer, 8) - expected) < 1e-3f,
             qPrintable(QString::number(f32At(answer, 8))));
    QVERIFY(std::abs(f32At(answer, 12) - expected) < 0.01f);
}

void SimModelTest::stopDriveFreezesSpool()
{
    Rig rig;
    QVERIFY(rig.started);
    rig.controlTask(0.3f);
    rig.advance(100);
    // Level 1 stops the drive; the new -0.3 task must leave the spool at 0.3.
    QVERIFY(rig.send(levelCommand(0x04, 1)));
    rig.controlTask(-0.3f);
    rig.advance(200);
    QVERIFY(std::abs(rig.controller()->measuredPosition(0) - 0.3) < 0.01);
    QCOMPARE(f32At(rig.adc(), 20), 0.0f); // no PWM output while stopped

    // Level 0 releases the drive, and the pending -0.3 task is reached within 100 ms.
    QVERIFY(rig.send(levelCommand(0x04, 0)));
    rig.advance(100);
    QVERIFY(std::abs(rig.controller()->measuredPosition(0) + 0.3) < 0.01);
}

void SimModelTest::noFeedbackCentresSpool()
{
    Rig rig;
    QVERIFY(rig.started);
    // The spool is first driven to 0.4; after feedback is switched off it must return to centre
    // despite the same task.
    rig.controlTask(0.4f);
    rig.advance(100);
    QVERIFY(openLoop(rig));
    rig.controlTask(0.4f);
    rig.advance(100);
    QVERIFY(std::abs(rig.controller()->truePosition()) < 0.001);
    const QByteArray adc = rig.adc();
    QCOMPARE(f32At(adc, 20), 0.0f);            // no regulator, no PWM
    QVERIFY(std::abs(f32At(adc, 16)) < 0.01f); // centred, as measured
}

void SimModelTest::pwmLimitBoundsTravel()
{
    Rig rig;
    QVERIFY(rig.started);
    QByteArray pages = rig.settings();
    // With the PWM limit at 1000, a 0.45 task stalls between 0.1 and 0.3, and the PWM output reads
    // the limit.
    putF32(&pages, kSettingsPwmPlus, 1000); // the drive may push a quarter of the way
    QVERIFY(rig.push(pages));
    rig.controlTask(0.45f);
    rig.advance(200);
    const double reached = rig.controller()->measuredPosition(0);
    QVERIFY2(reached > 0.1 && reached < 0.3, qPrintable(QString::number(reached)));
    QVERIFY(std::abs(f32At(rig.adc(), 20) - 1000) < 1);
}

void SimModelTest::deadSensorLoopRunsIntoStop()
{
    sim::SimOptions options = rigOptions();
    options.sensorFault = sim::SensorFault::Dead;
    Rig rig(options);
    QVERIFY(rig.started);
    rig.controlTask(0.2f);
    rig.advance(200);
    // QCOMPARE is exact: with a dead sensor and a 0.2 task, the true position must be exactly 0.6.
    QCOMPARE(rig.controller()->truePosition(), 0.6);
}

void SimModelTest::liveValuesArePlausible()
{
    Rig rig;
    QVERIFY(rig.started);
    // A 0.25 task held for 100 ms, then one ADC record checked field by field.
    rig.controlTask(0.25f);
    rig.advance(100);
    const QByteArray adc = rig.adc();
    QVERIFY(std::abs(int(u16At(adc, 8)) - 2048) < 10);         // input signal code, mid-range
    QVERIFY(std::abs(f32At(adc, 28) - 12.0f) < 0.1f);          // 4..20 mA input at mid-range
    QVERIFY(std::abs(f32At(adc, 36) - 16.0f) < 0.2f);          // 4..20 mA output at 3/4 stroke
    QVERIFY(f32At(adc, 20) > 500 && f32At(adc, 20) < 1500);    // PWM holding the spool
    QCOMPARE(quint8(adc[92]), quint8(1));                      // current values present
    QVERIFY(std::abs(f32At(adc, 96) - 24.0f) < 0.5f);          // supply
    QVERIFY(f32At(adc, 120) > 0.3f && f32At(adc, 120) < 1.0f); // coil current, A
    QVERIFY(f32At(adc, 124) > 0.03f && f32At(adc, 124) < 0.06f);
    QVERIFY(std::abs(f32At(adc, 44) - 0.25f) < 0.01f); // channel 0 position
    QCOMPARE(f32At(adc, 56), 0.25f);                   // channel 0 task
    QVERIFY(std::abs(f32At(adc, 80)) < 0.01f);         // channel 0 error
    QCOMPARE(u16At(adc, 132), quint16(0xFFFF));        // no response block
}

void SimModelTest::dynamicTestDeliversEachBlockOnce()
{
    Rig rig;
    QVERIFY(rig.started);
    QCOMPARE(u16At(rig.adc(), 132), quint16(0xFFFF));

    // Eight header bytes and seven floats at offsets 8..32; the checks below take the first two as
    // the sine's amplitude 0.25 and frequency 100 Hz.
    QByteArray test = command(0x0F, 36);
    const float values[] = {0.25f, 100.0f, 0.12f, 0.25f, 0.02f, 0.25f, 0.02f};
    for (int i = 0; i < 7; ++i) {
        putF32(&test, 8 + 4 * i, values[i]);
    }
    QVERIFY(rig.send(test));

    QVector<float> position;
    QVector<float> demand;
    // Each ADC request carries the next block's index at 132, then 128 position floats at 136..647
    // and 128 demand floats at 648..1159. 25 blocks hold 3200 samples, 160 ms at 20 kHz: 2400 for
    // the sine and 800 for the meander period.
    for (int block = 0; block < 25; ++block) {
        const QByteArray adc = rig.adc();
        QCOMPARE(int(u16At(adc, 132)), block);
        for (int i = 0; i < 128; ++i) {
            position << f32At(adc, 136 + 4 * i);
            demand << f32At(adc, 648 + 4 * i);
        }
    }
    // After the last block, the index stays 0xFFFF on each later request.
    QCOMPARE(u16At(rig.adc(), 132), quint16(0xFFFF));
    QCOMPARE(u16At(rig.adc(), 132), quint16(0xFFFF));

    // Channel 2: the demand, sampled at 20 kHz: 120 ms of 100 Hz sine, then one 40 ms period
    // of the first meander.
    for (int i = 0; i < 2400; i += 37) {
        QVERIFY(std::abs(demand[i] - 0.25 * std::sin(2 * kPi * 100 * i / 20000.0)) < 1e-4);
    }
    for (int i = 2400; i < 2800; ++i) {
        QCOMPARE(demand[i], 0.25f);
    }
    for (int i = 2800; i < 3200; ++i) {
        QCOMPARE(demand[i], -0.25f);
    }
    // Channel 1: the measured position, following with lag and limited amplitude.
    float sinePeak = 0;
    // The peak is taken over samples 1200..2399, the last 60 ms of the sine.
    for (int i = 1200; i < 2400; ++i) {
        sinePeak = std::max(sinePeak, std::abs(position[i]));
    }
    QVERIFY2(sinePeak > 0.05f && sinePeak < 0.25f, qPrintable(QString::number(sinePeak)));
    // The last sample of each meander half must have reached ±0.25.
    QVERIFY(std::abs(position[2799] - 0.25f) < 0.01f);
    QVERIFY(std::abs(position[3199] + 0.25f) < 0.01f);
}

void SimModelTest::newDynamicTestRestartsDelivery()
{
    Rig rig;
    QVERIFY(rig.started);
    QByteArray test = command(0x0F, 36);
    putF32(&test, 8, 0.1f);
    putF32(&test, 12, 50.0f);
    putF32(&test, 16, 0.16f);
    QVERIFY(rig.send(test));
    for (int block = 0; block < 10; ++block) {
        QCOMPARE(int(u16At(rig.adc(), 132)), block);
    }
    // A second test sent after 10 delivered blocks restarts delivery at block 0 and delivers all
    // 25.
    QVERIFY(rig.send(test));
    for (int block = 0; block < 25; ++block) {
        QCOMPARE(int(u16At(rig.adc(), 132)), block);
    }
    QCOMPARE(u16At(rig.adc(), 132), quint16(0xFFFF));
}

void SimModelTest::stepTestRecordsResponse()
{
    Rig rig;
    QVERIFY(rig.started);
    // A header-only command of 8 bytes starts the step test, whose record comes in the same 25
    // blocks.
    QVERIFY(rig.send(command(0x0A, 8)));
    QVector<float> position;
    QVector<float> demand;
    for (int block = 0; block < 25; ++block) {
        const QByteArray adc = rig.adc();
        QCOMPARE(int(u16At(adc, 132)), block);
        for (int i = 0; i < 128; ++i) {
            position << f32At(adc, 136 + 4 * i);
            demand << f32At(adc, 648 + 4 * i);
        }
    }
    QCOMPARE(demand[0], 0.0f);
    // The demand is 0 at sample 0, 0.25 at sample 1000 (50 ms) and back to 0 at sample 3000.
    QCOMPARE(demand[1000], 0.25f);
    QVERIFY(std::abs(position[1000] - 0.25f) < 0.01f);
    QCOMPARE(demand[3000], 0.0f);
}

// QCoreApplication without a GUI; the tests need its event loop for the sockets and signal spies.
QTEST_GUILESS_MAIN(SimModelTest)
#include "tst_sim_model.moc"
