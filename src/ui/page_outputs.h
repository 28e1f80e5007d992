#pragma once

#include "ui/settingspage.h"

class QPushButton;
class QSlider;
class cSpindleMeasure;
class cSwitcher;

/// The "Out 4..20mA" tab and the drive controls of the "System" tab: the output DAC driven by
/// a code, the memorised 4 mA and 20 mA codes, the 4..20 mA output from the feedback sensor,
/// the supply and current read-outs, "STOP DRIVE", the drive level, "Reset Divider" and the PWM
/// limits.
///
/// What goes out when:
/// - a confirmed "DAC Value" sends CMD_DAC with the code truncated towards zero, and the button
///   then shows the code that was sent; the value is not stored;
/// - "STOP DRIVE" and "Reset Divider" send their command with the new state on an operator's
///   click only (a record setting them sends nothing); "DOS to Current 4..20mA" sends nothing of
///   its own. All three states go out with every settings push;
/// - the "Drive Level" slider sends CMD_PWM_DRIVER_CONTROL and stores `driveLevel` only when the
///   operator moves it. It starts at the stored level before it is connected, so nothing is sent
///   at start-up; while a record is being applied (a controller's answer or a loaded reserve
///   copy moves it) it only shows the value: nothing is sent and "settings.ini" is not written;
/// - "DAC 4mA ", "DAC 20mA " memorise the "DAC Value" code; "PWM +" and "PWM -" are bound to
///   LocalSettings. Each rewrites "settings.ini".
class OutputsPage : public SettingsPage {
    Q_OBJECT
public:
    static constexpr int kSliderMaximum = 5250;
    static constexpr double kDacMaximum = 4095;
    static constexpr double kPwmLimit = 2624;

    explicit OutputsPage(MainWindow* window);
    void build() override;

    QSlider* driveLevelSlider() const { return m_driveSlider; }

public slots:
    void iParDacSetup_click(double* value);
    void iParDosSetupDAC4_20mA_click();
    void iSwStopDrive_click(cSwitcher* sender);
    void iSwResetDivider_click(cSwitcher* sender);
    void iSwDAC_4_20mA_click(cSwitcher* sender);
    void iSlPWM_Changed(int value);
    void iSlPWM_Released();

private:
    void buildCurrentOutput(QGridLayout* grid);
    void buildSupply(QGridLayout* grid);
    void buildProtection(QGridLayout* grid);
    void buildPwmLimits(QGridLayout* grid);
    void sendSwitch(quint16 code, const cSwitcher* sw);

    QSlider* m_driveSlider = nullptr;
    cSpindleMeasure* m_driveTile = nullptr;
};
