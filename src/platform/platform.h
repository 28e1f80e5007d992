#pragma once

#include <QThread>

/// Leg-length record of the six-leg motion platform: 44 single-precision values, all lengths in
/// one unit. Legs 0..5 are A1B1, A2B1, A3B2, A4B2, A5B3, A6B3; indices 14..43 are reserved.
struct PlatformState {
    enum Index {
        FirstLeg = 0,
        Top = 6,      ///< longest leg length of the actuator
        Bottom = 7,   ///< shortest leg length of the actuator
        Margin = 8,   ///< safety distance kept from both ends
        A1A2 = 9,     ///< base distance A1-A2 (long side of the base hexagon)
        A2A3 = 10,    ///< base distance A2-A3 (short side)
        TopSide = 11, ///< side of the top triangle B1 B2 B3
        Ra = 12,      ///< base joint radius (computed)
        Rb = 13,      ///< top joint radius (computed)
        Count = 44
    };
    static constexpr int kLegCount = 6;

    float values[Count] = {};

    float& leg(int i) { return values[FirstLeg + i]; }
    float leg(int i) const { return values[FirstLeg + i]; }
    float& top() { return values[Top]; }
    float top() const { return values[Top]; }
    float& bottom() { return values[Bottom]; }
    float bottom() const { return values[Bottom]; }
    float& margin() { return values[Margin]; }
    float margin() const { return values[Margin]; }
    float& a1a2() { return values[A1A2]; }
    float a1a2() const { return values[A1A2]; }
    float& a2a3() { return values[A2A3]; }
    float a2a3() const { return values[A2A3]; }
    float& topSide() { return values[TopSide]; }
    float topSide() const { return values[TopSide]; }
    float& ra() { return values[Ra]; }
    float ra() const { return values[Ra]; }
    float& rb() { return values[Rb]; }
    float rb() const { return values[Rb]; }
};
static_assert(sizeof(PlatformState) == 176, "PlatformState is 176 bytes");

/// Leg names in leg order, as the debug output prints them.
inline constexpr const char* kPlatformLegNames[PlatformState::kLegCount] = {"A1B1", "A2B1", "A3B2",
                                                                            "A4B2", "A5B3", "A6B3"};

/// All 44 values := 0.
void clear(PlatformState& state);
/// Sets ra and rb from a1a2, a2a3 and the top side.
void computeRadii(PlatformState& state);
/// True when every leg lies in [bottom + margin, top - margin]. The first leg outside prints one
/// debug line ("<leg>  is above top limit!" or "<leg> is below bottom limit!") and answers false.
/// A leg that is not a number is outside the band too (reported with the top-limit message).
bool checkLimits(const PlatformState& state);
/// Six debug lines "<leg> <length>".
void printLengths(const PlatformState& state);
/// Six debug lines "<leg> <percent of stroke>".
void printPercent(const PlatformState& state);
/// printLengths, then "a1a2", "a2a3", "ra" and "rb" with their values.
void printGeometry(const PlatformState& state);
/// Centre of the actuator range: (top + bottom) / 2.
float middle(const PlatformState& state);
/// Usable stroke: top - bottom - 2 * margin.
float stroke(const PlatformState& state);
/// All legs := middle.
void goHome(PlatformState& state);
/// All legs at `percent` of the stroke above bottom; 0 on success, -1 (nothing changes) when
/// `percent` is outside 0..100 or not a number.
int setHeightPercent(PlatformState& state, float percent);

/// Owner of the sine step of the platform model. It derives from QThread for historical reasons
/// only: the thread is never started and everything runs on the caller's thread.
class platform : public QThread {
    Q_OBJECT
public:
    explicit platform(QObject* parent = nullptr)
        : QThread(parent)
    {
    }

    /// Moves the three leg pairs on sines around the middle of the actuator range, pair n shifted
    /// by n * phaseStep. Each pair is tried on a trial copy and taken only when the whole trial
    /// passes checkLimits; the trial keeps a refused pair, so later pairs of the same step are
    /// refused too. Always answers 0.
    int sineStep(PlatformState& state, float frequency, float amplitude, float phaseStep,
                 float time);

protected:
    void run() override {}
};

/// The platform self-test of the control-task page's synchronisation switch: configures the
/// model, runs every operation once and prints the results to the debug output.
void runPlatformSelfTest(PlatformState& state, platform& model);
