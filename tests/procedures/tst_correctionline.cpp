// The correction of one point against the ideal line, and the point sets of the plot.

#include "procedures/correctionline.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <vector>

using correction::Outcome;

// Registers both types with the meta-type system so they can serve as data columns.
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(std::vector<double>)

class tst_CorrectionLine : public QObject {
    Q_OBJECT

private slots:
    void point_data();
    void point();
    void plotLines_data();
    void plotLines();
};

namespace {

// Pads the given points with zeros to 20 entries. Every point after the given ones is (0, 0).
std::vector<double> twenty(std::initializer_list<double> head)
{
    std::vector<double> v(head);
    v.resize(20, 0.0);
    return v;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

} // namespace

// The ideal flow at point n - 1 is Qn = tilt × I + offset, and a point gives (tilt × I + offset) /
// Qn - Q / Qn, each quotient rounded to float. For n = 3 that is point 2, so Qn = 2 × 15 + 0 = 30.
// Point 1 then gives 20/30 - 19/30 ≈ 0.0333.
void tst_CorrectionLine::point_data()
{
    QTest::addColumn<std::vector<double>>("currents");
    QTest::addColumn<std::vector<double>>("flows");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("tilt");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("count");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<float>("expected");

    const auto currents = twenty({5, 10, 15});
    const auto flows = twenty({9, 19, 31});
    // 20/30 - 19/30, each quotient single precision.
    const float c1 = float(20.0L / 30.0L) - float(19.0 / 30.0);
    QTest::newRow("2/0/n=3, I=10 Q=19")
        << currents << flows << 1 << 2.0 << 0.0 << 3.0 << Outcome::Computed << c1;
    QTest::newRow("first point") << currents << flows << 0 << 2.0 << 0.0 << 3.0 << Outcome::Computed
                                 << float(10.0L / 30.0L) - float(9.0 / 30.0);
    // Points beyond n are normalised by point n-1 as well; point 4 is (0, 0).
    QTest::newRow("beyond n") << currents << flows << 4 << 2.0 << 0.0 << 3.0 << Outcome::Computed
                              << 0.0f;
    // Offset 1 raises Qn to 31 and the ideal flow at point 1 to 21.
    QTest::newRow("with offset") << currents << flows << 1 << 2.0 << 1.0 << 3.0 << Outcome::Computed
                                 << float(21.0L / 31.0L) - float(19.0 / 31.0);
    // n - 1 truncated towards zero: 3.7 uses point 2 as 3 does.
    QTest::newRow("fractional n") << currents << flows << 1 << 2.0 << 0.0 << 3.7
                                  << Outcome::Computed << c1;
    // Flow -19 gives 20/30 + 19/30 ≈ 1.27. The outcome is OutOfRange, but the value is still
    // returned.
    QTest::newRow("|C| > 1") << currents << twenty({9, -19, 31}) << 1 << 2.0 << 0.0 << 3.0
                             << Outcome::OutOfRange << float(20.0L / 30.0L) - float(-19.0 / 30.0);
    // n = 0 names point -1 and n = 21 names point 20, both outside the table, and a NaN n names no
    // point.
    QTest::newRow("n = 0") << currents << flows << 1 << 2.0 << 0.0 << 0.0 << Outcome::NoLastPoint
                           << 0.0f;
    QTest::newRow("n = 21") << currents << flows << 1 << 2.0 << 0.0 << 21.0 << Outcome::NoLastPoint
                            << 0.0f;
    QTest::newRow("n NaN") << currents << flows << 1 << 2.0 << 0.0 << kNaN << Outcome::NoLastPoint
                           << 0.0f;
    // Each of these rows makes Qn zero. Tilt and offset are both 0; or n = 5 picks padded point 4,
    // whose current is 0; or offset -30 cancels 2 × 15.
    QTest::newRow("Qn = 0 (tilt 0, offset 0)")
        << currents << flows << 1 << 0.0 << 0.0 << 3.0 << Outcome::ZeroIdealFlow << 0.0f;
    QTest::newRow("Qn = 0 (last current 0)")
        << currents << flows << 1 << 2.0 << 0.0 << 5.0 << Outcome::ZeroIdealFlow << 0.0f;
    QTest::newRow("Qn = 0 (offset cancels)")
        << currents << flows << 1 << 2.0 << -30.0 << 3.0 << Outcome::ZeroIdealFlow << 0.0f;
    // A non-finite flow gives NotFinite with value 0, not infinity.
    QTest::newRow("infinite flow") << currents << twenty({9, kInf, 31}) << 1 << 2.0 << 0.0 << 3.0
                                   << Outcome::NotFinite << 0.0f;
    // The point asked for must lie in 0 to 19.
    QTest::newRow("index -1") << currents << flows << -1 << 2.0 << 0.0 << 3.0 << Outcome::NoPoint
                              << 0.0f;
    QTest::newRow("index 20") << currents << flows << 20 << 2.0 << 0.0 << 3.0 << Outcome::NoPoint
                              << 0.0f;
    // A short table: n names a point that is not there.
    QTest::newRow("short table") << std::vector<double>{5, 10} << std::vector<double>{9, 19} << 1
                                 << 2.0 << 0.0 << 3.0 << Outcome::NoLastPoint << 0.0f;
}

// Rows with an outcome other than Computed or OutOfRange expect value 0. Every value, failed or
// not, must be finite.
void tst_CorrectionLine::point()
{
    QFETCH(std::vector<double>, currents);
    QFETCH(std::vector<double>, flows);
    QFETCH(int, index);
    QFETCH(double, tilt);
    QFETCH(double, offset);
    QFETCH(double, count);
    QFETCH(Outcome, outcome);
    QFETCH(float, expected);

    const correction::Result r =
        correction::computePoint(currents, flows, index, {tilt, offset, count});
    QCOMPARE(r.outcome, outcome);
    QCOMPARE(r.value, expected);
    QVERIFY(std::isfinite(r.value));
    // Only for the first row: the value reads 0.033 to three decimals.
    if (outcome == Outcome::Computed && QByteArray(QTest::currentDataTag()).startsWith("2/0")) {
        QCOMPARE(QString::number(double(r.value), 'f', 3), QStringLiteral("0.033"));
        QVERIFY(std::fabs(r.value - 0.0333f) < 1e-4f);
    }
}

// The point count is n capped at the 20-entry table. Zero, negative or NaN n give no points, and
// 255 gives 20.
void tst_CorrectionLine::plotLines_data()
{
    QTest::addColumn<double>("count");
    QTest::addColumn<int>("points");

    QTest::newRow("n = 0: empty") << 0.0 << 0;
    QTest::newRow("negative") << -3.0 << 0;
    QTest::newRow("NaN") << kNaN << 0;
    QTest::newRow("n = 1") << 1.0 << 1;
    QTest::newRow("n = 3") << 3.0 << 3;
    QTest::newRow("n = 20") << 20.0 << 20;
    QTest::newRow("above the table") << 255.0 << 20;
}

void tst_CorrectionLine::plotLines()
{
    QFETCH(double, count);
    QFETCH(int, points);
    // Each table differs, so every comparison shows which table a line took. Currents are 0 to 19,
    // so the ideal y is 2k + 1.
    std::vector<double> ic(20), qc(20), id(20), qd(20);
    for (size_t k = 0; k < 20; ++k) {
        ic[k] = double(k);
        qc[k] = 10.0 + double(k);
        id[k] = -double(k);
        qd[k] = 20.0 + double(k);
    }
    // The ideal line uses tilt 2 and offset 1 at the rising currents.
    const correction::PlotLines lines = correction::plotLines(ic, qc, id, qd, {2.0, 1.0, count});
    QCOMPARE(int(lines.ideal.x.size()), points);
    QCOMPARE(int(lines.rising.y.size()), points);
    QCOMPARE(int(lines.falling.x.size()), points);
    for (size_t k = 0; k < size_t(points); ++k) {
        QCOMPARE(lines.ideal.x[k], ic[k]);
        QCOMPARE(lines.ideal.y[k], 2.0 * ic[k] + 1.0);
        QCOMPARE(lines.rising.y[k], qc[k]);
        QCOMPARE(lines.falling.x[k], id[k]);
        QCOMPARE(lines.falling.y[k], qd[k]);
    }
}

QTEST_APPLESS_MAIN(tst_CorrectionLine)
#include "tst_correctionline.moc"
