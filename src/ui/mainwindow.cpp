// Construction, the shell (page builder, left menu, access lock), the three traffic timers and
// the link watchdog.

#include "ui/mainwindow.h"

#include "app/fontfit.h"
#include "app/globaldata.h"
#include "app/logging.h"
#include "app/startup.h"
#include "link/fclient.h"
#include "link/records.h"
#include "link/settingsfiles.h"
#include "storage/localsettings.h"
#include "widgets/cparameter.h"
#include "widgets/popupa.h"
#include "widgets/popupinfo.h"
#include "widgets/qledindicator.h"

#include <QDebug>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

const char* const kWindowStyle = "QMainWindow   {background-color: rgb(220, 220, 220); }";

const char* const kLeftMenuStyle =
    "QPushButton {text-align: left; background-color: rgb(255, 255, 255); color: rgb(0, 0, 0); "
    "border-width: 2px; border-radius: 10px; }       QPushButton:pressed {background-color: "
    "rgb(240, 240, 240); color: rgb(0, 0, 0);}     QPushButton:checked {background-color: "
    "rgb(230, 230, 230); color: rgb(0, 0, 0);}";

const char* const kWhiteFrameStyle =
    "QFrame   {background-color: rgb(255, 255, 255); border: 2px darkgray; border-radius: 10px;}";
const char* const kGreyFrameStyle =
    "QFrame   {background-color: rgb(235, 235, 235); border: 2px darkgray; border-radius: 10px;}";

/// The traffic rates of one tab of tabSystema; false for an index without a row.
struct TrafficRates {
    int adc = 0;
    int push = 0;
    int task = 0;
};

bool ratesForTab(int tab, TrafficRates* rates)
{
    switch (tab) {
    case 0: // "Modes"
    case 1: // "Inp.signal"
    case 2: // "Out 4..20mA"
        *rates = {300, 500, 0};
        return true;
    case 3: // "Line"
        *rates = {0, 0, 0};
        return true;
    case 4: // "Graph"
        *rates = {50, 300, 0};
        return true;
    case 5: // "DOS Line"
        *rates = {50, 1000, 0};
        return true;
    case 6: // "System"
        *rates = {1000, 1000, 0};
        return true;
    default:
        return false;
    }
}

/// Integer half rounded towards minus infinity.
int floorHalf(int value)
{
    return int(std::floor(value / 2.0));
}

} // namespace

/// Pulls the compiled-in pictures into every program that uses the window: the resource
/// initialiser sits in a static library and nothing else refers to it, so the linker would
/// otherwise leave it out.
static void initialiseResources()
{
    Q_INIT_RESOURCE(resources);
}

MainWindow::MainWindow(QWidget* parent, cGlobalData* data)
    : QMainWindow(parent)
    , m_data(data)
{
    Q_ASSERT(m_data != nullptr);
    initialiseResources();
    buildSkeleton();

    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("lbLogo"));
    logo->setPixmap(QPixmap(QStringLiteral(":resource/images/logo_maker_red2.png")));
    m_grMeasureView->addWidget(logo, 0, 0, Qt::AlignCenter);
    m_stMain->setCurrentIndex(1);

    m_keypad = new PopupA(this);
    m_infoPopup = new PopupInfo(this, m_data);

    // The shared data start clean for this window: no page widget yet, device 0 selected.
    m_data->clearWidgetReferences();
    m_data->missCounter.fill(0);
    m_data->selectedController = 0;
    m_data->pagesHoldControllerSettings = false;
    m_data->applyingRecord = false;
    m_data->baseUnit = 61;

    setWindowTitle(tr("Zozide Settings") + QStringLiteral(" [ver. 1.21]"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("zozide-settings")));
    setStyleSheet(QString::fromLatin1(kWindowStyle));

    // On a screen smaller than the pages the window still fits: the whole working area scrolls.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("saMainWindow"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(takeCentralWidget());
    scroll->viewport()->setAutoFillBackground(false);
    scroll->widget()->setAutoFillBackground(false);
    setCentralWidget(scroll);
    resize(initialWindowSize());
    centreOnScreen();

    QTimer::singleShot(kStartupDelayMs, this, &MainWindow::slot_CreateGraphicsWithoutNet);
    // Created after the builder's timer with the same delay, so it runs right after the builder:
    // start-up warnings (such as a missing translation) reach the StatusLog once it exists.
    QTimer::singleShot(kStartupDelayMs, this, [this]() {
        for (const QString& warning : takeStartupWarnings()) {
            m_data->printLog(warning, QStringLiteral("W"));
        }
    });
}

QSize MainWindow::initialWindowSize()
{
    // 1280x800 is the common touch-panel screen: every page shows there without scrolling
    // sideways. A smaller screen gets a window that fits it, with room for the frame.
    const QSize preferred(1280, 800);
    const QSize frameAllowance(16, 48);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return preferred - frameAllowance;
    }
    return preferred.boundedTo(screen->availableGeometry().size()) - frameAllowance;
}

MainWindow::~MainWindow()
{
    // The widgets die with the window while the shared data and the clients live on: a late
    // answer must not reach a deleted LED or slider.
    for (QTimer* timer :
         {m_data->timerAdcPoll, m_data->timerSettingsPush, m_data->timerControlTask}) {
        if (timer != nullptr) {
            timer->stop();
        }
    }
    m_data->clearWidgetReferences();
}

int MainWindow::unitSize(double factor) const
{
    return int(m_data->baseUnit * factor);
}

QPushButton* MainWindow::leftMenuButton(int index) const
{
    return index >= 0 && index < kLeftMenuButtons ? m_leftButtons[size_t(index)] : nullptr;
}

void MainWindow::centreOnScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

// --- page builder ----------------------------------------------------------------------------

void MainWindow::slot_CreateGraphicsWithoutNet()
{
    // Runs once: the start-up timer and an early direct call must not build the pages twice.
    if (m_pagesBuilt) {
        return;
    }
    m_pagesBuilt = true;
    buildPages();
    m_data->printInfo(tr("Init OK"));
    m_data->printInfo(QStringLiteral("SizeOf AdcValue=") + QString::number(kAdcValueSize) +
                      QStringLiteral(" bytes"));
    m_data->printInfo(QStringLiteral("SizeOf TimerConfigAllValue=") +
                      QString::number(kTimerConfigAllValueSize) + QStringLiteral(" bytes"));
}

void MainWindow::buildPages()
{
    // 1. The operator's working values, before any parameter button exists.
    m_localSettingsLoad = settingsfiles::loadLocalSettingsFile(m_data);

    // 2. Page and tab changes set the traffic rates. The dispatcher reads the tab index, so it
    // starts as the tab widget shows it, not only after the first change.
    connect(m_swSettings, &QStackedWidget::currentChanged, this, &MainWindow::swSettings_Changed);
    connect(m_tabSystema, &QTabWidget::currentChanged, this, &MainWindow::tabSystema_Changed);
    m_data->currentTabIndex = m_tabSystema->currentIndex();

    // 3. Frame looks; the side frames stay hidden until the access lock opens.
    const QList<QFrame*> frames = findChildren<QFrame*>();
    for (QFrame* frame : frames) {
        if (frame->property("zozideGroupFrame").toBool()) {
            frame->setStyleSheet(QString::fromLatin1(kWhiteFrameStyle));
        }
    }
    m_frLeftButtons->setStyleSheet(QString::fromLatin1(kGreyFrameStyle));
    m_frButtonsFile->setVisible(false);
    m_frButtonsReserve->setVisible(false);
    m_frButtonsAuto->setVisible(false);

    // 4. Debug page: from here on the StatusLog takes lines.
    buildDebugPage();
    if (loadResultNeedsWarning(m_localSettingsLoad)) {
        // The load ran before the log existed; tell the operator now.
        m_data->printLog(
            tooShortWarning(m_data->dataFilePath(settingsfiles::localSettingsFileName()),
                            kLocalSettingsFileSize),
            QStringLiteral("W"));
    }

    // 5. Left menu.
    buildLeftMenu();

    // 6. Tab looks and the About page.
    applyTabLooks();
    buildAboutPage();

    // 7. The three traffic timers, stopped.
    createTimers();

    // 8. The pages.
    buildControlPage();
    buildSettingsButtons();
    buildSettingsTabs();

    // 9. First requests, the test-signal file, the Control page's rates, the working page.
    if (FClient* client = m_data->selectedClient()) {
        std::array<quint8, kDeviceParametersSize> request{};
        client->send_CMD_GET_DEVICE_PARAMETRS(request.data());
    }
    requestControllerSettings();
    loadTestDynamicFile();
    setTimerRates(0, 0, 50);
    m_stMain->setCurrentIndex(0);
}

void MainWindow::buildLeftMenu()
{
    const QString texts[kLeftMenuButtons] = {tr("Control"), tr("Settings"), tr("About"),
                                             tr("Debug")};
    const char* const icons[kLeftMenuButtons] = {
        ":resource/images/task.png", ":resource/images/setup.png", ":resource/images/autor.png",
        ":resource/images/debug.png"};
    const char* const names[kLeftMenuButtons] = {"btnMenuControl", "btnMenuSettings",
                                                 "btnMenuAbout", "btnMenuDebug"};
    for (int i = 0; i < kLeftMenuButtons; ++i) {
        auto* button = new QPushButton(texts[i]);
        button->setObjectName(QString::fromLatin1(names[i]));
        button->setCheckable(true);
        button->setFixedSize(unitSize(2.4), unitSize(0.7));
        button->setIcon(QIcon(QString::fromLatin1(icons[i])));
        button->setIconSize(QSize(30, 30));
        button->setStyleSheet(QString::fromLatin1(kLeftMenuStyle));
        connect(button, &QPushButton::clicked, this, &MainWindow::iBtnLeftMenu_Click);
        m_vlLeftButtons->addWidget(button, i, 0, Qt::AlignTop | Qt::AlignHCenter);
        m_leftButtons[size_t(i)] = button;
    }
    fitButtonGroupFont(m_leftButtons.data(), kLeftMenuButtons, 60);
    m_leftButtons[0]->setChecked(true);
    m_swSettings->setCurrentIndex(0);
}

void MainWindow::applyTabLooks()
{
    m_tabSystema->setStyleSheet(QStringLiteral(
        "QTabBar:tab {padding: 5px 2px; height: 40px; width: 148px; border-top-left-radius: 10px; "
        "border-top-right-radius: 10px;}     QTabWidget:pane { background-color: rgb(255, 255, "
        "255); border-bottom-left-radius: 10px; border-bottom-right-radius: 10px;}    "
        "QTabBar:tab:selected { background-color: rgb(255, 255, 255); }    "
        "QTabBar:tab:!selected { background-color: rgb(210, 210, 210); }"));
    m_tabSystema->setIconSize(QSize(30, 30));
    const char* const icons[] = {":resource/images/tool.png",    ":resource/images/input_sig.png",
                                 ":resource/images/current.png", ":resource/images/correct.png",
                                 ":resource/images/pid.png",     ":resource/images/dos.png",
                                 ":resource/images/fft.png"};
    for (int i = 0; i < m_tabSystema->count() && i < int(std::size(icons)); ++i) {
        m_tabSystema->setTabIcon(i, QIcon(QString::fromLatin1(icons[i])));
    }

    m_tabGraphCoef->setStyleSheet(QStringLiteral(
        "QTabBar:tab {padding: 5px 2px; height: 20px; width: 136px; border-top-left-radius: 10px; "
        "border-top-right-radius: 10px;}     QTabWidget:pane { background-color: rgb(220, 220, "
        "220); border-bottom-left-radius: 10px; border-bottom-right-radius: 10px;}    "
        "QTabBar:tab:selected { background-color: rgb(240, 240, 240); }    "
        "QTabBar:tab:!selected { background-color: rgb(200, 200, 200); }"));
    m_tabGraphCoef->setTabIcon(0, QIcon(QStringLiteral(":resource/images/pid_tab.png")));
    m_tabGraphCoef->setTabIcon(1, QIcon(QStringLiteral(":resource/images/eng_tab.png")));
}

// --- traffic timers ----------------------------------------------------------------------------

void MainWindow::createTimers()
{
    auto makeTimer = [this](const char* name) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(0);
        return timer;
    };
    m_data->timerAdcPoll = makeTimer("tmrAdcPoll");
    m_data->timerSettingsPush = makeTimer("tmrSettingsPush");
    m_data->timerControlTask = makeTimer("tmrControlTask");
    connect(m_data->timerAdcPoll, &QTimer::timeout, this, &MainWindow::slot_TimerAmCheck);
    connect(m_data->timerSettingsPush, &QTimer::timeout, this,
            &MainWindow::slot_TimerUpdateZozideSettings);
    connect(m_data->timerControlTask, &QTimer::timeout, this, &MainWindow::slot_iTmrControlTask);
}

void MainWindow::setTimerRates(int adcIntervalMs, int pushIntervalMs, int taskIntervalMs)
{
    QTimer* timers[] = {m_data->timerAdcPoll, m_data->timerSettingsPush, m_data->timerControlTask};
    if (timers[0] == nullptr || timers[1] == nullptr || timers[2] == nullptr) {
        return;
    }
    const int intervals[] = {adcIntervalMs, pushIntervalMs, taskIntervalMs};
    for (int i = 0; i < 3; ++i) {
        if (intervals[i] != 0) {
            timers[i]->setInterval(intervals[i]);
            timers[i]->start();
        } else {
            timers[i]->stop();
        }
    }
    qCDebug(lcUi) << "ADC" << adcIntervalMs << "UPD" << pushIntervalMs << "ETH" << taskIntervalMs;
}

void MainWindow::swSettings_Changed(int index)
{
    switch (index) {
    case 0:
        setTimerRates(0, 0, 50);
        break;
    case 1: {
        TrafficRates rates;
        if (ratesForTab(m_tabSystema->currentIndex(), &rates)) {
            setTimerRates(rates.adc, rates.push, rates.task);
        }
        break;
    }
    case 2:
    case 3:
        setTimerRates(0, 0, 0);
        break;
    default:
        break;
    }
}

void MainWindow::tabSystema_Changed(int index)
{
    m_data->currentTabIndex = index;
    TrafficRates rates;
    if (ratesForTab(index, &rates)) {
        setTimerRates(rates.adc, rates.push, rates.task);
    }
}

void MainWindow::slot_TimerAmCheck()
{
    FClient* client = m_data->selectedClient();
    if (client == nullptr) {
        return;
    }
    std::array<quint8, kAdcValueSize> request{};
    client->send_CMD_ADC(request.data());
}

void MainWindow::slot_TimerUpdateZozideSettings()
{
    FClient* client = m_data->selectedClient();
    if (client == nullptr) {
        return;
    }
    // Until the selected controller's own settings have reached the pages, the pages hold
    // another controller's values or none: pushing them would drive this valve with them.
    // Before the page builder there are no pages and no settings of the controller at all.
    if (!m_pagesBuilt) {
        return;
    }
    if (!m_data->pagesHoldControllerSettings) {
        // Held: say so (the push ticks faster than the status line clears) and ask again.
        m_data->showStatus(tr("Settings push held: waiting for the settings of %1")
                               .arg(client->controllerAddress().toString()));
        scheduleSettingsRetry();
        return;
    }
    client->buildSettings(false, nullptr);
}

void MainWindow::slot_iTmrControlTask()
{
    const int count = qBound(0, m_data->controllerCount, kMaxDevices);
    for (int i = 0; i < count; ++i) {
        const auto n = size_t(i);
        int& misses = m_data->missCounter[n];
        if (misses >= kMissLimit) {
            misses = kMissLimit;
            if (QLedIndicator* led = m_data->ledNetConnected[n]) {
                led->setState(false);
            }
        } else {
            ++misses;
        }
        FClient* client = m_data->clients[n];
        const QSlider* slider = m_data->sliderControlTask[n];
        if (client == nullptr || slider == nullptr) {
            continue;
        }
        // The task is what the operator commands on the slider (hundredths of a millimetre),
        // never the "Task" label: the answers overwrite that label with whatever the
        // controller reports, NaN included. An int over 100 is always finite.
        ControlTask command;
        command.task = float(slider->value() / 100.0);
        std::array<quint8, kControlTaskSize> buffer{};
        command.encode(buffer.data(), buffer.size());
        client->send_CMD_CNTRL_TASK(buffer.data());
    }
}

void MainWindow::iLedNetConnected_Changed(bool value)
{
    Q_UNUSED(value);
    const QObject* led = sender();
    for (int i = 0; i < kMaxDevices; ++i) {
        if (led != nullptr && m_data->ledNetConnected[size_t(i)] == led) {
            if (QSlider* slider = m_data->sliderControlTask[size_t(i)]) {
                slider->setValue(0);
            }
            return;
        }
    }
}

// --- keypad and access lock --------------------------------------------------------------------

void MainWindow::openKeypad(cParameter* parameter, bool passwordEcho)
{
    if (parameter == nullptr) {
        return;
    }
    m_keypad->setEchoMode(passwordEcho ? QLineEdit::Password : QLineEdit::Normal);
    // Centred on the main window's client area, in screen coordinates (the keypad is a window
    // of its own).
    const QPoint origin = geometry().topLeft();
    m_keypad->move(origin.x() + floorHalf(width() - m_keypad->width()),
                   origin.y() + floorHalf(height() - m_keypad->height()));
    m_keypad->setParameter(parameter);
    m_keypad->show();
}

void MainWindow::iParameter_Click(cParameter* parameter)
{
    openKeypad(parameter, false);
}

void MainWindow::iPassword_Click(cParameter* parameter)
{
    openKeypad(parameter, true);
}

bool MainWindow::isAccessCode(double value)
{
    return value == 4721.0 || value == 36154.0;
}

void MainWindow::iBtnLeftMenu_Click()
{
    // Only a click of a built menu button counts (before the page builder every entry is null,
    // and a direct call has no sender).
    const QObject* clicked = sender();
    if (clicked == nullptr ||
        std::find(m_leftButtons.begin(), m_leftButtons.end(), clicked) == m_leftButtons.end()) {
        return;
    }
    bool locked = false;
    for (int i = 0; i < kLeftMenuButtons && !locked; ++i) {
        QPushButton* button = m_leftButtons[size_t(i)];
        if (button != clicked) {
            if (button->isChecked()) {
                button->setChecked(false);
            }
            continue;
        }
        if (i != 1) {
            button->setChecked(true);
            m_swSettings->setCurrentIndex(i);
        } else if (m_data->passwordParameter != nullptr &&
                   isAccessCode(m_data->passwordParameter->value())) {
            button->setChecked(true);
            m_swSettings->setCurrentIndex(1);
            m_frButtonsFile->setVisible(true);
        } else {
            locked = true;
        }
    }
    if (locked) {
        if (QPushButton* current = leftMenuButton(m_swSettings->currentIndex())) {
            current->setChecked(true);
        }
        m_leftButtons[1]->setChecked(false);
        iPassword_Click(m_data->passwordParameter);
    }
}

void MainWindow::iParPassword_click(double* value)
{
    Q_UNUSED(value);
    if (m_data->passwordParameter == nullptr || !isAccessCode(m_data->passwordParameter->value())) {
        return;
    }
    unlockSettings();
}

void MainWindow::unlockSettings()
{
    if (QPushButton* current = leftMenuButton(m_swSettings->currentIndex())) {
        current->setChecked(false);
    }
    m_leftButtons[1]->setChecked(true);
    m_swSettings->setCurrentIndex(1);
    m_frButtonsFile->setVisible(true);
    m_frButtonsReserve->setVisible(true);
    m_frButtonsAuto->setVisible(true);
}
