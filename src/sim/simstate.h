#pragma once

// The controllers' memory across restarts: the stored records of every controller in one JSON
// file (each record as the base64 of its wire image), replaced as a whole on every change.

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

namespace sim {

/// What a controller keeps in its non-volatile memory, as wire images (header area included).
/// An empty member means "not stored": the controller keeps its factory record.
struct StoredRecords {
    QByteArray settings;       ///< `ZozideSettings`, 320 bytes
    QByteArray correctionLine; ///< `CorrectionLine`, 500 bytes
    QByteArray timers;         ///< `TimerConfigAllValue`, 736 bytes
    QByteArray network;        ///< `IpAddressCommand` last accepted, 22 bytes
};

class StateFile {
public:
    explicit StateFile(const QString& path = QString())
        : m_path(path)
    {
    }

    QString path() const { return m_path; }

    /// Reads the file. A missing file is an empty memory (true, no warnings). A file that
    /// cannot be read or parsed gives false and a warning; a record of the wrong size is left
    /// out with a warning. Nothing here ever fails hard.
    bool load(QStringList* warnings);

    /// The records kept for controller `index` (members empty when not kept or malformed).
    StoredRecords records(int index) const;
    void setRecords(int index, const StoredRecords& records);

    /// Writes all controllers' records (those of indexes not in use this run are kept).
    bool save(QString* error) const;

private:
    QString m_path;
    QMap<int, QJsonObject> m_entries;
};

} // namespace sim
