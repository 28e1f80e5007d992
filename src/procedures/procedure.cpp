/*
 * Procedure keeps the state of a run; ProcedureRunner feeds each returned delay to a single-shot
 * timer tagged with a generation number. Freshness compares the host's answer and poll counters
 * with marks taken at each action.
 */
#include "procedures/procedure.h"

#include "procedures/delays.h"

#include <utility>

namespace procedures {

Procedure::Procedure(ProcedureHost& host)
    : m_host(host)
{
}

Procedure::~Procedure() = default;

int Procedure::start()
{
    if (running()) {
        return kEnded;
    }
    // Running is set before onStart so that account() sees the run as live. The marks are taken
    // after onStart, so only answers that follow its action count as fresh.
    m_outcome = Outcome::Running;
    m_totalDelayMs = 0;
    m_waitedMs = 0;
    m_host.setButtonLook(button(), ButtonLook::Running);
    const int delay = onStart();
    markAction();
    return account(delay);
}

int Procedure::step()
{
    if (!running()) {
        return kEnded;
    }
    if (m_host.controllerChanged()) {
        cancel(tr("%1 cancelled: another controller was selected").arg(title()));
        return kEnded;
    }
    // waitForReading sets this flag. A step that only waited keeps the old marks, so m_waitedMs
    // keeps growing toward the watchdog instead of being reset.
    m_waiting = false;
    const int delay = onStep();
    if (!m_waiting) {
        markAction();
    }
    return account(delay);
}

void Procedure::cancel(const QString& reason)
{
    if (!running()) {
        return;
    }
    restore();
    finish(Outcome::Cancelled);
    m_host.setButtonLook(button(), ButtonLook::Idle);
    m_host.status(reason);
    m_host.log(reason, QStringLiteral("W"));
}

int Procedure::account(int delay)
{
    // If a subclass already ended the run (fail or finish), any delay it returns counts as kEnded.
    // A negative delay from a run still going counts as success.
    if (delay < 0 || !running()) {
        if (running()) {
            finish(Outcome::Succeeded);
        }
        return kEnded;
    }
    m_totalDelayMs += delay;
    return delay;
}

std::optional<double> Procedure::freshReading() const
{
    if (m_host.liveAnswers() <= m_answerMark) {
        return std::nullopt;
    }
    return m_host.liveCode();
}

int Procedure::waitForReading()
{
    m_waiting = true;
    m_waitedMs += kRecheckMs;
    const quint64 polls = m_host.livePolls();
    // With the 3000 ms watchdog, the 13th re-check passes it (3250 ms). The run fails there if 4
    // polls went unanswered since the action; otherwise it fails at the 49th re-check (12250 ms).
    const quint64 unanswered = polls > m_pollMark ? polls - m_pollMark : 0;
    // Lost when the watchdog time has passed and polls went unanswered; without any poll going
    // out (a stopped poll) the run still ends, after four times the watchdog.
    if (m_waitedMs > m_watchdogMs &&
        (unanswered >= quint64(kUnansweredPollsForLoss) || m_waitedMs > 4 * m_watchdogMs)) {
        return fail(tr("%1: no reading from the controller for %2 s, stopped")
                        .arg(title())
                        .arg(m_watchdogMs / 1000.0));
    }
    m_host.status(tr("%1: waiting for a reading").arg(title()));
    return kRecheckMs;
}

void Procedure::markAction()
{
    // The poll interval exceeds a round trip, so at most one poll is in flight; a lost poll
    // costs one skipped answer, never a stale reading.
    const quint64 answers = m_host.liveAnswers();
    const quint64 polls = m_host.livePolls();
    // Example: with 11 polls and 10 answers the mark is 11. The answer to the poll in flight is
    // then not fresh, and freshness needs the 12th answer.
    m_answerMark = answers + (polls > answers ? 1 : 0);
    m_pollMark = polls;
    m_waitedMs = 0;
}

void Procedure::finish(Outcome outcome)
{
    m_outcome = outcome;
}

int Procedure::fail(const QString& logText, const QString& statusText, bool restoreMoves)
{
    if (restoreMoves) {
        restore();
    } else {
        restoreCaptures();
    }
    finish(Outcome::Failed);
    m_host.setButtonLook(button(), ButtonLook::Failed);
    m_host.status(statusText.isEmpty() ? logText : statusText);
    m_host.log(logText, QStringLiteral("E"));
    return kEnded;
}

// --- runner --------------------------------------------------------------------------------------

ProcedureRunner::ProcedureRunner(QObject* context, Procedure& procedure,
                                 std::function<void()> onEnd)
    : m_context(context)
    , m_procedure(procedure)
    , m_onEnd(std::move(onEnd))
{
}

bool ProcedureRunner::start()
{
    if (m_procedure.running()) {
        return false;
    }
    handle(m_procedure.start());
    return true;
}

void ProcedureRunner::cancel(const QString& reason)
{
    if (!m_procedure.running()) {
        return;
    }
    // Raising the generation first makes a timer already queued for this run do nothing when it
    // fires.
    ++m_generation;
    m_procedure.cancel(reason);
    if (m_onEnd) {
        m_onEnd();
    }
}

void ProcedureRunner::stepNow()
{
    if (!m_procedure.running()) {
        return;
    }
    // This drops the queued step; handle() then schedules the next one under a new generation.
    ++m_generation;
    handle(m_procedure.step());
}

void ProcedureRunner::handle(int delay)
{
    if (delay >= 0) {
        schedule(delay);
        return;
    }
    ++m_generation;
    if (m_onEnd) {
        m_onEnd();
    }
}

void ProcedureRunner::schedule(int delay)
{
    const quint64 generation = ++m_generation;
    delays::singleShot(delay, m_context, [this, generation] {
        if (generation == m_generation) {
            handle(m_procedure.step());
        }
    });
}

} // namespace procedures
