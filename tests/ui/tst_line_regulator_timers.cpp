// The "Line" tab, the regulator coefficients and the timer table in a real window on loopback
// stand-in controllers: "=", ">>", the plot, keypad ranges, the local settings file, and the
// three records applied from answers and built again.

#include "uitestsupport.h"

#include "link/builders.h"
#include "ui/page_correctionline.h"
#include "views/correctionplot.h"
#include "widgets/cparameter.h"
#include "widgets/cswitcher.h"
#include "widgets/popupa.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <qcustomplot.h>

#include <cmath>
#include <limits>

using uitest::Harness;
using namespace wirebytes;

namespace {

// The address prefix given to every harness in this file.
const QString kSubnet = QStringLiteral("127.0.64.");

/// Types `keys` on the keypad opened by a click on `parameter` and confirms with OK.
void typeOnKeypad(MainWindow* w, cParameter* parameter, const QString& keys)
{
    // Clicking the parameter's button opens the window's keypad. A '.' maps to the point key, and
    // each other character maps to the key indexed by its digit value, so `keys` should hold only
    // digits and points.
    parameter->button()->click();
    for (QChar k : keys) {
        w->keypad()->key(k == QLatin1Char('.') ? PopupA::KeyPoint : k.digitValue())->click();
    }
    // OK submits the typed entry to the parameter, which accepts it or refuses it according to its
    // range.
    w->keypad()->key(PopupA::KeyOk)->click();
}

// A harness with the fixed subnet, plus shorthands for the page widgets, the Line page and the
// status text.
struct LineHarness : Harness {
    LineHarness()
        : Harness(kSubnet)
    {
    }
    PageWidgets& p() { return data->pages; }
    CorrectionLinePage* page() { return window->correctionLinePage(); }
    /// Rising currents 5, 10, 15, flows 9, 19, 31; tilt 2, offset 0, count 3.
    void fillExample()
    {
        const double currents[] = {5, 10, 15};
        const double flows[] = {9, 19, 31};
        // Only the first three rows, indices 0 to 2 of the rising branch, are filled; every other
        // row keeps its starting values.
        for (size_t i = 0; i < 3; ++i) {
            p().corrCurrent[i]->setValue(currents[i]);
            p().corrOilFlow[i]->setValue(flows[i]);
        }
        p().corrTilt->setValue(2);
        p().corrOffsetY->setValue(0);
        p().corrCount->setValue(3);
    }
    QString status() const { return data->statusLabel->text(); }
};

} // namespace

class tst_LineRegulatorTimers : public QObject {
    Q_OBJECT

private slots:
    void pointCalculation_data();
    void pointCalculation();
    void branchCalculationWritesAllRows();
    void copyRowSeven();
    void plotFollowsTheTable();
    void keypadRanges_data();
    void keypadRanges();
    void coefficientStoredAndSavedOnce();
    void correctionLineRoundTrip();
    void timersRoundTrip();
    void refusedFieldsAreLogged();
    void settingsCoefficientsRoundTrip();
    void timerNameCutAtCharacter();
};

void tst_LineRegulatorTimers::pointCalculation_data()
{
    QTest::addColumn<double>("count");
    QTest::addColumn<double>("tilt");
    QTest::addColumn<double>("flow");
    // The text the second point's correction shows after the click, starting from 0.500 when the
    // cell is kept.
    QTest::addColumn<QString>("shown");
    // A piece of text expected in the status label; when it is empty, the status label must stay
    // empty.
    QTest::addColumn<QString>("statusPart");

    // The expected numbers match this trace: with tilt 2 and offset 0, the ideal at 10 mA is 20,
    // the flow 19 is one below it, and 1/30 shows as 0.033, where 30 is tilt times the last
    // current, 15. A flow of -19 gives 39/30, which is above 1.
    QTest::newRow("2/0/n=3 gives 0.033") << 3.0 << 2.0 << 19.0 << "0.033"
                                         << "";
    QTest::newRow("|C| > 1 keeps the cell") << 3.0 << 2.0 << -19.0 << "0.500"
                                            << "outside";
    QTest::newRow("n = 0 keeps the cell") << 0.0 << 2.0 << 19.0 << "0.500"
                                          << "Count of points";
    QTest::newRow("Qn = 0 keeps the cell") << 3.0 << 0.0 << 19.0 << "0.500"
                                           << "ideal flow";
}

void tst_LineRegulatorTimers::pointCalculation()
{
    QFETCH(double, count);
    QFETCH(double, tilt);
    QFETCH(double, flow);
    QFETCH(QString, shown);
    QFETCH(QString, statusPart);
    LineHarness h;
    QVERIFY(h.start(1));
    h.fillExample();
    // Only the second point's flow is varied; points 1 and 3 keep the example values 9 and 31.
    h.p().corrOilFlow[1]->setValue(flow);
    h.p().corrTilt->setValue(tilt);
    if (count == 0.0) {
        // The count's own range starts at 1: a fresh page shows 0 until it is set.
        h.p().corrCount->setMinimum(0);
    }
    h.p().corrCount->setValue(count);
    // The cell starts at 0.5, so a refused calculation is visible as an unchanged 0.500.
    h.p().corrCorrection[1]->setValue(0.5);
    // The button at (0, 1) acts on correction cell 1, the second point of the branch whose cells
    // are indices 0 to 19.
    QTest::mouseClick(h.page()->pointCalcButton(0, 1), Qt::LeftButton);
    QCOMPARE(h.p().corrCorrection[1]->text(), shown);
    if (statusPart.isEmpty()) {
        QVERIFY(h.status().isEmpty());
    } else {
        QVERIFY2(h.status().contains(statusPart), qPrintable(h.status()));
    }
    // Index 21 is the same point on the second branch, because that branch's cells sit at 20 + i.
    QCOMPARE(h.p().corrCorrection[21]->text(), QStringLiteral("0.000")); // other branch untouched
}

void tst_LineRegulatorTimers::branchCalculationWritesAllRows()
{
    LineHarness h;
    QVERIFY(h.start(1));
    h.fillExample();
    // Both branches are preset to -0.5, so written rows can be told apart from untouched ones.
    for (size_t i = 0; i < 20; ++i) {
        h.p().corrCorrection[i]->setValue(-0.5);
        h.p().corrCorrection[20 + i]->setValue(-0.5);
    }
    QTest::mouseClick(h.page()->branchCalcButton(0), Qt::LeftButton);
    // Rows 1..3 from the table, rows 4..20 are (0, 0): 0/30 - 0/30 = 0.
    QCOMPARE(h.p().corrCorrection[0]->text(), QStringLiteral("0.033"));
    QCOMPARE(h.p().corrCorrection[1]->text(), QStringLiteral("0.033"));
    QCOMPARE(h.p().corrCorrection[2]->text(), QStringLiteral("-0.033"));
    for (size_t i = 3; i < 20; ++i) {
        QCOMPARE(h.p().corrCorrection[i]->value(), 0.0);
        QCOMPARE(h.p().corrCorrection[20 + i]->value(), -0.5); // the falling branch untouched
    }
}

void tst_LineRegulatorTimers::copyRowSeven()
{
    LineHarness h;
    QVERIFY(h.start(1));
    for (size_t i = 0; i < 20; ++i) {
        // Row i is given current 0.5·i, flow 2.5·i and correction 0.01·i, so row 6 holds 3, 15 and
        // 0.06.
        h.p().corrCurrent[i]->setValue(double(i) * 0.5);
        h.p().corrOilFlow[i]->setValue(double(i) * 2.5);
        h.p().corrCorrection[i]->setValue(double(i) * 0.01);
    }
    // Copy button 6 carries row 6 of the first branch to row 26 only; every other second-branch
    // row stays at 0.
    QTest::mouseClick(h.page()->copyButton(6), Qt::LeftButton);
    for (size_t i = 0; i < 20; ++i) {
        const bool copied = i == 6;
        QCOMPARE(h.p().corrCurrent[20 + i]->value(), copied ? 3.0 : 0.0);
        QCOMPARE(h.p().corrOilFlow[20 + i]->value(), copied ? 15.0 : 0.0);
        QCOMPARE(h.p().corrCorrection[20 + i]->value(), copied ? 0.06 : 0.0);
    }
}

void tst_LineRegulatorTimers::plotFollowsTheTable()
{
    LineHarness h;
    QVERIFY(h.start(1));
    QCustomPlot* plot = h.page()->plot()->plot();
    // Graph 0 is the ideal line, tilt·current + offset; graph 1 is the first branch and graph 2 is
    // the second, as the xs and ys tables below show.
    QCOMPARE(plot->graphCount(), 3);
    QCOMPARE(plot->graph(0)->pen().color(), QColor(Qt::darkGray));
    QCOMPARE(plot->graph(1)->pen().color(), QColor(Qt::red));
    QCOMPARE(plot->graph(2)->pen().color(), QColor(Qt::blue));
    QVERIFY(!plot->xAxis->label().isEmpty());
    QVERIFY(!plot->yAxis->label().isEmpty());
    // n = 0: empty axes.
    for (int g = 0; g < 3; ++g) {
        QCOMPARE(plot->graph(g)->data()->size(), 0);
    }
    // The first branch comes from the example rows and the second branch from rows 20 to 22, and
    // both use count 3.
    h.fillExample();
    h.p().corrCurrent[20]->setValue(4);
    h.p().corrOilFlow[20]->setValue(7);
    h.p().corrCurrent[21]->setValue(9);
    h.p().corrOilFlow[21]->setValue(17);
    h.p().corrCurrent[22]->setValue(14);
    h.p().corrOilFlow[22]->setValue(29);
    // An operator's edit: the keypad confirms a new flow of point 2.
    typeOnKeypad(h.window.get(), h.p().corrOilFlow[1], QStringLiteral("20"));
    // The replot count is taken after the real edit, so the later steps can show which ones redraw
    // nothing.
    const int replots = h.page()->plot()->replotCount();

    const double xs[3][3] = {{5, 10, 15}, {5, 10, 15}, {4, 9, 14}};
    // Graph 1's second point reads 20, the value just typed, instead of the example's 19.
    const double ys[3][3] = {{10, 20, 30}, {9, 20, 31}, {7, 17, 29}};
    for (int g = 0; g < 3; ++g) {
        const auto data = plot->graph(g)->data();
        QCOMPARE(data->size(), 3);
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(data->at(k)->key, xs[g][k]);
            QCOMPARE(data->at(k)->value, ys[g][k]);
        }
    }
    QVERIFY(plot->xAxis->range().lower <= 4 && plot->xAxis->range().upper >= 15);
    QVERIFY(plot->yAxis->range().lower <= 7 && plot->yAxis->range().upper >= 31);
    QVERIFY(plot->graph(1)->scatterStyle().shape() != QCPScatterStyle::ssNone);
    QVERIFY(plot->interactions().testFlag(QCP::iRangeZoom));
    QVERIFY(plot->interactions().testFlag(QCP::iRangeDrag));

    // The same value again redraws nothing; a correction changes no line either.
    typeOnKeypad(h.window.get(), h.p().corrOilFlow[1], QStringLiteral("20"));
    typeOnKeypad(h.window.get(), h.p().corrCorrection[1], QStringLiteral(".5"));
    QCOMPARE(h.page()->plot()->replotCount(), replots);
    // "No Sensing Zone -, mA" is not part of the plot.
    h.p().noSensingZoneMinus->setMinimum(-5);
    h.p().noSensingZoneMinus->setValue(-1);
    QCOMPARE(h.page()->plot()->replotCount(), replots);
    typeOnKeypad(h.window.get(), h.p().corrCount, QStringLiteral("2"));
    // A count of 2 causes exactly one redraw and cuts the second branch's graph to its first two
    // rows.
    QCOMPARE(h.page()->plot()->replotCount(), replots + 1);
    QCOMPARE(plot->graph(2)->data()->size(), 2);
}

void tst_LineRegulatorTimers::keypadRanges_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");

    QTest::newRow("Ausk 0.000001") << "ausk"
                                   << "0.000001"
                                   << "0.000001";
    QTest::newRow("Ausk 1.5 refused") << "ausk"
                                      << "1.5"
                                      << "0.000000";
    QTest::newRow("Ku % whole") << "kuPercent"
                                << "42"
                                << "42";
    QTest::newRow("Ku % 101 refused") << "kuPercent"
                                      << "101"
                                      << "0";
    QTest::newRow("Start Order 4") << "startOrder"
                                   << "4"
                                   << "4";
    QTest::newRow("Start Order 5 refused") << "startOrder"
                                           << "5"
                                           << "0";
    QTest::newRow("Clock Division 2") << "clockDivision"
                                      << "2"
                                      << "2";
    QTest::newRow("Clock Division 3 refused") << "clockDivision"
                                              << "3"
                                              << "0";
    QTest::newRow("Prescaler 9999") << "prescaler"
                                    << "9999"
                                    << "9999";
}

void tst_LineRegulatorTimers::keypadRanges()
{
    QFETCH(QString, which);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    LineHarness h;
    QVERIFY(h.start(1));
    PageWidgets& p = h.p();
    // Any name not matched here falls back to a channel pulse button.
    cParameter* target = which == QLatin1String("ausk")            ? p.ausk[1]
                         : which == QLatin1String("kuPercent")     ? p.kuPercent[0]
                         : which == QLatin1String("startOrder")    ? p.timerStartOrder[2]
                         : which == QLatin1String("clockDivision") ? p.timerClockDivision[4]
                         : which == QLatin1String("prescaler")     ? p.timerPrescaler[0]
                                                                   : p.channelPulse[3][2];
    QVERIFY(target != nullptr);
    typeOnKeypad(h.window.get(), target, keys);
    QCOMPARE(target->text(), shown);
    h.window->keypad()->key(PopupA::KeyCancel)->click();
}

void tst_LineRegulatorTimers::coefficientStoredAndSavedOnce()
{
    LineHarness h;
    QVERIFY(h.start(1));
    PageWidgets& p = h.p();
    p.kp[0]->setValue(12.5); // shown but (deliberately) not yet in LocalSettings
    // Saving fails into a folder that does not exist: every attempt logs one warning.
    h.data->dataDir = h.dir.path() + QStringLiteral("/missing/");
    typeOnKeypad(h.window.get(), p.kd[1], QStringLiteral("0.00125"));
    QCOMPARE(p.kd[1]->text(), QStringLiteral("0.00125"));
    // The stored settings hold floats, so the typed value is compared at float precision.
    QCOMPARE(h.data->localSettings.kd[1], 0.00125f);
    QCOMPARE(h.data->localSettings.kp[0], 12.5f); // all coefficients rewritten from the buttons
    QCOMPARE(h.data->statusLog->toPlainText().count(QStringLiteral("Settings not saved")), 1);

    // Into the real folder: settings.ini holds the value.
    h.data->dataDir = h.dir.path() + QLatin1Char('/');
    // The old file is removed first, so its size can only come from this save.
    QFile::remove(h.dir.path() + QStringLiteral("/settings.ini"));
    typeOnKeypad(h.window.get(), p.kd[1], QStringLiteral("0.00125"));
    QCOMPARE(QFileInfo(h.dir.path() + QStringLiteral("/settings.ini")).size(), qint64(544));
}

void tst_LineRegulatorTimers::correctionLineRoundTrip()
{
    LineHarness h;
    QVERIFY(h.start(1));
    // The answer is 500 bytes: 40 points of 12 bytes each from offset 8, holding current, flow and
    // correction as floats; then floats at 488 and 492 and a count byte at 496.
    QByteArray answer = datagram(0x20, 500);
    for (int j = 0; j < 40; ++j) {
        putF32(&answer, 8 + 12 * j, float(-14.5 + 0.7 * j));
        putF32(&answer, 12 + 12 * j, float(-95.5 + 4.9 * j));
        // Point j gets current −14.5 + 0.7·j, flow −95.5 + 4.9·j and correction −0.975 + 0.05·j,
        // so every field differs from every other.
        putF32(&answer, 16 + 12 * j, float(-0.975 + 0.05 * j));
    }
    putF32(&answer, 488, -4.75f);
    putF32(&answer, 492, 39.5f);
    answer[496] = char(17);
    answer[497] = char(0xAA); // reserved: ignored, built as 0
    answer[499] = char(0x55);
    QVERIFY(h.reply(0, answer));
    // Applying the answer is awaited for up to five seconds, until the count reads 17.
    QTRY_COMPARE_WITH_TIMEOUT(h.p().corrCount->value(), 17.0, 5000);

    QByteArray built = builders::buildCorrectionLineImage(h.data.get());
    QCOMPARE(built.size(), 500);
    QCOMPARE(built.left(8), QByteArray::fromHex("1f00f40100000000"));
    QByteArray expected = answer;
    // The built header is checked on its own just above, so only the body is compared against the
    // answer.
    expected.replace(0, 8, built.left(8));
    expected[497] = 0;
    expected[499] = 0;
    QCOMPARE(built.toHex(), expected.toHex());
    // The first-branch graph has 17 points, which matches the count carried in the answer.
    QCOMPARE(h.page()->plot()->plot()->graph(1)->data()->size(), 17); // the plot redrew
}

void tst_LineRegulatorTimers::timersRoundTrip()
{
    LineHarness h;
    QVERIFY(h.start(1));
    // The answer is 736 bytes: one start-order byte per timer at offsets 9 to 13; then five
    // 144-byte timer blocks from offset 16, each holding three int32 fields and four 32-byte
    // channels from block offset 16.
    QByteArray answer = datagram(0x22, 736);
    answer[8] = char(0x77);  // reserved
    answer[14] = char(0x66); // reserved
    for (int t = 0; t < 5; ++t) {
        // Timer t gets start order 4 − t, so timer 0 reads 4, which is the value the wait below
        // watches for.
        answer[9 + t] = char(4 - t);
        const int base = 16 + 144 * t;
        putI32(&answer, base, 1000 * t + 7);
        putI32(&answer, base + 4, 65535 - t);
        putI32(&answer, base + 8, t % 3);
        answer[base + 12] = char(0x33); // reserved
        for (int c = 0; c < 4; ++c) {
            const int at = base + 16 + 32 * c;
            // Each name mixes ASCII with Cyrillic letters, two UTF-8 bytes each: "T0C0 ключ" takes
            // 13 bytes, which fits the 16-byte name field.
            const QByteArray name = QStringLiteral("T%1C%2 ключ").arg(t).arg(c).toUtf8();
            answer.replace(at, name.size(), name);
            putI32(&answer, at + 16, (t + c) % 2);
            putI32(&answer, at + 20, 100 * t + c);
            putI32(&answer, at + 24, 65535 - c);
            answer[at + 28] = char((t * c) % 2);
            answer[at + 30] = char(0x44); // reserved
        }
    }
    QVERIFY(h.reply(0, answer));
    QTRY_COMPARE_WITH_TIMEOUT(h.p().timerStartOrder[0]->value(), 4.0, 5000);

    const QByteArray built = builders::buildTimersImage(h.data.get());
    QCOMPARE(built.size(), 736);
    QCOMPARE(built.left(8), QByteArray::fromHex("2100e00200000000"));
    QByteArray expected = answer;
    expected.replace(0, 8, built.left(8));
    // Every reserved byte that was filled in the answer is expected back as zero in the built
    // image.
    expected[8] = 0;
    expected[14] = 0;
    for (int t = 0; t < 5; ++t) {
        expected[16 + 144 * t + 12] = 0;
        for (int c = 0; c < 4; ++c) {
            expected[16 + 144 * t + 16 + 32 * c + 30] = 0;
        }
    }
    QCOMPARE(built.toHex(), expected.toHex());
}

void tst_LineRegulatorTimers::refusedFieldsAreLogged()
{
    LineHarness h;
    QVERIFY(h.start(1));
    // These values were set before the answer arrives; a refused field must leave them in place.
    h.p().corrOilFlow[3]->setValue(12.5);
    h.p().timerPrescaler[1]->setValue(9);
    QByteArray line = datagram(0x20, 500);
    putF32(&line, 12 + 12 * 3, std::numeric_limits<float>::quiet_NaN());
    putF32(&line, 8 + 12 * 25, std::numeric_limits<float>::infinity());
    putF32(&line, 488, 7.0f); // tilt above 5
    // A count of 5 is accepted, so waiting for it shows the rest of the answer has been applied.
    line[496] = char(5);
    QVERIFY(h.reply(0, line));
    QTRY_COMPARE_WITH_TIMEOUT(h.p().corrCount->value(), 5.0, 5000);
    QCOMPARE(h.p().corrOilFlow[3]->value(), 12.5);
    QCOMPARE(h.p().corrTilt->value(), 0.0);
    const QString log = h.data->statusLog->toPlainText();
    QVERIFY2(log.contains(QStringLiteral("CorrectionLine: \"Oil flow, l/min\" of point Up Line 4")),
             qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("\"Current, mA\" of point Down Line 6")));
    QVERIFY(log.contains(QStringLiteral("\"Tilt line\" = 7")));
    const QByteArray built = builders::buildCorrectionLineImage(h.data.get());
    QCOMPARE(f32At(built, 12 + 12 * 3), 12.5f);
    // The refused infinity never reaches the built image; that point keeps a finite value.
    QVERIFY(std::isfinite(f32At(built, 8 + 12 * 25)));

    QByteArray timers = datagram(0x22, 736);
    // These are refused: a start order of 5 for timer 1, a prescaler of 70000 for timer 2 and a
    // clock division of 3 for timer 3. Timer 5's period of 1234 is accepted and is what the wait
    // below watches for.
    timers[9] = char(5);
    putI32(&timers, 16 + 144 + 0, 70000);
    putI32(&timers, 16 + 144 * 2 + 8, 3);
    putI32(&timers, 16 + 144 * 4 + 4, 1234);
    QVERIFY(h.reply(0, timers));
    QTRY_COMPARE_WITH_TIMEOUT(h.p().timerPeriod[4]->value(), 1234.0, 5000);
    QCOMPARE(h.p().timerStartOrder[0]->value(), 0.0);
    QCOMPARE(h.p().timerPrescaler[1]->value(), 9.0);
    QCOMPARE(h.p().timerClockDivision[2]->value(), 0.0);
    const QString log2 = h.data->statusLog->toPlainText();
    QVERIFY(log2.contains(QStringLiteral("\"Start Order\" of timer 1 = 5 refused")));
    QVERIFY(log2.contains(QStringLiteral("\"Prescaler\" of timer 2 = 70000 refused")));
    QVERIFY(log2.contains(QStringLiteral("\"Clock Division\" of timer 3 = 3 refused")));
}

void tst_LineRegulatorTimers::settingsCoefficientsRoundTrip()
{
    LineHarness h;
    QVERIFY(h.start(1));
    builders::resetSettingsImage();
    // Nine coefficients for three channels fill 108 bytes from offset 100, at 100 + 12·k + 4·c,
    // and are compared back as one block.
    QByteArray answer = datagram(0x0D, 320);
    // kp, kd, ku, Ku %, kus, Aos, aos, Ask, Ausk at 100 + 12k, channels 0..2.
    const float values[9][3] = {{1.5f, 250.125f, 99999.5f},
                                {0.00125f, 2.5f, 0.03125f},
                                {0.0000125f, 0.5f, 3.0f},
                                {0, 42, 100},
                                {1, 1000, 99999},
                                {0, 5000, 10000},
                                {0.25f, 1.5f, 3.0f},
                                {0.5f, 10.5f, 20},
                                {0.000001f, 0.5f, 0.999999f}};
    for (int k = 0; k < 9; ++k) {
        for (int c = 0; c < 3; ++c) {
            putF32(&answer, 100 + 12 * k + 4 * c, values[k][c]);
        }
    }
    answer[286] = 1;             // "Correction On/Off"
    putF32(&answer, 288, 2.5f);  // "No Sensing Zone +, mA"
    putF32(&answer, 292, -1.5f); // "No Sensing Zone -, mA"
    answer[296] = 1;             // "No Sensing Zone(On/Off)"
    answer[316] = 1;             // motor imitation
    QVERIFY(h.reply(0, answer));
    // The wait is on the flag that shows the settings answer has been applied to the pages.
    QTRY_VERIFY_WITH_TIMEOUT(h.data->pagesHoldControllerSettings, 5000);
    QCOMPARE(h.p().ausk[0]->text(), QStringLiteral("0.000001"));
    QVERIFY(h.p().motorImitation->status());

    const QByteArray built = builders::buildSettingsImage(h.data.get());
    QCOMPARE(built.mid(100, 108).toHex(), answer.mid(100, 108).toHex());
    // Each flag or value is compared as a 4-byte span, so any bytes next to it must come back
    // unchanged too.
    for (int offset : {286, 288, 292, 296, 316}) {
        QCOMPARE(built.mid(offset, 4).toHex(), answer.mid(offset, 4).toHex());
    }
}

void tst_LineRegulatorTimers::timerNameCutAtCharacter()
{
    LineHarness h;
    QVERIFY(h.start(1));
    // 14 ASCII bytes and a two-byte letter: the letter would end at byte 16, so it is dropped.
    h.p().channelName[0][0]->setText(QStringLiteral("ABCDEFGHIJKLMNж"));
    h.p().channelName[0][1]->setText(QStringLiteral("ABCDEFGHIJKLMNO-long"));
    const QByteArray built = builders::buildTimersImage(h.data.get());
    // Channel 0 of timer 0 has its name at offset 32, that is 16 + 16; the dropped letter leaves
    // two zero bytes at the end.
    QCOMPARE(built.mid(32, 16), QByteArray("ABCDEFGHIJKLMN\0\0", 16));
    // Channel 1's name starts 32 bytes later, at offset 64. Only 15 bytes of the long name are
    // kept, so the field still ends in a zero byte.
    QCOMPARE(built.mid(64, 16), QByteArray("ABCDEFGHIJKLMNO\0", 16));
}

QTEST_MAIN(tst_LineRegulatorTimers)
#include "tst_line_regulator_timers.moc"
