#include "link/fclient.h"

#include "link/records.h"

// Entry of the reply dispatcher: every datagram from this client's controller arrives here.
// So far it only checks the length and publishes the datagram; the handlers per answer code
// come with the dispatcher itself.
void FClient::dispatch(const quint8* data, qint64 length)
{
    if (data == nullptr || length < qint64(kPacketHeaderSize)) {
        return;
    }
    emit datagramReceived(QByteArray(reinterpret_cast<const char*>(data), int(length)));
}
