#pragma once

#include <QByteArray>
#include <QString>

#include "storage/fileimage.h"

// Reserve copies are raw datagram images chosen by the operator. The records themselves are
// built from and applied to the pages by the device link; this layer only moves the bytes.

/// Image sizes, header area included.
constexpr int kSettingsImageSize = 320;       ///< ZozideSettings
constexpr int kCorrectionLineImageSize = 500; ///< CorrectionLine
constexpr int kTimersImageSize = 736;         ///< TimerConfigAllValue

/// ".clps": the settings image followed by the correction-line image.
constexpr int kSettingsReserveCopySize = kSettingsImageSize + kCorrectionLineImageSize; // 820
/// ".clpt": the timer configuration image.
constexpr int kTimersReserveCopySize = kTimersImageSize; // 736

/// Writes an 820-byte ".clps" file; both header areas are stored as zeros. Refuses (false)
/// images of the wrong size without touching the file.
bool saveSettingsReserveCopy(const QString& path, const QByteArray& settingsImage,
                             const QByteArray& correctionLineImage);

/// Reads a ".clps" file into the two images, header areas zeroed. Outputs are set only on
/// `Loaded`; a file under 820 bytes is `TooShort` and not read.
LoadResult loadSettingsReserveCopy(const QString& path, QByteArray* settingsImage,
                                   QByteArray* correctionLineImage);

/// Writes a 736-byte ".clpt" file with a zero header area; refuses an image of the wrong size.
bool saveTimersReserveCopy(const QString& path, const QByteArray& timersImage);

/// Reads a ".clpt" file, header area zeroed; a file under 736 bytes is `TooShort` and not read.
LoadResult loadTimersReserveCopy(const QString& path, QByteArray* timersImage);
