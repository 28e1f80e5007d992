// The "Control" page on loopback stand-in controllers: the rows of the network list, device
// selection, copy and "Set" (CMD_IP_ADDRESS bytes), the task sliders and the control-task
// tick, the group slider, the link watchdog and the platform self-test switch.

#include "uitestsupport.h"

#include "procedures/delays.h"

#include "widgets/cparameter.h"
#include "widgets/cswitcher.h"
#include "widgets/qledindicator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTextBlock>
#include <QtTest>

#include <limits>

using uitest::Harness;

namespace {

const QString kSubnet = QStringLiteral("127.0.62.");

/// A CMD_CNTRL_TASK answer: task, position, negative and positive stroke.
QByteArray controlTaskAnswer(float task, float position, float minus, float plus)
{
    // The header from uitest::answer is followed by four 4-byte floats at offsets 8, 12, 16 and
    // 20, so a length of 24 ends exactly after the positive stroke.
    QByteArray a = uitest::answer(0x30, 24);
    uitest::putF32(&a, 8, task);
    uitest::putF32(&a, 12, position);
    uitest::putF32(&a, 16, minus);
    uitest::putF32(&a, 20, plus);
    return a;
}

} // namespace

// Every slot builds its own Harness, so no state passes from one test to the next; each slot
// ending in _data supplies the rows for the slot of the same name without the suffix.
class tst_ControlPage : public QObject {
    Q_OBJECT

private slots:
    void rows();
    void groupSettings();
    void copyThenSet_data();
    void copyThenSet();
    void setConvertsEditorTexts_data();
    void setConvertsEditorTexts();
    void taskSlider_data();
    void taskSlider();
    void taskSentIsTheCommandedValue_data();
    void taskSentIsTheCommandedValue();
    void multiSlider();
    void selectDevice();
    void heldPushSaysSoAndAsksAgain();
    void errorFloodKeepsTheLogBounded();
    void watchdog();
    void platformSelfTest();
    void noControllers();
    void manyControllersFitTheWindow_data();
    void manyControllersFitTheWindow();
};

void tst_ControlPage::rows()
{
    Harness h(kSubnet);
    QVERIFY(h.start(3));
    MainWindow* w = h.window.get();
    for (int i = 0; i < 3; ++i) {
        // A lamp starts off, but its colour is already green, so lighting it later only switches
        // its state.
        QLedIndicator* led = h.data->ledNetConnected[size_t(i)];
        QVERIFY(led != nullptr);
        QCOMPARE(led->color(), QStringLiteral("green"));
        QVERIFY(!led->state());
        // The "00%1" pattern gives the zero-padded form for hosts 1 to 9 only, which covers the
        // three rows started here.
        QCOMPARE(w->deviceIpEdit(i)->text(), QStringLiteral("127.000.062.00%1").arg(i + 1));
        QCOMPARE(w->deviceIpEdit(i)->inputMask(), QStringLiteral("000.000.000.000;_"));
        QCOMPARE(w->deviceMacEdit(i)->text(), Harness::mac(i));
        QCOMPARE(w->deviceMacEdit(i)->inputMask(), QStringLiteral("HH:HH:HH:HH:HH:HH;_"));
        QCOMPARE(w->devicePortEdit(i)->text(), QString::number(h.port));
        QCOMPARE(w->devicePortEdit(i)->inputMask(), QStringLiteral("9999"));
        QVERIFY(!w->deviceCopyButton(i)->icon().isNull());
        // Only row 0 starts selected, so selectedController begins at 0.
        QCOMPARE(w->deviceSelectSwitch(i)->status(), i == 0);
        QCOMPARE(w->deviceSelectSwitch(i)->button()->size(), QSize(61, 61));
        QSlider* slider = h.data->sliderControlTask[size_t(i)];
        // A 0..0 range pins the task slider at 0; later tests widen it with setRange before moving
        // it.
        QCOMPARE(slider->minimum(), 0);
        QCOMPARE(slider->maximum(), 0);
        QCOMPARE(h.data->labelControlTask[size_t(i)]->text(), QStringLiteral("0"));
        QCOMPARE(h.data->labelControlDos[size_t(i)]->text(), QStringLiteral("-"));
        QVERIFY(!w->deviceGroupSwitch(i)->status());
    }
    // Only the started rows exist: past the count the row accessor returns nullptr and the lamp
    // array slot stays null.
    QVERIFY(w->deviceIpEdit(3) == nullptr);
    QVERIFY(h.data->ledNetConnected[3] == nullptr);

    // The lamp shows only what the controller answers: a click does not light it.
    w->show();
    // The window must be exposed before childAt and the mapped click position reflect real
    // geometry.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QLedIndicator* lamp = h.data->ledNetConnected[0];
    const QPoint centre = lamp->mapTo(w, lamp->rect().center());
    // childAt returns the lamp's parent, not the lamp, at the lamp's centre, so the lamp takes no
    // mouse hit and the click below lands on its parent.
    QCOMPARE(w->childAt(centre), lamp->parentWidget());
    // Clicking through the window handle sends the event through normal window dispatch instead of
    // handing it straight to one widget.
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, centre);
    QVERIFY(!h.data->ledNetConnected[0]->state());
    // Nor does the keyboard: tabbing never gives the lamp the focus that Space would toggle.
    w->activateWindow();
    // The lamp is checked before each of the 60 Tab presses; when no widget has focus, the key
    // goes to the window itself.
    for (int step = 0; step < 60; ++step) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus != lamp);
        QTest::keyClick(focus != nullptr ? focus : w, Qt::Key_Tab);
    }

    QCOMPARE(w->networkPortEditor()->text(), QStringLiteral("5677"));
    QCOMPARE(w->networkIpEditor()->inputMask(), QStringLiteral("000.000.000.000;_"));
    // 15 characters is four three-digit groups plus three dots, so the editor starts out holding a
    // complete address.
    QCOMPARE(w->networkIpEditor()->text().size(), 15);
    QCOMPARE(w->networkMacEditor()->inputMask(), QStringLiteral("HH:HH:HH:HH:HH:HH;_"));
    QCOMPARE(w->networkSetButton()->text(), QStringLiteral("Set"));
}

void tst_ControlPage::groupSettings()
{
    Harness h(kSubnet);
    QVERIFY(h.start(1));
    MainWindow* w = h.window.get();
    cParameter* time = w->exitTimeParameter();
    QCOMPARE(time->text(), QStringLiteral("1000"));
    QCOMPARE(time->minimum(), 0.0);
    QCOMPARE(time->maximum(), 10000.0);
    QVERIFY(time->ownStyle().contains(QStringLiteral("rgb(150, 210, 240)")));
    cParameter* mistake = w->exitMistakeParameter();
    // Three decimals show that this parameter is displayed with a precision different from the
    // exit time's whole number.
    QCOMPARE(mistake->text(), QStringLiteral("1.000"));
    QCOMPARE(mistake->maximum(), 1000.0);
    QVERIFY(mistake->ownStyle().contains(QStringLiteral("rgb(240, 180, 180)")));

    cParameter* password = h.data->passwordParameter;
    QVERIFY(password != nullptr);
    QCOMPARE(password->captionLabel()->text(), QStringLiteral("Password for settings"));
    QCOMPARE(password->text(), QStringLiteral("99999"));
    QCOMPARE(password->minimum(), 0.0);
    QCOMPARE(password->maximum(), 99999.0);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The password parameter exists and carries its caption and range, but after show() neither
    // its button nor its caption is visible.
    QVERIFY(!password->button()->isVisible());
    QVERIFY(!password->captionLabel()->isVisible());

    QVERIFY(h.data->switchSynchro != nullptr);
    QVERIFY(h.data->switchSynchro->isEnabled());
    QVERIFY(!h.data->switchSynchro->status());
    QCOMPARE(h.data->sliderMultiTask->minimum(), 0);
    QCOMPARE(h.data->sliderMultiTask->maximum(), 0);
}

void tst_ControlPage::copyThenSet_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("selected");
    // Each row names the row whose copy button is pressed and the device that is selected when Set
    // is pressed.
    QTest::newRow("row 1 to device 0") << 1 << 0;
    QTest::newRow("row 2 to device 1") << 2 << 1;
    QTest::newRow("own row") << 0 << 0;
}

void tst_ControlPage::copyThenSet()
{
    QFETCH(int, row);
    QFETCH(int, selected);
    Harness h(kSubnet);
    QVERIFY(h.start(3));
    MainWindow* w = h.window.get();
    // Device 0 is selected from the start, so a click is needed only for other devices; drainAll
    // drops the requests that selection sends, so take() below sees only the Set datagram.
    if (selected != 0) {
        QTest::mouseClick(w->deviceSelectSwitch(selected)->button(), Qt::LeftButton);
        h.drainAll();
    }

    QTest::mouseClick(w->deviceCopyButton(row), Qt::LeftButton);
    QCOMPARE(w->networkIpEditor()->text(), w->deviceIpEdit(row)->text());
    QCOMPARE(w->networkMacEditor()->text(), Harness::mac(row));
    QCOMPARE(w->networkPortEditor()->text(), QString::number(h.port));
    QTest::mouseClick(w->networkSetButton(), Qt::LeftButton);

    // Set goes only to the selected device, whichever row the editors were copied from; every
    // other device must receive nothing.
    for (int i = 0; i < 3; ++i) {
        const QList<QByteArray> got = h.take(i);
        if (i != selected) {
            QVERIFY(got.isEmpty());
            continue;
        }
        QCOMPARE(got.size(), 1);
        const QByteArray& d = got.first();
        // Layout checked here: code at 0, total length 22 at 2, port at 8, four IP bytes at 10 and
        // six MAC bytes at 14. For row 1, the IP bytes are 7f 00 3e 02, host 2 of kSubnet.
        QCOMPARE(d.size(), 22);
        QCOMPARE(uitest::u16At(d, 0), quint16(0x24));
        QCOMPARE(uitest::u16At(d, 2), quint16(22));
        QCOMPARE(uitest::u16At(d, 8), h.port);
        QCOMPARE(d.mid(10, 4), QByteArray::fromHex("7f003e") + char(row + 1));
        // The last MAC byte is row + 10, so row 2 expects 0x0c.
        QCOMPARE(d.mid(14, 6), QByteArray::fromHex("025a000000") + char(row + 10));
    }
}

void tst_ControlPage::setConvertsEditorTexts_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QByteArray>("ipBytes");
    QTest::addColumn<QByteArray>("macBytes");
    QTest::addColumn<int>("portValue");
    // typed rows enter the texts with key clicks, so the input masks handle separators as they
    // would for an operator; other rows use setText.
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("refusal"); // status line when nothing may be sent
    // Each group is read as a decimal number whatever its padding: "010" becomes 0x0a and "007"
    // becomes 0x07.
    QTest::newRow("zero-padded") << "010.001.000.007"
                                 << "0A:1B:2C:3D:4E:5F"
                                 << "5677" << QByteArray::fromHex("0a010007")
                                 << QByteArray::fromHex("0a1b2c3d4e5f") << 5677 << false
                                 << QString();
    // Lower-case hex pairs give the same bytes as upper-case ones.
    QTest::newRow("lower-case hex")
        << "192.168.000.100"
        << "fe:ed:00:01:aa:ff"
        << "80" << QByteArray::fromHex("c0a80064") << QByteArray::fromHex("feed0001aaff") << 80
        << false << QString();
    // Typed on a keyboard, a short group ends with its separator: the mask leaves blanks after
    // the digits ("10_.1__.0__.7__"), and the digits still count.
    QTest::newRow("short groups typed")
        << "10.1.0.7"
        << "a:1b:2c:3d:4e:5"
        << "80" << QByteArray::fromHex("0a010007") << QByteArray::fromHex("0a1b2c3d4e05") << 80
        << true << QString();
    QTest::newRow("short groups set")
        << "192.168.1.20"
        << "2:5A:0:0:0:C"
        << "5000" << QByteArray::fromHex("c0a80114") << QByteArray::fromHex("025a0000000c") << 5000
        << false << QString();
    // Port 1 is the lowest value that is sent; the "port 0" row below is refused.
    QTest::newRow("port 1") << "127.000.000.001"
                            << "00:00:00:00:00:01"
                            << "1" << QByteArray::fromHex("7f000001")
                            << QByteArray::fromHex("000000000001") << 1 << false << QString();

    // Blank or impossible fields would re-address the controller to where nobody reaches it.
    const QString ipRefusal =
        QStringLiteral("Not sent: the IP address needs four numbers of 0..255");
    const QString macRefusal =
        QStringLiteral("Not sent: the MAC address needs six hexadecimal pairs");
    const QString portRefusal = QStringLiteral("Not sent: the port must be 1..65535");
    // Rows that expect a refusal never compare these bytes, because the test returns after
    // checking the status line.
    const QByteArray none;
    // Only three groups: the fourth IP group stays blank, which is refused.
    QTest::newRow("blank IP group") << "192.168.001"
                                    << "0A:1B:2C:3D:4E:5F"
                                    << "5677" << none << none << 0 << false << ipRefusal;
    QTest::newRow("IP part above 255") << "300.001.002.003"
                                       << "00:00:00:00:00:01"
                                       << "9999" << none << none << 0 << false << ipRefusal;
    QTest::newRow("IP emptied") << ""
                                << "00:00:00:00:00:01"
                                << "9999" << none << none << 0 << false << ipRefusal;
    QTest::newRow("blank MAC groups") << "192.168.001.002"
                                      << "0A:1B"
                                      << "5677" << none << none << 0 << false << macRefusal;
    // The typed IP here is complete, but the single MAC group "a" leaves five pairs blank, so the
    // refusal names the MAC.
    QTest::newRow("short then blank typed") << "10.1.2.3"
                                            << "a"
                                            << "7" << none << none << 0 << true << macRefusal;
    QTest::newRow("port emptied") << "192.168.001.002"
                                  << "0A:1B:2C:3D:4E:5F"
                                  << "" << none << none << 0 << false << portRefusal;
    QTest::newRow("port 0") << "192.168.001.002"
                            << "0A:1B:2C:3D:4E:5F"
                            << "0" << none << none << 0 << false << portRefusal;
}

void tst_ControlPage::setConvertsEditorTexts()
{
    QFETCH(QString, ip);
    QFETCH(QString, mac);
    QFETCH(QString, port);
    QFETCH(QByteArray, ipBytes);
    QFETCH(QByteArray, macBytes);
    QFETCH(int, portValue);
    QFETCH(bool, typed);
    QFETCH(QString, refusal);
    Harness h(kSubnet);
    QVERIFY(h.start(1));
    MainWindow* w = h.window.get();
    // The three editor and text pairs let one loop fill every field in the same way.
    const std::pair<QLineEdit*, QString> edits[] = {
        {w->networkIpEditor(), ip}, {w->networkMacEditor(), mac}, {w->networkPortEditor(), port}};
    for (const auto& [edit, text] : edits) {
        if (typed) {
            // Selecting everything first makes the typed text replace the editor's default rather
            // than insert into it.
            edit->selectAll();
            QTest::keyClicks(edit, text);
        } else {
            edit->setText(text);
        }
    }
    // A known sentinel text shows whether pressing Set wrote to the status line; a datagram that
    // goes out must leave it unchanged.
    h.data->statusLabel->setText(QStringLiteral("untouched"));
    QTest::mouseClick(w->networkSetButton(), Qt::LeftButton);
    const QList<QByteArray> got = h.take(0);
    // A refused Set sends nothing to the only controller and leaves its exact reason on the status
    // line.
    if (!refusal.isEmpty()) {
        QVERIFY(got.isEmpty());
        QCOMPARE(h.data->statusLabel->text(), refusal);
        return;
    }
    QCOMPARE(h.data->statusLabel->text(), QStringLiteral("untouched"));
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first().mid(10, 4), ipBytes);
    QCOMPARE(got.first().mid(14, 6), macBytes);
    QCOMPARE(int(uitest::u16At(got.first(), 8)), portValue);
}

void tst_ControlPage::taskSlider_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("label");
    QTest::addColumn<float>("sent");
    // The slider counts hundredths: 1234 shows as "12.34" and is sent as 12.34f.
    QTest::newRow("1234") << 1 << 1234 << "12.34" << 12.34f;
    QTest::newRow("-5") << 0 << -5 << "-0.05" << -0.05f;
    QTest::newRow("back to 0") << 2 << 0 << "0.00" << 0.0f;
}

void tst_ControlPage::taskSlider()
{
    QFETCH(int, device);
    QFETCH(int, value);
    QFETCH(QString, label);
    QFETCH(float, sent);
    Harness h(kSubnet);
    QVERIFY(h.start(3));
    QSlider* slider = h.data->sliderControlTask[size_t(device)];
    // The range is widened from 0..0 first; otherwise setValue would be clamped to 0.
    slider->setRange(-1000, 2000);
    // The slider is first moved to a different value so that the second setValue is a real change,
    // even for the target 0 while the slider already sits at 0.
    slider->setValue(value == 0 ? 500 : 0);
    slider->setValue(value);
    QCOMPARE(h.data->labelControlTask[size_t(device)]->text(), label);

    // The control-task tick is called directly rather than waiting for its timer; one call sends
    // one 24-byte task datagram to every controller.
    h.window->slot_iTmrControlTask();
    for (int i = 0; i < 3; ++i) {
        const QList<QByteArray> got = h.take(i);
        QCOMPARE(got.size(), 1);
        QCOMPARE(got.first().size(), 24);
        QCOMPARE(uitest::u16At(got.first(), 0), quint16(0x30));
        QCOMPARE(uitest::u16At(got.first(), 2), quint16(24));
        // Only the moved device sends its value; the others send 0.0 because their sliders stay at
        // 0.
        QCOMPARE(uitest::f32At(got.first(), 8), i == device ? sent : 0.0f);
    }
}

// The task sent is the operator's value on the slider, whatever the controller reports as its
// task (the "Task" label shows the answers): NaN, an infinity or another number never go back.
void tst_ControlPage::taskSentIsTheCommandedValue_data()
{
    QTest::addColumn<float>("answeredTask");
    QTest::addColumn<QString>("label");
    // A non-finite task answered by the controller is shown as "-"; a finite one is shown with two
    // decimals.
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << "-";
    QTest::newRow("+inf") << std::numeric_limits<float>::infinity() << "-";
    QTest::newRow("7.5") << 7.5f << "7.50";
}

void tst_ControlPage::taskSentIsTheCommandedValue()
{
    QFETCH(float, answeredTask);
    QFETCH(QString, label);
    Harness h(kSubnet);
    QVERIFY(h.start(2));
    QSlider* slider = h.data->sliderControlTask[1];
    // Two answers: the first lights the lamp (which puts the slider to 0), the second sets
    // the labels.
    QVERIFY(h.reply(1, controlTaskAnswer(answeredTask, 1.0f, 2.5f, 3.0f)));
    QTRY_VERIFY_WITH_TIMEOUT(h.data->ledNetConnected[1]->state(), 5000);
    // The slider is set only after the lamp is lit, because lighting the lamp puts the slider back
    // to 0.
    slider->setRange(-1000, 1000);
    slider->setValue(123);
    QVERIFY(h.reply(1, controlTaskAnswer(answeredTask, 1.0f, 2.5f, 3.0f)));
    // The position label turning "1.00" shows that the second answer has been handled before the
    // task label is checked.
    QTRY_COMPARE_WITH_TIMEOUT(h.data->labelControlDos[1]->text(), QStringLiteral("1.00"), 5000);
    QCOMPARE(h.data->labelControlTask[1]->text(), label);

    // Everything sent so far is dropped, so exactly the datagrams of the three ticks below are
    // counted.
    h.drainAll();
    for (int tick = 0; tick < 3; ++tick) {
        h.window->slot_iTmrControlTask();
    }
    const QList<QByteArray> got = h.take(1);
    QCOMPARE(got.size(), 3);
    for (const QByteArray& d : got) {
        // Slider value 123 goes out as 1.23f on every tick, whatever task the answers carried.
        QCOMPARE(uitest::f32At(d, 8), 1.23f);
    }
}

void tst_ControlPage::multiSlider()
{
    Harness h(kSubnet);
    QVERIFY(h.start(3));
    MainWindow* w = h.window.get();
    for (int i = 0; i < 3; ++i) {
        // Each task slider starts at 77, shown as "0.77", so any move made by the group slider can
        // be seen.
        h.data->sliderControlTask[size_t(i)]->setRange(-1000, 1000);
        h.data->sliderControlTask[size_t(i)]->setValue(77);
    }
    QSlider* multi = h.data->sliderMultiTask;
    multi->setRange(-1000, 1000);

    // No group switch on: nothing moves.
    multi->setValue(500);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(h.data->sliderControlTask[size_t(i)]->value(), 77);
    }

    QTest::mouseClick(w->deviceGroupSwitch(0)->button(), Qt::LeftButton);
    QTest::mouseClick(w->deviceGroupSwitch(2)->button(), Qt::LeftButton);
    QVERIFY(w->deviceGroupSwitch(0)->status());
    // The group slider's value is copied to each grouped row's slider, and its label follows: -321
    // becomes "-3.21". Row 1 keeps 77.
    multi->setValue(-321);
    QCOMPARE(h.data->sliderControlTask[0]->value(), -321);
    QCOMPARE(h.data->sliderControlTask[1]->value(), 77);
    QCOMPARE(h.data->sliderControlTask[2]->value(), -321);
    QCOMPARE(h.data->labelControlTask[2]->text(), QStringLiteral("-3.21"));
    QCOMPARE(h.data->labelControlTask[1]->text(), QStringLiteral("0.77"));
    // Moving sliders sends nothing by itself; tasks go out only on the control-task tick.
    QVERIFY(h.take(0).isEmpty());
}

void tst_ControlPage::selectDevice()
{
    Harness h(kSubnet);
    QVERIFY(h.start(3));
    MainWindow* w = h.window.get();
    // The four save buttons are enabled first, so that the test can see selecting a device disable
    // them.
    for (QPushButton* b : {h.data->pages.saveToZozide, h.data->pages.saveTimersConfig,
                           h.data->pages.settingsSaveToFile, h.data->pages.timersSaveToFile}) {
        b->setEnabled(true);
    }

    // Selection is exclusive: switching on row 2 turns rows 0 and 1 off and sends device 2 a
    // 320-byte 0x0D request and then a 500-byte 0x20 request, and nothing to the other devices.
    QTest::mouseClick(w->deviceSelectSwitch(2)->button(), Qt::LeftButton);
    QCOMPARE(h.data->selectedController, 2);
    QCOMPARE(w->deviceSelectSwitch(0)->status(), false);
    QCOMPARE(w->deviceSelectSwitch(1)->status(), false);
    QCOMPARE(w->deviceSelectSwitch(2)->status(), true);
    QVERIFY(h.take(0).isEmpty());
    QVERIFY(h.take(1).isEmpty());
    const QList<QByteArray> got = h.take(2);
    QCOMPARE(uitest::codesOf(got), (QList<quint16>{0x0D, 0x20}));
    QCOMPARE(got[0].size(), 320);
    QCOMPARE(got[1].size(), 500);
    // Until device 2's own records arrive nothing of the pages may be stored.
    QVERIFY(!h.data->pages.saveToZozide->isEnabled());
    QVERIFY(!h.data->pages.settingsSaveToFile->isEnabled());
    QVERIFY(!h.data->pages.saveTimersConfig->isEnabled());
    QVERIFY(!h.data->pages.timersSaveToFile->isEnabled());

    // Later traffic of the pages goes to the new device.
    h.window->slot_TimerAmCheck();
    QVERIFY(h.take(0).isEmpty());
    const QList<QByteArray> adc = h.take(2);
    QCOMPARE(uitest::codesOf(adc), QList<quint16>{0x03});
    QCOMPARE(adc.first().size(), 1160);

    // Its settings answer enables the save buttons again.
    QVERIFY(h.reply(2, uitest::answer(0x0D, 320)));
    QTRY_VERIFY_WITH_TIMEOUT(h.data->pages.saveToZozide->isEnabled(), 5000);
    QVERIFY(h.data->pages.settingsSaveToFile->isEnabled());
}

void tst_ControlPage::watchdog()
{
    Harness h(kSubnet);
    QVERIFY(h.start(3));
    QLedIndicator* led = h.data->ledNetConnected[1];
    QSlider* slider = h.data->sliderControlTask[1];
    slider->setRange(-1000, 1000);
    slider->setValue(500);
    // The spy counts each switch of the lamp, so repeated ticks that leave it off can be told
    // apart from new switches.
    QSignalSpy switched(led, &QLedIndicator::value_changed);

    // The first answer lights the lamp, which puts the task slider to 0.
    QVERIFY(h.reply(1, controlTaskAnswer(0, 0, 2.5f, 3.0f)));
    QTRY_VERIFY_WITH_TIMEOUT(led->state(), 5000);
    QCOMPARE(switched.size(), 1);
    QCOMPARE(slider->value(), 0);
    // The answer resets device 1's miss counter to 0.
    QCOMPARE(h.data->missCounter[1], 0);

    slider->setValue(700);
    // Twenty ticks without an answer leave the lamp on and the commanded 700 in place, with the
    // counter at exactly 20.
    for (int tick = 1; tick <= 20; ++tick) {
        h.window->slot_iTmrControlTask();
    }
    QVERIFY(led->state());
    QCOMPARE(slider->value(), 700);
    QCOMPARE(h.data->missCounter[1], 20);

    // The 21st miss switches the lamp off and puts the slider and its label back to 0.
    h.window->slot_iTmrControlTask(); // the 21st tick without an answer
    QVERIFY(!led->state());
    QCOMPARE(switched.size(), 2);
    QCOMPARE(switched.last().first().toBool(), false);
    QCOMPARE(slider->value(), 0);
    QCOMPARE(h.data->labelControlTask[1]->text(), QStringLiteral("0.00"));

    // While the lamp is off, further misses neither move the counter past 20 nor emit another
    // switch.
    for (int tick = 0; tick < 10; ++tick) {
        h.window->slot_iTmrControlTask();
    }
    QVERIFY(!led->state());
    QCOMPARE(switched.size(), 2);
    QCOMPARE(h.data->missCounter[1], 20);

    // Polling went on for every device at the same rate: 31 ticks, 31 tasks each.
    for (int i = 0; i < 3; ++i) {
        const QList<QByteArray> got = h.take(i);
        QCOMPARE(got.size(), 31);
        QCOMPARE(uitest::codesOf(got).count(quint16(0x30)), 31);
    }

    // An answer brings it back.
    slider->setValue(300);
    QVERIFY(h.reply(1, controlTaskAnswer(0, 0, 2.5f, 3.0f)));
    QTRY_VERIFY_WITH_TIMEOUT(led->state(), 5000);
    QCOMPARE(switched.size(), 3);
    QCOMPARE(slider->value(), 0);
}

void tst_ControlPage::platformSelfTest()
{
    Harness h(kSubnet);
    QVERIFY(h.start(1));
    cSwitcher* synchro = h.data->switchSynchro;

    QStringList first;
    {
        // The capture collects debug output only while it is in scope; the block ends it before
        // the lines are read.
        uitest::DebugCapture capture;
        QTest::mouseClick(synchro->button(), Qt::LeftButton);
        first = uitest::DebugCapture::lines();
    }
    QVERIFY(synchro->status());
    QVERIFY(first.contains(QStringLiteral("A1B1 is below bottom limit!")));
    QVERIFY(first.contains(QStringLiteral("a1a2 2656")));
    QVERIFY(first.contains(QStringLiteral("sine")));
    QVERIFY(first.contains(QStringLiteral("time 5")));
    QCOMPARE(first.last(), QStringLiteral("A6B3 2490.8"));
    // The run also leaves its computed state behind: leg 0 of platformState is 2447.5.
    QCOMPARE(h.data->platformState.leg(0), 2447.5f);

    // Each run starts from scratch: switching off runs it again with the same output.
    QStringList second;
    {
        uitest::DebugCapture capture;
        QTest::mouseClick(synchro->button(), Qt::LeftButton);
        second = uitest::DebugCapture::lines();
    }
    QVERIFY(!synchro->status());
    // Switching off produces exactly the same lines as switching on, so nothing of the first run
    // carries into the second.
    QCOMPARE(second, first);
}

// The pages do not hold the selected controller's settings until its answer has come: every
// push is held and the status line says so, and the settings are asked for again with
// back-off, a bounded number of times. Once they arrive the pushes go out.
void tst_ControlPage::heldPushSaysSoAndAsksAgain()
{
    // Delays are scaled by 0.001 for this test's lifetime, so each back-off takes milliseconds.
    const delays::ScaleScope fast(0.001);
    Harness h(kSubnet);
    QVERIFY(h.start(2));
    MainWindow* w = h.window.get();
    // No settings answer has arrived yet, so every settings push is held.
    QVERIFY(!h.data->pagesHoldControllerSettings);

    // Each held push asks again once its back-off has passed, ten times in all.
    int requests = 0;
    for (int tick = 0; tick < 10; ++tick) {
        h.data->statusLabel->clear();
        // Each update tick is held: it names the selected controller on the status line and, after
        // its back-off, requests the settings again.
        w->slot_TimerUpdateZozideSettings();
        QCOMPARE(h.data->statusLabel->text(),
                 QStringLiteral("Settings push held: waiting for the settings of 127.0.62.1"));
        QList<QByteArray> got;
        // take() empties the queue, so the loop keeps adding its results until both datagrams of
        // the request have arrived.
        QTRY_VERIFY_WITH_TIMEOUT((got += h.take(0)).size() >= 2, 5000);
        QCOMPARE(uitest::codesOf(got), (QList<quint16>{0x0D, 0x20})); // never a push
        ++requests;
    }
    QCOMPARE(requests, 10);
    // Device 1 is not selected and gets none of these requests.
    QVERIFY(h.take(1).isEmpty());

    // The count is spent: the next held push says so in the log, once, and asks no more.
    for (int tick = 0; tick < 3; ++tick) {
        w->slot_TimerUpdateZozideSettings();
        QTest::qWait(20); // far beyond the longest scaled back-off (16 ms)
    }
    QVERIFY(h.take(0).isEmpty());
    QCOMPARE(
        h.data->statusLog->toPlainText().count(QStringLiteral("No settings from the controller")),
        1);

    // "Get from Zozide" starts a new count; the answer ends the hold and the pushes go out.
    QTest::mouseClick(w->getFromZozideButton(), Qt::LeftButton);
    QCOMPARE(uitest::codesOf(h.take(0)), (QList<quint16>{0x0D, 0x20}));
    w->slot_TimerUpdateZozideSettings();
    QList<QByteArray> retry;
    QTRY_VERIFY_WITH_TIMEOUT((retry += h.take(0)).size() >= 2, 5000);
    QCOMPARE(uitest::codesOf(retry), (QList<quint16>{0x0D, 0x20}));
    QVERIFY(h.reply(0, uitest::answer(0x0D, 320)));
    // The 0x0D answer ends the hold by setting pagesHoldControllerSettings.
    QTRY_VERIFY_WITH_TIMEOUT(h.data->pagesHoldControllerSettings, 5000);
    w->slot_TimerUpdateZozideSettings();
    // With the settings held, the tick sends a single 0x0E push instead of requests.
    QCOMPARE(uitest::codesOf(h.take(0)), QList<quint16>{0x0E});
    QTest::qWait(20);
    // Waiting past the back-off shows that the answer cancelled the retry pending from the earlier
    // held push.
    QVERIFY(h.take(0).isEmpty()); // no retry is left waiting
}

// A controller that keeps answering with errors: the Debug page's log keeps a bounded number
// of lines, and a burst of one error is one line with its count.
void tst_ControlPage::errorFloodKeepsTheLogBounded()
{
    Harness h(kSubnet);
    QVERIFY(h.start(1));
    FClient* client = h.data->clients[0];
    QByteArray error = uitest::answer(0x0D, 8);
    // Statuses 1 to 3000 are all different, so no two errors merge and each one adds a line.
    // Calling dispatch directly feeds the client bytes as if they had been received.
    for (int status = 1; status <= 3000; ++status) {
        uitest::putU16(&error, 6, quint16(status));
        client->dispatch(reinterpret_cast<const quint8*>(error.constData()), error.size());
    }
    QPlainTextEdit* log = h.data->statusLog;
    // The log is trimmed to between 1000 and 2000 lines instead of growing to 3000.
    QVERIFY(log->blockCount() <= 2000);
    QVERIFY(log->blockCount() >= 1000);
    QVERIFY(log->toPlainText().endsWith(QStringLiteral("Error 3000 in Command 0xd")));

    // Status 5 at offset 6 is then sent 500 times without change.
    uitest::putU16(&error, 6, 5);
    for (int k = 0; k < 500; ++k) {
        client->dispatch(reinterpret_cast<const quint8*>(error.constData()), error.size());
    }
    const int lines = log->blockCount();
    // A run of one repeated error collapses into a single line carrying its count, below the last
    // different error.
    QVERIFY(log->document()->lastBlock().text().endsWith(
        QStringLiteral("\tE\tError 5 in Command 0xd (500 times)")));
    QVERIFY(log->document()->lastBlock().previous().text().endsWith(
        QStringLiteral("Error 3000 in Command 0xd")));
    // The collapsed run keeps the log within the same bound.
    QVERIFY(lines <= 2000);
}

void tst_ControlPage::noControllers()
{
    Harness h(kSubnet);
    // With no controllers the pages are still built, and every tick and button below must run
    // without a device.
    QVERIFY(h.start(0));
    MainWindow* w = h.window.get();
    QVERIFY(w->pagesBuilt());
    QVERIFY(w->deviceIpEdit(0) == nullptr);
    QVERIFY(h.data->ledNetConnected[0] == nullptr);
    w->slot_iTmrControlTask();
    w->slot_TimerAmCheck();
    w->slot_TimerUpdateZozideSettings();
    QTest::mouseClick(w->networkSetButton(), Qt::LeftButton);
    QTest::mouseClick(w->getFromZozideButton(), Qt::LeftButton);
    // Selection stays at 0 even though no row 0 exists.
    QCOMPARE(h.data->selectedController, 0);
}

void tst_ControlPage::manyControllersFitTheWindow_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("1") << 1;
    QTest::newRow("3") << 3;
    QTest::newRow("10") << 10;
}

void tst_ControlPage::manyControllersFitTheWindow()
{
    QFETCH(int, count);
    Harness h(kSubnet);
    QVERIFY(h.start(count));
    MainWindow* w = h.window.get();
    // 1280x800 is the panel size; with ten rows the window must keep it rather than grow.
    w->resize(1280, 800);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));

    // One row a base unit high per controller: ten of them scroll inside the page instead of
    // stretching the window past a 1280x800 touch panel.
    QCOMPARE(w->size(), QSize(1280, 800));
    // The rows sit in a scroll area on page 0 of the settings stack; scrolling is only vertical.
    auto* scroll = w->settingsStack()->widget(0)->findChild<QScrollArea*>();
    QVERIFY(scroll != nullptr);
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());

    // The last row is reachable, and its task row scrolls along with it.
    const int last = count - 1;
    // The last row is scrolled into view, and its task slider must be visible with it.
    QPushButton* select = w->deviceSelectSwitch(last)->button();
    scroll->ensureWidgetVisible(select);
    QVERIFY(!select->visibleRegion().isEmpty());
    QVERIFY(!h.data->sliderControlTask[size_t(last)]->visibleRegion().isEmpty());
    // Row 0 is already selected from the start, so the click and its request pair are checked only
    // for other rows.
    if (last > 0) {
        QTest::mouseClick(select, Qt::LeftButton);
        QCOMPARE(h.data->selectedController, last);
        QCOMPARE(uitest::codesOf(h.take(last)), (QList<quint16>{0x0D, 0x20}));
    }
}

// QTEST_MAIN creates the application and runs every slot in turn; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_ControlPage)
#include "tst_control_page.moc"
