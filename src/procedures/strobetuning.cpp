/*
 * Searches for the strobe delay that gives the highest reading by cycling three phases 2000 ms
 * apart. Reread asks the host for the timers and settings; Prepare sets the test front end, or
 * first forces delay 0; Measure takes a fresh reading and applies decide. decide is a static
 * function of the reading, the best so far, the step and the delay limits, and measureStep turns
 * its verdict into writes and the next phase. restore puts back the delay and sliders captured in
 * onStart.
 */
#include "procedures/strobetuning.h"

#include <algorithm>
#include <cmath>

namespace procedures {

// An inverted range collapses to minimum so std::clamp gets valid bounds. An equal reading does
// not count as rising. With limits 0..2000: a coarse rise at 600 gives 750; a coarse non-rise at
// 600 gives 452; a fine non-rise at 460 gives 458; a rise at 2000 is RangeEnd.
StrobeTuning::Decision StrobeTuning::decide(double a, int best, int step, int delay, int minimum,
                                            int maximum)
{
    const auto clamp = [&](int d) { return std::clamp(d, minimum, std::max(minimum, maximum)); };
    if (a > double(best)) {
        if (delay >= maximum) {
            return {Verdict::RangeEnd, delay};
        }
        return {Verdict::Rise, clamp(delay + step)};
    }
    if (step != kCoarseStep) {
        return {Verdict::Done, clamp(delay - step)};
    }
    return {Verdict::CoarseOver, clamp(delay - kCoarseStep + kFineStep)};
}

StrobeTuning::StrobeTuning(ProcedureHost& host)
    : Procedure(host)
{
    // Three trials' steps without a fresh reading.
    setWatchdogMs(3 * kStepDelayMs);
}

QString StrobeTuning::title() const
{
    return tr("Auto Strob");
}

int StrobeTuning::onStart()
{
    ProcedureHost& h = host();
    for (Slider s : {Slider::DosOffset, Slider::Amplify1, Slider::Amplify2, Slider::PwmEmulate}) {
        m_sliders[size_t(s)] = h.slider(s);
    }
    m_originalDelay = h.strobeDelay();
    m_best = 0;
    m_step = kCoarseStep;
    m_coarseReadings = 0;
    m_fineReadings = 0;
    h.requestTimersAndSettings();
    m_phase = Phase::Reread;
    h.status(tr("%1: started, reading the timers back").arg(title()));
    return kStepDelayMs;
}

int StrobeTuning::onStep()
{
    switch (m_phase) {
    case Phase::Reread:
        host().requestTimersAndSettings();
        m_phase = Phase::Prepare;
        return kStepDelayMs;
    case Phase::Prepare:
        return prepareStep();
    case Phase::Measure: {
        const std::optional<double> a = freshReading();
        if (!a) {
            return waitForReading();
        }
        return measureStep(*a);
    }
    case Phase::Idle:
        break;
    }
    return kEnded;
}

int StrobeTuning::prepareStep()
{
    ProcedureHost& h = host();
    const int delay = h.strobeDelay();
    // While m_best is 0, a nonzero delay is first written back to 0 and re-read. Once a best is
    // recorded, the delay written by measureStep is kept.
    if (delay > 0 && m_best == 0) {
        // The scan starts from delay 0.
        writeDelay(0);
        m_phase = Phase::Reread;
        return kStepDelayMs;
    }
    h.feedbackSwitchesOff();
    h.setSlider(Slider::DosOffset, kTestOffset);
    h.setSlider(Slider::Amplify1, kTestGain);
    h.setSlider(Slider::Amplify2, 0);
    h.setSlider(Slider::PwmEmulate, kTestEmulation);
    m_phase = Phase::Measure;
    return kStepDelayMs;
}

int StrobeTuning::measureStep(double a)
{
    ProcedureHost& h = host();
    const bool coarse = m_step == kCoarseStep;
    (coarse ? m_coarseReadings : m_fineReadings) += 1;
    const int delay = h.strobeDelay();
    h.status(tr("%1: %2 step %3, try %4, delay %5, DOS 0 ADC %6, best %7")
                 .arg(title(), coarse ? tr("coarse") : tr("fine"))
                 .arg(m_step)
                 .arg(m_coarseReadings + m_fineReadings)
                 .arg(delay)
                 .arg(a, 0, 'f', 0)
                 .arg(m_best));
    const Decision decision =
        decide(a, m_best, m_step, delay, h.strobeDelayMinimum(), h.strobeDelayMaximum());
    switch (decision.verdict) {
    case Verdict::RangeEnd:
        m_phase = Phase::Idle;
        return fail(tr("%1: the reading still rises at delay %2, the end of the delay's range; "
                       "no maximum found")
                        .arg(title())
                        .arg(delay));
    case Verdict::Rise:
        // Kept truncated, e.g. 3456.7 becomes 3456, so a later 3456.5 still counts as a rise.
        m_best = int(std::trunc(a));
        writeDelay(decision.delay);
        frontEndToZero();
        m_phase = Phase::Reread;
        return kStepDelayMs;
    case Verdict::Done:
        writeDelay(decision.delay);
        m_phase = Phase::Idle;
        h.setButtonLook(ProcedureButton::Strobe, ButtonLook::Done);
        h.log(tr("StrobAuto is OK!"), QStringLiteral("I"));
        h.status(tr("%1: done, delay %2").arg(title()).arg(decision.delay));
        return kEnded;
    case Verdict::CoarseOver:
        writeDelay(decision.delay);
        frontEndToZero();
        // A best of 1 drops the coarse best, so any fine reading above 1 continues the climb.
        m_best = 1;
        m_step = kFineStep;
        m_phase = Phase::Reread;
        return kStepDelayMs;
    }
    return kEnded;
}

void StrobeTuning::writeDelay(int delay)
{
    ProcedureHost& h = host();
    h.setStrobeDelay(delay);
    h.sendTimers();
    // The emulation drops to 0 at each write, and Prepare sets it back to 800 before the next
    // reading.
    h.setSlider(Slider::PwmEmulate, 0);
}

void StrobeTuning::frontEndToZero()
{
    for (Slider s : {Slider::DosOffset, Slider::Amplify1, Slider::Amplify2}) {
        host().setSlider(s, 0);
    }
}

void StrobeTuning::restore()
{
    m_phase = Phase::Idle;
    ProcedureHost& h = host();
    h.setSlider(Slider::PwmEmulate, 0);
    for (Slider s : {Slider::DosOffset, Slider::Amplify1, Slider::Amplify2}) {
        if (h.slider(s) != m_sliders[size_t(s)]) {
            h.setSlider(s, m_sliders[size_t(s)]);
        }
    }
    // The timers are resent only when the delay differs from the one read at start.
    if (h.strobeDelay() != m_originalDelay) {
        h.setStrobeDelay(m_originalDelay);
        h.sendTimers();
    }
}

} // namespace procedures
