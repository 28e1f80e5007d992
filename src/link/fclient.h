#pragma once

#include <QHostAddress>
#include <QObject>

class QUdpSocket;
class cGlobalData;

/// The tool's end of the UDP protocol with one controller.
class FClient : public QObject {
    Q_OBJECT
public:
    FClient(quint16 index, const QHostAddress& address, quint16 port, cGlobalData* data);

    quint16 index() const { return m_index; }
    quint16 localPort() const { return m_localPort; }

private:
    quint16 m_index;
    QHostAddress m_address;
    quint16 m_remotePort;
    quint16 m_localPort;
    QUdpSocket* m_socket;
    cGlobalData* m_data;
};
