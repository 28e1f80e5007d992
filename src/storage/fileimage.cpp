#include "storage/fileimage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

void zeroHeaderAreas(QByteArray* image, const std::vector<int>& headerOffsets)
{
    for (int offset : headerOffsets) {
        if (offset < 0 || offset > image->size() - kImageHeaderSize) {
            continue;
        }
        image->replace(offset, kImageHeaderSize, QByteArray(kImageHeaderSize, '\0'));
    }
}

} // namespace

QString tooShortWarning(const QString& path, qint64 expectedSize)
{
    return QCoreApplication::translate("storage",
                                       "File %1 is shorter than %2 bytes and was not read")
        .arg(QFileInfo(path).fileName())
        .arg(expectedSize);
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // The write is buffered: a failure may only show when the buffer is flushed, and commit()
    // does not look at flush errors, so flush and check before the rename.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        return false; // the uncommitted temporary file is discarded, the target is untouched
    }
    return file.commit() && syncFolderOf(path);
}

bool syncFolderOf(const QString& path)
{
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int result = 0;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    // EINVAL: a file system that does not sync folders by themselves.
    const bool synced = result == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
#else
    // Windows: NTFS journals the rename itself; a folder cannot be flushed by an ordinary user.
    Q_UNUSED(path);
    return true;
#endif
}

int removeStaleSaveTemporaries(const QString& folder, const QStringList& fileNames)
{
    int removed = 0;
    QDir dir(folder);
    for (const QString& name : fileNames) {
        const QRegularExpression temporary(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(name) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
        const QStringList candidates =
            dir.entryList({name + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden);
        for (const QString& candidate : candidates) {
            if (temporary.match(candidate).hasMatch() && dir.remove(candidate)) {
                ++removed;
            }
        }
    }
    return removed;
}

LoadResult readFilePrefix(const QString& path, int size, QByteArray* out)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        return LoadResult::Missing;
    }
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        return LoadResult::Unreadable;
    }
    if (file.size() < size) {
        return LoadResult::TooShort;
    }
    QByteArray bytes = file.read(size);
    if (bytes.size() != size) {
        // The file shrank under us or the read failed part-way: treat it as short.
        return LoadResult::TooShort;
    }
    *out = bytes;
    return LoadResult::Loaded;
}

bool writeFixedImage(const QString& path, QByteArray image, const std::vector<int>& headerOffsets)
{
    zeroHeaderAreas(&image, headerOffsets);
    return writeFileAtomically(path, image);
}

LoadResult readFixedImage(const QString& path, int expectedSize, QByteArray* out,
                          const std::vector<int>& headerOffsets)
{
    QByteArray image;
    const LoadResult result = readFilePrefix(path, expectedSize, &image);
    if (result == LoadResult::Loaded) {
        zeroHeaderAreas(&image, headerOffsets);
        *out = image;
    }
    return result;
}
