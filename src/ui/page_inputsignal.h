#pragma once

#include "ui/settingspage.h"

#include <array>

class QPushButton;
class QSlider;
class cSpindleMeasure;
class cSwitcher;

/// The "Inp.signal" tab: the analog command input (NAMP). Input range switches with the eight
/// mode pins behind them, the live input code and value, the "Offset NAMP" trim, the
/// three-point calibration ("VAL-", "ADC-", "ADC0", "ADC+", "VAL+") with "from ADC" captures,
/// the suppression, the polarity and the task source.
///
/// What goes out when:
/// - a range switch click sends CMD_MODEPINS with the range's pins; a mode-pin click sends
///   CMD_MODEPINS with the eight states as they stand; the settings push reads the range index,
///   the task flags and the inversion from the switches;
/// - the "Offset NAMP" slider sends CMD_PWM_DAC_CONTROL and stores `dacControlLevel` only when
///   the operator moves it. It starts at the stored level before it is connected, so nothing is
///   sent at start-up; while a record is being applied (a controller's answer or a loaded
///   reserve copy moves it) it only shows the value: the controller has just told us its state,
///   and a loaded ".clps" sends nothing and leaves "settings.ini" alone;
/// - the six calibration values are bound to LocalSettings; a confirmed value or a capture
///   stores all six shown values and rewrites "settings.ini" once more.
///
/// A "from ADC" capture takes the code shown on the "NAMP ADC" tile. A code that is not a finite
/// number or lies outside the target's range is refused with the keypad's range message in the
/// status line, and nothing is stored.
class InputSignalPage : public SettingsPage {
    Q_OBJECT
public:
    static constexpr int kRanges = 4;
    static constexpr int kPins = 8;
    static constexpr int kSliderMaximum = 5250;

    explicit InputSignalPage(MainWindow* window);
    void build() override;

    /// Pins switched on for a range index 0..3 ("-15..+15mA", "-10..+10V", "-10..+10mA",
    /// "4..20mA"); all off for any other index.
    static std::array<bool, kPins> pinsOfRange(int range);

    // Widgets, for the procedures and the tests.
    cSwitcher* rangeSwitch(int index) const;
    cSwitcher* modePin(int pin) const;
    QPushButton* captureButton(int index) const; ///< 0 "ADC-", 1 "ADC0", 2 "ADC+"
    QSlider* offsetSlider() const { return m_offsetSlider; }

public slots:
    void iParNampVal_click(double* value);
    void iBtnNampADC_click();
    void iSwTaskSelect_click(cSwitcher* sender);
    void iSwZozideSetModes_click(cSwitcher* sender);
    void iSwZozideModes_click(cSwitcher* sender);
    void iSlPWM_Changed(int value);
    void iSlPWM_Released();

private:
    void buildLiveGroup(QGridLayout* grid);
    void buildCalibration(QGridLayout* grid, int firstRow);
    void buildRanges(QGridLayout* grid);
    void buildTaskSwitches(QGridLayout* grid);
    void buildPicture(QGridLayout* grid);
    void sendModePins();

    std::array<cSwitcher*, kRanges> m_ranges{};
    std::array<cSwitcher*, kPins> m_pins{};
    std::array<QPushButton*, 3> m_capture{};
    std::array<cParameter*, 3> m_captureTarget{};
    std::array<cSwitcher*, 3> m_taskSwitches{};
    QSlider* m_offsetSlider = nullptr;
    cSpindleMeasure* m_offsetTile = nullptr;
    cSpindleMeasure* m_nampAdcTile = nullptr;
};
