// The automatic procedures' side frame: the buttons, the procedures' view of the pages, and
// the main window's step slots as forwards.

#include "ui/page_procedures.h"

#include "app/fontfit.h"
#include "app/globaldata.h"
#include "link/fclient.h"
#include "link/records.h"
#include "link/settingsfiles.h"
#include "ui/mainwindow.h"
#include "ui/page_modes.h"
#include "widgets/cparameter.h"
#include "widgets/cspindlemeasure.h"
#include "widgets/cswitcher.h"
#include "widgets/styles.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>

using namespace procedures;

namespace {

// Index of the "Modes" tab in the settings tabs. startRun switches to it before a run, and
// tabChanged cancels a run when any other tab is shown; kSettingsPage is the settings stack's page
// that pageChanged requires.
constexpr int kModesTab = 0;
constexpr int kSettingsPage = 1;
// The strobe procedure reads, bounds and writes the delay cell
// channelDelay[kStrobeTimer][kStrobeChannel], that is channelDelay[1][0].
constexpr int kStrobeTimer = 1;
constexpr int kStrobeChannel = 0;

} // namespace

// --- the procedures' view of the pages -----------------------------------------------------------

QString PageProcedureHost::runningStyle()
{
    // Button looks set by setButtonLook while a procedure runs (running), and after it succeeds
    // (done) or fails. The idle look is the button's own stylesheet, remembered on first use.
    return QStringLiteral(
        "QPushButton {background-color: rgb(240, 240, 160); color: rgb(0, 0, 0); border-width: "
        "2px; border-radius: 10px; }             QPushButton:pressed {background-color: rgb(200, "
        "200, 180);}       QPushButton:checked {background-color: rgb(255, 255, 80);}     "
        "QPushButton:disabled {background-color: rgb(160, 160, 120);}");
}

QString PageProcedureHost::doneStyle()
{
    return QStringLiteral(
        "QPushButton {background-color: rgb(100, 180, 100); color: rgb(255, 255, 255); "
        "border-width: 2px; border-radius: 10px; }             QPushButton:pressed "
        "{background-color: rgb(150, 200, 150);}");
}

QString PageProcedureHost::failedStyle()
{
    return QStringLiteral(
        "QPushButton {background-color: rgb(180, 100, 100); color: rgb(255, 255, 255); "
        "border-width: 2px; border-radius: 10px; }             QPushButton:pressed "
        "{background-color: rgb(200, 150, 150);}");
}

// Tile looks for setTileLook: neutral (white) is the default, good is green and bad is red, each
// with its own pressed, checked and disabled shades.
QString PageProcedureHost::neutralTileStyle()
{
    return QStringLiteral(
        "QPushButton {background-color: rgb(255, 255, 255); color: rgb(0, 0, 0); border-width: "
        "2px; border-radius: 10px; }             QPushButton:pressed {background-color: rgb(240, "
        "240, 240);}       QPushButton:checked {background-color: rgb(240, 255, 240);}      "
        "QPushButton:disabled {background-color: rgb(100, 100, 100);}");
}

QString PageProcedureHost::goodTileStyle()
{
    return QStringLiteral(
        "QPushButton {background-color: rgb(180, 240, 180); color: rgb(0, 0, 0); border-width: "
        "2px; border-radius: 10px; }             QPushButton:pressed {background-color: rgb(180, "
        "200, 180);}       QPushButton:checked {background-color: rgb(80, 255, 80);}      "
        "QPushButton:disabled {background-color: rgb(120, 160, 120);}");
}

QString PageProcedureHost::badTileStyle()
{
    return QStringLiteral(
        "QPushButton {background-color: rgb(240, 180, 180); color: rgb(0, 0, 0); border-width: "
        "2px; border-radius: 10px; }             QPushButton:pressed {background-color: rgb(200, "
        "180, 180);}       QPushButton:checked {background-color: rgb(255, 80, 80);}      "
        "QPushButton:disabled {background-color: rgb(160, 120, 120);}");
}

// The two counters only grow. A procedure can compare them before and after a step to see whether
// fresh ADC values arrived after its change.
PageProcedureHost::PageProcedureHost(cGlobalData* data, QObject* parent)
    : QObject(parent)
    , m_data(data)
{
    // With no poll timer, livePolls stays at 0. A poll is counted only while some controller is
    // selected.
    if (data->timerAdcPoll != nullptr) {
        connect(data->timerAdcPoll, &QTimer::timeout, this, [this] {
            if (m_data->selectedClient() != nullptr) {
                ++m_livePolls;
            }
        });
    }
    // Freshness: every live answer of the selected controller that refreshes the tiles.
    for (FClient* client : data->clients) {
        if (client == nullptr) {
            continue;
        }
        const int index = int(client->index());
        connect(client, &FClient::datagramReceived, this,
                [this, index](const QByteArray& datagram) { countAnswer(index, datagram); });
    }
}

// An answer counts only if all of these hold: its header decodes, the low byte of its code is
// CMD_ADC, status and flags are both zero, and it is at least kAdcValueSize bytes long. Anything
// else, including a failed or short ADC answer, is dropped silently.
void PageProcedureHost::countAnswer(int clientIndex, const QByteArray& datagram)
{
    PacketHeader header;
    const auto* bytes = reinterpret_cast<const unsigned char*>(datagram.constData());
    if (!header.decode(bytes, std::size_t(datagram.size())) || (header.code & 0xFF) != CMD_ADC ||
        header.status != 0 || header.flags != 0 || std::size_t(datagram.size()) < kAdcValueSize) {
        return;
    }
    // On "Graph" and "DOS Line" the answers carry other things and leave the tiles alone.
    const int tab = m_data->currentTabIndex;
    // Answers from controllers other than the selected one are never counted, even if they are
    // well-formed ADC answers.
    if (clientIndex == m_data->selectedController && tab != 4 && tab != 5) {
        ++m_liveAnswers;
    }
}

// Snapshot taken once per run. It records the controller index and the four slider levels; a
// missing slider widget is recorded as 0. Later reads fall back on these levels once the selection
// moves away.
void PageProcedureHost::beginRun()
{
    m_runController = m_data->selectedController;
    for (Slider s : {Slider::DosOffset, Slider::Amplify1, Slider::Amplify2, Slider::PwmEmulate}) {
        const QSlider* widget = sliderWidget(s);
        m_runLevels[size_t(s)] = widget != nullptr ? widget->value() : 0;
    }
}

// False before the first run, because m_runController starts at -1. It also stays false while the
// same controller is selected.
bool PageProcedureHost::controllerChanged() const
{
    return m_runController >= 0 && m_runController != m_data->selectedController;
}

FClient* PageProcedureHost::runClient() const
{
    // Guards the array index, because m_runController is -1 until beginRun.
    if (m_runController < 0 || m_runController >= cGlobalData::kMaxControllers) {
        return nullptr;
    }
    return m_data->clients[size_t(m_runController)];
}

// The value comes from the text shown on the DOS0 ADC tile, not from the datagram. For example, "
// 1234 " gives 1234.0. A missing tile, non-numeric text, or an infinite or NaN value gives
// nullopt.
std::optional<double> PageProcedureHost::liveCode() const
{
    const cSpindleMeasure* tile = m_data->pages.tileDos0Adc;
    if (tile == nullptr || tile->valueButton() == nullptr) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = tile->valueButton()->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

QSlider* PageProcedureHost::sliderWidget(Slider which) const
{
    const PageWidgets& p = m_data->pages;
    switch (which) {
    case Slider::DosOffset:
        return p.sliderDosOffset;
    case Slider::Amplify1:
        return p.sliderResistor1;
    case Slider::Amplify2:
        return p.sliderResistor2;
    case Slider::PwmEmulate:
        return p.sliderPwmEmulate;
    }
    return nullptr;
}

// While the run's controller is still shown, the widget is the truth. After another controller is
// selected, the widgets show that one, so the level last given to the run's controller is
// returned.
int PageProcedureHost::slider(Slider which) const
{
    if (controllerChanged()) {
        return m_runLevels[size_t(which)];
    }
    const QSlider* s = sliderWidget(which);
    return s != nullptr ? s->value() : 0;
}

// The value is clamped to the widget's range before it is remembered or sent. For example, with a
// range of 0..255, a request of 300 holds 255. The same clamped level goes to the run's controller
// directly when the selection has moved.
void PageProcedureHost::setSlider(Slider which, int value)
{
    QSlider* s = sliderWidget(which);
    if (s == nullptr) {
        return;
    }
    const int held = std::clamp(value, s->minimum(), s->maximum());
    m_runLevels[size_t(which)] = held;
    if (controllerChanged()) {
        sendLevelToRunController(which, held);
        return;
    }
    // QSlider emits valueChanged only on a real change. Re-emitting for an unchanged value makes
    // sure the command goes out on every setSlider call.
    if (s->value() != held) {
        s->setValue(held);
    } else {
        emit s->valueChanged(held); // the slider's slot sends its command all the same
    }
}

// Called only from setSlider when controllerChanged() is true. The slider() calls below therefore
// read m_runLevels, not the widgets of the newly selected controller.
void PageProcedureHost::sendLevelToRunController(Slider which, int value)
{
    FClient* client = runClient();
    if (client == nullptr) {
        return;
    }
    LevelCommand command;
    switch (which) {
    case Slider::DosOffset:
        command.header.code = CMD_PWM_DAC_TEST;
        command.level = value;
        break;
    case Slider::Amplify1:
        command.header.code = CMD_RESISTOR;
        // The two amplifiers share one CMD_RESISTOR level: the high byte holds Amplify2 and the
        // low byte holds Amplify1. For example, Amplify2 = 3 and a new Amplify1 of 10 give 3*256 +
        // 10 = 778.
        command.level = (slider(Slider::Amplify2) & 0xFF) * 256 + (value & 0xFF);
        break;
    case Slider::Amplify2:
        command.header.code = CMD_RESISTOR;
        command.level = (value & 0xFF) * 256 + (slider(Slider::Amplify1) & 0xFF);
        break;
    case Slider::PwmEmulate:
        command.header.code = CMD_PWM_ADC_EMULATE;
        command.level = value;
        break;
    }
    // The command is encoded into a zero-filled buffer of kLevelCommandSize bytes. The matching
    // send slot of the run's own client is then chosen by the same slider.
    std::array<quint8, kLevelCommandSize> buffer{};
    command.encode(buffer.data(), buffer.size());
    switch (which) {
    case Slider::DosOffset:
        client->send_CMD_PWM_DAC_TEST(buffer.data());
        break;
    case Slider::Amplify1:
    case Slider::Amplify2:
        client->send_CMD_RESISTOR(buffer.data());
        break;
    case Slider::PwmEmulate:
        client->send_CMD_PWM_ADC_EMULATE(buffer.data());
        break;
    }
}

// Skipped after a controller change, so the newly selected controller's feedback switches are not
// touched. Each switch is turned off, and its click signal is re-emitted so the table's slot
// reacts as if the operator had clicked.
void PageProcedureHost::feedbackSwitchesOff()
{
    if (controllerChanged()) {
        return;
    }
    for (cSwitcher* sw : m_data->pages.feedbackOn) {
        if (sw != nullptr) {
            sw->setStatus(false);
            emit sw->click_button(sw); // the table's switch slot updates the picture and frames
        }
    }
}

namespace {

// Only the first entry of each table is reachable, so the procedures work on the first sensor's
// cells only. An unknown cell gives null.
cParameter* cellWidget(const PageWidgets& p, TableCell cell)
{
    switch (cell) {
    case TableCell::NolAdc:
        return p.nolAdc[0];
    case TableCell::AdcPlus:
        return p.adcPlus[0];
    case TableCell::AdcMinus:
        return p.adcMinus[0];
    }
    return nullptr;
}

} // namespace

// A missing widget reads as 0.0, which looks the same as a real zero cell.
double PageProcedureHost::tableCell(TableCell cell) const
{
    const cParameter* p = cellWidget(m_data->pages, cell);
    return p != nullptr ? p->value() : 0.0;
}

void PageProcedureHost::setTableCell(TableCell cell, double value)
{
    if (cParameter* p = cellWidget(m_data->pages, cell)) {
        p->setValue(value);
    }
}

// The three captured cells are copied into LocalSettings as floats even when storeTableHook is
// set. The hook then does the storing, and only without it is "settings.ini" written here, with a
// "W" log entry if that fails.
void PageProcedureHost::storeSensorTable()
{
    LocalSettings& local = m_data->localSettings;
    const PageWidgets& p = m_data->pages;
    if (p.nolAdc[0] != nullptr) {
        local.nolAdc[0] = float(p.nolAdc[0]->value());
    }
    if (p.adcPlus[0] != nullptr) {
        local.adcPlus[0][0] = float(p.adcPlus[0]->value());
    }
    if (p.adcMinus[0] != nullptr) {
        local.adcMinus[0][0] = float(p.adcMinus[0]->value());
    }
    if (storeTableHook) {
        storeTableHook();
    } else if (!settingsfiles::saveLocalSettingsFile(m_data)) {
        m_data->printLog(tr("\"settings.ini\" not written"), QStringLiteral("W"));
    }
}

// Without the hook, the settings (built with argument true) and the correction line go to the
// selected client. Nothing is sent when no controller is selected.
void PageProcedureHost::saveToController()
{
    if (saveToControllerHook) {
        saveToControllerHook();
        return;
    }
    if (FClient* client = m_data->selectedClient()) {
        client->buildSettings(true);
        client->buildCorrectionLine();
    }
}

// With no switch registered, the second sensor is never calibrated.
bool PageProcedureHost::calibrateSecondSensor() const
{
    return m_secondSensor != nullptr && m_secondSensor->status();
}

// The delay is truncated toward zero, while the bounds are rounded inward. For example, a range of
// 0.5..99.7 gives 1..99, so every integer in that range is allowed by the widget.
int PageProcedureHost::strobeDelay() const
{
    const cParameter* p = m_data->pages.channelDelay[kStrobeTimer][kStrobeChannel];
    return p != nullptr ? int(std::trunc(p->value())) : 0;
}

int PageProcedureHost::strobeDelayMinimum() const
{
    const cParameter* p = m_data->pages.channelDelay[kStrobeTimer][kStrobeChannel];
    return p != nullptr ? int(std::ceil(p->minimum())) : 0;
}

int PageProcedureHost::strobeDelayMaximum() const
{
    const cParameter* p = m_data->pages.channelDelay[kStrobeTimer][kStrobeChannel];
    return p != nullptr ? int(std::floor(p->maximum())) : 0;
}

void PageProcedureHost::setStrobeDelay(int value)
{
    if (cParameter* p = m_data->pages.channelDelay[kStrobeTimer][kStrobeChannel]) {
        p->setValue(double(value));
    }
}

// Nothing happens without a selected client. If the run's controller is still selected, it sends
// its own timers. Otherwise the timer image built from the pages is sent to the run's own
// controller, but only when the image is at least kTimerConfigAllValueSize bytes.
void PageProcedureHost::sendTimers()
{
    FClient* client = m_data->selectedClient();
    if (client == nullptr) {
        return;
    }
    if (!controllerChanged()) {
        client->buildTimers();
        return;
    }
    FClient* own = runClient();
    if (own == nullptr) {
        return;
    }
    QByteArray image;
    client->buildTimers(&image);
    if (image.size() >= int(kTimerConfigAllValueSize)) {
        own->send_CMD_SET_TIMERS_CONFIG(reinterpret_cast<quint8*>(image.data()));
    }
}

// These read-back requests go out only while the run's controller is still selected; otherwise
// they return silently. Each request carries a zero-filled buffer the size of its answer.
void PageProcedureHost::requestTimersAndSettings()
{
    FClient* client = m_data->selectedClient();
    if (client == nullptr || controllerChanged()) {
        return;
    }
    std::array<quint8, kTimerConfigAllValueSize> timers{};
    client->send_CMD_GET_TIMERS_CONFIG(timers.data());
    std::array<quint8, kZozideSettingsSize> settings{};
    client->send_CMD_GET_ZOZIDE_SETTINGS(settings.data());
    std::array<quint8, kCorrectionLineSize> line{};
    client->send_CMD_GET_CORRECTION_LINE(line.data());
}

// The first stylesheet seen for each button is kept as its idle look, so Idle always restores the
// style the button had before the first change here.
void PageProcedureHost::setButtonLook(ProcedureButton button, ButtonLook look)
{
    QPushButton* b = button == ProcedureButton::Calibrate ? m_data->pages.autoCalibrate
                                                          : m_data->pages.autoStrob;
    if (b == nullptr) {
        return;
    }
    if (!m_idleStyles.contains(b)) {
        m_idleStyles.insert(b, b->styleSheet());
    }
    switch (look) {
    case ButtonLook::Idle:
        b->setStyleSheet(m_idleStyles.value(b));
        break;
    case ButtonLook::Running:
        b->setStyleSheet(runningStyle());
        break;
    case ButtonLook::Done:
        b->setStyleSheet(doneStyle());
        break;
    case ButtonLook::Failed:
        b->setStyleSheet(failedStyle());
        break;
    }
}

// Any tile other than DosOffset or Amplify1 maps to the second resistor tile. Any look other than
// Good or Bad is shown as neutral.
void PageProcedureHost::setTileLook(ResultTile tile, TileLook look)
{
    const PageWidgets& p = m_data->pages;
    cSpindleMeasure* t = tile == ResultTile::DosOffset  ? p.tileDosOffset
                         : tile == ResultTile::Amplify1 ? p.tileResistor1
                                                        : p.tileResistor2;
    if (t == nullptr) {
        return;
    }
    t->setColor(look == TileLook::Good  ? goodTileStyle()
                : look == TileLook::Bad ? badTileStyle()
                                        : neutralTileStyle());
}

void PageProcedureHost::log(const QString& message, const QString& kind)
{
    m_data->printLog(message, kind);
}

void PageProcedureHost::status(const QString& text)
{
    m_data->showStatus(text);
}

// --- the side frame ------------------------------------------------------------------------------

ProceduresPanel::ProceduresPanel(MainWindow* window)
    : SettingsPage(window)
    , m_host(new PageProcedureHost(window->data(), this))
    , m_calibration(*m_host)
    , m_strobe(*m_host)
    , m_calibrationRunner(this, m_calibration, [this] { runEnded(); })
    , m_strobeRunner(this, m_strobe, [this] { runEnded(); })
{
}

ProceduresPanel::~ProceduresPanel() = default;

// Without the "grZozideCalibrateAuto" group, nothing is built, nothing is registered in the pages,
// and no cancel triggers are connected.
void ProceduresPanel::build()
{
    QGridLayout* grid = group(QStringLiteral("grZozideCalibrateAuto"));
    if (grid == nullptr) {
        return;
    }
    auto makeButton = [this](const QString& text, const char* name) {
        auto* button = new QPushButton(text);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(unitSize(2.4), unitSize(0.7));
        button->setStyleSheet(ButtonStyle::neutral());
        // Enabled once the selected controller's records have been applied.
        button->setEnabled(false);
        return button;
    };
    m_btnCalibrate = makeButton(tr("Auto Calibrate"), "btnCalibrateAuto");
    m_btnStrobe = makeButton(tr("Auto Strob"), "btnStrobAuto");
    grid->addWidget(m_btnCalibrate, 0, 0, Qt::AlignHCenter);
    grid->addWidget(m_btnStrobe, 1, 0, Qt::AlignHCenter);
    QPushButton* both[] = {m_btnCalibrate, m_btnStrobe};
    fitButtonGroupFont(both, 2, 20);

    m_swSecondSensor = new cSwitcher(tr("Calibrate DOS2"), QString());
    m_swSecondSensor->setButtonSize(unitSize(0.6), unitSize(0.6));
    // The caption shares the column's width with the switch: its font is the largest (up to
    // 12 pt) that fits beside the button, so that the side frame stays as narrow as its buttons.
    if (QLabel* title = m_swSecondSensor->titleLabel()) {
        // Room is the button column's width minus the switch, the spacing (a negative value counts
        // as 0) and a 4 px margin. If no size from 12 pt down to 7 pt fits, the loop ends at 7 pt
        // and that size is used.
        const int room =
            unitSize(2.4) - unitSize(0.6) - qMax(0, m_swSecondSensor->horizontalSpacing()) - 4;
        QFont font = title->font();
        for (int points = 12; points >= 7; --points) {
            font.setPointSize(points);
            if (QFontMetrics(font).horizontalAdvance(title->text()) <= room) {
                break;
            }
        }
        title->setFont(font);
    }
    grid->addLayout(m_swSecondSensor, 2, 0, Qt::AlignHCenter);
    // calibrateSecondSensor reads this switch's status when a run decides whether to include DOS2.
    m_host->setSecondSensorSwitch(m_swSecondSensor);

    // Registered in the pages so that setButtonLook can find the buttons by ProcedureButton.
    pages().autoCalibrate = m_btnCalibrate;
    pages().autoStrob = m_btnStrobe;
    MainWindow* w = window();
    // The clicks go through the main window's slots, which forward to calibrateClicked and
    // strobeClicked.
    connect(m_btnCalibrate, &QPushButton::clicked, w, &MainWindow::iBtnCalibrateAuto_click);
    connect(m_btnStrobe, &QPushButton::clicked, w, &MainWindow::iBtnStrobAuto_click);

    // Both hooks replace the host's default behaviour. Storing the table then goes through the
    // "Modes" page, and saving goes through the window's "Save to Zozide" handler.
    m_host->storeTableHook = [this] {
        if (ModesPage* modes = window()->modesPage()) {
            modes->storeShownValues();
        }
    };
    m_host->saveToControllerHook = [this] { window()->iBtnZozideSettingsSave_click(); };

    // Whatever takes the operator away from the run cancels it.
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), w);
    // Esc works anywhere in the window but stays disabled until startRun enables it, so it does
    // nothing when no run is active.
    m_escape->setContext(Qt::WindowShortcut);
    m_escape->setEnabled(false);
    connect(m_escape, &QShortcut::activated, this,
            [this] { cancelRun(tr("Automatic procedure cancelled (Esc)")); });
    if (QStackedWidget* stack = w->settingsStack()) {
        connect(stack, &QStackedWidget::currentChanged, this, &ProceduresPanel::pageChanged);
    }
    if (QTabWidget* tabs = w->settingsTabs()) {
        connect(tabs, &QTabWidget::currentChanged, this, &ProceduresPanel::tabChanged);
    }
    // Only switches that exist are connected. The check on the host keeps a re-click of the run's
    // own controller from cancelling the run.
    for (int i = 0; i < MainWindow::kMaxDevices; ++i) {
        if (cSwitcher* select = w->deviceSelectSwitch(i)) {
            // Connected after the window's own selection slot, so the selection has changed.
            connect(select, &cSwitcher::click_button, this, [this] {
                if (running() && m_host->controllerChanged()) {
                    cancelRun(tr("Automatic procedure cancelled: another controller was "
                                 "selected"));
                }
            });
        }
    }
    // Lets eventFilter see the window's Close event so a running procedure is cancelled before the
    // window goes away.
    w->installEventFilter(this);
}

bool ProceduresPanel::running() const
{
    return m_calibrationRunner.running() || m_strobeRunner.running();
}

// A press either cancels this procedure's run, or, if the other procedure is running, shows a
// status hint and starts nothing. Otherwise it starts a run.
void ProceduresPanel::calibrateClicked()
{
    if (m_calibrationRunner.running()) {
        cancelRun(tr("Auto Calibrate cancelled"));
    } else if (m_strobeRunner.running()) {
        data()->showStatus(tr("Auto Strob is running: press it again or Esc to cancel it"));
    } else {
        startRun(m_calibrationRunner);
    }
}

void ProceduresPanel::strobeClicked()
{
    if (m_strobeRunner.running()) {
        cancelRun(tr("Auto Strob cancelled"));
    } else if (m_calibrationRunner.running()) {
        data()->showStatus(tr("Auto Calibrate is running: press it again or Esc to cancel it"));
    } else {
        startRun(m_strobeRunner);
    }
}

// m_showingModes lets tabChanged ignore this programmatic switch. beginRun takes its snapshot
// before runner.start(), so the first step already sees the run's controller and levels.
void ProceduresPanel::startRun(ProcedureRunner& runner)
{
    // The run reads the live tile of the "Modes" tab, which its poll refreshes.
    if (QTabWidget* tabs = window()->settingsTabs()) {
        m_showingModes = true;
        tabs->setCurrentIndex(kModesTab);
        m_showingModes = false;
    }
    m_host->beginRun();
    if (m_escape != nullptr) {
        m_escape->setEnabled(true);
    }
    runner.start();
}

// Called at the end of either runner. Esc is disabled only when neither runner is still running.
void ProceduresPanel::runEnded()
{
    if (m_escape != nullptr && !running()) {
        m_escape->setEnabled(false);
    }
}

// Both runners receive the cancel, so the caller need not know which procedure is running.
void ProceduresPanel::cancelRun(const QString& reason)
{
    m_calibrationRunner.cancel(reason);
    m_strobeRunner.cancel(reason);
}

// A step slot fires the pending step only when the procedure is in the matching phase. A late or
// stray slot call is ignored.
void ProceduresPanel::calibrationStepNow(SensorCalibration::Phase phase)
{
    if (m_calibrationRunner.running() && m_calibration.phase() == phase) {
        m_calibrationRunner.stepNow();
    }
}

void ProceduresPanel::strobeStepNow(StrobeTuning::Phase phase)
{
    if (m_strobeRunner.running() && m_strobe.phase() == phase) {
        m_strobeRunner.stepNow();
    }
}

void ProceduresPanel::pageChanged(int index)
{
    if (index != kSettingsPage && running()) {
        cancelRun(tr("Automatic procedure cancelled: the Settings page was left"));
    }
}

void ProceduresPanel::tabChanged(int index)
{
    if (index != kModesTab && !m_showingModes && running()) {
        cancelRun(tr("Automatic procedure cancelled: the \"Modes\" tab was left"));
    }
}

// The Close event is passed on unchanged, so cancelling the run does not stop the window from
// closing.
bool ProceduresPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && event->type() == QEvent::Close && running()) {
        cancelRun(tr("Automatic procedure cancelled: the window is closing"));
    }
    return SettingsPage::eventFilter(watched, event);
}

// --- the main window's names
// -----------------------------------------------------------------------

void MainWindow::iBtnCalibrateAuto_click()
{
    // Each forward does nothing when the panel does not exist.
    if (m_proceduresPanel != nullptr) {
        m_proceduresPanel->calibrateClicked();
    }
}

// Offset, Gain and Negative phases map to the DOS offset, Amplify1 plus and Amplify1 minus slots.
void MainWindow::slot_TimerCalibrateAuto_DOS_Offset()
{
    if (m_proceduresPanel != nullptr) {
        m_proceduresPanel->calibrationStepNow(SensorCalibration::Phase::Offset);
    }
}

void MainWindow::slot_TimerCalibrateAuto_DOS_Amplify1_Plus()
{
    if (m_proceduresPanel != nullptr) {
        m_proceduresPanel->calibrationStepNow(SensorCalibration::Phase::Gain);
    }
}

void MainWindow::slot_TimerCalibrateAuto_DOS_Amplify1_Minus()
{
    if (m_proceduresPanel != nullptr) {
        m_proceduresPanel->calibrationStepNow(SensorCalibration::Phase::Negative);
    }
}

void MainWindow::slot_TimerCalibrateAuto_DOS_Amplify2_Plus()
{
    // The second sensor has no automatic calibration.
}

void MainWindow::slot_TimerCalibrateAuto_DOS_Amplify2_Minus()
{
    // The second sensor has no automatic calibration.
}

void MainWindow::iBtnStrobAuto_click()
{
    if (m_proceduresPanel != nullptr) {
        m_proceduresPanel->strobeClicked();
    }
}

// The strobe slots map to the Reread, Prepare and Measure phases in that order.
void MainWindow::slot_TimerStrobAutoStart()
{
    if (m_proceduresPanel != nullptr) {
        m_proceduresPanel->strobeStepNow(StrobeTuning::Phase::Reread);
    }
}

void MainWindow::slot_TimerStrobAutoSettingsRead()
{
    if (m_proceduresPanel != nullptr) {
        m_proceduresPanel->strobeStepNow(StrobeTuning::Phase::Prepare);
    }
}

void MainWindow::slot_TimerStrobAutoMeasure()
{
    if (m_proceduresPanel != nullptr) {
        m_proceduresPanel->strobeStepNow(StrobeTuning::Phase::Measure);
    }
}
