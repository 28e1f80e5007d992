#pragma once

// The feedback sensor chain of the simulated valve: the sensor front end (offset DAC, stepped
// amplifier, strobe sampling of the demodulated carrier, emulated displacement) that turns the
// spool's true position into ADC codes, and the two-point calibration that turns a code back
// into millimetres. Pure functions and plain values: no Qt objects, no time, no noise.
//
// The numbers are chosen so that the tool's automatic procedures behave as on a real valve:
//  - code = level(offset) + gain(step) * s, with s the strobed sensor signal in emulation
//    units; the level does not depend on the gain (the offset is added after the amplifier);
//  - level(offset) = 40 + 0.95 * offset: offset 0 reads about 40, mid-scale 2048 is reached at
//    an offset of about 2114, so the offset search (steps of 100, 10, 1; 51 readings) finds it
//    in about 35 readings;
//  - gain(step) = 3.4266 / (1 + 12.706 * (255 - step) / 255), the gain of an amplifier whose
//    input resistor is a 255-step digital potentiometer: 0.25 at step 0, about 2.2 near 244,
//    2.45 at 247;
//  - s = strobe(delay) * (1600 * position_mm + emulation); a negative s reads 6 % stronger
//    (the demodulator's two half-waves are not matched), so +800 emulation reads about
//    2048 + 1760 and -800 about 2048 - 1870: inside the windows 3750..3950 and 100..300;
//  - strobe(delay) is a triangle of period 3000 delay ticks with its peak (1) at the optimum
//    and -1 half a period away: the carrier as sampled at the strobe instant.

#include <array>

namespace sim {

/// Faults of the first feedback sensor (sensor 0), each making one procedure fail.
enum class SensorFault {
    None,
    Offset,   ///< the offset DAC has no effect: the offset search runs out of readings
    Gain,     ///< the amplifier is stuck at a low gain: the gain search runs out of readings
    Negative, ///< the negative half-wave clips: the negative check of the calibration fails
    Dead,     ///< no sensor signal at all: the gain search fails, the strobe finds no peak
};

/// Text names used by the command line ("none", "offset", ...); false for an unknown name.
bool sensorFaultFromName(const char* name, SensorFault* fault);
const char* sensorFaultName(SensorFault fault);

/// Sensor front-end settings as the controller applies them at a moment.
struct FrontEnd {
    double offsetDac = 0;   ///< "DOS Offset" level (`CMD_PWM_DAC_TEST`), 0..5250
    int gainStep0 = 0;      ///< amplifier step of sensor 0 (`CMD_RESISTOR` low byte), 0..255
    int gainStep1 = 0;      ///< amplifier step of sensor 1 (high byte)
    double emulation = 0;   ///< emulated displacement (`CMD_PWM_ADC_EMULATE`), units
    double strobeDelay = 0; ///< "Delay" of timer 1, channel 0, of the working timer record
};

namespace sensor {
inline constexpr double kUnitsPerMm = 1600.0;     ///< sensor signal units per mm of true travel
inline constexpr double kMechanicalStopMm = 0.6;  ///< the spool's travel ends, true mm
inline constexpr double kStrobePeriod = 3000.0;   ///< carrier period in delay ticks
inline constexpr double kNegativeHalfGain = 1.06; ///< negative half-wave reads this much more
inline constexpr double kSensor1LevelShift = 9.0; ///< sensor 1 sits a few codes above sensor 0
inline constexpr double kMaxCode = 4095.0;
inline constexpr double kMaxOffsetDac = 5250.0;
inline constexpr double kEmulationFullScale = 2624.0;

/// Code level that the offset DAC sets (no signal), before clamping.
double offsetLevel(double offsetDac);
/// Amplifier gain at a potentiometer step (clamped to 0..255).
double amplifierGain(int step);
/// Strobe factor -1..1 at a delay for a carrier whose optimum delay is `optimum`.
double strobeFactor(double delay, double optimum);
} // namespace sensor

/// The two feedback sensors (0 and 1) of the valve, with their fault.
class SensorModel {
public:
    SensorModel(double strobeOptimum = 1080.0, SensorFault fault = SensorFault::None)
        : m_strobeOptimum(strobeOptimum)
        , m_fault(fault)
    {
    }

    double strobeOptimum() const { return m_strobeOptimum; }
    SensorFault fault() const { return m_fault; }

    /// Noise-free ADC code (0..4095, not rounded) of sensor 0 or 1 for the spool's true
    /// position. Any other sensor number gives 0.
    double code(int sensor, const FrontEnd& frontEnd, double truePositionMm) const;

    /// Feedback-sensor supply current, A (noise-free): lower when the sensor is dead.
    double supplyCurrent() const;

private:
    double m_strobeOptimum;
    SensorFault m_fault;
};

/// Two-point calibration of one feedback row: the controller's conversion of a code into mm.
/// Codes above the zero point scale to the upper point, codes below to the lower point (both
/// positions are magnitudes, as the sensor table holds them); an inverted sensor (upper code
/// below the zero code) converts with the right sign. A degenerate side reads 0. "Kos"
/// multiplies the result when it is positive (0 means "not used").
struct FeedbackCalibration {
    double zeroCode = 2048;
    double upperCode = 4095;
    double lowerCode = 0;
    double upperMm = 1;
    double lowerMm = 1;
    double kos = 1;

    double position(double code) const;
};

/// A value that is finite, or `fallback` (records may carry anything).
double finiteOr(double value, double fallback);

} // namespace sim
