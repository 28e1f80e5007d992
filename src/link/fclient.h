#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

#include <cstddef>

class QUdpSocket;
class cGlobalData;
struct ZozideSettings;
struct CorrectionLine;
struct TimerConfigAllValue;

/// The tool's end of the UDP protocol with one controller: frames and sends the numbered
/// commands, receives every datagram addressed to its socket and hands those that come from
/// its own controller to the reply dispatcher.
///
/// There is no acknowledgement, retry or time-out here: a lost command or answer is simply
/// absent, and the periodic timers re-send what is polled.
class FClient : public QObject {
    Q_OBJECT
public:
    /// Datagrams read by one run of readDatagramFromSocket().
    static constexpr int kMaxDatagramsPerRun = 64;
    /// The largest UDP payload over IPv4 fits; a longer datagram cannot arrive.
    static constexpr int kMaxDatagramSize = 65536;

    /// Binds the socket to the first port above `port` that no other socket holds (see the
    /// source for why ports are never shared). `data` may be null: the client then works on
    /// the wire but has no shared data to update.
    FClient(quint16 index, const QHostAddress& address, quint16 port, cGlobalData* data);

    quint16 index() const { return m_index; }
    QHostAddress controllerAddress() const { return m_address; }
    quint16 remotePort() const { return m_remotePort; }
    /// The port the socket is bound to, or 0 when no port could be bound.
    quint16 localPort() const { return m_localPort; }
    bool isBound() const;
    QUdpSocket* socket() const { return m_socket; }
    cGlobalData* globalData() const { return m_data; }
    int displayToggle() const { return m_displayToggle; }
    int rangeCounter() const { return m_rangeCounter; }

    /// The reply dispatcher (dispatcher.cpp): handles one datagram that came from this client's
    /// controller. `data` holds `length` bytes. A datagram shorter than a packet header is
    /// ignored; a nonzero status is reported as a controller error; otherwise the handler of
    /// the answer code runs, unless flags is 1 or the datagram is shorter than its record.
    /// Never sends anything.
    void dispatch(const quint8* data, qint64 length);

    // Record builders and appliers (builders.cpp). They run on any client; what they send goes
    // to the selected controller's client, and nothing is sent when there is none.

    /// Fills the run-long ZozideSettings send image from LocalSettings and the pages. With `out`
    /// the 320-byte image is copied there and nothing is sent; otherwise it is sent with
    /// CMD_SET_ZOZIDE_SETTINGS when `store` is set, CMD_TEMP_UPD_ZOZIDE_SETTINGS otherwise.
    void buildSettings(bool store, QByteArray* out = nullptr);
    /// The 500-byte CorrectionLine from the correction-line page: copied to `out`, or sent with
    /// CMD_SET_CORRECTION_LINE.
    void buildCorrectionLine(QByteArray* out = nullptr);
    /// The 736-byte TimerConfigAllValue from the timer table: copied to `out`, or sent with
    /// CMD_SET_TIMERS_CONFIG.
    void buildTimers(QByteArray* out = nullptr);
    /// Writes the record into LocalSettings and the pages; sends nothing, saves nothing.
    void applySettings(const ZozideSettings& record);
    /// Sets the correction-line page from the record; sends nothing.
    void applyCorrectionLine(const CorrectionLine& record);
    /// Sets the timer table from the record and enables the timer buttons; sends nothing.
    void applyTimers(const TimerConfigAllValue& record);

signals:
    /// Forwarded from the socket's readyRead() and from nothing else; runs
    /// readDatagramFromSocket().
    void socketReadyRead();
    /// The last block of a recorded response has been stored.
    void ready_graphic();
    /// A datagram of at least a header's length from this client's controller reached
    /// dispatch(), with its bytes.
    void datagramReceived(QByteArray datagram);

public slots:
    /// Reads the pending datagrams, at most kMaxDatagramsPerRun of them (the rest come with the
    /// next readyRead(), so a flood cannot starve the timers); those whose sender is the
    /// controller's IPv4 address (any port) are dispatched in arrival order, all others are
    /// dropped. Always reads at least once, which re-arms the socket's readyRead().
    void readDatagramFromSocket();

    // Send slots, one per command. `aData` points to the caller's buffer of at least the
    // command's length with the payload already filled; the header is written here into its
    // first 8 bytes, then exactly the command's length is sent to the controller. A null
    // buffer sends nothing.
    void send_CMD_MODEPINS(quint8* aData);
    void send_CMD_DAC(quint8* aData);
    void send_CMD_ADC(quint8* aData);
    void send_CMD_STOP_DRIVE(quint8* aData);
    void send_CMD_PWM_DRIVER_CONTROL(quint8* aData);
    void send_CMD_PWM_DAC_CONTROL(quint8* aData);
    void send_CMD_PWM_ADC_EMULATE(quint8* aData);
    void send_CMD_RESET_DIVIDER(quint8* aData);
    void send_CMD_PWM_DAC_TEST(quint8* aData);
    void send_CMD_PID_START_TEST(quint8* aData);
    void send_CMD_PWM_CONTROL(quint8* aData);
    void send_CMD_SET_ZOZIDE_SETTINGS(quint8* aData);
    void send_CMD_GET_ZOZIDE_SETTINGS(quint8* aData);
    void send_CMD_TEMP_UPD_ZOZIDE_SETTINGS(quint8* aData);
    void send_CMD_TEST_DYNAMIC(quint8* aData);
    void send_CMD_RESISTOR(quint8* aData);
    void send_CMD_SET_CORRECTION_LINE(quint8* aData);
    void send_CMD_GET_CORRECTION_LINE(quint8* aData);
    void send_CMD_SET_TIMERS_CONFIG(quint8* aData);
    void send_CMD_GET_TIMERS_CONFIG(quint8* aData);
    void send_CMD_GET_DEVICE_PARAMETRS(quint8* aData);
    void send_CMD_IP_ADDRESS(quint8* aData);
    void send_CMD_CNTRL_TASK(quint8* aData);
    void send_CMD_CNTRL_DOS(quint8* aData);

private:
    void bindFirstFreePort();
    /// Writes the header for `code` and sends the command's fixed length.
    void sendCommand(quint16 code, quint8* aData);

    // Answer handlers of the reply dispatcher (dispatcher.cpp). Each gets the whole datagram
    // and refuses one shorter than its record before reading any field.
    bool isSelected() const;
    void reportControllerError(quint16 code, quint16 status);
    void handleAdc(const quint8* data, std::size_t length);
    void handlePwmControl(const quint8* data, std::size_t length);
    void handleSettings(const quint8* data, std::size_t length);
    void handleCorrectionLine(const quint8* data, std::size_t length);
    void handleTimers(const quint8* data, std::size_t length);
    void handleDeviceParameters(const quint8* data, std::size_t length);
    void handleNetworkSettings(const quint8* data, std::size_t length);
    void handleControlTask(const quint8* data, std::size_t length);
    void updateTaskRanges(float strokeNegative, float strokePositive);

    quint16 m_index;
    QHostAddress m_address;
    quint16 m_remotePort;
    quint16 m_localPort = 0;
    QUdpSocket* m_socket;
    QByteArray m_receiveBuffer;
    cGlobalData* m_data;
    int m_displayToggle = 0;
    int m_rangeCounter = 0;
};
