#pragma once

// The spool of the simulated valve under its position regulator: a second-order follower of a
// target position (true mm) with a speed limit and mechanical stops. Pure state and arithmetic;
// the controller decides the target and the coefficients at every step.

namespace sim {

struct SpoolDynamics {
    double naturalFrequency = 0; ///< rad/s
    double damping = 0.7;
    double maxSpeed = 150.0; ///< mm/s
    double stopMm = 0.6;     ///< mechanical ends at -stopMm and +stopMm
};

class SpoolModel {
public:
    /// Integration step, s: the controller's sampling period of 20 kHz.
    static constexpr double kStepSeconds = 50e-6;

    double position() const { return m_position; }
    double velocity() const { return m_velocity; }
    double acceleration() const { return m_acceleration; }

    /// Advances one step of `seconds` (at most a few steps' worth) towards `target`.
    /// A frozen spool (drive stopped) does not move. Non-finite inputs leave the state as it is.
    void step(double target, const SpoolDynamics& dynamics, double seconds, bool frozen);

    /// Whether the spool is at rest on `target` to within a distance far below anything a
    /// sensor resolves (1e-9 mm, 1e-6 mm/s); if so it is put exactly there, at rest, so that
    /// further steps towards the same target are known to change nothing.
    bool settleAt(double target, double stopMm);

    /// Puts the spool somewhere (tests, restarts), at rest, within the stops.
    void reset(double position, double stopMm = 0.6);

private:
    double m_position = 0;
    double m_velocity = 0;
    double m_acceleration = 0;
};

} // namespace sim
