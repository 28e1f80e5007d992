#pragma once

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QSlider;
class QProgressBar;
class QFrame;
class QWidget;
class QLineEdit;
class cParameter;
class cSwitcher;
class cSpindleMeasure;

/// References to the page widgets that the device link reads and writes (the reply dispatcher,
/// the record builders and appliers). The page builders register their widgets here; every
/// reference starts empty and a user skips it while it is.
///
/// Indexes: `kRows` arrays are per feedback-sensor row (rows "1", "2", "3" are channels 0..2)
/// or per regulator column (channels 1..3 of the "Graph" tab); the caption in each comment is
/// the page label of the widget. The struct only grows: new references are added, none move.
struct PageWidgets {
    static constexpr int kRows = 3;
    static constexpr int kInputRanges = 4;
    static constexpr int kModePins = 8;
    static constexpr int kCorrectionPoints = 40; ///< 0..19 "Up Line", 20..39 "Down Line"
    static constexpr int kTimers = 5;
    static constexpr int kTimerChannels = 4;
    static constexpr int kTestDynamicParameters = 8;

    // ---- "Modes" tab, feedback sensor table (grDOSCalibr), per row -------------------------
    std::array<cSwitcher*, kRows> feedbackOn{};     ///< "OC": feedback channel enabled
    std::array<cParameter*, kRows> mmMinus{};       ///< "MM -" -> mmMinus[i]
    std::array<cParameter*, kRows> adcMinus{};      ///< "ADC -" -> adcMinus[i][0]
    std::array<cParameter*, kRows> nolAdc{};        ///< "ADC 0" ("NOL ADC -") -> nolAdc[i]
    std::array<cParameter*, kRows> adcPlus{};       ///< "ADC +" -> adcPlus[i][0]
    std::array<cParameter*, kRows> mmPlus{};        ///< "MM +" -> mmPlus[i]; also the row's stroke
    std::array<cParameter*, kRows> kos{};           ///< "Kos" -> kos[i]
    std::array<QPushButton*, kRows> readoutTask{};  ///< read-out "Task"
    std::array<QPushButton*, kRows> readoutDos{};   ///< read-out "Dos"
    std::array<QPushButton*, kRows> readoutError{}; ///< read-out "Error"
    std::array<QPushButton*, kRows> readoutPid{};   ///< read-out "PID"
    QLabel* schemeLabel = nullptr; ///< frScheme: wiring picture or "No back connection"

    // ---- "Modes" tab, sensor front end (grDOSsetup, grPWMsetup) ------------------------------
    QSlider* sliderDosOffset = nullptr;        ///< "DOS Offset" (CMD_PWM_DAC_TEST) -> dacTestLevel
    cSpindleMeasure* tileDosOffset = nullptr;  ///< its tile
    QSlider* sliderResistor1 = nullptr;        ///< "DOS 0 Amplify" -> resistor1
    cSpindleMeasure* tileResistor1 = nullptr;  ///< its tile
    QSlider* sliderResistor2 = nullptr;        ///< "DOS 1 Amplify" -> resistor2
    cSpindleMeasure* tileResistor2 = nullptr;  ///< its tile
    QSlider* sliderPwmEmulate = nullptr;       ///< "PWM Emulate" (not stored)
    cSpindleMeasure* tilePwmEmulate = nullptr; ///< its tile

    // ---- live tiles filled from the ADC answer ------------------------------------------------
    cSpindleMeasure* tileNampAdc = nullptr;      ///< "NAMP ADC"
    cSpindleMeasure* tileDos0Adc = nullptr;      ///< "DOS 0 ADC"
    cSpindleMeasure* tileDos1Adc = nullptr;      ///< "DOS 1 ADC"
    cSpindleMeasure* tileCont3Adc = nullptr;     ///< "CONT 3 ADC"
    cSpindleMeasure* tileNampMa = nullptr;       ///< "NAMP, mA"
    cSpindleMeasure* tilePwm = nullptr;          ///< "PWM"
    cSpindleMeasure* tileDosToCurrent = nullptr; ///< "DOS to Current 4..20mA"
    cSpindleMeasure* tileCurrent = nullptr;      ///< "Current, A"
    cSpindleMeasure* tileDosCurrent = nullptr;   ///< "DOS Current, A"
    cSpindleMeasure* tilePowerDigital = nullptr; ///< "Power digital"

    // ---- "Inp.signal" tab ---------------------------------------------------------------------
    cParameter* nampValMinus = nullptr;     ///< "Calib. NAMP VAL-"
    cParameter* nampAdcMinus = nullptr;     ///< "Calib. NAMP ADC-"
    cParameter* nampAdcZero = nullptr;      ///< "Calib. NAMP ADC 0"
    cParameter* nampAdcPlus = nullptr;      ///< "Calib. NAMP ADC+"
    cParameter* nampValPlus = nullptr;      ///< "Calib. NAMP VAL+"
    cParameter* suppression = nullptr;      ///< "Suppression"
    cSwitcher* taskByInputSignal = nullptr; ///< "Task by inp. signal"
    cSwitcher* inversionSignal = nullptr;   ///< "Inversion signal"
    cSwitcher* taskByEthernet = nullptr;    ///< "Task by Ethernet"
    cSwitcher* taskByPid = nullptr;         ///< "Task by PID"
    /// "-15..+15mA", "-10..+10V", "-10..+10mA", "4..20mA" (range index 0..3)
    std::array<cSwitcher*, kInputRanges> inputRange{};
    std::array<cSwitcher*, kModePins> modePins{}; ///< the eight mode-pin switchers, pins 0..7
    QSlider* sliderDacControl = nullptr;          ///< "Offset NAMP" (CMD_PWM_DAC_CONTROL)
    cSpindleMeasure* tileDacControl = nullptr;    ///< its tile -> dacControlLevel

    // ---- "Out 4..20mA" tab ----------------------------------------------------------------------
    cParameter* dacValue = nullptr;    ///< "DAC Value" (not stored)
    QPushButton* dac4mA = nullptr;     ///< "DAC 4mA " (text = dac4mA)
    QPushButton* dac20mA = nullptr;    ///< "DAC 20mA " (text = dac20mA)
    cSwitcher* dosToCurrent = nullptr; ///< "DOS to Current 4..20mA" switcher (iSwDAC_4_20mA_click)

    // ---- "System" tab ---------------------------------------------------------------------------
    cSwitcher* stopDrive = nullptr;            ///< "STOP DRIVE"
    cSwitcher* resetDivider = nullptr;         ///< "Reset Divider"
    QSlider* sliderDriveLevel = nullptr;       ///< "Drive Level" (CMD_PWM_DRIVER_CONTROL)
    cSpindleMeasure* tileDriveLevel = nullptr; ///< its tile -> driveLevel
    cParameter* pwmPlus = nullptr;             ///< "PWM +"
    cParameter* pwmMinus = nullptr;            ///< "PWM -"

    // ---- "Graph" tab: regulator columns (grGraph.., grGraph_4..) ------------------------------
    std::array<cParameter*, kRows> kp{};        ///< "Kp"
    std::array<cParameter*, kRows> ku{};        ///< "Ku"
    std::array<cParameter*, kRows> kuPercent{}; ///< "Ku %"
    std::array<cParameter*, kRows> kd{};        ///< "Kd"
    std::array<cParameter*, kRows> kus{};       ///< "Kus"
    std::array<cParameter*, kRows> aos{};       ///< "Aos"
    std::array<cParameter*, kRows> aosSmall{};  ///< "aos"
    std::array<cParameter*, kRows> ask{};       ///< "Ask"
    std::array<cParameter*, kRows> ausk{};      ///< "Ausk"
    std::array<cParameter*, kRows> task{};      ///< "TASK" (step test demand, not stored)
    /// frGraph, frGraph_2, frGraph_3: the per-row regulator frames; only the highest row whose
    /// "OC" is on is enabled.
    std::array<QWidget*, kRows> graphFrames{};
    /// The PID page's task group(s) (grTaskPID..): enabled only while motor imitation is off.
    /// Register one container in [0] or one group per column.
    std::array<QWidget*, kRows> pidTaskGroups{};
    cSwitcher* motorImitation = nullptr; ///< "Включить" / "имитацию мотора" (graphCoefEng)
    QProgressBar* responseProgress = nullptr; ///< response progress bar (hlPIDprogress), 0..24
    /// TestDynamic panel, in file order: "Amplitude Sin, %", "Period Sin, Hz", "Time Sin, ms",
    /// "Amplitude Meandr 1, %", "Time Meandr 1, s", "Amplitude Meandr 2, %", "Time Meandr 2, s",
    /// "Period Of Samples, Hz".
    std::array<cParameter*, kTestDynamicParameters> testDynamic{};

    // ---- "Line" tab (grCorrLine, grCorrLineDop) ----------------------------------------------
    std::array<cParameter*, kCorrectionPoints> corrCurrent{};    ///< "Current, mA" of point j
    std::array<cParameter*, kCorrectionPoints> corrOilFlow{};    ///< "Oil flow, l/min" of point j
    std::array<cParameter*, kCorrectionPoints> corrCorrection{}; ///< "Correction" of point j
    cParameter* corrTilt = nullptr;                              ///< "Tilt line"
    cParameter* corrOffsetY = nullptr;                           ///< "Offset Y, L/min"
    cParameter* corrCount = nullptr;                             ///< "Count of points"
    cSwitcher* correctionOn = nullptr;                           ///< "Correction On/Off"
    cParameter* noSensingZoneMinus = nullptr;                    ///< "No Sensing Zone -, mA"
    cParameter* noSensingZonePlus = nullptr;                     ///< "No Sensing Zone +, mA"
    cSwitcher* noSensingZoneOn = nullptr;                        ///< "No Sensing Zone(On/Off)"

    // ---- "System" tab, timer table (grSysTimers), [timer t][channel c] -----------------------
    std::array<cParameter*, kTimers> timerStartOrder{};    ///< "Start Order" (mode byte)
    std::array<cParameter*, kTimers> timerPrescaler{};     ///< "Prescaler"
    std::array<cParameter*, kTimers> timerPeriod{};        ///< "Period"
    std::array<cParameter*, kTimers> timerClockDivision{}; ///< "Clock Division"
    std::array<std::array<QLineEdit*, kTimerChannels>, kTimers> channelName{};   ///< "Name"
    std::array<std::array<cParameter*, kTimerChannels>, kTimers> channelPulse{}; ///< "Pulse"
    std::array<std::array<cParameter*, kTimerChannels>, kTimers> channelDelay{}; ///< "Delay"
    std::array<std::array<cSwitcher*, kTimerChannels>, kTimers> channelPolar{};  ///< "Polar"
    std::array<std::array<cSwitcher*, kTimerChannels>, kTimers> channelEn{};     ///< "En"

    // ---- buttons whose enabled state the appliers set -----------------------------------------
    QPushButton* saveToZozide = nullptr;       ///< "Save to Zozide"
    QPushButton* settingsSaveToFile = nullptr; ///< "Save to file" of the settings reserve frame
    QPushButton* autoCalibrate = nullptr;      ///< "Auto Calibrate"
    QPushButton* saveTimersConfig = nullptr;   ///< "Save Timers config"
    QPushButton* timersSaveToFile = nullptr;   ///< "Save to file" of the timers reserve frame
    QPushButton* autoStrob = nullptr;          ///< "Auto Strob"

    // ---- notifications to the pages -------------------------------------------------------------
    /// Run by the correction-line applier after it has set the "Line" tab (the plot redraws).
    std::function<void()> correctionLineApplied;
};
