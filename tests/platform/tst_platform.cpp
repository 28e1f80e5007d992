// The platform model: its self-test output, the radii, the height and limit rules and the sine
// step. Expected numbers were worked out separately from the model's rules, not taken from a run.
#include <QtTest>

#include <cmath>
#include <limits>

#include "platform/platform.h"

namespace {

// Points at the list of the live DebugCapture and is null otherwise, so the handler drops messages
// when no capture is live. Because it is one global, only one capture can collect at a time.
QStringList* capturedLines = nullptr;

// Keeps only debug-level messages. Other kinds are neither kept nor passed on to the previous
// handler while a capture lives.
void captureDebug(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (capturedLines && type == QtDebugMsg) {
        capturedLines->append(message);
    }
}

/// Collects the debug lines printed while it lives.
class DebugCapture {
public:
    // The list pointer is set before the handler goes in, so the first message the new handler
    // sees already has a list to go to. The handler that was in place is kept for the destructor.
    DebugCapture()
    {
        capturedLines = &lines;
        previous_ = qInstallMessageHandler(captureDebug);
    }
    // Puts the previous handler back before clearing the pointer, so messages after the capture's
    // scope reach that handler.
    ~DebugCapture()
    {
        qInstallMessageHandler(previous_);
        capturedLines = nullptr;
    }
    QStringList lines;

private:
    QtMessageHandler previous_ = nullptr;
};

// Sets the self-test geometry in slots 6 to 11 and leaves the six legs in slots 0 to 5 as
// constructed. From these numbers the middle is (2997.5 + 1897.5) / 2 = 2447.5. The stroke is
// 2997.5 - 1897.5 - 2 × 10 = 1080. A leg is allowed from bottom + margin = 1907.5 to top - margin
// = 2987.5.
PlatformState selfTestGeometry()
{
    PlatformState s;
    s.values[6] = 2997.5f; // top
    s.values[7] = 1897.5f; // bottom
    s.values[8] = 10;      // margin
    s.values[9] = 2656;    // a1a2
    s.values[10] = 500;    // a2a3
    s.values[11] = 2700;   // top side
    return s;
}

// Writes the same length to all six legs, slots 0 to 5.
void setLegs(PlatformState* s, float length)
{
    for (int i = 0; i < 6; ++i) {
        s->values[i] = length;
    }
}

// Lines expected from runPlatformSelfTest, one per debug message. The blocks agree with the other
// tests here. ra and rb are the "self-test" radii shown to six significant digits. 2447.5 is the
// home length, and 2005.5 is 10 percent height, 1897.5 + 0.10 × 1080. Times 0, 1 and 5 of the sine
// block match sineStepValues; at frequency 0.2 one period is 5, so time 5 repeats time 0.
const char* const kSelfTestOutput = R"(A1B1 is below bottom limit!
A1B1 0
A2B1 0
A3B2 0
A4B2 0
A5B3 0
A6B3 0
a1a2 2656
a2a3 500
ra 1750.7
rb 1558.85
A1B1 2447.5
A2B1 2447.5
A3B2 2447.5
A4B2 2447.5
A5B3 2447.5
A6B3 2447.5
A1B1 2005.5
A2B1 2005.5
A3B2 2005.5
A4B2 2005.5
A5B3 2005.5
A6B3 2005.5
A1B1 10
A2B1 10
A3B2 10
A4B2 10
A5B3 10
A6B3 10
A1B1 90
A2B1 90
A3B2 90
A4B2 90
A5B3 90
A6B3 90
sine
time 0
A1B1 2447.5
A2B1 2447.5
A3B2 2490.8
A4B2 2490.8
A5B3 2490.8
A6B3 2490.8
time 1
A1B1 2495.05
A2B1 2495.05
A3B2 2484.66
A4B2 2484.66
A5B3 2437.1
A6B3 2437.1
time 2
A1B1 2476.89
A2B1 2476.89
A3B2 2427.16
A4B2 2427.16
A5B3 2397.77
A6B3 2397.77
time 3
A1B1 2418.11
A2B1 2418.11
A3B2 2397.77
A4B2 2397.77
A5B3 2427.16
A6B3 2427.16
time 4
A1B1 2399.95
A2B1 2399.95
A3B2 2437.1
A4B2 2437.1
A5B3 2484.66
A6B3 2484.66
time 5
A1B1 2447.5
A2B1 2447.5
A3B2 2490.8
A4B2 2490.8
A5B3 2490.8
A6B3 2490.8)";

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT

private slots:
    // Compares line by line first, so a mismatch names the first differing line. The size check
    // afterwards catches extra or missing lines that the loop skipped.
    void selfTestPrintsExpectedLines()
    {
        PlatformState state;
        platform model;
        DebugCapture capture;
        runPlatformSelfTest(state, model);
        const QStringList expected = QString(kSelfTestOutput).split('\n');
        for (int i = 0; i < qMin(expected.size(), capture.lines.size()); ++i) {
            QCOMPARE(capture.lines[i], expected[i]);
        }
        QCOMPARE(capture.lines.size(), expected.size());
    }

    // Every slot holds 12345 beforehand, so any slot the self-test neither sets nor clears would
    // change its output or leave 12345 in the checked slots.
    void selfTestDoesNotDependOnEarlierState()
    {
        PlatformState dirty;
        for (float& v : dirty.values) {
            v = 12345.0f;
        }
        platform model;
        DebugCapture capture;
        runPlatformSelfTest(dirty, model);
        QCOMPARE(capture.lines, QString(kSelfTestOutput).split('\n'));
        QCOMPARE(dirty.values[20], 0.0f); // reserved values cleared
        QCOMPARE(dirty.values[43], 0.0f);
    }

    // Worked for "self-test": u = 3656 / 1.7320508 ≈ 2110.79 and v ≈ 433.01. Then (u - v)^2 +
    // 500^2 ≈ 3064946, so ra ≈ 1750.70. rb = 2700 / 1.7320508 ≈ 1558.85.
    void radii_data()
    {
        QTest::addColumn<float>("a1a2");
        QTest::addColumn<float>("a2a3");
        QTest::addColumn<float>("topSide");
        QTest::addColumn<float>("ra");
        QTest::addColumn<float>("rb");
        // ra = sqrt((u - v)^2 + a2a3^2), u = float((2 a2a3 + a1a2) / sqrt 3), v = float(a2a3
        // sqrt3/2); rb = topSide / sqrt 3.
        QTest::newRow("self-test")
            << 2656.0f << 500.0f << 2700.0f << 1750.698486328125f << 1558.845703125f;
        // Worked: u = 1400 / sqrt 3 ≈ 808.29 and v ≈ 173.21, so ra = sqrt(635.08^2 + 200^2) ≈
        // 665.83. rb = 900 / sqrt 3 ≈ 519.62.
        QTest::newRow("small") << 1000.0f << 200.0f << 900.0f << 665.8328247070312f
                               << 519.6152343750f;
        // All-zero inputs must give zero radii rather than a NaN out of the square root.
        QTest::newRow("zero") << 0.0f << 0.0f << 0.0f << 0.0f << 0.0f;
    }
    // The inputs go to slots 9 to 11, and computeRadii writes ra to slot 12 and rb to slot 13.
    void radii()
    {
        QFETCH(float, a1a2);
        QFETCH(float, a2a3);
        QFETCH(float, topSide);
        QFETCH(float, ra);
        QFETCH(float, rb);
        PlatformState s;
        s.values[9] = a1a2;
        s.values[10] = a2a3;
        s.values[11] = topSide;
        computeRadii(s);
        QCOMPARE(s.values[12], ra);
        QCOMPARE(s.values[13], rb);
    }

    // middle and stroke are the numbers worked out at selfTestGeometry. Home puts every leg at the
    // middle, which lies inside the band, so the check passes without a message. clear then zeroes
    // every slot, the geometry included.
    void derivedValuesAndHome()
    {
        PlatformState s = selfTestGeometry();
        QCOMPARE(middle(s), 2447.5f);
        QCOMPARE(stroke(s), 1080.0f);
        goHome(s);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(s.values[i], 2447.5f);
        }
        DebugCapture capture;
        QVERIFY(checkLimits(s));
        QVERIFY(capture.lines.isEmpty());
        clear(s);
        for (float v : s.values) {
            QCOMPARE(v, 0.0f);
        }
    }

    // An accepted percent gives bottom + stroke × percent / 100 on every leg. So 10 gives 1897.5 +
    // 108 = 2005.5, 50 gives 2437.5 rather than the middle 2447.5, and 100 gives 2977.5. Anything
    // outside 0 to 100, NaN included, returns -1 and leaves the legs as they were.
    void heightPercent_data()
    {
        QTest::addColumn<float>("percent");
        QTest::addColumn<int>("answer");
        QTest::addColumn<float>("length"); // expected leg length (start is 2447.5)
        QTest::newRow("0") << 0.0f << 0 << 1897.5f;
        QTest::newRow("10") << 10.0f << 0 << 2005.5f;
        QTest::newRow("50") << 50.0f << 0 << 2437.5f;
        QTest::newRow("90") << 90.0f << 0 << 2869.5f;
        QTest::newRow("100") << 100.0f << 0 << 2977.5f;
        QTest::newRow("100.5") << 100.5f << -1 << 2447.5f;
        QTest::newRow("-1") << -1.0f << -1 << 2447.5f;
        QTest::newRow("-0.001") << -0.001f << -1 << 2447.5f;
        QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << -1 << 2447.5f;
    }
    void heightPercent()
    {
        QFETCH(float, percent);
        QFETCH(int, answer);
        QFETCH(float, length);
        PlatformState s = selfTestGeometry();
        // Legs start at a known 2447.5, so a refused percent shows up as unchanged legs.
        setLegs(&s, 2447.5f);
        QCOMPARE(setHeightPercent(s, percent), answer);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(s.values[i], length);
        }
    }

    // 0 percent sets every leg to the bottom, 1897.5, which is under the band floor of 1907.5.
    // Only the first leg, A1B1, is reported.
    void percentOfBottomIsBelowBand()
    {
        PlatformState s = selfTestGeometry();
        QCOMPARE(setHeightPercent(s, 0), 0);
        DebugCapture capture;
        QVERIFY(!checkLimits(s));
        QCOMPARE(capture.lines, QStringList{"A1B1 is below bottom limit!"});
    }

    // Legs are checked in order; only the first one outside the band is reported.
    void limits_data()
    {
        QTest::addColumn<int>("leg");
        QTest::addColumn<float>("length");
        QTest::addColumn<QString>("message"); // empty: the check passes
        // The band edges themselves pass. The "just above" and "just below" rows sit a quarter
        // unit outside them.
        QTest::newRow("at top - margin") << 3 << 2987.5f << QString();
        QTest::newRow("at bottom + margin") << 5 << 1907.5f << QString();
        // Above-top messages carry two spaces before "is" and below-bottom ones carry one; the
        // strings must match exactly.
        QTest::newRow("just above") << 3 << 2987.75f << "A4B2  is above top limit!";
        QTest::newRow("just below") << 5 << 1907.25f << "A6B3 is below bottom limit!";
        QTest::newRow("first leg high") << 0 << 3000.0f << "A1B1  is above top limit!";
        QTest::newRow("second leg low") << 1 << 0.0f << "A2B1 is below bottom limit!";
        // A NaN length fails the check and is reported with the above-top message.
        QTest::newRow("not a number")
            << 2 << std::numeric_limits<float>::quiet_NaN() << "A3B2  is above top limit!";
    }
    void limits()
    {
        QFETCH(int, leg);
        QFETCH(float, length);
        QFETCH(QString, message);
        PlatformState s = selfTestGeometry();
        setLegs(&s, 2447.5f);
        s.values[leg] = length;
        if (message.isEmpty()) {
            DebugCapture capture;
            QVERIFY(checkLimits(s));
            QVERIFY(capture.lines.isEmpty());
            return;
        }
        // Leg 5 has no later leg, so for that leg the row tests only its own message.
        if (leg + 1 < 6) {
            s.values[leg + 1] = 5000.0f; // a later leg outside too: must not be reported
        }
        DebugCapture capture;
        QVERIFY(!checkLimits(s));
        QCOMPARE(capture.lines, QStringList{message});
    }

    // Each pair of legs, (0,1), (2,3) and (4,5), is set to middle + amplitude × sin(2π f t + k ×
    // phase), with k = 0, 1, 2. At t = 0 with amplitude 50 and phase π/3, pair 0 is 2447.5 and
    // pairs 1 and 2 are 2447.5 + 50 × 0.866 = 2490.80. At t = 1 with f = 0.2 the angles are 72°,
    // 132° and 192°, so pair 2 gives 2447.5 - 10.40 = 2437.10.
    void sineStepValues_data()
    {
        QTest::addColumn<float>("time");
        QTest::addColumn<QList<double>>("legs");
        const QList<double> atZero{2447.5, 2447.5, 2490.801, 2490.801, 2490.801, 2490.801};
        QTest::newRow("t=0") << 0.0f << atZero;
        QTest::newRow("t=1") << 1.0f << QList<double>{2495.053, 2495.053, 2484.657,
                                                      2484.657, 2437.104, 2437.104};
        QTest::newRow("t=5 repeats t=0") << 5.0f << atZero;
    }
    void sineStepValues()
    {
        QFETCH(float, time);
        QFETCH(QList<double>, legs);
        PlatformState s = selfTestGeometry();
        // Legs start at 90 percent height. The results do not depend on this, since each leg is
        // set from the middle.
        setLegs(&s, 2869.5f);
        platform model;
        DebugCapture capture;
        QCOMPARE(model.sineStep(s, 0.2f, 50, 1.0471976f, time), 0);
        QVERIFY(capture.lines.isEmpty());
        for (int i = 0; i < 6; ++i) {
            // The expected values are rounded to three decimals, hence the 0.001 tolerance.
            QVERIFY2(std::fabs(s.values[i] - legs[i]) < 0.001, qPrintable(QString::number(i)));
        }
    }

    // A pair that leaves the band is refused; the trial keeps it, so later pairs of the same step
    // are refused too, each with one message naming the first leg outside.
    void sineStepRefusesPairsOutsideBand_data()
    {
        QTest::addColumn<float>("amplitude");
        QTest::addColumn<float>("phase");
        QTest::addColumn<float>("time");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<double>>("legs");
        // Amplitude 600 puts a pair at sin = 1 on 2447.5 + 600 = 3047.5, above 2987.5. Pair 2 at
        // sin π = 0 would be 2447.5, but it is refused because pair 1's values are still in the
        // trial. Refused legs keep their start length of 2005.5. Amplitude 540 lands on 2987.5
        // exactly.
        const double quarterTurn = 1.5707963267948966;
        // f = 0.25, t = 0: pair 1 at sin 0, pair 2 at sin(phase), pair 3 at sin(2 phase).
        QTest::newRow("second pair above")
            << 600.0f << float(quarterTurn) << 0.0f
            << QStringList{"A3B2  is above top limit!", "A3B2  is above top limit!"}
            << QList<double>{2447.5, 2447.5, 2005.5, 2005.5, 2005.5, 2005.5};
        // With -600 the second pair reaches 2447.5 - 600 = 1847.5, under the floor of 1907.5.
        QTest::newRow("second pair below")
            << -600.0f << float(quarterTurn) << 0.0f
            << QStringList{"A3B2 is below bottom limit!", "A3B2 is below bottom limit!"}
            << QList<double>{2447.5, 2447.5, 2005.5, 2005.5, 2005.5, 2005.5};
        // t = 1: pair 1 at sin(pi/2) = 1 fails, and so do the two after it.
        QTest::newRow("first pair above")
            << 600.0f << 0.0f << 1.0f
            << QStringList{"A1B1  is above top limit!", "A1B1  is above top limit!",
                           "A1B1  is above top limit!"}
            << QList<double>{2005.5, 2005.5, 2005.5, 2005.5, 2005.5, 2005.5};
        // Amplitude 540 reaches exactly the edge of the band: accepted.
        QTest::newRow("edge of band")
            << 540.0f << 0.0f << 1.0f << QStringList()
            << QList<double>{2987.5, 2987.5, 2987.5, 2987.5, 2987.5, 2987.5};
    }
    // The step returns 0 even when pairs are refused. Refusals show only in the messages and in
    // the legs left at their start length.
    void sineStepRefusesPairsOutsideBand()
    {
        QFETCH(float, amplitude);
        QFETCH(float, phase);
        QFETCH(float, time);
        QFETCH(QStringList, messages);
        QFETCH(QList<double>, legs);
        PlatformState s = selfTestGeometry();
        setLegs(&s, 2005.5f);
        platform model;
        DebugCapture capture;
        QCOMPARE(model.sineStep(s, 0.25f, amplitude, phase, time), 0);
        QCOMPARE(capture.lines, messages);
        for (int i = 0; i < 6; ++i) {
            QVERIFY2(std::fabs(s.values[i] - legs[i]) < 0.001, qPrintable(QString::number(i)));
        }
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
