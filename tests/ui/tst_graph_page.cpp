// The "Graph" tab on a real window and loopback stand-in controllers: response blocks arriving
// over UDP, one drawing after the last block, the time axis from "Period Of Samples, Hz",
// the TASK step buttons, the TestDynamic datagram and the export button. Codes, offsets and
// golden bytes are restated here.

#include "simwindow.h"
#include "uitestsupport.h"

#include "ui/page_graph.h"
#include "views/responsegraph.h"
#include "widgets/cparameter.h"
#include "widgets/cswitcher.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <qcustomplot.h>

#include <cmath>
#include <limits>

using namespace uitest;

namespace {

// Drives the "Graph" tab of a real window through a Harness on the loopback subnet, with
// controller 0 sending CMD_ADC answers and the checks reading the plot, the progress bar, the
// status label and the datagrams the client sends. init() builds a fresh Harness for each test
// function and selects tab 4. It then stops the timers and drains pending events, so replot and
// progress counts start from a quiet window; cleanup() drops the Harness. block() builds one
// response block and deliver() sends a list of them, waiting until the client has received each
// one. The last test replaces the Harness with a SimWindow that answers the polls itself.
const QString kSubnet = QStringLiteral("127.0.71.");
// Used only by dynamicTestAgainstSimulator, where the Harness on kSubnet has already been
// released.
const QString kSimAddress = QStringLiteral("127.0.74.1");

/// A CMD_ADC answer carrying response block `t`: channel 1 sample i = base + i, channel 2
/// sample i = -(base + i).
QByteArray block(int t, float base)
{
    // The 1160-byte answer holds the block index as a u16 at offset 132, channel 1's 128 floats at
    // 136..647 and channel 2's at 648..1159 (136 + 512 = 648, 648 + 512 = 1160). For example,
    // block(2, 2000) puts 2005 at offset 156 and -2005 at offset 668.
    QByteArray d = answer(0x03, 1160);
    putU16(&d, 132, quint16(t));
    for (int i = 0; i < 128; ++i) {
        putF32(&d, 136 + 4 * i, base + float(i));
        putF32(&d, 648 + 4 * i, -(base + float(i)));
    }
    return d;
}

QByteArray fromHex(const char* hex)
{
    // QByteArray::fromHex skips characters that are not hex digits, so the spaces that group the
    // golden strings into 4-byte words are ignored.
    return QByteArray::fromHex(QByteArray(hex));
}

} // namespace

class tst_GraphPage : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void responseBlocks_data();
    void responseBlocks();
    void timeAxisFromRate_data();
    void timeAxisFromRate();
    void nonFiniteSamplesReported();
    void taskSteps_data();
    void taskSteps();
    void testDynamicDatagram_data();
    void testDynamicDatagram();
    void exportButton_data();
    void exportButton();
    void dynamicTestAgainstSimulator();

private:
    QCustomPlot* plot() const
    {
        // Looked up by object name each time, so it returns nullptr if the window has no plot of
        // that name.
        return h->window->findChild<QCustomPlot*>(QStringLiteral("wgGraphic"));
    }
    /// Sends the blocks from controller 0 and waits until the client has taken them all.
    void deliver(const QList<QByteArray>& datagrams)
    {
        // The spy is attached before the first send, so no arrival is missed. A failing QVERIFY or
        // QTRY_COMPARE returns only from this helper; the calling test goes on and fails at its
        // own later checks.
        QSignalSpy received(h->data->clients[0], &FClient::datagramReceived);
        for (const QByteArray& d : datagrams) {
            QVERIFY(h->reply(0, d));
        }
        // QTRY_COMPARE keeps running the event loop until every datagram has been taken, or until
        // the default timeout runs out.
        QTRY_COMPARE(received.count(), datagrams.size());
    }

    // Rebuilt by init() and released by cleanup() for each test function.
    // dynamicTestAgainstSimulator also releases it early.
    std::unique_ptr<Harness> h;
};

void tst_GraphPage::init()
{
    h = std::make_unique<Harness>(kSubnet);
    QVERIFY(h->start(1));
    h->window->settingsStack()->setCurrentIndex(1);
    h->window->settingsTabs()->setCurrentIndex(5);
    // Selecting 5 first makes the move to 4 a real change of the current index, even if 4 was
    // already current, so the switch to the Graph tab is always signalled.
    h->window->settingsTabs()->setCurrentIndex(4);
    h->stopTimers();
    // Confirms that the window's own state followed the tab switch, not just the widget.
    QCOMPARE(h->data->currentTabIndex, 4);
    // Layout and resize events still pending would replot the plot on their own.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void tst_GraphPage::cleanup()
{
    h.reset();
}

void tst_GraphPage::responseBlocks_data()
{
    QTest::addColumn<QList<int>>("blocks");
    QTest::addColumn<int>("draws");
    QTest::addColumn<QList<int>>("progress");

    QList<int> inOrder;
    QList<int> progress;
    // One entry per block index 0..24: the bar is expected to step through each index as its block
    // arrives.
    for (int t = 0; t <= 24; ++t) {
        inOrder << t;
        progress << t;
    }
    progress.removeFirst(); // the bar starts at 0: setting 0 again is no change
    // After the drawing at block 24 the bar is reset to 0, which counts as one more change.
    progress << 0;
    QTest::newRow("0..24 in order") << inOrder << 1 << progress;
    // Each 24 draws and resets the bar, so the sequence 24, 0 is seen twice.
    QTest::newRow("24 twice") << QList<int>{24, 24} << 2 << QList<int>{24, 0, 24, 0};
    // Indexes above 24 never move the bar or draw, and 0xFFFF is the largest u16 index.
    QTest::newRow("25 and above change nothing") << QList<int>{25, 26, 0xFFFF} << 0 << QList<int>{};
    QTest::newRow("out of order, 24 last")
        << QList<int>{3, 1, 2, 0, 24} << 1 << QList<int>{3, 1, 2, 0, 24, 0};
}

void tst_GraphPage::responseBlocks()
{
    QFETCH(QList<int>, blocks);
    QFETCH(int, draws);
    QFETCH(QList<int>, progress);
    // The bar's range 0..24 matches the 25 block indexes.
    QProgressBar* bar = h->data->pages.responseProgress;
    QVERIFY(bar != nullptr);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 24);
    QSignalSpy ready(h->data->clients[0], &FClient::ready_graphic);
    QSignalSpy replots(plot(), &QCustomPlot::afterReplot);
    QSignalSpy values(bar, &QProgressBar::valueChanged);
    // A copy of channel 1 taken before sending, so rows that draw nothing can prove the buffer was
    // left as it was.
    const auto before = h->data->responseChannel1;

    QList<QByteArray> datagrams;
    for (int t : blocks) {
        // A base of 1000 * t makes each block's samples unique; for example, block 3 sample 5 is
        // 3005.
        datagrams << block(t, float(1000 * t));
    }
    // Nothing but block 24 draws: not one replot for the blocks before it.
    deliver(datagrams.mid(0, datagrams.size() - 1));
    // Expects as many replots as there are 24s among the earlier blocks: one for "24 twice" and
    // none for the other rows.
    QCOMPARE(replots.count(), int(blocks.mid(0, blocks.size() - 1).count(24)));
    deliver(datagrams.mid(datagrams.size() - 1));

    QCOMPARE(ready.count(), draws);
    QCOMPARE(replots.count(), draws);
    QList<int> seen;
    for (const QList<QVariant>& v : values) {
        seen << v.at(0).toInt();
    }
    QCOMPARE(seen, progress);
    // Whatever arrived, the bar ends at 0.
    QCOMPARE(bar->value(), 0);
    if (draws == 0) {
        QVERIFY(h->data->responseChannel1 == before);
        return;
    }
    // The drawing holds the blocks where they belong.
    const QSharedPointer<QCPGraphDataContainer> first = plot()->graph(0)->data();
    const QSharedPointer<QCPGraphDataContainer> second = plot()->graph(1)->data();
    // 25 blocks of 128 samples, whichever blocks actually arrived.
    QCOMPARE(first->size(), 3200);
    for (int t : blocks) {
        // Indexes above 24 have no place in the 3200 points; no current row draws with them
        // anyway.
        if (t > 24) {
            continue;
        }
        // Block t starts at point 128 * t. Sample 5 of channel 1 and sample 127 of channel 2 check
        // both the position and the sign.
        QCOMPARE((first->constBegin() + 128 * t + 5)->value, 1000.0 * t + 5);
        QCOMPARE((second->constBegin() + 128 * t + 127)->value, -(1000.0 * t + 127));
    }
}

void tst_GraphPage::timeAxisFromRate_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("end");
    // The axis ends at 3199 sample periods in ms: 3199 / 20000 * 1000 = 159.95.
    QTest::newRow("20000 Hz") << 20000.0 << 159.95;
    // 3199 / 400 * 1000 = 7997.5.
    QTest::newRow("400 Hz") << 400.0 << 7997.5;
}

void tst_GraphPage::timeAxisFromRate()
{
    QFETCH(double, rate);
    QFETCH(double, end);
    // testDynamic[7] holds "Period Of Samples, Hz", the eighth value in the TestDynamic rows.
    QVERIFY(h->data->pages.testDynamic[7]->setValue(rate));
    // A single block 24 is enough to draw, and the x range comes from the rate set just before.
    deliver({block(24, 1)});
    QCOMPARE(plot()->xAxis->range().lower, 0.0);
    QCOMPARE(plot()->xAxis->range().upper, end);
    QCOMPARE(plot()->xAxis->label(), QStringLiteral("Time, msec"));
}

void tst_GraphPage::nonFiniteSamplesReported()
{
    QByteArray d = block(24, 1);
    // Offsets 136 and 140 are channel 1 samples 0 and 1 of block 24; 648 is channel 2 sample 0.
    putF32(&d, 136, std::numeric_limits<float>::quiet_NaN());
    putF32(&d, 140, std::numeric_limits<float>::infinity());
    putF32(&d, 648, -std::numeric_limits<float>::infinity());
    // Every other point is filled with a finite value, so only the three planted samples can be
    // dropped.
    h->data->responseChannel1.fill(0.5f);
    h->data->responseChannel2.fill(0.5f);
    deliver({d});
    // Two non-finite samples leave channel 1 with 3198 points; channel 2 loses one and keeps 3199.
    QCOMPARE(plot()->graph(0)->data()->size(), 3198);
    QCOMPARE(plot()->graph(1)->data()->size(), 3199);
    // The y range is still finite, so the dropped values did not reach the axis scaling.
    QVERIFY(std::isfinite(plot()->yAxis->range().lower));
    QVERIFY(std::isfinite(plot()->yAxis->range().upper));
    QVERIFY2(h->data->statusLabel->text().contains(QStringLiteral("3 samples")),
             qPrintable(h->data->statusLabel->text()));
}

void tst_GraphPage::taskSteps_data()
{
    QTest::addColumn<double>("initial");
    QTest::addColumn<QString>("presses");
    QTest::addColumn<double>("task");
    QTest::addColumn<double>("memory");

    // "0" sets the task to 0 and keeps the magnitude of the old value in the column's memory. "-"
    // and "+" then give the kept value with that sign; on a nonzero task with nothing kept, they
    // only set the sign.
    QTest::newRow("0 parks a positive demand") << 12.5 << "0" << 0.0 << 12.5;
    QTest::newRow("0 then - gives -12.5") << 12.5 << "0-" << -12.5 << 12.5;
    QTest::newRow("0 then + restores") << 12.5 << "0+" << 12.5 << 12.5;
    QTest::newRow("0 parks the magnitude of a negative") << -3.0 << "0+" << 3.0 << 3.0;
    QTest::newRow("+ twice changes nothing") << 5.0 << "++" << 5.0 << 0.0;
    QTest::newRow("+ twice then - mirrors") << 5.0 << "++-" << -5.0 << 0.0;
    QTest::newRow("- on a negative changes nothing") << -5.0 << "-" << -5.0 << 0.0;
    QTest::newRow("+ on a negative mirrors") << -5.0 << "+" << 5.0 << 0.0;
    // 7 is kept by the first "0". The second "0", pressed on a task of 0, clears the memory, so
    // "+" has nothing to restore.
    QTest::newRow("0 on zero forgets") << 7.0 << "00+" << 0.0 << 0.0;
    // With no value kept and a task of 0, a sign button has nothing to sign.
    QTest::newRow("nothing parked: - stays 0") << 0.0 << "-" << 0.0 << 0.0;
}

void tst_GraphPage::taskSteps()
{
    QFETCH(double, initial);
    QFETCH(QString, presses);
    QFETCH(double, task);
    QFETCH(double, memory);
    GraphPage* page = h->window->graphPage();
    // Every column on its own: the other columns keep their values.
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < 3; ++k) {
            // The other two columns hold 1.25 as a marker, checked after the presses to prove they
            // were not touched.
            QVERIFY(h->data->pages.task[size_t(k)]->setValue(k == c ? initial : 1.25));
        }
        for (QChar press : presses) {
            // Maps the press letters to button indexes: '0' is 0, '-' is 1 and '+' is 2.
            const int b = press == QLatin1Char('0') ? 0 : press == QLatin1Char('-') ? 1 : 2;
            QPushButton* button = page->taskButton(c, b);
            QVERIFY(button != nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QCOMPARE(h->data->pages.task[size_t(c)]->value(), task);
        QCOMPARE(page->taskMemory(c), memory);
        for (int k = 0; k < 3; ++k) {
            if (k != c) {
                QCOMPARE(h->data->pages.task[size_t(k)]->value(), 1.25);
            }
        }
        // Nothing is sent by a step button.
        QVERIFY(h->take(0).isEmpty());
        // Reset the column's memory for the next column's run.
        QVERIFY(h->data->pages.task[size_t(c)]->setValue(0));
        // A "0" press on a task of 0 clears the memory, as the "0 on zero forgets" row shows, so
        // the next column starts with nothing kept.
        QTest::mouseClick(page->taskButton(c, 0), Qt::LeftButton);
    }
}

void tst_GraphPage::testDynamicDatagram_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<float>("strokePlus");
    QTest::addColumn<double>("rowOneStroke"); // "MM +" of row 1 with its "OC" on; 0: off
    QTest::addColumn<QByteArray>("expected");

    // Defaults, stroke 0.8: 50 % -> 0.4 mm, 100 Hz, 120 ms -> 0.12 s, 40 -> 0.02 s halves.
    QTest::newRow("defaults, stroke 0.8")
        << QList<double>{50, 100, 120, 50, 40, 50, 40, 20000} << 0.8f << 0.0
        << fromHex("0f002400 00000000 cdcccc3e 0000c842 8fc2f53d cdcccc3e 0ad7a33c cdcccc3e "
                   "0ad7a33c");
    // Opened straight on "Graph": no live answer has given the stroke yet; the active
    // channel's "MM +" gives it.
    QTest::newRow("stroke not yet taken, row 1 active at 0.8")
        << QList<double>{50, 100, 120, 50, 40, 50, 40, 20000} << 0.0f << 0.8
        << fromHex("0f002400 00000000 cdcccc3e 0000c842 8fc2f53d cdcccc3e 0ad7a33c cdcccc3e "
                   "0ad7a33c");
    // 100 % of 1 mm, 2.5 Hz, 1000 ms -> 1 s, 25 % -> 0.25, 1000 -> 0.5, 75 % -> 0.75,
    // 200 -> 0.1; the sample rate is not sent.
    QTest::newRow("other values, stroke 1")
        << QList<double>{100, 2.5, 1000, 25, 1000, 75, 200, 400} << 1.0f << 0.0
        << fromHex("0f002400 00000000 0000803f 00002040 0000803f 0000803e 0000003f 0000403f "
                   "cdcccc3d");
}

void tst_GraphPage::testDynamicDatagram()
{
    QFETCH(QList<double>, values);
    QFETCH(float, strokePlus);
    QFETCH(double, rowOneStroke);
    QFETCH(QByteArray, expected);
    for (int k = 0; k < 8; ++k) {
        QVERIFY(h->data->pages.testDynamic[size_t(k)]->setValue(values.at(k)));
    }
    // Zero here makes the window take the stroke from the active row's "MM +" instead.
    h->data->strokePlus = strokePlus;
    // Switches row 1's "OC" on only in the row that needs its "MM +"; otherwise it is switched
    // off.
    h->data->pages.feedbackOn[0]->setStatus(rowOneStroke > 0);
    if (rowOneStroke > 0) {
        QVERIFY(h->data->pages.mmPlus[0]->setValue(rowOneStroke));
    }
    QPushButton* button = h->window->graphPage()->testDynamicButton();
    QCOMPARE(button->text(), QStringLiteral("TestDynamic"));
    QTest::mouseClick(button, Qt::LeftButton);
    const QList<QByteArray> sent = h->take(0);
    QCOMPARE(sent.size(), 1);
    // Comparing hex strings makes any mismatch print readable bytes in the failure message.
    QCOMPARE(sent.at(0).toHex(), expected.toHex());
}

void tst_GraphPage::exportButton_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::newRow("csv") << "response.csv"
                         << "response.csv";
    // An answer without a suffix is written as CSV.
    QTest::newRow("no suffix is csv") << "response"
                                      << "response.csv";
    QTest::newRow("png") << "response.png"
                         << "response.png";
    QTest::newRow("pdf") << "response.pdf"
                         << "response.pdf";
    // An empty answer makes the asker return an empty path, which acts like a cancelled dialog.
    QTest::newRow("cancelled") << ""
                               << "";
}

void tst_GraphPage::exportButton()
{
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QPushButton* button = h->window->graphPage()->exportButton();
    QVERIFY(button != nullptr);

    // Before anything is drawn there is nothing to export, and no dialog.
    int asked = 0;
    QString filter;
    // The asker counts its calls, keeps the filter string it was offered, and returns a path in
    // the test directory only for a Save dialog with a non-empty answer.
    h->window->setFileNameAsker([&](QWidget*, MainWindow::FileDialogMode mode, const QString&,
                                    const QString&, const QString& offered) {
        ++asked;
        filter = offered;
        return mode == MainWindow::FileDialogMode::Save && !answer.isEmpty()
                   ? h->dir.filePath(answer)
                   : QString();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(asked, 0);
    // The first click comes before any block arrives: no dialog is opened and only the status
    // label reacts.
    QVERIFY(h->data->statusLabel->text().contains(QStringLiteral("No graph")));

    deliver({block(24, 0.25f)});
    // A fixed plot size makes the size of the saved PNG predictable.
    plot()->resize(500, 300);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(asked, 1);
    QVERIFY(filter.contains(QStringLiteral("*.csv")) && filter.contains(QStringLiteral("*.png")) &&
            filter.contains(QStringLiteral("*.pdf")));
    if (written.isEmpty()) {
        return;
    }
    QFile file(h->dir.filePath(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (written.endsWith(QStringLiteral(".csv"))) {
        // The CSV header uses CRLF line ends and quotes each column name because the names contain
        // commas. The first row starts at time 0.
        QVERIFY(bytes.startsWith("\"Time, msec\",\"Channel 1, mm\",\"Channel 2, mm\"\r\n0,"));
        // 3201 line ends: one header line and 3200 data rows.
        QCOMPARE(bytes.count("\r\n"), 3201);
    } else if (written.endsWith(QStringLiteral(".png"))) {
        QImage image;
        QVERIFY(image.loadFromData(bytes, "PNG"));
        QCOMPARE(image.size(), QSize(500, 300));
    } else {
        QVERIFY(bytes.startsWith("%PDF"));
    }
    QVERIFY(h->data->statusLabel->text().contains(QStringLiteral("Graph saved")));
}

// "TestDynamic" on the simulator: its 25 blocks come back in the 50 ms poll answers and the
// recorded response is drawn once.
void tst_GraphPage::dynamicTestAgainstSimulator()
{
    // The Harness from init() is released before SimWindow is built, so this test runs against the
    // simulator only.
    h.reset();
    SimWindow net;
    QVERIFY(net.start(kSimAddress));
    net.showTab(4);
    // A stroke of 0.5 mm is set so the demand amplitude in the recorded response can be checked.
    net.data->strokePlus = 0.5f;
    GraphPage* page = net.window->graphPage();
    auto* graph = net.window->findChild<QCustomPlot*>(QStringLiteral("wgGraphic"));
    QSignalSpy ready(net.data->clients[0], &FClient::ready_graphic);
    QSignalSpy replots(graph, &QCustomPlot::afterReplot);
    QTest::mouseClick(page->testDynamicButton(), Qt::LeftButton);
    // The simulator sends its 25 blocks over several polls, so up to 10 s is allowed.
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 10000);
    QCOMPARE(replots.count(), 1);
    QCOMPARE(net.data->pages.responseProgress->value(), 0);

    // Channel 2 is the demand: the sine of 50 % of 0.5 mm, then the meanders.
    const QSharedPointer<QCPGraphDataContainer> demand = graph->graph(1)->data();
    QCOMPARE(demand->size(), 3200);
    double high = 0;
    for (auto it = demand->constBegin(); it != demand->constEnd(); ++it) {
        high = std::max(high, it->value);
    }
    // 50 % of 0.5 mm is 0.25, within 0.01.
    QVERIFY2(std::abs(high - 0.25) < 0.01, qPrintable(QString::number(high)));
    // Channel 1, the measured position, moves with it.
    const QCPRange range = graph->yAxis->range();
    QVERIFY2(range.upper > 0.15 && range.lower < -0.15,
             qPrintable(QStringLiteral("%1..%2").arg(range.lower).arg(range.upper)));
    // The same 159.95 ms end as the 20000 Hz case of timeAxisFromRate.
    QCOMPARE(graph->xAxis->range().upper, 159.95);
    // No further drawing while the poll goes on.
    QTest::qWait(200);
    QCOMPARE(replots.count(), 1);
}

QTEST_MAIN(tst_GraphPage)
#include "tst_graph_page.moc"
