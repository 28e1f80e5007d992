/*
 * Converts the 68-float LocalSettings record to and from a fixed 544-byte image and moves that
 * image to and from disk. A single template lists each field's address in file order; the encoder
 * walks the const listing and the decoder walks the mutable listing of a scratch record, so both
 * use the same order. Decoding fills a local copy and assigns it to the caller's record only when
 * the stream ends without error. Saving goes through writeFileAtomically, and loading reads just
 * the first 544 bytes through readFilePrefix before decoding.
 */
#include "storage/localsettings.h"

#include <QDataStream>

namespace {

// One listing of the file order serves both the mutable and the const view, so the encoder and
// the decoder cannot drift apart.
template <typename Record, typename Pointer>
std::array<Pointer, kLocalSettingsCount> fileOrder(Record& s)
{
    std::array<Pointer, kLocalSettingsCount> order{};
    int k = 0;
    // Each row i contributes its mm plus/minus pair, then column 0 of both ADC arrays, then column
    // 1, so the file interleaves fields that the struct declares apart.
    for (int i = 0; i < 3; ++i) {
        order[k++] = &s.mmPlus[i];
        order[k++] = &s.mmMinus[i];
        order[k++] = &s.adcPlus[i][0];
        order[k++] = &s.adcMinus[i][0];
        order[k++] = &s.adcPlus[i][1];
        order[k++] = &s.adcMinus[i][1];
    }
    order[k++] = &s.pwmPlus;
    order[k++] = &s.pwmMinus;
    for (int j = 0; j < 3; ++j) {
        order[k++] = &s.nolAdc[j];
        order[k++] = &s.kos[j];
        order[k++] = &s.kp[j];
        order[k++] = &s.kd[j];
        order[k++] = &s.ku[j];
        order[k++] = &s.kuPercent[j];
        order[k++] = &s.kus[j];
        order[k++] = &s.aos[j];
        order[k++] = &s.aosSmall[j];
        order[k++] = &s.ask[j];
        order[k++] = &s.ausk[j];
    }
    order[k++] = &s.resistor1;
    order[k++] = &s.resistor2;
    order[k++] = &s.dac4mA;
    order[k++] = &s.dac20mA;
    order[k++] = &s.nampAdcPlus;
    order[k++] = &s.nampAdcMinus;
    order[k++] = &s.nampAdcZero;
    order[k++] = &s.dacControlLevel;
    order[k++] = &s.nampValPlus;
    order[k++] = &s.nampValMinus;
    order[k++] = &s.driveLevel;
    order[k++] = &s.dacTestLevel;
    order[k++] = &s.spareValue;
    order[k++] = &s.suppression;
    order[k++] = &s.graphCoefEng;
    // Worked count: 3 rows of 6 give 18, plus 2 PWM values give 20, 3 columns of 11 give 53, and
    // 15 single values give 68.
    Q_ASSERT(k == kLocalSettingsCount);
    return order;
}

void configure(QDataStream* stream)
{
    // Pinning the stream version, byte order and precision keeps the format independent of the
    // running Qt's defaults; with DoublePrecision each float is written as 8 bytes, so 68 values
    // take 544 bytes.
    stream->setVersion(QDataStream::Qt_4_6);
    stream->setByteOrder(QDataStream::BigEndian);
    stream->setFloatingPointPrecision(QDataStream::DoublePrecision);
}

} // namespace

std::array<float*, kLocalSettingsCount> localSettingsFileOrder(LocalSettings* settings)
{
    return fileOrder<LocalSettings, float*>(*settings);
}

std::array<const float*, kLocalSettingsCount> localSettingsFileOrder(const LocalSettings& settings)
{
    return fileOrder<const LocalSettings, const float*>(settings);
}

QByteArray encodeLocalSettings(const LocalSettings& settings)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    configure(&stream);
    for (const float* value : localSettingsFileOrder(settings)) {
        stream << *value;
    }
    Q_ASSERT(bytes.size() == kLocalSettingsFileSize);
    return bytes;
}

bool decodeLocalSettings(const QByteArray& bytes, LocalSettings* settings)
{
    if (bytes.size() < kLocalSettingsFileSize) {
        return false;
    }
    // Decoding goes into this default record, so a failed decode leaves the caller's settings
    // untouched.
    LocalSettings decoded;
    QDataStream stream(bytes);
    configure(&stream);
    for (float* value : localSettingsFileOrder(&decoded)) {
        stream >> *value;
    }
    // A stream that runs out of bytes sets a status other than Ok, and the caller's record is then
    // not assigned.
    if (stream.status() != QDataStream::Ok) {
        return false;
    }
    *settings = decoded;
    return true;
}

bool saveLocalSettings(const LocalSettings& settings, const QString& path)
{
    return writeFileAtomically(path, encodeLocalSettings(settings));
}

LoadResult loadLocalSettings(LocalSettings* settings, const QString& path)
{
    QByteArray bytes;
    // On Loaded this holds exactly 544 bytes; a longer file is read only that far, and a shorter
    // one comes back as TooShort.
    const LoadResult result = readFilePrefix(path, kLocalSettingsFileSize, &bytes);
    if (result == LoadResult::Loaded && !decodeLocalSettings(bytes, settings)) {
        return LoadResult::TooShort; // cannot happen with 544 bytes in hand; kept for safety
    }
    return result;
}
