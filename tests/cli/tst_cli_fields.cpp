// The command-line tool's tables and files, without a network: the field tables against the
// record layouts (offsets and units restated here), the field-by-field comparison, backup names,
// "network.ini" and controller selection, and loading reserve copies.

#include "cli/fieldtable.h"
#include "cli/fleet.h"
#include "clitestsupport.h"
#include "support/wirebytes.h"

#include <QSet>
#include <QtTest>

#include <cmath>
#include <cstring>

using namespace cli;

namespace {

// Linear search of the record's field table by name; nullptr when the record has no such field.
const Field* findField(RecordKind kind, const QString& name)
{
    for (const Field& field : fieldsOf(kind)) {
        if (field.name == name) {
            return &field;
        }
    }
    return nullptr;
}

int sizeOf(FieldType type)
{
    // Only U8 (1 byte) and Text16 (16 bytes) have their own widths; every other type takes 4
    // bytes.
    return type == FieldType::U8 ? 1 : type == FieldType::Text16 ? 16 : 4;
}

void putFloat(QByteArray* bytes, int offset, float value)
{
    wirebytes::putF32(bytes, offset, value);
}

} // namespace

// Only table and file functions are called here, with no simulator or socket, so these checks run
// without a network.
class tst_CliFields : public QObject {
    Q_OBJECT

private slots:
    void tablesCoverEveryFieldOfTheRecords_data();
    void tablesCoverEveryFieldOfTheRecords();
    void fieldsRestated_data();
    void fieldsRestated();
    void diffNamesOnlyChangedFields();
    void backupNames_data();
    void backupNames();
    void freeBaseNameKeepsPairsTogether();
    void networkListAndSelection();
    void reserveCopyTypes_data();
    void reserveCopyTypes();
};

void tst_CliFields::tablesCoverEveryFieldOfTheRecords_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("size");
    // Sizes of the three records in bytes; a .clps reserve copy holds the first two back to back,
    // 320 + 500 = 820.
    QTest::newRow("settings") << int(RecordKind::Settings) << 320;
    QTest::newRow("correction line") << int(RecordKind::CorrectionLine) << 500;
    QTest::newRow("timers") << int(RecordKind::Timers) << 736;
}

void tst_CliFields::tablesCoverEveryFieldOfTheRecords()
{
    // A record full of 0x5A, decoded and encoded again, keeps exactly the bytes of its fields:
    // the table must name each of them once and nothing else (no header, no reserved byte).
    QFETCH(int, kind);
    QFETCH(int, size);
    const auto k = RecordKind(kind);
    // imageSize must agree with the restated size before the coverage check below means anything.
    QCOMPARE(imageSize(k), size);
    const QByteArray full(size, '\x5A');
    const QByteArray kept = normalizedImage(k, full);
    QCOMPARE(kept.size(), size);

    // Bytes 0..7 are the header, so the scan starts at 8; a byte stays non-zero after
    // normalization only if some field carries it.
    QSet<int> carried;
    for (int i = 8; i < size; ++i) {
        if (kept[i] != '\0') {
            carried.insert(i);
        }
    }
    QSet<int> named;
    int previousEnd = 8;
    for (const Field& field : fieldsOf(k)) {
        // previousEnd starts at 8, so a field placed in the header also fails this check.
        QVERIFY2(field.offset >= previousEnd, qPrintable(field.name)); // in order, no overlap
        previousEnd = field.offset + sizeOf(field.type);
        QVERIFY2(previousEnd <= size, qPrintable(field.name));
        for (int i = field.offset; i < previousEnd; ++i) {
            named.insert(i);
        }
    }
    // Equal sets mean every byte of a field is kept and every byte outside the fields is zeroed.
    QCOMPARE(named, carried);
    // One byte short is enough for the image to be refused with an empty result.
    QVERIFY(normalizedImage(k, full.left(size - 1)).isEmpty()); // a short answer is refused
}

void tst_CliFields::fieldsRestated_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("label");
    const int s = int(RecordKind::Settings);
    const int c = int(RecordKind::CorrectionLine);
    const int t = int(RecordKind::Timers);
    // Settings offsets: mmPlus[0] at 8, kp[0] at 100 and so kp[1] at 104, inputRange a single byte
    // at 245.
    QTest::newRow("mmPlus[0]") << s << "mmPlus[0]" << 8 << "mm"
                               << "MM +, row 1";
    QTest::newRow("adcMinus[2]") << s << "adcMinus[2]" << 72 << "ADC code"
                                 << "ADC -, row 3";
    QTest::newRow("pwmMinus") << s << "pwmMinus" << 96 << "PWM"
                              << "PWM -";
    QTest::newRow("kp[1]") << s << "kp[1]" << 104 << ""
                           << "Kp, column 2";
    QTest::newRow("kuPercent[0]") << s << "kuPercent[0]" << 136 << "%"
                                  << "Ku %, column 1";
    QTest::newRow("OC row 3") << s << "feedbackEnabled[2]" << 210 << "0/1"
                              << "OC (feedback on), row 3";
    QTest::newRow("dac20mA") << s << "dac20mA" << 216 << "DAC code"
                             << "DAC 20mA";
    QTest::newRow("inputRange") << s << "inputRange" << 245 << ""
                                << "Input signal range";
    QTest::newRow("task[2]") << s << "task[2]" << 280 << "mm"
                             << "TASK, column 3";
    QTest::newRow("nsz-") << s << "noSensingZoneMinus" << 292 << "mA"
                          << "No Sensing Zone -";
    QTest::newRow("kos[2]") << s << "kos[2]" << 312 << ""
                            << "Kos, row 3";
    QTest::newRow("motorImitation") << s << "motorImitation" << 316 << "0/1"
                                    << "Motor imitation";
    QTest::newRow("point 21 flow") << c << "point[20].oilFlow" << 252 << "l/min"
                                   << "Down Line 1, Oil flow";
    // point[39].correction is at 8 + 12*39 + 8 = 484, so the 40 points end at 488, before offsetY
    // at 492.
    QTest::newRow("point 40 correction") << c << "point[39].correction" << 484 << ""
                                         << "Down Line 20, Correction";
    QTest::newRow("offsetY") << c << "offsetY" << 492 << "l/min"
                             << "Offset Y";
    QTest::newRow("count") << c << "count" << 496 << ""
                           << "Count of points";
    QTest::newRow("startOrder[4]") << t << "startOrder[4]" << 13 << ""
                                   << "Timer 5, Start Order";
    // Timers are 144 bytes each from offset 16, so timer[1] starts at 160 and its period at +4
    // gives 164.
    QTest::newRow("period of timer 2") << t << "timer[1].period" << 164 << "ticks"
                                       << "Timer 2, Period";
    // Channels start 16 bytes into a timer and are 32 bytes each, with the delay at +24: 160 + 16
    // + 24 = 200.
    QTest::newRow("strobe delay") << t << "timer[1].channel[0].delay" << 200 << "ticks"
                                  << "Timer 2, channel 1, Delay";
    // This is the last field: timer[4] is at 16 + 4*144 = 592, channel[3] at 592 + 16 + 3*32 =
    // 704, and En at +28 = 732 ends at the record size of 736.
    QTest::newRow("last En") << t << "timer[4].channel[3].en" << 732 << "0/1"
                             << "Timer 5, channel 4, En";
    // A name is the first 16 bytes of its channel: 16 + 16 + 2*32 = 96.
    QTest::newRow("a name") << t << "timer[0].channel[2].name" << 96 << ""
                            << "Timer 1, channel 3, Name";
}

void tst_CliFields::fieldsRestated()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(int, offset);
    QFETCH(QString, unit);
    QFETCH(QString, label);
    const Field* field = findField(RecordKind(kind), name);
    QVERIFY2(field != nullptr, qPrintable(name));
    QCOMPARE(field->offset, offset);
    QCOMPARE(field->unit, unit);
    QCOMPARE(field->label, label);
}

void tst_CliFields::diffNamesOnlyChangedFields()
{
    // A zeroed settings image with kp[1] at 104 and mmPlus[0] at 8 set, copied to b below before b
    // is changed.
    QByteArray a(320, '\0');
    putFloat(&a, 104, 4.0f);
    putFloat(&a, 8, 1.0f);
    QByteArray b = a;
    putFloat(&b, 104, 4.5f);                     // kp[1]
    // 1.0f plus one unit in the last place is 1 + 2^-23, which prints as 1.00000012 with nine
    // significant digits; with seven digits both values would print as 1.
    putFloat(&b, 8, std::nextafter(1.0f, 2.0f)); // mmPlus[0], one unit in the last place
    b[245] = 3;                                  // input range
    b[36] = 7;                                   // reserved: not a field
    b[0] = 0x0D;                                 // header: not a field
    // Differences come in field-table order, not in the order of the writes above: mmPlus[0] at 8,
    // then kp[1] at 104, then inputRange at 245.
    const QVector<FieldDifference> d = diffImages(RecordKind::Settings, a, b);
    // Only three differences: byte 36 is reserved and byte 0 is in the header, so neither is
    // reported.
    QCOMPARE(d.size(), 3);
    QCOMPARE(d[0].field.name, QStringLiteral("mmPlus[0]"));
    QCOMPARE(d[0].a, QStringLiteral("1"));
    QCOMPARE(d[0].b, QStringLiteral("1.00000012")); // told apart although 7 digits are alike
    QCOMPARE(d[1].field.name, QStringLiteral("kp[1]"));
    QCOMPARE(d[1].a, QStringLiteral("4"));
    QCOMPARE(d[1].b, QStringLiteral("4.5"));
    // numberB carries the value as a number next to its text.
    QCOMPARE(d[1].numberB, 4.5);
    QCOMPARE(d[2].field.name, QStringLiteral("inputRange"));
    // inputRange is shown with its meaning in brackets after the raw value.
    QCOMPARE(d[2].b, QStringLiteral("3 (4..20mA)"));

    // Names compare as text: bytes after the terminating zero do not count.
    QByteArray t1(736, '\0');
    // Offset 16 + 16 = 32 is timer[0].channel[0].name; the two images differ only after the
    // terminating zero.
    std::memcpy(t1.data() + 16 + 16, "PWM\0\x11", 5);
    QByteArray t2(736, '\0');
    std::memcpy(t2.data() + 16 + 16, "PWM\0\x22", 5);
    QVERIFY(diffImages(RecordKind::Timers, t1, t2).isEmpty());
    // Changing a letter before the zero gives exactly one difference, shown with quotes.
    std::memcpy(t2.data() + 16 + 16, "PWN\0", 4);
    const QVector<FieldDifference> names = diffImages(RecordKind::Timers, t1, t2);
    QCOMPARE(names.size(), 1);
    QCOMPARE(names[0].a, QStringLiteral("\"PWM\""));
    QCOMPARE(names[0].b, QStringLiteral("\"PWN\""));
}

void tst_CliFields::backupNames_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    // The base name is the serial, an underscore and the UTC moment as yyyyMMddTHHmmssZ.
    QTest::newRow("plain") << "ZS-SIM-0001" << 0 << "ZS-SIM-0001_20261212T210145Z";
    // Slash, space and colon each become an underscore.
    QTest::newRow("unsafe characters") << "A/B C:1" << 1 << "A_B_C_1_20261212T210145Z";
    // An empty serial, or one that starts with a dot, is replaced by "controller" followed by the
    // index.
    QTest::newRow("no serial") << "" << 3 << "controller3_20261212T210145Z";
    QTest::newRow("dot first") << ".." << 4 << "controller4_20261212T210145Z";
}

void tst_CliFields::backupNames()
{
    QFETCH(QString, serial);
    QFETCH(int, index);
    QFETCH(QString, expected);
    // The same moment given in another time zone names the same file: the name is UTC.
    const QDateTime utc(QDate(2026, 12, 12), QTime(21, 1, 45), Qt::UTC);
    QCOMPARE(backupBaseName(serial, index, utc), expected);
    // 21:01:45 UTC shown at +03:00 is 00:01:45 on the next day, yet the name stays the same.
    QCOMPARE(backupBaseName(serial, index, utc.toOffsetFromUtc(3 * 3600)), expected);
}

void tst_CliFields::freeBaseNameKeepsPairsTogether()
{
    QTemporaryDir dir;
    const QStringList extensions{QStringLiteral(".clps"), QStringLiteral(".clpt")};
    // In an empty folder the wanted name is free and comes back unchanged.
    QCOMPARE(freeBaseName(dir.path(), QStringLiteral("S_1"), extensions), QStringLiteral("S_1"));
    QVERIFY(clitest::writeFile(dir.filePath(QStringLiteral("S_1.clpt")), "x"));
    // One file of the pair is enough to take a name; the first alternative adds "-2".
    QCOMPARE(freeBaseName(dir.path(), QStringLiteral("S_1"), extensions), QStringLiteral("S_1-2"));
    QVERIFY(clitest::writeFile(dir.filePath(QStringLiteral("S_1-2.clps")), "x"));
    // S_1-2 is taken by its .clps alone, so the next try, S_1-3, is returned.
    QCOMPARE(freeBaseName(dir.path(), QStringLiteral("S_1"), extensions), QStringLiteral("S_1-3"));
}

void tst_CliFields::networkListAndSelection()
{
    QTemporaryDir dir;
    // Twelve lines in all: a normal one, one with extra spaces and trailing text, one that cannot
    // be parsed, and nine copies of the same entry.
    QByteArray text = "127.0.0.41      00:1A:2B:3C:4D:5E 5000\n"
                      "10.1.2.3        00:1A:2B:3C:4D:5F  77 trailing\n"
                      "short\n";
    for (int i = 0; i < 9; ++i) {
        text += "127.0.0.50      00:1A:2B:3C:4D:60 5001\n";
    }
    QVERIFY(clitest::writeFile(dir.filePath(QStringLiteral("network.ini")), text));
    QVector<Controller> all;
    QString error;
    QVERIFY(readNetworkList(dir.path(), &all, &error));
    // Only the first ten lines are kept, and the line that cannot be parsed is one of them.
    QCOMPARE(all.size(), 10); // at most ten, as the window
    QCOMPARE(all[0].address, QHostAddress(QStringLiteral("127.0.0.41")));
    QCOMPARE(all[0].macText, QStringLiteral("00:1A:2B:3C:4D:5E"));
    QCOMPARE(all[0].port, quint16(5000));
    // Runs of spaces before the port and text after it are accepted.
    QCOMPARE(all[1].port, quint16(77));
    // The line that cannot be parsed keeps its place with a null address and port 0, so index 9 is
    // still the tenth line.
    QVERIFY(all[2].address.isNull());
    QCOMPARE(all[2].port, quint16(0));
    QCOMPARE(all[9].index, 9);

    QVector<Controller> selected;
    // "all" selects all ten; with the flag set to true an empty selection also means all, and
    // without it an empty selection is refused.
    QVERIFY(selectControllers(QStringLiteral("all"), all, false, &selected, &error));
    QCOMPARE(selected.size(), 10);
    QVERIFY(selectControllers(QString(), all, true, &selected, &error));
    QCOMPARE(selected.size(), 10);
    QVERIFY(!selectControllers(QString(), all, false, &selected, &error));
    // Duplicates are dropped and the order of first mention is kept, so "3, 1,3" gives 3 then 1;
    // spaces after commas are allowed.
    QVERIFY(selectControllers(QStringLiteral("3, 1,3"), all, false, &selected, &error));
    QCOMPARE(selected.size(), 2);
    QCOMPARE(selected[0].index, 3);
    QCOMPARE(selected[1].index, 1);
    // Out of range, negative and non-numeric indices fail, and the error names the allowed range
    // 0..9.
    for (const QString& bad : {QStringLiteral("10"), QStringLiteral("-1"), QStringLiteral("x")}) {
        QVERIFY2(!selectControllers(bad, all, false, &selected, &error), qPrintable(bad));
        QVERIFY(error.contains(QStringLiteral("0..9")));
    }
    // A folder without network.ini cannot be read.
    QVERIFY(!readNetworkList(dir.filePath(QStringLiteral("nowhere")), &all, &error));
}

void tst_CliFields::reserveCopyTypes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<bool>("timers");
    // The extension decides the type regardless of case; an unknown extension falls back to the
    // size, 820 for settings and 736 for timers.
    QTest::newRow(".clps") << "a.clps" << 820 << true << false;
    QTest::newRow(".CLPT") << "a.CLPT" << 736 << true << true;
    QTest::newRow("by size 820") << "a.bin" << 820 << true << false;
    QTest::newRow("by size 736") << "a.bin" << 736 << true << true;
    // A known extension with a wrong size fails instead of falling back to another type.
    QTest::newRow("short .clps") << "a.clps" << 819 << false << false;
    QTest::newRow("short .clpt") << "a.clpt" << 735 << false << true;
    QTest::newRow("unknown size") << "a.bin" << 800 << false << false;
}

void tst_CliFields::reserveCopyTypes()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(bool, loads);
    QFETCH(bool, timers);
    QTemporaryDir dir;
    // Every byte is 0x01, header areas included.
    QByteArray bytes(size, '\x01'); // header areas full of noise are read as zeros
    const QString path = dir.filePath(name);
    QVERIFY(clitest::writeFile(path, bytes));
    ReserveCopy copy;
    QString error;
    QCOMPARE(loadReserveCopy(path, &copy, &error), loads);
    if (!loads) {
        QVERIFY(!error.isEmpty());
        return;
    }
    QCOMPARE(copy.type == ReserveCopy::Type::Timers, timers);
    if (timers) {
        QCOMPARE(copy.records(), QVector<RecordKind>{RecordKind::Timers});
        // The 8-byte header of each record is zeroed on load, while the payload keeps its bytes.
        QCOMPARE(copy.timers.left(8), QByteArray(8, '\0'));
        QCOMPARE(copy.timers.mid(8), QByteArray(728, '\x01'));
    } else {
        QCOMPARE(copy.records(),
                 (QVector<RecordKind>{RecordKind::Settings, RecordKind::CorrectionLine}));
        QCOMPARE(copy.settings.left(8), QByteArray(8, '\0'));
        // The correction line becomes its own 500-byte record with its own zeroed header, taken
        // from offset 320 of the file.
        QCOMPARE(copy.correctionLine.size(), 500);
        QCOMPARE(copy.correctionLine.left(8), QByteArray(8, '\0'));
    }
}

// QTEST_GUILESS_MAIN is enough, because nothing here builds a widget.
QTEST_GUILESS_MAIN(tst_CliFields)
#include "tst_cli_fields.moc"
