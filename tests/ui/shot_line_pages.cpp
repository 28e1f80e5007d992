// Screenshots of the "Line" tab (filled table), the "Graph" tab's "PID" and "ENGINE" tabs and
// the "System" tab at 1280x800, for looking at the layout.
// Run: build/bench/shot_line_pages -platform offscreen <output folder>
#include "uitestsupport.h"

#include "widgets/cparameter.h"
#include "widgets/cswitcher.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[argc - 1]) : QStringLiteral(".");
    uitest::Harness h(QStringLiteral("127.0.77."));
    if (!h.start(1)) {
        return 1;
    }
    MainWindow* w = h.window.get();
    PageWidgets& p = h.data->pages;
    for (int i = 0; i < 20; ++i) {
        p.corrCurrent[size_t(i)]->setValue(-14.5 + 1.5 * i);
        p.corrOilFlow[size_t(i)]->setValue(-95.5 + 10.1 * i);
        p.corrCorrection[size_t(i)]->setValue(-0.125 + 0.0125 * i);
        p.corrCurrent[size_t(20 + i)]->setValue(-14.0 + 1.5 * i);
        p.corrOilFlow[size_t(20 + i)]->setValue(-99.5 + 10.0 * i);
        p.corrCorrection[size_t(20 + i)]->setValue(-0.333 + 0.03 * i);
    }
    p.corrCount->setValue(20);
    p.corrTilt->setValue(-4.75);
    p.corrOffsetY->setValue(-12.5);
    p.noSensingZoneMinus->setValue(-2.5);
    p.noSensingZonePlus->setValue(2.5);
    for (size_t c = 0; c < 3; ++c) {
        p.kp[c]->setValue(12345.678);
        p.ku[c]->setValue(0.0012345);
        p.kuPercent[c]->setValue(100);
        p.kd[c]->setValue(99999.12345);
        p.kus[c]->setValue(99999);
        p.aos[c]->setValue(10000);
        p.aosSmall[c]->setValue(2.75);
        p.ask[c]->setValue(19.5);
        p.ausk[c]->setValue(0.123456);
    }
    for (size_t t = 0; t < 5; ++t) {
        p.timerStartOrder[t]->setValue(double(t));
        p.timerPrescaler[t]->setValue(65535);
        p.timerClockDivision[t]->setValue(2);
        p.timerPeriod[t]->setValue(65535);
        for (size_t c = 0; c < 4; ++c) {
            p.channelName[t][c]->setText(QStringLiteral("Strobe %1%2 long").arg(t).arg(c));
            p.channelPulse[t][c]->setValue(65535);
            p.channelDelay[t][c]->setValue(12345);
        }
    }
    w->resize(1280, 800);
    w->mainStack()->setCurrentIndex(0);
    w->settingsStack()->setCurrentIndex(1);
    w->show();
    if (qEnvironmentVariableIsSet("SHOT_SIZES")) {
        QTabWidget* tabs = w->settingsTabs();
        for (int i = 0; i < tabs->count(); ++i) {
            qInfo("tab %d min width %d", i, tabs->widget(i)->minimumSizeHint().width());
        }
        qInfo("tab bar %d", tabs->tabBar()->minimumSizeHint().width());
    }
    const auto shoot = [&](int tab, int inner, const QString& name) {
        w->settingsTabs()->setCurrentIndex(tab);
        if (inner >= 0) {
            w->findChild<QTabWidget*>(QStringLiteral("tabGraphCoef"))->setCurrentIndex(inner);
        }
        for (int k = 0; k < 5; ++k) {
            QApplication::processEvents();
        }
        w->grab().save(folder + QLatin1Char('/') + name);
    };
    QMetaObject::invokeMethod(w, "iParCorrLine_click", Q_ARG(double*, nullptr));
    shoot(3, -1, QStringLiteral("line.png"));
    shoot(4, 0, QStringLiteral("graph_pid.png"));
    shoot(4, 1, QStringLiteral("graph_engine.png"));
    shoot(6, -1, QStringLiteral("system.png"));
    return 0;
}
