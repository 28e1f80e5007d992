/*
 * Creates one FClient per listed controller, each taking its address and port from the network
 * list entry at its index; destroyClients deletes every stored client and sets each slot back to
 * null.
 */
#include "link/clients.h"

#include "app/globaldata.h"
#include "app/networklist.h"
#include "link/fclient.h"

#include <QHostAddress>

int createClients(cGlobalData* data)
{
    // Capping at kMaxControllers keeps the loop inside the clients array, whatever count the list
    // holds.
    const int count = qMin(data->controllerCount, int(cGlobalData::kMaxControllers));
    for (int i = 0; i < count; ++i) {
        NetworkEntry entry;
        parseNetworkEntry(i, data->networkList, &entry);
        data->clients[size_t(i)] =
            new FClient(quint16(i), QHostAddress(entry.ip.trimmed()), entry.portNumber(), data);
    }
    return count;
}

void destroyClients(cGlobalData* data)
{
    for (FClient*& client : data->clients) {
        delete client;
        client = nullptr;
    }
}
