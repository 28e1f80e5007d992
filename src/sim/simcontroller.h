#pragma once

// One simulated Zozide controller: its memory (stored records), its working values, the valve
// it drives (spool, feedback sensors, input stage, current output) and its UDP endpoint.
//
// The protocol logic is `handleDatagram`, a plain function of the controller's state that the
// tests call directly; the socket part only adds loss, silence, delay and the log around it.
// Time moves through `advance` (tests) or a clock that `syncToClock` reads before every
// datagram (the program), so the same requests at the same times give the same answers.

#include "link/records.h"
#include "sim/sensormodel.h"
#include "sim/simoptions.h"
#include "sim/simstate.h"
#include "sim/spoolmodel.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QRandomGenerator>

#include <array>
#include <functional>
#include <vector>

class QUdpSocket;

namespace sim {

/// Status of the 8-byte error answer to a command code the controller does not know.
inline constexpr quint16 kStatusUnknownCommand = 1;
/// Status of the 8-byte error answer to a known command with the wrong datagram length.
inline constexpr quint16 kStatusBadLength = 2;
/// Block index of `CMD_ADC` answers that carry no response block.
inline constexpr quint16 kNoResponseBlock = 0xFFFF;
/// Samples per channel of a recorded response (25 blocks of 128).
inline constexpr int kResponseSamples = 3200;
/// Software version reported in `DeviceParameters`.
inline constexpr quint16 kSoftwareVersion = 214;

/// What the controller did with one datagram.
struct Handling {
    QByteArray answer;  ///< empty: nothing to send
    QString outcome;    ///< a few words for the log
    bool acted = false; ///< the command was carried out (served or applied)
};

class SimController : public QObject {
    Q_OBJECT

public:
    /// Milliseconds on a monotonic clock.
    using Clock = std::function<double()>;

    SimController(int index, const SimOptions& options, QObject* parent = nullptr);
    ~SimController() override;

    int index() const { return m_index; }
    QString serialNumber() const;

    // --- endpoint -------------------------------------------------------------------------
    /// Binds the controller's socket to its address and the options' port.
    bool bind(QString* error);
    QHostAddress address() const;
    quint16 port() const;
    /// Datagrams from these endpoints (the simulator's own sockets) are dropped unanswered,
    /// so two simulated controllers can never keep answering each other.
    void setIgnoredSenders(const QList<QPair<QHostAddress, quint16>>& senders);

    // --- protocol -------------------------------------------------------------------------
    /// Checks, carries out and answers one datagram (no loss, silence or delay here).
    Handling handleDatagram(const QByteArray& datagram);

    // --- time -----------------------------------------------------------------------------
    /// Without a clock, time moves only through `advance`.
    void setClock(Clock clock);
    /// Asked once per received datagram whether anyone reads the outcome text of
    /// datagramHandled() (a log); when it says no, the text carries only the few words of the
    /// handling and nothing is formatted for it. Without one, the text is always complete.
    void setOutcomeTextWanted(std::function<bool()> wanted);
    /// Advances the valve to the clock's present time (at most 5 s per call).
    void syncToClock();
    /// Advances the valve by `ms` milliseconds of simulated time (at most 5 s per call).
    void advance(double ms);

    // --- memory ---------------------------------------------------------------------------
    StoredRecords storedRecords() const;
    /// Replaces the stored records that have their exact size (others stay as they are) and
    /// makes them the working ones, as at power-up.
    void restoreStoredRecords(const StoredRecords& records);
    /// Factory records of controller `index` under `options`.
    static ZozideSettings factorySettings(const SimOptions& options);
    static CorrectionLine factoryCorrectionLine();
    static TimerConfigAllValue factoryTimers(const SimOptions& options);

    // --- inspection (tests, log) ----------------------------------------------------------
    const ZozideSettings& workingSettings() const { return m_working; }
    const TimerConfigAllValue& workingTimers() const { return m_workingTimers; }
    FrontEnd frontEnd() const;
    double truePosition() const { return m_spool.position(); }
    /// The position demand the regulator follows now, mm (clamped to the calibrated stroke).
    double demand() const;
    /// Noise-free measured position of feedback channel 0..2, mm.
    double measuredPosition(int channel) const;
    /// Noise-free ADC code of channel 0 (sensor 0), 1 (sensor 1) or 2 (input signal).
    double channelCode(int channel) const;
    /// Highest feedback row whose "OC" switch is on, or -1 (regulator off).
    int activeChannel() const;
    bool driveStopped() const { return m_driveStopped; }
    bool dividerReset() const { return m_dividerReset; }
    std::array<quint8, 8> modePins() const { return m_modePins; }
    /// Blocks of the last response record still to be delivered (0 when none).
    int pendingResponseBlocks() const;

signals:
    /// After every datagram that reached the controller (for the log).
    void datagramHandled(int index, const QHostAddress& sender, quint16 senderPort, quint16 code,
                         int length, const QString& outcome);
    /// A stored record changed (`CMD_SET_*`, an accepted `CMD_IP_ADDRESS`).
    void storedRecordsChanged(int index);

private slots:
    void readPendingDatagrams();

private:
    // Commands.
    QByteArray answerHeaderOnly(quint16 code, quint16 status) const;
    QByteArray storedAnswer(const QByteArray& stored, quint16 code) const;
    QByteArray adcAnswer();
    QByteArray controlTaskAnswer(quint16 code);
    QByteArray deviceParametersAnswer() const;
    QByteArray ipAddressAnswer(const IpAddressCommand& command);
    void applySettings(const QByteArray& datagram, bool store);
    void applyTimers(const QByteArray& datagram);
    void runDynamicTest(const TestDynamicCommand& command);
    void runStepTest();
    void recordResponse(const std::function<double(int)>& demandAt);

    // Model.
    FeedbackCalibration calibration(int row) const;
    double measuredFromTrue(int channel, double truePosition) const;
    double inputCode() const;
    double inputValue(double code) const;
    double inputTask() const;
    double clampToStroke(double demand) const;
    double rawDemand() const;
    double regulatorTarget(double demand) const;
    SpoolDynamics dynamics() const;
    double pwmOutput() const;
    double noise(double sigma);

    const int m_index;
    const SimOptions m_options;
    const SensorModel m_sensors;

    // Memory and working records.
    QByteArray m_storedSettings;
    QByteArray m_storedCorrectionLine;
    QByteArray m_storedTimers;
    QByteArray m_storedNetwork;
    ZozideSettings m_working;
    TimerConfigAllValue m_workingTimers;

    // Levels set by the small commands (and by every settings record made working).
    FrontEnd m_frontEnd;
    double m_driveLevel = 0;
    double m_inputOffsetDac = 0;
    int m_dacCode = 0;
    bool m_driveStopped = false;
    bool m_dividerReset = false;
    std::array<quint8, 8> m_modePins{};
    double m_networkDemand = 0;

    // Valve.
    SpoolModel m_spool;
    double m_pendingSeconds = 0;

    /// The regulator's working point as last found: it depends only on these inputs, and the
    /// search for it costs some forty sensor evaluations, so every advance between two polls
    /// would repeat it for the same inputs.
    struct LoopSolution {
        bool valid = false;
        int active = -1;
        FrontEnd frontEnd;
        FeedbackCalibration calibration;
        double inputCode = 0;
        double atLow = 0;  ///< measured position at the lower stop
        double atHigh = 0; ///< measured position at the upper stop
        bool hasTarget = false;
        double demanded = 0;
        double target = 0; ///< true position where the measured one equals `demanded`
    };
    mutable LoopSolution m_loop;

    // Recorded response.
    std::vector<float> m_responsePosition;
    std::vector<float> m_responseDemand;
    int m_nextBlock = AdcValue::kLastBlock + 1;

    // Time and randomness.
    Clock m_clock;
    std::function<bool()> m_outcomeTextWanted;
    double m_lastSyncMs = -1;
    QRandomGenerator m_noiseRandom;
    QRandomGenerator m_lossRandom;

    // Endpoint.
    static constexpr int kMaxDatagramsPerRun = 64;
    static constexpr int kMaxDatagramSize = 65536;
    QUdpSocket* m_socket = nullptr;
    QByteArray m_receiveBuffer;
    QList<QPair<QHostAddress, quint16>> m_ignoredSenders;
};

} // namespace sim
