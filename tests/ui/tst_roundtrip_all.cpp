// The three page-sized records through every page at once: a controller's settings, correction
// line and timer table answered over loopback to a real window, applied to all the pages, and
// built again by the push, "Save to Zozide", "Save Timers config" and the ".clps"/".clpt"
// reserve copies (saved here, loaded into another window and built there once more). Every
// byte comes back: the fields as they came, the reserved bytes zero.

#include "roundtrip.h"
#include "uitestsupport.h"

#include "link/builders.h"
#include "widgets/cparameter.h"
#include "widgets/cswitcher.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using uitest::Harness;
using namespace roundtrip;

namespace {

const QString kSubnet = QStringLiteral("127.0.93.");
const QString kSecondSubnet = QStringLiteral("127.0.94.");

constexpr quint16 kSettingsAnswer = 0x0D;
constexpr quint16 kLineAnswer = 0x20;
constexpr quint16 kTimersAnswer = 0x22;

/// A settings answer over every field of the record; of the three task sources at most one is
/// on (what the "Inp.signal" switches allow).
QByteArray settingsAnswer(quint32 seed)
{
    QByteArray answer = randomAnswer(seed, kSettingsAnswer, 320, settingsRecord());
    const quint32 source = QRandomGenerator(seed ^ 0x5A5Au).bounded(3u); // PID, input, Ethernet
    answer[244] = char(source == 1 ? 1 : 0);
    answer[247] = char(source == 2 ? 1 : 0);
    return answer;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// `built` against `expected` over `fields`, with the field report and the first differing
/// byte when they differ.
QString compare(const QByteArray& built, const QByteArray& expected,
                const std::vector<Field>& fields)
{
    if (built == expected) {
        return QString();
    }
    QString report = differences(built, expected, fields);
    for (int i = 0; i < qMin(built.size(), expected.size()); ++i) {
        if (built[i] != expected[i]) {
            report += QStringLiteral("first differing byte %1: got %2, expected %3\n")
                          .arg(i)
                          .arg(int(quint8(built[i])))
                          .arg(int(quint8(expected[i])));
            break;
        }
    }
    if (built.size() != expected.size()) {
        report += QStringLiteral("size %1, expected %2\n").arg(built.size()).arg(expected.size());
    }
    return report;
}

/// A window whose pages were built, with the file dialogs answered by the test.
struct Window : Harness {
    explicit Window(const QString& subnet)
        : Harness(subnet)
    {
    }
    PageWidgets& p() { return data->pages; }

    /// Every file dialog answers `path`.
    void answerDialogsWith(const QString& path)
    {
        window->setFileNameAsker([path](QWidget*, MainWindow::FileDialogMode, const QString&,
                                        const QString&, const QString&) { return path; });
    }

    /// Controller 0 answers with each datagram; waits until the window has taken them all.
    bool answer(const QList<QByteArray>& datagrams)
    {
        QSignalSpy taken(data->clients[0], &FClient::datagramReceived);
        for (const QByteArray& d : datagrams) {
            if (!reply(0, d)) {
                return false;
            }
        }
        for (int i = 0; i < 50 && taken.size() < datagrams.size(); ++i) {
            taken.wait(100);
        }
        return taken.size() == datagrams.size();
    }

    /// The settings push, "Save to Zozide" and "Save Timers config", in that order; what the
    /// window sent for them.
    QList<QByteArray> sendAll()
    {
        take(0);
        window->slot_TimerUpdateZozideSettings();
        QTest::mouseClick(p().saveToZozide, Qt::LeftButton);
        QTest::mouseClick(p().saveTimersConfig, Qt::LeftButton);
        return take(0);
    }
};

} // namespace

class tst_RoundTripAll : public QObject {
    Q_OBJECT

private slots:
    void listsNameEveryByte();
    void wholeRecords_data();
    void wholeRecords();
    void refusedButtonsAreLogged();
};

// The field lists and the reserved bytes of each record name every byte after the header once:
// a byte left out would go unchecked.
void tst_RoundTripAll::listsNameEveryByte()
{
    QCOMPARE(coverageGaps(320, settingsRecord(), settingsReserved()), QString());
    QCOMPARE(coverageGaps(500, correctionLineRecord(), correctionLineReserved()), QString());
    QCOMPARE(coverageGaps(736, timersRecord(), timersReserved()), QString());
}

void tst_RoundTripAll::wholeRecords_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {3u, 11u, 99u, 2025u, 31337u}) {
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
}

void tst_RoundTripAll::wholeRecords()
{
    QFETCH(quint32, seed);
    const QByteArray settings = settingsAnswer(seed);
    const QByteArray line = randomAnswer(seed + 1, kLineAnswer, 500, correctionLineRecord());
    const QByteArray timers = randomAnswer(seed + 2, kTimersAnswer, 736, timersRecord());
    const std::vector<Field> settingsFields = settingsRecord();
    const std::vector<Field> lineFields = correctionLineRecord();
    const std::vector<Field> timerFields = timersRecord();
    QTemporaryDir copies;
    QVERIFY(copies.isValid());
    const QString clps = copies.filePath(QStringLiteral("copy.clps"));
    const QString clpt = copies.filePath(QStringLiteral("copy.clpt"));

    const auto checkSent = [&](const QList<QByteArray>& sent) {
        QCOMPARE(uitest::codesOf(sent), (QList<quint16>{0x0E, 0x0C, 0x1F, 0x21}));
        const QString push =
            compare(sent[0], expectedImage(settings, 0x0E, settingsReserved()), settingsFields);
        QVERIFY2(push.isEmpty(), qPrintable(QStringLiteral("push:\n") + push));
        const QString store =
            compare(sent[1], expectedImage(settings, 0x0C, settingsReserved()), settingsFields);
        QVERIFY2(store.isEmpty(), qPrintable(QStringLiteral("Save to Zozide:\n") + store));
        const QString stored =
            compare(sent[2], expectedImage(line, 0x1F, correctionLineReserved()), lineFields);
        QVERIFY2(stored.isEmpty(), qPrintable(QStringLiteral("correction line:\n") + stored));
        const QString timersSent =
            compare(sent[3], expectedImage(timers, 0x21, timersReserved()), timerFields);
        QVERIFY2(timersSent.isEmpty(),
                 qPrintable(QStringLiteral("Save Timers config:\n") + timersSent));
    };

    {
        Window w(kSubnet);
        QVERIFY(w.start(1));
        QVERIFY(w.answer({settings, line, timers}));
        QVERIFY(w.data->pagesHoldControllerSettings);
        QVERIFY(w.take(0).isEmpty()); // applying sends nothing
        checkSent(w.sendAll());
        if (QTest::currentTestFailed()) {
            return;
        }
        // Only the regulator frame of the highest channel whose "OC" byte is on is enabled.
        int frame = -1;
        for (int i = 0; i < 3; ++i) {
            frame = settings[208 + i] != 0 ? i : frame;
        }
        for (int i = 0; i < 3; ++i) {
            QVERIFY(w.p().graphFrames[size_t(i)] != nullptr);
            QCOMPARE(w.p().graphFrames[size_t(i)]->isEnabled(), i == frame);
        }
        // Every field now has its page: the records the builders make do not depend on the
        // controller's last records they start from (which still hold the store commands
        // until the controller has sent its own).
        builders::forgetControllerRecords();
        QCOMPARE(builders::buildSettingsImage(w.data.get()).toHex(),
                 expectedImage(settings, 0, settingsReserved()).toHex());
        QCOMPARE(builders::buildCorrectionLineImage(w.data.get()).toHex(),
                 expectedImage(line, 0x1F, correctionLineReserved()).toHex());
        QCOMPARE(builders::buildTimersImage(w.data.get()).toHex(),
                 expectedImage(timers, 0x21, timersReserved()).toHex());
        QTest::mouseClick(w.p().saveToZozide, Qt::LeftButton);
        QTest::mouseClick(w.p().saveTimersConfig, Qt::LeftButton);
        QVERIFY(w.take(0).isEmpty());

        // The reserve copies: header areas zero, the rest as sent.
        w.answerDialogsWith(clps);
        QTest::mouseClick(w.p().settingsSaveToFile, Qt::LeftButton);
        const QByteArray clpsBytes = readFile(clps);
        QCOMPARE(clpsBytes.size(), 820);
        const QString copy =
            compare(clpsBytes.left(320), expectedImage(settings, 0, settingsReserved()),
                    settingsFields) +
            compare(clpsBytes.mid(320), expectedImage(line, 0, correctionLineReserved()),
                    lineFields);
        QVERIFY2(copy.isEmpty(), qPrintable(QStringLiteral(".clps:\n") + copy));
        w.answerDialogsWith(clpt);
        QTest::mouseClick(w.p().timersSaveToFile, Qt::LeftButton);
        const QString timersCopy =
            compare(readFile(clpt), expectedImage(timers, 0, timersReserved()), timerFields);
        QVERIFY2(timersCopy.isEmpty(), qPrintable(QStringLiteral(".clpt:\n") + timersCopy));
    }

    // Another window, fresh from its own "settings.ini", loads both copies: it sends nothing
    // on loading and then builds the same records.
    Window other(kSecondSubnet);
    QVERIFY(other.start(1));
    other.answerDialogsWith(clps);
    QTest::mouseClick(other.window->settingsUploadFromFileButton(), Qt::LeftButton);
    other.answerDialogsWith(clpt);
    QTest::mouseClick(other.window->timersUploadFromFileButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(other.take(0).isEmpty());
    QVERIFY(other.data->pagesHoldControllerSettings);
    checkSent(other.sendAll());
}

// The settings fields read back from buttons ("TASK", the no-sensing zone): a value a button
// refuses is named in the log, and the push carries what the button kept.
void tst_RoundTripAll::refusedButtonsAreLogged()
{
    Window w(kSubnet);
    QVERIFY(w.start(1));
    w.p().task[1]->setValue(2.5);
    w.p().noSensingZoneMinus->setValue(-0.5);
    QByteArray settings = uitest::answer(kSettingsAnswer, 320);
    uitest::putF32(&settings, 276, 5000.0f); // "TASK" of column 2 beyond 1000
    uitest::putF32(&settings, 292, 0.1f);    // the negative side of the zone, positive
    uitest::putF32(&settings, 288, 0.2f);
    QVERIFY(w.answer({settings}));
    const QString log = w.data->statusLog->toPlainText();
    QVERIFY2(log.contains(QStringLiteral("ZozideSettings: \"TASK\" of column 2 = 5000 refused, "
                                         "kept 2.50")),
             qPrintable(log));
    QVERIFY(log.contains(
        QStringLiteral("ZozideSettings: \"No Sensing Zone -, mA\" = 0.1 refused, kept -0.5")));
    QVERIFY(!log.contains(QStringLiteral("No Sensing Zone +")));
    w.take(0);
    w.window->slot_TimerUpdateZozideSettings();
    const QList<QByteArray> sent = w.take(0);
    QCOMPARE(uitest::codesOf(sent), QList<quint16>{0x0E});
    QCOMPARE(uitest::f32At(sent[0], 276), 2.5f);
    QCOMPARE(uitest::f32At(sent[0], 292), -0.5f);
    QCOMPARE(uitest::f32At(sent[0], 288), 0.2f);
}

QTEST_MAIN(tst_RoundTripAll)
#include "tst_roundtrip_all.moc"
