// The two graphs drawn from plain vectors into a plot of their own: time axis, value range,
// pens, non-finite samples, CSV bytes (whatever the locale) and the PNG/PDF export.

#include "views/csv.h"
#include "views/graphexport.h"
#include "views/responsegraph.h"
#include "views/sensorlinegraph.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <qcustomplot.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Each test builds its own QCustomPlot and a ResponseGraph or SensorLineGraph on it, calls draw,
// and then reads the results back from the plot: its graphs, pens, data sizes and axis ranges. The
// draw return value and droppedSamples() give the count of non-finite samples left out. csv() is
// compared byte for byte against literal text, in the C locale and again in a German one.
// graphexport::save is checked by reading the written file back and checking it by the format that
// formatOf reports.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A file that cannot be opened yields an empty array, so the caller's comparison fails on content
// instead of stopping here.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Numbers written with ',' as the decimal separator for the time of a test.
class CommaLocale {
public:
    // Changes both Qt's default locale and the C library's LC_NUMERIC, because either one could
    // turn '.' into ',' in the CSV numbers. If de_DE.UTF-8 is not installed, setlocale returns
    // null and the C part stays unchanged.
    CommaLocale()
        : m_previous(QLocale())
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const char* c = std::setlocale(LC_NUMERIC, nullptr);
        // The string that setlocale returns may be overwritten by the next setlocale call, so it
        // is copied before the locale is switched.
        m_cPrevious = c != nullptr ? c : "C";
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    // Restores both locales so that later tests in the same run see the locale they started with.
    ~CommaLocale()
    {
        QLocale::setDefault(m_previous);
        std::setlocale(LC_NUMERIC, m_cPrevious.constData());
    }

private:
    QLocale m_previous;
    QByteArray m_cPrevious;
};

} // namespace

class tst_Views : public QObject {
    Q_OBJECT

private slots:
    void responseTimeAxis_data();
    void responseTimeAxis();
    void responseValueRange_data();
    void responseValueRange();
    void responseRedrawsOnce();
    void csvBytes_data();
    void csvBytes();
    void csvFieldQuoting();
    void sensorLine();
    void sensorLineRanges_data();
    void sensorLineRanges();
    void exportFiles_data();
    void exportFiles();
};

// The last sample of 3200 sits at 3199 / rate seconds, given in milliseconds. At 20000 Hz that is
// 3199 / 20 = 159.95. At 400 Hz it is 3199 × 2.5 = 7997.5. A rate of zero falls back to 400 Hz,
// and NaN or infinity fall back to 20000 Hz.
void tst_Views::responseTimeAxis_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("end");
    QTest::newRow("20000 Hz") << 20000.0 << 159.95;
    QTest::newRow("400 Hz") << 400.0 << 7997.5;
    QTest::newRow("1000 Hz") << 1000.0 << 3199.0;
    // Not through the button, but never an axis from them.
    QTest::newRow("0 Hz takes 400") << 0.0 << 7997.5;
    QTest::newRow("NaN takes 20000") << double(kNaN) << 159.95;
    QTest::newRow("inf takes 20000") << double(kInf) << 159.95;
}

void tst_Views::responseTimeAxis()
{
    QFETCH(double, rate);
    QFETCH(double, end);
    QCustomPlot plot;
    ResponseGraph graph(&plot);
    std::vector<float> a(3200);
    std::vector<float> b(3200);
    for (int i = 0; i < 3200; ++i) {
        a[size_t(i)] = float(std::sin(i / 100.0));
        b[size_t(i)] = 0.5f;
    }
    // All samples are finite, so draw reports zero dropped samples.
    QCOMPARE(graph.draw(a.data(), b.data(), 3200, rate), 0);

    QCOMPARE(plot.graphCount(), 2);
    QCOMPARE(plot.graph(0)->pen().color(), QColor(Qt::blue));
    QCOMPARE(plot.graph(1)->pen().color(), QColor(Qt::red));
    QCOMPARE(plot.graph(0)->data()->size(), 3200);
    QCOMPARE(plot.graph(1)->data()->size(), 3200);
    QCOMPARE(plot.xAxis->range().lower, 0.0);
    QCOMPARE(plot.xAxis->range().upper, end);
    // The last key equals the upper end of the axis, so the axis ends exactly on the final sample
    // with no padding.
    QCOMPARE((plot.graph(0)->data()->constEnd() - 1)->key, end);
    QCOMPARE(plot.xAxis->label(), QStringLiteral("Time, msec"));
    QCOMPARE(plot.yAxis->label(), QStringLiteral("DOS, mm"));
    QVERIFY(plot.xAxis->visible() && plot.xAxis->tickLabels());
    QVERIFY(plot.yAxis->visible() && plot.yAxis->tickLabels());
    QCOMPARE(plot.interactions(), QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectPlottables);
}

// The expected lower and upper limits come from channel 1 alone. In the second row, two non-finite
// values in each channel make four dropped samples, and two points remain in graph 0. A flat line
// at 0.25 gets a margin of 0.05 on each side. With no finite value at all, the range is -1 to 1.
void tst_Views::responseValueRange_data()
{
    QTest::addColumn<QVector<float>>("channel1");
    QTest::addColumn<QVector<float>>("channel2");
    QTest::addColumn<int>("dropped");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<int>("drawn1");

    // Channel 2 beyond channel 1's range does not widen it.
    QTest::newRow("channel 2 clipped")
        << QVector<float>{-2, 0, 3, 1} << QVector<float>{-9, 9, 0, 0} << 0 << -2.0 << 3.0 << 4;
    QTest::newRow("non-finite left out")
        << QVector<float>{-2, kNaN, 3, kInf} << QVector<float>{0, -kInf, kNaN, 1} << 4 << -2.0
        << 3.0 << 2;
    // No finite sample at all, or a flat line: a finite range with room.
    QTest::newRow("nothing finite") << QVector<float>{kNaN, kInf, -kInf, kNaN}
                                    << QVector<float>{1, 2, 3, 4} << 4 << -1.0 << 1.0 << 0;
    QTest::newRow("flat") << QVector<float>{0.25f, 0.25f, 0.25f, 0.25f}
                          << QVector<float>{0, 0, 0, 0} << 0 << 0.2 << 0.3 << 4;
}

void tst_Views::responseValueRange()
{
    QFETCH(QVector<float>, channel1);
    QFETCH(QVector<float>, channel2);
    QFETCH(int, dropped);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(int, drawn1);
    QCustomPlot plot;
    ResponseGraph graph(&plot);
    QCOMPARE(graph.draw(channel1.constData(), channel2.constData(), channel1.size(), 20000),
             dropped);
    QCOMPARE(graph.droppedSamples(), dropped);
    QCOMPARE(plot.graph(0)->data()->size(), drawn1);
    QVERIFY(std::isfinite(plot.yAxis->range().lower) && std::isfinite(plot.yAxis->range().upper));
    QVERIFY(std::abs(plot.yAxis->range().lower - lower) < 1e-6);
    QVERIFY(std::abs(plot.yAxis->range().upper - upper) < 1e-6);
    // Graph 1 may hold values outside the axis range, but it must never hold a NaN or an infinity.
    for (auto it = plot.graph(1)->data()->constBegin(); it != plot.graph(1)->data()->constEnd();
         ++it) {
        QVERIFY(std::isfinite(it->value));
    }
}

void tst_Views::responseRedrawsOnce()
{
    QCustomPlot plot;
    ResponseGraph graph(&plot);
    // afterReplot counts the replots, so each draw must cause exactly one.
    QSignalSpy replots(&plot, &QCustomPlot::afterReplot);
    const float a[3] = {1, 2, 3};
    graph.draw(a, a, 3, 20000);
    QCOMPARE(replots.count(), 1);
    // Drawing again replaces the graphs instead of adding to them.
    graph.draw(a, a, 3, 20000);
    QCOMPARE(replots.count(), 2);
    QCOMPARE(plot.graphCount(), 2);
}

void tst_Views::csvBytes_data()
{
    QTest::addColumn<bool>("commaLocale");
    QTest::newRow("C locale") << false;
    QTest::newRow("German locale") << true;
}

// The expected bytes show the rules: at 20000 Hz the time column steps by 0.05 ms, and NaN and
// infinity become empty fields. Header fields that contain commas are quoted, and lines end in
// CRLF. Even under the German locale the decimal separator stays '.'.
void tst_Views::csvBytes()
{
    QFETCH(bool, commaLocale);
    std::unique_ptr<CommaLocale> locale;
    if (commaLocale) {
        locale = std::make_unique<CommaLocale>();
    }
    QCustomPlot plot;
    ResponseGraph response(&plot);
    const float a[3] = {0.1f, kNaN, 1.5f};
    const float b[3] = {-2.0f, 3.25f, kInf};
    response.draw(a, b, 3, 20000);
    QCOMPARE(response.csv(), QByteArray("\"Time, msec\",\"Channel 1, mm\",\"Channel 2, mm\"\r\n"
                                        "0,0.1,-2\r\n"
                                        "0.05,,3.25\r\n"
                                        "0.1,1.5,\r\n"));

    SensorLineGraph line(&plot);
    // The arguments are up demand, up position, down demand and down position. The upward pass is
    // written first with "up" rows, then the downward pass with "down" rows.
    line.draw({-0.01f, 0.0f}, {-0.012f, 0.001f}, {0.01f}, {1234.5f});
    QCOMPARE(line.csv(), QByteArray("Pass,\"Demand, mm\",\"Position, mm\"\r\n"
                                    "up,-0.01,-0.012\r\n"
                                    "up,0,0.001\r\n"
                                    "down,0.01,1234.5\r\n"));
}

void tst_Views::csvFieldQuoting()
{
    // A field is quoted only when it holds a comma, a quote or a newline, and inner quotes are
    // doubled. Numbers use the shortest form, with an exponent for small values.
    QCOMPARE(csv::field(QStringLiteral("plain")), QStringLiteral("plain"));
    QCOMPARE(csv::field(QStringLiteral("a,b")), QStringLiteral("\"a,b\""));
    QCOMPARE(csv::field(QStringLiteral("say \"hi\"")), QStringLiteral("\"say \"\"hi\"\"\""));
    QCOMPARE(csv::field(QStringLiteral("two\nlines")), QStringLiteral("\"two\nlines\""));
    QCOMPARE(csv::number(1e-7f), QStringLiteral("1e-07"));
    QCOMPARE(csv::number(0.1), QStringLiteral("0.1"));
}

void tst_Views::sensorLine()
{
    // A symmetric sweep: three curves over the same range, the ideal line the diagonal.
    std::vector<float> upDemand;
    std::vector<float> upPosition;
    std::vector<float> downDemand;
    std::vector<float> downPosition;
    // There are 101 points from -0.5 to about 0.5. The downward pass runs the same demands in
    // reverse with an offset of the opposite sign.
    for (int k = 0; k <= 100; ++k) {
        const float d = -0.5f + 0.01f * float(k);
        upDemand.push_back(d);
        upPosition.push_back(d - 0.02f);
        downDemand.push_back(-d);
        downPosition.push_back(-d + 0.02f);
    }
    // This single NaN is the one dropped sample that draw must report. It also explains why graph
    // 1 holds 100 points while the others hold 101.
    upPosition[50] = kNaN;
    QCustomPlot plot;
    SensorLineGraph graph(&plot);
    QSignalSpy replots(&plot, &QCustomPlot::afterReplot);
    QCOMPARE(graph.draw(upDemand, upPosition, downDemand, downPosition), 1);
    QCOMPARE(replots.count(), 1);
    QCOMPARE(plot.graphCount(), 3);
    QCOMPARE(plot.graph(0)->pen().color(), QColor(Qt::red));
    QCOMPARE(plot.graph(1)->pen().color(), QColor(Qt::green));
    QCOMPARE(plot.graph(2)->pen().color(), QColor(Qt::blue));
    QCOMPARE(plot.graph(0)->data()->size(), 101);
    QCOMPARE(plot.graph(1)->data()->size(), 100);
    QCOMPARE(plot.graph(2)->data()->size(), 101);
    for (auto it = plot.graph(0)->data()->constBegin(); it != plot.graph(0)->data()->constEnd();
         ++it) {
        // Graph 0 is the ideal line, so every value equals its key.
        QCOMPARE(it->value, it->key);
    }
    // The downward pass arrives with falling keys; the graph holds them sorted.
    QVERIFY(plot.graph(2)->data()->constBegin()->key < 0);
    // Adding 0.01f a hundred times to -0.5f does not land exactly on 0.5. The upper limit is
    // therefore compared with the last demand, not with the literal 0.5.
    QCOMPARE(plot.xAxis->range().lower, double(-0.5f));
    QCOMPARE(plot.xAxis->range().upper, double(upDemand.back()));
    // The two axes share one range, so the ideal line runs corner to corner.
    QCOMPARE(plot.yAxis->range(), plot.xAxis->range());
    QCOMPARE(plot.xAxis->label(), QStringLiteral("PWM, mm"));
    QCOMPARE(plot.yAxis->label(), QStringLiteral("DOS, mm"));
}

void tst_Views::sensorLineRanges_data()
{
    QTest::addColumn<std::vector<float>>("demand");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    // A single point at zero gets a margin of 0.05 on each side. No points, or only NaN, fall back
    // to the range -1 to 1.
    QTest::newRow("one point") << std::vector<float>{0.0f} << -0.05 << 0.05;
    QTest::newRow("none") << std::vector<float>{} << -1.0 << 1.0;
    QTest::newRow("only NaN") << std::vector<float>{kNaN, kNaN} << -1.0 << 1.0;
}

void tst_Views::sensorLineRanges()
{
    QFETCH(std::vector<float>, demand);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QCustomPlot plot;
    SensorLineGraph graph(&plot);
    // The same vector is passed for all four curves, so the demand values alone set the range.
    graph.draw(demand, demand, demand, demand);
    QVERIFY(std::abs(plot.xAxis->range().lower - lower) < 1e-9);
    QVERIFY(std::abs(plot.xAxis->range().upper - upper) < 1e-9);
}

void tst_Views::exportFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("csv") << QStringLiteral("graph.csv");
    QTest::newRow("png") << QStringLiteral("graph.png");
    // The upper-case name must still save successfully. The switch below then checks the file by
    // whatever format formatOf reports.
    QTest::newRow("PNG upper case") << QStringLiteral("graph.PNG");
    QTest::newRow("pdf") << QStringLiteral("graph.pdf");
}

void tst_Views::exportFiles()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCustomPlot plot;
    plot.resize(420, 310);
    ResponseGraph graph(&plot);
    const float a[4] = {0, 1, 0, -1};
    const float b[4] = {1, 1, -1, -1};
    // At 400 Hz the four samples span 0 to 7.5 ms.
    graph.draw(a, b, 4, 400);
    const QString path = dir.filePath(name);
    // The CSV bytes are passed to save separately. For a .csv path the file must match them
    // exactly, and a PNG must have the plot's 420x310 size.
    QVERIFY(graphexport::save(&plot, graph.csv(), path));
    const QByteArray bytes = readAll(path);
    switch (graphexport::formatOf(path)) {
    case graphexport::Format::Csv:
        QCOMPARE(bytes, graph.csv());
        break;
    case graphexport::Format::Png: {
        QImage image;
        QVERIFY(image.loadFromData(bytes, "PNG"));
        QCOMPARE(image.size(), QSize(420, 310));
        break;
    }
    case graphexport::Format::Pdf:
        QVERIFY(bytes.startsWith("%PDF"));
        break;
    }
    // A folder that does not exist: nothing written, and it says so.
    QVERIFY(!graphexport::save(&plot, graph.csv(), dir.filePath(QStringLiteral("no/") + name)));
}

QTEST_MAIN(tst_Views)
#include "tst_views.moc"
