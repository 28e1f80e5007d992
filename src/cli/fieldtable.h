#pragma once

// The fields of the three page records (settings, correction line, timers) as a table: name,
// label, unit, offset and type. The command-line tool compares reserve copies and controller
// records field by field through it; bytes that belong to no field (header, reserved) are never
// compared.

#include <QByteArray>
#include <QString>
#include <QVector>

namespace cli {

enum class FieldType {
    F32,    ///< little-endian IEEE-754 single
    I32,    ///< little-endian two's complement
    U8,     ///< one byte
    Text16, ///< 16-byte zero-terminated UTF-8 name
};

/// Which record an image holds.
enum class RecordKind { Settings, CorrectionLine, Timers };

struct Field {
    QString name;  ///< stable identifier, e.g. "kp[1]", "timer[1].channel[0].delay"
    QString label; ///< what the pages call it, e.g. "Kp, column 2"
    QString unit;  ///< "mm", "mA", "0/1", "" ...
    int offset = 0;
    FieldType type = FieldType::F32;
};

/// Every field of the record, in record order. Offsets are from the start of the record's image
/// (header included).
const QVector<Field>& fieldsOf(RecordKind kind);

/// Image size of the record (320, 500, 736).
int imageSize(RecordKind kind);

/// Short name used in output: "settings", "correction line", "timers".
QString recordName(RecordKind kind);

/// The field's bytes as they stand in `image` (empty when the image is too short).
QByteArray fieldBytes(const Field& field, const QByteArray& image);

/// The field's value as text: floats in the shortest form that still tells two different values
/// apart from each other (`other` is the value it is compared with, may be empty), integers in
/// decimal, names as text; the input range byte also gets its range name.
QString fieldText(const Field& field, const QByteArray& image, const QByteArray& other = {});

/// The field's value as a number (names: NaN).
double fieldNumber(const Field& field, const QByteArray& image);

/// One field whose bytes differ between two images.
struct FieldDifference {
    RecordKind record;
    Field field;
    QString a;
    QString b;
    double numberA = 0;
    double numberB = 0;
};

/// Fields whose bytes differ, in record order. Images shorter than the record compare as
/// different in every field they cannot hold.
QVector<FieldDifference> diffImages(RecordKind kind, const QByteArray& a, const QByteArray& b);

} // namespace cli
