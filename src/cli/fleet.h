#pragma once

// The controllers of "network.ini" and the reserve-copy files of the command-line tool: reading
// the list, choosing controllers, naming backups, and loading a ".clps"/".clpt" into the record
// images it holds.

#include "cli/fieldtable.h"

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QVector>

namespace cli {

/// One line of "network.ini".
struct Controller {
    int index = 0; ///< line of "network.ini", counted from 0
    QString ipText;
    QString macText;
    QHostAddress address;
    quint16 port = 0;
};

/// The data folder the window uses when none is given: "csv" beside the program.
QString defaultDataDir();

/// Reads "network.ini" of `dataDir` in the window's fixed columns (IP 0..14, MAC 16..32, port
/// 34..37), at most 10 controllers. False with the reason when the file cannot be read.
bool readNetworkList(const QString& dataDir, QVector<Controller>* controllers, QString* error);

/// "all" (or empty: `defaultAll`), a number or a comma list of numbers, each a line of the list.
/// False with the reason for anything else.
bool selectControllers(const QString& text, const QVector<Controller>& all, bool defaultAll,
                       QVector<Controller>* selected, QString* error);

/// Base name of a backup: the serial number (characters other than letters, digits, '-', '_' and
/// '.' become '_'; an empty one becomes "controller<N>") and the UTC time, e.g.
/// "ZS-SIM-0001_20261212T210145Z".
QString backupBaseName(const QString& serial, int index, const QDateTime& time);

/// `base`, or `base` with "-2", "-3" ... when a file `dir/base + extension` exists for one of the
/// extensions, so that the files of one controller share one name.
QString freeBaseName(const QString& dir, const QString& base, const QStringList& extensions);

/// A reserve copy in memory: ".clps" holds settings and correction line, ".clpt" timers.
struct ReserveCopy {
    enum class Type { Settings, Timers };
    Type type = Type::Settings;
    QByteArray settings;       ///< 320-byte image, header area zero
    QByteArray correctionLine; ///< 500-byte image, header area zero
    QByteArray timers;         ///< 736-byte image, header area zero

    /// The records this copy holds, in the order they are written to a controller.
    QVector<RecordKind> records() const;
    QByteArray image(RecordKind kind) const;
    void setImage(RecordKind kind, const QByteArray& image);
};

/// Loads a reserve copy; the type comes from the extension (".clps", ".clpt"), else from the
/// size (820 or 736 bytes). False with the reason when the file is missing, too short or neither.
bool loadReserveCopy(const QString& path, ReserveCopy* copy, QString* error);

/// Writes the copy in the window's format (header areas zero); false when not written.
bool saveReserveCopy(const QString& path, const ReserveCopy& copy);

/// The image a window would hold after applying a controller's answer: the record decoded and
/// encoded again, so reserved bytes are zero. Empty when the answer is too short.
QByteArray normalizedImage(RecordKind kind, const QByteArray& answer);

} // namespace cli
