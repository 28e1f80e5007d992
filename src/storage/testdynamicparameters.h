#pragma once

#include <QByteArray>
#include <QString>

#include <array>

#include "storage/fileimage.h"

/// The eight parameters of the TestDynamic panel, in the order of its buttons, with the buttons'
/// construction defaults. Kept in "settings_internal.ini".
struct TestDynamicParameters {
    enum Index {
        AmplitudeSin = 0,     ///< "Amplitude Sin, %"
        PeriodSin = 1,        ///< "Period Sin, Hz"
        TimeSin = 2,          ///< "Time Sin, ms"
        AmplitudeMeandr1 = 3, ///< "Amplitude Meandr 1, %"
        TimeMeandr1 = 4,      ///< "Time Meandr 1, s"
        AmplitudeMeandr2 = 5, ///< "Amplitude Meandr 2, %"
        TimeMeandr2 = 6,      ///< "Time Meandr 2, s"
        PeriodOfSamples = 7,  ///< "Period Of Samples, Hz"
        Count = 8
    };

    std::array<float, Count> values{{50, 100, 120, 50, 40, 50, 40, 20000}};
};

/// Size of "settings_internal.ini": an 8-byte zero area, then the eight values as little-endian
/// single-precision floats at offsets 8, 12, ..., 36.
constexpr int kTestDynamicFileSize = 40;

QByteArray encodeTestDynamicParameters(const TestDynamicParameters& parameters);

/// Takes the eight values from offsets 8..36; the first 8 bytes are ignored. A buffer shorter
/// than 40 bytes is refused and leaves `parameters` unchanged.
bool decodeTestDynamicParameters(const QByteArray& bytes, TestDynamicParameters* parameters);

/// Rewrites "settings_internal.ini" as a whole; the file is exactly 40 bytes afterwards.
bool saveTestDynamicParameters(const TestDynamicParameters& parameters, const QString& path);

/// Fills `parameters` from the file; on any result but `Loaded` they keep their values.
LoadResult loadTestDynamicParameters(TestDynamicParameters* parameters, const QString& path);
