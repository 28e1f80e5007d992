#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

/// The "Get DOS line" sweep: the spool's position demand goes from the negative stroke end to
/// the positive one and back in 0.01 mm steps, and the measured position after each step is
/// recorded, so that the measured line can be drawn against the commanded one.
///
/// Each step: send the demand, wait 100 ms (500 ms before the first point of a pass), ask the
/// controller for its measurements and record the position of the first answer that arrives
/// after that; if none arrives within the answer wait, the step keeps the last known position
/// and counts as missed. Five missed steps in a row end the sweep: the controller is not
/// answering. The demand arithmetic and the comparisons with the stroke ends are in single
/// precision. All delays go through delays::, so a test can run the 20 s sweep in
/// milliseconds.
///
/// However it ends (completed, refused, no answer, stopped) the demand goes back to 0 and the
/// progress to 0, and `finished` says why. The arrays grow with the sweep and a pass never
/// holds more than kMaxPassPoints points: a stroke that would need more is refused at start.
class SensorLineSweep : public QObject {
    Q_OBJECT
public:
    static constexpr float kStepMm = 0.01f;
    static constexpr int kPassStartDelayMs = 500;
    static constexpr int kStepDelayMs = 100;
    static constexpr int kAnswerWaitMs = 200;
    static constexpr int kMaxMissedInARow = 5;
    /// Points of one pass at most: strokes adding up to 20 mm (2001 points) and no more.
    static constexpr int kMaxPassPoints = 2001;

    enum class State { Idle, Upward, Downward };
    enum class Outcome { Completed, Refused, NoAnswer, Stopped };
    Q_ENUM(Outcome)

    /// What the sweep does to the world; the page implements them, a test fakes them.
    struct Hooks {
        /// Sends CMD_PWM_CONTROL with the demand in mm; false when it could not be sent (no
        /// controller).
        std::function<bool(float demandMm)> sendDemand;
        /// Asks the sweep's controller for its measurements (CMD_ADC); the page hands each
        /// answer's position to positionArrived().
        std::function<void()> requestPosition;
        std::function<void(int value, int maximum)> progress;
    };

    /// The recorded passes: commanded and measured positions, mm, step by step.
    struct Line {
        std::vector<float> upDemand;
        std::vector<float> upPosition;
        std::vector<float> downDemand;
        std::vector<float> downPosition;
    };

    explicit SensorLineSweep(Hooks hooks, QObject* parent = nullptr);
    /// A sweep still running is stopped (demand 0 is sent).
    ~SensorLineSweep() override;

    /// Points of the longer pass for these strokes, computed with the sweep's own float steps;
    /// at most kMaxPassPoints + 1 (meaning "too many").
    static int passPoints(float strokePlus, float strokeMinus);
    /// Why a sweep over these strokes cannot run (empty when it can): a stroke that is not a
    /// finite number or is negative, strokes adding up to less than one step, or a pass longer
    /// than kMaxPassPoints.
    static QString refusal(float strokePlus, float strokeMinus);

    /// Starts a sweep between -strokeMinus and +strokePlus. `lastKnownPosition` stands for the
    /// position until the first answer arrives. A refused start ends at once (outcome
    /// Refused, demand 0). False when it did not start.
    bool start(float strokePlus, float strokeMinus, float lastKnownPosition);
    /// Stops a running sweep: demand 0, outcome Stopped with `reason`. Nothing when idle.
    void stop(const QString& reason);
    /// The position of a measurement answer from the sweep's controller, mm.
    void positionArrived(float positionMm);

    bool isRunning() const { return m_state != State::Idle; }
    State state() const { return m_state; }
    /// The demand last sent, mm.
    float demand() const { return m_demand; }
    /// Index of the last step recorded in the current pass.
    int stepCount() const { return m_stepCount; }
    int progressMaximum() const { return m_progressMaximum; }
    /// Steps that kept the last known position because no answer came.
    int missedAnswers() const { return m_missedTotal; }
    const Line& line() const { return m_line; }

signals:
    void runningChanged(bool running);
    void finished(SensorLineSweep::Outcome outcome, const QString& message);

private:
    void send(float demand);
    void waitThenPoll(int delayMs);
    void poll();
    void answerTimedOut(quint64 token);
    void record(float position);
    void finish(Outcome outcome, const QString& message);

    Hooks m_hooks;
    State m_state = State::Idle;
    float m_strokePlus = 0;
    float m_strokeMinus = 0;
    float m_demand = 0;
    float m_lastPosition = 0;
    int m_stepCount = 0;
    int m_progress = 0;
    int m_progressMaximum = 0;
    int m_missedInARow = 0;
    int m_missedTotal = 0;
    bool m_waitingForAnswer = false;
    /// Changes whenever a scheduled step or wait becomes void (answered, finished).
    quint64 m_token = 0;
    Line m_line;
};

/// The figures of a recorded line, mm.
struct SensorLineFigures {
    bool valid = false;
    /// Largest |up - down| of the measured positions at equal demand (demands compared in
    /// hundredths of a millimetre).
    double hysteresis = 0;
    /// Largest |measured - commanded| over both passes.
    double deviation = 0;
};

/// Figures of a line; points that are not finite are left out. Not valid when no point of
/// either pass is usable.
SensorLineFigures sensorLineFigures(const SensorLineSweep::Line& line);
