#pragma once

// The round-trip property of the configuration pages: a settings answer (ZozideSettings, code
// 0x0D, 320 bytes) applied to the pages and built again for the push or for "Save to Zozide"
// gives back the same bytes for every field a page owns: floats to single precision, flags
// exactly.
//
// Each page lists its fields (offset, kind, the range a controller may send); a test makes a
// random answer over the fields of the pages under test, lets the window apply it, takes what
// the window sends back and compares those fields. Offsets are restated here from the record
// layout, never taken from the code under test. A new page adds its list next to modesFields().

#include "support/wirebytes.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

#include <cmath>
#include <vector>

namespace roundtrip {

enum class Kind {
    Float, ///< 4-byte float: any value in [low, high], not rounded to what a button shows
    Flag   ///< 1 byte, 0 or 1
};

struct Field {
    QString name;
    int offset;
    Kind kind;
    double low = 0;
    double high = 1;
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
        QString got;
        QString expected;
        if (field.kind == Kind::Flag) {
            if (built.size() > field.offset && built[field.offset] == answer[field.offset]) {
                continue;
            }
            got = built.size() > field.offset ? QString::number(int(quint8(built[field.offset])))
                                              : QStringLiteral("none");
            expected = QString::number(int(quint8(answer[field.offset])));
        } else {
            const float b = wirebytes::f32At(built, field.offset);
            const float a = wirebytes::f32At(answer, field.offset);
            if (b == a) {
                continue;
            }
            got = QString::number(double(b), 'g', 9);
            expected = QString::number(double(a), 'g', 9);
        }
        report += QStringLiteral("%1: got %2, expected %3\n").arg(field.name, got, expected);
    }
    return report;
}

} // namespace roundtrip
