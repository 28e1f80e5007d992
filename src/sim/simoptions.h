#pragma once

// Options of the simulator, shared by the library (tests build them directly) and the
// zozide-sim command line.

#include "sim/sensormodel.h"

#include <QHostAddress>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace sim {

struct SimOptions {
    static constexpr int kMaxControllers = 10;

    int count = 1;                               ///< controllers, 1..10
    QHostAddress firstAddress{"127.0.0.2"};      ///< controller i answers on this address + i
    quint16 port = 5000;                         ///< every controller's UDP port
    QString networkIniPath;                      ///< write a "network.ini" listing them here
    quint64 seed = 1;                            ///< noise and loss are repeatable per seed
    double loss = 0;                             ///< probability that a datagram is lost, 0..1
    int delayMs = 0;                             ///< every answer leaves this much later
    QMap<quint16, quint16> errors;               ///< command code -> status of its answers
    QSet<int> silent;                            ///< controller indexes (0-based) that never answer
    QString statePath;                           ///< stored records survive restarts here
    QString logPath;                             ///< one line per received datagram
    double strobeOptimum = 1080;                 ///< strobe delay at which the sensor reads best
    SensorFault sensorFault = SensorFault::None; ///< fault of the first feedback sensor
    double inputSignal = 0;                      ///< external input signal, -1..1 of the range
    int sampleRate = 20000;                      ///< response record sample rate, Hz (400..20000)
    bool manualClock = false; ///< time moves only through Simulator::advance (tests)

    /// Address of controller `index`: the first address plus `index` (IPv4).
    QHostAddress addressOf(int index) const;
};

enum class ParseResult { Ok, Help, Version, Error };

/// Parses the zozide-sim command line (`arguments` includes the program name). On Help and
/// Version `message` holds the text to print; on Error it holds the reason.
ParseResult parseSimArguments(const QStringList& arguments, SimOptions* options, QString* message);

/// "CODE:STATUS" with CODE a command name ("CMD_ADC"), a hexadecimal ("0x03") or decimal number
/// and STATUS 1..65535.
bool parseErrorOption(const QString& text, quint16* code, quint16* status);

} // namespace sim
