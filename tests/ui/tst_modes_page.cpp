// The "Modes" tab on loopback stand-in controllers: the trim sliders' commands (and what they
// store), nothing sent at start-up or while a record is applied, the point and zero captures
// through the real buttons and keypad, the zero steps, the wiring picture and regulator frames,
// the tile resets, the round trip of the tab's fields, and the layout at 1280 x 800.
// Codes, offsets and the "settings.ini" positions are restated here.

#include "roundtrip.h"
#include "uitestsupport.h"

#include "app/fontfit.h"
#include "link/builders.h"
#include "link/settingsfiles.h"
#include "storage/localsettings.h"
#include "ui/page_modes.h"
#include "widgets/cparameter.h"
#include "widgets/cspindlemeasure.h"
#include "widgets/cswitcher.h"
#include "widgets/popupa.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

using uitest::Harness;

namespace {

const QString kSubnet = QStringLiteral("127.0.64.");

// Commands of the trims (code, total length 16, level at offset 8).
constexpr quint16 kDacTest = 0x09;
constexpr quint16 kResistor = 0x10;
constexpr quint16 kAdcEmulate = 0x07;
constexpr int kLevelCommandLength = 16;

// Answers.
constexpr quint16 kAdcAnswer = 0x03;
constexpr int kAdcLength = 1160;
constexpr quint16 kSettingsAnswer = 0x0D;
constexpr quint16 kLineAnswer = 0x20;

// Positions of values in "settings.ini" (68 big-endian doubles).
int mmPlusAt(int row)
{
    return 6 * row;
}
int mmMinusAt(int row)
{
    return 6 * row + 1;
}
int adcPlusAt(int row)
{
    return 6 * row + 2;
}
int adcMinusAt(int row)
{
    return 6 * row + 3;
}
int nolAdcAt(int row)
{
    return 20 + 11 * row;
}
constexpr int kResistor1At = 53;
constexpr int kResistor2At = 54;
constexpr int kDacTestLevelAt = 64;

const char* const kNoBackConnection =
    "<img src=\":resource/images/broken-link.png\"/> No back connection";

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

double fileValue(const QByteArray& file, int index)
{
    if (file.size() < 8 * (index + 1)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const quint64 raw = qFromBigEndian<quint64>(file.constData() + 8 * index);
    double value = 0;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

/// The window on one stand-in controller, pages built, traffic timers stopped, "Modes" shown.
struct ModesBench {
    Harness h{kSubnet};
    MainWindow* w = nullptr;
    ModesPage* page = nullptr;

    /// `local` is written to "settings.ini" first (when given), as a previous run left it.
    bool start(const LocalSettings* local = nullptr, int controllers = 1)
    {
        if (local != nullptr) {
            QFile file(h.dir.filePath(QStringLiteral("settings.ini")));
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(encodeLocalSettings(*local)) != 544) {
                return false;
            }
        }
        if (!h.start(controllers)) {
            return false;
        }
        w = h.window.get();
        page = w->modesPage();
        // The dispatcher fills the live tiles only while a live tab is current.
        w->settingsTabs()->setCurrentIndex(0);
        h.stopTimers();
        h.drainAll();
        return page != nullptr;
    }

    PageWidgets& pages() { return h.data->pages; }
    LocalSettings& local() { return h.data->localSettings; }
    QString settingsFile() const { return h.dir.filePath(QStringLiteral("settings.ini")); }

    /// Controller 0 answers; waits until the window has taken the datagram.
    bool answer(const QByteArray& datagram, int controller = 0)
    {
        QSignalSpy taken(h.data->clients[size_t(controller)], &FClient::datagramReceived);
        if (!h.reply(controller, datagram)) {
            return false;
        }
        return taken.wait(5000) || taken.size() > 0;
    }

    /// An ADC answer with the two sensor codes, the input-signal code and the third channel.
    bool liveCodes(quint16 dos0, quint16 dos1, quint16 namp = 0, float cont3 = 0)
    {
        QByteArray adc = uitest::answer(kAdcAnswer, kAdcLength);
        uitest::putU16(&adc, 8, namp);
        uitest::putU16(&adc, 10, dos0);
        uitest::putU16(&adc, 12, dos1);
        uitest::putF32(&adc, 48, cont3);
        return answer(adc);
    }

    /// Opens the keypad on `p` by clicking it, types `keys` and confirms.
    void type(cParameter* p, const QString& keys)
    {
        QTest::mouseClick(p->button(), Qt::LeftButton);
        PopupA* keypad = w->keypad();
        QCOMPARE(keypad->parameter(), p);
        for (const QChar key : keys) {
            const int code = key == QLatin1Char('.') ? int(PopupA::KeyPoint) : key.digitValue();
            QTest::mouseClick(keypad->key(code), Qt::LeftButton);
        }
        QTest::mouseClick(keypad->key(PopupA::KeyOk), Qt::LeftButton);
    }

    /// The level commands the controller got, as (code, level) pairs.
    QList<QPair<quint16, qint32>> levels(int controller = 0)
    {
        QList<QPair<quint16, qint32>> got;
        for (const QByteArray& d : h.take(controller)) {
            if (d.size() != kLevelCommandLength || uitest::u16At(d, 2) != kLevelCommandLength) {
                got.append({quint16(0xFFFF), d.size()});
                continue;
            }
            got.append({uitest::u16At(d, 0), uitest::i32At(d, 8)});
        }
        return got;
    }
};

using Levels = QList<QPair<quint16, qint32>>;

} // namespace

Q_DECLARE_METATYPE(Levels)

class tst_ModesPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void buildsTheTab();
    void startUpSendsNothing();
    void sliderCommands_data();
    void sliderCommands();
    void operatorMoveSends();
    void tileResets();
    void applierMovesSlidersSilently();
    void reserveCopyLoadSendsNothing();
    void liveChannels();
    void pointCapture_data();
    void pointCapture();
    void refusedCapture_data();
    void refusedCapture();
    void zeroCaptureAndSteps_data();
    void zeroCaptureAndSteps();
    void wiringPictureAndFrames_data();
    void wiringPictureAndFrames();
    void roundTrip_data();
    void roundTrip();
    void fitsTheWindow();
};

void tst_ModesPage::initTestCase()
{
    qRegisterMetaType<Levels>();
}

void tst_ModesPage::buildsTheTab()
{
    ModesBench b;
    QVERIFY(b.start());
    const PageWidgets& p = b.pages();
    auto* tab = b.w->findChild<QWidget*>(QStringLiteral("tabDosCalibr"));
    QVERIFY(tab != nullptr);
    for (int i = 0; i < 3; ++i) {
        const auto n = size_t(i);
        for (const cParameter* parameter :
             {p.mmMinus[n], p.adcMinus[n], p.nolAdc[n], p.adcPlus[n], p.mmPlus[n], p.kos[n]}) {
            QVERIFY(parameter != nullptr);
            QVERIFY(tab->isAncestorOf(parameter->button()));
        }
        for (const QPushButton* readout :
             {p.readoutTask[n], p.readoutDos[n], p.readoutError[n], p.readoutPid[n]}) {
            QVERIFY(readout != nullptr);
            QCOMPARE(readout->text(), QStringLiteral("-"));
        }
        QVERIFY(p.feedbackOn[n] != nullptr);
        QVERIFY(!p.feedbackOn[n]->status());
    }
    // Ranges and decimals of the table.
    QCOMPARE(p.mmMinus[0]->maximum(), 1000.0);
    QCOMPARE(p.mmPlus[2]->decimals(), 2);
    QCOMPARE(p.adcPlus[1]->maximum(), 4095.0);
    QCOMPARE(p.nolAdc[0]->captionLabel()->text(), QStringLiteral("NOL ADC -"));
    QCOMPARE(p.kos[2]->maximum(), 10.0);
    QCOMPARE(p.kos[2]->decimals(), 3);
    QCOMPARE(p.sliderDosOffset->maximum(), 5250);
    QCOMPARE(p.sliderResistor2->maximum(), 255);
    QCOMPARE(p.sliderPwmEmulate->minimum(), -2624);
    QCOMPARE(p.sliderPwmEmulate->maximum(), 2624);
    QCOMPARE(p.tileDos0Adc->caption(), QStringLiteral("DOS 0 ADC"));
    QCOMPARE(p.tileDos1Adc->caption(), QStringLiteral("DOS 1 ADC"));
    QCOMPARE(p.tileCont3Adc->caption(), QStringLiteral("CONT 3 ADC"));
    QCOMPARE(p.tilePwm->caption(), QStringLiteral("PWM"));
    QCOMPARE(p.tileResistor1->caption(), QStringLiteral("DOS 0 Amplify"));
    QCOMPARE(p.schemeLabel->text(), QString::fromLatin1(kNoBackConnection));
}

// After a restart the trims stand where they were left and nothing has been sent for them; the
// emulation stands at 0.
void tst_ModesPage::startUpSendsNothing()
{
    LocalSettings saved;
    saved.dacTestLevel = 1234.9f;
    saved.resistor1 = 200;
    saved.resistor2 = 7;
    ModesBench b;
    {
        QFile file(b.h.dir.filePath(QStringLiteral("settings.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(encodeLocalSettings(saved));
    }
    QVERIFY(b.h.start(1, false));
    MainWindow* w = b.h.window.get();
    w->slot_CreateGraphicsWithoutNet();
    b.h.stopTimers();
    QCoreApplication::processEvents();
    const QList<quint16> codes = uitest::codesOf(b.h.take(0));
    for (quint16 code : {kDacTest, kResistor, kAdcEmulate}) {
        QVERIFY2(!codes.contains(code), qPrintable(QString::number(code, 16)));
    }
    const PageWidgets& p = b.h.data->pages;
    QCOMPARE(p.sliderDosOffset->value(), 1234);
    QCOMPARE(p.sliderResistor1->value(), 200);
    QCOMPARE(p.sliderResistor2->value(), 7);
    QCOMPARE(p.sliderPwmEmulate->value(), 0);
    QCOMPARE(p.tileDosOffset->valueButton()->text(), QStringLiteral("1234"));
    QCOMPARE(p.tileResistor1->valueButton()->text(), QStringLiteral("200"));
    QCOMPARE(p.tileResistor2->valueButton()->text(), QStringLiteral("7"));
    QCOMPARE(p.tilePwmEmulate->valueButton()->text(), QStringLiteral("0"));
    // The stored offset keeps its fraction until the operator moves the slider.
    QCOMPARE(b.h.data->localSettings.dacTestLevel, 1234.9f);
}

void tst_ModesPage::sliderCommands_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("value");
    QTest::addColumn<Levels>("sent");
    QTest::addColumn<int>("storedAt"); // settings.ini position, -1: nothing stored
    // Start: DOS 0 Amplify 200, DOS 1 Amplify 7, DOS Offset 100.
    QTest::newRow("DOS Offset") << "slDosOffset" << 5250 << Levels{{kDacTest, 5250}}
                                << kDacTestLevelAt;
    QTest::newRow("DOS 1 Amplify 7 -> 9")
        << "slDosAmplify_1" << 9 << Levels{{kResistor, 0x09C8}} << kResistor2At;
    QTest::newRow("DOS 0 Amplify 200 -> 255")
        << "slDosAmplify_0" << 255 << Levels{{kResistor, 0x07FF}} << kResistor1At;
    QTest::newRow("DOS 0 Amplify to 0")
        << "slDosAmplify_0" << 0 << Levels{{kResistor, 0x0700}} << kResistor1At;
    QTest::newRow("PWM Emulate negative")
        << "slPwmEmulate" << -2624 << Levels{{kAdcEmulate, -2624}} << -1;
}

void tst_ModesPage::sliderCommands()
{
    QFETCH(QString, slider);
    QFETCH(int, value);
    QFETCH(Levels, sent);
    QFETCH(int, storedAt);
    LocalSettings saved;
    saved.resistor1 = 200;
    saved.resistor2 = 7;
    saved.dacTestLevel = 100;
    ModesBench b;
    QVERIFY(b.start(&saved));
    const QByteArray before = readFile(b.settingsFile());

    auto* s = b.w->findChild<QSlider*>(slider);
    QVERIFY(s != nullptr);
    s->setValue(value);
    QCOMPARE(b.levels(), sent);

    const QByteArray after = readFile(b.settingsFile());
    if (storedAt < 0) {
        QCOMPARE(after, before);
    } else {
        QCOMPARE(after.size(), 544);
        QCOMPARE(fileValue(after, storedAt), double(value));
    }
}

// The edge case of the packing, moved the way the operator does it: with "DOS 0 Amplify" at 200,
// "DOS 1 Amplify" moved to 7 sends 0x07C8. A key press on the slider sends like any move.
void tst_ModesPage::operatorMoveSends()
{
    LocalSettings saved;
    saved.resistor1 = 200;
    saved.resistor2 = 6;
    ModesBench b;
    QVERIFY(b.start(&saved));
    QSlider* s = b.pages().sliderResistor2;
    s->setFocus();
    QTest::keyClick(s, Qt::Key_Right);
    QCOMPARE(s->value(), 7);
    QCOMPARE(b.levels(), (Levels{{kResistor, 0x07C8}}));
    QCOMPARE(b.local().resistor2, 7.0f);
    QCOMPARE(b.pages().tileResistor2->valueButton()->text(), QStringLiteral("7"));
}

// A click on an amplify or emulation tile resets its slider and sends 0 even when the slider
// already stood at 0 (the queued valueChanged).
void tst_ModesPage::tileResets()
{
    LocalSettings saved;
    saved.resistor1 = 0;
    saved.resistor2 = 7;
    ModesBench b;
    QVERIFY(b.start(&saved));
    PageWidgets& p = b.pages();

    QTest::mouseClick(p.tileResistor1->valueButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(b.levels(), (Levels{{kResistor, 0x0700}}));

    p.sliderPwmEmulate->setValue(800);
    QCOMPARE(b.levels(), (Levels{{kAdcEmulate, 800}}));
    QTest::mouseClick(p.tilePwmEmulate->valueButton(), Qt::LeftButton);
    QCOMPARE(p.sliderPwmEmulate->value(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(b.levels(), (Levels{{kAdcEmulate, 0}, {kAdcEmulate, 0}}));
    QCOMPARE(p.tilePwmEmulate->valueButton()->text(), QStringLiteral("0"));

    // The offset tile is a read-out only.
    p.sliderDosOffset->setValue(10);
    b.h.take(0);
    QTest::mouseClick(p.tileDosOffset->valueButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(b.levels().isEmpty());
    QCOMPARE(p.sliderDosOffset->value(), 10);
}

// A settings answer moves the sliders: they show the controller's levels, but nothing goes
// back to it, the exact (not truncated) levels are kept, and "settings.ini" is not written.
void tst_ModesPage::applierMovesSlidersSilently()
{
    ModesBench b;
    QVERIFY(b.start());
    QVERIFY(!QFile::exists(b.settingsFile()));
    QByteArray settings = uitest::answer(kSettingsAnswer, 320);
    uitest::putF32(&settings, 248, 123.75f); // resistor1
    uitest::putF32(&settings, 252, 7.0f);    // resistor2
    uitest::putF32(&settings, 260, 4000.5f); // dacTestLevel
    QVERIFY(b.answer(settings));
    QCoreApplication::processEvents();

    const PageWidgets& p = b.pages();
    QCOMPARE(p.sliderResistor1->value(), 123);
    QCOMPARE(p.sliderResistor2->value(), 7);
    QCOMPARE(p.sliderDosOffset->value(), 4000);
    QCOMPARE(p.tileResistor1->valueButton()->text(), QStringLiteral("124"));
    QCOMPARE(b.local().resistor1, 123.75f);
    QCOMPARE(b.local().dacTestLevel, 4000.5f);
    QVERIFY(b.h.take(0).isEmpty());
    QVERIFY(!QFile::exists(b.settingsFile()));

    // The next move by the operator sends again, with the other amplifier as received.
    p.sliderResistor2->setValue(8);
    QCOMPARE(b.levels(), (Levels{{kResistor, 0x087B}}));
    QVERIFY(QFile::exists(b.settingsFile()));
}

// Loading a ".clps" moves the sliders too, and sends nothing.
void tst_ModesPage::reserveCopyLoadSendsNothing()
{
    ModesBench b;
    QVERIFY(b.start());
    b.local().resistor1 = 50;
    b.local().resistor2 = 60;
    b.local().dacTestLevel = 700;
    const QString copy = b.h.dir.filePath(QStringLiteral("copy.clps"));
    QVERIFY(settingsfiles::saveSettingsReserveCopyFile(b.h.data.get(), copy));
    b.local() = LocalSettings{};
    b.pages().sliderResistor1->setValue(1);
    b.h.take(0);
    const QByteArray before = readFile(b.settingsFile());

    QCOMPARE(settingsfiles::loadSettingsReserveCopyFile(b.h.data.get(), copy), LoadResult::Loaded);
    QCoreApplication::processEvents();
    QCOMPARE(b.pages().sliderResistor1->value(), 50);
    QCOMPARE(b.pages().sliderResistor2->value(), 60);
    QCOMPARE(b.pages().sliderDosOffset->value(), 700);
    QVERIFY(b.h.take(0).isEmpty());
    QCOMPARE(readFile(b.settingsFile()), before);
}

// The ADC answer fills the three channels and the PWM tile.
void tst_ModesPage::liveChannels()
{
    ModesBench b;
    QVERIFY(b.start());
    QByteArray adc = uitest::answer(kAdcAnswer, kAdcLength);
    uitest::putU16(&adc, 10, 1111);
    uitest::putU16(&adc, 12, 3012);
    uitest::putF32(&adc, 20, -812.0f); // PWM
    uitest::putF32(&adc, 48, 12.5f);   // third channel
    uitest::putF32(&adc, 44, 1.5f);    // position of channel 0
    QVERIFY(b.answer(adc));
    const PageWidgets& p = b.pages();
    QCOMPARE(p.tileDos0Adc->valueButton()->text(), QStringLiteral("1111"));
    QCOMPARE(p.tileDos1Adc->valueButton()->text(), QStringLiteral("3012"));
    QCOMPARE(p.tileCont3Adc->valueButton()->text(), QStringLiteral("12.5"));
    QCOMPARE(p.tilePwm->valueButton()->text(), QStringLiteral("-812"));
    QCOMPARE(p.readoutDos[0]->text(), QStringLiteral("-"));

    QTest::mouseClick(p.feedbackOn[0]->button(), Qt::LeftButton);
    QVERIFY(b.answer(adc));
    QCOMPARE(p.readoutDos[0]->text(), QStringLiteral("1.50"));
    QCOMPARE(p.readoutDos[1]->text(), QStringLiteral("-"));
}

void tst_ModesPage::pointCapture_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("captured"); // object name of the button that takes the code
    QTest::addColumn<double>("code");
    // Live codes: DOS 0 ADC 100, DOS 1 ADC 3012, NAMP ADC 2222.
    QTest::newRow("row 2 MM + takes DOS 1 ADC into ADC +") << "parDosMmPlus_2" << 1 << "12.5"
                                                           << "parDosAdcPlus_2" << 3012.0;
    QTest::newRow("row 1 MM - takes DOS 0 ADC into ADC -") << "parDosMmMinus_1" << 0 << "3.25"
                                                           << "parDosAdcMinus_1" << 100.0;
    QTest::newRow("row 3 MM + takes NAMP ADC") << "parDosMmPlus_3" << 2 << "40"
                                               << "parDosAdcPlus_3" << 2222.0;
    QTest::newRow("ADC - typed captures nothing") << "parDosAdcMinus_2" << 1 << "77"
                                                  << "" << 0.0;
    QTest::newRow("Kos typed captures nothing") << "parDosKos_3" << 2 << "1.125"
                                                << "" << 0.0;
}

// Typing a position takes the row's live code into the point's code; all table values are
// stored and "settings.ini" holds them.
void tst_ModesPage::pointCapture()
{
    QFETCH(QString, button);
    QFETCH(int, row);
    QFETCH(QString, keys);
    QFETCH(QString, captured);
    QFETCH(double, code);
    ModesBench b;
    QVERIFY(b.start());
    // "NAMP ADC" belongs to the "Inp.signal" tab; stand in for it when that tab has none.
    cSpindleMeasure standIn;
    if (b.pages().tileNampAdc == nullptr) {
        b.pages().tileNampAdc = &standIn;
    }
    QVERIFY(b.liveCodes(100, 3012, 2222));
    QCOMPARE(b.pages().tileNampAdc->valueButton()->text(), QStringLiteral("2222"));
    b.pages().nolAdc[2]->setValue(99); // shown but not stored yet: the store takes it too

    auto* typed = b.w->findChild<QPushButton*>(button);
    QVERIFY(typed != nullptr);
    cParameter* parameter = nullptr;
    for (cParameter* p : b.w->findChildren<cParameter*>()) {
        if (p->button() == typed) {
            parameter = p;
        }
    }
    QVERIFY(parameter != nullptr);
    b.type(parameter, keys);
    QCOMPARE(parameter->text().toDouble(), keys.toDouble());

    const LocalSettings& s = b.local();
    const QByteArray file = readFile(b.settingsFile());
    QCOMPARE(file.size(), 544);
    if (!captured.isEmpty()) {
        auto* target = b.w->findChild<QPushButton*>(captured);
        QCOMPARE(target->text().toDouble(), code);
        const bool upper = captured.startsWith(QStringLiteral("parDosAdcPlus"));
        QCOMPARE(double(upper ? s.adcPlus[row][0] : s.adcMinus[row][0]), code);
        QCOMPARE(double(upper ? s.mmPlus[row] : s.mmMinus[row]), keys.toDouble());
        QCOMPARE(fileValue(file, upper ? adcPlusAt(row) : adcMinusAt(row)), code);
        QCOMPARE(fileValue(file, upper ? mmPlusAt(row) : mmMinusAt(row)), keys.toDouble());
    }
    // Nothing else was captured.
    for (int i = 0; i < 3; ++i) {
        for (cParameter* p : {b.pages().adcMinus[size_t(i)], b.pages().adcPlus[size_t(i)]}) {
            if (p->button()->objectName() != captured && p != parameter) {
                QCOMPARE(p->value(), 0.0);
            }
        }
    }
    QCOMPARE(s.nolAdc[2], 99.0f);
    QCOMPARE(fileValue(file, nolAdcAt(2)), 99.0);
    if (b.pages().tileNampAdc == &standIn) {
        b.pages().tileNampAdc = nullptr;
    }
}

void tst_ModesPage::refusedCapture_data()
{
    QTest::addColumn<double>("live");
    QTest::addColumn<QString>("status");
    QTest::newRow("above the range") << 4096.0 << "4096 out of [0.00..4095.00]";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN()
                                  << "nan out of [0.00..4095.00]";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity()
                              << "inf out of [0.00..4095.00]";
}

// A live code that cannot be taken is refused with the keypad's range message; the typed
// position goes back, LocalSettings and "settings.ini" stay as they were.
void tst_ModesPage::refusedCapture()
{
    QFETCH(double, live);
    QFETCH(QString, status);
    LocalSettings saved;
    saved.mmPlus[1] = 7.5f;
    saved.adcPlus[1][0] = 3000;
    saved.nolAdc[1] = 2000;
    ModesBench b;
    QVERIFY(b.start(&saved));
    const QByteArray before = readFile(b.settingsFile());
    PageWidgets& p = b.pages();
    p.tileDos1Adc->setValue(live, 0);

    b.type(p.mmPlus[1], QStringLiteral("12.5"));
    QCOMPARE(b.h.data->statusLabel->text(), status);
    QCOMPARE(p.mmPlus[1]->text(), QStringLiteral("7.50"));
    QCOMPARE(p.adcPlus[1]->text(), QStringLiteral("3000"));
    QCOMPARE(b.local().mmPlus[1], 7.5f);
    QCOMPARE(b.local().adcPlus[1][0], 3000.0f);
    QCOMPARE(readFile(b.settingsFile()), before);

    // The same for the zero capture.
    QTest::mouseClick(b.page->zeroCaptureButton(1), Qt::LeftButton);
    QCOMPARE(b.h.data->statusLabel->text(), status);
    QCOMPARE(p.nolAdc[1]->text(), QStringLiteral("2000"));
    QCOMPARE(b.local().nolAdc[1], 2000.0f);
    QCOMPARE(readFile(b.settingsFile()), before);
}

void tst_ModesPage::zeroCaptureAndSteps_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("press"); // ">", "-", "+"
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("shown");
    QTest::addColumn<bool>("saved");
    // Live codes: DOS 0 ADC 2047, DOS 1 ADC 2049.
    QTest::newRow("> row 1") << 0 << ">" << 5.0 << 2047.0 << true;
    QTest::newRow("> row 2") << 1 << ">" << 5.0 << 2049.0 << true;
    QTest::newRow("+ row 2") << 1 << "+" << 2000.0 << 2001.0 << true;
    QTest::newRow("- row 3") << 2 << "-" << 2000.0 << 1999.0 << true;
    QTest::newRow("+ on 4095 stays") << 0 << "+" << 4095.0 << 4095.0 << false;
    QTest::newRow("- on 0 stays") << 1 << "-" << 0.0 << 0.0 << false;
}

void tst_ModesPage::zeroCaptureAndSteps()
{
    QFETCH(int, row);
    QFETCH(QString, press);
    QFETCH(double, start);
    QFETCH(double, shown);
    QFETCH(bool, saved);
    LocalSettings local;
    for (int i = 0; i < 3; ++i) {
        local.nolAdc[i] = float(start);
    }
    ModesBench b;
    QVERIFY(b.start(&local));
    QVERIFY(b.liveCodes(2047, 2049));
    const QByteArray before = readFile(b.settingsFile());

    QPushButton* button = press == QLatin1String(">")   ? b.page->zeroCaptureButton(row)
                          : press == QLatin1String("-") ? b.page->zeroMinusButton(row)
                                                        : b.page->zeroPlusButton(row);
    QCOMPARE(button->text(), press);
    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(b.pages().nolAdc[size_t(row)]->value(), shown);
    QCOMPARE(double(b.local().nolAdc[row]), shown);
    const QByteArray after = readFile(b.settingsFile());
    if (saved) {
        QCOMPARE(fileValue(after, nolAdcAt(row)), shown);
    } else {
        QCOMPARE(after, before);
        QVERIFY(b.h.data->statusLabel->text().contains(QStringLiteral("out of [0.00..4095.00]")));
    }
    // Other rows keep their zero codes.
    for (int i = 0; i < 3; ++i) {
        if (i != row) {
            QCOMPARE(double(b.local().nolAdc[i]), start);
        }
    }
}

void tst_ModesPage::wiringPictureAndFrames_data()
{
    QTest::addColumn<QList<bool>>("oc");
    QTest::addColumn<QString>("picture"); // empty: the "No back connection" text
    QTest::addColumn<int>("frame");       // the one enabled regulator frame, -1 none
    QTest::newRow("on off off") << QList<bool>{true, false, false} << "scheme_1" << 0;
    QTest::newRow("on on off") << QList<bool>{true, true, false} << "scheme_12" << 1;
    QTest::newRow("on on on") << QList<bool>{true, true, true} << "scheme_123" << 2;
    QTest::newRow("on off on") << QList<bool>{true, false, true} << "scheme_13" << 2;
    QTest::newRow("off on on") << QList<bool>{false, true, true} << "" << 2;
    QTest::newRow("off on off") << QList<bool>{false, true, false} << "" << 1;
    QTest::newRow("off off off") << QList<bool>{false, false, false} << "" << -1;
}

// Clicks on the "OC" switches choose the picture and enable the highest switched-on channel's
// regulator frame.
void tst_ModesPage::wiringPictureAndFrames()
{
    QFETCH(QList<bool>, oc);
    QFETCH(QString, picture);
    QFETCH(int, frame);
    ModesBench b;
    QVERIFY(b.start());
    PageWidgets& p = b.pages();
    // The regulator frames are the channels' "PID" groups of the "Graph" tab.
    const char* const frames[] = {"grGraph", "grGraph_2", "grGraph_3"};
    for (size_t i = 0; i < 3; ++i) {
        QVERIFY(p.graphFrames[i] != nullptr);
        QVERIFY(p.graphFrames[i]->layout() != nullptr);
        QCOMPARE(p.graphFrames[i]->layout()->objectName(), QString::fromLatin1(frames[i]));
        QVERIFY(p.graphFrames[i]->isAncestorOf(p.kp[i]->button()));
    }
    // Every switch is clicked at least once (on then off again where it ends off).
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(p.feedbackOn[size_t(i)]->button(), Qt::LeftButton);
        if (!oc[i]) {
            QTest::mouseClick(p.feedbackOn[size_t(i)]->button(), Qt::LeftButton);
        }
        QCOMPARE(p.feedbackOn[size_t(i)]->status(), oc[i]);
    }
    if (picture.isEmpty()) {
        QCOMPARE(p.schemeLabel->text(), QString::fromLatin1(kNoBackConnection));
    } else {
        QVERIFY(p.schemeLabel->text().isEmpty());
        const QPixmap shown = p.schemeLabel->pixmap(Qt::ReturnByValue);
        QVERIFY(!shown.isNull());
        const QImage expected =
            QPixmap(QStringLiteral(":resource/images/%1.png").arg(picture)).toImage();
        QVERIFY(!expected.isNull());
        QCOMPARE(shown.toImage(), expected);
    }
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(p.graphFrames[size_t(i)]->isEnabled(), i == frame);
    }
}

void tst_ModesPage::roundTrip_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 7u, 42u, 2024u, 65537u}) {
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
}

// A random settings answer over loopback, applied to the pages, comes back unchanged in every
// field of this tab: in the push and in "Save to Zozide".
void tst_ModesPage::roundTrip()
{
    QFETCH(quint32, seed);
    ModesBench b;
    QVERIFY(b.start());
    const std::vector<roundtrip::Field> fields = roundtrip::modesFields();
    const QByteArray answer = roundtrip::randomSettingsAnswer(seed, fields);
    QVERIFY(b.answer(answer));
    QVERIFY(b.answer(uitest::answer(kLineAnswer, 500)));
    QCoreApplication::processEvents();
    QVERIFY(b.h.take(0).isEmpty()); // applying sent nothing

    b.w->slot_TimerUpdateZozideSettings();
    QVERIFY(b.pages().saveToZozide->isEnabled());
    QTest::mouseClick(b.pages().saveToZozide, Qt::LeftButton);
    const QList<QByteArray> sent = b.h.take(0);
    QCOMPARE(uitest::codesOf(sent), (QList<quint16>{0x0E, 0x0C, 0x1F}));
    for (const QByteArray& settings : {sent[0], sent[1]}) {
        QCOMPARE(settings.size(), 320);
        const QString report = roundtrip::differences(settings, answer, fields);
        QVERIFY2(report.isEmpty(), qPrintable(report));
    }
}

// At 1280 x 800 the tab fits without scrolling, and no caption or value is cut.
void tst_ModesPage::fitsTheWindow()
{
    ModesBench b;
    QVERIFY(b.start());
    MainWindow* w = b.w;
    w->settingsStack()->setCurrentIndex(1);
    w->resize(1280, 800);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->size(), QSize(1280, 800));
    // The widest values each widget may show, and a wiring picture.
    PageWidgets& p = b.pages();
    for (size_t i = 0; i < 3; ++i) {
        p.mmMinus[i]->setValue(1000);
        p.mmPlus[i]->setValue(999.99);
        p.adcMinus[i]->setValue(4095);
        p.adcPlus[i]->setValue(4095);
        p.nolAdc[i]->setValue(4095);
        p.kos[i]->setValue(9.999);
        for (QPushButton* readout :
             {p.readoutTask[i], p.readoutDos[i], p.readoutError[i], p.readoutPid[i]}) {
            readout->setText(QStringLiteral("-999.99"));
            fitButtonFont(readout, 20);
        }
    }
    for (cSpindleMeasure* tile : {p.tileDos0Adc, p.tileDos1Adc, p.tileDosOffset, p.tileResistor1,
                                  p.tileResistor2, p.tilePwmEmulate, p.tilePwm}) {
        tile->setValue(-2624, 0);
    }
    p.tileCont3Adc->setValue(-999.9, 1);
    QTest::mouseClick(p.feedbackOn[0]->button(), Qt::LeftButton);
    QTest::mouseClick(p.feedbackOn[2]->button(), Qt::LeftButton);
    QCoreApplication::processEvents();
    const QString shots = qEnvironmentVariable("ZOZIDE_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        w->grab().save(shots + QStringLiteral("/modes_tab.png"));
    }
    auto* tab = w->findChild<QWidget*>(QStringLiteral("tabDosCalibr"));
    QVERIFY(tab->isVisible());
    const QSize need = tab->minimumSizeHint();
    QVERIFY2(need.width() <= tab->width() && need.height() <= tab->height(),
             qPrintable(QStringLiteral("%1x%2 in %3x%4")
                            .arg(need.width())
                            .arg(need.height())
                            .arg(tab->width())
                            .arg(tab->height())));
    for (const QLabel* label : tab->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap()) {
            continue;
        }
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <=
                     label->contentsRect().width(),
                 qPrintable(label->text()));
    }
    for (const QPushButton* button : tab->findChildren<QPushButton*>()) {
        if (!button->isVisible() || button->text().isEmpty()) {
            continue;
        }
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= button->width(),
                 qPrintable(button->objectName() + QLatin1Char(' ') + button->text()));
        QVERIFY(tab->rect().contains(QRect(button->mapTo(tab, QPoint(0, 0)), button->size())));
    }
}

QTEST_MAIN(tst_ModesPage)
#include "tst_modes_page.moc"
