/*
 * Creates real page widgets and assigns them to the status and page pointers of a cGlobalData, so
 * the link code under test reads and writes genuine controls. The constructor always sets the
 * status label, log and filter buttons; it sets the page widgets only when registerAll is true,
 * which lets tests see how builders and appliers behave with nothing registered. cParameter,
 * cSwitcher and cSpindleMeasure objects are parented to `layouts`, plain Qt widgets to `host`, and
 * both are deleted by the destructor after it clears the widget pointers in the shared data. The
 * cGlobalData is not owned and must still exist when the fixture is destroyed.
 */
#pragma once

// Real page widgets registered into cGlobalData::pages, as the page builder would register
// them, with the decimals and ranges of the pages where a test depends on them. Layouts are
// never installed in a window: they belong to `layouts`, plain widgets to `host`.

#include "app/globaldata.h"
#include "widgets/cparameter.h"
#include "widgets/cspindlemeasure.h"
#include "widgets/cswitcher.h"
#include "widgets/qledindicator.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include <memory>

struct PageFixture {
    // Declared first so that it is destroyed last: the layouts' widgets may live in `host`.
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    // A plain QObject parent: the custom widgets hung on it are never shown, and all of them go
    // when it is reset.
    std::unique_ptr<QObject> layouts = std::make_unique<QObject>();
    // Not owned. The destructor calls into it, so it must outlive the fixture.
    cGlobalData* data;

    // With registerAll false the PageWidgets pointers are left as they are; in the tests that
    // rebuild the fixture, the previous fixture's destructor has already cleared them.
    explicit PageFixture(cGlobalData* shared, bool registerAll = true)
        : data(shared)
    {
        registerStatusWidgets();
        if (registerAll) {
            registerPages();
        }
    }

    ~PageFixture()
    {
        // The shared data outlives the fixture in some tests; leave it without dangling
        // references.
        data->clearWidgetReferences();
        // The pointers in data are cleared before anything is deleted, so data never refers to a
        // freed widget. Here `layouts` is reset before `host` explicitly, not left to member
        // order.
        layouts.reset();
        host.reset();
    }

    // The range defaults to ±99999.9 unless the page's bounds are given. The range decides what an
    // applier may show: applySetsPages expects a received 250 to leave a 0..100 parameter at its
    // previous text.
    cParameter* parameter(int decimals, double minimum = -99999.9, double maximum = 99999.9)
    {
        auto* p = new cParameter(QStringLiteral("p"), false, 0.0, decimals);
        p->setParent(layouts.get());
        p->setMinimum(minimum);
        p->setMaximum(maximum);
        return p;
    }
    cSwitcher* switcher()
    {
        auto* s = new cSwitcher(QStringLiteral("s"), QString());
        s->setParent(layouts.get());
        return s;
    }
    cSpindleMeasure* tile()
    {
        auto* t = new cSpindleMeasure;
        t->setParent(layouts.get());
        return t;
    }
    // Used for read-out and action buttons; each starts with the text "-".
    QPushButton* button() { return new QPushButton(QStringLiteral("-"), host.get()); }
    // Each slider's range restates its page; applySettings moves the slider to a value within it.
    QSlider* slider(int minimum, int maximum)
    {
        auto* s = new QSlider(Qt::Horizontal, host.get());
        s->setRange(minimum, maximum);
        return s;
    }

    void registerStatusWidgets()
    {
        data->statusLabel = new QLabel(host.get());
        data->statusLabel2 = new QLabel(host.get());
        data->statusLog = new QPlainTextEdit(host.get());
        // All three filter buttons start checkable and checked, so every test begins from the same
        // filter state.
        for (QPushButton** filter :
             {&data->filterErrors, &data->filterWarnings, &data->filterInfo}) {
            *filter = new QPushButton(host.get());
            (*filter)->setCheckable(true);
            (*filter)->setChecked(true);
        }
    }

    void registerPages()
    {
        PageWidgets& p = data->pages;
        // Three elements per per-channel array, matching the three channels that sampleRecord and
        // the settings record carry.
        for (std::size_t i = 0; i < 3; ++i) {
            p.feedbackOn[i] = switcher();
            p.mmMinus[i] = parameter(2, 0, 1000);
            p.adcMinus[i] = parameter(0, 0, 4095);
            p.nolAdc[i] = parameter(0, 0, 4095);
            p.adcPlus[i] = parameter(0, 0, 4095);
            p.mmPlus[i] = parameter(2, 0, 1000);
            p.kos[i] = parameter(3, 0, 10);
            p.readoutTask[i] = button();
            p.readoutDos[i] = button();
            p.readoutError[i] = button();
            p.readoutPid[i] = button();
            p.kp[i] = parameter(3, 0, 100000);
            p.ku[i] = parameter(7, 0, 100000);
            p.kuPercent[i] = parameter(0, 0, 100);
            p.kd[i] = parameter(5, 0, 100000);
            p.kus[i] = parameter(0, 0, 100000);
            p.aos[i] = parameter(0, 0, 10000);
            p.aosSmall[i] = parameter(2, 0, 3);
            p.ask[i] = parameter(1, 0, 20);
            p.ausk[i] = parameter(6, 0, 1);
            p.task[i] = parameter(2, -1000, 1000);
            p.graphFrames[i] = new QFrame(host.get());
        }
        // Only the first PID task group is registered. applySettings disables it when
        // motorImitation is 1 and enables it again when it is 0, as applySetsPages checks.
        p.pidTaskGroups[0] = new QWidget(host.get());
        p.schemeLabel = new QLabel(host.get());

        p.sliderDosOffset = slider(0, 5250);
        p.tileDosOffset = tile();
        p.sliderResistor1 = slider(0, 255);
        p.tileResistor1 = tile();
        p.sliderResistor2 = slider(0, 255);
        p.tileResistor2 = tile();
        // The PWM emulation slider runs over ±2624, the same bounds as pwmPlus and pwmMinus below.
        p.sliderPwmEmulate = slider(-2624, 2624);
        p.tilePwmEmulate = tile();
        p.sliderDriveLevel = slider(0, 5250);
        p.tileDriveLevel = tile();
        p.sliderDacControl = slider(0, 5250);
        p.tileDacControl = tile();

        // Ten read-only tiles, each a fresh cSpindleMeasure under `layouts`.
        for (cSpindleMeasure** t : {&p.tileNampAdc, &p.tileDos0Adc, &p.tileDos1Adc, &p.tileCont3Adc,
                                    &p.tileNampMa, &p.tilePwm, &p.tileDosToCurrent, &p.tileCurrent,
                                    &p.tileDosCurrent, &p.tilePowerDigital}) {
            *t = tile();
        }

        p.nampValMinus = parameter(2, -15, 4);
        p.nampAdcMinus = parameter(0, 0, 4095);
        p.nampAdcZero = parameter(0, 0, 4095);
        p.nampAdcPlus = parameter(0, 0, 4095);
        p.nampValPlus = parameter(2, 1, 20);
        p.suppression = parameter(2, 0, 1);
        p.taskByInputSignal = switcher();
        p.inversionSignal = switcher();
        p.taskByEthernet = switcher();
        p.taskByPid = switcher();
        for (auto& sw : p.inputRange) {
            sw = switcher();
        }
        for (auto& sw : p.modePins) {
            sw = switcher();
        }

        p.dacValue = parameter(0, 0, 4095);
        p.dac4mA = button();
        p.dac20mA = button();
        p.dosToCurrent = switcher();
        p.stopDrive = switcher();
        p.resetDivider = switcher();
        p.pwmPlus = parameter(0, 0, 2624);
        p.pwmMinus = parameter(0, -2624, 0);
        p.motorImitation = switcher();
        p.responseProgress = new QProgressBar(host.get());
        // The response progress bar runs from 0 to 24.
        p.responseProgress->setRange(0, 24);

        // The four arrays give each of the eight test-dynamic parameters its decimals, bounds and
        // starting value, indexed by k. p.testDynamic must therefore hold no more than eight
        // entries.
        const int testDecimals[] = {0, 1, 0, 0, 0, 0, 0, 0};
        const double testMinimum[] = {1, 0.1, 1, 1, 1, 1, 1, 400};
        const double testMaximum[] = {100, 500, 8000, 100, 8000, 100, 8000, 20000};
        const double testDefaults[] = {50, 100, 120, 50, 40, 50, 40, 20000};
        for (std::size_t k = 0; k < p.testDynamic.size(); ++k) {
            p.testDynamic[k] = parameter(testDecimals[k], testMinimum[k], testMaximum[k]);
            // Unlike every other parameter here, these start at a nonzero default rather than 0.
            p.testDynamic[k]->setValue(testDefaults[k]);
        }

        // Each correction point gets three parameters: current with one decimal in ±15, oil flow
        // with one decimal in ±100, and correction with three decimals in ±1.
        for (std::size_t j = 0; j < std::size_t(PageWidgets::kCorrectionPoints); ++j) {
            p.corrCurrent[j] = parameter(1, -15, 15);
            p.corrOilFlow[j] = parameter(1, -100, 100);
            p.corrCorrection[j] = parameter(3, -1, 1);
        }
        p.corrTilt = parameter(2, -5, 5);
        p.corrOffsetY = parameter(1, -40, 40);
        p.corrCount = parameter(0, 0, 20);
        p.correctionOn = switcher();
        p.noSensingZoneMinus = parameter(1, -5, 0);
        p.noSensingZonePlus = parameter(1, 0, 5);
        p.noSensingZoneOn = switcher();

        // Per timer there are start order, prescaler, period and clock division; per channel there
        // are name, pulse, delay, polarity and enable. The tests use indices up to [4][3].
        for (std::size_t t = 0; t < std::size_t(PageWidgets::kTimers); ++t) {
            p.timerStartOrder[t] = parameter(0, 0, 4);
            p.timerPrescaler[t] = parameter(0, 0, 65535);
            p.timerPeriod[t] = parameter(0, 0, 65535);
            p.timerClockDivision[t] = parameter(0, 0, 2);
            for (std::size_t c = 0; c < std::size_t(PageWidgets::kTimerChannels); ++c) {
                p.channelName[t][c] = new QLineEdit(host.get());
                p.channelPulse[t][c] = parameter(0, 0, 65535);
                p.channelDelay[t][c] = parameter(0, 0, 65535);
                p.channelPolar[t][c] = switcher();
                p.channelEn[t][c] = switcher();
            }
        }

        // These six save and auto buttons start disabled. applySettings enables the settings ones
        // and applyTimers the timer ones, and the tests check both transitions.
        for (QPushButton** b : {&p.saveToZozide, &p.settingsSaveToFile, &p.autoCalibrate,
                                &p.saveTimersConfig, &p.timersSaveToFile, &p.autoStrob}) {
            *b = button();
            (*b)->setEnabled(false);
        }
    }

    // The whole status log as plain text, for tests that search it for warning lines.
    QString log() const { return data->statusLog->toPlainText(); }
};
