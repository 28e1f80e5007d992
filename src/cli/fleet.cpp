/*
 * Reads the controller list of network.ini from fixed columns and picks controllers from it by
 * number. Builds backup file names that do not clash with existing files. Moves reserve copies
 * between files and the in-memory ReserveCopy, whose type decides which record images it carries.
 * normalizedImage passes a controller's answer through the decoder and encoder of its record type.
 */
#include "cli/fleet.h"

#include "link/records.h"
#include "storage/reservecopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace cli {

namespace {

// Lines after the tenth of network.ini are not read.
constexpr int kMaxControllers = 10;

// Decodes the answer as record type R and encodes it again; the result is empty when decoding
// fails.
template <typename R> QByteArray reencoded(const QByteArray& answer)
{
    R record;
    if (!decodeRecord(answer, &record)) {
        return QByteArray();
    }
    return encodeRecord(record);
}

} // namespace

QString defaultDataDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/csv");
}

// The list is cleared only after the file opens, so on failure the caller's list is unchanged.
// Every line, blank ones included, becomes a controller whose index is its position. A port that
// does not parse gives 0, and IP text that does not parse gives a null address.
bool readNetworkList(const QString& dataDir, QVector<Controller>* controllers, QString* error)
{
    const QString path = QDir(dataDir).filePath(QStringLiteral("network.ini"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    controllers->clear();
    QTextStream stream(&file);
    while (!stream.atEnd() && controllers->size() < kMaxControllers) {
        const QString line = stream.readLine();
        Controller controller;
        controller.index = controllers->size();
        controller.ipText = line.mid(0, 15).trimmed();
        controller.macText = line.mid(16, 17).trimmed();
        bool ok = false;
        const uint port = line.mid(34, 4).trimmed().toUInt(&ok, 10);
        controller.port = ok ? quint16(port & 0xFFFFu) : 0;
        controller.address = QHostAddress(controller.ipText);
        controllers->append(controller);
    }
    return true;
}

// Empty text selects every controller only when defaultAll is set; "all" does so in any case. A
// comma list keeps each index once, in first-seen order, so "2, 0,2" selects controllers 2 and 0.
// On a bad part, `selected` may already hold the parts before it.
bool selectControllers(const QString& text, const QVector<Controller>& all, bool defaultAll,
                       QVector<Controller>* selected, QString* error)
{
    selected->clear();
    const QString wanted = text.trimmed();
    if (wanted.isEmpty() && !defaultAll) {
        *error = QStringLiteral("--controller N is required");
        return false;
    }
    if (wanted.isEmpty() || wanted.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        *selected = all;
        if (all.isEmpty()) {
            *error = QStringLiteral("network.ini lists no controller");
            return false;
        }
        return true;
    }
    for (const QString& part : wanted.split(QLatin1Char(','))) {
        bool ok = false;
        const int index = part.trimmed().toInt(&ok);
        if (!ok || index < 0 || index >= all.size()) {
            *error = QStringLiteral("no controller \"%1\" (network.ini lists %2: 0..%3)")
                         .arg(part.trimmed())
                         .arg(all.size())
                         .arg(all.size() - 1);
            return false;
        }
        bool already = false;
        for (const Controller& c : *selected) {
            already = already || c.index == index;
        }
        if (!already) {
            selected->append(all.at(index));
        }
    }
    return true;
}

// Characters other than letters, digits, '.', '_' and '-' become '_', so "A/B 1" gives "A_B_1". A
// name left empty or starting with '.' becomes controller<index>. The time is converted to UTC
// before formatting.
QString backupBaseName(const QString& serial, int index, const QDateTime& time)
{
    QString name = serial;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) {
        name = QStringLiteral("controller%1").arg(index);
    }
    return name + QLatin1Char('_') + time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

// Tries base, then base-2, base-3 and so on, and takes the first name for which no extension gives
// an existing file. With an empty extension list, the base is always free.
QString freeBaseName(const QString& dir, const QString& base, const QStringList& extensions)
{
    const QDir folder(dir);
    auto taken = [&](const QString& name) {
        for (const QString& extension : extensions) {
            if (QFileInfo::exists(folder.filePath(name + extension))) {
                return true;
            }
        }
        return false;
    };
    QString name = base;
    for (int n = 2; taken(name); ++n) {
        name = QStringLiteral("%1-%2").arg(base).arg(n);
    }
    return name;
}

// A timers copy holds only the timers record; a settings copy holds settings before the correction
// line.
QVector<RecordKind> ReserveCopy::records() const
{
    if (type == Type::Timers) {
        return {RecordKind::Timers};
    }
    return {RecordKind::Settings, RecordKind::CorrectionLine};
}

QByteArray ReserveCopy::image(RecordKind kind) const
{
    switch (kind) {
    case RecordKind::Settings:
        return settings;
    case RecordKind::CorrectionLine:
        return correctionLine;
    case RecordKind::Timers:
        break;
    }
    return timers;
}

void ReserveCopy::setImage(RecordKind kind, const QByteArray& image)
{
    switch (kind) {
    case RecordKind::Settings:
        settings = image;
        return;
    case RecordKind::CorrectionLine:
        correctionLine = image;
        return;
    case RecordKind::Timers:
        timers = image;
        return;
    }
}

// The extension decides the type even when the size does not match; the size is tried only for
// other extensions. Loading goes into a local copy, so *copy is written only on success. Missing
// and Unreadable share one message.
bool loadReserveCopy(const QString& path, ReserveCopy* copy, QString* error)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        *error = QStringLiteral("%1: no such file").arg(path);
        return false;
    }
    const QString suffix = info.suffix().toLower();
    ReserveCopy::Type type;
    if (suffix == QLatin1String("clps")) {
        type = ReserveCopy::Type::Settings;
    } else if (suffix == QLatin1String("clpt")) {
        type = ReserveCopy::Type::Timers;
    } else if (info.size() == kSettingsReserveCopySize) {
        type = ReserveCopy::Type::Settings;
    } else if (info.size() == kTimersReserveCopySize) {
        type = ReserveCopy::Type::Timers;
    } else {
        *error = QStringLiteral("%1: neither a settings copy (.clps, 820 bytes) nor a timers copy "
                                "(.clpt, 736 bytes)")
                     .arg(path);
        return false;
    }
    ReserveCopy loaded;
    loaded.type = type;
    const LoadResult result =
        type == ReserveCopy::Type::Settings
            ? loadSettingsReserveCopy(path, &loaded.settings, &loaded.correctionLine)
            : loadTimersReserveCopy(path, &loaded.timers);
    switch (result) {
    case LoadResult::Loaded:
        *copy = loaded;
        return true;
    case LoadResult::TooShort:
        *error = QStringLiteral("%1: shorter than %2 bytes")
                     .arg(path)
                     .arg(type == ReserveCopy::Type::Settings ? kSettingsReserveCopySize
                                                              : kTimersReserveCopySize);
        return false;
    case LoadResult::Missing:
    case LoadResult::Unreadable:
        break;
    }
    *error = QStringLiteral("%1: cannot be read").arg(path);
    return false;
}

// The type alone chooses the writer, so the images that belong to the other type are not written.
bool saveReserveCopy(const QString& path, const ReserveCopy& copy)
{
    if (copy.type == ReserveCopy::Type::Timers) {
        return saveTimersReserveCopy(path, copy.timers);
    }
    return saveSettingsReserveCopy(path, copy.settings, copy.correctionLine);
}

// Anything that is not Settings or CorrectionLine is decoded as TimerConfigAllValue.
QByteArray normalizedImage(RecordKind kind, const QByteArray& answer)
{
    switch (kind) {
    case RecordKind::Settings:
        return reencoded<ZozideSettings>(answer);
    case RecordKind::CorrectionLine:
        return reencoded<CorrectionLine>(answer);
    case RecordKind::Timers:
        break;
    }
    return reencoded<TimerConfigAllValue>(answer);
}

} // namespace cli
