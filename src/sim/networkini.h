#pragma once

// "network.ini" lines for the simulated controllers, in the tool's fixed columns.

#include <QHostAddress>
#include <QString>

namespace sim {

struct SimOptions;

/// One fixed-column line: the IPv4 address padded with blanks to 15 characters (columns
/// 0..14), a blank, the 17-character MAC (16..32), a blank and the port (34..37). Empty when
/// the entry cannot be written in those columns (not IPv4, MAC not 17 characters, port above
/// 9999, which the 4-character port field cannot hold).
QString networkIniLine(const QHostAddress& address, const QString& mac, quint16 port);

/// MAC address of simulated controller `index`: locally administered, unicast.
QString simulatedMac(int index);

/// Writes one line per controller of `options` (the file is replaced as a whole; its folder is
/// created when missing). False with a reason when it cannot.
bool writeNetworkIni(const QString& path, const SimOptions& options, QString* error);

} // namespace sim
