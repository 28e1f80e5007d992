#pragma once

#include "procedures/procedure.h"

#include <array>

namespace procedures {

/// "Auto Strob": tunes the strobe delay D ("Delay" of timer 1, channel 0) for the highest
/// "DOS 0 ADC" reading. Each trial: read the timers and settings back (2 s), set the test
/// conditions (offset 2100, gain 247, second gain 0, emulation +800) and wait (2 s), take the
/// reading and write the next D (2 s). D climbs by 150 while the reading rises, then steps
/// back to the last rising delay + 2 and climbs by 2 until the reading stops rising; it ends
/// one fine step below that delay with "StrobAuto is OK!".
///
/// To write D: set the "Delay" button (held within its range), send the timer table, set the
/// emulation to 0. A reading that still rises with D at the end of the button's range ends the
/// run as failed. A failure or a cancel puts back the sliders, the emulation and D (and sends
/// the timers with the original D).
class StrobeTuning : public Procedure {
    Q_DECLARE_TR_FUNCTIONS(StrobeTuning)
public:
    enum class Phase { Idle, Reread, Prepare, Measure };

    static constexpr int kStepDelayMs = 2000;
    static constexpr int kCoarseStep = 150;
    static constexpr int kFineStep = 2;
    static constexpr int kTestOffset = 2100;
    static constexpr int kTestGain = 247;
    static constexpr int kTestEmulation = 800;

    /// What a reading decides.
    enum class Verdict {
        Rise,       ///< better than the best: D + step
        CoarseOver, ///< the coarse climb stopped rising: back to D - 150 + 2, fine steps
        Done,       ///< the fine climb stopped rising: D - 2, the end
        RangeEnd    ///< still rising with D at the end of its range: failed
    };
    struct Decision {
        Verdict verdict;
        int delay; ///< the D to write (unused for RangeEnd)
    };
    /// Reading `a` with the best reading so far, the current step and D within
    /// [minimum, maximum].
    static Decision decide(double a, int best, int step, int delay, int minimum, int maximum);

    explicit StrobeTuning(ProcedureHost& host);

    Phase phase() const { return m_phase; }
    int best() const { return m_best; }
    int stepSize() const { return m_step; }
    /// Readings taken in the coarse and the fine climb of the last run.
    int coarseReadings() const { return m_coarseReadings; }
    int fineReadings() const { return m_fineReadings; }

protected:
    int onStart() override;
    int onStep() override;
    void restore() override;
    QString title() const override;
    ProcedureButton button() const override { return ProcedureButton::Strobe; }

private:
    int prepareStep();
    int measureStep(double a);
    void writeDelay(int delay);
    void frontEndToZero();

    Phase m_phase = Phase::Idle;
    int m_best = 0;
    int m_step = kCoarseStep;
    int m_coarseReadings = 0;
    int m_fineReadings = 0;
    int m_originalDelay = 0;
    std::array<int, 4> m_sliders{}; ///< by Slider, before the run
};

} // namespace procedures
