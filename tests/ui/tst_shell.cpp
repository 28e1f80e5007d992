// The main window shell: the fixed skeleton, start-up (logo, page builder), the traffic rate
// table through page and tab changes, the access lock of the Settings page, the keypad
// opening, the left menu and the Debug page.

#include "uitestsupport.h"

#include "storage/localsettings.h"
#include "widgets/cparameter.h"
#include "widgets/popupa.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <cmath>

using uitest::Harness;

namespace {

// Every test builds its own Harness on kSubnet, starts it with a controller count (and, with a
// false second argument, returns while the window still shows its logo), then checks the
// MainWindow's widgets and the shared state reached through h.data. Traffic to each controller is
// collected by the harness and read with h.take(i). Rates are timer intervals in milliseconds, and
// 0 means the timer is stopped. The tests share no state, since each Harness is local to its test.
const QString kSubnet = QStringLiteral("127.0.61.");

struct ExpectedRates {
    int adc;
    int push;
    int task;
};

// An interval of 0 means the timer must exist and be stopped; any other value means it runs at
// exactly that interval. A failed QVERIFY2 returns from this helper only, so a null timer fails
// before it is dereferenced, and the message names which timer it was.
void checkTimer(QTimer* timer, int interval, const char* what)
{
    QVERIFY2(timer != nullptr, what);
    if (interval == 0) {
        QVERIFY2(!timer->isActive(), what);
    } else {
        QVERIFY2(timer->isActive(), what);
        QCOMPARE(timer->interval(), interval);
    }
}

// Rounds toward negative infinity, unlike integer division, which truncates toward zero: -5 gives
// -3 here but -2 with -5 / 2. This matters when the popup is larger than the window.
int floorHalf(int v)
{
    return int(std::floor(v / 2.0));
}

} // namespace

// QtTest runs the private slots in the order they are declared. The *_data slots feed the test of
// the same name one row at a time.
class tst_Shell : public QObject {
    Q_OBJECT

private slots:
    void skeleton();
    void icons_data();
    void icons();
    void startup();
    void pageBuilderRunsOnce();
    void localSettingsLoadedFirst();
    void shortSettingsFileIsReported();
    void rateTable_data();
    void rateTable();
    void tabIndexRecorded();
    void setTimerRatesDebugLine();
    void setTimerRatesBeforeTimersExist();
    void slotsBeforePageBuilderDoNothing();
    void leftMenu();
    void accessLock_data();
    void accessLock();
    void unlockedSettingsNeedNoKeypad();
    void keypadCentredOnWindow();
    void debugPage();
    void destroyedWindowLeavesNoReferences();
};

void tst_Shell::skeleton()
{
    Harness h(kSubnet);
    QVERIFY(h.start(1));
    MainWindow* w = h.window.get();

    // Each name is both the object name looked up and the failure message, so a failure names the
    // widget that is missing.
    for (const char* name :
         {"stMain",        "page_settings", "page_logo",        "swSettings",    "page_avia",
          "page_network",  "page_about",    "page_debug",       "tabSystema",    "tabGraphCoef",
          "frLeftButtons", "frButtonsFile", "frButtonsReserve", "frButtonsAuto", "frSychro",
          "frNetworkList", "frControlTask", "frScheme",         "frPIDHelp",     "wgCorrLine",
          "wgGraphic",     "wgGraphicDos",  "wgGraphicFFT",     "tab",           "tab_2"}) {
        QVERIFY2(w->findChild<QWidget*>(QString::fromLatin1(name)) != nullptr, name);
    }
    for (const char* name : {"vlLeftButtons",
                             "grMeasureView",
                             "grZozideSettingSaveload",
                             "grZozideSettingSaveloadFile",
                             "grZozideCalibrateAuto",
                             "grSychro",
                             "grNetworkList",
                             "grNetwork",
                             "grControlTask",
                             "hlAboutMaker",
                             "grDebug",
                             "grTftp",
                             "grPIDHelp",
                             "grPWMsetup",
                             "grDOSCalibr",
                             "grDOSsetup",
                             "vlScheme",
                             "grNAMP",
                             "grNAMP_Img",
                             "grNAMP_Mode",
                             "grNampSw",
                             "grOut4_20",
                             "grCorrLine",
                             "grCorrLineDop",
                             "hlPIDprogress",
                             "grTaskPID",
                             "grTaskPID_2",
                             "grTaskPID_3",
                             "grTestDynamicSin",
                             "grTestDynamic",
                             "grGraph",
                             "grGraph_2",
                             "grGraph_3",
                             "grGraph_4",
                             "grGraph_5",
                             "grGraph_6",
                             "grGraphSw",
                             "grGraphicDos",
                             "grGraphicFFT",
                             "grSystemVoltage",
                             "grSystemProtect",
                             "grSysTimers",
                             "grSystemButtons",
                             "grZozideSettingSaveloadFileTimers",
                             "grPWM",
                             "grDOSchannels"}) {
        // Layouts are QObjects but not QWidgets, so they need their own lookup by QLayout type.
        QVERIFY2(w->findChild<QLayout*>(QString::fromLatin1(name)) != nullptr, name);
    }

    // The logo is stack page 1, which is why startup expects index 1 before the builder runs and
    // index 0 after it.
    auto* stMain = w->findChild<QStackedWidget*>(QStringLiteral("stMain"));
    QCOMPARE(stMain->widget(0)->objectName(), QStringLiteral("page_settings"));
    QCOMPARE(stMain->widget(1)->objectName(), QStringLiteral("page_logo"));
    auto* sw = w->findChild<QStackedWidget*>(QStringLiteral("swSettings"));
    const QStringList pages = {QStringLiteral("page_avia"), QStringLiteral("page_network"),
                               QStringLiteral("page_about"), QStringLiteral("page_debug")};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(sw->widget(i)->objectName(), pages[i]);
    }

    auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tabSystema"));
    const QStringList names = {"tabDosCalibr", "tabNamp",    "tabOut4_20", "tabCorrectionLine",
                               "tabGraph",     "tabDosLine", "tabSystem"};
    const QStringList titles = {"Modes", "Inp.signal", "Out 4..20mA", "Line",
                                "Graph", "DOS Line",   "System"};
    // The count is checked first so that the loop below never indexes a tab that does not exist.
    QCOMPARE(tabs->count(), 7);
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(tabs->widget(i)->objectName(), names[i]);
        QCOMPARE(tabs->tabText(i), titles[i]);
        QVERIFY(!tabs->tabIcon(i).availableSizes().isEmpty());
    }
    QCOMPARE(tabs->iconSize(), QSize(30, 30));
    // The tab widget starts on "Graph" (index 4). tabIndexRecorded and rateTable both start from
    // this.
    QCOMPARE(tabs->currentIndex(), 4);
    auto* coef = w->findChild<QTabWidget*>(QStringLiteral("tabGraphCoef"));
    QCOMPARE(coef->count(), 2);
    QCOMPARE(coef->tabText(0), QStringLiteral("PID"));
    QCOMPARE(coef->tabText(1), QStringLiteral("ENGINE"));
    QCOMPARE(coef->currentIndex(), 0);

    QCOMPARE(w->windowTitle(), QStringLiteral("Zozide Settings [ver. 1.21]"));
    QCOMPARE(w->styleSheet(),
             QStringLiteral("QMainWindow   {background-color: rgb(220, 220, 220); }"));
    // The window opens at 1280x800 less room for its frame, or smaller to fit its screen
    // (the offscreen screen is 800x600).
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // On the 800x600 offscreen screen, 1280x800 bounded to 800x600 less 16x48 gives 784x552.
    QCOMPARE(w->size(), QSize(1280, 800).boundedTo(screen) - QSize(16, 48));
    QCOMPARE(h.data->baseUnit, 61);
    // With a base unit of 61, 61*2.4 = 146.4 gives 146 and 61*0.7 = 42.7 gives 42. The fraction is
    // dropped rather than rounded. The same 146x42 is the menu button size checked in leftMenu.
    QCOMPARE(w->unitSize(2.4), 146);
    QCOMPARE(w->unitSize(0.7), 42);
}

void tst_Shell::icons_data()
{
    // "where" is either a tab widget's object name or "menu" for the left buttons. There are 13
    // rows in all: 7 system tabs, 2 coefficient tabs and 4 menu buttons.
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("resource");
    const char* const tabs[] = {"tool", "input_sig", "current", "correct", "pid", "dos", "fft"};
    for (int i = 0; i < 7; ++i) {
        QTest::addRow("tabSystema %d", i)
            << "tabSystema" << i << QStringLiteral(":resource/images/%1.png").arg(tabs[i]);
    }
    QTest::newRow("tabGraphCoef 0") << "tabGraphCoef" << 0 << ":resource/images/pid_tab.png";
    QTest::newRow("tabGraphCoef 1") << "tabGraphCoef" << 1 << ":resource/images/eng_tab.png";
    const char* const menu[] = {"task", "setup", "autor", "debug"};
    for (int i = 0; i < 4; ++i) {
        QTest::addRow("menu %d", i)
            << "menu" << i << QStringLiteral(":resource/images/%1.png").arg(menu[i]);
    }
}

// QIcon has no equality operator, so both icons are rendered at 30x30 and their images are
// compared.
void tst_Shell::icons()
{
    QFETCH(QString, where);
    QFETCH(int, index);
    QFETCH(QString, resource);
    Harness h(kSubnet);
    QVERIFY(h.start(1));
    QIcon icon;
    if (where == QLatin1String("menu")) {
        icon = h.window->leftMenuButton(index)->icon();
    } else {
        icon = h.window->findChild<QTabWidget*>(where)->tabIcon(index);
    }
    const QImage expected = QIcon(resource).pixmap(30, 30).toImage();
    // If the resource path were wrong, both images would be null and would compare equal. This
    // check stops such a case from passing.
    QVERIFY(!expected.isNull());
    QCOMPARE(icon.pixmap(30, 30).toImage(), expected);
}

void tst_Shell::startup()
{
    Harness h(kSubnet);
    // Two controllers, with the builder left to run on its own timer.
    QVERIFY(h.start(2, false));
    MainWindow* w = h.window.get();

    // The first second: the logo, no timer, nothing on the wire.
    QCoreApplication::processEvents();
    QCOMPARE(w->mainStack()->currentIndex(), 1);
    const auto* logo = w->mainStack()->currentWidget()->findChild<QLabel*>();
    QVERIFY(logo != nullptr);
    // The compiled-in pictures are there (the logo is not an empty label).
    QVERIFY(!logo->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(!w->pagesBuilt());
    QVERIFY(h.data->timerAdcPoll == nullptr);
    QVERIFY(h.data->timerControlTask == nullptr);
    QVERIFY(h.take(0).isEmpty());
    QVERIFY(h.take(1).isEmpty());

    // Then the page builder, on its own timer.
    QTRY_VERIFY_WITH_TIMEOUT(w->pagesBuilt(), 5000);
    QCOMPARE(w->mainStack()->currentIndex(), 0);
    QCOMPARE(w->settingsStack()->currentIndex(), 0);
    // These are the same rates as the "Control" row of rateTable: only the control task runs, at
    // 50 ms.
    checkTimer(h.data->timerAdcPoll, 0, "adc");
    checkTimer(h.data->timerSettingsPush, 0, "push");
    checkTimer(h.data->timerControlTask, 50, "task");
    // Stopping the timers keeps the captured traffic from growing further with control-task
    // requests while it is checked.
    h.stopTimers();

    // The selected controller is asked for its parameters, settings and correction line in
    // this order; the other one only gets control tasks.
    const QList<quint16> first = uitest::codesOf(h.take(0));
    // The message prints the count actually seen, so a short list is easy to diagnose.
    QVERIFY2(first.size() >= 3, qPrintable(QString::number(first.size())));
    QCOMPARE(first.mid(0, 3), (QList<quint16>{0x23, 0x0D, 0x20}));
    for (quint16 code : first.mid(3)) {
        QCOMPARE(code, quint16(0x30));
    }
    // Controller 1 may also have no traffic at all; an empty list passes this loop.
    for (quint16 code : uitest::codesOf(h.take(1))) {
        QCOMPARE(code, quint16(0x30));
    }
    // Before Settings is unlocked, the file, reserve and auto button frames stay hidden.
    // accessLock shows them appear after an unlock.
    for (auto* frame : {"frButtonsFile", "frButtonsReserve", "frButtonsAuto"}) {
        QVERIFY2(w->findChild<QFrame*>(QString::fromLatin1(frame))->isHidden(), frame);
    }
}

void tst_Shell::pageBuilderRunsOnce()
{
    Harness h(kSubnet);
    QVERIFY(h.start(1));
    // start(1) has already built the pages. Building a second time must add no second menu button
    // or control timer, which the name counts below would reveal.
    h.window->slot_CreateGraphicsWithoutNet();
    QCOMPARE(h.window->findChildren<QPushButton*>(QStringLiteral("btnMenuControl")).size(), 1);
    QCOMPARE(h.window->findChildren<QTimer*>(QStringLiteral("tmrControlTask")).size(), 1);
    QVERIFY(h.take(0).isEmpty());
}

void tst_Shell::localSettingsLoadedFirst()
{
    Harness h(kSubnet);
    QVERIFY(h.start(1, false));
    // 1.5 and 42.25 are exact in float, so the exact QCOMPARE after the file round trip is sound.
    LocalSettings stored;
    stored.mmPlus[0] = 1.5f;
    stored.kp[2] = 42.25f;
    // The file is written before the builder runs, so the values read back can only have come from
    // loading it.
    QVERIFY(saveLocalSettings(stored, h.data->dataFilePath(QStringLiteral("settings.ini"))));
    h.window->slot_CreateGraphicsWithoutNet();
    QCOMPARE(h.data->localSettings.mmPlus[0], 1.5f);
    QCOMPARE(h.data->localSettings.kp[2], 42.25f);
}

void tst_Shell::shortSettingsFileIsReported()
{
    Harness h(kSubnet);
    QVERIFY(h.start(1, false));
    h.data->localSettings.kd[1] = 7;
    QFile file(h.data->dataFilePath(QStringLiteral("settings.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 100 bytes of filler, which does not load as a settings file.
    file.write(QByteArray(100, '\x11'));
    file.close();
    h.window->slot_CreateGraphicsWithoutNet();
    // The value set before the failed load survives, so a bad file leaves the settings in memory
    // untouched.
    QCOMPARE(h.data->localSettings.kd[1], 7.0f);
    const QString log = h.data->statusLog->toPlainText();
    // Log lines are tab-separated with the level letter in the middle field (see debugPage). "W"
    // marks this line as a warning, and it names the file.
    QVERIFY2(log.contains(QStringLiteral("\tW\t")) && log.contains(QStringLiteral("settings.ini")),
             qPrintable(log));
}

void tst_Shell::rateTable_data()
{
    // "page" is the settingsStack index (0 Control, 1 Settings, 2 About, 3 Debug). "tab" is a
    // tabSystema index, or -1 for a page other than Settings.
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("adc");
    QTest::addColumn<int>("push");
    QTest::addColumn<int>("task");
    // Control is the only page that runs the control task timer. On the Settings page, only the
    // ADC and push timers vary with the tab.
    QTest::newRow("Control") << 0 << -1 << 0 << 0 << 50;
    QTest::newRow("About") << 2 << -1 << 0 << 0 << 0;
    QTest::newRow("Debug") << 3 << -1 << 0 << 0 << 0;
    QTest::newRow("Modes") << 1 << 0 << 300 << 500 << 0;
    QTest::newRow("Inp.signal") << 1 << 1 << 300 << 500 << 0;
    QTest::newRow("Out 4..20mA") << 1 << 2 << 300 << 500 << 0;
    // The "Line" tab stops every timer.
    QTest::newRow("Line") << 1 << 3 << 0 << 0 << 0;
    QTest::newRow("Graph") << 1 << 4 << 50 << 300 << 0;
    QTest::newRow("DOS Line") << 1 << 5 << 50 << 1000 << 0;
    QTest::newRow("System") << 1 << 6 << 1000 << 1000 << 0;
}

void tst_Shell::rateTable()
{
    QFETCH(int, page);
    QFETCH(int, tab);
    QFETCH(int, adc);
    QFETCH(int, push);
    QFETCH(int, task);

    Harness h(kSubnet);
    QVERIFY(h.start(1));
    MainWindow* w = h.window.get();
    QStackedWidget* sw = w->settingsStack();
    QTabWidget* tabs = w->settingsTabs();

    // Every row is reached from a state with other rates, and the tab rows both by a tab
    // change on the Settings page and by coming back to the page with that tab current.
    w->setTimerRates(7, 7, 7);
    if (tab < 0) {
        sw->setCurrentIndex(1);
        tabs->setCurrentIndex(6);
        // Page rows are entered from Settings with "System" current, which runs its own 1000/1000
        // rates.
        sw->setCurrentIndex(page);
    } else {
        sw->setCurrentIndex(1);
        // QTabWidget signals only a real change of tab. So another tab is selected first: "Line"
        // before "System", and "System" before every other tab.
        tabs->setCurrentIndex(tab == 6 ? 3 : 6);
        tabs->setCurrentIndex(tab);
    }
    checkTimer(h.data->timerAdcPoll, adc, "adc");
    checkTimer(h.data->timerSettingsPush, push, "push");
    checkTimer(h.data->timerControlTask, task, "task");

    // Tab rows also leave for Debug, which stops the task timer, and come back. The returning page
    // change must restore the rates of the current tab by itself.
    if (tab >= 0) {
        sw->setCurrentIndex(3);
        checkTimer(h.data->timerControlTask, 0, "task after Debug");
        sw->setCurrentIndex(1);
        checkTimer(h.data->timerAdcPoll, adc, "adc back on Settings");
        checkTimer(h.data->timerSettingsPush, push, "push back on Settings");
        checkTimer(h.data->timerControlTask, task, "task back on Settings");
    }
}

void tst_Shell::tabIndexRecorded()
{
    Harness h(kSubnet);
    QVERIFY(h.start(1));
    // The tab widget starts on "Graph"; the shared index says so before any change.
    QCOMPARE(h.data->currentTabIndex, 4);
    h.window->settingsTabs()->setCurrentIndex(3);
    QCOMPARE(h.data->currentTabIndex, 3);

    // An index without a row is recorded but changes no rate.
    h.window->setTimerRates(50, 300, 0);
    // The slot is called directly because QTabWidget would refuse index 9. The index is stored
    // even though it has no row in the rate table.
    h.window->tabSystema_Changed(9);
    QCOMPARE(h.data->currentTabIndex, 9);
    checkTimer(h.data->timerAdcPoll, 50, "adc");
    checkTimer(h.data->timerSettingsPush, 300, "push");
}

void tst_Shell::setTimerRatesDebugLine()
{
    Harness h(kSubnet);
    QVERIFY(h.start(1));
    uitest::DebugCapture capture;
    // Each call prints one line of the form "ADC a UPD b ETH c", in argument order. This shows
    // that the third argument is the control task rate.
    h.window->setTimerRates(50, 300, 0);
    h.window->setTimerRates(0, 0, 50);
    QCOMPARE(uitest::DebugCapture::lines(), (QStringList{QStringLiteral("ADC 50 UPD 300 ETH 0"),
                                                         QStringLiteral("ADC 0 UPD 0 ETH 50")}));
}

void tst_Shell::setTimerRatesBeforeTimersExist()
{
    Harness h(kSubnet);
    // The window is still on its logo, so no timer exists yet.
    QVERIFY(h.start(1, false));
    uitest::DebugCapture capture;
    h.window->setTimerRates(300, 500, 50);
    h.window->settingsTabs()->setCurrentIndex(6);
    // Before the timers exist, neither a direct call nor a tab change prints a rate line or
    // creates a timer.
    QVERIFY(uitest::DebugCapture::lines().isEmpty());
    QVERIFY(h.data->timerAdcPoll == nullptr);
}

void tst_Shell::slotsBeforePageBuilderDoNothing()
{
    // In the first second no page widget exists; a slot reached then (directly, or through a
    // connection made early) must neither crash nor send.
    Harness h(kSubnet);
    QVERIFY(h.start(1, false));
    MainWindow* w = h.window.get();
    w->iBtnLeftMenu_Click();
    // A null sender must be accepted here as well.
    w->iParPassword_click(nullptr);
    w->iBtnNetSettingsApply_click();
    w->iBtnNetCopy_click();
    w->slot_TimerUpdateZozideSettings();
    w->slot_iTmrControlTask();
    w->iSlCntrlTaskMulti_Changed(5);
    w->iLedNetConnected_Changed(false);
    w->iBtnReserveCopy_click();
    w->iBtnReserveCopyTimers_click();
    // Lets any queued work run before checking that nothing was sent and the logo is still shown.
    QCoreApplication::processEvents();
    QVERIFY(h.take(0).isEmpty());
    QCOMPARE(w->mainStack()->currentIndex(), 1);
    QVERIFY(!w->pagesBuilt());
}

void tst_Shell::leftMenu()
{
    Harness h(kSubnet);
    QVERIFY(h.start(1));
    MainWindow* w = h.window.get();
    const QStringList texts = {"Control", "Settings", "About", "Debug"};
    for (int i = 0; i < 4; ++i) {
        QPushButton* b = w->leftMenuButton(i);
        QVERIFY(b != nullptr);
        QCOMPARE(b->text(), texts[i]);
        QVERIFY(b->isCheckable());
        // Both button sizes equal the values that skeleton gets from unitSize.
        QCOMPARE(b->size(), QSize(146, 42));
        QCOMPARE(b->iconSize(), QSize(30, 30));
        QVERIFY(!b->icon().availableSizes().isEmpty());
        QCOMPARE(b->isChecked(), i == 0);
    }
    // An index past the four buttons yields null rather than a button.
    QVERIFY(w->leftMenuButton(4) == nullptr);

    // A menu button's index is also the settingsStack index it selects (Debug is 3, About is 2).
    // This holds for the pages that are not locked.
    QTest::mouseClick(w->leftMenuButton(3), Qt::LeftButton);
    QCOMPARE(w->settingsStack()->currentIndex(), 3);
    QTest::mouseClick(w->leftMenuButton(2), Qt::LeftButton);
    QCOMPARE(w->settingsStack()->currentIndex(), 2);
    // A click on the page already shown keeps it checked.
    QTest::mouseClick(w->leftMenuButton(2), Qt::LeftButton);
    // The buttons act as an exclusive group: after the repeated click, only About is checked.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(w->leftMenuButton(i)->isChecked(), i == 2);
    }
    QCOMPARE(w->settingsStack()->currentIndex(), 2);
}

void tst_Shell::accessLock_data()
{
    // "typed" picks the path: keystrokes into the entry line ending with Return, or mouse clicks
    // on the keypad digits followed by OK.
    QTest::addColumn<int>("startPage");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("unlocks");
    QTest::newRow("wrong code on the keys") << 0 << "1234" << false << false;
    QTest::newRow("4721 on the keys") << 0 << "4721" << false << true;
    QTest::newRow("4721 from Debug") << 3 << "4721" << false << true;
    QTest::newRow("36154 typed") << 0 << "36154" << true << true;
    // Pressing these five digits on the keys does not unlock, though typing the same code does
    // (row "36154 typed").
    QTest::newRow("36154 on the keys is 3615") << 0 << "36154" << false << false;
    QTest::newRow("wrong code typed, from About") << 2 << "99998" << true << false;
}

void tst_Shell::accessLock()
{
    QFETCH(int, startPage);
    QFETCH(QString, code);
    QFETCH(bool, typed);
    QFETCH(bool, unlocks);

    Harness h(kSubnet);
    QVERIFY(h.start(1));
    MainWindow* w = h.window.get();
    // The window is shown and exposed so that the keypad can become visible and mouse clicks reach
    // real widgets.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    PopupA* keypad = w->keypad();
    QStackedWidget* sw = w->settingsStack();
    // Page 0 is already current after start, so it needs no click.
    if (startPage != 0) {
        QTest::mouseClick(w->leftMenuButton(startPage), Qt::LeftButton);
    }

    // Locked: the page stays, its button stays checked, the keypad asks for the code.
    QTest::mouseClick(w->leftMenuButton(1), Qt::LeftButton);
    QCOMPARE(sw->currentIndex(), startPage);
    QVERIFY(w->leftMenuButton(startPage)->isChecked());
    QVERIFY(!w->leftMenuButton(1)->isChecked());
    QVERIFY(keypad->isVisible());
    QCOMPARE(keypad->entryLine()->echoMode(), QLineEdit::Password);
    // The keypad edits the shared password parameter, whose own button stays hidden.
    QCOMPARE(keypad->parameter(), h.data->passwordParameter);
    QVERIFY(h.data->passwordParameter->button()->isHidden());

    if (typed) {
        // Cleared first so that earlier text in the entry line cannot join the typed code.
        keypad->entryLine()->clear();
        QTest::keyClicks(keypad->entryLine(), code);
        QTest::keyClick(keypad->entryLine(), Qt::Key_Return);
    } else {
        for (QChar c : code) {
            // digitValue maps a digit character to its key, so '4' presses key 4.
            QTest::mouseClick(keypad->key(c.digitValue()), Qt::LeftButton);
        }
        QTest::mouseClick(keypad->key(PopupA::KeyOk), Qt::LeftButton);
    }
    QVERIFY(!keypad->isVisible());

    // An unlock moves to Settings (1); a wrong code leaves the start page current and checked.
    QCOMPARE(sw->currentIndex(), unlocks ? 1 : startPage);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(w->leftMenuButton(i)->isChecked(), i == (unlocks ? 1 : startPage));
    }
    for (auto* frame : {"frButtonsFile", "frButtonsReserve", "frButtonsAuto"}) {
        // The three button frames are visible exactly when the code unlocked.
        QCOMPARE(w->findChild<QFrame*>(QString::fromLatin1(frame))->isHidden(), !unlocks);
    }
}

void tst_Shell::unlockedSettingsNeedNoKeypad()
{
    Harness h(kSubnet);
    QVERIFY(h.start(1));
    MainWindow* w = h.window.get();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::mouseClick(w->leftMenuButton(1), Qt::LeftButton);
    // Unlocks with the on-key code from accessLock.
    for (int digit : {4, 7, 2, 1}) {
        QTest::mouseClick(w->keypad()->key(digit), Qt::LeftButton);
    }
    QTest::mouseClick(w->keypad()->key(PopupA::KeyOk), Qt::LeftButton);
    QCOMPARE(w->settingsStack()->currentIndex(), 1);

    QTest::mouseClick(w->leftMenuButton(0), Qt::LeftButton);
    QCOMPARE(w->settingsStack()->currentIndex(), 0);
    // After one unlock, a return to Settings needs no code: the keypad stays closed and Settings
    // is checked.
    QTest::mouseClick(w->leftMenuButton(1), Qt::LeftButton);
    QCOMPARE(w->settingsStack()->currentIndex(), 1);
    QVERIFY(!w->keypad()->isVisible());
    QVERIFY(w->leftMenuButton(1)->isChecked());
    QVERIFY(!w->leftMenuButton(0)->isChecked());
}

void tst_Shell::keypadCentredOnWindow()
{
    Harness h(kSubnet);
    QVERIFY(h.start(1));
    MainWindow* w = h.window.get();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    PopupA* keypad = w->keypad();
    // Password echo is set beforehand. Opening for an ordinary parameter must reset it, as the
    // Normal check below shows.
    keypad->entryLine()->setEchoMode(QLineEdit::Password);

    QTest::mouseClick(w->exitTimeParameter()->button(), Qt::LeftButton);
    QVERIFY(keypad->isVisible());
    QCOMPARE(keypad->parameter(), w->exitTimeParameter());
    QCOMPARE(keypad->entryLine()->echoMode(), QLineEdit::Normal);
    // The keypad opens holding the parameter's current value.
    QCOMPARE(keypad->entryText(), QStringLiteral("1000"));
    const QPoint expected =
        w->geometry().topLeft() +
        QPoint(floorHalf(w->width() - keypad->width()), floorHalf(w->height() - keypad->height()));
    QCOMPARE(keypad->pos(), expected);
    // Cancel closes the keypad.
    QTest::mouseClick(keypad->key(PopupA::KeyCancel), Qt::LeftButton);
    QVERIFY(!keypad->isVisible());
}

void tst_Shell::debugPage()
{
    Harness h(kSubnet);
    QVERIFY(h.start(1));
    MainWindow* w = h.window.get();
    QVERIFY(h.data->statusLog != nullptr);
    // This dynamic property is read straight from the log widget.
    QCOMPARE(h.data->statusLog->property("FingerScrollable").toBool(), true);
    const QList<QPushButton*> filters = {h.data->filterErrors, h.data->filterWarnings,
                                         h.data->filterInfo};
    const QStringList texts = {"Errors", "Warnings", "Info"};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(filters[i] != nullptr);
        QCOMPARE(filters[i]->text(), texts[i]);
        QVERIFY(filters[i]->isCheckable());
        // All three filters start checked, so every level is shown.
        QVERIFY(filters[i]->isChecked());
    }

    const QStringList lines = h.data->statusLog->toPlainText().split(QLatin1Char('\n'));
    // Exactly three lines, so the log holds no trailing newline. These are the three info lines
    // written at start-up.
    QCOMPARE(lines.size(), 3);
    const QStringList messages = {"Init OK", "SizeOf AdcValue=1160 bytes",
                                  "SizeOf TimerConfigAllValue=736 bytes"};
    for (int i = 0; i < 3; ++i) {
        const QStringList parts = lines[i].split(QLatin1Char('\t'));
        // Each line has three tab-separated fields: the level letter is the second and the message
        // the third.
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[1], QStringLiteral("I"));
        QCOMPARE(parts[2], messages[i]);
    }

    // The filters are live: unchecking "Info" keeps info lines out.
    QTest::mouseClick(h.data->filterInfo, Qt::LeftButton);
    h.data->printInfo(QStringLiteral("hidden"));
    QVERIFY(!h.data->statusLog->toPlainText().contains(QStringLiteral("hidden")));

    auto* clean = w->findChild<QPushButton*>(QStringLiteral("btnDebugClean"));
    QVERIFY(clean != nullptr);
    QCOMPARE(clean->text(), QStringLiteral("Clean"));
    QTest::mouseClick(clean, Qt::LeftButton);
    // "Clean" empties the whole log.
    QVERIFY(h.data->statusLog->toPlainText().isEmpty());

    // Two status labels show the same text.
    QVERIFY(h.data->statusLabel != nullptr && h.data->statusLabel2 != nullptr);
    QVERIFY(h.data->statusLabel != h.data->statusLabel2);
    h.data->showStatus(QStringLiteral("status text"));
    QCOMPARE(h.data->statusLabel->text(), QStringLiteral("status text"));
    QCOMPARE(h.data->statusLabel2->text(), QStringLiteral("status text"));
}

void tst_Shell::destroyedWindowLeavesNoReferences()
{
    Harness h(kSubnet);
    QVERIFY(h.start(2));
    QVERIFY(h.data->ledNetConnected[1] != nullptr);
    // Destroying the window must clear every widget pointer that it left in the shared data.
    h.window.reset();
    QVERIFY(h.data->ledNetConnected[1] == nullptr);
    QVERIFY(h.data->sliderControlTask[1] == nullptr);
    QVERIFY(h.data->timerControlTask == nullptr);
    QVERIFY(h.data->statusLog == nullptr);
    QVERIFY(h.data->pages.saveToZozide == nullptr);
    QVERIFY(h.data->passwordParameter == nullptr);

    // A late answer finds no widget and harms nothing.
    h.data->missCounter[1] = 5;
    // A 24-byte answer to code 0x30, with a float written at byte offset 16.
    QByteArray reply = uitest::answer(0x30, 24);
    uitest::putF32(&reply, 16, 2.5f);
    QVERIFY(h.reply(1, reply));
    QSignalSpy received(h.data->clients[1], &FClient::datagramReceived);
    // Runs the event loop for up to 2 s until the client signals that the datagram arrived.
    QVERIFY(received.wait(2000));
    QCOMPARE(h.data->missCounter[1], 0);
}

// Creates the application object and runs every private slot of tst_Shell. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_Shell)
#include "tst_shell.moc"
