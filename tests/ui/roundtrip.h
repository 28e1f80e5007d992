#pragma once

// The round-trip property of the configuration pages: a settings answer (ZozideSettings, code
// 0x0D, 320 bytes), a correction-line answer (0x20, 500 bytes) and a timer answer (0x22, 736
// bytes) applied to the pages and built again for the push, "Save to Zozide", "Save Timers
// config" or a reserve copy give back the same bytes for every field a page owns: floats to
// single precision, flags and integers exactly, reserved bytes zero.
//
// Each page lists its fields (offset, kind, the range a controller may send and, for a value
// the page reads back from a button, the decimals the button shows); a test makes a random
// answer over the fields of the pages under test, lets the window apply it, takes what the
// window sends back and compares those fields. Offsets are restated here from the record
// layout, never taken from the code under test. The whole-record lists (settingsRecord(),
// correctionLineRecord(), timersRecord()) join every page's list with the reserved bytes, and
// coverageGaps() checks that together they name each byte after the header exactly once.

#include "support/wirebytes.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

#include <cmath>
#include <vector>

namespace roundtrip {

enum class Kind {
    Float, ///< 4-byte float in [low, high]: any value, or `decimals` places when set
    Flag,  ///< 1 byte, 0 or 1
    Byte,  ///< 1 byte, a whole number in [low, high]
    Int32, ///< 4-byte signed integer in [low, high]
    Name   ///< 16 bytes: UTF-8 text of at most 15 bytes, zero-filled
};

struct Field {
    QString name;
    int offset;
    Kind kind;
    double low = 0;
    double high = 1;
    /// For a float the page reads back from a button that shows this many decimals: the value
    /// is a number with that many places. -1: any float (the page keeps it as it came).
    int decimals = -1;
};

inline int sizeOf(Kind kind)
{
    switch (kind) {
    case Kind::Float:
    case Kind::Int32:
        return 4;
    case Kind::Flag:
    case Kind::Byte:
        return 1;
    case Kind::Name:
        return 16;
    }
    return 0;
}

/// Bytes of a record that the builders leave zero, whatever an answer held there.
struct Reserved {
    int offset;
    int size;
};

inline void addTriple(std::vector<Field>* fields, const QString& name, int offset, int stride,
                      double low, double high)
{
    for (int i = 0; i < 3; ++i) {
        fields->push_back({QStringLiteral("%1[%2]").arg(name).arg(i), offset + stride * i,
                           Kind::Float, low, high});
    }
}

/// The fields of the "Modes" tab: the calibration table, the "OC" switches and the three
/// front-end levels.
inline std::vector<Field> modesFields()
{
    std::vector<Field> fields;
    addTriple(&fields, QStringLiteral("mmPlus"), 8, 4, 0, 1000);
    addTriple(&fields, QStringLiteral("mmMinus"), 20, 4, 0, 1000);
    addTriple(&fields, QStringLiteral("adcPlus"), 32, 8, 0, 4095);
    addTriple(&fields, QStringLiteral("adcMinus"), 56, 8, 0, 4095);
    addTriple(&fields, QStringLiteral("nolAdc"), 80, 4, 0, 4095);
    addTriple(&fields, QStringLiteral("kos"), 304, 4, 0, 10);
    for (int i = 0; i < 3; ++i) {
        fields.push_back({QStringLiteral("feedbackEnabled[%1]").arg(i), 208 + i, Kind::Flag});
    }
    fields.push_back({QStringLiteral("resistor1"), 248, Kind::Float, 0, 255});
    fields.push_back({QStringLiteral("resistor2"), 252, Kind::Float, 0, 255});
    fields.push_back({QStringLiteral("dacTestLevel"), 260, Kind::Float, 0, 5250});
    return fields;
}

/// The fields of the "Inp.signal" tab: the NAMP calibration, the task source and polarity, the
/// input range and the "Offset NAMP" level.
inline std::vector<Field> inputSignalFields()
{
    return {
        {QStringLiteral("nampValPlus"), 224, Kind::Float, 1, 20},
        {QStringLiteral("nampValMinus"), 228, Kind::Float, -15, 4},
        {QStringLiteral("nampAdcPlus"), 232, Kind::Float, 0, 4095},
        {QStringLiteral("nampAdcMinus"), 236, Kind::Float, 0, 4095},
        {QStringLiteral("nampAdcZero"), 240, Kind::Float, 0, 4095},
        {QStringLiteral("taskByInputSignal"), 244, Kind::Flag},
        {QStringLiteral("inputRange"), 245, Kind::Byte, 0, 3},
        {QStringLiteral("inputInverted"), 246, Kind::Flag},
        {QStringLiteral("taskByEthernet"), 247, Kind::Flag},
        {QStringLiteral("dacControlLevel"), 264, Kind::Float, 0, 5250},
        {QStringLiteral("suppression"), 300, Kind::Float, 0, 1},
    };
}

/// The fields of the "Out 4..20mA" tab and the drive controls of "System".
inline std::vector<Field> outputsFields()
{
    return {
        {QStringLiteral("pwmPlus"), 92, Kind::Float, 0, 2624},
        {QStringLiteral("pwmMinus"), 96, Kind::Float, -2624, 0},
        {QStringLiteral("dac4mA"), 212, Kind::Float, 0, 4095},
        {QStringLiteral("dac20mA"), 216, Kind::Float, 0, 4095},
        {QStringLiteral("currentOutputFromFeedback"), 220, Kind::Flag},
        {QStringLiteral("driveLevel"), 256, Kind::Float, 0, 5250},
        {QStringLiteral("driveStopped"), 284, Kind::Flag},
        {QStringLiteral("dividerReset"), 285, Kind::Flag},
    };
}

/// The coefficients of the "PID" and "ENGINE" tabs and the motor imitation switch.
inline std::vector<Field> regulatorFields()
{
    std::vector<Field> fields;
    addTriple(&fields, QStringLiteral("kp"), 100, 4, 0, 100000);
    addTriple(&fields, QStringLiteral("kd"), 112, 4, 0, 100000);
    addTriple(&fields, QStringLiteral("ku"), 124, 4, 0, 100000);
    addTriple(&fields, QStringLiteral("kuPercent"), 136, 4, 0, 100);
    addTriple(&fields, QStringLiteral("kus"), 148, 4, 0, 100000);
    addTriple(&fields, QStringLiteral("aos"), 160, 4, 0, 10000);
    addTriple(&fields, QStringLiteral("aosSmall"), 172, 4, 0, 3);
    addTriple(&fields, QStringLiteral("ask"), 184, 4, 0, 20);
    addTriple(&fields, QStringLiteral("ausk"), 196, 4, 0, 1);
    fields.push_back({QStringLiteral("motorImitation"), 316, Kind::Flag});
    return fields;
}

/// The "TASK" buttons of the "Graph" tab: read back from the buttons (2 decimals).
inline std::vector<Field> graphFields()
{
    std::vector<Field> fields;
    for (int i = 0; i < 3; ++i) {
        fields.push_back(
            {QStringLiteral("task[%1]").arg(i), 272 + 4 * i, Kind::Float, -1000, 1000, 2});
    }
    return fields;
}

/// The settings fields of the "Line" tab: read back from its buttons.
inline std::vector<Field> lineSettingsFields()
{
    return {
        {QStringLiteral("correctionOn"), 286, Kind::Flag},
        {QStringLiteral("noSensingZonePlus"), 288, Kind::Float, 0, 5, 1},
        {QStringLiteral("noSensingZoneMinus"), 292, Kind::Float, -5, 0, 1},
        {QStringLiteral("noSensingZoneOn"), 296, Kind::Flag},
    };
}

/// The one value no page shows: carried as it came.
inline std::vector<Field> carriedFields()
{
    return {{QStringLiteral("spareValue"), 268, Kind::Float, -1e6, 1e6}};
}

/// Every field of the 320-byte settings record.
inline std::vector<Field> settingsRecord()
{
    std::vector<Field> fields;
    for (const auto& part : {modesFields(), inputSignalFields(), outputsFields(), regulatorFields(),
                             graphFields(), lineSettingsFields(), carriedFields()}) {
        fields.insert(fields.end(), part.begin(), part.end());
    }
    return fields;
}

inline std::vector<Reserved> settingsReserved()
{
    return {{36, 4},  {44, 4},  {52, 4},  {60, 4},  {68, 4}, {76, 4},
            {211, 1}, {221, 3}, {287, 1}, {297, 3}, {317, 3}};
}

/// Every field of the 500-byte correction line ("Line" tab): 40 points, tilt, offset, count.
inline std::vector<Field> correctionLineRecord()
{
    std::vector<Field> fields;
    for (int j = 0; j < 40; ++j) {
        const QString point = QStringLiteral("[%1]").arg(j);
        fields.push_back({QStringLiteral("current") + point, 8 + 12 * j, Kind::Float, -15, 15, 1});
        fields.push_back(
            {QStringLiteral("oilFlow") + point, 12 + 12 * j, Kind::Float, -100, 100, 1});
        fields.push_back(
            {QStringLiteral("correction") + point, 16 + 12 * j, Kind::Float, -1, 1, 3});
    }
    fields.push_back({QStringLiteral("tilt"), 488, Kind::Float, -5, 5, 2});
    fields.push_back({QStringLiteral("offsetY"), 492, Kind::Float, -40, 40, 1});
    fields.push_back({QStringLiteral("count"), 496, Kind::Byte, 1, 20});
    return fields;
}

inline std::vector<Reserved> correctionLineReserved()
{
    return {{497, 3}};
}

/// Every field of the 736-byte timer table (timer table of "System").
inline std::vector<Field> timersRecord()
{
    std::vector<Field> fields;
    for (int t = 0; t < 5; ++t) {
        const QString timer = QStringLiteral("timer %1 ").arg(t + 1);
        const int base = 16 + 144 * t;
        fields.push_back({timer + QStringLiteral("startOrder"), 9 + t, Kind::Byte, 0, 4});
        fields.push_back({timer + QStringLiteral("prescaler"), base, Kind::Int32, 0, 65535});
        fields.push_back({timer + QStringLiteral("period"), base + 4, Kind::Int32, 0, 65535});
        fields.push_back({timer + QStringLiteral("clockDivision"), base + 8, Kind::Int32, 0, 2});
        for (int c = 0; c < 4; ++c) {
            const QString channel = timer + QStringLiteral("channel %1 ").arg(c + 1);
            const int at = base + 16 + 32 * c;
            fields.push_back({channel + QStringLiteral("name"), at, Kind::Name});
            fields.push_back({channel + QStringLiteral("polar"), at + 16, Kind::Int32, 0, 1});
            fields.push_back({channel + QStringLiteral("pulse"), at + 20, Kind::Int32, 0, 65535});
            fields.push_back({channel + QStringLiteral("delay"), at + 24, Kind::Int32, 0, 65535});
            fields.push_back({channel + QStringLiteral("en"), at + 28, Kind::Flag});
        }
    }
    return fields;
}

inline std::vector<Reserved> timersReserved()
{
    std::vector<Reserved> reserved = {{8, 1}, {14, 2}};
    for (int t = 0; t < 5; ++t) {
        reserved.push_back({16 + 144 * t + 12, 4});
        for (int c = 0; c < 4; ++c) {
            reserved.push_back({16 + 144 * t + 16 + 32 * c + 29, 3});
        }
    }
    return reserved;
}

/// The bytes after the header that the lists name never or more than once, as "offset xN";
/// empty when each is named exactly once.
inline QString coverageGaps(int size, const std::vector<Field>& fields,
                            const std::vector<Reserved>& reserved)
{
    std::vector<int> named(size_t(size), 0);
    const auto mark = [&named, size](int offset, int length) {
        for (int i = offset; i < offset + length && i < size; ++i) {
            ++named[size_t(i)];
        }
    };
    for (const Field& field : fields) {
        mark(field.offset, sizeOf(field.kind));
    }
    for (const Reserved& r : reserved) {
        mark(r.offset, r.size);
    }
    QString gaps;
    for (int i = 8; i < size; ++i) {
        if (named[size_t(i)] != 1) {
            gaps += QStringLiteral("%1 x%2 ").arg(i).arg(named[size_t(i)]);
        }
    }
    return gaps;
}

/// A name of at most 15 UTF-8 bytes from letters a channel name may hold, Cyrillic included.
inline QString randomName(QRandomGenerator* random)
{
    static const QString letters = QStringLiteral("ABCDXYZabcxyz0129 _-.ДОСключ");
    const int target = int(random->bounded(16));
    QString name;
    for (;;) {
        const QString next = name + letters.at(int(random->bounded(letters.size())));
        if (next.toUtf8().size() > target) {
            return name;
        }
        name = next;
    }
}

/// A random value for `field` written into `record`.
inline void putRandom(QByteArray* record, const Field& field, QRandomGenerator* random)
{
    const double span = field.high - field.low;
    switch (field.kind) {
    case Kind::Flag:
        (*record)[field.offset] = char(random->bounded(2));
        break;
    case Kind::Byte:
        (*record)[field.offset] = char(int(field.low) + int(random->bounded(int(span) + 1)));
        break;
    case Kind::Int32:
        wirebytes::putI32(record, field.offset,
                          qint32(field.low) + qint32(random->bounded(int(span) + 1)));
        break;
    case Kind::Name: {
        const QByteArray name = randomName(random).toUtf8();
        record->replace(field.offset, 16, name + QByteArray(16 - name.size(), '\0'));
        break;
    }
    case Kind::Float:
        if (field.decimals < 0) {
            wirebytes::putF32(record, field.offset,
                              float(field.low + random->generateDouble() * span));
        } else {
            // A whole number of steps of 10^-decimals within the range, as a button shows it.
            const double step = std::pow(10.0, -field.decimals);
            const auto steps = int(std::floor(span / step + 1e-9));
            const double value = field.low + double(random->bounded(steps + 1)) * step;
            const QString shown = QString::number(value, 'f', field.decimals);
            wirebytes::putF32(record, field.offset, shown.toFloat());
        }
        break;
    }
}

/// An answer of `size` bytes with code `code`: random bytes everywhere after the header
/// (reserved bytes included), then a random valid value in every listed field.
inline QByteArray randomAnswer(quint32 seed, quint16 code, int size,
                               const std::vector<Field>& fields)
{
    QRandomGenerator random(seed);
    QByteArray answer = wirebytes::datagram(code, size);
    for (int i = 8; i < size; ++i) {
        answer[i] = char(random.bounded(256));
    }
    for (const Field& field : fields) {
        putRandom(&answer, field, &random);
    }
    return answer;
}

/// What a builder makes of `answer`: its header replaced by (code, size, 0, 0) and the reserved
/// bytes zero; a code of 0 leaves the header area all zero (the reserve copies).
inline QByteArray expectedImage(const QByteArray& answer, quint16 code,
                                const std::vector<Reserved>& reserved)
{
    QByteArray expected = answer;
    if (code != 0) {
        expected.replace(0, 8, wirebytes::datagram(code, answer.size()).left(8));
    } else {
        expected.replace(0, 8, QByteArray(8, '\0'));
    }
    for (const Reserved& r : reserved) {
        expected.replace(r.offset, r.size, QByteArray(r.size, '\0'));
    }
    return expected;
}

/// A settings answer with a random value in every listed field (zero elsewhere). The same seed
/// gives the same answer.
inline QByteArray randomSettingsAnswer(quint32 seed, const std::vector<Field>& fields)
{
    QRandomGenerator random(seed);
    QByteArray answer = wirebytes::datagram(0x0D, 320);
    for (const Field& field : fields) {
        if (field.kind == Kind::Flag) {
            answer[field.offset] = char(random.bounded(2));
        } else {
            const double value = field.low + random.generateDouble() * (field.high - field.low);
            wirebytes::putF32(&answer, field.offset, float(value));
        }
    }
    return answer;
}

/// The listed fields where `built` differs from `answer`, one "name: got x, expected y" line
/// each; empty when they all agree.
inline QString differences(const QByteArray& built, const QByteArray& answer,
                           const std::vector<Field>& fields)
{
    QString report;
    for (const Field& field : fields) {
        const int size = sizeOf(field.kind);
        if (built.size() >= field.offset + size &&
            built.mid(field.offset, size) == answer.mid(field.offset, size)) {
            continue;
        }
        if (built.size() < field.offset + size) {
            report += QStringLiteral("%1: missing\n").arg(field.name);
            continue;
        }
        const auto show = [&field](const QByteArray& bytes) {
            switch (field.kind) {
            case Kind::Float:
                return QString::number(double(wirebytes::f32At(bytes, field.offset)), 'g', 9);
            case Kind::Int32:
                return QString::number(wirebytes::i32At(bytes, field.offset));
            case Kind::Flag:
            case Kind::Byte:
                return QString::number(int(quint8(bytes[field.offset])));
            case Kind::Name:
                return QString::fromLatin1(bytes.mid(field.offset, 16).toHex());
            }
            return QString();
        };
        report +=
            QStringLiteral("%1: got %2, expected %3\n").arg(field.name, show(built), show(answer));
    }
    return report;
}

} // namespace roundtrip
