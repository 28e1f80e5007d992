/*
 * Free functions over the 44-value PlatformState: the joint radii, the actuator band (middle,
 * stroke and limit check), leg placement (home, height percent and sine step) and debug lines
 * through lcPlatform. Each operation works only on the state it is passed. runPlatformSelfTest has
 * to set top, bottom, margin and the base sizes before any band or radius is derived, because
 * clear() leaves them all at 0.
 */
#include "platform/platform.h"

#include <QDebug>
#include <QLoggingCategory>

#include <cmath>

// The self-test's lines; switch with QT_LOGGING_RULES="zozide.platform.debug=false".
Q_LOGGING_CATEGORY(lcPlatform, "zozide.platform")

void clear(PlatformState& state)
{
    state = PlatformState();
}

void computeRadii(PlatformState& state)
{
    constexpr double k1 = 0.5773502691896257; // 1 / sqrt(3)
    constexpr double k2 = 0.8660254037844386; // sqrt(3) / 2
    // u and v are rounded to single precision before their difference is taken. With the
    // self-test's a1a2 of 2656 and a2a3 of 500, u = 3656 / sqrt(3) ≈ 2110.8 and v ≈ 433.0.
    const float u = float((2 * state.a2a3() + state.a1a2()) * k1);
    const float v = float(state.a2a3() * k2);
    const double du = double(u) - double(v);
    const double a2a3 = state.a2a3();
    // With those numbers du ≈ 1677.8 and ra = sqrt(1677.8² + 500²) ≈ 1750.7. For a top side of
    // 2700, rb = 2700 / sqrt(3) ≈ 1558.8.
    state.ra() = float(std::sqrt(du * du + a2a3 * a2a3));
    state.rb() = float(state.topSide() * k1);
}

bool checkLimits(const PlatformState& state)
{
    const float upper = state.top() - state.margin();
    const float lower = state.bottom() + state.margin();
    for (int i = 0; i < PlatformState::kLegCount; ++i) {
        const float length = state.leg(i);
        // Written as negations so that a NaN length fails as well.
        if (!(length <= upper)) {
            qCDebug(lcPlatform) << kPlatformLegNames[i] << " is above top limit!";
            return false;
        }
        if (!(length >= lower)) {
            qCDebug(lcPlatform) << kPlatformLegNames[i] << "is below bottom limit!";
            return false;
        }
    }
    return true;
}

void printLengths(const PlatformState& state)
{
    for (int i = 0; i < PlatformState::kLegCount; ++i) {
        qCDebug(lcPlatform) << kPlatformLegNames[i] << state.leg(i);
    }
}

void printPercent(const PlatformState& state)
{
    const float range = stroke(state);
    for (int i = 0; i < PlatformState::kLegCount; ++i) {
        // Percent is counted from bottom, not from bottom + margin, over the stroke. With the
        // self-test's band (bottom 1897.5, stroke 1080), a leg at 2005.5 prints 10. A zero stroke
        // gives an infinity or NaN, not an error.
        const float percent = (state.leg(i) - state.bottom()) * 100 / range;
        qCDebug(lcPlatform) << kPlatformLegNames[i] << percent;
    }
}

void printGeometry(const PlatformState& state)
{
    printLengths(state);
    qCDebug(lcPlatform) << "a1a2" << state.a1a2();
    qCDebug(lcPlatform) << "a2a3" << state.a2a3();
    qCDebug(lcPlatform) << "ra" << state.ra();
    qCDebug(lcPlatform) << "rb" << state.rb();
}

float middle(const PlatformState& state)
{
    return (state.top() + state.bottom()) / 2;
}

float stroke(const PlatformState& state)
{
    return state.top() - state.bottom() - 2 * state.margin();
}

void goHome(PlatformState& state)
{
    const float centre = middle(state);
    for (int i = 0; i < PlatformState::kLegCount; ++i) {
        state.leg(i) = centre;
    }
}

int setHeightPercent(PlatformState& state, float percent)
{
    if (!(percent >= 0 && percent <= 100)) { // also refuses NaN
        return -1;
    }
    // At 10 % in the self-test every leg gets 1897.5 + 1080 × 0.1 = 2005.5.
    const float length = float(state.bottom() + stroke(state) * percent * 0.01);
    for (int i = 0; i < PlatformState::kLegCount; ++i) {
        state.leg(i) = length;
    }
    return 0;
}

int platform::sineStep(PlatformState& state, float frequency, float amplitude, float phaseStep,
                       float time)
{
    constexpr double kTwoPi = 6.283185307179586;
    PlatformState trial = state;
    const double centre = middle(state);
    const double angle = double(frequency) * kTwoPi * double(time);
    for (int pair = 0; pair < 3; ++pair) {
        // Both legs of a pair get the same length. At time 0, with amplitude 50 and step
        // 1.0471976, pair 0 sits at the middle 2447.5 and pairs 1 and 2 at about 2490.8.
        const float length =
            float(std::sin(angle + pair * double(phaseStep)) * double(amplitude) + centre);
        trial.leg(2 * pair) = length;
        trial.leg(2 * pair + 1) = length;
        // The whole trial is checked, so legs not yet moved in this step, still at their previous
        // lengths, count as well.
        if (checkLimits(trial)) {
            state = trial;
        }
    }
    return 0;
}

void runPlatformSelfTest(PlatformState& state, platform& model)
{
    clear(state);
    state.top() = 2997.5f;
    state.bottom() = 1897.5f;
    state.margin() = 10;
    state.a1a2() = 2656;
    state.a2a3() = 500;
    state.topSide() = 2700;
    computeRadii(state);
    checkLimits(state); // on the still-zero legs: reports the first leg below the bottom limit
    printGeometry(state);
    goHome(state);
    printLengths(state);
    setHeightPercent(state, 10);
    printLengths(state);
    printPercent(state);
    setHeightPercent(state, 90);
    printPercent(state);
    qCDebug(lcPlatform) << "sine";
    for (int t = 0; t <= 5; ++t) {
        qCDebug(lcPlatform) << "time" << t;
        model.sineStep(state, 0.2f, 50, 1.0471976f, float(t));
        printLengths(state);
    }
}
