// The real window against the in-process controller simulator: real sockets on loopback, the
// real start-up sequence, the reply dispatcher lighting the link LEDs and ranging the task
// sliders, the watchdog on a controller that falls silent, device selection and "Set".
// Codes are restated here.

#include "app/globaldata.h"
#include "app/networklist.h"
#include "link/clients.h"
#include "link/fclient.h"
#include "sim/networkini.h"
#include "sim/simulator.h"
#include "ui/mainwindow.h"
#include "widgets/cswitcher.h"
#include "widgets/qledindicator.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

const QString kFirstAddress = QStringLiteral("127.0.64.1");

/// Two simulators on one port: `main` with the first controllers, `extra` with the last ones
/// (so a test can silence them by deleting it), the tool's data, clients and window on a
/// network.ini that lists all of them.
class SimNetwork {
public:
    // Tears down in the reverse order of start(): the window first, then the clients while data
    // still exists for destroyClients, then data, and the two simulators last.
    ~SimNetwork()
    {
        window.reset();
        if (data) {
            destroyClients(data.get());
        }
        data.reset();
        extra.reset();
        main.reset();
    }

    // Returns true only when a simulator started and one client was created per listed controller,
    // e.g. start(2, 1, true) gives main indices 0 and 1, extra index 2, and needs 3 clients. With
    // buildPages false the window is left to run its own start-up sequence; with true the pages
    // are built at once and the control-task timer is stopped, so a test drives each tick by
    // calling slot_iTmrControlTask itself.
    bool start(int mainCount, int extraCount, bool buildPages)
    {
        const int total = mainCount + extraCount;
        // Up to 30 random ports are tried; the loop stops as soon as main is set.
        for (int attempt = 0; attempt < 30 && !main; ++attempt) {
            // bounded(6900) yields 0..6899, so the port lies in 3000..9899.
            const auto port = quint16(3000 + QRandomGenerator::global()->bounded(6900));
            sim::SimOptions options;
            options.count = mainCount;
            options.firstAddress = QHostAddress(kFirstAddress);
            options.port = port;
            auto first = std::make_unique<sim::Simulator>(options);
            std::unique_ptr<sim::Simulator> second;
            QString error;
            bool ok = first->start(&error);
            // Both simulators must listen on the same port; if the second fails to start, both
            // unique_ptrs drop at the end of this iteration and the next attempt picks a new port.
            if (ok && extraCount > 0) {
                sim::SimOptions more = options;
                more.count = extraCount;
                // Extra continues the address sequence where main stops, so a controller's global
                // index names the same address in both simulators and in network.ini.
                more.firstAddress = options.addressOf(mainCount);
                second = std::make_unique<sim::Simulator>(more);
                ok = second->start(&error);
            }
            if (ok) {
                this->port = port;
                main = std::move(first);
                extra = std::move(second);
            }
        }
        if (!main || !dir.isValid()) {
            return false;
        }
        // One code list per controller across both simulators, indexed by global index. The
        // connection's context is the owning simulator, so resetting extra also drops its
        // connections.
        received.assign(size_t(total), {});
        for (int i = 0; i < total; ++i) {
            sim::Simulator* owner = i < mainCount ? main.get() : extra.get();
            // Maps the global index to the simulator's own index, e.g. with mainCount 2, global 2
            // is extra's controller 0.
            QObject::connect(owner->controller(i < mainCount ? i : i - mainCount),
                             &sim::SimController::datagramHandled, owner,
                             [this, i](int, const QHostAddress&, quint16, quint16 code, int,
                                       const QString&) { received[size_t(i)].append(code); });
        }

        QFile list(dir.path() + QStringLiteral("/network.ini"));
        if (!list.open(QIODevice::WriteOnly | QIODevice::Text)) {
            return false;
        }
        // A fresh options object with only the base address, so addressOf(i) walks all total
        // controllers in one sequence, main's first and then extra's.
        sim::SimOptions addresses;
        addresses.firstAddress = QHostAddress(kFirstAddress);
        for (int i = 0; i < total; ++i) {
            list.write((sim::networkIniLine(addresses.addressOf(i), sim::simulatedMac(i), port) +
                        QLatin1Char('\n'))
                           .toLatin1());
        }
        list.close();

        data = std::make_unique<cGlobalData>();
        data->dataDir = dir.path() + QLatin1Char('/');
        loadNetworkList(data.get());
        const int n = createClients(data.get());
        // The window is built even when fewer clients were created; the mismatch only shows in the
        // return value.
        window = std::make_unique<MainWindow>(nullptr, data.get());
        if (buildPages) {
            window->slot_CreateGraphicsWithoutNet();
            data->timerControlTask->stop();
        }
        return n == total;
    }

    int countOf(int i, quint16 code) const { return received[size_t(i)].count(code); }
    void clearReceived()
    {
        for (auto& list : received) {
            list.clear();
        }
    }
    // False when the LED for controller i does not exist, as before the pages are built.
    bool lit(int i) const
    {
        const QLedIndicator* led = data->ledNetConnected[size_t(i)];
        return led != nullptr && led->state();
    }
    // Empty while no status log exists, so a test can poll it before the pages are built.
    QString log() const { return data->statusLog ? data->statusLog->toPlainText() : QString(); }

    QTemporaryDir dir;
    quint16 port = 0;
    std::unique_ptr<sim::Simulator> main;
    std::unique_ptr<sim::Simulator> extra;
    std::vector<QList<quint16>> received;
    std::unique_ptr<cGlobalData> data;
    std::unique_ptr<MainWindow> window;
};

} // namespace

class tst_E2ESimulator : public QObject {
    Q_OBJECT

private slots:
    void startupAgainstLiveControllers();
    void silentControllerLedGoesOff();
    void selectingControllerTwo();
    void networkSettings_data();
    void networkSettings();
};

void tst_E2ESimulator::startupAgainstLiveControllers()
{
    SimNetwork net;
    // Pages not built here, so the real start-up sequence runs.
    QVERIFY(net.start(3, 0, false));
    MainWindow* w = net.window.get();

    // The first second: logo, nothing on the wire.
    QCoreApplication::processEvents();
    // Index 1 is the logo page shown before the pages exist; index 0 is the main pages once built.
    QCOMPARE(w->mainStack()->currentIndex(), 1);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(net.received[size_t(i)].isEmpty());
    }

    QTRY_VERIFY_WITH_TIMEOUT(w->pagesBuilt(), 5000);
    QCOMPARE(w->mainStack()->currentIndex(), 0);
    QVERIFY(net.data->timerControlTask->isActive());
    QCOMPARE(net.data->timerControlTask->interval(), 50);
    QVERIFY(!net.data->timerAdcPoll->isActive());
    QVERIFY(!net.data->timerSettingsPush->isActive());

    // Every controller gets control tasks; only the selected one the three requests, first.
    QTRY_VERIFY_WITH_TIMEOUT(
        net.countOf(0, 0x30) >= 3 && net.countOf(1, 0x30) >= 3 && net.countOf(2, 0x30) >= 3, 5000);
    // The selected controller 0 gets codes 0x23, 0x0D and 0x20 before any 0x30; the others get
    // nothing but 0x30.
    QCOMPARE(net.received[0].mid(0, 3), (QList<quint16>{0x23, 0x0D, 0x20}));
    for (int i = 1; i < 3; ++i) {
        for (quint16 code : net.received[size_t(i)]) {
            QCOMPARE(code, quint16(0x30));
        }
    }

    // The answers: device parameters in the log, settings applied, lamps lit.
    QTRY_VERIFY_WITH_TIMEOUT(net.lit(0) && net.lit(1) && net.lit(2), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(net.log().contains(QStringLiteral("SW Version: 214")), 5000);
    QVERIFY2(net.log().contains(QStringLiteral("\tI\tS/N: ZS-SIM-0001")), qPrintable(net.log()));
    QVERIFY(!net.log().contains(QStringLiteral("ZS-SIM-0002")));
    QTRY_VERIFY_WITH_TIMEOUT(net.data->pages.saveToZozide->isEnabled(), 5000);

    // After 51 answers (about 2.5 s at 50 ms) the sliders carry the controllers' strokes, and
    // the equal strokes make a common range for the group slider and "Synchronization".
    for (int i = 0; i < 3; ++i) {
        QSlider* slider = net.data->sliderControlTask[size_t(i)];
        QTRY_VERIFY_WITH_TIMEOUT(slider->minimum() < 0 && slider->maximum() > 0, 8000);
    }
    QSlider* multi = net.data->sliderMultiTask;
    QTRY_VERIFY_WITH_TIMEOUT(multi->isEnabled() && multi->maximum() > 0, 5000);
    QCOMPARE(multi->minimum(), net.data->sliderControlTask[0]->minimum());
    QCOMPARE(multi->maximum(), net.data->sliderControlTask[0]->maximum());
    QVERIFY(net.data->switchSynchro->isEnabled());
    for (int i = 0; i < 3; ++i) {
        QVERIFY(net.lit(i));
        QVERIFY(net.data->labelControlDos[size_t(i)]->text() != QStringLiteral("-"));
    }
}

void tst_E2ESimulator::silentControllerLedGoesOff()
{
    SimNetwork net;
    QVERIFY(net.start(2, 1, true));
    MainWindow* w = net.window.get();
    QSlider* slider = net.data->sliderControlTask[2];
    // The range is set by hand so 400 is a valid value before any answer carries a stroke.
    slider->setRange(-1000, 1000);

    // One tick with all three answering, so controller 2 starts with no misses.
    w->slot_iTmrControlTask();
    QTRY_VERIFY_WITH_TIMEOUT(net.lit(0) && net.lit(1) && net.lit(2), 5000);
    QCOMPARE(net.data->missCounter[2], 0);
    slider->setValue(400);

    // Controller 2 falls silent; the others go on answering every tick.
    net.extra.reset();
    // Controller 2 gets no answer for 20 ticks; the wait inside each tick makes sure 0 and 1
    // answered, so only 2's miss counter grows.
    for (int tick = 1; tick <= 20; ++tick) {
        w->slot_iTmrControlTask();
        QTRY_VERIFY_WITH_TIMEOUT(net.data->missCounter[0] == 0 && net.data->missCounter[1] == 0,
                                 5000);
    }
    QVERIFY(net.lit(2));
    QCOMPARE(slider->value(), 400);

    // The 21st missed tick switches controller 2 off: LED dark, slider back to 0, label "0.00".
    w->slot_iTmrControlTask(); // the 21st tick
    QVERIFY(!net.lit(2));
    QCOMPARE(slider->value(), 0);
    QCOMPARE(net.data->labelControlTask[2]->text(), QStringLiteral("0.00"));
    QTRY_VERIFY_WITH_TIMEOUT(net.data->missCounter[0] == 0 && net.data->missCounter[1] == 0, 5000);
    QVERIFY(net.lit(0) && net.lit(1));
    // 22 = the first tick, the 20 silent ticks and the 21st; each sends one 0x30 to controller 0,
    // and received was never cleared.
    QCOMPARE(net.countOf(0, 0x30), 22);
}

void tst_E2ESimulator::selectingControllerTwo()
{
    SimNetwork net;
    QVERIFY(net.start(3, 0, true));
    MainWindow* w = net.window.get();
    QTRY_VERIFY_WITH_TIMEOUT(net.data->pages.saveToZozide->isEnabled(), 5000);
    net.clearReceived();

    // Selecting a controller disables the save buttons until its answers arrive. It gets only 0x0D
    // and 0x20, without the 0x23 of start-up.
    QTest::mouseClick(w->deviceSelectSwitch(2)->button(), Qt::LeftButton);
    QCOMPARE(net.data->selectedController, 2);
    QVERIFY(!net.data->pages.saveToZozide->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(net.received[2], (QList<quint16>{0x0D, 0x20}), 5000);
    // Its answers are applied: the save buttons come back.
    QTRY_VERIFY_WITH_TIMEOUT(net.data->pages.saveToZozide->isEnabled(), 5000);
    QVERIFY(net.received[0].isEmpty());
    QVERIFY(net.received[1].isEmpty());

    // The Settings page now polls controller 2.
    w->slot_TimerAmCheck();
    QTRY_COMPARE_WITH_TIMEOUT(net.countOf(2, 0x03), 1, 5000);
    QCOMPARE(net.countOf(0, 0x03), 0);
}

void tst_E2ESimulator::networkSettings_data()
{
    // copyRow copies row 1 into the editors (expect GOOD); otherwise a multicast address is typed
    // (expect ERROR).
    QTest::addColumn<bool>("copyRow");
    QTest::addColumn<QString>("result");
    QTest::newRow("row 1 copied") << true << "GOOD";
    QTest::newRow("multicast address") << false << "ERROR";
}

void tst_E2ESimulator::networkSettings()
{
    QFETCH(bool, copyRow);
    QFETCH(QString, result);
    SimNetwork net;
    QVERIFY(net.start(2, 0, true));
    MainWindow* w = net.window.get();
    if (copyRow) {
        QTest::mouseClick(w->deviceCopyButton(1), Qt::LeftButton);
    } else {
        w->networkIpEditor()->setText(QStringLiteral("239.001.001.001"));
    }
    QTest::mouseClick(w->networkSetButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(net.log().contains(QStringLiteral("Netword settings: ") + result),
                             5000);
    // Whatever the result, exactly one 0x24 goes to the selected controller 0 and none to
    // controller 1.
    QCOMPARE(net.countOf(0, 0x24), 1);
    QCOMPARE(net.countOf(1, 0x24), 0);
}

QTEST_MAIN(tst_E2ESimulator)
#include "tst_e2e_simulator.moc"
