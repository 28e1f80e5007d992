/*
 * Runs the first sensor's automatic calibration as a phase machine driven by the Procedure base.
 * onStart captures the sliders and table cells and zeroes the front end. Each onStep then takes a
 * fresh reading and hands it to the step of the current phase (Offset, Gain, Negative), which
 * returns the delay before the next step or kEnded. The static rules offsetRule, gainRule and
 * negativeGood turn a reading into a decision, and the step methods apply it to the host's
 * sliders, tiles and table. restore and restoreCaptures use the values captured at start.
 */
#include "procedures/sensorcalibration.h"

namespace procedures {

namespace {

// Log entries of the calibration, as the service manual lists them.
const char* const kOffsetError = "CAL_AUTO_DOS_OFFSET_ERR_CNT";
const char* const kGainError = "CAL_AUTO_DOS_AMPLIFY_1_ERR_CNT";
// The trailing "=" lets gainStep append the running try count after it.
const char* const kGainTryInfo = "iCAL_AUTO_DOS_AMPLIFY_1_ERR_CNT=";

// Each value indexes m_sliders through size_t(s), so every Slider used here must fit the array of
// four.
constexpr Slider kSliders[] = {Slider::DosOffset, Slider::Amplify1, Slider::Amplify2,
                               Slider::PwmEmulate};
constexpr TableCell kCells[] = {TableCell::NolAdc, TableCell::AdcPlus, TableCell::AdcMinus};

// Closed range: both ends count, so 2046 and 2050 are both found offsets.
bool within(double x, double low, double high)
{
    return x >= low && x <= high;
}

} // namespace

// Bands are checked narrowest first, so a reading takes the smallest step that applies: 2048 is
// found, 2055 gives step 1, 2100 step 10, and 1800 or 2500 step 100. offsetStep always adds the
// step.
SensorCalibration::OffsetRule SensorCalibration::offsetRule(double x)
{
    if (within(x, 2046, 2050)) {
        return {true, 0};
    }
    if (within(x, 2040, 2060)) {
        return {false, 1};
    }
    if (within(x, 1900, 2200)) {
        return {false, 10};
    }
    return {false, 100};
}

// 3800 is found and the next step waits kNegativeDelayMs (3000 ms); 3500 adds 1 and waits 1000 ms;
// below 3000 or above 3950 adds 5 and waits 500 ms. The found band is checked first, so it wins
// where the two bands overlap.
SensorCalibration::GainRule SensorCalibration::gainRule(double x)
{
    if (within(x, 3750, 3950)) {
        return {true, 0, kNegativeDelayMs};
    }
    if (within(x, 3000, 3950)) {
        return {false, 1, 1000};
    }
    return {false, 5, 500};
}

bool SensorCalibration::negativeGood(double x)
{
    return within(x, 100, 300);
}

SensorCalibration::SensorCalibration(ProcedureHost& host)
    : Procedure(host)
{
    setWatchdogMs(3000);
}

QString SensorCalibration::title() const
{
    return tr("Auto Calibrate");
}

// Captures come before any slider is set to 0, so restore can put back the user's values. The
// counters are reset so each run reports its own readings, and the first offset reading comes 500
// ms after start.
int SensorCalibration::onStart()
{
    ProcedureHost& h = host();
    for (Slider s : kSliders) {
        m_sliders[size_t(s)] = h.slider(s);
    }
    for (TableCell c : kCells) {
        m_cells[size_t(c)] = h.tableCell(c);
    }
    m_offsetTries = 0;
    m_gainTries = 0;
    m_offsetReadings = 0;
    m_gainReadings = 0;
    m_negativeReadings = 0;
    for (ResultTile t : {ResultTile::DosOffset, ResultTile::Amplify1, ResultTile::Amplify2}) {
        h.setTileLook(t, TileLook::Neutral);
    }
    h.feedbackSwitchesOff();
    for (Slider s : {Slider::PwmEmulate, Slider::DosOffset, Slider::Amplify1, Slider::Amplify2}) {
        h.setSlider(s, 0);
    }
    m_phase = Phase::Offset;
    h.status(tr("%1: started").arg(title()));
    return kStartDelayMs;
}

// Idle means the run has already ended, so any later step ends at once. Without a fresh reading
// nothing is decided.
int SensorCalibration::onStep()
{
    if (m_phase == Phase::Idle) {
        return kEnded;
    }
    const std::optional<double> x = freshReading();
    if (!x) {
        return waitForReading();
    }
    switch (m_phase) {
    case Phase::Offset:
        return offsetStep(*x);
    case Phase::Gain:
        return gainStep(*x);
    case Phase::Negative:
        return negativeStep(*x);
    case Phase::Idle:
        break;
    }
    return kEnded;
}

void SensorCalibration::showStep(const QString& phaseName, int tryNumber, int tryCount, double x)
{
    host().status(tr("%1: %2, try %3 of %4, DOS 0 ADC %5")
                      .arg(title(), phaseName)
                      .arg(tryNumber)
                      .arg(tryCount)
                      .arg(x, 0, 'f', 0));
}

// The try is shown 1-based out of 51.
int SensorCalibration::offsetStep(double x)
{
    ProcedureHost& h = host();
    ++m_offsetReadings;
    showStep(tr("offset search"), m_offsetTries + 1, kOffsetLastTry + 1, x);
    const OffsetRule rule = offsetRule(x);
    // A reading in range wins even on the last try: it is a found offset, not an error.
    if (rule.found) {
        h.setTileLook(ResultTile::DosOffset, TileLook::Good);
        h.setTableCell(TableCell::NolAdc, x);
        h.setSlider(Slider::PwmEmulate, kEmulation);
        // Capped so offsetTries() never exceeds kOffsetLastTry, even when the offset is found on
        // the last try.
        if (m_offsetTries < kOffsetLastTry) {
            ++m_offsetTries;
        }
        m_phase = Phase::Gain;
        return kOffsetDelayMs;
    }
    // Reached only on a miss: after 50 raises m_offsetTries is 50, so the 51st out-of-range
    // reading fails the run and the sliders stay where the search left them.
    if (m_offsetTries >= kOffsetLastTry) {
        h.setTileLook(ResultTile::DosOffset, TileLook::Bad);
        m_phase = Phase::Idle;
        return fail(QString::fromLatin1(kOffsetError),
                    tr("%1: offset not found in %2 readings").arg(title()).arg(m_offsetReadings),
                    false);
    }
    h.setSlider(Slider::DosOffset, h.slider(Slider::DosOffset) + rule.step);
    ++m_offsetTries;
    return kOffsetDelayMs;
}

int SensorCalibration::gainStep(double x)
{
    ProcedureHost& h = host();
    ++m_gainReadings;
    showStep(tr("gain search"), m_gainTries + 1, kGainLastTry + 1, x);
    const GainRule rule = gainRule(x);
    // Only a miss on try 255 fails, so a found reading on the last try still moves on to the
    // negative check.
    if (!rule.found && m_gainTries >= kGainLastTry) {
        h.setTileLook(ResultTile::Amplify1, TileLook::Bad);
        h.setSlider(Slider::PwmEmulate, 0);
        m_phase = Phase::Idle;
        return fail(QString::fromLatin1(kGainError),
                    tr("%1: gain not found in %2 readings").arg(title()).arg(m_gainReadings),
                    false);
    }
    // On a find, the 3000 ms delay from gainRule lets the -800 emulation settle before
    // negativeStep reads.
    if (rule.found) {
        h.setTableCell(TableCell::AdcPlus, x);
        h.setSlider(Slider::PwmEmulate, -kEmulation);
        m_phase = Phase::Negative;
    } else {
        h.setSlider(Slider::Amplify1, h.slider(Slider::Amplify1) + rule.step);
    }
    // Each counted try is logged as an info entry with the new count; once the count reaches 255
    // nothing more is logged.
    if (m_gainTries < kGainLastTry) {
        ++m_gainTries;
        h.log(QString::fromLatin1(kGainTryInfo) + QString::number(m_gainTries),
              QStringLiteral("I"));
    }
    return rule.delayMs;
}

int SensorCalibration::negativeStep(double x)
{
    ProcedureHost& h = host();
    ++m_negativeReadings;
    showStep(tr("negative check"), 1, 1, x);
    // Set before any check, so every path out of this single reading ends the run.
    m_phase = Phase::Idle;
    if (!negativeGood(x)) {
        h.setTileLook(ResultTile::Amplify1, TileLook::Bad);
        h.setSlider(Slider::PwmEmulate, 0);
        return fail(
            QString::fromLatin1(kGainError),
            tr("%1: negative check read %2, outside 100..300").arg(title()).arg(x, 0, 'f', 0),
            false);
    }
    if (h.calibrateSecondSensor()) {
        // The second sensor has no automatic calibration: the run ends here, nothing is
        // captured or stored, and the emulation does not stay at -800.
        h.setSlider(Slider::PwmEmulate, 0);
        // Puts back "ADC 0" and "ADC +", which the offset and gain steps already wrote.
        restoreCaptures();
        finish(Outcome::Stopped);
        h.setButtonLook(ProcedureButton::Calibrate, ButtonLook::Idle);
        h.status(
            tr("%1: stopped after the negative check (\"Calibrate DOS2\" is on)").arg(title()));
        return kEnded;
    }
    // The cell is written before storeSensorTable and saveToController, so both carry the negative
    // capture.
    h.setTableCell(TableCell::AdcMinus, x);
    h.setTileLook(ResultTile::Amplify1, TileLook::Good);
    h.setSlider(Slider::PwmEmulate, 0);
    h.storeSensorTable();
    h.saveToController();
    h.setButtonLook(ProcedureButton::Calibrate, ButtonLook::Done);
    h.status(tr("%1: done").arg(title()));
    return kEnded;
}

void SensorCalibration::restoreCaptures()
{
    // Only cells that differ from the capture are written.
    for (TableCell c : kCells) {
        if (host().tableCell(c) != m_cells[size_t(c)]) {
            host().setTableCell(c, m_cells[size_t(c)]);
        }
    }
}

void SensorCalibration::restore()
{
    m_phase = Phase::Idle;
    ProcedureHost& h = host();
    // The emulation always goes to 0. Only the three front-end sliders are compared with their
    // captures, and the captured PwmEmulate value is not put back.
    h.setSlider(Slider::PwmEmulate, 0);
    for (Slider s : {Slider::DosOffset, Slider::Amplify1, Slider::Amplify2}) {
        if (h.slider(s) != m_sliders[size_t(s)]) {
            h.setSlider(s, m_sliders[size_t(s)]);
        }
    }
    restoreCaptures();
}

} // namespace procedures
