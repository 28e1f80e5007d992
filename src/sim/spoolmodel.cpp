/*
 * Integrates a spool as a damped second-order follower of a target, one time step per call, with a
 * speed limit and hard stops at plus and minus stopMm. settleAt and reset snap the state to an
 * exact rest point.
 */
#include "sim/spoolmodel.h"

#include <algorithm>
#include <cmath>

namespace sim {

void SpoolModel::step(double target, const SpoolDynamics& dynamics, double seconds, bool frozen)
{
    // A frozen spool keeps its position but loses velocity and acceleration, so it starts from
    // rest when released.
    if (frozen) {
        m_velocity = 0;
        m_acceleration = 0;
        return;
    }
    if (!std::isfinite(target) || !std::isfinite(seconds) || seconds <= 0 ||
        !std::isfinite(dynamics.naturalFrequency) || !std::isfinite(dynamics.damping)) {
        return;
    }
    const double w = std::max(0.0, dynamics.naturalFrequency);
    const double stop = std::max(0.0, dynamics.stopMm);
    // Semi-implicit Euler: stable for w * dt well below 1, which the controller guarantees.
    m_acceleration = w * w * (target - m_position) - 2.0 * dynamics.damping * w * m_velocity;
    // Velocity is updated and clamped before position, so the position step uses the new velocity.
    m_velocity += m_acceleration * seconds;
    m_velocity = std::clamp(m_velocity, -dynamics.maxSpeed, dynamics.maxSpeed);
    m_position += m_velocity * seconds;
    // At a stop the velocity pointing further outward is zeroed, so the spool does not keep
    // pressing into the end.
    if (m_position > stop) {
        m_position = stop;
        m_velocity = std::min(m_velocity, 0.0);
    } else if (m_position < -stop) {
        m_position = -stop;
        m_velocity = std::max(m_velocity, 0.0);
    }
}

bool SpoolModel::settleAt(double target, double stopMm)
{
    constexpr double kRestDistanceMm = 1e-9;
    constexpr double kRestSpeedMmPerS = 1e-6;
    // Comparing with the thresholds keeps a spool already at rest from drifting by rounding under
    // repeated steps.
    if (!std::isfinite(target) || std::abs(target - m_position) > kRestDistanceMm ||
        std::abs(m_velocity) > kRestSpeedMmPerS) {
        return false;
    }
    reset(target, stopMm);
    return true;
}

void SpoolModel::reset(double position, double stopMm)
{
    const double stop = std::max(0.0, stopMm);
    m_position = std::isfinite(position) ? std::clamp(position, -stop, stop) : 0.0;
    m_velocity = 0;
    m_acceleration = 0;
}

} // namespace sim
