#pragma once

#include "ui/settingspage.h"

#include <array>

class QLabel;
class QPushButton;
class QSlider;
class cParameter;
class cSpindleMeasure;
class cSwitcher;

/// The "Modes" tab: the live feedback-sensor channels, the sensor front end trims ("DOS Offset",
/// "DOS 0 Amplify", "DOS 1 Amplify") and the "PWM Emulate" slider, the calibration table of
/// the three channels with its "OC" switches, and the wiring picture.
///
/// Rows "1", "2", "3" are channels 0, 1, 2. The live code a row captures comes from the
/// "DOS 0 ADC" tile, the "DOS 1 ADC" tile and (row 3) the "NAMP ADC" tile of "Inp.signal".
///
/// Sliders. Each slider's valueChanged runs sliderChanged(), whoever moves it (the operator, a
/// procedure, a tile reset): it sends the slider's command to the selected controller
/// (CMD_PWM_DAC_TEST, CMD_RESISTOR with both amplifiers packed, CMD_PWM_ADC_EMULATE), stores the
/// level and rewrites "settings.ini" (the emulation is not stored). The start positions come
/// from LocalSettings and are set before the sliders are connected, so nothing is sent at
/// start-up. While cGlobalData::applyingRecord is set - a settings answer or a ".clps" reserve
/// copy is being written into the pages - a moved slider only shows its value: it neither
/// sends (the controller has just told us this state; a loaded copy reaches a controller only
/// by "Save to Zozide") nor stores (the applier has already written the exact value, which the
/// slider would truncate) nor saves "settings.ini".
///
/// Calibration table. Its buttons are bound to LocalSettings, but they store as a whole: a
/// confirmed value runs the point capture and then copies every shown table value (and "PWM +",
/// "PWM -") into LocalSettings and saves once. A capture of a live code that is not finite,
/// lies outside the target button's range or has no tile to come from is refused: the status
/// line shows the keypad's range message, the typed position goes back to its stored value, and
/// neither LocalSettings nor "settings.ini" changes. A zero step stays within the button's
/// range (a "+" on 4095 does nothing).
class ModesPage : public SettingsPage {
    Q_OBJECT
public:
    static constexpr int kRows = 3;

    explicit ModesPage(MainWindow* window);
    void build() override;

    /// The sensor-table store (iParDosSetupMM_click). `sender` is the button whose value was
    /// just confirmed: "MM -" or "MM +" of a row first captures the row's live code into its
    /// "ADC -" or "ADC +"; any other button (or none) captures nothing.
    void storeTable(cParameter* sender);
    /// The zero capture of a row (its ">" button, iParDosSetupADC_click): the live code into
    /// "ADC 0", then every row's "ADC 0" into nolAdc, saved.
    void captureZero(int row);
    /// A zero step of a row (its "-" or "+" button, iBtnDosCalibrADC_Nol_click): `step` is -1 or
    /// +1.
    void stepZero(int row, int step);
    /// The slider handling (iSlPWM_Changed) for one of this tab's sliders.
    void sliderChanged(QSlider* slider, int value);
    /// The tile reset (iViewZozideOffsetPWM_click, iViewPWM_ADCEmulate_click): the slider goes
    /// to 0 and its valueChanged(0) is queued, so 0 is sent even when it already stood there.
    void resetSlider(QSlider* slider);
    /// A click of an "OC" switch (iSwZozideBackConnection_click): the wiring picture, then the
    /// regulator frames of the "Graph" tab.
    void feedbackSwitched();
    /// The wiring picture for the three "OC" switches as they stand.
    void showScheme();

    // Widgets, for the procedures and the tests (null before build()).
    QPushButton* zeroCaptureButton(int row) const { return at(m_zeroCapture, row); }
    QPushButton* zeroMinusButton(int row) const { return at(m_zeroMinus, row); }
    QPushButton* zeroPlusButton(int row) const { return at(m_zeroPlus, row); }

private:
    template <typename T> static T* at(const std::array<T*, kRows>& items, int row)
    {
        return row >= 0 && row < kRows ? items[size_t(row)] : nullptr;
    }

    void buildTable();
    void buildFrontEnd();
    void buildEmulation();
    /// A bound table button: keypad, LocalSettings field, and the whole-table store.
    cParameter* tableParameter(const ParameterSpec& look, float* field);
    /// A live tile with its caption, sized for the front-end groups.
    QSlider* makeSlider(int minimum, int maximum, int start, const QString& objectName);
    QPushButton* smallButton(const QString& text, const QString& objectName);
    /// Reads the live code of a row into `code` (false when the row has no live tile).
    bool liveCode(int row, double* code, QString* shown) const;
    /// Whether `code` may be written into `target`; otherwise the refusal goes to the status
    /// line.
    bool acceptCapture(cParameter* target, double code, const QString& shown);
    void sendLevel(int command, int level);

    std::array<cParameter*, kRows> m_mmMinus{};
    std::array<cParameter*, kRows> m_adcMinus{};
    std::array<cParameter*, kRows> m_nolAdc{};
    std::array<cParameter*, kRows> m_adcPlus{};
    std::array<cParameter*, kRows> m_mmPlus{};
    std::array<cParameter*, kRows> m_kos{};
    std::array<QPushButton*, kRows> m_zeroCapture{};
    std::array<QPushButton*, kRows> m_zeroMinus{};
    std::array<QPushButton*, kRows> m_zeroPlus{};
    std::array<cSwitcher*, kRows> m_feedback{};
    QLabel* m_scheme = nullptr;

    cSpindleMeasure* m_tileDos0 = nullptr;
    cSpindleMeasure* m_tileDos1 = nullptr;
    QSlider* m_sliderOffset = nullptr;
    QSlider* m_sliderAmplify0 = nullptr;
    QSlider* m_sliderAmplify1 = nullptr;
    QSlider* m_sliderEmulate = nullptr;
    cSpindleMeasure* m_tileOffset = nullptr;
    cSpindleMeasure* m_tileAmplify0 = nullptr;
    cSpindleMeasure* m_tileAmplify1 = nullptr;
    cSpindleMeasure* m_tileEmulate = nullptr;
};
