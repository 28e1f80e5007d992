/*
 * Stores the eight TestDynamic values as a 40-byte image: 8 zero bytes, then each float's raw bits
 * in little-endian order, so value i sits at offset 8 + 4i (index 7 at 36). Copying the bits with
 * memcpy keeps each float exact instead of converting it. Loading reads exactly 40 bytes before
 * decoding.
 */
#include "storage/testdynamicparameters.h"

#include <QtEndian>

#include <cstring>

namespace {
constexpr int kValuesOffset = 8;
}

QByteArray encodeTestDynamicParameters(const TestDynamicParameters& parameters)
{
    // Zero-filled, so the 8-byte area before the values is written as zeros.
    QByteArray bytes(kTestDynamicFileSize, '\0');
    for (int i = 0; i < TestDynamicParameters::Count; ++i) {
        quint32 bits = 0;
        std::memcpy(&bits, &parameters.values[i], sizeof bits);
        qToLittleEndian(bits, bytes.data() + kValuesOffset + 4 * i);
    }
    return bytes;
}

bool decodeTestDynamicParameters(const QByteArray& bytes, TestDynamicParameters* parameters)
{
    if (bytes.size() < kTestDynamicFileSize) {
        return false;
    }
    for (int i = 0; i < TestDynamicParameters::Count; ++i) {
        const quint32 bits = qFromLittleEndian<quint32>(bytes.constData() + kValuesOffset + 4 * i);
        std::memcpy(&parameters->values[i], &bits, sizeof bits);
    }
    return true;
}

bool saveTestDynamicParameters(const TestDynamicParameters& parameters, const QString& path)
{
    return writeFileAtomically(path, encodeTestDynamicParameters(parameters));
}

LoadResult loadTestDynamicParameters(TestDynamicParameters* parameters, const QString& path)
{
    QByteArray bytes;
    const LoadResult result = readFilePrefix(path, kTestDynamicFileSize, &bytes);
    if (result == LoadResult::Loaded) {
        // The result is not checked: on Loaded the buffer already holds 40 bytes, which passes the
        // size test.
        decodeTestDynamicParameters(bytes, parameters);
    }
    return result;
}
