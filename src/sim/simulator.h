#pragma once

// The simulated network: N controllers on consecutive addresses, their shared clock, the state
// file that is their memory across restarts and the datagram log.

#include "sim/simcontroller.h"
#include "sim/simoptions.h"
#include "sim/simstate.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QStringList>

#include <vector>

namespace sim {

class Simulator : public QObject {
    Q_OBJECT

public:
    explicit Simulator(const SimOptions& options, QObject* parent = nullptr);
    ~Simulator() override;

    const SimOptions& options() const { return m_options; }
    int count() const { return int(m_controllers.size()); }
    SimController* controller(int index) const;

    /// Loads the state file, opens the log and binds every controller. False with the reason
    /// when a controller cannot listen or the log cannot be opened; warnings (a state file that
    /// was unusable) are kept in `warnings()` and do not stop the start.
    bool start(QString* error);
    QStringList warnings() const { return m_warnings; }

    /// Milliseconds of simulated time since the simulator was made.
    double nowMs() const;
    /// With a manual clock, moves time on by `ms` and brings every controller up to it.
    void advance(double ms);

signals:
    /// A line was written to the log (also emitted without a log file, for tests).
    void logged(const QString& line);

private slots:
    void onDatagramHandled(int index, const QHostAddress& sender, quint16 senderPort, quint16 code,
                           int length, const QString& outcome);
    void onStoredRecordsChanged(int index);

private:
    /// Whether the log lines are read: the --log file is open or someone listens to logged().
    bool logIsRead() const;
    SimOptions m_options;
    std::vector<SimController*> m_controllers;
    StateFile m_state;
    QStringList m_warnings;
    QFile m_log;
    QElapsedTimer m_clock;
    double m_manualNowMs = 0;
};

} // namespace sim
