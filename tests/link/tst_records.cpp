// Wire records: sizes, golden layouts and the codec contracts (short buffers refused, nothing
// written past a record, decode/encode reproducing every carried byte). Wire constants and
// golden bytes are restated here on purpose.

#include "link/records.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

using Range = std::pair<int, int>; // [first, last] byte offsets, inclusive

// Spaces are removed first so golden layouts can be written one byte per group; fromHex then reads
// each hex pair, so "0C 00 40 01" gives the four bytes 0x0C, 0x00, 0x40, 0x01.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Reads four bytes at offset as a little-endian IEEE float. There is no bounds check, so offset +
// 4 must not pass the end of bytes. memcpy is used instead of a pointer cast, so offsets that are
// not aligned are fine.
float f32At(const QByteArray& bytes, int offset)
{
    quint32 raw = 0;
    std::memcpy(&raw, bytes.constData() + offset, 4);
    // Puts the wire order into host order before the bits are copied into the float, so exact
    // float comparisons against the golden values hold on any host.
    raw = qFromLittleEndian(raw);
    float value = 0;
    std::memcpy(&value, &raw, 4);
    return value;
}

// Like f32At, this has no bounds check: offset must leave four readable bytes.
qint32 i32At(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

quint8 u8At(const QByteArray& bytes, int offset)
{
    // QByteArray::at returns char, which may be signed; the cast keeps 0xFF as 255 so it matches
    // unsigned expected values.
    return quint8(bytes.at(offset));
}

// The generator is seeded, so each seed gives the same bytes on every run and a failing offset can
// be reproduced.
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        // Never 0, so a byte the codec drops shows as a difference.
        bytes[i] = char(1 + generator.bounded(255));
    }
    return bytes;
}

// One record type seen through its codec, for table-driven cases.
struct Codec {
    // Wire size of the record in bytes. sizesAndBounds checks it against the independent
    // recordCodec_data table.
    int size;
    std::function<QByteArray(const QByteArray&, bool*)> roundTrip; // decode, then encode
    // Calls the record's own decode with a raw pointer and length, so the tests can pass null,
    // zero or a short length directly.
    std::function<bool(const unsigned char*, std::size_t)> decodeOnly;
    // Encodes a default-constructed record into the caller's buffer and returns whether encode
    // accepted the length.
    std::function<bool(unsigned char*, std::size_t)> encodeDefault;
    // Each Range is inclusive on both ends; carriedBytesSurviveRoundTrip expects 0 at these
    // offsets and the input byte everywhere else.
    std::vector<Range> notCarried; // bytes encode writes as 0 whatever was decoded
};

// Wraps record type R's codec in type-erased functions so the same table of names drives every
// generic test. The lambdas capture nothing and build a fresh R on each call, so no state carries
// over between rows or seeds.
template <typename R> Codec codecFor(int size, std::vector<Range> notCarried)
{
    Codec c;
    c.size = size;
    c.roundTrip = [](const QByteArray& in, bool* ok) {
        R record;
        *ok = decodeRecord(in, &record);
        // Encode runs whatever decode returned; the caller reads *ok to tell a refused decode from
        // a good one.
        return encodeRecord(record);
    };
    c.decodeOnly = [](const unsigned char* data, std::size_t n) {
        R record;
        return record.decode(data, n);
    };
    c.encodeDefault = [](unsigned char* data, std::size_t n) { return R().encode(data, n); };
    c.notCarried = std::move(notCarried);
    return c;
}

// Maps a recordCodec_data row name to its codec. Sizes and not-carried ranges are written out here
// rather than taken from the records. An unknown name falls through to an empty Codec of size 0,
// which sizesAndBounds reports as a size mismatch.
Codec codecNamed(const QString& name)
{
    if (name == "PacketHeader") {
        return codecFor<PacketHeader>(8, {});
    }
    if (name == "ModePinsCommand") {
        return codecFor<ModePinsCommand>(16, {});
    }
    if (name == "DacCommand") {
        return codecFor<DacCommand>(12, {});
    }
    if (name == "SwitchCommand") {
        // Bytes 8..11 carry the switch state and 12..15 are never carried, matching the golden
        // SwitchCommand bytes in smallCommandsGoldenLayout.
        return codecFor<SwitchCommand>(16, {{12, 15}});
    }
    if (name == "LevelCommand") {
        return codecFor<LevelCommand>(16, {{12, 15}});
    }
    if (name == "PositionCommand") {
        return codecFor<PositionCommand>(16, {});
    }
    if (name == "TestDynamicCommand") {
        return codecFor<TestDynamicCommand>(36, {});
    }
    if (name == "IpAddressCommand") {
        // Byte 20 carries the answer's result and byte 21 is dropped; the golden answer decodes
        // with FF there and encode writes 00.
        return codecFor<IpAddressCommand>(22, {{21, 21}});
    }
    if (name == "ControlTask") {
        return codecFor<ControlTask>(24, {});
    }
    if (name == "DeviceParameters") {
        return codecFor<DeviceParameters>(38, {});
    }
    if (name == "AdcValue") {
        // The gaps fall between the AdcValue fields laid out in adcValueGoldenLayout. For example,
        // 14..15 sit between adcDos1 at 12 and position at 16, and 134..135 sit after blockIndex
        // at 132, before the response channels start at 136.
        return codecFor<AdcValue>(1160, {{14, 15},
                                         {24, 27},
                                         {32, 35},
                                         {40, 40},
                                         {42, 43},
                                         {93, 95},
                                         {100, 119},
                                         {128, 131},
                                         {134, 135}});
    }
    if (name == "ZozideSettings") {
        // The six 4-byte gaps from 36 to 76 lie between the 8-byte-spaced ADC floats. Each single
        // byte or triple (211, 221..223, 287, 297..299, 317..319) pads a run of flag bytes out to
        // the next 4-byte field.
        return codecFor<ZozideSettings>(320, {{36, 39},
                                              {44, 47},
                                              {52, 55},
                                              {60, 63},
                                              {68, 71},
                                              {76, 79},
                                              {211, 211},
                                              {221, 223},
                                              {287, 287},
                                              {297, 299},
                                              {317, 319}});
    }
    if (name == "CorrectionLine") {
        // Only the count byte at 496 is carried after the offset float at 492; the three bytes
        // that end the 500-byte record are padding.
        return codecFor<CorrectionLine>(500, {{497, 499}});
    }
    if (name == "TimerConfigAllValue") {
        // Byte 8 and bytes 14..15 surround the five start-order bytes at 9..13. Five timers of 144
        // bytes follow from offset 16: a 16-byte head with bytes 12..15 reserved, then four
        // 32-byte channels whose last three bytes are padding. Example, timer 4 channel 3: base =
        // 16 + 576 = 592 and at = 592 + 16 + 96 = 704, so 733..735 are reserved and end the
        // 736-byte record.
        std::vector<Range> reserved{{8, 8}, {14, 15}};
        for (int t = 0; t < 5; ++t) {
            const int base = 16 + 144 * t;
            reserved.push_back({base + 12, base + 15});
            for (int c = 0; c < 4; ++c) {
                const int at = base + 16 + 32 * c;
                reserved.push_back({at + 29, at + 31});
            }
        }
        return codecFor<TimerConfigAllValue>(736, reserved);
    }
    return Codec{};
}

bool inRanges(const std::vector<Range>& ranges, int offset)
{
    for (const Range& r : ranges) {
        // Both ends are inclusive, so {21, 21} covers exactly one byte.
        if (offset >= r.first && offset <= r.second) {
            return true;
        }
    }
    return false;
}

} // namespace

// QtTest runs each private slot as a test. A slot named X_data fills a table, and X then runs once
// per row, reading the row with QFETCH.
class tst_Records : public QObject {
    Q_OBJECT

private slots:
    void commandTable_data();
    void commandTable();

    void recordCodec_data();
    void sizesAndBounds();
    // The three generic codec tests share one table; these forwarding slots exist because QtTest
    // looks for a data slot named after each test.
    void sizesAndBounds_data() { recordCodec_data(); }
    void shortBufferRefused();
    void shortBufferRefused_data() { recordCodec_data(); }
    void carriedBytesSurviveRoundTrip();
    void carriedBytesSurviveRoundTrip_data() { recordCodec_data(); }

    void headerGolden();
    void errorAnswerHeader();
    void zozideSettingsGoldenLayout();
    void zozideSettingsValueRoundTrip();
    void adcValueGoldenLayout();
    void correctionLineGoldenLayout();
    void timersGoldenLayout();
    void smallCommandsGoldenLayout();
    void deviceParametersSerial();

    void channelName_data();
    void channelName();
    void channelNameWithoutTerminatorStaysInField();

    void ipText_data();
    void ipText();
    void macText_data();
    void macText();
    void portText_data();
    void portText();

    void fieldAccessBounds();
};

void tst_Records::commandTable_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("name");
    // Each row gives a command code, the record length commandLength must report and the name
    // commandName must report. The unknown rows expect length 0 and no name.
    QTest::newRow("modepins") << 0x01 << 16 << "CMD_MODEPINS";
    QTest::newRow("dac") << 0x02 << 12 << "CMD_DAC";
    QTest::newRow("adc") << 0x03 << 1160 << "CMD_ADC";
    QTest::newRow("stop drive") << 0x04 << 16 << "CMD_STOP_DRIVE";
    QTest::newRow("pwm driver") << 0x05 << 16 << "CMD_PWM_DRIVER_CONTROL";
    QTest::newRow("pwm dac control") << 0x06 << 16 << "CMD_PWM_DAC_CONTROL";
    QTest::newRow("pwm adc emulate") << 0x07 << 16 << "CMD_PWM_ADC_EMULATE";
    QTest::newRow("reset divider") << 0x08 << 16 << "CMD_RESET_DIVIDER";
    QTest::newRow("pwm dac test") << 0x09 << 16 << "CMD_PWM_DAC_TEST";
    QTest::newRow("pid start test") << 0x0A << 8 << "CMD_PID_START_TEST";
    QTest::newRow("pwm control") << 0x0B << 16 << "CMD_PWM_CONTROL";
    QTest::newRow("set settings") << 0x0C << 320 << "CMD_SET_ZOZIDE_SETTINGS";
    QTest::newRow("get settings") << 0x0D << 320 << "CMD_GET_ZOZIDE_SETTINGS";
    QTest::newRow("temp settings") << 0x0E << 320 << "CMD_TEMP_UPD_ZOZIDE_SETTINGS";
    QTest::newRow("test dynamic") << 0x0F << 36 << "CMD_TEST_DYNAMIC";
    QTest::newRow("resistor") << 0x10 << 16 << "CMD_RESISTOR";
    QTest::newRow("set line") << 0x1F << 500 << "CMD_SET_CORRECTION_LINE";
    QTest::newRow("get line") << 0x20 << 500 << "CMD_GET_CORRECTION_LINE";
    QTest::newRow("set timers") << 0x21 << 736 << "CMD_SET_TIMERS_CONFIG";
    QTest::newRow("get timers") << 0x22 << 736 << "CMD_GET_TIMERS_CONFIG";
    QTest::newRow("device parameters") << 0x23 << 38 << "CMD_GET_DEVICE_PARAMETRS";
    QTest::newRow("ip address") << 0x24 << 22 << "CMD_IP_ADDRESS";
    QTest::newRow("control task") << 0x30 << 24 << "CMD_CNTRL_TASK";
    QTest::newRow("control dos") << 0x31 << 24 << "CMD_CNTRL_DOS";
    QTest::newRow("unknown 0x00") << 0x00 << 0 << "";
    QTest::newRow("unknown 0x11") << 0x11 << 0 << "";
    QTest::newRow("unknown 0x25") << 0x25 << 0 << "";
    QTest::newRow("unknown 0x32") << 0x32 << 0 << "";
    // Only the low byte, 0x03, is a known command; expecting "unknown" shows the full 16-bit code
    // is used in the lookup.
    QTest::newRow("high byte set") << 0x0103 << 0 << "";
}

void tst_Records::commandTable()
{
    QFETCH(int, code);
    QFETCH(int, length);
    QFETCH(QString, name);
    QCOMPARE(int(commandLength(quint16(code))), length);
    const char* actual = commandName(quint16(code));
    // A null name becomes a null QString, which compares equal to the empty names in the unknown
    // rows.
    QCOMPARE(actual ? QString::fromLatin1(actual) : QString(), name);
}

void tst_Records::recordCodec_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("size");
    // Row names must match the keys in codecNamed exactly; the sizes are stated again so a wrong
    // Codec::size is caught.
    QTest::newRow("PacketHeader") << "PacketHeader" << 8;
    QTest::newRow("DacCommand") << "DacCommand" << 12;
    QTest::newRow("ModePinsCommand") << "ModePinsCommand" << 16;
    QTest::newRow("SwitchCommand") << "SwitchCommand" << 16;
    QTest::newRow("LevelCommand") << "LevelCommand" << 16;
    QTest::newRow("PositionCommand") << "PositionCommand" << 16;
    QTest::newRow("IpAddressCommand") << "IpAddressCommand" << 22;
    QTest::newRow("ControlTask") << "ControlTask" << 24;
    QTest::newRow("TestDynamicCommand") << "TestDynamicCommand" << 36;
    QTest::newRow("DeviceParameters") << "DeviceParameters" << 38;
    QTest::newRow("ZozideSettings") << "ZozideSettings" << 320;
    QTest::newRow("CorrectionLine") << "CorrectionLine" << 500;
    QTest::newRow("TimerConfigAllValue") << "TimerConfigAllValue" << 736;
    QTest::newRow("AdcValue") << "AdcValue" << 1160;
}

// encode() writes exactly the record and not one byte more.
void tst_Records::sizesAndBounds()
{
    QFETCH(QString, record);
    QFETCH(int, size);
    const Codec codec = codecNamed(record);
    QCOMPARE(codec.size, size);

    // There are 16 guard bytes of 0xAA past the record. encode is given the whole buffer length,
    // so a write beyond the record would change the tail compared below.
    QByteArray buffer(size + 16, char(0xAA));
    QVERIFY(codec.encodeDefault(reinterpret_cast<unsigned char*>(buffer.data()),
                                std::size_t(buffer.size())));
    QCOMPARE(buffer.mid(size), QByteArray(16, char(0xAA)));

    bool ok = false;
    // An all-zero input of exactly the record size must decode, and the re-encode must be exactly
    // size bytes long.
    QCOMPARE(codec.roundTrip(QByteArray(size, '\0'), &ok).size(), size);
    QVERIFY(ok);
}

// A buffer one byte short is refused by both halves; the encoder then writes nothing.
void tst_Records::shortBufferRefused()
{
    QFETCH(QString, record);
    QFETCH(int, size);
    const Codec codec = codecNamed(record);

    // Random bytes from 1 to 255 make any partial write visible, even one that writes zeros.
    QByteArray shortBuffer = randomBytes(size - 1, 7);
    const QByteArray before = shortBuffer;
    auto* data = reinterpret_cast<unsigned char*>(shortBuffer.data());
    // The decode is refused three ways: one byte short, a zero length, and a null pointer with the
    // full length.
    QVERIFY(!codec.decodeOnly(data, std::size_t(size - 1)));
    QVERIFY(!codec.decodeOnly(data, 0));
    QVERIFY(!codec.decodeOnly(nullptr, std::size_t(size)));
    // An encode refused for length must leave the buffer as it was; the comparison with before
    // checks that.
    QVERIFY(!codec.encodeDefault(data, std::size_t(size - 1)));
    QCOMPARE(shortBuffer, before);
    QVERIFY(!codec.encodeDefault(nullptr, std::size_t(size)));

    // Through the QByteArray convenience: a refused decode leaves the value untouched.
    ZozideSettings settings;
    // A nonzero kp is set so that a refused decode that partly overwrote the record would differ
    // from kept. 319 bytes is one short of the 320-byte ZozideSettings.
    settings.kp = {1.5f, 2.5f, 3.5f};
    const ZozideSettings kept = settings;
    QVERIFY(!decodeRecord(QByteArray(319, '\x11'), &settings));
    QVERIFY(settings == kept);
}

// decode followed by encode gives back every byte the record carries; the bytes it does not
// carry (reserved, or ignored answer bytes) come back as 0. With all-nonzero input this also
// proves no carried byte is forgotten by either half.
void tst_Records::carriedBytesSurviveRoundTrip()
{
    QFETCH(QString, record);
    QFETCH(int, size);
    const Codec codec = codecNamed(record);

    // Three seeds give three different patterns, so a field that matches one input by chance
    // cannot pass every time.
    for (quint32 seed : {1u, 2u, 3u}) {
        const QByteArray input = randomBytes(size + 5, seed); // longer input: extra ignored
        bool ok = false;
        const QByteArray output = codec.roundTrip(input, &ok);
        QVERIFY(ok);
        QCOMPARE(output.size(), size);
        for (int i = 0; i < size; ++i) {
            // Input bytes are never 0. A carried byte that comes back 0 or changed therefore
            // fails, and a not-carried byte must be exactly 0.
            const char expected = inRanges(codec.notCarried, i) ? '\0' : input.at(i);
            if (output.at(i) != expected) {
                // Stops at the first differing byte and prints its offset and both values as
                // unsigned numbers.
                QFAIL(qPrintable(QString("byte %1 is %2, expected %3")
                                     .arg(i)
                                     .arg(quint8(output.at(i)))
                                     .arg(quint8(expected))));
            }
        }
    }
}

void tst_Records::headerGolden()
{
    // The 0x55 fill checks that writeCommandHeader writes all eight bytes, including the four
    // trailing zeros.
    QByteArray buffer(8, char(0x55));
    auto* data = reinterpret_cast<unsigned char*>(buffer.data());
    QVERIFY(writeCommandHeader(data, 8, 0x0C, 320));
    // Code and length are each 16-bit little-endian: 320 = 0x0140 gives "40 01", 736 = 0x02E0
    // gives "E0 02" and 1160 = 0x0488 gives "88 04".
    QCOMPARE(buffer, hex("0C 00 40 01 00 00 00 00"));
    QVERIFY(writeCommandHeader(data, 8, 0x21, 736));
    QCOMPARE(buffer, hex("21 00 E0 02 00 00 00 00"));
    QVERIFY(writeCommandHeader(data, 8, 0x03, 1160));
    QCOMPARE(buffer, hex("03 00 88 04 00 00 00 00"));
    // One byte short of the 8-byte header is refused.
    QVERIFY(!writeCommandHeader(data, 7, 0x03, 1160));

    // The large records carry their command header by default.
    QCOMPARE(encodeRecord(ZozideSettings()).left(8), hex("0C 00 40 01 00 00 00 00"));
    QCOMPARE(encodeRecord(TimerConfigAllValue()).left(8), hex("21 00 E0 02 00 00 00 00"));
    // CorrectionLine is 500 = 0x01F4 bytes, so its length field reads "F4 01".
    QCOMPARE(encodeRecord(CorrectionLine()).left(8), hex("1F 00 F4 01 00 00 00 00"));
    QCOMPARE(encodeRecord(AdcValue()).left(8), hex("03 00 88 04 00 00 00 00"));
    QCOMPARE(encodeRecord(DacCommand()).left(8), hex("02 00 0C 00 00 00 00 00"));
}

void tst_Records::errorAnswerHeader()
{
    DeviceParameters answer;
    // Bytes 4..5 hold flags and 6..7 hold status, both little-endian. The 30 filler bytes bring
    // the answer to its 38-byte length, and a nonzero status still decodes.
    QVERIFY(decodeRecord(hex("23 00 26 00 00 00 05 00") + QByteArray(30, 'x'), &answer));
    QCOMPARE(answer.header.code, quint16(0x23));
    QCOMPARE(answer.header.length, quint16(38));
    QCOMPARE(answer.header.flags, quint16(0));
    QCOMPARE(answer.header.status, quint16(5));

    PacketHeader header;
    // The 0x01 at offset 1 becomes the high byte of the code, giving 0x0123, so the code is read
    // as a full 16-bit value.
    QVERIFY(decodeRecord(hex("23 01 26 00 01 00 05 00"), &header));
    QCOMPARE(header.code, quint16(0x0123));
    QCOMPARE(header.flags, quint16(1));
}

void tst_Records::zozideSettingsGoldenLayout()
{
    ZozideSettings s;
    // A code other than the default is set to show that encode writes the header as stored in the
    // record.
    s.header.code = 0x0E;
    s.mmPlus = {1.25f, 2.25f, 3.25f};
    s.mmMinus = {-1.5f, -2.5f, -3.5f};
    s.adcPlus = {4001, 4002, 4003};
    s.adcMinus = {101, 102, 103};
    s.nolAdc = {2001, 2002, 2003};
    s.pwmPlus = 900;
    s.pwmMinus = -900;
    s.kp = {1.1f, 1.2f, 1.3f};
    s.kd = {2.1f, 2.2f, 2.3f};
    s.ku = {3.1f, 3.2f, 3.3f};
    s.kuPercent = {4.1f, 4.2f, 4.3f};
    s.kus = {5.1f, 5.2f, 5.3f};
    s.aos = {6.1f, 6.2f, 6.3f};
    s.aosSmall = {7.1f, 7.2f, 7.3f};
    s.ask = {8.1f, 8.2f, 8.3f};
    s.ausk = {9.1f, 9.2f, 9.3f};
    s.feedbackEnabled = {1, 0, 1};
    s.dac4mA = 800;
    s.dac20mA = 4000;
    s.currentOutputFromFeedback = 1;
    s.nampValPlus = 15;
    s.nampValMinus = -15;
    s.nampAdcPlus = 3900;
    s.nampAdcMinus = 200;
    s.nampAdcZero = 2050;
    s.taskByInputSignal = 1;
    s.inputRange = 3;
    s.inputInverted = 1;
    s.taskByEthernet = 1;
    s.resistor1 = 17;
    s.resistor2 = 34;
    s.driveLevel = 51;
    s.dacTestLevel = 68;
    s.dacControlLevel = 85;
    s.spareValue = 102;
    s.task = {0.12f, 0.34f, 0.56f};
    s.driveStopped = 1;
    s.dividerReset = 1;
    s.correctionOn = 1;
    s.noSensingZonePlus = 0.25f;
    s.noSensingZoneMinus = 0.75f;
    s.noSensingZoneOn = 1;
    s.suppression = 0.5f;
    s.kos = {10.5f, 11.5f, 12.5f};
    s.motorImitation = 1;

    const QByteArray b = encodeRecord(s);
    QCOMPARE(b.size(), 320);
    QCOMPARE(b.left(8), hex("0E 00 40 01 00 00 00 00"));

    struct F {
        int offset;
        float value;
    };
    // Every other field holds a distinct value, so a swapped or shifted field shows up at its
    // offset. Settings holding whole numbers, such as adcPlus = 4001 or resistor1 = 17, are read
    // back as floats, so they occupy float slots. Each ADC triple is spaced 8 bytes apart (32, 40,
    // 48).
    const F floats[] = {
        {8, 1.25f},  {12, 2.25f},  {16, 3.25f},  {20, -1.5f},  {24, -2.5f},  {28, -3.5f},
        {32, 4001},  {40, 4002},   {48, 4003},   {56, 101},    {64, 102},    {72, 103},
        {80, 2001},  {84, 2002},   {88, 2003},   {92, 900},    {96, -900},   {100, 1.1f},
        {104, 1.2f}, {108, 1.3f},  {112, 2.1f},  {120, 2.3f},  {124, 3.1f},  {136, 4.1f},
        {148, 5.1f}, {160, 6.1f},  {172, 7.1f},  {184, 8.1f},  {196, 9.1f},  {204, 9.3f},
        {212, 800},  {216, 4000},  {224, 15},    {228, -15},   {232, 3900},  {236, 200},
        {240, 2050}, {248, 17},    {252, 34},    {256, 51},    {260, 68},    {264, 85},
        {268, 102},  {272, 0.12f}, {276, 0.34f}, {280, 0.56f}, {288, 0.25f}, {292, 0.75f},
        {300, 0.5f}, {304, 10.5f}, {308, 11.5f}, {312, 12.5f},
    };
    for (const F& f : floats) {
        // Exact float equality is used because the codec copies bits; any change in conversion or
        // byte order shows up.
        QVERIFY2(f32At(b, f.offset) == f.value, qPrintable(QString("offset %1").arg(f.offset)));
    }
    // These are single-byte flags and small values: feedbackEnabled at 208..210, inputRange 3 at
    // 245, motorImitation at 316, and so on.
    const std::pair<int, int> bytes[] = {{208, 1}, {209, 0}, {210, 1}, {220, 1}, {244, 1},
                                         {245, 3}, {246, 1}, {247, 1}, {284, 1}, {285, 1},
                                         {286, 1}, {296, 1}, {316, 1}};
    for (const auto& [offset, value] : bytes) {
        QVERIFY2(u8At(b, offset) == value, qPrintable(QString("offset %1").arg(offset)));
    }
    // The 4-byte reserved words between the 8-byte-spaced ADC floats.
    for (int reserved : {36, 44, 52, 60, 68, 76}) {
        QCOMPARE(b.mid(reserved, 4), QByteArray(4, '\0'));
    }
    // Padding after each run of flag bytes must be written as 0.
    for (int zero : {211, 221, 222, 223, 287, 297, 298, 299, 317, 318, 319}) {
        QCOMPARE(u8At(b, zero), quint8(0));
    }

    ZozideSettings decoded;
    // Decoding the encoding gives back sample fields from the float, byte and header areas.
    QVERIFY(decodeRecord(b, &decoded));
    QCOMPARE(decoded.adcMinus[2], 103.0f);
    QCOMPARE(decoded.kos[1], 11.5f);
    QCOMPARE(decoded.inputRange, quint8(3));
    QCOMPARE(decoded.header.code, quint16(0x0E));
}

// decode(encode(x)) == x, including values that do not survive a float comparison.
void tst_Records::zozideSettingsValueRoundTrip()
{
    ZozideSettings s;
    // NaN differs from itself under float ==, and -0 equals +0. The record's operator== must still
    // call back equal to s here and tell -0 from +0 below, so it does not compare fields with
    // float ==.
    s.kp = {std::numeric_limits<float>::quiet_NaN(), -0.0f, std::numeric_limits<float>::infinity()};
    s.suppression = std::numeric_limits<float>::denorm_min();
    // A flag byte set to 0xFF comes back as 0xFF, not folded to 1.
    s.motorImitation = 0xFF;
    ZozideSettings back;
    QVERIFY(decodeRecord(encodeRecord(s), &back));
    QVERIFY(back == s);
    QVERIFY(std::isnan(back.kp[0]));
    QVERIFY(std::signbit(back.kp[1]));

    ZozideSettings other = s;
    other.kp[1] = 0.0f; // +0 differs from -0 on the wire
    QVERIFY(other != s);
}

void tst_Records::adcValueGoldenLayout()
{
    // The golden record is put together byte by byte in a fixed-size array: writing through
    // QByteArray::data() with qToLittleEndian trips a false -Wstringop-overflow at -O2/-O3.
    std::array<unsigned char, 1160> golden{};
    // Little-endian writes go through at(), which throws std::out_of_range instead of writing past
    // the array.
    auto putU16 = [&golden](std::size_t offset, quint16 value) {
        golden.at(offset) = static_cast<unsigned char>(value & 0xFFu);
        golden.at(offset + 1) = static_cast<unsigned char>(value >> 8);
    };
    auto putF = [&golden](std::size_t offset, float value) {
        quint32 raw = 0;
        std::memcpy(&raw, &value, 4);
        for (std::size_t i = 0; i < 4; ++i) {
            golden.at(offset + i) = static_cast<unsigned char>((raw >> (8 * i)) & 0xFFu);
        }
    };
    putU16(0, 0x0003);
    putU16(2, 1160);
    putU16(8, 1234);
    putU16(10, 2345);
    putU16(12, 3456);
    putF(16, 1.5f);
    putF(20, 250);
    putF(28, 12.25f);
    putF(36, 7.5f);
    golden.at(41) = 0x5A;
    for (std::size_t i = 0; i < 3; ++i) {
        putF(44 + 4 * i, 10.0f + float(i));
        putF(56 + 4 * i, 20.0f + float(i));
        putF(68 + 4 * i, 30.0f + float(i));
        putF(80 + 4 * i, 40.0f + float(i));
    }
    golden.at(92) = 1;
    putF(96, 55.5f);
    putF(120, 0.125f);
    putF(124, 0.0625f);
    putU16(132, 24);
    // Two channels of 128 floats: the first at 136..647 (136 + 4 * 128 = 648), the second at
    // 648..1159, ending exactly at 1160.
    for (std::size_t k = 0; k < 128; ++k) {
        putF(136 + 4 * k, float(k));
        putF(648 + 4 * k, float(-int(k)));
    }
    const QByteArray b(reinterpret_cast<const char*>(golden.data()), int(golden.size()));

    AdcValue v;
    QVERIFY(decodeRecord(b, &v));
    QCOMPARE(v.adcNamp, quint16(1234));
    QCOMPARE(v.adcDos0, quint16(2345));
    QCOMPARE(v.adcDos1, quint16(3456));
    QCOMPARE(v.position, 1.5f);
    QCOMPARE(v.pwm, 250.0f);
    QCOMPARE(v.nampMilliamps, 12.25f);
    QCOMPARE(v.dosToCurrent, 7.5f);
    QCOMPARE(v.statusByte, quint8(0x5A));
    QCOMPARE(v.dosPosition[1], 11.0f);
    QCOMPARE(v.dosTask[2], 22.0f);
    QCOMPARE(v.dosOutput[0], 30.0f);
    QCOMPARE(v.dosError[2], 42.0f);
    QCOMPARE(v.currentValuesFlag, quint8(1));
    QCOMPARE(v.powerDigital, 55.5f);
    QCOMPARE(v.coilCurrent, 0.125f);
    QCOMPARE(v.dosCurrent, 0.0625f);
    QCOMPARE(v.blockIndex, quint16(24));
    QCOMPARE(v.responseChannel1[0], 0.0f);
    QCOMPARE(v.responseChannel1[127], 127.0f);
    QCOMPARE(v.responseChannel2[127], -127.0f);
    // Because the golden bytes keep 0 in every not-carried byte, re-encoding the decoded value
    // reproduces them exactly.
    QCOMPARE(encodeRecord(v), b);

    // The head-only decode reads every live field and leaves both response channels alone;
    // like decode(), it refuses a datagram shorter than the record.
    AdcValue head;
    // Channel 1 is filled with 7s first, so it would show if decodeHead overwrote it.
    head.responseChannel1.fill(7.0f);
    QVERIFY(head.decodeHead(reinterpret_cast<const unsigned char*>(b.constData()), 1160));
    // The comparison is made on encodings. Since head's channel 2 is still the default, the
    // expected channel 2 is zeroed while every other field matches v.
    AdcValue expected = v;
    expected.responseChannel1.fill(7.0f);
    expected.responseChannel2.fill(0.0f);
    QCOMPARE(encodeRecord(head), encodeRecord(expected));
    AdcValue untouched;
    // One byte short is refused, and the fields stay at their defaults.
    QVERIFY(!untouched.decodeHead(reinterpret_cast<const unsigned char*>(b.constData()), 1159));
    QCOMPARE(untouched.adcNamp, quint16(0));
}

void tst_Records::correctionLineGoldenLayout()
{
    CorrectionLine line;
    for (int j = 0; j < 40; ++j) {
        // Forty points of three floats, 12 bytes each, from offset 8; 8 + 40 * 12 = 488 is where
        // tilt starts.
        line.points[std::size_t(j)] = {4.0f + j, 100.0f + j, 0.5f * j};
    }
    line.tilt = 1.75f;
    line.offsetY = -3.5f;
    line.count = 17;
    const QByteArray b = encodeRecord(line);
    QCOMPARE(b.left(8), hex("1F 00 F4 01 00 00 00 00"));
    QCOMPARE(f32At(b, 8), 4.0f);
    QCOMPARE(f32At(b, 12), 100.0f);
    QCOMPARE(f32At(b, 16), 0.0f);
    // Point 20 is at 8 + 240 = 248, and its first float is 4 + 20 = 24.
    QCOMPARE(f32At(b, 8 + 12 * 20), 24.0f); // first point of the "Down Line"
    QCOMPARE(f32At(b, 8 + 12 * 39 + 4), 139.0f);
    // Point 39 has 100 + 39 = 139 as its second float and 0.5 * 39 = 19.5 as its third.
    QCOMPARE(f32At(b, 8 + 12 * 39 + 8), 19.5f);
    QCOMPARE(f32At(b, 488), 1.75f);
    QCOMPARE(f32At(b, 492), -3.5f);
    QCOMPARE(u8At(b, 496), quint8(17));
    QCOMPARE(b.mid(497), QByteArray(3, '\0'));
}

void tst_Records::timersGoldenLayout()
{
    TimerConfigAllValue config;
    for (int t = 0; t < 5; ++t) {
        // startOrder runs 5, 4, 3, 2, 1, so the bytes at 9..13 show both the order and the offset.
        config.startOrder[std::size_t(t)] = quint8(5 - t);
        TimerConfig& timer = config.timers[std::size_t(t)];
        timer.prescaler = 100 + t;
        timer.period = -(200 + t);
        timer.clockDivision = 300 + t;
        for (int c = 0; c < 4; ++c) {
            TimerChannel& ch = timer.channels[std::size_t(c)];
            ch.setNameText(QString("T%1C%2").arg(t).arg(c));
            ch.polar = c % 2;
            ch.pulse = 1000 * t + c;
            ch.delay = -(1000 * t + c);
            ch.en = 1;
        }
    }
    const QByteArray b = encodeRecord(config);
    QCOMPARE(b.size(), 736);
    QCOMPARE(b.left(8), hex("21 00 E0 02 00 00 00 00"));
    // Byte 8 is reserved, the five start-order bytes follow at 9..13, and 14..15 are zero.
    QCOMPARE(b.mid(8, 8), hex("00 05 04 03 02 01 00 00"));
    // Timer 3 starts at 16 + 432 = 448, with prescaler, period and clockDivision as 32-bit
    // little-endian values.
    const int timer3 = 16 + 144 * 3;
    QCOMPARE(i32At(b, timer3), 103);
    QCOMPARE(i32At(b, timer3 + 4), -203);
    QCOMPARE(i32At(b, timer3 + 8), 303);
    QCOMPARE(b.mid(timer3 + 12, 4), QByteArray(4, '\0'));
    // Channel 2 of timer 3 is at 448 + 16 + 64 = 528: a 16-byte name padded with zeros, then polar
    // (2 % 2 = 0), pulse 3002, delay -3002 and the en byte at +28.
    const int channel2 = timer3 + 16 + 32 * 2;
    QCOMPARE(b.mid(channel2, 16), QByteArray("T3C2") + QByteArray(12, '\0'));
    QCOMPARE(i32At(b, channel2 + 16), 0);
    QCOMPARE(i32At(b, channel2 + 20), 3002);
    QCOMPARE(i32At(b, channel2 + 24), -3002);
    QCOMPARE(u8At(b, channel2 + 28), quint8(1));
    QCOMPARE(b.mid(channel2 + 29, 3), QByteArray(3, '\0'));
    // The last channel of the last timer ends the record.
    QCOMPARE(u8At(b, 16 + 144 * 4 + 16 + 32 * 3 + 28), quint8(1));
    // Pulse of timer 4, channel 3 is 1000 * 4 + 3 = 4003, at 16 + 576 + 16 + 96 + 20 = 724.
    QCOMPARE(i32At(b, 16 + 144 * 4 + 16 + 32 * 3 + 20), 4003);

    TimerConfigAllValue back;
    QVERIFY(decodeRecord(b, &back));
    QCOMPARE(back.timers[3].channels[2].nameText(), QString("T3C2"));
    // Equality covers all five timers, including names and the start order.
    QVERIFY(back == config);
}

void tst_Records::smallCommandsGoldenLayout()
{
    ModePinsCommand pins;
    pins.pins = {1, 0, 1, 1, 0, 0, 0, 1};
    // Each of the eight pins takes one byte at offsets 8..15 after the header.
    QCOMPARE(encodeRecord(pins), hex("01 00 10 00 00 00 00 00 01 00 01 01 00 00 00 01"));

    DacCommand dac;
    dac.code = 4095;
    // 4095 = 0x0FFF is written as the 16-bit "FF 0F", followed by two zero bytes.
    QCOMPARE(encodeRecord(dac), hex("02 00 0C 00 00 00 00 00 FF 0F 00 00"));

    SwitchCommand sw;
    sw.header.code = 0x08;
    sw.state = 1;
    QCOMPARE(encodeRecord(sw), hex("08 00 10 00 00 00 00 00 01 00 00 00 00 00 00 00"));

    LevelCommand level;
    level.header.code = 0x10;
    // 34 * 256 + 17 = 0x2211, so the low byte 0x11 comes first on the wire.
    level.level = 34 * 256 + 17;
    QCOMPARE(encodeRecord(level), hex("10 00 10 00 00 00 00 00 11 22 00 00 00 00 00 00"));
    level.level = -2;
    // -2 is written as four bytes of two's complement, so level is a 32-bit signed field.
    QCOMPARE(encodeRecord(level).mid(8, 4), hex("FE FF FF FF"));

    PositionCommand position;
    position.position = 1.0f;
    // The default code 0x0B is used. Bytes 8..11 stay zero and 1.0f, whose bits are 0x3F800000,
    // sits little-endian at 12..15.
    QCOMPARE(encodeRecord(position), hex("0B 00 10 00 00 00 00 00 00 00 00 00 00 00 80 3F"));

    TestDynamicCommand test;
    test.sineAmplitude = 1.0f;
    test.sineFrequency = 2.0f;
    test.sineDuration = 0.5f;
    test.meander1Amplitude = -1.0f;
    test.meander1HalfPeriod = 0.02f;
    test.meander2Amplitude = 4.0f;
    test.meander2HalfPeriod = 0.25f;
    const QByteArray t = encodeRecord(test);
    // 36 = 0x24 in the length field; the seven floats follow one after another from offset 8.
    QCOMPARE(t.left(8), hex("0F 00 24 00 00 00 00 00"));
    QCOMPARE(f32At(t, 8), 1.0f);
    QCOMPARE(f32At(t, 12), 2.0f);
    QCOMPARE(f32At(t, 16), 0.5f);
    QCOMPARE(f32At(t, 20), -1.0f);
    QCOMPARE(f32At(t, 24), 0.02f);
    QCOMPARE(f32At(t, 28), 4.0f);
    QCOMPARE(f32At(t, 32), 0.25f);

    IpAddressCommand ip;
    ip.port = 5000;
    ip.ip = ipBytesFromText("192.168.001.010");
    ip.mac = macBytesFromText("00:1A:2B:3C:4D:5E");
    // Port 5000 = 0x1388 gives "88 13". The padded text parses to 192, 168, 1, 10 (C0 A8 01 0A),
    // the MAC takes bytes 14..19, and encode writes 20..21 as 0.
    QCOMPARE(encodeRecord(ip), hex("24 00 16 00 00 00 00 00 88 13 C0 A8 01 0A 00 1A 2B 3C 4D 5E "
                                   "00 00"));
    IpAddressCommand answer;
    QVERIFY(decodeRecord(hex("24 00 16 00 00 00 00 00 88 13 C0 A8 01 0A 00 1A 2B 3C 4D 5E 07 FF"),
                         &answer));
    // The result byte at 20 is read. The FF at 21 is not carried, as codecNamed lists it.
    QCOMPARE(answer.result, quint8(7));

    ControlTask task;
    task.task = 2.5f;
    const QByteArray c = encodeRecord(task);
    QCOMPARE(c.left(8), hex("30 00 18 00 00 00 00 00"));
    QCOMPARE(f32At(c, 8), 2.5f);
    // Encode writes the task float only; everything from 12 to 23 is zero.
    QCOMPARE(c.mid(12), QByteArray(12, '\0'));
    ControlTask reply;
    QByteArray r = c;
    qToLittleEndian<quint32>(0x40200000, r.data() + 16); // 2.5
    qToLittleEndian<quint32>(0x40400000, r.data() + 20); // 3.0
    // The reply floats at 16 and 20 are decoded into strokeNegative and strokePositive.
    QVERIFY(decodeRecord(r, &reply));
    QCOMPARE(reply.strokeNegative, 2.5f);
    QCOMPARE(reply.strokePositive, 3.0f);
}

void tst_Records::deviceParametersSerial()
{
    QByteArray b = hex("23 00 26 00 00 00 00 00");
    // The serial field is 28 bytes at 8..35. Text after the zero byte is not part of serialText
    // but stays in the raw field.
    b += QByteArray("ZZ-0042") + QByteArray(1, '\0') + QByteArray("junk after zero");
    // The field is filled with 'q' up to offset 36, where the 16-bit version starts.
    b += QByteArray(36 - b.size(), 'q');
    // 0x0115 = 277, little-endian.
    b += hex("15 01"); // version 277
    QCOMPARE(b.size(), 38);
    DeviceParameters p;
    QVERIFY(decodeRecord(b, &p));
    QCOMPARE(p.serialText(), QString("ZZ-0042"));
    QCOMPARE(p.softwareVersion, quint16(277));
    QCOMPARE(encodeRecord(p), b); // the raw field is carried whole

    // A field without a zero byte gives its 28 bytes and no more.
    QByteArray full = b;
    full.replace(8, 28, QByteArray(28, 'S'));
    QVERIFY(decodeRecord(full, &p));
    QCOMPARE(p.serialText(), QString(28, 'S'));

    // A 40-character text is cut to 27 characters, and index 27 holds the terminator, so the field
    // always ends in a zero byte.
    p.setSerialText(QString(40, 'A'));
    QCOMPARE(p.serialText(), QString(27, 'A'));
    QCOMPARE(p.serial[27], '\0');
}

void tst_Records::channelName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("field");
    // Each field is the 16 expected name bytes: at most 15 bytes of UTF-8 text, then zero padding.
    QTest::newRow("empty") << QString("") << QByteArray(16, '\0');
    QTest::newRow("short") << "Valve A" << QByteArray("Valve A") + QByteArray(9, '\0');
    QTest::newRow("exactly 15 bytes")
        << "ABCDEFGHIJKLMNO" << QByteArray("ABCDEFGHIJKLMNO") + QByteArray(1, '\0');
    QTest::newRow("20 bytes cut to 15")
        << "ABCDEFGHIJKLMNOPQRST" << QByteArray("ABCDEFGHIJKLMNO") + QByteArray(1, '\0');
    // Eight two-byte letters are 16 bytes: the 8th does not fit whole, so 7 letters remain.
    const QString cyrillic = QString::fromUtf8("\xD0\x9A\xD0\xB0\xD0\xBD\xD0\xB0\xD0\xBB\xD0\x9A"
                                               "\xD0\x9B\xD0\x9C");
    // Seven two-byte letters take 14 bytes, leaving 2 zero bytes.
    QTest::newRow("multibyte not split")
        << cyrillic << cyrillic.left(7).toUtf8() + QByteArray(2, '\0');
    // 13 ASCII bytes plus a three-byte character would need 16 bytes, more than the 15 allowed, so
    // the character is dropped whole and 3 zeros follow.
    QTest::newRow("three-byte character at the cut")
        << QString::fromUtf8("ABCDEFGHIJKLM\xE2\x82\xAC")
        << QByteArray("ABCDEFGHIJKLM") + QByteArray(3, '\0');
}

void tst_Records::channelName()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, field);
    QCOMPARE(field.size(), 16);

    TimerConfigAllValue config;
    config.timers[1].channels[3].setNameText(text);
    const QByteArray b = encodeRecord(config);
    // Timer 1, channel 3 is at 16 + 144 + 16 + 96 = 272.
    const int at = 16 + 144 * 1 + 16 + 32 * 3;
    QCOMPARE(b.mid(at, 16), field);
    // Byte 15 is zero for every row, so the last byte of the field is never text.
    QCOMPARE(u8At(b, at + 15), quint8(0));

    TimerConfigAllValue back;
    QVERIFY(decodeRecord(b, &back));
    const QString stored = back.timers[1].channels[3].nameText();
    // The stored name is a prefix of the input, so cutting never alters or adds characters.
    QVERIFY(text.startsWith(stored));
    QVERIFY(stored.toUtf8().size() <= 15);
}

void tst_Records::channelNameWithoutTerminatorStaysInField()
{
    QByteArray b = encodeRecord(TimerConfigAllValue());
    const int at = 16 + 16; // timer 0, channel 0
    // Sixteen 'N's leave the name field with no zero byte.
    b.replace(at, 16, QByteArray(16, 'N'));
    b[at + 16] = 'X'; // the polar field right after must not leak into the name
    TimerConfigAllValue config;
    QVERIFY(decodeRecord(b, &config));
    // The name ends at the field's 16th byte, even without a terminator.
    QCOMPARE(config.timers[0].channels[0].nameText(), QString(16, 'N'));
}

void tst_Records::ipText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Groups are decimal, so "010" is 10 and leading zeros are ignored.
    QTest::newRow("padded") << "192.168.001.010" << hex("C0 A8 01 0A");
    QTest::newRow("plain") << "010.000.000.255" << hex("0A 00 00 FF");
    // Blanks inside a group are skipped, but a group with underscores, letters, a value above 255
    // or a minus sign becomes 0. Groups that are missing are 0 as well.
    QTest::newRow("blanks of the mask") << "10 .1  .0  .7  " << hex("0A 01 00 07");
    QTest::newRow("underscores") << "192.168.1__.1__" << hex("C0 A8 00 00");
    QTest::newRow("letters") << "abc.168.x01.010" << hex("00 A8 00 0A");
    QTest::newRow("above 255") << "300.256.255.999" << hex("00 00 FF 00");
    QTest::newRow("negative") << "-1 .002.003.004" << hex("00 02 03 04");
    QTest::newRow("short text") << "192.168" << hex("C0 A8 00 00");
    QTest::newRow("empty") << "" << hex("00 00 00 00");
}

void tst_Records::ipText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const std::array<quint8, 4> ip = ipBytesFromText(text);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(ip.data()), 4), bytes);
}

void tst_Records::macText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Each pair is read as hex, in either case. A pair that is not valid hex, including
    // underscores, becomes 0; a single digit with a blank, such as "A ", gives 0x0A.
    QTest::newRow("upper") << "00:1A:2B:3C:4D:5E" << hex("00 1A 2B 3C 4D 5E");
    QTest::newRow("lower") << "ff:ee:dd:0c:0b:0a" << hex("FF EE DD 0C 0B 0A");
    QTest::newRow("not hex") << "GG:1A:zz:3C:4D:5E" << hex("00 1A 00 3C 4D 5E");
    QTest::newRow("blanks of the mask") << "0_:1A:  :3C:4D:5E" << hex("00 1A 00 3C 4D 5E");
    QTest::newRow("single digit") << "A :1A:2B:3C:4D:5E" << hex("0A 1A 2B 3C 4D 5E");
    // Missing pairs are 0.
    QTest::newRow("short text") << "00:1A:2B" << hex("00 1A 2B 00 00 00");
    QTest::newRow("empty") << "" << hex("00 00 00 00 00 00");
}

void tst_Records::macText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const std::array<quint8, 6> mac = macBytesFromText(text);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(mac.data()), 6), bytes);
}

void tst_Records::portText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("port");
    QTest::newRow("plain") << "5000" << 5000;
    // Surrounding blanks are accepted. A value above 65535, one with non-digits, or an empty text
    // all give 0.
    QTest::newRow("blanks") << " 5001 " << 5001;
    QTest::newRow("largest") << "65535" << 65535;
    QTest::newRow("too large") << "65536" << 0;
    QTest::newRow("not a number") << "50a0" << 0;
    QTest::newRow("empty") << "" << 0;
}

void tst_Records::portText()
{
    QFETCH(QString, text);
    QFETCH(int, port);
    QCOMPARE(int(portFromText(text)), port);
}

void tst_Records::fieldAccessBounds()
{
    unsigned char buffer[6] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    quint16 u16 = 0xDEAD;
    // The two bytes at 4..5 are read little-endian: 0x05 | 0x06 << 8 = 0x0605.
    QVERIFY(wire::readU16(buffer, 6, 4, &u16));
    QCOMPARE(u16, quint16(0x0605));
    u16 = 0xDEAD;
    // Offset 5 would need byte 6 of a 6-byte buffer, so the read is refused.
    QVERIFY(!wire::readU16(buffer, 6, 5, &u16));
    QCOMPARE(u16, quint16(0xDEAD)); // untouched on refusal
    // Offset + 2 wraps around to 1 in unsigned arithmetic. The read must still be refused, so the
    // bound cannot be a plain offset + width <= size test.
    QVERIFY(!wire::readU16(buffer, 6, std::size_t(-1), &u16));

    float f = 0;
    QVERIFY(wire::readF32(buffer, 6, 2, &f));
    // Offset 3 would need bytes 3..6; offset 2 is the last float that fits.
    QVERIFY(!wire::readF32(buffer, 6, 3, &f));
    QVERIFY(!wire::readF32(buffer, 3, 0, &f));
    qint32 i = 0;
    // Offset + 4 wraps around to 2, and the read must still be refused.
    QVERIFY(!wire::readI32(buffer, 6, std::size_t(-2), &i));
    quint8 u8 = 0;
    QVERIFY(wire::readU8(buffer, 6, 5, &u8));
    QCOMPARE(u8, quint8(6));
    QVERIFY(!wire::readU8(buffer, 6, 6, &u8));
    QVERIFY(!wire::readU8(nullptr, 6, 0, &u8));
    // A missing output is refused like a field outside the buffer, by every reader.
    QVERIFY(!wire::readU8(buffer, 6, 0, nullptr));
    QVERIFY(!wire::readU16(buffer, 6, 0, nullptr));
    QVERIFY(!wire::readU32(buffer, 6, 0, nullptr));
    QVERIFY(!wire::readI32(buffer, 6, 0, nullptr));
    QVERIFY(!wire::readF32(buffer, 6, 0, nullptr));

    // -1 is written to bytes 2..5 as FF FF FF FF, and byte 1 keeps its value 0x02.
    QVERIFY(wire::writeI32(buffer, 6, 2, -1));
    QCOMPARE(buffer[1], 0x02);
    QCOMPARE(buffer[5], 0xFF);
    QVERIFY(!wire::writeI32(buffer, 6, 3, 0));
    QVERIFY(!wire::writeU16(buffer, 6, std::size_t(-1), 0));
    QVERIFY(!wire::writeF32(buffer, 6, 3, 0.0f));
    QVERIFY(!wire::writeU8(buffer, 6, 6, 0));
    QCOMPARE(buffer[5], 0xFF); // refused writes touched nothing
    // 1.0f has the bits 0x3F800000, written little-endian into bytes 0..3.
    QVERIFY(wire::writeF32(buffer, 6, 0, 1.0f));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(buffer), 4), hex("00 00 80 3F"));
}

// Builds a main that runs every slot without creating an application object.
QTEST_APPLESS_MAIN(tst_Records)
#include "tst_records.moc"
