#pragma once

#include "procedures/procedure.h"
#include "procedures/sensorcalibration.h"
#include "procedures/strobetuning.h"
#include "ui/settingspage.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QPushButton;
class QShortcut;
class QSlider;
class cGlobalData;
class cSwitcher;
class FClient;

/// The procedures' view of the pages: the registered widgets of the "Modes" tab and the timer
/// table, and the selected controller's client. Moving a slider runs the slider's own slot,
/// which sends its command. Each run acts on the controller selected at its start; once
/// another one is selected, what the run still sends (the restore of a cancel) goes to its own
/// controller through that client's send slots, and the widgets are left to the new one.
class PageProcedureHost : public QObject, public procedures::ProcedureHost {
    Q_OBJECT
public:
    explicit PageProcedureHost(cGlobalData* data, QObject* parent = nullptr);

    /// Stores the sensor table (copies the page into LocalSettings and rewrites
    /// "settings.ini"); without it the captured cells are copied and the file is rewritten.
    std::function<void()> storeTableHook;
    /// "Save to Zozide"; without it the settings and the correction line are sent directly.
    std::function<void()> saveToControllerHook;
    /// The "Calibrate DOS2" switch (may stay null: off).
    void setSecondSensorSwitch(cSwitcher* sw) { m_secondSensor = sw; }

    /// A run starts on the controller selected now.
    void beginRun();
    int runController() const { return m_runController; }

    quint64 liveAnswers() const override { return m_liveAnswers; }
    /// Counted from the ADC poll timer (cGlobalData::timerAdcPoll) as it was at construction.
    quint64 livePolls() const override { return m_livePolls; }
    std::optional<double> liveCode() const override;
    int slider(procedures::Slider which) const override;
    void setSlider(procedures::Slider which, int value) override;
    void feedbackSwitchesOff() override;
    double tableCell(procedures::TableCell cell) const override;
    void setTableCell(procedures::TableCell cell, double value) override;
    void storeSensorTable() override;
    void saveToController() override;
    bool calibrateSecondSensor() const override;
    int strobeDelay() const override;
    int strobeDelayMinimum() const override;
    int strobeDelayMaximum() const override;
    void setStrobeDelay(int value) override;
    void sendTimers() override;
    void requestTimersAndSettings() override;
    void setButtonLook(procedures::ProcedureButton button, procedures::ButtonLook look) override;
    void setTileLook(procedures::ResultTile tile, procedures::TileLook look) override;
    void log(const QString& message, const QString& kind) override;
    void status(const QString& text) override;
    bool controllerChanged() const override;

    /// The looks, as the operator knows them.
    static QString runningStyle();
    static QString doneStyle();
    static QString failedStyle();
    static QString neutralTileStyle();
    static QString goodTileStyle();
    static QString badTileStyle();

private:
    void countAnswer(int clientIndex, const QByteArray& datagram);
    QSlider* sliderWidget(procedures::Slider which) const;
    FClient* runClient() const;
    /// Sends a slider's command straight to the run's controller (the pages show another).
    void sendLevelToRunController(procedures::Slider which, int value);

    cGlobalData* m_data;
    cSwitcher* m_secondSensor = nullptr;
    quint64 m_liveAnswers = 0;
    quint64 m_livePolls = 0;
    int m_runController = -1;
    /// The levels the run's controller was last given, per procedures::Slider: once another
    /// controller is selected the sliders show that one's, and a level sent to the run's own
    /// controller (the two amplifiers share one command) is made from these.
    std::array<int, 4> m_runLevels{};
    QHash<QPushButton*, QString> m_idleStyles;
};

/// The side frame of the automatic procedures ("Auto Calibrate", "Auto Strob", "Calibrate
/// DOS2") and the glue between the pages and the procedures' state machines.
///
/// One run at a time: a press of the running procedure's button or Esc cancels it, a press of
/// the other button while it runs is refused. Leaving the "Modes" tab or the Settings page,
/// selecting another controller or closing the window cancels the run too.
class ProceduresPanel : public SettingsPage {
    Q_OBJECT
public:
    explicit ProceduresPanel(MainWindow* window);
    ~ProceduresPanel() override;
    void build() override;

    PageProcedureHost* host() const { return m_host; }
    procedures::SensorCalibration& calibration() { return m_calibration; }
    procedures::StrobeTuning& strobe() { return m_strobe; }
    bool running() const;
    QPushButton* calibrateButton() const { return m_btnCalibrate; }
    QPushButton* strobeButton() const { return m_btnStrobe; }
    cSwitcher* secondSensorSwitch() const { return m_swSecondSensor; }

    /// "Auto Calibrate" / "Auto Strob": start, or cancel the running run of the same button.
    void calibrateClicked();
    void strobeClicked();
    /// Runs the pending step now when the procedure is in `phase` (the step slots).
    void calibrationStepNow(procedures::SensorCalibration::Phase phase);
    void strobeStepNow(procedures::StrobeTuning::Phase phase);
    /// Cancels whatever runs, with `reason` in the status line and the log.
    void cancelRun(const QString& reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startRun(procedures::ProcedureRunner& runner);
    void runEnded();
    void pageChanged(int index);
    void tabChanged(int index);

    PageProcedureHost* m_host;
    procedures::SensorCalibration m_calibration;
    procedures::StrobeTuning m_strobe;
    procedures::ProcedureRunner m_calibrationRunner;
    procedures::ProcedureRunner m_strobeRunner;
    QPushButton* m_btnCalibrate = nullptr;
    QPushButton* m_btnStrobe = nullptr;
    cSwitcher* m_swSecondSensor = nullptr;
    QShortcut* m_escape = nullptr;
    bool m_showingModes = false;
};
