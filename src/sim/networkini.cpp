/*
 * Builds the fixed-column network.ini text for the simulated controllers and writes it in one go.
 * writeNetworkIni checks the port once, then asks networkIniLine for each controller's line, using
 * the address from the options and the MAC from simulatedMac. It stops at the first line that
 * cannot be written, so only a complete text ever reaches the file.
 */
#include "sim/networkini.h"

#include "sim/simoptions.h"
#include "storage/fileimage.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace sim {

QString networkIniLine(const QHostAddress& address, const QString& mac, quint16 port)
{
    bool ok = false;
    address.toIPv4Address(&ok);
    if (!ok || mac.size() != 17 || port > 9999) {
        return QString();
    }
    // toIPv4Address also accepts an IPv4-mapped IPv6 address, so the address is rebuilt from the
    // 32-bit value to make toString give plain dotted decimal.
    const QString ip = QHostAddress(address.toIPv4Address()).toString();
    return ip.leftJustified(15, QLatin1Char(' ')) + QLatin1Char(' ') + mac + QLatin1Char(' ') +
           QString::number(port);
}

QString simulatedMac(int index)
{
    // Only the low byte of the index goes into the last octet, so index 1 gives 01 and index 256
    // gives 00 again. toUpper makes the hex digits capital.
    return QStringLiteral("02:5A:4F:5A:00:%1").arg(index & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

bool writeNetworkIni(const QString& path, const SimOptions& options, QString* error)
{
    QString ignored;
    // Lets every failure path assign a reason even when the caller passed no error pointer.
    QString& reason = error != nullptr ? *error : ignored;
    if (options.port > 9999) {
        reason = QStringLiteral("port %1 does not fit the 4-character port field of network.ini")
                     .arg(options.port);
        return false;
    }
    QByteArray text;
    for (int i = 0; i < options.count; ++i) {
        const QString line = networkIniLine(options.addressOf(i), simulatedMac(i), options.port);
        if (line.isEmpty()) {
            reason = QStringLiteral("controller %1 cannot be written to network.ini").arg(i);
            return false;
        }
        text += line.toLatin1() + '\n';
    }
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        reason = QStringLiteral("cannot create the folder %1").arg(info.absolutePath());
        return false;
    }
    QSaveFile file(path);
    // QSaveFile replaces the old file only on commit, so a failed open or write leaves the
    // previous network.ini in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit() ||
        !syncFolderOf(path)) {
        reason = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace sim
