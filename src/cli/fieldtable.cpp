/*
 * Builds, once per record kind, a table of named fields with byte offsets into a record image, and
 * turns the bytes at those offsets into numbers and text. fieldsOf hands out the cached table.
 * fieldBytes cuts one field out of an image, fieldNumber reads it through the wire readers, and
 * fieldText formats it, optionally against the same field of a second image so that two different
 * floats do not print alike. diffImages walks a table in record order and reports each field whose
 * bytes differ, with both texts and both numbers.
 */
#include "cli/fieldtable.h"

#include "link/records.h"

#include <cmath>
#include <limits>

namespace cli {

namespace {

// Byte width of a field type, used to bound reads in fieldBytes; a Text16 field always spans its
// full 16 bytes, whatever the string length. The trailing 0 is reached only for a value outside
// the enum, and such a field then reads as an empty slice.
int fieldSize(FieldType type)
{
    switch (type) {
    case FieldType::F32:
    case FieldType::I32:
        return 4;
    case FieldType::U8:
        return 1;
    case FieldType::Text16:
        return 16;
    }
    return 0;
}

const unsigned char* bytesOf(const QByteArray& image)
{
    return reinterpret_cast<const unsigned char*>(image.constData());
}

// Turns a zero-based index into a one-based word for labels: nth("row", 0) gives "row 1".
QString nth(const QString& what, int index)
{
    return QStringLiteral("%1 %2").arg(what).arg(index + 1);
}

/// The three values of a per-row or per-column group.
void addTriple(QVector<Field>* fields, const QString& name, const QString& label,
               const QString& unit, int offset, int stride, const QString& rowWord,
               FieldType type = FieldType::F32)
{
    // Appends name[0..2] at offset, offset + stride and offset + 2·stride; e.g. adcPlus with
    // offset 32 and stride 8 gives fields at 32, 40 and 48, labelled "ADC +, row 1" to "ADC +, row
    // 3".
    for (int i = 0; i < 3; ++i) {
        fields->append({QStringLiteral("%1[%2]").arg(name).arg(i),
                        QStringLiteral("%1, %2").arg(label, nth(rowWord, i)), unit,
                        offset + stride * i, type});
    }
}

// Entries given with four values take Field's default type F32, and one-byte flags name U8
// explicitly. Offsets start at 8, so the bytes before that belong to no field and are never
// compared.
QVector<Field> makeSettingsFields()
{
    const QString row = QStringLiteral("row");
    const QString column = QStringLiteral("column");
    const QString mm = QStringLiteral("mm");
    const QString code = QStringLiteral("ADC code");
    const QString onOff = QStringLiteral("0/1");
    const QString none;
    QVector<Field> f;
    addTriple(&f, QStringLiteral("mmPlus"), QStringLiteral("MM +"), mm, 8, 4, row);
    addTriple(&f, QStringLiteral("mmMinus"), QStringLiteral("MM -"), mm, 20, 4, row);
    // The ADC triples use stride 8, so the four bytes after each ADC value are in no field and
    // never compared.
    addTriple(&f, QStringLiteral("adcPlus"), QStringLiteral("ADC +"), code, 32, 8, row);
    addTriple(&f, QStringLiteral("adcMinus"), QStringLiteral("ADC -"), code, 56, 8, row);
    addTriple(&f, QStringLiteral("nolAdc"), QStringLiteral("NOL ADC"), code, 80, 4, row);
    f.append({QStringLiteral("pwmPlus"), QStringLiteral("PWM +"), QStringLiteral("PWM"), 92});
    f.append({QStringLiteral("pwmMinus"), QStringLiteral("PWM -"), QStringLiteral("PWM"), 96});
    addTriple(&f, QStringLiteral("kp"), QStringLiteral("Kp"), none, 100, 4, column);
    addTriple(&f, QStringLiteral("kd"), QStringLiteral("Kd"), none, 112, 4, column);
    addTriple(&f, QStringLiteral("ku"), QStringLiteral("Ku"), none, 124, 4, column);
    addTriple(&f, QStringLiteral("kuPercent"), QStringLiteral("Ku %"), QStringLiteral("%"), 136, 4,
              column);
    addTriple(&f, QStringLiteral("kus"), QStringLiteral("Kus"), none, 148, 4, column);
    addTriple(&f, QStringLiteral("aos"), QStringLiteral("Aos"), none, 160, 4, column);
    addTriple(&f, QStringLiteral("aosSmall"), QStringLiteral("aos"), none, 172, 4, column);
    addTriple(&f, QStringLiteral("ask"), QStringLiteral("Ask"), none, 184, 4, column);
    addTriple(&f, QStringLiteral("ausk"), QStringLiteral("Ausk"), none, 196, 4, column);
    addTriple(&f, QStringLiteral("feedbackEnabled"), QStringLiteral("OC (feedback on)"), onOff, 208,
              1, row, FieldType::U8);
    f.append(
        {QStringLiteral("dac4mA"), QStringLiteral("DAC 4mA"), QStringLiteral("DAC code"), 212});
    f.append(
        {QStringLiteral("dac20mA"), QStringLiteral("DAC 20mA"), QStringLiteral("DAC code"), 216});
    f.append({QStringLiteral("currentOutputFromFeedback"),
              QStringLiteral("DOS to Current 4..20mA on"), onOff, 220, FieldType::U8});
    f.append({QStringLiteral("nampValPlus"), QStringLiteral("Calib. NAMP VAL+"),
              QStringLiteral("mA"), 224});
    f.append({QStringLiteral("nampValMinus"), QStringLiteral("Calib. NAMP VAL-"),
              QStringLiteral("mA"), 228});
    f.append({QStringLiteral("nampAdcPlus"), QStringLiteral("Calib. NAMP ADC+"), code, 232});
    f.append({QStringLiteral("nampAdcMinus"), QStringLiteral("Calib. NAMP ADC-"), code, 236});
    f.append({QStringLiteral("nampAdcZero"), QStringLiteral("Calib. NAMP ADC 0"), code, 240});
    f.append({QStringLiteral("taskByInputSignal"), QStringLiteral("Task by inp. signal"), onOff,
              244, FieldType::U8});
    // No unit; fieldText adds a range name to this byte instead (see inputRangeName).
    f.append({QStringLiteral("inputRange"), QStringLiteral("Input signal range"), QString(), 245,
              FieldType::U8});
    f.append({QStringLiteral("inputInverted"), QStringLiteral("Inversion signal"), onOff, 246,
              FieldType::U8});
    f.append({QStringLiteral("taskByEthernet"), QStringLiteral("Task by Ethernet"), onOff, 247,
              FieldType::U8});
    f.append({QStringLiteral("resistor1"), QStringLiteral("DOS 0 Amplify"), QStringLiteral("step"),
              248});
    f.append({QStringLiteral("resistor2"), QStringLiteral("DOS 1 Amplify"), QStringLiteral("step"),
              252});
    f.append({QStringLiteral("driveLevel"), QStringLiteral("Drive Level"), QStringLiteral("level"),
              256});
    f.append({QStringLiteral("dacTestLevel"), QStringLiteral("DOS Offset"), QStringLiteral("level"),
              260});
    f.append({QStringLiteral("dacControlLevel"), QStringLiteral("DAC control level"),
              QStringLiteral("level"), 264});
    f.append({QStringLiteral("spareValue"), QStringLiteral("Carried value"), none, 268});
    addTriple(&f, QStringLiteral("task"), QStringLiteral("TASK"), mm, 272, 4, column);
    f.append(
        {QStringLiteral("driveStopped"), QStringLiteral("STOP DRIVE"), onOff, 284, FieldType::U8});
    f.append({QStringLiteral("dividerReset"), QStringLiteral("Reset Divider"), onOff, 285,
              FieldType::U8});
    f.append({QStringLiteral("correctionOn"), QStringLiteral("Correction On/Off"), onOff, 286,
              FieldType::U8});
    f.append({QStringLiteral("noSensingZonePlus"), QStringLiteral("No Sensing Zone +"),
              QStringLiteral("mA"), 288});
    f.append({QStringLiteral("noSensingZoneMinus"), QStringLiteral("No Sensing Zone -"),
              QStringLiteral("mA"), 292});
    f.append({QStringLiteral("noSensingZoneOn"), QStringLiteral("No Sensing Zone(On/Off)"), onOff,
              296, FieldType::U8});
    f.append({QStringLiteral("suppression"), QStringLiteral("Suppression"), none, 300});
    addTriple(&f, QStringLiteral("kos"), QStringLiteral("Kos"), none, 304, 4, row);
    f.append({QStringLiteral("motorImitation"), QStringLiteral("Motor imitation"), onOff, 316,
              FieldType::U8});
    return f;
}

// Each point takes 12 bytes from offset 8: current, oil flow and correction at +0, +4 and +8.
// Point j starts at 8 + 12·j, so point 2 starts at 32.
QVector<Field> makeCorrectionLineFields()
{
    QVector<Field> f;
    for (int j = 0; j < CorrectionLine::kPoints; ++j) {
        // Points below kPointsPerLine go on the Up Line and the rest on the Down Line, each
        // numbered from 1 within its line by j % kPointsPerLine + 1.
        const bool up = j < CorrectionLine::kPointsPerLine;
        const QString where = QStringLiteral("%1 %2")
                                  .arg(up ? QStringLiteral("Up Line") : QStringLiteral("Down Line"))
                                  .arg(j % CorrectionLine::kPointsPerLine + 1);
        const int offset = 8 + 12 * j;
        f.append({QStringLiteral("point[%1].current").arg(j),
                  QStringLiteral("%1, Current").arg(where), QStringLiteral("mA"), offset});
        f.append({QStringLiteral("point[%1].oilFlow").arg(j),
                  QStringLiteral("%1, Oil flow").arg(where), QStringLiteral("l/min"), offset + 4});
        f.append({QStringLiteral("point[%1].correction").arg(j),
                  QStringLiteral("%1, Correction").arg(where), QString(), offset + 8});
    }
    f.append({QStringLiteral("tilt"), QStringLiteral("Tilt line"), QString(), 488});
    f.append({QStringLiteral("offsetY"), QStringLiteral("Offset Y"), QStringLiteral("l/min"), 492});
    f.append({QStringLiteral("count"), QStringLiteral("Count of points"), QString(), 496,
              FieldType::U8});
    return f;
}

// The start-order bytes come first, one per timer from offset 9. Then come the timer blocks, one
// per timer from offset 16, each kTimerBlockSize bytes long.
QVector<Field> makeTimerFields()
{
    QVector<Field> f;
    const QString ticks = QStringLiteral("ticks");
    for (int t = 0; t < TimerConfigAllValue::kTimers; ++t) {
        f.append({QStringLiteral("startOrder[%1]").arg(t),
                  QStringLiteral("Timer %1, Start Order").arg(t + 1), QString(), 9 + t,
                  FieldType::U8});
    }
    for (int t = 0; t < TimerConfigAllValue::kTimers; ++t) {
        const int block = 16 + int(TimerConfigAllValue::kTimerBlockSize) * t;
        const QString timer = QStringLiteral("timer[%1]").arg(t);
        const QString timerLabel = QStringLiteral("Timer %1").arg(t + 1);
        f.append({timer + QStringLiteral(".prescaler"), timerLabel + QStringLiteral(", Prescaler"),
                  QString(), block, FieldType::I32});
        f.append({timer + QStringLiteral(".period"), timerLabel + QStringLiteral(", Period"), ticks,
                  block + 4, FieldType::I32});
        f.append({timer + QStringLiteral(".clockDivision"),
                  timerLabel + QStringLiteral(", Clock Division"), QString(), block + 8,
                  FieldType::I32});
        // Channels start 16 bytes into their timer's block, kChannelBlockSize apart. Each holds a
        // 16-byte name, then polar, pulse and delay as 32-bit integers at +16, +20 and +24, and an
        // enable byte at +28.
        for (int c = 0; c < TimerConfig::kChannels; ++c) {
            const int channel = block + 16 + int(TimerConfigAllValue::kChannelBlockSize) * c;
            const QString name = timer + QStringLiteral(".channel[%1]").arg(c);
            const QString label = timerLabel + QStringLiteral(", channel %1").arg(c + 1);
            f.append({name + QStringLiteral(".name"), label + QStringLiteral(", Name"), QString(),
                      channel, FieldType::Text16});
            f.append({name + QStringLiteral(".polar"), label + QStringLiteral(", Polar"),
                      QStringLiteral("0/1"), channel + 16, FieldType::I32});
            f.append({name + QStringLiteral(".pulse"), label + QStringLiteral(", Pulse"), ticks,
                      channel + 20, FieldType::I32});
            f.append({name + QStringLiteral(".delay"), label + QStringLiteral(", Delay"), ticks,
                      channel + 24, FieldType::I32});
            f.append({name + QStringLiteral(".en"), label + QStringLiteral(", En"),
                      QStringLiteral("0/1"), channel + 28, FieldType::U8});
        }
    }
    return f;
}

// Uses 'g' with the given number of significant digits. Any NaN prints as "nan", so two NaNs with
// different bits print alike at every precision.
QString floatText(float value, int precision)
{
    if (std::isnan(value)) {
        return QStringLiteral("nan");
    }
    return QString::number(double(value), 'g', precision);
}

// Only the four known values get a name; any other value gives an empty string, and fieldText then
// prints the bare number.
QString inputRangeName(int value)
{
    switch (value) {
    case 0:
        return QStringLiteral("-15..+15mA");
    case 1:
        return QStringLiteral("-10..+10V");
    case 2:
        return QStringLiteral("-10..+10mA");
    case 3:
        return QStringLiteral("4..20mA");
    default:
        return QString();
    }
}

} // namespace

// Each table is built on the first call and kept in a function-local static, so the returned
// reference stays valid for the life of the program. Timers and any value outside the enum share
// the final return.
const QVector<Field>& fieldsOf(RecordKind kind)
{
    static const QVector<Field> settings = makeSettingsFields();
    static const QVector<Field> line = makeCorrectionLineFields();
    static const QVector<Field> timers = makeTimerFields();
    switch (kind) {
    case RecordKind::Settings:
        return settings;
    case RecordKind::CorrectionLine:
        return line;
    case RecordKind::Timers:
        break;
    }
    return timers;
}

// As in fieldsOf, anything that is not Settings or CorrectionLine counts as Timers.
int imageSize(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Settings:
        return int(kZozideSettingsSize);
    case RecordKind::CorrectionLine:
        return int(kCorrectionLineSize);
    case RecordKind::Timers:
        break;
    }
    return int(kTimerConfigAllValueSize);
}

QString recordName(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Settings:
        return QStringLiteral("settings");
    case RecordKind::CorrectionLine:
        return QStringLiteral("correction line");
    case RecordKind::Timers:
        break;
    }
    return QStringLiteral("timers");
}

// Gives an empty array rather than a partial slice when the field does not fit: a 300-byte image
// holds no motorImitation (offset 316, one byte), since 317 > 300.
QByteArray fieldBytes(const Field& field, const QByteArray& image)
{
    const int size = fieldSize(field.type);
    if (field.offset < 0 || field.offset + size > image.size()) {
        return QByteArray();
    }
    return image.mid(field.offset, size);
}

// The wire readers take the whole image, its size and the field's offset. A read they report as
// failed becomes NaN, and so does any Text16 field.
double fieldNumber(const Field& field, const QByteArray& image)
{
    const auto size = std::size_t(image.size());
    const auto offset = std::size_t(field.offset);
    switch (field.type) {
    case FieldType::F32: {
        float value = 0;
        return wire::readF32(bytesOf(image), size, offset, &value)
                   ? double(value)
                   : std::numeric_limits<double>::quiet_NaN();
    }
    case FieldType::I32: {
        qint32 value = 0;
        return wire::readI32(bytesOf(image), size, offset, &value)
                   ? double(value)
                   : std::numeric_limits<double>::quiet_NaN();
    }
    case FieldType::U8: {
        quint8 value = 0;
        return wire::readU8(bytesOf(image), size, offset, &value)
                   ? double(value)
                   : std::numeric_limits<double>::quiet_NaN();
    }
    case FieldType::Text16:
        break;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

// Empty bytes print as "(missing)" before the type is looked at.
QString fieldText(const Field& field, const QByteArray& image, const QByteArray& other)
{
    const QByteArray bytes = fieldBytes(field, image);
    if (bytes.isEmpty()) {
        return QStringLiteral("(missing)");
    }
    switch (field.type) {
    case FieldType::F32: {
        // The round trip through double and back to float is exact. otherValue is only used when
        // `other` holds all 4 bytes of the field.
        const float value = float(fieldNumber(field, image));
        const float otherValue = float(fieldNumber(field, other));
        QString text = floatText(value, 7);
        // Different bits that print alike at 7 digits are printed with 9, which tells any two
        // single-precision values apart.
        if (fieldBytes(field, other).size() == 4 && fieldBytes(field, other) != bytes &&
            floatText(otherValue, 7) == text) {
            text = floatText(value, 9);
        }
        return text;
    }
    case FieldType::I32:
        // Every 32-bit integer is exact in a double, so the cast through qint64 prints the stored
        // value.
        return QString::number(qint64(fieldNumber(field, image)));
    case FieldType::U8: {
        const int value = int(fieldNumber(field, image));
        // The range name is added only to the settings field named inputRange at offset 245, so a
        // byte at 245 in another table prints as a plain number. E.g. 3 prints as "3 (4..20mA)"
        // and 7 as "7".
        const QString range = field.offset == 245 && field.name == QLatin1String("inputRange")
                                  ? inputRangeName(value)
                                  : QString();
        return range.isEmpty() ? QString::number(value)
                               : QStringLiteral("%1 (%2)").arg(value).arg(range);
    }
    case FieldType::Text16: {
        // A name ends at its first zero byte; a name with no zero byte uses all 16 bytes.
        const int end = bytes.indexOf('\0');
        return QStringLiteral("\"%1\"").arg(QString::fromUtf8(end < 0 ? bytes : bytes.left(end)));
    }
    }
    return QString();
}

// When only one image is too short for a field, its empty slice differs from the other's bytes,
// and that side shows "(missing)". When both are too short, the two empty slices are equal and the
// field is not reported.
QVector<FieldDifference> diffImages(RecordKind kind, const QByteArray& a, const QByteArray& b)
{
    QVector<FieldDifference> differences;
    for (const Field& field : fieldsOf(kind)) {
        const QByteArray bytesA = fieldBytes(field, a);
        const QByteArray bytesB = fieldBytes(field, b);
        bool differ = bytesA != bytesB;
        // Bytes after a name's terminating zero carry nothing.
        if (differ && field.type == FieldType::Text16 && !bytesA.isEmpty() && !bytesB.isEmpty()) {
            differ = fieldText(field, a) != fieldText(field, b);
        }
        if (differ) {
            // Each side is formatted against the other image, so floats whose bits differ but
            // agree at 7 digits are printed with 9.
            differences.append({kind, field, fieldText(field, a, b), fieldText(field, b, a),
                                fieldNumber(field, a), fieldNumber(field, b)});
        }
    }
    return differences;
}

} // namespace cli
