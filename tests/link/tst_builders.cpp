// Record builders and appliers against real page widgets: golden settings and timer layouts,
// apply-then-build round trips, the apply rules for switches, pictures, frames and buttons, and
// what is sent (over loopback) or not. Offsets and codes are restated here.

#include "link/builders.h"
#include "link/fclient.h"
#include "link/records.h"
#include "pagefixture.h"

#include "link/settingsfiles.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Two loopback addresses, one per controller; sends() binds sockets to them to receive what the
// clients send.
const QHostAddress kControllerA(QStringLiteral("127.0.0.81"));
const QHostAddress kControllerB(QStringLiteral("127.0.0.82"));

// The memcpy copies the float's bit pattern without any numeric conversion, so a golden image
// holds exactly the bytes of that float, written little-endian.
void putF32(QByteArray* bytes, int offset, float value)
{
    quint32 raw = 0;
    std::memcpy(&raw, &value, 4);
    qToLittleEndian<quint32>(raw, bytes->data() + offset);
}
// The inverse of putF32: it reads four little-endian bytes and reinterprets them as a float.
float f32At(const QByteArray& bytes, int offset)
{
    const quint32 raw = qFromLittleEndian<quint32>(bytes.constData() + offset);
    float value = 0;
    std::memcpy(&value, &raw, 4);
    return value;
}
qint32 i32At(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

// The scheme label's HTML when feedback channel 0 is off; when it is on, the label text is emptied
// for a picture.
const char* const kNoBackConnection =
    "<img src=\":resource/images/broken-link.png\"/> No back connection";

/// Datagrams that reached `socket` so far.
QList<QByteArray> drain(QUdpSocket* socket)
{
    // Each datagram is read at its own pending size, which empties the socket; a later check
    // therefore sees only newer datagrams.
    QList<QByteArray> datagrams;
    while (socket->hasPendingDatagrams()) {
        QByteArray bytes(int(socket->pendingDatagramSize()), '\0');
        socket->readDatagram(bytes.data(), bytes.size());
        datagrams << bytes;
    }
    return datagrams;
}

/// A settings record with a distinct, representable value in every field.
ZozideSettings sampleRecord()
{
    // Per-channel values rise by 1 from channel to channel. For example, mmPlus is 10.25, 11.25
    // and 12.25, which applySetsPages reads back as "12.25" on channel 2.
    ZozideSettings r;
    for (int i = 0; i < 3; ++i) {
        const auto k = std::size_t(i);
        const float f = float(i);
        r.mmPlus[k] = 10.25f + f;
        r.mmMinus[k] = 0.5f + f;
        r.adcPlus[k] = 4000 + f;
        r.adcMinus[k] = 100 + f;
        r.nolAdc[k] = 2048 + f;
        r.kp[k] = 1.5f + f;
        r.kd[k] = 0.125f + f;
        r.ku[k] = 30 + f;
        r.kuPercent[k] = 40 + f;
        r.kus[k] = 50 + f;
        r.aos[k] = 60 + f;
        r.aosSmall[k] = 0.75f + f;
        r.ask[k] = 7.5f + f;
        r.ausk[k] = 0.25f;
        r.kos[k] = 1.125f + f;
        r.task[k] = -2.5f + f;
    }
    // Feedback is on for channels 0 and 1 and off for 2; wiringSchemeAndFrames overrides this
    // array row by row.
    r.feedbackEnabled = {1, 1, 0};
    r.pwmPlus = 2600;
    r.pwmMinus = -2600;
    r.dac4mA = 812;
    r.dac20mA = 1234.567f;
    r.currentOutputFromFeedback = 1;
    r.nampValPlus = 20;
    r.nampValMinus = -15;
    r.nampAdcPlus = 4001;
    r.nampAdcMinus = 99;
    r.nampAdcZero = 2047;
    r.taskByInputSignal = 0;
    // Input range 2 must leave only inputRange[2] on after applying.
    r.inputRange = 2;
    r.inputInverted = 1;
    r.taskByEthernet = 1;
    r.resistor1 = 200;
    r.resistor2 = 7;
    r.driveLevel = 5000;
    r.dacTestLevel = 1234;
    r.dacControlLevel = 2345.5f;
    r.spareValue = 42.5f;
    r.driveStopped = 1;
    r.dividerReset = 0;
    r.correctionOn = 1;
    r.noSensingZonePlus = 2.5f;
    r.noSensingZoneMinus = -1.5f;
    r.noSensingZoneOn = 1;
    r.suppression = 0.25f;
    r.motorImitation = 1;
    return r;
}

// Random answers laid out by hand: every field at its offset, reserved bytes zero.

QByteArray answerHeader(quint8 code, int size)
{
    // The code goes in byte 0 and the total size in bytes 2..3, little-endian; bytes 1 and 4..7
    // stay zero. For example, answerHeader(0x0D, 320) starts 0D 00 40 01.
    QByteArray bytes(size, '\0');
    bytes[0] = char(code);
    qToLittleEndian<quint16>(quint16(size), bytes.data() + 2);
    return bytes;
}

float randomFloat(QRandomGenerator* random)
{
    // Draws uniformly in ±10000, so a field that a builder leaves at zero stands out against the
    // random answer.
    return float((random->generateDouble() - 0.5) * 20000.0);
}

QByteArray randomSettingsAnswer(quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes = answerHeader(0x0D, 320);
    // Writes one float every `step` bytes from `from` to `to` inclusive. A step of 8 at 32..72
    // leaves the second word of each adc pair zero, which is where settingsGoldenLayout expects
    // its reserved zeros (36, 44, …, 76).
    const auto floats = [&](int from, int to, int step) {
        for (int offset = from; offset <= to; offset += step) {
            putF32(&bytes, offset, randomFloat(&random));
        }
    };
    floats(8, 28, 4);    // mmPlus, mmMinus
    floats(32, 72, 8);   // adcPlus, adcMinus
    floats(80, 204, 4);  // nolAdc, pwmPlus, pwmMinus, the regulator coefficients
    floats(212, 216, 4); // dac4mA, dac20mA
    floats(224, 240, 4); // input-signal calibration
    floats(248, 280, 4); // levels, spare value, TASK
    floats(288, 292, 4); // no-sensing zone
    floats(300, 312, 4); // suppression, kos
    // These flag bytes take 0 or 1; they are the byte fields of settingsGoldenLayout: feedback at
    // 208..210, then 220, 244, 246, 247, 284..286, 296 and 316.
    for (int offset : {208, 209, 210, 220, 244, 246, 247, 284, 285, 286, 296, 316}) {
        bytes[offset] = char(random.bounded(2));
    }
    // Drawn from 0..3 only, since inputRangeBytes shows that bytes 4 and above are ignored by
    // applySettings.
    bytes[245] = char(random.bounded(4)); // input range
    return bytes;
}

QByteArray randomCorrectionLineAnswer(quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes = answerHeader(0x20, 500);
    // 122 floats: 40 points of three floats at 8..487, then tilt at 488 and offsetY at 492. The
    // count byte at 496 is drawn from 0..40.
    for (int offset = 8; offset <= 492; offset += 4) {
        putF32(&bytes, offset, randomFloat(&random));
    }
    bytes[496] = char(random.bounded(41));
    return bytes;
}

QByteArray randomTimersAnswer(quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes = answerHeader(0x22, 736);
    // Five timers. The start-order byte of timer t is at 9+t, and each 144-byte timer block starts
    // at 16+144t; the last ends at 736. A block holds three int32 values, then four 32-byte
    // channels from +16.
    for (int t = 0; t < 5; ++t) {
        bytes[9 + t] = char(random.bounded(256));
        const int timer = 16 + 144 * t;
        for (int k = 0; k < 3; ++k) {
            qToLittleEndian<qint32>(qint32(random.generate()), bytes.data() + timer + 4 * k);
        }
        for (int c = 0; c < 4; ++c) {
            // Channel layout: a 16-byte name (at most 15 random letters, so a zero byte always
            // remains), three int32 values at +16, and one byte at +28.
            const int channel = timer + 16 + 32 * c;
            const int length = int(random.bounded(16));
            for (int k = 0; k < length; ++k) {
                bytes[channel + k] = char('A' + random.bounded(26));
            }
            for (int k = 0; k < 3; ++k) {
                qToLittleEndian<qint32>(qint32(random.generate()),
                                        bytes.data() + channel + 16 + 4 * k);
            }
            bytes[channel + 28] = char(random.bounded(256));
        }
    }
    return bytes;
}

} // namespace

class tst_Builders : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void settingsGoldenLayout();
    void taskCutToTwoDecimals_data();
    void taskCutToTwoDecimals();
    void unregisteredWidgetsKeepTheirFields();
    void applyThenBuildSamePayload();
    void applySetsPages();
    void inputRangeBytes_data();
    void inputRangeBytes();
    void inputRangeKeptWhenNoneOn();
    void wiringSchemeAndFrames_data();
    void wiringSchemeAndFrames();
    void correctionLineRoundTrip();
    void timersGoldenLayout();
    void applyTimers();
    void sends();
    void noFieldZeroedWithoutWidgets_data();
    void noFieldZeroedWithoutWidgets();
    void recordsOfAnotherControllerAreNotUsed();

private:
    // Owned by the test; the fixture and both clients hold pointers into it, so cleanup deletes it
    // last.
    std::unique_ptr<cGlobalData> data;
    std::unique_ptr<PageFixture> pages;
    std::unique_ptr<FClient> clientA; ///< index 0
    std::unique_ptr<FClient> clientB; ///< index 1
};

void tst_Builders::init()
{
    // Clears the image the builders keep across calls, so a record received in an earlier test is
    // not the base of this one.
    builders::resetSettingsImage();
    data = std::make_unique<cGlobalData>();
    pages = std::make_unique<PageFixture>(data.get());
    // Port 47200 is only a destination; sends() replaces both clients with ones aimed at bound
    // sockets.
    clientA = std::make_unique<FClient>(0, kControllerA, 47200, data.get());
    clientB = std::make_unique<FClient>(1, kControllerB, 47200, data.get());
    // With both clients registered and index 0 selected, controller A receives every send unless a
    // test changes selectedController.
    data->clients[0] = clientA.get();
    data->clients[1] = clientB.get();
    data->controllerCount = 2;
    data->selectedController = 0;
}

void tst_Builders::cleanup()
{
    clientA.reset();
    clientB.reset();
    // The fixture is deleted after the clients but before data, so its destructor can still clear
    // data's widget pointers.
    pages.reset();
    data.reset();
}

// Every field at its restated offset; LocalSettings fields come from the record, not from the
// buttons that show them; reserved bytes are zero.
void tst_Builders::settingsGoldenLayout()
{
    LocalSettings& s = data->localSettings;
    for (int i = 0; i < 3; ++i) {
        const float f = float(i);
        s.mmPlus[i] = 1.5f + f;
        s.mmMinus[i] = 0.25f + f;
        s.adcPlus[i][0] = 4000 + f;
        // The second element of each adc pair has no place in the record; the golden image keeps
        // those words zero.
        s.adcPlus[i][1] = 77; // not in the record
        s.adcMinus[i][0] = 100 + f;
        s.adcMinus[i][1] = 78;
        s.nolAdc[i] = 2000 + f;
        s.kp[i] = 10 + f;
        s.kd[i] = 20 + f;
        s.ku[i] = 30 + f;
        s.kuPercent[i] = 40 + f;
        s.kus[i] = 50 + f;
        s.aos[i] = 60 + f;
        s.aosSmall[i] = 0.5f + f;
        s.ask[i] = 70 + f;
        s.ausk[i] = 0.001f * (f + 1);
        s.kos[i] = 1.125f + f;
    }
    s.pwmPlus = 2600;
    s.pwmMinus = -2599;
    s.dac4mA = 812;
    s.dac20mA = 3900;
    s.nampValPlus = 19.5f;
    s.nampValMinus = -14.5f;
    s.nampAdcPlus = 4090;
    s.nampAdcMinus = 10;
    s.nampAdcZero = 2048;
    s.resistor1 = 200;
    s.resistor2 = 7;
    s.driveLevel = 5000;
    s.dacTestLevel = 1234;
    s.dacControlLevel = 2345;
    s.spareValue = 42.5f;
    s.suppression = 0.75f;
    s.graphCoefEng = 0; // the switcher, when registered, is the source

    PageWidgets& p = data->pages;
    // The 99 on the kp widget must not appear: the golden image has s.kp, that is 10, 11 and 12,
    // at offsets 100..108.
    p.kp[0]->setValue(99); // shows another value: the record is the source
    p.feedbackOn[0]->setStatus(true);
    p.feedbackOn[2]->setStatus(true);
    p.dosToCurrent->setStatus(true);
    p.inversionSignal->setStatus(true);
    p.taskByEthernet->setStatus(true);
    p.inputRange[2]->setStatus(true);
    // Switches 2 and 3 are both on; golden byte 245 is 2.
    p.inputRange[3]->setStatus(true); // the first one on counts
    p.task[0]->setValue(1.25);
    p.task[1]->setValue(-1.5);
    p.task[2]->setValue(999.99);
    p.stopDrive->setStatus(true);
    p.correctionOn->setStatus(true);
    p.noSensingZonePlus->setValue(2.5);
    p.noSensingZoneMinus->setValue(-1.5);
    p.noSensingZoneOn->setStatus(true);
    p.motorImitation->setStatus(true);

    // Golden floats come from LocalSettings, while flags, TASK and the no-sensing zone come from
    // the registered widgets. For example, channel 1's mmPlus is 1.5+1 = 2.5 at offset 8+4 = 12.
    // Bytes 0..7 are not compared.
    QByteArray golden(320, '\0');
    for (int i = 0; i < 3; ++i) {
        const float f = float(i);
        putF32(&golden, 8 + 4 * i, 1.5f + f);
        putF32(&golden, 20 + 4 * i, 0.25f + f);
        putF32(&golden, 32 + 8 * i, 4000 + f);
        putF32(&golden, 56 + 8 * i, 100 + f);
        putF32(&golden, 80 + 4 * i, 2000 + f);
        putF32(&golden, 100 + 4 * i, 10 + f);
        putF32(&golden, 112 + 4 * i, 20 + f);
        putF32(&golden, 124 + 4 * i, 30 + f);
        putF32(&golden, 136 + 4 * i, 40 + f);
        putF32(&golden, 148 + 4 * i, 50 + f);
        putF32(&golden, 160 + 4 * i, 60 + f);
        putF32(&golden, 172 + 4 * i, 0.5f + f);
        putF32(&golden, 184 + 4 * i, 70 + f);
        putF32(&golden, 196 + 4 * i, 0.001f * (f + 1));
        putF32(&golden, 304 + 4 * i, 1.125f + f);
    }
    putF32(&golden, 92, 2600);
    putF32(&golden, 96, -2599);
    // Feedback switches 0 and 2 are on and 1 is off, as set above.
    golden[208] = 1;
    golden[209] = 0;
    golden[210] = 1;
    putF32(&golden, 212, 812);
    putF32(&golden, 216, 3900);
    golden[220] = 1;
    putF32(&golden, 224, 19.5f);
    putF32(&golden, 228, -14.5f);
    putF32(&golden, 232, 4090);
    putF32(&golden, 236, 10);
    putF32(&golden, 240, 2048);
    // Byte 244 (task by input signal) is off; 246 (inversion) and 247 (task by Ethernet) are on.
    golden[244] = 0;
    golden[245] = 2;
    golden[246] = 1;
    golden[247] = 1;
    putF32(&golden, 248, 200);
    putF32(&golden, 252, 7);
    putF32(&golden, 256, 5000);
    putF32(&golden, 260, 1234);
    putF32(&golden, 264, 2345);
    putF32(&golden, 268, 42.5f);
    putF32(&golden, 272, 1.25f);
    putF32(&golden, 276, -1.5f);
    putF32(&golden, 280, 999.99f);
    // Stop drive at 284 is on, reset divider at 285 is off, and correction at 286 is on.
    golden[284] = 1;
    golden[285] = 0;
    golden[286] = 1;
    putF32(&golden, 288, 2.5f);
    putF32(&golden, 292, -1.5f);
    golden[296] = 1;
    putF32(&golden, 300, 0.75f);
    // Byte 316 comes from the motor-imitation switcher: graphCoefEng was set to 0 above, so this 1
    // shows the switcher is used.
    golden[316] = 1;

    // The buffer starts non-empty, so a size of exactly 320 afterwards shows it is replaced rather
    // than appended to.
    QByteArray built("unchanged");
    clientB->buildSettings(false, &built); // any client builds
    QCOMPARE(built.size(), 320);
    // Compared byte by byte so that a failure names the first wrong offset.
    for (int offset = 8; offset < 320; ++offset) {
        if (built[offset] != golden[offset]) {
            QFAIL(qPrintable(QStringLiteral("byte %1 is %2, expected %3")
                                 .arg(offset)
                                 .arg(quint8(built[offset]))
                                 .arg(quint8(golden[offset]))));
        }
    }
    for (int reserved : {36, 44, 52, 60, 68, 76}) {
        QCOMPARE(i32At(built, reserved), 0);
    }
    for (int reserved : {211, 221, 222, 223, 287, 297, 298, 299, 317, 318, 319}) {
        QCOMPARE(int(built[reserved]), 0);
    }
}

void tst_Builders::taskCutToTwoDecimals_data()
{
    QTest::addColumn<double>("shown");
    QTest::addColumn<float>("sent");
    // Each row pairs the value shown on the widget with the float expected on the wire. For
    // example, 0.29 shown must go out as 0.29f.
    QTest::newRow("0.29") << 0.29 << 0.29f;
    QTest::newRow("-0.29") << -0.29 << -0.29f;
    QTest::newRow("1.15") << 1.15 << 1.15f;
    QTest::newRow("-999.99") << -999.99 << -999.99f;
    QTest::newRow("0") << 0.0 << 0.0f;
}

void tst_Builders::taskCutToTwoDecimals()
{
    QFETCH(double, shown);
    QFETCH(float, sent);
    data->pages.task[1]->setValue(shown);
    QByteArray built;
    clientA->buildSettings(false, &built);
    // Channel 1's TASK is at 272 + 4 = 276.
    QCOMPARE(f32At(built, 276), sent);
}

// A field whose widget is not registered stays zero in a fresh image; LocalSettings fields do
// not depend on any widget.
void tst_Builders::unregisteredWidgetsKeepTheirFields()
{
    pages.reset();
    // Only the status widgets are registered; every page pointer is null after the previous
    // fixture's destructor.
    pages = std::make_unique<PageFixture>(data.get(), false);
    data->localSettings.kp[1] = 5;
    data->localSettings.graphCoefEng = 1; // stands in for the motor-imitation switcher
    QByteArray built;
    clientA->buildSettings(false, &built);
    QCOMPARE(built.size(), 320);
    // kp[1] sits at 100 + 4.
    QCOMPARE(f32At(built, 104), 5.0f);
    // With no motor-imitation switcher, byte 316 is taken from LocalSettings.
    QCOMPARE(int(built[316]), 1);
    // Feedback, TASK, input range and the no-sensing zone have only widgets as their source, so
    // they stay zero.
    QCOMPARE(built.mid(208, 3), QByteArray(3, '\0'));
    QCOMPARE(built.mid(272, 12), QByteArray(12, '\0'));
    QCOMPARE(int(built[245]), 0);
    QCOMPARE(f32At(built, 288), 0.0f);

    // Appliers skip what is not registered but still write LocalSettings.
    ZozideSettings record = sampleRecord();
    clientA->applySettings(record);
    // kd[2] is 0.125 + 2 from sampleRecord, written even though no kd widget exists.
    QCOMPARE(data->localSettings.kd[2], 2.125f);
    QCOMPARE(data->localSettings.driveLevel, 5000.0f);
}

void tst_Builders::applyThenBuildSamePayload()
{
    const ZozideSettings record = sampleRecord();
    // Applied through B and built through A: the shared data, not the client object, carries the
    // applied record.
    clientB->applySettings(record);
    QByteArray built;
    clientA->buildSettings(true, &built);
    const QByteArray expected = encodeRecord(record);
    QCOMPARE(built.size(), 320);
    // Only bytes from 8 on are compared, since the store build's header carries its own code.
    QCOMPARE(built.mid(8), expected.mid(8));
}

void tst_Builders::applySetsPages()
{
    PageWidgets& p = data->pages;
    QSignalSpy driveMoves(p.sliderDriveLevel, &QSlider::valueChanged);
    // Spies on the input-signal switcher to prove that applying its unchanged state emits nothing.
    QSignalSpy taskBySignal(p.taskByInputSignal, &cSwitcher::status_changed);
    p.taskByPid->setStatus(true);
    data->localSettings.adcPlus[1][1] = 66; // element 1 is not in the record
    const ZozideSettings record = sampleRecord();
    clientA->applySettings(record);

    const LocalSettings& s = data->localSettings;
    QCOMPARE(s.kd[1], 1.125f);
    QCOMPARE(s.adcPlus[2][0], 4002.0f);
    // The applier leaves the second element of adcPlus[1] at 66, because that element is not in
    // the record.
    QCOMPARE(s.adcPlus[1][1], 66.0f);
    QCOMPARE(s.adcMinus[0][0], 100.0f);
    QCOMPARE(s.dac20mA, 1234.567f);
    QCOMPARE(s.dacControlLevel, 2345.5f);
    QCOMPARE(s.spareValue, 42.5f);
    QCOMPARE(s.graphCoefEng, 1.0f);

    // kd has five decimals: 0.125 + 1 = 1.125 is shown as "1.12500".
    QCOMPARE(p.kd[1]->text(), QStringLiteral("1.12500"));
    QCOMPARE(p.mmPlus[2]->text(), QStringLiteral("12.25"));
    QCOMPARE(p.task[0]->text(), QStringLiteral("-2.50"));
    QCOMPARE(p.pwmMinus->text(), QStringLiteral("-2600"));
    QCOMPARE(p.nampValMinus->text(), QStringLiteral("-15.00"));
    QCOMPARE(p.dac4mA->text(), QStringLiteral("812"));
    // The button rounds to two decimals, showing "1234.57", while LocalSettings keeps 1234.567f.
    QCOMPARE(p.dac20mA->text(), QStringLiteral("1234.57"));
    QVERIFY(p.feedbackOn[0]->status());
    QVERIFY(p.feedbackOn[1]->status());
    QVERIFY(!p.feedbackOn[2]->status());
    QVERIFY(p.dosToCurrent->status());
    QVERIFY(!p.taskByInputSignal->status());
    QCOMPARE(taskBySignal.count(), 0); // unchanged state emits nothing
    QVERIFY(p.inversionSignal->status());
    QVERIFY(p.taskByEthernet->status());
    QVERIFY(!p.taskByPid->status());
    QVERIFY(p.inputRange[2]->status());
    QCOMPARE(p.sliderResistor1->value(), 200);
    QCOMPARE(p.sliderDacControl->value(), 2345);
    // The slider takes 2345 while the tile shows 2346, the rounding of 2345.5.
    QCOMPARE(p.tileDacControl->valueButton()->text(), QStringLiteral("2346"));
    QCOMPARE(p.tileResistor2->valueButton()->text(), QStringLiteral("7"));
    // valueChanged fires exactly once, as the slider moves once from 0 to 5000.
    QCOMPARE(driveMoves.count(), 1);
    QVERIFY(p.stopDrive->status());
    QVERIFY(!p.resetDivider->status());
    QVERIFY(p.correctionOn->status());
    QCOMPARE(p.noSensingZoneMinus->text(), QStringLiteral("-1.5"));
    QVERIFY(p.noSensingZoneOn->status());
    QVERIFY(p.motorImitation->status());
    QVERIFY(!p.pidTaskGroups[0]->isEnabled());
    QVERIFY(p.saveToZozide->isEnabled());
    QVERIFY(p.settingsSaveToFile->isEnabled());
    QVERIFY(p.autoCalibrate->isEnabled());
    // The timers save button stays disabled: only applyTimers enables it.
    QVERIFY(!p.saveTimersConfig->isEnabled());

    // Out-of-range values stay on the button but reach LocalSettings as received.
    ZozideSettings wild = record;
    wild.kuPercent[0] = 250;
    wild.motorImitation = 0;
    clientA->applySettings(wild);
    QCOMPARE(s.kuPercent[0], 250.0f);
    // kuPercent's 0..100 range refuses 250, so the button keeps the "40" from the first apply.
    QCOMPARE(p.kuPercent[0]->text(), QStringLiteral("40"));
    QVERIFY(p.pidTaskGroups[0]->isEnabled());
    QCOMPARE(s.graphCoefEng, 0.0f);
}

void tst_Builders::inputRangeBytes_data()
{
    // Bytes 0..3 select a single switch; 4 and 255 leave the switches as they were.
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("onAfter"); // -1: the switches as they were (1 and 3 on)
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("3") << 3 << 3;
    QTest::newRow("4") << 4 << -1;
    QTest::newRow("255") << 255 << -1;
}

void tst_Builders::inputRangeBytes()
{
    QFETCH(int, byte);
    QFETCH(int, onAfter);
    PageWidgets& p = data->pages;
    p.inputRange[1]->setStatus(true);
    p.inputRange[3]->setStatus(true);
    ZozideSettings record = sampleRecord();
    record.inputRange = quint8(byte);
    clientA->applySettings(record);
    for (int k = 0; k < 4; ++k) {
        // In row "3" only k == 3 is on; in rows "4" and "255", switches 1 and 3 stay on.
        const bool expected = onAfter < 0 ? (k == 1 || k == 3) : k == onAfter;
        QCOMPARE(p.inputRange[std::size_t(k)]->status(), expected);
    }
}

void tst_Builders::inputRangeKeptWhenNoneOn()
{
    PageWidgets& p = data->pages;
    p.inputRange[1]->setStatus(true);
    QByteArray built;
    clientA->buildSettings(false, &built);
    QCOMPARE(int(built[245]), 1);
    p.inputRange[1]->setStatus(false);
    clientA->buildSettings(false, &built);
    // With no switch on, byte 245 keeps the last value built, 1, instead of dropping to 0.
    QCOMPARE(int(built[245]), 1);
    p.inputRange[3]->setStatus(true);
    clientA->buildSettings(false, &built);
    QCOMPARE(int(built[245]), 3);
}

void tst_Builders::wiringSchemeAndFrames_data()
{
    QTest::addColumn<QByteArray>("oc");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("frame"); // enabled frame, -1 none
    // The picture appears only when feedback 0 is on. The single enabled frame belongs to the
    // highest channel whose feedback is on: "on off on" enables frame 2, and "off on off" enables
    // frame 1.
    QTest::newRow("off off off") << QByteArray("\0\0\0", 3) << false << -1;
    QTest::newRow("on off off") << QByteArray("\1\0\0", 3) << true << 0;
    QTest::newRow("on on off") << QByteArray("\1\1\0", 3) << true << 1;
    QTest::newRow("on off on") << QByteArray("\1\0\1", 3) << true << 2;
    QTest::newRow("off on on") << QByteArray("\0\1\1", 3) << false << 2;
    QTest::newRow("off on off") << QByteArray("\0\1\0", 3) << false << 1;
}

void tst_Builders::wiringSchemeAndFrames()
{
    QFETCH(QByteArray, oc);
    QFETCH(bool, picture);
    QFETCH(int, frame);
    PageWidgets& p = data->pages;
    // "old" shows that the label is rewritten in every row, either emptied for the picture or set
    // to the HTML.
    p.schemeLabel->setText(QStringLiteral("old"));
    ZozideSettings record = sampleRecord();
    for (int i = 0; i < 3; ++i) {
        record.feedbackEnabled[std::size_t(i)] = quint8(oc[i]);
    }
    clientA->applySettings(record);
    if (picture) {
        QVERIFY(p.schemeLabel->text().isEmpty()); // replaced by the picture
    } else {
        QCOMPARE(p.schemeLabel->text(), QString::fromUtf8(kNoBackConnection));
    }
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(p.graphFrames[std::size_t(i)]->isEnabled(), i == frame);
    }
}

void tst_Builders::correctionLineRoundTrip()
{
    CorrectionLine line;
    for (int j = 0; j < 40; ++j) {
        // Point j holds current (j%20)·0.5−5, oil flow j·2.5−50 and correction (j%16)·0.125−1. For
        // j = 39 the oil flow is 47.5.
        line.points[std::size_t(j)] = {float(j % 20) * 0.5f - 5.0f, float(j) * 2.5f - 50.0f,
                                       float(j % 16) * 0.125f - 1.0f};
    }
    line.tilt = -1.25f;
    line.offsetY = 12.5f;
    line.count = 17;
    clientA->applyCorrectionLine(line);
    QCOMPARE(data->pages.corrOilFlow[39]->text(), QStringLiteral("47.5"));
    QCOMPARE(data->pages.corrCount->text(), QStringLiteral("17"));

    QByteArray built;
    // Built through B from what A applied.
    clientB->buildCorrectionLine(&built);
    QCOMPARE(built.size(), 500);
    // Code 0x1F, then size 500 = 0x01F4 little-endian, then four zero bytes.
    QCOMPARE(built.left(8), QByteArray("\x1f\x00\xf4\x01\x00\x00\x00\x00", 8));
    CorrectionLine back;
    QVERIFY(decodeRecord(built, &back));
    QCOMPARE(encodeRecord(back).mid(8), encodeRecord(line).mid(8));
    // Points take 12 bytes each from offset 8, and oil flow is a point's second float: 8 + 12·39 +
    // 4 = 480.
    QCOMPARE(f32At(built, 8 + 12 * 39 + 4), 47.5f);
    QCOMPARE(f32At(built, 488), -1.25f);
    QCOMPARE(f32At(built, 492), 12.5f);
    QCOMPARE(int(built[496]), 17);
    // The three bytes after the count are zero.
    QCOMPARE(built.mid(497, 3), QByteArray(3, '\0'));
}

void tst_Builders::timersGoldenLayout()
{
    PageWidgets& p = data->pages;
    p.timerStartOrder[2]->setValue(4);
    p.timerPrescaler[2]->setValue(65535);
    p.timerClockDivision[2]->setValue(2);
    p.timerPeriod[2]->setValue(1000);
    // A 20-character name is cut to 15 bytes, leaving a zero at the end of the 16-byte field.
    p.channelName[2][3]->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRST")); // 20 characters
    p.channelName[0][0]->setText(QStringLiteral("exactly15bytes!"));
    // Names are measured in UTF-8 bytes: these five Cyrillic letters take 10.
    p.channelName[4][1]->setText(QStringLiteral("Строб")); // 10 bytes of UTF-8
    p.channelPulse[2][3]->setValue(1234);
    p.channelDelay[2][3]->setValue(4321);
    p.channelPolar[2][3]->setStatus(true);
    p.channelEn[2][3]->setStatus(true);
    p.channelEn[0][0]->setStatus(true);

    QByteArray built;
    clientA->buildTimers(&built);
    QCOMPARE(built.size(), 736);
    // Code 0x21, then size 736 = 0x02E0 little-endian.
    QCOMPARE(built.left(8), QByteArray("\x21\x00\xe0\x02\x00\x00\x00\x00", 8));
    QCOMPARE(int(built[9 + 2]), 4);
    // Timer 2 starts at 16 + 288 = 304, with prescaler, period and clock division as int32 at +0,
    // +4 and +8.
    const int timer2 = 16 + 144 * 2;
    QCOMPARE(i32At(built, timer2), 65535);
    QCOMPARE(i32At(built, timer2 + 4), 1000);
    QCOMPARE(i32At(built, timer2 + 8), 2);
    // Channel 3 of timer 2 starts at 304 + 16 + 96 = 416. Its polarity int32 is at +16 and its
    // enable byte at +28.
    const int channel = timer2 + 16 + 32 * 3;
    QCOMPARE(built.mid(channel, 16), QByteArray("ABCDEFGHIJKLMNO\0", 16));
    QCOMPARE(i32At(built, channel + 16), 1);
    QCOMPARE(i32At(built, channel + 20), 1234);
    QCOMPARE(i32At(built, channel + 24), 4321);
    QCOMPARE(int(built[channel + 28]), 1);
    // Channel 0 of timer 0 starts at 32; only its enable switch is on, so byte 60 is 1.
    QCOMPARE(built.mid(16 + 16, 16), QByteArray("exactly15bytes!\0", 16));
    QCOMPARE(int(built[16 + 16 + 28]), 1);
    // Channel 1 of timer 4 starts at 16 + 576 + 16 + 32 = 640.
    const int cyrillic = 16 + 144 * 4 + 16 + 32;
    QCOMPARE(built.mid(cyrillic, 11), QStringLiteral("Строб").toUtf8() + QByteArray(1, '\0'));

    // Everything else is zero.
    QByteArray rest = built;
    // Zeroes every span checked above; any byte still nonzero is a field written where the test
    // set nothing.
    const auto clear = [&rest](int offset, int length) {
        std::memset(rest.data() + offset, 0, size_t(length));
    };
    clear(0, 8);
    clear(11, 1);
    clear(timer2, 12);
    for (int offset : {channel, 16 + 16, cyrillic}) {
        // 29 bytes per channel: the 16-byte name through the enable byte at +28.
        clear(offset, 29);
    }
    QCOMPARE(rest, QByteArray(736, '\0'));
}

void tst_Builders::applyTimers()
{
    TimerConfigAllValue record;
    record.startOrder = {4, 3, 2, 1, 0};
    for (int t = 0; t < 5; ++t) {
        TimerConfig& timer = record.timers[std::size_t(t)];
        timer.prescaler = 100 * t;
        timer.period = 1000 + t;
        timer.clockDivision = t % 3;
        for (int c = 0; c < 4; ++c) {
            TimerChannel& channel = timer.channels[std::size_t(c)];
            channel.setNameText(QStringLiteral("T%1C%2").arg(t).arg(c));
            channel.pulse = 10 * t + c;
            channel.delay = 500 + c;
            // polar is 7 when t+c is even; the applier turns any nonzero value into an on switch.
            channel.polar = (t + c) % 2 == 0 ? 7 : 0; // any nonzero is on
            channel.en = c == 3 ? 1 : 0;
        }
    }
    clientA->applyTimers(record);
    PageWidgets& p = data->pages;
    QCOMPARE(p.timerStartOrder[0]->text(), QStringLiteral("4"));
    // Timer 3's prescaler is 100 × 3 = 300.
    QCOMPARE(p.timerPrescaler[3]->text(), QStringLiteral("300"));
    QCOMPARE(p.channelName[3][2]->text(), QStringLiteral("T3C2"));
    // pulse is 10 × 4 + 1 = 41.
    QCOMPARE(p.channelPulse[4][1]->text(), QStringLiteral("41"));
    // For [1][1], t+c = 2 is even, so polar is 7 and the switch is on; for [1][2] the sum is 3, so
    // the switch is off.
    QVERIFY(p.channelPolar[1][1]->status());
    QVERIFY(!p.channelPolar[1][2]->status());
    QVERIFY(p.channelEn[0][3]->status());
    QVERIFY(p.saveTimersConfig->isEnabled());
    QVERIFY(p.timersSaveToFile->isEnabled());
    QVERIFY(p.autoStrob->isEnabled());
    QVERIFY(!p.saveToZozide->isEnabled());

    QByteArray built;
    // Built through B from the widgets that A filled.
    clientB->buildTimers(&built);
    // Built from the switches: 0/1.
    for (auto& timer : record.timers) {
        for (auto& channel : timer.channels) {
            // A switch holds only on or off, so the build sends 1 where the record had 7; the
            // record is brought to 0/1 before comparing.
            channel.polar = channel.polar != 0 ? 1 : 0;
        }
    }
    QCOMPARE(built.mid(8), encodeRecord(record).mid(8));
}

// With an output buffer nothing is sent; without one the selected controller gets the record,
// whichever client builds it; with no selected controller nothing is sent at all. A send that
// must not happen is checked by sending a marker afterwards: it must be the only datagram.
void tst_Builders::sends()
{
    // Stand-in controllers on ports of their own, and clients that talk to them.
    QUdpSocket peerA;
    QVERIFY(peerA.bind(kControllerA, 0));
    QUdpSocket peerB;
    QVERIFY(peerB.bind(kControllerB, 0));
    // Replaces init's clients with ones whose destinations are the two bound sockets.
    clientA = std::make_unique<FClient>(0, kControllerA, peerA.localPort(), data.get());
    clientB = std::make_unique<FClient>(1, kControllerB, peerB.localPort(), data.get());
    data->clients[0] = clientA.get();
    data->clients[1] = clientB.get();

    // Waits for a datagram, then requires exactly one, with the given code and size and that size
    // repeated in bytes 2..3.
    const auto expectOnly = [&](QUdpSocket* peer, quint8 code, int size) {
        QTRY_VERIFY(peer->hasPendingDatagrams());
        const QList<QByteArray> got = drain(peer);
        QCOMPARE(got.size(), 1);
        QCOMPARE(got.first().size(), size);
        QCOMPARE(quint8(got.first()[0]), code);
        QCOMPARE(qFromLittleEndian<quint16>(got.first().constData() + 2), quint16(size));
    };

    // Each build given a buffer fills `out` in place; the last, the timers record, leaves 736
    // bytes. The marker that follows must be the only datagram, proving none of the four builds
    // was sent.
    QByteArray out;
    clientA->buildSettings(false, &out);
    clientA->buildSettings(true, &out);
    clientA->buildCorrectionLine(&out);
    clientA->buildTimers(&out);
    QCOMPARE(out.size(), 736);
    clientA->buildSettings(false);
    expectOnly(&peerA, 0x0E, 320);

    // The store commands wait for the controller's own records (a marker shows that nothing
    // went out before it).
    clientB->buildSettings(true);
    clientA->buildCorrectionLine();
    clientA->buildTimers();
    QCOMPARE(data->statusLabel->text(),
             QStringLiteral("Timers config not stored: none received from this controller yet"));
    const QString log = pages->log();
    QVERIFY(log.contains(
        QStringLiteral("\tW\tSettings not stored: no settings received from this controller yet")));
    QVERIFY(log.contains(
        QStringLiteral("\tW\tCorrection line not stored: none received from this controller yet")));
    clientA->buildSettings(false);
    expectOnly(&peerA, 0x0E, 320);

    // Once records have been applied for controller 0, each store command goes out with its store
    // code: 0x0C, 0x1F or 0x21.
    clientA->applySettings(sampleRecord());
    clientA->applyCorrectionLine(CorrectionLine{});
    clientA->applyTimers(TimerConfigAllValue{});
    clientB->buildSettings(true); // B builds, A is selected
    expectOnly(&peerA, 0x0C, 320);
    clientA->buildCorrectionLine();
    expectOnly(&peerA, 0x1F, 500);
    clientA->buildTimers();
    expectOnly(&peerA, 0x21, 736);

    // Selecting controller 1 routes sends to peerB; a timers record is applied first, so that a
    // base exists for controller 1.
    data->selectedController = 1;
    clientA->applyTimers(TimerConfigAllValue{});
    clientA->buildTimers();
    expectOnly(&peerB, 0x21, 736);
    QVERIFY(!peerA.hasPendingDatagrams());

    // Index 5 has no client, so these three builds send nothing. After reselecting 0, the marker
    // to A must be the only datagram on either socket.
    data->selectedController = 5; // no such client
    clientA->buildSettings(true);
    clientA->buildCorrectionLine();
    clientA->buildTimers();
    data->selectedController = 0;
    clientA->buildSettings(false);
    expectOnly(&peerA, 0x0E, 320);
    QVERIFY(!peerB.hasPendingDatagrams());
}

void tst_Builders::noFieldZeroedWithoutWidgets_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {3u, 99u, 31337u}) {
        QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }
}

// With no page widget registered, the three records built after the controller's answers (for
// the push, "Save to Zozide", "Save Timers config" and the reserve copies) are the answers
// themselves: no field goes out as zero.
void tst_Builders::noFieldZeroedWithoutWidgets()
{
    QFETCH(quint32, seed);
    pages.reset();
    pages = std::make_unique<PageFixture>(data.get(), false);
    const QByteArray settings = randomSettingsAnswer(seed);
    const QByteArray line = randomCorrectionLineAnswer(seed + 1);
    // Each record gets its own seed, so the three answers hold different random values.
    const QByteArray timers = randomTimersAnswer(seed + 2);
    for (const QByteArray& answer : {settings, line, timers}) {
        // Raw answer bytes go through dispatch, as they would arrive from the network, and become
        // the bases for selected controller 0.
        clientA->dispatch(reinterpret_cast<const quint8*>(answer.constData()), answer.size());
    }
    QVERIFY(builders::hasSettingsBase(data.get()));

    QByteArray built;
    clientA->buildSettings(false, &built);
    // Compared as hex, so that a mismatch prints the bytes that differ.
    QCOMPARE(built.mid(8).toHex(), settings.mid(8).toHex());
    clientA->buildSettings(true, &built);
    QCOMPARE(built.mid(8).toHex(), settings.mid(8).toHex());
    clientA->buildCorrectionLine(&built);
    QCOMPARE(built.mid(8).toHex(), line.mid(8).toHex());
    clientA->buildTimers(&built);
    QCOMPARE(built.mid(8).toHex(), timers.mid(8).toHex());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString clps = dir.filePath(QStringLiteral("copy.clps"));
    const QString clpt = dir.filePath(QStringLiteral("copy.clpt"));
    QVERIFY(settingsfiles::saveSettingsReserveCopyFile(data.get(), clps));
    QVERIFY(settingsfiles::saveTimersReserveCopyFile(data.get(), clpt));
    QFile settingsCopy(clps);
    QVERIFY(settingsCopy.open(QIODevice::ReadOnly));
    const QByteArray copy = settingsCopy.readAll();
    // The settings copy holds the 320-byte settings image, then the 500-byte line image. The line
    // fields therefore start at 320 + 8 = 328, and both headers are left out of the comparison.
    QCOMPARE(copy.mid(8, 312).toHex(), settings.mid(8).toHex());
    QCOMPARE(copy.mid(328).toHex(), line.mid(8).toHex());
    QFile timersCopy(clpt);
    QVERIFY(timersCopy.open(QIODevice::ReadOnly));
    QCOMPARE(timersCopy.readAll().mid(8).toHex(), timers.mid(8).toHex());

    // A loaded reserve copy becomes the base in turn: its fields go out as the file has them.
    const QByteArray other = randomSettingsAnswer(seed + 3);
    // Another settings answer plus the same line, with both 8-byte headers zeroed, so only field
    // bytes can carry over into the build.
    QByteArray file = other.left(320) + line;
    std::memset(file.data(), 0, 8);
    std::memset(file.data() + 320, 0, 8);
    // Closed before the same path is rewritten.
    settingsCopy.close();
    {
        QFile out(clps);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    QCOMPARE(settingsfiles::loadSettingsReserveCopyFile(data.get(), clps), LoadResult::Loaded);
    clientA->buildSettings(true, &built);
    // The store build now carries the loaded file's settings fields, not those of the earlier
    // answer.
    QCOMPARE(built.mid(8).toHex(), other.mid(8).toHex());
}

// Records applied while another controller was selected are not built on, and the store
// commands are held until the selected controller's own have arrived.
void tst_Builders::recordsOfAnotherControllerAreNotUsed()
{
    pages.reset();
    pages = std::make_unique<PageFixture>(data.get(), false);
    const QByteArray settings = randomSettingsAnswer(5);
    clientA->dispatch(reinterpret_cast<const quint8*>(settings.constData()), settings.size());
    // The timers base comes from an applied empty record. No correction line has arrived, so there
    // is no base for it.
    clientA->applyTimers(TimerConfigAllValue{});
    QVERIFY(builders::hasSettingsBase(data.get()));
    QVERIFY(builders::hasTimersBase(data.get()));
    QVERIFY(!builders::hasCorrectionLineBase(data.get()));

    data->selectedController = 1;
    // Both bases belong to controller 0; once controller 1 is selected, neither counts.
    QVERIFY(!builders::hasSettingsBase(data.get()));
    QVERIFY(!builders::hasTimersBase(data.get()));
    QByteArray built;
    clientB->buildTimers(&built);
    // B's timers build is all zero after the header, showing that A's applied record is not used.
    QCOMPARE(built.mid(8), QByteArray(736 - 8, '\0'));

    clientB->dispatch(reinterpret_cast<const quint8*>(settings.constData()), settings.size());
    // B dispatching the same bytes makes them controller 1's own base.
    QVERIFY(builders::hasSettingsBase(data.get())); // B's own answer
}

QTEST_MAIN(tst_Builders)
#include "tst_builders.moc"
