// The Wireshark dissector (tools/wireshark/zozide.lua) decoding datagrams this test writes into
// a capture file of its own: every command name, the header, record fields and a malformed
// length. Needs tshark; without it the suite skips. Codes, lengths and names are restated here.

#include "support/wirebytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstring>

using namespace wirebytes;

namespace {

// Builds a classic pcap capture in memory with one IPv4/UDP frame per test datagram, runs tshark
// over it with the Lua dissector loaded, and checks the decoded fields frame by frame. PcapWriter
// owns the growing file image: the constructor writes the global header, each add() appends one
// record, and save() writes the image out, so every add() must come before save(). The test
// appends a frame and its expected field map together, so the map at index i of expected matches
// output line i. Only the keys present in a map are compared, and fields missing from it may hold
// anything.
const quint16 kControllerPort = 5000;
// add() uses the direction to choose which port is the UDP source and which is the destination.
const quint16 kClientPort = 5001;

/// A classic pcap file (Ethernet link type) of IPv4/UDP datagrams between loopback addresses.
class PcapWriter {
public:
    PcapWriter()
    {
        // The magic is written little-endian, so readers take every later header and record field
        // as little-endian; 2 and 4 are the major and minor format version.
        appendLe32(0xA1B2C3D4u);
        appendLe16(2);
        appendLe16(4);
        appendLe32(0);     // time zone
        appendLe32(0);     // accuracy
        appendLe32(65535); // snap length
        appendLe32(1);     // Ethernet
    }

    /// `toController`: from the client 127.0.0.1:5001 to the controller 127.0.0.2:5000,
    /// otherwise the other way round.
    void add(bool toController, const QByteArray& payload)
    {
        // Ethernet header with zero destination and source MACs, followed by EtherType 0x0800 in
        // big-endian order.
        QByteArray frame(12, '\0');
        frame.append('\x08').append('\0'); // IPv4
        QByteArray ip(20, '\0');
        // 0x45 means IP version 4 with a header of 5 words (20 bytes) and no options.
        ip[0] = 0x45;
        // The total length covers the IP header, the UDP header and the payload, e.g. 20 + 8 + 12
        // = 40 for a 12-byte CMD_DAC datagram.
        qToBigEndian(quint16(20 + 8 + payload.size()), ip.data() + 2);
        ip[8] = 64;
        ip[9] = 17; // UDP
        const quint8 client[4] = {127, 0, 0, 1};
        const quint8 controller[4] = {127, 0, 0, 2};
        std::memcpy(ip.data() + 12, toController ? client : controller, 4);
        std::memcpy(ip.data() + 16, toController ? controller : client, 4);
        // The header checksum is the one's complement sum of the ten 16-bit words, and bytes
        // 10..11 are still zero here, as the algorithm requires.
        quint32 sum = 0;
        for (int i = 0; i < 20; i += 2) {
            sum += qFromBigEndian<quint16>(ip.constData() + i);
        }
        // Folds the carries back into the low 16 bits, e.g. 0x1A3F5 becomes 0xA3F5 + 0x1 = 0xA3F6;
        // it loops in case the fold itself carries.
        while (sum > 0xFFFF) {
            sum = (sum & 0xFFFF) + (sum >> 16);
        }
        qToBigEndian(quint16(~sum), ip.data() + 10);
        // UDP checksum bytes 6..7 stay zero, which IPv4 reads as no checksum.
        QByteArray udp(8, '\0');
        qToBigEndian(toController ? kClientPort : kControllerPort, udp.data());
        qToBigEndian(toController ? kControllerPort : kClientPort, udp.data() + 2);
        qToBigEndian(quint16(8 + payload.size()), udp.data() + 4);
        frame += ip + udp + payload;
        // Record header: the seconds equal the frame index so the frames keep their order, with
        // zero microseconds, then the captured and original lengths, which are equal because no
        // frame reaches the 65535 snap length.
        appendLe32(quint32(m_frames)); // seconds
        appendLe32(0);
        appendLe32(quint32(frame.size()));
        appendLe32(quint32(frame.size()));
        m_bytes += frame;
        ++m_frames;
    }

    // Number of add() calls, which is compared with the number of lines tshark prints.
    int frames() const { return m_frames; }
    // Returns false if the file can't be opened or the write is short, and leaves the buffered
    // bytes unchanged.
    bool save(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(m_bytes) == m_bytes.size();
    }

private:
    void appendLe32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_bytes.append(b, 4);
    }
    void appendLe16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_bytes.append(b, 2);
    }

    // Whole file image: the global header followed by every record in the order it was added.
    QByteArray m_bytes;
    int m_frames = 0;
};

// Takes the datagram from datagram() and stores status as a 16-bit value at byte 6, inside the
// 8-byte header that the error-report frame consists of.
QByteArray answer(quint16 code, int length, quint16 status = 0)
{
    QByteArray bytes = datagram(code, length);
    putU16(&bytes, 6, status);
    return bytes;
}

} // namespace

class tst_Dissector : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void decodesWhatWasWritten();

private:
    // Set in initTestCase; when it is empty, QSKIP keeps the test function from running.
    QString m_tshark;
};

void tst_Dissector::initTestCase()
{
    m_tshark = QStandardPaths::findExecutable(QStringLiteral("tshark"));
    if (m_tshark.isEmpty()) {
        // A QSKIP in initTestCase skips every test function of the class, not only this one.
        QSKIP("tshark is not installed (Debian package tshark)");
    }
    // The dissector script named by ZOZIDE_DISSECTOR must exist, or loading it with -X later would
    // fail.
    QVERIFY(QFile::exists(QStringLiteral(ZOZIDE_DISSECTOR)));
}

void tst_Dissector::decodesWhatWasWritten()
{
    struct Command {
        quint16 code;
        int length;
        const char* name;
    };
    // Code, full datagram length and expected dissector name for each command; each is sent once
    // at exactly its length, which checks the naming and that no bad-length flag is raised.
    const Command table[] = {
        {0x01, 16, "CMD_MODEPINS"},
        {0x02, 12, "CMD_DAC"},
        {0x03, 1160, "CMD_ADC"},
        {0x04, 16, "CMD_STOP_DRIVE"},
        {0x05, 16, "CMD_PWM_DRIVER_CONTROL"},
        {0x06, 16, "CMD_PWM_DAC_CONTROL"},
        {0x07, 16, "CMD_PWM_ADC_EMULATE"},
        {0x08, 16, "CMD_RESET_DIVIDER"},
        {0x09, 16, "CMD_PWM_DAC_TEST"},
        {0x0A, 8, "CMD_PID_START_TEST"},
        {0x0B, 16, "CMD_PWM_CONTROL"},
        {0x0C, 320, "CMD_SET_ZOZIDE_SETTINGS"},
        {0x0D, 320, "CMD_GET_ZOZIDE_SETTINGS"},
        {0x0E, 320, "CMD_TEMP_UPD_ZOZIDE_SETTINGS"},
        {0x0F, 36, "CMD_TEST_DYNAMIC"},
        {0x10, 16, "CMD_RESISTOR"},
        {0x1F, 500, "CMD_SET_CORRECTION_LINE"},
        {0x20, 500, "CMD_GET_CORRECTION_LINE"},
        {0x21, 736, "CMD_SET_TIMERS_CONFIG"},
        {0x22, 736, "CMD_GET_TIMERS_CONFIG"},
        {0x23, 38, "CMD_GET_DEVICE_PARAMETRS"},
        {0x24, 22, "CMD_IP_ADDRESS"},
        {0x30, 24, "CMD_CNTRL_TASK"},
        {0x31, 24, "CMD_CNTRL_DOS"},
    };

    // Expected decodes: one line per frame, the fields below in this order.
    const QStringList fields{
        QStringLiteral("zozide.command"),
        QStringLiteral("zozide.code"),
        QStringLiteral("zozide.length"),
        QStringLiteral("zozide.status"),
        QStringLiteral("zozide.direction"),
        QStringLiteral("zozide.bad_length"),
        QStringLiteral("zozide.settings.kp"),
        QStringLiteral("zozide.settings.input_range"),
        QStringLiteral("zozide.settings.kos"),
        QStringLiteral("zozide.settings.motor_imitation"),
        QStringLiteral("zozide.dac.code"),
        QStringLiteral("zozide.task.position"),
        QStringLiteral("zozide.task.stroke_positive"),
        QStringLiteral("zozide.device.serial"),
        QStringLiteral("zozide.device.version"),
        QStringLiteral("zozide.timers.delay"),
        QStringLiteral("zozide.timers.channel_name"),
        QStringLiteral("zozide.correction.count"),
        QStringLiteral("zozide.correction.offset_y"),
        QStringLiteral("zozide.adc.namp_adc"),
        QStringLiteral("zozide.adc.position"),
        QStringLiteral("zozide.adc.coil_current"),
        QStringLiteral("zozide.ip.address"),
        QStringLiteral("zozide.ip.mac"),
        QStringLiteral("zozide.level.resistor2"),
        QStringLiteral("zozide.testdynamic.meander1_half_period"),
    };
    QVector<QMap<QString, QString>> expected;
    PcapWriter pcap;

    // Every command of the table, to the controller, with its own length: named, not malformed.
    for (const Command& c : table) {
        pcap.add(true, datagram(c.code, c.length));
        // QString() as the bad_length value expects an empty cell, meaning the field is absent.
        expected.append({{QStringLiteral("zozide.command"), QString::fromLatin1(c.name)},
                         {QStringLiteral("zozide.length"), QString::number(c.length)},
                         {QStringLiteral("zozide.direction"), QStringLiteral("Command")},
                         {QStringLiteral("zozide.bad_length"), QString()}});
    }

    // The expected "0,4.5,0" places the float at byte 104 as the middle of three kp values, and
    // "0,0,0.5" places byte 312 as the last kos value.
    QByteArray settings = answer(0x0D, 320);
    putF32(&settings, 104, 4.5f);
    settings[245] = 3;
    putF32(&settings, 312, 0.5f);
    settings[316] = 1;
    pcap.add(false, settings);
    expected.append({{QStringLiteral("zozide.command"), QStringLiteral("CMD_GET_ZOZIDE_SETTINGS")},
                     {QStringLiteral("zozide.direction"), QStringLiteral("Answer")},
                     {QStringLiteral("zozide.settings.kp"), QStringLiteral("0,4.5,0")},
                     {QStringLiteral("zozide.settings.input_range"), QStringLiteral("3")},
                     {QStringLiteral("zozide.settings.kos"), QStringLiteral("0,0,0.5")},
                     {QStringLiteral("zozide.settings.motor_imitation"), QStringLiteral("1")}});

    // This datagram is reused below for the frame that is one byte too long, so 1234 is expected
    // there as well.
    QByteArray dac = datagram(0x02, 12);
    putI32(&dac, 8, 1234);
    pcap.add(true, dac);
    expected.append({{QStringLiteral("zozide.dac.code"), QStringLiteral("1234")}});

    // The float at byte 8 has no expectation; only the position at byte 12 and stroke_positive at
    // byte 20 are checked.
    QByteArray task = answer(0x30, 24);
    putF32(&task, 8, 1.5f);
    putF32(&task, 12, -0.25f);
    putF32(&task, 20, 3.0f);
    pcap.add(false, task);
    expected.append({{QStringLiteral("zozide.task.position"), QStringLiteral("-0.25")},
                     {QStringLiteral("zozide.task.stroke_positive"), QStringLiteral("3")}});

    QByteArray device = answer(0x23, 38);
    // A 4-byte serial copied without a terminator, which is expected back exactly as "ZS-7".
    std::memcpy(device.data() + 8, "ZS-7", 4);
    putU16(&device, 36, 214);
    pcap.add(false, device);
    expected.append({{QStringLiteral("zozide.device.serial"), QStringLiteral("ZS-7")},
                     {QStringLiteral("zozide.device.version"), QStringLiteral("214")}});

    QByteArray timers = datagram(0x21, 736);
    putI32(&timers, 16 + 144 + 16 + 24, 1080); // timer 2, channel 1, Delay
    std::memcpy(timers.data() + 16 + 144 + 16, "Strobe", 6);
    pcap.add(true, timers);
    QStringList delays;
    QStringList names;
    // The aggregator joins all 20 occurrences of each timer field with commas, so the expectation
    // lists 20 cells, zeros and empty names, with the written channel at index 4.
    for (int k = 0; k < 20; ++k) {
        delays << QStringLiteral("0");
        names << QString();
    }
    delays[4] = QStringLiteral("1080");
    names[4] = QStringLiteral("Strobe");
    expected.append({{QStringLiteral("zozide.timers.delay"), delays.join(QLatin1Char(','))},
                     {QStringLiteral("zozide.timers.channel_name"), names.join(QLatin1Char(','))}});

    QByteArray line = answer(0x20, 500);
    // Correction count byte at 496 and offset_y float at 492, both near the end of the 500-byte
    // answer.
    line[496] = 12;
    putF32(&line, 492, -2.5f);
    pcap.add(false, line);
    expected.append({{QStringLiteral("zozide.correction.count"), QStringLiteral("12")},
                     {QStringLiteral("zozide.correction.offset_y"), QStringLiteral("-2.5")}});

    // Bytes 92 and 132 are written with no matching expectation, so the frame must still decode
    // with them set.
    QByteArray adc = answer(0x03, 1160);
    putU16(&adc, 8, 2048);
    putF32(&adc, 16, 0.125f);
    adc[92] = 1;
    putF32(&adc, 120, 0.75f);
    putU16(&adc, 132, 0xFFFF);
    pcap.add(false, adc);
    expected.append({{QStringLiteral("zozide.adc.namp_adc"), QStringLiteral("2048")},
                     {QStringLiteral("zozide.adc.position"), QStringLiteral("0.125")},
                     {QStringLiteral("zozide.adc.coil_current"), QStringLiteral("0.75")}});

    QByteArray ip = datagram(0x24, 22);
    putU16(&ip, 8, 5000);
    // Four IPv4 address bytes then six MAC bytes from offset 10; tshark is expected to print the
    // MAC as lower-case hex with colons.
    const char address[] = {char(192), char(168), 1, 10, 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    std::memcpy(ip.data() + 10, address, sizeof address);
    pcap.add(true, ip);
    expected.append({{QStringLiteral("zozide.ip.address"), QStringLiteral("192.168.1.10")},
                     {QStringLiteral("zozide.ip.mac"), QStringLiteral("00:1a:2b:3c:4d:5e")}});

    QByteArray resistor = datagram(0x10, 16);
    // 7 * 256 + 200 = 1992 puts 200 and 7 in separate bytes, so an expected 7 shows that resistor2
    // reads only the byte holding 7, not the whole word.
    putI32(&resistor, 8, 7 * 256 + 200);
    pcap.add(true, resistor);
    expected.append({{QStringLiteral("zozide.level.resistor2"), QStringLiteral("7")}});

    QByteArray dynamic = datagram(0x0F, 36);
    // meander1_half_period is a float at byte 24; 0.02f is expected to print as "0.02".
    putF32(&dynamic, 24, 0.02f);
    pcap.add(true, dynamic);
    expected.append(
        {{QStringLiteral("zozide.testdynamic.meander1_half_period"), QStringLiteral("0.02")}});

    // An error report: the bare header with a status is not malformed.
    pcap.add(false, answer(0x0123, 8, 5));
    // Code 0x0123 is expected to take its name from the low byte 0x23 while the code field keeps
    // the full value, and the bare 8-byte header must not be flagged.
    expected.append({{QStringLiteral("zozide.command"), QStringLiteral("CMD_GET_DEVICE_PARAMETRS")},
                     {QStringLiteral("zozide.status"), QStringLiteral("5")},
                     {QStringLiteral("zozide.code"), QStringLiteral("0x0123")},
                     {QStringLiteral("zozide.bad_length"), QString()}});

    // Malformed: a CMD_ADC of 1000 bytes, and a CMD_DAC one byte too long.
    QByteArray shortAdc = datagram(0x03, 1160).left(1000);
    // Cut to 1000 of the 1160 bytes; the length field is still expected to read 1160, with
    // bad_length set.
    pcap.add(true, shortAdc);
    expected.append({{QStringLiteral("zozide.command"), QStringLiteral("CMD_ADC")},
                     {QStringLiteral("zozide.length"), QStringLiteral("1160")},
                     {QStringLiteral("zozide.bad_length"), QStringLiteral("1")}});
    // 13 bytes against the 12 that CMD_DAC expects; the DAC code is still expected to decode.
    QByteArray longDac = dac + QByteArray(1, '\0');
    pcap.add(true, longDac);
    expected.append({{QStringLiteral("zozide.bad_length"), QStringLiteral("1")},
                     {QStringLiteral("zozide.dac.code"), QStringLiteral("1234")}});

    // Unknown command.
    pcap.add(true, datagram(0x55, 8));
    // A code missing from the table is expected to be named "Unknown" followed by its hex value.
    expected.append({{QStringLiteral("zozide.command"), QStringLiteral("Unknown 0x55")}});

    // Holds the capture and tshark's configuration, and is removed when the test function returns.
    QTemporaryDir dir;
    const QString capture = dir.filePath(QStringLiteral("zozide.pcap"));
    QVERIFY(pcap.save(capture));
    // With -T fields tshark prints one line per frame holding the -e fields in order, separated by
    // |; occurrence=a keeps every occurrence of a repeated field and aggregator=, joins them,
    // which the settings and timers expectations rely on.
    QStringList args{
        QStringLiteral("-r"), capture,
        QStringLiteral("-X"), QStringLiteral("lua_script:") + QStringLiteral(ZOZIDE_DISSECTOR),
        QStringLiteral("-T"), QStringLiteral("fields"),
        QStringLiteral("-E"), QStringLiteral("separator=|"),
        QStringLiteral("-E"), QStringLiteral("occurrence=a"),
        QStringLiteral("-E"), QStringLiteral("aggregator=,")};
    for (const QString& field : fields) {
        args << QStringLiteral("-e") << field;
    }
    QProcess tshark;
    // A private configuration folder: the user's own preferences and plugins stay out.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A private configuration folder, so the user's own preferences and plugins cannot change the
    // decode.
    env.insert(QStringLiteral("WIRESHARK_CONFIG_DIR"), dir.path());
    env.insert(QStringLiteral("HOME"), dir.path());
    tshark.setProcessEnvironment(env);
    tshark.start(m_tshark, args);
    // Waits up to 60 seconds; a hang or a failed start fails the test here.
    QVERIFY(tshark.waitForFinished(60000));
    const QString errors = QString::fromUtf8(tshark.readAllStandardError());
    QVERIFY2(tshark.exitCode() == 0, qPrintable(errors));
    // Checking the exit code alone is not enough: any stderr text that mentions Lua also fails the
    // test.
    QVERIFY2(!errors.contains(QStringLiteral("Lua")), qPrintable(errors));
    // SkipEmptyParts drops the empty piece after the final newline, so the line count equals the
    // frame count.
    const QStringList lines = QString::fromUtf8(tshark.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), pcap.frames());
    for (int frame = 0; frame < lines.size(); ++frame) {
        const QStringList cells = lines[frame].split(QLatin1Char('|'));
        // A | inside a decoded value would split it into extra cells and fail this comparison.
        QCOMPARE(cells.size(), fields.size());
        const QMap<QString, QString>& want = expected[frame];
        for (auto it = want.constBegin(); it != want.constEnd(); ++it) {
            // Every expected key must be listed in fields, because indexOf returns -1 for a
            // missing one.
            const QString got = cells[fields.indexOf(it.key())];
            QVERIFY2(got == it.value(),
                     qPrintable(QStringLiteral("frame %1, %2: got \"%3\", want \"%4\"")
                                    .arg(frame + 1)
                                    .arg(it.key(), got, it.value())));
        }
    }
}

// Runs the test without a GUI application, since only QProcess and file I/O are used.
QTEST_GUILESS_MAIN(tst_Dissector)
#include "tst_dissector.moc"
