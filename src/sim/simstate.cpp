/*
 * Keeps each controller's stored records in one JSON file, held in memory as a map from controller
 * index to a JSON object whose fields are the base64 of each record. load fills the map from disk,
 * dropping bad entries with warnings. records and setRecords convert between that map and
 * StoredRecords, and save writes the whole map back in one replace. The key table drives all three
 * conversions, and only records of the exact expected size are kept.
 */
#include "sim/simstate.h"

#include "link/records.h"
#include "storage/fileimage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace sim {

namespace {

// Written into every saved file and required on load; a file with another format text or version
// is ignored as a whole.
const char* const kFormat = "zozide-sim state";
constexpr int kVersion = 1;

// One row per StoredRecords member: its JSON key, a pointer to the member so that the loops can
// read and write any record the same way, and the exact byte size its wire image must have.
struct RecordKey {
    const char* key;
    QByteArray StoredRecords::*member;
    std::size_t size;
};

const RecordKey kRecordKeys[] = {
    {"settings", &StoredRecords::settings, kZozideSettingsSize},
    {"correctionLine", &StoredRecords::correctionLine, kCorrectionLineSize},
    {"timers", &StoredRecords::timers, kTimerConfigAllValueSize},
    {"network", &StoredRecords::network, kIpAddressCommandSize},
};

} // namespace

bool StateFile::load(QStringList* warnings)
{
    // Cleared first so that a failed load leaves no old entries behind; every controller then gets
    // empty records and keeps its factory ones.
    m_entries.clear();
    QStringList ignored;
    QStringList& out = warnings != nullptr ? *warnings : ignored;
    QFile file(m_path);
    // A missing file is the empty memory of a first run: true, no warning.
    if (!file.exists()) {
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        out << QStringLiteral("state file %1 cannot be read: %2; factory records are used")
                   .arg(m_path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    const QJsonObject root = document.object();
    // Unparsable JSON gives a null document whose object() is empty, so a parse error, a
    // non-object root, a foreign format and a wrong version all land in this one check.
    if (parseError.error != QJsonParseError::NoError || !document.isObject() ||
        root.value(QStringLiteral("format")).toString() != QLatin1String(kFormat) ||
        root.value(QStringLiteral("version")).toInt() != kVersion) {
        out << QStringLiteral("state file %1 is not a zozide-sim state; factory records are used")
                   .arg(m_path);
        return false;
    }
    for (const QJsonValue& value : root.value(QStringLiteral("controllers")).toArray()) {
        const QJsonObject entry = value.toObject();
        // toInt(-1) turns a missing or non-numeric index into -1. Any index 0..255 is kept even
        // beyond this run's count, so save writes it back unchanged.
        const int index = entry.value(QStringLiteral("index")).toInt(-1);
        if (index < 0 || index > 255) {
            out << QStringLiteral("state file: an entry without a valid index is ignored");
            continue;
        }
        QJsonObject kept{{QStringLiteral("index"), index}};
        for (const RecordKey& key : kRecordKeys) {
            const QJsonValue field = entry.value(QLatin1String(key.key));
            if (field.isUndefined()) {
                continue;
            }
            // The size is checked on the decoded bytes. A record of the wrong size is dropped
            // alone, the rest of the entry is kept, and the base64 text is stored as read rather
            // than re-encoded.
            const QByteArray bytes = QByteArray::fromBase64(field.toString().toLatin1());
            if (std::size_t(bytes.size()) != key.size) {
                out << QStringLiteral("state file: controller %1's %2 has %3 bytes instead of %4; "
                                      "the factory record is used")
                           .arg(index)
                           .arg(QLatin1String(key.key))
                           .arg(bytes.size())
                           .arg(key.size);
                continue;
            }
            kept.insert(QLatin1String(key.key), field);
        }
        // A later entry with the same index replaces an earlier one.
        m_entries.insert(index, kept);
    }
    return true;
}

StoredRecords StateFile::records(int index) const
{
    StoredRecords records;
    // An unknown index gives an empty object. A missing or undecodable field decodes to a size
    // that fails the check, so that member stays empty.
    const QJsonObject entry = m_entries.value(index);
    for (const RecordKey& key : kRecordKeys) {
        const QByteArray bytes =
            QByteArray::fromBase64(entry.value(QLatin1String(key.key)).toString().toLatin1());
        if (std::size_t(bytes.size()) == key.size) {
            records.*(key.member) = bytes;
        }
    }
    return records;
}

void StateFile::setRecords(int index, const StoredRecords& records)
{
    // The entry is rebuilt, not merged, so a member that is empty or of the wrong size in records
    // disappears from the file, and after a restart that controller is back on its factory record.
    QJsonObject entry{{QStringLiteral("index"), index}};
    for (const RecordKey& key : kRecordKeys) {
        const QByteArray& bytes = records.*(key.member);
        if (std::size_t(bytes.size()) == key.size) {
            entry.insert(QLatin1String(key.key), QString::fromLatin1(bytes.toBase64()));
        }
    }
    m_entries.insert(index, entry);
}

bool StateFile::save(QString* error) const
{
    QJsonArray controllers;
    // QMap iterates in key order, so controllers appear in the file by ascending index.
    for (const QJsonObject& entry : m_entries) {
        controllers.append(entry);
    }
    const QJsonObject root{{QStringLiteral("format"), QLatin1String(kFormat)},
                           {QStringLiteral("version"), kVersion},
                           {QStringLiteral("controllers"), controllers}};
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // QSaveFile writes to a temporary and commit() renames it over the path, so the file is either
    // the old or the new one whole. syncFolderOf must also report success, and any failed step
    // gives false.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit() ||
        !syncFolderOf(m_path)) {
        if (error != nullptr) {
            *error =
                QStringLiteral("cannot write state file %1: %2").arg(m_path, file.errorString());
        }
        return false;
    }
    return true;
}

} // namespace sim
