// The settings files and reserve copies: exact byte layouts, whole-file replacement on write, and
// refusal of files shorter than their fixed size.
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <memory>
#include <sys/resource.h>

#include "storage/localsettings.h"
#include "storage/reservecopy.h"
#include "storage/testdynamicparameters.h"

namespace {

// Sizes restated here on purpose: the test must notice if the code's constants change.
constexpr int kSettingsIni = 544;
// Eight header bytes plus eight four-byte values: 8 + 8 × 4 = 40, the length internalFileLayout
// spells out byte by byte.
constexpr int kInternalIni = 40;
// A settings reserve copy holds a 320-byte settings image followed by a 500-byte line image, so
// 320 + 500 = 820.
constexpr int kClps = 820;
constexpr int kClpt = 736;

/// Every field gets k + 0.5, k being its position in "settings.ini" as the format defines it.
LocalSettings settingsNumberedByFilePosition()
{
    // Fields not assigned below keep whatever a default LocalSettings holds, but this function
    // sets all 68 positions, 0 through 67.
    LocalSettings s;
    for (int i = 0; i < 3; ++i) {
        // Each of the three channels spans six file positions. For i = 1, base is 6, so mmPlus[1]
        // gets 6.5 and adcMinus[1][1] gets 11.5.
        const float base = 6 * i;
        s.mmPlus[i] = base + 0.5f;
        s.mmMinus[i] = base + 1.5f;
        s.adcPlus[i][0] = base + 2.5f;
        s.adcMinus[i][0] = base + 3.5f;
        s.adcPlus[i][1] = base + 4.5f;
        s.adcMinus[i][1] = base + 5.5f;
    }
    s.pwmPlus = 18.5f;
    s.pwmMinus = 19.5f;
    for (int j = 0; j < 3; ++j) {
        // The per-axis blocks start after position 19 and take eleven positions each. For j = 1,
        // base is 31, so nolAdc[1] is 31.5, which matches the raw-byte check in
        // fileOrderMatchesFormat.
        const float base = 20 + 11 * j;
        s.nolAdc[j] = base + 0.5f;
        s.kos[j] = base + 1.5f;
        s.kp[j] = base + 2.5f;
        s.kd[j] = base + 3.5f;
        s.ku[j] = base + 4.5f;
        s.kuPercent[j] = base + 5.5f;
        s.kus[j] = base + 6.5f;
        s.aos[j] = base + 7.5f;
        s.aosSmall[j] = base + 8.5f;
        s.ask[j] = base + 9.5f;
        s.ausk[j] = base + 10.5f;
    }
    s.resistor1 = 53.5f;
    s.resistor2 = 54.5f;
    s.dac4mA = 55.5f;
    s.dac20mA = 56.5f;
    s.nampAdcPlus = 57.5f;
    s.nampAdcMinus = 58.5f;
    s.nampAdcZero = 59.5f;
    s.dacControlLevel = 60.5f;
    s.nampValPlus = 61.5f;
    s.nampValMinus = 62.5f;
    s.driveLevel = 63.5f;
    s.dacTestLevel = 64.5f;
    s.spareValue = 65.5f;
    s.suppression = 66.5f;
    s.graphCoefEng = 67.5f;
    // The last value, 67.5, sits at position 67, so 68 doubles × 8 bytes = 544 = kSettingsIni.
    return s;
}

// Reads the k-th eight-byte slot as a big-endian double. For k = 18 it reads bytes 144 to 151. The
// caller must supply at least 8k + 8 bytes, because nothing here checks the length.
double bigEndianDoubleAt(const QByteArray& bytes, int k)
{
    const quint64 bits = qFromBigEndian<quint64>(bytes.constData() + 8 * k);
    double value = 0;
    // Copying the integer's bits into a double reinterprets the stored pattern rather than
    // converting the number.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// An empty result means either the file could not be opened or the file is empty; callers that
// compare against real contents tell the two apart that way.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

// Truncate makes the file exactly these bytes even if a longer file was there. The result is true
// only when every byte was written.
bool writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    return file.write(bytes) == bytes.size();
}

// Byte i is (7i + seed) mod 256; with seed 3 the bytes run 3, 10, 17 and so on. Because 7 is odd,
// the pattern repeats only every 256 bytes, so different seeds give visibly different images.
QByteArray patterned(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        bytes[i] = char((i * 7 + seed) & 0xFF);
    }
    return bytes;
}

// Compares bit patterns instead of values. This is stricter than QCOMPARE's fuzzy float
// comparison: -0.0 and 0.0 differ here, and a NaN matches itself.
bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

/// Caps the size of files this process may write, so a write fails part-way even for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The original limits are saved first so the destructor can put them back unchanged.
        getrlimit(RLIMIT_FSIZE, &saved_);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // test process.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        // Only the soft limit changes. If setrlimit fails, active() reports false and callers must
        // not rely on writes failing.
        active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        // Restores the limit and the signal handler in either case, so later tests write normally.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    bool active() const { return active_; }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
    bool active_ = false;
};

} // namespace

// Each test runs in a fresh temporary folder. It uses its own in-memory targets, whose sentinel
// values show whether a refused load changed anything.
class TestSettingsFiles : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // init runs before every test function, so each test gets an empty folder and reset
        // sentinels whatever earlier tests left.
        dir_.reset(new QTemporaryDir);
        QVERIFY(dir_->isValid());
        settings_ = sentinelSettings();
        parameters_ = TestDynamicParameters();
        imageA_ = "sentinel A";
        imageB_ = "sentinel B";
    }
    // Destroying the QTemporaryDir deletes the folder and everything a test created in it.
    void cleanup() { dir_.reset(); }

    void mmPlusOneAndHalfIsBigEndianDoubleAtStart()
    {
        LocalSettings s;
        s.mmPlus[0] = 1.5f;
        // Only mmPlus[0] is set, so the rest of the 544 bytes must come out as zeros from a
        // default LocalSettings.
        const QByteArray bytes = encodeLocalSettings(s);
        QCOMPARE(bytes.size(), kSettingsIni);
        QCOMPARE(bytes.left(8).toHex(), QByteArray("3ff8000000000000"));
        QCOMPARE(bytes.mid(8), QByteArray(kSettingsIni - 8, '\0'));
    }

    void fileOrderMatchesFormat()
    {
        const QByteArray bytes = encodeLocalSettings(settingsNumberedByFilePosition());
        QCOMPARE(bytes.size(), kSettingsIni);
        // Exact equality holds because every k + 0.5 up to 67.5 is exact in both float and double.
        for (int k = 0; k < 68; ++k) {
            QVERIFY2(bigEndianDoubleAt(bytes, k) == k + 0.5, qPrintable(QString::number(k)));
        }
        // A few positions spelled out as raw bytes: pwmPlus 18.5, nolAdc[1] 31.5,
        // resistor1 53.5, graphCoefEng 67.5.
        QCOMPARE(bytes.mid(8 * 18, 8).toHex(), QByteArray("4032800000000000"));
        QCOMPARE(bytes.mid(8 * 31, 8).toHex(), QByteArray("403f800000000000"));
        QCOMPARE(bytes.mid(8 * 53, 8).toHex(), QByteArray("404ac00000000000"));
        QCOMPARE(bytes.mid(8 * 67, 8).toHex(), QByteArray("4050e00000000000"));
    }

    void decodeReadsFileOrder()
    {
        const LocalSettings expected = settingsNumberedByFilePosition();
        // The image is built by hand, independently of encodeLocalSettings, so a matching mistake
        // in encoder and decoder cannot hide itself.
        QByteArray bytes(kSettingsIni, '\0');
        for (int k = 0; k < 68; ++k) {
            const double value = k + 0.5;
            quint64 bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            qToBigEndian(bits, bytes.data() + 8 * k);
        }
        LocalSettings decoded;
        QVERIFY(decodeLocalSettings(bytes, &decoded));
        // The whole structure is compared byte by byte, which also requires every field not set
        // here to decode identically.
        QCOMPARE(std::memcmp(&decoded, &expected, sizeof decoded), 0);
    }

    void saveTwiceGivesIdenticalFiles()
    {
        const QString path = dir_->filePath("settings.ini");
        const LocalSettings s = settingsNumberedByFilePosition();
        QVERIFY(saveLocalSettings(s, path));
        const QByteArray first = readAll(path);
        // Saving over an existing file must replace it, not append: the second file equals the
        // first, still 544 bytes.
        QVERIFY(saveLocalSettings(s, path));
        const QByteArray second = readAll(path);
        QCOMPARE(first.size(), kSettingsIni);
        QCOMPARE(second, first);
    }

    void roundTripRestoresSinglePrecision()
    {
        LocalSettings s;
        // Treats LocalSettings as 68 consecutive floats in file order, so each index is one field.
        float* all = reinterpret_cast<float*>(&s);
        for (int i = 0; i < 68; ++i) {
            // Values that are not exact in binary, with both signs and a wide range.
            all[i] = (i % 2 ? -1.0f : 1.0f) * 0.1f * float(i + 1) * float(1 << (i % 15));
        }
        // Three fields are overwritten with a tiny value and two large ones of both signs.
        s.ausk[2] = 1.234567e-6f;
        s.dacControlLevel = 5250.0f;
        s.pwmMinus = -2624.0f;
        const QString path = dir_->filePath("settings.ini");
        QVERIFY(saveLocalSettings(s, path));
        LocalSettings loaded;
        QCOMPARE(loadLocalSettings(&loaded, path), LoadResult::Loaded);
        const float* back = reinterpret_cast<const float*>(&loaded);
        for (int i = 0; i < 68; ++i) {
            // Bitwise equality proves that the trip through the eight-byte file representation
            // loses nothing of single precision.
            QVERIFY2(sameBits(back[i], all[i]), qPrintable(QString::number(i)));
        }
    }

    void longerSettingsFileIsReadAsFarAsNeeded()
    {
        const QString path = dir_->filePath("settings.ini");
        // One hundred extra bytes after a valid 544-byte image must not disturb the load.
        QVERIFY(writeRaw(path, encodeLocalSettings(settingsNumberedByFilePosition()) +
                                   QByteArray(100, '\x7f')));
        LocalSettings loaded;
        QCOMPARE(loadLocalSettings(&loaded, path), LoadResult::Loaded);
        // The first and last fields are checked, so the read both starts and stops at the right
        // place.
        QCOMPARE(loaded.graphCoefEng, 67.5f);
        QCOMPARE(loaded.mmPlus[0], 0.5f);
    }

    void internalFileLayout()
    {
        const QString path = dir_->filePath("settings_internal.ini");
        TestDynamicParameters p; // defaults 50, 100, 120, 50, 40, 50, 40, 20000
        QVERIFY(saveTestDynamicParameters(p, path));
        const QByteArray bytes = readAll(path);
        QCOMPARE(bytes.toHex(), QByteArray("0000000000000000"
                                           "00004842"    // 50
                                           "0000c842"    // 100
                                           "0000f042"    // 120
                                           "00004842"    // 50
                                           "00002042"    // 40
                                           "00004842"    // 50
                                           "00002042"    // 40
                                           "00409c46")); // 20000
    }

    void internalFileIsAlways40Bytes()
    {
        const QString path = dir_->filePath("settings_internal.ini");
        QVERIFY(writeRaw(path, QByteArray(100, '\xff'))); // a longer file left from elsewhere
        TestDynamicParameters p;
        // TimeSin lands at bytes 16 to 19: the 8-byte header plus 2 × 4, so it is the third stored
        // value.
        p.values[TestDynamicParameters::TimeSin] = 7.25f;
        QVERIFY(saveTestDynamicParameters(p, path));
        const QByteArray bytes = readAll(path);
        // The earlier 100-byte file is fully replaced, not overwritten in place.
        QCOMPARE(bytes.size(), kInternalIni);
        QCOMPARE(bytes.left(8), QByteArray(8, '\0'));
        QCOMPARE(bytes.mid(16, 4).toHex(), QByteArray("0000e840")); // 7.25
    }

    void internalFileIgnoresFirstEightBytes()
    {
        const QString path = dir_->filePath("settings_internal.ini");
        TestDynamicParameters written;
        for (int i = 0; i < 8; ++i) {
            // Values run from -3.0 for i = 0 to 7.5 for i = 7, so every slot differs and any shift
            // in offsets shows.
            written.values[i] = 1.5f * float(i) - 3.0f;
        }
        QByteArray bytes = encodeTestDynamicParameters(written);
        // Whatever the header holds, it must not affect the loaded values.
        bytes.replace(0, 8, QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
        QVERIFY(writeRaw(path, bytes));
        TestDynamicParameters loaded;
        QCOMPARE(loadTestDynamicParameters(&loaded, path), LoadResult::Loaded);
        QVERIFY(loaded.values == written.values);
    }

    void settingsReserveCopy()
    {
        const QString path = dir_->filePath("copy.clps");
        // Settings image of 320 bytes and line image of 500, the only sizes the writer accepts
        // (see wrongSizedImagesAreRefused).
        const QByteArray settings = patterned(kClps - 500, 3);
        const QByteArray line = patterned(500, 11);
        QVERIFY(saveSettingsReserveCopy(path, settings, line));
        const QByteArray file = readAll(path);
        QCOMPARE(file.size(), kClps);
        // Header areas are stored as zeros, payloads as given.
        QCOMPARE(file.left(8), QByteArray(8, '\0'));
        // The settings payload is bytes 8 to 319 of the image, 312 bytes, stored at offset 8.
        QCOMPARE(file.mid(8, 312), settings.mid(8));
        QCOMPARE(file.mid(320, 8), QByteArray(8, '\0'));
        // The line payload is image bytes 8 to 499, 492 bytes, stored from offset 328 to the end
        // at 820.
        QCOMPARE(file.mid(328), line.mid(8));

        QByteArray loadedSettings;
        QByteArray loadedLine;
        QCOMPARE(loadSettingsReserveCopy(path, &loadedSettings, &loadedLine), LoadResult::Loaded);
        // Loading returns full-size images with the header bytes zeroed, not the bytes originally
        // passed in.
        QCOMPARE(loadedSettings, QByteArray(8, '\0') + settings.mid(8));
        QCOMPARE(loadedLine, QByteArray(8, '\0') + line.mid(8));
    }

    void reserveCopyHeadersAreIgnoredOnLoad()
    {
        const QString zeroPath = dir_->filePath("zero.clps");
        const QString noisyPath = dir_->filePath("noisy.clps");
        // Two files are prepared that differ only in the two eight-byte header areas at offsets 0
        // and 320.
        QByteArray image = patterned(kClps, 5);
        image.replace(0, 8, QByteArray(8, '\0'));
        image.replace(320, 8, QByteArray(8, '\0'));
        QVERIFY(writeRaw(zeroPath, image));
        image.replace(0, 8, QByteArray("\xde\xad\xbe\xef\x01\x02\x03\x04", 8));
        image.replace(320, 8, QByteArray("\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8", 8));
        QVERIFY(writeRaw(noisyPath, image));

        QByteArray s1, l1, s2, l2;
        QCOMPARE(loadSettingsReserveCopy(zeroPath, &s1, &l1), LoadResult::Loaded);
        QCOMPARE(loadSettingsReserveCopy(noisyPath, &s2, &l2), LoadResult::Loaded);
        QCOMPARE(s2, s1);
        QCOMPARE(l2, l1);
        // The loader splits the 820-byte file back into a 320-byte and a 500-byte image.
        QCOMPARE(s1.size(), 320);
        QCOMPARE(l1.size(), 500);

        const QString timersZero = dir_->filePath("zero.clpt");
        const QString timersNoisy = dir_->filePath("noisy.clpt");
        // The timers copy has a single header, at offset 0, and its image is the whole 736 bytes.
        QByteArray timers = patterned(kClpt, 9);
        timers.replace(0, 8, QByteArray(8, '\0'));
        QVERIFY(writeRaw(timersZero, timers));
        timers.replace(0, 8, QByteArray("\x11\x22\x33\x44\x55\x66\x77\x88", 8));
        QVERIFY(writeRaw(timersNoisy, timers));
        QByteArray t1, t2;
        QCOMPARE(loadTimersReserveCopy(timersZero, &t1), LoadResult::Loaded);
        QCOMPARE(loadTimersReserveCopy(timersNoisy, &t2), LoadResult::Loaded);
        QCOMPARE(t2, t1);
        QCOMPARE(t1.size(), kClpt);
    }

    void timersReserveCopy()
    {
        const QString path = dir_->filePath("timers.clpt");
        const QByteArray timers = patterned(kClpt, 1);
        QVERIFY(saveTimersReserveCopy(path, timers));
        const QByteArray file = readAll(path);
        QCOMPARE(file.size(), kClpt);
        QCOMPARE(file.left(8), QByteArray(8, '\0'));
        QCOMPARE(file.mid(8), timers.mid(8));
    }

    void wrongSizedImagesAreRefused()
    {
        const QString clps = dir_->filePath("keep.clps");
        const QString clpt = dir_->filePath("keep.clpt");
        QVERIFY(writeRaw(clps, "old"));
        QVERIFY(writeRaw(clpt, "old"));
        // One byte too few in the settings image, then one too many in the line image. Both are
        // refused, and the existing file must stay as it was.
        QVERIFY(!saveSettingsReserveCopy(clps, QByteArray(319, 'a'), QByteArray(500, 'b')));
        QVERIFY(!saveSettingsReserveCopy(clps, QByteArray(320, 'a'), QByteArray(501, 'b')));
        // 735 is one byte short of the 736 required for timers.
        QVERIFY(!saveTimersReserveCopy(clpt, QByteArray(735, 'a')));
        QCOMPARE(readAll(clps), QByteArray("old"));
        QCOMPARE(readAll(clpt), QByteArray("old"));
    }

    // A file shorter than its fixed size is not read at all: the values stay, the result says so.
    void shortFilesAreNotRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("fileSize");
        const QStringList kinds{"settings.ini", "settings_internal.ini", "copy.clps", "copy.clpt"};
        const QList<int> sizes{kSettingsIni, kInternalIni, kClps, kClpt};
        for (int i = 0; i < kinds.size(); ++i) {
            const QByteArray name = kinds[i].toUtf8();
            // For settings.ini the three rows use 543, 272 and 0 bytes; for copy.clps they use
            // 819, 410 and 0.
            QTest::newRow(name + " one byte short") << kinds[i] << sizes[i] << sizes[i] - 1;
            QTest::newRow(name + " half") << kinds[i] << sizes[i] << sizes[i] / 2;
            QTest::newRow(name + " empty") << kinds[i] << sizes[i] << 0;
        }
    }
    void shortFilesAreNotRead()
    {
        QFETCH(QString, kind);
        QFETCH(int, fileSize);
        const QString path = dir_->filePath(kind);
        QVERIFY(writeRaw(path, patterned(fileSize, 0x40)));
        // The pattern is written with seed 0x40, so the bytes are not all zero: a partial read
        // would change the sentinels.
        QCOMPARE(loadAny(kind, path), LoadResult::TooShort);
        QVERIFY(untouched(kind));
        QVERIFY(loadResultNeedsWarning(LoadResult::TooShort));
        // The warning must name the file; the kind is the file name at the end of path.
        QVERIFY(tooShortWarning(path, 544).contains(kind));
    }

    void missingOrUnopenableFilesAreSilent_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("settings.ini") << "settings.ini";
        QTest::newRow("settings_internal.ini") << "settings_internal.ini";
        QTest::newRow("clps") << "copy.clps";
        QTest::newRow("clpt") << "copy.clpt";
    }
    void missingOrUnopenableFilesAreSilent()
    {
        QFETCH(QString, kind);
        const QString path = dir_->filePath(kind);
        // No file at the path gives Missing. Then a folder at the same path gives Unreadable.
        // Neither result warns the user, and neither changes the targets.
        QCOMPARE(loadAny(kind, path), LoadResult::Missing);
        QVERIFY(untouched(kind));
        QVERIFY(QDir(dir_->path()).mkdir(kind)); // a folder where the file should be
        QCOMPARE(loadAny(kind, path), LoadResult::Unreadable);
        QVERIFY(untouched(kind));
        QVERIFY(!loadResultNeedsWarning(LoadResult::Missing));
        QVERIFY(!loadResultNeedsWarning(LoadResult::Unreadable));
    }

    void decodersRefuseShortBuffers()
    {
        LocalSettings s = settingsNumberedByFilePosition();
        // Both buffers are one byte short of 544 and 40. The output objects must keep their
        // earlier values: 0.5 from the numbered settings and the default 50.
        QVERIFY(!decodeLocalSettings(QByteArray(543, '\x40'), &s));
        QCOMPARE(s.mmPlus[0], 0.5f);
        TestDynamicParameters p;
        QVERIFY(!decodeTestDynamicParameters(QByteArray(39, '\x40'), &p));
        QCOMPARE(p.values[0], 50.0f);
    }

    // Writers that cannot complete leave the previous file as it was and report false.
    void failedWriteKeepsPreviousFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("settings.ini") << "settings.ini";
        QTest::newRow("settings_internal.ini") << "settings_internal.ini";
        QTest::newRow("clps") << "copy.clps";
        QTest::newRow("clpt") << "copy.clpt";
    }
    void failedWriteKeepsPreviousFile()
    {
        QFETCH(QString, kind);
        const QString path = dir_->filePath(kind);
        // The old file is 20 bytes, under the 30-byte cap, so it was written in full before the
        // limit applies.
        const QByteArray previous = patterned(20, 0x33);
        QVERIFY(writeRaw(path, previous));
        {
            // The new contents (at least 40 bytes) cannot be written in full: the disk is "full".
            FileSizeLimit limit(30);
            QVERIFY(limit.active());
            // The block ends here so the limit is lifted before the file is read back and the
            // folder listed.
            QVERIFY(!saveAny(kind, path));
        }
        QCOMPARE(readAll(path), previous);
        // Only the original file may remain; a partly written temporary beside it would also show
        // up in this list.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{kind}); // no leftovers
    }

    void writeToImpossiblePathFails_data() { failedWriteKeepsPreviousFile_data(); }
    void writeToImpossiblePathFails()
    {
        QFETCH(QString, kind);
        // The parent "folder" is a regular file.
        const QString notADir = dir_->filePath("plainfile");
        QVERIFY(writeRaw(notADir, "x"));
        // The parent of the target path is a regular file, so no file can be created under it.
        QVERIFY(!saveAny(kind, notADir + "/" + kind));
        QCOMPARE(readAll(notADir), QByteArray("x"));
        // A folder stands where the file should be: it stays a folder.
        const QString path = dir_->filePath(kind);
        QVERIFY(QDir(dir_->path()).mkdir(kind));
        QVERIFY(QDir(path).mkdir("inside"));
        // A folder that is not empty stands at the target path. The save must fail and must not
        // remove or replace that folder.
        QVERIFY(!saveAny(kind, path));
        QVERIFY(QFileInfo(path + "/inside").isDir());
    }

    // A save killed between writing its temporary and the rename leaves "name.XXXXXX"
    // behind; start-up removes exactly those of the files named, nothing else.
    void staleSaveTemporariesRemoved()
    {
        // According to these lists, a stale temporary is a listed name, a dot, then exactly six
        // letters or digits.
        const QStringList stale = {"settings.ini.Ab12Cd", "settings.ini.ZZZZZZ",
                                   "settings_internal.ini.q1w2e3"};
        // Kept names test the edges: three or seven characters, a hyphen, an unlisted base name,
        // an extra prefix, and a missing dot.
        const QStringList kept = {"settings.ini",         "settings.ini.bak",
                                  "settings.ini.abc1234", "settings.ini.ab-12c",
                                  "other.ini.ABCDEF",     "settings_internal.ini",
                                  "xsettings.ini.ABCDEF", "settings.iniXABCDEF"};
        for (const QString& name : stale + kept) {
            QVERIFY(writeRaw(dir_->filePath(name), "x"));
        }
        QVERIFY(QDir(dir_->path()).mkdir("settings.ini.FOLDER")); // a folder is never ours
        // The return value counts the removed files, here the three stale names.
        QCOMPARE(
            removeStaleSaveTemporaries(dir_->path(), {"settings.ini", "settings_internal.ini"}), 3);
        QStringList left =
            QDir(dir_->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        QStringList expected = kept + QStringList{"settings.ini.FOLDER"};
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
        // A folder that does not exist removes nothing and returns 0.
        QCOMPARE(removeStaleSaveTemporaries(dir_->path() + "/missing", {"settings.ini"}), 0);
    }

    // The folder is synced after each rename; a folder that is not there cannot be.
    void foldersAreSynced()
    {
        QVERIFY(syncFolderOf(dir_->filePath("settings.ini")));
        QVERIFY(!syncFolderOf(dir_->filePath("missing/settings.ini")));
        // After the atomic write only the final file exists; no temporary is left next to it.
        QVERIFY(writeFileAtomically(dir_->filePath("settings.ini"), "bytes"));
        QCOMPARE(readAll(dir_->filePath("settings.ini")), QByteArray("bytes"));
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"settings.ini"});
    }

private:
    // Loads into this test's own targets by file kind. Any kind other than the first three is
    // treated as a timers copy.
    LoadResult loadAny(const QString& kind, const QString& path)
    {
        if (kind == "settings.ini") {
            return loadLocalSettings(&settings_, path);
        }
        if (kind == "settings_internal.ini") {
            return loadTestDynamicParameters(&parameters_, path);
        }
        if (kind == "copy.clps") {
            return loadSettingsReserveCopy(path, &imageA_, &imageB_);
        }
        return loadTimersReserveCopy(path, &imageA_);
    }

    // Every image passed here has the exact size the writer accepts, so a failure can only come
    // from the file system.
    bool saveAny(const QString& kind, const QString& path)
    {
        if (kind == "settings.ini") {
            return saveLocalSettings(settingsNumberedByFilePosition(), path);
        }
        if (kind == "settings_internal.ini") {
            return saveTestDynamicParameters(TestDynamicParameters(), path);
        }
        if (kind == "copy.clps") {
            return saveSettingsReserveCopy(path, patterned(320, 1), patterned(500, 2));
        }
        return saveTimersReserveCopy(path, patterned(736, 3));
    }

    // True when the target for this kind still holds the sentinel values set in init.
    bool untouched(const QString& kind) const
    {
        if (kind == "settings.ini") {
            const LocalSettings sentinel = sentinelSettings();
            return std::memcmp(&settings_, &sentinel, sizeof sentinel) == 0;
        }
        if (kind == "settings_internal.ini") {
            return parameters_.values == TestDynamicParameters().values;
        }
        // Both reserve-copy kinds are checked against both images, although the timers loader is
        // given only imageA_.
        return imageA_ == "sentinel A" && imageB_ == "sentinel B";
    }

    static LocalSettings sentinelSettings()
    {
        LocalSettings s;
        // Two non-zero values, so a load that wrote zeros or partial data is told apart from a
        // refused one.
        s.mmPlus[0] = 42.0f;
        s.graphCoefEng = 1.0f;
        return s;
    }

private:
    // Held by pointer so init can create a new folder before each test and cleanup can delete it.
    std::unique_ptr<QTemporaryDir> dir_;
    LocalSettings settings_;
    TestDynamicParameters parameters_;
    QByteArray imageA_;
    QByteArray imageB_;
};

// Runs the tests with a non-GUI application object, because only files and Qt core types are
// involved.
QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"
