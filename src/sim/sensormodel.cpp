/*
 * Implements the sensor chain declared in the header: fault names, the offset, gain and strobe
 * transfer functions, the code a sensor reads for a true spool position, and the two-point
 * conversion back to millimetres. SensorModel::code composes the pieces in a fixed order: offset
 * level, gain, clamped emulation plus true travel, strobe factor, the stronger negative half-wave,
 * then the faults of sensor 0, and finally clamps the sum to the ADC range. Every function is
 * stateless, and finiteOr guards the values taken from records.
 */
#include "sim/sensormodel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sim {

namespace {

struct FaultName {
    SensorFault fault;
    const char* name;
};

// Searched linearly in both directions. A fault value missing from the table maps back to "none".
constexpr FaultName kFaultNames[] = {
    {SensorFault::None, "none"}, {SensorFault::Offset, "offset"},
    {SensorFault::Gain, "gain"}, {SensorFault::Negative, "negative"},
    {SensorFault::Dead, "dead"},
};

// Offset DAC transfer: the level at DAC 0 and the codes per DAC step.
constexpr double kLevelAtZero = 40.0;
constexpr double kLevelPerStep = 0.95;

// Amplifier: gain = kGainMax / (1 + kGainSpread * (255 - step) / 255).
constexpr double kGainMax = 3.4266;
constexpr double kGainSpread = 12.706;

// Faults.
constexpr double kStuckGain = 0.8;           // Gain: the amplifier never gets above this
constexpr double kNegativeClipUnits = 300.0; // Negative: the negative half-wave clips here

constexpr double kSupplyCurrent = 0.042; // both sensors' excitation, A
constexpr double kDeadSupplyCurrent = 0.021;

} // namespace

bool sensorFaultFromName(const char* name, SensorFault* fault)
{
    if (name == nullptr || fault == nullptr) {
        return false;
    }
    for (const FaultName& entry : kFaultNames) {
        if (std::strcmp(entry.name, name) == 0) {
            *fault = entry.fault;
            return true;
        }
    }
    return false;
}

const char* sensorFaultName(SensorFault fault)
{
    for (const FaultName& entry : kFaultNames) {
        if (entry.fault == fault) {
            return entry.name;
        }
    }
    return "none";
}

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

namespace sensor {

double offsetLevel(double offsetDac)
{
    // A non-finite input counts as 0 and the DAC is held to 0..5250, so the level stays within
    // 40..5027.5.
    const double dac = std::clamp(finiteOr(offsetDac, 0.0), 0.0, kMaxOffsetDac);
    return kLevelAtZero + kLevelPerStep * dac;
}

double amplifierGain(int step)
{
    const int clamped = std::clamp(step, 0, 255);
    // Step 255 gives the full 3.4266, while step 0 divides it by 13.706, about 0.25.
    return kGainMax / (1.0 + kGainSpread * double(255 - clamped) / 255.0);
}

double strobeFactor(double delay, double optimum)
{
    // Distance from the optimum folded into one carrier period, -P/2..P/2.
    double distance = std::fmod(finiteOr(delay, 0.0) - finiteOr(optimum, 0.0), kStrobePeriod);
    // fmod keeps the sign of its first argument, so the distance lies in -P..P before folding. For
    // example, a delay 2580 above the optimum folds to -420, a factor of 1 - 4 * 420 / 3000 =
    // 0.44.
    if (distance > kStrobePeriod / 2) {
        distance -= kStrobePeriod;
    } else if (distance < -kStrobePeriod / 2) {
        distance += kStrobePeriod;
    }
    return 1.0 - 4.0 * std::abs(distance) / kStrobePeriod;
}

} // namespace sensor

double SensorModel::code(int sensorIndex, const FrontEnd& frontEnd, double truePositionMm) const
{
    if (sensorIndex != 0 && sensorIndex != 1) {
        return 0;
    }
    // Faults act only on sensor 0; sensor 1 reads healthy whatever m_fault holds.
    const bool faulty = sensorIndex == 0;
    double level = sensor::offsetLevel(frontEnd.offsetDac);
    if (faulty && m_fault == SensorFault::Offset) {
        // With the Offset fault the level is the one at DAC 0, whatever was set.
        level = sensor::offsetLevel(0);
    }
    if (sensorIndex == 1) {
        level += sensor::kSensor1LevelShift;
    }
    double gain = sensor::amplifierGain(sensorIndex == 0 ? frontEnd.gainStep0 : frontEnd.gainStep1);
    if (faulty && m_fault == SensorFault::Gain) {
        gain = std::min(gain, kStuckGain);
    }

    const double emulation = std::clamp(finiteOr(frontEnd.emulation, 0.0),
                                        -sensor::kEmulationFullScale, sensor::kEmulationFullScale);
    const double displacement = sensor::kUnitsPerMm * finiteOr(truePositionMm, 0.0) + emulation;
    double signal = sensor::strobeFactor(frontEnd.strobeDelay, m_strobeOptimum) * displacement;
    // This scaling comes before the Negative fault, so the -300 clip limits the already
    // strengthened half-wave.
    if (signal < 0) {
        signal *= sensor::kNegativeHalfGain;
    }
    if (faulty && m_fault == SensorFault::Negative) {
        signal = std::max(signal, -kNegativeClipUnits);
    }
    if (faulty && m_fault == SensorFault::Dead) {
        signal = 0;
    }
    // Example: a level near 2048 with gain 2.21 and a signal of +800 gives about 3819. Anything
    // beyond 0..4095 is cut at the ends.
    return std::clamp(level + gain * signal, 0.0, sensor::kMaxCode);
}

double SensorModel::supplyCurrent() const
{
    return m_fault == SensorFault::Dead ? kDeadSupplyCurrent : kSupplyCurrent;
}

double FeedbackCalibration::position(double code) const
{
    const double zero = finiteOr(zeroCode, 0);
    const double up = finiteOr(upperCode, 0) - zero;
    const double down = zero - finiteOr(lowerCode, 0);
    const double delta = finiteOr(code, 0) - zero;
    double mm = 0;
    // delta * up >= 0 picks the upper side when the code lies toward the upper point, which also
    // holds for an inverted sensor where up is negative. Otherwise the lower side is used, with
    // down carrying the sign. Example: zero 2048, upper 3000, upperMm 0.5 and code 2524 give 476 /
    // 952 * 0.5 = 0.25 mm.
    if (up != 0 && delta * up >= 0) {
        mm = delta / up * finiteOr(upperMm, 0);
    } else if (down != 0) {
        mm = delta / down * finiteOr(lowerMm, 0);
    }
    const double k = finiteOr(kos, 0);
    if (k > 0) {
        mm *= k;
    }
    // A very small but non-zero side can overflow the division, and this last guard turns such a
    // result into 0.
    return finiteOr(mm, 0);
}

} // namespace sim
