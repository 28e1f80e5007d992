// Screenshots of every tab of the "Settings" page (and the "PID" and "ENGINE" tabs of the
// "Graph" tab, and the "Control" page) at 1280x800, with wide values filled in, for looking at
// the layout. With SHOT_LANG=ru the Russian translation "language_ru.qm" from SHOT_QM_DIR (or the
// program's folder) is installed first; with SHOT_SIZES=1 each tab's minimum size is printed.
// Run: build/bench/shot_line_pages -platform offscreen <output folder>
#include "uitestsupport.h"

#include "widgets/cparameter.h"
#include "widgets/cswitcher.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTranslator>

// Every screenshot is written as the folder, a slash, the language prefix and a fixed file name;
// the program returns 1 only when the translation or the harness fails, and 0 otherwise.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The output folder is the last argument, so Qt options such as "-platform offscreen" may come
    // before it; with no argument the shots go to the current folder.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[argc - 1]) : QStringLiteral(".");
    const QString language = qEnvironmentVariable("SHOT_LANG");
    QTranslator translator;
    if (!language.isEmpty()) {
        const QString qmDir = qEnvironmentVariableIsSet("SHOT_QM_DIR")
                                  ? qEnvironmentVariable("SHOT_QM_DIR")
                                  : QCoreApplication::applicationDirPath();
        // Loading looks for "language_" plus SHOT_LANG in qmDir, e.g. SHOT_LANG=ru loads
        // language_ru.qm; returning here keeps untranslated shots from being saved under a
        // language prefix.
        if (!translator.load(QStringLiteral("language_") + language, qmDir)) {
            qWarning("no translation language_%s in %s", qPrintable(language), qPrintable(qmDir));
            return 1;
        }
        QCoreApplication::installTranslator(&translator);
    }
    // With SHOT_LANG=ru every file name gets "ru_", e.g. "ru_modes.png", so shots of several
    // languages can share one folder.
    const QString prefix = language.isEmpty() ? QString() : language + QLatin1Char('_');
    uitest::Harness h(QStringLiteral("127.0.77."));
    if (!h.start(3)) {
        return 1;
    }
    MainWindow* w = h.window.get();
    PageWidgets& p = h.data->pages;
    // Fills all 40 correction points, the first 20 and the last 20 in one pass. At i = 19 the
    // first half gets current 14.0, oil flow 96.4 and correction 0.1125, and the second half gets
    // 14.5, 90.5 and 0.237, so the widest texts appear near the ends of each range.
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
    // Each of the three channels gets values at or near the top of its range, or with many
    // decimals, so the widest text each button can show is on screen.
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
        p.mmMinus[c]->setValue(1000);
        p.mmPlus[c]->setValue(999.99);
        p.adcMinus[c]->setValue(4095);
        p.adcPlus[c]->setValue(4095);
        p.nolAdc[c]->setValue(4095);
        p.kos[c]->setValue(9.999);
    }
    // Five timers with four channels each get the largest counts and long channel names, to show
    // how the timer table fits.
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
    // Main stack page 0 with settings stack page 1 is the "Settings" page that the tab shots below
    // are taken from.
    w->mainStack()->setCurrentIndex(0);
    w->settingsStack()->setCurrentIndex(1);
    // The side frames show once the Settings page is unlocked.
    for (const char* frame : {"frButtonsFile", "frButtonsReserve", "frButtonsAuto"}) {
        if (auto* f = w->findChild<QWidget*>(QString::fromLatin1(frame))) {
            f->setVisible(true);
        }
    }
    w->show();
    QTabWidget* tabs = w->settingsTabs();
    // SHOT_SIZES set to any value prints each tab's minimum size. A value above 1 also prints the
    // named frames, containers and group frames inside each tab, so the part that widens a tab can
    // be found.
    if (qEnvironmentVariableIsSet("SHOT_SIZES")) {
        for (int i = 0; i < tabs->count(); ++i) {
            const QSize need = tabs->widget(i)->minimumSizeHint();
            qInfo("tab %d %s min %dx%d", i, qPrintable(tabs->tabText(i)), need.width(),
                  need.height());
            if (qEnvironmentVariableIntValue("SHOT_SIZES") > 1) {
                for (const QWidget* child : tabs->widget(i)->findChildren<QWidget*>()) {
                    if (child->objectName().startsWith(QLatin1String("fr")) ||
                        child->objectName().startsWith(QLatin1String("wg")) ||
                        child->objectName().startsWith(QLatin1String("tab")) ||
                        child->property("zozideGroupFrame").toBool()) {
                        const QSize part = child->minimumSizeHint();
                        const QLayout* layout = child->layout();
                        qInfo("    %s %s min %dx%d", qPrintable(child->objectName()),
                              layout != nullptr ? qPrintable(layout->objectName()) : "",
                              part.width(), part.height());
                    }
                }
            }
        }
        auto* coef = w->findChild<QTabWidget*>(QStringLiteral("tabGraphCoef"));
        for (int i = 0; i < coef->count(); ++i) {
            const QSize need = coef->widget(i)->minimumSizeHint();
            qInfo("coefficient tab %d min %dx%d", i, need.width(), need.height());
        }
        qInfo("tab bar %d", tabs->tabBar()->minimumSizeHint().width());
        const QSize window = w->minimumSizeHint();
        qInfo("window min %dx%d, size %dx%d, tab area %dx%d", window.width(), window.height(),
              w->width(), w->height(), tabs->currentWidget()->width(),
              tabs->currentWidget()->height());
    }
    // Several rounds of event processing let pending layout, resize and paint events land before a
    // grab. One round may leave the newly shown tab unlaid.
    const auto settle = [] {
        for (int k = 0; k < 5; ++k) {
            QApplication::processEvents();
        }
    };
    // An inner index of 0 or more also switches the "tabGraphCoef" tab widget, which holds the
    // "PID" and "ENGINE" pages.
    const auto shoot = [&](int tab, int inner, const QString& name) {
        w->settingsTabs()->setCurrentIndex(tab);
        if (inner >= 0) {
            w->findChild<QTabWidget*>(QStringLiteral("tabGraphCoef"))->setCurrentIndex(inner);
        }
        settle();
        w->grab().save(folder + QLatin1Char('/') + prefix + name);
    };
    // The slot is called by name through the meta-object system with a null argument. If no
    // invokable member has that name and signature, Qt only warns and returns false.
    QMetaObject::invokeMethod(w, "iParCorrLine_click", Q_ARG(double*, nullptr));
    const char* names[] = {"modes", "inpsignal", "out420", "line", "graph", "dosline", "system"};
    for (int i = 0; i < tabs->count() && i < 7; ++i) {
        // Tab 4 gives two shots, one per coefficient tab, so its entry "graph" in names is never
        // used.
        if (i == 4) {
            shoot(4, 0, QStringLiteral("graph_pid.png"));
            shoot(4, 1, QStringLiteral("graph_engine.png"));
        } else {
            shoot(i, -1, QString::fromLatin1(names[i]) + QStringLiteral(".png"));
        }
    }
    // Settings stack page 0 is the "Control" page, shot last with the same values filled in.
    w->settingsStack()->setCurrentIndex(0);
    settle();
    w->grab().save(folder + QLatin1Char('/') + prefix + QStringLiteral("control.png"));
    return 0;
}
