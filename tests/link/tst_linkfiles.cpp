// The settings-file operations of the device link: settings.ini and settings_internal.ini in
// the data folder, and the ".clps"/".clpt" reserve copies built from and applied to real page
// widgets. Sizes, offsets and names are restated here.

#include "link/builders.h"
#include "link/fclient.h"
#include "link/settingsfiles.h"
#include "pagefixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

const QHostAddress kController(QStringLiteral("127.0.0.91"));

// Returns an empty array when the file cannot be opened, so a missing file reads as size 0 in the
// size checks below.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

// Truncates any existing file. The write runs only if the open succeeded, and the result is true
// only when every byte was written.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Reads four little-endian bytes at offset and copies their bits into a float with memcpy. There
// is no bounds check, so offset + 4 must not exceed the size. For example, bytes 00 00 C8 41 give
// 25.0f.
float f32At(const QByteArray& bytes, int offset)
{
    const quint32 raw = qFromLittleEndian<quint32>(bytes.constData() + offset);
    float value = 0;
    std::memcpy(&value, &raw, 4);
    return value;
}

// Copies the struct's raw object bytes, so two LocalSettings compare equal here only if every byte
// matches. This is used both for whole-struct comparisons and as hex text in the snapshots.
QByteArray localSettingsBytes(const LocalSettings& s)
{
    return QByteArray(reinterpret_cast<const char*>(&s), int(sizeof s));
}

} // namespace

class tst_LinkFiles : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void localSettingsRoundTrip();
    void shortOrMissingFiles_data();
    void shortOrMissingFiles();
    void testDynamicFile();
    void settingsReserveCopy();
    void timersReserveCopy();

private:
    // Each test gets a fresh temporary folder, so files written by one test never reach another.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<cGlobalData> data;
    std::unique_ptr<PageFixture> pages;
    // Bound to kController on a port the system picks; the client is aimed at that port, so
    // anything the client sends lands here.
    std::unique_ptr<QUdpSocket> peer; ///< the selected controller
    std::unique_ptr<FClient> client;

    QString path(const QString& name) const { return dir->filePath(name); }
    void fillPages();
    /// Everything a loaded file could change, as text.
    QStringList state() const;
    /// What a ".clps" carries: LocalSettings and the settings and correction-line widgets.
    QStringList settingsState() const;
    /// Builds and sends a marker; it must be the only datagram the controller got.
    void expectNothingElseSent();
};

// Builds everything per test. The client and the page fixture are handed data.get(), so data must
// exist before them.
void tst_LinkFiles::init()
{
    builders::resetSettingsImage();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    data = std::make_unique<cGlobalData>();
    // The trailing '/' makes the data folder this test's temporary directory, so settings.ini and
    // settings_internal.ini are created inside it.
    data->dataDir = dir->path() + QLatin1Char('/');
    pages = std::make_unique<PageFixture>(data.get());
    peer = std::make_unique<QUdpSocket>();
    QVERIFY(peer->bind(kController, 0));
    client = std::make_unique<FClient>(0, kController, peer->localPort(), data.get());
    // Registers the client as controller 0 and selects it, so anything sent to the selected
    // controller arrives at peer.
    data->clients[0] = client.get();
    data->controllerCount = 1;
    data->selectedController = 0;
}

// Tears down in reverse: client and pages hold a raw pointer to data, so they go first, and the
// directory is removed last.
void tst_LinkFiles::cleanup()
{
    client.reset();
    peer.reset();
    pages.reset();
    data.reset();
    dir.reset();
}

// Gives every checked value a non-default setting, so a load that touched anything would show up
// in state() or settingsState().
void tst_LinkFiles::fillPages()
{
    LocalSettings& s = data->localSettings;
    for (int i = 0; i < 3; ++i) {
        s.mmPlus[i] = 10.5f + float(i);
        s.kp[i] = 2.25f * float(i + 1);
        s.nolAdc[i] = 2000 + float(i);
    }
    s.dac4mA = 812;
    s.driveLevel = 4000;
    s.spareValue = -3.5f;
    PageWidgets& p = data->pages;
    // The kp buttons are set from LocalSettings: kp[0] = 2.25 * 1 = 2.25, the value later read
    // back at offset 100 of the ".clps".
    for (std::size_t i = 0; i < 3; ++i) {
        p.kp[i]->setValue(double(s.kp[i])); // the buttons start from LocalSettings
    }
    p.feedbackOn[1]->setStatus(true);
    p.inputRange[3]->setStatus(true);
    p.stopDrive->setStatus(true);
    p.task[2]->setValue(12.34);
    // corrCurrent runs through -5.0..4.5 in steps of 0.5 and repeats after 20 points; corrOilFlow
    // runs from -20 to 19, so corrOilFlow[39] shows 19.
    for (int j = 0; j < 40; ++j) {
        p.corrCurrent[std::size_t(j)]->setValue(double(j % 20) * 0.5 - 5.0);
        p.corrOilFlow[std::size_t(j)]->setValue(double(j) - 20.0);
    }
    p.corrTilt->setValue(1.5);
    p.corrCount->setValue(12);
    p.channelName[1][2]->setText(QStringLiteral("strobe"));
    p.channelDelay[1][2]->setValue(450);
    p.timerPeriod[4]->setValue(999);
}

// Also records whether the two save buttons are enabled, so a rejected load that enabled them
// counts as a change.
QStringList tst_LinkFiles::state() const
{
    const PageWidgets& p = data->pages;
    QStringList s;
    s << QString::fromLatin1(localSettingsBytes(data->localSettings).toHex());
    for (const cParameter* parameter : p.testDynamic) {
        s << parameter->text();
    }
    s << p.kp[0]->text() << p.task[2]->text() << QString::number(p.feedbackOn[1]->status())
      << QString::number(p.inputRange[3]->status()) << p.corrOilFlow[39]->text()
      << p.corrCount->text() << p.channelName[1][2]->text() << p.channelDelay[1][2]->text()
      << p.timerPeriod[4]->text() << QString::number(p.saveToZozide->isEnabled())
      << QString::number(p.saveTimersConfig->isEnabled());
    return s;
}

QStringList tst_LinkFiles::settingsState() const
{
    const PageWidgets& p = data->pages;
    QStringList s;
    s << QString::fromLatin1(localSettingsBytes(data->localSettings).toHex()) << p.kp[0]->text()
      << p.task[2]->text() << QString::number(p.feedbackOn[1]->status())
      << QString::number(p.inputRange[3]->status()) << QString::number(p.stopDrive->status())
      << p.corrOilFlow[39]->text() << p.corrCurrent[19]->text() << p.corrTilt->text()
      << p.corrCount->text();
    return s;
}

// Any datagram a load had sent would be queued ahead of this marker, so the first datagram must be
// the 320-byte settings frame starting with 0x0E, with nothing after it. QTRY waits for the marker
// to arrive.
void tst_LinkFiles::expectNothingElseSent()
{
    client->buildSettings(false);
    QTRY_VERIFY(peer->hasPendingDatagrams());
    QByteArray first(int(peer->pendingDatagramSize()), '\0');
    peer->readDatagram(first.data(), first.size());
    QCOMPARE(first.size(), 320);
    QCOMPARE(int(first[0]), 0x0E);
    QVERIFY(!peer->hasPendingDatagrams());
}

// 544 bytes is 68 eight-byte doubles stored most significant byte first: slot 0 holds mmPlus[0] =
// 1.5 (3ff8…), and slot 67, at byte 536, holds graphCoefEng = 1 (3ff0…).
void tst_LinkFiles::localSettingsRoundTrip()
{
    LocalSettings& s = data->localSettings;
    s.mmPlus[0] = 1.5f;
    s.graphCoefEng = 1;
    s.adcMinus[2][1] = 3.25f;
    QVERIFY(settingsfiles::saveLocalSettingsFile(data.get()));
    const QByteArray file = readAll(path(QStringLiteral("settings.ini")));
    QCOMPARE(file.size(), 544);
    QCOMPARE(file.left(8), QByteArray::fromHex("3ff8000000000000"));
    QCOMPARE(file.mid(67 * 8, 8), QByteArray::fromHex("3ff0000000000000"));

    const QByteArray saved = localSettingsBytes(s);
    // Resetting to a default struct before loading means the equality below can only hold if the
    // load restored every byte.
    s = LocalSettings{};
    QCOMPARE(settingsfiles::loadLocalSettingsFile(data.get()), LoadResult::Loaded);
    QCOMPARE(localSettingsBytes(s), saved);
    QVERIFY(pages->log().isEmpty());

    // Loading at start-up clears the temporaries an interrupted save left behind.
    QFile stale(path(QStringLiteral("settings.ini.X1y2Z3")));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    QCOMPARE(settingsfiles::loadLocalSettingsFile(data.get()), LoadResult::Loaded);
    QVERIFY(!QFile::exists(stale.fileName()));
    QVERIFY(QFile::exists(path(QStringLiteral("settings.ini"))));
}

// A file shorter than its fixed size is not read and earns a "W" naming it; a missing file is
// silent. Either way nothing changes.
void tst_LinkFiles::shortOrMissingFiles_data()
{
    // Each short size is one byte below the full size (544, 40, 820 and 736). A ".clps" of 320
    // bytes holds only its first block.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size"); // -1: no file
    QTest::addColumn<int>("kind"); // 0 settings.ini, 1 settings_internal.ini, 2 .clps, 3 .clpt

    QTest::newRow("settings.ini 543") << QStringLiteral("settings.ini") << 543 << 0;
    QTest::newRow("settings.ini empty") << QStringLiteral("settings.ini") << 0 << 0;
    QTest::newRow("settings.ini missing") << QStringLiteral("settings.ini") << -1 << 0;
    QTest::newRow("settings_internal.ini 39") << QStringLiteral("settings_internal.ini") << 39 << 1;
    QTest::newRow("settings_internal.ini missing")
        << QStringLiteral("settings_internal.ini") << -1 << 1;
    QTest::newRow(".clps 819") << QStringLiteral("copy.clps") << 819 << 2;
    QTest::newRow(".clps 320") << QStringLiteral("copy.clps") << 320 << 2;
    QTest::newRow(".clps missing") << QStringLiteral("copy.clps") << -1 << 2;
    QTest::newRow(".clpt 735") << QStringLiteral("copy.clpt") << 735 << 3;
    QTest::newRow(".clpt missing") << QStringLiteral("copy.clpt") << -1 << 3;
}

void tst_LinkFiles::shortOrMissingFiles()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(int, kind);
    fillPages();
    const QString file = path(name);
    // A size of 0 still creates an empty file, which must count as too short rather than missing.
    if (size >= 0) {
        // Bytes that would change every value if they were read.
        QVERIFY(writeAll(file, QByteArray(size, '\x41')));
    }
    const QStringList before = state();

    LoadResult result = LoadResult::Loaded;
    switch (kind) {
    case 0:
        result = settingsfiles::loadLocalSettingsFile(data.get());
        break;
    case 1:
        result = settingsfiles::loadTestDynamicFile(data.get());
        break;
    case 2:
        result = settingsfiles::loadSettingsReserveCopyFile(data.get(), file);
        break;
    default:
        result = settingsfiles::loadTimersReserveCopyFile(data.get(), file);
        break;
    }
    // Compares snapshots taken before and after the load, so even a partial read of the 0x41 bytes
    // would fail the test.
    QCOMPARE(state(), before);
    if (size < 0) {
        QCOMPARE(result, LoadResult::Missing);
        QVERIFY(pages->log().isEmpty());
    } else {
        QCOMPARE(result, LoadResult::TooShort);
        const QStringList lines = pages->log().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        // Log lines are tab-separated, and their second field is the level, "W" here.
        QCOMPARE(lines.first().section(QLatin1Char('\t'), 1, 1), QStringLiteral("W"));
        QVERIFY2(lines.first().contains(name), qPrintable(lines.first()));
    }
    // A rejected or missing file must also send nothing to the controller.
    expectNothingElseSent();
}

void tst_LinkFiles::testDynamicFile()
{
    PageWidgets& p = data->pages;
    const QString file = path(QStringLiteral("settings_internal.ini"));
    // The 100-byte file is overwritten by the save, which must truncate it to exactly 40 bytes: an
    // 8-byte zero header plus eight floats at offsets 8 + 4k.
    QVERIFY(writeAll(file, QByteArray(100, '\x7f'))); // an older, longer file
    const double values[] = {25, 2.5, 240, 75, 80, 10, 8000, 400};
    for (std::size_t k = 0; k < 8; ++k) {
        QVERIFY(p.testDynamic[k]->setValue(values[k]));
    }
    QVERIFY(settingsfiles::saveTestDynamicFile(data.get()));
    QByteArray bytes = readAll(file);
    QCOMPARE(bytes.size(), 40);
    QCOMPARE(bytes.left(8), QByteArray(8, '\0'));
    for (int k = 0; k < 8; ++k) {
        QCOMPARE(f32At(bytes, 8 + 4 * k), float(values[k]));
    }

    // Loading sets the buttons; a value out of a button's range leaves that button alone.
    float zero = 0;
    quint32 raw = 0;
    std::memcpy(&raw, &zero, 4);
    // "Period Of Samples, Hz" 0 < 400, written byte by byte: qToLittleEndian through
    // QByteArray::data() trips a false -Wstringop-overflow at -O3.
    for (int i = 0; i < 4; ++i) {
        // Offset 36 = 8 + 4 * 7, the float of the last button, which is set to 0 here.
        bytes[36 + i] = char((raw >> (8 * i)) & 0xFFu);
    }
    QVERIFY(writeAll(file, bytes));
    // Setting every button to its minimum + 1 makes each value the load restores visible. Button 7
    // is set to 20000 so that rejecting the file's 0 leaves that value in place.
    for (cParameter* button : p.testDynamic) {
        button->setValue(button->minimum() + 1);
    }
    p.testDynamic[7]->setValue(20000);
    QCOMPARE(settingsfiles::loadTestDynamicFile(data.get()), LoadResult::Loaded);
    QCOMPARE(p.testDynamic[0]->text(), QStringLiteral("25"));
    QCOMPARE(p.testDynamic[1]->text(), QStringLiteral("2.5"));
    QCOMPARE(p.testDynamic[6]->text(), QStringLiteral("8000"));
    QCOMPARE(p.testDynamic[7]->text(), QStringLiteral("20000"));

    // A button not registered keeps the value the file had.
    p.testDynamic[2] = nullptr;
    p.testDynamic[0]->setValue(99);
    QVERIFY(settingsfiles::saveTestDynamicFile(data.get()));
    bytes = readAll(file);
    QCOMPARE(bytes.size(), 40);
    QCOMPARE(f32At(bytes, 8), 99.0f);
    QCOMPARE(f32At(bytes, 16), 240.0f);
}

void tst_LinkFiles::settingsReserveCopy()
{
    fillPages();
    const QString file = path(QStringLiteral("copy.clps"));
    QVERIFY(settingsfiles::saveSettingsReserveCopyFile(data.get(), file));
    const QByteArray bytes = readAll(file);
    // 820 bytes: a 320-byte settings block and a 500-byte correction-line block, each starting
    // with an 8-byte zero header. Without their headers the blocks match the built payloads
    // exactly.
    QCOMPARE(bytes.size(), 820);
    QCOMPARE(bytes.left(8), QByteArray(8, '\0'));
    QCOMPARE(bytes.mid(320, 8), QByteArray(8, '\0'));

    // The payloads are what "Save to Zozide" would send.
    QByteArray settings;
    QByteArray line;
    client->buildSettings(true, &settings);
    client->buildCorrectionLine(&line);
    QCOMPARE(bytes.mid(8, 312), settings.mid(8));
    QCOMPARE(bytes.mid(328), line.mid(8));
    QCOMPARE(f32At(bytes, 100), 2.25f);  // kp[0]
    QCOMPARE(f32At(bytes, 280), 12.34f); // TASK of column 3
    QCOMPARE(int(bytes[209]), 1);        // "OC" of row 2
    QCOMPARE(int(bytes[245]), 3);        // "4..20mA"
    QCOMPARE(int(bytes[320 + 496]), 12); // count of points
    const QStringList saved = settingsState();

    // Header areas full of noise load like zero ones.
    QByteArray noisy = bytes;
    for (int k = 0; k < 8; ++k) {
        noisy[k] = char(0xA5 + k);
        noisy[320 + k] = char(0x5A - k);
    }
    const QString noisyFile = path(QStringLiteral("noisy.clps"));
    QVERIFY(writeAll(noisyFile, noisy + QByteArray(16, '\x33'))); // trailing bytes ignored

    // Each source is loaded into a fresh fixture with default LocalSettings. The inequality check
    // first makes sure there is something for the load to restore.
    for (const QString& source : {file, noisyFile}) {
        data->localSettings = LocalSettings{};
        pages.reset();
        pages = std::make_unique<PageFixture>(data.get());
        QVERIFY(settingsState() != saved);
        QCOMPARE(settingsfiles::loadSettingsReserveCopyFile(data.get(), source),
                 LoadResult::Loaded);
        QCOMPARE(settingsState(), saved);
        // A successful load enables both save buttons.
        QVERIFY(data->pages.saveToZozide->isEnabled());
        QVERIFY(data->pages.settingsSaveToFile->isEnabled());
    }
    expectNothingElseSent();
}

void tst_LinkFiles::timersReserveCopy()
{
    fillPages();
    const QString file = path(QStringLiteral("copy.clpt"));
    QVERIFY(settingsfiles::saveTimersReserveCopyFile(data.get(), file));
    QByteArray bytes = readAll(file);
    QCOMPARE(bytes.size(), 736);
    QCOMPARE(bytes.left(8), QByteArray(8, '\0'));
    // Offset 16 + 144 + 16 + 64 = 240 holds the name of channel [1][2], padded with zeros; its
    // delay is a little-endian int32 at 264.
    const int channel = 16 + 144 * 1 + 16 + 32 * 2;
    QCOMPARE(bytes.mid(channel, 7), QByteArray("strobe\0", 7));
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + channel + 24), 450);

    // A noisy header must not stop the load.
    for (int k = 0; k < 8; ++k) {
        bytes[k] = char(0xF0 + k);
    }
    QVERIFY(writeAll(file, bytes));
    // Clearing these three values means the load must restore every one of them from the file.
    data->pages.channelName[1][2]->clear();
    data->pages.channelDelay[1][2]->setValue(0);
    data->pages.timerPeriod[4]->setValue(0);
    QCOMPARE(settingsfiles::loadTimersReserveCopyFile(data.get(), file), LoadResult::Loaded);
    QCOMPARE(data->pages.channelName[1][2]->text(), QStringLiteral("strobe"));
    QCOMPARE(data->pages.channelDelay[1][2]->text(), QStringLiteral("450"));
    QCOMPARE(data->pages.timerPeriod[4]->text(), QStringLiteral("999"));
    QVERIFY(data->pages.saveTimersConfig->isEnabled());
    QVERIFY(data->pages.autoStrob->isEnabled());
    expectNothingElseSent();
}

QTEST_MAIN(tst_LinkFiles)
#include "tst_linkfiles.moc"
