// The reply dispatcher: entry checks over a real loopback socket, then each handler with
// crafted answers and real page widgets. Codes, offsets and texts are restated here.

#include "link/fclient.h"
#include "pagefixture.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <limits>
#include <memory>

namespace {

// These are loopback addresses other than 127.0.0.1. Client 0 is told its controller is at A, and
// the test socket in entryOverSocket binds to A so its datagrams carry that sender address.
const QHostAddress kControllerA(QStringLiteral("127.0.0.71"));
const QHostAddress kControllerB(QStringLiteral("127.0.0.72"));
const QHostAddress kLocal(QStringLiteral("127.0.0.1"));

/// An answer of `size` bytes: header (code, length, flags, status) and a zero payload.
QByteArray answer(quint16 code, int size, quint16 flags = 0, quint16 status = 0)
{
    QByteArray bytes(size, '\0');
    // The header fields are little-endian 16-bit words at offsets 0, 2, 4 and 6. The length word
    // is the array size itself, so answer(0x30, 24) starts 30 00 18 00.
    if (size >= 8) {
        qToLittleEndian<quint16>(code, bytes.data());
        qToLittleEndian<quint16>(quint16(size), bytes.data() + 2);
        qToLittleEndian<quint16>(flags, bytes.data() + 4);
        qToLittleEndian<quint16>(status, bytes.data() + 6);
    } else {
        // An answer shorter than a header gets only the low byte of the code, so answer(0x23, 7)
        // is 23 followed by six zeros.
        for (int i = 0; i < size; ++i) {
            bytes[i] = char(i == 0 ? code : 0);
        }
    }
    return bytes;
}

// Copies the float's bits into an integer with memcpy instead of reinterpreting the pointer, then
// stores them little-endian at the offset. The offset must leave four bytes inside the array.
void putF32(QByteArray* bytes, int offset, float value)
{
    quint32 raw = 0;
    std::memcpy(&raw, &value, 4);
    qToLittleEndian<quint32>(raw, bytes->data() + offset);
}
void putU16(QByteArray* bytes, int offset, quint16 value)
{
    qToLittleEndian<quint16>(value, bytes->data() + offset);
}
void putI32(QByteArray* bytes, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, bytes->data() + offset);
}

// Builds a 38-byte 0x23 answer. The serial fills the 28 bytes from offset 8, cut at 28 and
// zero-padded when shorter, and the version word sits at 36.
QByteArray deviceParameters(const QByteArray& serial, quint16 version)
{
    QByteArray bytes = answer(0x23, 38);
    std::memcpy(bytes.data() + 8, serial.constData(), size_t(qMin(serial.size(), 28)));
    putU16(&bytes, 36, version);
    return bytes;
}

// Builds a 24-byte 0x30 answer with four floats at 8, 12, 16 and 20. The last two are the strokes
// from which the 51st answer sets the task slider's range.
QByteArray controlTask(float task, float position, float negative, float positive)
{
    QByteArray bytes = answer(0x30, 24);
    putF32(&bytes, 8, task);
    putF32(&bytes, 12, position);
    putF32(&bytes, 16, negative);
    putF32(&bytes, 20, positive);
    return bytes;
}

// Hands the bytes straight to the client's dispatcher, without a socket, so every effect is
// visible as soon as the call returns.
void dispatch(FClient* client, const QByteArray& bytes)
{
    client->dispatch(reinterpret_cast<const quint8*>(bytes.constData()), bytes.size());
}

// This is global because a Qt message handler is a plain function pointer and cannot capture.
// captureDebug appends only qDebug messages and drops warnings and every other type.
QStringList debugLines;
void captureDebug(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg) {
        debugLines << message;
    }
}

} // namespace

// Every test function gets a fresh data block, page fixture, client and control page from init,
// and cleanup tears them down. Nothing carries over between rows of a data-driven test.
class tst_Dispatcher : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void entryOverSocket_data();
    void entryOverSocket();
    void pwmControlDebugLine();
    void responseBlocks();
    void dosLineTabIgnoresAdc();
    void liveValues();
    void currentValuesFlag();
    void controlTaskAnswers();
    void strokeRange_data();
    void strokeRange();
    void commonRange_data();
    void commonRange();
    void hostileAnswersAreHarmless_data();
    void hostileAnswersAreHarmless();
    void otherControllersRecordsDropped_data();
    void otherControllersRecordsDropped();
    void repeatedErrorsAreOneLine();
    void shortRecordsDropped_data();
    void shortRecordsDropped();

private:
    // Owns the shared data that the pages, the client and the control widgets all point into. It
    // must outlive them, which is why cleanup releases it last.
    std::unique_ptr<cGlobalData> data;
    std::unique_ptr<PageFixture> pages;
    std::unique_ptr<FClient> client; ///< index 0, controller A
    /// Control-task page widgets of controllers 0 and 1.
    std::unique_ptr<QWidget> controlPage;

    // A cheap textual sample used by dosLineTabIgnoresAdc and shortRecordsDropped.
    QStringList snapshot() const;
    // An exhaustive map over every top-level widget and record, used where unrelated changes must
    // be ruled out group by group.
    QMap<QString, QString> state() const;
};

void tst_Dispatcher::init()
{
    data = std::make_unique<cGlobalData>();
    pages = std::make_unique<PageFixture>(data.get());
    // Client index 0 expects controller A. Registering it in clients[0] and counting one
    // controller gives the handlers a one-controller setup.
    client = std::make_unique<FClient>(0, kControllerA, 47100, data.get());
    data->clients[0] = client.get();
    data->controllerCount = 1;
    // With controller 0 selected, this client's answers count as the selected controller's unless
    // a test switches the selection.
    data->selectedController = 0;

    controlPage = std::make_unique<QWidget>();
    // Widgets are made for two controllers. Index 1 is the neighbour whose LED and slider range
    // commonRange and hostileAnswersAreHarmless set, so the group-range logic has a partner to
    // compare with.
    for (std::size_t n = 0; n < 2; ++n) {
        data->ledNetConnected[n] = new QLedIndicator(controlPage.get());
        data->sliderControlTask[n] = new QSlider(controlPage.get());
        data->labelControlTask[n] = new QLabel(QStringLiteral("0"), controlPage.get());
        data->labelControlDos[n] = new QLabel(QStringLiteral("0"), controlPage.get());
    }
    data->sliderMultiTask = new QSlider(controlPage.get());
    // The switcher is created without a parent and then reparented, so controlPage deletes it
    // together with the rest.
    data->switchSynchro = new cSwitcher(QStringLiteral("Synchronization"), QString());
    data->switchSynchro->setParent(controlPage.get());
}

void tst_Dispatcher::cleanup()
{
    // Teardown runs in reverse dependency order: the client goes first so nothing can dispatch
    // into freed pages, then the pages.
    client.reset();
    pages.reset();
    // The arrays in data point at children of controlPage, so they are nulled before controlPage
    // deletes those widgets. Data goes last because everything else referred to it.
    data->ledNetConnected = {};
    data->sliderControlTask = {};
    data->labelControlTask = {};
    data->labelControlDos = {};
    data->sliderMultiTask = nullptr;
    data->switchSynchro = nullptr;
    controlPage.reset();
    data.reset();
}

// Whatever an answer could change, as text.
QStringList tst_Dispatcher::snapshot() const
{
    // Samples one element at each end of the response buffers and the first slot of the
    // per-controller arrays. It catches changes there but not everywhere; state() is the
    // exhaustive counterpart.
    const PageWidgets& p = data->pages;
    QStringList s;
    // debugLines goes last, so a captured qDebug line alters the snapshot as well.
    s << QString::number(double(data->latestPosition)) << QString::number(double(data->strokePlus))
      << QString::number(double(data->responseChannel1[0]))
      << QString::number(double(data->responseChannel2[3199]))
      << QString::number(data->missCounter[0]) << QString::number(client->displayToggle())
      << QString::number(client->rangeCounter())
      << QString::number(data->ledNetConnected[0]->state())
      << QString::number(double(data->localSettings.kp[0])) << p.kp[0]->text()
      << p.corrCount->text() << QString::number(p.saveTimersConfig->isEnabled())
      << QString::number(p.saveToZozide->isEnabled())
      << QString::number(p.responseProgress->value()) << p.readoutDos[0]->text()
      << p.tileNampAdc->valueButton()->text() << pages->log() << data->statusLabel->text()
      << debugLines;
    return s;
}

namespace {

// Nine significant digits are enough to tell any two distinct floats apart, so even a one-ulp
// change shows in the text.
QString number(double value)
{
    return QString::number(value, 'g', 9);
}

// Returns the first 32 bytes in hex plus a hash of the whole range, so a change anywhere usually
// alters the string. Hex and decimal digits can never spell "nan" or "inf", so the non-finite
// checks in hostileAnswersAreHarmless see only values formatted by number() or shown in widget
// texts.
QString bytesOf(const void* data, std::size_t size)
{
    return QString::fromLatin1(
        QByteArray(static_cast<const char*>(data), int(size)).toHex().left(64) +
        QByteArray::number(qHash(QByteArray(static_cast<const char*>(data), int(size)))));
}

/// What a widget shows, as text.
QString describe(const QObject* object)
{
    // Appends " on" or " off" so that enabling or disabling a widget counts as a change.
    const auto enabled = [](const QWidget* w) {
        return w->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off");
    };
    // The project's composite widgets are tried first and plain QWidget last, so each object is
    // described by its most specific kind. A cParameter reports its value, its button's text and
    // the button's enabled state.
    if (const auto* p = qobject_cast<const cParameter*>(object)) {
        return number(p->value()) + QLatin1Char(' ') + p->button()->text() + enabled(p->button());
    }
    if (const auto* sw = qobject_cast<const cSwitcher*>(object)) {
        return QString::number(sw->status()) + enabled(sw->button());
    }
    if (const auto* tile = qobject_cast<const cSpindleMeasure*>(object)) {
        return tile->valueButton()->text();
    }
    if (const auto* led = qobject_cast<const QLedIndicator*>(object)) {
        return QString::number(led->state());
    }
    if (const auto* slider = qobject_cast<const QSlider*>(object)) {
        return QStringLiteral("%1..%2 = %3")
                   .arg(slider->minimum())
                   .arg(slider->maximum())
                   .arg(slider->value()) +
               enabled(slider);
    }
    if (const auto* bar = qobject_cast<const QProgressBar*>(object)) {
        return QString::number(bar->value());
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(object)) {
        return edit->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(object)) {
        return button->text() + enabled(button);
    }
    // The pixmap cache key changes when a different pixmap is set, so a label that only swaps its
    // icon still differs.
    if (const auto* label = qobject_cast<const QLabel*>(object)) {
        return label->text() + QLatin1Char(' ') +
               QString::number(label->pixmap(Qt::ReturnByValue).cacheKey());
    }
    // This is the fallback for any other widget: only its enabled state is compared.
    if (const auto* widget = qobject_cast<const QWidget*>(object)) {
        return enabled(widget);
    }
    return QString();
}

} // namespace

// Everything an answer could change, keyed "group:what". The groups are the fields of the
// answers: "live" (0x03 outside the graph tabs), "response" (0x03 on the graph tab),
// "settings" (0x0d), "correction" (0x20), "timers" (0x22), "control" (0x30), "log" (0x23,
// 0x24), "debug" (0x0b); "status" belongs to no answer with status 0.
QMap<QString, QString> tst_Dispatcher::state() const
{
    const PageWidgets& p = data->pages;
    QMap<QString, QString> s;
    // Records are compared as scalars or as byte digests. The two status labels are joined into
    // one entry, which must stay unchanged for answers with status 0.
    s[QStringLiteral("live:latestPosition")] = number(double(data->latestPosition));
    s[QStringLiteral("live:strokes")] =
        number(double(data->strokePlus)) + QLatin1Char(' ') + number(double(data->strokeMinus));
    s[QStringLiteral("response:channel1")] =
        bytesOf(data->responseChannel1.data(), sizeof(data->responseChannel1));
    s[QStringLiteral("response:channel2")] =
        bytesOf(data->responseChannel2.data(), sizeof(data->responseChannel2));
    s[QStringLiteral("control:missCounters")] =
        bytesOf(data->missCounter.data(), sizeof(data->missCounter));
    s[QStringLiteral("control:client")] =
        QStringLiteral("%1 %2").arg(client->displayToggle()).arg(client->rangeCounter());
    s[QStringLiteral("settings:local")] =
        bytesOf(&data->localSettings, sizeof(data->localSettings));
    s[QStringLiteral("settings:hold")] = QString::number(data->pagesHoldControllerSettings);
    s[QStringLiteral("status:labels")] = data->statusLabel->text() + data->statusLabel2->text();
    s[QStringLiteral("log:lines")] = pages->log();
    s[QStringLiteral("debug:lines")] = debugLines.join(QLatin1Char('\n'));

    // Maps widgets to the answer group that may change them. Any fixture widget not listed here
    // counts as "settings", and any child of controlPage counts as "control".
    QHash<const QObject*, QString> groups;
    const auto put = [&groups](const QObject* object, const char* group) {
        groups.insert(object, QString::fromLatin1(group));
    };
    for (std::size_t j = 0; j < std::size_t(PageWidgets::kCorrectionPoints); ++j) {
        put(p.corrCurrent[j], "correction");
        put(p.corrOilFlow[j], "correction");
        put(p.corrCorrection[j], "correction");
    }
    put(p.corrTilt, "correction");
    put(p.corrOffsetY, "correction");
    put(p.corrCount, "correction");
    for (std::size_t t = 0; t < std::size_t(PageWidgets::kTimers); ++t) {
        put(p.timerStartOrder[t], "timers");
        put(p.timerPrescaler[t], "timers");
        put(p.timerPeriod[t], "timers");
        put(p.timerClockDivision[t], "timers");
        for (std::size_t c = 0; c < std::size_t(PageWidgets::kTimerChannels); ++c) {
            put(p.channelName[t][c], "timers");
            put(p.channelPulse[t][c], "timers");
            put(p.channelDelay[t][c], "timers");
            put(p.channelPolar[t][c], "timers");
            put(p.channelEn[t][c], "timers");
        }
    }
    put(p.saveTimersConfig, "timers");
    put(p.timersSaveToFile, "timers");
    put(p.autoStrob, "timers");
    for (const cSpindleMeasure* tile :
         {p.tileNampAdc, p.tileDos0Adc, p.tileDos1Adc, p.tileCont3Adc, p.tileNampMa, p.tilePwm,
          p.tileDosToCurrent, p.tileCurrent, p.tileDosCurrent, p.tilePowerDigital}) {
        put(tile, "live");
    }
    for (std::size_t i = 0; i < 3; ++i) {
        put(p.readoutTask[i], "live");
        put(p.readoutDos[i], "live");
        put(p.readoutError[i], "live");
        put(p.readoutPid[i], "live");
    }
    put(p.responseProgress, "response");
    // These widgets are left out of the widget scan; the two labels are already captured above as
    // status:labels.
    const QSet<const QObject*> statusWidgets = {data->statusLabel,    data->statusLabel2,
                                                data->statusLog,      data->filterErrors,
                                                data->filterWarnings, data->filterInfo};

    // The scan covers the children of the layouts object, every descendant of the host and the
    // children of controlPage. The filter below keeps only direct children of those three roots.
    QList<const QObject*> objects;
    for (const QObject* o : pages->layouts->children()) {
        objects << o;
    }
    for (const QWidget* w : pages->host->findChildren<QWidget*>()) {
        objects << w;
    }
    for (const QObject* o : controlPage->children()) {
        objects << o;
    }
    // k counts every object, skipped or not, and becomes part of the key. Two widgets of one class
    // therefore get distinct keys, and the keys stay equal as long as no widget is created or
    // destroyed.
    int k = 0;
    for (const QObject* o : objects) {
        ++k;
        if (statusWidgets.contains(o) || o->parent() == nullptr ||
            (o->parent() != pages->layouts.get() && o->parent() != pages->host.get() &&
             o->parent() != controlPage.get())) {
            continue; // a part of a composite widget, described with its owner
        }
        // Children of controlPage belong to the control group whatever the groups table says.
        // Everything else not named there defaults to settings.
        const QString group = o->parent() == controlPage.get()
                                  ? QStringLiteral("control")
                                  : groups.value(o, QStringLiteral("settings"));
        s[QStringLiteral("%1:%2#%3")
              .arg(group, QString::fromLatin1(o->metaObject()->className()))
              .arg(k)] = describe(o);
    }
    return s;
}

// Entry checks, with the datagrams going over a real socket from the controller's address.
// Each case is followed by a sentinel answer with an unknown code, which marks the point by
// which the case has been dispatched.
void tst_Dispatcher::entryOverSocket_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("status");  // expected status line ("" = untouched)
    QTest::addColumn<QStringList>("log"); // expected log lines (kind TAB text)

    // An answer shorter than the 8-byte header changes nothing at all.
    QTest::newRow("7 bytes") << answer(0x23, 7) << 0 << QString() << QStringList();
    // Only the low byte of the code appears in the message, so 0x0123 is reported as Command 0x23.
    // Both status labels and one error line get the same text.
    QTest::newRow("status 2, code 0x0123")
        << answer(0x0123, 8, 0, 2) << 0 << QStringLiteral("Error 2 in Command 0x23")
        << QStringList{QStringLiteral("E\tError 2 in Command 0x23")};
    // A non-zero status is reported even while another controller is selected. The code is printed
    // in lowercase hex without padding.
    QTest::newRow("status 3, code 0x0d, other controller")
        << answer(0x0D, 320, 0, 3) << 1 << QStringLiteral("Error 3 in Command 0xd")
        << QStringList{QStringLiteral("E\tError 3 in Command 0xd")};
    QTest::newRow("status with flags 1 is still reported")
        << answer(0x30, 24, 1, 7) << 0 << QStringLiteral("Error 7 in Command 0x30")
        << QStringList{QStringLiteral("E\tError 7 in Command 0x30")};

    // Flags 1 with status 0 makes an otherwise valid device-parameters answer produce no log
    // lines.
    QByteArray flagged = deviceParameters("ZZ-0042", 121);
    putU16(&flagged, 4, 1);
    QTest::newRow("flags 1") << flagged << 0 << QString() << QStringList();
    QTest::newRow("device parameters")
        << deviceParameters("ZZ-0042", 121) << 0 << QString()
        << QStringList{QStringLiteral("I\tS/N: ZZ-0042"), QStringLiteral("I\tSW Version: 121")};
    // Twenty-eight serial bytes with no terminating zero are printed in full, and nothing past the
    // field is read.
    QTest::newRow("device parameters, serial fills the field")
        << deviceParameters(QByteArray(28, 'A'), 7) << 0 << QString()
        << QStringList{QStringLiteral("I\tS/N: ") + QString(28, QLatin1Char('A')),
                       QStringLiteral("I\tSW Version: 7")};
    // Device parameters are logged only for the selected controller.
    QTest::newRow("device parameters, not selected")
        << deviceParameters("ZZ-0042", 121) << 1 << QString() << QStringList();
    // This answer is one byte short of the version word, so it is dropped without any line.
    QTest::newRow("device parameters, 37 bytes")
        << deviceParameters("ZZ-0042", 121).left(37) << 0 << QString() << QStringList();

    // Byte 20 decides the verdict: zero gives GOOD, 5 gives ERROR.
    QByteArray good = answer(0x24, 22);
    QByteArray bad = answer(0x24, 22);
    bad[20] = char(5);
    QTest::newRow("network settings accepted")
        << good << 0 << QString() << QStringList{QStringLiteral("I\tNetword settings: GOOD")};
    QTest::newRow("network settings refused")
        << bad << 0 << QString() << QStringList{QStringLiteral("I\tNetword settings: ERROR")};
    // An unknown code is ignored silently, leaving the labels and the log untouched.
    QTest::newRow("unknown code") << answer(0x55, 64) << 0 << QString() << QStringList();
}

void tst_Dispatcher::entryOverSocket()
{
    QFETCH(QByteArray, datagram);
    QFETCH(int, selected);
    QFETCH(QString, status);
    QFETCH(QStringList, log);

    // init already bound the client's socket; without that, nothing could arrive.
    QVERIFY(client->isBound());
    data->selectedController = selected;
    data->statusLabel->setText(QStringLiteral("untouched"));
    data->statusLabel2->setText(QStringLiteral("untouched"));

    // Binding to A with a system-chosen port makes A the sender address of every datagram, as it
    // would be for a real controller.
    QUdpSocket controller;
    QVERIFY(controller.bind(kControllerA, 0));
    QSignalSpy received(client.get(), &FClient::datagramReceived);
    const QByteArray sentinel = answer(0x7F, 8);
    QCOMPARE(controller.writeDatagram(datagram, kLocal, client->localPort()),
             qint64(datagram.size()));
    QCOMPARE(controller.writeDatagram(sentinel, kLocal, client->localPort()), qint64(8));
    // QTRY_VERIFY spins the event loop until the last received datagram is the sentinel; only then
    // are the labels and the log examined.
    QTRY_VERIFY(!received.isEmpty() && received.last().at(0).toByteArray() == sentinel);

    // An empty expected status means both labels must still read the placeholder set above.
    const QString expectedStatus = status.isEmpty() ? QStringLiteral("untouched") : status;
    QCOMPARE(data->statusLabel->text(), expectedStatus);
    QCOMPARE(data->statusLabel2->text(), expectedStatus);

    QStringList lines = pages->log().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : lines) {
        line = line.section(QLatin1Char('\t'), 1); // drop the time
    }
    QCOMPARE(lines, log);
}

// A 16-byte 0x0b answer with an int at 8 and a float at 12 becomes the debug line "-5 -> 1.5", but
// only for the selected controller.
void tst_Dispatcher::pwmControlDebugLine()
{
    QByteArray bytes = answer(0x0B, 16);
    putI32(&bytes, 8, -5);
    putF32(&bytes, 12, 1.5f);
    debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
    dispatch(client.get(), bytes);
    data->selectedController = 1;
    dispatch(client.get(), bytes); // not the selected controller: no line
    // The previous handler is restored before comparing, so any output after this point is printed
    // normally.
    qInstallMessageHandler(previous);
    QCOMPARE(debugLines, QStringList{QStringLiteral("-5 -> 1.5")});
    debugLines.clear();
}

// Tab 4 is the graph tab. Each 1160-byte block carries its index at 132 and 128 floats per
// channel, channel 1 from 136 and channel 2 from 648. Block i fills samples i*128 to i*128+127 of
// the 3200-sample buffers, so the last valid index is 24.
void tst_Dispatcher::responseBlocks()
{
    data->currentTabIndex = 4;
    QProgressBar* progress = data->pages.responseProgress;
    // Starting the bar at 3 makes the first block's index 7 a real change of its value.
    progress->setValue(3);
    QSignalSpy progressValues(progress, &QProgressBar::valueChanged);
    QSignalSpy graphic(client.get(), &FClient::ready_graphic);

    const auto block = [](quint16 index, float base) {
        QByteArray bytes = answer(0x03, 1160);
        putF32(&bytes, 16, 99.0f); // a position the graph tab must not take
        putU16(&bytes, 132, index);
        for (int s = 0; s < 128; ++s) {
            putF32(&bytes, 136 + 4 * s, base + float(s));
            putF32(&bytes, 648 + 4 * s, -base - float(s));
        }
        return bytes;
    };

    dispatch(client.get(), block(7, 1000.0f));
    QCOMPARE(data->responseChannel1[7 * 128], 1000.0f);
    QCOMPARE(data->responseChannel1[7 * 128 + 127], 1127.0f);
    QCOMPARE(data->responseChannel2[7 * 128 + 5], -1005.0f);
    // The samples just before and after block 7 stay zero: a block writes only its own 128 slots.
    QCOMPARE(data->responseChannel1[6 * 128 + 127], 0.0f);
    QCOMPARE(data->responseChannel1[8 * 128], 0.0f);
    QCOMPARE(progress->value(), 7);
    QCOMPARE(graphic.count(), 0);

    progressValues.clear();
    // Block 24 writes samples 3072 to 3199 and ends the sweep. The bar shows 24, then drops to 0,
    // and ready_graphic is emitted once.
    dispatch(client.get(), block(24, 5000.0f));
    QCOMPARE(data->responseChannel1[3199], 5127.0f);
    QCOMPARE(data->responseChannel2[3072], -5000.0f);
    QCOMPARE(progressValues.count(), 2);
    QCOMPARE(progressValues.at(0).at(0).toInt(), 24);
    QCOMPARE(progressValues.at(1).at(0).toInt(), 0);
    QCOMPARE(graphic.count(), 1);

    progressValues.clear();
    const auto before1 = data->responseChannel1;
    const auto before2 = data->responseChannel2;
    // Indices 25 and 0xFFFF lie past the buffers and are dropped whole, with no progress change or
    // signal. The 99.0 position at 16 is never taken on this tab.
    dispatch(client.get(), block(25, 7000.0f));
    dispatch(client.get(), block(0xFFFF, 7000.0f));
    QVERIFY(data->responseChannel1 == before1);
    QVERIFY(data->responseChannel2 == before2);
    QCOMPARE(progressValues.count(), 0);
    QCOMPARE(graphic.count(), 1);
    QCOMPARE(data->latestPosition, 0.0f);

    // Every client collects blocks, selected or not.
    data->selectedController = 3;
    dispatch(client.get(), block(24, 1.0f));
    QCOMPARE(graphic.count(), 2);
}

// Tab 5 is the sensor-line tab. There, a 0x03 answer with feedback row 0 on must leave the tiles
// and readouts alone, and its block index 24 must not end a graph sweep.
void tst_Dispatcher::dosLineTabIgnoresAdc()
{
    data->currentTabIndex = 5;
    data->pages.feedbackOn[0]->changeStatus(true);
    QByteArray bytes = answer(0x03, 1160);
    putF32(&bytes, 16, 4.5f);
    putU16(&bytes, 8, 2048);
    putU16(&bytes, 132, 24);
    putF32(&bytes, 136, 3.0f);
    QSignalSpy graphic(client.get(), &FClient::ready_graphic);
    const float positionBefore = data->latestPosition;
    const QStringList before = snapshot();
    dispatch(client.get(), bytes);
    // Only the spool position is taken (the sensor line sweep records it); tiles stay frozen.
    QCOMPARE(data->latestPosition, 4.5f);
    // Restoring the position lets the snapshot comparison prove that nothing else moved.
    data->latestPosition = positionBefore;
    QCOMPARE(snapshot(), before);
    QCOMPARE(graphic.count(), 0);
}

// Tab 0 shows live values. The words at 8, 10 and 12 feed the ADC tiles as integers, and the float
// at 16 is the position. The Dos, Task, PID and Error rows start at 44, 56, 68 and 80, four bytes
// per row.
void tst_Dispatcher::liveValues()
{
    PageWidgets& p = data->pages;
    data->currentTabIndex = 0;
    p.feedbackOn[0]->changeStatus(true);
    p.feedbackOn[2]->changeStatus(true);
    p.mmPlus[0]->setValue(12.5);
    p.mmPlus[1]->setValue(20.0);
    p.mmPlus[2]->setValue(7.25);
    data->localSettings.mmPlus[2] = 555.0f; // the button, not the record, gives the stroke
    p.readoutDos[1]->setText(QStringLiteral("9.99"));

    QByteArray bytes = answer(0x03, 1160);
    putU16(&bytes, 8, 2048);
    putU16(&bytes, 10, 1001);
    putU16(&bytes, 12, 3012);
    putF32(&bytes, 16, 1.75f);
    putF32(&bytes, 20, -321.4f);
    putF32(&bytes, 28, 12.345f);
    putF32(&bytes, 36, 7.86f);
    // Rows whose feedback switch is on show two decimals. Row 1 is switched off, so it shows "-"
    // and loses its earlier 9.99.
    for (int i = 0; i < 3; ++i) {
        putF32(&bytes, 44 + 4 * i, 1.0f + float(i));       // Dos
        putF32(&bytes, 56 + 4 * i, 10.0f + float(i));      // Task
        putF32(&bytes, 68 + 4 * i, -0.25f * float(i + 1)); // PID
        putF32(&bytes, 80 + 4 * i, 0.5f + float(i));       // Error
    }
    putU16(&bytes, 132, 3); // a block index outside the graph tab means nothing
    dispatch(client.get(), bytes);

    QCOMPARE(data->latestPosition, 1.75f);
    QCOMPARE(p.tileNampAdc->valueButton()->text(), QStringLiteral("2048"));
    QCOMPARE(p.tileDos0Adc->valueButton()->text(), QStringLiteral("1001"));
    QCOMPARE(p.tileDos1Adc->valueButton()->text(), QStringLiteral("3012"));
    QCOMPARE(p.tileCont3Adc->valueButton()->text(), QStringLiteral("2.0"));
    QCOMPARE(p.tileNampMa->valueButton()->text(), QStringLiteral("12.35"));
    // Formatting differs per tile: -321.4 shows with no decimals, 12.345 with two and 7.86 with
    // one.
    QCOMPARE(p.tilePwm->valueButton()->text(), QStringLiteral("-321"));
    QCOMPARE(p.tileDosToCurrent->valueButton()->text(), QStringLiteral("7.9"));

    QCOMPARE(p.readoutDos[0]->text(), QStringLiteral("1.00"));
    QCOMPARE(p.readoutTask[0]->text(), QStringLiteral("10.00"));
    QCOMPARE(p.readoutPid[0]->text(), QStringLiteral("-0.25"));
    QCOMPARE(p.readoutError[0]->text(), QStringLiteral("0.50"));
    for (QPushButton* off :
         {p.readoutDos[1], p.readoutTask[1], p.readoutPid[1], p.readoutError[1]}) {
        QCOMPARE(off->text(), QStringLiteral("-"));
    }
    QCOMPARE(p.readoutDos[2]->text(), QStringLiteral("3.00"));
    QCOMPARE(p.readoutError[2]->text(), QStringLiteral("2.50"));
    // With rows 0 and 2 on, both strokes come out as 7.25. That is the row-2 button value, not its
    // 555 record value and not row 0's 12.5.
    QCOMPARE(data->strokePlus, 7.25f);
    QCOMPARE(data->strokeMinus, 7.25f);

    // With every row off the strokes keep their values.
    p.feedbackOn[0]->changeStatus(false);
    p.feedbackOn[2]->changeStatus(false);
    // With no row on, the strokes stay at 7.25 and row 2's readout turns to "-".
    dispatch(client.get(), bytes);
    QCOMPARE(data->strokePlus, 7.25f);
    QCOMPARE(p.readoutDos[2]->text(), QStringLiteral("-"));

    // Live values come from any controller, selected or not.
    data->selectedController = 4;
    putF32(&bytes, 16, -2.5f);
    dispatch(client.get(), bytes);
    QCOMPARE(data->latestPosition, -2.5f);
}

// The byte at 92 gates the current tiles, and a value of 2 leaves them at the -1 preset. Only 1
// lets them take the float at 120 and the one at 124 with three decimals, and the one at 96 with
// one.
void tst_Dispatcher::currentValuesFlag()
{
    PageWidgets& p = data->pages;
    QByteArray bytes = answer(0x03, 1160);
    putF32(&bytes, 96, 12.34f);
    putF32(&bytes, 120, 1.23456f);
    putF32(&bytes, 124, 0.5f);
    for (cSpindleMeasure* t : {p.tileCurrent, p.tileDosCurrent, p.tilePowerDigital}) {
        t->setValue(-1.0, 0);
    }
    bytes[92] = char(2); // only 1 counts
    dispatch(client.get(), bytes);
    QCOMPARE(p.tileCurrent->valueButton()->text(), QStringLiteral("-1"));
    bytes[92] = char(1);
    dispatch(client.get(), bytes);
    QCOMPARE(p.tileCurrent->valueButton()->text(), QStringLiteral("1.235"));
    QCOMPARE(p.tileDosCurrent->valueButton()->text(), QStringLiteral("0.500"));
    QCOMPARE(p.tilePowerDigital->valueButton()->text(), QStringLiteral("12.3"));
}

// The handler runs for client 0 whatever is selected. Each answer zeroes only this controller's
// miss counter, and the LED changes only on the first. The task and position labels update on the
// 2nd and 4th answers but not the 1st or 3rd.
void tst_Dispatcher::controlTaskAnswers()
{
    QLedIndicator* led = data->ledNetConnected[0];
    QSlider* slider = data->sliderControlTask[0];
    slider->setRange(-10, 10);
    QSignalSpy ledChanges(led, &QLedIndicator::value_changed);
    data->missCounter[0] = 17;
    data->missCounter[1] = 5;
    data->selectedController = 1; // the handler serves every controller

    dispatch(client.get(), controlTask(1.5f, 0.75f, 2.5f, 3.0f));
    QCOMPARE(data->missCounter[0], 0);
    QCOMPARE(data->missCounter[1], 5);
    QVERIFY(led->state());
    QCOMPARE(ledChanges.count(), 1);
    // After the first answer the labels still show their initial text.
    QCOMPARE(data->labelControlTask[0]->text(), QStringLiteral("0"));
    QCOMPARE(data->labelControlDos[0]->text(), QStringLiteral("0"));

    data->missCounter[0] = 3;
    dispatch(client.get(), controlTask(1.5f, 0.75f, 2.5f, 3.0f));
    QCOMPARE(data->missCounter[0], 0);
    QCOMPARE(data->labelControlTask[0]->text(), QStringLiteral("1.50"));
    QCOMPARE(data->labelControlDos[0]->text(), QStringLiteral("0.75"));
    QCOMPARE(ledChanges.count(), 1); // already on

    dispatch(client.get(), controlTask(-4.0f, 2.0f, 2.5f, 3.0f)); // 3rd: labels stay
    QCOMPARE(data->labelControlTask[0]->text(), QStringLiteral("1.50"));

    // 4th: a position jittering just below zero reads as zero, not "-0.00".
    dispatch(client.get(), controlTask(-0.001f, -0.004f, 2.5f, 3.0f));
    QCOMPARE(data->labelControlTask[0]->text(), QStringLiteral("0.00"));
    QCOMPARE(data->labelControlDos[0]->text(), QStringLiteral("0.00"));

    // Answers 5 to 50 leave the range alone. The 51st sets it from the strokes, -trunc(2.5 * 100)
    // = -250 to trunc(3.0 * 100) = 300, and resets the counter to 0.
    for (int answerNumber = 5; answerNumber <= 50; ++answerNumber) {
        dispatch(client.get(), controlTask(0, 0, 2.5f, 3.0f));
    }
    QCOMPARE(slider->minimum(), -10);
    QCOMPARE(slider->maximum(), 10);
    dispatch(client.get(), controlTask(0, 0, 2.5f, 3.0f)); // 51st
    QCOMPARE(slider->minimum(), -250);
    QCOMPARE(slider->maximum(), 300);
    QCOMPARE(client->rangeCounter(), 0);

    // The next update comes 51 answers later, not before.
    for (int k = 0; k < 50; ++k) {
        dispatch(client.get(), controlTask(0, 0, 1.0f, 1.0f));
    }
    QCOMPARE(slider->maximum(), 300);
    // Because the counter restarted, this is again the 51st answer. 1.239 * 100 = 123.9 truncates
    // to -123, and 0.999 * 100 = 99.9 truncates to 99.
    dispatch(client.get(), controlTask(0, 0, 1.239f, 0.999f));
    QCOMPARE(slider->minimum(), -123); // truncated towards zero
    QCOMPARE(slider->maximum(), 99);

    // Absurd strokes neither crash nor wrap.
    for (int k = 0; k < 51; ++k) {
        // An infinite negative stroke clamps to -INT_MAX and a NaN positive one becomes 0. The
        // range is therefore -INT_MAX..0 rather than an overflowing conversion.
        dispatch(client.get(), controlTask(0, 0, qInf(), std::numeric_limits<float>::quiet_NaN()));
    }
    QCOMPARE(slider->maximum(), 0);
    QCOMPARE(slider->minimum(), -std::numeric_limits<int>::max());
}

// The 51st answer sets this controller's task slider to -trunc(f16 * 100) .. trunc(f20 * 100);
// strokes beyond what a slider can count end at the int range, symmetric so that negating the
// negative stroke is always defined.
void tst_Dispatcher::strokeRange_data()
{
    constexpr int kMax = std::numeric_limits<int>::max();
    const float inf = std::numeric_limits<float>::infinity();
    const float huge = std::numeric_limits<float>::max();
    QTest::addColumn<float>("negative");
    QTest::addColumn<float>("positive");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");

    QTest::newRow("2.5 / 3.0") << 2.5f << 3.0f << -250 << 300;
    QTest::newRow("truncated towards zero") << 1.239f << 0.999f << -123 << 99;
    // 1.15 and 4.35 lie just below themselves as floats; the last hundredth still counts.
    QTest::newRow("1.15 / 4.35") << 1.15f << 4.35f << -115 << 435;
    QTest::newRow("1.149 / 4.349") << 1.149f << 4.349f << -114 << 434;
    QTest::newRow("10.01 / 327.67") << 10.01f << 327.67f << -1001 << 32767;
    // A negative stroke sent as -1.5 is negated to a minimum of +150.
    QTest::newRow("negative stroke given signed") << -1.5f << 2.0f << 150 << 200;
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN()
                         << std::numeric_limits<float>::quiet_NaN() << 0 << 0;
    QTest::newRow("+inf / +inf") << inf << inf << -kMax << kMax;
    QTest::newRow("huge / huge") << huge << huge << -kMax << kMax;
    // QSlider keeps maximum >= minimum.
    QTest::newRow("-inf / 1") << -inf << 1.0f << kMax << kMax;
    // -huge clamps to -INT_MAX and is negated to INT_MAX for the minimum. The maximum of -INT_MAX
    // is then lifted to that minimum.
    QTest::newRow("-huge / -huge") << -huge << -huge << kMax << kMax;
}

void tst_Dispatcher::strokeRange()
{
    QFETCH(float, negative);
    QFETCH(float, positive);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QSlider* slider = data->sliderControlTask[0];
    slider->setRange(-10, 10);
    // Of these 51 identical answers, the last one performs the range update.
    for (int k = 0; k < 51; ++k) {
        dispatch(client.get(), controlTask(0, 0, negative, positive));
    }
    QCOMPARE(slider->minimum(), minimum);
    QCOMPARE(slider->maximum(), maximum);
}

// The group slider and synchro switch are offered only when both ends of this controller's range
// are non-zero. Every lit neighbour's task slider must also have exactly that range; an unlit
// neighbour does not count.
void tst_Dispatcher::commonRange_data()
{
    QTest::addColumn<bool>("otherLit");
    QTest::addColumn<int>("otherMinimum");
    QTest::addColumn<int>("otherMaximum");
    QTest::addColumn<float>("negative"); // this controller's strokes
    QTest::addColumn<float>("positive");
    QTest::addColumn<bool>("common");

    QTest::newRow("both -250..300") << true << -250 << 300 << 2.5f << 3.0f << true;
    QTest::newRow("other -250..250") << true << -250 << 250 << 2.5f << 3.0f << false;
    QTest::newRow("other not lit") << false << -250 << 250 << 2.5f << 3.0f << true;
    // A zero negative stroke gives minimum 0, so there is no common range.
    QTest::newRow("zero minimum") << true << 0 << 300 << 0.0f << 3.0f << false;
    // 0.001 * 100 truncates to 0, making the maximum 0.
    QTest::newRow("zero maximum") << false << 0 << 0 << 2.5f << 0.001f << false;
}

void tst_Dispatcher::commonRange()
{
    QFETCH(bool, otherLit);
    QFETCH(int, otherMinimum);
    QFETCH(int, otherMaximum);
    QFETCH(float, negative);
    QFETCH(float, positive);
    QFETCH(bool, common);

    QSlider* group = data->sliderMultiTask;
    cSwitcher* synchro = data->switchSynchro;
    group->setRange(-7, 7);
    group->setValue(5);
    // Both widgets start in the opposite enabled state, so each row shows an actual change.
    group->setEnabled(!common);
    synchro->setEnabled(!common);
    synchro->setStatus(true);
    data->ledNetConnected[1]->setState(otherLit);
    data->sliderControlTask[1]->setRange(otherMinimum, otherMaximum);

    for (int k = 0; k < 51; ++k) {
        dispatch(client.get(), controlTask(0, 0, negative, positive));
    }
    QCOMPARE(group->isEnabled(), common);
    QCOMPARE(synchro->isEnabled(), common);
    if (common) {
        QCOMPARE(group->minimum(), -250);
        QCOMPARE(group->maximum(), 300);
        QVERIFY(synchro->status()); // enabling does not switch it
    } else {
        QCOMPARE(group->minimum(), 0);
        QCOMPARE(group->maximum(), 0);
        QCOMPARE(group->value(), 0);
        QVERIFY(!synchro->status());
    }
}

// Answers of every handled code, of every length around the header and the record, whose
// payload is zeros, all-ones (NaN floats, -1 integers, index 0xFFFF) or the extreme floats,
// change what they may but never crash, wrap or read past the datagram (the sanitizer build
// checks the last two). Control-task answers come 51 times, so the range update runs too.
void tst_Dispatcher::hostileAnswersAreHarmless_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QByteArray>("pattern"); // four bytes repeated over the payload

    // Lists every handled code with its full record size and the tab it is dispatched on. 0x03
    // appears three times because tabs 0, 4 and 5 take different paths.
    const struct {
        const char* name;
        int code;
        int size;
        int tab;
    } answers[] = {
        {"adc live", 0x03, 1160, 0},     {"adc block", 0x03, 1160, 4},
        {"adc dos line", 0x03, 1160, 5}, {"pwm control", 0x0B, 16, 0},
        {"settings", 0x0D, 320, 0},      {"correction line", 0x20, 500, 0},
        {"timers", 0x22, 736, 0},        {"device parameters", 0x23, 38, 0},
        {"network", 0x24, 22, 0},        {"control task", 0x30, 24, 0},
    };
    // The payload starts at offset 8, so each aligned four-byte field receives the whole pattern
    // as one little-endian value.
    const struct {
        const char* name;
        QByteArray bytes;
    } patterns[] = {
        {"zeros", QByteArray(4, '\0')},
        {"ones", QByteArray(4, '\xFF')},
        {"+max", QByteArray("\xFF\xFF\x7F\x7F", 4)},
        {"-max", QByteArray("\xFF\xFF\x7F\xFF", 4)},
        {"+inf", QByteArray("\x00\x00\x80\x7F", 4)},
        {"-inf", QByteArray("\x00\x00\x80\xFF", 4)},
    };
    for (const auto& a : answers) {
        for (const auto& p : patterns) {
            QTest::addRow("%s, %s", a.name, p.name) << a.code << a.size << a.tab << p.bytes;
        }
    }
}

void tst_Dispatcher::hostileAnswersAreHarmless()
{
    QFETCH(int, code);
    QFETCH(int, size);
    QFETCH(int, tab);
    QFETCH(QByteArray, pattern);
    data->currentTabIndex = tab;
    // A lit neighbour with range -250..300 lets the common-range path run against a matching
    // controller.
    data->ledNetConnected[1]->setState(true);
    data->sliderControlTask[1]->setRange(-250, 300);
    data->statusLabel->setText(QStringLiteral("untouched"));

    // The answer is one byte longer than the record. The header's length word still says size + 1
    // in every truncated copy below, so the dispatcher meets datagrams whose stated length exceeds
    // what arrived.
    QByteArray full = answer(quint16(code), size + 1);
    for (int offset = 8; offset < full.size(); ++offset) {
        full[offset] = pattern[offset % 4];
    }
    QList<int> lengths;
    // Lengths 0 to 9 straddle the 8-byte header; size - 1, size and size + 1 straddle the record.
    for (int length = 0; length <= 9; ++length) {
        lengths << length;
    }
    lengths << size - 1 << size << size + 1;

    const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
    debugLines.clear();
    const QMap<QString, QString> before = state();
    for (int length : lengths) {
        // A control-task answer must come 51 times to reach the range update.
        const int repeats = code == 0x30 ? 51 : 1;
        for (int k = 0; k < repeats; ++k) {
            dispatch(client.get(), full.left(length));
        }
    }
    qInstallMessageHandler(previous);
    const QMap<QString, QString> after = state();
    debugLines.clear();

    // Status 0 throughout: nothing is reported as a controller error. Nothing outside the
    // answer's own fields changed, and what it did write shows no NaN or infinity.
    QCOMPARE(data->statusLabel->text(), QStringLiteral("untouched"));
    QStringList allowed;
    switch (code) {
    // Each code may change only its own groups. For 0x03 the group depends on the tab, and on tab
    // 5 no group may change at all.
    case 0x03:
        allowed << (tab == 4 ? QStringLiteral("response") : QStringLiteral("live"));
        if (tab == 5) {
            // The sweep takes the position of these answers; the tiles stay as they are.
            allowed.clear();
        }
        break;
    case 0x0B:
        allowed << QStringLiteral("debug");
        break;
    case 0x0D:
        // Refused values of the buttons read back for the push are named in the log.
        allowed << QStringLiteral("settings") << QStringLiteral("log");
        break;
    case 0x20:
        // Refused values are named in the log.
        allowed << QStringLiteral("correction") << QStringLiteral("log");
        break;
    case 0x22:
        allowed << QStringLiteral("timers") << QStringLiteral("log");
        break;
    case 0x23:
    case 0x24:
        allowed << QStringLiteral("log");
        break;
    case 0x30:
        allowed << QStringLiteral("control");
        break;
    default:
        break;
    }
    // Equal keys mean no widget was created or destroyed along the way.
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QString group = it.key().section(QLatin1Char(':'), 0, 0);
        const QString now = after.value(it.key());
        if (tab == 5 && it.key() == QLatin1String("live:latestPosition")) {
            // On the sensor-line tab the position is taken, but never a non-finite one.
            QVERIFY2(!now.contains(QLatin1String("nan"), Qt::CaseInsensitive) &&
                         !now.contains(QLatin1String("inf"), Qt::CaseInsensitive),
                     qPrintable(it.key() + QStringLiteral(": ") + now));
        } else if (!allowed.contains(group)) {
            QVERIFY2(now == it.value(), qPrintable(it.key() + QStringLiteral(": ") + it.value() +
                                                   QStringLiteral(" -> ") + now));
        } else if (code == 0x03 || code == 0x30) {
            QVERIFY2(!now.contains(QLatin1String("nan"), Qt::CaseInsensitive) &&
                         !now.contains(QLatin1String("inf"), Qt::CaseInsensitive),
                     qPrintable(it.key() + QStringLiteral(": ") + now));
        }
    }
}

// The records and results that only the selected controller's answers may set: the same
// answer from another controller changes nothing at all, from the selected one it does.
void tst_Dispatcher::otherControllersRecordsDropped_data()
{
    // Each row is a complete answer from client 0's controller. Switching the selection to 1 makes
    // the same bytes come from a non-selected controller.
    QTest::addColumn<QByteArray>("full");

    // Each payload carries a non-zero field, so dispatching it for the selected controller must
    // change the state.
    QByteArray settings = answer(0x0D, 320);
    putF32(&settings, 100, 2.0f);
    QTest::newRow("0x0d settings") << settings;
    QByteArray line = answer(0x20, 500);
    putF32(&line, 8, 1.5f);
    line[496] = char(5);
    QTest::newRow("0x20 correction line") << line;
    QByteArray timers = answer(0x22, 736);
    putU16(&timers, 8, 3);
    QTest::newRow("0x22 timers") << timers;
    QTest::newRow("0x24 network") << answer(0x24, 22);
    QByteArray position = answer(0x0B, 16);
    putI32(&position, 8, 1);
    QTest::newRow("0x0b position") << position;
}

void tst_Dispatcher::otherControllersRecordsDropped()
{
    QFETCH(QByteArray, full);
    debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
    const QMap<QString, QString> before = state();
    data->selectedController = 1;
    dispatch(client.get(), full);
    const QMap<QString, QString> fromOther = state();
    data->selectedController = 0;
    dispatch(client.get(), full);
    const QMap<QString, QString> fromSelected = state();
    qInstallMessageHandler(previous);
    debugLines.clear();

    // From the other controller nothing changed, log and debug lines included; from the selected
    // one something did.
    QCOMPARE(fromOther, before);
    QVERIFY(fromSelected != before);
}

// A controller that keeps answering with the same error adds one line with a count; any other
// line in between, or "Clean", starts a new one.
void tst_Dispatcher::repeatedErrorsAreOneLine()
{
    // An 8-byte 0x03 answer with status 4: an error and no payload.
    const QByteArray error = answer(0x03, 8, 0, 4);
    for (int k = 0; k < 1000; ++k) {
        dispatch(client.get(), error);
    }
    const auto lines = [this] {
        QStringList list = pages->log().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString& line : list) {
            line = line.section(QLatin1Char('\t'), 1); // drop the time
        }
        return list;
    };
    // A thousand repeats fold into one line with the count appended.
    QCOMPARE(lines(), QStringList{QStringLiteral("E\tError 4 in Command 0x3 (1000 times)")});

    // The two device-parameter lines break the run, so the next two errors start a fresh line with
    // a count of 2.
    dispatch(client.get(), deviceParameters("S", 1));
    dispatch(client.get(), error);
    dispatch(client.get(), error);
    QCOMPARE(lines(), (QStringList{QStringLiteral("E\tError 4 in Command 0x3 (1000 times)"),
                                   QStringLiteral("I\tS/N: S"), QStringLiteral("I\tSW Version: 1"),
                                   QStringLiteral("E\tError 4 in Command 0x3 (2 times)")}));

    data->statusLog->clear(); // "Clean"
    dispatch(client.get(), error);
    // After clearing, a single error line carries no count suffix.
    QCOMPARE(lines(), QStringList{QStringLiteral("E\tError 4 in Command 0x3")});
}

// A datagram shorter than its record is dropped before any field is read; the full-size one
// proves that the same datagram would have changed something.
void tst_Dispatcher::shortRecordsDropped_data()
{
    QTest::addColumn<QByteArray>("full");
    QTest::addColumn<int>("tab");

    // Position 3.5 and ADC word 77 show on tab 0. On tab 4 the float at 136 lands in block 0 of
    // channel 1, which is the snapshot's first channel-1 sample.
    QByteArray adc = answer(0x03, 1160);
    putF32(&adc, 16, 3.5f);
    putU16(&adc, 8, 77);
    putF32(&adc, 136, 2.0f);
    QTest::newRow("0x03 live") << adc << 0;
    QTest::newRow("0x03 block") << adc << 4;

    QByteArray position = answer(0x0B, 16);
    // The debug line this answer prints reaches the snapshot through debugLines.
    putI32(&position, 8, 1);
    QTest::newRow("0x0b") << position << 0;

    QByteArray settings = answer(0x0D, 320);
    putF32(&settings, 100, 2.0f);
    QTest::newRow("0x0d") << settings << 0;

    QByteArray line = answer(0x20, 500);
    line[496] = char(5);
    QTest::newRow("0x20") << line << 0;

    QTest::newRow("0x22") << answer(0x22, 736) << 0;
    QTest::newRow("0x23") << deviceParameters("S", 1) << 0;
    QTest::newRow("0x24") << answer(0x24, 22) << 0;
    QTest::newRow("0x30") << controlTask(1, 1, 1, 1) << 0;
}

void tst_Dispatcher::shortRecordsDropped()
{
    QFETCH(QByteArray, full);
    QFETCH(int, tab);
    data->currentTabIndex = tab;
    // A non-zero miss counter lets the full control-task answer show its effect by resetting it.
    data->missCounter[0] = 9;
    debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureDebug);

    const QStringList before = snapshot();
    // One copy is one byte short of the record and the other is the header plus one byte; both
    // must leave the snapshot untouched.
    dispatch(client.get(), full.left(full.size() - 1));
    dispatch(client.get(), full.left(9));
    const QStringList afterShort = snapshot();
    dispatch(client.get(), full);
    const QStringList afterFull = snapshot();

    qInstallMessageHandler(previous);
    debugLines.clear();
    QCOMPARE(afterShort, before);
    QVERIFY(afterFull != before);
}

QTEST_MAIN(tst_Dispatcher)
#include "tst_dispatcher.moc"
