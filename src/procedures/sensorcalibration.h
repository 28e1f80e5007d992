#pragma once

#include "procedures/procedure.h"

#include <array>

namespace procedures {

/// "Auto Calibrate": calibrates the first feedback sensor (row 1 of the sensor table).
///
/// 1. Start: result tiles neutral, "OC" switches off, "PWM Emulate", "DOS Offset",
///    "DOS 0 Amplify", "DOS 1 Amplify" to 0; offset search after 500 ms.
/// 2. Offset search, every 500 ms: raises "DOS Offset" until the sensor reads 2046..2050
///    (at most 51 readings); the reading goes to "ADC 0", emulation +800.
/// 3. Gain search: raises "DOS 0 Amplify" until the sensor reads 3750..3950 (at most 256
///    readings); the reading goes to "ADC +", emulation -800, negative check after 3000 ms.
/// 4. Negative check: 100..300 is good; the reading goes to "ADC -", emulation 0, the table is
///    stored in "settings.ini" and sent to the controller.
///
/// A run that ends without storing puts the captured cells back. A cancel or a lost controller
/// also puts the sliders back and the emulation to 0; a search that runs out keeps the sliders
/// where the search left them.
class SensorCalibration : public Procedure {
    Q_DECLARE_TR_FUNCTIONS(SensorCalibration)
public:
    enum class Phase { Idle, Offset, Gain, Negative };

    static constexpr int kStartDelayMs = 500;
    static constexpr int kOffsetDelayMs = 500;
    static constexpr int kNegativeDelayMs = 3000;
    /// Tries counted from 0: the last offset reading is try 50, the last gain reading try 255.
    static constexpr int kOffsetLastTry = 50;
    static constexpr int kGainLastTry = 255;
    static constexpr int kEmulation = 800;

    /// Offset search: found, or the step to add to "DOS Offset".
    struct OffsetRule {
        bool found;
        int step;
    };
    static OffsetRule offsetRule(double x);
    /// Gain search: found, or the step to add to "DOS 0 Amplify" and the delay before the next
    /// reading.
    struct GainRule {
        bool found;
        int step;
        int delayMs;
    };
    static GainRule gainRule(double x);
    static bool negativeGood(double x);

    explicit SensorCalibration(ProcedureHost& host);

    Phase phase() const { return m_phase; }
    int offsetTries() const { return m_offsetTries; }
    int gainTries() const { return m_gainTries; }
    /// Readings taken in each phase of the last run.
    int offsetReadings() const { return m_offsetReadings; }
    int gainReadings() const { return m_gainReadings; }
    int negativeReadings() const { return m_negativeReadings; }

protected:
    int onStart() override;
    int onStep() override;
    void restore() override;
    void restoreCaptures() override;
    QString title() const override;
    ProcedureButton button() const override { return ProcedureButton::Calibrate; }

private:
    int offsetStep(double x);
    int gainStep(double x);
    int negativeStep(double x);
    void showStep(const QString& phaseName, int tryNumber, int tryCount, double x);

    Phase m_phase = Phase::Idle;
    int m_offsetTries = 0;
    int m_gainTries = 0;
    int m_offsetReadings = 0;
    int m_gainReadings = 0;
    int m_negativeReadings = 0;
    std::array<int, 4> m_sliders{};  ///< by Slider, before the run
    std::array<double, 3> m_cells{}; ///< by TableCell, before the run
};

} // namespace procedures
