#include "link/fclient.h"

#include <QUdpSocket>

FClient::FClient(quint16 index, const QHostAddress& address, quint16 port, cGlobalData* data)
    : m_index(index), m_address(address), m_remotePort(port), m_localPort(quint16(port + 1)),
      m_socket(new QUdpSocket(this)), m_data(data)
{
}
