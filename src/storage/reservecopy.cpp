/*
 * Stores device datagram images as raw reserve-copy files, checking exact sizes on save and
 * reading fixed sizes on load. A settings copy joins two images, and the header offsets {0, 320}
 * zero both 8-byte header areas, the second sitting at byte 320 where the correction-line image
 * starts.
 */
#include "storage/reservecopy.h"

bool saveSettingsReserveCopy(const QString& path, const QByteArray& settingsImage,
                             const QByteArray& correctionLineImage)
{
    // Checked before any write, so a wrong-sized image never replaces the file.
    if (settingsImage.size() != kSettingsImageSize ||
        correctionLineImage.size() != kCorrectionLineImageSize) {
        return false;
    }
    return writeFixedImage(path, settingsImage + correctionLineImage, {0, kSettingsImageSize});
}

LoadResult loadSettingsReserveCopy(const QString& path, QByteArray* settingsImage,
                                   QByteArray* correctionLineImage)
{
    QByteArray image;
    const LoadResult result =
        readFixedImage(path, kSettingsReserveCopySize, &image, {0, kSettingsImageSize});
    if (result == LoadResult::Loaded) {
        *settingsImage = image.left(kSettingsImageSize);
        *correctionLineImage = image.mid(kSettingsImageSize, kCorrectionLineImageSize);
    }
    return result;
}

bool saveTimersReserveCopy(const QString& path, const QByteArray& timersImage)
{
    if (timersImage.size() != kTimersImageSize) {
        return false;
    }
    return writeFixedImage(path, timersImage, {0});
}

LoadResult loadTimersReserveCopy(const QString& path, QByteArray* timersImage)
{
    return readFixedImage(path, kTimersReserveCopySize, timersImage, {0});
}
