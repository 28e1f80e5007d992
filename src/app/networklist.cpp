/*
 * Reads the controller list from "network.ini" and splits a line into its fixed-column IP, MAC and
 * port fields.
 */
#include "app/networklist.h"

#include "app/globaldata.h"

#include <QFile>
#include <QTextStream>

quint16 NetworkEntry::portNumber() const
{
    bool ok = false;
    const uint value = port.trimmed().toUInt(&ok, 10);
    // Numbers above 16 bits wrap: "70000" gives 70000 & 0xFFFF = 4464.
    return ok ? static_cast<quint16>(value & 0xFFFFu) : 0;
}

int loadNetworkList(cGlobalData* data)
{
    int count = 0;
    QFile file(data->dataFilePath(QStringLiteral("network.ini")));
    if (file.open(QIODevice::ReadOnly)) {
        QTextStream stream(&file);
        while (!stream.atEnd()) {
            data->networkList.append(stream.readLine());
        }
        file.close();
        // Lines past the tenth stay in networkList but are not counted as controllers.
        count = qMin(data->networkList.size(), int(cGlobalData::kMaxControllers));
    }
    data->controllerCount = count;
    return count;
}

bool parseNetworkEntry(int index, const QStringList& list, NetworkEntry* entry)
{
    if (index < 0 || index >= list.size()) {
        return false;
    }
    const QString& line = list.at(index);
    // mid clips at the end of the line, so a short line gives shorter or empty fields and the call
    // still returns true.
    entry->ip = line.mid(0, 15);
    entry->mac = line.mid(16, 17);
    entry->port = line.mid(34, 4);
    return true;
}
