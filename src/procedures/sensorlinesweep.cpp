/*
 * Moves the spool through an up pass and a down pass, one 0.01 mm step at a time, recording
 * commanded and measured positions. start checks the strokes through refusal and passPoints, sends
 * the first demand and schedules waitThenPoll. poll asks for a position and arms an answer
 * timeout. positionArrived or answerTimedOut then calls record, which stores the point and either
 * sends the next demand or turns the pass, and finish ends every run. m_token ties each delayed
 * callback to the moment it was scheduled: any later bump makes it do nothing.
 */
#include "procedures/sensorlinesweep.h"

#include "procedures/delays.h"

#include <cmath>
#include <map>

SensorLineSweep::SensorLineSweep(Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
{
}

SensorLineSweep::~SensorLineSweep()
{
    // Goes to Idle directly rather than through finish, so no signal is emitted. The token bump
    // voids any pending wait or timeout.
    if (isRunning()) {
        // No signals from a dying object: only the spool must not stay where it is.
        m_state = State::Idle;
        ++m_token;
        send(0.0f);
    }
}

// Repeats the sweep's own float additions and record's "step again" tests, so the count matches
// what record will store. Counting stops at kMaxPassPoints + 1.
int SensorLineSweep::passPoints(float strokePlus, float strokeMinus)
{
    int up = 1;
    for (float d = -strokeMinus; d < strokePlus - kStepMm && up <= kMaxPassPoints; d += kStepMm) {
        ++up;
    }
    int down = 1;
    for (float d = strokePlus; d > kStepMm - strokeMinus && down <= kMaxPassPoints; d -= kStepMm) {
        ++down;
    }
    return std::max(up, down);
}

QString SensorLineSweep::refusal(float strokePlus, float strokeMinus)
{
    if (!std::isfinite(strokePlus) || !std::isfinite(strokeMinus)) {
        return tr("DOS line: the stroke is not a number");
    }
    // Checked after isfinite, so NaN never reaches these comparisons. Strokes adding up to less
    // than 0.01 mm leave nothing to sweep.
    if (strokePlus < 0 || strokeMinus < 0 || strokePlus + strokeMinus < kStepMm) {
        return tr("DOS line: no stroke to sweep (stroke + %1 mm, - %2 mm)")
            .arg(double(strokePlus))
            .arg(double(strokeMinus));
    }
    if (passPoints(strokePlus, strokeMinus) > kMaxPassPoints) {
        // (2001 - 1) / 100 gives 20, the mm in the message.
        return tr("DOS line: the stroke is longer than %1 mm").arg((kMaxPassPoints - 1) / 100);
    }
    return QString();
}

bool SensorLineSweep::start(float strokePlus, float strokeMinus, float lastKnownPosition)
{
    if (isRunning()) {
        return false;
    }
    // Reset before the refusal check, so a refused start also leaves line() empty.
    m_line = Line();
    m_stepCount = 0;
    m_progress = 0;
    m_missedInARow = 0;
    m_missedTotal = 0;
    const QString refused = refusal(strokePlus, strokeMinus);
    if (!refused.isEmpty()) {
        // The state never left Idle, so a refusal emits finished without runningChanged.
        m_progressMaximum = 0;
        send(0.0f);
        if (m_hooks.progress) {
            m_hooks.progress(0, 0);
        }
        emit finished(Outcome::Refused, refused);
        return false;
    }

    m_strokePlus = strokePlus;
    m_strokeMinus = strokeMinus;
    m_lastPosition = lastKnownPosition;
    const auto points = std::size_t(passPoints(strokePlus, strokeMinus));
    m_line.upDemand.reserve(points);
    m_line.upPosition.reserve(points);
    m_line.downDemand.reserve(points);
    m_line.downPosition.reserve(points);
    // Both passes in hundredths: strokes of 5 and 5 mm give a maximum of about 2000.
    m_progressMaximum = int((double(strokePlus) + double(strokeMinus)) * 2 / 0.01);
    if (m_hooks.progress) {
        m_hooks.progress(0, m_progressMaximum);
    }

    // Set before sending, so a failed send goes through finish, whose runningChanged(false) pairs
    // with this runningChanged(true).
    m_state = State::Upward;
    emit runningChanged(true);
    m_demand = -strokeMinus;
    if (!m_hooks.sendDemand || !m_hooks.sendDemand(m_demand)) {
        finish(Outcome::NoAnswer, tr("DOS line: no controller to sweep"));
        return false;
    }
    waitThenPoll(kPassStartDelayMs);
    return true;
}

void SensorLineSweep::stop(const QString& reason)
{
    if (isRunning()) {
        finish(Outcome::Stopped, reason);
    }
}

void SensorLineSweep::send(float demand)
{
    m_demand = demand;
    if (m_hooks.sendDemand) {
        m_hooks.sendDemand(demand);
    }
}

void SensorLineSweep::waitThenPoll(int delayMs)
{
    // poll, an answer or finish bumps the token, so only the latest scheduled wait can poll.
    const quint64 token = ++m_token;
    delays::singleShot(delayMs, this, [this, token] {
        if (token == m_token && isRunning()) {
            poll();
        }
    });
}

void SensorLineSweep::poll()
{
    // The new token voids the wait that led here and binds the timeout to this request; an answer
    // bumps it again so the timeout returns early.
    const quint64 token = ++m_token;
    m_waitingForAnswer = true;
    delays::singleShot(kAnswerWaitMs, this, [this, token] { answerTimedOut(token); });
    if (m_hooks.requestPosition) {
        m_hooks.requestPosition();
    }
}

void SensorLineSweep::positionArrived(float positionMm)
{
    if (!isRunning()) {
        return;
    }
    // Updated even with no request pending, so a late answer still becomes the fallback for a
    // later missed step. Only the first answer after a poll is recorded.
    m_lastPosition = positionMm;
    if (!m_waitingForAnswer) {
        return;
    }
    m_waitingForAnswer = false;
    ++m_token;
    m_missedInARow = 0;
    record(positionMm);
}

void SensorLineSweep::answerTimedOut(quint64 token)
{
    // A stale token, a finished run or an answered request makes this a no-op.
    if (token != m_token || !isRunning() || !m_waitingForAnswer) {
        return;
    }
    m_waitingForAnswer = false;
    ++m_missedTotal;
    if (++m_missedInARow >= kMaxMissedInARow) {
        finish(Outcome::NoAnswer,
               tr("DOS line: no answer from the controller, the sweep is stopped"));
        return;
    }
    // A single miss still advances the sweep with the last known position; the fifth miss in a row
    // ends it before recording.
    record(m_lastPosition);
}

void SensorLineSweep::record(float position)
{
    const auto bound = std::size_t(kMaxPassPoints);
    // The up pass stops at strokePlus - 0.01 or a full array, and the down pass then starts
    // exactly at strokePlus after the longer pass-start delay. The down pass stops at -strokeMinus
    // + 0.01 or a full array, which completes the run.
    if (m_state == State::Upward) {
        if (m_line.upDemand.size() < bound) {
            m_line.upDemand.push_back(m_demand);
            m_line.upPosition.push_back(position);
        }
        if (m_demand < m_strokePlus - kStepMm && m_line.upDemand.size() < bound) {
            ++m_progress;
            ++m_stepCount;
            send(m_demand + kStepMm);
            if (m_hooks.progress) {
                m_hooks.progress(m_progress, m_progressMaximum);
            }
            waitThenPoll(kStepDelayMs);
        } else {
            m_stepCount = 0;
            m_state = State::Downward;
            send(m_strokePlus);
            waitThenPoll(kPassStartDelayMs);
        }
        return;
    }
    if (m_state == State::Downward) {
        if (m_line.downDemand.size() < bound) {
            m_line.downDemand.push_back(m_demand);
            m_line.downPosition.push_back(position);
        }
        if (m_demand > kStepMm - m_strokeMinus && m_line.downDemand.size() < bound) {
            ++m_progress;
            ++m_stepCount;
            send(m_demand - kStepMm);
            if (m_hooks.progress) {
                m_hooks.progress(m_progress, m_progressMaximum);
            }
            waitThenPoll(kStepDelayMs);
        } else {
            finish(Outcome::Completed, QString());
        }
    }
}

void SensorLineSweep::finish(Outcome outcome, const QString& message)
{
    // Idle comes first, so handlers of the signals below see isRunning() false. Progress is
    // reported as 0 of the run's maximum.
    m_state = State::Idle;
    m_waitingForAnswer = false;
    ++m_token;
    m_progress = 0;
    send(0.0f);
    if (m_hooks.progress) {
        m_hooks.progress(0, m_progressMaximum);
    }
    emit runningChanged(false);
    emit finished(outcome, message);
}

// Demands are keyed in hundredths rounded to the nearest integer, e.g. 1.23 mm becomes 123, so
// float drift between passes does not break the match. A repeated up key keeps the later point;
// down points without an up point at their key count only for deviation.
SensorLineFigures sensorLineFigures(const SensorLineSweep::Line& line)
{
    SensorLineFigures figures;
    std::map<long, float> upAt;
    auto pass = [&figures](const std::vector<float>& demand, const std::vector<float>& position,
                           const std::function<void(long, float)>& each) {
        // Vectors of unequal length are read up to the shorter one.
        const std::size_t n = std::min(demand.size(), position.size());
        for (std::size_t i = 0; i < n; ++i) {
            if (!std::isfinite(demand[i]) || !std::isfinite(position[i])) {
                continue;
            }
            figures.valid = true;
            figures.deviation =
                std::max(figures.deviation, std::abs(double(position[i]) - double(demand[i])));
            each(std::lround(double(demand[i]) * 100.0), position[i]);
        }
    };
    pass(line.upDemand, line.upPosition, [&upAt](long key, float p) { upAt[key] = p; });
    pass(line.downDemand, line.downPosition, [&upAt, &figures](long key, float p) {
        const auto found = upAt.find(key);
        if (found != upAt.end()) {
            figures.hysteresis =
                std::max(figures.hysteresis, std::abs(double(found->second) - double(p)));
        }
    });
    return figures;
}
