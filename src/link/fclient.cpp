#include "link/fclient.h"

#include "link/boundedread.h"

#include "link/records.h"

#include <QUdpSocket>

FClient::FClient(quint16 index, const QHostAddress& address, quint16 port, cGlobalData* data)
    : m_index(index)
    , m_address(address)
    , m_remotePort(port)
    , m_socket(new QUdpSocket(this))
    , m_data(data)
{
    bindFirstFreePort();
    connect(m_socket, &QUdpSocket::readyRead, this, &FClient::socketReadyRead);
    connect(this, &FClient::socketReadyRead, this, &FClient::readDatagramFromSocket);
}

// Every client takes its own port, the first one above the controller's port that nothing
// else holds. The port is bound without address sharing: with sharing, Linux lets several
// sockets bind one UDP port, so clients of controllers that listen on the same port would all
// land on the same local port and steal each other's answers. A port held by any other socket
// (another client or another program) therefore counts as taken and the next one is tried.
//
// The search runs from the controller's port + 1 up to 65535. A controller on port 65535
// leaves no port above it: the socket then stays unbound rather than binding port 0, which
// would mean a port chosen at random by the system.
void FClient::bindFirstFreePort()
{
    m_localPort = 0;
    if (m_remotePort == 65535) {
        return;
    }
    for (quint32 candidate = quint32(m_remotePort) + 1; candidate <= 65535; ++candidate) {
        if (m_socket->bind(QHostAddress::AnyIPv4, quint16(candidate),
                           QAbstractSocket::DontShareAddress)) {
            m_localPort = quint16(candidate);
            return;
        }
    }
}

bool FClient::isBound() const
{
    return m_socket->state() == QAbstractSocket::BoundState && m_localPort != 0;
}

void FClient::sendCommand(quint16 code, quint8* aData)
{
    const std::size_t length = commandLength(code);
    if (aData == nullptr || length == 0) {
        return;
    }
    writeCommandHeader(aData, length, code, quint16(length));
    // The result is not looked at: a lost command is simply absent.
    m_socket->writeDatagram(reinterpret_cast<const char*>(aData), qint64(length), m_address,
                            m_remotePort);
}

// Runs only from readyRead(); see readDatagramsBounded for why it must never be re-run or
// leave a run without reading.
void FClient::readDatagramFromSocket()
{
    bool controllerIsIPv4 = false;
    const quint32 controller = m_address.toIPv4Address(&controllerIsIPv4);
    readDatagramsBounded(m_socket, &m_receiveBuffer, kMaxDatagramSize, kMaxDatagramsPerRun,
                         [this, controller, controllerIsIPv4](const char* bytes, qint64 length,
                                                              const QHostAddress& sender, quint16) {
                             bool senderIsIPv4 = false;
                             const quint32 from = sender.toIPv4Address(&senderIsIPv4);
                             // The sender's port is not checked: a controller may answer from any
                             // of its ports.
                             if (controllerIsIPv4 && senderIsIPv4 && from == controller) {
                                 dispatch(reinterpret_cast<const quint8*>(bytes), length);
                             }
                         });
}

void FClient::send_CMD_MODEPINS(quint8* aData)
{
    sendCommand(CMD_MODEPINS, aData);
}

void FClient::send_CMD_DAC(quint8* aData)
{
    sendCommand(CMD_DAC, aData);
}

void FClient::send_CMD_ADC(quint8* aData)
{
    sendCommand(CMD_ADC, aData);
}

void FClient::send_CMD_STOP_DRIVE(quint8* aData)
{
    sendCommand(CMD_STOP_DRIVE, aData);
}

void FClient::send_CMD_PWM_DRIVER_CONTROL(quint8* aData)
{
    sendCommand(CMD_PWM_DRIVER_CONTROL, aData);
}

void FClient::send_CMD_PWM_DAC_CONTROL(quint8* aData)
{
    sendCommand(CMD_PWM_DAC_CONTROL, aData);
}

void FClient::send_CMD_PWM_ADC_EMULATE(quint8* aData)
{
    sendCommand(CMD_PWM_ADC_EMULATE, aData);
}

void FClient::send_CMD_RESET_DIVIDER(quint8* aData)
{
    sendCommand(CMD_RESET_DIVIDER, aData);
}

void FClient::send_CMD_PWM_DAC_TEST(quint8* aData)
{
    sendCommand(CMD_PWM_DAC_TEST, aData);
}

void FClient::send_CMD_PID_START_TEST(quint8* aData)
{
    sendCommand(CMD_PID_START_TEST, aData);
}

void FClient::send_CMD_PWM_CONTROL(quint8* aData)
{
    sendCommand(CMD_PWM_CONTROL, aData);
}

void FClient::send_CMD_SET_ZOZIDE_SETTINGS(quint8* aData)
{
    sendCommand(CMD_SET_ZOZIDE_SETTINGS, aData);
}

void FClient::send_CMD_GET_ZOZIDE_SETTINGS(quint8* aData)
{
    sendCommand(CMD_GET_ZOZIDE_SETTINGS, aData);
}

void FClient::send_CMD_TEMP_UPD_ZOZIDE_SETTINGS(quint8* aData)
{
    sendCommand(CMD_TEMP_UPD_ZOZIDE_SETTINGS, aData);
}

void FClient::send_CMD_TEST_DYNAMIC(quint8* aData)
{
    sendCommand(CMD_TEST_DYNAMIC, aData);
}

void FClient::send_CMD_RESISTOR(quint8* aData)
{
    sendCommand(CMD_RESISTOR, aData);
}

void FClient::send_CMD_SET_CORRECTION_LINE(quint8* aData)
{
    sendCommand(CMD_SET_CORRECTION_LINE, aData);
}

void FClient::send_CMD_GET_CORRECTION_LINE(quint8* aData)
{
    sendCommand(CMD_GET_CORRECTION_LINE, aData);
}

void FClient::send_CMD_SET_TIMERS_CONFIG(quint8* aData)
{
    sendCommand(CMD_SET_TIMERS_CONFIG, aData);
}

void FClient::send_CMD_GET_TIMERS_CONFIG(quint8* aData)
{
    sendCommand(CMD_GET_TIMERS_CONFIG, aData);
}

void FClient::send_CMD_GET_DEVICE_PARAMETRS(quint8* aData)
{
    sendCommand(CMD_GET_DEVICE_PARAMETRS, aData);
}

void FClient::send_CMD_IP_ADDRESS(quint8* aData)
{
    sendCommand(CMD_IP_ADDRESS, aData);
}

void FClient::send_CMD_CNTRL_TASK(quint8* aData)
{
    sendCommand(CMD_CNTRL_TASK, aData);
}

void FClient::send_CMD_CNTRL_DOS(quint8* aData)
{
    sendCommand(CMD_CNTRL_DOS, aData);
}
