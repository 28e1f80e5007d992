// The "Get DOS line" sweep: its step logic against a fake valve (demands, recorded points,
// refusals, the array bound, no answer, stop), the page against the in-process simulator (the
// drawn line follows the simulated spool), and the ways a running sweep is stopped on the
// real window. Codes and offsets are restated here.

#include "simwindow.h"
#include "uitestsupport.h"

#include "procedures/delays.h"
#include "procedures/sensorlinesweep.h"
#include "ui/page_dosline.h"
#include "views/sensorlinegraph.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest>

#include <qcustomplot.h>

#include <cmath>
#include <limits>

using namespace uitest;

namespace {

const QString kSubnet = QStringLiteral("127.0.72.");
const QString kSimAddress = QStringLiteral("127.0.73.1");
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

/// A valve that answers every position request on the next turn of the event loop with
/// `gain` x the last demand (or never, with `answers` off).
struct FakeValve {
    std::vector<float> demands;
    int requests = 0;
    bool answers = true;
    float gain = 0.9f;
    std::unique_ptr<SensorLineSweep> sweep;
    std::vector<int> progress;

    FakeValve()
    {
        SensorLineSweep::Hooks hooks;
        hooks.sendDemand = [this](float d) {
            demands.push_back(d);
            return true;
        };
        hooks.requestPosition = [this] {
            ++requests;
            if (answers) {
                const float position = gain * demands.back();
                QTimer::singleShot(0, sweep.get(),
                                   [this, position] { sweep->positionArrived(position); });
            }
        };
        hooks.progress = [this](int value, int) { progress.push_back(value); };
        sweep = std::make_unique<SensorLineSweep>(std::move(hooks));
    }
};

/// The positions of the PWM_CONTROL (0x0B) datagrams among `datagrams`.
QList<float> demandsOf(const QList<QByteArray>& datagrams)
{
    QList<float> demands;
    for (const QByteArray& d : datagrams) {
        if (u16At(d, 0) == 0x0B) {
            demands << f32At(d, 12);
        }
    }
    return demands;
}

} // namespace

class tst_DosLinePage : public QObject {
    Q_OBJECT

private slots:
    void sweepDemandsAndPoints();
    void refusedStrokes_data();
    void refusedStrokes();
    void longStrokeFitsItsArrays();
    void noAnswerEndsTheSweep();
    void figures();
    void sweepFollowsSimulatedSpool();
    void runningSweepStops_data();
    void runningSweepStops();
};

void tst_DosLinePage::sweepDemandsAndPoints()
{
    delays::ScaleScope fast(0.01);
    FakeValve valve;
    QSignalSpy finished(valve.sweep.get(), &SensorLineSweep::finished);
    QVERIFY(valve.sweep->start(0.5f, 0.5f, 0.0f));
    QCOMPARE(valve.sweep->progressMaximum(), 200);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    QCOMPARE(finished.at(0).at(0).value<SensorLineSweep::Outcome>(),
             SensorLineSweep::Outcome::Completed);

    // -0.5 up to 0.5 in 0.01 steps, 0.5 down to -0.5, then 0.
    const std::vector<float>& d = valve.demands;
    QCOMPARE(d.front(), -0.5f);
    QCOMPARE(d.back(), 0.0f);
    const auto top = std::size_t(std::max_element(d.begin(), d.end()) - d.begin());
    QCOMPARE(d[top], 0.5f);
    QVERIFY2(top >= 100 && top <= 102, qPrintable(QString::number(top)));
    const std::size_t down = d.size() - 1 - top;
    QVERIFY2(down >= 100 && down <= 102, qPrintable(QString::number(down)));
    for (std::size_t i = 1; i < top; ++i) {
        QVERIFY(std::abs(d[i] - d[i - 1] - 0.01f) < 1e-4f);
    }

    // One point per demand, each with the position answered after it.
    const SensorLineSweep::Line& line = valve.sweep->line();
    QCOMPARE(line.upDemand.size(), top + 1 == 102 ? std::size_t(101) : top);
    QVERIFY(line.upDemand.size() >= 100 && line.upDemand.size() <= 102);
    QVERIFY(line.downDemand.size() >= 100 && line.downDemand.size() <= 102);
    QCOMPARE(line.upDemand.front(), -0.5f);
    QCOMPARE(line.downDemand.front(), 0.5f);
    for (std::size_t i = 0; i < line.upDemand.size(); ++i) {
        QCOMPARE(line.upPosition[i], 0.9f * line.upDemand[i]);
    }
    for (std::size_t i = 0; i < line.downDemand.size(); ++i) {
        QCOMPARE(line.downPosition[i], 0.9f * line.downDemand[i]);
    }
    QCOMPARE(valve.sweep->missedAnswers(), 0);
    QCOMPARE(valve.progress.back(), 0);
    QVERIFY(*std::max_element(valve.progress.begin(), valve.progress.end()) >= 198);
}

void tst_DosLinePage::refusedStrokes_data()
{
    QTest::addColumn<float>("plus");
    QTest::addColumn<float>("minus");
    QTest::newRow("stroke sum 0") << 0.0f << 0.0f;
    QTest::newRow("sum below one step") << 0.004f << 0.004f;
    QTest::newRow("NaN") << kNaN << 0.5f;
    QTest::newRow("infinite") << 0.5f << std::numeric_limits<float>::infinity();
    QTest::newRow("negative") << -0.2f << 0.5f;
    QTest::newRow("longer than 20 mm") << 10.5f << 10.5f;
}

void tst_DosLinePage::refusedStrokes()
{
    QFETCH(float, plus);
    QFETCH(float, minus);
    delays::ScaleScope fast(0.01);
    FakeValve valve;
    QSignalSpy finished(valve.sweep.get(), &SensorLineSweep::finished);
    QVERIFY(!SensorLineSweep::refusal(plus, minus).isEmpty());
    QVERIFY(!valve.sweep->start(plus, minus, 0.0f));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).value<SensorLineSweep::Outcome>(),
             SensorLineSweep::Outcome::Refused);
    QVERIFY(!finished.at(0).at(1).toString().isEmpty());
    // The demand goes back to 0 and nothing else happens.
    QCOMPARE(valve.demands, std::vector<float>{0.0f});
    QTest::qWait(20);
    QCOMPARE(valve.requests, 0);
    QVERIFY(!valve.sweep->isRunning());
}

void tst_DosLinePage::longStrokeFitsItsArrays()
{
    // 1 + 1 mm: 201 points a pass, far more than 120.
    delays::ScaleScope fast(0.01);
    FakeValve valve;
    QSignalSpy finished(valve.sweep.get(), &SensorLineSweep::finished);
    QVERIFY(valve.sweep->start(1.0f, 1.0f, 0.0f));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QCOMPARE(finished.at(0).at(0).value<SensorLineSweep::Outcome>(),
             SensorLineSweep::Outcome::Completed);
    const SensorLineSweep::Line& line = valve.sweep->line();
    QVERIFY2(line.upDemand.size() >= 200 && line.upDemand.size() <= 202,
             qPrintable(QString::number(line.upDemand.size())));
    QCOMPARE(line.upPosition.size(), line.upDemand.size());
    QCOMPARE(line.downPosition.size(), line.downDemand.size());
    QVERIFY(std::abs(line.upDemand.back() - 1.0f) < 0.011f);
    QVERIFY(std::abs(line.downDemand.back() + 1.0f) < 0.011f);
    // The stated bound: 20 mm in all still runs, about 2001 points a pass (the float steps
    // drift by one over so many).
    const int points = SensorLineSweep::passPoints(10.0f, 10.0f);
    QVERIFY2(points >= 1999 && points <= 2001, qPrintable(QString::number(points)));
    QVERIFY(SensorLineSweep::refusal(10.0f, 10.0f).isEmpty());
}

void tst_DosLinePage::noAnswerEndsTheSweep()
{
    delays::ScaleScope fast(0.01);
    FakeValve valve;
    valve.answers = false;
    QSignalSpy finished(valve.sweep.get(), &SensorLineSweep::finished);
    QVERIFY(valve.sweep->start(0.5f, 0.5f, 0.125f));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
    QCOMPARE(finished.at(0).at(0).value<SensorLineSweep::Outcome>(),
             SensorLineSweep::Outcome::NoAnswer);
    QCOMPARE(valve.requests, 5);
    QCOMPARE(valve.demands.back(), 0.0f);
    QCOMPARE(valve.progress.back(), 0);
    // The steps before it gave up kept the last known position.
    QCOMPARE(valve.sweep->line().upPosition, std::vector<float>(4, 0.125f));
}

void tst_DosLinePage::figures()
{
    SensorLineSweep::Line line;
    line.upDemand = {-0.02f, -0.01f, 0.0f, 0.01f, 0.02f};
    line.upPosition = {-0.03f, -0.02f, -0.01f, 0.0f, 0.01f};
    line.downDemand = {0.02f, 0.01f, 0.0f, -0.01f, -0.02f};
    line.downPosition = {0.02f, 0.015f, 0.03f, -0.01f, kNaN};
    const SensorLineFigures f = sensorLineFigures(line);
    QVERIFY(f.valid);
    // Largest up/down gap at equal demand: at 0, 0.03 - (-0.01).
    QVERIFY(std::abs(f.hysteresis - 0.04) < 1e-6);
    // Largest distance from the ideal line: 0.03 at demand 0 going down.
    QVERIFY(std::abs(f.deviation - 0.03) < 1e-6);
    QVERIFY(!sensorLineFigures(SensorLineSweep::Line()).valid);
}

void tst_DosLinePage::sweepFollowsSimulatedSpool()
{
    SimWindow net;
    QVERIFY(net.start(kSimAddress));
    net.showTab(5);
    MainWindow* window = net.window.get();
    cGlobalData* data = net.data.get();
    sim::Simulator* simulator = net.simulator.get();
    // Only the sweep and the 50 ms poll talk to the controller.
    QVERIFY(data->timerAdcPoll->isActive());
    data->strokePlus = 0.5f;
    data->strokeMinus = 0.5f;

    QList<float> simDemands;
    connect(simulator->controller(0), &sim::SimController::datagramHandled, this,
            [&](int, const QHostAddress&, quint16, quint16 code, int, const QString&) {
                if (code == 0x0B) {
                    simDemands << float(simulator->controller(0)->demand());
                }
            });

    delays::ScaleScope fast(0.05);
    DosLinePage* page = window->dosLinePage();
    QTest::mouseClick(page->sweepButton(), Qt::LeftButton);
    QVERIFY(page->sweep()->isRunning());
    QVERIFY(!page->sweepButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!page->sweep()->isRunning(), 30000);
    QVERIFY(page->sweepButton()->isEnabled());
    QCOMPARE(page->progressBar()->value(), 0);
    QVERIFY2(!page->figuresLabel()->text().isEmpty(), "no figures line");

    // About 101 demands each way reached the simulator, then 0.
    QVERIFY2(simDemands.size() >= 201 && simDemands.size() <= 206,
             qPrintable(QString::number(simDemands.size())));
    QCOMPARE(simDemands.last(), 0.0f);
    QCOMPARE(simulator->controller(0)->demand(), 0.0);

    // The recorded line follows the spool: it spans the stroke (not flat at the position
    // before the tab was entered) and stays close to the demand.
    const SensorLineSweep::Line& line = page->sweep()->line();
    QVERIFY(line.upDemand.size() >= 100 && line.upDemand.size() <= 102);
    QVERIFY(line.downDemand.size() >= 100 && line.downDemand.size() <= 102);
    const auto [low, high] = std::minmax_element(line.upPosition.begin(), line.upPosition.end());
    QVERIFY2(*high - *low > 0.8f, qPrintable(QStringLiteral("%1..%2").arg(*low).arg(*high)));
    int close = 0;
    for (std::size_t i = 0; i < line.upDemand.size(); ++i) {
        close += std::abs(line.upPosition[i] - line.upDemand[i]) < 0.05f ? 1 : 0;
    }
    QVERIFY2(close >= int(line.upDemand.size()) * 9 / 10, qPrintable(QString::number(close)));

    // And it is drawn: ideal, up and down over the stroke.
    QCustomPlot* plot = window->findChild<QCustomPlot*>(QStringLiteral("wgGraphicDos"));
    QCOMPARE(plot->graphCount(), 3);
    QCOMPARE(plot->graph(1)->data()->size(), int(line.upDemand.size()));
    QCOMPARE(plot->xAxis->range().lower, -0.5);
}

void tst_DosLinePage::runningSweepStops_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("status");
    QTest::newRow("tab left") << "tab"
                              << "tab was left";
    QTest::newRow("Control page") << "page"
                                  << "tab was left";
    QTest::newRow("other controller") << "select"
                                      << "another controller";
    QTest::newRow("no answer") << "silent"
                               << "no answer";
    QTest::newRow("window closed") << "close" << QString();
    QTest::newRow("no controller") << "none"
                                   << "no controller";
}

void tst_DosLinePage::runningSweepStops()
{
    QFETCH(QString, how);
    QFETCH(QString, status);
    Harness h(kSubnet);
    QVERIFY(h.start(2));
    h.window->settingsStack()->setCurrentIndex(1);
    h.window->settingsTabs()->setCurrentIndex(5);
    h.stopTimers();
    h.data->strokePlus = 0.5f;
    h.data->strokeMinus = 0.5f;
    if (how == QLatin1String("none")) {
        h.data->selectedController = 7;
    }
    delays::ScaleScope fast(0.05);
    DosLinePage* page = h.window->dosLinePage();
    QTest::mouseClick(page->sweepButton(), Qt::LeftButton);
    if (how != QLatin1String("none")) {
        QVERIFY(page->sweep()->isRunning());
        QVERIFY(!page->sweepButton()->isEnabled());
        // The first demand, then an answer or two to let it run a few steps.
        for (int k = 0; k < 3; ++k) {
            QByteArray adc = answer(0x03, 1160);
            putF32(&adc, 16, -0.5f + 0.01f * float(k));
            putU16(&adc, 132, 0xFFFF);
            QTest::qWait(5);
            if (how != QLatin1String("silent")) {
                QVERIFY(h.reply(0, adc));
            }
        }
    }

    if (how == QLatin1String("tab")) {
        h.window->settingsTabs()->setCurrentIndex(4);
    } else if (how == QLatin1String("page")) {
        h.window->settingsStack()->setCurrentIndex(0);
    } else if (how == QLatin1String("select")) {
        h.data->selectedController = 1;
    } else if (how == QLatin1String("close")) {
        h.window.reset();
        const QList<float> sent = demandsOf(h.take(0));
        QVERIFY(!sent.isEmpty());
        QCOMPARE(sent.last(), 0.0f);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!page->sweep()->isRunning(), 5000);
    QVERIFY(page->sweepButton()->isEnabled());
    QCOMPARE(page->progressBar()->value(), 0);
    QVERIFY2(h.data->statusLabel->text().contains(status), qPrintable(h.data->statusLabel->text()));
    if (how != QLatin1String("none")) {
        // The spool goes back to 0 on the controller that was swept, and nothing more follows.
        QTest::qWait(30);
        const QList<float> sent = demandsOf(h.take(0));
        QVERIFY(!sent.isEmpty());
        QCOMPARE(sent.last(), 0.0f);
    }
    QVERIFY(demandsOf(h.take(1)).isEmpty());
}

QTEST_MAIN(tst_DosLinePage)
#include "tst_dosline_page.moc"
