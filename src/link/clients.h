#pragma once

class cGlobalData;

/// Creates one FClient per controller of the network list already loaded into `data` (at most
/// its controller count), in list order, and stores them in `data->clients`. An IP text that is
/// not an address gives a client with an invalid address (it matches no answer); a port text
/// that is not a number gives port 0. Returns the number created.
int createClients(cGlobalData* data);

/// Deletes the clients made by createClients and clears their references.
void destroyClients(cGlobalData* data);
