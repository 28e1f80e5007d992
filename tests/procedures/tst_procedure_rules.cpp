// The procedures' step rules and runs on a fake host: no timers, no widgets, no network. The
// numbers are restated from the calibration and strobe descriptions.

#include "fakehost.h"
#include "procedures/sensorcalibration.h"
#include "procedures/strobetuning.h"

#include <QtTest>

using namespace procedures;

namespace {

// Indices into FakeHost::sliders. SensorChain reads slot 0 as the offset, slot 1 as the first gain
// and slot 3 as the emulation.
constexpr int kOffset = 0;
constexpr int kGain = 1;
constexpr int kGain2 = 2;
constexpr int kEmulate = 3;

/// A strobe that reads best at `optimum`, only under the test conditions.
std::function<std::optional<double>(const FakeHost&)> strobeSensor(int optimum)
{
    // Outside emulation 800 and offset 2100 the reading is a flat 40. Otherwise it peaks at 4000
    // when the delay equals optimum and falls by 2900 over 1500 units. For example, optimum 1080
    // with delay 900 gives 1100 + 2900 × 0.88 = 3652. From 1500 away on it stays at 1100.
    return [optimum](const FakeHost& h) -> std::optional<double> {
        if (h.sliders[kEmulate] != 800 || h.sliders[kOffset] != 2100) {
            return 40.0;
        }
        const double away = std::min(1500.0, std::abs(double(h.delay - optimum)));
        return std::round(1100.0 + 2900.0 * (1.0 - away / 1500.0));
    };
}

} // namespace

class ProcedureRulesTest : public QObject {
    Q_OBJECT

private slots:
    void offsetRule_data();
    void offsetRule();
    void gainRule_data();
    void gainRule();
    void negativeRange_data();
    void negativeRange();

    void calibrationStartZeroesFrontEndInOrder();
    void calibrationHealthyCapturesStoresAndSendsOnce();
    void calibrationMidScaleSkipsOffsetSearch();
    void calibrationFailures_data();
    void calibrationFailures();
    void calibrationFoundOnLastOffsetTryIsNoError();
    void calibrationSecondSensorStopsWithoutStoring();
    void calibrationWaitsForFreshNumbers_data();
    void calibrationWaitsForFreshNumbers();
    void calibrationSkipsAnswerOfPollInFlight();
    void calibrationCancelRestores();
    void calibrationRefusesSecondStart();
    void calibrationCancelledByOtherController();

    void strobeDecide_data();
    void strobeDecide();
    void strobeFindsOptimumFromZero_data();
    void strobeFindsOptimumFromZero();
    void strobeRangeEndFails();
    void strobeCancelRestoresDelayAndSliders();
    void strobeWatchdog();
    void watchdogNeedsUnansweredPolls();
};

// Rows sit on each edge. The offset is found from 2046 to 2050. It steps by 1 out to 2040 and
// 2060, by 10 out to 1900 and 2200, and by 100 beyond.
void ProcedureRulesTest::offsetRule_data()
{
    QTest::addColumn<double>("reading");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("step");
    QTest::newRow("2100") << 2100.0 << false << 10;
    QTest::newRow("2055") << 2055.0 << false << 1;
    QTest::newRow("1500") << 1500.0 << false << 100;
    QTest::newRow("2048") << 2048.0 << true << 0;
    QTest::newRow("2046") << 2046.0 << true << 0;
    QTest::newRow("2050") << 2050.0 << true << 0;
    QTest::newRow("2045") << 2045.0 << false << 1;
    QTest::newRow("2040") << 2040.0 << false << 1;
    QTest::newRow("2060") << 2060.0 << false << 1;
    QTest::newRow("2039") << 2039.0 << false << 10;
    QTest::newRow("1900") << 1900.0 << false << 10;
    QTest::newRow("2200") << 2200.0 << false << 10;
    QTest::newRow("1899") << 1899.0 << false << 100;
    QTest::newRow("2201") << 2201.0 << false << 100;
    QTest::newRow("4095") << 4095.0 << false << 100;
}

// The step is compared only for readings not found.
void ProcedureRulesTest::offsetRule()
{
    QFETCH(double, reading);
    QFETCH(bool, found);
    QFETCH(int, step);
    const SensorCalibration::OffsetRule rule = SensorCalibration::offsetRule(reading);
    QCOMPARE(rule.found, found);
    if (!found) {
        QCOMPARE(rule.step, step);
    }
}

// A reading from 3750 to 3950 is found, with a 3000 ms wait. From 3000 to 3749 the gain climbs by
// 1 with 1000 ms. Below 3000 or above 3950 it climbs by 5 with 500 ms.
void ProcedureRulesTest::gainRule_data()
{
    QTest::addColumn<double>("reading");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("delay");
    QTest::newRow("3000") << 3000.0 << false << 1 << 1000;
    QTest::newRow("3500") << 3500.0 << false << 1 << 1000;
    QTest::newRow("3749") << 3749.0 << false << 1 << 1000;
    QTest::newRow("3750") << 3750.0 << true << 0 << 3000;
    QTest::newRow("3950") << 3950.0 << true << 0 << 3000;
    QTest::newRow("2999") << 2999.0 << false << 5 << 500;
    QTest::newRow("40") << 40.0 << false << 5 << 500;
    QTest::newRow("3951") << 3951.0 << false << 5 << 500;
}

void ProcedureRulesTest::gainRule()
{
    QFETCH(double, reading);
    QFETCH(bool, found);
    QFETCH(int, step);
    QFETCH(int, delay);
    const SensorCalibration::GainRule rule = SensorCalibration::gainRule(reading);
    QCOMPARE(rule.found, found);
    QCOMPARE(rule.delayMs, delay);
    if (!found) {
        QCOMPARE(rule.step, step);
    }
}

// The negative reading is good from 100 to 300, both ends included.
void ProcedureRulesTest::negativeRange_data()
{
    QTest::addColumn<double>("reading");
    QTest::addColumn<bool>("good");
    QTest::newRow("99") << 99.0 << false;
    QTest::newRow("100") << 100.0 << true;
    QTest::newRow("227") << 227.0 << true;
    QTest::newRow("300") << 300.0 << true;
    QTest::newRow("301") << 301.0 << false;
    QTest::newRow("1400") << 1400.0 << false;
}

void ProcedureRulesTest::negativeRange()
{
    QFETCH(double, reading);
    QFETCH(bool, good);
    QCOMPARE(SensorCalibration::negativeGood(reading), good);
}

// Sliders and tiles start away from their start values so each reset is seen. The emulation is
// moved first, then the offset and both gains, all to 0, and the first step follows in 500 ms.
void ProcedureRulesTest::calibrationStartZeroesFrontEndInOrder()
{
    FakeHost host;
    host.sliders = {1500, 120, 60, 300};
    host.tiles = {TileLook::Bad, TileLook::Good, TileLook::Bad};
    SensorCalibration calibration(host);
    QCOMPARE(calibration.start(), 500);
    QCOMPARE(host.looks[0], ButtonLook::Running);
    QCOMPARE(host.feedbackOffCount, 1);
    for (TileLook look : host.tiles) {
        QCOMPARE(look, TileLook::Neutral);
    }
    const std::vector<std::pair<Slider, int>> expected{{Slider::PwmEmulate, 0},
                                                       {Slider::DosOffset, 0},
                                                       {Slider::Amplify1, 0},
                                                       {Slider::Amplify2, 0}};
    QCOMPARE(host.sliderMoves.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(int(host.sliderMoves[i].first), int(expected[i].first));
        QCOMPARE(host.sliderMoves[i].second, expected[i].second);
    }
    QCOMPARE(calibration.phase(), SensorCalibration::Phase::Offset);
}

// A full healthy run on the sensor model. Each capture must end in its window, and the table must
// be stored and saved once each.
void ProcedureRulesTest::calibrationHealthyCapturesStoresAndSendsOnce()
{
    FakeHost host;
    host.sensor = SensorChain{};
    host.cells = {2000, 3800, 200};
    SensorCalibration calibration(host);
    runToEnd(calibration, host);

    QCOMPARE(calibration.outcome(), Outcome::Succeeded);
    QCOMPARE(host.looks[0], ButtonLook::Done);
    QCOMPARE(host.tiles[0], TileLook::Good);
    QCOMPARE(host.tiles[1], TileLook::Good);
    QVERIFY(host.cells[0] >= 2046 && host.cells[0] <= 2050);
    QVERIFY(host.cells[1] >= 3750 && host.cells[1] <= 3950);
    QVERIFY(host.cells[2] >= 100 && host.cells[2] <= 300);
    QCOMPARE(host.stores, 1);
    QCOMPARE(host.saves, 1);
    QCOMPARE(host.sliders[kEmulate], 0);
    // The model is the simulator's: the offset settles near 2111 and the gain at step 243.
    QVERIFY2(calibration.offsetReadings() >= 25 && calibration.offsetReadings() <= 40,
             qPrintable(QString::number(calibration.offsetReadings())));
    // With the offset near 2111 the base reads about 2046. At gain step 243 the factor is 3.4266 /
    // (1 + 12.706 × 12 / 255) ≈ 2.14, and with the emulation at 800 this reads about 3761. Step
    // 242 reads about 3710, still under 3750.
    QVERIFY(std::abs(host.sliders[kGain] - 243) <= 2);
    QCOMPARE(calibration.negativeReadings(), 1);
    // One "I" entry per gain reading, counting up.
    QCOMPARE(host.logCount(QStringLiteral("I"), QStringLiteral("iCAL_AUTO_DOS_AMPLIFY_1_ERR_CNT=")),
             calibration.gainReadings());
    QVERIFY(host.logs.contains(QStringLiteral("I:iCAL_AUTO_DOS_AMPLIFY_1_ERR_CNT=1")));
    QCOMPARE(host.logCount(QStringLiteral("E"), QString()), 0);
    // The status line shows the step, the try and the reading at every step.
    QVERIFY(host.statuses.filter(QStringLiteral("offset search, try 3 of 51, DOS 0 ADC")).size() ==
            1);
    QVERIFY(!host.statuses.filter(QStringLiteral("gain search, try 1 of 256")).isEmpty());
}

// Readings are fixed by the sign of the emulation: 2048 at 0, 3800 when positive and 200 when
// negative. So each search finds on its first reading.
void ProcedureRulesTest::calibrationMidScaleSkipsOffsetSearch()
{
    FakeHost host;
    host.sensor = [](const FakeHost& h) -> std::optional<double> {
        return h.sliders[kEmulate] == 0 ? 2048.0 : h.sliders[kEmulate] > 0 ? 3800.0 : 200.0;
    };
    SensorCalibration calibration(host);
    runToEnd(calibration, host);
    QCOMPARE(calibration.outcome(), Outcome::Succeeded);
    QCOMPARE(calibration.offsetReadings(), 1);
    QCOMPARE(calibration.gainReadings(), 1);
    QCOMPARE(host.sliders[kOffset], 0); // never moved after the start
    QCOMPARE(host.cells[0], 2048.0);
}

void ProcedureRulesTest::calibrationFailures_data()
{
    QTest::addColumn<double>("gainScale");
    QTest::addColumn<bool>("offsetDead");
    QTest::addColumn<double>("negativeFloor");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("offsetReadings");
    QTest::addColumn<int>("gainReadings");
    QTest::addColumn<int>("badTile");
    QTest::newRow("offset") << 1.0 << true << -1e9 << "CAL_AUTO_DOS_OFFSET_ERR_CNT" << 51 << -1
                            << 0;
    QTest::newRow("gain") << 0.2 << false << -1e9 << "CAL_AUTO_DOS_AMPLIFY_1_ERR_CNT" << -1 << 256
                          << 1;
    QTest::newRow("negative") << 1.0 << false << 1400.0 << "CAL_AUTO_DOS_AMPLIFY_1_ERR_CNT" << -1
                              << -1 << 1;
}

void ProcedureRulesTest::calibrationFailures()
{
    QFETCH(double, gainScale);
    QFETCH(bool, offsetDead);
    QFETCH(double, negativeFloor);
    QFETCH(QString, error);
    QFETCH(int, offsetReadings);
    QFETCH(int, gainReadings);
    QFETCH(int, badTile);
    FakeHost host;
    SensorChain chain;
    chain.gainScale = gainScale;
    chain.offsetDead = offsetDead;
    chain.negativeFloor = negativeFloor;
    host.sensor = chain;
    // Cells start at values the run would not capture, so a restore to exactly these is visible.
    host.cells = {1111, 2222, 333};
    SensorCalibration calibration(host);
    runToEnd(calibration, host);

    QCOMPARE(calibration.outcome(), Outcome::Failed);
    // There is exactly one error entry. The negative check reports under the same code as the gain
    // search.
    QCOMPARE(host.logs.filter(QStringLiteral("E:")), QStringList{QStringLiteral("E:") + error});
    QCOMPARE(host.tiles[size_t(badTile)], TileLook::Bad);
    QCOMPARE(host.looks[0], ButtonLook::Failed);
    if (offsetReadings >= 0) {
        QCOMPARE(calibration.offsetReadings(), offsetReadings);
    }
    if (gainReadings >= 0) {
        QCOMPARE(calibration.gainReadings(), gainReadings);
        QCOMPARE(host.logCount(QStringLiteral("I"), QStringLiteral("iCAL")), 255);
    }
    // Nothing stored or sent, the captures put back, the emulation at 0.
    QCOMPARE(host.stores, 0);
    QCOMPARE(host.saves, 0);
    QCOMPARE(host.cells, (std::array<double, 3>{1111, 2222, 333}));
    QCOMPARE(host.sliders[kEmulate], 0);
    if (offsetDead) {
        // A search that runs out leaves its slider where it stopped: 50 steps of 100.
        QCOMPARE(host.sliders[kOffset], 5000);
    }
}

// The offset reads 0 until 50 offset readings are counted, so only the 51st and last try finds
// 2048.
void ProcedureRulesTest::calibrationFoundOnLastOffsetTryIsNoError()
{
    FakeHost host;
    int readings = 0;
    host.sensor = [&readings](const FakeHost& h) -> std::optional<double> {
        if (h.sliders[kEmulate] == 0) {
            return readings < 50 ? 0.0 : 2048.0;
        }
        return h.sliders[kEmulate] > 0 ? 3800.0 : 200.0;
    };
    SensorCalibration calibration(host);
    int delay = calibration.start();
    while (delay >= 0) {
        host.poll();
        delay = calibration.step();
        // readings is refreshed after every step during the offset search. It is also refreshed at
        // 51, after the phase has moved on.
        if (calibration.phase() == SensorCalibration::Phase::Offset ||
            calibration.offsetReadings() == 51) {
            readings = calibration.offsetReadings();
        }
    }
    QCOMPARE(calibration.offsetReadings(), 51);
    QCOMPARE(calibration.outcome(), Outcome::Succeeded);
    QCOMPARE(host.logCount(QStringLiteral("E"), QString()), 0);
    QCOMPARE(host.tiles[0], TileLook::Good);
}

// With the second-sensor flag set, the run ends Stopped. Nothing is stored or saved, the cells are
// untouched, the emulation is back at 0 and the button is Idle.
void ProcedureRulesTest::calibrationSecondSensorStopsWithoutStoring()
{
    FakeHost host;
    host.sensor = SensorChain{};
    host.dos2 = true;
    host.cells = {10, 20, 30};
    SensorCalibration calibration(host);
    runToEnd(calibration, host);
    QCOMPARE(calibration.outcome(), Outcome::Stopped);
    QCOMPARE(host.stores, 0);
    QCOMPARE(host.saves, 0);
    QCOMPARE(host.cells, (std::array<double, 3>{10, 20, 30}));
    QCOMPARE(host.sliders[kEmulate], 0);
    QCOMPARE(host.looks[0], ButtonLook::Idle);
}

void ProcedureRulesTest::calibrationWaitsForFreshNumbers_data()
{
    QTest::addColumn<bool>("answering");
    QTest::addColumn<bool>("numeric");
    QTest::newRow("silent controller") << false << true;
    QTest::newRow("tile shows no number") << true << false;
}

// Neither row gives a usable number: the silent controller never answers, and the other answers
// without a number.
void ProcedureRulesTest::calibrationWaitsForFreshNumbers()
{
    QFETCH(bool, answering);
    QFETCH(bool, numeric);
    FakeHost host;
    host.sliders = {1700, 90, 40, 0};
    host.answering = answering;
    host.sensor = [numeric](const FakeHost&) {
        return numeric ? std::optional<double>(1500.0) : std::nullopt;
    };
    SensorCalibration calibration(host);
    calibration.start();
    int waits = 0;
    int delay = 0;
    // Each wait polls once, as a timer would between rechecks.
    while ((delay = calibration.step()) == Procedure::kRecheckMs) {
        host.poll();
        ++waits;
    }
    QCOMPARE(delay, int(Procedure::kEnded));
    // Re-checks every 250 ms until the 3 s watchdog has run out; no try is spent on them.
    QCOMPARE(waits, calibration.watchdogMs() / Procedure::kRecheckMs);
    QCOMPARE(calibration.offsetReadings(), 0);
    QCOMPARE(calibration.outcome(), Outcome::Failed);
    QCOMPARE(host.logs.filter(QStringLiteral("E:Auto Calibrate: no reading")).size(), 1);
    // The controller is left as it was found.
    QCOMPARE(host.sliders, (std::array<int, 4>{1700, 90, 40, 0}));

    // A fresh number after a wait is taken and counts as one try.
    FakeHost late;
    late.sensor = SensorChain{};
    SensorCalibration resumed(late);
    resumed.start();
    // No poll has gone out yet, so there is no answer to take.
    QCOMPARE(resumed.step(), int(Procedure::kRecheckMs)); // no answer yet
    late.poll();
    // After one answered poll the reading is taken, one try is spent and the next step comes in
    // 500 ms.
    QCOMPARE(resumed.step(), 500);
    QCOMPARE(resumed.offsetReadings(), 1);
    QCOMPARE(resumed.offsetTries(), 1);
}

void ProcedureRulesTest::calibrationSkipsAnswerOfPollInFlight()
{
    // A poll sent before the step's slider move is answered after it: that answer still shows
    // the old offset and must not be taken (the search only ever climbs, so one stale reading
    // can carry it past the window).
    FakeHost host;
    host.sensor = SensorChain{};
    SensorCalibration calibration(host);
    calibration.start();
    host.poll();
    QCOMPARE(calibration.step(), 500); // reads 40, offset + 100
    // Counting a poll with no answer stands for a poll still in flight.
    ++host.polls;                      // a poll that stays unanswered ...
    host.poll();
    QCOMPARE(calibration.step(), 500); // ... while this step moves the offset
    QCOMPARE(calibration.offsetReadings(), 2);
    ++host.polls;
    QCOMPARE(calibration.step(), int(Procedure::kRecheckMs));
    // The offset moved at the step before, with 3 polls out and 2 answers in. This third answer
    // belongs to one of those polls, so it is not fresh. The fourth answer, from the poll below,
    // is the first that can postdate the move.
    ++host.answers; // its answer after the move: not fresh
    QCOMPARE(calibration.step(), int(Procedure::kRecheckMs));
    QCOMPARE(calibration.offsetReadings(), 2);
    host.poll(); // a poll sent after the action
    QCOMPARE(calibration.step(), 500);
    QCOMPARE(calibration.offsetReadings(), 3);
}

void ProcedureRulesTest::calibrationCancelRestores()
{
    FakeHost host;
    host.sensor = SensorChain{};
    // Starting sliders and cells away from the calibration's values shows that cancel restores
    // both.
    host.sliders = {1700, 90, 40, 0};
    host.cells = {5, 6, 7};
    SensorCalibration calibration(host);
    calibration.start();
    // Through the offset search into the gain search.
    while (calibration.phase() != SensorCalibration::Phase::Gain) {
        host.poll();
        calibration.step();
    }
    host.poll();
    calibration.step();
    QVERIFY(host.sliders[kEmulate] == 800);
    // Cancelling during the gain search, with the emulation at 800, must undo that as well.
    calibration.cancel(QStringLiteral("stop"));
    QCOMPARE(calibration.outcome(), Outcome::Cancelled);
    QCOMPARE(host.sliders, (std::array<int, 4>{1700, 90, 40, 0}));
    QCOMPARE(host.cells, (std::array<double, 3>{5, 6, 7}));
    QCOMPARE(host.looks[0], ButtonLook::Idle);
    QVERIFY(host.logs.contains(QStringLiteral("W:stop")));
    QCOMPARE(host.stores + host.saves, 0);
    // A cancelled procedure answers any later step with kEnded.
    QCOMPARE(calibration.step(), int(Procedure::kEnded));
}

void ProcedureRulesTest::calibrationRefusesSecondStart()
{
    FakeHost host;
    host.sensor = SensorChain{};
    SensorCalibration calibration(host);
    calibration.start();
    for (int i = 0; i < 5; ++i) {
        host.poll();
        calibration.step();
    }
    const size_t moves = host.sliderMoves.size();
    // A start while running returns kEnded and changes nothing. No slider moves and the try count
    // stays at the 5 already made.
    QCOMPARE(calibration.start(), int(Procedure::kEnded));
    QCOMPARE(calibration.offsetTries(), 5);
    QCOMPARE(host.sliderMoves.size(), moves);
}

void ProcedureRulesTest::calibrationCancelledByOtherController()
{
    FakeHost host;
    host.sensor = SensorChain{};
    SensorCalibration calibration(host);
    calibration.start();
    host.poll();
    calibration.step();
    // The change is seen at the next step, which ends the run.
    host.otherController = true;
    host.poll();
    QCOMPARE(calibration.step(), int(Procedure::kEnded));
    QCOMPARE(calibration.outcome(), Outcome::Cancelled);
    QCOMPARE(host.logs.filter(QStringLiteral("another controller")).size(), 1);
}

void ProcedureRulesTest::strobeDecide_data()
{
    QTest::addColumn<double>("reading");
    QTest::addColumn<int>("best");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<int>("next");
    // A reading above best is Rise, one step up (300 + 150 = 450) and clamped to the maximum. A
    // reading not above best with step 150 is CoarseOver at delay - 150 + 2 (1200 → 1052). With
    // step 2 it is Done at delay - 2 (1082 → 1080). Both are held at the minimum 0. A rise when
    // already at the maximum is RangeEnd.
    const int rise = int(StrobeTuning::Verdict::Rise);
    const int coarseOver = int(StrobeTuning::Verdict::CoarseOver);
    const int done = int(StrobeTuning::Verdict::Done);
    const int rangeEnd = int(StrobeTuning::Verdict::RangeEnd);
    QTest::newRow("coarse rise") << 1300.0 << 1100 << 150 << 300 << 65535 << rise << 450;
    QTest::newRow("first reading") << 1100.0 << 0 << 150 << 0 << 65535 << rise << 150;
    QTest::newRow("equal is no rise") << 1100.0 << 1100 << 150 << 300 << 65535 << coarseOver << 152;
    QTest::newRow("coarse over") << 3900.0 << 3980 << 150 << 1200 << 65535 << coarseOver << 1052;
    QTest::newRow("coarse over at 0 held") << 0.0 << 0 << 150 << 0 << 65535 << coarseOver << 0;
    QTest::newRow("fine rise") << 3990.0 << 3980 << 2 << 1060 << 65535 << rise << 1062;
    QTest::newRow("fine over") << 3990.0 << 3995 << 2 << 1082 << 65535 << done << 1080;
    QTest::newRow("fine over at 0 held") << 0.0 << 1 << 2 << 0 << 65535 << done << 0;
    QTest::newRow("rise held at range end") << 3000.0 << 2000 << 150 << 550 << 600 << rise << 600;
    QTest::newRow("rise at range end") << 3000.0 << 2000 << 150 << 600 << 600 << rangeEnd << 600;
}

void ProcedureRulesTest::strobeDecide()
{
    QFETCH(double, reading);
    QFETCH(int, best);
    QFETCH(int, step);
    QFETCH(int, delay);
    QFETCH(int, maximum);
    QFETCH(int, verdict);
    QFETCH(int, next);
    // The minimum is 0 in every row.
    const StrobeTuning::Decision d = StrobeTuning::decide(reading, best, step, delay, 0, maximum);
    QCOMPARE(int(d.verdict), verdict);
    QCOMPARE(d.delay, next);
}

void ProcedureRulesTest::strobeFindsOptimumFromZero_data()
{
    QTest::addColumn<int>("initialDelay");
    QTest::addColumn<int>("optimum");
    QTest::newRow("from 0") << 0 << 1080;
    QTest::newRow("from 700, scan restarts at 0") << 700 << 1080;
    QTest::newRow("optimum 600") << 0 << 600;
}

void ProcedureRulesTest::strobeFindsOptimumFromZero()
{
    QFETCH(int, initialDelay);
    QFETCH(int, optimum);
    FakeHost host;
    host.delay = initialDelay;
    // Sliders start away from the sensor's conditions of emulation 800 and offset 2100. So the
    // sensor peaks only once the tuning sets them, and they must be put back afterwards.
    host.sliders = {1234, 111, 22, 0};
    host.sensor = strobeSensor(optimum);
    StrobeTuning strobe(host);
    QCOMPARE(strobe.start(), 2000);
    QCOMPARE(host.looks[1], ButtonLook::Running);
    int delay = 2000;
    while (delay >= 0) {
        host.poll();
        delay = strobe.step();
    }
    QCOMPARE(strobe.outcome(), Outcome::Succeeded);
    // Within one fine step: the fine climb starts 2 above the last rising coarse delay, so an
    // optimum on a coarse point ends 2 above it.
    QVERIFY2(std::abs(host.delay - optimum) <= 2, qPrintable(QString::number(host.delay)));
    // The final delay is also the last one sent to the controller.
    QCOMPARE(host.delaysSent.back(), host.delay);
    QCOMPARE(host.looks[1], ButtonLook::Done);
    QCOMPARE(host.logs.filter(QStringLiteral("StrobAuto is OK!")),
             QStringList{QStringLiteral("I:StrobAuto is OK!")});
    QCOMPARE(host.sliders[kEmulate], 0);
    if (initialDelay > 0) {
        // When started from 700, the first delay sent is 0, so the scan does not begin at the old
        // delay.
        QCOMPARE(host.delaysSent.front(), 0);
    }
    // The coarse climb passes the optimum once, the fine climb walks up to it.
    QCOMPARE(strobe.coarseReadings(), optimum / 150 + 2);
    QVERIFY(strobe.fineReadings() >= 2 && strobe.fineReadings() <= 76);
    // Every trial takes three 2 s steps; the start two more requests.
    QCOMPARE(strobe.totalDelayMs() % 2000, 0);
}

void ProcedureRulesTest::strobeRangeEndFails()
{
    // The maximum of 600 lies below the optimum of 1080. The reading at 600 still rises while the
    // delay is already at the maximum, so it is RangeEnd and the run fails.
    FakeHost host;
    host.delayMaximum = 600;
    host.delay = 0;
    host.sliders = {1234, 111, 22, 0};
    host.sensor = strobeSensor(1080);
    StrobeTuning strobe(host);
    runToEnd(strobe, host);
    QCOMPARE(strobe.outcome(), Outcome::Failed);
    QCOMPARE(host.logs.filter(QStringLiteral("E:")).size(), 1);
    QVERIFY(host.logs.filter(QStringLiteral("E:")).front().contains(QStringLiteral("600")));
    QCOMPARE(host.looks[1], ButtonLook::Failed);
    // D never left its range and went back to where it was; the sliders too.
    for (int d : host.delaysSent) {
        QVERIFY(d >= 0 && d <= 600);
    }
    QCOMPARE(host.delay, 0);
    QCOMPARE(host.sliders, (std::array<int, 4>{1234, 111, 22, 0}));
    QVERIFY(host.logs.filter(QStringLiteral("StrobAuto is OK!")).isEmpty());
}

void ProcedureRulesTest::strobeCancelRestoresDelayAndSliders()
{
    FakeHost host;
    // Started from 900, the delay has moved after ten steps. Cancel sends the timers once more,
    // with 900.
    host.delay = 900;
    host.sliders = {1234, 111, 22, 0};
    host.sensor = strobeSensor(1080);
    StrobeTuning strobe(host);
    strobe.start();
    for (int i = 0; i < 10; ++i) {
        host.poll();
        strobe.step();
    }
    QVERIFY(host.delay != 900);
    const int sentBefore = host.timersSent;
    strobe.cancel(QStringLiteral("stop"));
    QCOMPARE(host.delay, 900);
    QCOMPARE(host.timersSent, sentBefore + 1);
    QCOMPARE(host.delaysSent.back(), 900);
    QCOMPARE(host.sliders, (std::array<int, 4>{1234, 111, 22, 0}));
    QCOMPARE(host.looks[1], ButtonLook::Idle);
}

// A slow machine: the re-checks run out the watchdog time while the polls are late; the run
// goes on until polls have really gone unanswered, and a stopped poll still ends it.
void ProcedureRulesTest::watchdogNeedsUnansweredPolls()
{
    // With no polls at all, the run waits four times the watchdog: 4 × 3000 / 250 = 48 rechecks.
    FakeHost host;
    host.answering = false;
    SensorCalibration calibration(host);
    calibration.start();
    int waits = 0;
    int delay = 0;
    while ((delay = calibration.step()) == Procedure::kRecheckMs) {
        ++waits; // no poll at all
    }
    QCOMPARE(delay, int(Procedure::kEnded));
    QCOMPARE(waits, 4 * calibration.watchdogMs() / Procedure::kRecheckMs);

    FakeHost slow;
    slow.answering = false;
    SensorCalibration late(slow);
    late.start();
    // Polls go out only on every eighth recheck, and none is answered. Past the watchdog time the
    // run must still be going, since so few polls went unanswered.
    for (int i = 0; i < calibration.watchdogMs() / Procedure::kRecheckMs + 2; ++i) {
        QCOMPARE(late.step(), int(Procedure::kRecheckMs));
        if (i % 8 == 0) {
            slow.poll(); // only a few polls got out
        }
    }
    QVERIFY(late.running());
    // One answered poll then lets the next step go on without failing.
    slow.answering = true;
    slow.poll();
    QVERIFY(late.step() != int(Procedure::kEnded));
    QVERIFY(late.outcome() != Outcome::Failed);
}

void ProcedureRulesTest::strobeWatchdog()
{
    FakeHost host;
    host.sensor = strobeSensor(1080);
    StrobeTuning strobe(host);
    int delay = strobe.start();
    // The loop reaches the Measure phase without polling. From there the watchdog allows 6000 ms,
    // which is 24 rechecks.
    while (delay >= 0 && strobe.phase() != StrobeTuning::Phase::Measure) {
        delay = strobe.step();
    }
    // Polls go out and stay unanswered.
    host.answering = false;
    int waits = 0;
    while ((delay = strobe.step()) == Procedure::kRecheckMs) {
        host.poll();
        ++waits;
    }
    QCOMPARE(delay, int(Procedure::kEnded));
    QCOMPARE(waits, 6000 / Procedure::kRecheckMs);
    QCOMPARE(strobe.outcome(), Outcome::Failed);
    QCOMPARE(host.logs.filter(QStringLiteral("E:Auto Strob: no reading")).size(), 1);
}

QTEST_GUILESS_MAIN(ProcedureRulesTest)
#include "tst_procedure_rules.moc"
