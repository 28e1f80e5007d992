#pragma once

#include <QString>
#include <QStringList>

class cGlobalData;

/// One fixed-column line of "network.ini": IP (columns 0..14), MAC (16..32), port (34..37).
struct NetworkEntry {
    QString ip;
    QString mac;
    QString port;

    /// The port as the program uses it: base-10 number of the trimmed text, 0 when not a
    /// number, low 16 bits kept.
    quint16 portNumber() const;
};

/// Reads "network.ini" from the data folder into `data->networkList`; stores and returns the
/// number of controllers (lines read, at most 10). A missing file gives 0.
int loadNetworkList(cGlobalData* data);

/// Fields of line `index` of `list`; false (and nothing written) when the index is out of range.
bool parseNetworkEntry(int index, const QStringList& list, NetworkEntry* entry);
