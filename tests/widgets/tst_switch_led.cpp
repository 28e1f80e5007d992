// cSwitcher, cButtonLight and QLedIndicator: signals, silences and the painted lamp.
#include "widgets/cbuttonlight.h"
#include "widgets/cparameter.h"
#include "widgets/cswitcher.h"
#include "widgets/qledindicator.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

/// A layout object installed in a shown window.
struct Host {
    // Declared before the layout on purpose: members are built in declaration order, and the
    // layout's initializer needs the window to exist already so it can become that window's
    // top-level layout.
    QWidget window;
    // Created with the window as parent, so it becomes the window's layout and is destroyed with
    // the window when a Host goes out of scope at the end of each test.
    QVBoxLayout* layout = new QVBoxLayout(&window);

    // Nests the given layout (T must derive from QLayout, since addLayout takes one) into the
    // window layout, which then owns it. It returns the same pointer with its own type so a test
    // can construct, install and keep a typed handle in one line.
    template <typename T> T* add(T* item)
    {
        layout->addLayout(item);
        return item;
    }
};

/// The LED painted on white, for looking at its pixels.
QImage paintLed(QLedIndicator& led)
{
    // The image has the widget's size, and RGB32 has no alpha channel, so every pixel is opaque
    // and a non-white pixel can only come from the LED's own painting.
    QImage image(led.size(), QImage::Format_RGB32);
    // A white ground is what ledGeometry scans against: any pixel that is not exactly white counts
    // as painted.
    image.fill(Qt::white);
    // DrawChildren alone leaves out DrawWindowBackground, so only what the LED paints lands on the
    // white; the empty region means the whole widget, and no window needs to be shown.
    led.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

class TestSwitchLed : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void switchClickTogglesThenReports();
    void setStatusAlwaysEmitsChangeStatusOnlyOnChange();
    void switchConstruction();
    void emptyTextsLeaveOnlyTheButton();
    void periodParameter();
    void switchEnable();
    void lightButtonStatusIsReportedBeforeTheChange();
    void lightButtonClickKeepsStatus();
    void ledEmitsBeforeTheStateChanges();
    void ledClickTogglesSilently();
    void ledColourSets_data();
    void ledColourSets();
    void ledGeometry_data();
    void ledGeometry();
    void ledGradientDirection();
};

void TestSwitchLed::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariant, so the pointer types carried by
    // click_param_button and click_button must be registered before value<cParameter*>() and
    // value<cButtonLight*>() can read them back.
    qRegisterMetaType<cParameter*>();
    qRegisterMetaType<cButtonLight*>();
    qRegisterMetaType<cSwitcher*>();
}

// A mouse click must change the status and the checked flag first, and only then emit
// status_changed and, after it, click_button.
void TestSwitchLed::switchClickTogglesThenReports()
{
    Host host;
    auto* sw = host.add(new cSwitcher(QStringLiteral("Feedback"), QStringLiteral("channel 1")));
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));

    QStringList events;
    // The lambda records status() and isChecked() at the moment of emission, so the expected
    // strings prove both are already updated when status_changed fires. Passing sw as the context
    // object ties the connection's lifetime to the switch.
    QObject::connect(sw, &cSwitcher::status_changed, sw, [&events, sw](bool on) {
        events << QStringLiteral("status_changed(%1) status=%2 checked=%3")
                      .arg(on)
                      .arg(sw->status())
                      .arg(sw->button()->isChecked());
    });
    QObject::connect(sw, &cSwitcher::click_button, sw, [&events, sw](cSwitcher* sender) {
        events << QStringLiteral("click_button %1").arg(sender == sw);
    });

    // A real click needs the exposed window from above; a widget that is never shown would not get
    // the press and release.
    QTest::mouseClick(sw->button(), Qt::LeftButton);
    QCOMPARE(events, (QStringList{QStringLiteral("status_changed(1) status=1 checked=1"),
                                  QStringLiteral("click_button 1")}));
    QVERIFY(sw->status());

    events.clear();
    QTest::mouseClick(sw->button(), Qt::LeftButton);
    QCOMPARE(events, (QStringList{QStringLiteral("status_changed(0) status=0 checked=0"),
                                  QStringLiteral("click_button 1")}));
    QVERIFY(!sw->button()->isChecked());
}

// setStatus emits status_changed on every call, even with an unchanged value, while changeStatus
// emits only when the value differs. Neither one emits click_button.
void TestSwitchLed::setStatusAlwaysEmitsChangeStatusOnlyOnChange()
{
    Host host;
    auto* sw = host.add(new cSwitcher(QStringLiteral("Mode"), QString()));
    QSignalSpy changed(sw, &cSwitcher::status_changed);
    QSignalSpy clicked(sw, &cSwitcher::click_button);

    sw->setStatus(true);
    sw->setStatus(true);
    // Two setStatus(true) calls give two emissions, and the second still carries true.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toBool(), true);

    changed.clear();
    sw->changeStatus(true);
    QCOMPARE(changed.count(), 0);
    sw->changeStatus(false);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), false);
    QVERIFY(!sw->status());
    QVERIFY(!sw->button()->isChecked());
    QCOMPARE(clicked.count(), 0);
}

void TestSwitchLed::switchConstruction()
{
    Host host;
    // With the flags false, true the switcher starts checked and disabled, and the disabled state
    // reaches its button as well.
    auto* on = host.add(new cSwitcher(QStringLiteral("Out"), QStringLiteral("4..20"), false, true));
    QVERIFY(on->status());
    QVERIFY(on->button()->isChecked());
    QVERIFY(on->button()->isCheckable());
    QVERIFY(!on->isEnabled());
    QVERIFY(!on->button()->isEnabled());
    // 80 by 80 is the default button size, until setButtonSize changes it further down.
    QCOMPARE(on->button()->size(), QSize(80, 80));
    QCOMPARE(on->titleLabel()->font().pointSize(), 24);
    QCOMPARE(on->subtitleLabel()->font().pointSize(), 18);
    QVERIFY(on->subtitleLabel()->wordWrap());
    // Without the fifth flag no period parameter is made, so the accessor returns null.
    QCOMPARE(on->periodParameter(), nullptr);
    // The on look comes from the style sheet's checked state.
    QVERIFY(on->button()->styleSheet().contains(
        QLatin1String("QPushButton:checked {background-color: rgb(120, 240, 120)")));

    on->setButtonSize(61, 61);
    QCOMPARE(on->button()->size(), QSize(61, 61));
    on->setSubtitle(QStringLiteral("other"));
    QCOMPARE(on->subtitle(), QStringLiteral("other"));
}

void TestSwitchLed::emptyTextsLeaveOnlyTheButton()
{
    Host host;
    auto* bare = host.add(new cSwitcher(QString(), QString()));
    // With both texts empty only the button goes into the layout, and it sits at index 0.
    QCOMPARE(bare->count(), 1);
    QCOMPARE(bare->itemAt(0)->widget(), bare->button());

    // The fifth flag adds the period parameter, so the layout holds two items, one of them the
    // button.
    auto* withPeriod = host.add(new cSwitcher(QString(), QString(), true, false, true));
    QCOMPARE(withPeriod->count(), 2);
    QVERIFY(withPeriod->indexOf(withPeriod->button()) >= 0);
    host.window.show();
    // The labels that were left out never show up, not even as windows of their own.
    QVERIFY(!bare->titleLabel()->isVisible());
    QVERIFY(!bare->subtitleLabel()->isVisible());
}

void TestSwitchLed::periodParameter()
{
    Host host;
    auto* sw = host.add(
        new cSwitcher(QStringLiteral("Moments"), QStringLiteral("period"), true, false, true));
    // With the fifth flag the period parameter exists and is set up as a non-numeric entry showing
    // "0", limited to 0..99999, with its caption text set but not shown.
    cParameter* period = sw->periodParameter();
    QVERIFY(period != nullptr);
    QVERIFY(!period->isNumeric());
    QCOMPARE(period->text(), QStringLiteral("0"));
    QCOMPARE(period->minimum(), 0.0);
    QCOMPARE(period->maximum(), 99999.0);
    QCOMPARE(period->captionLabel()->text(),
             QStringLiteral("Enter period of getting moment values (mSec)"));
    QVERIFY(!period->showsCaption());
    QVERIFY(period->button()->styleSheet().contains(
        QLatin1String("QPushButton {background-color: rgb(240, 180, 180);")));
    QCOMPARE(period->button()->size(), QSize(80, 80));
    // setButtonSize resizes the period parameter's button along with the switch button, from 80 by
    // 80 to 70 by 60.
    sw->setButtonSize(70, 60);
    QCOMPARE(period->button()->size(), QSize(70, 60));

    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    QSignalSpy paramClicks(sw, &cSwitcher::click_param_button);
    QSignalSpy parameterOwnClicks(period, &cParameter::click_button);
    QSignalSpy statusChanges(sw, &cSwitcher::status_changed);
    // A click on the period button is reported twice: as click_param_button by the switcher,
    // carrying the parameter, and as the parameter's own click_button. The switch status is not
    // touched.
    QTest::mouseClick(period->button(), Qt::LeftButton);
    QCOMPARE(paramClicks.count(), 1);
    QCOMPARE(paramClicks.at(0).at(0).value<cParameter*>(), period);
    QCOMPARE(parameterOwnClicks.count(), 1);
    QCOMPARE(statusChanges.count(), 0);

    // Disabling the switcher leaves the period parameter alone.
    sw->setEnabled(false);
    // The switcher's setEnabled(false) reaches the button and labels, as switchEnable shows, but
    // not this parameter.
    QVERIFY(period->isEnabled());
}

void TestSwitchLed::switchEnable()
{
    Host host;
    auto* sw = host.add(new cSwitcher(QStringLiteral("A"), QStringLiteral("B")));
    // Disabling cascades to both labels and the button; enabling again brings the button back.
    sw->setEnabled(false);
    QVERIFY(!sw->isEnabled());
    QVERIFY(!sw->titleLabel()->isEnabled());
    QVERIFY(!sw->subtitleLabel()->isEnabled());
    QVERIFY(!sw->button()->isEnabled());
    sw->setEnabled(true);
    QVERIFY(sw->button()->isEnabled());
}

void TestSwitchLed::lightButtonStatusIsReportedBeforeTheChange()
{
    Host host;
    // This light button has a caption and a custom style sheet; it is 100 by 50 by default, and
    // the caption makes a second layout item.
    auto* light = host.add(new cButtonLight(QStringLiteral("Run"), QStringLiteral("drive"), true,
                                            false, true, QStringLiteral("QPushButton {}")));
    QCOMPARE(light->button()->size(), QSize(100, 50));
    QCOMPARE(light->count(), 2);
    QList<bool> statusSeen;
    QObject::connect(light, &cButtonLight::changed_status, light,
                     [&statusSeen](cButtonLight* sender) { statusSeen << sender->status(); });
    // Trace: the first setStatus(true) sees false and emits; the second is a repeat and emits
    // nothing; setStatus(false) sees true. This yields {false, true}.
    light->setStatus(true);
    light->setStatus(true);
    light->setStatus(false);
    QCOMPARE(statusSeen, (QList<bool>{false, true}));
    QVERIFY(!light->status());
    QVERIFY(!light->isChecked());

    // Without a caption only the button is in the layout; the flags false, true give a disabled
    // layout with its status on.
    auto* noCaption = host.add(new cButtonLight(QStringLiteral("X"), QString(), false, true));
    QCOMPARE(noCaption->count(), 1);
    QVERIFY(noCaption->status());
    QVERIFY(!noCaption->isEnabled());
    QVERIFY(noCaption->button()->isEnabled()); // the flag is the layout's, not the button's
}

void TestSwitchLed::lightButtonClickKeepsStatus()
{
    Host host;
    auto* light = host.add(new cButtonLight(QStringLiteral("Run"), QString(), true, false, true));
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    QSignalSpy clicks(light, &cButtonLight::click_button);
    QSignalSpy statusChanges(light, &cButtonLight::changed_status);
    // A click only reports itself through click_button, carrying the light; the status is changed
    // only by setStatus.
    QTest::mouseClick(light->button(), Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).value<cButtonLight*>(), light);
    QCOMPARE(statusChanges.count(), 0);
    QVERIFY(light->isChecked()); // the checkable button toggled itself
    QVERIFY(!light->status());   // the status of record did not
}

void TestSwitchLed::ledEmitsBeforeTheStateChanges()
{
    // A fresh LED is off, checkable and at least 40 by 40.
    QLedIndicator led;
    QVERIFY(!led.state());
    QVERIFY(led.isCheckable());
    QCOMPARE(led.minimumSize(), QSize(40, 40));

    QStringList seen;
    // value_changed carries the new value but fires while state() still holds the old one, as the
    // recorded "value=1 state=0" shows.
    QObject::connect(&led, &QLedIndicator::value_changed, &led, [&seen, &led](bool value) {
        seen << QStringLiteral("value=%1 state=%2").arg(value).arg(led.state());
    });
    // The repeated setState(true) emits nothing, so exactly two strings are expected.
    led.setState(true);
    led.setState(true);
    led.setState(false);
    QCOMPARE(seen,
             (QStringList{QStringLiteral("value=1 state=0"), QStringLiteral("value=0 state=1")}));
    QVERIFY(!led.state());
}

void TestSwitchLed::ledClickTogglesSilently()
{
    QLedIndicator led;
    led.resize(40, 40);
    led.show();
    QVERIFY(QTest::qWaitForWindowExposed(&led));
    QSignalSpy changed(&led, &QLedIndicator::value_changed);
    // A mouse click toggles the state as a checkable button does, but value_changed is not
    // emitted; only setState emits it.
    QTest::mouseClick(&led, Qt::LeftButton);
    QVERIFY(led.state());
    QCOMPARE(changed.count(), 0);
}

void TestSwitchLed::ledColourSets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("on1");
    QTest::addColumn<QColor>("on2");
    QTest::addColumn<QColor>("off1");
    QTest::addColumn<QColor>("off2");
    // Each row gives the two on-colours and two off-colours the name should set; the off pair is
    // much darker than the on pair.
    QTest::newRow("green") << "green" << QColor(0, 255, 0) << QColor(0, 192, 0) << QColor(0, 28, 0)
                           << QColor(0, 128, 0);
    QTest::newRow("red") << "red" << QColor(255, 0, 0) << QColor(192, 0, 0) << QColor(28, 0, 0)
                         << QColor(128, 0, 0);
    QTest::newRow("yellow") << "yellow" << QColor(255, 255, 0) << QColor(210, 210, 0)
                            << QColor(28, 28, 0) << QColor(128, 128, 0);
    // An unknown name keeps the previous (green) colours.
    QTest::newRow("blue keeps the colours") << "blue" << QColor(0, 255, 0) << QColor(0, 192, 0)
                                            << QColor(0, 28, 0) << QColor(0, 128, 0);
}

void TestSwitchLed::ledColourSets()
{
    QFETCH(QString, name);
    QLedIndicator led;
    // Before any setColor the lamp is red.
    QCOMPARE(led.onColor1(), QColor(255, 0, 0)); // red from the start
    // Green is set first so that the unknown-name row can show the previous colours being kept,
    // rather than the red defaults.
    led.setColor(QStringLiteral("green"));
    led.setColor(name);
    // color() returns the name last given, even an unknown one such as "blue", although the
    // colours did not change.
    QCOMPARE(led.color(), name);
    // The colours are read through the property system by name, so they must be declared as
    // properties and not only as getters.
    QTEST(led.property("onColor1").value<QColor>(), "on1");
    QTEST(led.property("onColor2").value<QColor>(), "on2");
    QTEST(led.property("offColor1").value<QColor>(), "off1");
    QTEST(led.property("offColor2").value<QColor>(), "off2");
}

void TestSwitchLed::ledGeometry_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("circle");
    // Diameter 0.8 of the shorter side, centred at the integer half of each side.
    QTest::newRow("60 x 40") << QSize(60, 40) << QRect(14, 4, 32, 32);
    QTest::newRow("40 x 40") << QSize(40, 40) << QRect(4, 4, 32, 32);
    // Worked: 50 by 100 has a shorter side of 50, giving a diameter of 40 and a centre of (25,
    // 50), so the box is at (5, 30).
    QTest::newRow("50 x 100") << QSize(50, 100) << QRect(5, 30, 40, 40);
}

void TestSwitchLed::ledGeometry()
{
    QFETCH(QSize, size);
    QFETCH(QRect, circle);
    // Both states are painted, since the on and off gradients differ while the circle must stay
    // the same.
    for (bool on : {true, false}) {
        QLedIndicator led;
        led.resize(size);
        led.setState(on);
        const QImage image = paintLed(led);
        // Bounding box of everything painted (outline included, antialiasing allowed for).
        QRect painted;
        // Each non-white pixel is joined into the bounding box; joining onto the initially empty
        // QRect simply yields the first pixel's rectangle.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (QColor(image.pixel(x, y)) != QColor(Qt::white)) {
                    painted |= QRect(x, y, 1, 1);
                }
            }
        }
        // One pixel of slack on each side allows for antialiasing and for rounding of the
        // outline's half-pixel width.
        QVERIFY2(qAbs(painted.left() - circle.left()) <= 1,
                 qPrintable(QString::number(painted.left())));
        QVERIFY2(qAbs(painted.top() - circle.top()) <= 1,
                 qPrintable(QString::number(painted.top())));
        QVERIFY2(qAbs(painted.right() - circle.right()) <= 1,
                 qPrintable(QString::number(painted.right())));
        QVERIFY2(qAbs(painted.bottom() - circle.bottom()) <= 1,
                 qPrintable(QString::number(painted.bottom())));
        // Round, not square: the corners of the box stay unpainted.
        QCOMPARE(QColor(image.pixel(circle.left() + 2, circle.top() + 2)), QColor(Qt::white));
        // Two pixels in from a box corner lies outside a circle of this size, so it must still be
        // white.
        QCOMPARE(QColor(image.pixel(circle.right() - 2, circle.bottom() - 2)), QColor(Qt::white));
        // The 1-pixel black outline straddles the circle's edge: grey over the white just outside,
        // darker than the lamp just inside.
        const int middle = circle.center().y();
        // The pixel just left of the circle, on its middle row, is only reached by the antialiased
        // black outline: equal channels mean grey, and under 200 means visibly darkened.
        const QColor outside(image.pixel(circle.left() - 1, middle));
        QVERIFY(outside.red() == outside.green() && outside.green() == outside.blue());
        QVERIFY(outside.red() < 200);
        // The edge pixel carries the outline and so has less red than a pixel three further in,
        // inside the lamp.
        const QColor edge(image.pixel(circle.left(), middle));
        const QColor inside(image.pixel(circle.left() + 3, middle));
        QVERIFY(edge.red() < inside.red());
        // The lamp keeps its default red colour set in both states, so inside there is red and no
        // green or blue.
        QVERIFY2(inside.red() > 0, "the lamp's red colour set");
        QCOMPARE(inside.green(), 0);
        QCOMPARE(inside.blue(), 0);
    }
}

// On a 100 by 100 LED the circle spans about 10..89, and the sample points 30 and 70 both fall
// inside it.
void TestSwitchLed::ledGradientDirection()
{
    QLedIndicator led;
    led.resize(100, 100);
    const int nearUpperLeft = 25;
    const int nearLowerRight = 75;

    led.setState(true);
    QImage image = paintLed(led);
    QColor upperLeft(image.pixel(nearUpperLeft + 5, nearUpperLeft + 5));
    QColor lowerRight(image.pixel(nearLowerRight - 5, nearLowerRight - 5));
    // The lit lamp is brighter at the upper left than at the lower right, and above 192 there,
    // which is the red set's second on-colour.
    QVERIFY2(upperLeft.red() > lowerRight.red(), "the lit lamp is brightest at its upper left");
    QVERIFY(upperLeft.red() > 192);

    led.setState(false);
    image = paintLed(led);
    upperLeft = QColor(image.pixel(nearUpperLeft + 5, nearUpperLeft + 5));
    lowerRight = QColor(image.pixel(nearLowerRight - 5, nearLowerRight - 5));
    // Dark, the gradient runs the other way: darker at the lower right, and at the upper left no
    // brighter than 128, the red set's second off-colour.
    QVERIFY2(lowerRight.red() < upperLeft.red(),
             "the dark lamp has its focus (offColor1) at its lower right");
    QVERIFY(upperLeft.red() <= 128);
}

QTEST_MAIN(TestSwitchLed)
#include "tst_switch_led.moc"
