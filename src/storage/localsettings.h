#pragma once

#include <QByteArray>
#include <QString>

#include <array>

#include "storage/fileimage.h"

/// The operator's working values of the configuration pages: 68 single-precision values.
/// Three-element groups are indexed by the page's row or column 0..2.
struct LocalSettings {
    float mmPlus[3] = {};
    float mmMinus[3] = {};
    float adcPlus[3][2] = {};
    float adcMinus[3][2] = {};
    float nolAdc[3] = {};
    float kos[3] = {};
    float pwmPlus = 0;
    float pwmMinus = 0;
    float kp[3] = {};
    float kd[3] = {};
    float ku[3] = {};
    float kuPercent[3] = {};
    float kus[3] = {};
    float aos[3] = {};
    float aosSmall[3] = {};
    float ask[3] = {};
    float ausk[3] = {};
    float dac4mA = 0;
    float dac20mA = 0;
    float nampAdcPlus = 0;
    float nampAdcMinus = 0;
    float nampAdcZero = 0;
    float nampValPlus = 0;
    float nampValMinus = 0;
    float suppression = 0;
    float dacControlLevel = 0;
    float driveLevel = 0;
    float dacTestLevel = 0;
    float resistor1 = 0;
    float resistor2 = 0;
    float spareValue = 0;
    float graphCoefEng = 0;
};

static_assert(sizeof(LocalSettings) == 68 * sizeof(float), "LocalSettings holds 68 floats");

/// Size of "settings.ini": 68 values, each stored as an 8-byte big-endian double.
constexpr int kLocalSettingsFileSize = 544;
constexpr int kLocalSettingsCount = 68;

/// The record's values in the order of "settings.ini" (index = file position 0..67).
std::array<float*, kLocalSettingsCount> localSettingsFileOrder(LocalSettings* settings);
std::array<const float*, kLocalSettingsCount> localSettingsFileOrder(const LocalSettings& settings);

/// The 544-byte "settings.ini" image: a QDataStream of version 12 (Qt 4.6), big-endian, double
/// precision, with every value inserted as a float (so each is stored as an 8-byte double).
QByteArray encodeLocalSettings(const LocalSettings& settings);

/// Fills `settings` from a "settings.ini" image. A buffer shorter than 544 bytes is refused and
/// leaves `settings` unchanged; bytes past 544 are ignored. Each double becomes single precision.
bool decodeLocalSettings(const QByteArray& bytes, LocalSettings* settings);

/// Rewrites "settings.ini" at `path` as a whole (old file or new file, never a mix).
bool saveLocalSettings(const LocalSettings& settings, const QString& path);

/// Fills `settings` from "settings.ini" at `path`. On any result but `Loaded` the record keeps
/// its contents; `TooShort` deserves a warning naming the file.
LoadResult loadLocalSettings(LocalSettings* settings, const QString& path);
