#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

/// Outcome of reading one of the fixed-size files. Only `TooShort` is worth a warning: a missing
/// file or one that does not open is the ordinary first-run case and stays silent.
enum class LoadResult {
    Loaded,     ///< the file was read; the values in memory are the file's
    Missing,    ///< no such file; nothing changed
    Unreadable, ///< the file exists but could not be opened for reading; nothing changed
    TooShort,   ///< the file is shorter than its fixed size; it was not read, nothing changed
};

/// True for the results the operator should hear about ("W" in the StatusLog).
inline bool loadResultNeedsWarning(LoadResult result)
{
    return result == LoadResult::TooShort;
}

/// Warning text naming the file that was too short to be read, for the StatusLog.
QString tooShortWarning(const QString& path, qint64 expectedSize);

/// Size of the header area at the start of every datagram image kept in a file.
constexpr int kImageHeaderSize = 8;

/// Replaces `path` with `bytes` as a whole: the data go to a temporary file beside it that is
/// renamed over the target only when everything was written, so the file on disk is always
/// either the previous one or the new one. The folder is synced after the rename, so a save
/// reported done survives a power cut. Returns false (and leaves the old file) on failure.
bool writeFileAtomically(const QString& path, const QByteArray& bytes);

/// Flushes the folder that holds `path` to the disk, so that a rename into it is durable. True
/// also where a folder cannot be synced by itself (the file system then commits the rename on
/// its own) and on systems that have no such call.
bool syncFolderOf(const QString& path);

/// Deletes the temporaries that an interrupted save of one of `fileNames` left in `folder`
/// (a save writes "name.XXXXXX", six letters or digits, and renames it over "name"; a kill at
/// the wrong moment leaves it behind). Only exact matches of that pattern go. Returns how many
/// were deleted. Meant for start-up, before anything saves.
int removeStaleSaveTemporaries(const QString& folder, const QStringList& fileNames);

/// Reads the first `size` bytes of `path` into `out`. A file shorter than `size` is not read at
/// all (`TooShort`); a longer one is read only as far as needed. `out` is touched only on `Loaded`.
LoadResult readFilePrefix(const QString& path, int size, QByteArray* out);

/// Writes `image` to `path` atomically with every 8-byte header area (at `headerOffsets`) set to
/// zero: the header of a datagram image carries no meaning in a file.
bool writeFixedImage(const QString& path, QByteArray image,
                     const std::vector<int>& headerOffsets = {0});

/// Reads an image of `expectedSize` bytes from `path` and zeroes its header areas, so whatever a
/// file holds there is ignored. Short files are refused as by `readFilePrefix`.
LoadResult readFixedImage(const QString& path, int expectedSize, QByteArray* out,
                          const std::vector<int>& headerOffsets = {0});
