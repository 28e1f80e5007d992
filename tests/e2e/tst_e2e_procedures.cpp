// "Auto Calibrate" and "Auto Strob" clicked on the real window against the in-process
// simulator, delays scaled down: the "Modes" sliders and the timer table's "Delay" send the
// commands, the poll feeds the live tile, "Save to Zozide" stores; and every way of leaving a
// run cancels it, puts the controller's front end back and the emulation to 0. Codes are
// restated here.

#include "app/globaldata.h"
#include "app/networklist.h"
#include "link/builders.h"
#include "link/clients.h"
#include "link/fclient.h"
#include "procedures/delays.h"
#include "procedures/sensorcalibration.h"
#include "procedures/strobetuning.h"
#include "sim/networkini.h"
#include "sim/simcontroller.h"
#include "sim/simulator.h"
#include "storage/localsettings.h"
#include "ui/mainwindow.h"
#include "ui/page_procedures.h"
#include "ui/roundtrip.h"
#include "widgets/cparameter.h"
#include "widgets/cswitcher.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

using namespace procedures;

namespace {

const QString kFirstAddress = QStringLiteral("127.0.95.2");
constexpr double kScale = 0.02;

constexpr quint16 kAdcEmulate = 0x07;
constexpr quint16 kDacTest = 0x09;
constexpr quint16 kResistor = 0x10;
constexpr quint16 kStoreSettings = 0x0C;
constexpr quint16 kStoreLine = 0x1F;
constexpr quint16 kStoreTimers = 0x21;

/// The simulator with `count` controllers, the tool's data, clients and window with its pages
/// built, the Settings page on the "Modes" tab, the controller's settings and timers applied.
class ProcNet {
public:
    ~ProcNet()
    {
        window.reset();
        if (data) {
            destroyClients(data.get());
        }
        data.reset();
        simulator.reset();
    }

    bool start(int count, sim::SensorFault fault = sim::SensorFault::None, double optimum = 1080)
    {
        for (int attempt = 0; attempt < 30 && !simulator; ++attempt) {
            sim::SimOptions options;
            options.count = count;
            options.firstAddress = QHostAddress(kFirstAddress);
            options.port = quint16(3000 + QRandomGenerator::global()->bounded(6900));
            options.manualClock = true;
            options.seed = 14;
            options.sensorFault = fault;
            options.strobeOptimum = optimum;
            auto candidate = std::make_unique<sim::Simulator>(options);
            QString error;
            if (candidate->start(&error)) {
                simulator = std::move(candidate);
                port = options.port;
                addresses = options;
            }
        }
        if (!simulator || !dir.isValid()) {
            return false;
        }
        received.assign(size_t(count), {});
        for (int i = 0; i < count; ++i) {
            QObject::connect(simulator->controller(i), &sim::SimController::datagramHandled,
                             simulator.get(),
                             [this, i](int, const QHostAddress&, quint16, quint16 code, int,
                                       const QString&) { received[size_t(i)].append(code); });
        }
        QFile list(dir.filePath(QStringLiteral("network.ini")));
        if (!list.open(QIODevice::WriteOnly | QIODevice::Text)) {
            return false;
        }
        for (int i = 0; i < count; ++i) {
            list.write((sim::networkIniLine(addresses.addressOf(i), sim::simulatedMac(i), port) +
                        QLatin1Char('\n'))
                           .toLatin1());
        }
        list.close();
        data = std::make_unique<cGlobalData>();
        data->dataDir = dir.path() + QLatin1Char('/');
        loadNetworkList(data.get());
        if (createClients(data.get()) != count) {
            return false;
        }
        window = std::make_unique<MainWindow>(nullptr, data.get());
        window->slot_CreateGraphicsWithoutNet();
        data->timerControlTask->stop();
        panel = window->proceduresPanel();

        // The Settings page on "Modes", its poll and push at the scaled rates; the settings
        // (asked at start-up) and the timers of the controller in the pages.
        window->settingsStack()->setCurrentIndex(1);
        window->settingsTabs()->setCurrentIndex(0);
        scaleTraffic();
        QTest::mouseClick(window->getTimersConfigButton(), Qt::LeftButton);
        QElapsedTimer clock;
        clock.start();
        while (!(data->pages.autoCalibrate->isEnabled() && data->pages.autoStrob->isEnabled()) &&
               clock.elapsed() < 10000) {
            QTest::qWait(10);
        }
        return panel != nullptr && data->pages.autoCalibrate->isEnabled() &&
               data->pages.autoStrob->isEnabled();
    }

    /// The "Modes" rates (poll 300 ms, push 500 ms) scaled like the procedures' delays.
    void scaleTraffic()
    {
        data->timerAdcPoll->start(delays::scaled(300));
        data->timerSettingsPush->start(delays::scaled(500));
    }

    /// Waits until no procedure runs; false on a time-out.
    bool waitForEnd(int timeoutMs = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        while (panel->running() && clock.elapsed() < timeoutMs) {
            QTest::qWait(5);
        }
        return !panel->running();
    }

    int countOf(int i, quint16 code) const { return received[size_t(i)].count(code); }
    void clearReceived()
    {
        for (auto& list : received) {
            list.clear();
        }
    }
    QString log() const { return data->statusLog->toPlainText(); }
    QByteArray settingsFile() const
    {
        QFile file(dir.filePath(QStringLiteral("settings.ini")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    sim::FrontEnd frontEnd(int i = 0) const { return simulator->controller(i)->frontEnd(); }
    PageWidgets& p() { return data->pages; }

    QTemporaryDir dir;
    quint16 port = 0;
    sim::SimOptions addresses;
    std::unique_ptr<sim::Simulator> simulator;
    std::vector<QList<quint16>> received;
    std::unique_ptr<cGlobalData> data;
    std::unique_ptr<MainWindow> window;
    ProceduresPanel* panel = nullptr;
};

} // namespace

class tst_E2EProcedures : public QObject {
    Q_OBJECT

private slots:
    void factoryRecordsComeBack();
    void calibrationSucceeds();
    void gainFaultFails();
    void strobeFindsOptimum();
    void leavingTheRunCancels_data();
    void leavingTheRunCancels();
};

// The controller's own records, applied at start-up and built again, are what it holds: no
// page refuses or rounds a value of them (a store by a procedure writes them back).
void tst_E2EProcedures::factoryRecordsComeBack()
{
    ProcNet net;
    QVERIFY(net.start(1));
    QTRY_VERIFY(builders::hasCorrectionLineBase(net.data.get()));
    QVERIFY2(!net.log().contains(QStringLiteral("refused")), qPrintable(net.log()));
    const sim::StoredRecords stored = net.simulator->controller(0)->storedRecords();
    const QString settings = roundtrip::differences(builders::buildSettingsImage(net.data.get()),
                                                    stored.settings, roundtrip::settingsRecord());
    QVERIFY2(settings.isEmpty(), qPrintable(settings));
    const QString line =
        roundtrip::differences(builders::buildCorrectionLineImage(net.data.get()),
                               stored.correctionLine, roundtrip::correctionLineRecord());
    QVERIFY2(line.isEmpty(), qPrintable(line));
    const QString timers = roundtrip::differences(builders::buildTimersImage(net.data.get()),
                                                  stored.timers, roundtrip::timersRecord());
    QVERIFY2(timers.isEmpty(), qPrintable(timers));
}

void tst_E2EProcedures::calibrationSucceeds()
{
    delays::ScaleScope scale(kScale);
    ProcNet net;
    QVERIFY(net.start(1));
    const QByteArray fileBefore = net.settingsFile();
    net.clearReceived();
    QTest::mouseClick(net.panel->calibrateButton(), Qt::LeftButton);
    QVERIFY(net.panel->running());
    QVERIFY(net.waitForEnd());

    const SensorCalibration& calibration = net.panel->calibration();
    QVERIFY2(calibration.outcome() == Outcome::Succeeded, qPrintable(net.log()));
    // The "Modes" sliders sent the search to the controller.
    QVERIFY(net.countOf(0, kDacTest) >= calibration.offsetReadings() / 2);
    QVERIFY(net.countOf(0, kResistor) > 0);
    QVERIFY(net.countOf(0, kAdcEmulate) >= 2);
    QVERIFY(std::abs(net.p().sliderDosOffset->value() - 2111) <= 3);
    QVERIFY(std::abs(net.p().sliderResistor1->value() - 243) <= 1);
    QCOMPARE(net.p().sliderPwmEmulate->value(), 0);
    QTRY_COMPARE(net.frontEnd().emulation, 0.0);
    QTRY_COMPARE(net.frontEnd().offsetDac, double(net.p().sliderDosOffset->value()));
    QTRY_COMPARE(net.frontEnd().gainStep0, net.p().sliderResistor1->value());

    // Captured into row 1, stored in LocalSettings and "settings.ini"; one settings and one
    // correction-line datagram stored them in the controller.
    const double zero = net.p().nolAdc[0]->value();
    const double upper = net.p().adcPlus[0]->value();
    const double lower = net.p().adcMinus[0]->value();
    QVERIFY2(zero >= 2046 && zero <= 2050, qPrintable(QString::number(zero)));
    QVERIFY2(upper >= 3750 && upper <= 3950, qPrintable(QString::number(upper)));
    QVERIFY2(lower >= 100 && lower <= 300, qPrintable(QString::number(lower)));
    const LocalSettings& local = net.data->localSettings;
    QCOMPARE(local.nolAdc[0], float(zero));
    QCOMPARE(local.adcPlus[0][0], float(upper));
    QCOMPARE(local.adcMinus[0][0], float(lower));
    const QByteArray file = net.settingsFile();
    QVERIFY(file != fileBefore);
    QCOMPARE(file, encodeLocalSettings(local));
    QTRY_COMPARE(net.countOf(0, kStoreSettings), 1);
    QTRY_COMPARE(net.countOf(0, kStoreLine), 1);
    const QByteArray stored = net.simulator->controller(0)->storedRecords().settings;
    QCOMPARE(stored.size(), 320);
    float storedZero = 0;
    std::memcpy(&storedZero, stored.constData() + 80, 4);
    QCOMPARE(storedZero, float(zero));
    QCOMPARE(net.panel->calibrateButton()->styleSheet(), PageProcedureHost::doneStyle());
    QVERIFY(!net.log().contains(QStringLiteral("\tE\t")));
}

void tst_E2EProcedures::gainFaultFails()
{
    delays::ScaleScope scale(kScale);
    ProcNet net;
    QVERIFY(net.start(1, sim::SensorFault::Gain));
    const double zeroBefore = net.p().nolAdc[0]->value();
    const QByteArray fileBefore = net.settingsFile();
    net.clearReceived();
    QTest::mouseClick(net.panel->calibrateButton(), Qt::LeftButton);
    QVERIFY(net.waitForEnd());

    QCOMPARE(net.panel->calibration().outcome(), Outcome::Failed);
    QVERIFY2(net.log().contains(QStringLiteral("\tE\tCAL_AUTO_DOS_AMPLIFY_1_ERR_CNT")),
             qPrintable(net.log()));
    QCOMPARE(net.panel->calibrateButton()->styleSheet(), PageProcedureHost::failedStyle());
    QCOMPARE(net.p().sliderPwmEmulate->value(), 0);
    QCOMPARE(net.frontEnd().emulation, 0.0);
    QCOMPARE(net.p().nolAdc[0]->value(), zeroBefore);
    QCOMPARE(net.countOf(0, kStoreSettings), 0);
    QCOMPARE(net.countOf(0, kStoreLine), 0);
    // The sliders' moves rewrite "settings.ini"; the table is not captured into it.
    QCOMPARE(net.data->localSettings.nolAdc[0], float(zeroBefore));
    Q_UNUSED(fileBefore);
}

void tst_E2EProcedures::strobeFindsOptimum()
{
    delays::ScaleScope scale(kScale);
    ProcNet net;
    QVERIFY(net.start(1, sim::SensorFault::None, 700));
    cParameter* delay = net.p().channelDelay[1][0];
    QCOMPARE(delay->value(), 700.0); // the factory timers hold the optimum
    net.clearReceived();
    QTest::mouseClick(net.panel->strobeButton(), Qt::LeftButton);
    QVERIFY(net.waitForEnd());

    QVERIFY2(net.panel->strobe().outcome() == Outcome::Succeeded, qPrintable(net.log()));
    const int found = int(delay->value());
    QVERIFY2(std::abs(found - 700) <= 80, qPrintable(QString::number(found)));
    QCOMPARE(net.log().count(QStringLiteral("\tI\tStrobAuto is OK!")), 1);
    QVERIFY(net.countOf(0, kStoreTimers) >= 2); // the steps and the final delay
    QCOMPARE(int(net.frontEnd().strobeDelay), found);
    QCOMPARE(net.panel->strobeButton()->styleSheet(), PageProcedureHost::doneStyle());
}

void tst_E2EProcedures::leavingTheRunCancels_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("strobe"); // Auto Strob instead of Auto Calibrate
    QTest::newRow("second press") << "press" << false;
    QTest::newRow("Esc") << "esc" << false;
    QTest::newRow("another tab") << "tab" << false;
    QTest::newRow("another page") << "page" << false;
    QTest::newRow("another controller") << "controller" << false;
    QTest::newRow("strobe: second press") << "press" << true;
    QTest::newRow("strobe: Esc") << "esc" << true;
}

// A run cancelled in its gain search (the emulation at +800, the amplifier moved) or in its
// strobe climb: the sliders and the delay go back, the emulation to 0, on the window and on
// the controller; nothing is stored; no step runs afterwards.
void tst_E2EProcedures::leavingTheRunCancels()
{
    QFETCH(QString, how);
    QFETCH(bool, strobe);
    delays::ScaleScope scale(kScale);
    ProcNet net;
    QVERIFY(net.start(how == QLatin1String("controller") ? 3 : 1));
    MainWindow* w = net.window.get();
    if (how == QLatin1String("esc")) {
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    PageWidgets& p = net.p();
    const int offsetBefore = p.sliderDosOffset->value();
    const int gainBefore = p.sliderResistor1->value();
    const int delayBefore = int(p.channelDelay[1][0]->value());
    const sim::FrontEnd before = net.frontEnd();
    QPushButton* button = strobe ? net.panel->strobeButton() : net.panel->calibrateButton();
    const Procedure& run = strobe ? static_cast<const Procedure&>(net.panel->strobe())
                                  : static_cast<const Procedure&>(net.panel->calibration());

    QTest::mouseClick(button, Qt::LeftButton);
    if (strobe) {
        QTRY_VERIFY_WITH_TIMEOUT(net.panel->strobe().coarseReadings() >= 3, 20000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(net.panel->calibration().gainReadings() >= 3, 30000);
        QVERIFY(net.frontEnd().emulation != 0.0);
    }
    net.clearReceived();

    if (how == QLatin1String("press")) {
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (how == QLatin1String("esc")) {
        QTest::keyClick(w, Qt::Key_Escape);
    } else if (how == QLatin1String("tab")) {
        w->settingsTabs()->setCurrentIndex(1);
    } else if (how == QLatin1String("page")) {
        w->settingsStack()->setCurrentIndex(0);
    } else {
        QTest::mouseClick(w->deviceSelectSwitch(1)->button(), Qt::LeftButton);
        QCOMPARE(net.data->selectedController, 1);
    }
    QVERIFY(!net.panel->running());
    QCOMPARE(run.outcome(), Outcome::Cancelled);

    QVERIFY(net.log().contains(QStringLiteral("\tW\t")));

    // The window and the run's controller are back where they were.
    if (how != QLatin1String("controller")) {
        QCOMPARE(p.sliderDosOffset->value(), offsetBefore);
        QCOMPARE(p.sliderResistor1->value(), gainBefore);
        QCOMPARE(p.sliderPwmEmulate->value(), 0);
        QCOMPARE(int(p.channelDelay[1][0]->value()), delayBefore);
    }
    QTRY_COMPARE(net.frontEnd().emulation, 0.0);
    QTRY_COMPARE(net.frontEnd().offsetDac, before.offsetDac);
    QTRY_COMPARE(net.frontEnd().gainStep0, before.gainStep0);
    QTRY_COMPARE(net.frontEnd().strobeDelay, before.strobeDelay);

    // Nothing stored, no step after the cancel.
    const int sent = net.countOf(0, kDacTest) + net.countOf(0, kResistor);
    QTest::qWait(delays::scaled(3 * 2000));
    QCOMPARE(run.outcome(), Outcome::Cancelled);
    QCOMPARE(net.countOf(0, kDacTest) + net.countOf(0, kResistor), sent);
    QCOMPARE(net.countOf(0, kStoreSettings), 0);
    QCOMPARE(net.countOf(0, kStoreLine), 0);
}

QTEST_MAIN(tst_E2EProcedures)
#include "tst_e2e_procedures.moc"
