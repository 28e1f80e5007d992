// The "Inp.signal", "Out 4..20mA" and "System" drive controls on loopback stand-in controllers:
// what each click and slider move sends, what reaches LocalSettings and "settings.ini", what a
// received record or a loaded reserve copy does (nothing goes out, nothing is saved), and the
// round trip of a controller's settings through these pages back into the push.
//
// Codes, lengths, record offsets and the "settings.ini" layout are restated here.

#include "uitestsupport.h"

#include "storage/localsettings.h"
#include "widgets/cparameter.h"
#include "widgets/cspindlemeasure.h"
#include "widgets/cswitcher.h"
#include "widgets/popupa.h"

#include <QDataStream>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSlider>
#include <QtTest>

#include <cmath>
#include <limits>

using uitest::Harness;

namespace {

// Checks the "Inp.signal", "Out 4..20mA" and "System" controls on a one-controller Harness whose
// "settings.ini" is written from storedValues() before start. Each test builds its own Fixture,
// and take(0) drains controller 0's datagrams so each check sees only what one action sent. Every
// action is judged three ways: the datagrams filtered by code, the file's doubles read back with
// fileValue(), and the 320-byte record pushImage() builds. Records come in either through
// answerSettings() or through the upload-from-file button, and roundTrip() feeds random records
// through the pages and back into the push.
const QString kSubnet = QStringLiteral("127.0.92.");

// Command codes.
constexpr quint16 kModePins = 0x01;
constexpr quint16 kDac = 0x02;
constexpr quint16 kStopDrive = 0x04;
constexpr quint16 kDriverControl = 0x05;
constexpr quint16 kDacControl = 0x06;
constexpr quint16 kResetDivider = 0x08;
constexpr quint16 kSettingsAnswer = 0x0D;
// Length of the settings record, used both for the controller's answer and for the push image.
constexpr int kSettingsSize = 320;

// Positions of values in "settings.ini" (68 big-endian doubles).
constexpr int kFilePwmPlus = 18;
constexpr int kFilePwmMinus = 19;
constexpr int kFileDac4mA = 55;
constexpr int kFileDac20mA = 56;
constexpr int kFileNampAdcPlus = 57;
constexpr int kFileNampAdcMinus = 58;
constexpr int kFileNampAdcZero = 59;
constexpr int kFileDacControlLevel = 60;
constexpr int kFileNampValPlus = 61;
constexpr int kFileNampValMinus = 62;
constexpr int kFileDriveLevel = 63;
constexpr int kFileSuppression = 66;

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Value k of a "settings.ini" image.
double fileValue(const QByteArray& image, int k)
{
    // A value is missing when the image is shorter than its last byte. The NaN returned then never
    // matches the finite values the tests expect.
    if (image.size() < (k + 1) * 8) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // Exactly the 8 bytes of value k are read, as one big-endian double.
    QDataStream stream(image.mid(k * 8, 8));
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    double value = 0;
    stream >> value;
    return value;
}

/// The datagrams whose code is one of `codes`.
QList<QByteArray> withCodes(const QList<QByteArray>& datagrams, const QList<quint16>& codes)
{
    QList<QByteArray> found;
    for (const QByteArray& d : datagrams) {
        // The command code is the u16 at offset 0 of each datagram.
        if (codes.contains(uitest::u16At(d, 0))) {
            found << d;
        }
    }
    return found;
}

// Only the commands these pages send are listed, so other datagrams sent at start-up are ignored
// by startUpSendsNothing.
const QList<quint16> kPageCommands = {kModePins,      kDac,        kStopDrive,
                                      kDriverControl, kDacControl, kResetDivider};

/// Working values written to "settings.ini" before the window starts.
LocalSettings storedValues()
{
    LocalSettings s;
    // A fraction is used on purpose: startUpSendsNothing expects the slider and tile to show 1234,
    // not 1235.
    s.dacControlLevel = 1234.9f;
    s.driveLevel = 777.0f;
    s.nampValMinus = -10.0f;
    s.nampAdcMinus = 100.0f;
    s.nampAdcZero = 2000.0f;
    s.nampAdcPlus = 3900.0f;
    s.nampValPlus = 10.0f;
    s.suppression = 0.25f;
    s.dac4mA = 812.5f;
    s.dac20mA = 3900.0f;
    s.pwmPlus = 2000.0f;
    s.pwmMinus = -1500.0f;
    return s;
}

/// A harness whose "settings.ini" holds storedValues(); the pages are built and the timers
/// stopped, and everything sent so far has been read.
struct Fixture {
    Harness h{kSubnet};
    QString settingsPath;

    bool start()
    {
        settingsPath = h.dir.path() + QStringLiteral("/settings.ini");
        // The harness is started only if the file was written.
        return saveLocalSettings(storedValues(), settingsPath) && h.start(1);
    }
    PageWidgets& pages() { return h.data->pages; }
    PopupA* keypad() { return h.window->keypad(); }

    /// Clicks the parameter's button, types `entry` and presses "OK" on the keypad.
    void type(cParameter* parameter, const QString& entry)
    {
        // The parameter's button opens the keypad; the entry is then typed and confirmed, as an
        // operator would do it.
        QTest::mouseClick(parameter->button(), Qt::LeftButton);
        keypad()->setEntryText(entry);
        keypad()->pressKey(PopupA::KeyOk);
    }

    /// The settings record the push would carry now (built, not sent).
    QByteArray pushImage()
    {
        QByteArray image;
        h.data->clients[0]->buildSettings(false, &image);
        return image;
    }

    /// Controller 0 answers CMD_GET_ZOZIDE_SETTINGS with `record`; waits until it is applied.
    bool answerSettings(const QByteArray& record)
    {
        // The spy is attached before the reply is sent. Success needs exactly one datagram within
        // 5 s.
        QSignalSpy answered(h.data->clients[0], &FClient::datagramReceived);
        return h.reply(0, record) && answered.wait(5000) && answered.size() == 1;
    }
};

cParameter* parameterNamed(PageWidgets& p, const QString& name)
{
    // Maps the short labels used in the data tables to page widgets. An unknown label gives
    // nullptr, which confirmedValues checks.
    const QList<QPair<QString, cParameter*>> all = {
        {QStringLiteral("VAL-"), p.nampValMinus}, {QStringLiteral("ADC-"), p.nampAdcMinus},
        {QStringLiteral("ADC0"), p.nampAdcZero},  {QStringLiteral("ADC+"), p.nampAdcPlus},
        {QStringLiteral("VAL+"), p.nampValPlus},  {QStringLiteral("Supp"), p.suppression},
        {QStringLiteral("PWM+"), p.pwmPlus},      {QStringLiteral("PWM-"), p.pwmMinus},
        {QStringLiteral("DAC"), p.dacValue},
    };
    for (const auto& entry : all) {
        if (entry.first == name) {
            return entry.second;
        }
    }
    return nullptr;
}

QList<bool> pinStates(const PageWidgets& p)
{
    QList<bool> states;
    for (const cSwitcher* pin : p.modePins) {
        states << pin->status();
    }
    return states;
}

QList<bool> rangeStates(const PageWidgets& p)
{
    QList<bool> states;
    for (const cSwitcher* sw : p.inputRange) {
        states << sw->status();
    }
    return states;
}

QList<bool> bits(const QString& ones)
{
    QList<bool> out;
    for (QChar c : ones) {
        // Any character other than '1' is false.
        out << (c == QLatin1Char('1'));
    }
    return out;
}

} // namespace

class tst_InputOutputPages : public QObject {
    Q_OBJECT

private slots:
    void startUpSendsNothing();
    void rangeSwitches_data();
    void rangeSwitches();
    void modePinClick();
    void taskSources_data();
    void taskSources();
    void dacValue_data();
    void dacValue();
    void dacPointMemorised();
    void drivingSwitches();
    void confirmedValues_data();
    void confirmedValues();
    void captures_data();
    void captures();
    void operatorSliderMoves_data();
    void operatorSliderMoves();
    void appliedRecordSendsAndSavesNothing_data();
    void appliedRecordSendsAndSavesNothing();
    void roundTrip_data();
    void roundTrip();
};

void tst_InputOutputPages::startUpSendsNothing()
{
    Harness h(kSubnet);
    const QString settingsPath = h.dir.path() + QStringLiteral("/settings.ini");
    QVERIFY(saveLocalSettings(storedValues(), settingsPath));
    const QByteArray before = readAll(settingsPath);
    QVERIFY(h.start(1, false));
    // The pages are built and the timers stopped here, instead of through the Fixture, so nothing
    // is clicked before the checks.
    h.window->slot_CreateGraphicsWithoutNet();
    h.stopTimers();

    // No page command may go out at start-up, and the file must keep its bytes.
    QVERIFY(withCodes(h.take(0), kPageCommands).isEmpty());
    QCOMPARE(readAll(settingsPath), before);

    // Everything starts where LocalSettings left it.
    const PageWidgets& p = h.data->pages;
    // 1234.9 is truncated to 1234 on both the slider and the tile.
    QCOMPARE(p.sliderDacControl->value(), 1234);
    QCOMPARE(p.tileDacControl->valueParameter()->text(), QStringLiteral("1234"));
    QCOMPARE(p.sliderDriveLevel->value(), 777);
    QCOMPARE(p.tileDriveLevel->valueParameter()->text(), QStringLiteral("777"));
    // VAL- is shown with two decimals; the integer-valued settings are shown without a fraction.
    QCOMPARE(p.nampValMinus->text(), QStringLiteral("-10.00"));
    QCOMPARE(p.nampAdcZero->text(), QStringLiteral("2000"));
    QCOMPARE(p.suppression->text(), QStringLiteral("0.25"));
    QCOMPARE(p.dac4mA->text(), QStringLiteral("812.5"));
    QCOMPARE(p.dac20mA->text(), QStringLiteral("3900"));
    QCOMPARE(p.pwmMinus->text(), QStringLiteral("-1500"));
    // The DAC button starts at 0 and does not come from the file.
    QCOMPARE(p.dacValue->text(), QStringLiteral("0"));
    for (const cSwitcher* sw : {p.taskByInputSignal, p.taskByEthernet, p.taskByPid,
                                p.inversionSignal, p.stopDrive, p.resetDivider, p.dosToCurrent}) {
        QVERIFY(!sw->status());
    }
    QCOMPARE(rangeStates(p), bits(QStringLiteral("0000")));
}

void tst_InputOutputPages::rangeSwitches_data()
{
    QTest::addColumn<int>("before"); // range clicked first, -1 none
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("pins");

    // The pin string gives the eight mode pins in order; each range sets its own pattern.
    QTest::newRow("-15..+15mA") << -1 << 0 << "00010000";
    QTest::newRow("-10..+10V") << -1 << 1 << "10100000";
    QTest::newRow("-10..+10mA after -10..+10V") << 1 << 2 << "10011000";
    QTest::newRow("4..20mA after -15..+15mA") << 0 << 3 << "10010000";
    // Clicking the active range again still sends CMD_MODE_PINS and leaves the same range on.
    QTest::newRow("the active range clicked again") << 3 << 3 << "10010000";
}

void tst_InputOutputPages::rangeSwitches()
{
    QFETCH(int, before);
    QFETCH(int, range);
    QFETCH(QString, pins);
    Fixture f;
    QVERIFY(f.start());
    PageWidgets& p = f.pages();
    if (before >= 0) {
        QTest::mouseClick(p.inputRange[size_t(before)]->button(), Qt::LeftButton);
        // Drains the first click's datagram so only the second click is checked.
        f.h.take(0);
    }

    QTest::mouseClick(p.inputRange[size_t(range)]->button(), Qt::LeftButton);

    const QList<QByteArray> sent = f.h.take(0);
    QCOMPARE(uitest::codesOf(sent), QList<quint16>{kModePins});
    // 16 bytes: an 8-byte header and one byte per pin.
    QCOMPARE(sent[0].size(), 16);
    QByteArray expected;
    for (QChar c : pins) {
        expected.append(char(c == QLatin1Char('1') ? 1 : 0));
    }
    // Each pin is sent as 0 or 1 in bytes 8..15.
    QCOMPARE(sent[0].mid(8, 8), expected);
    QCOMPARE(pinStates(p), bits(pins));
    QList<bool> ranges{false, false, false, false};
    ranges[range] = true;
    QCOMPARE(rangeStates(p), ranges);
    // Offset 245 of the push holds the index of the active range.
    QCOMPARE(int(quint8(f.pushImage().at(245))), range);
}

void tst_InputOutputPages::modePinClick()
{
    Fixture f;
    QVERIFY(f.start());
    PageWidgets& p = f.pages();
    // Range 1 sets the pins to 10100000 before pin 7 is clicked.
    QTest::mouseClick(p.inputRange[1]->button(), Qt::LeftButton);
    f.h.take(0);

    // A pin of its own: the eight states as they stand, the range switches untouched.
    QTest::mouseClick(p.modePins[7]->button(), Qt::LeftButton);
    const QList<QByteArray> sent = f.h.take(0);
    QCOMPARE(uitest::codesOf(sent), QList<quint16>{kModePins});
    // Pin 7 flips on its own, giving 10100001.
    QCOMPARE(sent[0].mid(8, 8), QByteArray("\x01\x00\x01\x00\x00\x00\x00\x01", 8));
    QCOMPARE(rangeStates(p), bits(QStringLiteral("0100")));
}

void tst_InputOutputPages::taskSources_data()
{
    QTest::addColumn<QString>("clicks"); // I input signal, E Ethernet, P PID
    QTest::addColumn<QString>("states"); // input, Ethernet, PID

    QTest::newRow("input signal") << "I"
                                  << "100";
    QTest::newRow("Ethernet after input signal") << "IE"
                                                 << "010";
    // Clicking the active source again leaves it on.
    QTest::newRow("the active source clicked again") << "EE"
                                                     << "010";
    QTest::newRow("PID after input signal") << "IP"
                                            << "001";
    QTest::newRow("input signal after PID") << "PPI"
                                            << "100";
}

void tst_InputOutputPages::taskSources()
{
    QFETCH(QString, clicks);
    QFETCH(QString, states);
    Fixture f;
    QVERIFY(f.start());
    PageWidgets& p = f.pages();
    for (QChar c : clicks) {
        cSwitcher* sw = c == QLatin1Char('I')   ? p.taskByInputSignal
                        : c == QLatin1Char('E') ? p.taskByEthernet
                                                : p.taskByPid;
        QTest::mouseClick(sw->button(), Qt::LeftButton);
    }
    const QList<bool> expected = bits(states);
    QCOMPARE(QList<bool>({p.taskByInputSignal->status(), p.taskByEthernet->status(),
                          p.taskByPid->status()}),
             expected);
    QVERIFY(f.h.take(0).isEmpty());
    // The push carries the two flags; "Task by PID" has none of its own.
    const QByteArray image = f.pushImage();
    // Offset 244 is "Task by input signal" and 247 is "Task by Ethernet".
    QCOMPARE(int(image.at(244)), expected[0] ? 1 : 0);
    QCOMPARE(int(image.at(247)), expected[1] ? 1 : 0);
}

void tst_InputOutputPages::dacValue_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<int>("code");

    // The typed value is truncated, not rounded.
    QTest::newRow("1234.7 goes out as 1234") << "1234.7" << true << 1234;
    QTest::newRow("0.9 goes out as 0") << "0.9" << true << 0;
    QTest::newRow("top of the range") << "4095" << true << 4095;
    // 4096 is rejected with an "out of" prompt; nothing is sent and the button keeps 0.
    QTest::newRow("above the range") << "4096" << false << 0;
}

void tst_InputOutputPages::dacValue()
{
    QFETCH(QString, entry);
    QFETCH(bool, sent);
    QFETCH(int, code);
    Fixture f;
    QVERIFY(f.start());
    const QByteArray fileBefore = readAll(f.settingsPath);

    f.type(f.pages().dacValue, entry);

    const QList<QByteArray> got = f.h.take(0);
    if (!sent) {
        QVERIFY(got.isEmpty());
        QVERIFY(f.keypad()->prompt().contains(QStringLiteral("out of")));
        QCOMPARE(f.pages().dacValue->text(), QStringLiteral("0"));
        return;
    }
    QCOMPARE(uitest::codesOf(got), QList<quint16>{kDac});
    // 12 bytes: an 8-byte header and the code as an i32 at offset 8.
    QCOMPARE(got[0].size(), 12);
    QCOMPARE(uitest::i32At(got[0], 8), code);
    // The button shows the code that went out; it is not stored.
    QCOMPARE(f.pages().dacValue->text(), QString::number(code));
    // A DAC code going out leaves "settings.ini" unchanged.
    QCOMPARE(readAll(f.settingsPath), fileBefore);
}

void tst_InputOutputPages::dacPointMemorised()
{
    Fixture f;
    QVERIFY(f.start());
    PageWidgets& p = f.pages();
    // Puts 812 on the DAC button; the datagram sent for it is drained.
    f.type(p.dacValue, QStringLiteral("812"));
    f.h.take(0);

    // Clicking the 4 mA tile takes the DAC button's code as its point. The 20 mA point keeps 3900
    // from storedValues.
    QTest::mouseClick(p.dac4mA, Qt::LeftButton);
    QCOMPARE(p.dac4mA->text(), QStringLiteral("812"));
    QCOMPARE(p.dac20mA->text(), QStringLiteral("3900"));
    QCOMPARE(f.h.data->localSettings.dac4mA, 812.0f);
    QCOMPARE(f.h.data->localSettings.dac20mA, 3900.0f);
    const QByteArray file = readAll(f.settingsPath);
    QCOMPARE(fileValue(file, kFileDac4mA), 812.0);
    QCOMPARE(fileValue(file, kFileDac20mA), 3900.0);
    QVERIFY(f.h.take(0).isEmpty());

    const QByteArray image = f.pushImage();
    // Offsets 212 and 216 of the push hold the 4 mA and 20 mA points.
    QCOMPARE(uitest::f32At(image, 212), 812.0f);
    QCOMPARE(uitest::f32At(image, 216), 3900.0f);
}

void tst_InputOutputPages::drivingSwitches()
{
    Fixture f;
    QVERIFY(f.start());
    PageWidgets& p = f.pages();
    struct Case {
        cSwitcher* sw;
        quint16 code;
        int recordOffset;
    };
    for (const Case& c :
         {Case{p.stopDrive, kStopDrive, 284}, Case{p.resetDivider, kResetDivider, 285}}) {
        // The first click switches on and sends 1; the second switches off and sends 0. The push
        // follows each state at the case's record offset.
        for (int state : {1, 0}) {
            QTest::mouseClick(c.sw->button(), Qt::LeftButton);
            const QList<QByteArray> sent = f.h.take(0);
            QCOMPARE(uitest::codesOf(sent), QList<quint16>{c.code});
            // 16 bytes: an 8-byte header and the state as an i32 at offset 8.
            QCOMPARE(sent[0].size(), 16);
            QCOMPARE(uitest::i32At(sent[0], 8), state);
            QCOMPARE(int(f.pushImage().at(c.recordOffset)), state);
        }
    }
    // "DOS to Current 4..20mA" sends nothing of its own; the push carries it.
    QTest::mouseClick(p.dosToCurrent->button(), Qt::LeftButton);
    QVERIFY(f.h.take(0).isEmpty());
    // Offset 220 of the push holds the "DOS to Current" flag.
    QCOMPARE(int(f.pushImage().at(220)), 1);
}

void tst_InputOutputPages::confirmedValues_data()
{
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("filePosition");
    QTest::addColumn<double>("stored"); // the value in "settings.ini" when accepted

    // A rejected row's stored column is unused; only accepted rows read it.
    QTest::newRow("PWM - at -100") << "PWM-"
                                   << "-100" << true << kFilePwmMinus << -100.0;
    QTest::newRow("PWM - above 0") << "PWM-"
                                   << "5" << false << kFilePwmMinus << 0.0;
    // 2624 is the top PWM+ accepts.
    QTest::newRow("PWM + at its top") << "PWM+"
                                      << "2624" << true << kFilePwmPlus << 2624.0;
    QTest::newRow("PWM + below 0") << "PWM+"
                                   << "-1" << false << kFilePwmPlus << 0.0;
    QTest::newRow("VAL+ below 1") << "VAL+"
                                  << "0.5" << false << kFileNampValPlus << 0.0;
    // 12.346 is stored as the two-decimal value it is shown with, 12.35, as a float widened to
    // double.
    QTest::newRow("VAL+ shown value stored")
        << "VAL+"
        << "12.346" << true << kFileNampValPlus << double(12.35f);
    // VAL- accepts values up to 4; 4.5 is above.
    QTest::newRow("VAL- above 4") << "VAL-"
                                  << "4.5" << false << kFileNampValMinus << 0.0;
    QTest::newRow("VAL- at -12.5") << "VAL-"
                                   << "-12.5" << true << kFileNampValMinus << -12.5;
    QTest::newRow("ADC0 typed") << "ADC0"
                                << "2047" << true << kFileNampAdcZero << 2047.0;
    QTest::newRow("suppression above 1") << "Supp"
                                         << "1.5" << false << kFileSuppression << 0.0;
}

void tst_InputOutputPages::confirmedValues()
{
    QFETCH(QString, parameter);
    QFETCH(QString, entry);
    QFETCH(bool, accepted);
    QFETCH(int, filePosition);
    QFETCH(double, stored);
    Fixture f;
    QVERIFY(f.start());
    cParameter* target = parameterNamed(f.pages(), parameter);
    QVERIFY(target != nullptr);
    const QString shownBefore = target->text();
    const QByteArray before = readAll(f.settingsPath);

    f.type(target, entry);

    const QByteArray after = readAll(f.settingsPath);
    if (!accepted) {
        QVERIFY(f.keypad()->prompt().contains(QStringLiteral("out of")));
        QCOMPARE(target->text(), shownBefore);
        QCOMPARE(after, before);
        return;
    }
    // 544 bytes: 68 doubles of 8 bytes each.
    QCOMPARE(after.size(), 544);
    QCOMPARE(fileValue(after, filePosition), stored);
    // Only that value changed in the file.
    for (int k = 0; k < 68; ++k) {
        if (k != filePosition) {
            QCOMPARE(after.mid(k * 8, 8), before.mid(k * 8, 8));
        }
    }
    // Accepting a value stores it but sends nothing.
    QVERIFY(f.h.take(0).isEmpty());
}

void tst_InputOutputPages::captures_data()
{
    QTest::addColumn<double>("live"); // shown on the "NAMP ADC" tile
    QTest::addColumn<int>("button");  // 0 "ADC-", 1 "ADC0", 2 "ADC+"
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");

    QTest::newRow("2048 into ADC+") << 2048.0 << 2 << true << QString();
    QTest::newRow("0 into ADC-") << 0.0 << 0 << true << QString();
    QTest::newRow("4095 into ADC0") << 4095.0 << 1 << true << QString();
    // The status text ends with the rejected value and the accepted range, 0..4095 with two
    // decimals.
    QTest::newRow("5000 into ADC-") << 5000.0 << 0 << false << "5000 out of [0.00..4095.00]";
    QTest::newRow("-1 into ADC+") << -1.0 << 2 << false << "-1 out of [0.00..4095.00]";
    // Only the range part of the message is checked for NaN and infinity.
    QTest::newRow("not a number into ADC0")
        << std::numeric_limits<double>::quiet_NaN() << 1 << false << "out of [0.00..4095.00]";
    QTest::newRow("infinity into ADC+")
        << std::numeric_limits<double>::infinity() << 2 << false << "out of [0.00..4095.00]";
}

void tst_InputOutputPages::captures()
{
    QFETCH(double, live);
    QFETCH(int, button);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(f.start());
    PageWidgets& p = f.pages();
    const QByteArray before = readAll(f.settingsPath);
    const std::array<cParameter*, 3> targets{p.nampAdcMinus, p.nampAdcZero, p.nampAdcPlus};
    const std::array<int, 3> positions{kFileNampAdcMinus, kFileNampAdcZero, kFileNampAdcPlus};
    const std::array<QString, 3> shown{targets[0]->text(), targets[1]->text(), targets[2]->text()};
    // The live value is put on the "NAMP ADC" tile directly, as if a reading had arrived.
    p.tileNampAdc->setValue(live, 0);

    auto* captureButton =
        f.h.window->findChild<QPushButton*>(QStringLiteral("btnNampFromAdc%1").arg(button));
    QVERIFY(captureButton != nullptr);
    QCOMPARE(captureButton->text(), QStringLiteral("from ADC"));
    QTest::mouseClick(captureButton, Qt::LeftButton);

    const QByteArray after = readAll(f.settingsPath);
    auto* status = f.h.window->findChild<QLabel*>(QStringLiteral("lbStatus"));
    if (!accepted) {
        // A rejected capture changes no text and no byte of the file.
        QVERIFY2(status->text().endsWith(message), qPrintable(status->text()));
        for (size_t k = 0; k < 3; ++k) {
            QCOMPARE(targets[k]->text(), shown[k]);
        }
        QCOMPARE(after, before);
        return;
    }
    for (size_t k = 0; k < 3; ++k) {
        const bool captured = int(k) == button;
        // Only the clicked target shows the live value, in QString::number form; for example, 2048
        // shows "2048".
        QCOMPARE(targets[k]->text(), captured ? QString::number(live) : shown[k]);
        // Every calibration value is saved on a capture, the untouched ones as the numbers they
        // show.
        QCOMPARE(fileValue(after, positions[k]), captured ? live : shown[k].toDouble());
    }
    // The other three calibration values are stored as shown.
    QCOMPARE(fileValue(after, kFileNampValMinus), -10.0);
    QCOMPARE(fileValue(after, kFileNampValPlus), 10.0);
    QCOMPARE(fileValue(after, kFileSuppression), 0.25);
    QVERIFY(f.h.take(0).isEmpty());
}

void tst_InputOutputPages::operatorSliderMoves_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("filePosition");

    QTest::newRow("Offset NAMP") << "slNampOffset" << int(kDacControl) << kFileDacControlLevel;
    QTest::newRow("Drive Level") << "slDriveLevel" << int(kDriverControl) << kFileDriveLevel;
}

void tst_InputOutputPages::operatorSliderMoves()
{
    QFETCH(QString, slider);
    QFETCH(int, code);
    QFETCH(int, filePosition);
    Fixture f;
    QVERIFY(f.start());
    auto* s = f.h.window->findChild<QSlider*>(slider);
    QVERIFY(s != nullptr);
    QCOMPARE(s->minimum(), 0);
    // The slider's range 0..5250 limits both the sent value and the stored value.
    QCOMPARE(s->maximum(), 5250);

    const int start = s->value();
    // A page step moves the slider as a user action would, which sends the new value and stores
    // it.
    s->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const int moved = s->value();
    QVERIFY(moved != start);
    const QList<QByteArray> sent = f.h.take(0);
    QCOMPARE(uitest::codesOf(sent), QList<quint16>{quint16(code)});
    QCOMPARE(sent[0].size(), 16);
    // The slider's new position goes out as an i32 at offset 8 and is stored at the slider's file
    // position as a double.
    QCOMPARE(uitest::i32At(sent[0], 8), moved);
    QCOMPARE(fileValue(readAll(f.settingsPath), filePosition), double(moved));

    s->triggerAction(QAbstractSlider::SliderToMaximum);
    // Pushing the slider to its end sends and stores 5250.
    QCOMPARE(uitest::i32At(f.h.take(0).value(0), 8), 5250);
    QCOMPARE(fileValue(readAll(f.settingsPath), filePosition), 5250.0);
}

void tst_InputOutputPages::appliedRecordSendsAndSavesNothing_data()
{
    QTest::addColumn<bool>("fromFile"); // a loaded ".clps" instead of a controller's answer
    QTest::newRow("controller's answer") << false;
    QTest::newRow("reserve copy") << true;
}

void tst_InputOutputPages::appliedRecordSendsAndSavesNothing()
{
    QFETCH(bool, fromFile);
    QTemporaryDir cwdDir;
    const QString previousCwd = QDir::currentPath();
    // The current directory is moved to a temporary one for this test and set back at the end.
    QDir::setCurrent(cwdDir.path());
    Fixture f;
    QVERIFY(f.start());
    const QByteArray before = readAll(f.settingsPath);

    QByteArray record = uitest::answer(kSettingsAnswer, kSettingsSize);
    // 6000 is beyond the slider's 5250 end, so the slider clamps while the tile and LocalSettings
    // keep 6000.
    uitest::putF32(&record, 256, 6000.0f); // drive level beyond the slider's end
    uitest::putF32(&record, 264, 4321.0f); // DAC control level
    record[245] = 2;                       // "-10..+10mA"
    record[244] = 1;                       // task by input signal
    record[284] = 1;                       // drive stopped
    record[285] = 1;                       // divider reset
    record[220] = 1;                       // 4..20 mA from the feedback sensor

    if (fromFile) {
        // The reserve copy file holds the record followed by 500 zero bytes.
        QByteArray copy = record + QByteArray(500, '\0');
        const QString path = cwdDir.filePath(QStringLiteral("copy.clps"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(copy);
        file.close();
        // The asker returns the copy's path for whatever dialog is opened.
        f.h.window->setFileNameAsker([path](QWidget*, MainWindow::FileDialogMode, const QString&,
                                            const QString&, const QString&) { return path; });
        QTest::mouseClick(f.h.window->settingsUploadFromFileButton(), Qt::LeftButton);
    } else {
        QVERIFY(f.answerSettings(record));
    }

    const PageWidgets& p = f.pages();
    QCOMPARE(p.sliderDacControl->value(), 4321);
    QCOMPARE(p.tileDacControl->valueParameter()->text(), QStringLiteral("4321"));
    // The slider clamps to its maximum, while the tile and LocalSettings keep 6000.
    QCOMPARE(p.sliderDriveLevel->value(), 5250);
    QCOMPARE(p.tileDriveLevel->valueParameter()->text(), QStringLiteral("6000"));
    QCOMPARE(f.h.data->localSettings.driveLevel, 6000.0f);
    QCOMPARE(f.h.data->localSettings.dacControlLevel, 4321.0f);
    QVERIFY(p.stopDrive->status() && p.resetDivider->status() && p.dosToCurrent->status());
    QCOMPARE(rangeStates(p), bits(QStringLiteral("0010")));

    // Applying a record sends nothing and writes nothing to "settings.ini".
    QVERIFY(f.h.take(0).isEmpty());
    QCOMPARE(readAll(f.settingsPath), before);
    // What the record said goes back with the push, the drive level included.
    const QByteArray image = f.pushImage();
    // The clamp on the slider does not reach the push: 6000 goes back unchanged.
    QCOMPARE(uitest::f32At(image, 256), 6000.0f);
    QCOMPARE(uitest::f32At(image, 264), 4321.0f);
    QDir::setCurrent(previousCwd);
}

void tst_InputOutputPages::roundTrip_data()
{
    QTest::addColumn<quint32>("seed");
    // Fixed seeds make every run build the same records.
    for (quint32 seed : {1u, 7u, 42u, 2026u, 90210u}) {
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
}

void tst_InputOutputPages::roundTrip()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    Fixture f;
    QVERIFY(f.start());

    // A controller's answer: every byte random, then the fields these tabs own set to values a
    // controller may hold (floats in and beyond the buttons' ranges, flags 0/1, range 0..3).
    QByteArray record(kSettingsSize, '\0');
    // Bytes 8..319 are random; the header is written afterwards.
    for (int i = 8; i < kSettingsSize; ++i) {
        record[i] = char(random.bounded(256));
    }
    uitest::putU16(&record, 0, kSettingsAnswer);
    uitest::putU16(&record, 2, quint16(kSettingsSize));
    // The two u16 fields after the code and length are written as zero.
    uitest::putU16(&record, 4, 0);
    uitest::putU16(&record, 6, 0);
    const auto real = [&random](double low, double high) {
        // Draws a float between low and high, so every field gets a finite value.
        return float(low + random.generateDouble() * (high - low));
    };
    struct FloatField {
        int offset;
        double low;
        double high;
    };
    // Offsets of the float fields and the ranges drawn for them; 256 and 264 go up to 6000, past
    // the sliders' 5250 end.
    const FloatField floats[] = {
        {92, 0, 2624},  {96, -2624, 0}, {212, 0, 4095}, {216, 0, 4095},
        {224, 1, 20},   {228, -15, 4},  {232, 0, 4095}, {236, 0, 4095},
        {240, 0, 4095}, {256, 0, 6000}, {264, 0, 6000}, {300, 0, 1},
    };
    for (const FloatField& field : floats) {
        uitest::putF32(&record, field.offset, real(field.low, field.high));
    }
    // Flag bytes, each 0 or 1.
    const int flags[] = {220, 244, 246, 247, 284, 285};
    for (int offset : flags) {
        record[offset] = char(random.bounded(2));
    }
    // The input range index, 0..3.
    record[245] = char(random.bounded(4));

    QVERIFY(f.answerSettings(record));
    QVERIFY(f.h.take(0).isEmpty());
    const QByteArray image = f.pushImage();
    QCOMPARE(image.size(), kSettingsSize);
    for (const FloatField& field : floats) {
        // Compared as raw bytes, so the float must go back bit for bit, not just as an equal
        // number.
        QVERIFY2(image.mid(field.offset, 4) == record.mid(field.offset, 4),
                 qPrintable(QStringLiteral("offset %1: %2 sent back as %3")
                                .arg(field.offset)
                                .arg(double(uitest::f32At(record, field.offset)))
                                .arg(double(uitest::f32At(image, field.offset)))));
    }
    for (int offset : flags) {
        QCOMPARE(int(image.at(offset)), int(record.at(offset)));
    }
    // The range byte comes back as it was received.
    QCOMPARE(int(image.at(245)), int(record.at(245)));
    // "Task by PID" is on exactly when neither other source is.
    QCOMPARE(f.pages().taskByPid->status(), record.at(244) == 0 && record.at(247) == 0);
}

QTEST_MAIN(tst_InputOutputPages)
#include "tst_input_output_pages.moc"
