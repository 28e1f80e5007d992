/*
 * Owns the simulated controllers and joins them to a shared clock, the state file and the datagram
 * log. The constructor makes one SimController per configured count, gives each a clock and a test
 * for whether outcome text is wanted, and connects their signals back here. start must then
 * restore stored records, open the log and bind every socket. Each handled datagram becomes one
 * log line, and each change of stored records rewrites the state file at once.
 */
#include "sim/simulator.h"

#include "storage/fileimage.h"

#include <QFileInfo>
#include <QMetaMethod>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace sim {

Simulator::Simulator(const SimOptions& options, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_state(options.statePath)
{
    // Clamped again because SimOptions may be built directly without parsing: a count of 0 becomes
    // 1 controller, 15 becomes 10.
    m_options.count = std::clamp(m_options.count, 1, SimOptions::kMaxControllers);
    // The clock starts here, so nowMs counts from construction, not from start().
    m_clock.start();
    for (int i = 0; i < m_options.count; ++i) {
        auto* controller = new SimController(i, m_options, this);
        controller->setClock([this] { return nowMs(); });
        controller->setOutcomeTextWanted([this] { return logIsRead(); });
        connect(controller, &SimController::datagramHandled, this, &Simulator::onDatagramHandled);
        connect(controller, &SimController::storedRecordsChanged, this,
                &Simulator::onStoredRecordsChanged);
        m_controllers.push_back(controller);
    }
}

Simulator::~Simulator() = default;

SimController* Simulator::controller(int index) const
{
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    return m_controllers[std::size_t(index)];
}

bool Simulator::start(QString* error)
{
    if (!m_options.statePath.isEmpty()) {
        // A run killed in the middle of a save may have left the save's temporary behind.
        const QFileInfo state(m_options.statePath);
        removeStaleSaveTemporaries(state.absolutePath(), {state.fileName()});
        // The result is not checked: an unusable file only adds warnings and leaves the entries
        // empty, so each controller restores empty records and keeps its factory ones.
        m_state.load(&m_warnings);
        for (SimController* controller : m_controllers) {
            controller->restoreStoredRecords(m_state.records(controller->index()));
        }
    }
    if (!m_options.logPath.isEmpty()) {
        m_log.setFileName(m_options.logPath);
        // Truncate makes each run start a fresh log.
        if (!m_log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            if (error != nullptr) {
                *error = QStringLiteral("cannot open log %1: %2")
                             .arg(m_options.logPath, m_log.errorString());
            }
            return false;
        }
    }
    // Binding stops at the first controller that fails, with the reason from bind; controllers
    // bound before it stay bound.
    QList<QPair<QHostAddress, quint16>> endpoints;
    for (SimController* controller : m_controllers) {
        if (!controller->bind(error)) {
            return false;
        }
        endpoints.append({controller->address(), controller->port()});
    }
    // Done only after every bind has succeeded, so that each controller receives the complete list
    // of the simulator's own endpoints.
    for (SimController* controller : m_controllers) {
        controller->setIgnoredSenders(endpoints);
    }
    return true;
}

double Simulator::nowMs() const
{
    if (m_options.manualClock) {
        return m_manualNowMs;
    }
    return double(m_clock.nsecsElapsed()) / 1e6;
}

void Simulator::advance(double ms)
{
    // Ignored on the real clock and for zero, negative or non-finite steps, so manual time only
    // moves forward.
    if (!m_options.manualClock || !std::isfinite(ms) || ms <= 0) {
        return;
    }
    m_manualNowMs += ms;
    for (SimController* controller : m_controllers) {
        controller->syncToClock();
    }
}

bool Simulator::logIsRead() const
{
    return m_log.isOpen() || isSignalConnected(QMetaMethod::fromSignal(&Simulator::logged));
}

void Simulator::onDatagramHandled(int index, const QHostAddress& sender, quint16 senderPort,
                                  quint16 code, int length, const QString& outcome)
{
    // The line is only built for someone who reads it: the --log file or a listener.
    if (!logIsRead()) {
        return;
    }
    const char* name = commandName(code);
    // The code is printed as four hex digits (code 3 gives 0x0003), and an unknown code's name as
    // "?".
    const QString line = QStringLiteral("%1 ms  ctl %2  from %3:%4  0x%5 %6  %7 bytes  %8")
                             .arg(nowMs(), 0, 'f', 1)
                             .arg(index)
                             .arg(QHostAddress(sender.toIPv4Address()).toString())
                             .arg(senderPort)
                             .arg(code, 4, 16, QLatin1Char('0'))
                             .arg(name != nullptr ? QLatin1String(name) : QLatin1String("?"))
                             .arg(length)
                             .arg(outcome);
    if (m_log.isOpen()) {
        m_log.write(line.toUtf8() + '\n');
        // Flushed after every line so the file is current while the simulator runs.
        m_log.flush();
    }
    emit logged(line);
}

void Simulator::onStoredRecordsChanged(int index)
{
    // Without a state path, changes are kept only in the controllers.
    if (m_options.statePath.isEmpty()) {
        return;
    }
    const SimController* changed = controller(index);
    if (changed == nullptr) {
        return;
    }
    // Only this controller's entry changes, but save rewrites the whole file. On failure the
    // message is kept as a warning and printed to stderr; the in-memory entry still holds the new
    // records for the next save.
    m_state.setRecords(index, changed->storedRecords());
    QString error;
    if (!m_state.save(&error)) {
        m_warnings << error;
        QTextStream(stderr) << "zozide-sim: " << error << '\n';
    }
}

} // namespace sim
