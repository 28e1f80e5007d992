#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

/// The automatic procedures: plain state machines that decide, from the last reading and their
/// counters, what to do next and after which delay. They act on the controller only through
/// ProcedureHost, which the procedures panel implements over the page widgets and a test fakes.
namespace procedures {

/// Sliders of the sensor front end on the "Modes" tab.
enum class Slider { DosOffset, Amplify1, Amplify2, PwmEmulate };
/// Row 1 of the sensor table: the zero code and the codes of the upper and lower points.
enum class TableCell { NolAdc, AdcPlus, AdcMinus };
/// The result tiles: the tiles of "DOS Offset", "DOS 0 Amplify", "DOS 1 Amplify".
enum class ResultTile { DosOffset, Amplify1, Amplify2 };
enum class TileLook { Neutral, Good, Bad };
enum class ProcedureButton { Calibrate, Strobe };
/// Idle is the button's look when no run shows a result (as built, or after a cancel).
enum class ButtonLook { Idle, Running, Done, Failed };

/// What a procedure needs from the window. Every operation does nothing when the widget it
/// needs is missing.
class ProcedureHost {
public:
    virtual ~ProcedureHost() = default;

    /// Live answers taken so far from the selected controller (a reading is fresh when this
    /// has moved since the procedure's last action).
    virtual quint64 liveAnswers() const = 0;
    /// Live polls sent so far. A poll still unanswered at an action may be answered after it
    /// with a reading from before it: such an answer is not fresh.
    virtual quint64 livePolls() const { return liveAnswers(); }
    /// The "DOS 0 ADC" reading, or nothing when the tile does not show a finite number.
    virtual std::optional<double> liveCode() const = 0;

    virtual int slider(Slider which) const = 0;
    /// Moves the slider (held at its range's end); its command is sent even when the slider
    /// already stands at `value`.
    virtual void setSlider(Slider which, int value) = 0;
    /// Switches off the three "OC" switches of the sensor table.
    virtual void feedbackSwitchesOff() = 0;

    virtual double tableCell(TableCell cell) const = 0;
    /// Sets the row 1 button through its set-value operation (refused outside its range).
    virtual void setTableCell(TableCell cell, double value) = 0;
    /// Copies the sensor table into LocalSettings and rewrites "settings.ini".
    virtual void storeSensorTable() = 0;
    /// "Save to Zozide": one settings datagram and one correction-line datagram.
    virtual void saveToController() = 0;
    /// The "Calibrate DOS2" switch.
    virtual bool calibrateSecondSensor() const = 0;

    /// The strobe delay: "Delay" of timer 1, channel 0 of the timer table, and its range.
    virtual int strobeDelay() const = 0;
    virtual int strobeDelayMinimum() const = 0;
    virtual int strobeDelayMaximum() const = 0;
    virtual void setStrobeDelay(int value) = 0;
    /// Sends the timer table (CMD_SET_TIMERS_CONFIG).
    virtual void sendTimers() = 0;
    /// Asks for the timers, then for the settings and the correction line.
    virtual void requestTimersAndSettings() = 0;

    virtual void setButtonLook(ProcedureButton button, ButtonLook look) = 0;
    virtual void setTileLook(ResultTile tile, TileLook look) = 0;
    /// StatusLog entry, kind "E", "W" or "I".
    virtual void log(const QString& message, const QString& kind) = 0;
    virtual void status(const QString& text) = 0;
    /// Another controller has been selected since the run started: the run is cancelled at
    /// its next step.
    virtual bool controllerChanged() const { return false; }
};

/// How a run ended.
/// Stopped: ended on purpose without a result (the "Calibrate DOS2" path).
enum class Outcome { NotStarted, Running, Succeeded, Failed, Cancelled, Stopped };

/// The common part of a procedure: the run state, the fresh-reading gate with its watchdog,
/// and the bookkeeping of delays. A subclass implements the steps.
///
/// Protocol: start() acts and returns the delay before the first step; each step() acts and
/// returns the delay before the next one, or kEnded. cancel() ends a run at once.
class Procedure {
    Q_DECLARE_TR_FUNCTIONS(Procedure)
public:
    static constexpr int kEnded = -1;
    /// A step whose reading is not fresh (or not a number) looks again after this delay.
    static constexpr int kRecheckMs = 250;
    /// Polls that must have gone unanswered before the watchdog calls the controller lost: a
    /// slow machine delays answers and re-checks alike, so time alone would misjudge it.
    static constexpr int kUnansweredPollsForLoss = 4;

    explicit Procedure(ProcedureHost& host);
    virtual ~Procedure();
    Procedure(const Procedure&) = delete;
    Procedure& operator=(const Procedure&) = delete;

    /// Starts a run; does nothing and returns kEnded while one is running.
    int start();
    /// Runs the pending step. A step that acted (did not wait for a reading) makes every
    /// earlier reading stale.
    int step();
    /// Ends a running run: restores what the procedure moved, logs `reason` ("W").
    void cancel(const QString& reason);

    bool running() const { return m_outcome == Outcome::Running; }
    Outcome outcome() const { return m_outcome; }
    /// Sum of the delays the run asked for so far, unscaled (the run time at real delays,
    /// apart from the time the steps themselves take).
    qint64 totalDelayMs() const { return m_totalDelayMs; }
    /// No fresh reading for this long ends the run as failed.
    int watchdogMs() const { return m_watchdogMs; }

protected:
    ProcedureHost& host() const { return m_host; }
    void setWatchdogMs(int ms) { m_watchdogMs = ms; }

    virtual int onStart() = 0;
    virtual int onStep() = 0;
    /// Puts back what the run moved (sliders, captured cells, ...). Called on a cancel and
    /// on a failure that leaves the table as it was.
    virtual void restore() = 0;
    /// Puts back only what the run captured but did not store (table cells).
    virtual void restoreCaptures() {}
    /// The procedure's name in the status line and the log.
    virtual QString title() const = 0;
    virtual ProcedureButton button() const = 0;

    /// The fresh reading, or nothing. With nothing, the caller returns waitForReading().
    std::optional<double> freshReading() const;
    /// Schedules a re-check, or ends the run as failed when the watchdog has run out.
    int waitForReading();
    void finish(Outcome outcome);
    /// Ends as failed: the button takes the failed look, `logText` goes to the log ("E") and
    /// `statusText` (or `logText`) to the status line. With `restoreMoves` everything the run
    /// moved is put back (restore()); otherwise only restoreCaptures() runs.
    int fail(const QString& logText, const QString& statusText = QString(),
             bool restoreMoves = true);

private:
    int account(int delay);
    /// Marks "now" as the procedure's last action: a later reading is fresh.
    void markAction();

    ProcedureHost& m_host;
    Outcome m_outcome = Outcome::NotStarted;
    quint64 m_answerMark = 0; ///< answers that do not count as fresh
    quint64 m_pollMark = 0;   ///< polls sent before the last action
    int m_waitedMs = 0;
    bool m_waiting = false;
    int m_watchdogMs = 3000;
    qint64 m_totalDelayMs = 0;
};

/// Drives a procedure with scaled single-shot timers (delays::singleShot). A cancel or a new
/// run drops the pending step. `onEnd` runs once when a run ends in any way.
class ProcedureRunner {
public:
    ProcedureRunner(QObject* context, Procedure& procedure, std::function<void()> onEnd = {});

    bool start();
    void cancel(const QString& reason);
    /// Runs the pending step now (the main window's step slots) instead of at its timer.
    void stepNow();
    bool running() const { return m_procedure.running(); }
    Procedure& procedure() const { return m_procedure; }

private:
    void schedule(int delay);
    void handle(int delay);

    QObject* m_context;
    Procedure& m_procedure;
    std::function<void()> m_onEnd;
    quint64 m_generation = 0;
};

} // namespace procedures
